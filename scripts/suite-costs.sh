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
  echo "# The seconds each suite's ctest entries took on a whole run of the suite (a suite split"
  echo "# into parts: their sum), longest first, written by scripts/suite-costs.sh from a build"
  echo "# folder's timings.  They decide how many parts a long suite is split into, and ctest"
  echo "# starts the longest first in a folder that has no timings of its own yet"
  echo "# (cmake/PharmacyTestSuites.cmake)."
  # "<name> <runs> <seconds>" up to the "---" that starts the list of failed entries; the
  # parts of a suite split in several entries ("<suite>:<part>/<parts>") add up to the
  # suite's time, from which the parts are made again.  A folder may still keep the time
  # of a suite run whole, or split otherwise, from earlier runs: its parts count before
  # the whole, and of two splits the one into more parts.
  # A program's check of untimed suites is no suite.
  awk '$0 == "---" { exit }
       $1 ~ /:UntimedSuites$/ { next }
       NF == 3 && $1 !~ /:[0-9]+\/[0-9]+$/ { whole[$1] = $3 }
       NF == 3 && $1 ~ /:[0-9]+\/[0-9]+$/ {
         n = $1; sub(/:[0-9]+\/[0-9]+$/, "", n); k = $1; sub(/^.*\//, "", k)
         if (k + 0 >= split_of[n] + 0) { if (k + 0 > split_of[n] + 0) parts[n] = 0; split_of[n] = k; parts[n] += $3 }
       }
       END {
         for (n in whole) if (!(n in parts)) printf "%s %.1f\n", n, whole[n]
         for (n in parts) printf "%s %.1f\n", n, parts[n]
       }' "$data" | sort -k2,2 -g -r
} > "$out.new"
mv "$out.new" "$out"
echo "$(grep -vc '^#' "$out") entries written to $out"
