// Transfer sheets: line entry, registration, re-registration and deletion, each one unit
// of work with its stock moves.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include "tests/support/goods_rows.h"
#include "db/counters.h"
#include "goods/core/goods_deletion.h"
#include "tests/support/listed_row.h"
#include "tests/transfers/transfer_fixture.h"
#include "transfers/core/transfer_archive.h"

namespace {

using namespace transfers;
using transfertest::kPharmacy;
using transfertest::kStore1;
using transfertest::kToday;

// Runs the transfer functions against a real database on each backend and reads stock and tables
// after each step. Lines are entered as one operator's work rows in M, registering turns them into
// a numbered sheet in M2 with its lines in M22, and MMMMM keeps the last number. A correction
// first copies the sheet back to work rows and then re-registers it; a deletion leaves a row in
// ZM2. Re-registering and deleting name the edition the caller last saw, and each re-registration
// raises it, so a caller holding an old edition is turned away. The threaded tests open a
// connection of their own in each thread.
class TransferSheetTest : public transfertest::TransferDb {
 protected:
  // The hook is set through a free function and not on the fixture, so it would outlive the test
  // that set it. Clearing it here keeps a throwing hook out of the next test, even when a test
  // ends before clearing it.
  void TearDown() override { SetAfterStockMovedHookForTesting({}); }

