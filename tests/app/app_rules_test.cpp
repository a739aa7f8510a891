/*
 * Checks the application's rules in two groups. Job rights, the night flag and password hashing
 * are called directly with tables of inputs and need no database. Login, session recovery, stored
 * options and cheque reminders run once per database backend, on a fixture that builds the schema
 * and seeds demo users. The login tests revolve around one shared state, the mark that says a user
 * is logged in: a service takes it on its own connection, so a second workstation is played by a
 * second connection.
 */
#include <gtest/gtest.h>

#include "app/core/app_schema.h"
#include "app/core/cheque_reminder.h"
#include "app/core/login.h"
#include "app/core/night_flag.h"
#include "app/core/options.h"
#include "app/core/rights.h"
#include "app/core/users.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/settings.h"
#include "platform/file_lock.h"

#include <sys/wait.h>
#include <unistd.h>
#include "db/schema.h"
#include "db/tables.h"
#include "tests/support/test_db.h"

using db::Dialect;

namespace {

// Expected rights are strings compared character by character, so position is meaning:
// "y--------y-" for code 2 sets indexes 0 and 9, which are F1 and F11 because F9 is not in the
// list. Each string must be as long as its entry count, or the loop reads past its end.
TEST(Rights, JobCodesEnableTheirEntries) {
  struct Case {
    const char* code;
    const char* entries;  // F1 F2 F3 F4 F5 F6 F7 F8 F10 F11 F12
    const char* clinic;   // dentist physician monitor equipment group physio emergency imaging lab 6 7 8
  };
  const Case cases[] = {
      {"1", "yyyyyyyyyyy", "yyyyyyyyyyyy"},  {"2", "y--------y-", "--y---------"},
      {"4", "-----y---y-", "--y---------"},  {"5", "--yyy----y-", "--y---------"},
      {"6", "yyyyyy-y-y-", "--y---------"},  {"10", "-------y-yy", "--y---------"},
      {"15", "yyyyyy-yyyy", "--y---------"}, {"19", "---------y-", "yy----------"},
      {"20", "-----------", "--y---------"}, {"22", "---------y-", "y----yyyy---"},
      {"24", "-y-------y-", "--y---------"}, {"25", "y-------yy-", "--y---------"},
      {"26", "---------y-", "----y-------"},
      // Codes outside "1".."26" enable nothing.
      {"", "-----------", "------------"},   {"0", "-----------", "------------"},
      {"27", "-----------", "------------"}, {"01", "-----------", "------------"},
      {" 1", "-----------", "------------"},
  };
  for (const Case& c : cases) {
    const app::Rights r = app::RightsFor(QString::fromLatin1(c.code));
    for (int i = 0; i < app::kMainEntryCount; ++i)
      EXPECT_EQ(r.entries[i], c.entries[i] == 'y') << "code '" << c.code << "' entry " << i;
    for (int i = 0; i < app::kClinicButtonCount; ++i)
      EXPECT_EQ(r.clinic[i], c.clinic[i] == 'y') << "code '" << c.code << "' clinic " << i;
  }
  // Codes missing from the table above, such as 3, are still valid; validity is separate from
  // having entries, as code 20 shows with none.
  for (int code = 1; code <= 26; ++code) EXPECT_TRUE(app::RightsFor(QString::number(code)).validJobCode) << code;
  EXPECT_EQ(app::JobTitle("1"), QStringLiteral("مديريت"));
  // Code 26 is valid for rights and still has no title.
  EXPECT_EQ(app::JobTitle("26"), QString());
}

// The rights flag and the standalone function must agree for each code. The loop starts at 0 and
// ends at 27 to take in one code beyond either end.
TEST(Rights, TheHospitalScreenOpensForTheManagerAndTheHospitalJobs) {
  QStringList opening;
  for (int code = 0; code <= 27; ++code) {
    const QString c = QString::number(code);
    EXPECT_EQ(app::RightsFor(c).hospitalScreen, app::OpensHospitalScreen(c)) << code;
    if (app::OpensHospitalScreen(c)) opening << c;
  }
  EXPECT_EQ(opening, (QStringList{"1", "6", "8", "12", "15", "17"}));
  // Codes match as exact text: neither spaces nor a leading zero are forgiven.
  for (const char* code : {"", " 1", "01", "1 "}) EXPECT_FALSE(app::OpensHospitalScreen(QString::fromLatin1(code))) << code;
}

TEST(NightFlag, FollowsTheDayHoursFridaysAndThePharmacyKind) {
  const QString allDay = app::kPharmacyAllDay, regular = app::kPharmacyRegular;
  struct Case {
    int weekday;
    const char* time;
    QString kind;
    const char* start;
    const char* end;
    bool manual;
    bool before;
    bool after;
  };
  // Both ends of the day are inclusive: with hours 8 to 20, 20:00:00 clears the flag and 20:00:01
  // sets it. Where a change is expected, "before" is the opposite of "after", so returning the
  // flag untouched would fail. The manual box protects the flag for the all-day kind, but a
  // regular pharmacy clears it regardless.
  const Case cases[] = {
      {4, "07:59:59", allDay, "8", "20", false, false, true},
      {4, "08:00:00", allDay, "8", "20", false, true, false},
      {4, "20:00:00", allDay, "8", "20", false, true, false},
      {4, "20:00:01", allDay, "8", "20", false, false, true},
      {4, "12:00:00", allDay, "08:30", "21:15:30", false, true, false},
      {4, "21:15:31", allDay, "08:30", "21:15:30", false, false, true},
      {4, "23:00:00", allDay, "8", "20", true, false, false},   // manual box: left as set
      {4, "23:00:00", allDay, "x", "20", false, false, false},  // unreadable hours: left
      {4, "03:00:00", regular, "8", "20", false, true, false},  // regular: always cleared
      {4, "03:00:00", regular, "8", "20", true, true, false},
      {5, "12:00:00", regular, "8", "20", false, false, true},  // Friday: set all day
      {5, "12:00:00", allDay, "8", "20", false, false, true},
      {4, "03:00:00", QStringLiteral("ديگر"), "8", "20", false, true, true},  // other kinds: left
  };
  for (const Case& c : cases) {
    app::NightFlagInputs in;
    in.flag = c.before;
    in.isoWeekday = c.weekday;
    in.now = QTime::fromString(QLatin1String(c.time), "hh:mm:ss");
    in.pharmacyKind = c.kind;
    in.dayStart = QLatin1String(c.start);
    in.dayEnd = QLatin1String(c.end);
    in.manual = c.manual;
    EXPECT_EQ(app::NightFlagAfterTick(in), c.after) << c.time << " " << c.kind.toStdString() << " " << c.weekday;
  }
  // Weekdays are ISO numbers, so 5 is Friday. Showing the screen sets the flag on Friday and keeps
  // one already set on Wednesday, while a new Wednesday starts cleared.
  EXPECT_TRUE(app::NightFlagOnShow(false, 5));
  EXPECT_TRUE(app::NightFlagOnShow(true, 3));
  EXPECT_FALSE(app::NightFlagOnNewDay(3));
}

TEST(Passwords, AreHashedWithSaltAndVerified) {
  const QString a = app::HashPassword("1234"), b = app::HashPassword("1234");
  EXPECT_NE(a, b) << "each hash has its own salt";
  EXPECT_FALSE(a.contains("1234"));
  // Verification gets only the password and the stored text, so the salt must be recoverable from
  // that text; hashing again and comparing would fail, as the two hashes above differ.
  EXPECT_TRUE(app::VerifyPassword("1234", a));
  EXPECT_FALSE(app::VerifyPassword("12345", a));
  EXPECT_FALSE(app::VerifyPassword("1234", "1234")) << "a plain text is no hash";
  EXPECT_FALSE(app::VerifyPassword("", ""));
}

class AppDbTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so execution
    // still arrives here; seeding must then be left out because the connection may not be usable.
    if (!IsSkipped() && !HasFailure()) app::SeedAppDemo(*conn_);
  }
};

