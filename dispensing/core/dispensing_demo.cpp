#include "dispensing/core/dispensing_demo.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

struct DemoSaleType {
  QString name, s, s1, payer, insurerCode, report;
};

const QString kProgramCode = QStringLiteral("PHX001");

struct DemoDrug {
  qint64 cod1;
  QString name1, name2, name3, form, doz, cod2, cod5;
  qint64 sale1;
};

std::vector<DemoDrug> demoDrugs(db::Connection& conn, int count) {
  std::vector<DemoDrug> out;
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"NAME2\", \"NAME3\", \"FORM\", \"DOZ\", \"COD2\", "
                                   "\"COD5\", \"SALE1\" FROM \"D\" WHERE \"GROHKA\" = ? AND \"COD5\" <> '' "
                                   "ORDER BY \"COD1\" LIMIT ?"));
  q.add(QStringLiteral("دارو")).add(count).exec();
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                   q.value(8).toLongLong()});
  return out;
}

QString orDash(const QString& t) { return t.isEmpty() ? kInsured : t; }

void coverageRow(db::Connection& conn, const DemoDrug& d, const QString& saleType, const QString& kharej,
                 const QVariant& sale1, const QString& takhas, const QString& produc) {
  db::InsertRow(conn, QStringLiteral("CKHARG"),
                {{"COD1", d.cod1}, {"NAME1", orDash(d.name1)}, {"NAME2", orDash(d.name2)}, {"NAME3", orDash(d.name3)},
                 {"FORM", orDash(d.form)}, {"DOZ", orDash(d.doz)}, {"COD2", orDash(d.cod2)}, {"NUMEBE", saleType},
                 {"KHAREJ", kharej}, {"SALE1", sale1}, {"TAKHAS", takhas}, {"PRODUC", produc}});
}

}  // namespace

void SeedSaleTypes(db::Connection& conn, const QString& pharmacyCode) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\"")).toInt() > 0) return;
  db::Transaction tx(conn);
  const QString insured = QStringLiteral("بيمه شده");
  const QString organisation = QStringLiteral("سازمان");
  const std::vector<DemoSaleType> types = {
      {sale_type::kOtc, "0", "100", insured, "", "NOS"},
      {sale_type::kFreePrescription, "0", "100", insured, "", "NOS"},
      {sale_type::kCosmeticNoPrescription, "0", "100", insured, "", "NOS"},
      {QStringLiteral("مرجوعي100"), "0", "100", insured, "", "NOS"},
      {sale_type::kSocialSecurityOrdinary, "70", "30", insured, "103", "NOS1"},
      {sale_type::kHealthEmployees, "70", "30", insured, "104", "NOS2"},
      {sale_type::kArmedForces, "90", "10", organisation, "1818", "NOS3"},
  };
  int quick = 0;
  for (const DemoSaleType& t : types) {
    ++quick;
    // The health insurer's type carries the quick code its screen hands back with.
    const int code = t.name == sale_type::kHealthEmployees ? 11 : quick;
    db::InsertRow(conn, QStringLiteral("CNOEFR"),
                  {{"NOF", t.name}, {"S", t.s}, {"S1", t.s1}, {"PRDAHK", t.payer}, {"CODB", pharmacyCode},
                   {"NUMEB", t.report}, {"CODBET", t.insurerCode}, {"CODAKH", code}, {"CODBAR", kProgramCode}});
  }
  tx.commit();
}

void SeedDispensingDemo(db::Connection& conn) {
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\"")).toInt() > 0) return;
  db::Transaction tx(conn);
  SeedSaleTypes(conn, kDemoPharmacyCode);

  // The health insurer's price list and two coverage lists over the first demonstration
  // drugs (none without the goods catalogue).  The list is read by generic code, its first
  // row of a code counting: the first two codes are priced with no condition, as the
  // insurer's demonstration prescription needs them to dispense insured; the third is
  // listed unpriced (the insurer does not cover it), and a later row of the second code
  // keeps the specialist's condition.
  const std::vector<DemoDrug> drugs = demoDrugs(conn, 12);
  for (std::size_t i = 0; i < drugs.size() && i < 8; ++i) {
    const DemoDrug& d = drugs[i];
    const bool unpriced = i == 5 || i == 7;
    db::InsertRow(conn, QStringLiteral("AA"),
                  {{"NAME3", d.cod5}, {"NAME1", QStringList{d.name1, d.form, d.doz}.join(QLatin1Char(' '))},
                   {"FORM", i == 6 ? QStringLiteral("باتجويزمتخصص") : kInsured}, {"SALE", d.sale1},
                   {"SALTOT", unpriced ? 0 : d.sale1}, {"DOZ", QString::number(i + 1)}, {"DR1", 90}, {"DR2", 0}});
  }
  if (drugs.size() >= 12) {
    coverageRow(conn, drugs[8], sale_type::kSocialSecurityOrdinary, kNonInsured, QVariant(), QString(), QString());
    coverageRow(conn, drugs[9], sale_type::kSocialSecurityOrdinary, kInsured, drugs[9].sale1 + 5000,
                QStringLiteral("تجويزتوسط متخصص"), QStringLiteral("90"));
    coverageRow(conn, drugs[10], sale_type::kHealthEmployees, kNonInsured, QVariant(), QString(), QString());
    coverageRow(conn, drugs[11], sale_type::kHealthEmployees, kInsured, drugs[11].sale1, kInsured, QString());
  }
  tx.commit();
}

}  // namespace dispensing
