#include "dispensing/claims/core/claims_schema.h"

#include <QStringList>
#include <utility>
#include <vector>

#include "db/connection.h"
#include "db/query.h"

namespace dispensing::claims {

namespace {

// "PCARTSALAMATpzeshk1": the pharmacy's data on the cover sheets, one row, all text.
QString pharmacyDataSql() {
  QStringList c{QStringLiteral("\"RID\" {ID}")};
  for (const char* col : {"A11", "A12", "A13", "A14", "A15", "A16", "A18", "A19", "A20", "A21", "A22", "A23", "A25",
                          "A26", "A27", "A28", "A30", "A31", "A32"})
    c << QStringLiteral("\"%1\" VARCHAR(500) NOT NULL DEFAULT ''").arg(QLatin1String(col));
  return QStringLiteral("CREATE TABLE \"PCARTSALAMATpzeshk1\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// Databases kept before the names and quick codes were unique may hold twins of one
// or the other.  Nothing is lost: the row that the rules already reached (the first
// one entered) keeps its name and code; each later one keeps its settings under its
// name with its row number added and takes a fresh quick code, so the pharmacist can
// see, correct or delete it on the sale-type panel.
void separateDuplicateSaleTypes(db::Connection& conn) {
  std::vector<std::pair<qint64, QString>> renames;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD\", \"NOF\" FROM \"CNOEFR\" a WHERE EXISTS (SELECT 1 FROM "
                                     "\"CNOEFR\" b WHERE RTRIM(b.\"NOF\", '*') = RTRIM(a.\"NOF\", '*') AND "
                                     "b.\"COD\" < a.\"COD\") ORDER BY \"COD\""));
    q.exec();
    while (q.next()) renames.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
  }
  for (const auto& [key, name] : renames) {
    const QString suffix = QStringLiteral(" (%1)").arg(key);
    conn.exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"NOF\" = ? WHERE \"COD\" = ?"),
              {name.left(200 - suffix.size()) + suffix, key});
  }
  std::vector<qint64> recoded;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD\" FROM \"CNOEFR\" a WHERE EXISTS (SELECT 1 FROM \"CNOEFR\" b "
                                     "WHERE b.\"CODAKH\" = a.\"CODAKH\" AND b.\"COD\" < a.\"COD\") ORDER BY \"COD\""));
    q.exec();
    while (q.next()) recoded.push_back(q.value(0).toLongLong());
  }
  for (qint64 key : recoded)
    conn.exec(QStringLiteral("UPDATE \"CNOEFR\" SET \"CODAKH\" = (SELECT COALESCE(MAX(\"CODAKH\"), 0) + 1 FROM "
                             "\"CNOEFR\") WHERE \"COD\" = ?"),
              {key});
  // A sale type is found by its name everywhere: a name and its starred twin are one
  // name; a quick code chooses one row.
  conn.exec(QStringLiteral("CREATE UNIQUE INDEX \"CNOEFR_NOF_ONE\" ON \"CNOEFR\" (RTRIM(\"NOF\", '*'))"));
  conn.exec(QStringLiteral("CREATE UNIQUE INDEX \"CNOEFR_CODAKH\" ON \"CNOEFR\" (\"CODAKH\")"));
}

}  // namespace

std::vector<db::Migration> ClaimsMigrations() {
  return {
      {kModule, 1,
       {// The insurance report's page of each prescription, as decimal text.
        "ALTER TABLE \"C2\" ADD COLUMN \"SHSAFE\" VARCHAR(10) NOT NULL DEFAULT ''",
        // The claims select a contract's prescriptions of a period by visit or by
        // registration date.
        "CREATE INDEX \"C2_NOEFRO_TARIWW\" ON \"C2\" (\"NOEFRO\", \"TARIWW\")",
        "CREATE INDEX \"C2_NOEFRO_TARIK1\" ON \"C2\" (\"NOEFRO\", \"TARIK1\")",
        pharmacyDataSql()},
       separateDuplicateSaleTypes},
  };
}

}  // namespace dispensing::claims
