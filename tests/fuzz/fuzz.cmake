# Fuzz targets: one per reader (tiled: the TMX and TMJ readers; json: the
# JSON reader of build), the picture loader and the value-line reader.
# The normal build replays each target's seed corpus (corpus/<target>/), and
# the inputs kept to be replayed alone (replay/<target>/: large ones, which
# as seeds would set libFuzzer's input length from its first run), through
# one driver program, fuzz_replay TARGET PATH..., under CTest; with
# -DVARNO_FUZZ=ON (clang) each target is also built as a libFuzzer program,
# fuzz_<target>, that scripts/fuzz.sh runs.
set(VARNO_FUZZ_TARGETS map entieset tileset spriteset inoset prefabs picture valueline tiled
  json)

add_library(varno_fuzz_common STATIC fuzz/fuzzcommon.h fuzz/fuzzcommon.cpp)
target_link_libraries(varno_fuzz_common PUBLIC varno_cli varno_testpaths)
target_include_directories(varno_fuzz_common PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

set(fuzz_sources)
foreach(target IN LISTS VARNO_FUZZ_TARGETS)
  list(APPEND fuzz_sources fuzz/fuzz_${target}.cpp)
endforeach()
add_executable(fuzz_replay ${fuzz_sources} fuzz/replay_main.cpp)
target_link_libraries(fuzz_replay PRIVATE varno_fuzz_common)
# The libFuzzer programs compile the same target files one by one.
if(NOT VARNO_FUZZ)
  varno_unity(fuzz_replay)
endif()

foreach(target IN LISTS VARNO_FUZZ_TARGETS)
  set(replayed ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/${target})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay/${target})
    list(APPEND replayed ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/replay/${target})
  endif()
  add_test(NAME fuzz_replay_${target} COMMAND fuzz_replay ${target} ${replayed})
  set_tests_properties(fuzz_replay_${target} PROPERTIES
    ENVIRONMENT "${VARNO_TEST_ENVIRONMENT}" TIMEOUT 300)
  if(VARNO_FUZZ)
    add_executable(fuzz_${target} fuzz/fuzz_${target}.cpp fuzz/libfuzzer_entry.cpp)
    target_link_libraries(fuzz_${target} PRIVATE varno_fuzz_common)
    target_compile_definitions(fuzz_${target} PRIVATE VARNO_FUZZ_TARGET_NAME="${target}")
    target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer)
  endif()
endforeach()
