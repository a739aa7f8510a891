// The hospital's stays: admission with its refusals and the file-number pool, the search
// strip, discharge with the bill total, correction, deletion and reopening.  Every write
// commits whole or leaves every table as it was.
#include <gtest/gtest.h>

#include <QSqlRecord>
#include <functional>
#include <stdexcept>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/schema.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/test_db.h"

namespace {

using hospital::AdmissionResult;
using hospital::DischargeResult;
using hospital::ReopenResult;
using hospital::StayEditResult;

// The day each test passes as today. It is fixed so the year limits do not move with the clock:
// dates in 1404 are accepted as next year, and 1405/01/01 is refused.
const QString kToday = QStringLiteral("1403/07/20");
const QString kInsurer = QStringLiteral("تامين اجتماعي");
const QString kOtherInsurer = QStringLiteral("خدمات درماني");

// A draft that is admitted as it stands, so a refusal test needs to change just one thing. The
// three arguments identify the patient and should be varied together: the same record number under
// another name is refused as kRecordOfAnother, and the same patient twice as kAlreadyAdmitted.
hospital::AdmissionDraft Draft(const QString& nk = QStringLiteral("احمدي"), const QString& n = QStringLiteral("علي"),
                               const QString& p = QStringLiteral("1001")) {
  hospital::AdmissionDraft d;
  d.nk = nk;
  d.n = n;
  d.p = p;
  d.nb = kInsurer;
  d.tb = QStringLiteral("1403/07/15");
  d.sb = QStringLiteral("10:00:00");
  d.np = QStringLiteral("1");
  return d;
}

// Runs on an empty migrated database, once per backend. The helpers seed pool, sheet and line rows
// straight into the tables, while stays go through hospital::Admit and hospital::Discharge, so a
// helper stay holds a pool number just as a real one does. Call pool() before admit(), or there is
// no number to give.
class Stays : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), hospital::HospitalMigrations()});
  }
  // The hook is reached without a connection or fixture, so it outlives the test that sets it. A
  // throwing hook left in place would make the commits of later tests fail.
  void TearDown() override { hospital::StayCommitHook() = nullptr; }

  // Adds the numbers 1 to count as free. In A2 "-" means free and "*" means held. The numbering
  // restarts at 1 on each call, so call it once per test or empty the table first.
  void pool(int count) {
    for (int i = 1; i <= count; ++i) db::InsertRow(conn(), "ATAKHT", {{"A1", QString::number(i)}, {"A2", "-"}});
  }
  // Uses EXPECT because a fatal gtest assertion cannot stand in a function that returns a value.
  // After a failed admission the test therefore runs on with whatever key the result carries. Each
  // success takes one number from the pool.
  qint64 admit(const hospital::AdmissionDraft& d = Draft()) {
    const AdmissionResult r = hospital::Admit(conn(), d, kToday);
    EXPECT_EQ(r.status, AdmissionResult::kAdmitted);
    return r.cod;
  }
  // The fixed date is three days after the admission date of Draft(), so it passes the rule that a
  // discharge may not precede the admission. A stay admitted after 1403/07/18 cannot be closed
  // with this helper.
  void discharge(qint64 cod) {
    EXPECT_EQ(hospital::Discharge(conn(), cod, QStringLiteral("1403/07/18"), QStringLiteral("12:00:00"), kToday).status,
              DischargeResult::kDischarged);
  }
  // A registered sheet of the stay, as the sheet registration leaves it: its amount on a
  // line of its own, numbered after the lines the test writes (which carry no amount).
  static constexpr int kAmountLine = 100;
  // Without GHABEL in extra just the header is inserted and the sheet has no lines until line()
  // adds them. With an amount, the sheet also gets a line numbered 100, which has to be counted
  // when a test counts the lines of a stay.
  void sheet(qint64 cod, qint64 numfa, const QVariantMap& extra = {}) {
    QVariantMap row{{"NUMFA", numfa}, {"SHOMAR", numfa}, {"COD", cod},           {"BB", "A"},
                    {"NK", "احمدي"},  {"N", "علي"},      {"P", "1001"},          {"NB", kInsurer},
                    {"TB", "1403/07/15"}, {"SB", "10:00:00"}, {"NBKHSH", "بخش داخلي"}};
    // Applied after the defaults, so a key in extra replaces the default of the same name, as
    // {"BB", "B"} does for an operating-room sheet.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) row[it.key()] = it.value();
    // A sheet of no amount takes its lines from the test.
    if (row.value("GHABEL").toLongLong() != 0)
      hospitaltest::InsertRegisteredSheet(conn(), row, kAmountLine);
    else
      hospitaltest::InsertSheetHeader(conn(), row);
  }
  // Writes one open line ("*" in STAR). The stay key is passed separately from the sheet number
  // and has to match the sheet's. Keep radef below kAmountLine when the sheet carries an amount,
  // so the two lines do not share a number.
  void line(qint64 cod, qint64 numfa, int radef, qint64 cod1, const QString& articl = QStringLiteral("-"),
            const QString& kharej = QStringLiteral("-")) {
    db::InsertRow(conn(), "AA22",
                  {{"NUMFA", numfa}, {"RADEF", radef}, {"COD1", cod1}, {"COD", cod}, {"STAR", "*"}, {"NK", "احمدي"},
                   {"N", "علي"}, {"P", "1001"}, {"NB", kInsurer}, {"TB", "1403/07/15"}, {"SB", "10:00:00"},
                   {"ARTICL", articl}, {"KHAREJ", kharej}});
  }
  // Every row of the stay, pool, sheet and line tables as text, to compare before and after.
  QString tables() {
    QString all;
    // Each statement orders by its key, since SQL promises no row order without it and two equal
    // states could otherwise compare as different. Just the columns named here are compared, so a
    // write that begins to change another column needs it added. EDITNO is among them, so even a
    // stray rise of the edit count shows.
    const char* const statements[] = {
        "SELECT \"COD\", \"R\", \"P\", \"NK\", \"N\", \"T\", \"PZ\", \"NB\", \"B\", \"TB\", \"SB\", \"TT\", \"ST\", "
        "\"STAR\", \"TOTAL\" FROM \"A\" ORDER BY \"COD\"",
        "SELECT \"A1\", \"A2\" FROM \"ATAKHT\" ORDER BY \"A1\"",
        "SELECT \"NUMFA\", \"NK\", \"P\", \"NB\", \"TT\", \"EDITNO\" FROM \"AA2\" ORDER BY \"NUMFA\"",
        "SELECT \"NUMFA\", \"RADEF\", \"NK\", \"P\", \"NB\", \"STAR\", \"KHAREJ\" FROM \"AA22\" ORDER BY \"NUMFA\", \"RADEF\""};
    for (const char* sql : statements) {
      db::Query q(conn(), QString::fromUtf8(sql));
      q.exec();
      while (q.next()) {
        // The separator keeps values from running together: "ab" and "c" would otherwise read the
        // same as "a" and "bc".
        for (int i = 0; i < q.raw().record().count(); ++i) all += q.value(i).toString() + QLatin1Char('|');
        all += QLatin1Char('\n');
      }
    }
    return all;
  }
  QString text(const char* sql, const QVariantList& values = {}) {
    return conn().scalar(QString::fromUtf8(sql), values).toString();
  }
  // Reads any single integer, not just a COUNT; the reopening test uses it for EDITNO.
  int count(const char* sql, const QVariantList& values = {}) {
    return conn().scalar(QString::fromUtf8(sql), values).toInt();
  }
};