  // Reads one column of a stored line as text, so "7.5" is compared exactly. RADEF is the line's
  // number within its sheet, from 1. The column name cannot be bound as a value and is quoted
  // instead, which names such as 1STO1, starting with a digit, need.
  QString lineColumn(qint64 number, int radef, const QString& column) {
    return field(QStringLiteral("SELECT %1 FROM \"M22\" WHERE \"NUMFA\" = ? AND \"RADEF\" = ?")
                     .arg(db::Dialect::quote(column)),
                 {number, radef})
        .toString();
  }
};

// The stock of one line registered and then deleted: both halves of the snapshot, the
// goods row after each step, and the total never changed.
struct MoveCase {
  const char* name;
  // Figures left out here start at "0".
  std::map<QString, QString> start;
  QString from, to, count;
  // For a first registration `plain` is the moment between the two halves: the source has given up
  // the count and the destination has not received it. Three of 10 from store 1 to a pharmacy
  // holding 5 gives 7 and 5 with a total of 12, then 7 and 8 with 15. Columns left out of a map
  // are not compared.
  std::map<QString, QString> plain, after;  // the line's snapshot; `after` is also the goods row
};


// Each case makes its own goods item and sheet, registers it, compares the stored line and the
// goods row with the expected figures, then deletes the sheet and expects the starting stock. The
// cases share one database, so the row counts after the loop cover all three.
TEST_P(TransferSheetTest, StockOfARegisteredAndDeletedSheet) {
  const MoveCase cases[] = {
      {"three from store 1",
       {{"STO1", "10"}, {"SUPDRU", "5"}},
       kStore1, kPharmacy, "3",
       {{"STO1", "7"}, {"SUPDRU", "5"}, {"SUPSTO", "7"}, {"STODRU", "12"}, {"SUPPLY", "12"}},
       {{"STO1", "7"}, {"SUPDRU", "8"}, {"SUPSTO", "7"}, {"STODRU", "15"}, {"DRTOTA", "0"}, {"SUPPLY", "15"}}},
      {"a fraction",
       {{"STO1", "10"}},
       kStore1, kPharmacy, "2.5",
       {{"STO1", "7.5"}, {"SUPDRU", "0"}, {"SUPPLY", "7.5"}},
       {{"STO1", "7.5"}, {"SUPDRU", "2.5"}, {"SUPPLY", "10"}}},
      {"from sub-pharmacy 5",
       {{"DR5", "4"}, {"SUPDRU", "1"}},
       QStringLiteral("داروخانه فرعي5"), kPharmacy, "4",
       {{"DR5", "0"}, {"DRTOTA", "0"}, {"SUPDRU", "1"}, {"SUPPLY", "1"}},
       {{"DR5", "0"}, {"DRTOTA", "0"}, {"SUPDRU", "5"}, {"STODRU", "5"}, {"SUPPLY", "5"}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 item = goodsRow(QString::fromUtf8(c.name), c.start);
    const goods::StockLevels start = goods::ReadStock(conn(), item);
    ASSERT_TRUE(add(item, c.count, c.from, c.to).added());
    const SheetResult r = registerSheet();
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    for (const auto& [col, v] : c.plain) EXPECT_EQ(lineColumn(r.number, 1, col), v) << col.toStdString();
    for (const auto& [col, v] : c.after) {
      // The second half of the snapshot has the same column names with a 1 in front, so one map
      // checks both the line and the goods row.
      EXPECT_EQ(lineColumn(r.number, 1, "1" + col), v) << col.toStdString();
      EXPECT_EQ(stock(item, col), v) << col.toStdString();
    }
    // A transfer stays within the item's own locations, so the total must equal what it was before
    // the sheet.
    EXPECT_EQ(stock(item, "SUPPLY"), start.supply.toString());

    // A sheet that was never re-registered has edition 0.
    ASSERT_TRUE(DeleteTransfer(conn(), {r.number, 0}, stamp()).done());
    // Compares the whole stock record and so also catches a change in a location the case does not
    // list.
    EXPECT_EQ(goods::ReadStock(conn(), item), start);
  }
  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(rows("M22"), 0);
  // One log row for each of the three deleted sheets.
  EXPECT_EQ(rows("ZM2"), 3);
}

// The sheet of three edited to five, then deleted.
TEST_P(TransferSheetTest, EditingACountAndDeletingTheSheet) {
  const qint64 item = goodsRow("AMOXI", {{"STO1", "10"}, {"SUPDRU", "5"}});
  ASSERT_TRUE(add(item, "3").added());
  const SheetResult r = registerSheet();
  ASSERT_TRUE(r.done());
  // The counter starts at 0 in a new database, so the first sheet is number 1.
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(field("SELECT \"SHOMAR\" FROM \"M2\"").toLongLong(), 1);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "MMMMM", "RPIMAR"), 1);

  // Returns how many lines were copied. The stored sheet and its stock stay as they are until the
  // re-registration.
  ASSERT_EQ(CopySheetToWork(conn(), op(), r.number, true), 1);
  std::vector<WorkLine> lines = OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].count, "3");
  // The old line has to go first, because a second line of the same item would be refused as a
  // duplicate.
  ASSERT_TRUE(DeleteTransferLine(conn(), 7, lines[0].rid));
  // add() names no sheet, so the 5 is checked against the 7 that store 1 holds now.
  ASSERT_TRUE(add(item, "5").added());
  SheetHeader h = header();
  h.remarks = QStringLiteral("اصلاح");
  const SheetResult e = ReRegisterTransfer(conn(), {r.number, 0}, h, stamp());
  ASSERT_TRUE(e.done()) << e.message.toStdString();

  // The old three go back first, giving 10 and 5, and then five move, giving 5 and 10. Had the
  // five been moved on top of the three, store 1 would hold 2.
  const std::map<QString, QString> goodsAfter = {{"STO1", "5"},   {"SUPDRU", "10"}, {"SUPSTO", "5"},
                                                 {"STODRU", "15"}, {"DRTOTA", "0"},  {"SUPPLY", "15"}};
  for (const auto& [col, v] : goodsAfter) {
    EXPECT_EQ(stock(item, col), v) << col.toStdString();
    EXPECT_EQ(lineColumn(r.number, 1, "1" + col), v) << col.toStdString();
  }
  // Destination first: the plain columns hold the five added and not yet taken.
  const std::map<QString, QString> plain = {{"STO1", "10"}, {"SUPDRU", "10"}, {"SUPSTO", "10"}, {"STODRU", "20"},
                                            {"SUPPLY", "20"}};
  // With the old three returned, the pharmacy goes from 5 to 10 while store 1 still shows 10, so
  // the total reads 20 for the moment, five above the true 15.
  for (const auto& [col, v] : plain) EXPECT_EQ(lineColumn(r.number, 1, col), v) << col.toStdString();
  EXPECT_EQ(field("SELECT \"VRAISH\" FROM \"M2\"").toString(), kEditedMark);
  EXPECT_EQ(field("SELECT \"TOZIHT\" FROM \"M2\"").toString(), QStringLiteral("اصلاح"));
  EXPECT_EQ(field("SELECT \"NUMEOV\" FROM \"M2\"").toString(), op().name);
  // Re-registering uses up the operator's work rows and replaces the sheet's line, so M22 still
  // holds just one.
  EXPECT_EQ(rows("M"), 0);
  EXPECT_EQ(rows("MM"), 0);
  EXPECT_EQ(rows("M22"), 1);

  // The edition is now 1 because of the re-registration. Operator 9 did not register the sheet, so
  // the log check below can tell the deleter from the operator who entered it.
  ASSERT_TRUE(DeleteTransfer(conn(), {r.number, 1}, stamp(9)).done());
  EXPECT_EQ(stock(item, "STO1"), "10");
  EXPECT_EQ(stock(item, "SUPDRU"), "5");
  // The log keeps the sheet's own date, in both forms, and who deleted it when.
  db::Query log(conn(), "SELECT \"SHOMAR\", \"NUMFAM\", \"TARIKH\", \"TARIK1\", \"OPRATO\", \"SAATV\", \"TARIKV\", "
                        "\"TOZIHT\" FROM \"ZM2\"");
  log.exec();
  ASSERT_TRUE(log.next());
  EXPECT_EQ(log.value(0).toLongLong(), 1);
  EXPECT_EQ(log.value(1).toString(), "12");
  EXPECT_EQ(log.value(2).toString(), kToday);
  // TARIK1 is the same date with the slashes removed.
  EXPECT_EQ(log.value(3).toString(), "14030510");
  EXPECT_EQ(log.value(4).toString(), op(9).name);
  // This time comes from the deletion's stamp; the sheet's own header says 10:15:00.
  EXPECT_EQ(log.value(5).toString(), "11:00:00");
  EXPECT_EQ(log.value(6).toString(), kToday);
  EXPECT_EQ(log.value(7).toString(), QStringLiteral("اصلاح"));
}

