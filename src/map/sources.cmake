target_sources(varno_text PRIVATE
  src/map/mapdoc.h src/map/mapdoc.cpp)
target_sources(varno_core PRIVATE
  src/map/mapdocument.h src/map/mapdocument.cpp)
target_sources(varno_widgets PRIVATE
  src/map/frmmap.h src/map/frmmap.cpp src/map/frmmapnav.cpp)
target_sources(varno_core PRIVATE
  src/map/mapfile.h src/map/mapfile.cpp
  src/map/mapsettings.h src/map/mapsettings.cpp)
target_sources(varno_widgets PRIVATE
  src/map/frmmapsettings.h src/map/frmmapsettings.cpp)
target_sources(varno_core PRIVATE
  src/map/mapview.h src/map/mapview.cpp
  src/map/tilepaint.h src/map/tilepaint.cpp)
target_sources(varno_text PRIVATE
  src/map/mapvalues.h src/map/mapvalues.cpp)
target_sources(varno_core PRIVATE
  src/map/mapcamera.h src/map/mapcamera.cpp)
