// The registration of a purchase invoice: one transaction for the number, header, lines,
// stock, prices, ledger entry and the removal of the work rows.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "app/core/app_schema.h"
#include "db/counters.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/registration.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

// Runs RegisterPurchase against a test database on each backend and checks the rows it leaves. The
// tests share one shape: goods are stored, AddLine files work rows in FA under an operator, and
// RegisterPurchase turns that operator's rows into FA2 and FA2-2, stock and prices on the goods
// row and an entry in HESAAB. Refusals and failures are judged by a text picture of those tables
// taken before and after. The race test makes the same calls from threads with their own
// connections. The stamp's 7 is also header()'s default operator.
const goods::PriceLogStamp kStamp{QStringLiteral("1403/08/20"), QStringLiteral("10:15:00"), testsupport::kLongOperatorName, 7};

// Both readers go through conn(), the connection the test registers on, so they show what a
// rollback left there as well as what a commit stored.
class PurchaseRegistrationTest : public purchasetest::PurchaseDb {
 protected:
  // A header that registers as it stands once the operator has a good line. The shown sum and line
  // count keep their defaults, which are not held against the stored lines; a test fills them in
  // to bring that check into play.
  PurchaseHeader header(qint64 ownerId = 7) {
    PurchaseHeader h;
    h.operatorId = ownerId;
    h.operatorName = purchasetest::kOperator;
    h.reference = QStringLiteral("R-55");
    h.supplier = testsupport::kLongSupplierName;
    h.date = QStringLiteral("1403/08/20");
    h.time = QStringLiteral("10:15:00");
    return h;
  }
  QVariant value(const QString& sql, const QVariantList& v = {}) { return conn().scalar(sql, v); }
  // Everything the registration may write, as text, to compare before and after.
  QString state(const QList<qint64>& goods) {
    QStringList out;
    // The counter belongs to the picture: a number used up by a refused registration would show
    // here even with no invoice row stored.
    out << QString::number(db::LastDocumentNumber(conn(), "FFFFF"));
    // The first four tables may gain rows and FA may lose them, so the counts give away a
    // half-done registration.
    for (const char* t : {"FA2", "FA2-2", "HESAAB", "APRIN2", "FA"}) out << QString::number(rows(QLatin1String(t)));
    for (qint64 g : goods)
      for (const char* c : {"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "SUPPLY", "BUY", "SALE1", "DATAAN"})
        out << goodsText(g, c);
    // The work rows have line numbers and after-stock figures of their own, so a registration that
    // rewrote them before giving up would differ here. Ordering by RID keeps the text comparable
    // between two calls.
    db::Query q(conn(), QStringLiteral("SELECT \"RADEF\", \"1SUPDRU\", \"1STO2\" FROM \"FA\" ORDER BY \"RID\""));
    q.exec();
    while (q.next()) out << q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    return out.join(QLatin1Char('|'));
  }
};

// The main road: number after the counter's, header and lines with their snapshots, the
// stock in each destination, the goods row's prices and expiry, one ledger credit, the
// work rows gone (another operator's stay).
TEST_P(PurchaseRegistrationTest, RegistersHeaderLinesStockPricesAndLedger) {
  // Starting at 120 shows that the number comes from the counter: the empty FA2 alone would
  // suggest 1, not 121.
  conn().exec(QStringLiteral("UPDATE \"FFFFF\" SET \"PRIMAR\" = 120"));
  Goods ga;
  ga.name = "AMOXI";
  // Stock in places these lines do not touch, so that each total below is a different figure:
  // stores 5 + 1, pharmacy 20 and DRTOTA 3 make 29 before the first line.
  ga.sto1 = "5", ga.sto3 = "1", ga.supdru = "20", ga.drtota = "3";
  ga.buy = 70;
  const qint64 a = addGoods(ga);
  Goods gb;
  gb.name = "BRUFEN";
  // Not insured, so the approved price follows the line: the 950 typed below replaces the 900 on
  // the goods row.
  gb.articl = purchasetest::kNonInsured;
  gb.buy = 400;
  const qint64 b = addGoods(gb);

  LineEntry la = entry(a, "10", 80, Destination::kStore2, 950);  // insured: carries 900
  // A real date: the sixth Shamsi month has 31 days.
  la.expiry = "14050631";
  ASSERT_TRUE(AddLine(conn(), owner(), la).added());
  ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "5", 0, Destination::kStore2)).added());  // bonus
  ASSERT_TRUE(AddLine(conn(), owner(), entry(b, "2.5", 3, Destination::kPharmacy, 950)).added());
  // Operator 8's row is for the same goods, yet it must neither enter operator 7's invoice nor be
  // deleted with it.
  ASSERT_TRUE(AddLine(conn(), owner(8), entry(b, "1", 3)).added());

  PurchaseHeader h = header();
  h.discount = 100;
  h.levies = 7;
  h.services = 5;
  h.notes = QStringLiteral("تحويل فوري");
  // The shown figures must agree with the stored lines or the answer is kLinesChanged. Operator
  // 8's row counts in neither of them.
  h.shownGoodsSum = 808;
  h.shownLineCount = 3;
  const PurchaseResult r = RegisterPurchase(conn(), h, kStamp);
  ASSERT_TRUE(r.registered()) << r.message.toStdString();
  EXPECT_EQ(r.number, 121);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "FFFFF"), 121);
  EXPECT_EQ(r.goodsSum, 808);   // 800 + 0 + 8 (7.5 to even)
  // 808 - 100 discount + 7 levies + 5 services.
  EXPECT_EQ(r.grandTotal, 720);
  // The one change is BRUFEN's approved price, 900 to 950. The purchase prices change on both
  // goods and are not counted.
  EXPECT_EQ(r.pricesChanged, 1);

  db::Query head(conn(), QStringLiteral("SELECT \"NUMFA\", \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"NUMEOP\", \"TARIK1\", "
                                        "\"JAMBAH\", \"TAKHFI\", \"AVAREZ\", \"KHDAMA\", \"JAMTOT\", \"TOZIHT\", \"VRAISH\" "
                                        "FROM \"FA2\""));
  head.exec();
  ASSERT_TRUE(head.next());
  QStringList got;
  for (int i = 0; i < 13; ++i) got << head.value(i).toString();
  // NUMFA and SHOMAR both take the invoice number, and TARIK1 holds the date without its slashes.
  EXPECT_EQ(got, (QStringList{"121", "121", "R-55", testsupport::kLongSupplierName, purchasetest::kOperator, "14030820",
                              "808", "100", "7", "5", "720", QStringLiteral("تحويل فوري"), kNotEdited}));

  // A leading 1 marks the stock after the line; STO2 and SUPDRU without it are the stock before.
  // For the first line STO2 goes from 0 to 10, the stores make 5 + 10 + 1 = 16, the pharmacy's 20
  // brings 36 and DRTOTA's 3 brings 39.
  db::Query lines(conn(), QStringLiteral("SELECT \"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYTOT\", \"SALEUNI\", "
                                         "\"DATAAN\", \"ANTGAL\", \"STO2\", \"1STO2\", \"1SUPSTO\", \"1STODRU\", "
                                         "\"1SUPPLY\", \"SUPDRU\", \"1SUPDRU\", \"NUMEFR\", \"TARIKH\" "
                                         "FROM \"FA2-2\" ORDER BY \"RADEF\""));
  lines.exec();
  QStringList rowsGot;
  while (lines.next()) {
    QStringList row;
    // Column 3 is NAMBER. Passing it through Quantity gives the plain 10, 5 and 2.5 expected
    // below, whatever trailing decimals a backend returns.
    for (int i = 0; i < 17; ++i)
      row << (i == 3 ? Quantity::FromVariant(lines.value(i))->toString() : lines.value(i).toString());
    rowsGot << row.join(',');
  }
  const QString supplier = testsupport::kLongSupplierName, date = QStringLiteral("1403/08/20");
  const QString store2 = QStringLiteral("انبار2"), pharmacy = QStringLiteral("داروخانه");
  // The second line of AMOXI starts where the first left the goods row.
  EXPECT_EQ(rowsGot, (QStringList{
                         QStringLiteral("121,1,%1,10,800,900,14050631,%2,0,10,16,36,39,20,20,%3,%4").arg(a).arg(store2, supplier, date),
                         QStringLiteral("121,2,%1,5,0,900,00000000,%2,10,15,21,41,44,20,20,%3,%4").arg(a).arg(store2, supplier, date),
                         QStringLiteral("121,3,%1,2.5,8,950,00000000,%2,0,0,0,2.5,2.5,0,2.5,%3,%4").arg(b).arg(pharmacy, supplier, date),
                     }));
  EXPECT_EQ(stock(a, "STO2"), "15");
  // 29 + 10 + 5, the same figure as the after-stock snapshot of the second AMOXI line.
  EXPECT_EQ(stock(a, "SUPPLY"), "44");
  EXPECT_EQ(stock(b, "SUPDRU"), "2.5");
  EXPECT_EQ(goodsText(a, "BUY"), "80") << "the bonus line's price 0 leaves the purchase price";
  EXPECT_EQ(goodsText(a, "DATAAN"), "00000000") << "the last line's expiry";
  EXPECT_EQ(goodsText(a, "SALE1"), "900");
  EXPECT_EQ(goodsText(b, "BUY"), "3");
  EXPECT_EQ(goodsText(b, "SALE1"), "950");

  db::Query ledger(conn(), QStringLiteral("SELECT \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"NUMEOP\", \"JAMTOT\", \"BESTAN\", "
                                          "\"BEDHKR\", \"SABT\", \"NOEFAC\", \"TARIKH\", \"SAAT\" FROM \"HESAAB\""));
  ledger.exec();
  ASSERT_TRUE(ledger.next());
  got.clear();
  // NULL is spelled out, since toString() would turn it into an empty text and hide the
  // difference.
  for (int i = 0; i < 11; ++i) got << (ledger.value(i).isNull() ? QStringLiteral("null") : ledger.value(i).toString());
  // The invoice is a credit for the supplier: 720 stands in JAMTOT and BESTAN, 0 in BEDHKR.
  EXPECT_EQ(got, (QStringList{"121", "R-55", supplier, purchasetest::kOperator, "720", "720", "0", accounts::kUnsettled,
                              accounts::entry_kind::kPurchase, date, "10:15:00"}));
  EXPECT_FALSE(ledger.next());
  EXPECT_EQ(db::CountOperatorRows(conn(), "FA", 7), 0);
  EXPECT_EQ(db::CountOperatorRows(conn(), "FA", 8), 1);
}

