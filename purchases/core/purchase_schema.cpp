#include "purchases/core/purchase_schema.h"

#include <QStringList>

#include "db/name_widths.h"
#include "purchases/core/purchase_texts.h"
#include "goods/core/goods_deletion.h"

namespace purchases {

// A goods item named by a purchase line, being entered, corrected or registered, stays
// (goods deletion checks these lines).
[[maybe_unused]] const bool kLineTablesRegistered =
    goods::RegisterGoodsLineTables({QStringLiteral("FA"), QStringLiteral("FAA"), QStringLiteral("FA2-2")});
namespace {

// Columns a purchase line keeps in the work table and in the stored lines alike.
QStringList LineColumns() {
  QStringList c;
  c << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)" << "\"NAME3\" VARCHAR(500)"
    << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)" << "\"DOZ1\" VARCHAR(200)"
    << "\"NAMBER\" NUMERIC(19,2)" << "\"BUYUNI\" BIGINT" << "\"BUYTOT\" BIGINT" << "\"SALEUNI\" BIGINT"
    << "\"DATAAN\" VARCHAR(10)" << "\"ANTGAL\" VARCHAR(20)" << "\"GROHKA\" VARCHAR(200)";
  for (const char* s : {"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "DRTOTA", "SUPPLY"}) {
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(s));
    c << QStringLiteral("\"1%1\" VARCHAR(50)").arg(QLatin1String(s));
  }
  return c;
}

