// The reports panel's technical-fee sum, the ward request's dates and header, and the
// sheet print's header from the screen and from the stored sheet.
#include <gtest/gtest.h>

#include "hospital/reports/core/sheet_prints.h"

namespace {

using hospital::reports::ListedFee;

// Runs each list of fees through SumTechnicalFees and checks the success flag, the total and the
// error together. A refused list must report a total of 0, so the fees added before the bad one
// never show as a partial sum.
TEST(PrintsFeeSum, SumsExactlyInSixtyFourBitsAndRefusesAFeeThatIsNoWholeNumber) {
  struct Case {
    const char* what;
    std::vector<ListedFee> fees;
    qint64 total;
    const char* errorNames;  // a text the message holds; nullptr: summed
  };
  // Worked sums: 2,000,000,000 + 1,500,000,000 + 7 = 3,500,000,007, past the signed 32-bit limit
  // of 2,147,483,647. Blanks around " 5000 " are ignored. With a return listed, 12,000 - 3,000 =
  // 9,000. The largest 64-bit value plus 1 must be refused, not wrapped to a negative total.
  const Case cases[] = {
      {"no sheet listed", {}, 0, nullptr},
      {"beyond 32 bits", {{1, qint64(2'000'000'000)}, {2, qint64(1'500'000'000)}, {3, 7}}, 3'500'000'007, nullptr},
      {"empty and null fees count as 0", {{1, QString()}, {2, QVariant()}, {3, QStringLiteral(" 5000 ")}}, 5000, nullptr},
      {"a fee as text", {{1, QStringLiteral("12000")}, {2, QStringLiteral("3000")}}, 15000, nullptr},
      {"a return sheet's fee is taken off",
       {{1, QStringLiteral("12000"), QStringLiteral("عادي")}, {2, QStringLiteral("3000"), QStringLiteral("مرجوعي")}},
       9000,
       nullptr},
      {"a fee with decimals", {{11, 500}, {12, QStringLiteral("12.5")}}, 0, "12"},
      {"a fee that is no number", {{11, 500}, {13, QStringLiteral("abc")}}, 0, "abc"},
      {"a sum past 64 bits", {{1, std::numeric_limits<qint64>::max()}, {2, 1}}, 0, ""},
  };
  for (const Case& c : cases) {
    const hospital::reports::FeeSum s = hospital::reports::SumTechnicalFees(c.fees);
    EXPECT_EQ(s.ok(), c.errorNames == nullptr) << c.what;
    EXPECT_EQ(s.total, c.total) << c.what;
    // The message has to point at the bad fee, by its sheet number (12) or by the text that could
    // not be read (abc), so the operator can find it.
    if (c.errorNames) EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.errorNames))) << c.what;
  }
}

