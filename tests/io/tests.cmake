varno_add_test_program(tests_io SOURCES
  io/tst_valuelinefile.cpp
  io/tst_textconv.cpp
  io/tst_atomicwrite.cpp
  io/tst_imageload.cpp
  io/tst_io.h)
