target_sources(varno_core PRIVATE
  src/map/mapdoc.h src/map/mapdoc.cpp)
target_sources(varno_widgets PRIVATE
  src/map/frmmap.h src/map/frmmap.cpp)
