varno_add_test(test_mainframe SOURCES shell/tst_mainframe.cpp WIDGETS)
