// Every figure of sales, fees and takings is net of customer returns and return sheets,
// because one module says how a sales line counts (common/core/sales_lines.h).  This
// check holds that over the program's sources, so that a report added later is checked
// without anyone listing it:
// - every definition that reads an amount or count column of the registered
//   prescriptions ("C2", "C22") or hospital sheets ("AA2", "AA22"), whether SQL sums it or
//   C++ adds it up, is built with the rule or listed here with its reason;
// - every report layout that prints such columns takes its negated rows from the rule,
//   or is listed here with its reason.
// A listed place that no longer reads those columns, or now goes through the rule, fails
// the check too, so the lists stay the program's own.
#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include "common/core/sales_lines.h"
#include "printing/report_layout.h"
#include "tests/support/source_scan.h"

namespace sales_lines_check {

using testsupport::Literal;
using testsupport::SourceFile;

// The registered documents' tables and their amount and count columns.
const char* const kSalesTables[] = {"C22", "C2", "AA22", "AA2"};
// The names are searched for as whole words, so "NAMBE1" does not count as "NAMBER". A figure
// column that is missing from this array goes unnoticed by both checks, so a new amount or count
// column of these tables has to be added here.
const char* const kFigureColumns[] = {
    // "C22", the prescriptions' lines
    "NAMBER", "SALTOT", "SATOTM", "SALE1T", "SAHMSA", "SAHMBE", "AKHTEL",
    // "C2", the prescriptions
    "JAMBAH", "GHABEL", "HAGHFA", "TAKHFI", "JAMTOT", "MAAZAD", "JAMBEM", "DASTMO",
    // "AA2" and "AA22", the hospital's sheets and their lines
    "AHKTELAF"};
// The names of the rule; a definition that uses one is built with it.
const char* const kRuleNames[] = {"SalesLinesSql",     "IsCustomerReturn", "IsReturnSheet",     "SignedBySaleType",
                                  "SignedBySheetKind", "RowGivesBack",     "SheetKindTakesBoth"};

// Reasons, in words used below.
#define SCHEMA "the tables' own definition or upgrade"
// These reasons are macros that expand to string literals, so they can stand in the constant
// arrays below. The test asks only that a reason be longer than five characters; whether it is
// true is for whoever adds the entry to judge.
#define WRITES "a document's figures written at its registration or correction, computed from its own lines"
#define WORK_ROWS "the operator's work rows of the document being entered, not registered figures"
#define ONE_DOCUMENT "one document's own figures shown, checked or printed as registered, a return as the return it is"
#define CLAIMS "an insurer's claim over insured prescriptions, among which no customer return is"
// Unlike a sum, a list keeps a return as its own row with its registered amount. The sign is
// applied later, when the layout prints the row, and the layout check further down covers that
// half.
#define LIST "a list of documents each shown as registered; a printed list's layout negates a return's by the rule"
#define STOCK_UNDO "the stored count a correction or deletion puts back into stock, exactly as it moved"
#define TILL_ROW "one prescription at the till, its payable as registered (a return's is paid back)"
#define COLUMN_NAMES "the names of one document's columns, read or copied as they stand"
#define OTHER_DOCUMENTS "a purchase invoice's or purchase return's figures, not sales"
// The rule is looked for inside one definition at a time. A definition that takes its figures from
// a neighbour which applied the rule shows no rule name of its own, and so needs an entry with
// this reason.
#define SIGNED_ALREADY "rows whose figures the statement beside it has already counted by the rule"
#define LOTS "one registered sheet's lines of an item split into the lots their units were charged in, the lots adding up to the lines"
#define CARD_LINES "the sales card's lines each as registered, a return's marked; its sums are SumSalesCard's"

// The file and definition together are the key of an entry. The file is the path as the source
// scan gives it, and the definition is the name the scan gives the enclosing code, with its class
// where it has one, as in "TForm29::reopenLines".
struct ListedRead {
  const char* file;
  const char* definition;
  const char* reason;
};
// The order of entries is free, since the test loads them into a map. Renaming a listed function
// or moving its file fails twice: the new place is reported as unlisted and the old entry as
// reading nothing. Change the entry together with the code.
const ListedRead kListedReads[] = {
    {"dispensing/archive/core/archive_filter.cpp", "ArchiveListSql", LIST},
    {"dispensing/archive/core/archive_filter.cpp", "BuildArchiveConditions",
     "an amount typed into the archive's search, compared with each prescription's own"},
    {"dispensing/archive/core/archive_reports.cpp", "OrderWithConsumptionSql",
     "the last purchase line's own count; the lines' count is the caller's, built with the rule"},
    {"dispensing/archive/core/archive_reports.cpp", "PeriodSalesSql",
     "the sales lines each as registered with their sale type, for the sales layouts, which negate by the rule"},
    {"dispensing/archive/core/goods_sales_card.cpp", "SalesCardColumns", CARD_LINES},
    {"dispensing/archive/core/goods_sales_card.cpp", "SalesCardExportColumns", CARD_LINES},
    {"dispensing/archive/core/goods_sales_card.cpp", "listColumns", CARD_LINES},
    {"dispensing/archive/core/prescription_control.cpp", "ControlHeaderColumns", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_control.cpp", "PrepareControlLines", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_control.cpp", "ShareMismatches", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "AmountsOf", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "EditChanged", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "ReadPrescription", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_edit.cpp", "ReadStoredLines", STOCK_UNDO},
    {"dispensing/archive/core/prescription_edit.cpp", "UpdateHeader", WRITES},
    {"dispensing/archive/core/prescription_edit.cpp", "kAmountColumns", COLUMN_NAMES},
    {"dispensing/archive/core/prescription_print_data.cpp", "MakePrintHeader", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_print_data.cpp", "PrintedHeaderColumns", ONE_DOCUMENT},
    {"dispensing/archive/core/prescription_print_data.cpp", "ReadRegisteredPrint", ONE_DOCUMENT},
    {"dispensing/claims/core/claim_selection.cpp", "SelectionStatement", CLAIMS},
    {"dispensing/claims/core/cover_sheets.cpp", "LoadPharmacyData", "the pharmacy's own data row of a cover sheet"},
    {"dispensing/claims/core/cover_sheets.cpp", "SheetRowsQuery", CLAIMS},
    {"dispensing/claims/core/cover_sheets.cpp", "SumSaleType", CLAIMS},
    {"dispensing/claims/core/monthly_list.cpp", "MonthlyListRows", CLAIMS},
    {"dispensing/claims/core/sales_exchange.cpp", "ExchangeHeaderColumns",
     "each prescription sent to the exchange file as registered, its sale type with it"},
    {"dispensing/claims/core/sales_exchange.cpp", "ExchangeLineColumns",
     "each prescription sent to the exchange file as registered, its sale type with it"},
    {"dispensing/claims/core/submission_file.cpp", "BuildSubmissionFile", CLAIMS},
    {"dispensing/core/claimed_lines.cpp", "PriceLinesFromClaim",
     "one sale's lines as registered, each compared with its line in the correction; nothing summed"},
    {"dispensing/core/claimed_lines.cpp", "RegisteredLinesOf",
     "one sale's lines as registered, each compared with its line in the correction; nothing summed"},
    {"dispensing/core/dispensing_demo.cpp", "SeedDispensingDemo", "the demonstration pharmacy's goods, as it is set up"},
    {"dispensing/prescription_print.cpp", "LoadRegisteredPrint", ONE_DOCUMENT},
    {"dispensing/tform29.cpp", "TForm29::buildLinesGrid", WORK_ROWS},
    {"dispensing/tform29.cpp", "TForm29::refreshTodayList", LIST},
    {"dispensing/tform29.cpp", "TForm29::reopenLines", WORK_ROWS},
    {"dispensing/tform29_lines_tools.cpp", "TForm29::Button113Click", WORK_ROWS},
    {"dispensing/tform29_lines_tools.cpp", "TForm29::Button145Click", WORK_ROWS},
    {"dispensing/tform29_prints.cpp", "TForm29::printFromScreen", ONE_DOCUMENT},
    {"dispensing/tform29_totals.cpp", "TForm29::Edit383KeyPress", WORK_ROWS},
    {"dispensing/core/line_store.cpp", "RewriteLine", WORK_ROWS},
    {"eprescription/healthrecord/core/exchange_retrieval.cpp", "LoadLines", ONE_DOCUMENT},
    {"eprescription/healthrecord/core/exchange_retrieval.cpp", "Retrieve", ONE_DOCUMENT},
    {"eprescription/social_security/core/eprescription_schema.cpp", "SavedSql", SCHEMA},
    {"eprescription/social_security/core/eprescription_schema.cpp", "TablesSql", SCHEMA},
    {"eprescription/social_security/core/registration.cpp", "ApplyWriteBack", WORK_ROWS},
    {"eprescription/social_security/core/registration.cpp", "ClearRegistrationShares", WORK_ROWS},
    {"eprescription/social_security/core/registration.cpp", "SaveRegistration", WORK_ROWS},
    {"goods/core/stock_card.cpp", "TurnoverRowsSql", SIGNED_ALREADY},
    {"goods/core/stock_control.cpp", "SummedLine", "which sales lines SQL sums, by their own figures; nothing summed"},
    {"goods/core/stock_control.cpp", "kMovingLine", "which sales lines move stock, by their own count; nothing summed"},
    {"goods/tform91.cpp", "TForm124::editPrice", "a price list's own amount, not sales"},
    {"goods/tform91.cpp", "TForm124::endEdit", "a price list's own amount, not sales"},
    {"hospital/archive/core/archive_search.cpp", "Statement", LIST},
    {"hospital/archive/core/drug_usage.cpp", "DrugUsageLines", LIST},
    {"hospital/reports/core/itemised_sales.cpp", "Ordered", SIGNED_ALREADY},
    {"hospital/reports/core/list_reports.cpp", "GoodsListHeader", "a fee sum handed in, summed by the rule"},
    {"hospital/reports/core/sheet_prints.cpp", "ReadSheetHeader", ONE_DOCUMENT},
    {"hospital/reports/core/sheet_prints.cpp", "RegisteredLinesSql", ONE_DOCUMENT},
    {"hospital/reports/core/sheet_prints.cpp", "StoredSheetPrintHeader", ONE_DOCUMENT},
    {"hospital/reports/core/sheet_prints.cpp", "WorkLinesSql", WORK_ROWS},
    {"hospital/reports/reports_panel.cpp", "ReportsPanel::open",
     "the listed sheets' fees and kinds handed to SumTechnicalFees, which counts them by the rule"},
    {"hospital/sheet/core/line_entry.cpp", "AddSheetLine", WORK_ROWS},
    {"hospital/sheet/core/line_entry.cpp", "CreditReturnLineAgain", WORK_ROWS},
    {"hospital/sheet/core/line_entry.cpp", "PriceColumns", WORK_ROWS},
    {"hospital/sheet/core/line_entry.cpp", "RewriteSheetLine", WORK_ROWS},
    {"hospital/sheet/core/lots.cpp", "InsertLot", LOTS},
    {"hospital/sheet/core/lots.cpp", "RewriteLots", LOTS},
    {"hospital/sheet/core/lots.cpp", "SheetLotMigrations", SCHEMA},
    {"hospital/sheet/core/lots.cpp", "WriteLotsOfLines", LOTS},
    {"hospital/sheet/core/lots.cpp", "kLotsOfSheet", LOTS},
    {"hospital/sheet/core/sheet_edit.cpp", "EditLineColumns", COLUMN_NAMES},
    {"hospital/sheet/core/sheet_edit.cpp", "EditedSheetTotals", WRITES},
    {"hospital/sheet/core/sheet_edit.cpp", "LockedColumns", COLUMN_NAMES},
    {"hospital/sheet/core/sheet_edit.cpp", "LinesAsStored",
     "one stored sheet's lines compared with the operator's work rows of its edit; nothing summed"},
    {"hospital/sheet/core/sheet_edit.cpp", "ReadStoredSheet", ONE_DOCUMENT},
    {"hospital/sheet/core/sheet_edit.cpp", "ReviewLineColumns", COLUMN_NAMES},
    {"hospital/sheet/core/sheet_edit.cpp", "SheetEditMigrations", SCHEMA},
    {"hospital/sheet/core/sheet_totals.cpp", "ReadTotalsLines", WORK_ROWS},
    {"hospital/sheet/quantity_panel.cpp", "QuantityPanel::QuantityPanel", WORK_ROWS},
    {"purchases/core/mdb_exchange_reader.cpp", "MdbExchangeReader::read", OTHER_DOCUMENTS},
    {"purchases/tform5.cpp", "TForm5::showSelectedLine", OTHER_DOCUMENTS},
    {"returns/tform19.cpp", "TForm19::Button1Click", OTHER_DOCUMENTS},
    {"returns/tform19.cpp", "TForm19::Button23Click", OTHER_DOCUMENTS},
    {"till/core/till_booking.cpp", "ConditionalUpdate", TILL_ROW},
    {"dispensing/core/sale_claims.cpp", "KeepClaimedLinesOfEarlierSales",
     "each claimed sale's own lines copied as the insurer's ceiling of that sale; nothing summed"},
    {"dispensing/core/sale_claims.cpp", "ReadClaimOfSale", "one sale's confirmed lines as stored; nothing summed"},
    {"dispensing/core/sale_claims.cpp", "kInsertClaimedLine",
     "the confirmed lines written as the insurer confirmed them for one sale; nothing summed"},
    {"hospital/sheet/core/line_entry.cpp", "ReadStoredLinePrice",
     "one stored sheet line's charged count and price, kept for the units an edit leaves; nothing summed"},
    {"till/core/till_choice.cpp", "ReadHowPaid", "one prescription's till status and stamps, read whole; no figure"},
    {"till/core/till_list.cpp", "CurrentTillRow", TILL_ROW},
    {"till/core/till_list.cpp", "Done", LIST},
    {"till/core/till_list.cpp", "TillListStatement", LIST},
    {"till/tform53.cpp", "TForm53::buildList", LIST},
    {"till/tform53.cpp", "TForm53::buildView", ONE_DOCUMENT},
    {"till/tform53.cpp", "TForm53::print", ONE_DOCUMENT},
    {"till/tform53.cpp", "TForm53::printHeader", ONE_DOCUMENT},
    {"till/tform53.cpp", "TForm53::showView", ONE_DOCUMENT},
};

// Reasons of the layouts.
#define OTHER_ROWS "the rows of purchases, purchase returns or transfers, not sales"
#define PRESCRIPTION_PRINT "one prescription printed as registered (a return prints as the return it is)"
#define SHEET_PRINT "one hospital sheet printed as registered"
// Such a layout must not negate again. If the statement has already counted a return of 3 as -3, a
// second change of sign would print it as 3, like a sale.
#define SIGNED_ROWS "rows whose statement has already counted them by the rule"
#define CLAIM_ROWS "an insurer's claim over insured prescriptions, among which no customer return is"
#define DELETED "a log of deleted documents, each as it was"

// The id is the one under which the report registry knows the layout, and it must match exactly.
struct ListedLayout {
  const char* id;
  const char* reason;
};
// An entry stands only while its layout exists, prints at least one figure column and has no
// negatedRow of its own. Once one of these stops being true, the layout test asks for the entry to
// go.
const ListedLayout kListedLayouts[] = {
    {"FA/A-EN1", OTHER_ROWS},  {"FA/A-F1", OTHER_ROWS},   {"FA/B-EN1", OTHER_ROWS},  {"FA/B-F1", OTHER_ROWS},
    {"FA/A1-EN1", OTHER_ROWS}, {"BA/A-EN1", OTHER_ROWS},  {"BA/A-F1", OTHER_ROWS},   {"BA/B-EN1", OTHER_ROWS},
    {"BA/B-F1", OTHER_ROWS},   {"M/A-EN1", OTHER_ROWS},   {"M/A-F1", OTHER_ROWS},    {"Z/ZFA2", DELETED},
    {"Z/ZBA2", DELETED},       {"Z/ZAA2", DELETED},       {"Z/ZC2", DELETED},
    {"D1/A-EN1", "one goods item's movements, each as it moved beside the stock before and after it; nothing summed"},
    {"D1/B-EN1", "one goods item's movements, each as it moved beside the stock before and after it; nothing summed"},
    {"D/E-EN1", SIGNED_ROWS},  {"D/E-F1", SIGNED_ROWS},
    {"C/A-EN1", PRESCRIPTION_PRINT},     {"C/A-F1", PRESCRIPTION_PRINT},      {"C/AA-EN1", PRESCRIPTION_PRINT},
    {"C/B-EN1", PRESCRIPTION_PRINT},     {"C/B-F1", PRESCRIPTION_PRINT},      {"C/TJ1-F1", PRESCRIPTION_PRINT},
    {"C/TJ1KH-F1", PRESCRIPTION_PRINT},  {"C/KGH1-F1", PRESCRIPTION_PRINT},   {"C/KGH2-F1", PRESCRIPTION_PRINT},
    {"C/KGH2KH-F1", PRESCRIPTION_PRINT}, {"C/MGH1-F1", PRESCRIPTION_PRINT},   {"C/MGH2-F1", PRESCRIPTION_PRINT},
    {"C/KOGH1-F1", PRESCRIPTION_PRINT},  {"C/KOGH2-F1", PRESCRIPTION_PRINT},  {"C/KOGH1KH-F1", PRESCRIPTION_PRINT},
    {"C/KOGH2KH-F1", PRESCRIPTION_PRINT}, {"C/OTC", PRESCRIPTION_PRINT},      {"C/NAFT", PRESCRIPTION_PRINT},
    {"C/MOSHTAREK", PRESCRIPTION_PRINT}, {"C/TK22", PRESCRIPTION_PRINT},      {"S/A-EN1", PRESCRIPTION_PRINT},
    {"S/A-F1", PRESCRIPTION_PRINT},      {"C/printtahvila4", PRESCRIPTION_PRINT},
    {"C/KprinttajvizA5", PRESCRIPTION_PRINT},
    {"C/K-EN1", SIGNED_ROWS},  {"C/K-F1", SIGNED_ROWS},
    {"C/Z-EN1", CLAIM_ROWS},   {"C/Z-EN2", CLAIM_ROWS},   {"C/Z-EN3", CLAIM_ROWS},   {"C/Z-EN4", CLAIM_ROWS},
    {"C/Z-EN5", CLAIM_ROWS},   {"C/Z-EN1NAFT", CLAIM_ROWS}, {"C/Z-EN2NAFT", CLAIM_ROWS},
    {"A/B-EN2", SHEET_PRINT},  {"A/B-EN3", SHEET_PRINT},
    {"A/AAA-EN1", SIGNED_ROWS}, {"A/C-F1", SIGNED_ROWS},  {"A/C-EN1", SIGNED_ROWS},  {"A/C-EN2", SIGNED_ROWS},
    {"A/C-F2", SIGNED_ROWS},   {"A/D-EN1", SIGNED_ROWS},  {"A/D-F1", SIGNED_ROWS},   {"A/G-EN1", SIGNED_ROWS},
    {"A/G-F1", SIGNED_ROWS},   {"A/G-EN2", SIGNED_ROWS},  {"A/G-F2", SIGNED_ROWS},   {"A/H-F1", SIGNED_ROWS},
    {"A/K-EN1", SIGNED_ROWS},  {"A/K-F1", SIGNED_ROWS},
};

// A definition that reads figures of the registered documents.
struct Read {
  QStringList columns;  // the figure columns it names ("*" for every column)
  bool withRule = false;
};

// Literals arrive as they are written in the source, where a quote inside SQL is \". Turning it
// back into a plain quote lets the patterns below look for "C22" as the database would see it.
QString Unescaped(QString literal) { return literal.replace(QStringLiteral("\\\""), QStringLiteral("\"")); }

// The whole name must match, case included, so "C222" or a statement that merely contains "C22" is
// not taken for a table name.
bool IsSalesTable(const QString& name) {
  for (const char* t : kSalesTables)
    if (name == QLatin1String(t)) return true;
  return false;
}

// The constants that name one of the tables ("kSaleLines" = "C22"), by their bare name.
QSet<QString> TableConstants(const QVector<SourceFile>& sources) {
  QSet<QString> out;
  for (const SourceFile& f : sources) {
    const QStringList lines = f.text.split(u'\n');
    // A literal counts only if it consists of nothing but a table name. The name of the definition
    // around it is then what other code would use in its place.
    for (const Literal& l : testsupport::Literals(f.text)) {
      if (!IsSalesTable(l.text)) continue;
      // Keeps the part after the last "::", so a constant qualified as "goods::kSaleLines" is
      // stored as "kSaleLines", the form that can be searched for in other sources.
      const QString definition = testsupport::DefinitionOf(lines, l.line).section(QStringLiteral("::"), -1);
      // The k followed by a capital tells a constant from a function that happens to hold the same
      // literal. The size test comes first because the second character is read right after it.
      if (definition.size() > 1 && definition[0] == u'k' && definition[1].isUpper()) out.insert(definition);
    }
  }
  return out;
}

// Whether a source reads one of the tables: a statement's FROM or JOIN over it (not a
// DELETE), or a statement over a table given in its place ("FROM %1") in a source that
// names one of them as a table (its bare name on a line about a table) or by a constant
// naming it.
bool ReadsSalesTables(const SourceFile& f, const QVector<Literal>& literals, const QSet<QString>& constants) {
  // The closing quote belongs to the pattern, so "C222" does not match as "C22". The optional
  // first group catches a DELETE in front of FROM, and the loop below uses it to pass over
  // deletions.
  static const QRegularExpression from(QStringLiteral("(DELETE\\s+)?\\b(FROM|JOIN)\\s+\"(C22|C2|AA22|AA2)\""),
                                       QRegularExpression::CaseInsensitiveOption);
  // Matches a table put in later, either bare as in FROM %1 or quoted as in FROM "%2".
  static const QRegularExpression placeholder(QStringLiteral("\\b(FROM|JOIN)\\s+\"?%\\d"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression aboutTable(QStringLiteral("table"), QRegularExpression::CaseInsensitiveOption);
  const QStringList lines = f.text.split(u'\n');
  // Both flags are gathered over the whole source, because the table's name and the statement with
  // the placeholder are often separate literals. Neither is enough alone: a name without such a
  // statement reads nothing, and a placeholder without a name could stand for some other table.
  bool named = false, tableGiven = false;
  for (const Literal& l : literals) {
    const QString text = Unescaped(l.text);
    // Literal lines count from 1 and the list from 0. value() gives an empty string for an index
    // out of range, so a line number that does not fit simply fails to match.
    named = named || (IsSalesTable(l.text) && aboutTable.match(lines.value(l.line - 1)).hasMatch());
    tableGiven = tableGiven || placeholder.match(text).hasMatch();
    // All matches of the literal are tried, so a deletion at the front does not hide a later
    // SELECT over the same tables.
    auto it = from.globalMatch(text);
    while (it.hasNext())
      if (it.next().captured(1).isEmpty()) return true;
  }
  // Without a placeholder statement the constants cannot change the answer, so the search for them
  // is skipped.
  if (!tableGiven) return false;
  for (const QString& c : constants)
    named = named || QRegularExpression(QStringLiteral("\\b%1\\b").arg(c)).match(f.text).hasMatch();
  return named;
}

// The figure columns a text names, as whole words; "*" for a statement of every column.
QStringList FiguresNamed(const QString& text) {
  // Names come out in the order of kFigureColumns, not of the text, and once each however often
  // they occur. The expected strings in the test below depend on that order.
  QStringList out;
  for (const char* c : kFigureColumns)
    if (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(c))).match(text).hasMatch())
      out << QLatin1String(c);
  // Covers SELECT *, SELECT DISTINCT * and an alias such as t.*. COUNT(*) does not match, because
  // its star follows a bracket, neither SELECT nor a dot; counting rows reads no figure.
  static const QRegularExpression star(QStringLiteral("\\bSELECT\\s+(DISTINCT\\s+)?\\*|\\b\\w+\\.\\*"),
                                       QRegularExpression::CaseInsensitiveOption);
  if (star.match(text).hasMatch()) out << QStringLiteral("*");
  return out;
}

// Compares the whole text with one column, for names passed alone to a row. FiguresNamed is the
// counterpart that searches inside longer statements.
bool IsFigureColumn(const QString& name) {
  for (const char* c : kFigureColumns)
    if (name == QLatin1String(c)) return true;
  return false;
}

// A figure read by name from a row in C++ (a dataset's or a query's value, a row's text):
// the column's bare name on a line that reads a row.
bool ReadsRowFigure(const Literal& l, const QStringList& lines) {
  // These calls take a value or a position out of a row. A call such as insert( is left out on
  // purpose: it puts a figure somewhere and does not read one. The bracket is required, so a
  // variable merely called text does not match.
  static const QRegularExpression rowRead(QStringLiteral("\\b(value|valueAt|fieldIndex|text|number)\\("));
  // Only the line on which the literal stands is examined, so the call and the column name have to
  // share a line to be recognised.
  return IsFigureColumn(l.text) && rowRead.match(lines.value(l.line - 1)).hasMatch();
}

// (file, definition) -> what it reads, over the program's sources: the statements of the
// sources that read the tables, and the figures C++ reads from rows by name anywhere.
QMap<QPair<QString, QString>, Read> FigureReads(const QVector<SourceFile>& sources) {
  // Collected over all sources before the loop, since a constant may be defined in one file and
  // used in the statements of another.
  const QSet<QString> constants = TableConstants(sources);
  QStringList ruleNames;
  for (const char* n : kRuleNames) ruleNames << QLatin1String(n);
  // Builds one pattern of the form \b(A|B|C)\b, so a longer identifier that merely contains a rule
  // name does not pass for it.
  const QRegularExpression rule(QStringLiteral("\\b(%1)\\b").arg(ruleNames.join(u'|')));
  QMap<QPair<QString, QString>, Read> out;
  for (const SourceFile& f : sources) {
    // The prefix ends in a dot, so it covers the header and the implementation but not another
    // file whose name merely begins the same way.
    if (f.path.startsWith(QLatin1String("common/core/sales_lines."))) continue;  // the rule itself
    const QVector<Literal> literals = testsupport::Literals(f.text);
    // Decided for the source as a whole. Once a file reads the tables, all its literals are
    // searched, because a column list is often a separate literal from the FROM that uses it. In
    // other files only names read from a row on the same line are taken.
    const bool readsTables = ReadsSalesTables(f, literals, constants);
    const QStringList lines = f.text.split(u'\n');
    // Gives the enclosing definition for each line by index. The loops below use that index both
    // for literals and for code lines, so the two maps share their keys.
    const QStringList definitions = testsupport::DefinitionsByLine(lines);
    QMap<QString, QString> textOf;  // definition -> its literals that read figures
    // A newline is added after each literal, so the end of one and the start of the next cannot
    // join into a word that neither contains.
    for (const Literal& l : literals)
      if (readsTables || ReadsRowFigure(l, lines)) textOf[definitions.value(l.line - 1)] += Unescaped(l.text) + u'\n';
    // The rule is searched for in the whole code of the definition, not in its literals, because
    // C++ calls it by name and the SQL text it returns never shows that name in the source.
    QMap<QString, QString> codeOf;  // definition -> its lines
    for (int i = 0; i < lines.size(); ++i) codeOf[definitions[i]] += lines[i] + u'\n';
    for (auto d = textOf.cbegin(); d != textOf.cend(); ++d) {
      const QStringList columns = FiguresNamed(d.value());
      // Must come before the entry is made below: operator[] would create an empty one, and the
      // test takes the mere presence of a key as proof that the place reads figures.
      if (columns.isEmpty()) continue;
      Read& r = out[{f.path, d.key()}];
      r.columns = columns;
      r.withRule = rule.match(codeOf.value(d.key())).hasMatch();
    }
  }
  return out;
}

// Tries the three searches on small samples first. A search that quietly matched too little would
// make the check over the real sources worthless, so the near misses here matter as much as the
// hits.
TEST(SalesLinesCheck, TheReadsOfFiguresAreFoundInsideLiterals) {
  const struct {
    const char* text;
    // The expected names joined with commas, in the order of kFigureColumns; empty when nothing
    // should be found.
    const char* columns;
  } cases[] = {
      {"SELECT SUM(\"NAMBER\") FROM \"C22\"", "NAMBER"},
      {"SELECT l.\"NAMBER\", l.\"SALTOT\", h.\"NOEFRO\" FROM", "NAMBER,SALTOT"},
      {"SELECT * FROM \"C2\" WHERE \"TARIKS\" = :d", "*"},
      {"SELECT t.*, ROW_NUMBER() OVER (ORDER BY x)", "*"},
      {"GHABEL", "GHABEL"},
      {"SELECT \"NAMBE1\", \"ASALTO\", \"SALE1\" FROM", ""},
      {"SELECT COUNT(*) FROM \"C2\"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FiguresNamed(QString::fromUtf8(c.text)).join(u','), QString::fromUtf8(c.columns)) << c.text;

  // A source reads the tables through a statement, a bare name or a constant naming one;
  // a deletion alone does not read them.
  const QSet<QString> constants = {QStringLiteral("kSaleLines")};
  // Each sample is C++ source inside a C++ string, so its SQL quotes are escaped twice. Once
  // compiled, one level is left, which is what the scan meets in a real file and what Unescaped
  // removes.
  const struct {
    const char* source;
    bool reads;
  } sources[] = {
      {"q(conn, QStringLiteral(\"SELECT \\\"GHABEL\\\" FROM \\\"C2\\\" WHERE 1 = 1\"));", true},
      {"q(conn, \"SELECT 1 FROM \\\"X\\\" l JOIN \\\"AA22\\\" s ON s.a = l.a\");", true},
      {"st.table = QStringLiteral(\"C2\"); sql = \"SELECT %1 FROM \\\"%2\\\"\";", true},
      {"aggregate(kSaleLines, QStringLiteral(\"SALTOT\")); sql = \"SELECT %1 FROM %2\";", true},
      {"Columns({\"AA\", \"AA1\", \"AA2\"}, \"VARCHAR(50)\"); sql = \"SELECT * FROM \\\"T\\\"\";", false},
      {"conn.exec(\"DELETE FROM \\\"C22\\\" WHERE \\\"NUMFA\\\" = ?\");", false},
      {"q(conn, \"SELECT \\\"NAMBER\\\" FROM \\\"C222\\\"\");", false},
  };
  for (const auto& s : sources) {
    // The path is a dummy; ReadsSalesTables looks at the text alone.
    const SourceFile f{QStringLiteral("x.cpp"), QString::fromUtf8(s.source)};
    EXPECT_EQ(ReadsSalesTables(f, testsupport::Literals(f.text), constants), s.reads) << s.source;
  }

  // A figure C++ reads from a row by its name, wherever the row comes from.
  const struct {
    // The two negative samples fail for different reasons: "NAMBE1" is read from a row but is no
    // figure column, while "GHABEL" is one but is being inserted, not read.
    const char* source;
    bool reads;
  } rows[] = {
      {"const int fee = list->fieldIndex(QStringLiteral(\"HAGHFA\"));", true},
      {"sum += rows.valueAt(r, \"GHABEL\").toLongLong();", true},
      {"const qint64 n = q.value(QStringLiteral(\"NAMBE1\")).toLongLong();", false},
      {"v.insert(QStringLiteral(\"GHABEL\"), payable);", false},
  };
  for (const auto& r : rows) {
    const QString text = QString::fromUtf8(r.source);
    bool reads = false;
    // A sample counts as reading if one of its literals does, in the same way as FigureReads picks
    // literals from a file that does not read the tables.
    for (const Literal& l : testsupport::Literals(text)) reads = reads || ReadsRowFigure(l, text.split(u'\n'));
    EXPECT_EQ(reads, r.reads) << r.source;
  }
}

// Compares the scan with the list in both directions. The first loop finds places that are neither
// built with the rule nor listed, and listed places that now use the rule; the second finds
// entries whose place reads no figure any more.
TEST(SalesLinesCheck, EveryReadOfSalesFiguresIsBuiltWithTheRuleOrListedWithItsReason) {
  const QVector<SourceFile> sources = testsupport::ProgramSources(QStringLiteral(PHARMACY_SOURCE_DIR));
  // Stops here if the directory is wrong or nearly empty. Otherwise the second loop would report
  // the listed places as stale one by one and bury the real cause.
  ASSERT_GT(sources.size(), 200) << "the sources are read from " << PHARMACY_SOURCE_DIR;
  const QMap<QPair<QString, QString>, Read> reads = FigureReads(sources);

  QMap<QPair<QString, QString>, QString> listed;
  // The map has the same key type as the scan's result, so the two can be looked up against each
  // other directly. If a pair is entered twice, the later reason replaces the earlier one.
  for (const ListedRead& l : kListedReads) {
    ASSERT_GT(QString::fromUtf8(l.reason).size(), 5) << l.file << " " << l.definition;
    listed[{QString::fromUtf8(l.file), QString::fromUtf8(l.definition)}] = QString::fromUtf8(l.reason);
  }
  int withRule = 0;
  for (auto r = reads.cbegin(); r != reads.cend(); ++r) {
    const std::string where = (r.key().first + u' ' + r.key().second).toStdString();
    // Going through the rule and being listed exclude each other. Allowing both would let an old
    // entry hide the place again if the rule were later taken out of it.
    if (r.value().withRule) {
      ++withRule;
      EXPECT_FALSE(listed.contains(r.key())) << where << ": goes through the rule now; take it off the list";
    } else if (!listed.contains(r.key())) {
      // A non-fatal failure, so one run names all the places that need attention and not just the
      // first.
      ADD_FAILURE() << where << " reads " << r.value().columns.join(QStringLiteral(", ")).toStdString()
                    << " of the registered prescriptions or sheets around the rule of common/core/sales_lines.h; "
                       "count the lines through it, or list the place here with its reason";
    }
  }
  for (auto l = listed.cbegin(); l != listed.cend(); ++l)
    EXPECT_TRUE(reads.contains(l.key())) << (l.key().first + u' ' + l.key().second).toStdString()
                                         << ": listed, but it reads no figure of those tables any more; "
                                            "take it off the list";
  // If the rule's functions were renamed without changing kRuleNames, places built with it would
  // all show up above as unlisted. This count then points to the search as the cause, not to those
  // places.
  EXPECT_GT(withRule, 5) << "hardly any place goes through the rule: the search itself is broken";
}

// A row of a layout's data, by column name.
class Row : public printing::RowView {
 public:
  // Takes the map by value and moves it in, so a Row owns its data and does not depend on the
  // sample it was made from.
  explicit Row(QVariantMap values) : values_(std::move(values)) {}
  // A column the map lacks gives an invalid QVariant, which reads as an empty string. That is how
  // the sample row without any columns stands for data that carries neither a sale type nor a
  // sheet kind.
  QVariant value(const QString& column) const override { return values_.value(column); }

 private:
  QVariantMap values_;
};

// Whether a layout prints the figure columns of those tables among its rows.
QStringList PrintedFigures(const printing::ReportLayout& l) {
  QStringList out;
  for (const printing::LayoutColumn& c : l.columns) {
    // Only columns printed as money or as a count have a sign to turn. A figure column shown as
    // another kind of value does not make the layout subject to the rule.
    if (c.kind != printing::ValueKind::Money && c.kind != printing::ValueKind::Count) continue;
    for (const char* f : kFigureColumns)
      if (c.column.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) out << c.column;
  }
  // The names keep the layout's own spelling and order. The comparison above ignores case, unlike
  // the search through the sources, so a layout may spell a column in small letters and still be
  // found.
  return out;
}

// Works on the registered layouts themselves, not on their source text. One that prints figures
// must either have a negatedRow that agrees with the rule on the sample rows or be listed, but not
// both.
TEST(SalesLinesCheck, EveryLayoutOverSalesFiguresNegatesByTheRuleOrIsListedWithItsReason) {
  // Rows of every kind the layouts meet: the sale types of returns and of sales, the
  // sheet kinds, and rows that carry neither.
  const QVector<QVariantMap> rows = {
      {{"NOEFRO", QStringLiteral("مرجوعي100")}}, {{"NOEFRO", QStringLiteral("مرجوعي30")}},
      {{"NOEFRO", QStringLiteral("مرجوعي50")}},  {{"NOEFRO", QStringLiteral("آزاد")}},
      {{"NOEFRO", QStringLiteral("OTC")}},        {{"NOEFRO", QString()}},
      {{"MARJOO", QStringLiteral("مرجوعي")}},    {{"MARJOO", QStringLiteral(" مرجوعي ")}},
      {{"MARJOO", QStringLiteral("عادي")}},      {},
  };
  QMap<QString, QString> listed;
  for (const ListedLayout& l : kListedLayouts) {
    ASSERT_GT(QString::fromUtf8(l.reason).size(), 5) << l.id;
    listed[QString::fromUtf8(l.id)] = QString::fromUtf8(l.reason);
  }
  const printing::ReportRegistry& reports = printing::Reports();
  int negating = 0;
  for (const QString& id : reports.ids()) {
    // The id comes from the registry itself, so find() has a layout to return and the pointer can
    // be dereferenced at once. The last loop, whose ids come from the list, compares with nullptr
    // instead.
    const printing::ReportLayout& l = *reports.find(id);
    const QStringList figures = PrintedFigures(l);
    // A layout without figures is left at this point, so its negatedRow, if it has one, is not
    // examined.
    if (figures.isEmpty()) {
      EXPECT_FALSE(listed.contains(id)) << id.toStdString() << ": listed, but it prints no figure of those rows";
      continue;
    }
    // Tests whether a function has been set, not its result; the result for a row is asked for
    // below.
    if (l.negatedRow) {
      ++negating;
      EXPECT_FALSE(listed.contains(id)) << id.toStdString() << ": negates by the rule now; take it off the list";
      // Two functions cannot be compared for being the same, so their answers are compared row by
      // row. A difference shows only if some sample brings it out, so a new sale type or sheet
      // kind that the rule treats specially needs a row in the samples above.
      for (const QVariantMap& values : rows) {
        const Row row(values);
        // The rule asks for columns by name through this small function, so it sees exactly the
        // values that the layout's own negatedRow receives from the same Row.
        const bool byRule = common::RowGivesBack([&](const QString& c) { return row.value(c); });
        EXPECT_EQ(l.negatedRow(row), byRule)
            << id.toStdString() << ": its negated rows are not the rule's, for " << values.value("NOEFRO").toString().toStdString()
            << values.value("MARJOO").toString().toStdString();
      }
    } else if (!listed.contains(id)) {
      ADD_FAILURE() << id.toStdString() << " prints " << figures.join(QStringLiteral(", ")).toStdString()
                    << " without negating the rows the rule gives back; set its negatedRow from "
                       "common::RowGivesBack, or list it here with its reason";
    }
  }
  // The loop over registered ids cannot meet an entry whose layout was removed or renamed, so the
  // list is walked once more from its own side.
  for (auto l = listed.cbegin(); l != listed.cend(); ++l)
    EXPECT_NE(reports.find(l.key()), nullptr) << l.key().toStdString() << ": listed, but there is no such layout";
  // At least four layouts must have gone through the comparison with the rule, so the test cannot
  // pass merely because layouts were all listed and none was compared.
  EXPECT_GT(negating, 3);
}

}  // namespace sales_lines_check
