#include "returns/core/return_schema.h"

#include <QString>
#include <QStringList>

#include "db/connection.h"
#include "db/text_fold.h"
#include "goods/core/stock_documents.h"
#include "goods/core/goods_deletion.h"

namespace returns {

// A goods item named by a return line, being entered, corrected or registered, stays
// (goods deletion checks these lines).
[[maybe_unused]] const bool kLineTablesRegistered =
    goods::RegisterGoodsLineTables({QStringLiteral("BA"), QStringLiteral("BAA"), QStringLiteral("BA2-2")});

namespace {

QStringList TablesSql() {
  goods::DocumentTables t;
  t.work = QStringLiteral("BA");
  t.editCopy = QStringLiteral("BAA");
  t.header = QStringLiteral("BA2");
  t.lines = QStringLiteral("BA2-2");
  t.log = QStringLiteral("ZBA2");
  t.documentPrint = QStringLiteral("BPRIN1");
  t.listPrint = QStringLiteral("BPRIN2");
  // The goods item, amounts and location of one line, then its stock snapshot: the plain
  // columns before the line's move and the "1" columns after it.
  t.lineColumns = goods::LineItemColumnsSql();
  t.lineColumns << "\"BUYUNI\" BIGINT" << "\"BUYTOT\" BIGINT" << "\"DATAAN\" VARCHAR(10)" << "\"ANTGAL\" VARCHAR(50)"
                << goods::SnapshotColumnsSql({"STO1", "STO2", "STO3", "SUPSTO", "SUPDRU", "STODRU", "DRTOTA", "SUPPLY"});
  t.storedLineColumns = QStringList{"\"SAAT\" VARCHAR(20)", "\"TARIKH\" VARCHAR(20)", "\"NUMEFR\" VARCHAR(200)"};
  // "SHOMAR" is empty only inside the registration's own transaction.
  t.headerColumns = QStringList{"\"NUMFA\" {ID}", "\"SHOMAR\" BIGINT"};
  for (const char* c : {"NUMFAM", "TARIKM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "NUMEOV", "SAATV",
                        "TARIKV", "OPRATO"})
    t.headerColumns << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    t.headerColumns << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  t.headerColumns << "\"TOZIHT\" VARCHAR(2000)";
  t.headerUniqueColumn = QStringLiteral("SHOMAR");
  for (const char* c : {"NUMFAM", "NUMEFR", "NUMEOP", "SAAT", "TARIKH", "TARIK1", "OPRATO", "SAATV", "TARIKV"})
    t.logColumns << QStringLiteral("\"%1\" VARCHAR(200)").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT"})
    t.logColumns << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  t.logColumns << "\"TOZIHT\" VARCHAR(2000)";
  t.documentPrintColumns = QStringList{"SHOMAR", "NUMFAM", "NUMEFR", "NUMEOP", "OPRATO", "SAAT", "TARIKH", "JAMBAH",
                                       "TAKHFI", "AVAREZ", "KHDAMA", "JAMTOT", "TOZIHT", "NBE", "TARIKG", "JAFARS",
                                       "username"};
  QStringList sql = goods::DocumentTablesSql(t);
  // Return numbers go on from the largest one held (the first is 1000) and are never
  // handed out twice, also after the highest return was deleted.
  sql << db::CounterTableSql(QStringLiteral("BBBBB"))
      << "UPDATE \"BBBBB\" SET \"PRIMAR\" = (SELECT COALESCE(MAX(\"SHOMAR\"), 999) FROM \"BA2\")";
  sql << goods::NeverEditedMarkSql(t.header);
  return sql;
}

// The archive's supplier filter reads a name that begins with the typed text as stored or
// folded (db::FilterConditions::namePrefix).  On PostgreSQL both readings get a prefix
// index in byte order (pattern operators), so a typed name that narrows the list reads
// only its own rows, and the server knows how many rows each reading finds.
void supplierFilterIndexes(db::Connection& conn) {
  if (!conn.dialect().isPostgres()) return;
  conn.exec(QStringLiteral("CREATE INDEX \"BA2_NUMEFR_PREFIX\" ON \"BA2\" (\"NUMEFR\" text_pattern_ops)"));
  conn.exec(QStringLiteral("CREATE INDEX \"BA2_NUMEFR_FOLDED\" ON \"BA2\" ((%1) text_pattern_ops)")
                .arg(db::FoldedLettersExpression(QStringLiteral("\"NUMEFR\""))));
}

}  // namespace

std::vector<db::Migration> ReturnMigrations() {
  return {{kModule, 1, TablesSql(), {}}, {kModule, 2, {}, supplierFilterIndexes}};
}

}  // namespace returns
