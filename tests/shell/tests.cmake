varno_add_test_program(tests_shell SOURCES
  shell/tst_comeback.cpp
  shell/tst_keys.cpp
  shell/tst_mainframe.cpp
  shell/tst_mapactions.cpp
  shell/tst_nothinglost.cpp
  shell/tst_recovery.cpp
  shell/tst_startsets.cpp
  shell/tst_workspace.cpp
  shell/tst_gamefolder.cpp)