// A sheet being corrected is checked against store 1 as its re-registration will find it:
// what the stored sheet took from store 1 given back, what it brought there taken off.
TEST_P(TransferSheetTest, ACorrectedSheetsStore1LinesCountWhatTheSheetTook) {
  // Item a loses 4 of its 5 in store 1 to the sheet, and item b gains 3 there from the pharmacy,
  // so the two items test the correction in opposite directions.
  const qint64 a = goodsRow("A", {{"STO1", "5"}});
  const qint64 b = goodsRow("B", {{"SUPDRU", "5"}});
  ASSERT_TRUE(add(a, "4").added());
  ASSERT_TRUE(add(b, "3", kPharmacy, kStore1).added());
  const SheetResult r = registerSheet();
  ASSERT_TRUE(r.done());
  ASSERT_EQ(stock(a, "STO1"), "1");
  ASSERT_EQ(stock(b, "STO1"), "3");
  ASSERT_EQ(CopySheetToWork(conn(), op(), r.number, true), 2);
  // Empties the work rows so that no case below is refused as a duplicate. The loop walks a list
  // read once before the first deletion and finds lines by rid, since deleting a line renumbers
  // those after it.
  for (const WorkLine& l : OperatorLines(conn(), 7)) ASSERT_TRUE(DeleteTransferLine(conn(), 7, l.rid));

  struct Case {
    const char* name;
    qint64 cod1;
    const char* count;
    // The sheet being corrected, or 0 when the line is for a new one.
    qint64 sheet;
    AddLineStatus status;
  } cases[] = {
      {"what store 1 holds once the sheet is undone", a, "5", r.number, AddLineStatus::kAdded},
      {"more than that", a, "6", r.number, AddLineStatus::kStore1Short},
      {"a new sheet counts store 1 as it is", a, "5", 0, AddLineStatus::kStore1Short},
      {"what the sheet brought to store 1 goes with it", b, "1", r.number, AddLineStatus::kStore1Short},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For a, store 1 holds 1 and the sheet took 4, so 5 fits and 6 does not; with sheet 0 only the
    // 1 counts. For b, store 1 holds 3 but the sheet brought all 3, which leaves 0, so even 1 is
    // too many.
    const AddLineResult added =
        AddTransferLine(conn(), op(), {c.cod1, QLatin1String(c.count), kStore1, kPharmacy, c.sheet});
    EXPECT_EQ(added.status, c.status);
    // An accepted line would make the next case for the same item a duplicate.
    for (const WorkLine& l : OperatorLines(conn(), 7)) ASSERT_TRUE(DeleteTransferLine(conn(), 7, l.rid));
  }
  ASSERT_TRUE(AddTransferLine(conn(), op(), {a, QStringLiteral("5"), kStore1, kPharmacy, r.number}).added());
  const SheetResult e = ReRegisterTransfer(conn(), {r.number, 0}, header(), stamp());
  ASSERT_TRUE(e.done()) << e.message.toStdString();
  // The first 4 come back to the 1 in store 1 and the new 5 go out, which leaves 0. Item b has no
  // line on the corrected sheet, so its 3 return to the pharmacy.
  EXPECT_EQ(stock(a, "STO1"), "0");
  EXPECT_EQ(stock(b, "STO1"), "0");
}

