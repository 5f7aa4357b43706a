varno_add_test(test_entieset SOURCES entie/tst_entieset.cpp)
varno_add_test(test_entieedit SOURCES entie/tst_entieedit.cpp)
