/*
 * Exercises the administration core against a real database: user accounts, logins, the access
 * code, stock zeroing, the phone book and backups. The fixture builds the schema and the demo
 * users; the tests then call the app functions directly and read the tables back, so that a
 * refusal is judged by what stayed in the row as well as by its status. Tables of cases often run
 * over one database, where an accepted case changes what later ones meet, so their order matters.
 * Another workstation is played by a second connection or a direct UPDATE, and a hook inside the
 * zeroing lets a test fail it or race it half way.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "tests/support/goods_rows.h"
#include "app/core/app_schema.h"
#include "app/core/backup.h"
#include "app/core/login.h"
#include "app/core/phone_book.h"
#include "app/core/stock_zeroing.h"
#include "app/core/user_admin.h"
#include "app/modules.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_item.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock.h"
#include "tests/support/test_db.h"

using common::Quantity;
using goods::Location;
using goods::StockMove;

namespace common {
// Readable quantities in test failures.
inline void PrintTo(const Quantity& q, std::ostream* os) { *os << q.toString().toStdString(); }
}  // namespace common

namespace {

// The parse result is dereferenced unchecked, so the text must be a well-formed stored quantity;
// this is for literals in the tests.
Quantity Q(const char* text) { return *Quantity::ParseStored(QString::fromUtf8(text)); }

// Shared ground of the tests: they count on finding exactly two users, "1" and "2", and the access
// code 4321. GoogleTest makes a new fixture object for each test, so members such as goodsMade_
// start afresh.
class AdminTest : public testsupport::DatabaseTest {
 protected:
  // The migrations of the whole application, since these tests reach across users, goods, contacts
  // and the zeroing log.
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // looked for here before the connection is used for seeding.
    if (IsSkipped() || HasFatalFailure()) return;
    app::SeedAppDemo(conn());
  }
  // Gives 0 when no user has the code, because an empty result converts to 0; a mistyped code
  // therefore shows up only in the call that uses the id.
  qint64 userId(const QString& code) {
    return conn().scalar(QStringLiteral("SELECT \"id\" FROM \"u\" WHERE \"username\" = ?"), {code}).toLongLong();
  }
  // The table name is pasted into the statement, as SQL cannot bind an identifier, so only names
  // fixed in the code belong here.
  int count(const QString& table) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toInt();
  }
  // Takes code and job first, while UserRow is filled as id, family, name, username, job. The id
  // -1 marks a row that is not stored yet. As elsewhere in these tables, family holds the given
  // name and name the family name.
  app::UserRow user(const char* code, const char* job, const char* family, const char* name) {
    return app::UserRow{-1, QString::fromUtf8(family), QString::fromUtf8(name), QString::fromUtf8(code),
                        QString::fromUtf8(job)};
  }
  // A goods row of a group with the eleven location figures.
  qint64 goodsWith(const QString& group, const std::vector<const char*>& figures) {
    // The counter gives every item its own name (ITEM1, ITEM2 and so on), so two goods of one test
    // differ even with the same group and figures.
    goods::NewGoodsItem it;
    it.name1 = QStringLiteral("ITEM%1").arg(++goodsMade_);
    it.form = QStringLiteral("TAB");
    it.grohka = group;
    it.articl = QStringLiteral("-");
    const qint64 cod1 = goods::RegisterNewGoods(conn(), it).cod1;
    // Each location is set, not moved, so the figures are the final stock whatever registration
    // wrote. The list needs at least kLocationCount entries, in the order of Location, because it
    // is indexed without a check.
    std::vector<StockMove> set;
    for (int i = 0; i < goods::kLocationCount; ++i) set.push_back(StockMove::Set(Location(i), Q(figures[size_t(i)])));
    testsupport::StageStock(conn(), cod1, set);
    return cod1;
  }
  int goodsMade_ = 0;
  // Reads one goods column as the text the program would display, which lets numeric and text
  // columns be compared with the same kind of literal. The column name is pasted in and must be a
  // literal.
  QString column(qint64 cod1, const char* col) {
    return db::Dataset::displayText(
        conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"D\" WHERE \"COD1\" = ?").arg(QLatin1String(col)), {cod1}));
  }
};

// Adding and editing users: one table of what is refused and why.  The demo has the
// manager "1" (مريم احمدي) and the dispenser "2" (رضا کريمي), both with password 1234.
TEST_P(AdminTest, AddingAndEditingUsersIsChecked) {
  using S = app::UserChangeStatus;
  // One attempt to add a user and the status it must give. The user code and the family name must
  // be unique; the given name and the password need not be.
  struct Case {
    const char* what;
    const char* code;
    const char* password;
    const char* job;
    const char* family;  // given name
    const char* name;    // family name
    S status;
  } adds[] = {
      {"a new dispenser", "7", "secret", "2", "علي", "رضايي", S::kDone},
      {"the user code is taken", "2", "other", "2", "علي", "نوري", S::kDuplicate},
      {"the family name is taken", "8", "other", "2", "حسن", "کريمي", S::kDuplicate},
      {"another user's password is no reason to refuse", "9", "1234", "4", "زهرا", "صالحي", S::kDone},
      {"a given name shared is allowed", "10", "x", "4", "رضا", "موسوي", S::kDone},
      {"job code 0", "11", "x", "0", "a", "b0", S::kBadJobCode},
      {"job code 27", "12", "x", "27", "a", "b27", S::kBadJobCode},
      {"job code 01", "13", "x", "01", "a", "b01", S::kBadJobCode},
      {"empty job code: nothing, no message", "14", "x", "", "a", "b", S::kIncomplete},
      {"empty password", "15", "", "2", "a", "b", S::kIncomplete},
      {"empty user code", "", "x", "2", "a", "b", S::kIncomplete},
      {"job code 26", "16", "x", "26", "a", "b26", S::kDone},
      {"a user code of 41 characters", "12345678901234567890123456789012345678901", "x", "2", "a", "b41", S::kTooLong},
      {"a user code of 40 characters", "1234567890123456789012345678901234567890", "x", "2", "a", "b40", S::kDone},
      {"a family name of 61 characters", "19", "x", "2", "a",
       "ببببببببببببببببببببببببببببببببببببببببببببببببببببببببببببب", S::kTooLong},
  };
  // The accepted cases stay in the table, so later ones run against a growing list; the first one,
  // user "7", is needed again by the login and the edits below.
  for (const Case& c : adds) {
    SCOPED_TRACE(c.what);
    const int before = count("u");
    const app::UserChangeResult r = app::AddUser(conn(), user(c.code, c.job, c.family, c.name), QString::fromUtf8(c.password));
    EXPECT_EQ(r.status, c.status);
    // Counting rows around the call catches a refusal that still inserted something, which the
    // status alone would not show.
    EXPECT_EQ(count("u"), before + (c.status == S::kDone ? 1 : 0));
    if (c.status == S::kDuplicate) {
      EXPECT_EQ(r.message, QString::fromUtf8(app::kDuplicateUserMessage));
    }
    // The bad job code and the over-long text must carry an explanation for the operator; its
    // wording is left open, unlike the duplicate message above.
    if (c.status == S::kBadJobCode || c.status == S::kTooLong) {
      EXPECT_FALSE(r.message.isEmpty());
    }
  }
  // The new dispenser logs in with the password, which is stored only as a hash.
  app::LoginService login(conn());
  EXPECT_EQ(login.attempt("7", "secret").status, app::LoginService::Ok);
  login.logout();
  // Searches for the typed password anywhere in the column, so a stored form that merely wraps the
  // plain text would be caught too.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"u\" WHERE \"password\" LIKE '%secret%'").toInt(), 0);

  // The ids are taken now because the edits change the code "7" to "70", after which a lookup by
  // the old code would find nothing.
  const qint64 dispenser = userId("7");
  const qint64 manager = userId("1");
  // One edit of a stored user. An empty password here means that the stored one is kept, whereas
  // for a new user it is a refusal.
  struct Edit {
    const char* what;
    qint64 id;
    const char* code;
    const char* job;
    const char* password;
    S status;
  } edits[] = {
      {"an empty user code", dispenser, " ", "2", "", S::kEmptyUserCode},
      {"another user's code", dispenser, "1", "2", "", S::kUserCodeTaken},
      {"job code 0", dispenser, "7", "0", "", S::kBadJobCode},
      {"job code 27", dispenser, "7", "27", "", S::kBadJobCode},
      {"job code 01", dispenser, "7", "01", "", S::kBadJobCode},
      {"empty job code", dispenser, "7", "", "", S::kBadJobCode},
      {"a user code of 41 characters", dispenser, "12345678901234567890123456789012345678901", "2", "", S::kTooLong},
      {"the only manager made a dispenser", manager, "1", "2", "", S::kNoManagerLeft},
      {"a new code and password", dispenser, "70", "4", "fresh", S::kDone},
      {"names only: the password stays", dispenser, "70", "4", "", S::kDone},
  };
  // The refusals come first and the two accepted edits last: the ninth case turns "7" into "70"
  // with the password "fresh", and the tenth must leave that password alone.
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    const app::UserRow stored = app::ReadUser(conn(), e.id);
    app::UserRow changed = stored;
    changed.username = QString::fromUtf8(e.code);
    changed.userType = QString::fromUtf8(e.job);
    // The given name is changed in each case, so a refused edit has something visible to leak even
    // where the code is the stored one, as with "7" and job code 27.
    changed.family = QStringLiteral("نام تازه");
    const app::UserChangeResult r = app::EditUser(conn(), changed, QString::fromUtf8(e.password));
    EXPECT_EQ(r.status, e.status);
    const app::UserRow after = app::ReadUser(conn(), e.id);
    if (e.status == S::kDone) {
      EXPECT_EQ(after.username, changed.username);
      EXPECT_EQ(after.userType, changed.userType);
    } else {
      EXPECT_FALSE(r.message.isEmpty());
      EXPECT_EQ(after.username, stored.username) << "a refused edit writes nothing";
      EXPECT_EQ(after.userType, stored.userType);
      EXPECT_EQ(after.family, stored.family);
    }
  }
  // Job codes typed in Persian or Arabic-Indic digits are stored in Latin digits.
  ASSERT_TRUE(app::AddUser(conn(), user("17", "۲", "a", "b17"), "x").done());
  EXPECT_EQ(app::ReadUser(conn(), userId("17")).userType, "2");
  app::UserRow persian = app::ReadUser(conn(), userId("17"));
  // Arabic-Indic digits this time, through EditUser, so both digit sets and both ways of writing a
  // job code are covered; the value must come back as "25".
  persian.userType = QStringLiteral("٢٥");
  ASSERT_TRUE(app::EditUser(conn(), persian, QString()).done());
  EXPECT_EQ(app::ReadUser(conn(), userId("17")).userType, "25");
  // The range is checked on the converted digits: the Persian form of 27 is refused exactly like a
  // Latin 27.
  EXPECT_EQ(app::AddUser(conn(), user("18", "۲۷", "a", "b18"), "x").status, S::kBadJobCode);
  EXPECT_EQ(login.attempt("70", "fresh").status, app::LoginService::Ok) << "an empty password kept the new one";
  login.logout();
  // The password given at creation must stop working once the edit has set a new one.
  EXPECT_EQ(login.attempt("70", "secret").status, app::LoginService::WrongCredentials);
  // With a second manager the first may change job.
  ASSERT_TRUE(app::EditUser(conn(), [&] { app::UserRow u = app::ReadUser(conn(), dispenser); u.userType = "1"; return u; }(), "").done());
  // The same change from job 1 to job 2 was refused in the table above with kNoManagerLeft; it
  // passes now only because the former dispenser has just been given job code 1.
  app::UserRow m = app::ReadUser(conn(), manager);
  m.userType = QStringLiteral("2");
  EXPECT_TRUE(app::EditUser(conn(), m, QString()).done());
}

// An edit posted over a row another workstation changed since the list read it: a cell
// changed here and there is refused and writes nothing (the row as stored is kept, the
// password too); a change there to another cell is kept beside this one's.
TEST_P(AdminTest, EditingAUserChangedElsewhereIsRefusedOnlyOnTheCellsChangedHere) {
  using S = app::UserChangeStatus;
  const qint64 dispenser = userId("2");
  // The row as this workstation's list read it. It is handed to EditUser beside the changed row,
  // so that cells changed here can be told from cells that are merely out of date.
  const app::UserRow seen = app::ReadUser(conn(), dispenser);
  struct Case {
    const char* what;
    const char* column;
    const char* value;
    bool refused;  // the column is one this edit changes
  } cases[] = {
      {"given name", "family", "حميد", true},
      {"job code", "user_type", "4", true},
      {"family name", "name", "کريمي نژاد", false},
      {"user code", "username", "22", false},
  };
  // Each case starts from the row as in seen; the UPDATE at the end of the loop restores it,
  // otherwise one case's leftovers would look like a foreign change in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other workstation's change, then this one's edit of the job code and the given
    // name as it saw the row.
    conn().exec(QStringLiteral("UPDATE \"u\" SET \"%1\" = ? WHERE \"id\" = ?").arg(QLatin1String(c.column)),
                {QString::fromUtf8(c.value), dispenser});
    const app::UserRow elsewhere = app::ReadUser(conn(), dispenser);
    // Built from the old reading, so name and username carry stale values. In the family name case
    // mine still holds the short name while the row holds the longer one, and the longer one must
    // survive because mine does not differ from seen there.
    app::UserRow mine = seen;
    mine.userType = QStringLiteral("3");
    mine.family = QStringLiteral("نام من");
    // A new password goes along only with the edits that must be refused. The login with 1234
    // after the loop would fail if one of them had written it.
    const app::UserChangeResult r = app::EditUser(conn(), mine, c.refused ? QStringLiteral("pw") : QString(), seen);
    const app::UserRow after = app::ReadUser(conn(), dispenser);
    if (c.refused) {
      EXPECT_EQ(r.status, S::kChangedElsewhere);
      EXPECT_FALSE(r.message.isEmpty());
      // All four cells are compared with the row after the foreign change, not with seen: a
      // refusal must neither write this edit nor undo the other one.
      EXPECT_EQ(after.family, elsewhere.family);
      EXPECT_EQ(after.name, elsewhere.name);
      EXPECT_EQ(after.username, elsewhere.username);
      EXPECT_EQ(after.userType, elsewhere.userType);
    } else {
      EXPECT_TRUE(r.done()) << r.message.toStdString();
      EXPECT_EQ(after.family, mine.family) << "this edit is kept";
      EXPECT_EQ(after.userType, mine.userType);
      EXPECT_EQ(after.name, elsewhere.name) << "the other workstation's is kept";
      EXPECT_EQ(after.username, elsewhere.username);
    }
    // Put back as seen for the next case.
    conn().exec(QStringLiteral("UPDATE \"u\" SET \"family\" = ?, \"name\" = ?, \"username\" = ?, \"user_type\" = ? "
                               "WHERE \"id\" = ?"),
                {seen.family, seen.name, seen.username, seen.userType, dispenser});
  }
  app::LoginService login(conn());
  EXPECT_EQ(login.attempt("2", "1234").status, app::LoginService::Ok) << "no refused edit set the password";
  login.logout();
  // Unchanged since read: the edit is posted; deleted since, refused.
  app::UserRow mine = seen;
  // Only the job code differs from seen, and the stored row equals seen again after the last case,
  // so nothing stands in the way of the edit.
  mine.userType = QStringLiteral("3");
  EXPECT_TRUE(app::EditUser(conn(), mine, QString(), seen).done());
  EXPECT_EQ(app::ReadUser(conn(), dispenser).userType, "3");
  // With the row gone there is nothing to compare with or to write to, and the edit must not
  // report success.
  conn().exec(QStringLiteral("DELETE FROM \"u\" WHERE \"id\" = ?"), {dispenser});
  EXPECT_FALSE(app::EditUser(conn(), mine, QString(), seen).done()) << "a user deleted meanwhile";
}

// DeleteUser takes the row to delete and the id of the user who is deleting. The steps build on
// each other: the number of managers goes from one to two and back to one.
TEST_P(AdminTest, DeletingYourselfOrTheLastManagerIsRefused) {
  using S = app::UserChangeStatus;
  const qint64 manager = userId("1"), dispenser = userId("2");
  const app::UserRow managerRow = app::ReadUser(conn(), manager), dispenserRow = app::ReadUser(conn(), dispenser);
  // Both reasons apply here, since this is also the only manager; deleting oneself is the one
  // reported. The next line has the dispenser delete the same row, which leaves the missing
  // manager as the reason.
  EXPECT_EQ(app::DeleteUser(conn(), managerRow, manager).status, S::kDeletingSelf);
  EXPECT_EQ(app::DeleteUser(conn(), managerRow, dispenser).status, S::kNoManagerLeft);
  EXPECT_EQ(count("u"), 2);
  ASSERT_TRUE(app::AddUser(conn(), user("5", "1", "نيما", "فرهادي"), "pw").done());
  EXPECT_TRUE(app::DeleteUser(conn(), managerRow, dispenser).done()) << "another manager remains";
  // The row read at the start is used a second time, as a list that was not refreshed would do; it
  // must be reported as not found rather than as done.
  EXPECT_EQ(app::DeleteUser(conn(), managerRow, dispenser).status, S::kNotFound);
  // User "5" has become the only manager, so the rule protects whoever is last, not the manager of
  // the demo.
  EXPECT_EQ(app::DeleteUser(conn(), app::ReadUser(conn(), userId("5")), dispenser).status, S::kNoManagerLeft);
  EXPECT_TRUE(app::DeleteUser(conn(), dispenserRow, userId("5")).done());
  EXPECT_EQ(count("u"), 1);
}

// A user logged in at another workstation keeps the rights of that login for the run, so
// the row is not deleted under it: refused while logged in, deleted after the logout; a
// deleted user's login then fails as a wrong one.
TEST_P(AdminTest, AUserLoggedInElsewhereIsNotDeleted) {
  using S = app::UserChangeStatus;
  const qint64 manager = userId("1"), dispenser = userId("2");
  // A connection of its own stands for the other workstation; a login made through conn() would
  // not be one made elsewhere.
  auto station = testdb_->connect();
  app::LoginService login(*station);
  ASSERT_EQ(login.attempt(QStringLiteral("2"), QStringLiteral("1234")).status, app::LoginService::Ok);

  const app::UserRow listed = app::ReadUser(conn(), dispenser);
  const app::UserChangeResult refused = app::DeleteUser(conn(), listed, manager);
  EXPECT_EQ(refused.status, S::kLoggedIn);
  EXPECT_EQ(refused.message, QStringLiteral("اين کاربر اکنون در ايستگاه ديگري وارد برنامه شده است؛ پس از خروج او از "
                                            "برنامه مي توان آن را حذف کرد."));
  EXPECT_EQ(count("u"), 2);

  login.logout();
  // The row read before the refusal still serves, since neither the refusal nor the logout changed
  // the user's data.
  EXPECT_TRUE(app::DeleteUser(conn(), listed, manager).done()) << "logged out: the row goes";
  EXPECT_EQ(count("u"), 1);
  EXPECT_EQ(login.attempt(QStringLiteral("2"), QStringLiteral("1234")).status, app::LoginService::WrongCredentials);
  EXPECT_FALSE(login.loggedIn());
}

// The code is kept in a single row: setting it must update that row when it exists and insert one
// when the table is empty, and reading an empty table gives an empty text.
TEST_P(AdminTest, AccessCodeIsSetOnItsFirstRowOrCreatesIt) {
  EXPECT_EQ(app::ReadAccessCode(conn()), "4321");
  // The apostrophe and the percent sign would break or alter a statement put together as text, so
  // they must come back unchanged.
  app::SetAccessCode(conn(), "it's 99%");
  EXPECT_EQ(app::ReadAccessCode(conn()), "it's 99%");
  EXPECT_EQ(count("ADASTR"), 1);
  conn().exec("DELETE FROM \"ADASTR\"");
  EXPECT_EQ(app::ReadAccessCode(conn()), "");
  app::SetAccessCode(conn(), "77");
  EXPECT_EQ(app::ReadAccessCode(conn()), "77");
  EXPECT_EQ(count("ADASTR"), 1);
}

// Without stock means that the quantities are zero as numbers. A negative stock is still stock,
// and so is half a unit, which a comparison in whole numbers could lose.
TEST_P(AdminTest, GoodsWithoutStockAreMarkedNotInUseByNumber) {
  const QString drug = QStringLiteral("دارو");
  const qint64 zero = goodsWith(drug, {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"});
  // The two figures lie at different locations and cancel out: the total is 0 although neither
  // location is empty.
  const qint64 cancelling = goodsWith(drug, {"1.5", "0", "0", "-1.5", "0", "0", "0", "0", "0", "0", "0"});
  const qint64 half = goodsWith(drug, {"0", "0", "0", "0.5", "0", "0", "0", "0", "0", "0", "0"});
  const qint64 negative = goodsWith(drug, {"0", "0", "0", "-1", "0", "0", "0", "0", "0", "0", "0"});
  EXPECT_EQ(app::DeactivateGoodsWithoutStock(conn()), 2);
  EXPECT_EQ(column(zero, "USABLE"), goods::kUsableNo);
  EXPECT_EQ(column(cancelling, "USABLE"), goods::kUsableNo) << "1.5 - 1.5 is zero as a number";
  EXPECT_EQ(column(half, "USABLE"), goods::kUsableYes);
  EXPECT_EQ(column(negative, "USABLE"), goods::kUsableYes);
}

// Zeroing: each choice over negatives, fractions and sub-pharmacy stock; the totals
// agree afterwards and the log row is written with it.
TEST_P(AdminTest, ZeroingEachChoiceKeepsTheTotals) {
  const QString drug = QStringLiteral("دارو"), cosmetic = QStringLiteral("لوازم آرايشي-بهداشتي");
  // Negatives, fractions and zeros spread over stores and other locations. They add up to -1.6, so
  // a total that was not recomputed after a partial zeroing would disagree with the locations.
  const std::vector<const char*> figures = {"2.5", "-1", "0.3", "-7.25", "4", "0.1", "0", "0", "-2", "0", "1.75"};
  // One choice of the zeroing window. No group means all groups; storesOnly leaves the locations
  // after kStore3 alone. The minimums are reset only when everything is zeroed: neither a single
  // group nor the stores alone does it.
  struct Case {
    const char* what;
    std::optional<QString> group;
    bool storesOnly;
    bool drugZeroed, cosmeticZeroed;
    bool minimumsReset;
  } cases[] = {
      {"همه", std::nullopt, false, true, true, true},
      {"دارو", drug, false, true, false, false},
      {"stores only, همه", std::nullopt, true, true, true, false},
      {"stores only, آرايشي", cosmetic, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The goods are made anew for each case while the log is left to grow, which is why four rows
    // are expected after the loop.
    conn().exec("DELETE FROM \"D\"");
    const qint64 d = goodsWith(drug, figures), k = goodsWith(cosmetic, figures);
    // Three different values that are not the reset values, so an untouched column reads 5, 6 or 7
    // and cannot be mistaken for a reset one. The goods are also marked not in use, to show that
    // the zeroing does not pass over them.
    conn().exec("UPDATE \"D\" SET \"MINTOT\" = 5, \"MINDUR\" = 6, \"SEFARESH\" = 7, \"USABLE\" = ?", {goods::kUsableNo});
    const int logsBefore = count(app::kZeroingLogTable);
    app::ZeroingRequest r;
    r.group = c.group;
    r.storesOnly = c.storesOnly;
    r.date = "1403/01/15";
    r.time = "10:20:30";
    // Two blanks between the names on purpose: the log must return the operator's name as given,
    // without tidying it.
    r.operatorName = QStringLiteral("مريم  احمدي");
    r.operatorId = userId("1");
    app::ZeroStock(conn(), r);
    EXPECT_EQ(count(app::kZeroingLogTable), logsBefore + 1);
    // Both goods are checked in each case, the one outside the chosen group as well, since it must
    // keep its figures and minimums.
    for (auto [cod1, zeroed] : {std::pair{d, c.drugZeroed}, std::pair{k, c.cosmeticZeroed}}) {
      const goods::StockLevels s = goods::ReadStock(conn(), cod1);
      EXPECT_TRUE(s.totalsAgree()) << cod1;
      for (int i = 0; i < goods::kLocationCount; ++i) {
        const bool store = i <= int(Location::kStore3);
        // An unzeroed location must hold its original figure exactly. With stores only, the first
        // store goes from 2.5 to 0, while 1.75 at the last location stays.
        const Quantity expected = zeroed && (store || !c.storesOnly) ? Quantity() : Q(figures[size_t(i)]);
        EXPECT_EQ(s.location[size_t(i)], expected) << goods::LocationColumn(Location(i)).toStdString();
      }
      EXPECT_EQ(column(cod1, "MINTOT"), zeroed && c.minimumsReset ? "10000" : "5");
      EXPECT_EQ(column(cod1, "MINDUR"), zeroed && c.minimumsReset ? "10000" : "6");
      EXPECT_EQ(column(cod1, "SEFARESH"), zeroed && c.minimumsReset ? "1" : "7");
      EXPECT_EQ(column(cod1, "USABLE"), goods::kUsableNo) << "not-in-use rows are zeroed as well and stay so";
    }
  }
  const QVector<app::ZeroingLogRow> log = app::ReadZeroingLog(conn());
  ASSERT_EQ(log.size(), 4);
  EXPECT_EQ(log.back().operatorName, QStringLiteral("مريم  احمدي"));
  EXPECT_EQ(log.back().date, "1403/01/15");
  EXPECT_EQ(log.back().time, "10:20:30");
}

TEST_P(AdminTest, AFailedZeroingLeavesNeitherLogNorStockChanged) {
  const qint64 d = goodsWith(QStringLiteral("دارو"), {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11.5"});
  // Takes the hook away however the test is left, a failed assertion included; left in place it
  // would run in later tests' zeroings, with captures that no longer exist.
  struct Clear {
    ~Clear() { app::SetZeroingHookForTesting({}); }
  } clear;
  app::SetZeroingHookForTesting([](db::Connection& c) {
    // The goods rows are written by now: they must come back.
    EXPECT_EQ(c.scalar("SELECT \"SUPPLY\" FROM \"D\"").toInt(), 0);
    // Stands for a breakdown after the goods were written and before the commit, the moment at
    // which only a rollback can bring the stock back.
    throw db::DbError(QStringLiteral("قطع برق"));
  });
  app::ZeroingRequest r;
  r.date = "1403/01/15";
  r.time = "10:20:30";
  EXPECT_THROW(app::ZeroStock(conn(), r), db::DbError);
  EXPECT_EQ(count(app::kZeroingLogTable), 0);
  // 1 to 10 make 55, and 11.5 more give 66.5: the total from before the zeroing.
  EXPECT_EQ(goods::ReadStock(conn(), d).supply, Q("66.5"));
  // A depth of 0 shows that the exception closed the transaction; one left open would swallow
  // later work on this connection.
  EXPECT_EQ(conn().transactionDepth(), 0);
}

// The log lives apart from the print staging that the goods-request reports clear.
TEST_P(AdminTest, TheZeroingLogSurvivesAStagingClear) {
  app::ZeroingRequest r;
  r.date = "1403/01/15";
  r.time = "10:20:30";
  r.operatorName = "x";
  app::ZeroStock(conn(), r);
  // The staging table is made here by hand; the dialect replaces {ID} with its own kind of
  // automatic key, so one statement serves both backends.
  conn().exec(db::Dialect(GetParam()).expand(
      "CREATE TABLE \"APRIN12\" (\"RID\" {ID}, \"TARIKG\" VARCHAR(10), \"NBE\" VARCHAR(60), \"OPRATO\" VARCHAR(60))"));
  // Staging a header is what clears the earlier print rows. The zeroing logged above must still be
  // there afterwards.
  db::StagePrintHeader(conn(), "APRIN12", -1, {{"NBE", "goods request"}});
  EXPECT_EQ(app::ReadZeroingLog(conn()).size(), 1);
}

// A sale registered by another workstation while the zeroing runs waits for it and then
// moves the zeroed row: the row stays consistent.
TEST_P(AdminTest, ASaleDuringTheZeroingLeavesAConsistentRow) {
  const qint64 d = goodsWith(QStringLiteral("دارو"), {"0", "0", "0", "10", "2", "0", "0", "0", "0", "0", "0"});
  const qint64 other = goodsWith(QStringLiteral("دارو"), {"0", "0", "0", "3", "0", "0", "0", "0", "0", "0", "0"});
  // Declared outside the hook because it starts there but can finish only after ZeroStock has
  // returned; joining it inside the hook would wait for ever, as the sale waits for the zeroing.
  std::thread sale;
  std::atomic<bool> saleDone{false};
  // An exception that left the thread function would end the whole test program, so its text is
  // carried out here and read only after the join.
  std::string saleError;
  struct Clear {
    ~Clear() { app::SetZeroingHookForTesting({}); }
  } clear;
  app::SetZeroingHookForTesting([&](db::Connection&) {
    sale = std::thread([&] {
      try {
        auto cn = testdb_->connect();
        // Two items in code order, as registration takes them.
        db::Transaction tx(*cn);
        testsupport::StageStock(*cn, d, StockMove::Take(Location::kPharmacy, Q("2")));
        testsupport::StageStock(*cn, other, StockMove::Take(Location::kPharmacy, Q("1")));
        tx.commit();
      } catch (const std::exception& e) {
        saleError = e.what();
      }
      saleDone = true;
    });
    // Time for the sale to connect and reach the rows the zeroing holds. The flag is set after the
    // commit or a failure, so finding it still false means that the sale is neither through nor
    // refused.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(saleDone) << "the sale waits for the zeroing";
  });
  app::ZeroingRequest r;
  r.date = "1403/01/15";
  r.time = "10:20:30";
  app::ZeroStock(conn(), r);
  sale.join();
  EXPECT_EQ(saleError, "");
  const goods::StockLevels s = goods::ReadStock(conn(), d);
  EXPECT_TRUE(s.totalsAgree());
  // The order shows in the result: zeroed first and sold afterwards gives 0 - 2 = -2. A sale
  // before the zeroing would leave 0, and one working on the old figure would leave 10 - 2 = 8.
  EXPECT_EQ(s.at(Location::kPharmacy), Q("-2"));
  EXPECT_EQ(s.supply, Q("-2"));
  EXPECT_EQ(goods::ReadStock(conn(), other).supply, Q("-1"));
}

TEST_P(AdminTest, PhoneBookFiltersBindTypedTextAndKeepEmptyColumns) {
  // SaveContact fills in the id of the contact it stores, which is how the cases below name the
  // rows they expect.
  auto add = [&](std::array<QString, app::kContactFieldCount> f) {
    app::Contact c;
    c.fields = f;
    app::SaveContact(conn(), c);
    return c.id;
  };
  const qint64 noFax = add({"علي", "رضايي", "پخش البرز", "021555", "", "", "0912", ""});
  const qint64 percent = add({"", "", "50% تخفيف", "1", "2", "3", "4", "a@b.c"});
  const qint64 quote = add({"Sean", "O'Neil", "Acme_Co", "1", "2", "3", "4", "x@y.z"});
  // Inserted past SaveContact with the company alone, so its other columns were never written, not
  // even with an empty text. A filter that compared every column would lose this contact.
  const qint64 neverFilled = db::InsertRow(conn(), "T", {{"NSH", QStringLiteral("پخش دارو")}}, "RID").toLongLong();
  // Returns the ids in the order found, and the comparison below is sensitive to it: the expected
  // lists are in the order of insertion.
  auto ids = [&](std::array<QString, app::kContactFieldCount> filters) {
    QList<qint64> out;
    for (const app::Contact& c : app::FindContacts(conn(), filters)) out << c.id;
    return out;
  };
  // One typed filter on one column and the contacts it must find. Text matches from the start of
  // the column, the LIKE wildcards count as plain characters, and variant letters are folded: a
  // Persian yeh finds the Arabic one, a non-joiner finds a blank.
  struct Case {
    const char* what;
    int column;
    const char* text;
    QList<qint64> expected;
  } cases[] = {
      {"no filter lists contacts with empty columns too", 0, "", {noFax, percent, quote, neverFilled}},
      {"a filter on another column keeps the contact without a fax", 2, "پخش", {noFax, neverFilled}},
      {"the first letters of the company", 2, "پخش ا", {noFax}},
      {"% is literal", 2, "50%", {percent}},
      {"% alone matches only a percent sign", 2, "%", {}},
      {"_ is literal", 2, "Acme_", {quote}},
      {"_ alone is no wildcard", 2, "_", {}},
      {"a quote is literal", 1, "O'Neil", {quote}},
      {"a prefix, not a substring", 1, "Neil", {}},
      {"mobile prefix", 6, "09", {noFax}},
      {"the Persian yeh finds the Arabic yeh stored", 1, "رضا\u06CC\u06CC", {noFax}},
      {"a non-joiner finds the blank stored", 2, "پخش\u200Cالب", {noFax}},
      {"the Persian yeh after a percent sign", 2, "50% تخف\u06CC", {percent}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The other filters stay empty, and an empty filter restricts nothing.
    std::array<QString, app::kContactFieldCount> f;
    f[size_t(c.column)] = QString::fromUtf8(c.text);
    EXPECT_EQ(ids(f), c.expected);
  }
  // Editing and deleting.
  app::Contact changed = app::FindContacts(conn(), {})[0];
  // The first contact listed is the one without a fax. Its id is set, so saving updates the row,
  // and the comparison after reading again covers all its fields.
  changed.fields[5] = "021556";
  app::SaveContact(conn(), changed);
  EXPECT_EQ(app::FindContacts(conn(), {})[0], changed);
  // The contact is read again before the deletion, because DeleteContact is given the whole
  // contact and the copy from the start lacks the number just added.
  for (const app::Contact& c : app::FindContacts(conn(), {}))
    if (c.id == noFax) EXPECT_TRUE(app::DeleteContact(conn(), c));
  EXPECT_EQ(ids({}), QList<qint64>({percent, quote, neverFilled}));
}

// A backup opens with the same rows; a folder that cannot be written gives an error and
// leaves no file.
// A contact deleted on another workstation is not reported as stored.
TEST_P(AdminTest, SavingAContactDeletedElsewhereIsRefused) {
  app::Contact c;
  c.fields[0] = QStringLiteral("علي");
  app::SaveContact(conn(), c);
  ASSERT_TRUE(app::DeleteContact(conn(), c));
  // The id from the first save is still in c, so this save is an update of a row that is gone. It
  // must throw rather than fall back on inserting a new contact.
  c.fields[2] = QStringLiteral("پخش البرز");
  EXPECT_THROW(app::SaveContact(conn(), c), db::DbError);
  EXPECT_EQ(count("T"), 0) << "nothing written in its place";
}

TEST_P(AdminTest, BackupRestoresWithTheRowsAndFailsCleanly) {
  // The access code and a third user are marks that the demo does not have; finding them in the
  // copy proves that it holds the current rows.
  app::SetAccessCode(conn(), "backup-check");
  app::AddUser(conn(), user("33", "2", "ب", "پ"), "pw");
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = app::BackupFileName("1402/05/17", "14:32:09");
  // The slashes and colons of date and time become blanks, as Windows does not allow them in a
  // file name.
  EXPECT_EQ(name, "Backup-1402 05 17-14 32 09");
  const QString path = app::BackupPath(dir.path(), name);
  const app::BackupResult r = app::TakeBackup(testdb_->settings(), path);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_TRUE(QFile::exists(path));
  // Hidden files are listed too, so a temporary file with a leading dot would not go unnoticed.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name})) << "no temporary file left";

  if (GetParam() == db::Dialect::SQLite) {
    // A plain file, as the backup's check left it: not in WAL mode (its header's write
    // and read versions 1), so it is whole without -wal and -shm files beside it.
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The write and read versions are the bytes at offsets 18 and 19 of an SQLite file, so the
    // first 20 bytes are enough; WAL mode would show 2 in both.
    const QByteArray header = raw.read(20);
    raw.close();
    ASSERT_EQ(header.size(), 20);
    EXPECT_EQ(int(header[18]), 1) << "write version";
    EXPECT_EQ(int(header[19]), 1) << "read version";
    db::Connection copy(db::ConnectionSettings::sqlite(path));
    ASSERT_TRUE(copy.open());
    EXPECT_EQ(copy.scalar("SELECT \"DASTRE\" FROM \"ADASTR\"").toString(), "backup-check");
    EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM \"u\"").toInt(), 3);
  } else {
    // Restored into a new database of the same server.
    const db::ConnectionSettings s = testdb_->settings();
    // The process id in the name keeps test runs on one server from restoring into each other's
    // database.
    const QString target = QStringLiteral("restore_%1").arg(QCoreApplication::applicationPid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The PostgreSQL tools take the password from this variable, so they do not stop to ask for it
    // and it does not appear among their arguments.
    env.insert("PGPASSWORD", s.password);
    // Gives an empty text on exit code 0 and the program's error output otherwise, so that a
    // failed comparison with "" prints the reason.
    auto run = [&](const QString& program, const QStringList& args) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start(program, args);
      p.waitForFinished(60000);
      return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAllStandardError());
    };
    const QStringList server = {"-h", s.host, "-p", QString::number(s.port), "-U", s.user};
    // Clears what a broken-off run with the same process id may have left. The result is ignored,
    // because this is only preparation.
    run("dropdb", server + QStringList{"--if-exists", target});
    ASSERT_EQ(run("createdb", server + QStringList{target}), "");
    ASSERT_EQ(run("pg_restore", server + QStringList{"-d", target, path}), "");
    db::ConnectionSettings restored = s;
    restored.database = target;
    {
      // The inner block ends this connection before dropdb runs: PostgreSQL refuses to drop a
      // database that still has a session.
      db::Connection copy(restored);
      ASSERT_TRUE(copy.open());
      EXPECT_EQ(copy.scalar("SELECT \"DASTRE\" FROM \"ADASTR\"").toString(), "backup-check");
      EXPECT_EQ(copy.scalar("SELECT COUNT(*) FROM \"u\"").toInt(), 3);
      copy.close();
    }
    run("dropdb", server + QStringList{target});
  }

  // A folder under a regular file cannot exist, whoever runs the tests.
  const QString blocker = dir.filePath("plain-file");
  QFile f(blocker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString bad = app::BackupPath(blocker + "/sub", name);
  const app::BackupResult failed = app::TakeBackup(testdb_->settings(), bad);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.message.startsWith(QStringLiteral("نسخه پشتيبان گرفته نشد."))) << failed.message.toStdString();
  EXPECT_FALSE(QFile::exists(bad));
  // A folder that exists but refuses the file (a read-only file system is not at hand;
  // a target name that is a folder stands in): the copy is removed, nothing keeps the name.
  QDir(dir.path()).mkdir("taken");
  // The target is an existing folder, so the copy cannot take its name. The listing below shows
  // files only: the good backup from before and the blocking file must be all there is.
  const app::BackupResult onFolder = app::TakeBackup(testdb_->settings(), dir.filePath("taken"));
  EXPECT_FALSE(onFolder.ok);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name, "plain-file"}));
  // A folder left empty or typed without its full path is refused, nothing written.
  for (const QString& folder : {QString(), QStringLiteral("  "), QStringLiteral("backups")}) {
    SCOPED_TRACE(folder.toStdString());
    // An empty folder joined to the name with a slash would point to the root of the file system,
    // hence the check there as well as at the path itself.
    const QString unsure = app::BackupPath(folder, name);
    const app::BackupResult refused = app::TakeBackup(testdb_->settings(), unsure);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.message.startsWith(QStringLiteral("نسخه پشتيبان گرفته نشد."))) << refused.message.toStdString();
    EXPECT_FALSE(QFile::exists(QDir::rootPath() + name));
    EXPECT_FALSE(QFile::exists(unsure));
    // Tidies up in case the check above failed, so that a stray copy in the root does not make the
    // next round fail too.
    QFile::remove(QDir::rootPath() + name);
  }
}

// pg_dump waits for every table's lock; a session holding one for good would keep the
// backup running for ever.  It ends at its time-out with the reason, and nothing is left.
TEST_P(AdminTest, ABackupHeldByALockEndsAtItsTimeOut) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "the SQLite copy is one statement without pg_dump";
  // ACCESS EXCLUSIVE conflicts even with the light lock pg_dump takes for reading, so the dump
  // cannot get past this table while the transaction is open.
  auto holder = testdb_->connect();
  holder->exec(QStringLiteral("BEGIN"));
  holder->exec(QStringLiteral("LOCK TABLE \"u\" IN ACCESS EXCLUSIVE MODE"));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = app::BackupPath(dir.path(), app::BackupFileName("1402/05/17", "14:32:09"));
  app::BackupControl control;
  control.timeoutSeconds = 2;
  const app::BackupResult r = app::TakeBackup(testdb_->settings(), path, control);
  EXPECT_FALSE(r.ok);
  // A time-out is not a stop by the user: both end without a backup, but they are reported apart.
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.message, app::BackupTimedOut(2));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no copy, no temporary file";
  // pg_dump was asked to end, and cancelled its statement on the server: while the lock
  // is still held, its session stops waiting for it (the cancel travels on its own).
  int waiting = -1;
  // Starts at -1 so that the query runs at least once, then asks every 20 ms for up to 15 seconds
  // until no session of this database waits for a lock. The rollback must come after the loop:
  // releasing the lock earlier would end the waiting by itself and prove nothing.
  for (QDeadlineTimer t(15000); !t.hasExpired() && waiting != 0; QThread::msleep(20))
    waiting = conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid "
                                         "WHERE NOT l.granted AND a.datname = current_database()"))
                  .toInt();
  holder->exec(QStringLiteral("ROLLBACK"));
  EXPECT_EQ(waiting, 0);
}

// Leaving the window stops a running backup: the copy ends and is removed.
TEST_P(AdminTest, AStoppedBackupLeavesNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = app::BackupPath(dir.path(), app::BackupFileName("1402/05/17", "14:32:09"));
  app::BackupControl control;
  // The flag is already set when the backup starts, so the outcome does not depend on how fast the
  // copy runs. It is shared, which lets a caller keep hold of it and set it while the backup
  // works.
  control.stop = std::make_shared<std::atomic<bool>>(true);
  const app::BackupResult r = app::TakeBackup(testdb_->settings(), path, control);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each test above runs once per backend; GetParam() tells it which dialect it has, and the
// backend's name becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, AdminTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
