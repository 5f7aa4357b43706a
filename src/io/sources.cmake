target_sources(varno_text PRIVATE
  src/io/status.h src/io/status.cpp
  src/io/textconv.h src/io/textconv.cpp
  src/io/cp1252.h src/io/cp1252.cpp
  src/io/valuelinefile.h src/io/valuelinefile.cpp
  src/io/atomicwrite.h src/io/atomicwrite.cpp
  src/io/savedmark.h
  src/io/paths.h src/io/paths.cpp)
target_sources(varno_core PRIVATE
  src/io/imageload.h src/io/imageload.cpp)
