// One supplier list behind the purchases, the purchase returns and their ledger entries:
// each names a supplier of the list (added only when the operator agreed), a rename
// carries to every row that names the supplier, a supplier still named is not removed,
// and a document's correction leaves the entry's texts changed on the ledger alone.
#include <gtest/gtest.h>

#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/registration.h"
#include "tests/returns/return_fixture.h"
#include "till/accounts/core/ledger_book.h"

namespace {

using namespace returntest;
using accounts::BookResult;
using accounts::SupplierEdit;
namespace kind = accounts::entry_kind;

// Each test runs once per database backend. The helpers go through the purchase, return and ledger
// services, so a test meets the same supplier checks as the program does; only the goods rows come
// ready made from the base fixture.
class SupplierBooksTest : public ReturnDb {
 protected:
  // A second supplier. It is not in the list until a test calls listed(kOther), and the ledger
  // test relies on that to be refused first.
  const QString kOther = QStringLiteral("پخش مهتاب");

  // A failure is recorded, but the test runs on.
  qint64 listed(const QString& name, const QString& code = QString()) {
    qint64 key = 0;
    EXPECT_EQ(accounts::AddSupplier(conn(), code, name, &key), SupplierEdit::kDone);
    return key;
  }
  // Reads the list afresh on each call, so ChangeSupplier and RemoveSupplier are handed the row as
  // it is stored now. A missing name fails the test and gives back an empty supplier instead of
  // stopping.
  accounts::Supplier supplier(const QString& name) {
    for (const accounts::Supplier& s : accounts::Suppliers(conn()))
      if (s.name == name) return s;
    ADD_FAILURE() << "no supplier " << name.toStdString();
    return {};
  }
  // Reads the first field of the result as an integer. It serves for row keys as well as for
  // COUNT(*), as entryOf does with PRIMAR.
  qint64 count(const QString& sql, const QVariantList& binds = {}) { return field(sql, binds).toLongLong(); }

  // A purchase of one line, registered through the purchase's own service.
  purchases::PurchaseResult purchase(const QString& supplierName, bool addAgreed = true, const QString& code = {}) {
    // The purchase is 2 at 500, so its total is 1000; the correction test below counts on that
    // figure. With addAgreed false the supplier must already be listed, or the registration is
    // refused.
    const qint64 cod1 = goodsRow(QStringLiteral("AMOXI"), {{"SUPDRU", "10"}});
    purchases::LineEntry e;
    e.cod1 = cod1;
    e.count = *purchases::ParseCount(QStringLiteral("2"));
    e.unitPrice = 500;
    e.lineTotal = purchases::LineTotal(e.count, 500);
    e.destination = purchases::Destination::kPharmacy;
    // The line has to be entered before RegisterPurchase, and under the same operator number, 7,
    // as the header carries, because the header itself holds no lines.
    EXPECT_TRUE(purchases::AddLine(conn(), {7, op().name}, e).added());
    purchases::PurchaseHeader h;
    h.operatorId = 7;
    h.operatorName = op().name;
    h.reference = QStringLiteral("D601");
    h.supplier = supplierName;
    h.supplierCode = code;
    h.date = kToday;
    h.time = QStringLiteral("09:00:00");
    h.addSupplier = addAgreed;
    return purchases::RegisterPurchase(conn(), h);
  }
  // Builds a correction that changes nothing yet: the reference and the supplier are those the
  // invoice holds now. Other figures, the discount among them, are not copied from the stored
  // invoice, so a test sets what it needs.
  purchases::InvoiceCorrection correction(qint64 number) {
    const purchases::StoredInvoice s = purchases::LoadInvoice(conn(), number, {7, op().name}, purchases::LoadMode::kEdit);
    purchases::InvoiceCorrection c;
    c.number = number;
    // The edit number seen at loading goes along with the correction. It ties the correction to
    // that state of the invoice, so one built before another change is refused as changed.
    c.loadedEditNo = s.editNo;
    c.operatorId = 7;
    c.editorName = op().name;
    c.editDate = kToday;
    c.editTime = QStringLiteral("12:00:00");
    c.reference = s.reference;
    c.supplier = s.supplier;
    return c;
  }
  // Looks the entry up by kind and document number together, since the number alone does not say
  // whether a purchase or a return is meant. The entry must exist: the result is dereferenced
  // unchecked.
  accounts::LedgerRow entryOf(const QString& k, qint64 number) {
    const qint64 key = count("SELECT \"PRIMAR\" FROM \"HESAAB\" WHERE \"NOEFAC\" = ? AND \"SHOMAR\" = ?", {k, number});
    return *accounts::ReadLedgerRow(conn(), key);
  }
};

TEST_P(SupplierBooksTest, AReturnNamesAListedSupplier) {
  const qint64 cod1 = goodsRow(QStringLiteral("AMOXI"), {{"STO1", "10"}});
  // Entered once for all three cases: a refused registration leaves the line waiting, and the last
  // case registers it.
  ASSERT_TRUE(add(cod1, "2").added());
  const QString unknown = QStringLiteral("پخش ناشناس");
  struct Case {
    const char* what;
    QString supplier;
    bool addAgreed;
    returns::ReturnStatus status;
  };
  // The agreed case must come last, because it puts the name in the list and the case before it
  // needs the name unlisted. Its leading space checks trimming: the name is looked up below
  // without it. The first case shows that agreeing to add does not let a blank name through.
  const Case cases[] = {
      {"no supplier", QStringLiteral("  "), true, returns::ReturnStatus::kNoSupplier},
      {"not listed, not agreed", unknown, false, returns::ReturnStatus::kSupplierNotListed},
      {"not listed, agreed", QStringLiteral(" ") + unknown, true, returns::ReturnStatus::kDone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    returns::ReturnHeader h = header();
    h.supplier = c.supplier;
    h.addSupplier = c.addAgreed;
    const returns::ReturnResult r = returns::RegisterReturn(conn(), op(), h);
    EXPECT_EQ(r.status, c.status) << r.message.toStdString();
    if (c.status == returns::ReturnStatus::kSupplierNotListed)
      EXPECT_EQ(r.message, accounts::SupplierNotListedQuestion(unknown));
    // A refusal must leave no trace: no return, no ledger entry and no supplier added.
    if (!r.done()) {
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"BA2\""), 0);
      EXPECT_EQ(count("SELECT COUNT(*) FROM \"HESAAB\""), 0);
      EXPECT_FALSE(accounts::SupplierListed(conn(), unknown));
    }
  }
  EXPECT_TRUE(accounts::SupplierListed(conn(), unknown));
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"BA2\" WHERE \"NUMEFR\" = ?", {unknown}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NUMEFR\" = ? AND \"NOEFAC\" = ?", {unknown, kind::kPurchaseReturn}), 1);
}

