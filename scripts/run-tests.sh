#!/usr/bin/env bash
# Runs the whole test suite of a build folder. Works without a display or a sound card:
# without DISPLAY the tests run on a virtual X server, and OpenAL always uses its null driver.
set -euo pipefail
build=${1:-build}
export ALSOFT_DRIVERS=null
ctest_cmd=(ctest --test-dir "$build" --output-on-failure -j "$(nproc)")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" "${ctest_cmd[@]}"
fi
exec "${ctest_cmd[@]}"
