#!/usr/bin/env bash
# ./run on a machine without a display, as the README tells a newcomer to start it: it must
# give a program that can be seen and driven.  The program comes up on the virtual display
# that ./run starts; user 1 logs in and presses F10; the goods screen must then be the
# active window, on a 1366x768 screen.  Afterwards nothing ./run started is left running.
#   run_without_display_test.sh SOURCE-DIR BUILD-DIR
set -u
root=$1 build=$2
tmp=$(mktemp -d)
log=$tmp/run.log
fail() { echo "FAILED: $*"; echo "--- ./run said:"; cat "$log"; exit 1; }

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

# The login window (the program's first visible window).
login=$(timeout 60 xdotool search --sync --onlyvisible --class pharmacy 2>/dev/null | head -1)
[ -n "$login" ] || fail "no window of the program showed"
sleep 2
xdotool windowactivate --sync "$login" >/dev/null 2>&1 || true
xdotool type --delay 40 1; xdotool key Tab; xdotool type --delay 40 1234; xdotool key Return
sleep 3
xdotool key F10
goods=
for _ in $(seq 1 40); do
  sleep 0.25
  goods=$(xdotool getactivewindow getwindowname 2>/dev/null)
  case $goods in "ثبت وويرايش نام کالا"*) break ;; esac
done
case $goods in "ثبت وويرايش نام کالا"*) ;; *) fail "after the login and F10 the active window is \"$goods\", not the goods screen" ;; esac
size=$(xdotool getdisplaygeometry)
[ "$size" = "1366 768" ] || fail "the display is $size, not 1366 768"

# Ending the program ends the display and the VNC server too.
pid=$(xdotool getactivewindow getwindowpid)
kill "$pid"
for _ in $(seq 1 40); do kill -0 "$run" 2>/dev/null || break; sleep 0.25; done
kill -0 "$run" 2>/dev/null && fail "./run did not end with the program"
xdpyinfo >/dev/null 2>&1 && fail "the virtual display outlived the program"
echo "1 passed, 0 failed"
