target_sources(varno_core PRIVATE
  src/tiles/tileset.h src/tiles/tileset.cpp
  src/tiles/tilelogic.h src/tiles/tilelogic.cpp
  src/tiles/tileops.h src/tiles/tileops.cpp)
