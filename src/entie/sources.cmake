target_sources(varno_core PRIVATE
  src/entie/entieset.h src/entie/entieset.cpp
  src/entie/entieedit.h src/entie/entieedit.cpp)
target_sources(varno_widgets PRIVATE
  src/entie/frmentieedit.h src/entie/frmentieedit.cpp)
