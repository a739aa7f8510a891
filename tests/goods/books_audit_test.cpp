// The audit of the books (tests/support/audit.h) against a registered day: each case
// breaks one invariant with one direct write and names the sentences it must give; the
// day as registered gives none.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "db/connection.h"
#include "db/transaction.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "goods/core/goods_schema.h"
#include "returns/core/return_document.h"
#include "returns/core/return_schema.h"
#include "tests/support/audit.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/registered_day.h"
#include "till/core/payment_record.h"
#include "transfers/core/transfer_schema.h"
#include "transfers/core/transfer_sheet.h"

namespace {

using testsupport::AuditDatabase;

// The form of QString::arg that takes several texts at once fills every place in one pass and
// accepts only strings, so a number sharing a sentence with a text goes through here first.
QString N(qint64 v) { return QString::number(v); }

// The day, and after it a third goods item with 10 in store 1 of which 4 go to the
// pharmacy on a transfer sheet and 3 go back to the supplier from store 1: STO1 3, SUPDRU 4.
class BooksAuditTest : public testsupport::RegisteredDayTest {
 public:
  using testsupport::RegisteredDayTest::conn;
  // These keys and the helpers below are public because the lambdas of kBreaks stand outside the
  // class and reach them through a reference to the fixture. Each stays 0 until SetUp has
  // registered its document.
  qint64 antihistamine = 0;  // "COD1" of the third goods item
  qint64 supplierReturn = 0;  // "NUMFA" of the return ("BA2")
  qint64 transfer = 0;        // "NUMFA" of the transfer sheet ("M2")