// Number 1 is marked as held by hand, so the admission has to skip it and take 2, which leaves 3
// as the next free one.
TEST_P(Stays, AnAdmissionTakesTheFirstFreeNumberAndStoresDashForWhatWasNotGiven) {
  pool(3);
  db::Query taken(conn(), QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" = '1'"));
  taken.exec();
  const AdmissionResult r = hospital::Admit(conn(), Draft(), kToday);
  ASSERT_EQ(r.status, AdmissionResult::kAdmitted);
  EXPECT_EQ(r.fileNumber, QStringLiteral("2"));
  const auto stay = hospital::ReadStay(conn(), r.cod);
  ASSERT_TRUE(stay);
  EXPECT_EQ(stay->r, QStringLiteral("2"));
  // Three fields are checked in one comparison: each was left out of the draft and comes back as a
  // single dash.
  EXPECT_EQ(stay->t + stay->pz + stay->b, QStringLiteral("---"));
  // The pattern of an open stay: no discharge date, no discharge time, and "*" as the admitted
  // mark. After a discharge the mark is "-".
  EXPECT_EQ(stay->tt + stay->st + stay->star, QStringLiteral("--*"));
  EXPECT_EQ(stay->nb, kInsurer);
  EXPECT_EQ(stay->tb, QStringLiteral("1403/07/15"));
  EXPECT_TRUE(stay->admitted());
  EXPECT_EQ(text("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '2'"), QStringLiteral("*"));
  // value_or turns an empty pool into an empty string, so a wrong result is reported as a mismatch
  // instead of reading an empty optional.
  EXPECT_EQ(hospital::FirstFreeFileNumber(conn()).value_or(QString()), QStringLiteral("3"));
}

// Each case starts from a draft and a pool that would be accepted and spoils one thing, so the
// status can be traced to that one cause. The snapshot is compared after each refusal to show that
// neither a stay nor a held number was left behind.
TEST_P(Stays, AdmissionRefusalsWriteNothing) {
  struct Holder {
    const char *nk, *n, *star;
  };
  struct Case {
    const char* name;
    std::vector<Holder> holders;  // stays of record number 1001 already there
    std::function<void(hospital::AdmissionDraft&)> change;
    // Zero leaves the table empty. A negative size makes that many numbers and marks them all as
    // held: -2 gives 1 and 2, both "*". An empty pool and a used-up one must give the same
    // refusal.
    int poolSize;
    AdmissionResult::Status expected;
  };
  const auto none = [](hospital::AdmissionDraft&) {};
  // The dates sit on the edges. Month 7 of the Persian calendar has 30 days, so 1403/07/31 does
  // not exist; 1405/01/01 is the first day past next year; 1384/12/29 falls just before 1385, the
  // first year offered. In the case of the patient already admitted, the earlier discharged stay
  // must not hide the open one.
  const std::vector<Case> cases = {
      {"family name empty", {}, [](auto& d) { d.nk = "  "; }, 3, AdmissionResult::kMissingField},
      {"given name empty", {}, [](auto& d) { d.n.clear(); }, 3, AdmissionResult::kMissingField},
      {"record number empty", {}, [](auto& d) { d.p.clear(); }, 3, AdmissionResult::kMissingField},
      {"insurer empty", {}, [](auto& d) { d.nb.clear(); }, 3, AdmissionResult::kMissingField},
      {"record of an admitted patient of another family name", {{"رضايي", "علي", "*"}}, none, 3,
       AdmissionResult::kRecordOfAnother},
      {"record of a discharged patient of another given name", {{"احمدي", "حسن", "-"}}, none, 3,
       AdmissionResult::kRecordOfAnother},
      {"the patient already admitted", {{"احمدي", "علي", "-"}, {"احمدي", "علي", "*"}}, none, 3,
       AdmissionResult::kAlreadyAdmitted},
      {"the pool empty", {}, none, 0, AdmissionResult::kNoFreeNumber},
      {"every number held", {}, none, -2, AdmissionResult::kNoFreeNumber},
      {"a day the month does not have", {}, [](auto& d) { d.tb = "1403/07/31"; }, 3, AdmissionResult::kBadDate},
      {"no date", {}, [](auto& d) { d.tb.clear(); }, 3, AdmissionResult::kBadDate},
      {"beyond next year", {}, [](auto& d) { d.tb = "1405/01/01"; }, 3, AdmissionResult::kBadDate},
      {"before the first year", {}, [](auto& d) { d.tb = "1384/12/29"; }, 3, AdmissionResult::kBadDate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one database, so the holders and the pool of the previous case have to go
    // before the next are seeded.
    conn().exec(QStringLiteral("DELETE FROM \"A\""));
    conn().exec(QStringLiteral("DELETE FROM \"ATAKHT\""));
    pool(c.poolSize < 0 ? -c.poolSize : c.poolSize);
    if (c.poolSize < 0) conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*'"));
    for (const Holder& h : c.holders)
      db::InsertRow(conn(), "A", {{"P", "1001"}, {"NK", h.nk}, {"N", h.n}, {"STAR", h.star}, {"R", "-"}});
    hospital::AdmissionDraft d = Draft();
    c.change(d);
    // Taken after the seeding and just before the call, so the comparison covers what Admit did
    // and nothing else.
    const QString before = tables();
    const AdmissionResult r = hospital::Admit(conn(), d, kToday);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(tables(), before);
    if (c.expected == AdmissionResult::kNoFreeNumber) {
      EXPECT_EQ(r.message, QStringLiteral("شماره فايل آزاد موجود نمي باشد."));
    }
    if (c.expected == AdmissionResult::kBadDate) {
      EXPECT_FALSE(r.message.isEmpty());
    }
  }
}

// A discharged stay under the same name and record number does not block a new one: the patient
// gets a second row with its own key. The date 1404/12/29 is the last day of next year, the upper
// end of the accepted range.
TEST_P(Stays, ADischargedPatientIsAdmittedAgainAndNextYearIsAccepted) {
  pool(3);
  const qint64 first = admit();
  discharge(first);
  hospital::AdmissionDraft d = Draft();
  d.tb = QStringLiteral("1404/12/29");
  const AdmissionResult again = hospital::Admit(conn(), d, kToday);
  ASSERT_EQ(again.status, AdmissionResult::kAdmitted);
  EXPECT_NE(again.cod, first);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"A\" WHERE \"P\" = '1001'"), 2);
}