// Refusals write nothing: no lines, a date that is no date, a missing header, lines
// changed elsewhere, a discount above the sum, a stored line without a count or a known
// destination.
TEST_P(PurchaseRegistrationTest, RefusalsChangeNothing) {
  const qint64 a = stocked("AMOXI");
  // The goods exist but no work row does. The counter still at 0 afterwards shows that the lines
  // are checked without using up a number.
  EXPECT_EQ(RegisterPurchase(conn(), header(), kStamp).status, PurchaseStatus::kNoLines);
  EXPECT_EQ(rows("FA2"), 0);
  EXPECT_EQ(db::LastDocumentNumber(conn(), "FFFFF"), 0);

  // One line of 2 × 100 = 200 is the measure for the cases below: a shown sum of 100 and a count
  // of 2 disagree with it, and a discount of 201 is one rial too many.
  const LineResult l = AddLine(conn(), owner(), entry(a, "2", 100));
  const QString before = state({a});
  struct Case {
    const char* what;
    std::function<void(PurchaseHeader&)> change;
    PurchaseStatus status;
  };
  // 1403/07/31 looks like a date, but the seventh Shamsi month ends on the 30th. The long texts
  // are one character over their limits; those of the reference and the supplier are letters that
  // take two bytes in UTF-8.
  const Case cases[] = {
      {"date", [](PurchaseHeader& h) { h.date = "1403/07/31"; }, PurchaseStatus::kBadDate},
      {"typed date", [](PurchaseHeader& h) { h.date = "today"; }, PurchaseStatus::kBadDate},
      {"reference", [](PurchaseHeader& h) { h.reference = " "; }, PurchaseStatus::kNoHeader},
      {"supplier", [](PurchaseHeader& h) { h.supplier.clear(); }, PurchaseStatus::kNoHeader},
      {"sum shown", [](PurchaseHeader& h) { h.shownGoodsSum = 100; }, PurchaseStatus::kLinesChanged},
      {"lines shown", [](PurchaseHeader& h) { h.shownLineCount = 2; }, PurchaseStatus::kLinesChanged},
      {"discount", [](PurchaseHeader& h) { h.discount = 201; }, PurchaseStatus::kDiscountTooLarge},
      {"long reference", [](PurchaseHeader& h) { h.reference = QString(kMaxHeaderText + 1, QChar(0x0631)); },
       PurchaseStatus::kTooLong},
      {"long supplier", [](PurchaseHeader& h) { h.supplier = QString(kMaxSupplierText + 1, QChar(0x067E)); },
       PurchaseStatus::kTooLong},
      {"long notes", [](PurchaseHeader& h) { h.notes = QString(kMaxNotes + 1, QLatin1Char('n')); }, PurchaseStatus::kTooLong},
  };
  for (const Case& c : cases) {
    // A fresh header for each case, spoiled in one place, so the status can have no other cause.
    PurchaseHeader h = header();
    c.change(h);
    const PurchaseResult r = RegisterPurchase(conn(), h, kStamp);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.message.isEmpty()) << c.what;
    EXPECT_EQ(state({a}), before) << c.what;
  }
  // ANTGAL stores a destination by its Persian name, so a bare 2 is as unknown as x or an empty
  // text. A count of NULL and a count of 0 are both refused.
  const std::pair<const char*, QVariant> badLines[] = {
      {"ANTGAL", QStringLiteral("x")}, {"ANTGAL", QStringLiteral("2")}, {"ANTGAL", QStringLiteral("")},
      {"NAMBER", QVariant()}, {"NAMBER", 0}};
  for (const auto& [column, bad] : badLines) {
    // FA holds a single row at this point, so the query needs no condition.
    const QVariant saved = value(QStringLiteral("SELECT \"%1\" FROM \"FA\"").arg(QLatin1String(column)));
    conn().exec(QStringLiteral("UPDATE \"FA\" SET \"%1\" = ? WHERE \"RID\" = ?").arg(QLatin1String(column)), {bad, l.rid});
    const PurchaseResult r = RegisterPurchase(conn(), header(), kStamp);
    EXPECT_EQ(r.status, PurchaseStatus::kBadLine) << column;
    // The message names the line by its place in the invoice, here 1.
    EXPECT_EQ(r.message, kBadLineMessage.arg(1));
    // Put back before the next case: a value left spoiled would go on causing kBadLine, and the
    // registration at the end could not succeed.
    conn().exec(QStringLiteral("UPDATE \"FA\" SET \"%1\" = ? WHERE \"RID\" = ?").arg(QLatin1String(column)), {saved, l.rid});
    EXPECT_EQ(state({a}), before) << column;
  }
  // The same line still registers, so the refusals left neither an open transaction nor a damaged
  // row behind.
  EXPECT_TRUE(RegisterPurchase(conn(), header(), kStamp).registered());
}

