#!/usr/bin/env bash
# A new player's main menu, left alone, plays the demo installed with the media: the game is
# started on a fresh profile (no scores, no replays of its own), the pointer is kept off the
# window, and the demo must start once the menu has been idle for its idle time, neither much
# later nor earlier (the menu draws nothing while it waits, and must still count the time).
# Screenshots tell when the menu gives way to the demo's field and that a click brings it back;
# the game's play log, that the demo is a game being played.
#
# Usage: greatgulp_demo_e2e.sh <build folder> [folder for the screenshots]
# Runs on a virtual display of its own (xvfb-run). The game is
# <build>/bin/greatgulp, or GREATGULP_E2E_GAME, whose pictures are compared with <build>/media, or
# GREATGULP_E2E_MEDIA.
set -euo pipefail

build=$(cd "${1:?usage: $0 <build folder> [screenshot folder]}" && pwd)
shots=${2:-}

# A virtual display of its own, always: nothing else may move its pointer, and its idle time is
# its own (the suite's other window tests share theirs).
if [ -z "${GREATGULP_DEMO_E2E_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "demo e2e: xvfb-run is missing (scripts/install-deps.sh)"; exit 1; }
  GREATGULP_DEMO_E2E_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

for tool in xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "demo e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

game=${GREATGULP_E2E_GAME:-$build/bin/greatgulp}
media=${GREATGULP_E2E_MEDIA:-$build/media}
# GameManager::DemoIdleSeconds.
idle_seconds=20
# How late the demo may show: its loading row comes first, and a machine under load is slow.
late_seconds=6

[ -f "$media/replays/demo.ggr" ] || { echo "demo e2e: $media/replays/demo.ggr is missing (the media target makes it)"; exit 1; }

run=$(mktemp -d /tmp/greatgulp-demo-e2e.XXXXXX)
game_pid=""
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  rm -rf "$run"
}
trap cleanup EXIT
mkdir -p "$run/cwd" "$run/home" "$run/shots"
[ -n "$shots" ] && mkdir -p "$shots"

failures=0
fail() { echo "demo e2e FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "demo e2e ok: $*"; }

wid=""
win_x=0
win_y=0
shoot() {
  local name=$1
  import -window root "$run/shots/root.png"
  convert "$run/shots/root.png" -crop "800x600+${win_x}+${win_y}" +repage "$run/shots/$name.png"
  if [ -n "$shots" ]; then cp "$run/shots/$name.png" "$shots/$name.png"; fi
}

# True when the corners of the shot that no menu widget covers look like the main menu's picture.
looks_like_menu() {
  local shot=$1 geometry d
  for geometry in "30x30+10+440" "30x30+10+300"; do
    convert "$media/Sprite/gui/main/background.png" -resize '800x600!' -background black -flatten \
      -crop "$geometry" +repage "$run/ref.png"
    convert "$shot" -crop "$geometry" +repage "$run/cut.png"
    d=$(compare -metric RMSE "$run/cut.png" "$run/ref.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    awk -v d="$d" 'BEGIN { exit !(d != "" && d < 0.08) }' || return 1
  done
  return 0
}

play_log="$run/play.log"
steps_logged() { [ -s "$play_log" ] && grep -q '^step ' "$play_log"; }

(
  cd "$run/cwd"
  exec env HOME="$run/home" XDG_DATA_HOME="$run/home/.local/share" GREATGULP_PLAY_LOG="$play_log" \
    ALSOFT_DRIVERS=null "$game" >"$run/out.txt" 2>&1
) &
game_pid=$!

for _ in $(seq 1 100); do
  wid=$(xdotool search --onlyvisible --name '^The Great Gulp$' 2>/dev/null | head -n 1) || true
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  cat "$run/out.txt"
  echo "demo e2e FAIL: no game window"
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"
win_x=$X
win_y=$Y
# The pointer rests off the window: nothing but the idle time may start the demo.
screen_w=$(xdotool getdisplaygeometry | awk '{ print $1 }')
if [ "$((win_x + 800))" -lt "$screen_w" ]; then
  xdotool mousemove "$((screen_w - 1))" 0
else
  xdotool mousemove 0 0
fi
shown=$SECONDS

# The menu first, still idle a few seconds before its idle time runs out.
sleep "$((idle_seconds - 4))"
shoot idle-menu
if steps_logged; then
  fail "the demo started after $((SECONDS - shown)) s, before the menu's idle time of $idle_seconds s"
elif looks_like_menu "$run/shots/idle-menu.png"; then
  pass "the idle main menu waits"
else
  fail "the main menu is not on screen while it waits for the demo"
fi

# Then the demo's field replaces the menu (after its loading row, a second or so).
deadline=$((shown + idle_seconds + late_seconds))
started=""
while [ $SECONDS -lt $deadline ] && kill -0 "$game_pid" 2>/dev/null; do
  shoot demo
  if ! looks_like_menu "$run/shots/demo.png"; then
    started=$((SECONDS - shown))
    break
  fi
  sleep 0.5
done
if [ -z "$started" ]; then
  fail "no demo within $((idle_seconds + late_seconds)) s of an idle main menu on a fresh profile"
  cat "$run/out.txt"
else
  pass "the demo shows ${started} s after the menu did (idle time $idle_seconds s)"
  # It is a game being played: its steps come into the play log (which lists the creatures, the
  # first of which walk in a few seconds after the countdown).
  deadline=$((SECONDS + 15))
  while ! steps_logged && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
  done
  if steps_logged; then pass "the demo plays"; else fail "the demo shows, but its play log stays empty"; fi
  # Any click ends the demo: the main menu again.
  xdotool mousemove --window "$wid" 400 300
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  back=""
  for _ in $(seq 1 20); do
    sleep 0.25
    shoot after-demo
    if looks_like_menu "$run/shots/after-demo.png"; then
      back=yes
      break
    fi
  done
  if [ -n "$back" ]; then pass "a click ends the demo"; else fail "a click does not bring the main menu back"; fi
fi

if ! kill -0 "$game_pid" 2>/dev/null; then
  fail "the game exited"
  cat "$run/out.txt"
fi
if [ -n "$(ls -A "$run/home/.local/share/greatgulp/replays" 2>/dev/null)" ]; then
  fail "the demo left a replay among the player's"
fi

echo "demo e2e: $failures failure(s)"
[ "$failures" -eq 0 ]
