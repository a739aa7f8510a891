// Writing a sheet line to the owner's work rows: its price from the insurer's list or the
// approved price, its coverage mark, the return check against what the admission holds,
// the duplicate check, the provisional stock snapshot at the sheet's location, the line
// numbers, and the quantity edit's rewrite.
#include <gtest/gtest.h>

#include "app/core/app_schema.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/goods_rows.h"
#include "tests/support/test_db.h"

namespace {

using hospital::LineStatus;
using hospital::Quantity;

const QString kInsurer = QStringLiteral("تامين اجتماعي");
// SheetLocation compares this text whole, so its spelling matters, including the Arabic form of
// the letter yeh and the digit with no blank before it. Retyped with the Persian yeh it would name
// no location, and lines at it would be refused while stock is kept.
const QString kSub2 = QStringLiteral("داروخانه فرعي2");
const QString kPharmacy = QStringLiteral("داروخانه");
const QString kReturn = QStringLiteral("مرجوعي");

// Each test starts from one admission and two goods items, builds a sheet context with sheet(),
// calls the line functions and reads the work rows back from "AA". Rows in "AA2" and "AA22" stand
// for sheets already registered; charged() and registered() put them there, because returns and
// edits are judged against them.
class SheetLineEntry : public testsupport::DatabaseTest {
 protected:
  // The line code reads and writes tables of several modules in one call, goods, admissions,
  // insurer prices and sheets, so all their migrations have to be in place before SetUp inserts
  // its first row.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 hospital::HospitalMigrations()});
  }

  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip raised in the base SetUp only returns from that function. Without this check the
    // inserts below would still run for a backend that was skipped.
    if (IsSkipped()) return;
    stay.nb = kInsurer;
    stay.p = QStringLiteral("12");
    stay.nk = QStringLiteral("احمدي");
    stay.n = QStringLiteral("علي");
    stay.r = QStringLiteral("7");
    stay.tb = QStringLiteral("1405/09/20");
    stay.sb = QStringLiteral("10:00:00");
    // The key the database gives the admission is kept in stay.cod. Registered sheets are tied to
    // the stay through it, so it has to be set before charged() or any sheet() context is used.
    stay.cod = db::InsertRow(conn(), "A", {{"P", stay.p}, {"NK", stay.nk}, {"N", stay.n}, {"NB", stay.nb},
                                           {"R", stay.r}, {"STAR", "*"}},
                             "COD")
                   .toLongLong();
    // 10 at the second sub-pharmacy, 7 in the main pharmacy, 5 in the stores.
    amoxi = item(QStringLiteral("AMOXI"), {{"DR2", "10"}, {"SUPDRU", "7"}, {"STO1", "5"}}, 90000, "100000");
    // The odd price 1,001 makes half units fall between whole amounts, and the sale price of 0
    // means that no price difference arises for this item.
    brufen = item(QStringLiteral("BRUFEN"), {{"SUPDRU", "4"}}, 1001, "0");
  }

  // Takes the approved price ("SALE1") as a number and the sale price ("SALE") as text. A line
  // falls back to the approved price when the insurer's list gives none, and the sale price
  // decides the difference on top. The returned key is what tells items apart, as two items may
  // share a name.
  qint64 item(const QString& name, const std::map<QString, QString>& stock, qint64 approved, const char* sale) {
    const qint64 cod1 = testsupport::InsertGoodsRow(conn(), name, stock);
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?"),
                {approved, QString::fromLatin1(sale), cod1});
    return cod1;
  }

  // Builds a fresh context per call, so a test can change one field without touching the next
  // sheet. The owner id 7 is also the default of lines(); a test that changes the owner must pass
  // the new id there.
  hospital::SheetLineContext sheet(const char* kind = "A") {
    hospital::SheetLineContext s;
    s.owner = {7, QStringLiteral("رضايي محمد")};
    s.kind = QString::fromLatin1(kind);
    s.target = QStringLiteral("بخش داخلي");
    s.location = kSub2;
    // A consumables sheet ("C") belongs to no admission, so its stay remains unset and its lines
    // are written with a null "COD".
    if (s.kind != QLatin1String("C")) s.stay = stay;
    return s;
  }

  QVariant value(qint64 key, const char* column) {
    // The column name is quoted because the after-value columns, such as "1DR2", begin with a
    // digit and are no valid bare identifiers.
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA\" WHERE \"primar\" = ?").arg(QLatin1String(column)), {key});
  }
  // Goes through Quantity so that a count compares by its value, however the backend hands it
  // over. A null stays apart from "0", which the cases with stock keeping off depend on.
  QString number(qint64 key, const char* column) {
    const QVariant v = value(key, column);
    return v.isNull() ? QStringLiteral("null") : Quantity::FromVariant(v)->toString();
  }
  int lines(qint64 owner = 7) {
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?"), {owner}).toInt();
  }

  // A registered sheet with one line of the item as charged: of the stay ("A"), or of the
  // consumables list `list` ("C").
  struct Charged {
    // Count, unit price and total are given separately, and nothing checks that they agree. That
    // allows rounded totals, such as 2.5 units at 1,001 for 2,502.
    const char* count;
    qint64 sale = 0, amount = 0;
    QVariant difference;  // "AHKTELAF"; null for none
    const char* mark = "-";
    bool returnSheet = false;
    QString list;  // a consumables list's sheet when given
  };
  // Writes the header and its single line together, with `numfa` as the sheet number in both.
  // Callers must use a new number per sheet, and a higher number counts as newer when a return
  // looks for the newest units.
  void charged(qint64 numfa, qint64 cod1, const Charged& c) {
    const bool consumables = !c.list.isEmpty();
    // A consumables sheet is recognised by the list name in "NBKHSH" with "COD" 0, a stay's sheet
    // by its "COD". "GHABEL" is the amount plus the difference, for instance 240,000 + 60,000 =
    // 300,000; a null difference adds 0.
    db::InsertRow(conn(), "AA2", {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"BB", consumables ? "C" : "A"},
                                  {"COD", consumables ? 0 : stay.cod}, {"NBKHSH", consumables ? c.list : QStringLiteral("بخش داخلي")},
                                  {"MARJOO", c.returnSheet ? kReturn : QStringLiteral("عادي")},
                                  {"JAMBAH", c.amount}, {"AHKTELAF", c.difference.isNull() ? QVariant(0) : c.difference},
                                  {"GHABEL", c.amount + c.difference.toLongLong()}, {"STKMOV", 0}});
    // A missing difference is stored as 0 here, while a work row in "AA" holds null for it. The
    // tests therefore expect "null" after a return of a line that was charged without one.
    db::InsertRow(conn(), "AA22", {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", cod1}, {"NAME1", "ITEM"},
                                   {"NAMBER", QString::fromLatin1(c.count)}, {"COD", consumables ? 0 : stay.cod},
                                   {"SALE", c.sale}, {"SALTOT", c.amount}, {"AHKTELAF", c.difference.isNull() ? QVariant(0) : c.difference},
                                   {"KHAREJ", QString::fromLatin1(c.mark)},
                                   {"MARJOO", c.returnSheet ? kReturn : QStringLiteral("عادي")}});
  }

  // A registered sheet of the stay with one line of the item.
  void registered(qint64 numfa, qint64 cod1, const char* count, bool returnSheet, qint64 stayKey) {
    // These rows carry no prices, so they suit checks of counts only; use charged() where the
    // credited amount matters.
    db::InsertRow(conn(), "AA2", {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"BB", "A"}, {"COD", stayKey},
                                  {"MARJOO", returnSheet ? kReturn : QStringLiteral("عادي")}, {"STKMOV", 0}});
    // The name is the same whichever item is passed, so a check that matched lines by name instead
    // of "COD1" would count the wrong ones.
    db::InsertRow(conn(), "AA22", {{"NUMFA", numfa}, {"RADEF", 1}, {"COD1", cod1}, {"NAME1", "AMOXI"},
                                   {"NAMBER", QString::fromLatin1(count)}, {"COD", stayKey}});
  }

  hospital::Stay stay;
  qint64 amoxi = 0, brufen = 0;
};