// A failure after the third line's stock move undoes everything, prices and log rows of
// the lines before it included; the same lines then register once.
TEST_P(PurchaseRegistrationTest, AFailureAfterTheThirdStockMoveChangesNothing) {
  QList<qint64> items;
  for (const char* n : {"A1", "A2", "A3", "A4"}) {
    Goods g;
    g.name = QString::fromLatin1(n);
    // Not insured, and priced at 1000 + code below, so each line also writes an approved price and
    // a log row that the rollback has to take back.
    g.articl = purchasetest::kNonInsured;
    g.supdru = "4";
    items << addGoods(g);
    // Brings the stored totals in line with the 4 in the pharmacy, so the picture taken below
    // starts from consistent figures.
    goods::RecomputeStockTotals(conn(), items.back());
  }
  for (qint64 g : items) {
    LineEntry e = entry(g, "3", 50, Destination::kStore1, 1000 + g);
    e.expiry = "14051010";
    ASSERT_TRUE(AddLine(conn(), owner(), e).added());
  }
  const QString before = state(items);
  // The hook outlives the test body. This destructor drops it on every way out, a failed ASSERT
  // included, so it cannot fire in a later test.
  struct Hook {
    ~Hook() { SetStockMovedHookForTesting({}); }
  } clear;
  // The hook gets the running count of stock moves, so the throw comes when three lines have moved
  // their stock and the fourth has not.
  SetStockMovedHookForTesting([](int moved) {
    if (moved == 3) throw db::DbError(QStringLiteral("injected"));
  });
  // A database failure reaches the caller as an exception; it is not turned into a PurchaseStatus
  // as the refusals are.
  EXPECT_THROW(RegisterPurchase(conn(), header(), kStamp), db::DbError);
  EXPECT_EQ(state(items), before);
  // Depth 0 means that the rollback closed the transaction. With one left open, the next
  // registration would run inside it.
  EXPECT_EQ(conn().transactionDepth(), 0);

  // Cleared now and not just at the end of the scope, because the second attempt passes a third
  // stock move too.
  SetStockMovedHookForTesting({});
  const PurchaseResult r = RegisterPurchase(conn(), header(), kStamp);
  ASSERT_TRUE(r.registered());
  // 1 and not 2: the failed attempt used up no number.
  EXPECT_EQ(r.number, 1);
  EXPECT_EQ(r.pricesChanged, 4);
  EXPECT_EQ(rows("APRIN2"), 4);
  // 3 and not 6: the stock of the failed attempt was not kept beneath that of the second.
  for (qint64 g : items) EXPECT_EQ(stock(g, "STO1"), "3");
}

