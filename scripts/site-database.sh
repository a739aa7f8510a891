# Sourced by ./run: the embedded database's default beside the checkout, for a machine
# whose site names no database of its own.  The program reads its database from the
# environment first, then from the site file (PHARMACY_SITE, else site.conf in the working
# folder, else site.conf beside the program); a workstation whose environment or site
# file names a server or a database keeps it.
#   default_database ROOT PROGRAM-DIR   exports PHARMACY_DATABASE=ROOT/pharmacy.db unless
#                                       a server or a database is named; sets
#                                       database_chosen=yes when it chose that file, no when
#                                       the site named the database

# The value of NAME in the site file the program would read ("" when none).
site_file_value() {
  local name=$1 dir=$2 file=${PHARMACY_SITE:-}
  if [ -z "$file" ]; then
    if [ -f site.conf ]; then file=site.conf; else file=$dir/site.conf; fi
  fi
  [ -r "$file" ] || return 0
  local line key value found=
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(printf '%s' "$line" | sed 's/^[[:space:]]*//; s/[[:space:]]*$//')
    case $line in '' | '#'*) continue ;; esac
    case $line in *=*) ;; *) continue ;; esac
    key=$(printf '%s' "${line%%=*}" | sed 's/[[:space:]]*$//')
    value=$(printf '%s' "${line#*=}" | sed 's/^[[:space:]]*//')
    if [ "$key" = "$name" ]; then found=$value; fi
  done <"$file"
  printf '%s' "$found"
}

default_database() {
  local root=$1 dir=$2 name
  database_chosen=no
  for name in PHARMACY_SERVER PHARMACY_DATABASE; do
    if [ -n "${!name:-}" ] || [ -n "$(site_file_value "$name" "$dir")" ]; then return 0; fi
  done
  database_chosen=yes
  export PHARMACY_DATABASE="$root/pharmacy.db"
}
