#!/usr/bin/env bash
# Runs the whole test suite of a build folder. Works without a display or a sound card:
# without DISPLAY the tests run on a virtual X server, and OpenAL always uses its null driver.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
export ALSOFT_DRIVERS=null
# Sanitizer builds: stop at the first report, and leave the leaks of system libraries
# (GL drivers, X11, OpenAL) out of the leak check.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:halt_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tests/sanitizers/lsan.supp:print_suppressions=0}
# No test may touch the real home: the whole run sees a home of its own (the tests that play the
# game give it yet another one).
test_home=$(mktemp -d /tmp/greatgulp-test-home.XXXXXX)
trap 'rm -rf "$test_home"' EXIT
export HOME=$test_home XDG_DATA_HOME=$test_home/.local/share
ctest_cmd=(ctest --test-dir "$build" --output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "${ctest_cmd[@]}"
else
  "${ctest_cmd[@]}"
fi
