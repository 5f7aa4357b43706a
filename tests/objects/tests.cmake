varno_add_test(test_clipboard SOURCES objects/tst_clipboard.cpp)
varno_add_test(test_canvasobjects SOURCES objects/tst_canvasobjects.cpp)
varno_add_test(test_overlay SOURCES objects/tst_overlay.cpp)
