// Correction and deletion of registered purchase invoices: one transaction each, the
// stored lines' stock taken back exactly, the ledger entry following.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "tests/support/goods_rows.h"
#include "db/counters.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_texts.h"
#include "purchases/core/registration.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

// Registers purchase invoices, then corrects or deletes them, and checks that stock, stored lines,
// the supplier ledger and the deletion log agree afterwards on each backend. Lines first go into
// an operator's work rows; RegisterPurchase and ReRegisterPurchase take them from there, so
// addLines() or edit() has to run before either. An edit carries the edit number it was loaded
// with, which is how a change made in between is noticed. Refused or failed changes are checked by
// comparing a text of the touched tables before and after. Two tests use separate connections to
// stand for several workstations.
const goods::PriceLogStamp kStamp{QStringLiteral("1403/08/20"), QStringLiteral("10:15:00"), testsupport::kLongOperatorName, 7};
const QString kSupplier = testsupport::kLongSupplierName;

struct Line {
  int item;  // index into the fixture's goods
  const char* count;
  qint64 price;
  Destination to;
};

// Helpers with an "on" parameter work on the fixture's connection unless given another, which a
// thread with its own connection needs. The owner id names whose work rows are used; two threads
// with the same id would mix their lines.
class InvoiceEditTest : public purchasetest::PurchaseDb {
 protected:
  // Empties both hooks after each test, since a throwing hook left in place would also fail the
  // changes of later tests. FailureAfterFirstStockMoveLeavesAllAsBefore relies on this: it ends
  // with the stock-moved hook still set.
  void TearDown() override {
    SetTakeBackHookForTesting({});
    SetStockMovedHookForTesting({});
  }
  void addLines(const std::vector<Line>& lines, const std::vector<qint64>& goods, qint64 ownerId = 7,
                db::Connection* on = nullptr) {
    for (const Line& l : lines)
      ASSERT_TRUE(AddLine(on ? *on : conn(), owner(ownerId), entry(goods[size_t(l.item)], l.count, l.price, l.to)).added());
  }
  qint64 registerInvoice(const std::vector<Line>& lines, const std::vector<qint64>& goods, qint64 ownerId = 7,
                         db::Connection* on = nullptr) {
    addLines(lines, goods, ownerId, on);
    PurchaseHeader h;
    h.operatorId = ownerId;
    h.operatorName = purchasetest::kOperator;
    h.reference = QStringLiteral("R-55");
    h.supplier = kSupplier;
    h.date = QStringLiteral("1403/08/20");
    h.time = QStringLiteral("10:15:00");
    const PurchaseResult r = RegisterPurchase(on ? *on : conn(), h, kStamp);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }
  // Opens the invoice for editing and replaces its lines by these.
  InvoiceCorrection edit(qint64 number, const std::vector<Line>& lines, const std::vector<qint64>& goods,
                         qint64 ownerId = 7, db::Connection* on = nullptr) {
    db::Connection& c = on ? *on : conn();
    // The load copies the stored lines into the work rows, and ClearLines drops them again, so
    // that only the given lines are there for re-registration. Without that call the old and new
    // lines would be registered together.
    const StoredInvoice s = LoadInvoice(c, number, owner(ownerId), LoadMode::kEdit);
    EXPECT_TRUE(s.found);
    ClearLines(c, ownerId);
    addLines(lines, goods, ownerId, on);
    // The edit number is passed on as loaded, so a re-registration in between makes this
    // correction stale. Supplier and reference are carried over from the stored invoice, so an
    // edit changes the lines alone unless the test sets them.
    InvoiceCorrection e;
    e.number = number;
    e.loadedEditNo = s.editNo;
    e.operatorId = ownerId;
    e.editorName = QStringLiteral("مريم احمدي");
    e.editDate = QStringLiteral("1403/09/01");
    e.editTime = QStringLiteral("11:00:00");
    e.reference = s.reference;
    e.supplier = s.supplier;
    return e;
  }
  // Makes new goods rows on each call, so calling it twice gives two sets with the same starting
  // stock that can be compared.
  std::vector<qint64> threeGoods() {
    return {stocked(QStringLiteral("AMOXI")), stocked(QStringLiteral("BRUFEN")), stocked(QStringLiteral("CEFIX"))};
  }
  QString figures(const std::vector<qint64>& goods) {
    QStringList out;
    for (qint64 g : goods)
      for (const char* c : {"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "SUPPLY"}) out << stock(g, c);
    return out.join(QLatin1Char(','));
  }
  // Everything an invoice change touches, to compare before and after a refusal.
  QString state(const std::vector<qint64>& goods) {
    QStringList out;
    // The last document number is included, so a refused change that used up a number would be
    // noticed. The work tables FA and FAA enter as row counts only, and a snapshot has to be taken
    // after the lines of an edit are in place.
    out << figures(goods) << QString::number(db::LastDocumentNumber(conn(), "FFFFF"));
    for (const char* t : {"FA2", "FA2-2", "HESAAB", "ZFA2", "FA", "FAA"}) out << QString::number(rows(QLatin1String(t)));
    // The sort orders matter: without them the database could return unchanged rows in another
    // order, and equal states would give different texts.
    db::Query q(conn(), QStringLiteral("SELECT \"NUMFA\", \"NUMEFR\", \"JAMTOT\", \"VRAISH\", \"EDITNO\" FROM \"FA2\" ORDER BY 1"));
    q.exec();
    while (q.next()) out << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + q.value(3).toString() + q.value(4).toString();
    db::Query l(conn(), QStringLiteral("SELECT \"NUMFA\", \"COD1\", \"NAMBER\", \"ANTGAL\" FROM \"FA2-2\" ORDER BY 1, 2, 3"));
    l.exec();
    while (l.next()) out << l.value(0).toString() + l.value(1).toString() + l.value(2).toString() + l.value(3).toString();
    db::Query h(conn(), QStringLiteral("SELECT \"SHOMAR\", \"JAMTOT\", \"NUMEFR\" FROM \"HESAAB\" ORDER BY 1"));
    h.exec();
    while (h.next()) out << h.value(0).toString() + h.value(1).toString() + h.value(2).toString();
    return out.join(QLatin1Char('|'));
  }
  QVariant value(const QString& sql, const QVariantList& v = {}) { return conn().scalar(sql, v); }
};

// Re-registration as a table: what was stored, what the edit leaves; the stock ends as if
// only the edited invoice had ever been registered.
TEST_P(InvoiceEditTest, ReRegistrationMovesStockByTheDifference) {
  struct Case {
    const char* name;
    std::vector<Line> stored, edited;
  };
  // In the last case the first item stands on two lines with different destinations, the second
  // item's 3 units leave store 3 again, and a third item comes in. The price of 0 moves stock but
  // adds nothing to the sum: 10 × 80 + 2.5 × 40 + 1 × 0 = 900.
  const Case cases[] = {
      {"count up", {{0, "10", 80, Destination::kPharmacy}}, {{0, "15", 80, Destination::kPharmacy}}},
      {"count down", {{0, "10", 80, Destination::kStore2}}, {{0, "4", 80, Destination::kStore2}}},
      {"another destination", {{0, "10", 80, Destination::kPharmacy}}, {{0, "10", 80, Destination::kStore1}}},
      {"lines added and removed",
       {{0, "10", 80, Destination::kPharmacy}, {1, "3", 50, Destination::kStore3}},
       {{0, "10", 80, Destination::kPharmacy}, {2, "2.5", 40, Destination::kStore1}, {0, "1", 0, Destination::kStore2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<qint64> goods = threeGoods();
    const std::vector<qint64> expectedGoods = threeGoods();  // twins that get only the edited lines
    const qint64 number = registerInvoice(c.stored, goods);
    // The twin invoice is registered once with the edited lines, on goods of its own, and so gives
    // the expected figures without working them out by hand.
    const qint64 twin = registerInvoice(c.edited, expectedGoods);
    const EditResult r = ReRegisterPurchase(conn(), edit(number, c.edited, goods), kStamp);
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    EXPECT_EQ(figures(goods), figures(expectedGoods));
    EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = ?", {number}).toInt(), int(c.edited.size()));
    EXPECT_EQ(value("SELECT \"JAMBAH\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {number}).toLongLong(),
              value("SELECT \"JAMBAH\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {twin}).toLongLong());
    EXPECT_EQ(rows("FA"), 0);
    EXPECT_EQ(rows("FAA"), 0);
  }
}

// The header is updated in place: same number, the first registration's operator, date
// and time, the edit stamp; a price of 0 keeps the goods row's purchase price.
TEST_P(InvoiceEditTest, HeaderUpdatedInPlaceWithEditStamp) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kPharmacy}}, goods);
  const qint64 key = value("SELECT \"PRIMAR\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {number}).toLongLong();
  // Twelve units at price 0 make the total 0, while BUY on the goods row stays 80 from the first
  // registration.
  InvoiceCorrection e = edit(number, {{0, "12", 0, Destination::kPharmacy}}, goods);
  e.supplier = QStringLiteral("پخش دارويي رازي");
  e.reference = QStringLiteral("R-77");
  ASSERT_TRUE(ReRegisterPurchase(conn(), e, kStamp).done());
  db::Query q(conn(), QStringLiteral("SELECT \"PRIMAR\", \"NUMEOP\", \"TARIKH\", \"SAAT\", \"VRAISH\", \"NUMEOV\", "
                                     "\"TARIKV\", \"SAATV\", \"EDITNO\", \"NUMEFR\", \"NUMFAM\", \"JAMTOT\" FROM \"FA2\""));
  q.exec();
  ASSERT_TRUE(q.next());
  QStringList got;
  for (int i = 0; i < 12; ++i) got << q.value(i).toString();
  EXPECT_EQ(got, (QStringList{QString::number(key), purchasetest::kOperator, "1403/08/20", "10:15:00", kEdited,
                              QStringLiteral("مريم احمدي"), "1403/09/01", "11:00:00", "1",
                              QStringLiteral("پخش دارويي رازي"), "R-77", "0"}));
  EXPECT_FALSE(q.next());
  EXPECT_EQ(goodsText(goods[0], "BUY"), "80");
  EXPECT_EQ(value("SELECT \"NUMEFR\" FROM \"FA2-2\" WHERE \"NUMFA\" = ?", {number}).toString(),
            QStringLiteral("پخش دارويي رازي"));
}

// The ledger: the unsettled entry takes the new total, supplier and reference; another
// purchase and a purchase return of the same number stay; a settled entry stays and the
// operator is told.
TEST_P(InvoiceEditTest, ReRegistrationCorrectsOnlyItsUnsettledLedgerEntry) {
  // Sets the counter so that the invoice gets number 1001, which the hand-written ledger entries
  // below depend on; the assertion stops the test if it does not.
  conn().exec(QStringLiteral("UPDATE \"FFFFF\" SET \"PRIMAR\" = 1000"));
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kPharmacy}}, goods);
  ASSERT_EQ(number, 1001);
  // Another invoice's entry, its supplier listed as that invoice's registration left it.
  ASSERT_EQ(accounts::AddSupplier(conn(), "", QStringLiteral("ديگري")), accounts::SupplierEdit::kDone);
  accounts::AppendLedgerEntry(conn(), {accounts::entry_kind::kPurchase, QStringLiteral("ديگري"), "X", 10001,
                                       "op", "09:00:00", "1403/08/01", 555});
  // Number, supplier and reference are the same as the invoice's, so the kind of entry is what
  // keeps this return from being changed with it.
  accounts::AppendLedgerEntry(conn(), {accounts::entry_kind::kPurchaseReturn, kSupplier, "R-55", 1001, "op",
                                       "09:00:00", "1403/08/01", 444});
  InvoiceCorrection e = edit(number, {{0, "10", 90, Destination::kPharmacy}}, goods);
  e.supplier = QStringLiteral("پخش رازي");
  e.reference = QStringLiteral("R-99");
  const EditResult r = ReRegisterPurchase(conn(), e, kStamp);
  ASSERT_TRUE(r.done());
  EXPECT_EQ(r.ledger, accounts::EntryChange::kChanged);
  // Joins the five columns of all matching rows, so an entry that was doubled instead of changed
  // would give ten values and fail the comparison.
  auto entry = [&](qint64 shomar, const QString& kind) {
    db::Query q(conn(), QStringLiteral("SELECT \"JAMTOT\", \"BESTAN\", \"BEDHKR\", \"NUMEFR\", \"NUMFAM\" FROM \"HESAAB\" "
                                       "WHERE \"SHOMAR\" = ? AND \"NOEFAC\" = ?"));
    q.add(shomar).add(kind).exec();
    QStringList out;
    while (q.next())
      for (int i = 0; i < 5; ++i) out << q.value(i).toString();
    return out.join(',');
  };
  EXPECT_EQ(entry(1001, accounts::entry_kind::kPurchase), QStringLiteral("900,900,0,پخش رازي,R-99"));
  EXPECT_EQ(entry(10001, accounts::entry_kind::kPurchase), QStringLiteral("555,555,0,ديگري,X"));
  EXPECT_EQ(entry(1001, accounts::entry_kind::kPurchaseReturn), QStringLiteral("444,0,444,%1,R-55").arg(kSupplier));

  conn().exec(QStringLiteral("UPDATE \"HESAAB\" SET \"SABT\" = ? WHERE \"SHOMAR\" = 1001 AND \"NOEFAC\" = ?"),
              {accounts::kSettled, accounts::entry_kind::kPurchase});
  // The invoice itself is still corrected, to 20 × 90 = 1800, while the settled entry keeps 900;
  // the note in the result is how the operator learns of the difference.
  const EditResult settled = ReRegisterPurchase(conn(), edit(number, {{0, "20", 90, Destination::kPharmacy}}, goods), kStamp);
  ASSERT_TRUE(settled.done());
  EXPECT_EQ(settled.ledger, accounts::EntryChange::kSettled);
  EXPECT_FALSE(settled.ledgerNote.isEmpty());
  EXPECT_EQ(entry(1001, accounts::entry_kind::kPurchase), QStringLiteral("900,900,0,پخش رازي,R-99"));
  EXPECT_EQ(value("SELECT \"JAMTOT\" FROM \"FA2\"").toLongLong(), 1800);
}

// Refusals change nothing: an edit without lines, an invoice registered again or deleted
// elsewhere since it was loaded.
TEST_P(InvoiceEditTest, RefusalsChangeNothing) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kPharmacy}}, goods);

  InvoiceCorrection empty = edit(number, {}, goods);
  std::string before = state(goods).toStdString();
  EditResult r = ReRegisterPurchase(conn(), empty, kStamp);
  EXPECT_EQ(r.status, EditStatus::kRefused);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(state(goods).toStdString(), before);

  // This correction is loaded with edit number 0 and used twice: the first use raises the stored
  // number to 1, so the second has to be answered with kChanged.
  const InvoiceCorrection first = edit(number, {{0, "3", 80, Destination::kPharmacy}}, goods);
  ASSERT_TRUE(ReRegisterPurchase(conn(), first, kStamp).done());
  // Re-registration has emptied the work rows, so lines are added again; the stale edit number
  // then has to cause the refusal, not a lack of lines, and these waiting lines must survive it.
  addLines({{0, "5", 80, Destination::kPharmacy}}, goods);
  before = state(goods).toStdString();
  r = ReRegisterPurchase(conn(), first, kStamp);  // loaded before the first re-registration
  EXPECT_EQ(r.status, EditStatus::kChanged);
  EXPECT_EQ(state(goods).toStdString(), before);
  r = DeletePurchase(conn(), {number, 0, 7, "x", "1403/09/01", "12:00:00"});
  EXPECT_EQ(r.status, EditStatus::kChanged);
  EXPECT_EQ(state(goods).toStdString(), before);

  ASSERT_TRUE(DeletePurchase(conn(), {number, 1, 7, "x", "1403/09/01", "12:00:00"}).done());
  addLines({{0, "5", 80, Destination::kPharmacy}}, goods);
  before = state(goods).toStdString();
  InvoiceCorrection gone = first;
  // Gives the last number the invoice had before it was deleted, so that kGone comes from the
  // missing invoice and not from an old number.
  gone.loadedEditNo = 1;
  EXPECT_EQ(ReRegisterPurchase(conn(), gone, kStamp).status, EditStatus::kGone);
  EXPECT_EQ(state(goods).toStdString(), before);
}

