varno_add_test(test_tool SOURCES cli/tst_tool.cpp)
target_link_libraries(test_tool PRIVATE varno_cli)
varno_add_test(test_render_canvas SOURCES cli/tst_render_canvas.cpp WIDGETS)
target_link_libraries(test_render_canvas PRIVATE varno_cli)
