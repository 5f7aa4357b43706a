# The command-line companion: a library the tests link too, and the program.
add_library(varno_cli STATIC
  src/cli/tool.h src/cli/tool.cpp
  src/cli/toolfiles.h src/cli/toolfiles.cpp
  src/cli/refcheck.h src/cli/refcheck.cpp
  src/cli/maprender.h src/cli/maprender.cpp
  src/cli/samplegame.h src/cli/samplegame.cpp)
target_link_libraries(varno_cli PUBLIC varno_core)

add_executable(varno-tool src/cli/main.cpp)
target_link_libraries(varno-tool PRIVATE varno_cli)