TEST_P(SupplierBooksTest, TheLedgersSupplierEntriesNameListedSuppliers) {
  const QString unknown = QStringLiteral("پخش جديد");
  struct Case {
    QString kind;
    bool asked;  // a supplier's kind: the party must be listed
  };
  // Only the purchase and the purchase return ask for a listed supplier. The other three kinds
  // take any party name.
  const Case cases[] = {{kind::kPurchase, true}, {kind::kPurchaseReturn, true}, {kind::kSale, false},
                        {kind::kExpense, false}, {kind::kServices, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind.toStdString());
    accounts::TypedEntry e{c.kind, unknown, QStringLiteral("R-1"), QString(), kToday, QStringLiteral("5000"),
                           QStringLiteral("09:00:00"), false};
    const BookResult r = accounts::AddTypedEntry(conn(), e);
    EXPECT_EQ(r.status, c.asked ? BookResult::kSupplierNotListed : BookResult::kDone);
    // Holds for the accepted kinds too: their party is stored on the entry without joining the
    // supplier list.
    EXPECT_FALSE(accounts::SupplierListed(conn(), unknown));
  }
  // Five kinds tried, two refused, so three entries.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"HESAAB\""), 3);

  // Agreed: added to the list with the entry.
  ASSERT_TRUE(accounts::AddTypedEntry(conn(), {kind::kPurchase, unknown, "R-2", "", kToday, "5000", "09:00:00", true}).ok());
  EXPECT_TRUE(accounts::SupplierListed(conn(), unknown));

  // F7: a purchase entry changed to a party the list does not hold is asked about.
  const accounts::LedgerRow read =
      *accounts::ReadLedgerRow(conn(), count("SELECT \"PRIMAR\" FROM \"HESAAB\" WHERE \"NUMFAM\" = 'R-2'"));
  // The last field is the agreement to add, here withheld. The refusal leaves the entry as it was,
  // which is why the same read row can be used again once kOther is listed.
  const BookResult changed = accounts::ChangeEntry(conn(), read, {kOther, "R-2", "", kToday, false});
  EXPECT_EQ(changed.status, BookResult::kSupplierNotListed);
  EXPECT_EQ(accounts::ReadLedgerRow(conn(), read.key)->partyName, unknown);
  listed(kOther);
  EXPECT_TRUE(accounts::ChangeEntry(conn(), read, {kOther, "R-2", "", kToday, false}).ok());
  EXPECT_EQ(accounts::ReadLedgerRow(conn(), read.key)->partyName, kOther);
}

