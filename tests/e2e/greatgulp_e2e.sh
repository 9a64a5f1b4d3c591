#!/usr/bin/env bash
# Plays The Great Gulp from the outside, as a player would: main menu, solo, easy, a pause in the
# middle of the game, presses on the pictures of close pairs of creatures (each must lift the
# creature drawn under the pointer, the one in front where several are, as the game's play log and
# the media's pictures tell), the game played until it is lost, the cause of the game over, the
# name typed on the game-over screen, back, highscores, credits, mute, quit, and a second start that
# must still be muted, and whose score server takes the connection and never answers: the window
# must go on drawing while it waits, and Esc and Back must give up at once. The replay the game
# left is then verified without a display. Each screen is photographed and compared with the
# media pictures.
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
here=$(cd "$(dirname "$0")" && pwd)
highscore="$run/home/.local/share/greatgulp/highscore"
game_pid=""
server_pid=""
silent_pid=""
cleanup() {
  if [ -n "$silent_pid" ] && kill -0 "$silent_pid" 2>/dev/null; then
    kill "$silent_pid" 2>/dev/null || true
    wait "$silent_pid" 2>/dev/null || true
  fi
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
  fi
  if [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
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
# ---- what play says (the game's play log) ------------------------------------------------------

# Where the game writes what play does (GREATGULP_PLAY_LOG): creatures and presses.
play_log="$run/play.log"
# The creature lines of the last step the play log lists.
last_creatures() {
  local step
  step=$(awk '$3 == "creature" { s = $2 } END { print s }' "$play_log")
  [ -n "$step" ] && awk -v s="$step" '$2 == s && $3 == "creature"' "$play_log"
}

# The line of one creature in the last step the play log lists (empty when it is not takeable).
creature_line() {
  last_creatures | awk -v id="$1" '$4 == id'
}

# Waits until the play log shows a press after the first `before` press lines; prints it.
next_press() {
  local before=$1 press=""
  for _ in $(seq 1 30); do
    press=$(grep ' press ' "$play_log" | tail -n +"$((before + 1))" | head -n 1) || true
    [ -n "$press" ] && break
    sleep 0.05
  done
  echo "$press"
}

# Pressing where two creatures overlap lifts the one drawn in front. The field rarely holds an
# overlapping pair by itself, so one is built from a known arrangement: a warrior carried onto
# another and let go of there stands on it, 35 pixels above its centre and drawn behind it. Each
# move is checked in the play log (the press took the warrior meant, the drop made it a rider) and
# tried again when a warrior walked off meanwhile.

# Carries the nearer of the two nearest lone calm warriors in the middle of the field onto the
# other; true when the play log then shows it standing there.
stand_one_on_another() {
  local carried target press before lifted line ax ay bx by
  # The two nearest calm warriors standing alone well inside the field, away from the mouths.
  read -r carried target < <(last_creatures | awk '$5 == "warrior" && $11 == "-" && $7 > 220 && $7 < 580 &&
    $8 > 130 && $8 < 470 { n++; id[n] = $4; x[n] = $7; y[n] = $8 }
    END { best = -1; for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) {
            d = (x[i] - x[j]) ^ 2 + (y[i] - y[j]) ^ 2; if (best < 0 || d < best) { best = d; a = id[i]; b = id[j] } }
          if (best >= 0) print a, b }') || true
  if [ -z "${target:-}" ]; then
    sleep 0.3
    return 1
  fi
  line=$(creature_line "$carried") || true
  [ -n "$line" ] || return 1
  read -r _ _ _ _ _ _ ax ay _ <<<"$line"
  before=$(grep -c ' press ' "$play_log" || true)
  xdotool mousemove --window "$wid" "${ax%.*}" "${ay%.*}"
  sleep 0.05
  xdotool mousedown 1
  press=$(next_press "$before")
  read -r _ _ _ _ _ _ _ _ lifted <<<"$press"
  if [ "${lifted:-none}" != "$carried" ]; then
    # The warrior walked off the pointer, or another stood in front: put down what was taken
    # where it is.
    xdotool mouseup 1
    sleep 0.3
    return 1
  fi
  # Carried onto the target where it stands now, followed once more in case it walked on.
  for _ in 1 2; do
    line=$(creature_line "$target") || true
    [ -n "$line" ] || break
    read -r _ _ _ _ _ _ bx by _ <<<"$line"
    xdotool mousemove --window "$wid" "${bx%.*}" "${by%.*}"
    sleep 0.25
  done
  xdotool mouseup 1
  sleep 0.4
  [ "$(creature_line "$carried" | awk '{ print $11 }')" = "$target" ]
}

# Where to press on the two nearest creatures in the last step of the play log: "both X Y" where
# both pictures are drawn, "back X Y" where only the one behind is, near the front one's centre
# (see overlap.awk; the pictures are read from the media tree).
masks="$run/masks"
mkdir -p "$masks"
pictures_awk() { awk -v media="$media" -v masks="$masks" -f "$here/pictures.awk" "$@"; }
close_pair_points() {
  last_creatures | pictures_awk -f "$here/overlap.awk"
}

# The judgement of the press after the first `before` press lines: "<expected> <pictures under
# the pointer> <circles under it> <lifted>", from the creatures the game logged with it (see
# press_judge.awk).
judge_press() {
  awk -v want="$(($1 + 1))" '$3 == "candidate" { c[++n] = $0 } $3 == "press" { if (++p == want) {
      for (i = 1; i <= n; i++) print c[i]; print; exit } n = 0 } $3 != "candidate" && $3 != "press" { n = 0 }' \
    "$play_log" | pictures_awk -f "$here/press_judge.awk"
}

