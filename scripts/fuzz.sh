#!/bin/sh
# Runs every fuzz target for SECONDS (default 600) with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from its seed
# corpus in tests/fuzz/corpus/<target> (not tests/fuzz/replay/<target>,
# large inputs that CTest replays). Builds in build-fuzz/ with clang, a job
# a core; inputs found on the way go to build-fuzz/corpus/<target>, a
# crashing input to build-fuzz/findings/<target>/. Prints the runs of each
# target and exits 1 when any target made a finding.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-600}
[ $# -gt 0 ] && shift
TARGETS=${*:-"map entieset tileset spriteset inoset prefabs picture valueline tiled"}

if ! command -v clang++-14 >/dev/null || ! dpkg -s libclang-rt-14-dev >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq clang-14 libclang-rt-14-dev >/dev/null
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DVARNO_FUZZ=ON \
  -DVARNO_BENCHMARKS=OFF >/dev/null
for t in $TARGETS; do
  cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$t"
done

export QT_QPA_PLATFORM=offscreen
# Each run saves twice, and a save waits for the disk; on a memory file
# system that wait is gone and the runs go hundreds of times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# Qt and the font libraries keep allocations until exit; leaks are not findings.
export ASAN_OPTIONS=detect_leaks=0
status=0
summary=""
for t in $TARGETS; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  log="build-fuzz/fuzz_$t.log"
  if build-fuzz/tests/fuzz_$t -max_total_time="$SECONDS_EACH" -rss_limit_mb=2048 -timeout=30 \
      -max_len=262144 -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$t/" \
      "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log and build-fuzz/findings/$t/)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  line=$(printf '%-10s %10s runs in %ss: %s' "$t" "${runs:-?}" "$SECONDS_EACH" "$result")
  echo "$line"
  summary="$summary$line
"
done
echo
printf '%s' "$summary"
exit $status
