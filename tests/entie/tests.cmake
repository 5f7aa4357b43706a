varno_add_test(test_entieset SOURCES entie/tst_entieset.cpp)
