#!/usr/bin/env bash
# What each screen of the game costs the machine, measured from the outside on the real window: the
# CPU that the game's process uses (utime + stime of all its threads, from /proc/<pid>/stat) over a
# few seconds on each screen, windowed and full screen, and its resident memory (VmRSS) at the first
# menu, after the first game and after a number of games. The games are played by nobody, from a
# known seed: an angry warrior ends each one in half a minute or so; "Play again" starts the next.
# A screen whose picture does not change should cost next to nothing, and memory should not grow
# from game to game.
#
# Usage: bash bench/still_screens.sh [BUILD_DIR] [GAMES] [SECONDS_PER_MEASUREMENT]
#        GREATGULP_BENCH_GAME=<another greatgulp> GREATGULP_DATA=<build> bash bench/still_screens.sh ...
# Runs on a virtual display of its own (Xvfb, 1280x1024, so that the whole window is on screen),
# from an empty working directory with a temporary HOME. Prints one line per measurement.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
games=${2:-20}
seconds=${3:-4}
# Another game may be measured with this build's media (GREATGULP_DATA=<build> lets it find them).
game=${GREATGULP_BENCH_GAME:-$build/bin/greatgulp}
[ -x "$game" ] || { echo "missing $game: build first (make build)" >&2; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/greatgulp-still-XXXXXX)
xvfb_pid=""
game_pid=""
cleanup() {
  for pid in "$game_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and tells its number once it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

mkdir -p "$work/cwd" "$work/home"
play_log="$work/play.log"
(
  cd "$work/cwd"
  exec env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" ALSOFT_DRIVERS=null \
    GREATGULP_TEST_SEED=7 GREATGULP_PLAY_LOG="$play_log" "$game" >"$work/out.txt" 2>&1
) &
game_pid=$!
wid=""
# The game's window; full screen and back open it anew, under another id.
find_window() {
  wid=""
  for _ in $(seq 1 100); do
    wid=$(xdotool search --onlyvisible --name '^The Great Gulp$' 2>/dev/null | tail -n 1) || true
    [ -n "$wid" ] && return 0
    sleep 0.1
  done
  cat "$work/out.txt"
  echo "no game window" >&2
  exit 1
}
find_window
sleep 2

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
# Percent of one core over the measurement.
cpu() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v a="$before" -v b="$after" -v hz="$ticks_per_second" -v s="$seconds" \
    'BEGIN { printf "%.1f", (b - a) / hz / s * 100 }'
}
# Resident memory, all of it and its anonymous part: the mapped libraries' pages (the GL driver's
# LLVM alone maps a hundred megabytes) come and go as the machine's page cache needs them.
rss_mb() {
  awk '/^VmRSS/ { all = $2 } /^RssAnon/ { anon = $2 } END { printf "%.0f (anonymous %.0f)", all / 1024, anon / 1024 }' \
    "/proc/$game_pid/status"
}

# (x, y) of the 800x600 design area, through the letterbox of a window of any size.
to_window() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  awk -v x="$1" -v y="$2" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 800 < h / 600 ? w / 800 : h / 600
    printf "%d %d\n", x * s + (w - 800 * s) / 2, y * s + (h - 600 * s) / 2 }'
}
point_at() {
  local x y
  read -r x y < <(to_window "$1" "$2")
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 0.3
}
# A person's click: down, a pause, up.
click() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.5
}
press_key() {
  # F11 opens the window anew while the key is being sent: the old window may be gone by its release.
  xdotool key --window "$wid" "$1" 2>/dev/null || true
  sleep 0.5
}
# Until the play log stops growing: the game is over.
wait_for_game_over() {
  local last=-1 same=0 lines
  for _ in $(seq 1 400); do
    lines=$(wc -l <"$play_log" 2>/dev/null || echo 0)
    if [ "$lines" = "$last" ] && [ "$lines" -gt 0 ]; then same=$((same + 1)); else same=0; fi
    last=$lines
    [ $same -ge 4 ] && { sleep 1; return 0; }
    sleep 0.5
  done
  echo "a game did not end" >&2
  return 1
}
report() { printf '%-38s %s\n' "$1" "$2"; }

# The pointer rests where no button is, so that no lit button plays its animation.
idle_point=(400 300)
measure_screens() {
  local mode=$1
  point_at "${idle_point[@]}"
  report "$mode main menu (% of a core)" "$(cpu)"
  click 535 65
  point_at "${idle_point[@]}"
  report "$mode credits" "$(cpu)"
  click 150 575
  click 375 45
  point_at "${idle_point[@]}"
  report "$mode scores" "$(cpu)"
  click 250 550
  click 275 375
  point_at "${idle_point[@]}"
  report "$mode difficulty" "$(cpu)"
  : >"$play_log"
  click 235 475
  sleep 4
  report "$mode play" "$(cpu)"
  report "$mode RSS in play (MB)" "$(rss_mb)"
  press_key Escape
  report "$mode pause" "$(cpu)"
  press_key Escape
  wait_for_game_over
  point_at "${idle_point[@]}"
  report "$mode game over" "$(cpu)"
  report "$mode RSS at game over (MB)" "$(rss_mb)"
}

report "RSS at the first menu (MB)" "$(rss_mb)"
measure_screens windowed
report "RSS after 1 game (MB)" "$(rss_mb)"
for _ in $(seq 2 "$games"); do
  : >"$play_log"
  click 740 25
  wait_for_game_over
done
report "RSS after $games games (MB)" "$(rss_mb)"
click 740 75
sleep 1
report "RSS at the menu after $games (MB)" "$(rss_mb)"
press_key F11
sleep 2
find_window
measure_screens "full screen"
press_key F11
