#include "printing/migrations.h"

#include "printing/form_positions.h"
#include "printing/report_layout.h"

namespace printing {
namespace {

// The banks' cheque forms start with their fields where a standard cheque leaf has them.
void storeChequePlaces(db::Connection& conn) {
  for (int bank = 1; bank <= 10; ++bank) {
    const QString id = QStringLiteral("S/B-CH%1").arg(bank);
    for (const PlacedField& f : Reports().find(id)->placed) StorePlace(conn, id, f);
  }
}

}  // namespace

std::vector<db::Migration> PrintingMigrations() {
  return {
      {"printing", 1,
       {"CREATE TABLE \"PRINT_POSITION\" (\"LAYOUT\" VARCHAR(40) NOT NULL, \"FIELD\" VARCHAR(40) NOT NULL, "
        "\"X_MM\" {REAL} NOT NULL, \"Y_MM\" {REAL} NOT NULL, \"WIDTH_MM\" {REAL} NOT NULL, "
        "\"HEIGHT_MM\" {REAL} NOT NULL DEFAULT 0, \"FONT_PT\" {REAL} NOT NULL, "
        "\"ALIGN\" VARCHAR(10) NOT NULL DEFAULT 'right', PRIMARY KEY (\"LAYOUT\", \"FIELD\"))"},
       storeChequePlaces},
  };
}

}  // namespace printing
