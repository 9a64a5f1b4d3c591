#!/usr/bin/env bash
# The Windows game's tests under Wine (make windows-test), beside the Linux build they compare with:
#   scripts/windows-test.sh [LINUX_BUILD [WINDOWS_BUILD]]        (build and build-windows)
#
# - greatgulp.exe --verify plays every golden replay again, without a window;
# - the scripted player built for Windows records the golden games byte for byte as the Linux build
#   records them from the same seeds and hand, and the Linux game verifies what it recorded;
# - the game starts on a virtual display and shows the same main menu as the Linux game; a game is
#   played through the window, submitted over Winsock to the Linux score server on the loopback
#   (which plays it again and ranks it), the world table shows it, and the game is recorded under
#   %APPDATA%\greatgulp, where the Linux game verifies its replay;
# - the installer installs silently (/S), the installed game starts, the uninstaller removes the
#   game and leaves the player's files.
# Wine gets a prefix of its own in a temporary folder, no sound (OpenAL's null output) and a
# virtual X display when none is given. Ends with "N passed, N failed".
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" && pwd)

if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
for tool in wine wineserver xdotool import convert compare python3; do
  command -v "$tool" >/dev/null || { echo "windows-test: $tool is missing (scripts/install-deps.sh --windows)"; exit 1; }
done

