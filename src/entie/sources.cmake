target_sources(varno_core PRIVATE
  src/entie/entieset.h src/entie/entieset.cpp
  src/entie/entieedit.h src/entie/entieedit.cpp)
