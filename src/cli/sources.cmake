# The command-line companion, in two programs. varno-tool answers every
# command line that needs no pictures on QtCore alone (varno_tooltext) and
# hands the others, unchanged, to varno-tool-pictures beside it, the whole
# tool (varno_cli, which the tests link too).
add_library(varno_tooltext STATIC
  src/cli/toolargs.h src/cli/toolargs.cpp
  src/cli/toolfile.h src/cli/toolfile.cpp
  src/cli/toolcheck.h src/cli/toolcheck.cpp
  src/cli/jsonin.h src/cli/jsonin.cpp
  src/cli/toolbuild.cpp
  src/cli/texttool.h src/cli/texttool.cpp)
target_link_libraries(varno_tooltext PUBLIC varno_text)

add_library(varno_cli STATIC
  src/cli/tool.h src/cli/tool.cpp
  src/cli/toolfiles.h src/cli/toolfiles.cpp
  src/cli/setcache.h src/cli/setcache.cpp
  src/cli/refcheck.h src/cli/refcheck.cpp
  src/cli/maprender.h src/cli/maprender.cpp
  src/cli/mapcompare.h src/cli/mapcompare.cpp
  src/cli/tooltiled.h src/cli/tooltiled.cpp
  src/cli/samplegame.h src/cli/samplegame.cpp)
target_link_libraries(varno_cli PUBLIC varno_core varno_tooltext)

add_executable(varno-tool-pictures src/cli/picturesmain.cpp)
target_link_libraries(varno-tool-pictures PRIVATE varno_cli)

add_executable(varno-tool src/cli/main.cpp)
target_link_libraries(varno-tool PRIVATE varno_tooltext)
# Building the tool builds both programs.
add_dependencies(varno-tool varno-tool-pictures)