// The insurer's 80,000 against a sale price of 100,000: 3 shown as 240,000 with 60,000 on
// top; 4 written with the admission's values, the boxes' defaults and the snapshot at the
// second sub-pharmacy.
TEST_P(SheetLineEntry, ALineIsPricedMarkedAndSnapshotted) {
  // The difference is measured from the sale price, not from the approved 90,000: 100,000 - 80,000
  // = 20,000 a unit, hence 60,000 for 3 units and 80,000 for 4.
  db::InsertRow(conn(), "AKHARG", {{"COD1", amoxi}, {"NUMEBE", kInsurer}, {"KHAREJ", "-"}, {"SAL", 80000}});
  // The goods row alone would put the item out of coverage. The "-" in the insurer's list must win
  // over it, which the mark check below shows.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"ARTICL\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("غيربيمه اي"), amoxi});

  const auto preview = hospital::PreviewLine(conn(), sheet(), amoxi, *Quantity::Parse(u"3"));
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->amount, 240000);
  EXPECT_EQ(preview->difference, 60000);
  // A preview only calculates; it must leave the owner's work rows empty.
  EXPECT_EQ(lines(), 0);

  const hospital::LineResult r = hospital::AddSheetLine(conn(), sheet(), amoxi, QStringLiteral("4"));
  ASSERT_EQ(r.status, LineStatus::kWritten);
  EXPECT_EQ(r.lineNumber, 1);
  EXPECT_EQ(r.mark, QStringLiteral("-"));  // the list covers what the goods row leaves out
  EXPECT_FALSE(r.ceiling);
  // "SALE" holds the insurer's unit price and "SALTOT" is 4 x 80,000. "TARKEB" is "A" when the
  // line has a price difference and "-" when it has none, so it has to change together with
  // "AHKTELAF".
  const std::pair<const char*, QVariant> expected[] = {
      {"RADEF", 1}, {"SALE", 80000}, {"SALTOT", 320000}, {"AHKTELAF", 80000}, {"TARKEB", "A"}, {"KHAREJ", "-"},
      {"NAME1", "AMOXI"}, {"ANTGAL", kSub2}, {"MARJOO", QStringLiteral("عادي")}, {"TAKNOS", QStringLiteral("عادي")},
      {"OPRATO", QStringLiteral("رضايي محمد")}, {"NBKHSH", QStringLiteral("بخش داخلي")}, {"COD", stay.cod},
      {"NB", kInsurer}, {"P", "12"}, {"R", "7"}, {"TB", "1405/09/20"}, {"GROHKA", QStringLiteral("دارو")}};
  // Both sides are compared as text because the expected values mix numbers and strings.
  for (const auto& [column, v] : expected) EXPECT_EQ(value(r.key, column).toString(), v.toString()) << column;
  // A leading "1" marks the value after the line. Taking 4 from "DR2" must also lower the totals
  // it is part of: "DRTOTA" 10 to 6 and "SUPPLY" 22 to 18. "STODRU" is main pharmacy plus stores,
  // 7 + 5 = 12, and does not move. Stock that was never set reads as 0.
  const std::pair<const char*, const char*> stock[] = {
      {"NAMBER", "4"},   {"DR2", "10"},    {"1DR2", "6"},     {"DR1", "0"},      {"1DR1", "0"},
      {"SUPDRU", "7"},   {"1SUPDRU", "7"}, {"SUPSTO", "5"},   {"1SUPSTO", "5"},  {"DRTOTA", "10"},
      {"1DRTOTA", "6"},  {"STODRU", "12"}, {"1STODRU", "12"}, {"SUPPLY", "22"},  {"1SUPPLY", "18"}};
  for (const auto& [column, v] : stock) EXPECT_EQ(number(r.key, column), QString::fromLatin1(v)) << column;
}

