varno_add_test(test_mapfile SOURCES map/tst_mapfile.cpp map/mapfixture.h)
varno_add_test(test_mapview SOURCES map/tst_mapview.cpp)
varno_add_test(test_mapsettings SOURCES map/tst_mapsettings.cpp)
varno_add_test(test_filemenu SOURCES map/tst_filemenu.cpp map/mapfixture.h WIDGETS)