// Sets up one row of each sort that names the supplier (a purchase, a return, their two ledger
// entries and a payment), then renames the supplier and looks at each of them.
TEST_P(SupplierBooksTest, ARenameCarriesToEveryRowAndAnOlderCorrectionIsRefused) {
  listed(kSupplier, QStringLiteral("1"));
  const purchases::PurchaseResult bought = purchase(kSupplier, false);
  ASSERT_TRUE(bought.registered()) << bought.message.toStdString();
  const qint64 cod1 = goodsRow(QStringLiteral("BRUFEN"), {{"STO1", "10"}});
  ASSERT_TRUE(add(cod1, "1").added());
  returns::ReturnHeader h = header();
  h.addSupplier = false;
  const returns::ReturnResult back = returns::RegisterReturn(conn(), op(), h);
  ASSERT_TRUE(back.done()) << back.message.toStdString();
  const accounts::LedgerRow purchaseEntry = entryOf(kind::kPurchase, bought.number);
  // Gives the rename a payment to reach as well; HESSA1 is checked for it below.
  ASSERT_TRUE(accounts::RecordPayment(conn(), purchaseEntry.key, {300, 0, {}, {}}).ok());
  // A correction loaded before the rename.
  const purchases::InvoiceCorrection older = correction(bought.number);
  const qint64 returnEdition = ref(back.key).edition;

  const QString renamed = QStringLiteral("ALBORZ-X");
  ASSERT_EQ(accounts::ChangeSupplier(conn(), supplier(kSupplier), "1", renamed), SupplierEdit::kDone);
  // Walks the program's own list of naming tables, so a table added there is checked here too. The
  // query takes the column to be NUMEFR, so a table that names the supplier in another column
  // would need its own query.
  for (const accounts::SupplierNamingColumn& c : accounts::SupplierNamingColumns()) {
    SCOPED_TRACE(c.table);
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"NUMEFR\" = ?").arg(db::Dialect::quote(c.table));
    EXPECT_EQ(count(sql, {kSupplier}), 0);
  }
  // No row with the old name would also be true of empty tables, so the rows with the new name are
  // counted too.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"FA2-2\" WHERE \"NUMEFR\" = ?", {renamed}), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"BA2-2\" WHERE \"NUMEFR\" = ?", {renamed}), 1);
  // One entry from the purchase and one from the return.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"HESAAB\" WHERE \"NUMEFR\" = ?", {renamed}), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"HESSA1\" WHERE \"NUMEFR\" = ?", {renamed}), 1);
  EXPECT_EQ(purchases::ReadInvoice(conn(), bought.number).supplier, renamed);

  // Loaded before the rename: refused, not storing the old name again.
  const purchases::EditResult late = purchases::ReRegisterPurchase(conn(), older);
  EXPECT_EQ(late.status, purchases::EditStatus::kChanged);
  // The rename raises the return's edition as well, so a return read before it no longer counts as
  // current.
  EXPECT_GT(ref(back.key).edition, returnEdition);
  // Still one supplier: the rename changed the row in place, and the refused correction did not
  // bring the old name back.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"FROSHA\""), 1);
  // The ledger finds the supplier's entries by the new name.
  accounts::LedgerSearch s;
  s.partyName = renamed;
  EXPECT_EQ(accounts::CountEntries(conn(), s), 2);
}

// One purchase leaves two uses of the supplier, the invoice and its ledger entry. The refusal must
// name the supplier and count each use separately.
TEST_P(SupplierBooksTest, ASupplierStillNamedIsNotRemoved) {
  listed(kSupplier);
  listed(kOther);
  ASSERT_TRUE(purchase(kSupplier, false).registered());
  QString why;
  EXPECT_EQ(accounts::RemoveSupplier(conn(), supplier(kSupplier), &why), SupplierEdit::kInUse);
  EXPECT_TRUE(why.contains(kSupplier)) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("1 فاکتور خريد"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("1 رديف دفتر حساب"))) << why.toStdString();
  EXPECT_TRUE(accounts::SupplierListed(conn(), kSupplier));
  // A supplier nothing names goes.
  EXPECT_EQ(accounts::RemoveSupplier(conn(), supplier(kOther), &why), SupplierEdit::kDone);
  EXPECT_FALSE(accounts::SupplierListed(conn(), kOther));
}

