// The archive list of transfer sheets and its filter fields.
#include <gtest/gtest.h>

#include "db/query.h"
#include "db/tables.h"
#include "tests/transfers/transfer_fixture.h"
#include "transfers/core/transfer_archive.h"

namespace {

using namespace transfers;

class TransferArchiveTest : public transfertest::TransferDb {
 protected:
  // A sheet registered with these header fields, edited when its mark says so.
  void sheet(qint64 number, const QVariantMap& values) {
    const auto text = [&](const char* column) { return values.value(QLatin1String(column)).toString(); };
    registeredSheet(number, {text("NUMFAM"), text("NUMEOP"), text("SAAT"), text("TARIKH"), QString()},
                    text("VRAISH") == kEditedMark ? QStringLiteral("ويرايشگر") : QString());
  }
  std::vector<qint64> numbers(const ArchiveFilter& f) {
    std::vector<qint64> out;
    for (const SheetRow& r : ListSheets(conn(), f)) out.push_back(r.number);
    return out;
  }
};

TEST_P(TransferArchiveTest, Filters) {
  sheet(1, {{"NUMFAM", "12"}, {"NUMEOP", QStringLiteral("علي رضايي")}, {"SAAT", "09:10:00"},
            {"TARIKH", "1403/04/30"}, {"TARIK1", "14030430"}});
  sheet(2, {{"NUMFAM", "12a'"}, {"NUMEOP", QStringLiteral("علي محمدي")}, {"SAAT", "10:00:00"},
            {"TARIKH", "1403/05/01"}, {"TARIK1", "14030501"}, {"VRAISH", kEditedMark}});
  sheet(3, {{"NUMFAM", "50%"}, {"NUMEOP", QStringLiteral("سارا")}, {"SAAT", "11:30:00"}, {"TARIKH", "1403/05/20"},
            {"TARIK1", "14030520"}});
  // Brought over without a manual number or an operator.
  sheet(10, {{"TARIKH", "1403/06/02"}, {"TARIK1", "14030602"}, {"SAAT", "08:00:00"}});

  struct Case {
    const char* name;
    ArchiveFilter filter;
    std::vector<qint64> expected;
  };
  auto f = [](auto set) {
    ArchiveFilter x;
    set(x);
    return x;
  };
  const Case cases[] = {
      {"nothing typed", {}, {1, 2, 3, 10}},
      {"number prefix", f([](ArchiveFilter& x) { x.number = "1"; }), {1, 10}},
      {"manual number prefix", f([](ArchiveFilter& x) { x.manualNumber = "12"; }), {1, 2}},
      {"a quote is text", f([](ArchiveFilter& x) { x.manualNumber = "12a'"; }), {2}},
      {"a percent is text", f([](ArchiveFilter& x) { x.manualNumber = "5%"; }), {}},
      {"a percent sign typed whole", f([](ArchiveFilter& x) { x.manualNumber = "50%"; }), {3}},
      {"an underscore is text", f([](ArchiveFilter& x) { x.manualNumber = "1_"; }), {}},
      {"operator prefix", f([](ArchiveFilter& x) { x.registeredBy = QStringLiteral("علي"); }), {1, 2}},
      {"time prefix", f([](ArchiveFilter& x) { x.time = "1"; }), {2, 3}},
      {"year and month", f([](ArchiveFilter& x) { x.date = "1403/05"; }), {2, 3}},
      {"from a date", f([](ArchiveFilter& x) { x.fromDate = "14030501"; }), {2, 3, 10}},
      {"up to a date", f([](ArchiveFilter& x) { x.toDate = "1403/05/01"; }), {1, 2}},
      {"a range", f([](ArchiveFilter& x) { x.fromDate = "14030501"; x.toDate = "14030520"; }), {2, 3}},
      {"up to a month: all of it", f([](ArchiveFilter& x) { x.toDate = "1403/05"; }), {1, 2, 3}},
      {"up to a month as the mask leaves it", f([](ArchiveFilter& x) { x.toDate = "1403/05/__"; }), {1, 2, 3}},
      {"up to a year", f([](ArchiveFilter& x) { x.toDate = "1403"; }), {1, 2, 3, 10}},
      {"from a month", f([](ArchiveFilter& x) { x.fromDate = "1403/05"; }), {2, 3, 10}},
      {"one month by both ends", f([](ArchiveFilter& x) { x.fromDate = "1403/05"; x.toDate = "1403/05"; }), {2, 3}},
      {"edited", f([](ArchiveFilter& x) { x.editMark = kEditedMark; }), {2}},
      {"never edited", f([](ArchiveFilter& x) { x.editMark = kNotEditedMark; }), {1, 3, 10}},
      {"two fields", f([](ArchiveFilter& x) { x.registeredBy = QStringLiteral("علي"); x.date = "1403/04"; }), {1}},
      {"number in Persian digits", f([](ArchiveFilter& x) { x.number = QStringLiteral("۱"); }), {1, 10}},
      {"time in Arabic digits", f([](ArchiveFilter& x) { x.time = QStringLiteral("١١"); }), {3}},
      {"year and month in Persian digits", f([](ArchiveFilter& x) { x.date = QStringLiteral("۱۴۰۳/۰۵"); }), {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(numbers(c.filter), c.expected) << c.name;

  const std::optional<SheetRow> two = FindSheet(conn(), 2);
  ASSERT_TRUE(two);
  EXPECT_EQ(two->manualNumber, "12a'");
  EXPECT_EQ(two->editMark, kEditedMark);
  EXPECT_FALSE(FindSheet(conn(), 4));
}

// The buttons "S": the listed sheets sorted by one column; ties and empty columns keep
// their numbers' order, and the filter still applies.
TEST_P(TransferArchiveTest, SortedByOneColumn) {
  sheet(1, {{"NUMFAM", "30"}, {"NUMEOP", QStringLiteral("سارا")}, {"SAAT", "12:00:00"}, {"TARIKH", "1403/05/02"},
            {"TARIK1", "14030502"}});
  sheet(2, {{"NUMFAM", "10"}, {"NUMEOP", QStringLiteral("بهرام")}, {"SAAT", "09:00:00"}, {"TARIKH", "1403/05/03"},
            {"TARIK1", "14030503"}});
  sheet(3, {{"NUMFAM", "20"}, {"NUMEOP", QStringLiteral("بهرام")}, {"SAAT", "10:00:00"}, {"TARIKH", "1403/05/01"},
            {"TARIK1", "14030501"}});
  sheet(11, {{"NUMFAM", "05"}, {"NUMEOP", QStringLiteral("سارا")}, {"SAAT", "08:00:00"}, {"TARIKH", "1403/05/02"},
             {"TARIK1", "14030502"}});
  struct Case {
    ArchiveOrder order;
    std::vector<qint64> expected;
  };
  const Case cases[] = {
      {ArchiveOrder::kDateAndTime, {3, 11, 1, 2}}, {ArchiveOrder::kDate, {3, 1, 11, 2}},
      {ArchiveOrder::kTime, {11, 2, 3, 1}},        {ArchiveOrder::kRegisteredBy, {2, 3, 1, 11}},
      {ArchiveOrder::kManualNumber, {11, 2, 3, 1}}, {ArchiveOrder::kNumber, {1, 2, 3, 11}},
  };
  for (const Case& c : cases) {
    std::vector<qint64> got;
    for (const SheetRow& r : ListSheets(conn(), {}, c.order)) got.push_back(r.number);
    EXPECT_EQ(got, c.expected) << int(c.order);
  }
  ArchiveFilter sara;
  sara.registeredBy = QStringLiteral("سارا");
  std::vector<qint64> got;
  for (const SheetRow& r : ListSheets(conn(), sara, ArchiveOrder::kTime)) got.push_back(r.number);
  EXPECT_EQ(got, (std::vector<qint64>{11, 1}));
}

TEST_P(TransferArchiveTest, ReviewCopiesTheSheetsLines) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  const qint64 b = goodsRow("B", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "2.5").added());
  ASSERT_TRUE(add(b, "1").added());
  const qint64 n = registerSheet().number;
  ASSERT_TRUE(add(b, "3", transfertest::kStore1, transfertest::kPharmacy, 8).added());  // someone else's sheet

  EXPECT_EQ(CopySheetToWork(conn(), op(), n, false), 2);
  const std::vector<WorkLine> lines = OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].cod1, a);
  EXPECT_EQ(lines[0].count, "2.5");
  EXPECT_EQ(lines[1].count, "1");
  EXPECT_EQ(lines[1].source, transfertest::kStore1);
  EXPECT_EQ(rows("MM"), 0);
  EXPECT_EQ(OperatorLines(conn(), 8).size(), 1u);
  EXPECT_EQ(stock(a, "STO1"), "7.5");  // a review moves nothing
}

