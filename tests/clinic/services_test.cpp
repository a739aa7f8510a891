// The services lines before registration: the shares of a line, the document's totals,
// the percent of the picked admission's sale type, the refusals that write nothing and
// the operator's own work lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/query.h"
#include "tests/clinic/services_fixture.h"

namespace {

using namespace clinic;
using clinictest::kFifty;
using clinictest::kNinety;

// ComputeLine multiplies count by each unit price, gives the organisation its percent of the
// insured total rounded half to even, and leaves the person the remainder. The two shares
// therefore add up to the insured total in every row, as 22 + 3 = 25 does. The free total is plain
// count times free price, untouched by the percent.
TEST(ServiceShares, ALineIsSharedAtItsPercentHalvesToEven) {
  struct Case {
    qint64 count;
    common::Rials insuredUnit, freeUnit;
    int percent;
    LineAmounts expected;
  } cases[] = {
      {1, 25, 0, 90, {25, 22, 3, 0}},       // 22.5 → 22
      {1, 35, 0, 90, {35, 32, 3, 0}},       // 31.5 → 32
      {5, 1, 0, 50, {5, 2, 3, 0}},          // 2.5 → 2
      {2, 50000, 80000, 100, {100000, 100000, 0, 160000}},
      {4, 100000, 0, 75, {400000, 300000, 100000, 0}},
      {3, 0, 40000, 100, {0, 0, 0, 120000}},  // a free line
      {2, 50000, 80000, 0, {100000, 0, 100000, 160000}},
  };
  for (const Case& c : cases) {
    const LineAmounts a = ComputeLine(c.count, c.insuredUnit, c.freeUnit, c.percent);
    // Names the failing row, since the four expectations below would otherwise print bare amounts.
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.insuredUnit << " at " << c.percent << "%");
    EXPECT_EQ(a.insuredTotal, c.expected.insuredTotal);
    EXPECT_EQ(a.organisation, c.expected.organisation);
    EXPECT_EQ(a.person, c.expected.person);
    EXPECT_EQ(a.freeTotal, c.expected.freeTotal);
  }
  // 10^9 times 10^13 is 10^22, beyond the roughly 9.2 × 10^18 a signed 64-bit integer holds. One
  // call overflows the insured product and the next the free product, with the other price at 0,
  // so each multiplication has to be checked by itself.
  EXPECT_THROW(ComputeLine(1'000'000'000, 10'000'000'000'000, 0, 90), std::overflow_error);
  EXPECT_THROW(ComputeLine(1'000'000'000, 0, 10'000'000'000'000, 90), std::overflow_error);
}

// The difference is free minus insured but never below 0, and the payable is the person's share
// plus that difference. In the first row 160000 - 100000 = 60000, and 60000 + 10000 = 70000. In
// the fourth row 0 - 100000 would be negative, so the difference is 0 and 10000 remains payable.
TEST(ServiceShares, TheDocumentsDifferenceAndPayable) {
  struct Case {
    common::Rials insured, organisation, person, free;
    common::Rials difference, payable;
  } cases[] = {
      {100000, 90000, 10000, 160000, 60000, 70000},    // one insured line of the worked example
      {100000, 90000, 10000, 200000, 100000, 110000},  // and a free line added
      {0, 0, 0, 120000, 120000, 120000},               // free lines only
      {100000, 90000, 10000, 0, 0, 10000},             // no free tariffs: the person's share
      {100000, 90000, 10000, 100000, 0, 10000},        // free equal to insured
  };
  for (const Case& c : cases) {
    // The last argument is the number of lines, which is carried into the totals and has no part
    // in the difference or the payable.
    const ServiceTotals t = TotalsOf(c.insured, c.organisation, c.person, c.free, 1);
    EXPECT_EQ(t.difference, c.difference) << c.insured << " / " << c.free;
    EXPECT_EQ(t.payable, c.payable) << c.insured << " / " << c.free;
  }
}

class Services : public clinictest::ServicesTest {};

TEST_P(Services, TheWorkedExampleThroughTheOperatorsLines) {
  // The catalogue says 45000; 50000 typed over it is this line's alone.
  const AddLineResult insured = add(first, line(filling, QStringLiteral("2"), QStringLiteral("50000")));
  ASSERT_EQ(insured.status, AddLineStatus::kAdded) << insured.message.toStdString();
  EXPECT_EQ(insured.percent, 90);
  // 2 × 50000 is 100000 insured, shared 90000 to 10000 at 90 %, and 2 × 80000 is 160000 free.
  // Comparing with TotalsOf ties the stored lines to the same arithmetic the table above checks.
  EXPECT_EQ(WorkTotals(conn(), dentist().id), TotalsOf(100000, 90000, 10000, 160000, 1));
  EXPECT_EQ(WorkTotals(conn(), dentist().id).payable, 70000);
  EXPECT_EQ(field("SELECT \"BAHAUONIT\" FROM \"PPSAYRKALA\" WHERE \"primar\" = ?", {filling}).toLongLong(), 45000);

  // The count is a Persian digit between spaces and must be read as 1, as the stored line shows
  // further down.
  LineRequest freeLine = line(whitening, QStringLiteral(" ۱ "), QStringLiteral("30000"), true);
  freeLine.tooth = QStringLiteral("6");
  freeLine.side = QStringLiteral("چپ");
  freeLine.jaw = QStringLiteral("بالا");
  ASSERT_EQ(add(first, freeLine).status, AddLineStatus::kAdded);
  const ServiceTotals t = WorkTotals(conn(), dentist().id);
  // The free line adds only its 40000 to the free total, 160000 + 40000 = 200000. Its own insured
  // amount of 30000 stays out of the insured, organisation and person sums, though the line stores
  // it; only the line count also moves, to 2.
  EXPECT_EQ(t, TotalsOf(100000, 90000, 10000, 200000, 2));
  EXPECT_EQ(t.difference, 100000);
  EXPECT_EQ(t.payable, 110000);

  const std::vector<WorkLine> lines = WorkLinesOf(conn(), dentist().id);
  // An assertion, because the indexing below would read past the end of a shorter list. The lines
  // come back in the order they were added.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].name, QStringLiteral("ترميم کامپوزيت"));
  EXPECT_EQ(lines[0].count, 2);
  EXPECT_EQ(lines[0].insuredUnit, 50000);
  EXPECT_EQ(lines[0].freeUnit, 80000);
  EXPECT_EQ(lines[0].mark, kInsuredLine);
  EXPECT_EQ(lines[0].saleType, kNinety);
  EXPECT_EQ(lines[0].operatorText, dentist().text);
  EXPECT_EQ(lines[0].cod1, QStringLiteral("C-ترميم کامپوزيت"));
  EXPECT_EQ(lines[0].workGroup, clinictest::kDentist);
  EXPECT_EQ(lines[0].date, clinictest::kServicesDay);
  EXPECT_EQ(lines[1].mark, kFreeLine);
  EXPECT_EQ(lines[1].count, 1);
  EXPECT_EQ(lines[1].organisation, 30000);  // a free line is shared at 100 %
  EXPECT_EQ(lines[1].person, 0);
  EXPECT_EQ(lines[1].freeTotal, 40000);
  EXPECT_EQ(lines[1].tooth, QStringLiteral("6"));
  EXPECT_EQ(lines[1].side, QStringLiteral("چپ"));
  EXPECT_EQ(lines[1].jaw, QStringLiteral("بالا"));

  // A service without a free tariff: its free total is 0.
  ASSERT_EQ(add(first, line(plain, QStringLiteral("1"), QStringLiteral("25"))).status, AddLineStatus::kAdded);
  EXPECT_EQ(WorkLinesOf(conn(), dentist().id).back().freeTotal, 0);
  EXPECT_EQ(WorkLinesOf(conn(), dentist().id).back().organisation, 22);
}

// The percent must follow the admission passed with each line and not linger from the line before.
// The amounts are chosen to land on halves, so the rounding is also checked on the way through the
// database: 31.5 gives 32, 2.5 gives 2 and 22.5 gives 22.
TEST_P(Services, EachAdmissionsSaleTypeGivesItsOwnPercent) {
  // Picking the second admission (another sale type) after the first: its percent, and
  // back to the first: the first's again.
  ASSERT_EQ(add(first, line(plain, QStringLiteral("1"), QStringLiteral("35"))).amounts.organisation, 32);
  const AddLineResult other = add(second, line(plain, QStringLiteral("5"), QStringLiteral("1")));
  EXPECT_EQ(other.percent, 50);
  EXPECT_EQ(other.amounts.organisation, 2);
  EXPECT_EQ(add(first, line(plain, QStringLiteral("1"), QStringLiteral("25"))).amounts.organisation, 22);
  // Index 1 is the line added for the second admission. It keeps its own sale type after a later
  // line of another sale type joins the same operator's list.
  EXPECT_EQ(WorkLinesOf(conn(), dentist().id)[1].saleType, kFifty);
}

TEST_P(Services, TheSaleTypesPercentIsAWholePercentOrNothing) {
  struct Case {
    const char* name;
    QVariant stored;
    // An empty optional means no usable percent, which is different from a stored 0: that is a
    // valid percent and leaves the whole amount to the person.
    std::optional<int> percent;
  } cases[] = {
      {"هفتاد و پنج", QStringLiteral("75"), 75},     {"فارسي", QStringLiteral("۸۰"), 80},
      {"با فاصله", QStringLiteral(" 60 "), 60},      {"صفر", QStringLiteral("0"), 0},
      {"خالي", QStringLiteral(""), std::nullopt},    {"حروف", QStringLiteral("نود"), std::nullopt},
      {"اعشار", QStringLiteral("0.9"), std::nullopt}, {"بيش از صد", QStringLiteral("150"), std::nullopt},
      {"منفي", QStringLiteral("-10"), std::nullopt},  {"تهي", QVariant(), std::nullopt},
  };
  for (const Case& c : cases) {
    const QString name = QString::fromUtf8(c.name);
    saleType(name, c.stored);
    EXPECT_EQ(SaleTypeServicePercent(conn(), name), c.percent) << c.name;
  }
  // A sale type that was never stored gives the same empty result as one with an unreadable
  // percent.
  EXPECT_EQ(SaleTypeServicePercent(conn(), QStringLiteral("بي نام")), std::nullopt);

  // An insured line of a sale type without a readable percent is refused with a
  // message; a free line needs no percent.
  conn().exec(QStringLiteral("UPDATE \"PPDARMANGAH\" SET \"NOF\" = ? WHERE \"PRIMAR\" = ?"),
              {QStringLiteral("حروف"), second});
  const AddLineResult refused = add(second, line(filling, QStringLiteral("1"), QStringLiteral("45000")));
  EXPECT_EQ(refused.status, AddLineStatus::kNoPercent);
  EXPECT_FALSE(refused.message.isEmpty());
  EXPECT_EQ(count("P"), 0);
  // The same service, count and price as the refused line; only the free flag differs, so the
  // missing percent alone caused the refusal.
  EXPECT_EQ(add(second, line(filling, QStringLiteral("1"), QStringLiteral("45000"), true)).status,
            AddLineStatus::kAdded);
}

// Each case spoils a request that is otherwise good, so the status can be traced to that one
// change. Blank or missing fields give kIncomplete, while values that are present but unusable
// give kBadCount, for the tariff as well as for the count.
TEST_P(Services, RefusedLinesWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(ServicesHeader&, LineRequest&)> change;
    AddLineStatus status;
  } cases[] = {
      {"no count", [](ServicesHeader&, LineRequest& l) { l.count = QStringLiteral(" "); }, AddLineStatus::kIncomplete},
      {"no service", [](ServicesHeader&, LineRequest& l) { l.service = 0; }, AddLineStatus::kIncomplete},
      {"no surname", [](ServicesHeader& h, LineRequest&) { h.lastName.clear(); }, AddLineStatus::kIncomplete},
      {"no sale type", [](ServicesHeader& h, LineRequest&) { h.saleType.clear(); }, AddLineStatus::kIncomplete},
      {"no booklet", [](ServicesHeader& h, LineRequest&) { h.booklet.clear(); }, AddLineStatus::kIncomplete},
      {"no admitter", [](ServicesHeader& h, LineRequest&) { h.admittedBy.clear(); }, AddLineStatus::kIncomplete},
      {"no clock", [](ServicesHeader&, LineRequest& l) { l.clock.clear(); }, AddLineStatus::kIncomplete},
      {"count 0", [](ServicesHeader&, LineRequest& l) { l.count = QStringLiteral("0"); }, AddLineStatus::kBadCount},
      {"count 1.5", [](ServicesHeader&, LineRequest& l) { l.count = QStringLiteral("1.5"); }, AddLineStatus::kBadCount},
      {"count -2", [](ServicesHeader&, LineRequest& l) { l.count = QStringLiteral("-2"); }, AddLineStatus::kBadCount},
      {"count text", [](ServicesHeader&, LineRequest& l) { l.count = QStringLiteral("دو"); }, AddLineStatus::kBadCount},
      {"tariff 1.5", [](ServicesHeader&, LineRequest& l) { l.insuredUnit = QStringLiteral("1.5"); },
       AddLineStatus::kBadCount},
      {"tariff text", [](ServicesHeader&, LineRequest& l) { l.insuredUnit = QStringLiteral("abc"); },
       AddLineStatus::kBadCount},
      {"too large", [](ServicesHeader&, LineRequest& l) {
         // Each number fits 64 bits by itself, but their product is about 10^24. The overflow has
         // to come back as a refusal and not escape as an exception.
         l.count = QStringLiteral("999999999999");
         l.insuredUnit = QStringLiteral("999999999999");
       }, AddLineStatus::kBadCount},
      {"service gone", [](ServicesHeader&, LineRequest& l) { l.service = 999999; }, AddLineStatus::kServiceGone},
  };
  for (const Case& c : cases) {
    // Header and line are built afresh for each case, so one case's change can't leak into the
    // next.
    ServicesHeader h = header(first);
    LineRequest l = line(filling, QStringLiteral("2"), QStringLiteral("45000"));
    c.change(h, l);
    const AddLineResult r = AddServiceLine(conn(), dentist(), h, l);
    EXPECT_EQ(r.status, c.status) << c.what;
    // Compares two booleans: an incomplete request is refused silently, with an empty message, and
    // every other refusal here must carry a text.
    EXPECT_EQ(r.message.isEmpty(), c.status == AddLineStatus::kIncomplete) << c.what;
    // Checked after each case and not once at the end, so the first case to leave a row behind is
    // named.
    EXPECT_EQ(count("P"), 0) << c.what;
  }
}

TEST_P(Services, EachOperatorSeesAndRemovesOnlyItsOwnLines) {
  const ServicesOperator other{7, QStringLiteral("مريم احمدي")};
  ASSERT_EQ(add(first, line(filling, QStringLiteral("1"), QStringLiteral("45000"))).status, AddLineStatus::kAdded);
  ASSERT_EQ(add(first, line(plain, QStringLiteral("2"), QStringLiteral("25"))).status, AddLineStatus::kAdded);
  ASSERT_EQ(add(second, line(filling, QStringLiteral("1"), QStringLiteral("45000")), other).status,
            AddLineStatus::kAdded);
  const std::vector<WorkLine> mine = WorkLinesOf(conn(), dentist().id);
  const std::vector<WorkLine> theirs = WorkLinesOf(conn(), other.id);
  ASSERT_EQ(mine.size(), 2u);
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(WorkTotals(conn(), other.id).lines, 1);

  // The key exists but belongs to the other operator, so removal must match operator and key
  // together. A false return means nothing was removed.
  EXPECT_FALSE(RemoveWorkLine(conn(), dentist().id, theirs[0].key));
  EXPECT_TRUE(RemoveWorkLine(conn(), dentist().id, mine[0].key));
  // Removing a line that is already gone is an ordinary false, not an error.
  EXPECT_FALSE(RemoveWorkLine(conn(), dentist().id, mine[0].key));
  // What remains is the second line: 2 × 25 = 50, of which 90 % is 45 and the person's share 5,
  // with no free total.
  EXPECT_EQ(WorkTotals(conn(), dentist().id), TotalsOf(50, 45, 5, 0, 1));

  DiscardWorkLines(conn(), dentist().id);
  // An empty work list gives totals of zero throughout, including the line count.
  EXPECT_EQ(WorkTotals(conn(), dentist().id), ServiceTotals{});
  EXPECT_EQ(WorkLinesOf(conn(), other.id).size(), 1u);
}

// Runs each TEST_P above once per database backend. The ServiceShares tests are plain TESTs that
// need no connection, so they run just once.
INSTANTIATE_TEST_SUITE_P(Backends, Services, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
