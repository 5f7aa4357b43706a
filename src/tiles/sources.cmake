target_sources(varno_core PRIVATE
  src/tiles/tileset.h src/tiles/tileset.cpp
  src/tiles/tilelogic.h src/tiles/tilelogic.cpp
  src/tiles/tileops.h src/tiles/tileops.cpp)
target_sources(varno_widgets PRIVATE
  src/tiles/frmtiles.h src/tiles/frmtiles.cpp)
