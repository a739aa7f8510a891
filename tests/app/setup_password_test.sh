#!/usr/bin/env bash
# The manager's password of a real site's set-up: typed at a terminal it is asked twice,
# and two different answers write nothing (the database is not even created); the same
# answer twice sets up the site; from a pipe it is read once.
#   setup_password_test.sh BUILD-DIR
set -u
setup=$1/app/pharmacy-setup
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp XDG_DATA_HOME=$tmp  # the program's log
unset PHARMACY_SERVER PHARMACY_SITE
cd "$tmp" || exit 1                  # no site.conf of the checkout
failed=0 passed=0

# Runs the set-up on a terminal of its own, typing each given line after the prompt
# that ends with ": "; prints what it said and ends with its exit status.
at_terminal() {
  python3 - "$setup" "$@" <<'PY'
import os, pty, sys, time
setup, db, lines = sys.argv[1], sys.argv[2], sys.argv[3:]
pid, fd = pty.fork()
if pid == 0:
    os.environ["PHARMACY_DATABASE"] = db
    os.execv(setup, [setup, "--site", "داروخانه آزمايشي", "--manager", "77", "--manager-name", "مريم",
                     "--manager-family", "سعيدي", "--access-code", "2468"])
said, typed, deadline = b"", 0, time.time() + 120
while time.time() < deadline:
    try:
        chunk = os.read(fd, 1024)
    except OSError:
        break
    if not chunk:
        break
    said += chunk
    if typed < len(lines) and said.rstrip().endswith(b":") and said.count(b": ") > typed:
        os.write(fd, lines[typed].encode() + b"\n")
        typed += 1
_, status = os.waitpid(pid, 0)
sys.stdout.write(said.decode(errors="replace"))
sys.exit(os.waitstatus_to_exitcode(status))
PY
}

check() {  # name, expected status, expected text, status, output, database
  local name=$1 want=$2 text=$3 got=$4 out=$5 db=$6 created=no
  [ -s "$db" ] && created=yes
  if [ "$got" = "$want" ] && grep -qF -- "$text" <<<"$out" && { [ "$want" = 0 ] || [ $created = no ]; }; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name: status $got (expected $want), database created: $created; it said:"
    echo "$out"
  fi
}

db=$tmp/differ.db
out=$(at_terminal "$db" "s3cret-9" "s3cret-8" 2>&1); status=$?
check "two different passwords at a terminal" 2 "يکي نيستند؛ چيزي نوشته نشد" "$status" "$out" "$db"

db=$tmp/same.db
out=$(at_terminal "$db" "s3cret-9" "s3cret-9" 2>&1); status=$?
check "the same password twice at a terminal" 0 "داروخانه «داروخانه آزمايشي» در" "$status" "$out" "$db"
grep -q "s3cret" <<<"$out" && { failed=$((failed + 1)); echo "FAILED: the password was echoed"; }

db=$tmp/pipe.db
out=$(printf 's3cret-9\n' | PHARMACY_DATABASE=$db "$setup" --site "داروخانه آزمايشي" --manager 77 --manager-name مريم \
        --manager-family سعيدي --access-code 2468 2>&1)
status=$?
check "one password from a pipe" 0 "داروخانه «داروخانه آزمايشي» در" "$status" "$out" "$db"

# The manager's names are needed (his display name keys every work row he writes): without
# the family name, or with a blank one, nothing is written.
db=$tmp/names.db
out=$(printf 's3cret-9\n' | PHARMACY_DATABASE=$db "$setup" --site "داروخانه آزمايشي" --manager 77 --manager-name مريم \
        --access-code 2468 2>&1)
status=$?
check "no family name for the manager" 2 "--manager-family" "$status" "$out" "$db"
out=$(printf 's3cret-9\n' | PHARMACY_DATABASE=$db "$setup" --site "داروخانه آزمايشي" --manager 77 --manager-name مريم \
        --manager-family "  " --access-code 2468 2>&1)
status=$?
check "a blank family name for the manager" 2 "نام خانوادگي مدير" "$status" "$out" "$db"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
