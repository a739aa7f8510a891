#include "dispensing/claims/core/claims_schema.h"

#include <QStringList>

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
        // A sale type is found by its name everywhere: a name and its starred twin are
        // one name; a quick code chooses one row.
        "CREATE UNIQUE INDEX \"CNOEFR_NOF_ONE\" ON \"CNOEFR\" (RTRIM(\"NOF\", '*'))",
        "CREATE UNIQUE INDEX \"CNOEFR_CODAKH\" ON \"CNOEFR\" (\"CODAKH\")",
        pharmacyDataSql()},
       {}},
  };
}

}  // namespace dispensing::claims
