// The aids of the line panel that work on stored rows: the prescription's tracking code,
// the hand correction of a line, the follow-up marks of a goods item; and the rules
// without a database: the covered-count split and the typed approved price.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/goods_rows.h"
#include "db/query.h"
#include "dispensing/core/followup_marks.h"
#include "dispensing/core/line_ceilings.h"
#include "dispensing/core/line_correction.h"
#include "dispensing/core/price_changes.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/tracking_code.h"
#include "tests/dispensing/dispensing_fixture.h"

namespace dispensing {
namespace {

class LineAids : public dispensingtest::DispensingDb {
 protected:
  qint64 line(qint64 owner, const QString& ownerName, int radef, const QVariant& count, qint64 total = 1000) {
    return db::InsertRow(conn(), "C",
                         {{"OPRUID", owner}, {"OPRATO", ownerName}, {"RADEF", radef}, {"COD1", 1}, {"NAME1", "AMOXI"},
                          {"NAMBER", count}, {"SALE", 100}, {"SALTOT", total}, {"SAHMSA", 700}, {"SAHMBE", 300},
                          {"AKHTEL", 5}, {"FORM1", "."}, {"DOZ1", "."}},
                         QStringLiteral("RID"))
        .toLongLong();
  }
  QVariant column(qint64 rid, const char* c) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"C\" WHERE \"RID\" = ?").arg(QLatin1String(c)), {rid});
  }
};

// ---- Tracking code ---------------------------------------------------------------------

TEST_P(LineAids, TrackingCodeGoesOnTheOwnersLinesOnlyEvenUnderTheSameDisplayName) {
  const QString name = QStringLiteral("رضا کريمي");
  const qint64 a1 = line(7, name, 1, "1"), a2 = line(7, name, 2, "1"), a3 = line(7, name, 3, "1");
  const qint64 other = line(8, name, 1, "1");  // another user with the same display name
  EXPECT_EQ(StoreTrackingCode(conn(), 7, QStringLiteral(" 1402ABC ")).lines, 3);
  for (qint64 rid : {a1, a2, a3}) EXPECT_EQ(column(rid, "DOZ1").toString(), "1402ABC");
  EXPECT_EQ(column(other, "DOZ1").toString(), ".");
  // A second code replaces the first.
  EXPECT_EQ(StoreTrackingCode(conn(), 7, QStringLiteral("99")).lines, 3);
  EXPECT_EQ(column(a2, "DOZ1").toString(), "99");
  EXPECT_EQ(StoreTrackingCode(conn(), 9, QStringLiteral("99")).lines, 0);
}

TEST(TrackingCode, EmptyAndTooLongAreToldApart) {
  EXPECT_EQ(CheckTrackingCode(QStringLiteral("   ")), TrackingCodeCheck::kEmpty);
  EXPECT_EQ(CheckTrackingCode(QString(kTrackingCodeWidth, QLatin1Char('9'))), TrackingCodeCheck::kOk);
  EXPECT_EQ(CheckTrackingCode(QString(kTrackingCodeWidth + 1, QLatin1Char('9'))), TrackingCodeCheck::kTooLong);
}

// ---- Line correction -------------------------------------------------------------------

