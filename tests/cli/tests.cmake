varno_add_test_program(tests_cli SOURCES
  cli/tst_tool.cpp
  cli/tst_render_canvas.cpp
  cli/tst_toolstart.cpp
  cli/tst_toolbuild.cpp
  cli/tst_toolmerge.cpp
  cli/tst_tiledmap.cpp
  cli/tst_tooltiled.cpp
  cli/tst_tiledimport.cpp
  cli/tst_toolcheck.cpp
  cli/tst_checkformats.cpp)
target_link_libraries(tests_cli PRIVATE varno_cli)
# The Tiled maps of the import tests are compressed as Tiled compresses them.
target_link_libraries(tests_cli PRIVATE ZLIB::ZLIB PkgConfig::ZSTD)
# The tests run the programs of the tool as processes.
add_dependencies(tests_cli varno-tool varno-tool-text varno-tool-pictures)
