#include "hospital/sheet/core/schema.h"

#include <QStringList>

#include "db/connection.h"
#include "db/name_widths.h"
#include "db/schema.h"
#include "goods/core/goods_deletion.h"
#include "goods/core/stock.h"
#include "hospital/archive/core/archive_search.h"
#include "hospital/archive/core/drug_usage.h"
#include "hospital/sheet/core/goods_search.h"
#include "hospital/sheet/core/lots.h"
#include "hospital/sheet/core/sheet_edit.h"

namespace hospital {

// A goods item named by a registered sheet line stays.
[[maybe_unused]] const bool kLineTablesRegistered = goods::RegisterGoodsLineTables({QStringLiteral("AA22")});

namespace {

QString quoted(const QString& c) { return QStringLiteral("\"%1\"").arg(c); }

// "AA2": texts unless said; amounts whole rials, 0 when nothing was written.  "STKMOV"
// is 1 when the registration moved stock, 0 when stock keeping was off (null before the
// first registration); "EDITNO" counts every write to the sheet after its registration
// (re-registration, stay edit, discharge, reopening), so that a sheet changed elsewhere
// since it was loaded is refused.
QString headerSql() {
  QStringList c;
  c << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << "\"SHOMAR\" BIGINT NOT NULL"
    << "\"TARIKS\" VARCHAR(10)" << "\"TARIK1\" VARCHAR(8)" << "\"SAATSA\" VARCHAR(8)" << "\"NUMEOP\" VARCHAR(100)"
    << "\"NBKHSH\" VARCHAR(300)" << "\"NB\" VARCHAR(300)" << "\"COD\" BIGINT NOT NULL DEFAULT 0"
    << "\"NK\" VARCHAR(300)" << "\"N\" VARCHAR(300)" << "\"P\" VARCHAR(300)" << "\"R\" VARCHAR(300)"
    << "\"TB\" VARCHAR(50)" << "\"T\" VARCHAR(50)" << "\"TT\" VARCHAR(50) NOT NULL DEFAULT '-'"
    << "\"SB\" VARCHAR(50)" << "\"GHABEL\" BIGINT NOT NULL DEFAULT 0" << "\"HAGHFA\" BIGINT NOT NULL DEFAULT 0"
    << "\"JAMBAH\" BIGINT NOT NULL DEFAULT 0" << "\"TOZHAT\" VARCHAR(500) NOT NULL DEFAULT '-'"
    << "\"BB\" VARCHAR(10)" << "\"RNOSHK\" INTEGER" << "\"AHKTELAF\" BIGINT NOT NULL DEFAULT 0"
    << "\"LEISTJ\" VARCHAR(50)" << "\"MARJOO\" VARCHAR(50)" << "\"TAKNOS\" VARCHAR(50)"
    << "\"VRAISH\" VARCHAR(50) NOT NULL DEFAULT 'عدم ويرايش'" << "\"NUMEOV\" VARCHAR(100)"
    << "\"SAATSV\" VARCHAR(8)" << "\"TARIKV\" VARCHAR(10)" << "\"MAHASE\" VARCHAR(50)" << "\"STKMOV\" INTEGER"
    << "\"EDITNO\" INTEGER NOT NULL DEFAULT 0" << "\"OPRUID\" BIGINT";
  return QStringLiteral("CREATE TABLE \"AA2\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// "AA22": the work table's line columns, the sheet's number, date and time, kind and bed,
// and an exact snapshot of the twelve stock columns before and after the line's move.
QString linesSql() {
  QStringList c;
  c << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << "\"RADEF\" INTEGER NOT NULL" << "\"COD1\" BIGINT"
    << "\"NAME1\" VARCHAR(500)" << "\"FORM\" VARCHAR(500)" << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(50)"
    << "\"DOZ1\" VARCHAR(50)" << "\"NAME3\" VARCHAR(500)" << "\"NAMBER\" NUMERIC(19,2)" << "\"SALE\" BIGINT"
    << "\"SALTOT\" BIGINT" << "\"ANTGAL\" VARCHAR(100)" << "\"GROHKA\" VARCHAR(200)" << "\"ARTICL\" VARCHAR(500)";
  for (const QString& s : goods::HospitalSnapshotColumns()) {
    c << QStringLiteral("%1 NUMERIC(19,2)").arg(quoted(s));
    c << QStringLiteral("%1 NUMERIC(19,2)").arg(quoted(QLatin1Char('1') + s));
  }
  c << "\"COD\" BIGINT NOT NULL DEFAULT 0" << "\"STAR\" VARCHAR(50)" << "\"R\" VARCHAR(300)" << "\"NK\" VARCHAR(300)"
    << "\"N\" VARCHAR(300)" << "\"P\" VARCHAR(300)" << "\"NBKHSH\" VARCHAR(300)" << "\"NB\" VARCHAR(300)"
    << "\"TB\" VARCHAR(50)" << "\"SB\" VARCHAR(50)" << "\"KHAREJ\" VARCHAR(50)" << "\"TARKEB\" VARCHAR(50)"
    << "\"MARJOO\" VARCHAR(50)" << "\"TAKNOS\" VARCHAR(50)" << "\"AHKTELAF\" BIGINT NOT NULL DEFAULT 0"
    << "\"TARIKH\" VARCHAR(10)" << "\"SAAT\" VARCHAR(8)" << "\"TARIK1\" VARCHAR(8)" << "\"BB\" VARCHAR(10)"
    << "\"T\" VARCHAR(50)";
  return QStringLiteral("CREATE TABLE \"AA22\" (%1)").arg(c.join(QStringLiteral(", ")));
}

// "A": the stays.  "TT" and "ST" are "-" until the discharge; every empty optional value
// is stored as "-".
QString staysSql() {
  return QStringLiteral(
      "CREATE TABLE \"A\" (\"COD\" {ID}, \"R\" VARCHAR(50), \"P\" VARCHAR(500) NOT NULL, \"NK\" VARCHAR(500) NOT NULL, "
      "\"N\" VARCHAR(500) NOT NULL, \"T\" VARCHAR(50), \"PZ\" VARCHAR(500), \"NB\" VARCHAR(500), \"B\" VARCHAR(500), "
      "\"TB\" VARCHAR(50), \"SB\" VARCHAR(50), \"TT\" VARCHAR(50) NOT NULL DEFAULT '-', "
      "\"ST\" VARCHAR(50) NOT NULL DEFAULT '-', \"NP\" VARCHAR(100), \"STAR\" VARCHAR(50), "
      "\"TOTAL\" BIGINT NOT NULL DEFAULT 0, \"NBE\" VARCHAR(50), \"TARIKG\" VARCHAR(50))");
}

// "AKHARG": a copy of the goods row's names as registered, the insurer's name, the mark
// ("KH" out of coverage, "-" within it) and the insurer's unit price (0 for none).
QString coverageSql() {
  return QStringLiteral(
      "CREATE TABLE \"AKHARG\" (\"PRIMAR\" {ID}, \"COD1\" BIGINT NOT NULL, \"COD2\" VARCHAR(50), "
      "\"NAME1\" VARCHAR(500), \"FORM\" VARCHAR(500), \"DOZ\" VARCHAR(500), \"NAME2\" VARCHAR(500), "
      "\"NAME3\" VARCHAR(500), \"KHAREJ\" VARCHAR(50), \"NUMEBE\" VARCHAR(300) NOT NULL, "
      "\"SAL\" BIGINT NOT NULL DEFAULT 0)");
}

}  // namespace

std::vector<db::Migration> HospitalMigrations() {
  QStringList sql;
  sql << headerSql() << "CREATE UNIQUE INDEX \"AA2_NUMFA\" ON \"AA2\" (\"NUMFA\")"
      << "CREATE INDEX \"AA2_COD\" ON \"AA2\" (\"COD\")" << "CREATE INDEX \"AA2_TARIK1\" ON \"AA2\" (\"TARIK1\")"
      << linesSql() << "CREATE UNIQUE INDEX \"AA22_NUMFA\" ON \"AA22\" (\"NUMFA\", \"RADEF\")"
      << "CREATE INDEX \"AA22_COD\" ON \"AA22\" (\"COD\")" << "CREATE INDEX \"AA22_COD1\" ON \"AA22\" (\"COD1\")"
      << "CREATE INDEX \"AA22_TARIK1\" ON \"AA22\" (\"TARIK1\")";
  sql << db::CounterTableSql(QStringLiteral("AAAAA"));
  sql << staysSql() << "CREATE INDEX \"A_TB\" ON \"A\" (\"TB\")" << "CREATE INDEX \"A_P\" ON \"A\" (\"P\")"
      // One admitted stay per record number: two workstations admitting one patient at
      // once cannot both succeed.
      << "CREATE UNIQUE INDEX \"A_ADMITTED\" ON \"A\" (\"P\") WHERE \"STAR\" = '*'"
      << "CREATE TABLE \"ATAKHT\" (\"RID\" {ID}, \"A1\" VARCHAR(50) NOT NULL, \"A2\" VARCHAR(10) NOT NULL DEFAULT '-')"
      << "CREATE UNIQUE INDEX \"ATAKHT_A1\" ON \"ATAKHT\" (\"A1\")"
      // The first free number by numeric value (a shorter run of digits is smaller) is
      // read off this index instead of sorting the pool.
      << "CREATE INDEX \"ATAKHT_NUMERIC\" ON \"ATAKHT\" ((LENGTH(\"A1\")), \"A1\", \"A2\")"
      << "CREATE TABLE \"ABKHSH\" (\"RID\" {ID}, \"NBKHSH\" VARCHAR(300))"
      << "CREATE TABLE \"AAMAL\" (\"RID\" {ID}, \"AMAL\" VARCHAR(300))"
      << "CREATE TABLE \"AKALAM\" (\"RID\" {ID}, \"KALAMS\" VARCHAR(300))"
      << "CREATE TABLE \"ABEMEH\" (\"RID\" {ID}, \"NUMEBE\" VARCHAR(300))" << coverageSql()
      << "CREATE UNIQUE INDEX \"AKHARG_COD1_NUMEBE\" ON \"AKHARG\" (\"COD1\", \"NUMEBE\")"
      << "CREATE INDEX \"AKHARG_NUMEBE\" ON \"AKHARG\" (\"NUMEBE\", \"NAME1\")"
      << "CREATE TABLE \"AP\" (\"RID\" {ID}, \"NUMEPE\" VARCHAR(300))"
      // Templates: their names, and their lines (a goods code as typed and a count).
      << "CREATE TABLE \"ACT1\" (\"PRIMAR\" {ID}, \"NAMENOSKHH\" VARCHAR(200))"
      << "CREATE TABLE \"ACT2\" (\"PRIMAR1\" {ID}, \"PRIMAR\" BIGINT NOT NULL, \"COD1\" BIGINT NOT NULL, "
         "\"TEDAD\" VARCHAR(20) NOT NULL)"
      << "CREATE INDEX \"ACT2_PRIMAR\" ON \"ACT2\" (\"PRIMAR\", \"PRIMAR1\")";
  std::vector<db::Migration> all{
      {"hospital", 1, sql, {}},
      // The operator's whole display name on a sheet and a stay, and a patient's names,
      // record number and insurer on a sheet as the stay keeps them.
      db::WidenTextColumns("hospital", 2,
                           {{"AA2", "NUMEOP", db::kOperatorNameWidth},
                            {"AA2", "NUMEOV", db::kOperatorNameWidth},
                            {"A", "NP", db::kOperatorNameWidth},
                            {"AA2", "N", db::kStayTextWidth},
                            {"AA2", "NK", db::kStayTextWidth},
                            {"AA2", "P", db::kStayTextWidth},
                            {"AA2", "NB", db::kStayTextWidth},
                            {"AA22", "N", db::kStayTextWidth},
                            {"AA22", "NK", db::kStayTextWidth},
                            {"AA22", "P", db::kStayTextWidth},
                            {"AA22", "NB", db::kStayTextWidth}})};
  for (db::Migration& m : SheetSearchMigrations()) all.push_back(std::move(m));
  for (db::Migration& m : SheetEditMigrations()) all.push_back(std::move(m));
  for (db::Migration& m : SheetLotMigrations()) all.push_back(std::move(m));
  for (db::Migration& m : ArchiveMigrations()) all.push_back(std::move(m));
  for (db::Migration& m : DrugUsageMigrations()) all.push_back(std::move(m));
  return all;
}

void SeedHospitalDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ABKHSH\"")).toLongLong() > 0) return;
  const auto fill = [&conn](const char* table, const char* column, std::initializer_list<const char*> names) {
    for (const char* n : names)
      conn.exec(QStringLiteral("INSERT INTO \"%1\" (\"%2\") VALUES (?)").arg(QLatin1String(table), QLatin1String(column)),
                {QString::fromUtf8(n)});
  };
  fill("ABKHSH", "NBKHSH", {"بخش داخلي", "بخش جراحي", "بخش بيهوشي", "بخش اطفال"});
  fill("AAMAL", "AMAL", {"اتاق عمل 1"});
  fill("AKALAM", "KALAMS", {"کالاي مصرفي بخش داخلي"});
  fill("ABEMEH", "NUMEBE", {"تامين اجتماعي", "خدمات درماني", "نيروهاي مسلح"});
  fill("AP", "NUMEPE", {"دکتر احمدي", "دکتر رضايي", "دکتر کريمي"});
  for (int i = 1; i <= 200; ++i)
    conn.exec(QStringLiteral("INSERT INTO \"ATAKHT\" (\"A1\", \"A2\") VALUES (?, ?)"),
              {QString::number(i), QStringLiteral("-")});
}

}  // namespace hospital
