varno_add_test(test_mainframe SOURCES shell/tst_mainframe.cpp WIDGETS)
varno_add_test(test_nothinglost SOURCES shell/tst_nothinglost.cpp WIDGETS)
varno_add_test(test_recovery SOURCES shell/tst_recovery.cpp WIDGETS)