// The cases run in order on one set of work rows and depend on it: the repeated item is a
// duplicate only because the case before it was accepted. Item b holds 2 in store 1, so 2.5 is
// refused there, while a line from the pharmacy is accepted.
TEST_P(TransferSheetTest, LineEntryChecks) {
  const qint64 a = goodsRow("A", {{"STO1", "5"}});
  const qint64 b = goodsRow("B", {{"STO1", "2"}, {"SUPDRU", "50"}});
  struct Case {
    const char* name;
    qint64 cod1;
    QString count, from, to;
    AddLineStatus status;
    // The exact text returned, empty for an accepted line and also for the line without goods.
    QString message;
  };
  const Case cases[] = {
      {"empty count", a, "", kStore1, kPharmacy, AddLineStatus::kBadCount, kBadCountMessage},
      {"zero count", a, "0", kStore1, kPharmacy, AddLineStatus::kBadCount, kBadCountMessage},
      {"letters", a, "3x", kStore1, kPharmacy, AddLineStatus::kBadCount, kBadCountMessage},
      {"no goods", 0, "1", kStore1, kPharmacy, AddLineStatus::kIncomplete, ""},
      {"same place", a, "1", kStore1, kStore1, AddLineStatus::kSameLocation, QStringLiteral("مبدا و مقصد انتقال يکي است.")},
      {"unknown place", a, "1", QStringLiteral("انبار9"), kPharmacy, AddLineStatus::kUnknownLocation,
       QStringLiteral("محل انتقال از فهرست انتخاب شود.")},
      {"more than store 1", a, "6", kStore1, kPharmacy, AddLineStatus::kStore1Short, kStore1ShortMessage},
      {"all store 1 holds", a, "5", kStore1, kPharmacy, AddLineStatus::kAdded, ""},
      {"repeated item", a, "1", kStore1, kPharmacy, AddLineStatus::kDuplicate, kDuplicateMessage},
      // A later line from store 1 is checked as the first was.
      {"later line beyond store 1", b, "2.5", kStore1, kPharmacy, AddLineStatus::kStore1Short, kStore1ShortMessage},
      {"from the pharmacy unchecked", b, "40", kPharmacy, kStore1, AddLineStatus::kAdded, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AddLineResult r = add(c.cod1, c.count, c.from, c.to);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message);
  }
  // Just the two accepted cases left a line; a refused one writes nothing.
  EXPECT_EQ(OperatorLines(conn(), 7).size(), 2u);
  EXPECT_EQ(stock(a, "STO1"), "5");  // line entry moves nothing
}

TEST_P(TransferSheetTest, LinesAreNumberedInOrderAfterDeletions) {
  std::vector<qint64> items;
  for (const char* n : {"A", "B", "C", "D"}) items.push_back(goodsRow(n, {{"STO1", "10"}}));
  // The number handed back counts the operator's lines from 1.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(add(items[i], "1").lineNumber, i + 1);
  // Another operator's lines are apart.
  ASSERT_TRUE(add(items[0], "1", kStore1, kPharmacy, 8).added());

  std::vector<WorkLine> lines = OperatorLines(conn(), 7);
  // A line is deleted only for the operator who owns it; a rid belonging to another gives false
  // and leaves the line in place.
  EXPECT_FALSE(DeleteTransferLine(conn(), 8, lines[1].rid));  // not operator 8's
  ASSERT_TRUE(DeleteTransferLine(conn(), 7, lines[1].rid));
  lines = OperatorLines(conn(), 7);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].radef, 2);
  EXPECT_EQ(lines[1].cod1, items[2]);
  // A new line follows the last, also in a sheet opened for editing.
  EXPECT_EQ(add(items[3], "1").lineNumber, 3);
  // B can be entered again since its earlier line is gone, and it goes to the end instead of its
  // old place.
  EXPECT_EQ(add(items[1], "1").lineNumber, 4);
  lines = OperatorLines(conn(), 7);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].radef, i + 1);

  // Clears operator 7's lines only; operator 8's line for the same item A stays.
  ClearTransferWork(conn(), 7);
  EXPECT_TRUE(OperatorLines(conn(), 7).empty());
  EXPECT_EQ(OperatorLines(conn(), 8).size(), 1u);
}