TEST_P(AppDbTest, LoginChecksTheCredentialsOfTheMatchingRow) {
  app::LoginService login(*conn_);
  struct Case {
    const char* code;
    const char* password;
    app::LoginService::Status status;
  };
  // Quotes and SQL fragments in either field must be treated as plain text and end as ordinary
  // wrong credentials, not as a match or a database error.
  const Case cases[] = {
      {"", "1234", app::LoginService::EmptyUserCode},
      {"1", "", app::LoginService::EmptyPassword},
      {"1", "wrong", app::LoginService::WrongCredentials},
      {"9", "1234", app::LoginService::WrongCredentials},
      {"1' OR '1'='1", "x' OR '1'='1", app::LoginService::WrongCredentials},
      {"1'); DROP TABLE \"u\"; --", "1234", app::LoginService::WrongCredentials},
      {"1", "1234' --", app::LoginService::WrongCredentials},
  };
  for (const Case& c : cases)
    EXPECT_EQ(login.attempt(QString::fromUtf8(c.code), QString::fromUtf8(c.password)).status, c.status) << c.code;
  // Both seeded users are still there, so none of the strings above ran as SQL.
  EXPECT_EQ(conn_->scalar("SELECT COUNT(*) FROM \"u\"").toInt(), 2);
  // User 2 is used so that a lookup returning simply the first row would be noticed. The same
  // service object also has to work after its refused attempts.
  const auto ok = login.attempt("2", "1234");
  ASSERT_EQ(ok.status, app::LoginService::Ok);
  EXPECT_EQ(ok.user.userType, "2");
  EXPECT_EQ(ok.user.displayName(), QStringLiteral("رضا کريمي"));
}

