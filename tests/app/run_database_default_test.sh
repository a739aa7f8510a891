#!/usr/bin/env bash
# The database ./run hands the program: its embedded file beside the checkout only where
# neither the environment nor the site file the program reads names a server or a
# database; a PostgreSQL workstation's site.conf is never overridden.  Only the file it
# chose itself may become the demonstration pharmacy: a database the site names is set up
# with --upgrade, which makes nothing.  Each case runs the
# same step ./run runs, from its own working folder, and reads back what it exported.
#   run_database_default_test.sh SOURCE-DIR
set -u
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 passed=0

# case name | environment (NAME=value ...) | site.conf in the working folder | site.conf
# beside the program | file named by PHARMACY_SITE | the PHARMACY_DATABASE expected
# ("DEFAULT": the checkout's file; "UNSET": none exported).
cases=(
  "nothing named|||||DEFAULT"
  "environment names the file|PHARMACY_DATABASE=/srv/p.db||||/srv/p.db"
  "environment names the server|PHARMACY_SERVER=db1||||UNSET"
  "working folder's site.conf names the server and database||PHARMACY_SERVER=db1\nPHARMACY_DATABASE=rv_89|||UNSET"
  "site.conf beside the program names the server|||  PHARMACY_SERVER = db1 ||UNSET"
  "site file named by PHARMACY_SITE names the database||||PHARMACY_DATABASE=Drug|UNSET"
  "site.conf names only the workstation||PHARMACY_WORKSTATION=till2|||DEFAULT"
  "a commented or empty server is none||# PHARMACY_SERVER=db1\nPHARMACY_SERVER=\nPHARMACY_DATABASE=|||DEFAULT"
  "the working folder's file wins over the one beside the program||PHARMACY_WORKSTATION=a|PHARMACY_SERVER=db1||DEFAULT"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name environment here beside named expected <<<"$c"
  dir=$tmp/case$passed$failed
  mkdir -p "$dir/work" "$dir/program"
  [ -n "$here" ] && printf '%b\n' "$here" >"$dir/work/site.conf"
  [ -n "$beside" ] && printf '%b\n' "$beside" >"$dir/program/site.conf"
  site=
  if [ -n "$named" ]; then printf '%b\n' "$named" >"$dir/named.conf"; site=$dir/named.conf; fi
  # shellcheck disable=SC2086
  got=$(cd "$dir/work" && env -u PHARMACY_SERVER -u PHARMACY_DATABASE -u PHARMACY_SITE \
          ${site:+PHARMACY_SITE=$site} $environment bash -euc '
            . "$1/scripts/site-database.sh"
            default_database "$1" "$2"
            echo "${PHARMACY_DATABASE-UNSET} chosen=$database_chosen"' _ "$root" "$dir/program")
  want="$expected chosen=no"
  [ "$expected" = DEFAULT ] && want="$root/pharmacy.db chosen=yes"
  if [ "$got" = "$want" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: PHARMACY_DATABASE and the choice are \"$got\", expected \"$want\""
  fi
done

# ./run takes its default through that step, after the build and before the set-up.
grep -q '^default_database "\$root" "\$build/app"$' "$root/run" || {
  failed=$((failed + 1))
  echo "FAILED: ./run does not take its database default through default_database"
}
# ... and makes the demonstration only in the file it chose.
grep -q '^if \[ "\$database_chosen" = yes \]; then$' "$root/run" && grep -q 'pharmacy-setup" --upgrade$' "$root/run" || {
  failed=$((failed + 1))
  echo "FAILED: ./run does not set up a database the site names with --upgrade"
}
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