// The snapshot at each kind of location, on a return sheet, and with stock keeping off.
TEST_P(SheetLineEntry, TheProvisionalSnapshotFollowsTheLocationAndTheSign) {
  struct Case {
    const char* name;
    QString location;
    bool returnSheet, stockKept;
    const char *dr2, *supdru, *supply;  // after-values
  };
  // The before-values are the same in each case; only the after-values differ. A return adds, 10 +
  // 4 = 14 and 22 + 4 = 26, and the main pharmacy goes 7 - 4 = 3. With stock keeping off no
  // movement is worked out: "1DR2" is 0, the other two after-values are null, and a text that
  // names no location is accepted.
  const Case cases[] = {
      {"taken from the second sub-pharmacy", kSub2, false, true, "6", "7", "18"},
      {"put back on a return sheet", kSub2, true, true, "14", "7", "26"},
      {"taken from the main pharmacy", kPharmacy, false, true, "10", "3", "18"},
      {"stock keeping off", kSub2, false, false, "0", "null", "null"},
      {"stock keeping off, a location of no stock column", QStringLiteral("انبار"), false, false, "0", "null", "null"},
  };
  // The consumables list has been issued what its return sheet gives back.
  charged(90, amoxi, {"9", 90000, 810000, {}, "-", false, QStringLiteral("بخش داخلي")});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same item is added in each case, so a row left from the case before would be refused as
    // a duplicate.
    conn().exec(QStringLiteral("DELETE FROM \"AA\""));
    // The sheet's target is the list name that the 9 units above were issued to. That match is
    // what lets the return case through; with another target it would end in kNeverReceived.
    hospital::SheetLineContext s = sheet("C");
    s.location = c.location;
    s.returnSheet = c.returnSheet;
    s.stockKept = c.stockKept;
    const hospital::LineResult r = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("4"));
    ASSERT_EQ(r.status, LineStatus::kWritten);
    EXPECT_EQ(number(r.key, "DR2"), QStringLiteral("10"));
    EXPECT_EQ(number(r.key, "SUPPLY"), QStringLiteral("22"));
    EXPECT_EQ(number(r.key, "1DR2"), QString::fromLatin1(c.dr2));
    EXPECT_EQ(number(r.key, "1SUPDRU"), QString::fromLatin1(c.supdru));
    EXPECT_EQ(number(r.key, "1SUPPLY"), QString::fromLatin1(c.supply));
    EXPECT_EQ(value(r.key, "MARJOO").toString(), c.returnSheet ? kReturn : QStringLiteral("عادي"));
    EXPECT_TRUE(value(r.key, "COD").isNull());
  }
}

