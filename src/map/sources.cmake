target_sources(varno_core PRIVATE
  src/map/mapdoc.h src/map/mapdoc.cpp)
