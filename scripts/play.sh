#!/usr/bin/env bash
# Starts the game of a build folder. The game finds <build>/media by itself and keeps the player's
# scores in $XDG_DATA_HOME/greatgulp/ (~/.local/share/greatgulp/).
#
# The game sends its online scores to GREATGULP_SERVER (host or host:port, 127.0.0.1:4567 when
# unset). When that address is this machine and nothing answers there, a local score server is
# started for the time of the game (its database is <build>/server/scores.db, its log
# <build>/server/server.log) and stopped when the game exits. A server given elsewhere is used
# as it is.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)

address=${GREATGULP_SERVER:-127.0.0.1}
host=${address%:*}
port=4567
if [[ $address == *:* ]]; then
  port=${address##*:}
fi

answers() {
  # Opens and closes a TCP connection; bash's /dev/tcp needs no extra tool.
  (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null
}

server_pid=
stop_server() {
  if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then
    kill -TERM "$server_pid" 2>/dev/null || true
    # The server commits what it holds and exits; give it a moment before insisting.
    for _ in $(seq 50); do
      kill -0 "$server_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  server_pid=
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

is_local=false
case $host in
  127.*|localhost) is_local=true ;;
esac

if $is_local && [[ $port =~ ^[0-9]+$ ]] && ! answers; then
  if [[ -x $build/bin/greatgulp-server ]]; then
    mkdir -p "$build/server"
    bind=$host
    [[ $bind == localhost ]] && bind=127.0.0.1
    "$build/bin/greatgulp-server" --bind "$bind" --port "$port" --db "$build/server/scores.db" \
      2>>"$build/server/server.log" &
    server_pid=$!
    # A large table takes a few seconds to load: wait until the server answers (or has died).
    for _ in $(seq 300); do
      answers && break
      if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "The local score server did not start, see $build/server/server.log" >&2
        server_pid=
        break
      fi
      sleep 0.1
    done
  else
    echo "No score server at $host:$port and none built; online scores are unavailable." >&2
  fi
fi

# Not exec: the script stays to stop the server when the game ends.
status=0
"$build/bin/greatgulp" || status=$?
exit "$status"