// Deletion: both destinations taken back (one going below zero), the log row with the
// invoice's own date, the unsettled entry gone; a settled one stays and is told.
TEST_P(InvoiceEditTest, DeletionReversesStockLogsAndRemovesUnsettledEntry) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kStore2}, {1, "4", 50, Destination::kPharmacy}}, goods);
  // Takes 12 of the 14 units now at the pharmacy, leaving fewer than the invoice brought in, so
  // that the deletion drives the stock to -2 rather than being refused.
  testsupport::StageStock(conn(), goods[1], goods::StockMove::Take(goods::Location::kPharmacy, *ParseCount("12")));
  const qint64 kept = registerInvoice({{2, "1", 10, Destination::kPharmacy}}, goods);

  const EditResult r = DeletePurchase(conn(), {number, 0, 7, QStringLiteral("مريم احمدي"), "1403/09/05", "12:30:00"});
  ASSERT_TRUE(r.done()) << r.message.toStdString();
  EXPECT_EQ(r.ledger, accounts::EntryChange::kChanged);
  EXPECT_EQ(stock(goods[0], "STO2"), "0");
  EXPECT_EQ(stock(goods[1], "SUPDRU"), "-2");  // 10 + 4 - 12 - 4
  EXPECT_EQ(stock(goods[1], "SUPPLY"), "0");   // STO1 2 + SUPDRU -2
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2\" WHERE \"NUMFA\" = ?", {number}).toInt(), 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMFA\" = ?", {number}).toInt(), 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"SHOMAR\" = ?", {number}).toInt(), 0);
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"SHOMAR\" = ?", {kept}).toInt(), 1);
  db::Query log(conn(), QStringLiteral("SELECT \"SHOMAR\", \"NUMFAM\", \"NUMEFR\", \"TARIKH\", \"TARIK1\", \"JAMTOT\", "
                                       "\"OPRATO\", \"TARIKV\", \"SAATV\" FROM \"ZFA2\""));
  log.exec();
  ASSERT_TRUE(log.next());
  QStringList got;
  for (int i = 0; i < 9; ++i) got << log.value(i).toString();
  // The 1000 is 10 × 80 + 4 × 50. TARIKH and TARIK1 hold the invoice's own date, with and without
  // slashes, and TARIKV and SAATV the moment of the deletion.
  EXPECT_EQ(got, (QStringList{QString::number(number), "R-55", kSupplier, "1403/08/20", "14030820", "1000",
                              QStringLiteral("مريم احمدي"), "1403/09/05", "12:30:00"}));

  conn().exec(QStringLiteral("UPDATE \"HESAAB\" SET \"SABT\" = ? WHERE \"SHOMAR\" = ?"), {accounts::kSettled, kept});
  const EditResult s = DeletePurchase(conn(), {kept, 0, 7, "x", "1403/09/05", "12:31:00"});
  ASSERT_TRUE(s.done());
  EXPECT_EQ(s.ledger, accounts::EntryChange::kSettled);
  EXPECT_FALSE(s.ledgerNote.isEmpty());
  EXPECT_EQ(value("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"SHOMAR\" = ?", {kept}).toInt(), 1);
  EXPECT_EQ(stock(goods[2], "SUPDRU"), "10");
  EXPECT_EQ(rows("FA2"), 0);
  EXPECT_EQ(rows("ZFA2"), 2);
}

