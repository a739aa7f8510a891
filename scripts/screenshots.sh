#!/usr/bin/env bash
# Makes the user guide's pictures, docs/images/*.png: starts the program under a virtual
# 1366x768 display with a window manager, on a fresh demonstration pharmacy, logs in as user 1,
# presses the keys of each scene and saves the screen as a small palette PNG.  Re-run it
# whenever a screen changes.
#   scripts/screenshots.sh               every picture
#   scripts/screenshots.sh goods till    only the scenes named
# After each scene the active window's title is checked against the scene's; the script
# names every scene whose window was not the one expected and fails at the end.  The PNGs
# carry no date or time chunks, so that a scene that did not change gives the same bytes.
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

# The backup scene's folder: where a pharmacy keeps its backups.
backup_folder=/var/backups/pharmacy
mkdir -p "$backup_folder" 2>/dev/null || { backup_folder=$HOME/pharmacy-backups; mkdir -p "$backup_folder"; }

# The symptom names of the triage screen's first rows, as a centre enters them at "ثبت
# وويرايش نام علائم" (the demonstration has none).
triage_symptoms() {
  python3 - "$1" <<'PY'
import sqlite3, sys
names = ["تب", "سرفه", "گلودرد", "آبريزش بيني", "تنگي نفس", "درد عضلاني", "سردرد", "تهوع",
         "اسهال", "کاهش حس بويايي", "خستگي"]
db = sqlite3.connect(sys.argv[1])
for i, n in enumerate(names, 1):
    db.execute('INSERT INTO "ANFOLANZA2" ("COD", "NAMEALAEM", "RADEF") VALUES (?, ?, ?)', (f"S{i:02d}", n, i))
db.commit()
PY
}

failed=()
scene_env=()

# start: the program on the scene's database, its first window focused, user 1 logged in.
start() {
  # The login window up (a loaded machine starts slowly; a second try when none shows).
  local try
  for try in 1 2; do
    env PHARMACY_DATABASE="$work/scene.db" HOME="$work" XDG_DATA_HOME="$work" ${scene_env[@]+"${scene_env[@]}"} "$exe" >>"$work/program.log" 2>&1 & pid=$!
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

# scene NAME TITLE STEP...: the program started on a fresh copy, logged in as user 1, the
# steps pressed, the active window's title checked to hold TITLE, the screen saved as
# docs/images/NAME.png.  Steps: type:TEXT, key:KEYS (xdotool names: F1, Return, ctrl+d),
# click:X,Y and dclick:X,Y (screen pixels), sleep:SECONDS, restart (the program ended and
# started again on the same database, logged in again); before the start, env:NAME=VALUE
# (the program's environment) and prepare:FUNCTION (run on the scene's database).
scene() {
  local name=$1 title=$2; shift 2
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then return 0; fi
  cp "$work/demo.db" "$work/scene.db"
  scene_env=()
  local steps=() step
  for step in "$@"; do
    case $step in
      env:*) scene_env+=("${step#env:}") ;;
      prepare:*) "${step#prepare:}" "$work/scene.db" ;;
      *) steps+=("$step") ;;
    esac
  done
  start
  for step in ${steps[@]+"${steps[@]}"}; do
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
  local active
  active=$(xdotool getactivewindow getwindowname 2>/dev/null) || active=
  [[ $active == *"$title"* ]] || failed+=("$name: the active window is \"$active\", not \"$title\"")
  import -window root "$work/$name.png"
  convert "$work/$name.png" -colors 64 -define png:exclude-chunks=date,time +set date:create +set date:modify \
    "PNG8:$out/$name.png"
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=
  echo "docs/images/$name.png"
}

wanted=("$@")
scene main-window "نسخه 506"
scene dispensing "نسخه پيچي سرپايي" key:F1
scene archive "جستجوي نسخه پيچي سرپايي" key:F1 sleep:1 key:F4
scene archive-reports "جستجوي نسخه پيچي سرپايي" key:F1 sleep:1 key:F4 sleep:1 key:F2
scene goods "ثبت وويرايش نام کالا" key:F10
scene calculations "کنترل" key:F2
scene purchases "فاکتور خريد" key:F3
scene returns "برگشت از خريد" key:F4
scene transfers "انتقال" key:F5
scene till "صندوق" key:F6
scene accounts "حسابداري" key:F12
scene administration "سيستم" key:F7
scene backup "پشتيباني" "env:PHARMACY_BACKUP_FOLDER=$backup_folder" key:F8
scene social-security "تامين اجتماعي" key:F1 sleep:1 key:ctrl+d sleep:2
scene hospital-sheet "نسخه پيچي بيمارستاني" click:420,113 sleep:2
scene hospital-reports "جستجوي نسخه پيچي بيمارستاني" click:420,113 sleep:2 key:F5 sleep:1
scene claims "جستجوي نسخه پيچي سرپايي" key:F1 sleep:1 key:F4 sleep:1 click:890,746 sleep:1
scene health-insurer "HIX" key:F1 sleep:1 click:545,745 sleep:2
# The health record window beside the dispensing screen, after a sale type ("1").
scene health-record "نسخ الکترونيک" key:F1 sleep:1 type:1 key:Return sleep:1 click:305,193 sleep:2
# The clinic switch "naft" ticked on the service panel; its buttons show from the next start.
clinic="dclick:200,42 sleep:1 click:625,288 sleep:1 restart"
scene clinic-reception "پذيرش درمانگاه" $clinic click:570,525 sleep:2
scene clinic-desk "پزشک" $clinic click:430,383 sleep:2
scene employer-clinic "تجهيزات" $clinic click:570,417 sleep:2
scene triage "آنفلوانزا" prepare:triage_symptoms $clinic click:570,525 sleep:2 click:1295,94 sleep:2

if [ ${#failed[@]} -gt 0 ]; then
  printf 'not the window expected: %s\n' "${failed[@]}" >&2
  exit 1
fi
