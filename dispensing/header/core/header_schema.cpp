#include "dispensing/header/core/header_schema.h"

#include <QString>

#include "db/connection.h"
#include "db/settings.h"
#include "db/tables.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/physicians.h"

namespace dispensing::header {

std::vector<db::Migration> DispensingHeaderMigrations() {
  return {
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
  };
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

void SeedDispensingHeaderDemo(db::Connection& conn) {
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

}  // namespace dispensing::header