// Feeds pairs of typed ends to WardRequestDates with 1405/09/19 as the registration date to fall
// back on. The result is either a pair of dates or an error.
TEST(PrintsWardRequest, TakesTheArchiveWindowOnlyWhenBothEndsAreRealDates) {
  struct Case {
    const char* from;
    const char* to;
    const char* tarih1;  // nullptr: refused
    const char* tarih2;
    QString error;
  };
  const QString partial = hospital::reports::kPartialWindow;
  // The expected text is the archive's own constant, so a reversed window has to be refused here
  // in the archive's words.
  const QString reversed = dispensing::archive::kReversedPeriod;
  // Ends may be typed with or without slashes and come back with them: 14050901 becomes
  // 1405/09/01. A mask holding just blanks and slashes counts as not typed. A one-day window is
  // accepted, since both ends may be equal. 140509 is too short for a date and 14051301 has month
  // 13, so both are refused.
  const Case cases[] = {
      {"14050901", "14050930", "1405/09/01", "1405/09/30", {}},
      {"1405/09/01", "1405/09/01", "1405/09/01", "1405/09/01", {}},
      // Neither end typed: the registration-date filter for both, as it stands.
      {"", "", "1405/09/19", "1405/09/19", {}},
      {"    /  /  ", "        ", "1405/09/19", "1405/09/19", {}},
      {"14050901", "", nullptr, nullptr, partial},
      {"", "14050930", nullptr, nullptr, partial},
      {"140509", "14050930", nullptr, nullptr, {}},
      {"14050930", "14050901", nullptr, nullptr, reversed},
      {"14051301", "14051302", nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    const auto d = hospital::reports::WardRequestDates(QString::fromUtf8(c.from), QString::fromUtf8(c.to),
                                                       QStringLiteral("1405/09/19"));
    const std::string what = std::string(c.from) + " .. " + c.to;
    // A refused row has no dates to compare, so it ends here. The message is compared where the
    // row names one; otherwise the refusal itself is enough.
    if (!c.tarih1) {
      EXPECT_FALSE(d.ok()) << what;
      if (!c.error.isEmpty()) EXPECT_EQ(d.error, c.error) << what;
      continue;
    }
    ASSERT_TRUE(d.ok()) << what << " " << d.error.toStdString();
    EXPECT_EQ(d.from, QString::fromUtf8(c.tarih1)) << what;
    EXPECT_EQ(d.to, QString::fromUtf8(c.tarih2)) << what;
  }
}

TEST(PrintsWardRequest, HeaderRepeatsTheFilterWithADashForAnEmptyOne) {
  const hospital::reports::ReportStamp stamp{QStringLiteral("داروخانه شفا"), QStringLiteral("رضايي مريم"),
                                             QStringLiteral("1405/09/19")};
  hospital::reports::RequestDates dates;
  dates.from = QStringLiteral("1405/09/01");
  dates.to = QStringLiteral("1405/09/30");
  // The second filter is empty and the third holds just blanks; both must print as a dash, while
  // the first and the last pass through unchanged.
  const QVariantMap h = hospital::reports::WardRequestHeader(
      stamp, dates, {QStringLiteral("بخش داخلي"), QString(), QStringLiteral("  "), QStringLiteral("4")});
  EXPECT_EQ(h.value("TARIH1").toString(), "1405/09/01");
  EXPECT_EQ(h.value("TARIH2").toString(), "1405/09/30");
  EXPECT_EQ(h.value("NUMBAK").toString(), QStringLiteral("بخش داخلي"));
  EXPECT_EQ(h.value("MARJOO").toString(), "-");
  EXPECT_EQ(h.value("JANEBE").toString(), "-");
  EXPECT_EQ(h.value("TNOSKH").toString(), "4");
  // The last three columns come from the stamp, not from the filters or the window.
  EXPECT_EQ(h.value("OPRATO").toString(), QStringLiteral("رضايي مريم"));
  EXPECT_EQ(h.value("TARIKH").toString(), "1405/09/19");
  EXPECT_EQ(h.value("NARMAF").toString(), QStringLiteral("داروخانه شفا"));
}

// Builds the header once from the screen's texts and once from a stored row, because the same
// print layout has to accept either.
TEST(PrintsSheetHeader, ScreenAndStoredSheetGiveTheSameColumns) {
  const hospital::reports::ReportStamp stamp{QStringLiteral("داروخانه شفا"), QStringLiteral("رضايي مريم"),
                                             QStringLiteral("1405/09/19")};
  hospital::reports::ShownSheet s;
  s.familyName = QStringLiteral("احمدي");
  s.givenName = QStringLiteral("علي");
  s.fileNumber = "41";
  s.recordNumber = "1001";
  s.rowNumber = "2";
  s.target = QStringLiteral("بخش داخلي");
  s.date = "1405/09/19";
  s.goodsTotal = "3,009,000";
  s.payable = "3,014,000";
  s.fee = "";  // no fee shown
  const QVariantMap shown = hospital::reports::SheetPrintHeader(stamp, s);
  // The screen's totals are texts with grouping commas; the header carries plain digits, so
  // 3,009,000 becomes 3009000. An empty fee becomes 0.
  EXPECT_EQ(shown.value("SAL").toString(), "3009000");
  EXPECT_EQ(shown.value("SALTOT").toString(), "3014000");
  EXPECT_EQ(shown.value("HAGHFA").toString(), "0");
  EXPECT_EQ(shown.value("RP").toString(), "41");
  EXPECT_EQ(shown.value("R").toString(), "2");
  EXPECT_EQ(shown.value("NBE").toString(), QStringLiteral("داروخانه شفا"));

  // The stored row uses other column names than the header: its "R" (77) goes out as "RP", and its
  // "RNOSHK" (5) goes out as "R". Copying columns by equal name would mix them up. The amounts lie
  // beyond 32 bits.
  const QVariantMap stored = hospital::reports::StoredSheetPrintHeader(
      stamp, {{"NK", QStringLiteral("کريمي")}, {"N", QStringLiteral("زهرا")}, {"R", "77"}, {"P", "2002"},
              {"RNOSHK", 5}, {"NBKHSH", QStringLiteral("اتاق عمل 1")}, {"TARIKS", "1405/08/01"},
              {"JAMBAH", qint64(5'000'000'000)}, {"GHABEL", qint64(5'000'005'000)}, {"HAGHFA", 5000}});
  // "TARIKH" is the sheet's own stored date, 1405/08/01, not the stamp's 1405/09/19, whereas
  // "OPRATO" still comes from the stamp.
  const std::pair<const char*, QString> expected[] = {
      {"NK", QStringLiteral("کريمي")}, {"N", QStringLiteral("زهرا")},  {"RP", "77"},
      {"P", "2002"},                   {"R", "5"},                     {"NB", QStringLiteral("اتاق عمل 1")},
      {"TARIKH", "1405/08/01"},        {"SAL", "5000000000"},          {"SALTOT", "5000005000"},
      {"HAGHFA", "5000"},              {"OPRATO", QStringLiteral("رضايي مريم")}};
  for (const auto& [column, value] : expected) EXPECT_EQ(stored.value(column).toString(), value) << column;
  // QVariantMap returns its keys sorted, so this compares the sets of columns whatever order they
  // were filled in. A column added to one header builder must be added to the other.
  EXPECT_EQ(stored.keys(), shown.keys());
}

// A return sheet's header names its kind and gives its total as credited, the payable
// left empty (the layouts print no empty field); an ordinary sheet's the other way round.
TEST(PrintsSheetHeader, AReturnSheetsTotalIsCreditedNotPayable) {
  const hospital::reports::ReportStamp stamp{QStringLiteral("داروخانه شفا"), QStringLiteral("رضايي مريم"),
                                             QStringLiteral("1405/09/19")};
  struct Case {
    const char* kind;  // the return box, or the stored "MARJOO"
    bool stored;
    const char* printedKind;
    const char* payable;
    const char* credited;
  };
  // Both sources are tried for each kind. On the screen an ordinary sheet has an empty kind, in
  // the store it has a word of its own; neither prints a kind.
  const Case cases[] = {
      {"مرجوعي", false, "مرجوعي", "", "800000"},
      {"مرجوعي", true, "مرجوعي", "", "800000"},
      {"", false, "", "800000", ""},
      {"عادي", true, "", "800000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.stored ? " stored" : " shown"));
    hospital::reports::ShownSheet s;
    s.payable = "800,000";
    s.documentType = QString::fromUtf8(c.kind);
    // Both ways start from 800,000, as grouped text or as a stored number, and must end as 800000
    // in exactly one of the two total columns.
    const QVariantMap h =
        c.stored ? hospital::reports::StoredSheetPrintHeader(
                       stamp, {{"MARJOO", QString::fromUtf8(c.kind)}, {"GHABEL", qint64(800000)}, {"JAMBAH", 800000}})
                 : hospital::reports::SheetPrintHeader(stamp, s);
    EXPECT_EQ(h.value(hospital::reports::kPrintedKind).toString(), QString::fromUtf8(c.printedKind));
    EXPECT_EQ(h.value("SALTOT").toString(), QString::fromUtf8(c.payable));
    EXPECT_EQ(h.value(hospital::reports::kPrintedCredit).toString(), QString::fromUtf8(c.credited));
  }
}

}  // namespace
