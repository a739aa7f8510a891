#include "dispensing/header/core/header_schema.h"

#include <QString>
#include <QStringList>

#include "db/connection.h"
#include "db/name_widths.h"
#include "db/text_fold.h"
#include "db/settings.h"
#include "db/tables.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/header/core/customers.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/physicians.h"
#include "goods/core/goods_deletion.h"

namespace dispensing::header {

// A goods item named by a registered prescription's line stays (goods deletion checks
// these lines).
[[maybe_unused]] const bool kLineTablesRegistered = goods::RegisterGoodsLineTables({QStringLiteral("C22")});

namespace {

// The registered prescriptions: the header "C2" (one row per prescription, its number
// unique), the lines "C22" (the columns of the work table "C", copied column for column,
// with the prescription's number, date and patient), and the counter "CCCCC".
QStringList RegistrationTablesSql() {
  QStringList header;
  header << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << "\"SHOMAR\" BIGINT NOT NULL";
  for (const char* c : {"TARIKS", "SAATSA", "NUMEOP", "NOEFRO", "NUMEBK", "NUMEBB", "NUMBEM", "NUMSAF", "TARIWW",
                        "TARIAT", "AKHTEP", "NUNZAM", "NUMEPZ", "NUMEPB", "TAKHAS", "TARIW1", "TARIA1", "TARIK1",
                        "SEFR1"})
    header << QStringLiteral("\"%1\" VARCHAR(200) NOT NULL DEFAULT ''").arg(QLatin1String(c));
  for (const char* c : {"JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL", "HAGHFA", "TAKHFI", "JAMTOT", "MAAZAD",
                        "JAMBEM"})
    header << QStringLiteral("\"%1\" BIGINT NOT NULL DEFAULT 0").arg(QLatin1String(c));
  header << "\"DRYFT\" VARCHAR(2) NOT NULL DEFAULT '-'" << "\"OPRUID\" BIGINT";

  QStringList lines;
  lines << "\"PRIMAR\" {ID}" << "\"NUMFA\" BIGINT NOT NULL" << "\"RADEF\" INTEGER NOT NULL"
        << "\"COD1\" BIGINT" << "\"NAME1\" VARCHAR(500)" << "\"NAME3\" VARCHAR(500)" << "\"FORM\" VARCHAR(500)"
        << "\"DOZ\" VARCHAR(500)" << "\"FORM1\" VARCHAR(500)" << "\"DOZ1\" VARCHAR(200)"
        << "\"TARIKH\" VARCHAR(10)" << "\"SAAT\" VARCHAR(8)" << "\"NUMEBK\" VARCHAR(200)"
        << "\"NUMEBB\" VARCHAR(200)" << "\"NAMBER\" NUMERIC(19,2)" << "\"SALE\" BIGINT" << "\"SALTOT\" BIGINT"
        << "\"SATOTM\" VARCHAR(50)" << "\"SALE1\" VARCHAR(50)" << "\"SALE1T\" VARCHAR(50)"
        << "\"GROHKA\" VARCHAR(200)" << "\"ARTICL\" VARCHAR(1000)" << "\"SAHMSA\" BIGINT" << "\"SAHMBE\" BIGINT"
        << "\"AKHTEL\" BIGINT" << "\"MOSHAB\" VARCHAR(50)" << "\"NOEFRO\" VARCHAR(200)"
        << "\"TARKEB\" VARCHAR(50)" << "\"TAGHAZ\" VARCHAR(50)" << "\"TARIK1\" VARCHAR(8)";
  for (const char* c : {"SUPSTO", "SUPDRU", "STODRU", "SUPPLY", "DRTOTA", "1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA",
                        "1SUPPLY"})
    lines << QStringLiteral("\"%1\" VARCHAR(50)").arg(QLatin1String(c));

  QStringList sql;
  sql << QStringLiteral("CREATE TABLE \"C2\" (%1)").arg(header.join(QStringLiteral(", ")))
      << "CREATE UNIQUE INDEX \"C2_NUMFA\" ON \"C2\" (\"NUMFA\")"
      << "CREATE INDEX \"C2_TARIKS\" ON \"C2\" (\"TARIKS\")"
      << "CREATE INDEX \"C2_NUMBEM\" ON \"C2\" (\"NUMBEM\")"
      << "CREATE INDEX \"C2_TARIWW\" ON \"C2\" (\"TARIWW\", \"NOEFRO\")"
      << "CREATE INDEX \"C2_NUNZAM\" ON \"C2\" (\"NUNZAM\", \"NUMBEM\", \"TARIW1\")"
      << QStringLiteral("CREATE TABLE \"C22\" (%1)").arg(lines.join(QStringLiteral(", ")))
      << "CREATE UNIQUE INDEX \"C22_NUMFA\" ON \"C22\" (\"NUMFA\", \"RADEF\")"
      << "CREATE INDEX \"C22_COD1\" ON \"C22\" (\"COD1\")";
  sql << db::CounterTableSql(QStringLiteral("CCCCC"));
  return sql;
}

}  // namespace

std::vector<db::Migration> DispensingHeaderMigrations() {
  std::vector<db::Migration> all = {
      {kModule, 1,
       {"CREATE TABLE \"CNEZAM\" (\"RID\" {ID}, \"CODNEZ\" VARCHAR(20) NOT NULL, "
        "\"CODAKH\" VARCHAR(20) NOT NULL DEFAULT '', \"NAMEPE\" VARCHAR(120) NOT NULL DEFAULT '', "
        "\"NAMEFA\" VARCHAR(120) NOT NULL DEFAULT '', \"TakCode\" VARCHAR(20) NOT NULL DEFAULT '')",
        // One physician per council number, and per quick code ("" and "-" mean none).
        "CREATE UNIQUE INDEX \"CNEZAM_CODNEZ\" ON \"CNEZAM\" (\"CODNEZ\")",
        "CREATE UNIQUE INDEX \"CNEZAM_CODAKH\" ON \"CNEZAM\" (\"CODAKH\") "
        "WHERE \"CODAKH\" <> '' AND \"CODAKH\" <> '-'",
        "CREATE INDEX \"CNEZAM_NAMEPE\" ON \"CNEZAM\" (\"NAMEPE\")",
        "CREATE TABLE \"CNEZAT\" (\"Spec_Code\" VARCHAR(20) PRIMARY KEY, \"Desc\" VARCHAR(120) NOT NULL DEFAULT '')",
        "CREATE TABLE \"CNEZAG\" (\"TakhassosCode\" VARCHAR(20) PRIMARY KEY, "
        "\"GrpDesc\" VARCHAR(120) NOT NULL DEFAULT '')"},
       {}},
      {kModule, 2, RegistrationTablesSql(), {}},
      // The edit stamps of a re-registered prescription ("VRAISH" reads "عدم ويرايش"
      // until the first), whether its registration moved stock ("STKMOV" 1 or 0; null
      // on rows stored before it was kept, which count as the option now stands), and
      // the count of its re-registrations ("EDITNO"), by which a change made elsewhere
      // since a prescription was loaded is noticed.
      {kModule, 3,
       {"ALTER TABLE \"C2\" ADD COLUMN \"VRAISH\" VARCHAR(30) NOT NULL DEFAULT 'عدم ويرايش'",
        "ALTER TABLE \"C2\" ADD COLUMN \"NUMEOV\" VARCHAR(100) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"TARIKV\" VARCHAR(15) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"SAATSV\" VARCHAR(15) NOT NULL DEFAULT ''",
        "ALTER TABLE \"C2\" ADD COLUMN \"STKMOV\" INTEGER",
        "ALTER TABLE \"C2\" ADD COLUMN \"EDITNO\" INTEGER NOT NULL DEFAULT 0"},
       {}},
      // The wages of a prescription beside its technical fee, and the period indexes of
      // the lines (the reports read a date range, for all goods or for one).
      {kModule, 4,
       {"ALTER TABLE \"C2\" ADD COLUMN \"DASTMO\" BIGINT NOT NULL DEFAULT 0",
        "CREATE INDEX \"C22_TARIKH\" ON \"C22\" (\"TARIKH\")",
        "CREATE INDEX \"C22_COD1_TARIKH\" ON \"C22\" (\"COD1\", \"TARIKH\")"},
       {}},
      // The goods item's lines by date, with the figures the period sums of the goods
      // reports add up: read from the index alone, already in goods order.
      {kModule, 5,
       {"CREATE INDEX \"C22_COD1_SUMS\" ON \"C22\" (\"COD1\", \"TARIKH\", \"NAMBER\", \"SALE\", \"AKHTEL\", "
        "\"MOSHAB\", \"NUMFA\", \"SALE1\")",
        "DROP INDEX \"C22_COD1_TARIKH\""},
       {}},
      // Physicians are searched by their folded name (db/text_fold.h).
      {kModule, 6,
       {},
       [](db::Connection& conn) {
         const db::Dialect& d = conn.dialect();
         conn.exec(QStringLiteral("CREATE INDEX \"CNEZAM_NAMEPE_FOLDED\" ON \"CNEZAM\" (%1%2)")
                       .arg(db::FoldedColumn(d, QStringLiteral("NAMEPE")),
                            d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString()));
       }},
      // Every line carries its similar-drug mark: "-" on an ordinary line, which earlier
      // versions of the line entry left null.  The registered lines get it, and so do the
      // work rows entered before the upgrade and registered after it; any other mark
      // ("مشابه دارد") stays.  The work table belongs to the line entry's module, which
      // a database of the header alone does not have.
      {kModule, 7,
       {},
       [](db::Connection& conn) {
         const QStringList tables = db::TableNames(conn);
         for (const QString& table : {QStringLiteral("C22"), QStringLiteral("C")}) {
           if (!tables.contains(table)) continue;
           conn.exec(QStringLiteral("UPDATE \"%1\" SET \"MOSHAB\" = ? "
                                    "WHERE \"MOSHAB\" IS NULL OR TRIM(\"MOSHAB\") = ''")
                         .arg(table),
                     {QStringLiteral("-")});
         }
       }},
      // One insurer's prescription, one sale: the claim of a sale on the prescription it
      // sells (dispensing/core/sale_claims.h), which goes with the sale's header.  The
      // sales registered before take their claims from the prescriptions the journal
      // holds as confirmed; a prescription already sold twice keeps its first sale's claim
      // and the others are written to the log, none deleted.  The lines are found by the
      // identifier they carry.
      {kModule, 8,
       {"CREATE TABLE \"SALE_CLAIM\" (\"SERVICE\" VARCHAR(50) NOT NULL, \"IDENTIFIER\" VARCHAR(200) NOT NULL, "
        "\"NUMFA\" BIGINT NOT NULL REFERENCES \"C2\" (\"NUMFA\") ON DELETE CASCADE ON UPDATE CASCADE)",
        "CREATE UNIQUE INDEX \"SALE_CLAIM_KEY\" ON \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\")",
        "CREATE UNIQUE INDEX \"SALE_CLAIM_NUMFA\" ON \"SALE_CLAIM\" (\"NUMFA\")",
        "CREATE INDEX \"C22_DOZ1\" ON \"C22\" (\"DOZ1\")"},
       [](db::Connection& conn) { dispensing::ClaimEarlierSales(conn); }},
      // A withdrawal at the insurer and a sale of the same prescription take turns on
      // its row here (JOURNAL_ID 0); beside it a row for each withdrawal sent for it,
      // naming the withdrawal's journal row, which a sale then waits on
      // (dispensing::HoldForWithdrawal).
      {kModule, 9,
       {"CREATE TABLE \"CLAIM_WITHDRAWAL\" (\"SERVICE\" VARCHAR(50) NOT NULL, \"IDENTIFIER\" VARCHAR(200) NOT NULL, "
        "\"JOURNAL_ID\" BIGINT NOT NULL DEFAULT 0)",
        "CREATE UNIQUE INDEX \"CLAIM_WITHDRAWAL_KEY\" ON \"CLAIM_WITHDRAWAL\" (\"SERVICE\", \"IDENTIFIER\", "
        "\"JOURNAL_ID\")"},
       {}},
      // What the insurer confirmed of each line a sale claims, kept with the sale
      // (dispensing::ClaimedLine): the registration copies it from the hand-back, and a
      // correction prices the lines from it.  The sales claimed before take it from the
      // confirmation the journal holds, or from their own stored lines.
      {kModule, 10,
       {"CREATE TABLE \"SALE_CLAIM_LINE\" (\"NUMFA\" BIGINT NOT NULL REFERENCES \"C2\" (\"NUMFA\") ON DELETE CASCADE "
        "ON UPDATE CASCADE, \"SERVICE\" VARCHAR(50) NOT NULL, \"IDENTIFIER\" VARCHAR(200) NOT NULL, \"COD1\" BIGINT, "
        "\"GENERIC\" VARCHAR(50), \"NAMBER\" NUMERIC(19,4) NOT NULL, \"SAHMSA\" BIGINT NOT NULL, "
        "\"SAHMBE\" BIGINT NOT NULL, \"TOTAL\" BIGINT NOT NULL)",
        "CREATE INDEX \"SALE_CLAIM_LINE_NUMFA\" ON \"SALE_CLAIM_LINE\" (\"NUMFA\")"},
       [](db::Connection& conn) { dispensing::KeepClaimedLinesOfEarlierSales(conn); }},
      // The whole display name of the operator who re-registered a prescription.
      db::WidenTextColumns(kModule, 11, {{"C2", "NUMEOV", db::kOperatorNameWidth}}),
      // The lines by goods code alone are found through the index of the goods item's
      // lines by date (5), which begins with the code: a second index of the code was
      // written again by every line registered and by every renumbering of its header,
      // which holds the prescriptions' counter, for no read the first cannot serve.
      {kModule, 12, {"DROP INDEX IF EXISTS \"C22_COD1\""}, {}},
  };
  // The customer club's register.
  for (db::Migration& m : CustomerMigrations()) all.push_back(std::move(m));
  return all;
}

namespace {

struct DemoSpecialty {
  const char* code;
  QString description, group;
};

struct DemoPhysician {
  QString number, code, name;
  const char* specialty;
};

void SeedFeeSetting(db::Connection& conn, FeeSetting s, const QString& value) {
  if (LoadFeeSettings(conn).value(s).isEmpty()) StoreFeeSetting(conn, s, value);
}

}  // namespace

void SeedSpecialtiesAndFees(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNEZAT\"")).toInt() == 0) {
    const DemoSpecialty specialties[] = {
        {"1", QStringLiteral("پزشک عمومي"), QStringLiteral("عمومي")},
        {"2", QStringLiteral("داخلي"), QStringLiteral("متخصص")},
        {"3", QStringLiteral("کودکان"), QStringLiteral("متخصص")},
        {"4", QStringLiteral("زنان و زايمان"), QStringLiteral("متخصص")},
        {"5", QStringLiteral("مامايي"), QStringLiteral("مامايي")},
        {"6", QStringLiteral("دندانپزشکي"), QStringLiteral("دندانپزشك")},
        {"7", QStringLiteral("قلب و عروق"), QStringLiteral("فوق تخصص")},
        {"8", QStringLiteral("طب سنتي"), QString()},  // a specialty without a group
    };
    for (const DemoSpecialty& s : specialties) {
      db::InsertRow(conn, QStringLiteral("CNEZAT"), {{"Spec_Code", s.code}, {"Desc", s.description}});
      if (!s.group.isEmpty())
        db::InsertRow(conn, QStringLiteral("CNEZAG"), {{"TakhassosCode", s.code}, {"GrpDesc", s.group}});
    }
  }
  // Upper thresholds above the lower ones (a middle band) and an item-count table to
  // switch to.
  const std::pair<FeeSetting, const char*> fees[] = {
      {FeeSetting::kDR1, "1500000"}, {FeeSetting::kDR2, "1500000"}, {FeeSetting::kB3, "30000"},
      {FeeSetting::kB6, "40000"},    {FeeSetting::kB9, "50000"},    {FeeSetting::kB12, "45000"},
      {FeeSetting::kB15, "60000"},   {FeeSetting::kB33, "75000"},   {FeeSetting::kB18, "10000"},
      {FeeSetting::kB21, "15000"},   {FeeSetting::kB24, "20000"},   {FeeSetting::kB27, "15000"},
      {FeeSetting::kB30, "22000"},   {FeeSetting::kB36, "30000"},   {FeeSetting::kB39, "0"}};
  for (const auto& [setting, value] : fees) SeedFeeSetting(conn, setting, QString::fromLatin1(value));
}

void SeedDispensingHeaderDemo(db::Connection& conn) {
  SeedSpecialtiesAndFees(conn);
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNEZAM\"")).toInt() == 0) {
    const DemoPhysician physicians[] = {
        {QStringLiteral("12345"), QStringLiteral("01"), QStringLiteral("دکتر علي رضايي"), "1"},
        {QStringLiteral("23456"), QStringLiteral("02"), QStringLiteral("دکتر سارا محمدي"), "3"},
        {QStringLiteral("34567"), QString(), QStringLiteral("دکتر حسن کريمي"), "7"},
        {QStringLiteral("45678"), QString(), QStringLiteral("دکتر نرگس موسوي"), "4"},
        {QStringLiteral("م-9876"), QString(), QStringLiteral("فاطمه حسيني"), "5"},
        {QStringLiteral("56789"), QString(), QStringLiteral("دکتر مهدي نوري"), "6"},
    };
    for (const DemoPhysician& p : physicians)
      AddPhysician(conn, {p.number, p.code, p.name, QString::fromLatin1(p.specialty)});
  }
}

}  // namespace dispensing::header