  // Adds the tables of supplier returns and transfers to those of the day: SetUp writes to both,
  // and the audit counts their stock moves only where their tables exist.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({testsupport::RegisteredDayMigrations(), returns::ReturnMigrations(), transfers::TransferMigrations()});
  }
  void SetUp() override {
    testsupport::RegisteredDayTest::SetUp();
    // A failed assertion or a skip inside the base SetUp returns from that function only, so it
    // has to be asked for here; otherwise the lines below would run on a day that is not there.
    if (HasFailure() || IsSkipped()) return;
    // The opening 10 in STO1 is part of what the audit expects: 10 - 4 transferred - 3 returned =
    // 3. The stock cases on this item start from that sum.
    antihistamine = testsupport::InsertGoodsRow(conn(), QStringLiteral("CETIRIZINE"), {{"STO1", "10"}});
    const goods::WorkOwner op{testsupport::kDayOperator, testsupport::kDayOperatorName};
    // Document lines name a location by its Persian text, while the audit's sentences name the
    // column of D: this text is STO1, and the pharmacy's is SUPDRU.
    const QString store1 = QStringLiteral("انبار1");
    const transfers::AddLineResult moved =
        transfers::AddTransferLine(conn(), op, {antihistamine, QStringLiteral("4"), store1, QStringLiteral("داروخانه")});
    ASSERT_TRUE(moved.added()) << moved.message.toStdString();
    // The line comes first and the sheet second, both under the same op: registering takes no list
    // of lines, only the header's fields.
    const transfers::SheetResult sheet =
        transfers::RegisterTransfer(conn(), op, {QStringLiteral("-"), op.name, QStringLiteral("16:00:00"), day.date, QString()});
    ASSERT_TRUE(sheet.done()) << sheet.message.toStdString();
    transfer = sheet.number;
    const returns::AddLineResult sent = returns::AddReturnLine(
        conn(), op, {antihistamine, QStringLiteral("3"), QStringLiteral("30000"), QString(), store1, testsupport::kLongSupplierName,
                     QStringLiteral("F-1404")});
    ASSERT_TRUE(sent.added()) << sent.message.toStdString();
    // The header repeats the supplier and the reference F-1404 given with the line above, and its
    // time comes after the transfer's, so the 3 go back out of a store that already gave away its
    // 4.
    returns::ReturnHeader h;
    h.reference = QStringLiteral("F-1404");
    h.referenceDate = day.date;
    h.supplier = testsupport::kLongSupplierName;
    h.registeredBy = op.name;
    h.time = QStringLiteral("16:30:00");
    h.date = day.date;
    const returns::ReturnResult back = returns::RegisterReturn(conn(), op, h);
    ASSERT_TRUE(back.done()) << back.message.toStdString();
    supplierReturn = back.key;
  }
  // A query that finds nothing, such as MIN over no rows, gives a null that turns into 0 here. A
  // key of 0 in a finding therefore points to a lookup that matched no row.
  qint64 scalar(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values).toLongLong(); }
  // The lowest number in FA2 stands for the day's purchase. Cases call it while they build their
  // write, before that write has run.
  qint64 purchase() { return scalar(QStringLiteral("SELECT MIN(\"NUMFA\") FROM \"FA2\"")); }
  // The first line of a document naming a goods item.
  qint64 firstLine(const QString& table, qint64 numfa, qint64 cod1) {
    // A table name cannot be bound as a value, so it is put into the text, inside quotes because
    // names such as FA2-2 hold a dash. The two keys are bound. Call this before a write that
    // changes the line's COD1, or the line is no longer found.
    return scalar(QStringLiteral("SELECT MIN(\"RADEF\") FROM \"%1\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?").arg(table), {numfa, cod1});
  }
  // The insured sale's line carries the insurer's prescription "123", claimed by the sale,
  // and its goods item is a brand of the generic "5500".
  void claimBrandOfGeneric(const testsupport::RegisteredDay& d) {
    // COD5 of the goods row is where the audit finds the generic code of a brand. The claim itself
    // gets no confirmed figures here: a case adds its own SALE_CLAIM_LINE row, or claimInsuredSale
    // does.
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"COD5\" = ? WHERE \"COD1\" = ?"), {QStringLiteral("5500"), d.acetaminophen});
    conn().exec(QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = ? WHERE \"NUMFA\" = ?"), {QStringLiteral("123"), d.insuredSale});
    conn().exec(QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") VALUES (?, ?, ?)"),
                {QStringLiteral("insurer"), QStringLiteral("123"), d.insuredSale});
  }
  // The same claim with what the insurer confirmed of the line: the sale as the counter
  // registers a handed-back prescription.
  void claimInsuredSale(const testsupport::RegisteredDay& d) {
    claimBrandOfGeneric(d);
    // The confirmed figures equal the line's own: count 1, organisation share 140000, patient
    // share 60000, together 200000. The line stands exactly at its ceilings, so this claim alone
    // gives no finding and a case built on it shows only its own break.
    conn().exec(QStringLiteral("INSERT INTO \"SALE_CLAIM_LINE\" (\"NUMFA\", \"SERVICE\", \"IDENTIFIER\", \"COD1\", \"GENERIC\", "
                               "\"NAMBER\", \"SAHMSA\", \"SAHMBE\", \"TOTAL\") VALUES (?, ?, ?, ?, ?, 1, 140000, 60000, 200000)"),
                {d.insuredSale, QStringLiteral("insurer"), QStringLiteral("123"), d.acetaminophen, QStringLiteral("5500")});
  }
  // The insured sale's card payment as the counter's card dialog records it: a charge of
  // its payable, answered with success and booked on its prescription.
  qint64 cardCharge(const testsupport::RegisteredDay& d) {
    // The amount has to be the payable of the insured sale, 70000, because the audit compares a
    // charge with the payables of the prescriptions it booked.
    till::PaymentRequestRecord r;
    r.date = d.date;
    r.time = QStringLiteral("12:01:00");
    r.workstation = testsupport::kLongWorkstation;
    r.origin = QStringLiteral("dispensing");
    r.amount = 70000;
    r.userId = testsupport::kDayCashier;
    const qint64 charge = till::RecordRequest(conn(), r);
    // The success code is written after the request and before the booking, the order in which a
    // real charge goes. The audit asks for booking rows only of a successful charge.
    conn().exec(QStringLiteral("UPDATE \"POSPAYMENT\" SET \"CODE\" = '0' WHERE \"PRIMAR\" = ?"), {charge});
    // A booking goes by the prescription's SHOMAR and not by the NUMFA that keys the sale's rows,
    // hence the lookup.
    till::RecordBooking(conn(), charge, {prescriptionNumber(d.insuredSale)}, {});
    return charge;
  }
  // The card-paid insured sale deleted from the archive after its charge was booked.
  qint64 deleteCardPaid(const testsupport::RegisteredDay& d) {
    // The charge must be booked before the deletion: it needs the prescription's number, which is
    // read from C2, and the deletion takes the row out of there.
    const qint64 charge = cardCharge(d);
    // The deletion states the edit number the sale has at this moment, read from its row instead
    // of assumed, since the day's registration may have moved it.
    const dispensing::archive::Deletion deletion{
        d.insuredSale, int(scalar(QStringLiteral("SELECT \"EDITNO\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {d.insuredSale})),
        testsupport::kDayOperatorName, d.date, QStringLiteral("16:00:00")};
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and so do not compile in
    // a function that returns the charge.
    EXPECT_TRUE(dispensing::archive::DeletePrescription(conn(), deletion).done());
    return charge;
  }
  // Reads the live sale only. Once the prescription is deleted from C2 this gives 0, so cases that
  // delete it ask for the number first.
  qint64 prescriptionNumber(qint64 numfa) { return scalar(QStringLiteral("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {numfa}); }
  // The lowest ledger row of the purchase kind. A case that changes the kind must call this before
  // its write runs, since the row is found by that kind.
  qint64 purchaseEntry() {
    return scalar(QStringLiteral("SELECT MIN(\"PRIMAR\") FROM \"HESAAB\" WHERE \"NOEFAC\" = ?"), {QStringLiteral("خريد")});
  }
};

// Every case below rests on this one. The cases compare the complete list of findings, so a
// finding the unbroken day already gave would turn up in each of them.
TEST_P(BooksAuditTest, TheDayAsRegisteredBreaksNothing) {
  const testsupport::AuditResult r = AuditDatabase(conn());
  EXPECT_EQ(r.findings, QStringList()) << r.findings.join(QLatin1Char('\n')).toStdString();
}

// A case only prepares its break: make fills in the last statement, its values and the expected
// sentences, and the test runs the statement afterwards. It may run preparing writes of its own
// through the fixture, since it is called inside the transaction that is rolled back.
struct Break {
  // Shown through SCOPED_TRACE when the case fails; it is the only thing that tells which entry of
  // the table a difference belongs to.
  const char* name;
  // The write, with the day's keys bound, and the sentences it must give.
  std::function<void(BooksAuditTest&, const testsupport::RegisteredDay&, QString& sql, QVariantList& values,
                     QStringList& expected)>
      make;
};

// Must match no name in the supplier list, also after the audit has evened out spellings, or the
// cases using it would give no finding.
const QString kUnknownSupplier = QStringLiteral("پخش ناشناس");
// Fills the second place of the stock sentences, directly after the column name, so it begins with
// its own blank. It is the same text for every kind of move, transfers and supplier returns
// included.
const QString kSaleMoves = QStringLiteral(" (the moves of its documents and recorded changes)");

// The day's end figures of the pharmacy: ACETAMINOPHEN 8, AMOXICILLIN 7.
const Break kBreaks[] = {
    {"a sale's lines deleted",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The header stays and its lines go. The cash sale took 2 ACETAMINOPHEN and 1 AMOXICILLIN,
       // so without them the expected figures rise from 8 to 10 and from 7 to 8. The header's sums
       // get no sentence of their own once there are no lines to add up.
       sql = QStringLiteral("DELETE FROM \"C22\" WHERE \"NUMFA\" = ?");
       v = {d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: the count of its lines in C22 is 0, expected at least 1").arg(d.cashSale),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 8, expected 10").arg(N(d.acetaminophen), kSaleMoves),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 7, expected 8").arg(N(d.amoxicillin), kSaleMoves)};
     }},
    {"a purchase line without its header",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // Number 999 has no row in FA2. Although the line names the pharmacy and a count of 1, no
       // stock sentence is expected for AMOXICILLIN: the missing header is the whole finding.
       sql = QStringLiteral("INSERT INTO \"FA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"ANTGAL\") VALUES (999, 1, ?, 1, ?)");
       v = {d.amoxicillin, QStringLiteral("داروخانه")};
       e = {QStringLiteral("FA2-2 NUMFA 999: the count of its headers in FA2 is 0, expected 1")};
     }},
    {"a sale's similar-drug sum",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // Only the header's MAAZAD is touched. JAMBAH takes the similar drugs off by the lines and
       // not by this field, so it stays right and one sentence is enough.
       sql = QStringLiteral("UPDATE \"C2\" SET \"MAAZAD\" = 5 WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C2 NUMFA %1: MAAZAD (the sum of its lines' SATOTM) is 5, expected 0").arg(d.insuredSale)};
     }},
    {"a sale's payable",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The cash sale's lines come to 450000 (400000 and 50000) and 10000 is added on top, which
       // makes 460000. One unit too much is enough: the audit allows no rounding.
       sql = QStringLiteral("UPDATE \"C2\" SET \"GHABEL\" = 460001 WHERE \"NUMFA\" = ?");
       v = {d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: GHABEL (the payable of its lines and fee) is 460001, expected 460000").arg(d.cashSale)};
     }},
    {"a sale's organisation share",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // Here the lines change and the header stays, so the new line sums show up as the expected
       // figures and the header's as the found ones. The unit moves from one share to the other:
       // 140001 + 59999 is still 200000, which keeps the line's total out of the findings.
       sql = QStringLiteral("UPDATE \"C22\" SET \"SAHMSA\" = 140001, \"SAHMBE\" = 59999 WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C2 NUMFA %1: SAHMSA (the sum of its lines' SAHMSA) is 140000, expected 140001").arg(d.insuredSale),
            QStringLiteral("C2 NUMFA %1: SAHMBE (the sum of its lines' SAHMBE) is 60000, expected 59999").arg(d.insuredSale)};
     }},
    {"a purchase's total",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The lines are left alone, so their BUYTOT still adds up to 1900000 and the header is the
       // side named as wrong.
       sql = QStringLiteral("UPDATE \"FA2\" SET \"JAMBAH\" = 1900001 WHERE \"NUMFA\" = ?");
       v = {t.purchase()};
       e = {QStringLiteral("FA2 NUMFA %1: JAMBAH (the sum of its lines' BUYTOT) is 1900001, expected 1900000").arg(t.purchase())};
     }},
    {"a sheet's payable",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // Only the payable moves; the three header fields it is made of still give 712000. The stay
       // this sheet belongs to gives no sentence, because its bill is compared only after
       // discharge.
       sql = QStringLiteral("UPDATE \"AA2\" SET \"GHABEL\" = 712001 WHERE \"NUMFA\" = ?");
       v = {d.wardSheet.number};
       e = {QStringLiteral("AA2 NUMFA %1: GHABEL (JAMBAH + HAGHFA + AHKTELAF) is 712001, expected 712000").arg(d.wardSheet.number)};
     }},
    {"a location written by hand",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The location and both totals holding it are raised together, from 8 to 9, so the row
       // agrees with itself. Only the comparison with the documents' moves can tell that one box
       // too many was written.
       sql = QStringLiteral("UPDATE \"D\" SET \"SUPDRU\" = 9, \"STODRU\" = 9, \"SUPPLY\" = 9 WHERE \"COD1\" = ?");
       v = {d.acetaminophen};
       e = {QStringLiteral("D COD1 %1: SUPDRU%2 is 9, expected 8").arg(N(d.acetaminophen), kSaleMoves)};
     }},
    {"a total written by hand",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The reverse of the case before: the location keeps its right 8 and only the total over
       // the locations is off, so the moves give no sentence.
       sql = QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 9 WHERE \"COD1\" = ?");
       v = {d.acetaminophen};
       e = {QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 9, expected 8").arg(d.acetaminophen)};
     }},
    {"a change recorded that never happened",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // A recorded change counts as a move of its after figure less its before figure, here 5 -
       // 0. D still has 0 in STO1, so the change shows as stock that never arrived.
       sql = QStringLiteral("INSERT INTO \"STOCK_CHANGE\" (\"COD1\", \"LOCATION\", \"BEFORE_FIGURE\", \"AFTER_FIGURE\", \"KIND\", "
                            "\"TARIKH\", \"SAAT\") VALUES (?, 'STO1', 0, 5, 'correction', '1404/02/10', '16:00:00')");
       v = {d.amoxicillin};
       e = {QStringLiteral("D COD1 %1: STO1%2 is 0, expected 5").arg(N(d.amoxicillin), kSaleMoves)};
     }},
    {"a purchase from a supplier not listed",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // Only the purchase header gets the unknown name. The ledger row keeps the listed one, so
       // the ledger's own check, broken in the next case, stays quiet.
       sql = QStringLiteral("UPDATE \"FA2\" SET \"NUMEFR\" = ? WHERE \"NUMFA\" = ?");
       v = {kUnknownSupplier, t.purchase()};
       e = {QStringLiteral("FA2 NUMFA %1: supplier «%2» is not in FROSHA").arg(N(t.purchase()), kUnknownSupplier)};
     }},
    {"a ledger purchase row from a supplier not listed",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The ledger row is changed and the purchase header is not: the two hold the supplier's
       // name separately and are checked separately.
       sql = QStringLiteral("UPDATE \"HESAAB\" SET \"NUMEFR\" = ? WHERE \"PRIMAR\" = ?");
       v = {kUnknownSupplier, t.purchaseEntry()};
       e = {QStringLiteral("HESAAB PRIMAR %1: supplier «%2» of a «خريد» row is not in FROSHA").arg(N(t.purchaseEntry()), kUnknownSupplier)};
     }},
    {"a purchase line into no location",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The line number is looked up first, because the sentence names it and the write must hit
       // that one line.
       const qint64 line = t.firstLine(QStringLiteral("FA2-2"), t.purchase(), d.acetaminophen);
       sql = QStringLiteral("UPDATE \"FA2-2\" SET \"ANTGAL\" = ? WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       // A text that is no location cannot be turned into a column of D, so the 10 bought count
       // nowhere: 8 - 10 = -2. An expected figure may go below zero; the audit reports it as it
       // comes out.
       v = {QStringLiteral("انبار9"), t.purchase(), line};
       e = {QStringLiteral("FA2-2 NUMFA %1 RADEF %2: ANTGAL «انبار9» is no stock location").arg(t.purchase()).arg(line),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 8, expected -2").arg(N(d.acetaminophen), kSaleMoves)};
     }},
    {"a discharged stay's bill",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The stay's TOTAL is already 0 in the registered day and gives no finding there. It is the
       // mark in STAR that makes the audit hold the bill against the sheets, so this write alone
       // brings up the 512000.
       sql = QStringLiteral("UPDATE \"A\" SET \"STAR\" = '-' WHERE \"COD\" = ?");
       v = {d.stay};
       e = {QStringLiteral("A COD %1: TOTAL (ordinary + operating-room + single-prescription sheets - return sheets) is 0, "
                           "expected 512000")
                .arg(d.stay)};
     }},
    {"a sheet line with no location",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The ward sheet gave out 3 ACETAMINOPHEN. With no location its line moves nothing, and the
       // expected figure goes from 8 to 11. A missing location has a sentence of its own, apart
       // from the one for a text that is no location.
       const qint64 line = t.firstLine(QStringLiteral("AA22"), d.wardSheet.number, d.acetaminophen);
       sql = QStringLiteral("UPDATE \"AA22\" SET \"ANTGAL\" = NULL WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       v = {d.wardSheet.number, line};
       e = {QStringLiteral("AA22 NUMFA %1 RADEF %2: a line of a stock-keeping sheet names no location").arg(d.wardSheet.number).arg(line),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 8, expected 11").arg(N(d.acetaminophen), kSaleMoves)};
     }},
    {"one identifier on two sales",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The cash sale made an insured one first (its figures hold for either).
       t.conn().exec(QStringLiteral("UPDATE \"C2\" SET \"NOEFRO\" = (SELECT \"NOEFRO\" FROM \"C2\" WHERE \"NUMFA\" = ?) "
                                    "WHERE \"NUMFA\" = ?"),
                     {d.insuredSale, d.cashSale});
       // One statement gives each sale its own spelling of the same identifier. The cash sale's
       // has blanks around it and mixes Persian and Arabic-Indic digits, the insured sale's is
       // plain 123: the audit has to read both as 123 to count two sales.
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = CASE WHEN \"NUMFA\" = ? THEN ? ELSE ? END WHERE \"NUMFA\" IN (?, ?)");
       v = {d.cashSale, QStringLiteral(" ۱۲٣ "), QStringLiteral("123"), d.cashSale, d.insuredSale};
       // The sentence names the two sales with the smaller number first, whichever was registered
       // first, hence min and max. The two sentences after it come from the claims: neither sale
       // has a row in SALE_CLAIM.
       e = {QStringLiteral("C22 identifier 123: the count of sales carrying it is 2, expected 1 (NUMFA %1 and %2)")
                .arg(std::min(d.cashSale, d.insuredSale))
                .arg(std::max(d.cashSale, d.insuredSale)),
            QStringLiteral("C2 NUMFA %1: the count of its SALE_CLAIM rows (its lines carry an identifier) is 0, expected 1").arg(d.cashSale),
            QStringLiteral("C2 NUMFA %1: the count of its SALE_CLAIM rows (its lines carry an identifier) is 0, expected 1").arg(d.insuredSale)};
       // Nor did the insurer confirm any of their lines.
       const auto claimed = [](qint64 numfa, qint64 cod1, const char* what, const char* figure) {
         // With no confirmed line in SALE_CLAIM_LINE each ceiling is 0, so every figure above 0 is
         // a finding. The numbers are filled in first and the two texts last, in one pass.
         return QStringLiteral("C22 NUMFA %1 COD1 %2: the %3 is %4, expected at most 0 (SALE_CLAIM_LINE)")
             .arg(numfa)
             .arg(cod1)
             .arg(QLatin1String(what), QLatin1String(figure));
       };
       const char* count = "count claimed (its lines' NAMBER)";
       const char* share = "organisation share claimed (its lines' SAHMSA)";
       const char* total = "total claimed (its lines' SALTOT)";
       // Seven sentences: each line of the cash sale exceeds 0 in count and total, and the insured
       // line in count, share and total. The cash sale's lines have no organisation share, and 0
       // is within a ceiling of 0, so no share sentence is expected for them.
       e << claimed(d.cashSale, d.acetaminophen, count, "2") << claimed(d.cashSale, d.acetaminophen, total, "400000")
         << claimed(d.cashSale, d.amoxicillin, count, "1") << claimed(d.cashSale, d.amoxicillin, total, "50000")
         << claimed(d.insuredSale, d.acetaminophen, count, "1") << claimed(d.insuredSale, d.acetaminophen, share, "140000")
         << claimed(d.insuredSale, d.acetaminophen, total, "200000");
     }},
    // A line sold outside insurance carries the prescription's code as every line does,
    // and asks the insurer nothing: no claim, no ceiling.
    {"lines sold outside insurance carrying an identifier",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList&) {
       // The cash sale gets the insured sale's kind first. As a free sale it would never be asked
       // for a claim, and the case would then prove nothing about the mark on the lines.
       t.conn().exec(QStringLiteral("UPDATE \"C2\" SET \"NOEFRO\" = (SELECT \"NOEFRO\" FROM \"C2\" WHERE \"NUMFA\" = ?) "
                                    "WHERE \"NUMFA\" = ?"),
                     {d.insuredSale, d.cashSale});
       // Both lines get the identifier and the mark at once. The expected list is left empty on
       // purpose: the mark outweighs the identifier.
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = ?, \"ARTICL\" = ? WHERE \"NUMFA\" = ?");
       v = {QStringLiteral("123"), QStringLiteral("غيربيمه اي"), d.cashSale};
     }},
    // The insured sale's ACETAMINOPHEN is a brand of the generic the insurer confirmed
    // (its claim names that generic and another goods code): matched by the generic code,
    // as the program matches it.
    {"a brand of a confirmed generic within its figures",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList&) {
       t.claimBrandOfGeneric(d);
       // The goods code 999999 matches no line of the sale, so only the generic can bring the line
       // and its confirmation together. It is written with blanks around it, which must not keep
       // it from matching 5500 of the goods row.
       sql = QStringLiteral("INSERT INTO \"SALE_CLAIM_LINE\" (\"NUMFA\", \"SERVICE\", \"IDENTIFIER\", \"COD1\", \"GENERIC\", "
                            "\"NAMBER\", \"SAHMSA\", \"SAHMBE\", \"TOTAL\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
       // The figures are exactly those of the line: 1, 140000, 60000 and 200000. A ceiling that is
       // reached but not passed gives no finding.
       v = {d.insuredSale, QStringLiteral("insurer"), QStringLiteral("123"), 999999, QStringLiteral(" 5500 "), 1, 140000, 60000, 200000};
     }},
    {"a brand of a confirmed generic beyond its figures",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       t.claimBrandOfGeneric(d);
       // The same match by generic, now with lower ceilings: 140000 is over 100000 and 200000 is
       // over 150000, while the count of 1 is within 1.
       sql = QStringLiteral("INSERT INTO \"SALE_CLAIM_LINE\" (\"NUMFA\", \"SERVICE\", \"IDENTIFIER\", \"COD1\", \"GENERIC\", "
                            "\"NAMBER\", \"SAHMSA\", \"SAHMBE\", \"TOTAL\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
       v = {d.insuredSale, QStringLiteral("insurer"), QStringLiteral("123"), 999999, QStringLiteral("5500"), 1, 100000, 50000, 150000};
       // The sentences name the generic in place of a goods code, as the match was made by it. The
       // patient's share, 60000 against a confirmed 50000, has no sentence: count, organisation
       // share and total are what is compared.
       e = {QStringLiteral("C22 NUMFA %1 generic 5500: the organisation share claimed (its lines' SAHMSA) is 140000, expected at most "
                           "100000 (SALE_CLAIM_LINE)").arg(d.insuredSale),
            QStringLiteral("C22 NUMFA %1 generic 5500: the total claimed (its lines' SALTOT) is 200000, expected at most "
                           "150000 (SALE_CLAIM_LINE)").arg(d.insuredSale)};
     }},
    // The insurer prices only the lines carrying its identifier: in a sale that claims its
    // prescription, any other line asks it nothing.
    {"a line sold outside insurance keeps a share in a claimed sale",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The claim is made complete first, so that the sale is in order until the mark is set and
       // the share left on the line is the only thing wrong.
       t.claimInsuredSale(d);
       sql = QStringLiteral("UPDATE \"C22\" SET \"ARTICL\" = ? WHERE \"NUMFA\" = ?");
       v = {QStringLiteral("غيربيمه اي"), d.insuredSale};
       // The mark takes the line out of what the insurer priced, so its organisation share should
       // be 0 and the 140000 left there is named. The sentence points to the line by its RADEF and
       // says why it counts as not priced.
       e = {QStringLiteral("C22 NUMFA %1 RADEF %2: SAHMSA of a line the insurer did not price (marked «غيربيمه اي») is 140000, expected 0")
                .arg(d.insuredSale)
                .arg(t.firstLine(QStringLiteral("C22"), d.insuredSale, d.acetaminophen))};
     }},
    {"a line without the claimed identifier keeps a share",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       t.claimInsuredSale(d);
       // A lone dot counts as no identifier. The sale's claim of 123 stays, and no sentence is
       // expected about the claim itself although none of the sale's lines carries its identifier
       // now.
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = '.' WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C22 NUMFA %1 RADEF %2: SAHMSA of a line the insurer did not price (no identifier, the sale claiming 123) "
                           "is 140000, expected 0")
                .arg(d.insuredSale)
                .arg(t.firstLine(QStringLiteral("C22"), d.insuredSale, d.acetaminophen))};
     }},
    {"a line carrying another identifier keeps a share",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       t.claimInsuredSale(d);
       // A real identifier, but not the claimed one. The sale still has its one claim row, so the
       // finding is about the share and not about a missing claim, and its reason names both
       // identifiers.
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = '456' WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C22 NUMFA %1 RADEF %2: SAHMSA of a line the insurer did not price (identifier 456, the sale claiming 123) "
                           "is 140000, expected 0")
                .arg(d.insuredSale)
                .arg(t.firstLine(QStringLiteral("C22"), d.insuredSale, d.acetaminophen))};
     }},
    // Typed in Persian digits, with blanks around, the line carries the claimed identifier.
    {"the claimed identifier typed in other digits",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList&) {
       // Set beside the two cases before it: a spelling that reads as 123 still belongs to the
       // claim, so the share of 140000 is allowed. A comparison of the raw texts would report it.
       t.claimInsuredSale(d);
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = ? WHERE \"NUMFA\" = ?");
       v = {QStringLiteral(" ۱۲٣ "), d.insuredSale};
     }},
    // A code typed by hand claims a paper prescription, which the insurer prices by its
    // shares as the counter entered them.
    {"a paper prescription's typed code leaves its shares alone",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList&) {
       // The service name is what makes the difference. The line below gets both the dot and the
       // mark that were findings under the insurer's claim, and keeps its 140000, yet nothing is
       // expected here.
       t.conn().exec(QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") VALUES (?, ?, ?)"),
                     {QStringLiteral("typed_tracking_code"), QStringLiteral("777"), d.insuredSale});
       sql = QStringLiteral("UPDATE \"C22\" SET \"DOZ1\" = '.', \"ARTICL\" = ? WHERE \"NUMFA\" = ?");
       v = {QStringLiteral("غيربيمه اي"), d.insuredSale};
     }},
    {"a free sale claimed",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The cash sale is left a free sale here. Its lines do not carry HI-1; the claim row alone
       // breaks the rule that a free sale claims nothing.
       sql = QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") VALUES (?, ?, ?)");
       v = {QStringLiteral("insurer"), QStringLiteral("HI-1"), d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: the count of claim rows of a «نسخه آزاد» sale is 1, expected 0").arg(d.cashSale)};
     }},
    // Money: the insured sale's card charge.
    {"a successful charge neither booked nor marked",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The booking row goes while the success code on the charge stays: money was taken and no
       // prescription answers for it. The amount is not compared as well, so there is one
       // sentence.
       const qint64 charge = t.cardCharge(d);
       sql = QStringLiteral("DELETE FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ?");
       v = {charge};
       e = {QStringLiteral("POSPAYMENT PRIMAR %1: the count of its booking rows (a charge of 70000) is 0, expected at least 1").arg(charge)};
     }},
    {"a charge its booked prescriptions do not add up to",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       const qint64 charge = t.cardCharge(d);
       // The charge is raised and the booked prescription is not, so the expected side is its
       // payable, 70000.
       sql = QStringLiteral("UPDATE \"POSPAYMENT\" SET \"AMOUNT\" = 70001 WHERE \"PRIMAR\" = ?");
       v = {charge};
       e = {QStringLiteral("POSPAYMENT PRIMAR %1: AMOUNT (the payables of the prescriptions it booked) is 70001, expected 70000").arg(charge)};
     }},
    {"a booked prescription deleted without its deletion mark",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The number has to be read before the deletion, since it comes from the row in C2 that the
       // deletion removes.
       const qint64 number = t.prescriptionNumber(d.insuredSale);
       const qint64 charge = t.deleteCardPaid(d);
       // With the mark cleared the audit looks for the prescription among the live sales. It finds
       // none, and that gives two sentences: a count of 0, and a sum of payables of 0 against the
       // 70000 charged.
       sql = QStringLiteral("UPDATE \"POSPAYMENT\" SET \"DELETEDMARK\" = '' WHERE \"PRIMAR\" = ?");
       v = {charge};
       e = {QStringLiteral("POSPAYMENT PRIMAR %1: the count of prescriptions %2 it booked (no deletion marked) is 0, expected 1")
                .arg(charge)
                .arg(number),
            QStringLiteral("POSPAYMENT PRIMAR %1: AMOUNT (the payables of the prescriptions it booked) is 70000, expected 0").arg(charge)};
     }},
    {"a prescription booked by a card without its booking stamp",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       const qint64 charge = t.cardCharge(d);
       // Emptying one of the fields is enough: the audit wants both the till status and the
       // booking stamp on a prescription a card has booked, and has one sentence for the two.
       sql = QStringLiteral("UPDATE \"C2\" SET \"SANDOGTAREKH\" = '' WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C2 SHOMAR %1: booked by POSPAYMENT PRIMAR %2 without its till status and booking stamp")
                .arg(t.prescriptionNumber(d.insuredSale))
                .arg(charge)};
     }},
    {"a deleted card-paid prescription logged without its till status",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // As above, the number is read while the sale is still in C2. The log row in ZC2 is then
       // found by this number.
       const qint64 number = t.prescriptionNumber(d.insuredSale);
       const qint64 charge = t.deleteCardPaid(d);
       // The charge keeps its deletion mark here, so the prescription missing from C2 is no
       // finding. What is broken is the copy in the deletion log, which must still show that it
       // had passed the till.
       sql = QStringLiteral("UPDATE \"ZC2\" SET \"DRYFT\" = '-' WHERE \"SHOMAR\" = ?");
       v = {number};
       e = {QStringLiteral("ZC2 SHOMAR %1: deleted after POSPAYMENT PRIMAR %2 booked it, logged without its till status").arg(number).arg(charge)};
     }},
    // Documents: the sale's and the sheet's headers.
    {"a sale's difference sum",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // JAMTOT gets no sentence although its formula names AKHTEL: the difference added there is
       // not taken from this header field. The ward sheet's payable behaves otherwise, as its own
       // case shows.
       sql = QStringLiteral("UPDATE \"C2\" SET \"AKHTEL\" = 1 WHERE \"NUMFA\" = ?");
       v = {d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: AKHTEL (the sum of its lines' AKHTEL) is 1, expected 0").arg(d.cashSale)};
     }},
    {"a sale's insured sum",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The two shares of the header, 140000 and 60000, are untouched and give the 200000 it is
       // held against.
       sql = QStringLiteral("UPDATE \"C2\" SET \"JAMBEM\" = 200001 WHERE \"NUMFA\" = ?");
       v = {d.insuredSale};
       e = {QStringLiteral("C2 NUMFA %1: JAMBEM (SAHMSA + SAHMBE) is 200001, expected 200000").arg(d.insuredSale)};
     }},
    {"a sale's total",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // The formula gives 450000 for the lines, 0 for the difference, and 10000 for the fee less
       // the discount: 460000.
       sql = QStringLiteral("UPDATE \"C2\" SET \"JAMTOT\" = 460001 WHERE \"NUMFA\" = ?");
       v = {d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: JAMTOT (lines + AKHTEL + HAGHFA - TAKHFI) is 460001, expected 460000").arg(d.cashSale)};
     }},
    {"a sale's lines sum",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // JAMTOT and GHABEL stay right, as neither is worked out from this field. A wrong sum of
       // the lines is therefore named once and does not run on into the others.
       sql = QStringLiteral("UPDATE \"C2\" SET \"JAMBAH\" = 450001 WHERE \"NUMFA\" = ?");
       v = {d.cashSale};
       e = {QStringLiteral("C2 NUMFA %1: JAMBAH (the sum of its lines' SALTOT less the similar drugs') is 450001, expected 450000")
                .arg(d.cashSale)};
     }},
    {"a sheet's difference sum",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // A sheet's payable is worked out from the header's own fields, so a wrong difference sum
       // breaks two invariants: the difference itself, and the payable, which would have to be
       // 712001 to go with it.
       sql = QStringLiteral("UPDATE \"AA2\" SET \"AHKTELAF\" = 1 WHERE \"NUMFA\" = ?");
       v = {d.wardSheet.number};
       e = {QStringLiteral("AA2 NUMFA %1: AHKTELAF (the sum of its lines' AHKTELAF) is 1, expected 0").arg(d.wardSheet.number),
            QStringLiteral("AA2 NUMFA %1: GHABEL (JAMBAH + HAGHFA + AHKTELAF) is 712000, expected 712001").arg(d.wardSheet.number)};
     }},
    // Stock: how each kind of line moves.
    {"a customer return's line moves stock in",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       const qint64 line = t.firstLine(QStringLiteral("C22"), d.customerReturn, d.acetaminophen);
       // The line took 1 back; at 2 the stock should be one higher, 9 in place of 8. Were a return
       // counted as an ordinary sale, the expected figure would fall instead.
       sql = QStringLiteral("UPDATE \"C22\" SET \"NAMBER\" = 2 WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       v = {d.customerReturn, line};
       e = {QStringLiteral("D COD1 %1: SUPDRU%2 is 8, expected 9").arg(N(d.acetaminophen), kSaleMoves)};
     }},
    {"a line sold with a similar drug moves nothing",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       const qint64 line = t.firstLine(QStringLiteral("C22"), d.cashSale, d.acetaminophen);
       // This mark says a similar drug was given in place of the one on the line, so its 2
       // ACETAMINOPHEN no longer count as taken from the pharmacy: 8 + 2 = 10.
       sql = QStringLiteral("UPDATE \"C22\" SET \"MOSHAB\" = ? WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       v = {QStringLiteral("مشابه دارد"), d.cashSale, line};
       e = {QStringLiteral("D COD1 %1: SUPDRU%2 is 8, expected 10").arg(N(d.acetaminophen), kSaleMoves)};
     }},
    {"a purchase line not stocked moves nothing",
     [](BooksAuditTest& t, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       const qint64 line = t.firstLine(QStringLiteral("FA2-2"), t.purchase(), d.amoxicillin);
       // The purchase brought 10 AMOXICILLIN. Not counted as stocked they drop out, 7 - 10 = -3.
       // The purchase's total still takes the line in, so JAMBAH gives no sentence.
       sql = QStringLiteral("UPDATE \"FA2-2\" SET \"STOCKED\" = 0 WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       v = {t.purchase(), line};
       e = {QStringLiteral("D COD1 %1: SUPDRU%2 is 7, expected -3").arg(N(d.amoxicillin), kSaleMoves)};
     }},
    {"the stores' and counters' totals written by hand",
     [](BooksAuditTest&, const testsupport::RegisteredDay& d, QString& sql, QVariantList& v, QStringList& e) {
       // Three totals are broken at once and no location, so the moves stay quiet and each total
       // has its own sentence. STODRU should be 8 because it takes in the pharmacy; the other two
       // leave it out and should be 0.
       sql = QStringLiteral("UPDATE \"D\" SET \"SUPSTO\" = 1, \"DRTOTA\" = 2, \"STODRU\" = 9 WHERE \"COD1\" = ?");
       v = {d.acetaminophen};
       e = {QStringLiteral("D COD1 %1: SUPSTO (the sum of its locations) is 1, expected 0").arg(d.acetaminophen),
            QStringLiteral("D COD1 %1: DRTOTA (the sum of its locations) is 2, expected 0").arg(d.acetaminophen),
            QStringLiteral("D COD1 %1: STODRU (the sum of its locations) is 9, expected 8").arg(d.acetaminophen)};
     }},
    // The supplier return: 3 of the third item at 30,000 from store 1 (STO1 3).
    {"a supplier return's total",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // 3 at 30000 make the 90000 that the return's line holds.
       sql = QStringLiteral("UPDATE \"BA2\" SET \"JAMBAH\" = 90001 WHERE \"NUMFA\" = ?");
       v = {t.supplierReturn};
       e = {QStringLiteral("BA2 NUMFA %1: JAMBAH (the sum of its lines' BUYTOT) is 90001, expected 90000").arg(t.supplierReturn)};
     }},
    {"a supplier return's count changed without the stock",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // Only the count changes, so the money still agrees and just the stock is off: 10 - 4 - 4 =
       // 2, where D has 3.
       sql = QStringLiteral("UPDATE \"BA2-2\" SET \"NAMBER\" = 4 WHERE \"NUMFA\" = ?");
       v = {t.supplierReturn};
       e = {QStringLiteral("D COD1 %1: STO1%2 is 3, expected 2").arg(N(t.antihistamine), kSaleMoves)};
     }},
    {"a supplier return line without its header",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The counterpart of the purchase line without its header. Here too the line moves no stock
       // in the audit's eyes, so STO1 stays expected at 3.
       sql = QStringLiteral("INSERT INTO \"BA2-2\" (\"NUMFA\", \"RADEF\", \"COD1\", \"NAMBER\", \"BUYTOT\", \"ANTGAL\") "
                            "VALUES (999, 1, ?, 1, 30000, ?)");
       v = {t.antihistamine, QStringLiteral("انبار1")};
       e = {QStringLiteral("BA2-2 NUMFA 999: the count of its headers in BA2 is 0, expected 1")};
     }},
    {"a supplier return line naming goods without a goods row",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The line is looked up by the goods code it is about to lose, so this must come before the
       // write.
       const qint64 line = t.firstLine(QStringLiteral("BA2-2"), t.supplierReturn, t.antihistamine);
       sql = QStringLiteral("UPDATE \"BA2-2\" SET \"COD1\" = 999999 WHERE \"NUMFA\" = ? AND \"RADEF\" = ?");
       v = {t.supplierReturn, line};
       // Two findings from one write: the line now moves goods that have no row in D, and the
       // antihistamine is missing a move it did have. Without the 3 returned, STO1 should be 10 -
       // 4 = 6.
       e = {QStringLiteral("BA2-2 NUMFA %1 RADEF %2: it moves the stock of goods COD1 999999, which has no row in D").arg(t.supplierReturn).arg(line),
            QStringLiteral("D COD1 %1: STO1%2 is 3, expected 6").arg(N(t.antihistamine), kSaleMoves)};
     }},
    // The transfer sheet: 4 of the third item from store 1 to the pharmacy (SUPDRU 4).
    {"a transfer line's destination changed",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The column's name begins with a digit, so it works only inside quotes. The line's source
       // is untouched, which is why STO1 gives no sentence: the 4 leave store 1 as before and
       // arrive in store 2 instead of the pharmacy.
       sql = QStringLiteral("UPDATE \"M22\" SET \"1ANTGA\" = ? WHERE \"NUMFA\" = ?");
       v = {QStringLiteral("انبار2"), t.transfer};
       e = {QStringLiteral("D COD1 %1: SUPDRU%2 is 4, expected 0").arg(N(t.antihistamine), kSaleMoves),
            QStringLiteral("D COD1 %1: STO2%2 is 0, expected 4").arg(N(t.antihistamine), kSaleMoves)};
     }},
    {"a transfer line's count changed",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // A transfer is one line with two moves, so a changed count shows at both ends: STO1 should
       // be 10 - 5 - 3 = 2 and SUPDRU 5.
       sql = QStringLiteral("UPDATE \"M22\" SET \"NAMBER\" = 5 WHERE \"NUMFA\" = ?");
       v = {t.transfer};
       e = {QStringLiteral("D COD1 %1: STO1%2 is 3, expected 2").arg(N(t.antihistamine), kSaleMoves),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 4, expected 5").arg(N(t.antihistamine), kSaleMoves)};
     }},
    {"a transfer sheet without its lines",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // Both moves vanish with the lines: STO1 should be 10 - 3 = 7 and SUPDRU 0. The header left
       // behind is named as well, as with a sale.
       sql = QStringLiteral("DELETE FROM \"M22\" WHERE \"NUMFA\" = ?");
       v = {t.transfer};
       e = {QStringLiteral("M2 NUMFA %1: the count of its lines in M22 is 0, expected at least 1").arg(t.transfer),
            QStringLiteral("D COD1 %1: STO1%2 is 3, expected 7").arg(N(t.antihistamine), kSaleMoves),
            QStringLiteral("D COD1 %1: SUPDRU%2 is 4, expected 0").arg(N(t.antihistamine), kSaleMoves)};
     }},
    // Names.
    {"a supplier listed again with the other kaf and a joiner",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The list refuses a second row of one name by its index; a database from before the
       // index (or with it lost) can still hold one, which is what the audit is for.
       t.conn().exec(QStringLiteral("DROP INDEX \"FROSHA_FROSHA\""));
       QString twin = testsupport::kLongSupplierName;
       // The name is respelled in two ways at once: the Persian kaf becomes the Arabic one, and
       // the first blank becomes a zero-width non-joiner. The case tests both only as long as
       // kLongSupplierName holds such a kaf and a blank.
       twin.replace(QChar(u'\u06A9'), QChar(u'\u0643'));
       twin.replace(twin.indexOf(QLatin1Char(' ')), 1, QChar(u'\u200C'));
       sql = QStringLiteral("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES ('S2', ?)");
       v = {twin};
       // The sentence quotes both rows as they are stored, the listed one first, so that whoever
       // reads it can find them in the table.
       e = {QStringLiteral("FROSHA «%1» and «%2»: the count of its rows (one name, however typed) is 2, expected 1")
                .arg(testsupport::kLongSupplierName, twin)};
     }},
    {"a supplier listed three times with the yeh of each keyboard",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The list refuses a second row of one name by its index; a database from before the
       // index (or with it lost) can still hold one, which is what the audit is for.
       t.conn().exec(QStringLiteral("DROP INDEX \"FROSHA_FROSHA\""));
       // The three differ in one letter, the yeh: Arabic, Persian, and the dotless alef maksura.
       // The Persian one has blanks around it too, which do not make it another name either.
       const QString arabic = QStringLiteral("پخش ايران"), persian = QStringLiteral(" پخش ایران "), maksura = QStringLiteral("پخش اىران");
       sql = QStringLiteral("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES ('S2', ?), ('S3', ?), ('S4', ?), ('S5', ?)");
       // The fourth name only begins like the others. It has to stay out of the count, 3 of the 4
       // rows, which shows that whole names are compared and not their beginnings.
       v = {arabic, persian, maksura, QStringLiteral("پخش ايرانيان")};
       e = {QStringLiteral("FROSHA «%1» and «%2» and «%3»: the count of its rows (one name, however typed) is 3, expected 1")
                .arg(arabic, persian, maksura)};
     }},
    {"a supplier listed again in other letters' case",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The list refuses a second row of one name by its index; a database from before the
       // index (or with it lost) can still hold one, which is what the audit is for.
       t.conn().exec(QStringLiteral("DROP INDEX \"FROSHA_FROSHA\""));
       // Neither spelling is the one the day registered, so the two new rows are a pair of their
       // own and the day's supplier is not drawn into the sentence.
       sql = QStringLiteral("INSERT INTO \"FROSHA\" (\"COD\", \"FROSHA\") VALUES ('S2', ?), ('S3', ?)");
       v = {QStringLiteral("Darou Pakhsh"), QStringLiteral("DAROU PAKHSH")};
       e = {QStringLiteral("FROSHA «Darou Pakhsh» and «DAROU PAKHSH»: the count of its rows (one name, however typed) is 2, expected 1")};
     }},
    {"a ledger purchase-return row from a supplier not listed",
     [](BooksAuditTest& t, const testsupport::RegisteredDay&, QString& sql, QVariantList& v, QStringList& e) {
       // The row's kind is changed together with its supplier, so the ledger's check is met in its
       // purchase-return form. purchaseEntry finds the row by its old kind, which still holds for
       // both calls because the write has not run yet.
       sql = QStringLiteral("UPDATE \"HESAAB\" SET \"NOEFAC\" = ?, \"NUMEFR\" = ? WHERE \"PRIMAR\" = ?");
       v = {QStringLiteral("برگشت ازخريد"), kUnknownSupplier, t.purchaseEntry()};
       e = {QStringLiteral("HESAAB PRIMAR %1: supplier «%2» of a «برگشت ازخريد» row is not in FROSHA").arg(N(t.purchaseEntry()), kUnknownSupplier)};
     }},
};

