# Sourced by ./run: the embedded database's default beside the checkout, for a machine
# whose site names no database of its own.  Whether the site names one is asked of the
# program itself (pharmacy-setup --names-database), so that ./run reads the environment and
# the site file (PHARMACY_SITE, else site.conf in the working folder, else site.conf beside
# the program) exactly as the program does, whatever the file's encoding.
#   default_database ROOT PROGRAM-DIR   exports PHARMACY_DATABASE=ROOT/pharmacy.db unless
#                                       a server or a database is named; sets
#                                       database_chosen=yes when it chose that file, no when
#                                       the site named the database; fails, with the
#                                       program's words, where the site file PHARMACY_SITE
#                                       names cannot be read

default_database() {
  local root=$1 dir=$2 named
  named=$("$dir/pharmacy-setup" --names-database) || return 1
  database_chosen=no
  [ "$named" = none ] || return 0
  database_chosen=yes
  export PHARMACY_DATABASE="$root/pharmacy.db"
}