// The price-change log holds exactly the approved-price changes the registration made.
TEST_P(PurchaseRegistrationTest, PriceLogRowsAreTheChangesMade) {
  Goods gi;
  gi.name = "INS";
  Goods gf;
  gf.name = "FREE";
  gf.articl = purchasetest::kNonInsured;
  const qint64 insured = addGoods(gi), free = addGoods(gf);
  // Both lines are typed with 950, but the insured one carries the 900 of its goods row. It
  // changes nothing at registration and so leaves no log row.
  ASSERT_TRUE(AddLine(conn(), owner(), entry(insured, "1", 500, Destination::kPharmacy, 950)).added());
  ASSERT_TRUE(AddLine(conn(), owner(), entry(free, "1", 500, Destination::kPharmacy, 950)).added());
  // The refused line must not alter the one already entered: the log below shows 950, not 990.
  EXPECT_EQ(AddLine(conn(), owner(), entry(free, "1", 600, Destination::kPharmacy, 990)).status, LineStatus::kDuplicate);
  EXPECT_EQ(rows("APRIN2"), 0) << "nothing before the registration";
  ASSERT_TRUE(RegisterPurchase(conn(), header(), kStamp).registered());
  // As the registration fills them, NARMAF holds the goods code, JANEBE the old price, MARJOO the
  // new one, TARIKH the action and TARIH2 the date.
  db::Query q(conn(), QStringLiteral("SELECT \"NARMAF\", \"JANEBE\", \"MARJOO\", \"TNOSKH\", \"TARIKH\", \"TARIH2\", \"OPRATO\" "
                                     "FROM \"APRIN2\""));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), QString::number(free));
  EXPECT_EQ(q.value(1).toString(), "900");
  EXPECT_EQ(q.value(2).toString(), "950");
  EXPECT_EQ(q.value(3).toString(), QStringLiteral("قيمت اول"));
  EXPECT_EQ(q.value(4).toString(), goods::price_action::kPurchaseLine);
  EXPECT_EQ(q.value(5).toString(), "1403/08/20");
  EXPECT_FALSE(q.next());
  EXPECT_EQ(goodsText(insured, "SALE1"), "900");
}