# Presses on pictures of close pairs, and judges each press against every creature under the
# pointer, as the game does: the picture drawn there, the one in front where several are, lifts
# its creature; on no picture the nearest colour sensor's circle does. The pair is the two nearest
# creatures of the field (warriors walk through each other towards the middle); when none are
# close, one is built: a warrior carried onto another stands on it, 35 pixels above its centre and
# drawn behind it. Each pair is pressed where both pictures are drawn and where only the one
# behind is, within the front one's circle where it can be. Needs `picture_presses` presses on a
# picture (E2E_PICTURE_PRESSES, 8 by default) within 90 s (E2E_PICTURE_SECONDS), at least one on
# two pictures and one on the one behind alone. With a screenshot folder, every press and its
# judgement are kept there in presses.txt.
picture_presses=${E2E_PICTURE_PRESSES:-8}
press_log="$run/presses.txt"
press_on_close_pairs() {
  local deadline=$((SECONDS + ${E2E_PICTURE_SECONDS:-90})) builds=0 judged=0 on_picture=0 on_two=0 on_back=0
  local in_reach=0 wrong=0 points kind px py
  local before verdict expected covering circles lifted
  : >"$press_log"
  while [ "$on_picture" -lt "$picture_presses" ] && [ $SECONDS -lt $deadline ]; do
    points=$(close_pair_points) || true
    if [ -z "$points" ]; then
      builds=$((builds + 1))
      stand_one_on_another || true
      continue
    fi
    # One press a round, on the kind of point pressed less so far: a press moves what it lifts
    # onto the pointer, so the points are looked for afresh each time.
    if [ "$on_two" -le "$on_back" ] && grep -q '^both ' <<<"$points"; then
      read -r kind px py < <(grep '^both ' <<<"$points")
    else
      read -r kind px py < <(sort <<<"$points" | head -n 1)
    fi
    before=$(grep -c ' press ' "$play_log" || true)
    xdotool mousemove --window "$wid" "$px" "$py"
    sleep 0.03
    xdotool mousedown 1
    next_press "$before" >/dev/null
    xdotool mouseup 1
    sleep 0.25
    verdict=$(judge_press "$before")
    [ -n "$verdict" ] || continue
    read -r expected covering circles lifted <<<"$verdict"
    judged=$((judged + 1))
    echo "$kind $px $py: expected $expected, $covering pictures, $circles circles, lifted $lifted" >>"$press_log"
    [ "$covering" -ge 1 ] && on_picture=$((on_picture + 1))
    [ "$covering" -ge 2 ] && on_two=$((on_two + 1))
    [ "$covering" -ge 1 ] && [ "$circles" -ge 2 ] && in_reach=$((in_reach + 1))
    if [ "$expected" != "$lifted" ]; then
      wrong=$((wrong + 1))
      echo "$kind $px $py: expected $expected, $covering pictures, lifted $lifted" >>"$run/wrong.txt"
    elif [ "$kind" = back ] && [ "$covering" -eq 1 ]; then
      on_back=$((on_back + 1))
    fi
  done
  [ -n "$shots" ] && cp "$press_log" "$shots/presses.txt"
  local summary="$judged presses judged, $on_picture on a picture ($in_reach within reach of two sensors), $on_two on two pictures, $on_back on the one behind alone, $wrong lifted another creature than the one drawn there ($builds stacking tries)"
  echo "e2e presses: $summary"
  if [ "$wrong" -gt 0 ]; then
    fail "presses on pictures of close pairs: $summary; $(head -n 3 "$run/wrong.txt" | tr '\n' ';')"
  elif [ "$on_picture" -lt "$picture_presses" ] || [ "$on_two" -eq 0 ] || [ "$on_back" -eq 0 ]; then
    fail "presses on pictures of close pairs: too few in ${E2E_PICTURE_SECONDS:-90} s: $summary"
  else
    pass "presses on pictures of close pairs lift the creature drawn under the pointer: $summary"
  fi
}

