#!/usr/bin/env bash
# Installs every system package that building, testing and playing The Great Gulp needs.
# This is the only place that lists packages. It does nothing when everything is present.
#   scripts/install-deps.sh             the Linux game, its tests and packages
#   scripts/install-deps.sh --windows   also what the Windows game needs (make windows, windows-test)
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake pkg-config clang libclang-rt-14-dev
  # the house style and the static checks (make format, make lint)
  clang-format clang-tidy
  # libraries the game, the media generator and the score server link against
  libsfml-dev libfreetype-dev libasio-dev libsqlite3-dev libpq-dev libsodium-dev
  # the system call allow list of the score server's verifier processes
  libseccomp-dev
  # the score server's shared store, started by its tests as a private cluster
  postgresql postgresql-client
  # the SQLite shell: the online backup that the server's README documents, run by its tests
  sqlite3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the default font: copied into the build's media tree, a dependency of the installed game
  fonts-dejavu-core
  # headless runs: virtual display, window automation, screenshots; the end-to-end run's score
  # server that never answers
  xvfb xauth xdotool x11-utils imagemagick python3
  # listening to the game in the options test: a private sound server with a null sink, its
  # recorder, and sox to measure what was recorded
  pulseaudio pulseaudio-utils sox
  # packaging (make package) and its checks: dependencies of the binaries, the packages' contents,
  # the desktop entry and the AppStream metadata
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
)

windows_packages=(
  # the cross compiler (the posix flavour has std::thread) and its resource compiler
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  # the sources of SFML and its libraries come from apt-get source (dpkg-dev unpacks them); the
  # OpenAL headers for the game's own OpenAL32.dll; the installer
  libopenal-dev nsis
  # running and testing what it builds
  wine wine64
  # the listening test: a private sound server with a null sink, its recorder, and the measures
  pulseaudio pulseaudio-utils sox
)
if [[ ${1:-} == --windows ]]; then
  packages+=("${windows_packages[@]}")
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
