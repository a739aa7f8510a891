#pragma once
#include <QString>

#include "db/connection.h"
#include "platform/computer_name.h"
#include "platform/site_file.h"

// What a workstation checks before it works on the site's database: that its name is the
// key its rows are kept under, and that the database it was given is a pharmacy's.  The
// messages are Persian and say which setting holds what, where it was set, and what to do.
namespace app {

// Empty when the workstation's name is kept whole (letter case aside); else why it is
// refused: a name longer than 15 characters or with a dot would share the key of its rows
// with other names.
QString WorkstationNameRefusal(const platform::WorkstationName& name);

// The database the site's settings name, with where each setting came from.
struct SiteDatabase {
  db::ConnectionSettings settings;
  platform::SiteSettingSource server;    // PHARMACY_SERVER
  platform::SiteSettingSource database;  // PHARMACY_DATABASE
};
SiteDatabase CurrentSiteDatabase();

// Before the connection: an SQLite file that does not exist is refused (opening it would
// create an empty one).  Empty when the file exists or the database is a server's.
QString MissingDatabaseRefusal(const SiteDatabase& site);
// After the connection: a database without the users' table or without a user is not a
// pharmacy's yet.  Empty when it has users.  Database errors propagate.
QString EmptyDatabaseRefusal(db::Connection& conn, const SiteDatabase& site);

}  // namespace app
