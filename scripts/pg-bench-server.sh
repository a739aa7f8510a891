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
exec "$(dirname "$0")/pg-server.sh" "${1:-start}" "$port" "${PHARMACY_BENCH_PG_DIR:-/var/tmp/pharmacy-bench-pg-$port}" \
  pharmacy_bench PHARMACY_BENCH_PG \
  "-c fsync=on -c synchronous_commit=on -c full_page_writes=on -c max_connections=100 ${PHARMACY_BENCH_PG_OPTIONS:-}"
