#!/usr/bin/env bash
# Cross-builds the Windows game (make windows):
#   scripts/windows-build.sh [LINUX_BUILD [WINDOWS_BUILD]]       (build and build-windows)
# The media tree is the one the Linux build generates (its media generator runs on this machine);
# the libraries come from scripts/windows-deps.sh, built once into a cache. Writes
# WINDOWS_BUILD/greatgulp-<version>-windows-x64.zip and WINDOWS_BUILD/greatgulp-<version>-setup.exe.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-build}
windows_build=${2:-build-windows}
jobs=${JOBS:-$(nproc)}
cd "$here"

bash scripts/install-deps.sh --windows

# The Linux build's media tree (and the demo replay it holds).
if [[ ! -f $linux_build/CMakeCache.txt ]]; then
  cmake -S . -B "$linux_build" ${CMAKE_FLAGS:-}
fi
cmake --build "$linux_build" -j "$jobs" --target media demo_replay default_font

deps=$(bash scripts/windows-deps.sh | tail -n1)

cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DGREATGULP_WINDOWS_DEPS="$deps" -DGREATGULP_HOST_MEDIA="$(cd "$linux_build" && pwd)/media" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGREATGULP_BENCH=OFF ${WINDOWS_CMAKE_FLAGS:-${CMAKE_FLAGS:-}}
cmake --build "$windows_build" -j "$jobs" --target greatgulp greatgulp-golden windows_zip windows_installer
ls -l "$windows_build"/greatgulp-*-windows-x64.zip "$windows_build"/greatgulp-*-setup.exe