// Received 1 + 1 + 1 on three sheets, 2 returned on a fourth: 1 more may come back, not 2.
// Lines of another admission, and of another item under the same names, do not count.
TEST_P(SheetLineEntry, AReturnIsCheckedAgainstWhatTheAdmissionHolds) {
  const qint64 twin = item(QStringLiteral("AMOXI"), {}, 90000, "0");  // same names, another code
  registered(1, amoxi, "1", false, stay.cod);
  registered(2, amoxi, "1", false, stay.cod);
  registered(3, amoxi, "1", false, stay.cod);
  registered(4, amoxi, "2", true, stay.cod);
  // Neither this row nor the next may enter the sum: the first has another admission key, the
  // second another "COD1" under the same name. Either one would raise the count far above 1.
  registered(5, amoxi, "9", false, stay.cod + 1);
  registered(6, twin, "9", false, stay.cod);
  // Issues count up and returns count down: 1 + 1 + 1 - 2 = 1.
  EXPECT_EQ(hospital::ReceivedCount(conn(), stay.cod, amoxi), *Quantity::Parse(u"1"));
  // An item the admission never had gives no value rather than 0. AddSheetLine needs that
  // distinction to answer kNeverReceived instead of kBeyondReceived.
  EXPECT_EQ(hospital::ReceivedCount(conn(), stay.cod, brufen), std::nullopt);

  hospital::SheetLineContext s = sheet();
  s.returnSheet = true;
  hospital::LineResult r = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("2"));
  EXPECT_EQ(r.status, LineStatus::kBeyondReceived);
  // The refusal carries both counts, what was asked for and the net count still held, 1 and not
  // the 3 issued in total.
  EXPECT_EQ(r.returned, *Quantity::Parse(u"2"));
  EXPECT_EQ(r.received, *Quantity::Parse(u"1"));
  EXPECT_NE(hospital::LineMessage(r.status).indexOf(QStringLiteral("امکان ثبت نمي باشد")), -1);
  EXPECT_EQ(hospital::AddSheetLine(conn(), s, brufen, QStringLiteral("1")).status, LineStatus::kNeverReceived);
  EXPECT_EQ(lines(), 0);

  r = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("1"));
  ASSERT_EQ(r.status, LineStatus::kWritten);
  // The return is put back at the sheet's location, so the snapshot goes up from 10 to 11.
  EXPECT_EQ(number(r.key, "1DR2"), QStringLiteral("11"));
  // The quantity edit cannot return more than the admission holds either.
  EXPECT_EQ(hospital::RewriteSheetLine(conn(), s, r.key, QStringLiteral("2")).status, LineStatus::kBeyondReceived);
  // A refused edit must leave the stored count as it was.
  EXPECT_EQ(number(r.key, "NAMBER"), QStringLiteral("1"));
}

// A goods item is on a sheet once; the sheet is the owner's (by user id), not the display
// name's.  Lines are numbered 1 to n, also after one of them went.
TEST_P(SheetLineEntry, DuplicatesAreRefusedAndLinesNumberedOneToN) {
  const qint64 third = item(QStringLiteral("CETIRIZIN"), {}, 2000, "0");
  hospital::SheetLineContext s = sheet();
  EXPECT_EQ(hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("1")).lineNumber, 1);
  const hospital::LineResult second = hospital::AddSheetLine(conn(), s, brufen, QStringLiteral("1"));
  EXPECT_EQ(second.lineNumber, 2);
  // The refusal goes by the item alone; another count does not make it a new line, nor is it added
  // to the first.
  EXPECT_EQ(hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("5")).status, LineStatus::kDuplicate);
  EXPECT_EQ(lines(), 2);

  // Same display name, other user id: the item is no duplicate here and the numbering starts at 1
  // again.
  hospital::SheetLineContext namesake = sheet();
  namesake.owner.id = 8;
  EXPECT_EQ(hospital::AddSheetLine(conn(), namesake, amoxi, QStringLiteral("1")).lineNumber, 1);

  conn().exec(QStringLiteral("DELETE FROM \"AA\" WHERE \"primar\" = ?"), {second.key});
  const hospital::LineResult r = hospital::AddSheetLine(conn(), s, third, QStringLiteral("1"));
  EXPECT_EQ(r.lineNumber, 2);
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MAX(\"RADEF\") FROM \"AA\" WHERE \"OPRUID\" = 7")).toInt(), 2);
  EXPECT_EQ(lines(8), 1);
}

