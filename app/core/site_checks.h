#pragma once
#include <QString>

#include "db/connection.h"
#include "db/open_failure.h"
#include "platform/computer_name.h"
#include "platform/site_file.h"

// What a workstation checks before it works on the site's database: that its name is the
// key its rows are kept under, and that the database it was given is a pharmacy's.  The
// messages are Persian and say which setting holds what, where it was set, and what to do.
namespace app {

// Before anything else: the site file PHARMACY_SITE names cannot be read (it does not
// exist): refused, naming it, rather than started with other settings.  Empty otherwise.
QString SiteFileRefusal();

// Empty when the workstation's name is kept whole (letter case aside); else why it is
// refused: a name longer than 15 characters or with a dot would share the key of its rows
// with other names.
QString WorkstationNameRefusal(const platform::WorkstationName& name);

// The database the site's settings name, with where each setting came from.
struct SiteDatabase {
  db::ConnectionSettings settings;
  platform::SiteSettingSource server;    // PHARMACY_SERVER
  platform::SiteSettingSource database;  // PHARMACY_DATABASE
  platform::SiteSettingSource port;      // PHARMACY_PORT
  platform::SiteSettingSource user;      // PHARMACY_USER
  platform::SiteSettingSource password;  // PHARMACY_PASSWORD (never shown)
  // Whether the environment or the site file names a server or a database: where neither
  // does, ./run chooses its own file (the only one it makes the demonstration in).
  bool named() const { return server.isSet() || database.isSet(); }
};
SiteDatabase CurrentSiteDatabase();

// Before the connection: an SQLite file that does not exist is refused (opening it would
// create an empty one).  Empty when the file exists or the database is a server's.
QString MissingDatabaseRefusal(const SiteDatabase& site);
// A connection that could not be opened, by what the server or the network answered: a
// server that did not answer (which may come up: the start asks to try again or leave), a
// login it refused, a database it does not have, or any other failure.  Each says which
// settings to look at, their values and where they were set.
struct OpenRefusal {
  QString sentence;
  bool mayRetry = false;
};
OpenRefusal RefusalOfOpen(const SiteDatabase& site, const db::OpenError& error);
// After the connection: a database without the users' table or without a user is not a
// pharmacy's yet.  Empty when it has users.  Database errors propagate.
QString EmptyDatabaseRefusal(db::Connection& conn, const SiteDatabase& site);

}  // namespace app
