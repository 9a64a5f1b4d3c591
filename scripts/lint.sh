#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the game, the engine, the tools and the score
# server, as compiled in the given build folder (default: build). Any finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: $build/compile_commands.json is missing; configure the build first (make build)" >&2
  exit 1
fi
# Tests, benchmarks and fuzz targets are left out: they index arrays and build fixtures in ways
# that the bounds checks would flag without finding anything.
run-clang-tidy -p "$build" -j "${JOBS:-$(nproc)}" -quiet \
  "^$PWD/(engine|physics|game|gui|net|app|server|tools)/.*\.cpp\$" "^$PWD/main\.cpp\$" \
  > "$build/lint.log" 2>&1 || true
sed -e 's/\x1b\[[0-9;]*m//g' "$build/lint.log" | grep -E '^/.*(warning|error):' | sort -u > "$build/lint-findings.txt" || true
if [ -s "$build/lint-findings.txt" ]; then
  cat "$build/lint-findings.txt"
  echo "lint: $(wc -l < "$build/lint-findings.txt") findings (full output in $build/lint.log)"
  exit 1
fi
echo "lint: no findings"
