// Every row an operator changed on screen (a list, a grid, a form showing a stored row) is
// written through db::RowEdit, which writes no statement of its own text.  So every other
// UPDATE in the program's sources is one with a reason of its own (a counter, stock, a
// journal, the operator's own work rows ...), listed here by file and function.  A new
// UPDATE anywhere fails this test until it goes through the rule or is listed with its
// reason; a listed one that is gone fails it too, so the list stays the program's own.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include "tests/support/source_scan.h"

namespace {


// Reads the program's sources as text and compares the string literals that write rows with a
// table of expected ones; no database is opened and no statement is run. Literals cuts a source
// into its string literals, WritesRows decides for each whether it is an update, and DefinitionOf
// names the function or constant it stands in. The pair of file and definition is the key on both
// sides, and the number of such literals is the value. One test tries the matching on short fixed
// fragments, the other runs it over the real sources and compares in both directions. The tests
// share only the table and need no order between them.
struct KnownUpdate {
  // Compared as a whole string with the path the scan gives, so it is written from the top of the
  // source tree with forward slashes. A file that is moved needs its entries changed here.
  const char* file;
  // The bare name, without parameters: overloads in one file fall under one entry and their counts
  // add up. It may be qualified, as RowEdit::write is, or name a constant that holds the
  // statement, as kSetValues does.
  const char* function;
  // How many literals of the definition WritesRows accepts, not how many statements run. A literal
  // holding two updates counts once, and one that merely recognises a write counts too, as in
  // Writes of db/connection.cpp. Only this number is compared, never the statement's text, so read
  // the reason again when a listed statement is rewritten.
  int statements;
  // For the reader of the table: the test checks its length alone and does not print it. The
  // macros below expand to plain string literals, so an entry may equally carry words of its own.
  const char* reason;
};

// Reasons, in words used below.
#define COUNTER "a counter or number taken under its own lock"
#define STOCK "stock figures moved by a document, computed from the stored rows"
// These rows need no check against a competing change, because they belong to one operator. An
// update of rows that several workstations can edit does not fit this reason.
#define WORK_ROWS "the operator's own work rows (OPRUID), which no other workstation edits"
#define DOCUMENT "a document written under its edit hold, its figures recomputed from the stored rows"
#define MARK "a mark or state set by the program on its own rows, not a value typed over a read row"
#define BATCH "one statement over many rows (an import, a recomputation, a reset), no row as read"
#define SETTING "the one row of a setting or option table, written as a whole setting"
#define JOURNAL "an outside service's journal or payment record, moved from state to state"
#define SCHEMA "the schema's own upgrade or its data conversion"
// The one shared reason that covers a row edited on screen yet not written through db::RowEdit. It
// holds only while the statement itself compares the old values; an update by key alone would
// overwrite what someone else stored in the meantime.
#define CONDITIONED "an edited row written only while the changed columns still hold what was read, under the row's lock"

// One row for each definition, with the total of its literals. The order of the rows has no
// effect, since the test loads them into a map; keeping them by path just makes an entry easy to
// find.
const KnownUpdate kKnownUpdates[] = {
    {"app/core/stock_zeroing.cpp", "DeactivateGoodsWithoutStock", 1, BATCH},
    {"app/core/user_admin.cpp", "SetAccessCode", 1, SETTING},
    {"app/core/users.cpp", "SetPassword", 1, "a user's password, set by its owner or the manager, never shown"},
    {"clinic/core/desk.cpp", "Announce", 1, MARK},
    {"clinic/core/desk.cpp", "MarkVisitedByPage", 1, MARK},
    {"clinic/core/desk.cpp", "SetVisitState", 1, MARK},
    {"clinic/core/patient_files.cpp", "StoreAutomaticNumbering", 1, SETTING},
    {"clinic/core/patient_files.cpp", "StoreLastFileNumber", 1, COUNTER},
    {"clinic/core/personnel.cpp", "upsert", 1, "an import of the insurer's personnel list"},
    {"clinic/core/receipts.cpp", "AddWorkGroupAmount", 2, "an amount added to a running total"},
    {"clinic/core/receipts.cpp", "MarkDelivered", 2, MARK},
    {"clinic/core/receipts.cpp", "MarkReceived", 1, MARK},
    {"clinic/core/receipts.cpp", "RemoveFeeRow", 1, "an amount taken from a running total"},
    {"clinic/core/service_documents.cpp", "RegisterServicesDocument", 1, DOCUMENT},
    {"clinic/core/services_catalogue.cpp", "RecomputeTariffs", 1, BATCH},
    {"db/column_widths.cpp", "parseWrite", 1, "the width check recognising a write statement"},
    {"db/connection.cpp", "Writes", 1, "the count of writes recognising a write statement"},
    {"db/counters.cpp", "CommitWithNextNumber", 3, COUNTER},
    {"db/counters.cpp", "NextDocumentNumber", 1, COUNTER},
    {"db/counters.cpp", "NextWrappingNumber", 1, COUNTER},
    {"db/line_numbers.cpp", "RenumberOperatorRows", 1, WORK_ROWS},
    {"db/row_edit.cpp", "RowEdit::write", 1, "the rule itself"},
    {"db/schema.cpp", "UpgradeSchema", 1, SCHEMA},
    {"db/settings.cpp", "WriteSetting", 1, SETTING},
    {"dispensing/archive/core/edit_lock.cpp", "PrescriptionEditLock::HeldElsewhere", 1,
     "the holder's row written and rolled back, to wait for a claim under way elsewhere"},
    {"dispensing/archive/core/edit_lock.cpp", "PrescriptionEditLock::claim", 1,
     "the name of a correction's holder, written with the hold it names"},
    {"dispensing/archive/core/prescription_edit.cpp", "LoadPrescription", 1, WORK_ROWS},
    {"dispensing/archive/core/prescription_edit.cpp", "ReRegisterPrescription", 4, DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "UpdateHeader", 1, DOCUMENT},
    {"dispensing/archive/core/print_options_store.cpp", "StorePrintOptions", 1, SETTING},
    {"dispensing/claims/core/claims_schema.cpp", "separateDuplicateSaleTypes", 2, SCHEMA},
    {"dispensing/claims/core/contracts.cpp", "EditContract", 1,
     "the coverage rows follow a sale type's new name, after its own row is written through the rule"},
    {"dispensing/claims/core/cover_sheets.cpp", "StorePharmacyField", 1, SETTING},
    {"dispensing/claims/core/coverage_lists.cpp", "kSetValues", 1, "a coverage list's import, row by row from the insurer's file"},
    {"dispensing/claims/core/insurance_report.cpp", "NumberReportPages", 1, MARK},
    {"dispensing/core/claimed_lines.cpp", "PriceLinesFromClaim", 3, WORK_ROWS},
    {"dispensing/core/dispensing_options.cpp", "StoreSpecialFee", 1, SETTING},
    {"dispensing/core/dispensing_options.cpp", "StoreStockKeepingOption", 1, SETTING},
    {"dispensing/core/dispensing_options.cpp", "StoreWorkstationHeaderOption", 1, SETTING},
    {"dispensing/core/followup_marks.cpp", "StoreFollowUpMarks", 1, CONDITIONED},
    {"dispensing/core/line_correction.cpp", "CorrectLine", 1, WORK_ROWS},
    {"dispensing/core/line_store.cpp", "RenumberLines", 1, WORK_ROWS},
    {"dispensing/core/line_store.cpp", "RewriteLine", 1, WORK_ROWS},
    {"dispensing/core/line_tools.cpp", "MoveLastLine", 1, WORK_ROWS},
    {"dispensing/core/paper_reconciliation.cpp", "ReconcilePaperPrescription", 1, WORK_ROWS},
    {"dispensing/core/paper_reconciliation.cpp", "WriteLineInstruction", 1, WORK_ROWS},
    {"dispensing/core/tracking_code.cpp", "StoreTrackingCode", 1, WORK_ROWS},
    {"dispensing/header/core/fee_settings.cpp", "StoreChecked", 1, SETTING},
    {"dispensing/header/core/header_schema.cpp", "DispensingHeaderMigrations", 3, SCHEMA},
    {"dispensing/header/core/registration.cpp", "DeleteOperatorLine", 1, WORK_ROWS},
    {"dispensing/header/core/registration.cpp", "RemovePlaceholders", 1, WORK_ROWS},
    {"dispensing/header/core/sale_lines.cpp", "MoveSaleStock", 1, STOCK},
    {"eprescription/core/service_journal.cpp", "Accept", 1, JOURNAL},
    {"eprescription/core/service_journal.cpp", "BeginRow", 1, JOURNAL},
    {"eprescription/core/service_journal.cpp", "Drop", 1, JOURNAL},
    {"eprescription/core/service_journal.cpp", "Move", 1, JOURNAL},
    {"eprescription/core/service_journal.cpp", "ReleaseByIdentifier", 1, JOURNAL},
    {"eprescription/core/service_journal.cpp", "ReleaseRequest", 1, JOURNAL},
    {"eprescription/healthrecord/core/exchange_log.cpp", "RecordLatestAcceptance", 1, JOURNAL},
    {"eprescription/healthrecord/core/archive.cpp", "BringBack", 1, WORK_ROWS},
    {"eprescription/healthrecord/core/lines.cpp", "CopyKeys", 1, WORK_ROWS},
    {"eprescription/healthrecord/core/lines.cpp", "SetLineValue", 1, WORK_ROWS},
    {"eprescription/healthrecord/core/lines.cpp", "numberLines", 1, WORK_ROWS},
    {"eprescription/insurer/core/delivered.cpp", "Unconfirm", 1, JOURNAL},
    {"eprescription/insurer/core/delivered.cpp", "UpdateItem", 1, WORK_ROWS},
    {"eprescription/insurer/core/delivery.cpp", "ComputeTotals", 1, WORK_ROWS},
    {"eprescription/insurer/core/delivery.cpp", "ConfirmPrescription", 1, JOURNAL},
    {"eprescription/insurer/core/hand_back.cpp", "WriteHandBack", 2, WORK_ROWS},
    {"eprescription/insurer/core/line_edit.cpp", "RecheckLine", 1, WORK_ROWS},
    {"eprescription/insurer/core/line_edit.cpp", "StoreLineText", 1, WORK_ROWS},
    {"eprescription/insurer/core/lookups.cpp", "LookUpLine", 2, WORK_ROWS},
    {"eprescription/insurer/core/lookups.cpp", "SubstituteCode", 1, WORK_ROWS},
    {"eprescription/insurer/core/paper.cpp", "ConfirmPaperPrescription", 1, JOURNAL},
    {"eprescription/insurer/core/paper.cpp", "MarkRuralLines", 1, WORK_ROWS},
    {"eprescription/insurer/core/paper.cpp", "RequestSamadCode", 1, WORK_ROWS},
    {"eprescription/insurer/core/portal.cpp", "ComparePortalResult", 1, WORK_ROWS},
    {"eprescription/insurer/core/runs.cpp", "CheckingRun::runLine", 1, WORK_ROWS},
    {"eprescription/insurer/core/runs.cpp", "ChooseBrand", 1, WORK_ROWS},
    {"eprescription/insurer/core/work_lines.cpp", "WriteLineColumns", 1, WORK_ROWS},
    {"eprescription/social_security/core/barcodes.cpp", "SetRecordedBarcodeField", 1, WORK_ROWS},
    {"eprescription/social_security/core/hand_back.cpp", "WriteHandBack", 2, WORK_ROWS},
    {"eprescription/social_security/core/paper.cpp", "ApplyPaperAnswer", 2, WORK_ROWS},
    {"eprescription/social_security/core/paper.cpp", "SetUseField", 1, WORK_ROWS},
    {"eprescription/social_security/core/registration.cpp", "ApplyWriteBack", 1, WORK_ROWS},
    {"eprescription/social_security/core/registration.cpp", "ClearRegistrationShares", 1, WORK_ROWS},
    {"eprescription/social_security/core/token.cpp", "SaveCredential", 1, SETTING},
    {"eprescription/social_security/core/work_lines.cpp", "ApplyShares", 1, WORK_ROWS},
    {"eprescription/social_security/core/work_lines.cpp", "SetRequestedCount", 1, WORK_ROWS},
    {"goods/core/goods_schema.cpp", "GoodsMigrations", 1, SCHEMA},
    {"goods/core/dosage_texts.cpp", "update", 1, BATCH},
    {"goods/core/goods_item.cpp", "ToggleGoodsMark", 1, MARK},
    {"goods/core/goods_item.cpp", "saveGoodsEdit", 1, CONDITIONED},
    {"goods/core/national_list.cpp", "MatchNationalList", 2, BATCH},
    {"goods/core/national_list.cpp", "ResetNationalCodes", 2, BATCH},
    {"goods/core/order_quantities.cpp", "RunOrderQuantities", 1, BATCH},
    {"goods/core/price_imports.cpp", "CopyApprovedPrices", 1, BATCH},
    {"goods/core/price_imports.cpp", "LoadHealthServicesList", 2, BATCH},
    {"goods/core/price_imports.cpp", "SetSalePriceForAll", 1, BATCH},
    {"goods/core/price_log.cpp", "ChangeGoodsPrice", 1, "one price set and logged under the row's lock, the old price read there"},
    {"goods/core/stock.cpp", "ApplyStockMovesToSelection", 1, STOCK},
    {"goods/core/stock.cpp", "LockStockPlan", 1, STOCK},
    {"goods/core/stock.cpp", "writeLevels", 1, STOCK},
    {"goods/core/stock_control.cpp", "CopyCosmeticPrices", 1, BATCH},
    {"goods/core/stock_correction.cpp", "CorrectStock", 1, CONDITIONED},
    {"goods/core/stock_documents.cpp", "CopyStoredLinesToWork", 1, WORK_ROWS},
    {"goods/core/stock_documents.cpp", "NeverEditedMarkSql", 1, SCHEMA},
    {"goods/core/stock_taking.cpp", "TakeStockAfter", 1, BATCH},
    {"hospital/admission/core/stays.cpp", "Discharge", 3, DOCUMENT},
    {"hospital/admission/core/stays.cpp", "ReopenStay", 3, DOCUMENT},
    {"hospital/admission/core/stays.cpp", "SaveStayEdit", 5,
     "the stay's empty optional fields stored as \"-\", its header copied to its sheets and their lines' "
     "coverage marks, after the stay's own row is written through the rule"},
    {"hospital/admission/core/stays.cpp", "SetCalculated", 1, MARK},
    {"hospital/admission/core/stays.cpp", "freeFileNumber", 1, COUNTER},
    {"hospital/admission/core/stays.cpp", "takeFileNumber", 1, COUNTER},
    {"hospital/sheet/core/line_entry.cpp", "UpdateWorkRow", 1, WORK_ROWS},
    {"hospital/sheet/core/lots.cpp", "RewriteLots", 1, DOCUMENT},
    {"hospital/sheet/core/sheet_edit.cpp", "UpdateHeader", 1, DOCUMENT},
    {"purchases/core/invoice_edit.cpp", "ReRegisterPurchase", 1, DOCUMENT},
    {"purchases/core/purchase_lines.cpp", "SavePackSize", 1, "a goods row's pack count, written only when it changed"},
    {"purchases/core/registration.cpp", "MoveStock", 3, STOCK},
    {"returns/core/return_document.cpp", "ReRegisterReturn", 1, DOCUMENT},
    {"returns/core/return_schema.cpp", "TablesSql", 1, SCHEMA},
    {"till/accounts/core/bank.cpp", "ReverseBankRow", 2, MARK},
    {"till/accounts/core/bank.cpp", "WithdrawCheque", 1, MARK},
    {"till/accounts/core/ledger.cpp", "AccountsMigrations", 2, SCHEMA},
    {"till/accounts/core/ledger.cpp", "CarryRename", 1,
     "a supplier's new name carried to every row naming it, in the rename's transaction, each document's edition raised"},
    {"till/accounts/core/ledger_book.cpp", "AddTypedEntry", 1, MARK},
    {"till/accounts/core/ledger_book.cpp", "ChangeEntry", 1,
     "the entry's count of edits, moved by one after its texts are written through the rule"},
    {"till/accounts/core/ledger_book.cpp", "DeletePayment", 1, "an amount taken from a running total"},
    {"till/accounts/core/ledger_book.cpp", "LedgerBookMigrations", 3, SCHEMA},
    {"till/accounts/core/ledger_book.cpp", "RecordPayment", 1, "an amount added to a running total"},
    {"till/accounts/core/ledger_changes.cpp", "UpdateUnsettledEntry", 1, DOCUMENT},
    {"till/core/attendance.cpp", "Clock", 1, "the time clock's own events, written by the program"},
    {"till/core/charge_booking.cpp", "RecordRegisteredCharge", 1,
     "the till's stamps on a prescription registered paid by the card charged for it"},
    {"till/core/payment_record.cpp", "RecordAnswer", 1, JOURNAL},
    {"till/core/payment_record.cpp", "BookMarkedCharge", 1, JOURNAL},
    {"till/core/payment_record.cpp", "MarkChargesOfDeletedPrescription", 1, MARK},
    {"till/core/payment_record.cpp", "RecordBooking", 1, JOURNAL},
    {"till/core/payment_record.cpp", "RecordNotBookedOnNone", 1, JOURNAL},
    {"till/core/payment_record.cpp", "UnbookCardPaymentsOf", 1, JOURNAL},
    {"till/core/terminal_settings.cpp", "ChangeCompany", 1,
     "the company's terminals follow its number and name, after its own row is written through the rule"},
    {"till/core/terminal_settings.cpp", "ChooseBank", 2, MARK},
    {"till/core/terminal_settings.cpp", "ChooseCompany", 2, MARK},
    {"till/core/till_booking.cpp", "ConditionalUpdate", 1, "the till's booking of a prescription, once, under its condition"},
    {"transfers/core/transfer_sheet.cpp", "ReRegisterTransfer", 1, DOCUMENT},
    {"triage/core/centre.cpp", "StoreAdvice", 1, SETTING},
    {"triage/core/centre.cpp", "StoreCentre", 1, SETTING},
    {"triage/core/labels.cpp", "CopyReferenceToOrder", 1, "a copy of one record into another, both checked to be there"},
    {"triage/core/visits.cpp", "RegisterVisit", 1, MARK},
};

using testsupport::DefinitionOf;
using testsupport::Literal;
using testsupport::Literals;

// A literal that writes rows: UPDATE in capitals (a lock's "FOR UPDATE" aside), or an
// update ... set written in any case.
bool WritesRows(QString text) {
  // The word boundaries keep out longer words such as UPDATED or LAST_UPDATE, the underscore being
  // a word character. Capitals alone are enough here, with no SET asked for, so a statement put
  // together from pieces is found by the piece that holds its UPDATE.
  static const QRegularExpression capitals(QStringLiteral("\\bUPDATE\\b"));
  // Lower-case "update" is also an ordinary word in messages, so here a later "set" is required:
  // "update t set a = 1" matches, "update: %s" does not. The dot must match line ends as well, or
  // a raw string with UPDATE and SET on different lines would be missed.
  static const QRegularExpression anyCase(QStringLiteral("\\bupdate\\b.*\\bset\\b"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
  // Has to come before the matching, since the capitals pattern would take a row lock for a write.
  // Only the lock's words go: a literal with a real UPDATE beside them still matches by what is
  // left. The text is taken by value so that the caller's literal stays whole.
  text.remove(QStringLiteral("FOR UPDATE"));
  return capitals.match(text).hasMatch() || anyCase.match(text).hasMatch();
}

// Tries the search on sources whose answer is known, so that a change to the patterns or to the
// reading of literals shows here as a wrong count, and not only as a puzzling difference in the
// long list below.
TEST(UpdateStatements, TheWritesMatchedInsideLiteralsAreFound) {
  const struct {
    // C++ source written inside a C++ literal, hence the doubled escapes: the compiler turns \\\"
    // into \", which is what a real source file would contain at that place.
    const char* source;
    // Literals expected to count as writes, not occurrences of the word. The comment with UPDATE
    // in it gives 0, as it is no literal, and the upsert's DO UPDATE SET gives 1, so upserts with
    // that clause must be listed too.
    int found;
  } cases[] = {
      {"q(conn, QStringLiteral(\"UPDATE \\\"T\\\" SET %1 WHERE \\\"RID\\\" = ?\").arg(sets));", 1},
      {"const QString kSql = \"update t set a = 1\";", 1},
      {"auto s = QStringLiteral(\"SELECT * FROM \\\"D\\\" WHERE \\\"COD1\\\" = ? FOR UPDATE\");", 0},
      {"// UPDATE \"T\" SET x = 1 in a comment\nint a = 1'000;", 0},
      {"auto s = R\"(UPDATE \"X\" SET \"A\" = 1)\"; char q = '\"';", 1},
      {"auto s = \"INSERT ... ON CONFLICT (\\\"K\\\") DO UPDATE SET \\\"V\\\" = 1\";", 1},
      {"qWarning(\"update: %s\", text);", 0},
  };
  for (const auto& c : cases) {
    int found = 0;
    for (const Literal& l : Literals(QString::fromUtf8(c.source))) found += WritesRows(l.text) ? 1 : 0;
    EXPECT_EQ(found, c.found) << c.source;
  }
}

// Fills two maps with the same kind of key, one from the sources and one from the table, then
// walks each against the other. The ASSERT checks stop the test where a comparison would mean
// nothing; the differences themselves do not stop it, so one run reports them all.
TEST(UpdateStatements, EveryUpdateOutsideTheListEditRuleIsListedWithItsReason) {
  // A key not yet present starts at 0, so the first literal of a definition makes its count 1. The
  // map is sorted, which groups the failures by file.
  QMap<QPair<QString, QString>, int> found;  // (file, definition) -> statements
  int sources = 0;
  for (const testsupport::SourceFile& f : testsupport::ProgramSources(QStringLiteral(PHARMACY_SOURCE_DIR))) {
    ++sources;
    // DefinitionOf looks a literal's line number up in this list, so it must be split from the
    // very text given to Literals, with empty lines kept; dropping them would shift later literals
    // to the wrong definition.
    const QStringList lines = f.text.split(u'\n');
    for (const Literal& l : Literals(f.text))
      if (WritesRows(l.text)) ++found[{f.path, DefinitionOf(lines, l.line)}];
  }
  // A wrong or half-empty source folder would otherwise report nearly every entry as gone. The
  // floor is strict: 200 sources still fail, 201 pass.
  ASSERT_GT(sources, 200) << "the sources are read from " << PHARMACY_SOURCE_DIR;

  QMap<QPair<QString, QString>, int> known;
  for (const KnownUpdate& k : kKnownUpdates) {
    // Six characters are the least that pass, which refuses an empty or token reason; "the rule
    // itself" has 15.
    ASSERT_GT(QString::fromUtf8(k.reason).size(), 5) << k.file << " " << k.function;
    // Assigned, not added: of two rows for the same definition the later one wins. Splitting a
    // count of 4 into two rows of 2 would leave 2 here and fail as "4 found, 2 listed".
    known[{QString::fromUtf8(k.file), QString::fromUtf8(k.function)}] = k.statements;
  }
  // Counts the entries that agree in both key and number; a definition found with another count is
  // not among them.
  int knownFound = 0;
  for (auto f = found.cbegin(); f != found.cend(); ++f) {
    // Looks the key up without creating it. Indexing with [] would add a missing key with count 0,
    // and the last loop would then treat it as listed.
    const auto k = known.constFind(f.key());
    if (k == known.cend()) {
      // Renaming a listed function or moving its file ends here as well: the new key is reported
      // as unlisted, and the old one by the last loop as gone. Correcting the one entry settles
      // both.
      ADD_FAILURE() << f.key().first.toStdString() << " " << f.key().second.toStdString() << ": " << f.value()
                    << " UPDATE statement(s) outside the list-edit rule; write an edited row through db::RowEdit, "
                       "or list the statement here with its reason";
    } else if (k.value() != f.value()) {
      // Fails in either direction. MoveStock in purchases/core/registration.cpp is listed with 3:
      // a fourth update there needs its reason considered, and a removed one needs the number
      // lowered to 2.
      ADD_FAILURE() << f.key().first.toStdString() << " " << f.key().second.toStdString() << ": " << f.value()
                    << " UPDATE statement(s) found, " << k.value() << " listed";
    } else {
      ++knownFound;
    }
  }
  // The opposite direction, which finds entries left behind after their statement went. It asks
  // only whether the key exists, so a differing count, already reported above, is not reported
  // twice.
  for (auto k = known.cbegin(); k != known.cend(); ++k)
    EXPECT_TRUE(found.contains(k.key())) << k.key().first.toStdString() << " " << k.key().second.toStdString()
                                         << ": listed, but no UPDATE is found there any more; take it off the list";
  // When nothing at all matches, the loop above blames each entry in turn; this message points to
  // the likelier cause, the scan or the matching.
  EXPECT_GT(knownFound, 0) << "none of the listed statements was found: the search itself is broken";
}

}  // namespace
