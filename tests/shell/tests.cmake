varno_add_test_program(tests_shell SOURCES
  shell/tst_mainframe.cpp
  shell/tst_nothinglost.cpp
  shell/tst_recovery.cpp)
