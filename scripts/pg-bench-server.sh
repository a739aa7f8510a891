#!/usr/bin/env bash
# Starts a PostgreSQL server on loopback configured like a pharmacy's production server
# (every commit flushed to disk: fsync, synchronous_commit and full_page_writes on) for
# the benchmarks, and prints the environment line that points them at it.  The tests'
# server (pg-test-server.sh) skips the flushes and must not be used for figures.
#   eval "$(scripts/pg-bench-server.sh start)"   ...   scripts/pg-bench-server.sh stop
# PHARMACY_BENCH_PG_PORT and PHARMACY_BENCH_PG_DIR choose the port and the data folder
# (on a disk, not in memory, for honest flush times).  PHARMACY_BENCH_PG_OPTIONS adds
# server settings, e.g. "-c commit_delay=200 -c commit_siblings=4" (bench/README.md).
set -euo pipefail
port="${PHARMACY_BENCH_PG_PORT:-54390}"
dir="${PHARMACY_BENCH_PG_DIR:-/var/tmp/pharmacy-bench-pg-$port}"
extra="${PHARMACY_BENCH_PG_OPTIONS:-}"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "${1:-start}" in
  start)
    if ! as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
      rm -rf "$dir"; mkdir -p "$dir"
      [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
      as_pg "$bin/initdb" -D "$dir" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
      as_pg "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=on -c synchronous_commit=on -c full_page_writes=on -c max_connections=100 $extra" \
        start >/dev/null
      as_pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres pharmacy_bench
    fi
    echo "export PHARMACY_BENCH_PG='host=127.0.0.1 port=$port dbname=pharmacy_bench user=postgres'"
    ;;
  stop)
    as_pg "$bin/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
