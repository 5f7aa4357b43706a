varno_add_test_program(tests_entie SOURCES
  entie/tst_entieset.cpp
  entie/tst_entieedit.cpp
  entie/tst_frmentieedit.cpp)