// Each kind of refusal is tried in turn, and the checks at the end show that none of them used up
// a number, moved stock or removed the work line.
TEST_P(TransferSheetTest, RefusalsTakeNoNumber) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  SheetResult r = registerSheet();
  EXPECT_EQ(r.status, SheetStatus::kNoLines);
  EXPECT_EQ(r.message, kNoLinesMessage);

  ASSERT_TRUE(add(a, "1").added());
  // Month 13 does not exist, the twelfth Persian month never has 31 days, and the last value lacks
  // its slashes.
  for (const char* date : {"1403/13/01", "1403/12/31", "", "14030510"}) {
    SheetHeader h = header();
    h.date = QString::fromLatin1(date);
    r = RegisterTransfer(conn(), op(), h);
    EXPECT_EQ(r.status, SheetStatus::kBadDate) << date;
  }
  // A work row written with a location outside the eleven.
  conn().exec("UPDATE \"M\" SET \"1ANTGA\" = ?", {QStringLiteral("داروخانه۲")});
  r = registerSheet();
  EXPECT_EQ(r.status, SheetStatus::kBadLine);
  EXPECT_FALSE(r.message.isEmpty());

  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(rows("M22"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "MMMMM", "RPIMAR"), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(rows("M"), 1);
}

// A header text longer than the sheet keeps is refused in Persian, on registration and on
// re-registration, and changes nothing.
TEST_P(TransferSheetTest, OverlongHeaderTextsAreRefused) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "1").added());
  // One character over the limit, so the refusal is tested at its edge.
  const QString overlong(kHeaderTextLimit + 1, QChar(u'ت'));
  const std::vector<QString SheetHeader::*> fields = {&SheetHeader::manualNumber, &SheetHeader::registeredBy,
                                                      &SheetHeader::time, &SheetHeader::remarks};
  for (QString SheetHeader::*f : fields) {
    SheetHeader h = header();
    // Every round starts from a valid header and spoils a single text through its member pointer,
    // so the refusal can come only from that field.
    h.*f = overlong;
    const SheetResult r = RegisterTransfer(conn(), op(), h);
    EXPECT_EQ(r.status, SheetStatus::kTooLong);
    EXPECT_FALSE(r.message.isEmpty());
  }
  EXPECT_EQ(rows("M2"), 0);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(rows("M"), 1);

  SheetHeader fits = header();
  // Exactly the limit is accepted. This letter takes two bytes in UTF-8, so the limit counts
  // characters and not bytes.
  fits.remarks = QString(kHeaderTextLimit, QChar(u'ت'));
  const SheetResult r = RegisterTransfer(conn(), op(), fits);
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  ASSERT_EQ(CopySheetToWork(conn(), op(), r.number, true), 1);
  SheetHeader edited = header();
  edited.remarks = overlong;
  EXPECT_EQ(ReRegisterTransfer(conn(), {r.number, 0}, edited, stamp()).status, SheetStatus::kTooLong);
  // The refused re-registration left the edition at 0, and the stock still shows the one unit
  // moved by the registration.
  EXPECT_EQ(edition(r.number), 0);
  EXPECT_EQ(stock(a, "STO1"), "9");
}

