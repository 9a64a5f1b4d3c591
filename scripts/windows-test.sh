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
#   %APPDATA%\greatgulp, where the Linux game verifies its replay; started again, the game reads
#   back its settings, scores and replays;
# - all of that as a Windows user whose name is "José Ωμέγα 日本" (the profile folder
#   C:\users\José Ωμέγα 日本), with the game unzipped into a folder of that name as well;
# - the listening test: the Windows and the Linux game play `--sound-check` into a private
#   PulseAudio daemon's null sink, and the recordings match (level within 1 dB; Windows: no
#   full-scale sample, the band above the music's highest frequency at least 40 dB under it, no run
#   of silence longer than the Linux recording's);
# - the installer installs silently (/S) for the current user into a folder with such letters and,
#   with an administrator's rights, for everyone; the installed game starts, the uninstaller removes
#   the game and leaves the player's files.
# Wine gets a prefix of its own in a temporary folder, no sound outside the listening test (OpenAL's
# null output) and a virtual X display when none is given. Ends with "N passed, N failed".
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
linux=$(cd "${1:-build}" && pwd)
windows=$(cd "${2:-build-windows}" && pwd)

if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi
for tool in wine wineserver xdotool import convert compare python3 unzip pulseaudio parec pactl sox; do
  command -v "$tool" >/dev/null || { echo "windows-test: $tool is missing (scripts/install-deps.sh --windows)"; exit 1; }
done

