// The till's cash book (entries, search, totals and balance, titles), the till totals
// and the two till reports with their sums of customer returns, on both databases.
#include <gtest/gtest.h>

#include <set>

#include "db/dataset.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/tables.h"
#include "printing/report_data.h"
#include "printing/report_layout.h"
#include "printing/report_request.h"
#include "tests/support/listed_row.h"
#include "tests/till/till_fixture.h"
#include "till/core/cash_book.h"
#include "till/core/till_reports.h"

namespace {

using namespace till;
using tilltest::kToday;

// Adds the cash book's tables to the till fixture and gives two shortcuts: add() stores an entry
// by way of the field check, keys() runs a search statement and returns the keys it lists.
// TillReportsDb builds on this class, so its tests have the same tables.
class CashBookDb : public tilltest::TillDb {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({tilltest::TillDb::migrations(), CashBookMigrations()});
  }
  // Goes through CheckCashEntry, so a test row must pass the same rules as typed texts.
  // EXPECT_TRUE does not stop the test, hence the second look at c.entry before it is
  // dereferenced; a refused entry gives -1.
  qint64 add(const CashEntryTexts& t) {
    const CashEntryCheck c = CheckCashEntry(t);
    EXPECT_TRUE(c.entry) << c.message.toStdString();
    return c.entry ? AddCashEntry(conn(), *c.entry) : -1;
  }
  // The keys come back in the order the statement lists its rows, so comparing the vector with an
  // expected one checks order and duplicates as well as content. No rows give an empty vector,
  // because first() is then false.
  std::vector<qint64> keys(const TillStatement& s) {
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [n, v] : s.binds) ds.bind(n, v);
    ds.open();
    std::vector<qint64> all;
    for (bool ok = ds.first(); ok; ok = ds.next()) all.push_back(ds.value(QStringLiteral("PRIMAR")).toLongLong());
    return all;
  }
};

TEST(CashEntryCheckTest, RefusesWhatIsNoEntry) {
  // The texts stand in the order date, paid, received, title, code, first group. The cases below
  // depend on that order, since the struct is filled by position.
  const CashEntryTexts good{"1403/08/20", "", "500000", "اجاره", "12", "هزينه", "", "", ""};
  // Each case carries one fault, so the field reported back can only come from that fault. With
  // neither amount given the paid field is the one named, though an amount in either field would
  // do.
  struct Case {
    const char* what;
    CashEntryTexts texts;
    CashField field;
  } cases[] = {
      {"no title", {"1403/08/20", "", "500000", "", "12", "", "", "", ""}, CashField::kTitle},
      {"no code", {"1403/08/20", "", "500000", "اجاره", "", "", "", "", ""}, CashField::kCode},
      {"code not a number", {"1403/08/20", "", "500000", "اجاره", "1a", "", "", "", ""}, CashField::kCode},
      {"no amount", {"1403/08/20", "", "", "اجاره", "12", "", "", "", ""}, CashField::kPaid},
      {"negative amount", {"1403/08/20", "-5", "", "اجاره", "12", "", "", "", ""}, CashField::kPaid},
      {"decimal amount", {"1403/08/20", "", "12.5", "اجاره", "12", "", "", "", ""}, CashField::kReceived},
      {"day 31 of month 7", {"1403/07/31", "", "1", "اجاره", "12", "", "", "", ""}, CashField::kDate},
      {"month 13", {"1403/13/01", "", "1", "اجاره", "12", "", "", "", ""}, CashField::kDate},
      {"empty date mask", {"    /  /  ", "", "1", "اجاره", "12", "", "", "", ""}, CashField::kDate},
      // Two such amounts would no longer add up within 64 bits.
      {"paid beyond the limit", {"1403/08/20", "1000000000000000", "", "اجاره", "12", "", "", "", ""}, CashField::kPaid},
      {"received beyond 64 bits", {"1403/08/20", "", "99999999999999999999", "اجاره", "12", "", "", "", ""},
       CashField::kReceived},
  };
  // c.what is attached to each expectation because the loop goes on after a failure; without it
  // the output would not tell which row of the table failed.
  for (const Case& c : cases) {
    const CashEntryCheck r = CheckCashEntry(c.texts);
    EXPECT_FALSE(r.entry) << c.what;
    EXPECT_EQ(r.field, c.field) << c.what;
    EXPECT_FALSE(r.message.isEmpty()) << c.what;
  }
  const CashEntryCheck ok = CheckCashEntry(good);
  // Must be an ASSERT: the lines after it dereference the entry, which is empty when the check
  // refuses.
  ASSERT_TRUE(ok.entry);
  EXPECT_EQ(ok.entry->received, 500000);
  EXPECT_FALSE(ok.entry->paid.has_value());
  // Fifteen nines are the limit itself and are accepted, with the thousands separators read away.
  // The table above holds the next number, 1000000000000000, which is refused, so both sides of
  // the limit are covered.
  EXPECT_EQ(CheckCashEntry({"1403/08/20", "999,999,999,999,999", "", "اجاره", "12", "", "", "", ""}).entry->paid,
            kMaxCashAmount);
  // Zero is an amount; Persian digits are read.
  EXPECT_TRUE(CheckCashEntry({"۱۴۰۳/۰۸/۲۰", "0", "", "اجاره", "۱۲", "", "", "", ""}).entry);
}