// An insured item's line carries the approved price it had when the line was entered; an
// approved price changed since (on the goods screen, on another workstation) stays.
TEST_P(PurchaseRegistrationTest, AnInsuredLineLeavesALaterApprovedPrice) {
  Goods gi;
  gi.name = "INS";
  const qint64 insured = addGoods(gi);
  ASSERT_TRUE(AddLine(conn(), owner(), entry(insured, "1", 500, Destination::kPharmacy, 950)).added());
  // The line took 900 when it was entered. Written back at registration, that 900 would undo this
  // newer 1000 and add a log row.
  conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("1000"), insured});
  ASSERT_TRUE(RegisterPurchase(conn(), header(), kStamp).registered());
  EXPECT_EQ(goodsText(insured, "SALE1"), "1000");
  EXPECT_EQ(rows("APRIN2"), 0);
}

// Runs the suite once per backend. GoogleTest joins tests and instantiations when it starts, so a
// TEST_P of this suite further down is covered too.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRegistrationTest, testsupport::AllBackends(), testsupport::BackendName);

// Two workstations register 100 invoices each on the same 20 goods while a third
// registers prescriptions of them: distinct numbers, every stock figure exact.
class PurchaseRaceTest : public PurchaseRegistrationTest {
 protected:
  // Adds the dispensing modules, whose tables the third thread works on.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 accounts::AccountsMigrations(), purchases::PurchaseMigrations()});
  }
};

