#!/usr/bin/env bash
# Writes tests/suite_costs.txt, the time each ctest entry (one test program's suite) took,
# from the timings ctest keeps in a build folder that has run the whole suite:
#   scripts/suite-costs.sh [build folder, default build]
# ctest starts the longest entries first by these times in a folder that has not run yet
# (cmake/PharmacyTestSuites.cmake); once it has, the folder's own timings decide.  Run it
# after a whole ./test on an unloaded machine when suites were added or grew.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
data=$build/Testing/Temporary/CTestCostData.txt
[ -f "$data" ] || { echo "no timings in $data: run the whole suite there first" >&2; exit 1; }
out=$root/tests/suite_costs.txt
{
  echo "# The seconds each ctest entry took on a whole run of the suite, longest first, written"
  echo "# by scripts/suite-costs.sh from a build folder's timings.  ctest starts the longest"
  echo "# first in a folder that has no timings of its own yet (cmake/PharmacyTestSuites.cmake)."
  # "<name> <runs> <seconds>" up to the "---" that starts the list of failed entries.
  awk '$0 == "---" { exit } NF == 3 { printf "%s %.1f\n", $1, $3 }' "$data" | sort -k2,2 -g -r
} > "$out.new"
mv "$out.new" "$out"
echo "$(grep -vc '^#' "$out") entries written to $out"
