#include "hospital/sheet/core/line_entry.h"

#include <QVariantMap>

#include "common/core/sales_lines.h"
#include "db/connection.h"
#include "db/line_numbers.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/stock.h"

namespace hospital {
namespace {

const QString kWork = QStringLiteral("AA");
const QString kWorkKey = QStringLiteral("primar");

// What a line takes of its goods row.
struct GoodsRow {
  qint64 cod1 = 0;
  QVariantMap names;  // NAME1, NAME3, FORM, DOZ, FORM1, DOZ1
  QString group, condition;  // GROHKA, ARTICL
  PricedGoods prices;
  QString ceiling;    // MASRAF
  goods::StockLevels stock;
};

std::optional<GoodsRow> ReadGoods(db::Connection& conn, qint64 cod1) {
  db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"NAME3\", \"FORM\", \"DOZ\", \"FORM1\", \"DOZ1\", \"GROHKA\", "
                                   "\"ARTICL\", \"SALE\", \"SALE1\", \"MASRAF\" FROM \"D\" WHERE \"COD1\" = ?"));
  q.add(cod1).exec();
  if (!q.next()) return std::nullopt;
  GoodsRow g;
  g.cod1 = cod1;
  int i = 0;
  for (const char* c : {"NAME1", "NAME3", "FORM", "DOZ", "FORM1", "DOZ1"}) g.names.insert(QLatin1String(c), q.value(i++));
  g.group = q.value(6).toString();
  g.condition = q.value(7).toString();
  g.prices.sale = common::ParseRials(q.value(8).toString().trimmed()).valueOr(0);
  g.prices.approved = q.value(9).isNull() ? 0 : q.value(9).toLongLong();
  g.ceiling = q.value(10).isNull() ? QString() : q.value(10).toString();
  try {
    g.stock = goods::ReadStock(conn, cod1);
  } catch (const goods::GoodsNotFound&) {
    return std::nullopt;
  }
  return g;
}

// The stock before-values: the sub-pharmacies always ("0" when empty), the others as stored.
void PutBefore(QVariantMap& row, const goods::StockLevels& s) {
  for (const QString& c : goods::HospitalSnapshotColumns()) row.insert(c, s.value(c).toString());
}

// The provisional after-values at the sheet's location: taken out, or put back on a
// return sheet; 1SUPSTO the stores as they are, and the totals from the locations.
void PutAfter(QVariantMap& row, const goods::StockLevels& s, const SheetLineContext& sheet, Quantity count) {
  goods::StockLevels a = s;
  if (const auto at = SheetLocation(sheet.location)) a.at(*at) += sheet.returnSheet ? count : -count;
  a.drtota = Quantity();
  for (int i = 1; i <= 7; ++i) a.drtota += a.at(goods::SubPharmacyLocation(i));
  a.stodru = a.supsto + a.at(goods::Location::kPharmacy);
  a.supply = a.stodru + a.drtota;
  for (const QString& c : goods::HospitalSnapshotColumns()) row.insert(QLatin1Char('1') + c, a.value(c).toString());
}

void PutNoAfter(QVariantMap& row) {
  for (int i = 1; i <= 7; ++i) row.insert(QStringLiteral("1DR%1").arg(i), QStringLiteral("0"));
}

int LineNumberOf(db::Connection& conn, qint64 key) {
  return conn.scalar(QStringLiteral("SELECT \"RADEF\" FROM \"AA\" WHERE \"primar\" = ?"), {key}).toInt();
}

// The return check of a return sheet of kinds "A" and "B"; kWritten when it passes.
LineStatus CheckReturn(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count,
                       LineResult& out) {
  if (!sheet.returnSheet || sheet.kind == QLatin1String("C")) return LineStatus::kWritten;
  // The sheet under edit is left out: its stored lines are what the edit replaces.
  const auto received = sheet.stay ? ReceivedCount(conn, sheet.stay->cod, cod1, sheet.editedSheet) : std::nullopt;
  if (!received) return LineStatus::kNeverReceived;
  if (*received < count) {
    out.returned = count;
    out.received = *received;
    return LineStatus::kBeyondReceived;
  }
  return LineStatus::kWritten;
}

QString Insurer(const SheetLineContext& sheet) { return sheet.stay ? sheet.stay->nb : QString(); }

}  // namespace

