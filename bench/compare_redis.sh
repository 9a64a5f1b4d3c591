#!/usr/bin/env bash
# The score server side by side with Redis on this machine's loopback, in one run:
# - durable submissions (SQLite, WAL, synchronous=FULL) against ZADD on a sorted set with
#   appendfsync always, both answering only once the score is on disk;
# - a page of 10 (ranks 1 to 10) against ZREVRANGE 0 9;
# - the same two loads on two servers sharing one PostgreSQL database (a private cluster with
#   fsync on), when Debian's PostgreSQL server is installed;
# - verified games (a token, a real game from its seed, the server playing it again) per second at
#   1, 16 and 256 connections, with the latency of page requests answered meanwhile (Redis has
#   nothing like it: this table is the server's alone).
# The bare submissions measured against ZADD are taken with --accept-unverified.
# The per-address limits stay on, raised for the load tool's address (127.0.0.1).
#
# Usage: bash bench/compare_redis.sh [BUILD_DIR] [SECONDS_PER_MEASUREMENT] [ROUNDS]
# Installs redis-server and redis-tools with apt-get when they are missing. Everything runs on
# 127.0.0.1 and stops by itself; a table of medians and ratios is printed at the end.
set -euo pipefail

build=${1:-build}
seconds=${2:-3}
rounds=${3:-3}
concurrencies=(1 16 256)
here=$(cd "$(dirname "$0")/.." && pwd)
server="$here/$build/bin/greatgulp-server"
loadgen="$here/$build/bin/greatgulp-loadgen"
verified_load="$here/$build/bin/greatgulp-verified-load"
for binary in "$server" "$loadgen" "$verified_load"; do
  [ -x "$binary" ] || { echo "missing $binary: build first (make build)" >&2; exit 1; }
done

if ! command -v redis-server >/dev/null || ! command -v redis-benchmark >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends redis-server redis-tools
fi

work=$(mktemp -d /tmp/greatgulp-compare-XXXXXX)
pids=()
pg_pid=
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  [ -n "$pg_pid" ] && kill -INT "$pg_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}

wait_for_port() {
  for _ in $(seq 1 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "nothing listens on port $1" >&2
  return 1
}

start_score_server() { # PORT DB LOGNAME [OPTION...]
  "$server" --bind 127.0.0.1 --port "$1" --db "$2" --max-connections 2048 \
    --raise-limits-for 127.0.0.1 "${@:4}" >/dev/null 2>"$work/$3.log" &
  pids+=($!)
  wait_for_port "$1"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Requests per second of one load-tool run: PORTS CONNECTIONS MIX [--top-page]
ours() {
  "$loadgen" --port "$1" --connections "$2" --duration "$seconds" --mix "$3" "${@:4}" \
    | awk 'NR == 1 { for (i = 1; i <= NF; ++i) if ($i == "requests/s,") print $(i - 1) }'
}

# Requests per second of one redis-benchmark run, sized to last about $seconds: CONNECTIONS COMMAND...
redis_rps() {
  local connections=$1
  shift
  local probe rps
  probe=$(redis-benchmark -h 127.0.0.1 -p "$redis_port" -c "$connections" -n $((connections * 20)) -r 1000000 --csv "$@" \
    | awk -F'"' 'NR == 2 { print $4 }')
  rps=$(redis-benchmark -h 127.0.0.1 -p "$redis_port" -c "$connections" \
    -n "$(awk -v r="$probe" -v s="$seconds" -v c="$connections" 'BEGIN { n = int(r * s); print (n < c * 10 ? c * 10 : n) }')" \
    -r 1000000 --csv "$@" | awk -F'"' 'NR == 2 { print $4 }')
  echo "$rps"
}

# --- Redis: a sorted set, every write fsynced before its answer.
redis_port=$(free_port)
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$work" --appendonly yes --appendfsync always \
  --save "" --daemonize no >"$work/redis.log" 2>&1 &
pids+=($!)
wait_for_port "$redis_port"

sqlite_port=$(free_port)
start_score_server "$sqlite_port" "$work/scores.db" sqlite --accept-unverified

# --- PostgreSQL: a private cluster (owned by "nobody" under root) and two servers on it.
pg_ports=
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
if [ -n "$pg_bin" ] && [ -x "$pg_bin/postgres" ]; then
  as_owner=()
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody "$work"
    as_owner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  fi
  pg_port=$(free_port)
  (cd "$work" && "${as_owner[@]}" "$pg_bin/initdb" -D "$work/pg" -U greatgulp -A trust -E UTF8 >"$work/initdb.log" 2>&1)
  (cd "$work" && exec "${as_owner[@]}" "$pg_bin/postgres" -D "$work/pg" -p "$pg_port" -k "$work" \
    -c listen_addresses=127.0.0.1 -c max_connections=50 >"$work/postgres.log" 2>&1) &
  pg_pid=$!
  wait_for_port "$pg_port"
  sleep 0.5
  connection="postgresql://greatgulp@127.0.0.1:$pg_port/postgres"
  first=$(free_port)
  start_score_server "$first" "$connection" pg1 --accept-unverified
  second=$(free_port)
  start_score_server "$second" "$connection" pg2 --accept-unverified
  pg_ports="$first,$second"
fi

declare -A result
for c in "${concurrencies[@]}"; do
  for kind in submit page; do
    for _ in $(seq 1 "$rounds"); do
      if [ "$kind" = submit ]; then
        ours "$sqlite_port" "$c" 1,0,0 >>"$work/ours-$kind-$c"
        redis_rps "$c" ZADD greatgulp __rand_int__ player:__rand_int__ >>"$work/redis-$kind-$c"
        [ -z "$pg_ports" ] || ours "$pg_ports" "$c" 1,0,0 >>"$work/pg-$kind-$c"
      else
        ours "$sqlite_port" "$c" 0,0,1 --top-page >>"$work/ours-$kind-$c"
        redis_rps "$c" ZREVRANGE greatgulp 0 9 >>"$work/redis-$kind-$c"
        [ -z "$pg_ports" ] || ours "$pg_ports" "$c" 0,0,1 --top-page >>"$work/pg-$kind-$c"
      fi
    done
    for side in ours redis pg; do
      [ -s "$work/$side-$kind-$c" ] && result[$side-$kind-$c]=$(median <"$work/$side-$kind-$c") || result[$side-$kind-$c]=-
    done
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a != "-") printf "%.2fx", a / b; else print "-" }'; }