// A failure after the first goods row was moved rolls the whole change back.
TEST_P(InvoiceEditTest, FailureAfterFirstStockMoveLeavesAllAsBefore) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kStore2}, {1, "4", 50, Destination::kPharmacy}}, goods);
  const InvoiceCorrection e = edit(number, {{0, "3", 80, Destination::kPharmacy}, {2, "1", 9, Destination::kStore1}}, goods);
  const std::string before = state(goods).toStdString();
  // Throws after the first goods row was taken back, when a change not held in one transaction
  // would leave one row moved and the other not.
  SetTakeBackHookForTesting([](int done) {
    if (done == 1) throw db::DbError(QStringLiteral("injected"));
  });
  EXPECT_THROW(ReRegisterPurchase(conn(), e, kStamp), db::DbError);
  EXPECT_EQ(state(goods).toStdString(), before);
  // The deletion goes through the same take-back step, so the hook stops it too. Because each
  // failure rolls back, the stored edit number is still 0 and the next attempts can reuse it.
  EXPECT_THROW(DeletePurchase(conn(), {number, 0, 7, "x", "1403/09/05", "12:30:00"}), db::DbError);
  EXPECT_EQ(state(goods).toStdString(), before);
  // Emptied so the next attempt gets past the take-back and fails at the stock-moved hook instead.
  SetTakeBackHookForTesting({});
  SetStockMovedHookForTesting([](int moved) {
    if (moved == 1) throw db::DbError(QStringLiteral("injected"));
  });
  EXPECT_THROW(ReRegisterPurchase(conn(), e, kStamp), db::DbError);
  EXPECT_EQ(state(goods).toStdString(), before);
}

