#!/usr/bin/env bash
# The options screen worked from the outside, and heard: the game plays into a PulseAudio null sink
# of a sound server that this script starts for itself (its own runtime folder and socket, stopped
# at the end), and what comes out of the sink's monitor is recorded and measured with sox.
#
#   - the menu music at full volume, then after a tap on the music bar's third step, during a held
#     click dragged along the bar (the music follows before the button is let go), dragged off its
#     left end (silence), after the arrow keys, muted with M and back at the chosen volume;
#   - in a game, the sound of a warrior taken in hand at full effects volume and at 30, set from
#     the pause screen's options with the keys alone, the music set to 0 there first;
#   - the settings file holding each choice as it is made.
#
# Usage: options_e2e.sh <build folder>
# Runs on the display it is given, or on a virtual one of its own when DISPLAY is unset.
set -euo pipefail

build=$(cd "${1:?usage: $0 <build folder>}" && pwd)

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "$0" "$@"
fi

for tool in xdotool pulseaudio pactl parec sox; do
  command -v "$tool" >/dev/null || { echo "options e2e: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

game=$build/bin/greatgulp
run=$(mktemp -d /tmp/greatgulp-options.XXXXXX)
settings="$run/home/.local/share/greatgulp/settings"
play_log="$run/play.log"
game_pid=""
pulse_pid=""
cleanup() {
  for pid in "$game_pid" "$pulse_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$run"
}
trap cleanup EXIT

mkdir -p "$run/cwd" "$run/home" "$run/pulse"
chmod 700 "$run/pulse"

failures=0
fail() { echo "options e2e FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "options e2e ok: $*"; }

# ---- the sound server -------------------------------------------------------------------------

# Clients reach only this server (never a desktop's, never one spawned on demand).
export PULSE_SERVER="unix:$run/pulse/native"
printf 'autospawn = no\n' >"$run/pulse/client.conf"
export PULSE_CLIENTCONFIG="$run/pulse/client.conf"
HOME="$run/home" XDG_RUNTIME_DIR="$run/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --use-pid-file=no --disable-shm=yes --log-target=stderr \
  -L "module-native-protocol-unix socket=$run/pulse/native auth-anonymous=1" \
  -L "module-null-sink sink_name=gulp rate=44100 channels=2" -L module-always-sink \
  2>"$run/pulse.log" &
pulse_pid=$!
for _ in $(seq 1 50); do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
  cat "$run/pulse.log"
  fail "the sound server did not start"
  exit 1
fi

# The RMS amplitude (0 to 1) of what the sink plays for the next `seconds`.
record_rms() {
  local seconds=$1 file="$run/take.raw"
  timeout "$seconds" parec -d gulp.monitor --raw --format=s16le --rate=44100 --channels=2 >"$file" || true
  sox -t raw -r 44100 -e signed -b 16 -c 2 "$file" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}

# True when a / b lies between low and high.
ratio_between() {
  awk -v a="$1" -v b="$2" -v low="$3" -v high="$4" 'BEGIN { exit !(b > 0 && a / b >= low && a / b <= high) }'
}

below() {
  awk -v a="$1" -v limit="$2" 'BEGIN { exit !(a < limit) }'
}

# ---- the game and its window ------------------------------------------------------------------

# As in the end-to-end run, a sanitizer build's leak check stays off for the windowed game.
(cd "$run/cwd" && exec env -u XDG_DATA_HOME -u GREATGULP_DATA HOME="$run/home" ALSOFT_DRIVERS=pulse \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" GREATGULP_SERVER=127.0.0.1:9 GREATGULP_PLAY_LOG="$play_log" GREATGULP_TEST_SEED=20261216 "$game" \
  >>"$run/stdout.txt" 2>>"$run/stderr.txt") &
game_pid=$!
wid=""
for _ in $(seq 1 100); do
  wid=$(xdotool search --name '^The Great Gulp$' 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  fail "no window titled \"The Great Gulp\" within 10 seconds"
  exit 1
fi
xdotool windowmove --sync "$wid" 0 0 2>/dev/null || true
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 1

# A tap: press and release with no delay between them, as a touchpad sends it.
tap() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool click 1
  sleep 0.3
}
press_keys() {
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  for key in "$@"; do
    xdotool key "$key"
    sleep 0.08
  done
  sleep 0.2
}
has_setting() { grep -qx "$1" "$settings" 2>/dev/null; }
check_setting() {
  if has_setting "$1"; then pass "settings: $1"; else fail "settings lack \"$1\": $(tr '\n' ';' <"$settings" 2>/dev/null)"; fi
}

# Where the steps of the volume bars are: ten steps 22 wide, 4 apart, from x 320; the music row at
# y 145, the effects row at 192.
step_x() { echo $((320 + 26 * ($1 / 10 - 1) + 11)); }
music_y=145

# ---- the menu music ---------------------------------------------------------------------------

full=$(record_rms 1.5)
if awk -v a="$full" 'BEGIN { exit !(a > 0.02) }'; then
  pass "the menu music is heard (RMS $full)"
else
  fail "the menu music is not heard (RMS $full): stderr $(tr '\n' ' ' <"$run/stderr.txt")"
fi

tap 215 65
tap "$(step_x 30)" "$music_y"
check_setting "music 30"
level=$(record_rms 1.5)
if ratio_between "$level" "$full" 0.18 0.45; then
  pass "a tap on the third step plays the music at 30 % (RMS $level against $full)"
else
  fail "music at 30 %: RMS $level against $full"
fi

# A person's held click on the last step, dragged to the sixth: heard before the button goes up.
xdotool mousemove --window "$wid" "$(step_x 100)" "$music_y"
sleep 0.05
xdotool mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" "$(step_x 60)" $((music_y + 40))
sleep 0.3
held=$(record_rms 1.5)
if ratio_between "$held" "$full" 0.4 0.8 && has_setting "music 60"; then
  pass "the music follows the held drag (RMS $held at 60 %)"
else
  fail "the held drag: RMS $held against $full, settings $(tr '\n' ';' <"$settings")"
fi
xdotool mousemove --window "$wid" 200 "$music_y"
sleep 0.3
dragged_off=$(record_rms 1)
xdotool mouseup 1
sleep 0.2
xdotool mousemove --window "$wid" "$(step_x 100)" "$music_y"
sleep 0.3
after=$(record_rms 1)
if below "$dragged_off" 0.001 && below "$after" 0.001 && has_setting "music 0"; then
  pass "dragged off the bar's left end the music is silent, and stays so once let go"
else
  fail "dragged off the bar: RMS $dragged_off, after the release $after"
fi

press_keys Right Right Right Right Right
check_setting "music 50"
keyed=$(record_rms 1.5)
if ratio_between "$keyed" "$full" 0.3 0.7; then
  pass "five presses of Right give 50 % (RMS $keyed)"
else
  fail "music at 50 % from the keys: RMS $keyed against $full"
fi
press_keys m
muted=$(record_rms 1)
press_keys m
unmuted=$(record_rms 1.5)
if below "$muted" 0.001 && ratio_between "$unmuted" "$keyed" 0.7 1.4; then
  pass "M silences everything and gives back the chosen 50 % (RMS $unmuted)"
else
  fail "M: muted RMS $muted, then $unmuted against $keyed"
fi
press_keys Escape

# ---- the effects, from the pause screen -------------------------------------------------------

last_creatures() {
  local step
  step=$(awk '$3 == "creature" { s = $2 } END { print s }' "$play_log" 2>/dev/null)
  [ -n "$step" ] && awk -v s="$step" '$2 == s && $3 == "creature"' "$play_log"
}

# Takes a calm warrior on the field in hand while the sink is recorded; prints the
# RMS of the take. Tries again when the warrior walked off the pointer.
record_a_grab() {
  local x y before press lifted level
  for _ in $(seq 1 10); do
    # Clear of the eaters' mouths at the sides, inside the field.
    read -r x y < <(last_creatures | awk '$5 == "warrior" && $11 == "-" && $7 > 160 && $7 < 640 && $8 > 50 &&
      $8 < 550 { print $7, $8; exit }') || true
    if [ -z "${y:-}" ]; then
      echo "options e2e: no calm warrior on the field yet" >&2
      sleep 0.5
      continue
    fi
    before=$(grep -c ' press ' "$play_log" || true)
    xdotool mousemove --window "$wid" "${x%.*}" "${y%.*}"
    record_rms 1.5 >"$run/grab.rms" &
    local recorder=$!
    sleep 0.4
    xdotool mousedown 1
    wait "$recorder"
    xdotool mouseup 1
    press=$(grep ' press ' "$play_log" | tail -n +"$((before + 1))" | head -n 1) || true
    read -r _ _ _ _ _ _ _ _ lifted <<<"$press"
    echo "options e2e: pressed at $x $y: ${press:-no press}" >&2
    sleep 0.5
    if [ -n "${lifted:-}" ] && [ "$lifted" != none ]; then
      cat "$run/grab.rms"
      return 0
    fi
  done
  return 1
}

tap 275 375
tap 235 475
# Play has begun once the play log lists creatures on the field.
for _ in $(seq 1 300); do
  grep -q ' creature ' "$play_log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
# Pause, the options (a tap), the music down to 0 with the keys, back to the pause, play on.
press_keys Escape
tap 310 420
press_keys Left Left Left Left Left Escape Escape
check_setting "music 0"
loud=$(record_a_grab) || loud=""
# And the effects down to 30, with the keys alone from the pause.
press_keys Escape
tap 310 420
press_keys Down Left Left Left Left Left Left Left Escape Escape
check_setting "effects 30"
soft=$(record_a_grab) || soft=""
if [ -z "$loud" ] || [ -z "$soft" ]; then
  fail "no warrior could be taken in hand (full: ${loud:-none}, at 30 %: ${soft:-none})"
elif awk -v a="$loud" 'BEGIN { exit !(a > 0.002) }' && ratio_between "$soft" "$loud" 0.18 0.45; then
  pass "a warrior taken in hand is heard at full effects (RMS $loud) and at 30 % (RMS $soft)"
else
  fail "the effects: RMS $loud at full, $soft at 30 %"
fi

if ! kill -0 "$game_pid" 2>/dev/null; then
  fail "the game ended by itself: $(tail -n 5 "$run/stderr.txt")"
fi

[ "$failures" -eq 0 ]
