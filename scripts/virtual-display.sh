# Sourced by ./run and scripts/screenshots.sh: a virtual display at the counter's usual
# 1366x768 with a window manager, which gives the windows their title bars and the keyboard
# focus (without one the focus does not follow the windows and keys reach none of them).
#   start_virtual_display      sets DISPLAY to a free display number, starts Xvfb and openbox
#   stop_virtual_display       stops what start_virtual_display started
# SCREEN overrides the size (WIDTHxHEIGHT).
virtual_display_pids=()

start_virtual_display() {
  local n=90
  while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 "${SCREEN:-1366x768}x24" -nolisten tcp >/dev/null 2>&1 &
  virtual_display_pids+=($!)
  local i
  for i in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  openbox >/dev/null 2>&1 &
  virtual_display_pids+=($!)
  sleep 0.5
}

stop_virtual_display() {
  local p
  for p in "${virtual_display_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${virtual_display_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  virtual_display_pids=()
}
