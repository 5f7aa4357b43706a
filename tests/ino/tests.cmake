varno_add_test(test_inoset SOURCES ino/tst_inoset.cpp)