TEST_P(Stays, TheFirstFreeFileNumberIsTheLowestByValue) {
  // The numbers are stored as text, where "10" and "100" sort before "9". They are also inserted
  // from high to low, so neither text order nor insertion order gives the expected 9, 10, 100. The
  // lowest, 2, is held and must be passed over.
  for (const char* a1 : {"100", "10", "9", "2"}) db::InsertRow(conn(), "ATAKHT", {{"A1", a1}, {"A2", "-"}});
  conn().exec(QStringLiteral("UPDATE \"ATAKHT\" SET \"A2\" = '*' WHERE \"A1\" = '2'"));
  QStringList given;
  // The digit serves as given name and record number at once, which makes three different
  // patients; one patient three times would be refused.
  for (const char* p : {"1", "2", "3"}) {
    const AdmissionResult r = hospital::Admit(conn(), Draft(QStringLiteral("احمدي"), QString::fromUtf8(p), p), kToday);
    given << r.fileNumber;
  }
  EXPECT_EQ(given, (QStringList{"9", "10", "100"}));
  EXPECT_FALSE(hospital::FirstFreeFileNumber(conn()));
}

TEST_P(Stays, SearchTakesEachTextAsALiteralPrefix) {
  struct Row {
    qint64 cod;
    const char *p, *nk, *nb, *tb;
  };
  // The record numbers "50%1", "50_1" and "5001" tell a literal search from a pattern: as SQL
  // wildcards "50%" and "50_" would each match all three. Key 112 contains 12 but does not begin
  // with it. Its insurer is left null, which keeps it out of every expected list, even that of the
  // empty search.
  const Row rows[] = {
      {12, "7", "احمدي", "تامين اجتماعي", "1403/07/03"},  {120, "8", "احمد", "تامين اجتماعي", "1403/07/01"},
      {129, "50%1", "رضايي", "خدمات درماني", "1403/07/02"}, {1200, "50_1", "رضا", "خدمات درماني", "1403/07/02"},
      {3, "5001", "کريمي", "تامين اجتماعي", "1403/07/04"},   {112, "9", "کريمي", nullptr, "1403/07/05"},
  };
  for (const Row& r : rows) {
    QVariantMap m{{"COD", r.cod}, {"P", r.p}, {"NK", r.nk}, {"N", "علي"}, {"TB", r.tb}, {"STAR", "*"}};
    // The column is left out of the insert instead of being given an empty text, so the row holds
    // a null insurer.
    if (r.nb) m["NB"] = r.nb;
    db::InsertRow(conn(), "A", m);
  }
  const auto keys = [this](const hospital::StaySearch& s) {
    QList<qint64> k;
    for (const hospital::Stay& st : hospital::FindStays(conn(), s)) k << st.cod;
    return k;
  };
  struct Case {
    const char* name;
    hospital::StaySearch search;
    QList<qint64> expected;
  };
  // Builds a search from pairs of member pointer and text. Fields not named keep their defaults,
  // so a case can tell a field left alone from one set to an empty text; both must leave the
  // result unfiltered.
  const auto typed = [](std::initializer_list<std::pair<QString hospital::StaySearch::*, const char*>> fields) {
    hospital::StaySearch s;
    for (const auto& [field, value] : fields) s.*field = QString::fromUtf8(value);
    return s;
  };
  using S = hospital::StaySearch;
  // Expected keys are in order of admission date, then key: 120 (07/01), 129 and 1200 (both
  // 07/02), 12 (07/03), 3 (07/04). The tie needs the key as second order, or the two stays of one
  // day could change places between runs.
  const std::vector<Case> cases = {
      {"nothing typed: every stay with every column given, by admission date", {}, {120, 129, 1200, 12, 3}},
      {"key 12", typed({{&S::cod, "12"}}), {120, 129, 1200, 12}},
      {"key 12 with an empty insurer search", typed({{&S::cod, "12"}, {&S::nb, ""}}), {120, 129, 1200, 12}},
      {"percent sign literal", typed({{&S::p, "50%"}}), {129}},
      {"underscore literal", typed({{&S::p, "50_"}}), {1200}},
      {"family name prefix", typed({{&S::nk, "احمد"}}), {120, 12}},
      {"two fields together", typed({{&S::nk, "رضا"}, {&S::nb, "خدمات"}}), {129, 1200}},
      {"admission date prefix", typed({{&S::tb, "1403/07/0"}}), {120, 129, 1200, 12, 3}},
      {"discharge date of an admitted stay", typed({{&S::tt, "-"}}), {120, 129, 1200, 12, 3}},
      {"no match", typed({{&S::cod, "5"}}), {}},
  };
  // The stays list reads the search's statement by pages, here of two rows so that the
  // stays admitted on one day fall across a page's end: row by row, and by last() (keys
  // only) as it does on opening.
  const auto listed = [this](const hospital::StayStatement& st, bool byLast) {
    db::Dataset d(&conn());
    d.setKeyTable(QStringLiteral("A"), QStringLiteral("COD"));
    // With two rows a page the full list splits as 120, 129 | 1200, 12 | 3. Stays 129 and 1200
    // share a date, so a page that continued from the date alone would skip or repeat one of them.
    d.setPageSize(2);
    d.setSql(st.sql);
    for (const auto& [name, value] : st.bindings) d.bind(name, value);
    d.open();
    QList<qint64> k;
    // Going to the end first must still leave every row counted and in the same order, so the keys
    // are read by row index from 0 instead of by stepping.
    if (byLast) {
      d.last();
      for (int r = 0; r < d.fetchedCount(); ++r) k << d.valueAt(r, d.fieldIndex(QStringLiteral("COD"))).toLongLong();
    } else {
      for (; !d.eof(); d.next()) k << d.value(QStringLiteral("COD")).toLongLong();
    }
    return k;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keys(c.search), c.expected);
    EXPECT_EQ(listed(hospital::StaySearchStatement(c.search), false), c.expected);
    EXPECT_EQ(listed(hospital::StaySearchStatement(c.search), true), c.expected);
  }
  // The holders of a record number: that number exactly, "%" and "_" as letters.
  EXPECT_EQ(listed(hospital::StayHoldersStatement(QStringLiteral("50%1")), true), QList<qint64>{129});
  // "50" begins three of the record numbers but equals none, so the holders' search finds nothing
  // where the prefix search would find three.
  EXPECT_EQ(listed(hospital::StayHoldersStatement(QStringLiteral("50")), true), QList<qint64>{});
}

