// Every row an operator saw in a list and deletes is deleted through db::RowDelete, which
// writes no statement of its own text: the row goes only while it still holds every value
// the list read.  So every other DELETE in the program's sources is one with a reason of
// its own (the operator's own work rows, a document's lines under its edit hold, a batch
// the operator asked for by name ...), listed here by file and function.  A new DELETE
// anywhere fails this test until it goes through the rule or is listed with its reason; a
// listed one that is gone fails it too, so the list stays the program's own.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "tests/support/source_scan.h"

namespace {

// Holds the program's sources to a list of permitted DELETE statements. The main test pulls the
// string literals out of each source file, keeps those that delete rows and counts them by file
// and enclosing function. It then compares the counts with the table below in both directions, so
// an unlisted statement, a changed count and an entry that no longer applies all fail. A smaller
// test first tries the literal search on short samples, since the comparison is worth no more than
// that search.
struct KnownDelete {
  // Must be spelled as the source scan gives a file's path, or the entry matches nothing.
  const char* file;
  // The enclosing definition as DefinitionOf names it; a member function carries its class, as in
  // RowDelete::run.
  const char* function;
  // The number of literals in that function that delete rows, not the number of rows or of calls.
  int statements;
  // Required: the main test stops at an entry whose reason has 5 characters or fewer.
  const char* reason;
};

// Reasons, in words used below.
#define DELETE_WORK_ROWS "the operator's own work rows (OPRUID), which no other workstation edits"
// For a document that goes as a whole, on deletion or before its rows are written again. The hold
// on the document, not a comparison of listed values, is what keeps another edit out.
#define DELETE_DOCUMENT "a stored document's rows, deleted or rewritten whole under its edit hold"
// These rows were not compared themselves; the check made on their parent covers them, which holds
// only while both deletions share one transaction.
#define DELETE_WITH_PARENT "the rows that belong to a row deleted through the rule, in the same transaction"
// No single row was chosen from a list here, so there are no values read earlier to compare with.
#define DELETE_BATCH "every row of a kind at once, asked for by the operator by name, no row as listed"
// The journal entry is what keeps the same answer from being applied a second time.
#define DELETE_JOURNAL "a row an outside service's answer removes, applied once under its journal entry"
#define DELETE_PRINT "a print's staging rows or a layout's own setting, rewritten whole"

// The file and the function together form the key, because a name such as DeleteLine occurs in
// several files. Give each pair a single entry with its full count: the table is copied into a
// map, where a second entry for the same pair would replace the first. The order of the entries
// does not matter. A reason that none of the shared texts fits is written out in its place.
const KnownDelete kKnownDeletes[] = {
    {"clinic/core/admissions.cpp", "DeleteAdmission", 2,
     "the admission compared under its lock with every value the list showed (sameAsListed), its fee row with it"},
    {"clinic/core/desk.cpp", "LeaveDesk", 1, "the desk's own row on the waiting-room monitor, taken off by its physician"},
    {"clinic/core/desk.cpp", "ResetMonitor", 1, DELETE_BATCH},
    {"clinic/core/equipment.cpp", "DeleteDevice", 1, DELETE_WITH_PARENT},
    {"clinic/core/fee_rows.cpp", "DeleteFeeRowsOfDocument", 1, DELETE_DOCUMENT},
    {"clinic/core/service_documents.cpp", "DeleteServicesDocument", 2, DELETE_DOCUMENT},
    {"clinic/core/service_documents.cpp", "RegisterServicesDocument", 1, DELETE_WORK_ROWS},
    {"clinic/core/services.cpp", "RemoveWorkLine", 1, DELETE_WORK_ROWS},
    {"db/dialect.cpp", "Dialect::emptyTable", 1, "a scratch or staging table emptied whole by the statement's caller"},
    {"db/row_edit.cpp", "RowDelete::run", 1, "the rule itself"},
    {"db/tables.cpp", "ClearOperatorRows", 1, DELETE_WORK_ROWS},
    {"db/tables.cpp", "StagePrintHeader", 1, DELETE_PRINT},
    {"dispensing/archive/core/prescription_edit.cpp", "DeletePrescription", 2, DELETE_DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "ReRegisterPrescription", 2, DELETE_DOCUMENT},
    {"dispensing/claims/core/coverage_lists.cpp", "DeleteCoverageGroup", 1,
     "the goods' rows of the insurers ticked, once the row the list showed is found unchanged under its lock"},
    {"dispensing/core/line_store.cpp", "AddLine", 1, DELETE_WORK_ROWS},
    {"dispensing/core/sale_claims.cpp", "ClaimTypedTrackingCode", 2,
     "a sale's own claim of a typed tracking code, rewritten whole with the sale in its registration's transaction"},
    {"dispensing/core/line_store.cpp", "RemoveLine", 1, DELETE_WORK_ROWS},
    {"dispensing/core/line_templates.cpp", "DeleteTemplate", 1, DELETE_WITH_PARENT},
    {"dispensing/core/work_reset.cpp", "ResetStaleWorkRows", 1,
     "the work rows of users no longer logged in, cleared by the manager's reset"},
    {"dispensing/header/core/registration.cpp", "DeleteOperatorLine", 1, DELETE_WORK_ROWS},
    {"dispensing/header/core/registration.cpp", "RegisterPrescription", 1, DELETE_WORK_ROWS},
    {"dispensing/header/core/registration.cpp", "RemovePlaceholders", 1, DELETE_WORK_ROWS},
    {"eprescription/healthrecord/core/archive.cpp", "DeleteArchived", 1, DELETE_WITH_PARENT},
    {"eprescription/healthrecord/core/lines.cpp", "DeleteLine", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/delivered.cpp", "ClearDeliveredList", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/delivered.cpp", "WithdrawDelivery", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/delivery.cpp", "ClearPackCodes", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/line_edit.cpp", "DeleteLine", 2, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/log_summary.cpp", "TrimSummaryLog", 1,
     "the oldest rows of the service log beyond the length it keeps"},
    {"eprescription/insurer/core/pack_codes.cpp", "ReactivatePackCode", 1, DELETE_JOURNAL},
    {"eprescription/insurer/core/paper.cpp", "RequestSamadCode", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/portal.cpp", "RemovePortalOnlyRows", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/prescription.cpp", "FetchPrescription", 3, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/sessions.cpp", "FindPhysicians", 1, DELETE_WORK_ROWS},
    {"eprescription/insurer/core/simulator.cpp", "Simulator::releaseConfirmation", 1,
     "the demonstration insurer's own record of a confirmation, given up as the insurer gives it up on a withdrawal"},
    {"eprescription/social_security/core/barcodes.cpp", "ApplyRelease", 1, DELETE_JOURNAL},
    {"eprescription/social_security/core/barcodes.cpp", "DeleteRecordedBarcode", 1, DELETE_WORK_ROWS},
    {"eprescription/social_security/core/removal_eligibility.cpp", "DeleteSaved", 1, DELETE_JOURNAL},
    {"eprescription/social_security/core/work_lines.cpp", "DeleteLine", 1, DELETE_WORK_ROWS},
    {"goods/core/price_imports.cpp", "LoadHealthServicesList", 1, "a price list replaced whole by its import"},
    {"goods/core/stock_documents.cpp", "DeleteWorkLine", 1, DELETE_WORK_ROWS},
    {"hospital/sheet/core/lots.cpp", "RewriteLots", 3, DELETE_DOCUMENT},
    {"hospital/sheet/core/sheet_edit.cpp", "DeleteSheet", 3, DELETE_DOCUMENT},
    {"hospital/sheet/core/sheet_edit.cpp", "DeleteStoredLines", 1, DELETE_DOCUMENT},
    {"hospital/sheet/core/sheet_edit.cpp", "LoadSheetForEdit", 1, DELETE_WORK_ROWS},
    {"hospital/sheet/core/sheet_edit.cpp", "ReviewSheet", 1, DELETE_WORK_ROWS},
    {"hospital/sheet/core/sheet_writing.cpp", "DeleteWorkRows", 1, DELETE_WORK_ROWS},
    {"printing/form_positions.cpp", "StorePlace", 1, DELETE_PRINT},
    {"purchases/core/invoice_edit.cpp", "DeletePurchase", 2, DELETE_DOCUMENT},
    {"purchases/core/invoice_edit.cpp", "ReRegisterPurchase", 1, DELETE_DOCUMENT},
    {"purchases/core/purchase_lines.cpp", "ReplaceLine", 1, DELETE_WORK_ROWS},
    {"purchases/core/registration.cpp", "RegisterPurchase", 1, DELETE_WORK_ROWS},
    {"returns/core/return_document.cpp", "DeleteReturn", 2, DELETE_DOCUMENT},
    {"returns/core/return_document.cpp", "ReRegisterReturn", 1, DELETE_DOCUMENT},
    {"till/accounts/core/bank.cpp", "ClearBank", 1,
     "a bank's whole account, by the manager's code, while it holds the number of rows shown"},
    {"till/accounts/core/ledger.cpp", "AccountsMigrations", 2,
     "the schema's upgrade: a supplier's later rows of a name its first row holds, or of a name read alike however "
     "typed, before the name is made unique"},
    {"till/accounts/core/ledger_changes.cpp", "RemoveUnsettledEntry", 1,
     "the unsettled ledger entry of a purchase or return deleted, with its document"},
    {"till/core/payment_record.cpp", "BookMarkedCharge", 1,
     "a card payment's not-booked row on a prescription, turned into its booking when the till books it on that charge"},
    {"till/core/payment_record.cpp", "UnbookCardPaymentsOf", 1,
     "a card payment's booking on a prescription the till booked otherwise, turned into its not-booked row"},
    {"till/core/terminal_settings.cpp", "DeleteCompanies", 2, DELETE_BATCH},
    {"till/core/terminal_settings.cpp", "DeleteTerminals", 2, DELETE_BATCH},
    {"transfers/core/transfer_sheet.cpp", "DeleteTransfer", 2, DELETE_DOCUMENT},
    {"transfers/core/transfer_sheet.cpp", "ReRegisterTransfer", 1, DELETE_DOCUMENT},
    {"triage/core/records.cpp", "DeleteCall", 2, DELETE_WITH_PARENT},
};

// A literal that deletes rows: DELETE FROM in any case.
bool DeletesRows(const QString& text) {
  // The two words may be parted by any white space, a line break included, so a statement laid out
  // over several lines is still matched. The word boundaries keep longer words that merely contain
  // them from matching. The pattern is static, so it is compiled once although it is tried on
  // every literal.
  static const QRegularExpression deletes(QStringLiteral("\\bdelete\\s+from\\b"), QRegularExpression::CaseInsensitiveOption);
  return deletes.match(text).hasMatch();
}

// Checks the search on samples whose answer is known: statements inside macros, in lower case,
// with placeholders and in a raw string, beside texts that must not count.
TEST(DeleteStatements, TheDeletesMatchedInsideLiteralsAreFound) {
  // The samples hold what a simple search for quotes would trip over: a comment that quotes a
  // table name, a digit separator in 1'000, and a character literal that is itself a double quote.
  // The last two hold the word delete without FROM after it, so they give 0.
  const struct {
    const char* source;
    int found;
  } cases[] = {
      {"q(conn, QStringLiteral(\"DELETE FROM \\\"T\\\" WHERE \\\"RID\\\" = ?\"));", 1},
      {"const QString kSql = \"delete from t where a = 1\";", 1},
      {"conn.exec(QStringLiteral(\"DELETE FROM %1 WHERE %2 = ?\").arg(t, k), {key});", 1},
      {"// DELETE FROM \"T\" in a comment\nint a = 1'000;", 0},
      {"auto s = R\"(DELETE\n  FROM \"X\")\"; char q = '\"';", 1},
      {"qWarning(\"delete: %s\", text); auto w = QStringLiteral(\"INSERT\");", 0},
      {"for (const char* w : {\"INSERT\", \"UPDATE\", \"DELETE\"}) {}", 0},
  };
  for (const auto& c : cases) {
    int found = 0;
    // A literal adds at most one, however many statements it holds; the main test counts in the
    // same way.
    for (const testsupport::Literal& l : testsupport::Literals(QString::fromUtf8(c.source)))
      found += DeletesRows(l.text) ? 1 : 0;
    EXPECT_EQ(found, c.found) << c.source;
  }
}

// Gathers the statements found, then the listed ones, and compares them both ways. Mismatches are
// recorded without stopping, so a single run names every entry that has to be added, corrected or
// removed.
TEST(DeleteStatements, EveryDeleteOutsideTheListDeletionRuleIsListedWithItsReason) {
  // A function with several statements has one entry here, with their number as its value.
  QMap<QPair<QString, QString>, int> found;  // (file, definition) -> statements
  int sources = 0;
  for (const testsupport::SourceFile& f : testsupport::ProgramSources(QStringLiteral(PHARMACY_SOURCE_DIR))) {
    ++sources;
    // The file is split once, so that DefinitionOf can find the function around each literal from
    // the literal's line.
    const QStringList lines = f.text.split(u'\n');
    // A key not met before starts at 0, so the first literal found in a function makes its count
    // 1.
    for (const testsupport::Literal& l : testsupport::Literals(f.text))
      if (DeletesRows(l.text)) ++found[{f.path, testsupport::DefinitionOf(lines, l.line)}];
  }
  // Stops here if the directory is wrong or mostly empty; otherwise every listed entry would be
  // reported as gone, hiding the real cause.
  ASSERT_GT(sources, 200) << "the sources are read from " << PHARMACY_SOURCE_DIR;

  QMap<QPair<QString, QString>, int> known;
  for (const KnownDelete& k : kKnownDeletes) {
    ASSERT_GT(QString::fromUtf8(k.reason).size(), 5) << k.file << " " << k.function;
    // Assigned, not added: the entry's number is taken as the function's whole count.
    known[{QString::fromUtf8(k.file), QString::fromUtf8(k.function)}] = k.statements;
  }
  int knownFound = 0;
  // Each function found ends in one of three ways: not listed, listed with another count, or
  // matched. DeleteAdmission is listed with 2, so a third statement there is reported as 3 found
  // and 2 listed.
  for (auto f = found.cbegin(); f != found.cend(); ++f) {
    const auto k = known.constFind(f.key());
    if (k == known.cend()) {
      ADD_FAILURE() << f.key().first.toStdString() << " " << f.key().second.toStdString() << ": " << f.value()
                    << " DELETE statement(s) outside the list deletion rule; delete a listed row through "
                       "db::RowDelete, or list the statement here with its reason";
    } else if (k.value() != f.value()) {
      // A count that went down fails too, so removing one of two statements also means correcting
      // the table.
      ADD_FAILURE() << f.key().first.toStdString() << " " << f.key().second.toStdString() << ": " << f.value()
                    << " DELETE statement(s) found, " << k.value() << " listed";
    } else {
      // Only entries whose count agrees are tallied; the last check relies on this.
      ++knownFound;
    }
  }
  // The loop above sees only functions that still hold a statement. An entry whose function was
  // renamed, moved or lost its last DELETE shows up only here.
  for (auto k = known.cbegin(); k != known.cend(); ++k)
    EXPECT_TRUE(found.contains(k.key())) << k.key().first.toStdString() << " " << k.key().second.toStdString()
                                         << ": listed, but no DELETE is found there any more; take it off the list";
  // With a table of this length, not one agreeing entry points to the scan or the naming of
  // functions rather than to the statements themselves.
  EXPECT_GT(knownFound, 0) << "none of the listed statements was found: the search itself is broken";
}

}  // namespace
