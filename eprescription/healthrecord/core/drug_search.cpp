#include "eprescription/healthrecord/core/drug_search.h"

#include "db/connection.h"
#include "db/query.h"
#include "goods/core/upkeep_search.h"

namespace eprescription::healthrecord {

namespace {

// The list's own statement, its rows ordered by "RxCode" (then as the list keeps them).
// Its own order goes: a sorted inner statement is sorted apart on PostgreSQL, all its
// rows before the first is shown.
goods::GoodsStatement byRxCode(goods::GoodsStatement s) {
  static const QString listOrder = QStringLiteral(" ORDER BY \"ID\"");
  if (s.sql.endsWith(listOrder)) {
    s.sql.chop(listOrder.size());
    s.sql += QStringLiteral(" ORDER BY \"RxCode\", \"ID\"");
  } else {
    s.sql = QStringLiteral("SELECT * FROM (%1) AS \"found\" ORDER BY \"RxCode\", \"ID\"").arg(s.sql);
  }
  return s;
}

}  // namespace

goods::GoodsStatement DrugsByRxCode(const QString& rxCode) {
  return byRxCode(goods::NationalListBy(QStringLiteral("RxCode"), rxCode));
}

goods::GoodsStatement DrugsByBrand(const db::Dialect& dialect, const QString& prefix) {
  return byRxCode(goods::NationalListByBrand(dialect, prefix));
}

std::vector<NationalDrug> FindDrugs(db::Connection& conn, const goods::GoodsStatement& statement) {
  std::vector<NationalDrug> found;
  if (statement.matchesNothing) return found;
  db::Query q(conn, statement.sql);
  for (const auto& [name, value] : statement.values) q.bind(name, value);
  q.exec();
  while (q.next())
    found.push_back({q.value(QStringLiteral("RxCode")).toString(), q.value(QStringLiteral("FullEnBrandName")).toString(),
                     q.value(QStringLiteral("GenericCode")).toString(), q.value(QStringLiteral("IRC")).toString(),
                     q.value(QStringLiteral("PackageCount")).toString(), q.value(QStringLiteral("b4")).toString()});
  return found;
}

}  // namespace eprescription::healthrecord
