#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on loopback for the tests and prints the
# environment line that points the tests at it.  Usage:
#   eval "$(scripts/pg-test-server.sh start)"   ...   scripts/pg-test-server.sh stop
# The server skips disk flushes: right for tests, wrong for figures (pg-bench-server.sh).
# Its buffers are small: a test database is a few megabytes, and every database made or
# dropped (one per test) passes over all of them.
set -euo pipefail
port="${PHARMACY_TEST_PG_PORT:-54329}"

# Where its files go, unless PHARMACY_TEST_PG_DIR says: in memory (/dev/shm) when that has
# room for them, else /tmp.  Every test makes a database by copying a thousand files and
# drops it again; in memory that costs the machine less than on a disk's file system,
# which keeps a journal of each file made and removed.  A server already running in one
# of the two is the one meant, whatever room is left beside it.
kMemoryRoomKb=$((4 * 1024 * 1024))
data_dir() {
  local memory=/dev/shm/pharmacy-test-pg-$port disk=/tmp/pharmacy-test-pg-$port
  if [ -f "$memory/postmaster.pid" ]; then echo "$memory"
  elif [ -f "$disk/postmaster.pid" ]; then echo "$disk"
  elif [ -d /dev/shm ] && [ -w /dev/shm ] &&
       [ "$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')" -ge "$kMemoryRoomKb" ] 2>/dev/null; then
    echo "$memory"
  else echo "$disk"
  fi
}

exec "$(dirname "$0")/pg-server.sh" "${1:-start}" "$port" "${PHARMACY_TEST_PG_DIR:-$(data_dir)}" \
  pharmacy_test PHARMACY_TEST_PG \
  "-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 -c shared_buffers=32MB"
