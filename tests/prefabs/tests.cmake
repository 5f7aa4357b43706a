varno_add_test_program(tests_prefabs SOURCES
  prefabs/tst_prefabstore.cpp
  prefabs/tst_prefabfactory.cpp
  prefabs/tst_frmprefabs.cpp)