// A manual number and a date typed on a Persian keyboard are stored in Latin digits, are
// taken as real dates and are found again by the archive's filters.
TEST_P(TransferSheetTest, HeaderDigitsOfAPersianKeyboard) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "1").added());
  SheetHeader h = header();
  // These are the Persian digits, separate code points from both the Latin and the Arabic-Indic
  // ones.
  h.manualNumber = QStringLiteral("۱۲");
  h.date = QStringLiteral("۱۴۰۳/۰۵/۱۰");
  const SheetResult r = RegisterTransfer(conn(), op(), h);
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_EQ(field("SELECT \"NUMFAM\" FROM \"M2\"").toString(), "12");
  EXPECT_EQ(field("SELECT \"TARIKH\" FROM \"M2\"").toString(), kToday);
  EXPECT_EQ(field("SELECT \"TARIK1\" FROM \"M2\"").toString(), "14030510");
  ArchiveFilter f;
  // Typed in Arabic-Indic digits, yet it finds the stored "12": the filter's text is brought to
  // Latin digits as the header's was.
  f.manualNumber = QStringLiteral("١٢");
  EXPECT_EQ(ListSheets(conn(), f).size(), 1u);

  // The date of a sheet being edited, typed in Arabic-Indic digits.
  ASSERT_EQ(CopySheetToWork(conn(), op(), r.number, true), 1);
  h.date = QStringLiteral("١٤٠٣/٠٥/٠٩");
  const SheetResult e = ReRegisterTransfer(conn(), {r.number, 0}, h, stamp());
  ASSERT_TRUE(e.done()) << e.message.toStdString();
  EXPECT_EQ(field("SELECT \"TARIKH\" FROM \"M2\"").toString(), "1403/05/09");
  EXPECT_EQ(field("SELECT \"TARIK1\" FROM \"M2\"").toString(), "14030509");
}

// A failure after the stock moved undoes everything: stock, counter, sheet and work rows.
TEST_P(TransferSheetTest, FailureAfterTheStockMovedChangesNothing) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}, {"SUPDRU", "5"}});
  const qint64 b = goodsRow("B", {{"STO1", "4"}});
  ASSERT_TRUE(add(a, "3").added());
  ASSERT_TRUE(add(b, "1").added());
  const SheetResult first = registerSheet();
  ASSERT_TRUE(first.done());
  ASSERT_EQ(CopySheetToWork(conn(), op(), first.number, true), 2);
  // The work line now says 5 where the sheet says 3, so a re-registration that was only partly
  // undone would show in the stock.
  conn().exec("UPDATE \"M\" SET \"NAMBER\" = '5' WHERE \"COD1\" = ?", {a});

  const goods::StockLevels sa = goods::ReadStock(conn(), a), sb = goods::ReadStock(conn(), b);
  // Gathers the row counts, the sheet's manual number and the counter into one list, so a single
  // comparison covers them before and after the failures.
  auto snapshot = [&] {
    return QStringList{field("SELECT COUNT(*) FROM \"M2\"").toString(), field("SELECT COUNT(*) FROM \"M22\"").toString(),
                       field("SELECT COUNT(*) FROM \"M\"").toString(), field("SELECT COUNT(*) FROM \"MM\"").toString(),
                       field("SELECT COUNT(*) FROM \"ZM2\"").toString(),
                       field("SELECT \"NUMFAM\" FROM \"M2\"").toString(),
                       QString::number(db::LastDocumentNumber(conn(), "MMMMM", "RPIMAR"))};
  };
  const QStringList before = snapshot();
  // Throws once the stock has moved and before the work is complete, which is where a missing
  // rollback would leave stock and sheets out of step.
  SetAfterStockMovedHookForTesting([](db::Connection&) { throw std::runtime_error("injected"); });
  SheetHeader changed = header();
  changed.manualNumber = "99";
  // The copied work rows serve as the lines of a new sheet here. They must survive this failure,
  // since the re-registration below needs them too.
  EXPECT_THROW(registerSheet(), std::runtime_error);
  EXPECT_THROW(ReRegisterTransfer(conn(), {first.number, 0}, changed, stamp()), std::runtime_error);
  EXPECT_THROW(DeleteTransfer(conn(), {first.number, 0}, stamp()), std::runtime_error);
  SetAfterStockMovedHookForTesting({});
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(goods::ReadStock(conn(), a), sa);
  EXPECT_EQ(goods::ReadStock(conn(), b), sb);
}