// The stay has eight sheets that mix ordinary, operating-room, returned and single-prescription
// amounts. A ninth sheet belongs to another key and must stay out of the total and keep its open
// marks.
TEST_P(Stays, DischargeTotalsTheBillAndClosesStaySheetsAndLines) {
  pool(3);
  const qint64 cod = admit();
  const QString ret = QStringLiteral("مرجوعي"), single = QStringLiteral("تک نسخه اي");
  sheet(cod, 1, {{"GHABEL", 1000}});
  // This ward and the operating room of the next sheet give one theatre sheet of each kind, so the
  // two counts agree and differ() is false.
  sheet(cod, 2, {{"GHABEL", 500}, {"NBKHSH", "بخش بيهوشي"}});
  sheet(cod, 3, {{"GHABEL", 2000}, {"BB", "B"}, {"NBKHSH", "اتاق عمل 1"}});
  sheet(cod, 4, {{"GHABEL", 300}, {"MARJOO", ret}});
  sheet(cod, 5, {{"GHABEL", 400}, {"TAKNOS", single}});
  sheet(cod, 6, {{"GHABEL", 700}, {"MARJOO", ret}, {"TAKNOS", single}});
  // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so the sum must be kept
  // in 64 bits. This return and the single prescription of the next sheet cancel out, which leaves
  // a small total that is easy to check.
  sheet(cod, 7, {{"GHABEL", 3000000000LL}, {"BB", "B"}, {"MARJOO", ret}});
  sheet(cod, 8, {{"GHABEL", 3000000000LL}, {"TAKNOS", single}});
  sheet(cod + 1, 9, {{"GHABEL", 99}});  // another stay's
  line(cod, 1, 1, 11);
  line(cod, 1, 2, 12);
  line(cod + 1, 9, 1, 11);

  const hospital::TheatreSheetCounts counts = hospital::CountTheatreSheets(conn(), cod);
  EXPECT_EQ(counts.anaesthesia, 1);
  EXPECT_EQ(counts.operatingRoom, 1);
  EXPECT_FALSE(counts.differ());
  // 1000 + 500 + 2000 ordinary and operating-room, 400 + 3,000,000,000 single
  // prescriptions, less 300 + 700 + 3,000,000,000 returns: a return sheet of the single
  // group is taken off once, never added as a single prescription.
  EXPECT_EQ(hospital::BillTotal(conn(), cod), 2900);

  const DischargeResult r =
      hospital::Discharge(conn(), cod, QStringLiteral("1403/07/18"), QStringLiteral("12:30:00"), kToday);
  ASSERT_EQ(r.status, DischargeResult::kDischarged);
  EXPECT_EQ(r.total, 2900);
  const auto stay = hospital::ReadStay(conn(), cod);
  EXPECT_EQ(stay->tt, QStringLiteral("1403/07/18"));
  EXPECT_EQ(stay->st, QStringLiteral("12:30:00"));
  EXPECT_EQ(stay->star, QStringLiteral("-"));
  EXPECT_EQ(stay->total, 2900);
  EXPECT_FALSE(stay->admitted());
  // All eight sheets take the discharge date, and each has its edit count raised to 1 by the one
  // discharge.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ? AND \"TT\" = '1403/07/18' AND \"EDITNO\" = 1", {cod}), 8);
  EXPECT_EQ(text("SELECT \"TT\" FROM \"AA2\" WHERE \"NUMFA\" = 9"), QStringLiteral("-"));
  // The two lines written and the eight sheets' amount lines.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"STAR\" = '-'"), 10);
  EXPECT_EQ(text("SELECT \"STAR\" FROM \"AA22\" WHERE \"NUMFA\" = 9"), QStringLiteral("*"));
  // The freed number is the one the next admission is given.
  EXPECT_EQ(text("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '1'"), QStringLiteral("-"));
  // Number 1 is free again and lower than the unused 2 and 3, so a different patient receives it.
  const AdmissionResult next = hospital::Admit(conn(), Draft("کريمي", "حسن", "2002"), kToday);
  EXPECT_EQ(next.fileNumber, QStringLiteral("1"));
}