// Runs all the breaks on one registered day, each inside a transaction of its own, because
// registering the day anew for every case would cost far more than a rollback.
TEST_P(BooksAuditTest, EachBrokenInvariantIsNamed) {
  for (const Break& b : kBreaks) {
    SCOPED_TRACE(b.name);
    QString sql;
    QVariantList values;
    QStringList expected;
    // Opened before make is called, because some cases write or drop an index while they prepare.
    // Both backends undo such schema changes on rollback too, which the cases on twice-listed
    // suppliers need.
    db::Transaction tx(conn());
    b.make(*this, day, sql, values, expected);
    conn().exec(sql, values);
    // The audit must run on this same connection and before the rollback: the break is not
    // committed, and another connection would not see it.
    QStringList found = AuditDatabase(conn()).findings;
    tx.rollback();
    // Both lists are sorted, so a case may name its sentences in the order that reads best.
    // Comparing them whole also catches a sentence too many, and makes an empty list mean that
    // nothing may be found.
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
  }
  // A write that outlived its rollback would spoil the cases after it. This last audit tells such
  // a leak apart from a wrong sentence.
  EXPECT_EQ(AuditDatabase(conn()).findings, QStringList()) << "every break was undone";
}

// Where a table the audit reads is missing, the invariant is named as not run.
TEST_P(BooksAuditTest, AnInvariantWithoutItsTableIsNamedAsNotRun) {
  // The fixture keeps supplier returns and transfers: their stock is counted.
  const QString transfersNotCounted = QStringLiteral("stock: the transfers' moves (missing M2, M22)");
  // Taken before anything is dropped, as the counterpart of the checks at the end: a sentence that
  // was always there would pass those just as well.
  const QStringList kept = AuditDatabase(conn()).notRun;
  EXPECT_FALSE(kept.contains(transfersNotCounted));
  EXPECT_FALSE(kept.contains(QStringLiteral("stock: the supplier returns' moves (missing BA2, BA2-2)")));
  // The tables are dropped inside a transaction, so the rollback brings them back with their rows.
  db::Transaction tx(conn());
  // Without the transfers' lines, the stock they would move is named as not counted.
  conn().exec(QStringLiteral("DROP TABLE \"M22\""));
  // Audited between the two drops: the transfers' moves are named as not counted while the
  // comparison of the locations still has STOCK_CHANGE to run with. M2 is still there, yet the
  // sentence names the pair, since the moves need both tables.
  const testsupport::AuditResult withoutTransfers = AuditDatabase(conn());
  conn().exec(QStringLiteral("DROP TABLE \"STOCK_CHANGE\""));
  // Without STOCK_CHANGE the comparison of the locations cannot run at all, which is another
  // sentence than the one for a single kind of document left out.
  const testsupport::AuditResult r = AuditDatabase(conn());
  tx.rollback();
  EXPECT_TRUE(r.notRun.contains(QStringLiteral("D locations from the documents and STOCK_CHANGE (missing STOCK_CHANGE)")))
      << r.notRun.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(withoutTransfers.notRun.contains(transfersNotCounted))
      << withoutTransfers.notRun.join(QLatin1Char('\n')).toStdString();
}