// Review copies the lines into the work rows only; leaving it removes them.
TEST_P(InvoiceEditTest, ReviewCopiesLinesAndLeavingDiscardsThem) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kStore2}, {1, "4", 50, Destination::kPharmacy}}, goods);
  const StoredInvoice s = LoadInvoice(conn(), number, owner(), LoadMode::kReview);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.lineCount, 2);
  EXPECT_EQ(s.supplier, kSupplier);
  // A kReview load fills FA alone and a kEdit load fills FAA, so the two are counted apart;
  // DiscardInvoiceWork has to clear either.
  EXPECT_EQ(rows("FA"), 2);
  EXPECT_EQ(rows("FAA"), 0);
  ASSERT_EQ(OperatorLines(conn(), 7).size(), 2u);
  EXPECT_EQ(OperatorLines(conn(), 7)[1].destination, kPharmacyName);
  DiscardInvoiceWork(conn(), 7);
  EXPECT_EQ(rows("FA"), 0);
  LoadInvoice(conn(), number, owner(), LoadMode::kEdit);
  EXPECT_EQ(rows("FAA"), 2);
  DiscardInvoiceWork(conn(), 7);
  EXPECT_EQ(rows("FAA"), 0);
}

TEST(InvoiceChangeRights, OlderInvoicesKeptToManagement) {
  // Unrestricted, an operator may change an older invoice too. Restricted, job 4 may change one
  // dated 1403/09/01, the date it is compared with, but not an earlier one, while jobs 1 and 25
  // may. Job 2 beside 25 shows that the code is compared whole.
  const struct {
    bool restricted;
    const char* job;
    const char* invoiceDate;
    bool allowed;
  } cases[] = {{false, "4", "1403/01/01", true}, {true, "4", "1403/01/01", false}, {true, "4", "1403/09/01", true},
               {true, "1", "1403/01/01", true},  {true, "25", "1403/01/01", true}, {true, "2", "1403/01/01", false}};
  for (const auto& c : cases)
    EXPECT_EQ(ChangeRefusal(c.restricted, c.job, "1403/09/01", c.invoiceDate).isEmpty(), c.allowed) << c.job;
}