TEST(LineCorrectionRules, AmountsAreWholeNonNegativeRials) {
  const struct {
    LineCorrectionTexts in;
    bool ok;
    common::Rials total, organisation, patient, difference;
  } cases[] = {
      {{"1000", "700", "300", "0", "روزي يک"}, true, 1000, 700, 300, 0},
      {{"1,000", "", "", "", ""}, true, 1000, 0, 0, 0},  // empty shares and difference are 0
      {{"", "700", "300", "0", ""}, false},              // the total is required
      {{"12a", "", "", "", ""}, false},
      {{"1000", "7.5", "", "", ""}, false},
      {{"1000", "", "-3", "", ""}, false},
      {{"1000", "", "", "99999999999999999999", ""}, false},
  };
  for (const auto& c : cases) {
    const auto r = ParseLineCorrection(c.in);
    ASSERT_EQ(std::holds_alternative<LineCorrection>(r), c.ok) << c.in.total.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(std::get<QString>(r).isEmpty());
      continue;
    }
    const LineCorrection& l = std::get<LineCorrection>(r);
    EXPECT_EQ(l.total, c.total);
    EXPECT_EQ(l.organisation, c.organisation);
    EXPECT_EQ(l.patient, c.patient);
    EXPECT_EQ(l.difference, c.difference);
  }
  EXPECT_EQ(std::get<QString>(ParseLineCorrection({"", "", "", "", ""})), kLineTotalRequiredMessage);
}

TEST(LineCorrectionRules, UnitPriceIsTheExactCeiling) {
  const struct {
    common::Rials total;
    const char* count;
    common::Rials unit;
  } cases[] = {{1000, "3", 334}, {1000, "0.5", 2000}, {999, "3", 333}, {1000, "0.3", 3334}, {0, "2", 0}};
  for (const auto& c : cases) {
    const common::Quantity q = *common::Quantity::Parse(QString::fromLatin1(c.count));
    EXPECT_EQ(UnitPriceCeiling(c.total, q), c.unit) << c.total << " / " << c.count;
  }
  // Beyond 64 bits once divided by a hundredth: an error, never a wrapped price.
  EXPECT_THROW(UnitPriceCeiling(9'000'000'000'000'000'000, *common::Quantity::Parse(u"0.01")), std::overflow_error);
}

TEST_P(LineAids, CorrectionWritesTheLineAndItsUnitPriceInOneStep) {
  const QString name = QStringLiteral("رضا کريمي");
  const qint64 rid = line(7, name, 1, "3");
  const qint64 half = line(7, name, 2, "0.5");
  const LineCorrection c{1000, 600, 400, 0, QStringLiteral("روزي دو بار")};
  EXPECT_EQ(CorrectLine(conn(), 7, rid, c), LineCorrectionStatus::kCorrected);
  EXPECT_EQ(column(rid, "SALE").toLongLong(), 334);
  EXPECT_EQ(column(rid, "SALTOT").toLongLong(), 1000);
  EXPECT_EQ(column(rid, "SAHMSA").toLongLong(), 600);
  EXPECT_EQ(column(rid, "SAHMBE").toLongLong(), 400);
  EXPECT_EQ(column(rid, "AKHTEL").toLongLong(), 0);
  EXPECT_EQ(column(rid, "FORM1").toString(), QStringLiteral("روزي دو بار"));
  EXPECT_EQ(CorrectLine(conn(), 7, half, c), LineCorrectionStatus::kCorrected);
  EXPECT_EQ(column(half, "SALE").toLongLong(), 2000);
  // Another user's line, and a line of count 0, are left as they were.
  const qint64 other = line(8, name, 1, "3");
  EXPECT_EQ(CorrectLine(conn(), 7, other, c), LineCorrectionStatus::kNoLine);
  EXPECT_EQ(column(other, "SALTOT").toLongLong(), 1000);
  EXPECT_EQ(column(other, "SAHMSA").toLongLong(), 700);
  const qint64 zero = line(7, name, 3, "0");
  EXPECT_EQ(CorrectLine(conn(), 7, zero, c), LineCorrectionStatus::kBadCount);
  EXPECT_EQ(column(zero, "SALE").toLongLong(), 100);
  EXPECT_EQ(column(zero, "SAHMSA").toLongLong(), 700);
}

