varno_add_test(test_tileset SOURCES tiles/tst_tileset.cpp tiles/tilefixture.h)
varno_add_test(test_tilelogic SOURCES tiles/tst_tilelogic.cpp tiles/tilefixture.h)
varno_add_test(test_frmtiles SOURCES tiles/tst_frmtiles.cpp tiles/tilefixture.h WIDGETS)
varno_add_test(test_tilesmenu SOURCES tiles/tst_tilesmenu.cpp tiles/tilefixture.h WIDGETS)
