#!/usr/bin/env bash
# Configures and builds the project (Release) into build/.  Arguments name targets to
# build; without any, everything but the benchmark programs (target `benchmarks`).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PHARMACY_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if (($#)); then
  cmake --build "$build" -j "$(nproc)" --target "$@"
else
  cmake --build "$build" -j "$(nproc)"
fi