TEST(LineCorrectionRules, OrganisationPartsAreSummedWhole) {
  const auto sum = SumOrganisationParts({"100000", "15000", "5000", "", "0"});
  ASSERT_TRUE(std::holds_alternative<common::Rials>(sum));
  EXPECT_EQ(std::get<common::Rials>(sum), 120000);
  // Beyond 32 bits, where the parts of a large organisation payment go.
  EXPECT_EQ(std::get<common::Rials>(SumOrganisationParts({"3000000000", "3000000000"})), 6000000000);
  EXPECT_TRUE(std::holds_alternative<QString>(SumOrganisationParts({"100", "1.5"})));
  EXPECT_TRUE(std::holds_alternative<QString>(SumOrganisationParts({"9223372036854775807", "1"})));
}

// ---- Follow-up marks -------------------------------------------------------------------

TEST_P(LineAids, FollowUpCodeMustNameAnotherExistingItem) {
  const qint64 item = addGoods("AMOXI", "00001"), other = addGoods("BRUFEN", "00002");
  EXPECT_EQ(CheckFollowUpCode(conn(), item, QString()), std::nullopt);
  EXPECT_EQ(CheckFollowUpCode(conn(), item, QString::number(other)), std::nullopt);
  EXPECT_EQ(CheckFollowUpCode(conn(), item, QString::number(item)), kFollowUpSelfMessage);
  EXPECT_TRUE(CheckFollowUpCode(conn(), item, QStringLiteral("999999")).has_value());
  EXPECT_TRUE(CheckFollowUpCode(conn(), item, QStringLiteral("12a")).has_value());

  const FollowUpMarks before = *ReadFollowUpMarks(conn(), item);
  const FollowUpStoreResult r =
      StoreFollowUpMarks(conn(), item, before, {kFollowUpMark, QString::number(item), QString()});
  EXPECT_EQ(r.status, FollowUpStoreStatus::kBadCode);
  EXPECT_EQ(*ReadFollowUpMarks(conn(), item), before);

  // A code typed on a Persian keyboard names the same item, and is stored in "0"-"9".
  auto persian = [](qint64 n) {
    QString t = QString::number(n);
    for (QChar& c : t) c = QChar(0x06F0 + c.digitValue());
    return t;
  };
  EXPECT_EQ(CheckFollowUpCode(conn(), item, persian(item)), kFollowUpSelfMessage);
  ASSERT_EQ(StoreFollowUpMarks(conn(), item, before, {QString(), persian(other), QString()}).status,
            FollowUpStoreStatus::kStored);
  EXPECT_EQ(ReadFollowUpMarks(conn(), item)->k, QString::number(other));
}

TEST_P(LineAids, StoringMarksNeverTouchesTheStockASaleElsewhereMoved) {
  const qint64 item = addGoods("AMOXI", "00001", {{"SUPDRU", "10"}});
  const qint64 other = addGoods("BRUFEN", "00002");
  const FollowUpMarks read = *ReadFollowUpMarks(conn(), item);
  // Another workstation registers a sale of the item while the panel is open.
  {
    std::unique_ptr<db::Connection> elsewhere = testdb_->connect();
    testsupport::StageStock(*elsewhere, item, goods::StockMove::Set(goods::Location::kPharmacy, goods::Quantity::Whole(7)));
  }
  const FollowUpStoreResult r = StoreFollowUpMarks(conn(), item, read, {kFollowUpMark, QString::number(other), kDoubleMark});
  EXPECT_EQ(r.status, FollowUpStoreStatus::kStored);
  EXPECT_EQ(*ReadFollowUpMarks(conn(), item), (FollowUpMarks{kFollowUpMark, QString::number(other), kDoubleMark}));
  EXPECT_EQ(conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {item}).toString(), "7");

  // A mark changed elsewhere since it was read is not overwritten unseen.
  {
    std::unique_ptr<db::Connection> elsewhere = testdb_->connect();
    elsewhere->exec(QStringLiteral("UPDATE \"D\" SET \"K2\" = '' WHERE \"COD1\" = ?"), {item});
  }
  const FollowUpMarks stale{kFollowUpMark, QString::number(other), kDoubleMark};
  EXPECT_EQ(StoreFollowUpMarks(conn(), item, stale, {QString(), QString::number(other), QString()}).status,
            FollowUpStoreStatus::kChangedElsewhere);
  EXPECT_EQ(ReadFollowUpMarks(conn(), item)->k1, kFollowUpMark);
  // Only the columns that changed are compared and written: K1 alone goes through.
  EXPECT_EQ(StoreFollowUpMarks(conn(), item, stale, {QString(), QString::number(other), kDoubleMark}).status,
            FollowUpStoreStatus::kStored);
  EXPECT_EQ(*ReadFollowUpMarks(conn(), item), (FollowUpMarks{QString(), QString::number(other), QString()}));
}

