#!/usr/bin/env bash
# Starts a throw-away PostgreSQL server on loopback for the tests and prints the
# environment line that points the tests at it.  Usage:
#   eval "$(scripts/pg-test-server.sh start)"   ...   scripts/pg-test-server.sh stop
# The server skips disk flushes: right for tests, wrong for figures (pg-bench-server.sh).
# Its buffers are small: a test database is a few megabytes, and every database made or
# dropped (one per test) passes over all of them.
set -euo pipefail
port="${PHARMACY_TEST_PG_PORT:-54329}"
exec "$(dirname "$0")/pg-server.sh" "${1:-start}" "$port" "${PHARMACY_TEST_PG_DIR:-/tmp/pharmacy-test-pg-$port}" \
  pharmacy_test PHARMACY_TEST_PG \
  "-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 -c shared_buffers=32MB"
