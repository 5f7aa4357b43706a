varno_add_test(test_prefabstore SOURCES prefabs/tst_prefabstore.cpp)
varno_add_test(test_prefabfactory SOURCES prefabs/tst_prefabfactory.cpp)
varno_add_test(test_frmprefabs SOURCES prefabs/tst_frmprefabs.cpp WIDGETS)
