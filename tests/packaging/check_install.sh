#!/usr/bin/env bash
# Installs a build into a temporary prefix, as `cmake --install` does for a user, and checks the
# Debian games layout, the desktop entry, the AppStream metadata, the manual pages, the service
# unit and what the installed programs say about themselves. Then the game without any media tree:
# one line naming every place it looked, status 1, no window.
# Usage: check_install.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: $0 <build folder>}" && pwd)

for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "install: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

work=$(mktemp -d /tmp/greatgulp-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() { echo "install FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "install ok: $*"; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }

for file in games/greatgulp games/greatgulp-verifier bin/greatgulp-server \
  share/games/greatgulp/media/Sprite/gui/main/background.png \
  share/games/greatgulp/media/sounds/menu.ogg \
  share/games/greatgulp/media/icons/greatgulp_128.png \
  share/icons/hicolor/48x48/apps/greatgulp.png share/icons/hicolor/128x128/apps/greatgulp.png \
  share/icons/hicolor/256x256/apps/greatgulp.png \
  share/man/man6/greatgulp.6.gz share/man/man8/greatgulp-server.8.gz \
  lib/systemd/system/greatgulp-server.service \
  share/doc/greatgulp/copyright share/doc/greatgulp-server/copyright; do
  [ -e "$prefix/$file" ] && pass "$file" || fail "$file is not installed"
done

# Every animation folder keeps its frame table beside its infoAnim: play reads the frames from it.
media=$prefix/share/games/greatgulp/media
animations=$(find "$media" -name infoAnim | wc -l)
without=$(find "$media" -name infoAnim -execdir test ! -f infoFrames \; -printf '%h\n')
[ "$animations" -gt 0 ] && [ "$animations" -eq "$(find "$build/media" -name infoAnim | wc -l)" ] && [ -z "$without" ] \
  && pass "$animations animation folders, each with its frame table" \
  || fail "animation folders installed: $animations; without a frame table: ${without:-none}"

# The icons are what their folders say, and the font is the system's, not a copy.
for size in 48 128 256; do
  got=$(identify -format '%wx%h' "$prefix/share/icons/hicolor/${size}x${size}/apps/greatgulp.png")
  [ "$got" = "${size}x${size}" ] && pass "icon ${size}x${size}" || fail "the ${size}x${size} icon is $got"
done
if find "$prefix" -name '*.ttf' | grep -q .; then fail "a font file was installed"; else pass "no font copied"; fi
if find "$prefix" -name '.generated' | grep -q .; then fail "the build's stamp was installed"; else pass "no stamp"; fi

# One desktop entry and one metadata file, named after the game's id.
desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
if [ ${#desktop[@]} -eq 1 ] && [ ${#metainfo[@]} -eq 1 ] && [ -f "${desktop[0]}" ] \
   && [ "$(basename "${desktop[0]}" .desktop)" = "$(basename "${metainfo[0]}" .metainfo.xml)" ]; then
  pass "$(basename "${desktop[0]}") and $(basename "${metainfo[0]}")"
else
  fail "desktop entries: ${desktop[*]}; metadata: ${metainfo[*]}"
fi
desktop-file-validate "${desktop[0]}" && pass "desktop entry valid" || fail "desktop-file-validate"
appstreamcli validate --no-net --explain "${metainfo[0]}" && pass "AppStream metadata valid" \
  || fail "appstreamcli validate"
grep -q "<launchable type=\"desktop-id\">$(basename "${desktop[0]}")</launchable>" "${metainfo[0]}" \
  && pass "the metadata launches the desktop entry" || fail "the metadata names another desktop entry"
for page in share/man/man6/greatgulp.6.gz share/man/man8/greatgulp-server.8.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] && pass "$page formats cleanly" || fail "$page: $warnings"
done
grep -q '^ExecStart=greatgulp-server ' "$prefix/lib/systemd/system/greatgulp-server.service" \
  && grep -q '^DynamicUser=yes' "$prefix/lib/systemd/system/greatgulp-server.service" \
  && grep -q '^StateDirectory=greatgulp-server' "$prefix/lib/systemd/system/greatgulp-server.service" \
  && pass "service unit" || fail "the service unit lacks its command, dynamic user or state folder"

# The server that faces the internet links no SFML: the game's rules run in greatgulp-verifier.
if ldd "$prefix/bin/greatgulp-server" | grep -qi sfml; then fail "greatgulp-server links SFML"
else pass "greatgulp-server links no SFML"; fi

out=$("$prefix/games/greatgulp" --version)
[[ $out =~ ^greatgulp\ [0-9]+\.[0-9]+ ]] && pass "greatgulp --version: $out" || fail "greatgulp --version said: $out"
out=$("$prefix/bin/greatgulp-server" --version)
[[ $out =~ ^greatgulp-server\ [0-9]+\.[0-9]+ ]] && pass "greatgulp-server --version: $out" \
  || fail "greatgulp-server --version said: $out"
"$prefix/games/greatgulp" --help | grep -q 'GREATGULP_DATA' && pass "greatgulp --help" || fail "greatgulp --help"
status=0
"$prefix/games/greatgulp" --bogus >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] && pass "an unknown option gives status 2" || fail "an unknown option gave status $status"

# No media anywhere: a copy of the game far from any tree, GREATGULP_DATA naming an empty folder.
mkdir -p "$work/lonely/games" "$work/empty" "$work/cwd"
cp "$prefix/games/greatgulp" "$work/lonely/games/"
status=0
(cd "$work/cwd" && env -u DISPLAY HOME="$work/home" GREATGULP_DATA="$work/empty" \
  "$work/lonely/games/greatgulp" >"$work/out.txt" 2>"$work/err.txt") || status=$?
lines=$(cat "$work/out.txt" "$work/err.txt" | wc -l)
if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && grep -q "$work/empty/media" "$work/err.txt" \
   && grep -q "$work/lonely/media" "$work/err.txt" \
   && grep -q "$work/lonely/share/games/greatgulp/media" "$work/err.txt"; then
  pass "without media: status 1 and one line: $(cat "$work/err.txt")"
else
  fail "without media: status $status, output: $(cat "$work/out.txt" "$work/err.txt")"
fi
[ -z "$(ls -A "$work/cwd")" ] && pass "nothing written in the working directory" \
  || fail "files written in the working directory: $(ls -A "$work/cwd")"

if [ "$failures" -ne 0 ]; then
  echo "install: $failures check(s) failed"
  exit 1
fi
echo "install: all checks passed"
