target_sources(varno_text PRIVATE
  src/entie/entieset.h src/entie/entieset.cpp)
target_sources(varno_core PRIVATE
  src/entie/entieedit.h src/entie/entieedit.cpp)
target_sources(varno_widgets PRIVATE
  src/entie/frmentieedit.h src/entie/frmentieedit.cpp)