// A SQL SUM over no rows is null, so the empty bill has to be turned into 0. The discharge date
// equals the admission date, which is the earliest day accepted; the day before is refused in the
// next test.
TEST_P(Stays, AStayWithoutSheetsIsDischargedWithANoughtTotal) {
  pool(1);
  const qint64 cod = admit();
  EXPECT_FALSE(hospital::CountTheatreSheets(conn(), cod).differ());
  const DischargeResult r =
      hospital::Discharge(conn(), cod, QStringLiteral("1403/07/15"), QStringLiteral("12:00:00"), kToday);
  EXPECT_EQ(r.status, DischargeResult::kDischarged);
  EXPECT_EQ(hospital::ReadStay(conn(), cod)->total, 0);
  EXPECT_EQ(hospital::FirstFreeFileNumber(conn()).value_or(QString()), QStringLiteral("1"));
}

TEST_P(Stays, DischargeRefusalsWriteNothing) {
  pool(2);
  const qint64 cod = admit();
  const qint64 gone = admit(Draft("کريمي", "حسن", "2002"));
  // Closed before any snapshot is taken, so this change is part of the state that each refusal
  // must preserve.
  discharge(gone);
  sheet(cod, 1, {{"GHABEL", 1000}});
  line(cod, 1, 1, 11);
  struct Case {
    const char* name;
    qint64 cod;
    const char* date;
    DischargeResult::Status expected;
  };
  // The date cases use an open stay and the state cases a valid date, so each has one reason to be
  // refused. The key cod + gone + 5 lies above both stays and matches neither.
  const Case cases[] = {
      {"before the admission", cod, "1403/07/14", DischargeResult::kBadDate},
      {"a day the month does not have", cod, "1403/07/31", DischargeResult::kBadDate},
      {"beyond next year", cod, "1405/01/01", DischargeResult::kBadDate},
      {"no date", cod, "", DischargeResult::kBadDate},
      {"already discharged", gone, "1403/07/19", DischargeResult::kNotAdmitted},
      {"no such stay", cod + gone + 5, "1403/07/19", DischargeResult::kNotAdmitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = tables();
    const DischargeResult r = hospital::Discharge(conn(), c.cod, c.date, QStringLiteral("12:00:00"), kToday);
    EXPECT_EQ(r.status, c.expected);
    if (c.expected == DischargeResult::kBadDate) {
      EXPECT_FALSE(r.message.isEmpty());
    }
    EXPECT_EQ(tables(), before);
  }
}

TEST_P(Stays, AFailureLateInTheDischargeLeavesEverythingAsItWas) {
  pool(2);
  const qint64 cod = admit();
  sheet(cod, 1, {{"GHABEL", 1000}});
  sheet(cod, 2, {{"GHABEL", 500}});
  line(cod, 1, 1, 11);
  line(cod, 2, 1, 12);
  const QString before = tables();
  bool stamped = false;
  // The hook runs inside the discharge on its own connection, so it can see the writes not yet
  // committed. Finding both sheets dated proves there was something to roll back; without that
  // check, a discharge that failed before writing anything would pass too.
  hospital::StayCommitHook() = [&stamped](db::Connection& c) {
    stamped = c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"TT\" = '1403/07/18'")).toInt() == 2;
    throw std::runtime_error("power cut");
  };
  EXPECT_THROW(hospital::Discharge(conn(), cod, QStringLiteral("1403/07/18"), QStringLiteral("12:00:00"), kToday),
               std::runtime_error);
  EXPECT_TRUE(stamped);
  EXPECT_EQ(tables(), before);
  // With the hook cleared the same discharge must succeed, which shows that the rollback left the
  // connection usable and the stay open.
  hospital::StayCommitHook() = nullptr;
  discharge(cod);
  EXPECT_FALSE(hospital::ReadStay(conn(), cod)->admitted());
}