std::optional<goods::Location> SheetLocation(const QString& antgal) {
  if (antgal == QStringLiteral("داروخانه")) return goods::Location::kPharmacy;
  for (int i = 1; i <= 7; ++i)
    if (antgal == QStringLiteral("داروخانه فرعي%1").arg(i)) return goods::SubPharmacyLocation(i);
  return std::nullopt;
}

QString LineMessage(LineStatus status) {
  const QString noEntry = QStringLiteral(".امکان ثبت نمي باشد");
  switch (status) {
    case LineStatus::kNeverReceived: return QStringLiteral(".کالا تحويل بيمار نگرديده است") + u'\n' + noEntry;
    case LineStatus::kBeyondReceived:
      return QStringLiteral(".مقدارمرجوعي کالا ازمقداردريافتي بيمار بيشتر مي باشد") + u'\n' + noEntry;
    case LineStatus::kDuplicate: return QStringLiteral("نام اين کالا قبلا ثبت گرديده است.");
    case LineStatus::kBadCount: return BadCountMessage();
    case LineStatus::kGoodsGone: return QStringLiteral("اين کالا در بانک اطلاعاتي موجود نمي باشد.");
    case LineStatus::kLineGone: return QStringLiteral("اين رديف در نسخه موجود نمي باشد.");
    default: return {};
  }
}

std::optional<Quantity> ReceivedCount(db::Connection& conn, qint64 stayKey, qint64 cod1, qint64 leaving) {
  db::Query q(conn, QStringLiteral("SELECT l.\"NAMBER\", h.\"MARJOO\" FROM \"AA22\" l JOIN \"AA2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                   "WHERE l.\"COD1\" = ? AND l.\"COD\" = ? AND l.\"NUMFA\" <> ?"));
  q.add(cod1).add(stayKey).add(leaving).exec();
  bool dispensed = false;
  Quantity held;
  while (q.next()) {
    const Quantity n = Quantity::FromVariant(q.value(0)).valueOr(Quantity());
    if (common::IsReturnSheet(q.value(1).toString())) {
      held -= n;
    } else {
      held += n;
      dispensed = true;
    }
  }
  if (!dispensed) return std::nullopt;
  return held;
}

std::optional<LinePrice> PreviewLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, Quantity count) {
  const auto g = ReadGoods(conn, cod1);
  if (!g) return std::nullopt;
  return PriceLine(count, g->prices, ReadCoverageRow(conn, cod1, Insurer(sheet)));
}

LineResult AddSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 cod1, const QString& countText) {
  LineResult out;
  if (sheet.deletionMode || cod1 <= 0 || countText.trimmed().isEmpty() || sheet.target.isEmpty()) return out;
  const auto count = ParseSheetCount(countText);
  if (!count) {
    out.status = LineStatus::kBadCount;
    return out;
  }
  db::Transaction tx(conn);
  const auto g = ReadGoods(conn, cod1);
  if (!g) {
    out.status = LineStatus::kGoodsGone;
    return out;
  }
  const auto coverage = ReadCoverageRow(conn, cod1, Insurer(sheet));
  out.price = PriceLine(*count, g->prices, coverage);
  out.mark = CoverageMark({g->condition, coverage ? std::optional<QString>(coverage->mark) : std::nullopt,
                           Insurer(sheet), sheet.freeBox});
  out.ceiling = CheckCeiling(*count, g->ceiling);
  if (g->prices.approved == 0 || !out.price) return out;
  out.status = CheckReturn(conn, sheet, cod1, *count, out);
  if (out.status != LineStatus::kWritten) return out;
  if (goods::WorkHoldsItem(conn, kWork, sheet.owner.id, cod1)) {
    out.status = LineStatus::kDuplicate;
    return out;
  }

  QVariantMap row = g->names;
  row.insert(QStringLiteral("COD1"), cod1);
  row.insert(QStringLiteral("NAMBER"), count->toString());
  row.insert(QStringLiteral("SALE"), out.price->unitPrice);
  row.insert(QStringLiteral("SALTOT"), out.price->amount);
  row.insert(QStringLiteral("NBKHSH"), sheet.target);
  row.insert(QStringLiteral("GROHKA"), goods::TextOrNull(g->group));
  row.insert(QStringLiteral("ARTICL"), goods::TextOrNull(g->condition));
  if (out.price->difference) row.insert(QStringLiteral("AHKTELAF"), *out.price->difference);
  row.insert(QStringLiteral("ANTGAL"), goods::TextOrNull(sheet.location));
  row.insert(QStringLiteral("MARJOO"), sheet.returnSheet ? kReturnSheet : kPlainSheet);
  row.insert(QStringLiteral("TAKNOS"), sheet.group.isEmpty() ? kPlainSheet : sheet.group);
  if (sheet.stay) {
    const Stay& s = *sheet.stay;
    row.insert(QStringLiteral("COD"), s.cod);
    const std::pair<const char*, const QString*> texts[] = {{"NB", &s.nb}, {"P", &s.p}, {"NK", &s.nk}, {"N", &s.n},
                                                           {"R", &s.r},   {"TB", &s.tb}, {"SB", &s.sb}};
    for (const auto& [column, value] : texts)
      if (!value->isEmpty()) row.insert(QLatin1String(column), *value);
  }
  PutBefore(row, g->stock);
  if (sheet.stockKept) PutAfter(row, g->stock, sheet, *count);
  else PutNoAfter(row);
  row.insert(QStringLiteral("TARKEB"), out.price->differenceMark());
  row.insert(QStringLiteral("KHAREJ"), out.mark);
  // Numbered after the owner's last line, then the owner's lines 1 to n.
  out.key = goods::AppendWorkLine(conn, kWork, sheet.owner, row, kWorkKey);
  out.lineNumber = LineNumberOf(conn, out.key);
  tx.commit();
  out.status = LineStatus::kWritten;
  return out;
}

