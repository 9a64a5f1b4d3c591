#!/usr/bin/env bash
# Cross-builds the libraries the Windows game links against, from Debian's source packages, with
# Debian's MinGW-w64 compiler: libogg, libvorbis, FLAC, FreeType and SFML 2.5.1, as static
# libraries, and the game's own OpenAL library (packaging/windows/openal) as OpenAL32.dll.
#
#   scripts/windows-deps.sh            prints the folder that holds them (the prefix) when done
#
# They are built once into a cache outside the build tree,
# ${GREATGULP_WINDOWS_CACHE:-$HOME/.cache/greatgulp-windows}, and each is reused while what it is
# built from stays the same (see build below). The sources come from Debian's
# archive through apt-get source, with a deb-src list derived from this machine's own apt sources
# and a private apt state in the cache: the machine's apt configuration is left as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cache=${GREATGULP_WINDOWS_CACHE:-$HOME/.cache/greatgulp-windows}
jobs=${JOBS:-$(nproc)}
toolchain=$here/cmake/mingw-w64-x86_64.cmake
prefix=$cache/prefix

log() { echo "windows-deps: $*" >&2; }
started=$SECONDS
# Each library is built again only when what it is built from changes: the toolchain file, its
# options, and for the OpenAL library its sources (the stamps in the prefix say what each was).
toolchain_key=$(sha256sum "$toolchain" | cut -c1-16)
stamp_key() { printf '%s\n' "$toolchain_key" "$@" | sha256sum | cut -c1-16; }

# --- the sources, from Debian's archive ---------------------------------------------------------
apt_dir=$cache/apt
src=$cache/src
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$src"
python3 "$here/scripts/windows-sources.py" >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Cache::archives=$apt_dir/archives"
  -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1"
)
source_packages=(libogg libvorbis flac freetype libsfml)
need_fetch=false
for pkg in "${source_packages[@]}"; do
  compgen -G "$src/${pkg}_*.dsc" >/dev/null || need_fetch=true
done
if $need_fetch; then
  log "fetching the sources of ${source_packages[*]} (apt-get source)"
  apt-get "${apt_options[@]}" -qq update >&2
  (cd "$src" && apt-get "${apt_options[@]}" -qq source --download-only "${source_packages[@]}" >&2)
fi

work=$cache/work
rm -rf "$work"
mkdir -p "$work" "$prefix/licences"
unpack() { # package -> the unpacked folder (Debian's patches applied)
  local dsc
  dsc=$(ls "$src/$1"_*.dsc | sort -V | tail -n1)
  (cd "$work" && dpkg-source --no-check -x "$dsc" "$1" >/dev/null)
  echo "$work/$1"
}

cmake_common=(
  -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DGREATGULP_WINDOWS_DEPS="$prefix"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)
# build NAME SOURCE LICENCE [--target T]... CMAKE-OPTIONS...: SOURCE is a Debian source package or
# a folder; LICENCE the file (in the source) copied as the library's licence text, or "-".
build() {
  local name=$1 source=$2 licence=$3
  shift 3
  local targets=()
  while [[ ${1:-} == --target ]]; do
    targets+=(--target "$2")
    shift 2
  done
  local key
  if [[ -d $source ]]; then
    key=$(stamp_key "$name" "${targets[@]}" "$@" "$(cat "$source"/* | sha256sum)")
  else
    key=$(stamp_key "$name" "$(ls "$src/$source"_*.dsc)" "${targets[@]}" "$@")
  fi
  if [[ -f $prefix/.built-$name && $(cat "$prefix/.built-$name") == "$key" ]]; then
    return
  fi
  local t=$SECONDS
  log "building $name"
  [[ -d $source ]] || source=$(unpack "$source")
  cmake -S "$source" -B "$work/build-$name" "${cmake_common[@]}" "$@" >"$work/$name.log" 2>&1 \
    || { cat "$work/$name.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" "${targets[@]}" >>"$work/$name.log" 2>&1 \
    || { tail -n 60 "$work/$name.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >>"$work/$name.log" 2>&1 || { tail -n 30 "$work/$name.log" >&2; exit 1; }
  [[ $licence == - ]] || cp "$source/$licence" "$prefix/licences/$name.txt"
  echo "$key" >"$prefix/.built-$name"
  log "$name built in $((SECONDS - t)) s"
}

# --- the libraries, smallest first --------------------------------------------------------------
# Only the libraries themselves: no programs, examples, tests or documentation.
build libogg libogg COPYING -DINSTALL_DOCS=OFF
build libvorbis libvorbis COPYING --target vorbis --target vorbisfile --target vorbisenc
build flac flac COPYING.Xiph --target FLAC -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
  -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF \
  -DWITH_FORTIFY_SOURCE=OFF
build freetype freetype docs/FTL.TXT -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build openal "$here/packaging/windows/openal" -
build sfml libsfml license.md -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_EXAMPLES=OFF -DSFML_BUILD_DOC=OFF \
  -DSFML_USE_STATIC_STD_LIBS=ON -DSFML_INSTALL_PKGCONFIG_FILES=OFF

rm -rf "$work"
[[ $((SECONDS - started)) -lt 2 ]] || log "done in $((SECONDS - started)) s: $prefix"
echo "$prefix"