// Operators 8 and 9 both open edition 0. The stamp's operator decides whose work rows are used, so
// 9 can finish while 8's rows stay behind with an edition that is out of date.
TEST_P(TransferSheetTest, ASheetChangedOrDeletedElsewhereIsRefused) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "3").added());
  const qint64 n = registerSheet().number;

  // Workstation 8 opens it for editing, workstation 9 re-registers it meanwhile.
  ASSERT_EQ(CopySheetToWork(conn(), op(8), n, true), 1);
  ASSERT_EQ(CopySheetToWork(conn(), op(9), n, true), 1);
  // Registers the same lines again, so the stock stays at 7 while the edition goes to 1.
  ASSERT_TRUE(ReRegisterTransfer(conn(), {n, 0}, header(), stamp(9)).done());
  EXPECT_EQ(ReRegisterTransfer(conn(), {n, 0}, header(), stamp(8)).status, SheetStatus::kChanged);
  EXPECT_EQ(DeleteTransfer(conn(), {n, 0}, stamp(8)).status, SheetStatus::kChanged);
  EXPECT_EQ(stock(a, "STO1"), "7");

  ASSERT_TRUE(DeleteTransfer(conn(), {n, 1}, stamp(9)).done());
  // The edition given is the latest one, so the refusal is for the missing sheet and not for a
  // change.
  const SheetResult late = ReRegisterTransfer(conn(), {n, 1}, header(), stamp(8));
  EXPECT_EQ(late.status, SheetStatus::kGone);
  EXPECT_EQ(late.message, kSheetGoneMessage);
  EXPECT_EQ(DeleteTransfer(conn(), {n, 1}, stamp(8)).status, SheetStatus::kGone);
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(stock(a, "SUPDRU"), "0");
  EXPECT_EQ(rows("ZM2"), 1);
}