// Each case leaves out or spoils one thing and must fail with its own status. kIncomplete stands
// for something missing, kBadCount for a count that is given but unreadable, and kGoodsGone for a
// key with no goods row behind it.
TEST_P(SheetLineEntry, NothingIsWrittenWithoutWhatALineNeeds) {
  // The approved price is 0 although a sale price of 5,000 and an insurer's price of 4,000 exist.
  // The approved price is required by itself, so neither of the others may stand in for it.
  const qint64 unpriced = item(QStringLiteral("NOPRICE"), {}, 0, "5000");
  db::InsertRow(conn(), "AKHARG", {{"COD1", unpriced}, {"NUMEBE", kInsurer}, {"KHAREJ", "-"}, {"SAL", 4000}});
  struct Case {
    const char* name;
    qint64 cod1;
    QString count;
    bool deletionMode, noTarget;
    LineStatus status;
  };
  // An empty count is incomplete, while a lone point or a blank between digits is a bad count. The
  // blank must not be dropped, or " 1 2" would quietly become 12.
  const Case cases[] = {
      {"no goods item", 0, QStringLiteral("1"), false, false, LineStatus::kIncomplete},
      {"no count", amoxi, QString(), false, false, LineStatus::kIncomplete},
      {"a lone point", amoxi, QStringLiteral("."), false, false, LineStatus::kBadCount},
      {"a blank", amoxi, QStringLiteral(" 1 2"), false, false, LineStatus::kBadCount},
      {"no approved price, though the insurer has one", unpriced, QStringLiteral("1"), false, false,
       LineStatus::kIncomplete},
      {"no target", amoxi, QStringLiteral("1"), false, true, LineStatus::kIncomplete},
      {"deletion mode", amoxi, QStringLiteral("1"), true, false, LineStatus::kIncomplete},
      {"a goods row gone", amoxi + 1000, QStringLiteral("1"), false, false, LineStatus::kGoodsGone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hospital::SheetLineContext s = sheet();
    s.deletionMode = c.deletionMode;
    if (c.noTarget) s.target.clear();
    EXPECT_EQ(hospital::AddSheetLine(conn(), s, c.cod1, c.count).status, c.status);
    EXPECT_EQ(lines(), 0);
  }
}

// A count above the ceiling is written with a warning; the insurer "آزاد", the box
// "آزاد" and the list's "KH" each mark the line out of coverage.
TEST_P(SheetLineEntry, CeilingWarningsAndMarksOutOfCoverage) {
  // Sets the ceiling to 2, so the count of 3 is above it. The line is still written and its mark
  // stays "-": a ceiling is reported to the caller and has no effect on coverage.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"MASRAF\" = 2 WHERE \"COD1\" = ?"), {amoxi});
  // A list price of 0 means that the list gives no price, so the line uses the approved 1,001. The
  // list's mark still applies.
  db::InsertRow(conn(), "AKHARG", {{"COD1", brufen}, {"NUMEBE", kInsurer}, {"KHAREJ", "KH"}, {"SAL", 0}});
  hospital::LineResult r = hospital::AddSheetLine(conn(), sheet(), amoxi, QStringLiteral("3"));
  ASSERT_EQ(r.status, LineStatus::kWritten);
  ASSERT_TRUE(r.ceiling);
  EXPECT_EQ(r.ceiling->ceiling, *Quantity::Parse(u"2"));
  EXPECT_EQ(r.mark, QStringLiteral("-"));

  r = hospital::AddSheetLine(conn(), sheet(), brufen, QStringLiteral("2.5"));
  ASSERT_EQ(r.status, LineStatus::kWritten);
  // The list says "KH" but the line stores "K", the same mark that the box and the insurer's name
  // lead to.
  EXPECT_EQ(value(r.key, "KHAREJ").toString(), QStringLiteral("K"));
  // 2.5 x 1,001 = 2,502.5, and the half is not rounded up.
  EXPECT_EQ(value(r.key, "SALTOT").toLongLong(), 2502);

  // Both items are already on this owner's sheet and would be refused as duplicates in the two
  // checks below.
  conn().exec(QStringLiteral("DELETE FROM \"AA\""));
  hospital::SheetLineContext boxed = sheet();
  boxed.freeBox = true;
  EXPECT_EQ(hospital::AddSheetLine(conn(), boxed, amoxi, QStringLiteral("1")).mark, QStringLiteral("K"));
  hospital::SheetLineContext freeInsurer = sheet();
  freeInsurer.stay->nb = QStringLiteral("آزاد");
  // The "KH" entry was made under the other insurer, so the "K" expected here has to come from the
  // insurer's name on the stay.
  EXPECT_EQ(hospital::AddSheetLine(conn(), freeInsurer, brufen, QStringLiteral("1")).mark, QStringLiteral("K"));
}

// The quantity edit prices the line again, takes the stock before-values afresh and
// clears a difference that no longer applies; another owner's line is not reached.
TEST_P(SheetLineEntry, TheQuantityEditRewritesTheOwnersLine) {
  db::InsertRow(conn(), "AKHARG", {{"COD1", amoxi}, {"NUMEBE", kInsurer}, {"KHAREJ", "-"}, {"SAL", 80000}});
  const hospital::LineResult first = hospital::AddSheetLine(conn(), sheet(), amoxi, QStringLiteral("3"));
  ASSERT_EQ(first.status, LineStatus::kWritten);
  // Stock counted again meanwhile.
  testsupport::StageStock(conn(), amoxi, goods::StockMove::Set(goods::Location::kSub2, *goods::ParseCount(QStringLiteral("8"))));

  hospital::LineResult r = hospital::RewriteSheetLine(conn(), sheet(), first.key, QStringLiteral("5"));
  ASSERT_EQ(r.status, LineStatus::kRewritten);
  EXPECT_EQ(r.lineNumber, 1);
  // 5 x 80,000 = 400,000, with 5 x 20,000 = 100,000 as the difference. "DR2" must show the newly
  // counted 8, not the 10 from when the line was added.
  EXPECT_EQ(value(first.key, "SALTOT").toLongLong(), 400000);
  EXPECT_EQ(value(first.key, "AHKTELAF").toLongLong(), 100000);
  EXPECT_EQ(number(first.key, "NAMBER"), QStringLiteral("5"));
  EXPECT_EQ(number(first.key, "DR2"), QStringLiteral("8"));

  // With the list price at 0 the line falls back to the approved 90,000, and with the sale price
  // at the same 90,000 nothing is left on top. The edit must then reset "AHKTELAF" to null and
  // "TARKEB" to "-", or the 100,000 from the edit before would stay on the line.
  conn().exec(QStringLiteral("UPDATE \"AKHARG\" SET \"SAL\" = 0"));
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE\" = '90000' WHERE \"COD1\" = ?"), {amoxi});
  r = hospital::RewriteSheetLine(conn(), sheet(), first.key, QStringLiteral("2"));
  ASSERT_EQ(r.status, LineStatus::kRewritten);
  EXPECT_EQ(value(first.key, "SALTOT").toLongLong(), 180000);
  EXPECT_TRUE(value(first.key, "AHKTELAF").isNull());
  EXPECT_EQ(value(first.key, "TARKEB").toString(), QStringLiteral("-"));

  hospital::SheetLineContext other = sheet();
  other.owner.id = 8;
  // The key exists but belongs to owner 7. For owner 8 it counts as gone, so knowing a key is not
  // enough to change a line.
  EXPECT_EQ(hospital::RewriteSheetLine(conn(), other, first.key, QStringLiteral("9")).status, LineStatus::kLineGone);
  EXPECT_EQ(hospital::RewriteSheetLine(conn(), sheet(), first.key, QStringLiteral("1.2.")).status, LineStatus::kBadCount);
  // The count is still 2 from the last accepted edit, so neither refused call wrote anything.
  EXPECT_EQ(number(first.key, "NAMBER"), QStringLiteral("2"));
}