QStringList TablesSql() {
  QStringList work;
  work << "\"RID\" {ID}" << LineColumns() << "\"OPRATO\" VARCHAR(100)" << "\"OPRUID\" BIGINT";

  QStringList header;
  header << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << "\"SHOMAR\" BIGINT NOT NULL";
  for (const char* c : {"NUMFAM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "NUMEOV", "SAATV", "TARIKV"})
    header << QStringLiteral("\"%1\" VARCHAR(200) NOT NULL DEFAULT ''").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    header << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  header << "\"TOZIHT\" VARCHAR(2000) NOT NULL DEFAULT ''"
         << QStringLiteral("\"VRAISH\" VARCHAR(20) NOT NULL DEFAULT '%1'").arg(kNotEdited) << "\"OPRUID\" BIGINT";

  QStringList lines;
  lines << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << LineColumns() << "\"SAAT\" VARCHAR(8)"
        << "\"TARIKH\" VARCHAR(10)" << "\"NUMEFR\" VARCHAR(200)";

  QStringList sql;
  sql << QStringLiteral("CREATE TABLE \"FA\" (%1)").arg(work.join(QStringLiteral(", ")))
      << "CREATE INDEX \"FA_OPRUID\" ON \"FA\" (\"OPRUID\", \"RADEF\")"
      << QStringLiteral("CREATE TABLE \"FA2\" (%1)").arg(header.join(QStringLiteral(", ")))
      << "CREATE UNIQUE INDEX \"FA2_NUMFA\" ON \"FA2\" (\"NUMFA\")"
      << "CREATE INDEX \"FA2_TARIKH\" ON \"FA2\" (\"TARIKH\", \"SAAT\")"
      << "CREATE INDEX \"FA2_TARIK1\" ON \"FA2\" (\"TARIK1\")"
      << QStringLiteral("CREATE TABLE \"FA2-2\" (%1)").arg(lines.join(QStringLiteral(", ")))
      << "CREATE UNIQUE INDEX \"FA2-2_NUMFA\" ON \"FA2-2\" (\"NUMFA\", \"RADEF\")"
      << "CREATE INDEX \"FA2-2_COD1\" ON \"FA2-2\" (\"COD1\")"
      << "ALTER TABLE \"D\" ADD COLUMN \"TBASTE\" VARCHAR(20) NOT NULL DEFAULT ''";
  sql << db::CounterTableSql(QStringLiteral("FFFFF"));
  return sql;
}

// The stored invoices' edit count (a change made elsewhere since an invoice was loaded is
// told by it), the mark of a stored line that brought nothing into stock (a line read in
// from the exchange file), the key of an invoice read in from the exchange file (held
// unique: one file invoice is stored once), the edit copy of the lines and the deletion log.
QStringList EditAndImportSql() {
  QStringList copy;
  copy << "\"RID\" {ID}" << LineColumns() << "\"OPRATO\" VARCHAR(100)" << "\"OPRUID\" BIGINT";
  QStringList log;
  log << "\"RID\" {ID}" << "\"SHOMAR\" BIGINT";
  for (const char* c : {"NUMFAM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "OPRATO", "SAATV", "TARIKV"})
    log << QStringLiteral("\"%1\" VARCHAR(200) NOT NULL DEFAULT ''").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    log << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  log << "\"TOZIHT\" VARCHAR(2000) NOT NULL DEFAULT ''";
  return {"ALTER TABLE \"FA2\" ADD COLUMN \"EDITNO\" INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE \"FA2\" ADD COLUMN \"FILEKEY\" VARCHAR(300)",
          "CREATE UNIQUE INDEX \"FA2_FILEKEY\" ON \"FA2\" (\"FILEKEY\")",
          "ALTER TABLE \"FA2-2\" ADD COLUMN \"STOCKED\" INTEGER NOT NULL DEFAULT 1",
          QStringLiteral("CREATE TABLE \"FAA\" (%1)").arg(copy.join(QStringLiteral(", "))),
          "CREATE INDEX \"FAA_OPRUID\" ON \"FAA\" (\"OPRUID\", \"RADEF\")",
          QStringLiteral("CREATE TABLE \"ZFA2\" (%1)").arg(log.join(QStringLiteral(", "))),
          "CREATE INDEX \"ZFA2_TARIKV\" ON \"ZFA2\" (\"TARIKV\", \"SAATV\")"};
}

// The print staging rows, one per operator: the printed invoice's header ("FPRIN1") and
// the header of the invoice list ("FPRIN2").  Every value is kept as the text printed.
QStringList PrintStagingSql() {
  QString invoice = QStringLiteral("\"RID\" {ID}, \"OPRUID\" BIGINT");
  for (const char* c : {"SHOMAR", "NUMFAM", "NUMEFR", "NUMEOP", "OPRATO", "SAAT", "TARIKH", "JAMBAH", "TAKHFI",
                        "AVAREZ", "KHDAMA", "JAMTOT", "NBE", "TARIKG", "username"})
    invoice += QStringLiteral(", \"%1\" VARCHAR(200)").arg(QLatin1String(c));
  invoice += QStringLiteral(", \"TOZIHT\" VARCHAR(2000), \"JAFARS\" VARCHAR(1000)");
  return {QStringLiteral("CREATE TABLE \"FPRIN1\" (%1)").arg(invoice),
          "CREATE INDEX \"FPRIN1_OPRUID\" ON \"FPRIN1\" (\"OPRUID\")",
          "CREATE TABLE \"FPRIN2\" (\"RID\" {ID}, \"OPRUID\" BIGINT, \"NBE\" VARCHAR(200), \"OPRATO\" VARCHAR(200), "
          "\"TARIKG\" VARCHAR(20))",
          "CREATE INDEX \"FPRIN2_OPRUID\" ON \"FPRIN2\" (\"OPRUID\")"};
}

}  // namespace

std::vector<db::Migration> PurchaseMigrations() {
  return {{"purchases", 1, TablesSql(), {}},
          {"purchases", 2, EditAndImportSql(), {}},
          {"purchases", 3, PrintStagingSql(), {}},
          // The operator's whole display name on the work lines and their edit copy.
          db::WidenTextColumns("purchases", 4,
                               {{"FA", "OPRATO", db::kOperatorNameWidth}, {"FAA", "OPRATO", db::kOperatorNameWidth}})};
}

}  // namespace purchases
