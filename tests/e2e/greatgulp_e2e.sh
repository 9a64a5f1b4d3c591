#!/usr/bin/env bash
# Plays The Great Gulp from the outside, as a player would: main menu, solo, easy, a whole game
# left to run until the warriors eat a big eater, the name typed on the game-over screen, back,
# highscores, credits, quit. Each screen is photographed and compared with the media pictures.
#
# Usage: greatgulp_e2e.sh <build folder> [folder for the screenshots]
# Runs on the display it is given, or on a virtual one of its own when DISPLAY is unset. The game is
# <build>/bin/greatgulp, or GREATGULP_E2E_GAME (an installed or unpacked game), whose pictures are
# compared with <build>/media, or GREATGULP_E2E_MEDIA. It is started from an empty working
# directory with a temporary HOME, so no player's "highscore" file is touched; the score must land
# in that home and nothing may appear in the working directory.
set -euo pipefail

build=$(cd "${1:?usage: $0 <build folder> [screenshot folder]}" && pwd)
shots=${2:-}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

for tool in xdotool xprop import convert compare; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

game=${GREATGULP_E2E_GAME:-$build/bin/greatgulp}
media=${GREATGULP_E2E_MEDIA:-$build/media}
run=$(mktemp -d /tmp/greatgulp-e2e.XXXXXX)
highscore="$run/home/.local/share/greatgulp/highscore"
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
fail() { echo "e2e FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "e2e ok: $*"; }

have_media() { [ -f "$media/Sprite/gui/main/background.png" ]; }

# ---- the window -------------------------------------------------------------------------------

wid=""
win_x=0
win_y=0

window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  win_x=$X
  win_y=$Y
}

# Screenshot of the game window (cropped from the whole screen) into $run/shots/<name>.png.
shoot() {
  local name=$1
  import -window root "$run/shots/root.png"
  convert "$run/shots/root.png" -crop "800x600+${win_x}+${win_y}" +repage "$run/shots/$name.png"
  if [ -n "$shots" ]; then cp "$run/shots/$name.png" "$shots/$name.png"; fi
}

# Moves onto (x, y) of the 800x600 window and clicks with the left button. Down and up are sent
# in different frames, so the game sees the press.
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.15
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.3
}

# ---- comparing with the media pictures --------------------------------------------------------

# RMSE (0 to 1) between a region of a screenshot and the same region of a picture stretched to
# 800x600 (menus and backgrounds fill the window).
region_distance() {
  local shot=$1 picture=$2 geometry=$3
  convert "$picture" -resize '800x600!' -background black -flatten -crop "$geometry" +repage "$run/ref.png"
  convert "$shot" -crop "$geometry" +repage "$run/cut.png"
  compare -metric RMSE "$run/cut.png" "$run/ref.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p'
}

# True when every one of the regions of the shot looks like the picture.
looks_like() {
  local shot=$1 picture=$2
  shift 2
  local geometry d
  for geometry in "$@"; do
    d=$(region_distance "$shot" "$picture" "$geometry")
    if ! awk -v d="$d" 'BEGIN { exit !(d != "" && d < 0.08) }'; then
      return 1
    fi
  done
  return 0
}

# Corners that no widget of any menu screen covers.
menu_regions=("30x30+10+440" "30x30+10+300")

# The game-over picture is see-through but for its banner.
gameover_regions=("40x20+140+255" "40x20+620+300")

