// The archive's filter, its payable sum and the rights of its buttons.
#include <gtest/gtest.h>

#include <functional>

#include "db/query.h"
#include "dispensing/archive/core/archive_filter.h"
#include "dispensing/archive/core/archive_rights.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/core/sale_types.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "tests/support/registered_prescription.h"

namespace {

using namespace archivetest;
using namespace dispensing::archive;

// Stores prescriptions through the real registration and reads the archive's list back as one
// comma-joined string of numbers. A test thus states its expectation as, say, "7,12,31", and an
// empty list is the empty string.
class ArchiveFilterTest : public ArchiveDb {
 public:
  // One prescription as the archive should show it. The `const char*` fields pass through
  // `fromLatin1`, so they hold ASCII only; Persian text belongs in the QString fields. The sale's
  // date and the visit's date are separate, as the filter can search either.
  struct Row {
    qint64 number;
    const char *date, *time;
    QString op, sale, surname, insured, physician, council;
    qint64 total, payable, share;
    // "-" stands for no payment kind and becomes a null QString in `add`; other values are stored
    // as they are.
    const char* till;
    // Works as a flag: a non-empty text makes `add` register the prescription a second time, but
    // the text itself is not written.
    QString edited;  // empty: never edited
    const char* visit;
  };
  void SetUp() override {
    ArchiveDb::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so without
    // this check the settings would be written although the test is not to run.
    if (IsSkipped() || HasFatalFailure()) return;
    // No technical fee: each prescription's total and payable are its line's.
    testsupport::StoreNoFeeSettings(conn());
  }
  // The prescription registered as the counter registers it (and, when edited, registered
  // again from the archive): one line of the row's total, its organisation's share the
  // row's share and its patient's the payable.
  void add(const Row& r) {
    RegistrationHeader h = header(r.sale);
    h.operatorName = r.op;
    h.date = QString::fromLatin1(r.date);
    h.time = QString::fromLatin1(r.time);
    h.familyName = r.surname;
    h.serialNumber = r.insured;
    h.physicianName = r.physician;
    h.councilPrefix.clear();
    h.councilNumber = r.council;
    h.visitDate = QString::fromLatin1(r.visit);
    h.paymentKind = QString::fromLatin1(r.till) == QLatin1String("-") ? QString() : QString::fromLatin1(r.till);
    registerRow(r.number, h, r.total, r.share, r.payable);
    if (r.edited.isEmpty()) return;
    // The edit takes the same path as in the archive: loading in edit mode yields the `editNo`
    // that the second registration must hand back with the number. The header is unchanged, so the
    // filter's fields keep the row's values and the edit mark is what differs.
    const LoadedPrescription p = LoadPrescription(conn(), r.number, 7, r.op, LoadMode::kEdit);
    ASSERT_TRUE(p.found);
    const EditResult e = ReRegisterPrescription(conn(), {r.number, p.editNo, h});
    ASSERT_TRUE(e.done()) << e.message.toStdString();
  }
  // Registers one prescription under a number of the test's choosing. RegisterPrescription
  // receives only the connection and the header, so the line with the amounts and the counter must
  // be in the database before it is called.
  void registerRow(qint64 number, const RegistrationHeader& h, qint64 total, qint64 share, qint64 payable) {
    // A sale without an insurer stores 0 for both parts of the line, and its payable then comes
    // from the total. The OTC row of 12 rials has parts 0 and 0 and is still expected to pay 10.
    const bool free = dispensing::IsPaidWithoutInsurer(h.saleType);
    db::InsertRow(conn(), QStringLiteral("C"),
                  {{"OPRUID", 7}, {"OPRATO", h.operatorName}, {"RADEF", 1}, {"COD1", a}, {"NAME1", QStringLiteral("ITEM")},
                   {"NAMBER", "1"}, {"SALE", total}, {"SALTOT", total}, {"SAHMSA", free ? 0 : share},
                   {"SAHMBE", free ? 0 : payable}, {"AKHTEL", 0}, {"SATOTM", "0"}, {"GROHKA", kDrug},
                   {"ARTICL", dispensing::kInsured}, {"MOSHAB", QString()}, {"FORM1", "."}, {"DOZ1", "."}});
    // Set before each registration, so numbers may come in any order: 11 here gives 12, and a
    // later row can go back to 7.
    conn().exec(QStringLiteral("UPDATE \"CCCCC\" SET \"PRIMAR\" = ?"), {number - 1});  // the number it hands out next
    const RegistrationResult r = RegisterPrescription(conn(), h);
    // An ASSERT leaves only this helper, not the calling test; after a failure here the test goes
    // on, and its later list mismatches are consequences of this one.
    ASSERT_TRUE(r.registered()) << r.message.toStdString();
    ASSERT_EQ(r.number, number);
    ASSERT_EQ(r.payable, payable);
  }
  // Lists the archive under a filter as if the given field had triggered the search. The query
  // runs even when the conditions carry a message, so a refused filter is also checked for what it
  // lists.
  QString run(const ArchiveFilter& f, ArchiveTrigger t, QString* message = nullptr) {
    const ArchiveConditions c = BuildArchiveConditions(conn().dialect(), f, t);
    if (message) *message = c.message;
    // The order by number is added only where the conditions bring none of their own, since a
    // second ORDER BY would be a syntax error. It sorts as numbers: 7 comes before 12, and 120
    // before 1200.
    db::Query q(conn(), ArchiveListSql(c) + (c.ordered ? QString() : QStringLiteral(" ORDER BY \"SHOMAR\"")));
    for (const auto& [name, value] : c.values) q.bind(name, value);
    q.exec();
    QStringList out;
    while (q.next()) out << q.value("SHOMAR").toString();
    return out.join(',');
  }
};

// Five prescriptions whose values overlap on purpose, then a table of filters run against them. A
// new row changes the expected lists of many cases, beginning with "nothing typed".
TEST_P(ArchiveFilterTest, EachFieldNarrowsItsColumnWithTypedTextBound) {
  const QString reza = QStringLiteral("رضا کريمي"), maryam = QStringLiteral("مريم احمدي");
  // The numbers 12, 120 and 1200 share a prefix, and so do the totals 120000, 12 and 1200, which
  // tells a prefix match from an exact one. This row's visit falls in month 07 and its sale in
  // month 08, which tells the two date columns apart.
  add({12, "1403/08/01", "08:30:00", reza, kInsuredSale, QStringLiteral("رضايي"), "0012345", QStringLiteral("دکتر نوري"),
       "12345", 120000, 36000, 84000, "$", {}, "1403/07/30"});
  // An OTC sale of 12 rials pays 10: the payable is rounded to tens.
  add({120, "1403/08/01", "13:00:00", maryam, "OTC", "O'Neil", "", "", "", 12, 10, 0, "-", kEditedMark, ""});
  add({7, "1403/08/15", "09:00:00", reza, kReturn30, QStringLiteral("رضوي"), "9912345", "", "", 50000, 50000, 0, "-",
       {}, "1403/08/14"});
  // Paired with the next row: were "%" a wildcard, the surname "50%" would find "500 off" too, and
  // were "_" one, "50_" would find both rows instead of none.
  add({31, "1403/09/02", "10:00:00", reza, kInsuredSale, "50%_off", "", "", "", 1200, 300, 900, "N", {}, "1403/09/01"});
  // The council number 123456 extends row 12's 12345, so the prefix search finds both rows and the
  // field's own Enter finds row 12 alone.
  add({1200, "1403/09/02", "23:00:00", reza, kInsuredSale, "500 off", "", "", "123456", 99000, 9000, 90000, "-", {},
       "1403/09/01"});

  using F = ArchiveFilter;
  using T = ArchiveTrigger;
  struct Case {
    const char* name;
    std::function<void(F&)> fill;
    T trigger;
    const char* expected;
    // When set, the list must be empty and the message must begin with the numbers-only text;
    // otherwise the message must be empty.
    bool refused = false;
  };
  // The trigger decides how the same text is read. "12" as a total gives the prefix matches
  // 120000, 1200 and 12 from another field (rows 12, 31, 120), but only the total 12 (row 120)
  // from its own Enter. The number's Enter drops the other fields, so the surname "zzz" does no
  // harm. The till status counts with the operator's trigger and its own, and is ignored under
  // kField. The lower bounds of the ranges include their own value: 09:00:00 keeps row 7.
  const Case cases[] = {
      {"nothing typed", [](F&) {}, T::kField, "7,12,31,120,1200"},
      {"surname prefix", [](F& f) { f.surname = QStringLiteral("رض"); }, T::kField, "7,12"},
      {"an apostrophe", [](F& f) { f.surname = "O'N"; }, T::kField, "120"},
      {"a percent sign is a letter", [](F& f) { f.surname = "50%"; }, T::kField, "31"},
      {"an underscore is a letter", [](F& f) { f.surname = "50_"; }, T::kField, ""},
      {"a sale without physician", [](F& f) { f.surname = "O"; f.firstName = ""; }, T::kField, "120"},
      {"operator prefix", [](F& f) { f.operatorName = QStringLiteral("مر"); }, T::kField, "120"},
      {"sale type prefix", [](F& f) { f.saleType = QStringLiteral("مرجوعي"); }, T::kField, "7"},
      {"total prefix", [](F& f) { f.total = "12"; }, T::kField, "12,31,120"},
      {"total by its Enter", [](F& f) { f.total = "12"; }, T::kTotal, "120"},
      {"letters as a total", [](F& f) { f.total = "12a"; }, T::kTotal, "", true},
      {"letters as a total from another field", [](F& f) { f.total = "x"; f.time = "0"; }, T::kField, "", true},
      {"payable by its Enter", [](F& f) { f.payable = "300"; }, T::kPayable, "31"},
      {"number prefix", [](F& f) { f.number = "12"; }, T::kField, "12,120,1200"},
      {"number by its Enter, alone", [](F& f) { f.number = "12"; f.surname = "zzz"; }, T::kNumber, "12"},
      {"organisation share by its Enter", [](F& f) { f.organisationShare = "0"; }, T::kOrganisationShare, "7,120"},
      {"organisation share prefix", [](F& f) { f.organisationShare = "9"; }, T::kField, "31,1200"},
      {"council by its Enter", [](F& f) { f.council = "12345"; }, T::kCouncil, "12"},
      {"council prefix", [](F& f) { f.council = "12345"; }, T::kField, "12,1200"},
      {"from-date alone", [](F& f) { f.fromDate = "14030815"; }, T::kField, "7,31,1200"},
      {"to-date alone", [](F& f) { f.toDate = "14030801"; }, T::kField, "12,120"},
      {"date range", [](F& f) { f.fromDate = "14030801"; f.toDate = "14030815"; }, T::kField, "7,12,120"},
      {"from-time alone", [](F& f) { f.fromTime = "09:00:00"; }, T::kField, "7,31,120,1200"},
      {"hours of each day", [](F& f) { f.fromTime = "08:00:00"; f.toTime = "12:00:00"; }, T::kField, "7,12,31"},
      {"date prefix", [](F& f) { f.date = "1403/09"; }, T::kDate, "31,1200"},
      {"visit date ignores the range",
       [](F& f) { f.byVisitDate = true; f.date = "1403/08"; f.fromDate = "14030901"; }, T::kDate, "7"},
      {"visit date box from another field", [](F& f) { f.byVisitDate = true; f.date = "1403/08"; }, T::kField, "7,12,120"},
      {"insured number anywhere", [](F& f) { f.insuredAnywhere = true; f.insuredNumber = "12345"; }, T::kInsuredNumber,
       "7,12"},
      {"insured number prefix", [](F& f) { f.insuredNumber = "0012"; }, T::kInsuredNumber, "12"},
      // Digits typed on a Persian keyboard.
      {"Persian digits as a number", [](F& f) { f.number = QStringLiteral("۱۲"); }, T::kNumber, "12"},
      {"Arabic-Indic digits as a total", [](F& f) { f.total = QStringLiteral("١٢"); }, T::kTotal, "120"},
      {"Persian digits as a payable prefix", [](F& f) { f.payable = QStringLiteral("۳"); }, T::kField, "12,31"},
      {"Persian digits in the date", [](F& f) { f.date = QStringLiteral("۱۴۰۳/۰۹"); }, T::kDate, "31,1200"},
      {"Persian digits in the time", [](F& f) { f.time = QStringLiteral("۲۳"); }, T::kField, "1200"},
      {"Persian digits in the ranges",
       [](F& f) {
         // The dates keep rows 7, 12 and 120; the hours then drop row 120, sold at 13:00. All four
         // bounds must be turned into plain digits for "7,12" to come out.
         f.fromDate = QStringLiteral("۱۴۰۳۰۸۰۱");
         f.toDate = QStringLiteral("۱۴۰۳۰۸۱۵");
         f.fromTime = QStringLiteral("۰۸:۰۰:۰۰");
         f.toTime = QStringLiteral("۱۲:۰۰:۰۰");
       },
       T::kField, "7,12"},
      {"edited", [](F& f) { f.edited = kEditedMark; }, T::kEditedBox, "120"},
      {"edited, typed on a Persian keyboard",
       [](F& f) { f.edited = QString(kEditedMark).replace(QChar(0x064A), QChar(0x06CC)); }, T::kEditedBox, "120"},
      {"never edited", [](F& f) { f.edited = kNotEditedMark; }, T::kEditedBox, "7,12,31,1200"},
      {"till status with the operator",
       [](F& f) { f.operatorName = QStringLiteral("رضا"); f.tillStatus = "$"; }, T::kOperator, "12"},
      {"till status field alone, a card payment", [](F& f) { f.tillStatus = "N"; }, T::kTillStatus, "31"},
      {"till status field empty lists all", [](F&) {}, T::kTillStatus, "7,12,31,120,1200"},
      {"a date with a time bound",
       [](F& f) { f.fromDate = "14030815"; f.fromTime = "10:00:00"; }, T::kField, "31,1200"},
      {"one date bound with the other range fields empty", [](F& f) { f.toDate = "14030815"; f.toTime = ""; },
       T::kField, "7,12,120"},
      {"till status from another field",
       [](F& f) { f.operatorName = QStringLiteral("رضا"); f.tillStatus = "$"; }, T::kField, "7,12,31,1200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh filter for each case, so no field typed in one carries over into the next.
    F f;
    c.fill(f);
    QString message;
    EXPECT_EQ(run(f, c.trigger, &message), QString::fromLatin1(c.expected));
    if (c.refused)
      EXPECT_TRUE(message.startsWith(QStringLiteral("در اين ستون فقط عدد"))) << message.toStdString();
    else
      EXPECT_EQ(message, QString());
  }
  // A 2,000-character text in the payable field: the message quotes one short line of it.
  {
    F f;
    f.payable = QString(2000, QLatin1Char('x'));
    QString message;
    // The list is of no interest here, only the message. The size limit holds for the whole
    // message, so the quoted text must be cut and not merely appended.
    run(f, T::kPayable, &message);
    EXPECT_TRUE(message.startsWith(QStringLiteral("در اين ستون فقط عدد"))) << message.toStdString();
    EXPECT_LT(message.size(), 120);
  }

  // Sorted by a column, twice the same, ties by number; the filter stays.
  for (int twice = 0; twice < 2; ++twice) {
    ArchiveConditions sorted = BuildArchiveConditions(conn().dialect(), F{}, T::kField);
    // The expected order is that of the payables as numbers: 10, 300, 9000, 36000, 50000. Sorted
    // as text, 36000 would come before 9000 and row 12 before row 1200. The second pass shows that
    // sorting again does not turn the direction round.
    sorted.orderBy = "GHABEL";
    db::Query q(conn(), ArchiveListSql(sorted));
    q.exec();
    QStringList got;
    while (q.next()) got << q.value("SHOMAR").toString();
    EXPECT_EQ(got.join(','), "120,31,1200,12,7");
  }
  {
    F f;
    f.operatorName = QStringLiteral("رضا");
    ArchiveConditions sorted = BuildArchiveConditions(conn().dialect(), f, T::kField);
    // By time of day: 08:30, 09:00, 10:00, 23:00. Row 120, sold at 13:00 by the other operator,
    // must stay out, which shows that sorting keeps the filter and its bound values.
    sorted.orderBy = "SAATSA";
    db::Query q(conn(), ArchiveListSql(sorted));
    for (const auto& [name, value] : sorted.values) q.bind(name, value);
    q.exec();
    QStringList got;
    while (q.next()) got << q.value("SHOMAR").toString();
    EXPECT_EQ(got.join(','), "12,7,31,1200");
  }

  // The day lists.
  const ArchiveConditions today = DayConditions("1403/09/02");
  // No order is added here, so the conditions must bring their own. Rows 31 (10:00) and 1200
  // (23:00) share this day, and the earlier one has to come first.
  db::Query day(conn(), ArchiveListSql(today));
  for (const auto& [name, value] : today.values) day.bind(name, value);
  day.exec();
  ASSERT_TRUE(day.next());
  EXPECT_EQ(day.value("SHOMAR").toLongLong(), 31) << "oldest first";
}

// A name typed on a Persian keyboard (Persian yeh, Persian kaf), on an Arabic one (Arabic
// yeh and kaf, alef maksura), with a non-joiner or a blank, or in other letter case, finds
// the stored name whichever forms it was stored with; through the folded name indexes.
TEST_P(ArchiveFilterTest, TypedNamesFindTheStoredOnesWhicheverKeyboardTypedThem) {
  // Written as code points because these letters look the same as, or much like, their
  // counterparts in the literals below, and the non-joiner cannot be seen at all.
  const QChar persianYeh(0x06CC), arabicKaf(0x0643), alefMaksura(0x0649), zwnj(0x200C);
  struct Stored {
    qint64 number;
    QString surname, firstName, physician, op, sale, specialty, group;
  };
  // Rows 1 and 2 hold the same surname in different letter forms. Rows 3 and 4 differ in their
  // separator, a blank against a non-joiner, and in the letters after it, so that a longer prefix
  // can tell them apart.
  const Stored rows[] = {
      // As the demonstration data and the program's own texts write them.
      {1, QStringLiteral("کريمي"), QStringLiteral("علي"), QStringLiteral("دکتر مهدي نوري"), QStringLiteral("رضا کريمي"),
       kInsuredSale, QStringLiteral("پزشک عمومي"), QStringLiteral("عمومي")},
      // Typed on other keyboards before.
      {2, QStringLiteral("كريم") + persianYeh, QStringLiteral("مهد") + persianYeh, QStringLiteral("سارا"),
       QStringLiteral("مريم احمد") + persianYeh, "OTC", QStringLiteral("داخل") + persianYeh, QStringLiteral("متخصص")},
      {3, QStringLiteral("مير حسيني"), QStringLiteral("مهدي"), {}, {}, {}, {}, {}},
      {4, QStringLiteral("مير") + zwnj + QStringLiteral("حسني"), {}, {}, {}, {}, {}, {}},
  };
  const auto text = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };  // never NULL
  for (const Stored& r : rows) {
    // Rows 3 and 4 name no sale type and get this one, which begins with neither of the sale types
    // searched for below.
    RegistrationHeader h = header(r.sale.isEmpty() ? QStringLiteral("نسخه آزاد") : r.sale);
    h.date = QStringLiteral("1403/08/01");
    h.time = QStringLiteral("10:00:00");
    h.familyName = text(r.surname);
    h.firstName = text(r.firstName);
    h.physicianName = text(r.physician);
    h.operatorName = text(r.op);
    h.physicianSpecialty = text(r.specialty);
    h.physicianGroup = text(r.group);
    // With no organisation share the payable equals the total, so the same amounts pass the
    // payable check for the insured row and for the OTC row, which pays its total anyway.
    registerRow(r.number, h, 1000, 0, 1000);
  }

  using F = ArchiveFilter;
  struct Case {
    const char* name;
    std::function<void(F&)> fill;
    const char* expected;
  };
  const QString yeh(persianYeh);
  // The blank and the non-joiner count as equal both ways: with "ح" after either, rows 3 and 4
  // match, while "حسن" leaves only row 4, as row 3 goes on with "حسي". The last case guards
  // against folding too much: one wrong final letter must find nothing.
  const Case cases[] = {
      {"surname, Persian keyboard", [&](F& f) { f.surname = QStringLiteral("کر") + yeh; }, "1,2"},
      {"surname, Arabic keyboard", [&](F& f) { f.surname = QString(arabicKaf) + QStringLiteral("ريمي"); }, "1,2"},
      {"surname, alef maksura", [&](F& f) { f.surname = QStringLiteral("کر") + alefMaksura; }, "1,2"},
      {"surname, a non-joiner for a blank", [&](F& f) { f.surname = QStringLiteral("مير") + zwnj + "ح"; }, "3,4"},
      {"surname, a blank for a non-joiner", [&](F& f) { f.surname = QStringLiteral("مير حسن"); }, "4"},
      {"first name", [&](F& f) { f.firstName = QStringLiteral("مهد") + yeh; }, "2,3"},
      {"physician", [&](F& f) { f.physicianName = QStringLiteral("دکتر مهد") + yeh; }, "1"},
      {"operator", [&](F& f) { f.operatorName = QStringLiteral("رضا کر") + yeh; }, "1"},
      {"operator stored with a Persian yeh", [&](F& f) { f.operatorName = QStringLiteral("مريم احمدي"); }, "2"},
      {"sale type", [&](F& f) { f.saleType = QStringLiteral("خدمات درمان") + yeh + QStringLiteral(" -کارکنان"); }, "1"},
      {"sale type, letter case", [&](F& f) { f.saleType = "otc"; }, "2"},
      {"specialty", [&](F& f) { f.specialty = QStringLiteral("پزشک عموم") + yeh; }, "1"},
      {"physician group", [&](F& f) { f.physicianGroup = QStringLiteral("عموم") + yeh; }, "1"},
      {"a name not stored", [&](F& f) { f.surname = QStringLiteral("کريمز"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    F f;
    c.fill(f);
    EXPECT_EQ(run(f, ArchiveTrigger::kField), QString::fromLatin1(c.expected));
  }

  // The name is read from the folded name index.
  F f;
  f.surname = QStringLiteral("کر") + yeh;
  // The two backends are checked differently. On a table of four rows PostgreSQL's planner may
  // well prefer a sequential scan, so there the index's definition is read; on SQLite the plan of
  // the real list query must name the index.
  if (conn().dialect().isPostgres()) {
    const QString def =
        conn().scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'C2_NUMEBB_PREFIX'")).toString();
    EXPECT_TRUE(def.contains(QStringLiteral("translate(lower("))) << def.toStdString();
  } else {
    const ArchiveConditions c = BuildArchiveConditions(conn().dialect(), f, ArchiveTrigger::kField);
    db::Query q(conn(), QStringLiteral("EXPLAIN QUERY PLAN ") + ArchiveListSql(c));
    // The plan is asked for the same SQL with its named values, so they are bound just as for the
    // list itself.
    for (const auto& [name, value] : c.values) q.bind(name, value);
    q.exec();
    QString plan;
    while (q.next()) plan += q.value(3).toString() + '\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("C2_NUMEBB_PREFIX"))) << plan.toStdString();
  }
}

// TriggerRuns needs only the filter and the trigger, so no prescription is stored.
TEST_P(ArchiveFilterTest, AnEmptyFieldsEnterDoesNothing) {
  ArchiveFilter f;
  EXPECT_FALSE(TriggerRuns(f, ArchiveTrigger::kTotal));
  EXPECT_FALSE(TriggerRuns(f, ArchiveTrigger::kNumber));
  EXPECT_FALSE(TriggerRuns(f, ArchiveTrigger::kDate));
  // These two run while empty, because an empty choice has a meaning of its own: an empty till
  // status lists everything, as the filter cases above show.
  EXPECT_TRUE(TriggerRuns(f, ArchiveTrigger::kEditedBox));
  EXPECT_TRUE(TriggerRuns(f, ArchiveTrigger::kTillStatus));
  // With the visit-date box ticked, the date's trigger runs although no date is typed; the same
  // call was refused a few lines above.
  f.byVisitDate = true;
  EXPECT_TRUE(TriggerRuns(f, ArchiveTrigger::kDate));
}

// Every customer return (a sale type beginning with «مرجوعي») counts negative.  A sale paid
// without an insurer (OTC, the full return) pays its total; payables are whole tens.
TEST_P(ArchiveFilterTest, PayableSumCountsTheReturnsNegative) {
  const char* d1 = "1403/08/01";
  int n = 0;
  // Numbers the rows from 1 and takes the organisation's share as the rest of the total, so each
  // line adds up. Payables must be whole tens, or the check in `registerRow` fails; an OTC row or
  // a full return needs payable and total equal.
  auto row = [&](const QString& sale, qint64 payable, qint64 total, const char* date) {
    add({++n, date, "10:00:00", "x", sale, "s", "", "", "", total, payable, total - payable, "-", {}, ""});
  };
  row(kInsuredSale, 10, 40, d1);
  row("OTC", 20, 20, d1);
  row(kInsuredSale, 30, 60, d1);
  row(kReturn30, 50, 80, d1);
  // Payable is 10 + 20 + 30 - 50 = 10 and total is 40 + 20 + 60 - 80 = 40, leaving a difference of
  // 30. The return lowers the sums but still counts as a prescription, hence 4.
  ArchiveSums s = SumArchive(conn(), DayConditions(d1));
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.payable, 10);
  EXPECT_EQ(s.total, 40);
  EXPECT_EQ(s.difference, 30);

  row(QStringLiteral("مرجوعي50"), 100, 200, d1);  // a return too
  s = SumArchive(conn(), DayConditions(d1));
  EXPECT_EQ(s.payable, -90);
  EXPECT_EQ(s.total, -160);
  row(QStringLiteral("مرجوعي20"), 10, 20, d1);
  row(QStringLiteral("مرجوعي100"), 300, 300, d1);
  // From -90 and -160 the two new returns lead to -90 - 10 - 300 = -400 and -160 - 20 - 300 =
  // -480. The plain difference would be -80.
  s = SumArchive(conn(), DayConditions(d1));
  EXPECT_EQ(s.payable, -400);
  EXPECT_EQ(s.total, -480);
  EXPECT_EQ(s.difference, 0) << "a negative difference shows as 0";

  // Over the filter's conditions, bound as the list's.
  ArchiveFilter f;
  // A prefix that finds the four returns and none of the three sales, so both sums are negative
  // throughout.
  f.saleType = QStringLiteral("مرجوعي");
  s = SumArchive(conn(), BuildArchiveConditions(conn().dialect(), f, ArchiveTrigger::kField));
  EXPECT_EQ(s.count, 4);
  EXPECT_EQ(s.payable, -50 - 100 - 10 - 300);
  EXPECT_EQ(s.total, -80 - 200 - 20 - 300);
}

// The TEST_P bodies above run through this line, once for each backend. The rights test below is a
// plain TEST, as it uses no database.
INSTANTIATE_TEST_SUITE_P(Backends, ArchiveFilterTest, testsupport::AllBackends(), testsupport::BackendName);

// The rights of the archive's keys: the option × the job code × the prescription's day.
TEST(ArchiveRightsTest, OptionJobCodeAndDay) {
  const QString today = "1403/08/20", earlier = "1403/08/19";
  // One row of the rights table: the option and the job code go in, the other five are the
  // expected answers. Deletion has two, because it can depend on the prescription's day.
  struct Case {
    bool option;
    const char* job;
    bool edit, chart, sum;
    bool deleteToday, deleteEarlier;
  };
  // Job 1 may do everything whether the option is ticked or not. Ticking it narrows job 2 to
  // editing and deleting today's prescriptions, and takes everything from job 5; unticked, those
  // two lack only the sum.
  const Case cases[] = {
      {true, "1", true, true, true, true, true},      {true, "25", true, true, true, true, true},
      {true, "2", true, false, false, true, false},   {true, "5", false, false, false, false, false},
      {false, "1", true, true, true, true, true},     {false, "2", true, true, false, true, true},
      {false, "5", true, true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option ? "ticked, job " : "off, job ") + c.job);
    const ArchiveButtons b = ArchiveRights(c.option, c.job);
    EXPECT_EQ(b.edit, c.edit);
    EXPECT_EQ(b.chart, c.chart);
    EXPECT_EQ(b.sum, c.sum);
    // ArchiveRights is given no date, so the button follows the right for today's prescriptions.
    // For job 2 with the option ticked it is on, and an earlier prescription is refused only by
    // DeletionRefusal.
    EXPECT_EQ(b.remove, c.deleteToday);
    // An empty refusal means permission, so the message function and the button must agree for
    // each row.
    EXPECT_EQ(EditRefusal(c.option, c.job).isEmpty(), c.edit);
    EXPECT_EQ(DeletionRefusal(c.option, c.job, today, today).isEmpty(), c.deleteToday);
    // The prescription's day comes first and today second; both are QStrings, so the compiler
    // would not notice them swapped.
    EXPECT_EQ(DeletionRefusal(c.option, c.job, earlier, today).isEmpty(), c.deleteEarlier);
  }
  // The reason matters as well as the refusal: job 2 is told about the day, while job 5 lacks the
  // right even for a prescription of today.
  EXPECT_EQ(DeletionRefusal(true, "2", earlier, today), kOnlyTodayDeletionMessage);
  EXPECT_EQ(DeletionRefusal(true, "5", today, today), kNoRightToDeleteMessage);
  EXPECT_EQ(EditRefusal(true, "5"), kNoRightToEditMessage);
}

}  // namespace