// Runs each test of this fixture once per backend. The second fixture of the file needs its own
// line like this one, further down.
INSTANTIATE_TEST_SUITE_P(Backends, BooksAuditTest, testsupport::AllBackends(), testsupport::BackendName);

// The audit as every test's database runs it when it goes.
class TestDatabaseAuditTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  // Only the core and goods tables, with no sales or purchases. The totals of a goods row can
  // still be checked against its locations, which is the invariant these tests break.
  static std::vector<db::Migration> goodsTables() { return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations()}); }
  // The hook is shared by the whole program and not tied to one database. Left set, it would make
  // the audits of later tests throw, so it is cleared after every test, also one that failed
  // halfway.
  void TearDown() override { testsupport::SetAuditStartHookForTesting({}); }
};

// Two goods rows whose totals were written by hand, each named by a call of its own: the
// test passes only when both sentences are expected.
TEST_P(TestDatabaseAuditTest, FindingsNamedInTwoCallsAreBothExpected) {
  // The audit under test runs in this object's destructor. The connection is declared after it and
  // so is closed first.
  testsupport::TestDatabase testdb(GetParam(), goodsTables());
  PHARMACY_REQUIRE_DB(testdb);
  const auto conn = testdb.connect();
  // Each row has 2 in its one filled location and a hand-written total of 9, so each gives one
  // finding. If the second call replaced the sentences of the first, LORATADINE's finding would
  // come up unexpected at the end.
  for (const char* name : {"LORATADINE", "RANITIDINE"}) {
    const qint64 cod1 = testsupport::InsertGoodsRow(*conn, QString::fromLatin1(name), {{"STO1", "2"}});
    conn->exec(QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 9 WHERE \"COD1\" = ?"), {cod1});
    testdb.expectAuditFindings({QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 9, expected 2").arg(cod1)});
  }
}

// A copy of a prepared database has its findings whether anyone wrote it or not: a copy
// nobody wrote is the prepared database, a copy written since (its rows, or a write still in
// a connection's log when the database goes) is read for what it now holds.
TEST_P(TestDatabaseAuditTest, ACopyHasTheFindingsOfWhatItHolds) {
  // The prepared database holds a goods row whose total was written by hand.
  const testsupport::Seed handWritten{QStringLiteral("audit test: a goods total written by hand"), [](db::Connection& c) {
                                        // The code given to the row is not handed out of here.
                                        // Each copy reads it back from D, where this is the only
                                        // row.
                                        const qint64 cod1 = testsupport::InsertGoodsRow(c, QStringLiteral("LORATADINE"), {{"STO1", "2"}});
                                        c.exec(QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 9 WHERE \"COD1\" = ?"), {cod1});
                                      }};
  // No condition is needed: the prepared database has a single goods row, and 2 is what its
  // location holds.
  const QString mend = QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 2");
  struct Copy {
    const char* name;
    // Says whether the copy should end without findings. When it is false, the loop expects the
    // prepared database's one finding.
    bool mended;
    // What is done with the copy before it goes. Connections opened here are temporaries and
    // closed again when their statement ends.
    std::function<void(testsupport::TestDatabase&)> use;
  };
  // The order matters. The second reading copy comes after an audit of the same content, and the
  // last one after a mended copy: it must still have the finding, so what was found in the mended
  // copy may not be carried over.
  const Copy copies[] = {
      {"read only", false, [](testsupport::TestDatabase& t) { t.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")); }},
      {"read only, a second time", false, [](testsupport::TestDatabase& t) { t.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\"")); }},
      {"its total mended", true, [&](testsupport::TestDatabase& t) { t.connect()->exec(mend); }},
      {"read only after another was mended", false, [](testsupport::TestDatabase&) {}},
  };
  for (const Copy& c : copies) {
    // Declared before the copy and so destroyed after it: a failure raised by the audit in the
    // copy's destructor still carries the case's name.
    SCOPED_TRACE(c.name);
    testsupport::TestDatabase copy(GetParam(), goodsTables(), handWritten);
    PHARMACY_REQUIRE_DB(copy);
    const qint64 cod1 = copy.connect()->scalar(QStringLiteral("SELECT \"COD1\" FROM \"D\"")).toLongLong();
    c.use(copy);
    // For the mended copy nothing is announced, so a finding left over from the prepared database
    // would fail the test.
    if (!c.mended) copy.expectAuditFindings({QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 9, expected 2").arg(cod1)});
  }
  // Mended by a connection still open when the copy goes: on SQLite the write may still be
  // in the write-ahead log only, the file itself as it was prepared.
  std::unique_ptr<db::Connection> open;
  {
    testsupport::TestDatabase copy(GetParam(), goodsTables(), handWritten);
    PHARMACY_REQUIRE_DB(copy);
    // Kept in a variable outside the block, so the connection outlives the copy and its log is not
    // folded into the file by a close beforehand. No finding is announced: an audit that went by
    // the file alone would see the old 9 and fail here.
    open = copy.connect();
    open->exec(mend);
  }
}

// A copy whose tables a statement changed is audited for the tables it has now, not for the
// prepared database's: a table dropped is not read, a table made is.
TEST_P(TestDatabaseAuditTest, TheTablesAreReadAgainOnceAStatementChangedThem) {
  // Kept with its place open, because the goods row's code is known only once the row has been
  // inserted in each copy.
  const QString total = QStringLiteral("D COD1 %1: SUPPLY (the sum of its locations) is 9, expected 2");
  struct Change {
    const char* name;
    QStringList statements;
    // All the findings the copy should have, and not only those the change adds: the broken total
    // is there in every case and shows that the audit did run.
    QStringList findings;  // with the goods row's code for %1
  };
  // The supplier table is made by hand with just two columns. Its two rows differ in the kaf
  // alone, Persian in one and Arabic in the other, so the audit counts them as one name, but only
  // if it notices that the table exists.
  const Change changes[] = {
      {"nothing changed", {}, {total}},
      // Its invariant not run: reading the table as the prepared database had it would fail.
      {"the recorded changes dropped", {QStringLiteral("DROP TABLE \"STOCK_CHANGE\"")}, {total}},
      {"a supplier list made, a supplier in it twice",
       {QStringLiteral("CREATE TABLE \"FROSHA\" (\"RID\" BIGINT, \"FROSHA\" VARCHAR(200))"),
        QStringLiteral("INSERT INTO \"FROSHA\" (\"RID\", \"FROSHA\") VALUES (1, 'پخش کيميا'), (2, 'پخش كيميا')")},
       {total, QStringLiteral("FROSHA «پخش کيميا» and «پخش كيميا»: the count of its rows (one name, however typed) is 2, expected 1")}},
  };
  // The prepared database's tables read first, by a copy nobody changed.
  {
    // Goes at the end of the block, before any change is made, so whatever the audit keeps about
    // the prepared tables is already there when the changed copies are audited.
    testsupport::TestDatabase first(GetParam(), goodsTables());
    PHARMACY_REQUIRE_DB(first);
  }
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    testsupport::TestDatabase copy(GetParam(), goodsTables());
    PHARMACY_REQUIRE_DB(copy);
    const auto conn = copy.connect();
    const qint64 cod1 = testsupport::InsertGoodsRow(*conn, QStringLiteral("LORATADINE"), {{"STO1", "2"}});
    conn->exec(QStringLiteral("UPDATE \"D\" SET \"SUPPLY\" = 9 WHERE \"COD1\" = ?"), {cod1});
    // Run after the goods row and its total are written, so the row is inserted with the prepared
    // tables complete and only the audit meets the changed ones.
    for (const QString& sql : c.statements) conn->exec(sql);
    QStringList expected;
    // Only a sentence with an open place gets the code: QString::arg warns when there is no place
    // to fill, and the supplier sentence has none.
    for (const QString& f : c.findings) expected << (f.contains(QLatin1String("%1")) ? f.arg(cod1) : f);
    copy.expectAuditFindings(expected);
  }
}

// A fault of the audit other than the database's fails the test with its message instead of
// ending the test program from the database's destructor.
TEST_P(TestDatabaseAuditTest, AFaultInsideTheAuditFailsTheTestWithItsMessage) {
  // Asked by hand before the hook is set, because the database below is created inside the macro
  // that expects a failure. With PHARMACY_REQUIRE_PG set, a missing server fails the test instead
  // of skipping it.
  if (GetParam() == db::Dialect::PostgreSQL && !testsupport::PostgresConfigured()) {
    if (qEnvironmentVariableIsSet("PHARMACY_REQUIRE_PG")) FAIL() << "no PostgreSQL test server";
    GTEST_SKIP() << "no PostgreSQL test server";
  }
  // A std::logic_error stands for a fault in the audit's own code, as opposed to an error reported
  // by the database. TearDown takes the hook away again.
  testsupport::SetAuditStartHookForTesting([] { throw std::logic_error("an audit tripped over its own rule"); });
  static db::Dialect::Kind kind;
  // Assigned apart from the declaration: the initialiser of a static runs once in the whole
  // program, while this body runs once per backend and needs the kind of each.
  kind = GetParam();
  // The braces end the database's life inside the checked statement, so the failure from its
  // destructor falls where the macro can catch it. The macro wants exactly one non-fatal failure
  // holding this text; an exception leaving the destructor would end the program instead.
  EXPECT_NONFATAL_FAILURE({ testsupport::TestDatabase gone(kind, goodsTables()); },
                          "the audit failed: an audit tripped over its own rule");
}

// The second fixture is a class of its own, so it has to be given the backends separately; the
// line for BooksAuditTest does not cover it.
INSTANTIATE_TEST_SUITE_P(Backends, TestDatabaseAuditTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
