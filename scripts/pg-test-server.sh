#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on loopback for the tests and prints the
# environment line that points the tests at it.  Usage:
#   eval "$(scripts/pg-test-server.sh start)"   ...   scripts/pg-test-server.sh stop
set -euo pipefail
port="${PHARMACY_TEST_PG_PORT:-54329}"
dir="${PHARMACY_TEST_PG_DIR:-/tmp/pharmacy-test-pg-$port}"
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
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        start >/dev/null
      as_pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres pharmacy_test
    fi
    echo "export PHARMACY_TEST_PG='host=127.0.0.1 port=$port dbname=pharmacy_test user=postgres'"
    ;;
  stop)
    as_pg "$bin/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