# Presses a key in the game window.
press() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key "$1"
  sleep 0.4
}

# True when two shots are the same picture (nothing on screen moved between them).
same_picture() {
  local d
  d=$(compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v d="$d" 'BEGIN { exit !(d != "" && d < 0.002) }'
}

# "min max" intensity (0 to 1) of a region of a shot.
intensity_range() {
  convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:minima] %[fx:maxima]' info:
}

# True when a region of a shot holds both a dark plate and light writing on it.
has_writing_on_plate() {
  read -r low high < <(intensity_range "$1" "$2")
  awk -v l="$low" -v h="$high" 'BEGIN { exit !(l < 0.15 && h > 0.8) }'
}

is_game_over() {
  shoot game-over
  looks_like "$run/shots/game-over.png" "$media/Sprite/gui/gameover/gameover.png" \
    "${gameover_regions[@]}"
}

# Plays until the game is lost; passes or fails with $1.
play_until_game_over() {
  # Rows of the sweep, each "y: x x x ...". The game is checked after every row, so no click lands
  # on the game-over screen's buttons. No row runs along the edges where creatures walk in: a hand
  # that takes them the moment they come is a machine's, and its game is held for review.
  local rows=("45: 220 265 310 355 400 445 490 535 580"
              "150: 300 400 500" "220: 300 400 500" "300: 300 400 500" "380: 300 400 500"
              "450: 300 400 500" "555: 220 265 310 355 400 445 490 535 580")
  game_over=0
  local deadline=$((SECONDS + 80))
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
    pass "$1"
  else
    fail "$1: no game-over screen within 80 seconds"
  fi
}

# ---- quick taps and the score server -----------------------------------------------------------

# A tap: press and release with no delay between them (xdotool click), as a touchpad sends it.
tap() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.15
  xdotool click 1
  sleep 0.3
}