TEST_P(CashBookDb, SearchTotalsAndBalanceAbove32Bits) {
  // 3000000000 is more than a signed 32-bit number holds (2147483647), so a sum or a column
  // narrowed to 32 bits on either database would show here. The last of the four entries lies
  // outside the month searched below.
  add({"1403/08/01", "", "3000000000", "فروش آزاد", "120", "درآمد", "", "", ""});
  add({"1403/08/10", "1000000000", "", "اجاره", "315", "هزينه", "", "", "مهر"});
  add({"1403/08/15", "250000", "", "قبض برق", "316", "هزينه", "", "", ""});
  add({"1403/09/02", "", "70000", "فروش آزاد", "120", "درآمد", "", "", ""});

  // Filled by position: from, to, three groups, code, title. Both dates count as part of the
  // range, which is why the entry of 1403/08/01 is among the three found and the one of 1403/09/02
  // is not.
  CashSearch month{"1403/08/01", "1403/08/30", "", "", "", "", ""};
  EXPECT_EQ(keys(CashSearchStatement(month)).size(), 3u);
  CashTotals t = CashBookTotals(conn(), month);
  // Received is the one sale, 3000000000; paid is 1000000000 + 250000 = 1000250000; the balance is
  // received less paid, 1999750000.
  EXPECT_EQ(t.received, 3000000000LL);
  EXPECT_EQ(t.paid, 1000250000LL);
  EXPECT_EQ(t.balance(), 1999750000LL);

  // Group and title by prefix, code contained.
  CashSearch costs = month;
  // The prefix fits the group of the entries with codes 315 and 316. The conditions narrow each
  // other: adding the code "16" leaves only 316, where it stands inside the code and not at its
  // start.
  costs.group1 = QStringLiteral("هزي");
  EXPECT_EQ(keys(CashSearchStatement(costs)).size(), 2u);
  costs.code = QStringLiteral("16");
  EXPECT_EQ(keys(CashSearchStatement(costs)).size(), 1u);
  // The code has to go before the title is set: the rent entry has code 315, which does not
  // contain "16", and both conditions together would find nothing.
  costs.code.clear();
  costs.title = QStringLiteral("اجا");
  EXPECT_EQ(CashBookTotals(conn(), costs).paid, 1000000000LL);

  // Nothing matches: both totals 0 and a balance of 0, no failure.
  CashSearch none = month;
  none.title = QStringLiteral("هيچ");
  t = CashBookTotals(conn(), none);
  EXPECT_EQ(t.received, 0);
  EXPECT_EQ(t.paid, 0);
  EXPECT_EQ(t.balance(), 0);

  // Enter in the to-date: a range, or every entry with both dates empty.
  EXPECT_EQ(keys(CashRangeStatement("1403/08/10", "1403/09/30")).size(), 3u);
  EXPECT_EQ(keys(CashRangeStatement("    /  /  ", "    /  /  ")).size(), 4u);
}

