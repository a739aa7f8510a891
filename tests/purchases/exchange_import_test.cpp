// Invoices read in from the exchange file: each whole or not at all, numbered here, stored
// once however often or from however many workstations the file is read.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <latch>
#include <thread>

#include "db/counters.h"
#include "goods/core/goods_deletion.h"
#include "purchases/core/exchange_import.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/mdb_exchange_reader.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "tests/support/listed_row.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

// The code of the pharmacy doing the import. An invoice counts as its own when the buyer code
// equals this one; kOther marks one meant for somebody else.
const QString kHere = QStringLiteral("D-1001");
const QString kOther = QStringLiteral("D-2002");

// Feeds the import from memory, so a test sets the invoices, or the failure, directly and needs no
// database file.
class StandInReader : public ExchangeReader {
 public:
  std::vector<ExchangeInvoice> invoices;
  // A text here makes read fail with it as the message; left empty, read succeeds.
  QString error;
  // Fills out only on success and e only on failure. The invoices are copied, not moved, so the
  // same reader can be read again, which the repeat imports rely on.
  bool read(std::vector<ExchangeInvoice>* out, QString* e) override {
    if (!error.isEmpty()) {
      *e = error;
      return false;
    }
    *out = invoices;
    return true;
  }
};

// The default total of 5000 fits lines counting 2 and 3 at 1000 each. Other tests leave it with
// different counts and still expect the import to succeed, so it is not a sum to rely on.
ExchangeInvoice Invoice(const QString& number, const QString& buyer, std::vector<ExchangeLine> lines,
                        const QString& total = QStringLiteral("5000")) {
  ExchangeInvoice i;
  i.number = number;
  i.operatorName = QStringLiteral("فروشنده");
  i.time = QStringLiteral("09:10:11");
  i.date = QStringLiteral("1403/07/01");
  i.buyerCode = buyer;
  i.buyerName = QStringLiteral("داروخانه شفا");
  i.total = total;
  i.lines = std::move(lines);
  return i;
}

// The line total is worked out from the count at a price of 1000: "3" gives "3000". A count that
// is no number converts to 0, so "x" keeps its bad count beside a total of "0".
ExchangeLine Line(const char* radef, qint64 cod1, const char* count, const char* dataan = "0") {
  return {QLatin1String(radef), QString::number(cod1), "AMOXI", "TAB", "500", QLatin1String(count), "1000",
          QString::number(QString::fromLatin1(count).toDouble() * 1000, 'f', 0), QLatin1String(dataan),
          "1403/07/01", "09:10:11"};
}

class ExchangeImportTest : public purchasetest::PurchaseDb {
 protected:
  // The hook is shared by the whole process. Clearing it here keeps a test that stopped early from
  // making the next one fail.
  void TearDown() override { SetImportLineHookForTesting({}); }
  QVariant value(const QString& sql, const QVariantList& v = {}) { return conn().scalar(sql, v); }
};

