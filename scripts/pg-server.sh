#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL server on loopback and prints the environment
# line that points a program at it.  Called by pg-test-server.sh and pg-bench-server.sh:
#   pg-server.sh start|stop PORT DIR DATABASE VARIABLE "SERVER SETTINGS"
set -euo pipefail
action=$1 port=$2 dir=$3 database=$4 variable=$5 settings=$6
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }

as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$action" in
  start)
    if ! as_pg "$bin/pg_ctl" -D "$dir" status >/dev/null 2>&1; then
      rm -rf "$dir"; mkdir -p "$dir"
      [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
      as_pg "$bin/initdb" -D "$dir" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
      # Every login is trusted but one, whose password the server asks for: the tests of a
      # refused login use it (it is made by the test that needs it).
      as_pg sed -i '1i host all pharmacy_password_check 127.0.0.1/32 scram-sha-256' "$dir/pg_hba.conf"
      as_pg "$bin/pg_ctl" -D "$dir" -l "$dir/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $dir $settings" start >/dev/null
      as_pg "$bin/createdb" -h 127.0.0.1 -p "$port" -U postgres "$database"
    fi
    echo "export $variable='host=127.0.0.1 port=$port dbname=$database user=postgres'"
    ;;
  stop)
    as_pg "$bin/pg_ctl" -D "$dir" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    ;;
esac