// Two workstations register sheets of the same goods while a third sells them: every
// number once, every move counted.
TEST_P(TransferSheetTest, TwoWorkstationsRegisteringWhileAThirdSells) {
  const qint64 a = goodsRow("A", {{"STO1", "1000"}, {"SUPDRU", "1000"}});
  const qint64 b = goodsRow("B", {{"STO1", "1000"}, {"SUPDRU", "1000"}});
  constexpr int kSheets = 40;
  // Holds the two registering threads and the selling one until all have connected, so that their
  // work overlaps.
  std::latch start(3);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      // Owners 100 and 101 keep the two sets of work lines apart.
      const qint64 owner = 100 + w;
      start.arrive_and_wait();
      for (int i = 0; i < kSheets; ++i) {
        try {
          // In opposite orders, so that only the locking order keeps them apart.
          const qint64 first = w == 0 ? a : b, second = w == 0 ? b : a;
          // Stops at the first step that is refused, so a failed round counts once.
          if (!add(first, "2", kStore1, kPharmacy, owner, cn.get()).added() ||
              !add(second, "1", kPharmacy, kStore1, owner, cn.get()).added() ||
              !registerSheet(owner, cn.get()).done())
            ++failures;
        } catch (const std::exception& e) {
          // Caught inside the thread, because an exception leaving a std::thread ends the whole
          // program.
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  threads.emplace_back([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kSheets; ++i) {
      try {
        // Odd rounds sell a and even rounds sell b, so each loses 20 from the pharmacy over the 40
        // rounds.
        testsupport::StageStock(*cn, i % 2 ? a : b, goods::StockMove::Take(goods::Location::kPharmacy, goods::Quantity::Whole(1)));
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    }
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(rows("M2"), 2 * kSheets);
  EXPECT_EQ(field("SELECT COUNT(DISTINCT \"NUMFA\") FROM \"M2\"").toInt(), 2 * kSheets);
  // 80 different numbers with a highest of 80 leave no gap and no repeat.
  EXPECT_EQ(field("SELECT MAX(\"NUMFA\") FROM \"M2\"").toLongLong(), 2 * kSheets);
  EXPECT_EQ(rows("M22"), 4 * kSheets);
  // Each of a and b: 2 out of store 1 on one workstation's sheets, 1 in on the other's.
  EXPECT_EQ(stock(a, "STO1"), QString::number(1000 - 2 * kSheets + kSheets));
  // 1000 plus 80 brought in, less 40 sent to store 1 and 20 sold, is 1020. A lost update on either
  // side would change it.
  EXPECT_EQ(stock(a, "SUPDRU"), QString::number(1000 + 2 * kSheets - kSheets - kSheets / 2));
  EXPECT_EQ(stock(b, "STO1"), QString::number(1000 - kSheets));
  // Transfers cancel out in the total, so only the 20 sales lower it, from 2000 to 1980.
  EXPECT_EQ(stock(a, "SUPPLY"), QString::number(2000 - kSheets / 2));
}

TEST_P(TransferSheetTest, TwoWorkstationsDeletingOneSheet) {
  const qint64 a = goodsRow("A", {{"STO1", "10"}});
  ASSERT_TRUE(add(a, "4").added());
  const qint64 n = registerSheet().number;
  std::latch start(2);
  std::atomic<int> done{0}, gone{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      // Both threads name edition 0, which is right for the sheet, so the loser must be told that
      // it is gone and not that it changed.
      const SheetResult r = DeleteTransfer(*cn, {n, 0}, stamp(20 + w));
      if (r.done()) ++done;
      if (r.status == SheetStatus::kGone) ++gone;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(done.load(), 1);
  EXPECT_EQ(gone.load(), 1);
  // The four come back once, from 6 to 10; a second return would make it 14.
  EXPECT_EQ(stock(a, "STO1"), "10");
  EXPECT_EQ(stock(a, "SUPDRU"), "0");
  EXPECT_EQ(rows("ZM2"), 1);
}

TEST_P(TransferSheetTest, Rights) {
  struct Case {
    bool option;
    const char* job;
    QString sheetDate;
    bool mayDelete, mayEdit;
  };
  const QString yesterday = QStringLiteral("1403/05/09");
  const Case cases[] = {
      {true, "2", yesterday, false, false}, {true, "2", kToday, true, true},  {true, "1", yesterday, true, false},
      {true, "25", yesterday, false, false}, {false, "2", yesterday, true, false},
  };
  // In these cases a sheet of today may be deleted, while for yesterday's the option asks for job
  // "1" and turns away "25", which merely contains other digits. With the option off, job "2" may
  // delete it as well. Editing looks at the two dates alone.
  for (const Case& c : cases) {
    EXPECT_EQ(MayDeleteSheet(c.option, c.job, kToday, c.sheetDate), c.mayDelete) << c.job;
    EXPECT_EQ(MayEditSheet(kToday, c.sheetDate), c.mayEdit) << c.job;
  }
}

// An item named by a sheet's lines, being entered or registered, is not deleted from the
// goods even when no stock is left of it.
TEST_P(TransferSheetTest, AnItemOnASheetStaysInTheGoods) {
  const qint64 entered = goodsRow(QStringLiteral("ENTERED"), {{"STO1", "2"}});
  const qint64 moved = goodsRow(QStringLiteral("MOVED"), {{"STO1", "2"}});
  ASSERT_TRUE(add(moved, "2").added());
  ASSERT_TRUE(registerSheet().done());
  // Entered after the registration, so this line stays in M; entered before, it would have gone
  // onto the sheet with the other.
  ASSERT_TRUE(add(entered, "1").added());
  // No stock left of either anywhere.
  const goods::Quantity none = *goods::ParseCount("0");
  testsupport::StageStock(conn(), entered, goods::StockMove::Set(goods::Location::kStore1, none));
  // The sheet carried both units of this item to the pharmacy, so that is where its stock has to
  // be emptied.
  testsupport::StageStock(conn(), moved, goods::StockMove::Set(goods::Location::kPharmacy, none));
  const struct {
    qint64 cod1;
    const char* table;
  } cases[] = {{entered, "M"}, {moved, "M22"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const goods::DeleteGoodsResult r = goods::DeleteGoodsItem(conn(), c.cod1, testsupport::ListedRow(conn(), "D", "COD1", c.cod1));
    EXPECT_EQ(r.status, goods::DeleteGoodsStatus::kOnDocuments);
    // The result names the table that still holds the item, which tells a line being entered from
    // a registered one.
    EXPECT_EQ(r.table, QLatin1String(c.table));
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?", {c.cod1}).toInt(), 1);
  }
}

// Runs every TEST_P above once for each backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, TransferSheetTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
