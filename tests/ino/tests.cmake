varno_add_test_program(tests_ino SOURCES
  ino/tst_inoset.cpp
  ino/tst_inoeditor.cpp
  ino/tst_frminos.cpp)