// Runs one file holding each kind of invoice against a database that already has a local purchase
// with the same number, then reads it again and deletes what came in.
TEST_P(ExchangeImportTest, ImportsOnlyThisPharmacysInvoicesOnceWithLocalNumbers) {
  const qint64 a = stocked(QStringLiteral("AMOXI")), b = stocked(QStringLiteral("BRUFEN"));
  // A local invoice numbered 1, as the file's first invoice is.
  ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "1", 10)).added());
  PurchaseHeader h;
  h.operatorId = 7;
  h.operatorName = purchasetest::kOperator;
  h.reference = "L-1";
  h.supplier = QStringLiteral("پخش البرز");
  h.date = "1403/07/01";
  h.time = "08:00:00";
  ASSERT_EQ(RegisterPurchase(conn(), h).number, 1);
  // The two texts are joined, not added up, so a change in either item's stock shows.
  const QString stockBefore = stock(a, "SUPPLY") + stock(b, "SUPPLY");

  StandInReader file;
  // The second line's expiry "125000" is no date; the line is still imported, with kNoExpiry
  // stored in its place.
  file.invoices = {Invoice("1", kHere, {Line("1", a, "2", "14050631"), Line("2", b, "3", "125000")}),
                   Invoice("2", kOther, {Line("1", a, "9")}),
                   Invoice("3", kHere, {}, "0"),
                   Invoice("4", kHere, {Line("1", a, "x")})};
  ImportResult r = ImportInvoices(conn(), file, kHere, 7);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.count(ImportOutcome::kImported), 1);
  EXPECT_EQ(r.count(ImportOutcome::kOtherPharmacy), 1);
  ASSERT_EQ(r.count(ImportOutcome::kRefused), 2);
  // An invoice without lines is no purchase: refused, as a line that is no number is.
  EXPECT_EQ(r.invoices[2].outcome, ImportOutcome::kRefused);
  EXPECT_TRUE(r.invoices[2].message.contains(QStringLiteral("رديفي ندارد"))) << r.invoices[2].message.toStdString();
  EXPECT_TRUE(r.invoices[3].message.contains(QStringLiteral("شماره 4"))) << r.invoices[3].message.toStdString();
  EXPECT_EQ(r.invoices[0].number, 2);  // after the local invoice, from the counter
  EXPECT_EQ(r.invoices[2].number, 0);
  // The counter stands at 2 although four invoices were read: those refused or meant for another
  // pharmacy use up no number.
  EXPECT_EQ(db::LastDocumentNumber(conn(), "FFFFF"), 2);
  // NUMFAM keeps the file's own number next to the local one.
  EXPECT_EQ(value("SELECT \"NUMFAM\" FROM \"FA2\" WHERE \"NUMFA\" = 2").toString(), "1");
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = 1").toInt(), 1);  // the local lines unmixed
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = 2").toInt(), 2);
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2\" WHERE \"NUMFA\" = 3").toInt(), 0);
  EXPECT_EQ(value("SELECT \"DATAAN\" FROM \"FA2-2\" WHERE \"NUMFA\" = 2 AND \"RADEF\" = 1").toString(), "14050631");
  EXPECT_EQ(value("SELECT \"DATAAN\" FROM \"FA2-2\" WHERE \"NUMFA\" = 2 AND \"RADEF\" = 2").toString(), kNoExpiry);
  EXPECT_EQ(value("SELECT \"ANTGAL\" FROM \"FA2-2\" WHERE \"NUMFA\" = 2 AND \"RADEF\" = 2").toString(), kPharmacyName);
  EXPECT_EQ(rows("HESAAB"), 1);  // the local invoice's only
  EXPECT_EQ(stock(a, "SUPPLY") + stock(b, "SUPPLY"), stockBefore);

  // Read again: nothing new.
  r = ImportInvoices(conn(), file, kHere, 7);
  // Only the stored invoice is recognised as a repeat; the refused ones left nothing behind to be
  // recognised by.
  EXPECT_EQ(r.count(ImportOutcome::kAlreadyImported), 1);
  EXPECT_EQ(rows("FA2"), 2);
  // One local line and the two imported ones.
  EXPECT_EQ(rows("FA2-2"), 3);

  // Deleting an imported invoice leaves the stock as it is.
  ASSERT_TRUE(DeletePurchase(conn(), {2, 0, 7, "x", "1403/07/02", "10:00:00"}).done());
  EXPECT_EQ(stock(a, "SUPPLY") + stock(b, "SUPPLY"), stockBefore);
}

// An invoice's header, lines and number are stored together or not at all. The hook breaks off the
// import between its two lines, when one is already written.
TEST_P(ExchangeImportTest, FailureAfterFirstLineStoresNothingOfThatInvoice) {
  const qint64 a = stocked(QStringLiteral("AMOXI"));
  StandInReader file;
  file.invoices = {Invoice("7", kHere, {Line("1", a, "2"), Line("2", a, "3")})};
  SetImportLineHookForTesting([](int stored) {
    // The hook receives the number of lines stored so far, so this throws after the first.
    if (stored == 1) throw db::DbError(QStringLiteral("injected"));
  });
  EXPECT_THROW(ImportInvoices(conn(), file, kHere, 7), db::DbError);
  EXPECT_EQ(rows("FA2"), 0);
  EXPECT_EQ(rows("FA2-2"), 0);
  // The number drawn for the invoice is given back as well, so the failure leaves no gap in the
  // numbering.
  EXPECT_EQ(db::LastDocumentNumber(conn(), "FFFFF"), 0);
  SetImportLineHookForTesting({});
  // The same file imports in full afterwards, so the failed attempt did not leave the invoice
  // marked as already read.
  EXPECT_EQ(ImportInvoices(conn(), file, kHere, 7).count(ImportOutcome::kImported), 1);
}

