varno_add_test_program(tests_ui SOURCES
  ui/tst_dialogs.cpp
  ui/tst_pictureimport.cpp
  ui/tst_framepace.cpp
  ui/tst_readable.cpp)