// Codes 1 and 2 are both seeded, so this row collides with an existing one and the insert must
// surface as a DbError.
TEST_P(AppDbTest, UserCodesAreUnique) {
  app::UserRow u{-1, "a", "b", "1", "2"};
  EXPECT_THROW(app::CreateUser(*conn_, u, "x"), db::DbError);
}

TEST_P(AppDbTest, SameUserCannotLogInTwiceUntilTheFirstConnectionDies) {
  auto first = testdb_->connect();
  auto second = testdb_->connect();
  auto loginA = std::make_unique<app::LoginService>(*first);
  app::LoginService loginB(*second);
  ASSERT_EQ(loginA->attempt("1", "1234").status, app::LoginService::Ok);
  EXPECT_EQ(loginB.attempt("1", "1234").status, app::LoginService::AlreadyLoggedIn);
  // A refused attempt must leave the service usable for another user.
  EXPECT_EQ(loginB.attempt("2", "1234").status, app::LoginService::Ok) << "other users are free";
  loginA->logout();
  // Temporaries last to the end of the full expression and die in reverse order, so the service
  // goes before the connection it works on.
  EXPECT_EQ(app::LoginService(*testdb_->connect()).attempt("1", "1234").status, app::LoginService::Ok)
      << "free again after the exit";
}

TEST_P(AppDbTest, LoginMarkDiesWithACrashedWorkstation) {
  const qint64 managerId = conn_->scalar("SELECT \"id\" FROM \"u\" WHERE \"username\" = '1'").toLongLong();
  if (GetParam() == Dialect::PostgreSQL) {
    // The workstation's connection drops while its program still believes it is logged in.
    auto crashed = testdb_->connect();
    // As no destructor runs for this object, only the closing of its connection can release the
    // mark.
    auto* stale = new app::LoginService(*crashed);  // never logged out, never freed
    ASSERT_EQ(stale->attempt("1", "1234").status, app::LoginService::Ok);
    EXPECT_EQ(app::LoginService(*conn_).attempt("1", "1234").status, app::LoginService::AlreadyLoggedIn);
    crashed->database().close();
    EXPECT_EQ(app::LoginService(*conn_).attempt("1", "1234").status, app::LoginService::Ok);
    return;
  }
  // SQLite: another process holds the mark and dies without releasing it.
  int up[2], down[2];
  // The first pipe brings the child's lock result up to the parent; the second keeps the child
  // alive until the parent closes its end.
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  // This must be the same file name the login service uses, for example the database path plus
  // ".user-1.lock" for id 1; otherwise the child would hold an unrelated lock and the refusal
  // below would not come.
  const QByteArray path = (testdb_->settings().sqlitePath + QStringLiteral(".user-%1.lock").arg(managerId)).toLocal8Bit();
  const pid_t child = fork();
  if (child == 0) {
    // A read reports end of file only when all write ends are closed. If the child kept its own
    // copy, it would wait forever and waitpid with it.
    close(down[1]);
    platform::FileLock lock;
    const char ok = lock.tryLock(QString::fromLocal8Bit(path)) ? '1' : '0';
    (void)!write(up[1], &ok, 1);
    char c;
    (void)!read(down[0], &c, 1);
    // _exit skips destructors, so the FileLock is not released by its own code and the operating
    // system drops it with the process.
    _exit(0);  // no unlock: the process just ends
  }
  close(down[0]);
  // With the parent's copy closed, a child that dies before writing makes the read below return 0
  // instead of blocking.
  close(up[1]);
  char ok = 0;
  // Blocks until the child has tried the lock, so the login attempt below cannot run too early.
  ASSERT_EQ(read(up[0], &ok, 1), 1);
  ASSERT_EQ(ok, '1');
  EXPECT_EQ(app::LoginService(*conn_).attempt("1", "1234").status, app::LoginService::AlreadyLoggedIn);
  close(down[1]);
  // Closing the pipe only tells the child to end; without this wait the next attempt could still
  // meet its lock.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(app::LoginService(*conn_).attempt("1", "1234").status, app::LoginService::Ok);
}

