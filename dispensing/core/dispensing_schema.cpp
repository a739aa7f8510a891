#include "dispensing/core/dispensing_schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/name_widths.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_templates.h"
#include "dispensing/core/sale_claims.h"
#include "goods/core/goods_deletion.h"

namespace dispensing {

// A goods item named by a sale work row stays (goods deletion checks these lines).
[[maybe_unused]] const bool kLineTablesRegistered = goods::RegisterGoodsLineTables({QStringLiteral("C")});

namespace {

// "CNOEFR": all columns but the key and the quick code are texts.
QString saleTypesSql() {
  return QStringLiteral(
      "CREATE TABLE \"CNOEFR\" (\"COD\" {ID}, \"NOF\" VARCHAR(200) NOT NULL DEFAULT '', \"S\" VARCHAR(10), "
      "\"S1\" VARCHAR(10), \"PRDAHK\" VARCHAR(20), \"CODB\" VARCHAR(50), \"NUMEB\" VARCHAR(20), "
      "\"CODBET\" VARCHAR(20), \"CODAKH\" INTEGER, \"MRDP\" VARCHAR(20), \"MRPMM\" VARCHAR(20), "
      "\"MRPOMO\" VARCHAR(20), \"MRPMTK\" VARCHAR(20), \"CODBAR\" VARCHAR(10))");
}

// "CKHARG": one row per goods item and sale type (the pair is unique, so two
// workstations registering the same pair cannot both succeed).
QString coverageSql() {
  return QStringLiteral(
      "CREATE TABLE \"CKHARG\" (\"PRIMAR\" {ID}, \"COD1\" BIGINT NOT NULL, \"NAME1\" VARCHAR(500), "
      "\"NAME2\" VARCHAR(500), \"NAME3\" VARCHAR(500), \"FORM\" VARCHAR(500), \"DOZ\" VARCHAR(500), "
      "\"COD2\" VARCHAR(50), \"NUMEBE\" VARCHAR(200) NOT NULL, \"KHAREJ\" VARCHAR(50), \"SALE1\" BIGINT, "
      "\"TAKHAS\" VARCHAR(200), \"PRODUC\" VARCHAR(20))");
}

// "AA": the hospital sheets' work table, whose rows carry the operator, and the health
// insurer's price list, whose rows never do.
QString aaSql() {
  QStringList c;
  c << "\"primar\" {ID}" << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)"
    << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(50)" << "\"DOZ1\" VARCHAR(50)"
    << "\"NAME3\" VARCHAR(500)" << "\"NAMBER\" NUMERIC(19,2)" << "\"SALE\" BIGINT" << "\"SALTOT\" BIGINT"
    << "\"ANTGAL\" VARCHAR(100)";
  for (const char* s : {"SUPSTO", "SUPDRU", "STODRU"}) c << QStringLiteral("\"%1\" NUMERIC(19,2)").arg(QLatin1String(s));
  for (const char* s : {"1SUPSTO", "1SUPDRU", "1STODRU", "SUPPLY", "1SUPPLY"})
    c << QStringLiteral("\"%1\" NUMERIC(19,2)").arg(QLatin1String(s));
  c << "\"GROHKA\" VARCHAR(200)" << "\"ARTICL\" VARCHAR(500)" << "\"DRTOTA\" NUMERIC(19,2)"
    << "\"1DRTOTA\" NUMERIC(19,2)" << "\"DR1\" NUMERIC(18,2)" << "\"DR2\" NUMERIC(18,2)";
  for (int i = 3; i <= 7; ++i) c << QStringLiteral("\"DR%1\" NUMERIC(18,0)").arg(i);
  for (int i = 1; i <= 7; ++i) c << QStringLiteral("\"1DR%1\" NUMERIC(18,0)").arg(i);
  c << "\"COD\" BIGINT" << "\"STAR\" VARCHAR(50)" << "\"R\" VARCHAR(300)" << "\"NK\" VARCHAR(300)"
    << "\"N\" VARCHAR(300)" << "\"P\" VARCHAR(300)" << "\"NBKHSH\" VARCHAR(300)" << "\"NB\" VARCHAR(300)"
    << "\"TB\" VARCHAR(50)" << "\"SB\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(100)" << "\"OPRUID\" BIGINT"
    << "\"KHAREJ\" VARCHAR(50)" << "\"TARKEB\" VARCHAR(50)" << "\"MARJOO\" VARCHAR(50)" << "\"TAKNOS\" VARCHAR(50)"
    << "\"AHKTELAF\" BIGINT";
  return QStringLiteral("CREATE TABLE \"AA\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// "C": the sale work table, one row per line of the prescription being dispensed,
// partitioned by the owner's user id.
QString saleWorkSql() {
  QStringList c;
  c << "\"RID\" {ID}" << "\"RADEF\" INTEGER" << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)"
    << "\"NAME3\" VARCHAR(500)" << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)"
    << "\"DOZ1\" VARCHAR(200)" << "\"NAMBER\" NUMERIC(19,2)" << "\"SALE\" BIGINT" << "\"SALTOT\" BIGINT"
    << "\"SATOTM\" VARCHAR(50)" << "\"NOEFRO\" VARCHAR(200)" << "\"GROHKA\" VARCHAR(200)" << "\"SALE1\" VARCHAR(50)"
    << "\"SALE1T\" VARCHAR(50)" << "\"ARTICL\" VARCHAR(1000)" << "\"SAHMSA\" BIGINT" << "\"SAHMBE\" BIGINT"
    << "\"AKHTEL\" BIGINT";
  for (const char* s : {"SUPSTO", "SUPDRU", "STODRU", "SUPPLY", "DRTOTA"})
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(s));
  for (const char* s : {"1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA", "1SUPPLY"})
    c << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(s));
  c << "\"MOSHAB\" VARCHAR(50)" << "\"TARKEB\" VARCHAR(50)" << "\"TAGHAZ\" VARCHAR(50)" << "\"OPRATO\" VARCHAR(100)"
    << "\"OPRUID\" BIGINT";
  return QStringLiteral("CREATE TABLE \"C\" (%1)").arg(c.join(QStringLiteral(", ")));
}

}  // namespace

