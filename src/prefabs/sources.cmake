target_sources(varno_text PRIVATE
  src/prefabs/prefabstore.h src/prefabs/prefabstore.cpp)
target_sources(varno_core PRIVATE
  src/prefabs/prefabfactory.h src/prefabs/prefabfactory.cpp)
target_sources(varno_widgets PRIVATE
  src/prefabs/frmprefabs.h src/prefabs/frmprefabs.cpp)