# Starts the real score server on a free loopback port with a database of its own; sets
# score_server to its address. The server names its port on standard error.
score_server=""
# The day the score server's clock is set to, and its number (days since 1970-01-01).
daily_date=2027-01-03
daily_day=20821
start_score_server() {
  local binary="$build/bin/greatgulp-server"
  if [ ! -x "$binary" ]; then
    fail "no score server at $binary"
    return
  fi
  # One verifier, its clock set to a chosen day (a testing aid of the server's: the daily game is
  # that day's), and the server's end with the run's, however the run ends.
  setpriv --pdeathsig KILL "$binary" --bind 127.0.0.1 --port 0 --db "$run/scores.db" --verifiers 1 \
    --clock-start "${daily_date}T12:00:00Z" 2>"$run/server.log" &
  server_pid=$!
  local port=""
  # It listens at once; its games are played once its verifier has read the rules.
  for _ in $(seq 1 600); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$run/server.log" | head -n 1)
    [ -n "$port" ] && grep -q "verifiers have read the rules" "$run/server.log" && break
    sleep 0.1
  done
  if [ -z "$port" ]; then
    fail "the score server did not start: $(cat "$run/server.log")"
    return
  fi
  score_server="127.0.0.1:$port"
  pass "score server on $score_server"
}

