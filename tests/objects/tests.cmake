varno_add_test(test_clipboard SOURCES objects/tst_clipboard.cpp)
