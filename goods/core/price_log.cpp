/*
 * Changes a goods item's price and records the change beside it. ChangeGoodsPrice reads the stored
 * price under a lock, compares it through ParsePrice, updates the column that PriceColumn names
 * and passes the old and new values to AppendPriceLog before committing. AppendPriceLog opens no
 * transaction, so its row belongs to whatever the caller has open.
 */
#include "goods/core/price_log.h"

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "platform/clock.h"

namespace goods {

QString PriceColumn(PriceKind kind) {
  return kind == PriceKind::Approved ? QStringLiteral("SALE1") : QStringLiteral("SALE");
}

QString PriceKindText(PriceKind kind) {
  return kind == PriceKind::Approved ? QStringLiteral("قيمت اول") : QStringLiteral("قيمت دوم");
}

std::optional<qint64> ParsePrice(const QString& text) {
  QString digits;
  for (QChar c : text) {
    // Blanks are dropped wherever they stand, so "12 500" reads as 12500, while "-5" and "12.5"
    // stop at the next test.
    if (c == ' ') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits += c;
  }
  if (digits.isEmpty()) return 0;
  while (digits.size() > 1 && digits.startsWith('0')) digits.remove(0, 1);
  // Leading zeros no longer count here. Fifteen digits fit easily in a qint64, so the conversion
  // below cannot overflow.
  if (digits.size() > 15) return std::nullopt;
  return digits.toLongLong();
}

PriceLogStamp PriceLogStamp::now() {
  const common::SessionState& s = common::Session();
  PriceLogStamp st;
  const QDateTime t = platform::Now();
  // The session's date wins over the clock's; the time is taken from the clock in either case.
  st.date = s.today.isEmpty() ? common::MiladiToShamsi(t.date()) : s.today;
  st.time = t.time().toString(QStringLiteral("hh:mm:ss"));
  st.operatorName = s.operatorName;
  st.userId = s.userId;
  return st;
}

void AppendPriceLog(db::Connection& conn, const PriceChange& change, const PriceLogStamp& stamp) {
  db::Query q(conn, QStringLiteral(
                        "INSERT INTO \"APRIN2\" (\"JANEBE\", \"MARJOO\", \"NUMBAK\", \"TARIH2\", \"TARIH1\", \"OPRATO\", "
                        "\"TNOSKH\", \"NARMAF\", \"TARIKH\", \"OPRUID\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  // Prices and "COD1" are bound as text. A negative user id, the stamp's default, is stored as a
  // typed NULL.
  q.add(QString::number(change.oldPrice))
      .add(QString::number(change.newPrice))
      .add(change.goodsName)
      .add(stamp.date)
      .add(stamp.time)
      .add(stamp.operatorName)
      .add(PriceKindText(change.kind))
      .add(QString::number(change.cod1))
      .add(change.action)
      .add(stamp.userId >= 0 ? QVariant(stamp.userId) : QVariant(QMetaType(QMetaType::LongLong)))
      .exec();
}

bool ChangeGoodsPrice(db::Connection& conn, qint64 cod1, PriceKind kind, qint64 newPrice, const QString& action,
                      const PriceLogStamp& stamp) {
  // The limit is the largest signed 32-bit number. The test comes before the transaction, so a
  // refused price touches nothing.
  if (kind == PriceKind::Approved && (newPrice < 0 || newPrice > 2147483647))
    throw db::DbError(QStringLiteral("Approved price %1 out of range").arg(newPrice));
  db::Transaction tx(conn);
  const QString col = db::Dialect::quote(PriceColumn(kind));
  db::Query read(conn, QStringLiteral("SELECT %1, \"NAME1\" FROM \"D\" WHERE \"COD1\" = ?%2")
                           .arg(col, conn.dialect().lockRowsSuffix()));
  read.add(cod1).exec();
  if (!read.next()) throw GoodsNotFound(cod1);
  // A stored price that is not a whole number (old data) counts as changed.
  const std::optional<qint64> old = ParsePrice(read.value(0).toString());
  const QString name = read.value(1).toString();
  // Name and price are copied out by now; the select is closed before the same connection runs the
  // update.
  read.raw().finish();
  // An empty stored price reads as 0, so setting 0 over it writes neither row nor log.
  if (old && *old == newPrice) {
    tx.commit();
    return false;
  }
  db::Query write(conn, QStringLiteral("UPDATE \"D\" SET %1 = ? WHERE \"COD1\" = ?").arg(col));
  write.add(kind == PriceKind::Approved ? QVariant(newPrice) : QVariant(QString::number(newPrice))).add(cod1).exec();
  // A stored price that did not parse, such as "12.5", is logged with 0 as the old price.
  AppendPriceLog(conn, {cod1, name, kind, old.value_or(0), newPrice, action}, stamp);
  tx.commit();
  return true;
}

}  // namespace goods
