varno_add_test(test_entieset SOURCES entie/tst_entieset.cpp)
varno_add_test(test_entieedit SOURCES entie/tst_entieedit.cpp)
varno_add_test(test_frmentieedit SOURCES entie/tst_frmentieedit.cpp WIDGETS)