std::vector<db::Migration> DispensingMigrations() {
  std::vector<db::Migration> all = {
      {"dispensing", 1,
       {saleTypesSql(),
        "CREATE INDEX \"CNOEFR_NOF\" ON \"CNOEFR\" (\"NOF\")",
        coverageSql(),
        "CREATE UNIQUE INDEX \"CKHARG_COD1_NUMEBE\" ON \"CKHARG\" (\"COD1\", \"NUMEBE\")",
        "CREATE INDEX \"CKHARG_NUMEBE\" ON \"CKHARG\" (\"NUMEBE\")",
        aaSql(),
        "CREATE INDEX \"AA_NAME3\" ON \"AA\" (\"NAME3\")",
        "CREATE INDEX \"AA_OPRUID\" ON \"AA\" (\"OPRUID\")",
        "CREATE TABLE \"CMOSHA\" (\"RID\" {ID}, \"MOSHBH\" VARCHAR(10))",
        "CREATE TABLE \"CANBAR\" (\"RID\" {ID}, \"ANBAR\" VARCHAR(10))",
        "CREATE TABLE \"APRIN5\" (\"RID\" {ID}, \"BHZENF\" VARCHAR(200), \"TADY\" INTEGER, \"TMARJO\" INTEGER, "
        "\"TAMAL\" INTEGER, \"TTAK\" INTEGER, \"BNOS\" INTEGER)",
        "CREATE INDEX \"APRIN5_BHZENF\" ON \"APRIN5\" (\"BHZENF\")",
        saleWorkSql(),
        "CREATE INDEX \"C_OPRUID\" ON \"C\" (\"OPRUID\", \"RADEF\")"},
       // The options exist from the start: similar drugs allowed, stock kept.
       [](db::Connection& conn) {
         conn.exec(QStringLiteral("INSERT INTO \"CMOSHA\" (\"MOSHBH\") VALUES (?)"), {kYes});
         conn.exec(QStringLiteral("INSERT INTO \"CANBAR\" (\"ANBAR\") VALUES (?)"), {kYes});
       }},
      // An insurer's coverage list in the order the review list shows it: each page of
      // the list, and its reading again after an edit, walks the index instead of
      // sorting the insurer's rows.  It begins with the insurer, so the insurer's own
      // index goes.
      {"dispensing", 2,
       {"CREATE INDEX \"CKHARG_NUMEBE_NAME1\" ON \"CKHARG\" (\"NUMEBE\", \"NAME1\", \"COD1\", \"PRIMAR\")",
        "DROP INDEX \"CKHARG_NUMEBE\""}},
  };
  // The line entry's templates.
  for (db::Migration& m : LineEntryMigrations()) all.push_back(std::move(m));
  // The operator's last hand-back of an insurer's prescription, with what the insurer
  // confirmed of its lines.
  for (db::Migration& m : HandBackRecordMigrations()) all.push_back(std::move(m));
  // The operator's whole display name on a work row, and a hospital patient's names as
  // the stay keeps them.
  all.push_back(db::WidenTextColumns("dispensing", 4,
                                     {{"C", "OPRATO", db::kOperatorNameWidth},
                                      {"AA", "OPRATO", db::kOperatorNameWidth},
                                      {"AA", "N", db::kStayTextWidth},
                                      {"AA", "NK", db::kStayTextWidth},
                                      {"AA", "P", db::kStayTextWidth},
                                      {"AA", "NB", db::kStayTextWidth}}));
  return all;
}

}  // namespace dispensing
