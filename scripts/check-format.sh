#!/bin/sh
# Fails, naming the files, when a C++ file under src/, tests/ or bench/ is not
# formatted by the tree's .clang-format. `scripts/check-format.sh --fix`
# formats them in place instead.
set -e
log=$(mktemp)
cd "$(dirname "$0")/.."
files=$(git ls-files -co --exclude-standard 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = "--fix" ]; then
  echo "$files" | xargs clang-format -i
  exit 0
fi
if ! echo "$files" | xargs clang-format --dry-run --Werror 2>"$log"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$log" | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /'
  rm -f "$log"
  echo "Run scripts/check-format.sh --fix to format them." >&2
  exit 1
fi
rm -f "$log"
