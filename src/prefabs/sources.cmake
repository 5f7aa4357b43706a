target_sources(varno_core PRIVATE
  src/prefabs/prefabstore.h src/prefabs/prefabstore.cpp)