// With stock kept a line must name where its goods leave from: an emptied box or another
// text is refused, in Persian, and nothing is written; with stock keeping off it is not.
TEST_P(SheetLineEntry, ALineWithoutALocationIsRefusedWhileStockIsKept) {
  struct Case {
    const char* name;
    QString location;
    bool stockKept;
    LineStatus status;
  };
  // The first and last cases differ only in stock keeping. An empty location is refused because
  // there would be no stock column to move, and that reason falls away when stock is not kept.
  const Case cases[] = {
      {"the box emptied", QString(), true, LineStatus::kNoLocation},
      {"a text that names no location", QStringLiteral("انبار"), true, LineStatus::kNoLocation},
      {"the main pharmacy", kPharmacy, true, LineStatus::kWritten},
      {"the box emptied, stock keeping off", QString(), false, LineStatus::kWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    conn().exec(QStringLiteral("DELETE FROM \"AA\""));
    hospital::SheetLineContext s = sheet();
    s.location = c.location;
    s.stockKept = c.stockKept;
    const hospital::LineResult r = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("1"));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(lines(), c.status == LineStatus::kWritten ? 1 : 0);
  }
  EXPECT_EQ(hospital::LineMessage(LineStatus::kNoLocation),
            QStringLiteral("محل تحويل کالا (داروخانه يا داروخانه فرعي) انتخاب نشده است.\n.امکان ثبت نمي باشد"));
}