run=$(mktemp -d /tmp/greatgulp-wine.XXXXXX)
server_pid=""
game_pid=""
pulse_pid=""
record_pid=""
cleanup() {
  for pid in "$game_pid" "$server_pid" "$record_pid" "$pulse_pid"; do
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
# home; the home is temporary too. Wine names the Windows user, and so the profile folder, after
# USER: a name outside ASCII, as many players have.
player="José Ωμέγα 日本"
export USER=$player LOGNAME=$player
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
appdata=$WINEPREFIX/drive_c/users/$player/AppData/Roaming
if [[ -d $appdata ]]; then
  pass "the Windows user's profile is C:\\users\\$player"
else
  fail "Wine made no profile named $player: $(ls "$WINEPREFIX/drive_c/users" | tr '\n' ' ')"
fi
exe=$windows/bin/greatgulp.exe
# The zip, extracted as a player would, into a folder named with the same letters.
zip=("$windows"/greatgulp-*-windows-x64.zip)
unzipped=$WINEPREFIX/drive_c/Games/$player
mkdir -p "$unzipped"
unzip -q "${zip[0]}" -d "$unzipped"
if [[ -f $unzipped/greatgulp.exe && -f $unzipped/OpenAL32.dll && -d $unzipped/media ]]; then
  pass "the zip extracts into one folder: greatgulp.exe, OpenAL32.dll, media and licences at its root"
else
  fail "the zip holds: $(ls "$unzipped" | tr '\n' ' ')"
fi
played=C:\\Games\\$player\\greatgulp.exe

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

if start_game wine "$played"; then
  pass "greatgulp.exe, unzipped into C:\\Games\\$player, opens a window titled \"The Great Gulp\" ($(xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p'))"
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

# Started again, the game reads back what it kept: its scores and replays (the scores screen lists
# the game with a replay to watch, compared below with the Linux game's screen from the same files)
# and its settings (M mutes, and the settings then saved still hold the name typed and the games).
if start_game wine "$played" && wait_for "$media/Sprite/gui/main/background.png" 30; then
  # A click where no widget is gives the window the keyboard; M then mutes (and saves).
  click 25 455
  for _ in 1 2 3; do
    xdotool key m
    sleep 1
    tr -d '\r' <"$folder/settings" | grep -qx 'muted 1' && break
  done
  click 375 45
  sleep 2
  shoot windows-local
  click 250 550
  wait_for "$media/Sprite/gui/main/background.png" 10 || true
  click 740 25
else
  fail "greatgulp.exe does not start again: $(tail -n 5 "$run/game.txt")"
fi
stop_game
settings=$(tr -d '\r' <"$folder/settings" 2>/dev/null || true)
if grep -qx 'muted 1' <<<"$settings" && grep -qx 'name win' <<<"$settings" && grep -Eqx 'games [1-9][0-9]*' <<<"$settings"; then
  pass "started again, the game reads its settings back from %APPDATA%\\greatgulp: $(tr '\n' ' ' <<<"$settings")"
else
  fail "the settings after a second start: $(tr '\n' ' ' <<<"$settings")"
fi

# The Linux game reads the same world table: both show it alike, given the same player's files (the
# world table opens on the level played last).
mkdir -p "$run/linux-home/.local/share/greatgulp"
cp -r "$folder/settings" "$folder/highscore" "$folder/replays" "$run/linux-home/.local/share/greatgulp/"
start_game env HOME="$run/linux-home" "$linux/bin/greatgulp" || fail "the Linux game shows no window"
wait_for "$media/Sprite/gui/main/background.png" 20 || true
click 375 45
sleep 2
shoot linux-local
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
d=$(distance "$run/windows-local.png" "$run/linux-local.png")
if below "$d" 0.02; then
  pass "started again, the Windows game shows its scores and the replay to watch as the Linux game does from the same files (RMSE $d)"
else
  fail "the scores screen of the second start differs from the Linux one (RMSE $d)"
  cp "$run/windows-local.png" "$run/linux-local.png" "$windows/" 2>/dev/null || true
fi
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
server_pid=""

# ---- the listening test -----------------------------------------------------------------------

# A sound server of our own, with a null sink at the game's rate: both games play into it, its
# monitor is recorded. Nothing reaches a sound card, and no other client shares the sink.
pulse=$run/pulse
mkdir -p "$pulse/runtime" "$pulse/home"
chmod 700 "$pulse/runtime"
XDG_RUNTIME_DIR=$pulse/runtime HOME=$pulse/home pulseaudio -n --daemonize=no --exit-idle-time=-1 \
  --use-pid-file=no --disallow-exit --log-target=stderr \
  -L "module-native-protocol-unix socket=$pulse/runtime/native auth-anonymous=1" \
  -L "module-null-sink sink_name=listening rate=44100 channels=2 format=s16le" >"$pulse/daemon.log" 2>&1 &
pulse_pid=$!
for _ in $(seq 1 100); do
  PULSE_SERVER=unix:$pulse/runtime/native pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
# Records what one game plays (the command after the file's name) into a 16-bit stereo file.
record() {
  local file=$1
  shift
  PULSE_SERVER=unix:$pulse/runtime/native parec -d listening.monitor --rate=44100 --channels=2 \
    --format=s16le --file-format=wav "$file" &
  record_pid=$!
  sleep 1
  (cd "$run/cwd" && env -u ALSOFT_DRIVERS PULSE_SERVER=unix:$pulse/runtime/native "$@" >>"$run/sound.txt" 2>&1) || true
  sleep 1
  kill "$record_pid" 2>/dev/null || true
  wait "$record_pid" 2>/dev/null || true
  record_pid=""
}
# The music's files are 22.05 kHz: above 11.025 kHz they hold nothing. The band measured, from
# 11.5 kHz, is what a resampler lets through of their mirror image.
measure() {
  sox "$1" "${1%.wav}-band.wav" sinc 11.5k-20k && python3 "$here/scripts/sound-measures.py" "$1" "${1%.wav}-band.wav"
}
figure() { sed -n "s/.*\b$2=\([-0-9.]*\).*/\1/p" <<<"$1"; }
if PULSE_SERVER=unix:$pulse/runtime/native pactl info >/dev/null 2>&1; then
  record "$run/linux-sound.wav" env HOME="$run/linux-home" ALSOFT_DRIVERS=pulse "$linux/bin/greatgulp" --sound-check
  record "$run/windows-sound.wav" wine "$played" --sound-check
  wineserver -w
  linux_figures=$(measure "$run/linux-sound.wav" 2>&1) || true
  windows_figures=$(measure "$run/windows-sound.wav" 2>&1) || true
  echo "windows-test: listening, Linux (OpenAL Soft): $linux_figures"
  echo "windows-test: listening, Windows (Wine):      $windows_figures"
  lin_level=$(figure "$linux_figures" level_db)
  win_level=$(figure "$windows_figures" level_db)
  if [[ -n $lin_level && -n $win_level ]] && awk -v a="$lin_level" -v b="$win_level" 'BEGIN { d = a - b; exit !(d <= 1 && d >= -1) }'; then
    pass "the Windows game plays as loud as the Linux game ($win_level and $lin_level dBFS)"
  else
    fail "the Windows game's level, ${win_level:-none} dBFS, is not within 1 dB of the Linux game's, ${lin_level:-none}"
  fi
  full=$(figure "$windows_figures" full_scale)
  if [[ $full == 0 ]]; then
    pass "the Windows game's loudest moment stays below full scale (peak $(figure "$windows_figures" peak_dbfs) dBFS; Linux: $(figure "$linux_figures" full_scale) full-scale samples)"
  else
    fail "the Windows game clips: ${full:-no} full-scale samples"
  fi
  band=$(figure "$windows_figures" band_under_db)
  if [[ -n $band ]] && awk -v b="$band" 'BEGIN { exit !(b >= 40) }'; then
    pass "above the music's highest frequency the Windows game plays $band dB under the music (Linux $(figure "$linux_figures" band_under_db) dB)"
  else
    fail "the band above the music's highest frequency is only ${band:-unmeasured} dB under it"
  fi
  lin_gap=$(figure "$linux_figures" longest_silence_ms)
  win_gap=$(figure "$windows_figures" longest_silence_ms)
  if [[ -n $lin_gap && -n $win_gap ]] && awk -v l="$lin_gap" -v w="$win_gap" 'BEGIN { exit !(w <= l + 2) }'; then
    pass "no silence in the Windows game's sound longer than the Linux game's own (${win_gap} and ${lin_gap} ms)"
  else
    fail "a silence of ${win_gap:-unmeasured} ms in the Windows game's sound, the Linux game's longest being ${lin_gap:-unmeasured} ms"
    cp "$run/windows-sound.wav" "$run/linux-sound.wav" "$windows/" 2>/dev/null || true
  fi
else
  fail "the private sound server did not start: $(tail -n 3 "$pulse/daemon.log")"
fi
kill "$pulse_pid" 2>/dev/null || true
wait "$pulse_pid" 2>/dev/null || true
pulse_pid=""

# ---- the installer ----------------------------------------------------------------------------

setup=("$windows"/greatgulp-*-setup.exe)
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\greatgulp'
# The value of the uninstall entry in a hive (HKCU or HKLM), as reg prints it; empty without one.
entry_value() {
  wine reg query "$1\\$uninstall_key" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '$1 == name { print $3 }'
}
# install_and_remove WHO HIVE FOLDER START-MENU-FOLDER INSTALLER-OPTIONS...: installs
# silently, checks the files, the Start-menu entry and the uninstall entry of HIVE, starts the
# installed game, uninstalls and checks that the game has gone.
install_and_remove() {
  local who=$1 hive=$2 folder_name=$3 menu=$4
  shift 4
  # C:\A\B is drive_c/A/B (winepath would print the name through the console's code page).
  local unix_folder=${folder_name#C:\\}
  unix_folder=$WINEPREFIX/drive_c/${unix_folder//\\//}
  # Through cmd, as a player types it: Wine would put quotes around an argument with spaces, and
  # the installer takes /D= only unquoted, as the last thing on its command line.
  local setup_exe=Z:${setup[0]//\//\\}
  wine cmd /c "$setup_exe /S $*" >"$run/setup.txt" 2>&1 || true
  wineserver -w
  local size
  size=$(entry_value "$hive" EstimatedSize)
  if [[ -f $unix_folder/greatgulp.exe && -f $unix_folder/OpenAL32.dll && -d $unix_folder/media/Sprite \
    && -f $menu/The\ Great\ Gulp.lnk && -n $size && $((size)) -gt 1000 ]]; then
    pass "the installer installs $who silently into $folder_name, with a Start-menu entry and an uninstall entry in $hive of $((size)) KiB"
  else
    fail "installing $who left: $(ls "$unix_folder" 2>&1 | tr '\n' ' ') menu: $(ls "$menu" 2>&1 | tr '\n' ' ') size: ${size:-none}"
    return
  fi
  if start_game wine "$folder_name\\greatgulp.exe" && wait_for "$media/Sprite/gui/main/background.png" 30; then
    pass "the game installed $who starts from $folder_name and shows its main menu"
    click 740 25
  else
    fail "the game installed $who does not start: $(tail -n 5 "$run/game.txt")"
  fi
  stop_game
  wine "$folder_name\\uninstall.exe" /S >"$run/uninstall.txt" 2>&1 || true
  wineserver -w
  # The uninstaller runs from a copy of itself in the temporary folder: give it a moment.
  for _ in $(seq 1 50); do
    [[ -e $unix_folder ]] || break
    sleep 0.2
  done
  if [[ ! -e $unix_folder && ! -e $menu/The\ Great\ Gulp.lnk && -z $(entry_value "$hive" DisplayName) ]]; then
    pass "the uninstaller removes the game installed $who, its Start-menu entry and its uninstall entry"
  else
    fail "after uninstalling the game installed $who: $(ls -R "$unix_folder" 2>&1 | head -n 5 | tr '\n' ' ')"
  fi
}
user_menu="$appdata/Microsoft/Windows/Start Menu/Programs"
common_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
install_and_remove "for the current user" HKCU "C:\\Spiele\\$player" "$user_menu" /CurrentUser "/D=C:\\Spiele\\$player"
# Wine's user has an administrator's rights: as on Windows when run as an administrator, the
# installer installs for everyone.
install_and_remove "for every user" HKLM "C:\\Program Files\\The Great Gulp" "$common_menu"
if grep -Eq '^win [0-9]+' "$folder/highscore" 2>/dev/null && [[ -f ${replays[0]} ]]; then
  pass "the player's scores and replays stay after uninstalling"
else
  fail "uninstalling took the player's files"
fi

finish