// A typed code is stored only when no other supplier has it. A code already taken does not stop
// the registration: the supplier is added with an empty code.
TEST_P(SupplierBooksTest, TheCodeTypedIsKeptWithASupplierAdded) {
  listed(kOther, QStringLiteral("77"));
  const qint64 cod1 = goodsRow(QStringLiteral("AMOXI"), {{"STO1", "10"}});
  struct Case {
    QString name, code, stored;
    bool onReturn;
  };
  // The order matters: the last case finds 78 taken only because the first case stored it. The
  // purchase and the return are each tried with a free code and a taken one.
  const Case cases[] = {
      {kSupplier, QStringLiteral("78"), QStringLiteral("78"), false},             // a code nobody has
      {QStringLiteral("پخش سپهر"), QStringLiteral("77"), QString(), false},      // another supplier's code
      {QStringLiteral("پخش کيميا"), QStringLiteral("79"), QStringLiteral("79"), true},
      {QStringLiteral("پخش نوين"), QStringLiteral("78"), QString(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    if (c.onReturn) {
      // The return adds the supplier named on it, with the code typed beside the name.
      ASSERT_TRUE(add(cod1, "1").added());
      returns::ReturnHeader h = header();
      h.supplier = c.name;
      h.supplierCode = c.code;
      const returns::ReturnResult r = returns::RegisterReturn(conn(), op(), h);
      ASSERT_TRUE(r.done()) << r.message.toStdString();
    } else {
      ASSERT_TRUE(purchase(c.name, true, c.code).registered());
    }
    EXPECT_EQ(supplier(c.name).code, c.stored);
  }
  // The clash left 77 with the supplier that had it first.
  EXPECT_EQ(accounts::SupplierByCode(conn(), QStringLiteral("77"))->name, kOther);
}

TEST_P(SupplierBooksTest, ACorrectionLeavesTheEntrysTextsChangedOnTheLedger) {
  listed(kSupplier);
  listed(kOther);
  const purchases::PurchaseResult bought = purchase(kSupplier, false);
  ASSERT_TRUE(bought.registered());
  // F12, F7: the entry's reference changed on the ledger.
  const accounts::LedgerRow read = entryOf(kind::kPurchase, bought.number);
  // From here the two differ: the ledger entry says D602, while the invoice still holds D601.
  ASSERT_TRUE(accounts::ChangeEntry(conn(), read, {kSupplier, QStringLiteral("D602"), QString::number(bought.number), kToday}).ok());

  // A correction that keeps the invoice's texts changes only the total.
  purchases::InvoiceCorrection c = correction(bought.number);
  // 2 at 500 is 1000, less 100 gives the 900 expected as the entry's total and credit. The
  // correction carries D601 as the invoice has it, so the reference counts as unchanged and D602
  // stays.
  c.discount = 100;
  ASSERT_TRUE(purchases::ReRegisterPurchase(conn(), c).done());
  accounts::LedgerRow now = entryOf(kind::kPurchase, bought.number);
  EXPECT_EQ(now.reference, QStringLiteral("D602"));
  EXPECT_EQ(now.partyName, kSupplier);
  EXPECT_EQ(now.total, 900);
  EXPECT_EQ(now.credit, 900);

  // One that changes the supplier carries it; the reference it kept stays as the ledger has it.
  c = correction(bought.number);
  c.supplier = kOther;
  ASSERT_TRUE(purchases::ReRegisterPurchase(conn(), c).done());
  now = entryOf(kind::kPurchase, bought.number);
  EXPECT_EQ(now.partyName, kOther);
  EXPECT_EQ(now.reference, QStringLiteral("D602"));

  // The return's correction alike.
  const qint64 cod1 = goodsRow(QStringLiteral("BRUFEN"), {{"STO1", "10"}});
  ASSERT_TRUE(add(cod1, "1").added());
  const returns::ReturnResult back = registerReturn();
  ASSERT_TRUE(back.done());
  const accounts::LedgerRow returned = entryOf(kind::kPurchaseReturn, back.number);
  ASSERT_TRUE(accounts::ChangeEntry(conn(), returned, {kSupplier, QStringLiteral("F-13"), QString::number(back.number), kToday}).ok());
  // The return's lines must be copied back to the operator's work before it is registered again; a
  // result above 0 shows that there were lines to copy.
  ASSERT_GT(returns::CopyReturnToWork(conn(), op(), back.key, true), 0);
  // ref() is read after the ledger change and the copy, so the correction names the return's
  // current edition.
  ASSERT_TRUE(returns::ReRegisterReturn(conn(), ref(back.key), header(), stamp()).done());
  EXPECT_EQ(entryOf(kind::kPurchaseReturn, back.number).reference, QStringLiteral("F-13"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SupplierBooksTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
