#!/usr/bin/env bash
# The database ./run hands the program: its embedded file beside the checkout only where
# neither the environment nor the site file the program reads names a server or a
# database; a PostgreSQL workstation's site.conf is never overridden, whatever its
# encoding (a byte-order mark, UTF-16, CR LF, blanks around "=").  A site file that
# PHARMACY_SITE names but that is not there stops ./run, naming it.  Only the file it chose
# itself may become the demonstration pharmacy: a database the site names is set up with
# --upgrade, which makes nothing.  Each case runs the same step ./run runs, from its own
# working folder, with the set-up program beside its own site.conf, and reads back what it
# exported.
#   run_database_default_test.sh SOURCE-DIR BUILD-DIR
set -u
root=$1 setup=$2/app/pharmacy-setup
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failed=0 passed=0

# case name | environment (NAME=value ...) | site.conf in the working folder | site.conf
# beside the program | file named by PHARMACY_SITE ("MISSING": a name with no file) | the
# PHARMACY_DATABASE expected ("DEFAULT": the checkout's file; "UNSET": none exported;
# "REFUSED": ./run stops).  A file's text goes through printf's %b; "BOM " before it writes
# the UTF-8 byte-order mark, "UTF16 " writes it as UTF-16 with its mark.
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
  "a byte-order mark before the database's line||BOM PHARMACY_DATABASE=/srv/real.db|||UNSET"
  "a byte-order mark before the server's line, beside the program|||BOM PHARMACY_SERVER=db1||UNSET"
  "a UTF-16 file with its mark||UTF16 PHARMACY_DATABASE=/srv/real.db|||UNSET"
  "a UTF-16 file naming only the workstation||UTF16 PHARMACY_WORKSTATION=till2|||DEFAULT"
  "CR LF line ends||PHARMACY_WORKSTATION=a\\r\\nPHARMACY_DATABASE=/srv/real.db\\r|||UNSET"
  "blanks around the name and the value||   PHARMACY_DATABASE   =   /srv/real.db   |||UNSET"
  "PHARMACY_SITE names a file that is not there||PHARMACY_SERVER=db1||MISSING|REFUSED"
)
# Writes a case's file: its text through %b, with the mark or in UTF-16 as asked.
write_site() {
  local text=$1 to=$2
  case $text in
    "BOM "*) { printf '\xef\xbb\xbf'; printf '%b\n' "${text#BOM }"; } >"$to" ;;
    "UTF16 "*) printf '%b\n' "${text#UTF16 }" | iconv -f UTF-8 -t UTF-16 >"$to" ;;
    *) printf '%b\n' "$text" >"$to" ;;
  esac
}
for c in "${cases[@]}"; do
  IFS='|' read -r name environment here beside named expected <<<"$c"
  dir=$tmp/case$passed$failed
  mkdir -p "$dir/work" "$dir/program"
  # The program reads the site.conf beside itself: a link of its own in the case's folder.
  ln "$setup" "$dir/program/pharmacy-setup" 2>/dev/null || cp "$setup" "$dir/program/pharmacy-setup"
  [ -n "$here" ] && write_site "$here" "$dir/work/site.conf"
  [ -n "$beside" ] && write_site "$beside" "$dir/program/site.conf"
  site=
  case $named in
    "") ;;
    MISSING) site=$dir/misspelt.conf ;;
    *) write_site "$named" "$dir/named.conf"; site=$dir/named.conf ;;
  esac
  # shellcheck disable=SC2086
  got=$(cd "$dir/work" && env -u PHARMACY_SERVER -u PHARMACY_DATABASE -u PHARMACY_SITE \
          HOME="$dir" XDG_DATA_HOME="$dir" ${site:+PHARMACY_SITE=$site} $environment bash -euc '
            . "$1/scripts/site-database.sh"
            default_database "$1" "$2"
            echo "${PHARMACY_DATABASE-UNSET} chosen=$database_chosen"' _ "$root" "$dir/program" 2>"$dir/said")
  want="$expected chosen=no"
  [ "$expected" = DEFAULT ] && want="$root/pharmacy.db chosen=yes"
  if [ "$expected" = REFUSED ]; then
    # Nothing exported, and the refusal names the file and the setting.
    want=""
    grep -qF "$site" "$dir/said" && grep -qF PHARMACY_SITE "$dir/said" || got="$got (it said: $(cat "$dir/said"))"
  fi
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
