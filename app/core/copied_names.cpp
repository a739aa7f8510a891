#include "app/core/copied_names.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"

namespace app {

namespace {

// A user's display name, wherever a document, a log, a work table or a print header
// keeps who did it; the till's stamps take the user's name and family apart, and the
// customer list the operator who added the customer.
constexpr int kOperatorWidth = 200;
// A patient's names, insurer and file number as the hospital's stays keep them ("A").
constexpr int kStayTextWidth = 500;
// A patient's names as the dispensing screen's header keeps them ("C2").
constexpr int kPatientNameWidth = 200;
// A supplier's name as the supplier list keeps it ("FROSHA").
constexpr int kSupplierWidth = 200;

}  // namespace

const std::vector<const char*>& OperatorNameColumns() {
  static const std::vector<const char*> names = {"OPRATO", "OPRATOR", "OPERATOR", "OPERATORHAZF", "NUMEOP", "NUMEOV"};
  return names;
}

const std::vector<WidenedColumn>& WidenedNameColumns() {
  static const std::vector<WidenedColumn> columns = {
      // The user's display name.
      {"AA", "OPRATO", kOperatorWidth},
      {"AA2", "NUMEOP", kOperatorWidth},
      {"AA2", "NUMEOV", kOperatorWidth},
      {"AAA", "N", kOperatorWidth},
      {"ANFOLANZA4", "OPRATOR", kOperatorWidth},
      {"ANFOLANZA44", "OPRATOR", kOperatorWidth},
      {"APRIN2", "OPRATO", kOperatorWidth},
      {"APRIN4", "OPRATO", kOperatorWidth},
      {"C", "OPRATO", kOperatorWidth},
      {"C2", "NUMEOV", kOperatorWidth},
      {"C2", "SANDOGOPRATOR", kOperatorWidth},
      {"C2", "SANDOGSAATEND", kOperatorWidth},
      {"CC", "OPRATO", kOperatorWidth},
      {"CINTERNET", "OPRATO", kOperatorWidth},
      {"DPRIN2", "OPRATO", kOperatorWidth},
      {"DPRIN3", "OPRATO", kOperatorWidth},
      {"DPRIN4", "OPRATO", kOperatorWidth},
      {"DPRIN5", "OPRATO", kOperatorWidth},
      {"DPRIN6", "OPRATO", kOperatorWidth},
      {"EHRLINES", "OPRATOR", kOperatorWidth},
      {"FA", "OPRATO", kOperatorWidth},
      {"FAA", "OPRATO", kOperatorWidth},
      {"HESAAB", "NUMEOP", kOperatorWidth},
      {"HESAAB", "OPRATO", kOperatorWidth},
      {"HESSA1", "NUMEOP", kOperatorWidth},
      {"HESSA1", "OPRATO", kOperatorWidth},
      {"P", "OPRATO", kOperatorWidth},
      {"PP", "OPRATO", kOperatorWidth},
      {"PP2", "OPRATO", kOperatorWidth},
      {"ZAA2", "NUMEOP", kOperatorWidth},
      {"ZAA2", "OPRATO", kOperatorWidth},
      {"ZC2", "OPRATO", kOperatorWidth},
      {"ZPDARMANGAH", "OPERATORHAZF", kOperatorWidth},
      {"ZPDARMANGAH1", "OPERATORHAZF", kOperatorWidth},
      {"ZPPDARMANGAH", "OPERATOR", kOperatorWidth},
      {"eprescription_summary", "OPRATO", kOperatorWidth},
      {"insurer_delivered", "OPRATO", kOperatorWidth},
      {"insurer_pack_code", "OPRATO", kOperatorWidth},
      {"insurer_physician", "OPRATO", kOperatorWidth},
      {"insurer_prescription", "OPRATO", kOperatorWidth},
      {"insurer_product", "OPRATO", kOperatorWidth},
      {"taminbarcod", "OPRATO", kOperatorWidth},
      {"taminbarcodsave1", "OPRATO", kOperatorWidth},
      {"taminc2", "OPRATO", kOperatorWidth},
      {"taminc2save", "OPRATO", kOperatorWidth},
      {"tamintajviz", "oprator", kOperatorWidth},
      // A patient of the hospital, copied from the stay into the sheet's work lines, its
      // registered header and lines and the log of deleted sheets.
      {"AA", "N", kStayTextWidth},
      {"AA", "NK", kStayTextWidth},
      {"AA", "P", kStayTextWidth},
      {"AA", "NB", kStayTextWidth},
      {"AA2", "N", kStayTextWidth},
      {"AA2", "NK", kStayTextWidth},
      {"AA2", "P", kStayTextWidth},
      {"AA2", "NB", kStayTextWidth},
      {"AA22", "N", kStayTextWidth},
      {"AA22", "NK", kStayTextWidth},
      {"AA22", "P", kStayTextWidth},
      {"AA22", "NB", kStayTextWidth},
      {"ZAA2", "N", kStayTextWidth},
      {"ZAA2", "NK", kStayTextWidth},
      {"ZAA2", "P", kStayTextWidth},
      {"ZAA2", "NB", kStayTextWidth},
      // A patient of the dispensing screen, copied into the customer list.
      {"AAA", "KHAREJ", kPatientNameWidth},
      {"AAA", "SB", kPatientNameWidth},
      // A supplier, copied into the ledger's entries, payments and cheques.
      {"HESAAB", "NUMEFR", kSupplierWidth},
      {"HESSA1", "NUMEFR", kSupplierWidth},
      {"HBANK", "NUMEFR", kSupplierWidth},
  };
  return columns;
}

std::vector<db::Migration> CopiedNameMigrations() {
  return {db::WidenTextColumns(kCopiedNamesModule, 1, WidenedNameColumns())};
}

}  // namespace app
