#!/usr/bin/env bash
# Builds the two Debian packages from the existing build (CPack, as `make package` does), checks
# what they hold and depend on, runs lintian on them (errors fail; warnings are listed) and unpacks
# the game into <build>/packages/root for the test that plays it from there.
# Usage: check_package.sh <build folder>
set -euo pipefail
build=$(cd "${1:?usage: $0 <build folder>}" && pwd)

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
  command -v "$tool" >/dev/null || { echo "package: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
failures=0
fail() { echo "package FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "package ok: $*"; }

packages=$build/packages
rm -f "$packages"/*.deb
(cd "$build" && cpack >"$packages.log" 2>&1) || { cat "$packages.log"; exit 1; }
game=$(ls "$packages"/greatgulp_*.deb)
server=$(ls "$packages"/greatgulp-server_*.deb)
pass "built $(basename "$game") and $(basename "$server")"

depends=$(dpkg-deb -f "$game" Depends)
for needed in fonts-dejavu-core libsfml-graphics libsfml-audio libc6; do
  [[ $depends == *"$needed"* ]] && pass "greatgulp depends on $needed" || fail "greatgulp does not depend on $needed: $depends"
done
depends=$(dpkg-deb -f "$server" Depends)
# The server plays submitted games again with the game's rules, reading the game's media tree.
for needed in libsqlite3 libc6 libsodium "greatgulp (= "; do
  [[ $depends == *"$needed"* ]] && pass "greatgulp-server depends on $needed" \
    || fail "greatgulp-server does not depend on $needed: $depends"
done

contents=$(dpkg-deb -c "$game")
for path in ./usr/games/greatgulp ./usr/games/greatgulp-verifier ./usr/share/games/greatgulp/media/sounds/menu.ogg \
  ./usr/share/icons/hicolor/256x256/apps/greatgulp.png ./usr/share/man/man6/greatgulp.6.gz; do
  grep -q " $path\$" <<<"$contents" && pass "greatgulp holds $path" || fail "greatgulp lacks $path"
done
grep -Eq '/usr/share/applications/[^ ]+\.desktop$' <<<"$contents" && grep -Eq '/usr/share/metainfo/[^ ]+\.metainfo\.xml$' <<<"$contents" \
  && pass "greatgulp holds its desktop entry and metadata" || fail "greatgulp lacks its desktop entry or metadata"
animations=$(grep -c '/media/.*/infoAnim$' <<<"$contents" || true)
tables=$(grep -c '/media/.*/infoFrames$' <<<"$contents" || true)
[ "$animations" -gt 0 ] && [ "$animations" -eq "$tables" ] && pass "greatgulp holds $tables frame tables, one per animation" \
  || fail "greatgulp holds $animations animation folders but $tables frame tables"
grep -q '\.ttf$' <<<"$contents" && fail "greatgulp ships a font file" || pass "greatgulp ships no font"
grep -q 'greatgulp-server' <<<"$contents" && fail "greatgulp holds server files" || pass "greatgulp holds no server file"
contents=$(dpkg-deb -c "$server")
for path in ./usr/bin/greatgulp-server ./usr/lib/systemd/system/greatgulp-server.service \
  ./usr/share/man/man8/greatgulp-server.8.gz; do
  grep -q " $path\$" <<<"$contents" && pass "greatgulp-server holds $path" || fail "greatgulp-server lacks $path"
done

# Lintian: no errors. Warnings are printed for the record.
lintian --tag-display-limit 0 --display-info "$game" "$server" >"$packages/lintian.txt" 2>&1 || true
cat "$packages/lintian.txt"
if grep -q '^E: ' "$packages/lintian.txt"; then
  fail "lintian reports errors"
else
  pass "lintian: no errors, $(grep -c '^W: ' "$packages/lintian.txt" || true) warning(s), $(grep -c '^I: ' "$packages/lintian.txt" || true) note(s)"
fi

rm -rf "$packages/root"
dpkg-deb -x "$game" "$packages/root"
[ -x "$packages/root/usr/games/greatgulp" ] && pass "unpacked into $packages/root" || fail "unpacking failed"

if [ "$failures" -ne 0 ]; then
  echo "package: $failures check(s) failed"
  exit 1
fi
echo "package: all checks passed"
