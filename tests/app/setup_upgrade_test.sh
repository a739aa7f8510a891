#!/usr/bin/env bash
# The set-up ./run runs where the site names the database (--upgrade), and a settings row
# written without --site: a misspelt SQLite file in site.conf, or a database without users,
# is refused naming the setting, its value and where it was set, and pointing to
# pharmacy-setup --site; nothing is created.  A pharmacy's database is upgraded.  A site
# file PHARMACY_SITE names but that is not there is refused, naming it.  A workstation name
# that its rows cannot be kept under whole is refused by the set-up as by the program,
# naming the key.  The set-up answers in Persian, its paths and commands as typed.
#   setup_upgrade_test.sh BUILD-DIR
set -u
setup=$1/app/pharmacy-setup
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_DATA_HOME=$tmp  # the program's log
unset PHARMACY_SERVER PHARMACY_DATABASE PHARMACY_SITE PHARMACY_WORKSTATION
cd "$tmp" || exit 1
failed=0 passed=0

# name, expected status, output, then the texts it must contain
all_said=
check() {
  local name=$1 want=$2 got=$3 out=$4 text missing=
  shift 4
  all_said+=$out
  for text in "$@"; do grep -qF -- "$text" <<<"$out" || missing="$missing [$text]"; done
  if [ "$got" = "$want" ] && [ -z "$missing" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: status $got (expected $want), missing:$missing; it said:"
    echo "$out"
  fi
}

# site.conf names rea1.db where real.db was meant: --upgrade (./run) and a settings row
# alone (the README's own example) both refuse it.
printf 'PHARMACY_DATABASE=%s/rea1.db\n' "$tmp" >site.conf
for options in --upgrade "--setting services/simulators=true"; do
  # shellcheck disable=SC2086
  out=$("$setup" $options 2>&1); status=$?
  check "a misspelt database in site.conf ($options)" 2 "$status" "$out" "«$tmp/rea1.db»" \
    "PHARMACY_DATABASE = $tmp/rea1.db" "$tmp/site.conf" "pharmacy-setup --site" "وجود ندارد"
  [ -e "$tmp/rea1.db" ] && { failed=$((failed + 1)); echo "FAILED: $options created the misspelt file"; }
done
rm site.conf

# An empty file named by the environment: no users, nothing written, by either.
: >"$tmp/empty.db"
for options in --upgrade "--setting services/simulators=true"; do
  # shellcheck disable=SC2086
  out=$(PHARMACY_DATABASE=$tmp/empty.db "$setup" $options 2>&1); status=$?
  check "a database without users ($options)" 2 "$status" "$out" "PHARMACY_DATABASE = $tmp/empty.db" \
    "pharmacy-setup --site" "هيچ کاربري"
  tables=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from sqlite_master").fetchone()[0])' "$tmp/empty.db")
  [ "$tables" = 0 ] || { failed=$((failed + 1)); echo "FAILED: $options gave the empty database $tables tables"; }
done

# A site file named but not there: refused before anything, whatever the options.
for options in --upgrade "" --names-database; do
  # shellcheck disable=SC2086
  out=$(PHARMACY_SITE=$tmp/site.cnof PHARMACY_DATABASE=$tmp/any.db "$setup" $options 2>&1); status=$?
  check "a missing site file (${options:-no options})" 2 "$status" "$out" "«$tmp/site.cnof»" "PHARMACY_SITE"
  [ -e "$tmp/any.db" ] && { failed=$((failed + 1)); echo "FAILED: ${options:-the plain set-up} made a database"; rm -f "$tmp/any.db"; }
done

# The demonstration made by the plain set-up, then upgraded, then given a settings row.
out=$(PHARMACY_DATABASE=$tmp/real.db "$setup" 2>&1); status=$?
check "the demonstration" 0 "$status" "$out" "داروخانه نمايشي در $tmp/real.db ساخته شد"
out=$(PHARMACY_DATABASE=$tmp/real.db "$setup" --upgrade 2>&1); status=$?
check "a pharmacy's database" 0 "$status" "$out" "بانک اطلاعاتي آماده است: $tmp/real.db"
out=$(PHARMACY_DATABASE=$tmp/real.db "$setup" --setting web-prescription-portal/address=http://portal.local 2>&1); status=$?
check "a settings row on a pharmacy's database" 0 "$status" "$out" "تنظيم web-prescription-portal/address = http://portal.local"

# Workstation names whose key is not the name itself.
for c in "PHARMACY-COUNTER-1|PHARMACY-COUNTE" "counter.a|COUNTER"; do
  name=${c%%|*} key=${c#*|}
  out=$(PHARMACY_DATABASE=$tmp/real.db PHARMACY_WORKSTATION=$name "$setup" --upgrade 2>&1); status=$?
  check "the workstation name $name" 2 "$status" "$out" "«$name»" "«$key»" "PHARMACY_WORKSTATION"
done
out=$(PHARMACY_DATABASE=$tmp/real.db PHARMACY_WORKSTATION=PHARMACY-DESK-1 "$setup" --upgrade 2>&1); status=$?
check "a workstation name of 15 characters" 0 "$status" "$out" "بانک اطلاعاتي آماده است"

# What the set-up says reaches the terminal without the marks of direction a window needs.
if ! python3 -c 'import sys; t = sys.stdin.read(); sys.exit(any(0x200E <= ord(c) <= 0x200F or 0x202A <= ord(c) <= 0x202E or 0x2066 <= ord(c) <= 0x2069 for c in t))' <<<"$all_said"; then
  failed=$((failed + 1)); echo "FAILED: marks of direction on the terminal"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
