#!/bin/sh
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there, the fuzz corpus replay included. Any
# sanitizer report stops the program that met it, so its test fails.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-asan -G Ninja -DVARNO_SANITIZE=ON -DVARNO_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" >/dev/null
cmake --build build-asan
# Qt and the font libraries keep allocations until exit; leaks are not reports here.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --parallel "$(nproc)" --output-on-failure