// The archive read from sheets the transfer service registered, on two days: the list,
// its count and its filters show the sheets as they were registered.
TEST_P(TransferArchiveTest, ListsTheSheetsTheServiceRegistered) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  struct Sheet {
    const char *manual, *by, *time, *date, *count;
  };
  const Sheet sheets[] = {{"31", "علي رضايي", "09:10:00", "1403/05/30", "2"},
                          {"32", "سارا احمدي", "08:00:00", "1403/06/01", "3"},
                          {"-", "علي رضايي", "12:00:00", "1403/06/01", "1"}};
  std::vector<qint64> registered;
  for (const Sheet& s : sheets) {
    ASSERT_TRUE(add(a, QString::fromLatin1(s.count)).added());
    const SheetResult r = transfers::RegisterTransfer(
        conn(), op(), {QString::fromUtf8(s.manual), QString::fromUtf8(s.by), QString::fromLatin1(s.time),
                       QString::fromLatin1(s.date), QString()});
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    registered.push_back(r.number);
  }
  EXPECT_EQ(stock(a, "STO1"), "4");
  EXPECT_EQ(stock(a, "SUPDRU"), "6");

  const std::vector<SheetRow> all = ListSheets(conn(), {});
  ASSERT_EQ(all.size(), 3u);
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].number, registered[i]);
    EXPECT_EQ(all[i].manualNumber, QString::fromUtf8(sheets[i].manual));
    EXPECT_EQ(all[i].registeredBy, QString::fromUtf8(sheets[i].by));
    EXPECT_EQ(all[i].time, QString::fromLatin1(sheets[i].time));
    EXPECT_EQ(all[i].date, QString::fromLatin1(sheets[i].date));
    EXPECT_EQ(all[i].editMark, kNotEditedMark);
  }
  struct Case {
    const char* name;
    ArchiveFilter filter;
    std::vector<qint64> expected;
  };
  ArchiveFilter month, by, range;
  month.date = QStringLiteral("1403/06");
  by.registeredBy = QStringLiteral("علي");
  range.fromDate = QStringLiteral("1403/05/31");
  range.toDate = QStringLiteral("1403/06");
  const Case cases[] = {{"month", month, {registered[1], registered[2]}},
                        {"registered by", by, {registered[0], registered[2]}},
                        {"dates", range, {registered[1], registered[2]}}};
  for (const Case& c : cases) {
    EXPECT_EQ(numbers(c.filter), c.expected) << c.name;
    const ArchiveStatement st = ArchiveQuery(c.filter);
    db::Query q(conn(), st.countSql);
    for (const auto& [name, value] : st.values) q.bind(name, value);
    q.exec();
    ASSERT_TRUE(q.next()) << c.name;
    EXPECT_EQ(q.value(0).toInt(), int(c.expected.size())) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransferArchiveTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