echo
echo "Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); $rounds rounds of ${seconds} s, medians in requests/s"
echo "Redis $(redis-server --version | sed 's/.*v=\([^ ]*\).*/\1/') (appendfsync always); $("$server" --version)"
echo
echo "| connections | submit: SQLite | Redis ZADD | ratio | submit: 2 servers on PostgreSQL | page of 10: server | Redis ZREVRANGE 0 9 | ratio | page: 2 servers on PostgreSQL |"
echo "|---|---|---|---|---|---|---|---|---|"
for c in "${concurrencies[@]}"; do
  echo "| $c | ${result[ours-submit-$c]} | ${result[redis-submit-$c]} | $(ratio "${result[ours-submit-$c]}" "${result[redis-submit-$c]}") | ${result[pg-submit-$c]} | ${result[ours-page-$c]} | ${result[redis-page-$c]} | $(ratio "${result[ours-page-$c]}" "${result[redis-page-$c]}") | ${result[pg-page-$c]} |"
done

# --- Verified games: a server of their own (only verified games ranked, as by default), once with
# one verifier process and once with two, so that what a second core adds shows.
for verifiers in 1 2; do
  verified_port=$(free_port)
  start_score_server "$verified_port" "$work/verified-$verifiers.db" "verified-$verifiers" --verifiers "$verifiers"
  echo
  echo "Verified games on SQLite with $verifiers verifier process(es) (each a real game of about 30 s of play, prepared beforehand):"
  "$verified_load" --port "$verified_port" --connections "$(IFS=,; echo "${concurrencies[*]}")" --games 300 \
    | tee "$work/verified-$verifiers.txt"
  kill "${pids[-1]}" 2>/dev/null || true
done

# Games a second, and the page latency against its value without verification load.
quiet() { awk '/without verification load/ { for (i = 1; i <= NF; ++i) { if ($i == "p50") print $(i + 1); if ($i == "p99") print $(i + 1) } }' "$1"; }
row() { awk -F'|' -v c="$2" '$2 + 0 == c && $2 ~ /[0-9]/ { gsub(/ /, ""); print $3, $6, $7 }' "$1"; }
echo
echo "| connections | games/s, 1 verifier | games/s, 2 verifiers | ratio | page p50 / quiet p50 (2 verifiers) | page p99 / quiet p99 (2 verifiers) |"
echo "|---|---|---|---|---|---|"
read -r quiet50 quiet99 < <(quiet "$work/verified-2.txt" | paste -sd' ') || true
for c in "${concurrencies[@]}"; do
  read -r one _ _ < <(row "$work/verified-1.txt" "$c") || true
  read -r two p50 p99 < <(row "$work/verified-2.txt" "$c") || true
  echo "| $c | $one | $two | $(ratio "$two" "$one") | $(ratio "$p50" "$quiet50") | $(ratio "$p99" "$quiet99") |"
done