TEST_P(PurchaseRaceTest, TwoPurchaseWorkstationsAndOneCounter) {
  using namespace dispensing::header;
  // The fees are stored before any thread starts, so the prescriptions find them in place.
  FeeSettings s;
  const std::pair<FeeSetting, const char*> values[] = {
      {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kDR1, "100000"},  {FeeSetting::kKAMTAR, "5000"},
      {FeeSetting::kBESHTA, "10000"},  {FeeSetting::kHAGHT, "7000"},  {FeeSetting::k1MEGHD, "100000"},
      {FeeSetting::kDR2, "100000"},    {FeeSetting::k1KAMTA, "6000"}, {FeeSetting::k1BESHT, "12000"},
      {FeeSetting::kKAMTARKHAS, "3000"}, {FeeSetting::kBESHTAKHAS, "6000"}, {FeeSetting::k1KAMTAKHAS, "100000"},
      {FeeSetting::kCAFOTC, "0.1"},    {FeeSetting::kOTC, "50000"},   {FeeSetting::kCAHGFN, "0"},
      {FeeSetting::kB39, "0"}};
  for (const auto& [k, v] : values) s.set(k, QString::fromLatin1(v));
  ASSERT_EQ(StoreFeeSettings(conn(), s), QString());

  constexpr int kGoods = 20, kInvoices = 100, kPrescriptions = 100;
  std::vector<qint64> items;
  // 1000 in the pharmacy is ample: the counter sells 300 single units over 20 goods, 15 of each.
  for (int i = 0; i < kGoods; ++i) items.push_back(stocked(QStringLiteral("G%1").arg(i), "1000"));

  // Holds the three threads until the last has arrived, so that their transactions really overlap.
  std::latch start(3);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w)
    threads.emplace_back([&, w] {
      // A connection per thread, opened before the latch so that connecting does not stagger the
      // start.
      auto cn = testdb_->connect();
      start.arrive_and_wait();
      for (int i = 0; i < kInvoices; ++i) {
        // An exception leaving a thread function would end the whole process, so it is turned into
        // a test failure here.
        try {
          // Five goods per invoice, the workstations in opposite orders.
          for (int k = 0; k < 5; ++k) {
            // For i = 0 the first workstation takes goods 0, 4, 8, 12, 16 and the second 19, 15,
            // 11, 7, 3. Steps of 4 within 20 keep the five goods of an invoice distinct, so no
            // line is a duplicate.
            const int g = w == 0 ? (i + k * 4) % kGoods : kGoods - 1 - (i + k * 4) % kGoods;
            const Destination d = k % 2 ? Destination::kPharmacy : Destination::kStore2;
            // Owners 100 and 101 keep the work rows of the two workstations apart. The price 1000
            // + i moves with each invoice, so the goods rows are contended for their prices as
            // well as their stock.
            if (!AddLine(*cn, owner(100 + w), entry(items[g], "1.5", 10, d, 1000 + i)).added()) ++failures;
          }
          if (!RegisterPurchase(*cn, header(100 + w), kStamp).registered()) ++failures;
        } catch (const std::exception& e) {
          ++failures;
          ADD_FAILURE() << e.what();
        }
      }
    });
  threads.emplace_back([&] {
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kPrescriptions; ++i) {
      try {
        // The prescription's work rows are inserted directly, one unit each of three different
        // goods: 0, 7 and 14 for i = 0.
        for (int k = 0; k < 3; ++k)
          db::InsertRow(*cn, QStringLiteral("C"),
                        {{"OPRUID", 200}, {"OPRATO", QStringLiteral("نسخه")}, {"RADEF", k + 1},
                         {"COD1", items[(i + 7 * k) % kGoods]}, {"NAME1", QStringLiteral("ITEM")}, {"NAMBER", "1"},
                         {"SALE", 1000}, {"SALTOT", 1000}, {"SAHMSA", 0}, {"SAHMBE", 1000}, {"AKHTEL", 0},
                         {"SATOTM", "0"}, {"GROHKA", QStringLiteral("دارو")}, {"ARTICL", QStringLiteral("-")}});
        RegistrationHeader h;
        h.operatorId = 200;
        h.operatorName = QStringLiteral("نسخه");
        h.date = QStringLiteral("1403/08/20");
        h.time = QStringLiteral("10:15:00");
        h.saleType = sale::kOtc;
        h.feePayer = payer::kInsured;
        h.pharmacyKind = kPharmacyRegular;
        if (!RegisterPrescription(*cn, h).registered()) ++failures;
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
    }
  });
  for (auto& t : threads) t.join();
  // The figures below assume that everything went in, so one failure stops the test here.
  ASSERT_EQ(failures.load(), 0);
  EXPECT_EQ(rows("FA2"), 2 * kInvoices);
  EXPECT_EQ(value("SELECT COUNT(DISTINCT \"NUMFA\") FROM \"FA2\"").toInt(), 2 * kInvoices);
  // Together with the distinct count this rules out gaps: 200 different numbers from 1 with a
  // maximum of 200 are exactly 1 to 200.
  EXPECT_EQ(value("SELECT MAX(\"NUMFA\") FROM \"FA2\"").toInt(), 2 * kInvoices);
  EXPECT_EQ(value("SELECT COUNT(DISTINCT \"SHOMAR\") FROM \"HESAAB\"").toInt(), 2 * kInvoices);
  // Two workstations with five lines per invoice.
  EXPECT_EQ(rows("FA2-2"), 10 * kInvoices);
  EXPECT_EQ(rows("C2"), kPrescriptions);
  // Each goods item: what came in (per destination) and what went out, exactly.
  for (int g = 0; g < kGoods; ++g) {
    const qint64 cod1 = items[g];
    const QString in2 = value("SELECT COALESCE(SUM(\"NAMBER\"), 0) FROM \"FA2-2\" WHERE \"COD1\" = ? AND \"ANTGAL\" = ?",
                              {cod1, QStringLiteral("انبار2")}).toString();
    const QString inP = value("SELECT COALESCE(SUM(\"NAMBER\"), 0) FROM \"FA2-2\" WHERE \"COD1\" = ? AND \"ANTGAL\" = ?",
                              {cod1, QStringLiteral("داروخانه")}).toString();
    // Each prescription line is for one unit, so counting rows gives the quantity sold.
    const int out = value("SELECT COUNT(*) FROM \"C22\" WHERE \"COD1\" = ?", {cod1}).toInt();
    const Quantity store2 = *Quantity::FromVariant(in2), pharmacy = *Quantity::FromVariant(inP);
    // Each item gets 30 store lines and 20 pharmacy lines of 1.5 and loses 15 units: STO2 ends at
    // 45, SUPDRU at 1000 + 30 - 15 = 1015 and SUPPLY at 1002 + 30 + 45 - 15 = 1062. A lost update
    // would miss these.
    EXPECT_EQ(stock(cod1, "STO2"), store2.toString()) << g;
    EXPECT_EQ(stock(cod1, "SUPDRU"), (Quantity::Whole(1000) + pharmacy - Quantity::Whole(out)).toString()) << g;
    // The total starts at 1002, not 1000: stocked() leaves 2 units outside STO2 and SUPDRU.
    EXPECT_EQ(stock(cod1, "SUPPLY"),
              (Quantity::Whole(1002) + pharmacy + store2 - Quantity::Whole(out)).toString()) << g;
  }
}