TEST_P(Stays, EveryStayWriteFailingBeforeItsCommitLeavesEverythingAsItWas) {
  // Three admissions take 1 to 3 and the discharge of the third frees 3, so 3 and 4 are free for
  // the admission and the reopening below. With no free number those two would return a refusal
  // instead of throwing.
  pool(4);
  const qint64 open = admit();
  // Has no sheets, because a stay with sheets is refused for deletion and would not get as far as
  // the commit.
  const qint64 bare = admit(Draft("کريمي", "حسن", "2002"));
  const qint64 closed = admit(Draft("رضايي", "مريم", "3003"));
  sheet(open, 1);
  line(open, 1, 1, 11);
  sheet(closed, 2);
  line(closed, 2, 1, 12);
  discharge(closed);
  // Built once, before the hook is set. It changes both the family name and the insurer, so the
  // rollback has to cover the stay, its sheets and its lines, including their coverage marks.
  const auto edited = [this, open] {
    auto s = hospital::ReadStay(conn(), open);
    return hospital::StayEdit{open, "احمدیان", s->n, s->p, s->t, s->pz, kOtherInsurer, s->b, s->tb, s->sb, s->np};
  }();
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"admission", [this] { hospital::Admit(conn(), Draft("موسوي", "زهرا", "4004"), kToday); }},
      {"edit", [this, &edited] { hospital::SaveStayEdit(conn(), edited, kToday); }},
      {"deletion", [this, bare] { hospital::DeleteStay(conn(), *hospital::ReadStay(conn(), bare)); }},
      {"reopening", [this, closed] { hospital::ReopenStay(conn(), closed); }},
  };
  // Set after the preparation, since the admissions and the discharge above have commits of their
  // own that it would break.
  hospital::StayCommitHook() = [](db::Connection&) { throw std::runtime_error("power cut"); };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    const QString before = tables();
    EXPECT_THROW(write(), std::runtime_error);
    EXPECT_EQ(tables(), before);
  }
}

TEST_P(Stays, AnEditReachesTheStaySheetsAndLines) {
  pool(2);
  const qint64 cod = admit();
  sheet(cod, 1);
  sheet(cod, 2);
  line(cod, 1, 1, 11, "-", "K");  // marked out of coverage by hand at entry
  line(cod, 2, 1, 12);
  const auto stay = hospital::ReadStay(conn(), cod);
  // The fields are filled by position, so their order must follow StayEdit. Three things are tried
  // at once: a new family name, an emptied bed, which must be stored as "-", and an admission date
  // moved by one day.
  hospital::StayEdit e{cod, "احمدیان", stay->n, "1001", "", stay->pz, stay->nb, stay->b, "1403/07/16", stay->sb, stay->np};
  ASSERT_EQ(hospital::SaveStayEdit(conn(), e, kToday).status, StayEditResult::kSaved);
  const auto after = hospital::ReadStay(conn(), cod);
  EXPECT_EQ(after->nk, QStringLiteral("احمدیان"));
  EXPECT_EQ(after->t, QStringLiteral("-"));
  EXPECT_EQ(after->tb, QStringLiteral("1403/07/16"));
  // The edit carries no file number, so the stay has to keep the one it was admitted with.
  EXPECT_EQ(after->r, stay->r);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NK\" = 'احمدیان' AND \"TB\" = '1403/07/16' AND \"EDITNO\" = 1"),
            2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NK\" = 'احمدیان' AND \"TB\" = '1403/07/16'"), 2);
  // The insurer did not change: the marks stay as entered.
  EXPECT_EQ(text("SELECT \"KHAREJ\" FROM \"AA22\" WHERE \"NUMFA\" = 1"), QStringLiteral("K"));
  EXPECT_EQ(text("SELECT \"KHAREJ\" FROM \"AA22\" WHERE \"NUMFA\" = 2"), QStringLiteral("-"));
}

// The insurer's own list decides first: "KH" marks the line "K" and "-" clears it. Where the list
// has no entry or another mark, the line falls back on its article text: outside insurance gives
// "K", anything else "-".
TEST_P(Stays, ANewInsurerReMarksTheLinesByItsCoverageList) {
  pool(1);
  const qint64 cod = admit();
  sheet(cod, 1);
  const QString outside = QStringLiteral("غيربيمه اي");
  line(cod, 1, 1, 11, "-", "-");    // the new insurer lists it "KH"
  line(cod, 1, 2, 12, outside, "K");  // listed "-": covered although outside insurance
  line(cod, 1, 3, 13, outside, "-");  // not listed: the goods' own condition
  line(cod, 1, 4, 14, "-", "K");      // not listed, ordinary goods
  line(cod, 1, 5, 15, "-", "K");      // listed with another mark: the goods' own condition
  const auto cover = [this](qint64 cod1, const QString& insurer, const char* mark) {
    db::InsertRow(conn(), "AKHARG", {{"COD1", cod1}, {"NUMEBE", insurer}, {"KHAREJ", mark}});
  };
  cover(11, kOtherInsurer, "KH");
  cover(12, kOtherInsurer, "-");
  cover(14, kInsurer, "KH");  // the old insurer's list counts no more
  cover(15, kOtherInsurer, "?");
  // Joins the marks in line order, so the character at position n belongs to line n.
  const auto marks = [this] {
    QString m;
    db::Query q(conn(), QStringLiteral("SELECT \"KHAREJ\" FROM \"AA22\" ORDER BY \"RADEF\""));
    q.exec();
    while (q.next()) m += q.value(0).toString();
    return m;
  };
  // Reads the stay afresh before each save, so the insurer is the one field that changes. The
  // second save thus starts from what the first one stored.
  const auto save = [&](const QString& insurer) {
    const auto s = hospital::ReadStay(conn(), cod);
    hospital::StayEdit e{cod, s->nk, s->n, s->p, s->t, s->pz, insurer, s->b, s->tb, s->sb, s->np};
    ASSERT_EQ(hospital::SaveStayEdit(conn(), e, kToday).status, StayEditResult::kSaved);
  };
  save(kOtherInsurer);
  // Line by line: 11 is listed "KH" and gets K; 12 is listed "-" and is cleared; 13 is unlisted
  // but outside insurance, so K; 14 is unlisted and ordinary, so its old K goes; 15 has the mark
  // "?" and is ordinary, so it is cleared too.
  EXPECT_EQ(marks(), QStringLiteral("K-K--"));
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NB\" = ?", {kOtherInsurer}), 5);
  save(QStringLiteral("آزاد"));
  // Under this insurer every line is marked, even 14 and 15, which are ordinary goods that the
  // previous insurer left unmarked.
  EXPECT_EQ(marks(), QStringLiteral("KKKKK"));
}