// Also covers the TEST_P written further down for InvoiceEditTest, since gtest joins tests and
// instantiations whatever their order. InvoiceEditRaceTest is a suite of its own and needs the
// separate instantiation at the end.
INSTANTIATE_TEST_SUITE_P(Backends, InvoiceEditTest, testsupport::AllBackends(), testsupport::BackendName);

// Two workstations: deletions and re-registrations while sales take the same goods.
class InvoiceEditRaceTest : public InvoiceEditTest {};

TEST_P(InvoiceEditRaceTest, ChangesRacingSalesKeepStockExact) {
  if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
  constexpr int kGoods = 6, kInvoices = 20, kSales = 120;
  std::vector<qint64> goods;
  for (int i = 0; i < kGoods; ++i) goods.push_back(stocked(QStringLiteral("G%1").arg(i), "1000"));
  std::vector<qint64> numbers;
  // Invoice i puts 5 units of goods i % 6 into the pharmacy and 2 of goods (i + 3) % 6 into store
  // 1, so each goods row is shared by several invoices and by the sales.
  for (int i = 0; i < kInvoices; ++i)
    numbers.push_back(registerInvoice({{i % kGoods, "5", 10, Destination::kPharmacy},
                                       {(i + 3) % kGoods, "2", 10, Destination::kStore1}}, goods));
  // Holds each thread until all three have connected, so that the changes overlap.
  std::latch start(3);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {  // deletes the even invoices
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kInvoices; i += 2)
      try {
        if (!DeletePurchase(*cn, {numbers[size_t(i)], 0, 20, "d", "1403/09/05", "12:00:00"}).done()) ++failures;
      } catch (const std::exception& e) {
        // An exception that left the thread function would end the whole test program, so it is
        // counted and reported here.
        ++failures;
        ADD_FAILURE() << e.what();
      }
  });
  threads.emplace_back([&] {  // re-registers the odd ones: 5 → 7 at the pharmacy, the store line to store 3
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 1; i < kInvoices; i += 2)
      try {
        // The goods are named in the opposite order to the registration, so rows locked in the
        // order written could be locked crosswise with another change. Operator 21 keeps these
        // work rows apart from the others'.
        const InvoiceCorrection e = edit(numbers[size_t(i)], {{(i + 3) % kGoods, "2", 10, Destination::kStore3},
                                                               {i % kGoods, "7", 10, Destination::kPharmacy}},
                                         goods, 21, cn.get());
        if (!ReRegisterPurchase(*cn, e, kStamp).done()) ++failures;
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
  });
  threads.emplace_back([&] {  // sales
    auto cn = testdb_->connect();
    start.arrive_and_wait();
    for (int i = 0; i < kSales; ++i)
      try {
        testsupport::StageStock(*cn, goods[size_t(kGoods - 1 - i % kGoods)],
                              goods::StockMove::Take(goods::Location::kPharmacy, Quantity::Whole(1)));
      } catch (const std::exception& e) {
        ++failures;
        ADD_FAILURE() << e.what();
      }
  });
  for (auto& t : threads) t.join();
  ASSERT_EQ(failures.load(), 0);
  for (int g = 0; g < kGoods; ++g) {
    // What the remaining (odd, edited) invoices brought in, less the sales.
    int pharmacy = 1000 - kSales / kGoods, store3 = 0;
    for (int i = 1; i < kInvoices; i += 2) {
      if (i % kGoods == g) pharmacy += 7;
      if ((i + 3) % kGoods == g) store3 += 2;
    }
    EXPECT_EQ(stock(goods[size_t(g)], "SUPDRU"), QString::number(pharmacy)) << g;
    EXPECT_EQ(stock(goods[size_t(g)], "STO3"), QString::number(store3)) << g;
    // Store 1 is back at its starting 2, as both the deletions and the corrections took their line
    // out of it.
    EXPECT_EQ(stock(goods[size_t(g)], "STO1"), "2") << g;
  }
  EXPECT_EQ(rows("FA2"), kInvoices / 2);
  EXPECT_EQ(rows("ZFA2"), kInvoices / 2);
}