// ---- The covered-count split -----------------------------------------------------------

TEST(RequestedCountSplit, Cases) {
  const QString insured = QStringLiteral("خدمات درماني -كاركنان دولت");
  const struct {
    const char *count, *covered;
    QString saleType;
    bool priced;
    RequestedSplitKind kind;
    const char *insuredPart, *surplus;
  } cases[] = {
      {"5", "3", insured, true, RequestedSplitKind::kSplit, "3", "2"},
      {"2.5", "2", insured, true, RequestedSplitKind::kSplit, "2", "0.5"},
      {"3", "3", insured, true, RequestedSplitKind::kEqual, "0", "0"},
      {"3.00", "3", insured, true, RequestedSplitKind::kEqual, "0", "0"},  // compared exactly, not as texts
      {"2", "3", insured, true, RequestedSplitKind::kAsIs, "0", "0"},
      {"5", "3", QStringLiteral("نسخه آزاد"), true, RequestedSplitKind::kNone, "0", "0"},
      {"5", "3", QStringLiteral("OTC"), true, RequestedSplitKind::kNone, "0", "0"},
      {"5", "3", insured, false, RequestedSplitKind::kNone, "0", "0"},
      {"", "3", insured, true, RequestedSplitKind::kNone, "0", "0"},
      {"5", "", insured, true, RequestedSplitKind::kNone, "0", "0"},
  };
  for (const auto& c : cases) {
    const RequestedSplit s = SplitAtRequestedCount(QLatin1String(c.count), QLatin1String(c.covered), c.saleType, c.priced);
    EXPECT_EQ(s.kind, c.kind) << c.count << " / " << c.covered;
    EXPECT_EQ(s.insured.toString(), QLatin1String(c.insuredPart)) << c.count << " / " << c.covered;
    EXPECT_EQ(s.surplus.toString(), QLatin1String(c.surplus)) << c.count << " / " << c.covered;
  }
  EXPECT_THROW(SplitAtRequestedCount("5", "3a", insured, true), ConversionError);
}

// ---- The approved price typed on the line ----------------------------------------------

TEST(TypedApprovedPrice, LeavingTheField) {
  const struct {
    qint64 entry;
    const char* text;
    TypedPriceOutcome outcome;
    qint64 price;
  } cases[] = {
      {1000, "1000", TypedPriceOutcome::kUnchanged, 1000},
      {1000, "01000", TypedPriceOutcome::kUnchanged, 1000},  // compared as numbers
      {1000, "5000", TypedPriceOutcome::kChanged, 5000},
      {5000, "1000", TypedPriceOutcome::kChanged, 1000},
      {1000, "", TypedPriceOutcome::kRestored, 1000},        // emptied: the entry price again
      {1000, "2147483647", TypedPriceOutcome::kChanged, 2147483647},
      {1000, "2147483648", TypedPriceOutcome::kRefused, 1000},
      {1000, "12a", TypedPriceOutcome::kRefused, 1000},
  };
  for (const auto& c : cases) {
    const TypedPriceLeave l = ApprovedPriceOnLeaving(c.entry, QLatin1String(c.text));
    EXPECT_EQ(l.outcome, c.outcome) << c.text;
    EXPECT_EQ(l.price, c.price) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, LineAids, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace dispensing
