varno_add_test_program(tests_tiles SOURCES
  tiles/tst_tileset.cpp
  tiles/tst_tilelogic.cpp
  tiles/tst_frmtiles.cpp
  tiles/tst_tilesmenu.cpp
  tiles/tst_tileworkflow.cpp
  tiles/tilefixture.h)
