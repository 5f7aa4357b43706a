# The command-line companion, in three programs. varno-tool, on the standard
# library alone, hands each command line, unchanged, to one of the two
# beside it: varno-tool-text answers every command line that needs no
# pictures on QtCore alone (varno_tooltext); varno-tool-pictures, the whole
# tool (varno_cli, which the tests link too), answers the others.
add_library(varno_toolroute STATIC src/cli/toolroute.h src/cli/toolroute.cpp)
set_target_properties(varno_toolroute PROPERTIES AUTOMOC OFF)
target_include_directories(varno_toolroute PUBLIC ${PROJECT_SOURCE_DIR}/src)

add_library(varno_tooltext STATIC
  src/cli/toolargs.h src/cli/toolargs.cpp
  src/cli/toolfile.h src/cli/toolfile.cpp
  src/cli/toolcheck.h src/cli/toolcheck.cpp
  src/cli/checkreport.h src/cli/checkreport.cpp
  src/cli/jsonin.h src/cli/jsonin.cpp
  src/cli/jsontext.h src/cli/jsontext.cpp src/cli/jsonscan.cpp
  src/cli/toolbuild.cpp
  src/cli/texttool.h src/cli/texttool.cpp)
target_link_libraries(varno_tooltext PUBLIC varno_text varno_toolroute)

add_library(varno_cli STATIC
  src/cli/tool.h src/cli/tool.cpp
  src/cli/toolfiles.h src/cli/toolfiles.cpp
  src/cli/setcache.h src/cli/setcache.cpp
  src/cli/refcheck.h src/cli/refcheck.cpp
  src/cli/maprender.h src/cli/maprender.cpp
  src/cli/mapcompare.h src/cli/mapcompare.cpp
  src/cli/tooltiled.h src/cli/tooltiled.cpp
  src/cli/tiledtiles.h src/cli/tiledtiles.cpp)
target_link_libraries(varno_cli PUBLIC varno_core varno_tooltext)

add_executable(varno-tool-pictures src/cli/picturesmain.cpp)
target_link_libraries(varno-tool-pictures PRIVATE varno_cli)

add_executable(varno-tool-text src/cli/textmain.cpp)
target_link_libraries(varno-tool-text PRIVATE varno_tooltext)

add_executable(varno-tool src/cli/main.cpp)
set_target_properties(varno-tool PROPERTIES AUTOMOC OFF)
target_link_libraries(varno-tool PRIVATE varno_toolroute)
# The C++ library linked in: loading its shared copy would take longer than
# the rest of this program's run.
if(NOT VARNO_SANITIZE AND NOT VARNO_FUZZ)
  target_link_options(varno-tool PRIVATE -static-libstdc++ -static-libgcc)
endif()
# Building the tool builds all three programs.
add_dependencies(varno-tool varno-tool-text varno-tool-pictures)