TEST_P(Stays, EditRefusalsWriteNothing) {
  pool(3);
  const qint64 cod = admit();
  const qint64 other = admit(Draft("کريمي", "حسن", "2002"));
  const qint64 gone = admit(Draft("رضايي", "مريم", "3003"));
  discharge(gone);
  sheet(cod, 1);
  line(cod, 1, 1, 11);
  // Takes the remaining fields from the stored stay, so a case differs from it in the given values
  // alone.
  const auto edit = [this](qint64 c, const QString& nk, const QString& n, const QString& p, const QString& tb) {
    const auto s = hospital::ReadStay(conn(), c);
    return hospital::StayEdit{c, nk, n, p, s->t, s->pz, s->nb, s->b, tb, s->sb, s->np};
  };
  struct Case {
    const char* name;
    hospital::StayEdit edit;
    StayEditResult::Status expected;
  };
  // A record number held by another stay is refused whether that stay is open or closed, and also
  // when the edit takes on the other patient's name, since that would leave one patient with two
  // open stays. Month 12 has at most 30 days, so 1403/12/31 does not exist in any year.
  const Case cases[] = {
      {"record number of an admitted patient", edit(cod, "احمدي", "علي", "2002", "1403/07/15"),
       StayEditResult::kRecordOfAnother},
      {"record number of a discharged patient", edit(cod, "احمدي", "علي", "3003", "1403/07/15"),
       StayEditResult::kRecordOfAnother},
      {"an admitted stay's record number under its own name",
       edit(cod, "کريمي", "حسن", "2002", "1403/07/15"), StayEditResult::kRecordOfAnother},
      {"family name emptied", edit(cod, "", "علي", "1001", "1403/07/15"), StayEditResult::kMissingField},
      {"no real date", edit(cod, "احمدي", "علي", "1001", "1403/12/31"), StayEditResult::kBadDate},
      {"a discharged stay", edit(gone, "رضايي", "مريم", "3003", "1403/07/15"), StayEditResult::kNotAdmitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString before = tables();
    EXPECT_EQ(hospital::SaveStayEdit(conn(), c.edit, kToday).status, c.expected);
    EXPECT_EQ(tables(), before);
  }
  (void)other;
}

TEST_P(Stays, AStayIsDeletedOnlyWithoutSheets) {
  pool(2);
  const qint64 withSheet = admit();
  const qint64 without = admit(Draft("کريمي", "حسن", "2002"));
  sheet(withSheet, 1);
  line(withSheet, 1, 1, 11);
  const QString before = tables();
  EXPECT_EQ(hospital::DeleteStay(conn(), *hospital::ReadStay(conn(), withSheet)), hospital::StayDeletion::kHasSheets);
  EXPECT_EQ(tables(), before);
  // A copy read before the deletion. It is used again below, when its row is gone, to show that a
  // list gone stale gets kNotAdmitted and not a second deletion.
  const hospital::Stay listed = *hospital::ReadStay(conn(), without);
  EXPECT_EQ(hospital::DeleteStay(conn(), listed), hospital::StayDeletion::kDeleted);
  EXPECT_FALSE(hospital::ReadStay(conn(), without));
  // Deleting a stay returns its file number to the pool, as a discharge does.
  EXPECT_EQ(text("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '2'"), QStringLiteral("-"));
  EXPECT_EQ(hospital::DeleteStay(conn(), listed), hospital::StayDeletion::kNotAdmitted);
}

TEST_P(Stays, ReopeningGivesTheFirstFreeNumberAndReactivatesSheetsAndLines) {
  pool(3);
  const qint64 cod = admit();                              // 1
  admit(Draft("کريمي", "حسن", "2002"));                   // 2
  sheet(cod, 1);
  line(cod, 1, 1, 11);
  discharge(cod);                                          // 1 free
  admit(Draft("رضايي", "مريم", "3003"));                   // takes 1
  const ReopenResult r = hospital::ReopenStay(conn(), cod);
  ASSERT_EQ(r.status, ReopenResult::kReopened);
  // The stay does not get its old number 1 back, as another patient holds it by now, and 2 is held
  // as well.
  EXPECT_EQ(r.fileNumber, QStringLiteral("3"));
  const auto stay = hospital::ReadStay(conn(), cod);
  EXPECT_EQ(stay->r, QStringLiteral("3"));
  EXPECT_EQ(stay->tt + stay->st + stay->star, QStringLiteral("--*"));
  EXPECT_EQ(text("SELECT \"A2\" FROM \"ATAKHT\" WHERE \"A1\" = '3'"), QStringLiteral("*"));
  EXPECT_EQ(text("SELECT \"TT\" FROM \"AA2\" WHERE \"NUMFA\" = 1"), QStringLiteral("-"));
  // The edit count rises once for the discharge and once for the reopening.
  EXPECT_EQ(count("SELECT \"EDITNO\" FROM \"AA2\" WHERE \"NUMFA\" = 1"), 2);
  EXPECT_EQ(text("SELECT \"STAR\" FROM \"AA22\" WHERE \"NUMFA\" = 1"), QStringLiteral("*"));
  EXPECT_EQ(hospital::ReopenStay(conn(), cod).status, ReopenResult::kNotDischarged);
}

TEST_P(Stays, ReopeningIsRefusedBesideAnotherAdmittedStayOrWithoutAFreeNumber) {
  pool(2);
  // Both stays come from the plain Draft() and so belong to one patient. Reopening the old one
  // beside the current one would leave that patient admitted twice.
  const qint64 old = admit();
  discharge(old);
  const qint64 current = admit();
  QString before = tables();
  const ReopenResult beside = hospital::ReopenStay(conn(), old);
  EXPECT_EQ(beside.status, ReopenResult::kAlreadyAdmitted);
  EXPECT_EQ(tables(), before);

  // Takes away the first reason for refusal. The two admissions that follow hold both numbers of
  // the pool, so the lack of a free number is the one obstacle left.
  discharge(current);
  const qint64 other = admit(Draft("کريمي", "حسن", "2002"));
  admit(Draft("رضايي", "مريم", "3003"));
  before = tables();
  const ReopenResult noNumber = hospital::ReopenStay(conn(), old);
  EXPECT_EQ(noNumber.status, ReopenResult::kNoFreeNumber);
  EXPECT_EQ(noNumber.message, QStringLiteral("شماره فايل آزاد موجود نمي باشد."));
  EXPECT_EQ(tables(), before);
  (void)other;
}

TEST_P(Stays, NotedSheetsAndTheirCalculationMark) {
  pool(1);
  const qint64 cod = admit();
  sheet(cod, 1, {{"TOZHAT", "داروي بيمار برگشت داده شد"}});
  sheet(cod, 2);
  line(cod, 1, 1, 11);
  line(cod, 2, 1, 12);
  auto noted = hospital::NotedSheets(conn(), cod);
  // Stops the test on a wrong size, because the next line reads element 0. The second sheet has no
  // note and must not be listed.
  ASSERT_EQ(noted.size(), 1u);
  EXPECT_EQ(noted[0].numfa, 1);
  hospital::SetCalculated(conn(), 1, true);
  EXPECT_EQ(hospital::NotedSheets(conn(), cod)[0].mahase, QStringLiteral("محاسبه گرديد"));
  // Clearing the mark writes "-" back, the same placeholder that other fields use for no value,
  // and the sheet stays in the list.
  hospital::SetCalculated(conn(), 1, false);
  EXPECT_EQ(hospital::NotedSheets(conn(), cod)[0].mahase, QStringLiteral("-"));
}

TEST_P(Stays, TheDateBoxesOfferYearsUpToNextYear) {
  // The list follows the given day, not the clock: from 1385 to the year after 1403, which makes
  // 1404 - 1385 + 1 = 20 entries, both ends included.
  const QStringList years = hospital::StayYears(kToday);
  EXPECT_EQ(years.first(), QStringLiteral("1385"));
  EXPECT_EQ(years.last(), QStringLiteral("1404"));
  EXPECT_EQ(years.size(), 20);
}

// The sheet's bed search: the status a prefix, ward and bed exact; the bed corrected in
// place only while the stay is admitted, an empty bed kept as "-".
TEST_P(Stays, TheBedSearchMatchesWardAndBedExactlyAndABedChangesOnlyWhileAdmitted) {
  pool(4);
  hospital::AdmissionDraft d = Draft();
  d.b = QStringLiteral("بخش جراحي");
  d.t = QStringLiteral("12");
  // The one stay that should be found. The second patient's ward begins with this ward's name and
  // the third patient's bed begins with 12, so a prefix match on either field would return more
  // than one key.
  const qint64 here = admit(d);
  d = Draft(QStringLiteral("کريمي"), QStringLiteral("حسن"), QStringLiteral("1002"));
  d.b = QStringLiteral("بخش جراحي قلب");
  d.t = QStringLiteral("12");
  admit(d);
  d = Draft(QStringLiteral("نادري"), QStringLiteral("رضا"), QStringLiteral("1003"));
  d.b = QStringLiteral("بخش جراحي");
  d.t = QStringLiteral("120");
  admit(d);
  const auto found = [this](const hospital::StayStatement& st) {
    db::Dataset ds(&conn());
    ds.setKeyTable(QStringLiteral("A"), QStringLiteral("COD"));
    ds.setSql(st.sql);
    for (const auto& [name, value] : st.bindings) ds.bind(name, value);
    ds.open();
    QList<qint64> k;
    for (; !ds.eof(); ds.next()) k << ds.value(QStringLiteral("COD")).toLongLong();
    return k;
  };
  EXPECT_EQ(found(hospital::StayBedStatement("*", QStringLiteral("بخش جراحي"), "12")), QList<qint64>{here});
  // As a wildcard "%" would match any status; taken as a literal it matches none.
  EXPECT_EQ(found(hospital::StayBedStatement("%", QStringLiteral("بخش جراحي"), "12")), QList<qint64>{});
  // A search with just the status set lists the open stays: three here, and two once the first has
  // been discharged.
  hospital::StaySearch current;
  current.star = QStringLiteral("*");
  EXPECT_EQ(found(hospital::StaySearchStatement(current)).size(), 3);

  EXPECT_EQ(hospital::ChangeStayBed(conn(), here, QStringLiteral("14")), hospital::BedChange::kChanged);
  EXPECT_EQ(hospital::ReadStay(conn(), here)->t, QStringLiteral("14"));
  EXPECT_EQ(hospital::ChangeStayBed(conn(), here, QString()), hospital::BedChange::kChanged);
  EXPECT_EQ(hospital::ReadStay(conn(), here)->t, QStringLiteral("-"));
  discharge(here);
  // The refusal must also leave the stored bed alone, so the "-" from the previous change is read
  // back afterwards.
  EXPECT_EQ(hospital::ChangeStayBed(conn(), here, QStringLiteral("15")), hospital::BedChange::kNotAdmitted);
  EXPECT_EQ(hospital::ReadStay(conn(), here)->t, QStringLiteral("-"));
  EXPECT_EQ(found(hospital::StaySearchStatement(current)).size(), 2);
}

// Runs each test above once for every backend, with the backend in the test's name, so the SQL,
// the text ordering and the rollback are checked on each of them.
INSTANTIATE_TEST_SUITE_P(Backends, Stays, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
