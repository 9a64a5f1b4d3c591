#!/usr/bin/env bash
# The programs that only play the rules (the replay verifier, the verified-games load tool) must
# link no graphics, window, audio or network library of SFML, nor GL, X11 or OpenAL: they run where
# there is no display, in a sandbox that can reach nothing. Reads the dynamic section's NEEDED
# entries with readelf. The game itself is checked too, the other way round: it links them, so a
# check that could never fail would show here.
#
#   links_no_graphics.sh GAME RULES_PROGRAM...
set -euo pipefail

forbidden='libsfml-(graphics|window|audio|network)|libGL|libGLX|libEGL|libX11|libxcb|libopenal'

needed() {
  readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'
}

game=$1
shift
if ! needed "$game" | grep -Eq "$forbidden"; then
  echo "FAIL: $game links none of the graphics libraries: the check cannot tell" >&2
  exit 1
fi
status=0
for program in "$@"; do
  libraries=$(needed "$program")
  [ -n "$libraries" ] || { echo "FAIL: no NEEDED entries read from $program" >&2; exit 1; }
  if bad=$(echo "$libraries" | grep -E "$forbidden"); then
    echo "FAIL: $(basename "$program") links $(echo "$bad" | tr '\n' ' ')" >&2
    status=1
  else
    echo "ok: $(basename "$program") links only $(echo "$libraries" | tr '\n' ' ')"
  fi
done
exit $status