LineResult RewriteSheetLine(db::Connection& conn, const SheetLineContext& sheet, qint64 key, const QString& countText) {
  LineResult out;
  if (countText.trimmed().isEmpty()) return out;
  const auto count = ParseSheetCount(countText);
  if (!count) {
    out.status = LineStatus::kBadCount;
    return out;
  }
  db::Transaction tx(conn);
  const QVariant cod1 =
      conn.scalar(QStringLiteral("SELECT \"COD1\" FROM \"AA\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"), {key, sheet.owner.id});
  if (cod1.isNull()) {
    out.status = LineStatus::kLineGone;
    return out;
  }
  const auto g = ReadGoods(conn, cod1.toLongLong());
  if (!g) {
    out.status = LineStatus::kGoodsGone;
    return out;
  }
  out.price = PriceLine(*count, g->prices, ReadCoverageRow(conn, g->cod1, Insurer(sheet)));
  out.ceiling = CheckCeiling(*count, g->ceiling);
  if (g->prices.approved == 0 || !out.price) return out;
  out.status = CheckReturn(conn, sheet, g->cod1, *count, out);
  if (out.status != LineStatus::kWritten) return out;

  QVariantMap set;
  set.insert(QStringLiteral("NAMBER"), count->toString());
  set.insert(QStringLiteral("SALE"), out.price->unitPrice);
  set.insert(QStringLiteral("SALTOT"), out.price->amount);
  set.insert(QStringLiteral("AHKTELAF"), out.price->difference ? QVariant(*out.price->difference)
                                                               : QVariant(QMetaType(QMetaType::LongLong)));
  set.insert(QStringLiteral("TARKEB"), out.price->differenceMark());
  PutBefore(set, g->stock);
  QStringList assignments;
  QVariantList values;
  for (auto it = set.cbegin(); it != set.cend(); ++it) {
    assignments << QStringLiteral("\"%1\" = ?").arg(it.key());
    values << it.value();
  }
  values << key;
  conn.exec(QStringLiteral("UPDATE \"AA\" SET %1 WHERE \"primar\" = ?").arg(assignments.join(QStringLiteral(", "))),
            values);
  db::RenumberOperatorRows(conn, kWork, sheet.owner.id, kWorkKey);
  out.key = key;
  out.lineNumber = LineNumberOf(conn, key);
  out.mark = conn.scalar(QStringLiteral("SELECT \"KHAREJ\" FROM \"AA\" WHERE \"primar\" = ?"), {key}).toString();
  tx.commit();
  out.status = LineStatus::kRewritten;
  return out;
}

void RenumberSheetLines(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  db::RenumberOperatorRows(conn, kWork, ownerId, kWorkKey);
  tx.commit();
}

}  // namespace hospital
