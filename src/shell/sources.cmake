target_sources(varno_core PRIVATE
  src/shell/editorstate.h src/shell/editorstate.cpp)
