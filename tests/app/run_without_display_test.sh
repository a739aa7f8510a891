#!/usr/bin/env bash
# ./run on a machine without a display, as the README tells a newcomer to start it: it must
# give a program that can be seen and driven.  The program comes up on the virtual display
# that ./run starts; user 1 logs in and presses F10; the goods screen must then be the
# active window, on a 1366x768 screen.  Afterwards nothing ./run started is left running.
# Each step waits for the state it leads to (on a busy machine the windows come slowly),
# with a generous limit, rather than for a fixed time.
#   run_without_display_test.sh SOURCE-DIR BUILD-DIR
set -u
root=$1 build=$2
tmp=$(mktemp -d)
log=$tmp/run.log
fail() {
  echo "FAILED: $*"
  echo "--- the program's windows on the display:"
  for w in $(xdotool search --onlyvisible --class pharmacy 2>/dev/null); do xdotool getwindowname "$w" 2>/dev/null; done
  echo "--- ./run said:"; cat "$log"; exit 1
}

# The database is named by the environment, so ./run only upgrades it: it is made first, as
# the README's two-window steps make theirs.
env PHARMACY_DATABASE="$tmp/pharmacy.db" HOME="$tmp" XDG_DATA_HOME="$tmp" "$build/app/pharmacy-setup" >"$log" 2>&1 ||
  fail "the demonstration pharmacy could not be set up"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PHARMACY_BUILD_DIR="$build" PHARMACY_DATABASE="$tmp/pharmacy.db" \
  HOME="$tmp" XDG_DATA_HOME="$tmp" "$root/run" >"$log" 2>&1 &
run=$!
cleanup() {
  kill -TERM "$run" 2>/dev/null
  wait "$run" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

display=
for _ in $(seq 1 1200); do
  display=$(sed -n 's/.*runs on the virtual display \(:[0-9]*\).*/\1/p' "$log")
  [ -n "$display" ] && break
  kill -0 "$run" 2>/dev/null || fail "./run ended before it started a display"
  sleep 0.25
done
[ -n "$display" ] || fail "./run named no virtual display"
export DISPLAY=$display
grep -q "vncviewer" "$log" || fail "./run did not say how to connect"

# Waits up to SECONDS for the active window's title to begin with TITLE; the title seen
# last is in $active.
active=
wait_for_active() {
  local title=$1 seconds=$2 i
  for i in $(seq 1 $((seconds * 4))); do
    active=$(xdotool getactivewindow getwindowname 2>/dev/null)
    case $active in "$title"*) return 0 ;; esac
    kill -0 "$run" 2>/dev/null || return 1
    sleep 0.25
  done
  return 1
}

main="نرم افزار تارنيک دارو"
# The login window, active, takes the keys.  It carries the program's name alone as its
# title, as the start's splash window does; the splash is the small one (420 wide).
login= ready=
for _ in $(seq 1 1200); do
  for w in $(xdotool search --onlyvisible --class pharmacy 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "داروخانه" ] || continue
    width=$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [ -n "$width" ] && [ "$width" -gt 500 ] && login=$w
  done
  if [ -n "$login" ]; then
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$login" ] && { ready=1; break; }
    xdotool windowactivate "$login" >/dev/null 2>&1 || true
  fi
  kill -0 "$run" 2>/dev/null || fail "./run ended before the login"
  sleep 0.25
done
[ -n "$login" ] || fail "no login window of the program showed"
[ -n "$ready" ] || fail "the login window never became the active window"
sleep 1
xdotool type --delay 40 1; xdotool key Tab; xdotool type --delay 40 1234; xdotool key Return
wait_for_active "$main" 120 || fail "after the login the active window is \"$active\", not the main window"
xdotool key F10
wait_for_active "ثبت وويرايش نام کالا" 120 ||
  fail "after the login and F10 the active window is \"$active\", not the goods screen"
size=$(xdotool getdisplaygeometry)
[ "$size" = "1366 768" ] || fail "the display is $size, not 1366 768"

# Ending the program ends the display and the VNC server too.
pid=$(xdotool getactivewindow getwindowpid)
kill "$pid"
for _ in $(seq 1 240); do kill -0 "$run" 2>/dev/null || break; sleep 0.25; done
kill -0 "$run" 2>/dev/null && fail "./run did not end with the program"
xdpyinfo >/dev/null 2>&1 && fail "the virtual display outlived the program"
echo "1 passed, 0 failed"