// An imported invoice brought nothing into stock: corrected (the supplier typed, a count
// changed), it still brings nothing in and leaves the goods rows' prices and expiry; its
// lines stay marked, so that its deletion takes nothing back either.
TEST_P(ExchangeImportTest, CorrectingAnImportedInvoiceMovesNoStock) {
  const qint64 a = stocked(QStringLiteral("AMOXI")), b = stocked(QStringLiteral("BRUFEN"));
  // Joins the stock, price and expiry columns of both goods items into one text, so that a single
  // comparison covers all of them.
  auto figures = [&] {
    QStringList out;
    for (qint64 g : {a, b})
      for (const char* c : {"STO1", "SUPDRU", "SUPPLY", "BUY", "DATAAN"}) out << goodsText(g, c);
    return out.join(QLatin1Char(','));
  };
  const QString before = figures();
  StandInReader file;
  file.invoices = {Invoice("1", kHere, {Line("1", a, "2", "14050631"), Line("2", b, "3")})};
  const ImportResult imported = ImportInvoices(conn(), file, kHere, 7);
  ASSERT_EQ(imported.count(ImportOutcome::kImported), 1);
  const qint64 number = imported.invoices[0].number;

  struct Case {
    const char* name;
    bool changeCount;
  } cases[] = {{"unchanged", false}, {"count changed", true}};
  // Both cases correct the same invoice, the second building on the first. That is why the
  // deletion at the end passes 2 as the edit number.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loaded afresh in each round, because the correction must carry the edit number the invoice
    // has now; the first round has already raised it.
    const StoredInvoice s = LoadInvoice(conn(), number, owner(), LoadMode::kEdit);
    ASSERT_TRUE(s.found);
    if (c.changeCount) {
      // Replaces the two loaded lines with a single one of count 5, so the correction changes both
      // the count and the number of lines.
      ClearLines(conn(), 7);
      ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "5", 1000)).added());
    }
    InvoiceCorrection e;
    e.number = number;
    e.loadedEditNo = s.editNo;
    e.operatorId = 7;
    e.editorName = purchasetest::kOperator;
    e.editDate = QStringLiteral("1403/07/02");
    e.editTime = QStringLiteral("10:00:00");
    e.reference = s.reference;
    e.supplier = QStringLiteral("پخش البرز");
    const EditResult r = ReRegisterPurchase(conn(), e);
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    EXPECT_EQ(figures(), before);
    // STOCKED must stay 0 on the rewritten lines, including the one just typed in, since a later
    // deletion goes by it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = ? AND \"STOCKED\" <> 0", {number}).toInt(), 0);
    // Registering a local purchase adds a HESAAB row, as the first test shows; correcting an
    // imported one adds none.
    EXPECT_EQ(rows("HESAAB"), 0);
    // The lines being entered sit in FA, and a finished correction must leave none of them there.
    EXPECT_EQ(rows("FA"), 0);
  }
  ASSERT_TRUE(DeletePurchase(conn(), {number, 2, 7, "x", "1403/07/03", "10:00:00"}).done());
  EXPECT_EQ(figures(), before);
}