# The number of entries of the easy world table (the level the run plays), asked over the game's
# own protocol: a level count request (length 8, id 11, level 2) answered by length 12, id 12, the
# level and the count, all in 16 bytes.
world_entry_count() {
  local port=${score_server##*:} bytes
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '\x00\x00\x00\x08\x0b\x00\x00\x00\x02\x00\x00\x00' >&3
  bytes=$(timeout 5 head -c 16 <&3 | od -An -v -tu1 | tr -s ' \n' ' ')
  exec 3<&-
  # shellcheck disable=SC2086
  set -- $bytes
  [ $# -eq 16 ] && [ "$5" -eq 12 ] && [ "$9" -eq 2 ] || return 1
  echo $((${13} + (${14} << 8) + (${15} << 16) + (${16} << 24)))
}

# On the main menu: a tap on the credits button opens the credits, a tap on back returns.
tap_through_the_credits() {
  tap 535 65
  check_screen "a tap opens the credits" Sprite/gui/credits/background.png tapped-credits
  tap 150 575
  check_screen "a tap goes back to the main menu" Sprite/gui/main/background.png tapped-main-menu
}

# On the game-over screen with the name typed: submit pressed twice stores the score once.
submit_twice() {
  [ -n "$score_server" ] || return
  click 500 550
  sleep 0.5
  click 500 550
  sleep 0.5
  shoot submitted-twice
  # The server plays the game again before it ranks it, on a thread of the lowest priority: on a
  # busy machine that may take a while. Once ranked, the count must stay at one. A game held for
  # review (a hand outside the envelope of people's) would count none: a window game never is.
  local count="no answer"
  for _ in $(seq 1 60); do
    count=$(world_entry_count) || count="no answer"
    [ "$count" != 0 ] && [ "$count" != "no answer" ] && break
    sleep 0.25
  done
  sleep 0.5
  [ "$count" = 1 ] && { count=$(world_entry_count) || count="no answer"; }
  if [ "$count" = 1 ]; then
    pass "submit pressed twice: the server played the game again and ranked it once in the easy table, not held for review"
  else
    fail "submit pressed twice: the easy world table holds $count entries, not 1 ($(cat "$run/server.log"))"
  fi
}

# The day and the number of entries of the server's table of today's daily game, asked over the
# game's own protocol: a daily page request for ranks 1 to 0 of day 0 (the server's today), length
# 16, id 19, answered by length 16, id 20, the day, the count and the rank of the first record.
daily_table() {
  local port=${score_server##*:} bytes
  exec 3<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf '\x00\x00\x00\x10\x13\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00' >&3
  bytes=$(timeout 5 head -c 20 <&3 | od -An -v -tu1 | tr -s ' \n' ' ')
  exec 3<&-
  # shellcheck disable=SC2086
  set -- $bytes
  [ $# -eq 20 ] && [ "$5" -eq 20 ] || return 1
  echo "$((${9} + (${10} << 8) + (${11} << 16))) $((${13} + (${14} << 8) + (${15} << 16)))"
}

# True when the pixel ($2, $3) of the shot $1 is the gold of a lit tab.
tab_is_lit() {
  local pixel
  pixel=$(convert "$1" -format '%[fx:int(255*p{'"$2"','"$3"'}.r)] %[fx:int(255*p{'"$2"','"$3"'}.g)] %[fx:int(255*p{'"$2"','"$3"'}.b)]' info: 2>/dev/null)
  awk -v p="$pixel" 'BEGIN { split(p, c, " "); exit !(c[1] > 200 && c[2] > 150 && c[2] < 230 && c[3] < 110) }'
}

# From the main menu: the day's game through the Daily button, played to its end and submitted;
# it enters the day's table (each name once) and the player's own record of dailies; the scores
# screen shows the day's table under its Daily tab.
play_the_daily_game() {
  [ -n "$score_server" ] || return
  shoot daily-main-menu
  if has_writing_on_plate "$run/shots/daily-main-menu.png" "200x20+320+410"; then
    pass "the main menu tells the daily game's level and time left"
  else
    fail "the main menu has no line under the Daily button"
  fi
  click 420 375
  sleep 5
  shoot daily-in-game
  if looks_like "$run/shots/daily-in-game.png" "$media/Sprite/gui/main/background.png" "${menu_regions[@]}"; then
    fail "the daily game did not start: still on the main menu"
    return
  fi
  pass "the daily game is running"
  play_until_game_over "the daily game is over"
  sleep 0.5
  shoot daily-game-over
  click 500 550
  local table="no answer"
  for _ in $(seq 1 60); do
    table=$(daily_table) || table="no answer"
    [ "$table" = "$daily_day 1" ] && break
    sleep 0.25
  done
  shoot daily-submitted
  if [ "$table" = "$daily_day 1" ]; then
    pass "the daily game of $daily_date was played again and ranked in the day's table"
  else
    fail "the day's table: \"$table\", not day $daily_day with 1 entry ($(tail -n 5 "$run/server.log"))"
  fi
  if has_writing_on_plate "$run/shots/daily-submitted.png" "360x20+220+466"; then
    pass "game over shows the daily game's rank of the day"
  else
    fail "game over: no rank of the day under the cause line"
  fi
  local dailies="$run/home/.local/share/greatgulp/dailies"
  if grep -Eq "^$daily_date [0-9]+$" "$dailies" 2>/dev/null; then
    pass "the player's own dailies keep the day: $(tr '\n' ' ' < "$dailies")"
  else
    fail "\"$dailies\" does not keep the day: $(cat "$dailies" 2>/dev/null | tr '\n' ' ')"
  fi
  click 740 75
  check_screen "main menu after the daily game" Sprite/gui/main/background.png main-menu-daily
  click 375 45
  check_screen "local scores before the daily table" Sprite/gui/scores/background.png daily-local
  click 550 555
  sleep 1.5
  click 58 60
  sleep 1.5
  shoot daily-table
  # The Daily tab lit (a gold plate) and the Easy tab not; the day's one entry on the left panel.
  if tab_is_lit "$run/shots/daily-table.png" 31 69 && ! tab_is_lit "$run/shots/daily-table.png" 66 92 \
     && has_writing_on_plate "$run/shots/daily-table.png" "200x40+60+140"; then
    pass "the scores screen's Daily tab shows the day's table"
  else
    fail "the Daily tab: not lit, or no entry on the day's table"
  fi
  click 250 550
  check_screen "main menu after the daily table" Sprite/gui/main/background.png main-menu-daily-2
}

# A score server that takes connections (the system's backlog does) and never answers; sets
# score_server to its address.
start_silent_server() {
  python3 -c 'import socket, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
time.sleep(600)' >"$run/silent.port" &
  silent_pid=$!
  for _ in $(seq 1 50); do
    [ -s "$run/silent.port" ] && break
    sleep 0.1
  done
  score_server="127.0.0.1:$(head -n 1 "$run/silent.port")"
}

# True when a region differs between two shots.
region_changed() {
  local d
  convert "$1" -crop "$3" +repage "$run/cut1.png"
  convert "$2" -crop "$3" +repage "$run/cut2.png"
  d=$(compare -metric RMSE "$run/cut1.png" "$run/cut2.png" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v d="$d" 'BEGIN { exit !(d != "" && d > 0.01) }'
}

# On the main menu, with a score server that never answers: the world table is asked for, the
# window says "Connecting..." and goes on drawing; Esc gives up; Back leaves at once.
wait_on_a_silent_server() {
  click 375 45
  check_screen "local scores (silent server)" Sprite/gui/scores/background.png silent-scores
  click 550 555
  sleep 0.3
  shoot silent-connecting
  xdotool mousemove --window "$wid" 250 550
  sleep 0.5
  shoot silent-connecting-hover
  if same_picture "$run/shots/silent-connecting.png" "$run/shots/silent-connecting-hover.png"; then
    fail "waiting for the score server: the window stopped drawing"
  else
    pass "waiting for the score server: the window goes on drawing"
  fi
  press Escape
  shoot silent-abandoned
  if region_changed "$run/shots/silent-connecting.png" "$run/shots/silent-abandoned.png" "240x30+280+395"; then
    pass "Esc gives up waiting (\"Connecting...\" goes)"
  else
    fail "Esc: the \"Connecting...\" line stays"
  fi
  click 550 555
  sleep 0.3
  click 250 550
  if wait_for_screen "$media/Sprite/gui/main/background.png" 2 silent-back; then
    pass "Back leaves at once while the score server says nothing"
  else
    fail "Back: no main menu within 2 seconds while the score server says nothing"
  fi
}

# ---- the run ----------------------------------------------------------------------------------

start_score_server
# An unrelated working directory and a home of its own: the game must find its media by itself.
# Without a score server, nothing listens on port 9 of the loopback.
# In a sanitizer build the leak check stays off for the windowed game: at the exit of a game played
# through the menus on the X display, LeakSanitizer's own tracer crashes (signal 11 while it scans
# the main thread's thread-local storage) before it reports anything. The soak's games check the
# same exit path for leaks; AddressSanitizer and UndefinedBehaviorSanitizer stay on here.
game_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_game() {
  (cd "$run/cwd" && exec env -u XDG_DATA_HOME -u GREATGULP_DATA HOME="$run/home" ALSOFT_DRIVERS=null \
    ASAN_OPTIONS="$game_asan_options" GREATGULP_SERVER="${score_server:-127.0.0.1:9}" \
    GREATGULP_PLAY_LOG="$play_log" GREATGULP_TEST_SEED=20261216 "$game" \
    >>"$run/stdout.txt" 2>>"$run/stderr.txt") &
  game_pid=$!
}
start_game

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
# The icon of a 128-pixel picture: width and height lead the window's icon property. The game sets
# it just after the window opens, so a slow (sanitized) build is given a few seconds.
window_icon() { xprop -id "$wid" -notype -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON 2>/dev/null || true; }
for _ in $(seq 1 50); do
  [ "$(window_icon)" = "_NET_WM_ICON=128,128" ] && break
  sleep 0.1
done
if [ "$(window_icon)" = "_NET_WM_ICON=128,128" ]; then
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
have_media && tap_through_the_credits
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

  # A pause in the middle of the game: everything stands still until the player resumes.
  press Escape
  shoot paused
  sleep 1.5
  shoot paused-later
  if same_picture "$run/shots/paused.png" "$run/shots/paused-later.png"; then
    pass "paused: nothing moves"
  else
    fail "paused: the field still moves"
  fi
  if has_writing_on_plate "$run/shots/paused.png" "300x60+250+240"; then
    pass "paused: the field is dimmed and says so"
  else
    fail "paused: no \"Paused\" over a dimmed field"
  fi
  press p
  sleep 1.5
  shoot resumed
  if same_picture "$run/shots/paused-later.png" "$run/shots/resumed.png"; then
    fail "resumed: the field stands still"
  else
    pass "resumed: play goes on"
  fi

  press_on_close_pairs

  play_until_game_over "game over"
  # The line that says why, on its plate below the banner.
  sleep 0.5
  shoot game-over-cause
  if has_writing_on_plate "$run/shots/game-over-cause.png" "360x14+220+425"; then
    pass "game over says why"
  else
    fail "game over: no cause line below the banner"
  fi

  # The score qualifies for the empty table: type a name into the box, then go back.
  click 300 550
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  xdotool key --delay 80 e 2 e space period
  sleep 0.3
  shoot name-typed
  submit_twice
  click 740 75
  check_screen "main menu after the game" Sprite/gui/main/background.png main-menu-again

  if [ -f "$highscore" ] && grep -Eq '^e2e [0-9]+$' "$highscore" \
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

  play_the_daily_game
}
if have_media; then
  play_a_game_and_visit_the_menus
else
  echo "e2e: no media in $media, the game and the menus are not visited"
fi

# The speaker mark in the bottom-right corner: dark ground, white speaker.
speaker_mark="40x26+750+564"

# M mutes in the menus; the mark shows.
press m
shoot muted
if has_writing_on_plate "$run/shots/muted.png" "$speaker_mark"; then
  pass "M mutes and the speaker mark shows"
else
  fail "M: no speaker mark"
fi

quit_game() {
  sleep 0.5
  click 740 25
  local status=0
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
}
quit_game

settings="$run/home/.local/share/greatgulp/settings"
if grep -qx 'muted 1' "$settings" 2>/dev/null; then
  pass "the choice to mute is kept in \"settings\""
else
  fail "\"settings\" does not keep the mute: $(cat "$settings" 2>/dev/null)"
fi

if grep -qx 'name e2e' "$settings" 2>/dev/null; then
  pass "the name typed is kept in \"settings\""
elif have_media; then
  fail "\"settings\" does not keep the name typed: $(cat "$settings" 2>/dev/null)"
fi

# A second start is still muted; its score server never answers.
start_silent_server
start_game
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^The Great Gulp$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  fail "no window on the second start"
  exit 1
fi
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
sleep 1
window_geometry
# A loaded machine may take a while for the first frames: the mark is looked for a few seconds.
for _ in $(seq 1 20); do
  shoot second-start
  has_writing_on_plate "$run/shots/second-start.png" "$speaker_mark" && break
  sleep 0.25
done
if has_writing_on_plate "$run/shots/second-start.png" "$speaker_mark"; then
  pass "still muted after a restart"
else
  fail "the second start is not muted"
fi
have_media && wait_on_a_silent_server
press m
quit_game

if have_media; then
  if grep -Eq '^e2e [0-9]+$' "$highscore" 2>/dev/null; then
    pass "\"highscore\" kept after quitting"
  else
    fail "\"highscore\" lost its record after quitting"
  fi
fi

# The game just played through the window left its replay beside "highscore": played again by the
# verifier, with no display at all, it must give the recorded game.
if have_media; then
  # The easy game and the daily game.
  replays=("$run/home/.local/share/greatgulp/replays/"*.ggr)
  if [ "${#replays[@]}" -eq 2 ] && [ -f "${replays[0]}" ]; then
    verdicts=""
    for replay in "${replays[@]}"; do
      if verdict=$(cd "$run" && env -u DISPLAY HOME="$run/home" "$game" --verify "$replay" 2>&1) \
         && grep -q ', OK$' <<<"$verdict"; then
        pass "the game's replay verifies: ${verdict##*: }"
      else
        fail "the game's replay does not verify: $verdict"
      fi
      verdicts+="$verdict"$'\n'
    done
    if grep -q 'Player1e2e\|level easy' <<<"$verdicts"; then
      pass "one of them is the easy game"
    else
      fail "no replay of the easy game"
    fi
  else
    fail "not the two replays of the two games in the player's folder: ${replays[*]}"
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