// The edit hold: a second workstation is told; it passes when the first lets go.
TEST_P(InvoiceEditRaceTest, SecondEditorIsTold) {
  auto other = testdb_->connect();
  // An empty answer means the hold was obtained. It is tied to the invoice number, so 42 is free
  // while 41 is held.
  PurchaseEditLock mine(conn()), theirs(*other);
  EXPECT_TRUE(mine.tryAcquire(41).isEmpty());
  EXPECT_FALSE(theirs.tryAcquire(41).isEmpty());
  EXPECT_TRUE(theirs.tryAcquire(42).isEmpty());
  mine.release();
  EXPECT_TRUE(theirs.tryAcquire(41).isEmpty());
}

// A supplier the list does not hold: a correction that may not add it is refused with the
// question and changes nothing; one that may adds it, so the ledger entry belongs to a
// listed supplier.  Blanks typed around a listed name are no new supplier.
TEST_P(InvoiceEditTest, ACorrectionToASupplierNotInTheListAddsItOnlyWhenAgreed) {
  const std::vector<qint64> goods = threeGoods();
  const qint64 number = registerInvoice({{0, "10", 80, Destination::kPharmacy}}, goods);
  const QString fresh = QStringLiteral("پخش تازه");
  const auto listed = [&](const QString& name) {
    return conn().scalar("SELECT COUNT(*) FROM \"FROSHA\" WHERE \"FROSHA\" = ?", {name}).toInt();
  };
  const int suppliers = conn().scalar("SELECT COUNT(*) FROM \"FROSHA\"").toInt();
  // The order of the cases matters: the second adds the name that the third then finds, so the
  // third needs no permission.
  struct Case {
    QString typed;
    bool addSupplier;
    EditStatus status;
    int listedAfter;  // rows of the new name in the list
  } cases[] = {
      {fresh, false, EditStatus::kSupplierNotListed, 0},
      {QStringLiteral(" ") + fresh + QStringLiteral(" "), true, EditStatus::kDone, 1},
      {QStringLiteral(" ") + fresh, false, EditStatus::kDone, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Loaded anew for each case, because a correction that went through raises the edit number and
    // empties the work rows.
    InvoiceCorrection e = edit(number, {{0, "10", 80, Destination::kPharmacy}}, goods);
    e.supplier = c.typed;
    e.addSupplier = c.addSupplier;
    const EditResult r = ReRegisterPurchase(conn(), e, kStamp);
    EXPECT_EQ(r.status, c.status) << r.message.toStdString();
    if (c.status == EditStatus::kSupplierNotListed) EXPECT_EQ(r.message, SupplierNotListedQuestion(fresh));
    EXPECT_EQ(listed(fresh), c.listedAfter);
    // The stored name is without the typed blanks; after the refusal the header still has the
    // first supplier.
    EXPECT_EQ(conn().scalar("SELECT \"NUMEFR\" FROM \"FA2\" WHERE \"NUMFA\" = ?", {number}).toString(),
              c.status == EditStatus::kDone ? fresh : kSupplier);
  }
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"FROSHA\"").toInt(), suppliers + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceEditRaceTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
