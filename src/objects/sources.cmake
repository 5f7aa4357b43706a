target_sources(varno_core PRIVATE
  src/objects/clipboard.h src/objects/clipboard.cpp
  src/objects/objectpanel.h src/objects/objectpanel.cpp
  src/objects/groups.h src/objects/groups.cpp
  src/objects/overlay.h src/objects/overlay.cpp
  src/objects/objectindex.h src/objects/objectindex.cpp
  src/objects/selection.h src/objects/selection.cpp
  src/objects/canvasobjects.h src/objects/canvasobjects.cpp)