# Waits up to $2 seconds for the window to show the picture $1 in the regions $4...
# (default: menu_regions); photographs it as $3.
wait_for_screen() {
  local picture=$1 seconds=$2 name=$3
  shift 3
  local regions=("$@")
  [ ${#regions[@]} -eq 0 ] && regions=("${menu_regions[@]}")
  local deadline=$((SECONDS + seconds))
  while [ $SECONDS -lt $deadline ]; do
    shoot "$name"
    if looks_like "$run/shots/$name.png" "$picture" "${regions[@]}"; then
      return 0
    fi
    sleep 0.5
  done
  return 1
}

check_screen() {
  local what=$1 picture=$2 name=$3
  if ! have_media; then
    shoot "$name"
    pass "$what (no media to compare with)"
    return
  fi
  if wait_for_screen "$media/$picture" 10 "$name"; then
    pass "$what"
  else
    fail "$what: the window does not show $picture"
  fi
}

# Playing until the game is lost: creatures walk in on the top and bottom edges towards the
# middle; each sweep takes whatever stands at a grid of points there and drops it into the left big
# eater's mouth. A creature of its colour is swallowed, the first one of another colour ends the game.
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
  shoot game-over
  looks_like "$run/shots/game-over.png" "$media/Sprite/gui/gameover/gameover.png" \
    "${gameover_regions[@]}"
}

# ---- the run ----------------------------------------------------------------------------------

# An unrelated working directory and a home of its own: the game must find its media by itself.
# Nothing listens on port 9 of the loopback: the game never reaches a real score server.
cd "$run/cwd"
env -u XDG_DATA_HOME -u GREATGULP_DATA HOME="$run/home" ALSOFT_DRIVERS=null GREATGULP_SERVER=127.0.0.1:9 \
  "$game" >"$run/stdout.txt" 2>"$run/stderr.txt" &
game_pid=$!

for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^The Great Gulp$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  fail "no window titled \"The Great Gulp\" within 10 seconds"
  exit 1
fi
pass "window titled \"$(xdotool getwindowname "$wid")\""
# The icon of a 128-pixel picture: width and height lead the window's icon property.
if [ "$(xprop -id "$wid" -notype -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON 2>/dev/null)" = "_NET_WM_ICON=128,128" ]; then
  pass "the window shows the game's icon"
else
  fail "the window has no 128-pixel icon"
fi
# The whole window on screen, whatever the display's size, so that the screenshots see all of it.
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
sleep 0.3
window_geometry
xdotool windowfocus --sync "$wid" 2>/dev/null || true

check_screen "main menu" Sprite/gui/main/background.png main-menu
# Without the media tree nothing on screen can be recognised: only starting and quitting are
# checked then.
play_a_game_and_visit_the_menus() {
  click 275 375
  check_screen "difficulty choice" Sprite/gui/game/background.png difficulty

  # Easy: the clickable disc lies 100 pixels below the picture.
  click 235 475
  sleep 5
  shoot in-game
  if looks_like "$run/shots/in-game.png" "$media/Sprite/gui/game/background.png" "${menu_regions[@]}"; then
    fail "the game did not start: still on the difficulty screen"
  else
    pass "a game is running"
  fi

  # Rows of the sweep, each "y: x x x ...". The game is checked after every row, so no click lands
  # on the game-over screen's buttons.
  rows=("15: 220 265 310 355 400 445 490 535 580" "40: 220 265 310 355 400 445 490 535 580"
        "150: 300 400 500" "220: 300 400 500" "300: 300 400 500" "380: 300 400 500"
        "450: 300 400 500" "565: 220 265 310 355 400 445 490 535 580"
        "590: 220 265 310 355 400 445 490 535 580")
  game_over=0
  deadline=$((SECONDS + 80))
  while [ $game_over -eq 0 ] && [ $SECONDS -lt $deadline ]; do
    for row in "${rows[@]}"; do
      if is_game_over; then
        game_over=1
        break
      fi
      for x in ${row#*:}; do
        grab_and_serve "$x" "${row%%:*}"
      done
    done
  done
  if [ "$game_over" -eq 1 ]; then
    pass "game over"
  else
    fail "no game-over screen within 80 seconds"
  fi

  # The score qualifies for the empty table: type a name into the box, then go back.
  click 300 550
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --delay 80 e 2 e space period
  sleep 0.3
  shoot name-typed
  click 740 75
  check_screen "main menu after the game" Sprite/gui/main/background.png main-menu-again

  if [ -f "$highscore" ] && grep -Eq '^Player1e2e [0-9]+$' "$highscore" \
     && [ "$(head -c 1 "$highscore" | od -An -c | tr -d ' ')" = '\n' ] \
     && [ "$(tail -c 1 "$highscore" | od -An -c | tr -d ' ')" != '\n' ]; then
    pass "the game was recorded in the player's \"highscore\": $(tr '\n' ' ' < "$highscore")"
  else
    fail "\"$highscore\" does not hold the game: $(cat "$highscore" 2>/dev/null | tr '\n' ' ')"
  fi

  click 375 45
  check_screen "local scores" Sprite/gui/scores/background.png scores
  click 250 550
  check_screen "main menu after the scores" Sprite/gui/main/background.png main-menu-3

  click 535 65
  check_screen "credits" Sprite/gui/credits/background.png credits
  click 150 575
  check_screen "main menu after the credits" Sprite/gui/main/background.png main-menu-4
}
if have_media; then
  play_a_game_and_visit_the_menus
else
  echo "e2e: no media in $media, the game and the menus are not visited"
fi

sleep 0.5
click 740 25
status=0
for _ in $(seq 1 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  fail "the game is still running 10 seconds after quit"
else
  wait "$game_pid" || status=$?
  game_pid=""
  if [ "$status" -eq 0 ]; then pass "the game exited with 0"; else fail "the game exited with $status"; fi
fi

if have_media; then
  if grep -Eq '^Player1e2e [0-9]+$' "$highscore" 2>/dev/null; then
    pass "\"highscore\" kept after quitting"
  else
    fail "\"highscore\" lost its record after quitting"
  fi
fi
if [ -z "$(ls -A "$run/cwd")" ]; then
  pass "nothing written in the working directory"
else
  fail "the game wrote into its working directory: $(ls -A "$run/cwd" | tr '\n' ' ')"
fi

if [ "$failures" -ne 0 ]; then
  echo "e2e: $failures check(s) failed; game output follows"
  tail -n 20 "$run/stdout.txt" "$run/stderr.txt"
  exit 1
fi
echo "e2e: all checks passed"