// The search fields' wildcard characters are plain text: "%", "_" and the escape "\"
// typed into a title, a group or the code find only what holds them.
TEST_P(CashBookDb, WildcardCharactersTypedIntoTheSearchAreSearchedForAsTheyStand) {
  // The entries come in pairs, one holding the special character and one that would be found too
  // if the character acted as a wildcard: "50%" would also fit "500 ...", "a_" would also fit
  // "axb". "cd" is the partner of "c\d", for a backslash that gets swallowed as an escape.
  const qint64 percent = add({"1403/08/01", "1000", "", "50% تخفيف", "120", "تخفيف%", "", "", ""});
  const qint64 fifty = add({"1403/08/02", "1000", "", "500 تخفيف", "121", "تخفيفها", "", "", ""});
  const qint64 underscore = add({"1403/08/03", "1000", "", "a_b", "122", "x_y", "", "", ""});
  const qint64 letter = add({"1403/08/04", "1000", "", "axb", "123", "xzy", "", "", ""});
  const qint64 backslash = add({"1403/08/05", "1000", "", "c\\d", "124", "g\\h", "", "", ""});
  const qint64 plain = add({"1403/08/06", "1000", "", "cd", "125", "gh", "", "", ""});
  // found is compared in order. The case with code "12" therefore also fixes the listing order:
  // the six entries, added with rising dates, must come back in that sequence.
  struct Case {
    QString title, group, code;
    std::vector<qint64> found;
  } cases[] = {
      {"50%", "", "", {percent}},
      {"%", "", "", {}},
      {"", QStringLiteral("تخفيف%"), "", {percent}},
      {"a_", "", "", {underscore}},
      {"_", "", "", {}},
      {"", "x_", "", {underscore}},
      {"c\\", "", "", {backslash}},
      {"c\\d", "", "", {backslash}},
      {"", "g\\", "", {backslash}},
      {"", "", "%", {}},
      {"", "", "_", {}},
      {"", "", "12", {percent, fifty, underscore, letter, backslash, plain}},
      {"cd", "", "", {plain}},
  };
  // A lone "%" or "_" as title finds nothing, because no title begins with it; as code it finds
  // nothing, because no code contains it. Taken as wildcards, they would list the whole month.
  for (const Case& c : cases) {
    CashSearch search{"1403/08/01", "1403/08/30", c.group, "", "", c.code, c.title};
    EXPECT_EQ(keys(CashSearchStatement(search)), c.found)
        << c.title.toStdString() << " | " << c.group.toStdString() << " | " << c.code.toStdString();
  }
}

TEST(CashSearchCheckTest, DatesMakeASearchOrASentence) {
  // The bool tells whether the search is accepted, which CheckCashSearch reports by an empty
  // sentence. One day given as both ends is a valid range, and Persian digits are accepted.
  const std::pair<CashSearch, bool> cases[] = {
      {{"1403/08/01", "1403/08/30", "", "", "", "", ""}, true},
      {{"۱۴۰۳/۰۸/۰۱", "۱۴۰۳/۰۸/۰۱", "", "", "", "", ""}, true},
      {{"    /  /  ", "    /  /  ", "", "", "", "", ""}, true},  // both empty: a search (of nothing, or every entry)
      {{"1403/08/30", "1403/08/01", "", "", "", "", ""}, false},  // reversed
      {{"1403/08/  ", "1403/08/30", "", "", "", "", ""}, false},  // half typed
      {{"1403/07/31", "1403/08/30", "", "", "", "", ""}, false},  // no such day
      {{"1403/08/01", "    /  /  ", "", "", "", "", ""}, false},  // one date only
  };
  for (const auto& [search, ok] : cases)
    EXPECT_EQ(CheckCashSearch(search).isEmpty(), ok) << search.from.toStdString() << " " << search.to.toStdString();
}

TEST_P(CashBookDb, TableRefusesRowsWithoutOrWithNegativeAmounts) {
  // Whatever control writes the row, the table keeps its rules.
  const QVariantMap base{{"TAREKH", kToday}, {"ONVAN", QStringLiteral("اجاره")}, {"COD", 1}};
  // InsertRow bypasses CheckCashEntry, so the refusal has to come from the table itself. This row
  // names neither amount column; the next one has a paid amount, but below zero.
  QVariantMap none = base;
  EXPECT_THROW(db::InsertRow(conn(), "SANDOG", none), db::DbError);
  QVariantMap negative = base;
  negative.insert("MBLAGPARDAKHT", -1);
  EXPECT_THROW(db::InsertRow(conn(), "SANDOG", negative), db::DbError);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SANDOG\"").toInt(), 0);
}