// A return credits what the stay was charged for the units it gives back, the newest units
// first, whatever the price is today (400,000).
TEST_P(SheetLineEntry, AReturnCreditsTheChargedPriceOfTheNewestUnits) {
  struct Case {
    const char* name;
    std::vector<Charged> sheets;  // in sheet-number order
    const char* returned;
    qint64 amount;
    QVariant difference;
    qint64 unitPrice;
    const char* mark;
  };
  // Units are taken from the newest sheet backwards. In the first case 380,000 + 342,500 =
  // 722,500, stored with the average 361,250 as unit price. In the third the 380,000 unit is
  // already back, so the next one is worth 342,500. The half count credits 500 but keeps the unit
  // price 1,001, not 500 / 0.5 = 1,000.
  const Case cases[] = {
      {"one return over two dispensings at different prices",
       {{"2", 342500, 685000}, {"1", 380000, 380000, {}, "K"}},
       "2", 722500, {}, 361250, "K"},
      {"within the newest dispensing", {{"2", 342500, 685000}, {"3", 380000, 1140000}}, "2", 760000, {}, 380000, "-"},
      {"after an earlier return took the newest unit",
       {{"2", 342500, 685000}, {"1", 380000, 380000}, {"1", 380000, 380000, {}, "-", true}},
       "1", 342500, {}, 342500, "-"},
      {"an earlier return priced wrongly takes the newest units all the same",
       {{"2", 342500, 685000}, {"1", 400000, 400000, {}, "-", true}},
       "1", 342500, {}, 342500, "-"},
      {"the last unit of a line raised in an edit after earlier returns took from it",
       {{"5", 364000, 1820000}, {"2", 400000, 800000}, {"2", 400000, 800000, {}, "-", true},
        {"2", 342500, 685000, {}, "-", true}, {"2", 342500, 685000, {}, "-", true}},
       "1", 450000, {}, 450000, "-"},
      {"a coverage-priced line with a price difference", {{"3", 80000, 240000, 60000}}, "2", 160000, 40000, 80000, "-"},
      {"a half count of an odd amount", {{"2.5", 1001, 2502}}, "0.5", 500, {}, 1001, "-"},
  };
  // Today's price of 400,000 differs from every expected unit price, so a return priced from the
  // goods row would fail in each case.
  const qint64 acetaminophen = item(QStringLiteral("ACETAMINOPHEN"), {{"DR2", "10"}}, 400000, "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // charged() numbers the sheets from 1 again in each case, and sheets left behind would add
    // units to the return. "AA" is cleared as well, since the item would otherwise be a duplicate.
    for (const char* t : {"AA", "AA22", "AA2"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t)));
    qint64 numfa = 0;
    // The position in the list becomes the sheet number, so the last entry is the newest.
    // Reordering a case's sheets changes which units a return takes.
    for (const Charged& ch : c.sheets) charged(++numfa, acetaminophen, ch);
    hospital::SheetLineContext s = sheet();
    s.returnSheet = true;
    const auto count = *Quantity::Parse(QString::fromLatin1(c.returned));
    const auto preview = hospital::PreviewLine(conn(), s, acetaminophen, count);
    ASSERT_TRUE(preview);
    // The preview has to follow the return rule too, so that the amount shown is the amount
    // written.
    EXPECT_EQ(preview->amount, c.amount);
    const hospital::LineResult r = hospital::AddSheetLine(conn(), s, acetaminophen, QString::fromLatin1(c.returned));
    ASSERT_EQ(r.status, LineStatus::kWritten);
    EXPECT_EQ(value(r.key, "SALTOT").toLongLong(), c.amount);
    EXPECT_EQ(value(r.key, "SALE").toLongLong(), c.unitPrice);
    EXPECT_EQ(number(r.key, "AHKTELAF"), c.difference.isNull() ? QStringLiteral("null") : c.difference.toString());
    EXPECT_EQ(value(r.key, "TARKEB").toString(), c.difference.isNull() ? QStringLiteral("-") : QStringLiteral("A"));
    EXPECT_EQ(value(r.key, "KHAREJ").toString(), QString::fromLatin1(c.mark));
  }
}

