/*
 * Describes the transfer tables to the shared document-table builder and returns the resulting SQL
 * as one migration. The work, edit-copy and registered-line tables are also registered with goods
 * deletion; that happens during static initialisation, for its effect alone.
 */
#include "transfers/core/transfer_schema.h"

#include <QString>
#include <QStringList>

#include "goods/core/goods_schema.h"
#include "goods/core/stock_documents.h"
#include "goods/core/goods_deletion.h"

namespace transfers {

// A goods item named by a transfer line, being entered, corrected or registered, stays
// (goods deletion checks these lines).
[[maybe_unused]] const bool kLineTablesRegistered =
    goods::RegisterGoodsLineTables({QStringLiteral("M"), QStringLiteral("MM"), QStringLiteral("M22")});

namespace {

QStringList TablesSql() {
  goods::DocumentTables t;
  t.work = QStringLiteral("M");
  t.editCopy = QStringLiteral("MM");
  t.header = QStringLiteral("M2");
  t.lines = QStringLiteral("M22");
  t.log = QStringLiteral("ZM2");
  t.documentPrint = QStringLiteral("MPRIN1");
  t.listPrint = QStringLiteral("MPRIN2");
  // The goods item and the move of one line, then its stock snapshot.
  t.lineColumns = goods::LineItemColumnsSql();
  // A line carries its two location names as text and then the stock snapshot, whose columns come
  // from the same StockColumns list that the code writing the lines uses.
  t.lineColumns << "\"ANTGAL\" VARCHAR(50)" << "\"1ANTGA\" VARCHAR(50)" << goods::SnapshotColumnsSql(goods::StockColumns());
  // "NUMFA" and "SHOMAR" are signed and required: registration first writes a negative provisional
  // number into both and replaces it at commit.
  t.headerColumns = QStringList{"\"RID\" {ID}", "\"NUMFA\" BIGINT NOT NULL", "\"SHOMAR\" BIGINT NOT NULL"};
  for (const char* c : {"NUMFAM", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "TOZIHT", "NUMEOV", "SAATV", "TARIKV", "OPRATO"})
    t.headerColumns << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));
  t.headerUniqueColumn = QStringLiteral("NUMFA");
  // "OPRATO", "SAATV" and "TARIKV" receive the deleting user's name, time and date when a sheet is
  // logged.
  for (const char* c : {"NUMFAM", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "TOZIHT", "OPRATO", "SAATV", "TARIKV"})
    t.logColumns << QStringLiteral("\"%1\" VARCHAR(500)").arg(QLatin1String(c));
  t.documentPrintColumns = QStringList{"SHOMAR", "NUMFAM", "NUMEOP", "OPRATO", "TARIKH", "TOZIHT", "NBE", "TARIKG",
                                       "username"};
  QStringList sql = goods::DocumentTablesSql(t);
  sql << db::CounterTableSql(QStringLiteral("MMMMM"), QStringLiteral("RPIMAR"));
  // Appended after the table statements because it works on the header table they create.
  sql << goods::NeverEditedMarkSql(t.header);
  return sql;
}

}  // namespace

std::vector<db::Migration> TransferMigrations() { return {{kModule, 1, TablesSql(), {}}}; }

}  // namespace transfers