TEST_P(CashBookDb, TitlesAreTheirOwnListAndEntriesAreDeleted) {
  // By position: key, three groups, code, title. A key of -1 stands for a title not stored yet.
  // Both titles here fail on their code, once empty and once not a number.
  EXPECT_FALSE(CheckCashTitle({-1, "", "", "", "", "اجاره"}).isEmpty());
  EXPECT_FALSE(CheckCashTitle({-1, "", "", "", "x", "اجاره"}).isEmpty());
  const qint64 rent = SaveCashTitle(conn(), {-1, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")});
  // Saving under an existing key changes that row instead of adding one. That is why three saves
  // leave two titles, and why the rent title appears with its new name.
  SaveCashTitle(conn(), {rent, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره مغازه")});
  // Groups two and three left out (as the picker leaves them) are stored empty.
  SaveCashTitle(conn(), {-1, QStringLiteral("درآمد"), QString(), QString(), "120", QStringLiteral("فروش")});
  const std::vector<CashTitle> titles = CashTitles(conn());
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1].title, QStringLiteral("اجاره مغازه"));
  // Deleting takes the row as it was listed along with its key, so the call can tell whether the
  // row is still the one the user saw.
  EXPECT_TRUE(DeleteCashTitle(conn(), rent, testsupport::ListedRow(conn(), "SANDOG1", "PRIMAR", rent)));
  EXPECT_EQ(CashTitles(conn()).size(), 1u);

  CashEntryTexts bare{kToday, "5", QString(), "فروش", "120", QString(), QString(), QString(), QString()};
  const qint64 entry = add(bare);
  const db::RowValues shown = testsupport::ListedRow(conn(), "SANDOG", "PRIMAR", entry);
  // The same call made twice: the first removes the entry, the second finds no such row and
  // answers false instead of throwing.
  EXPECT_TRUE(DeleteCashEntry(conn(), entry, shown));
  EXPECT_FALSE(DeleteCashEntry(conn(), entry, shown));
}

TEST_P(CashBookDb, ATitleChangedOrRemovedElsewhereIsNotOverwritten) {
  // read is the title as this workstation saw it, with code 315 and the key the save has just
  // returned. It is the reference against which a change made elsewhere is noticed.
  const CashTitle read{SaveCashTitle(conn(), {-1, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")}),
                       QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")};
  // Another workstation changes the code this one is changing: refused, theirs stays.
  conn().exec("UPDATE \"SANDOG1\" SET \"COD\" = '317'");
  CashTitle mine = read;
  mine.code = "316";
  // The table now says 317 while read says 315, so the save is refused with RowRefused and 316 is
  // not written. Passing &read is what asks for this comparison.
  EXPECT_THROW(SaveCashTitle(conn(), mine, &read), db::RowRefused);
  EXPECT_EQ(conn().scalar("SELECT \"COD\" FROM \"SANDOG1\"").toString(), "317");
  EXPECT_TRUE(DeleteCashTitle(conn(), read.key, testsupport::ListedRow(conn(), "SANDOG1", "PRIMAR", read.key)));
  // Without the read row there is nothing to compare, but the key no longer exists. The save must
  // throw and not store the title anew, which the count of 0 confirms.
  EXPECT_THROW(SaveCashTitle(conn(), mine), db::DbError);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SANDOG1\"").toInt(), 0);
  // Longer than the columns: refused before the database.
  EXPECT_FALSE(CheckCashTitle({-1, "", "", "", "1", QString(201, QChar(0x0628))}).isEmpty());
  // Code and title are acceptable here, so only the 51 characters of the first group can cause the
  // refusal.
  EXPECT_FALSE(CheckCashTitle({-1, QString(51, QChar(0x0628)), "", "", "1", "x"}).isEmpty());
}

// The till's reports over one table of booked prescriptions.
class TillReportsDb : public CashBookDb {
 protected:
  // prescription() makes the row and returns its key; the booking date, time and cashier are
  // written afterwards by an update. The values are added in the order of the question marks, the
  // key last. Cashier 7 gets a name that is the beginning of the other cashier's name, so a report
  // that matched names by prefix would mix them up.
  void booked(qint64 number, qint64 payable, const QString& sale, const QString& status, const QString& date,
              const QString& time, qint64 cashier) {
    const qint64 key = prescription(number, payable, sale, status);
    db::Query q(conn(), "UPDATE \"C2\" SET \"SANDOGTAREKH\" = ?, \"SANDOGSAAT\" = ?, \"SANDOGUID\" = ?, "
                        "\"SANDOGOPRATOR\" = ? WHERE \"NUMFA\" = ?");
    q.add(date).add(time).add(cashier).add(cashier == 7 ? QStringLiteral("علي") : QStringLiteral("عليرضا")).add(key).exec();
  }
  void SetUp() override {
    CashBookDb::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function, so it has to be asked
    // for here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;  // no database of this kind at hand
    const QString d20 = "1403/08/20", d21 = "1403/08/21";
    // "$" rows belong to the receipts report, "N" rows to the non-cash one, and "-" is in neither.
    // 102, 104 and 107 are customer returns. 108 differs by its date, and 109 lies after the time
    // window used below.
    booked(101, 10000, "آزاد", "$", d20, "09:00:00", 7);
    booked(102, 2000, "مرجوعي100", "$", d20, "10:00:00", 7);
    booked(103, 5000, "OTC", "N", d20, "11:00:00", 7);
    booked(104, 3000, "مرجوعي30", "N", d20, "11:30:00", 7);
    booked(105, 7000, "آزاد", "-", d20, "12:00:00", 7);      // set back to waiting
    booked(106, 9000, "آزاد", "$", d20, "09:30:00", 8);      // a cashier whose name starts alike
    booked(107, 1500, "مرجوعي70", "$", d20, "10:30:00", 8);
    booked(108, 4000, "آزاد", "$", d21, "09:00:00", 7);
    booked(109, 6000, "آزاد", "$", d20, "16:00:00", 7);
  }
};

TEST_P(TillReportsDb, EachReportListsItsRowsAndSumsTheirReturns) {
  const QString d20 = "1403/08/20";
  auto query = [&](TillReportKind kind, qint64 cashier) {
    TillReportQuery q;
    q.kind = kind;
    q.from = q.to = d20;
    q.cashierId = cashier;
    return q;
  };
  // The window keeps 101 (09:00) and 102 (10:00) and drops 109 (16:00).
  TillReportQuery window = query(TillReportKind::kReceipts, 7);
  window.withTime = true;
  window.fromTime = "08:00:00";
  window.toTime = "12:00:00";
  // If the hidden time were applied, only 109 would remain of this cashier's three receipts.
  TillReportQuery hiddenTime = query(TillReportKind::kReceipts, 7);
  hiddenTime.fromTime = "13:00:00";  // typed earlier, box unticked: no part of the report
  // datesOnly drops the cashier condition, so the id -1 is acceptable and the returns of both
  // cashiers add up: 2000 + 1500 = 3500.
  TillReportQuery everybody = query(TillReportKind::kReceipts, -1);
  everybody.datesOnly = true;
  TillReportQuery twoDays = query(TillReportKind::kReceipts, 7);
  twoDays.to = "1403/08/21";
  // numbers is a set, so the listing order is left open; returns is the sum of the customer
  // returns among those rows.
  struct Case {
    const char* what;
    TillReportQuery q;
    std::set<qint64> numbers;
    qint64 returns;
  } cases[] = {
      {"receipts of one cashier", query(TillReportKind::kReceipts, 7), {101, 102, 109}, 2000},
      {"not the cashier whose name begins alike", query(TillReportKind::kReceipts, 8), {106, 107}, 1500},
      {"non-cash of one cashier", query(TillReportKind::kNonCash, 7), {103, 104}, 3000},
      {"time window", window, {101, 102}, 2000},
      {"hidden time field", hiddenTime, {101, 102, 109}, 2000},
      {"every cashier", everybody, {101, 102, 109, 106, 107}, 3500},
      {"two days", twoDays, {101, 102, 109, 108}, 2000},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(CheckTillReport(c.q).isEmpty()) << c.what;
    const TillStatement s = TillReportStatement(c.q);
    db::Dataset ds(&conn());
    ds.setSql(s.sql);
    for (const auto& [n, v] : s.binds) ds.bind(n, v);
    ds.open();
    std::set<qint64> listed;
    qint64 returnsListed = 0;
    for (bool ok = ds.first(); ok; ok = ds.next()) {
      listed.insert(ds.value("SHOMAR").toLongLong());
      EXPECT_EQ(ds.text("DRYFT"), TillReportStatus(c.q.kind)) << c.what;
      if (common::IsCustomerReturn(ds.text("NOEFRO"))) returnsListed += ds.value("GHABEL").toLongLong();
    }
    EXPECT_EQ(listed, c.numbers) << c.what;
    EXPECT_EQ(TillReportReturnsSum(conn(), c.q), c.returns) << c.what;
    // The returns are worked out three ways that must agree: by TillReportReturnsSum on the
    // connection, by adding up the listed rows here, and by TillReportReturnsOf from the dataset
    // the loop has already run through.
    EXPECT_EQ(returnsListed, c.returns) << c.what;
    // The header the report prints beside these rows is summed from them.
    EXPECT_EQ(TillReportReturnsOf(ds), c.returns) << c.what;
  }
  // No customer return among the rows: 0, printed "0".
  TillReportQuery plain = query(TillReportKind::kReceipts, 7);
  // On this day cashier 7 has only 108, an ordinary sale, so the returns are 0.
  plain.from = plain.to = "1403/08/21";
  EXPECT_EQ(TillReportReturnsSum(conn(), plain), 0);
  EXPECT_EQ(TillReportHeader(plain, kToday, "داروخانه", 0).value("MARJOY").toString(), "0");
}

TEST(TillReportCheckTest, RefusesImpossibleDatesTimesAndNoCashier) {
  TillReportQuery q;
  q.from = q.to = "1403/08/20";
  q.cashierId = 7;
  // q passes as it stands; each bad starts again as a copy of it, so a refusal comes from the
  // change just made.
  EXPECT_TRUE(CheckTillReport(q).isEmpty());
  TillReportQuery bad = q;
  bad.to = "1403/13/01";
  EXPECT_FALSE(CheckTillReport(bad).isEmpty());
  bad = q;
  bad.from = "1403/08/21";
  EXPECT_FALSE(CheckTillReport(bad).isEmpty());
  bad = q;
  bad.cashierId = -1;
  EXPECT_FALSE(CheckTillReport(bad).isEmpty());
  // The same query without a cashier becomes acceptable once it asks for dates only.
  bad.datesOnly = true;
  EXPECT_TRUE(CheckTillReport(bad).isEmpty());
  bad = q;
  bad.withTime = true;
  bad.fromTime = "08:00:00";
  bad.toTime = "25:10:00";
  EXPECT_FALSE(CheckTillReport(bad).isEmpty());
  bad.fromTime = "22:00:00";  // a window that ends before it starts
  bad.toTime = "02:00:00";
  EXPECT_FALSE(CheckTillReport(bad).isEmpty());
}

TEST_P(TillReportsDb, TotalsFollowTheStatusFieldAndShowZeroForNone) {
  // Today's rows by registration date: received 101 102 106 107 108 109, waiting 105.
  TillSearchTexts t;
  // The search goes by registration date, so 108 counts although it was booked a day later. 103
  // and 104, with status "N", enter neither total.
  t.date = kToday;
  TillTotals all = ComputeTillTotals(conn(), t);
  EXPECT_TRUE(all.receivedComputed);
  EXPECT_TRUE(all.waitingComputed);
  EXPECT_EQ(all.receivedCount, 6);
  // What the till took in: the two customer returns (102, 107) were paid back.
  EXPECT_EQ(all.receivedSum, 10000 - 2000 + 9000 - 1500 + 4000 + 6000);
  EXPECT_EQ(all.receivedReturns, 2);
  EXPECT_EQ(all.receivedReturnsSum, 2000 + 1500);
  EXPECT_EQ(all.waitingCount, 1);
  EXPECT_EQ(all.waitingSum, 7000);
  EXPECT_EQ(all.waitingReturns, 0);
  // With one status chosen only its own total is worked out; the computed flags tell a total that
  // was not asked for from one that is really zero.
  t.status = "$";
  TillTotals received = ComputeTillTotals(conn(), t);
  EXPECT_TRUE(received.receivedComputed);
  EXPECT_FALSE(received.waitingComputed);
  t.status = "N";  // not the non-cash ones: the waiting ones
  TillTotals other = ComputeTillTotals(conn(), t);
  EXPECT_FALSE(other.receivedComputed);
  EXPECT_EQ(other.waitingCount, 1);
  // The status is emptied so that both totals are computed again; the family name then matches
  // nobody, and the sums must be 0.
  t.status.clear();
  t.familyName = "هيچ";
  TillTotals none = ComputeTillTotals(conn(), t);
  EXPECT_EQ(none.receivedSum, 0);
  EXPECT_EQ(none.waitingSum, 0);
}

TEST_P(TillReportsDb, TwoWorkstationsPrintingAtOnceEachGetTheirOwnHeader) {
  const printing::ReportLayout* layout = printing::Reports().find("S/E-EN2");
  ASSERT_NE(layout, nullptr);
  TillReportQuery a;
  a.from = a.to = "1403/08/20";
  a.cashierId = 7;
  a.cashierName = "علي";
  a.cashierFamily = "احمدي";
  // b starts as a copy of a and differs in cashier and from-date, so each header value compared at
  // the end, apart from shared ones, shows whose request it came from.
  TillReportQuery b = a;
  b.cashierId = 8;
  b.cashierName = "عليرضا";
  b.cashierFamily = "کريمي";
  b.from = "1403/08/19";
  // Both prepare their reports before either viewer reads its header.
  printing::ReportRequest ra, rb;
  ra.code("Form53.Edit13", "SS").header("SPRIN1", TillReportHeader(a, kToday, "داروخانه", TillReportReturnsSum(conn(), a)));
  rb.code("Form53.Edit13", "SS").header("SPRIN1", TillReportHeader(b, kToday, "داروخانه", TillReportReturnsSum(conn(), b)));
  // Both reports are loaded with the same rows on purpose: whatever differs between them can only
  // come from the header each request carries.
  db::Dataset rows(&conn());
  const TillStatement s = TillReportStatement(a);
  rows.setSql(s.sql);
  for (const auto& [n, v] : s.binds) rows.bind(n, v);
  rows.open();
  const printing::ReportData da = printing::LoadReportData(*layout, ra, &rows, &conn());
  const printing::ReportData db = printing::LoadReportData(*layout, rb, &rows, &conn());
  // Looks the field up by its column name in the layout and reads its value from the given report.
  // A name the layout lacks gives an empty string, which fails the comparisons below.
  auto header = [&](const printing::ReportData& d, const char* name) {
    for (const printing::LayoutField& f : layout->fields)
      if (f.column == QLatin1String(name)) return d.headerValue(*layout, f).toString();
    return QString();
  };
  EXPECT_EQ(header(da, "operator"), "احمدي علي");
  EXPECT_EQ(header(db, "operator"), "کريمي عليرضا");
  EXPECT_EQ(header(da, "TARIKH2"), "1403/08/20");
  EXPECT_EQ(header(db, "TARIKH2"), "1403/08/19");
  // Cashier 7 has the return 102 (2000), cashier 8 the return 107 (1500). A header shared between
  // the two requests would show the same sum twice.
  EXPECT_EQ(header(da, "MARJOY"), "2000");
  EXPECT_EQ(header(db, "MARJOY"), "1500");
}

// Parameterised suites are instantiated one by one: TillReportsDb needs its own line although it
// derives from CashBookDb, and it does not repeat the base class's tests. The plain TEST cases
// need no database and run once.
INSTANTIATE_TEST_SUITE_P(Backends, CashBookDb, testsupport::AllBackends(), testsupport::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, TillReportsDb, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