// A line total beyond the 32-bit range is a line like any other: 500 × 5,000,000 goes in
// whole, and the invoice's sums and the supplier's ledger entry carry it to the rial.  An
// invoice whose sum of lines would pass the bound of a line total is refused on the line.
TEST_P(PurchaseRegistrationTest, ALineOfTwoAndAHalfBillionIsStoredWhole) {
  const qint64 a = addGoods({.name = "AMOXI"});
  const qint64 b = addGoods({.name = "BRUFEN", .articl = purchasetest::kNonInsured});
  // 2,500,000,000 is above the signed 32-bit maximum of 2,147,483,647, so a step through int would
  // spoil it.
  ASSERT_TRUE(AddLine(conn(), owner(), entry(a, "500", 5000000)).added());
  ASSERT_TRUE(AddLine(conn(), owner(), entry(b, "1", 7)).added());
  EXPECT_EQ(conn().scalar("SELECT \"BUYTOT\" FROM \"FA\" WHERE \"COD1\" = ?", {a}).toLongLong(), 2500000000LL);

  // 500,000,000 × 1,999,999,999 fits a line, not the invoice beside the lines above.
  const qint64 c = addGoods({.name = "CETIRIZINE"});
  // The product is 999,999,999,500,000,000, which leaves 499,999,999 below the bound; the two
  // lines above already hold 2,500,000,007.
  const LineEntry over = entry(c, "500000000", 1999999999);
  // Makes sure that the refusal comes from the invoice's sum and not from this line's own total.
  ASSERT_LE(over.lineTotal, kMaxLineTotal);
  const LineResult refused = AddLine(conn(), owner(), over);
  EXPECT_EQ(refused.status, LineStatus::kBadEntry);
  EXPECT_EQ(refused.message, QStringLiteral("«جمع بهاکالا» حداکثر 999,999,999,999,999,999 ريال مي‌پذيرد."));
  EXPECT_EQ(rows("FA"), 2);

  PurchaseHeader h = header();
  h.levies = 3;
  h.shownGoodsSum = 2500000007LL;
  h.shownLineCount = 2;
  const PurchaseResult r = RegisterPurchase(conn(), h, kStamp);
  ASSERT_TRUE(r.registered()) << r.message.toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"JAMBAH\" FROM \"FA2\"").toLongLong(), 2500000007LL);
  // The goods sum plus the 3 of levies.
  EXPECT_EQ(conn().scalar("SELECT \"JAMTOT\" FROM \"FA2\"").toLongLong(), 2500000010LL);
  EXPECT_EQ(conn().scalar("SELECT \"BESTAN\" FROM \"HESAAB\"").toLongLong(), 2500000010LL);
  EXPECT_EQ(conn().scalar("SELECT \"BUYTOT\" FROM \"FA2-2\" WHERE \"COD1\" = ?", {a}).toLongLong(), 2500000000LL);
}

// The derived suite needs its own instantiation. It inherits the helpers of
// PurchaseRegistrationTest but not its tests, so those do not run a second time here.
INSTANTIATE_TEST_SUITE_P(Backends, PurchaseRaceTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
