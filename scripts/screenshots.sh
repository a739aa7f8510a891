#!/usr/bin/env bash
# Makes the user guide's pictures, docs/images/*.png: starts the program under a virtual
# 1366x768 display with a window manager, on a fresh demonstration pharmacy, logs in as user 1,
# presses the keys of each scene and saves the screen as a small palette PNG.  Re-run it
# whenever a screen changes.
#   scripts/screenshots.sh               every picture
#   scripts/screenshots.sh goods till    only the scenes named
# Installs what it needs (xvfb, openbox, xdotool, x11-utils, imagemagick) when missing.  Environment:
# PHARMACY_EXE (default build/app/pharmacy, built when missing), SCREEN (default 1366x768).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/docs/images
exe=${PHARMACY_EXE:-$root/build/app/pharmacy}
setup=$(dirname "$exe")/pharmacy-setup
if [ ! -x "$exe" ] || [ ! -x "$setup" ]; then
  [ -n "${PHARMACY_EXE:-}" ] && { echo "no program at $exe" >&2; exit 1; }
  "$root/scripts/build.sh" pharmacy pharmacy-setup
fi
"$root/scripts/deps.sh" screenshots
mkdir -p "$out"

work=$(mktemp -d)
# shellcheck source=scripts/virtual-display.sh
. "$root/scripts/virtual-display.sh"
start_virtual_display
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

# One demonstration pharmacy, copied afresh for every scene.
PHARMACY_DATABASE=$work/demo.db HOME=$work "$setup" >"$work/setup.log" 2>&1 ||
  { cat "$work/setup.log" >&2; exit 1; }

# start: the program on the scene's database, its first window focused, user 1 logged in.
start() {
  # The login window up (a loaded machine starts slowly; a second try when none shows).
  local try
  for try in 1 2; do
    PHARMACY_DATABASE=$work/scene.db HOME=$work XDG_DATA_HOME=$work "$exe" >>"$work/program.log" 2>&1 & pid=$!
    timeout 90 xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1 && break
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
    [ $try = 2 ] && { echo "the program showed no window:" >&2; cat "$work/program.log" >&2; exit 1; }
  done
  sleep 4
  local w
  w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | tail -1) || true
  [ -n "$w" ] && { xdotool windowactivate "$w" >/dev/null 2>&1 || true; }
  sleep 0.5
  xdotool type --delay 40 1; xdotool key Tab; xdotool type --delay 40 1234; xdotool key Return
  sleep 2.5
}

# scene NAME STEP...: the program started on a fresh copy, logged in as user 1, the steps
# pressed, the screen saved as docs/images/NAME.png.  Steps: type:TEXT, key:KEYS (xdotool
# names: F1, Return, ctrl+d), click:X,Y and dclick:X,Y (screen pixels), sleep:SECONDS, and
# restart (the program ended and started again on the same database, logged in again).
scene() {
  local name=$1; shift
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then return 0; fi
  cp "$work/demo.db" "$work/scene.db"
  start
  for step in "$@"; do
    local kind=${step%%:*} arg=${step#*:}
    case $kind in
      restart) kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; start ;;
      type) xdotool type --delay 40 -- "$arg" ;;
      key) xdotool key -- $arg ;;
      click) xdotool mousemove ${arg%,*} ${arg#*,} click 1 ;;
      dclick) xdotool mousemove ${arg%,*} ${arg#*,} click --repeat 2 --delay 60 1 ;;
      sleep) sleep "$arg" ;;
      *) echo "unknown step $step" >&2; exit 1 ;;
    esac
    sleep 0.7
  done
  sleep 1
  import -window root "$work/$name.png"
  convert "$work/$name.png" -colors 64 "PNG8:$out/$name.png"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=
  echo "docs/images/$name.png"
}

wanted=("$@")
scene main-window
scene dispensing key:F1
scene archive key:F1 sleep:1 key:F4
scene archive-reports key:F1 sleep:1 key:F4 sleep:1 key:F2
scene goods key:F10
scene calculations key:F2
scene purchases key:F3
scene returns key:F4
scene transfers key:F5
scene till key:F6
scene accounts key:F12
scene administration key:F7
scene backup key:F8
scene social-security key:F1 sleep:1 key:ctrl+d sleep:2
scene hospital-sheet click:420,113 sleep:2
scene hospital-reports click:420,113 sleep:2 key:F5 sleep:1
scene claims key:F1 sleep:1 key:F4 sleep:1 click:890,746 sleep:1
scene health-insurer key:F1 sleep:1 click:545,745 sleep:2
# The clinic switch "naft" ticked on the service panel; its buttons show from the next start.
clinic="dclick:200,42 sleep:1 click:625,288 sleep:1 restart"
scene clinic-reception $clinic click:570,525 sleep:2
scene clinic-desk $clinic click:430,383 sleep:2
scene employer-clinic $clinic click:570,417 sleep:2
scene triage $clinic click:570,525 sleep:2 click:1295,94 sleep:2
