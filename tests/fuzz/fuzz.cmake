# Fuzz targets: one per reader, the picture loader and the value-line reader.
# The normal build replays each target's seed corpus (corpus/<target>/)
# through a small driver under CTest; with -DVARNO_FUZZ=ON (clang) each
# target is also built as a libFuzzer program, fuzz_<target>, that
# scripts/fuzz.sh runs.
set(VARNO_FUZZ_TARGETS map entieset tileset spriteset inoset prefabs picture valueline)

add_library(varno_fuzz_common STATIC fuzz/fuzzcommon.h fuzz/fuzzcommon.cpp)
target_link_libraries(varno_fuzz_common PUBLIC varno_cli)
target_include_directories(varno_fuzz_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)
target_compile_definitions(varno_fuzz_common PRIVATE
  VARNO_SAMPLE_GAME="${PROJECT_SOURCE_DIR}/data/sample-game")

foreach(target IN LISTS VARNO_FUZZ_TARGETS)
  add_executable(fuzz_${target}_replay fuzz/fuzz_${target}.cpp fuzz/replay_main.cpp)
  target_link_libraries(fuzz_${target}_replay PRIVATE varno_fuzz_common)
  add_test(NAME fuzz_replay_${target}
           COMMAND fuzz_${target}_replay ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
  set_tests_properties(fuzz_replay_${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  if(VARNO_FUZZ)
    add_executable(fuzz_${target} fuzz/fuzz_${target}.cpp)
    target_link_libraries(fuzz_${target} PRIVATE varno_fuzz_common)
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
