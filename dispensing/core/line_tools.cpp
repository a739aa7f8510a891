/*
 * Helpers for the sale screen that mostly stand alone: goods lookups by barcode or price, a count
 * worked out from an amount, a row colour, a price check and the moving of an operator's last
 * line. FindScannedGoods leaves its hits in the caller's dataset, while PriceSearchStatement only
 * builds a statement. LastLineNumber and MoveLastLine work on table "C" and select rows by one
 * owner id.
 */
#include "dispensing/core/line_tools.h"

#include <algorithm>
#include <vector>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/transaction.h"
#include "db/dialect.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

// Slots are tried from 1 upward and the first with a row wins, leaving the dataset open on its
// rows. With no hit it ends closed; an empty code returns before the dataset is touched.
ScanResult FindScannedGoods(db::Dataset& goods, const QString& scanned, const QString& usable) {
  ScanResult r;
  r.code = goods::CutBarcode(scanned);
  if (r.code.isEmpty()) return r;
  for (int slot = 1; slot <= goods::kBarcodeSlotsSearched; ++slot) {
    goods::BarcodeSlotSearch(slot, r.code, usable).applyTo(goods);
    goods.open();
    if (!goods.isEmpty()) {
      r.slot = slot;
      return r;
    }
  }
  goods.close();
  return r;
}

goods::GoodsStatement PriceSearchStatement(const db::Dialect& dialect, PriceField field, const QString& price,
                                           const QString& usable, const QString& group) {
  goods::GoodsStatement s;
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE ") +
          goods::PrefixCondition(dialect, QStringLiteral("USABLE"), QStringLiteral(":u"), usable, s) +
          QStringLiteral(" AND ") + goods::PrefixCondition(dialect, QStringLiteral("GROHKA"), QStringLiteral(":g"), group, s);
  if (field == PriceField::Sale) {
    s.sql += QStringLiteral(" AND \"SALE\" = :p");
    s.values.append({QStringLiteral(":p"), price});
    return s;
  }
  const common::Parsed<common::Rials> p = common::ParseRials(price);
  if (!p) {
    // A price that cannot be parsed still yields a complete statement, one whose condition no row
    // meets.
    s.sql += QStringLiteral(" AND 1 = 0");
    s.matchesNothing = true;
    return s;
  }
  s.sql += QStringLiteral(" AND \"SALE1\" = :p");
  s.values.append({QStringLiteral(":p"), *p});
  return s;
}

std::optional<qint64> ExchangeCount(const QString& lineTotal, const QString& salePrice, const QString& approvedPrice) {
  const common::Rials total = ReadAmount(ZeroIfEmpty(lineTotal));
  const common::Rials sale = ReadAmount(ZeroIfEmpty(salePrice));
  // The division drops the remainder: 100000 at a price of 30000 gives 3. The approved price
  // counts only when the sale price is not above zero.
  if (sale > 0) return total / sale;
  const common::Rials approved = ReadAmount(ZeroIfEmpty(approvedPrice));
  if (approved > 0) return total / approved;
  return std::nullopt;
}

LineColour LinesGridColour(const QString& saleType, const QString& articl, const QString& moshab) {
  if (saleType == sale_type::kOtc || saleType == sale_type::kFreePrescription ||
      saleType == sale_type::kCosmeticNoPrescription)
    return LineColour::Plain;
  // The later rule wins.
  const QString mark = moshab.trimmed();  // null or blank: an ordinary line stored by an older version
  // Tested before the coverage mark, so a line that is both similar and non-insured shows as
  // Similar.
  if (!mark.isEmpty() && mark != QLatin1String("-")) return LineColour::Similar;
  if (articl == kNonInsured) return LineColour::NonInsured;
  return LineColour::Plain;
}

std::optional<QString> ParseTypedApprovedPrice(const QString& typed) {
  const common::Parsed<common::Rials> price = common::ParseRials(typed.trimmed());
  if (!price || *price < 0) return std::nullopt;
  return QString::number(*price);
}

}  // namespace dispensing

namespace dispensing {

int LastLineNumber(db::Connection& conn, qint64 ownerId) {
  // MAX over no rows is NULL, which toInt turns into 0.
  return conn.scalar(QStringLiteral("SELECT MAX(\"RADEF\") FROM \"C\" WHERE \"OPRUID\" = ?"), {ownerId}).toInt();
}

LineMoveResult MoveLastLine(db::Connection& conn, qint64 ownerId, const QString& target) {
  LineMoveResult r;
  db::Transaction tx(conn);
  std::vector<qint64> rids;
  {
    db::Query q(conn, QStringLiteral("SELECT \"RID\", \"RADEF\" FROM \"C\" WHERE \"OPRUID\" = ? "
                                     "ORDER BY \"RADEF\", \"RID\"") + conn.dialect().lockRowsSuffix());
    q.add(ownerId).exec();
    while (q.next()) {
      rids.push_back(q.value(0).toLongLong());
      // Overwritten on each row; the sort leaves the highest number here, the upper limit for the
      // target.
      r.lastLine = q.value(1).toInt();
    }
  }
  if (rids.empty()) return r;
  bool ok = false;
  const QString digits = common::LatinDigits(target.trimmed());
  const int k = digits.toInt(&ok);
  // A sign is no line number either.
  if (!ok || k < 1 || k > r.lastLine || !digits.at(0).isDigit()) {
    r.status = LineMoveStatus::kBadTarget;
    return r;
  }
  const qint64 last = rids.back();
  rids.pop_back();
  // With lines a, b, c, d and target 2, d goes in at index 1, giving a, d, b, c. The limit matters
  // when the stored numbers have gaps: for 1, 2, 7 and target 6, index 5 is cut to 2, the end. The
  // loop below then numbers the rows from 1 without gaps.
  rids.insert(rids.begin() + std::min<std::size_t>(std::size_t(k - 1), rids.size()), last);
  int n = 0;
  for (qint64 rid : rids) conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ?"), {++n, rid});
  tx.commit();
  r.status = LineMoveStatus::kMoved;
  return r;
}

}  // namespace dispensing
