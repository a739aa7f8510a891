#!/usr/bin/env bash
# The set-up ./run runs where the site names the database (--upgrade): a misspelt SQLite
# file in site.conf, or a database without users, is refused naming the setting, its value
# and where it was set, and pointing to pharmacy-setup --site; nothing is created.  A
# pharmacy's database is upgraded.  A workstation name that its rows cannot be kept under
# whole is refused by the set-up as by the program, naming the key.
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
check() {
  local name=$1 want=$2 got=$3 out=$4 text missing=
  shift 4
  for text in "$@"; do grep -qF -- "$text" <<<"$out" || missing="$missing [$text]"; done
  if [ "$got" = "$want" ] && [ -z "$missing" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: status $got (expected $want), missing:$missing; it said:"
    echo "$out"
  fi
}

# site.conf names rea1.db where real.db was meant.
printf 'PHARMACY_DATABASE=%s/rea1.db\n' "$tmp" >site.conf
out=$("$setup" --upgrade 2>&1); status=$?
check "a misspelt database in site.conf" 2 "$status" "$out" "$tmp/rea1.db" "PHARMACY_DATABASE = $tmp/rea1.db" \
  "$tmp/site.conf" "pharmacy-setup --site"
[ -e "$tmp/rea1.db" ] && { failed=$((failed + 1)); echo "FAILED: the misspelt file was created"; }
rm site.conf

# An empty file named by the environment: no users, nothing written.
: >"$tmp/empty.db"
out=$(PHARMACY_DATABASE=$tmp/empty.db "$setup" --upgrade 2>&1); status=$?
check "a database without users" 2 "$status" "$out" "PHARMACY_DATABASE = $tmp/empty.db" "PHARMACY_DATABASE" \
  "pharmacy-setup --site"
tables=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from sqlite_master").fetchone()[0])' "$tmp/empty.db")
[ "$tables" = 0 ] || { failed=$((failed + 1)); echo "FAILED: the empty database got $tables tables"; }

# The demonstration made by the plain set-up, then upgraded.
PHARMACY_DATABASE=$tmp/real.db "$setup" >/dev/null 2>&1
out=$(PHARMACY_DATABASE=$tmp/real.db "$setup" --upgrade 2>&1); status=$?
check "a pharmacy's database" 0 "$status" "$out" "Database ready: $tmp/real.db"

# Workstation names whose key is not the name itself.
for c in "PHARMACY-COUNTER-1|PHARMACY-COUNTE" "counter.a|COUNTER"; do
  name=${c%%|*} key=${c#*|}
  out=$(PHARMACY_DATABASE=$tmp/real.db PHARMACY_WORKSTATION=$name "$setup" --upgrade 2>&1); status=$?
  check "the workstation name $name" 2 "$status" "$out" "«$name»" "«$key»" "PHARMACY_WORKSTATION"
done
out=$(PHARMACY_DATABASE=$tmp/real.db PHARMACY_WORKSTATION=PHARMACY-DESK-1 "$setup" --upgrade 2>&1); status=$?
check "a workstation name of 15 characters" 0 "$status" "$out" "Database ready"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
