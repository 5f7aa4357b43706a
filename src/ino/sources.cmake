target_sources(varno_text PRIVATE
  src/ino/inoset.h src/ino/inoset.cpp)
target_sources(varno_core PRIVATE
  src/ino/inoeditor.h src/ino/inoeditor.cpp)
target_sources(varno_widgets PRIVATE
  src/ino/frminos.h src/ino/frminos.cpp)
