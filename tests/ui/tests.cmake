varno_add_test(test_dialogs SOURCES ui/tst_dialogs.cpp)
varno_add_test(test_pictureimport SOURCES ui/tst_pictureimport.cpp)
varno_add_test(test_framepace SOURCES ui/tst_framepace.cpp)
varno_add_test(test_readable SOURCES ui/tst_readable.cpp WIDGETS)
