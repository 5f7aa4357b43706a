varno_add_test(test_inoset SOURCES ino/tst_inoset.cpp)
varno_add_test(test_inoeditor SOURCES ino/tst_inoeditor.cpp)
varno_add_test(test_frminos SOURCES ino/tst_frminos.cpp WIDGETS)
