varno_add_test(test_tool SOURCES cli/tst_tool.cpp)
target_link_libraries(test_tool PRIVATE varno_cli)