// Loses a workstation's connection as a server restart or a dropped network would:
// PostgreSQL ends its session on the server; SQLite's handle goes away.
void LoseConnection(db::Connection& killer, db::Connection& victim) {
  // The two connections must be different, and the victim must still be working because it is
  // asked for its own server process id.
  if (victim.dialect().isPostgres()) {
    const qint64 pid = victim.scalar("SELECT pg_backend_pid()").toLongLong();
    // The server call only sends a signal, so the loop then polls until the session is gone: at
    // most 500 rounds of 10 ms, about 5 seconds.
    ASSERT_TRUE(killer.scalar("SELECT pg_terminate_backend(?)", {pid}).toBool());
    for (int i = 0; i < 500 && killer.scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?", {pid}).toInt() > 0; ++i)
      usleep(10000);
  } else {
    victim.database().close();
  }
  EXPECT_THROW(victim.scalar("SELECT COUNT(*) FROM \"u\""), db::ConnectionLost) << "the next statement finds it gone";
}

TEST_P(AppDbTest, AfterALostConnectionTheSessionTakesItsLoginMarkAgain) {
  auto ws = testdb_->connect();
  app::LoginService login(*ws);
  ASSERT_EQ(login.attempt("1", "1234").status, app::LoginService::Ok);
  LoseConnection(*conn_, *ws);
  int asked = 0;
  // The callback runs after a failed try, and its result decides whether to try again. The limit
  // of 5 stops the test from looping if reconnecting never works.
  EXPECT_EQ(app::ReconnectSession(*ws, login, [&](const QString&) { return ++asked < 5; }),
            app::ReconnectOutcome::Resumed);
  EXPECT_EQ(asked, 0) << "the server was there at the first try";
  EXPECT_TRUE(login.loggedIn());
  EXPECT_EQ(app::LoginService(*conn_).attempt("1", "1234").status, app::LoginService::AlreadyLoggedIn)
      << "the mark is held again";
  EXPECT_EQ(ws->scalar("SELECT COUNT(*) FROM \"u\" WHERE \"username\" = '1'").toInt(), 1) << "working again";
}

TEST_P(AppDbTest, AfterALostConnectionAnotherSessionOfTheUserLogsThisOneOut) {
  if (GetParam() == Dialect::SQLite) GTEST_SKIP() << "the lock file is the program's own: a lost handle keeps it";
  auto ws = testdb_->connect();
  app::LoginService login(*ws);
  ASSERT_EQ(login.attempt("1", "1234").status, app::LoginService::Ok);
  LoseConnection(*conn_, *ws);
  // Meanwhile the same user logs in on another workstation.
  app::LoginService other(*conn_);
  // The order matters: before the loss this login would be refused, and after the reconnect the
  // first session would hold the mark again.
  ASSERT_EQ(other.attempt("1", "1234").status, app::LoginService::Ok);
  // The callback never asks to leave, so the logout can only come from the mark being held
  // elsewhere.
  EXPECT_EQ(app::ReconnectSession(*ws, login, [](const QString&) { return true; }), app::ReconnectOutcome::LoggedOut);
  EXPECT_FALSE(login.loggedIn()) << "never left working without the mark";
  EXPECT_TRUE(other.loggedIn());
}

TEST_P(AppDbTest, AnUnreachableServerIsAskedAboutUntilTheUserLeaves) {
  db::ConnectionSettings gone = testdb_->settings();
  if (GetParam() == Dialect::PostgreSQL) {
    gone.port = 1;  // nothing listens there
    gone.connectTimeoutSeconds = 2;
  } else {
    // SQLite can create a missing file but not a missing folder, so opening fails.
    gone.sqlitePath = QStringLiteral("/nonexistent-folder/pharmacy.db");
  }
  db::Connection ws(gone);
  app::LoginService login(ws);
  QStringList errors;
  // The error is stored before the count is tested: sizes 1 and 2 ask for another try, size 3
  // leaves.
  EXPECT_EQ(app::ReconnectSession(ws, login, [&](const QString& e) { errors << e; return errors.size() < 3; }),
            app::ReconnectOutcome::Left);
  EXPECT_EQ(errors.size(), 3) << "retry twice, then leave";
  EXPECT_FALSE(errors.front().isEmpty()) << "the driver's reason is shown";
}

TEST_P(AppDbTest, OptionsSurviveStagingClearsAndRoundTrip) {
  conn_->exec(conn_->dialect().expand("CREATE TABLE \"APRIN10\" (\"RID\" {ID}, \"OPRATO\" TEXT, \"TAR1\" TEXT)"));
  for (int n = 1; n <= 7; ++n) EXPECT_FALSE(app::LoadOption(*conn_, n)) << "no row: unticked";
  // Odd numbers are ticked and even ones not, so options sharing one key would overwrite each
  // other and fail below.
  for (int n = 1; n <= 7; ++n) app::StoreOption(*conn_, n, n % 2 == 1);
  conn_->exec("DELETE FROM \"APRIN10\"");  // another screen clears its staging rows
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(app::LoadOption(*conn_, n), n % 2 == 1) << n;
  app::StoreOption(*conn_, 3, false);
  EXPECT_FALSE(app::LoadOption(*conn_, 3));
  // Only the exact text "true" ticks a box.
  db::WriteSetting(*conn_, app::OptionKey(1), "True");
  EXPECT_FALSE(app::LoadOption(*conn_, 1));
}

TEST_P(AppDbTest, ChequeReminderFindsTomorrowsChequeAndSkipsBadDates) {
  struct Case {
    const char* today;
    QStringList dues;
    bool shown;
  };
  // Dates are Solar Hijri text. Month 6 has 31 days, so the day after 06/30 is 06/31; month 12 has
  // 30 days only in a leap year such as 1403. The malformed rows come before the good one, so
  // stopping at them would miss it.
  const Case cases[] = {
      {"1403/06/30", {"1403/06/31"}, true},
      {"1403/06/31", {"1403/07/01"}, true},
      {"1403/06/30", {"1403/07/01"}, false},                // the day after tomorrow
      {"1403/12/30", {"1404/01/01"}, true},                 // across the year end of a leap year
      {"1403/06/30", {"1403/6/31x", "", "1403/06/31"}, true},  // malformed rows do not stop it
      {"1403/06/30", {}, false},
  };
  for (const Case& c : cases) {
    // Without this the 06/31 row of the fifth case would remain and make the last, empty case
    // report a cheque.
    conn_->exec("DELETE FROM \"HESSA1\"");
    for (const QString& d : c.dues) db::InsertRow(*conn_, "HESSA1", {{"TARCHK", d}});
    EXPECT_EQ(app::ChequeDueTomorrow(*conn_, QLatin1String(c.today)), c.shown) << c.today;
  }
}

// Runs each AppDbTest once per backend; the parameter is the dialect that GetParam() returns in
// the tests above.
INSTANTIATE_TEST_SUITE_P(Backends, AppDbTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
