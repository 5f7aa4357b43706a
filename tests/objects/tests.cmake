varno_add_test_program(tests_objects SOURCES
  objects/tst_clipboard.cpp
  objects/tst_canvasobjects.cpp
  objects/tst_overlay.cpp
  objects/tst_objectpanel.cpp
  objects/tst_frmmappanel.cpp
  objects/tst_groups.cpp
  objects/tst_overlay_kept.cpp
  objects/tst_objectlist.cpp
  objects/tst_frmmapsprites.cpp)
