varno_add_test(test_dialogs SOURCES ui/tst_dialogs.cpp)