// The quantity edit of a line of the registered sheet under edit keeps the price charged
// for the units it held, and prices only the units beyond anew (today 400,000).
TEST_P(SheetLineEntry, AnEditKeepsTheChargedPriceOfTheStoredUnits) {
  struct Case {
    const char* name;
    Charged stored;
    const char* count;
    qint64 amount, unitPrice;
  };
  // From 2 to 3, the stored 685,000 stays and one unit is added at 400,000, which makes 1,085,000;
  // divided by 3 that is 361,666.67, stored rounded as 361,667. From 3 to 2, the kept units have
  // their share of 1,027,500, that is 685,000, and today's price plays no part.
  const Case cases[] = {
      {"2 to 3", {"2", 342500, 685000}, "3", 1085000, 361667},
      {"3 to 2", {"3", 342500, 1027500}, "2", 685000, 342500},
      {"2 to 2", {"2", 342500, 685000}, "2", 685000, 342500},
      {"2 to 3 at an unchanged price", {"2", 400000, 800000}, "3", 1200000, 400000},
  };
  const qint64 acetaminophen = item(QStringLiteral("ACETAMINOPHEN"), {{"DR2", "10"}}, 400000, "0");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* t : {"AA", "AA22", "AA2"}) conn().exec(QStringLiteral("DELETE FROM \"%1\"").arg(QLatin1String(t)));
    charged(1, acetaminophen, c.stored);
    hospital::SheetLineContext s = sheet();
    // This is the number of the sheet that charged() registered above. It is the link through
    // which the line finds the price its units were charged at.
    s.editedSheet = 1;
    // Puts the registered line into the work rows with its stored count, as the edit below needs a
    // row to rewrite.
    const hospital::LineResult loaded = hospital::AddSheetLine(conn(), s, acetaminophen, QString::fromLatin1(c.stored.count));
    ASSERT_EQ(loaded.status, LineStatus::kWritten);
    const hospital::LineResult r = hospital::RewriteSheetLine(conn(), s, loaded.key, QString::fromLatin1(c.count));
    ASSERT_EQ(r.status, LineStatus::kRewritten);
    EXPECT_EQ(value(r.key, "SALTOT").toLongLong(), c.amount);
    EXPECT_EQ(value(r.key, "SALE").toLongLong(), c.unitPrice);
    // A new sheet's line is priced anew.
    s.editedSheet = 0;
    ASSERT_EQ(hospital::RewriteSheetLine(conn(), s, loaded.key, QString::fromLatin1(c.count)).status,
              LineStatus::kRewritten);
    // With `editedSheet` at 0 no registered sheet stands behind the line, so even the units that
    // were charged 342,500 before take today's price.
    EXPECT_EQ(value(r.key, "SALE").toLongLong(), 400000);
  }
}

// A consumables return gives back at most what the same list was issued and has not taken
// back; another list's issues do not count.
TEST_P(SheetLineEntry, AConsumablesReturnIsCheckedAgainstWhatTheListWasIssued) {
  // The same text as the target that sheet() sets. A return on a "C" sheet is matched by this
  // name, as there is no admission to go by.
  const QString list = QStringLiteral("بخش داخلي");
  hospital::SheetLineContext s = sheet("C");
  s.returnSheet = true;
  EXPECT_EQ(hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("1")).status, LineStatus::kNeverReceived);
  charged(1, amoxi, {"5", 90000, 450000, {}, "-", false, QStringLiteral("کالاي مصرفي اتاق عمل")});
  // Five units were issued, but to the operating room's list, so for this list the item still
  // counts as never received, not as received with 0 left.
  EXPECT_EQ(hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("1")).status, LineStatus::kNeverReceived);
  charged(2, amoxi, {"3", 90000, 270000, {}, "-", false, list});
  charged(3, amoxi, {"1", 90000, 90000, {}, "-", true, list});
  const hospital::LineResult beyond = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("3"));
  EXPECT_EQ(beyond.status, LineStatus::kBeyondReceived);
  // 3 issued less 1 returned leaves 2. The 5 of the other list must not show up here, or the
  // return of 3 would be accepted.
  EXPECT_EQ(beyond.received, *Quantity::Parse(u"2"));
  EXPECT_EQ(lines(), 0);
  const hospital::LineResult r = hospital::AddSheetLine(conn(), s, amoxi, QStringLiteral("2"));
  ASSERT_EQ(r.status, LineStatus::kWritten);
  EXPECT_EQ(value(r.key, "SALTOT").toLongLong(), 180000);
}

// The texts are the main pharmacy and the sub-pharmacies 1 to 7. The comparison neither trims nor
// searches: number 8, a trailing blank, a bare "2" and an empty text give no location, which
// AddSheetLine refuses while stock is kept.
TEST(SheetLocation, TheEightTextsComparedWhole) {
  EXPECT_EQ(hospital::SheetLocation(kPharmacy), goods::Location::kPharmacy);
  EXPECT_EQ(hospital::SheetLocation(QStringLiteral("داروخانه فرعي1")), goods::Location::kSub1);
  EXPECT_EQ(hospital::SheetLocation(QStringLiteral("داروخانه فرعي7")), goods::Location::kSub7);
  for (const QString& other : {QStringLiteral("داروخانه فرعي8"), QStringLiteral("داروخانه "), QStringLiteral("2"), QString()})
    EXPECT_EQ(hospital::SheetLocation(other), std::nullopt) << other.toStdString();
}

// Runs each SheetLineEntry test once per backend from AllBackends, so expected values have to hold
// on all of them. The SheetLocation test needs no database and stays outside.
INSTANTIATE_TEST_SUITE_P(Backends, SheetLineEntry, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
