varno_add_test_program(tests_map SOURCES
  map/tst_mapfile.cpp
  map/tst_mapview.cpp
  map/tst_mapsettings.cpp
  map/tst_filemenu.cpp
  map/tst_frmmapview.cpp
  map/tst_mapreading.cpp
  map/tst_mapcamera.cpp
  map/tst_mapdocument.cpp
  map/tst_mapentries.cpp
  map/tst_painttools.cpp
  map/tst_frmmaptools.cpp
  map/tst_unsaved.cpp
  map/tst_kernels.cpp
  map/tst_mapmerge.cpp
  map/tst_conflictoutline.cpp
  map/tst_frmmapconflicts.cpp
  map/mapfixture.h)