// A goods item named by a purchase line stays, however little stock it has: an imported
// invoice's line brought none, a line being entered none yet.
TEST_P(ExchangeImportTest, GoodsOnPurchaseLinesAreNotDeleted) {
  Goods g;
  g.name = QStringLiteral("IMPORTED");
  // The same struct is reused with a new name each time; each call stores its own row and returns
  // its own code.
  const qint64 imported = addGoods(g);
  g.name = QStringLiteral("IN WORK");
  const qint64 inWork = addGoods(g);
  g.name = QStringLiteral("FRESH");
  const qint64 fresh = addGoods(g);
  StandInReader file;
  file.invoices = {Invoice("1", kHere, {Line("1", imported, "2")})};
  ASSERT_EQ(ImportInvoices(conn(), file, kHere, 7).count(ImportOutcome::kImported), 1);
  ASSERT_TRUE(AddLine(conn(), owner(), entry(inWork, "1", 100)).added());

  // The table named in the result tells what blocks the deletion: FA2-2 for stored lines, FA for
  // lines still being entered, and an empty text when the item is gone.
  struct Case {
    qint64 cod1;
    goods::DeleteGoodsStatus status;
    const char* table;
  } cases[] = {{imported, goods::DeleteGoodsStatus::kOnDocuments, "FA2-2"},
               {inWork, goods::DeleteGoodsStatus::kOnDocuments, "FA"},
               {fresh, goods::DeleteGoodsStatus::kDeleted, ""}};
  for (const Case& c : cases) {
    const goods::DeleteGoodsResult r = goods::DeleteGoodsItem(conn(), c.cod1, testsupport::ListedRow(conn(), "D", "COD1", c.cod1));
    EXPECT_EQ(r.status, c.status) << c.cod1 << " " << r.message.toStdString();
    EXPECT_EQ(r.table, QString::fromLatin1(c.table));
    // Looks at the goods table too, so a status that does not match what happened to the row is
    // caught.
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"D\" WHERE \"COD1\" = ?", {c.cod1}).toInt(),
              c.status == goods::DeleteGoodsStatus::kDeleted ? 0 : 1);
  }
}

// Covers three failures: a reader that reports an error, a file that does not exist, and a file
// that exists but is no database. Each must come back as false and not as an exception.
TEST_P(ExchangeImportTest, FileThatCannotBeReadStoresNothing) {
  StandInReader broken;
  broken.error = QStringLiteral("خوانده نشد");
  const ImportResult r = ImportInvoices(conn(), broken, kHere, 7);
  EXPECT_FALSE(r.read);
  EXPECT_EQ(r.message, broken.error);

  QTemporaryDir dir;
  MdbExchangeReader missing(dir.filePath("factor.accdb"));
  std::vector<ExchangeInvoice> invoices;
  QString error;
  EXPECT_FALSE(missing.read(&invoices, &error));
  // The message has to name the file, so the user can see which path was tried.
  EXPECT_TRUE(error.contains("factor.accdb"));
  QFile junk(dir.filePath("junk.accdb"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(8192, 'x'));
  // Closed before reading, so that the bytes are on disk when the reader opens the file.
  junk.close();
  MdbExchangeReader notAccess(junk.fileName());
  EXPECT_FALSE(notAccess.read(&invoices, &error));
}

// Two threads import the same 15 invoices at once. How they share them is left open; the sum must
// be 15, with each invoice stored once by one of them.
TEST_P(ExchangeImportTest, TwoWorkstationsImportingOneFileStoreEachInvoiceOnce) {
  const qint64 a = stocked(QStringLiteral("AMOXI"));
  StandInReader file;
  for (int i = 1; i <= 15; ++i)
    file.invoices.push_back(Invoice(QString::number(i), kHere, {Line("1", a, "1"), Line("2", a, "2")}));
  // Holds both threads until each has its connection, so the imports overlap instead of running
  // one after the other.
  std::latch start(2);
  std::atomic<int> imported{0}, failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // Each thread has its own connection, as a separate workstation would.
      auto cn = testdb_->connect();
      StandInReader mine = file;
      start.arrive_and_wait();
      // An exception leaving a thread's function would end the whole test program, so it is caught
      // and reported as a failure.
      try {
        imported += ImportInvoices(*cn, mine, kHere, 30 + w).count(ImportOutcome::kImported);
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    });
  // The counters and tables are read only after both threads have finished.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(imported.load(), 15);
  EXPECT_EQ(rows("FA2"), 15);
  EXPECT_EQ(rows("FA2-2"), 30);
  // 15 different file numbers among 15 rows: no invoice is there twice while another is missing.
  EXPECT_EQ(value("SELECT COUNT(DISTINCT \"NUMFAM\") FROM \"FA2\"").toInt(), 15);
}