run=$(mktemp -d /tmp/greatgulp-wine.XXXXXX)
server_pid=""
game_pid=""
cleanup() {
  for pid in "$game_pid" "$server_pid"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  wineserver -k 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

# Wine: a prefix of its own, no debug chatter, no Mono or Gecko to install, no menu entries in a
# home; the home is temporary too.
export HOME=$run/home WINEPREFIX=$run/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export ALSOFT_DRIVERS=null
unset XDG_DATA_HOME GREATGULP_DATA
mkdir -p "$HOME" "$run/cwd"

passed=0
failed=0
pass() { echo "windows-test ok: $*"; passed=$((passed + 1)); }
fail() { echo "windows-test FAIL: $*"; failed=$((failed + 1)); }
finish() {
  echo "$passed passed, $failed failed"
  [[ $failed -eq 0 ]]
  exit
}

started=$SECONDS
wine wineboot --init >"$run/wineboot.log" 2>&1 || true
wineserver -w
if [[ -d $WINEPREFIX/drive_c/windows ]]; then
  pass "a Wine prefix made in $((SECONDS - started)) s"
else
  fail "wineboot made no prefix: $(tail -n 5 "$run/wineboot.log")"
  finish
fi
appdata=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming
exe=$windows/bin/greatgulp.exe

# ---- without a window -------------------------------------------------------------------------

version=$(wine "$exe" --version 2>/dev/null | tr -d '\r' | grep '^greatgulp ') || true
if [[ $version == "greatgulp "* ]]; then pass "greatgulp.exe --version: $version"; else fail "--version: $version"; fi

golden=("$here"/tests/replays/golden/*.ggr)
status=0
verdicts=$(cd "$here/tests/replays/golden" && wine "$exe" --verify "${golden[@]##*/}" 2>&1 | tr -d '\r') || status=$?
oks=$(grep -c ', OK$' <<<"$verdicts" || true)
if [[ $status -eq 0 && $oks -eq ${#golden[@]} ]]; then
  pass "greatgulp.exe --verify: the ${#golden[@]} golden replays play again as recorded"
else
  fail "greatgulp.exe --verify of the golden replays (exit $status, $oks OK of ${#golden[@]}): $verdicts"
fi

mkdir -p "$run/golden-linux" "$run/golden-windows"
"$linux/bin/greatgulp-golden" "$run/golden-linux" >"$run/golden-linux.txt" 2>&1 || true
(cd "$run" && wine "$windows/bin/greatgulp-golden.exe" golden-windows >"$run/golden-windows.txt" 2>&1) || true
recorded=("$run"/golden-windows/*.ggr)
differing=()
for file in "$run"/golden-linux/*.ggr; do
  cmp -s "$file" "$run/golden-windows/${file##*/}" || differing+=("${file##*/}")
done
if [[ ${#recorded[@]} -eq ${#golden[@]} && -f ${recorded[0]} && ${#differing[@]} -eq 0 ]]; then
  pass "the scripted player records the same ${#recorded[@]} games byte for byte on Windows and on Linux"
else
  fail "the Windows recordings differ from the Linux ones: ${differing[*]:-} ($(tr -d '\r' <"$run/golden-windows.txt"))"
fi
status=0
verdicts=$("$linux/bin/greatgulp" --verify "${recorded[@]}" 2>&1) || status=$?
if [[ $status -eq 0 ]]; then
  pass "the Linux game verifies the games recorded on Windows"
else
  fail "the Linux game refuses the games recorded on Windows (exit $status): $verdicts"
fi

# ---- the window -------------------------------------------------------------------------------

# The score server of the Linux build, on a free port of the loopback, with a database of its own.
# One verifier, and the server's end with the run's; its games are played once the verifier has
# read the rules.
setpriv --pdeathsig KILL "$linux/bin/greatgulp-server" --bind 127.0.0.1 --port 0 --db "$run/scores.db" \
  --verifiers 1 2>"$run/server.log" &
server_pid=$!
port=""
for _ in $(seq 1 600); do
  port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.log" | head -n 1)
  [[ -n $port ]] && grep -q "verifiers have read the rules" "$run/server.log" && break
  sleep 0.1
done
[[ -n $port ]] || { fail "the score server did not start: $(cat "$run/server.log")"; finish; }
export GREATGULP_SERVER=127.0.0.1:$port

wid=""
win_x=0
win_y=0
# Starts a game (the command and its arguments) from an empty working directory and waits for its
# window; moves it to the top-left corner.
start_game() {
  wid=""
  (cd "$run/cwd" && exec "$@" >>"$run/game.txt" 2>&1) &
  game_pid=$!
  for _ in $(seq 1 300); do
    wid=$(xdotool search --onlyvisible --name '^The Great Gulp$' 2>/dev/null | head -n 1 || true)
    [[ -n $wid ]] && break
    sleep 0.1
  done
  [[ -n $wid ]] || return 1
  xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_x=$X
  win_y=$Y
}
# Waits for the game to end by itself (after quit), or ends it.
stop_game() {
  for _ in $(seq 1 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  wineserver -w
}
shoot() {
  import -window root "$run/root.png"
  convert "$run/root.png" -crop "800x600+${win_x}+${win_y}" +repage "$run/$1.png"
}
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.4
}
# RMSE (0 to 1) of two pictures, or of one region of them.
distance() {
  local geometry=${3:-800x600+0+0}
  convert "$1" -crop "$geometry" +repage "$run/cut1.png"
  convert "$2" -crop "$geometry" +repage "$run/cut2.png"
  # compare exits with 1 when the pictures differ at all: only its measure counts here.
  { compare -metric RMSE "$run/cut1.png" "$run/cut2.png" null: 2>&1 || true; } | sed -n 's/.*(\(.*\)).*/\1/p'
}
below() { awk -v d="$1" -v t="$2" 'BEGIN { exit !(d != "" && d < t) }'; }
# Waits up to $2 seconds until the window looks like the picture $1 in a corner no widget covers.
wait_for() {
  local picture=$1 deadline=$((SECONDS + $2))
  convert "$picture" -resize '800x600!' -background black -flatten "$run/expected.png"
  while [[ $SECONDS -lt $deadline ]]; do
    shoot now
    below "$(distance "$run/now.png" "$run/expected.png" 30x30+10+440)" 0.08 && return 0
    sleep 0.5
  done
  return 1
}
media=$windows/media

# The Linux game's main menu, as the reference picture.
start_game env HOME="$run/linux-home" "$linux/bin/greatgulp" || fail "the Linux game shows no window"
wait_for "$media/Sprite/gui/main/background.png" 20 && sleep 1 && shoot linux-menu
click 740 25
stop_game

if start_game wine "$exe"; then
  pass "greatgulp.exe opens a window titled \"The Great Gulp\" ($(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p'))"
else
  fail "greatgulp.exe shows no window within 30 seconds: $(tail -n 5 "$run/game.txt")"
  finish
fi
if wait_for "$media/Sprite/gui/main/background.png" 30 && sleep 1 && shoot windows-menu; then
  d=$(distance "$run/windows-menu.png" "$run/linux-menu.png")
  if below "$d" 0.02; then
    pass "the main menu under Wine looks as on Linux (RMSE $d)"
  else
    fail "the main menu under Wine differs from the Linux one (RMSE $d)"
    cp "$run/windows-menu.png" "$run/linux-menu.png" "$windows/" 2>/dev/null || true
  fi
else
  fail "greatgulp.exe does not show the main menu"
fi

# A game at the easy level: sweeps take what stands on the field and drop it into the left eater's
# mouth, until a creature of another colour ends the game.
grab_and_serve() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.06
  xdotool mousedown 1
  sleep 0.06
  xdotool mousemove --window "$wid" 150 300
  sleep 0.06
  xdotool mousemove --window "$wid" 100 290
  sleep 0.12
  xdotool mouseup 1
  sleep 0.06
}
is_game_over() {
  shoot now
  convert "$media/Sprite/gui/gameover/gameover.png" -resize '800x600!' -background black -flatten "$run/over.png"
  below "$(distance "$run/now.png" "$run/over.png" 40x20+140+255)" 0.08 \
    && below "$(distance "$run/now.png" "$run/over.png" 40x20+620+300)" 0.08
}
click 275 375
click 235 475
sleep 3
rows=("15: 220 265 310 355 400 445 490 535 580" "40: 220 265 310 355 400 445 490 535 580"
  "150: 300 400 500" "220: 300 400 500" "300: 300 400 500" "380: 300 400 500"
  "450: 300 400 500" "565: 220 265 310 355 400 445 490 535 580"
  "590: 220 265 310 355 400 445 490 535 580")
game_over=0
deadline=$((SECONDS + 120))
while [[ $game_over -eq 0 && $SECONDS -lt $deadline ]]; do
  for row in "${rows[@]}"; do
    if is_game_over; then
      game_over=1
      break
    fi
    for x in ${row#*:}; do grab_and_serve "$x" "${row%%:*}"; done
  done
done
if [[ $game_over -eq 1 ]]; then pass "a game played through the window ends on the game-over screen"; else fail "no game over within 120 seconds"; fi

# The name, then submit: the server plays the game again and ranks it in the easy table.
click 300 550
xdotool key --delay 80 w i n
sleep 0.3
click 500 550
sleep 3
count=$(python3 - "$port" <<'EOF'
import socket, struct, sys
with socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=5) as s:
    s.sendall(struct.pack(">I", 8) + struct.pack("<II", 11, 2))
    answer = b""
    while len(answer) < 16:
        chunk = s.recv(16 - len(answer))
        if not chunk:
            break
        answer += chunk
print(struct.unpack("<I", answer[12:16])[0] if len(answer) == 16 else "no answer")
EOF
) || count="no answer"
if [[ $count == 1 ]]; then
  pass "the game submitted over Winsock was played again and ranked by the Linux score server"
else
  fail "the easy world table holds $count games, not 1 ($(tail -n 3 "$run/server.log"))"
fi

# Back to the menu; the scores screen's world table, at the easy level, names the game.
click 740 75
wait_for "$media/Sprite/gui/main/background.png" 10 || fail "no main menu after the game"
click 375 45
click 550 555
sleep 2
click 79 99
sleep 3
shoot windows-world
click 250 550
wait_for "$media/Sprite/gui/main/background.png" 10 || true
click 740 25
stop_game
pass "the game quits from its main menu"

folder=$appdata/greatgulp
if grep -Eq '^win [0-9]+' "$folder/highscore" 2>/dev/null; then
  pass "the game is recorded in %APPDATA%\\greatgulp\\highscore: $(tr '\r\n' '  ' <"$folder/highscore")"
else
  fail "no record in $folder/highscore: $(ls -la "$folder" 2>&1 | tr '\n' ' ')"
fi
replays=("$folder"/replays/*.ggr)
if [[ -f ${replays[0]} ]] && verdict=$("$linux/bin/greatgulp" --verify "${replays[@]}" 2>&1); then
  pass "the Linux game verifies the replay the Windows game kept: ${verdict##*: }"
else
  fail "the replay kept under %APPDATA% does not verify on Linux: ${verdict:-no replay}"
fi

# The Linux game reads the same world table: both show it alike, given the same player's files (the
# world table opens on the level played last).
mkdir -p "$run/linux-home/.local/share/greatgulp"
cp "$folder/settings" "$folder/highscore" "$run/linux-home/.local/share/greatgulp/"
start_game env HOME="$run/linux-home" "$linux/bin/greatgulp" || fail "the Linux game shows no window"
wait_for "$media/Sprite/gui/main/background.png" 20 || true
click 375 45
click 550 555
sleep 2
click 79 99
sleep 3
shoot linux-world
click 250 550
sleep 1
click 740 25
stop_game
d=$(distance "$run/windows-world.png" "$run/linux-world.png")
if below "$d" 0.02; then
  pass "the world table read over Winsock looks as the Linux game's (RMSE $d)"
else
  fail "the world table under Wine differs from the Linux one (RMSE $d)"
  cp "$run/windows-world.png" "$run/linux-world.png" "$windows/" 2>/dev/null || true
fi
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""

# ---- the installer ----------------------------------------------------------------------------

setup=("$windows"/greatgulp-*-setup.exe)
install_dir=$WINEPREFIX/drive_c/Games/GreatGulp
wine "${setup[0]}" /S '/D=C:\Games\GreatGulp' >"$run/setup.txt" 2>&1 || true
wineserver -w
menu_entry=$(find "$WINEPREFIX/drive_c" -iname 'The Great Gulp.lnk' -path '*Start Menu*' | head -n 1)
if [[ -f $install_dir/greatgulp.exe && -f $install_dir/OpenAL32.dll && -d $install_dir/media/Sprite && -n $menu_entry ]]; then
  pass "the installer installs silently, with a Start-menu entry"
else
  fail "the silent install left: $(ls "$install_dir" 2>&1 | tr '\n' ' ') menu entry: ${menu_entry:-none}"
  finish
fi
if start_game wine 'C:\Games\GreatGulp\greatgulp.exe' && wait_for "$media/Sprite/gui/main/background.png" 30; then
  pass "the installed game starts and shows its main menu"
  click 740 25
else
  fail "the installed game does not start: $(tail -n 5 "$run/game.txt")"
fi
stop_game
wine 'C:\Games\GreatGulp\uninstall.exe' /S >"$run/uninstall.txt" 2>&1 || true
wineserver -w
# The uninstaller runs from a copy of itself in the temporary folder: give it a moment.
for _ in $(seq 1 50); do
  [[ -e $install_dir ]] || break
  sleep 0.2
done
if [[ ! -e $install_dir && -z $(find "$WINEPREFIX/drive_c" -iname 'The Great Gulp.lnk') ]]; then
  pass "the uninstaller removes the game and its Start-menu entry"
else
  fail "after uninstalling: $(ls -R "$install_dir" 2>&1 | head -n 5 | tr '\n' ' ')"
fi
if grep -Eq '^win [0-9]+' "$folder/highscore" 2>/dev/null && [[ -f ${replays[0]} ]]; then
  pass "the player's scores and replays stay after uninstalling"
else
  fail "uninstalling took the player's files"
fi

finish