// Access Currency columns come out of libmdb with four decimals: whole amounts are read as
// whole rials, an amount with a fraction is kept as it is (and refused by the import);
// text columns are never touched.
TEST(ExchangeCellText, FixedPointAmountsAreReadAsWholeRials) {
  struct Case {
    ExchangeColumnKind kind;
    const char* in;
    const char* out;
  } cases[] = {
      {ExchangeColumnKind::kFixedPoint, "25000.0000", "25000"},
      {ExchangeColumnKind::kFixedPoint, "0.0000", "0"},
      {ExchangeColumnKind::kFixedPoint, "25000.00", "25000"},
      {ExchangeColumnKind::kFixedPoint, "25000", "25000"},
      {ExchangeColumnKind::kFixedPoint, "-25000.0000", "-25000"},
      {ExchangeColumnKind::kFixedPoint, "25000.5000", "25000.5000"},
      {ExchangeColumnKind::kFixedPoint, "25000.0001", "25000.0001"},
      {ExchangeColumnKind::kFixedPoint, "25000.", "25000."},
      {ExchangeColumnKind::kFixedPoint, ".0000", ".0000"},
      {ExchangeColumnKind::kFixedPoint, "", ""},
      {ExchangeColumnKind::kOther, "25000.0000", "25000.0000"},
      {ExchangeColumnKind::kOther, "1403/07/01", "1403/07/01"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExchangeCellText(c.kind, QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Amounts as a Currency column hands them over: whole ones import, a fraction refuses
// its invoice with a message naming it, and the other invoices still come in.
TEST_P(ExchangeImportTest, CurrencyAmountsOfWholeRialsImport) {
  const qint64 a = stocked(QStringLiteral("AMOXI"));
  // Passes a text through the same conversion a Currency cell gets, so the import sees what the
  // reader would hand it.
  auto currency = [](const char* text) { return ExchangeCellText(ExchangeColumnKind::kFixedPoint, QLatin1String(text)); };
  ExchangeLine whole = Line("1", a, "2");
  whole.unitPrice = currency("12500.0000");
  whole.lineTotal = currency("25000.0000");
  ExchangeLine fraction = whole;
  // Differs from the first line in its unit price alone, so the refusal can only come from there
  // or from the invoice around it, whose total is a whole number.
  fraction.unitPrice = currency("12500.5000");
  StandInReader file;
  file.invoices = {Invoice("1", kHere, {whole}, currency("25000.0000")), Invoice("2", kHere, {fraction}, currency("25001.0000"))};
  const ImportResult r = ImportInvoices(conn(), file, kHere, 7);
  ASSERT_TRUE(r.read);
  ASSERT_EQ(r.invoices.size(), 2u);
  EXPECT_EQ(r.invoices[0].outcome, ImportOutcome::kImported) << r.invoices[0].message.toStdString();
  EXPECT_EQ(r.invoices[1].outcome, ImportOutcome::kRefused);
  EXPECT_TRUE(r.invoices[1].message.contains(QStringLiteral("شماره 2"))) << r.invoices[1].message.toStdString();
  // No WHERE is needed, because the refused invoice stored nothing and one row is all there is.
  EXPECT_EQ(value("SELECT \"JAMTOT\" FROM \"FA2\"").toLongLong(), 25000);
  EXPECT_EQ(value("SELECT \"BUYUNI\" FROM \"FA2-2\"").toLongLong(), 12500);
  EXPECT_EQ(rows("FA2-2"), 1);
}

// Runs each TEST_P of the fixture once for every backend. ExchangeCellText needs no database and
// is a plain TEST, so it runs once.
INSTANTIATE_TEST_SUITE_P(Backends, ExchangeImportTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
