/*
 * Deletes one goods row after checking, under a row lock where the dialect has one, that it
 * exists, holds no stock and is named in no registered line table. The tables to search sit in a
 * process-wide, mutex-guarded list that RegisterGoodsLineTables fills and GoodsLineTables copies
 * out. Each refusal returns early, and only a completed delete reaches the commit.
 */
#include "goods/core/goods_deletion.h"

#include <QMutex>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "goods/core/quantity.h"

namespace goods {

namespace {

struct LineTableRegistry {
  QMutex mutex;
  QStringList tables;
};

LineTableRegistry& Registry() {
  // Built at the first call, so static initializers elsewhere can register tables whatever the
  // order in which they run.
  static LineTableRegistry r;
  return r;
}

}  // namespace

QStringList GoodsLineTables() {
  LineTableRegistry& r = Registry();
  const QMutexLocker lock(&r.mutex);
  return r.tables;
}

bool RegisterGoodsLineTables(const QStringList& tables) {
  LineTableRegistry& r = Registry();
  const QMutexLocker lock(&r.mutex);
  for (const QString& t : tables)
    if (!r.tables.contains(t)) r.tables << t;
  return true;
}

namespace {

const QString kRetireHint = QStringLiteral(" به جاي حذف، «قابل استفاده» آن را «ندارد» کنيد.");

}  // namespace

DeleteGoodsResult DeleteGoodsItem(db::Connection& conn, qint64 cod1, const db::RowValues& listed) {
  db::Transaction tx(conn);
  QStringList cols;
  for (const QString& c : LocationColumns()) cols << db::Dialect::quote(c);
  db::Query row(conn, QStringLiteral("SELECT \"NAME1\", %1 FROM \"D\" WHERE \"COD1\" = ?%2")
                          .arg(cols.join(','), conn.dialect().lockRowsSuffix()));
  row.add(cod1).exec();
  if (!row.next())
    return {DeleteGoodsStatus::kNotFound, QStringLiteral("اين کالا در فهرست نيست؛ شايد در ايستگاه ديگري حذف شده است."), {}};
  const QString name = row.value(0).toString();
  for (int i = 0; i < LocationColumns().size(); ++i) {
    // "NAME1" is column 0, so location i is read from column i + 1. A value that does not parse as
    // a quantity counts as stock and keeps the item.
    const common::Parsed<common::Quantity> q = common::Quantity::FromVariant(row.value(i + 1));
    if (!q || !q->isZero()) {
      return {DeleteGoodsStatus::kHasStock,
              QStringLiteral("کالاي «%1» موجودي دارد و حذف نمي شود.").arg(name) + kRetireHint, {}};
    }
  }
  // Read beforehand because a SELECT on a missing table would fail, and on PostgreSQL that aborts
  // the whole transaction.
  const QStringList present = db::TableNames(conn);
  for (const QString& table : GoodsLineTables()) {
    if (!present.contains(table)) continue;
    db::Query uses(conn, QStringLiteral("SELECT 1 FROM %1 WHERE \"COD1\" = ? LIMIT 1").arg(db::Dialect::quote(table)));
    uses.add(cod1).exec();
    if (uses.next()) {
      return {DeleteGoodsStatus::kOnDocuments,
              QStringLiteral("کالاي «%1» در نسخه ها يا اسناد ثبت شده آمده است و حذف نمي شود.").arg(name) + kRetireHint,
              table};
    }
  }
  if (db::RowDelete(QStringLiteral("D"), QStringLiteral("COD1"), cod1, listed).run(conn) == db::RowDelete::Outcome::kRefused)
    return {DeleteGoodsStatus::kChangedElsewhere, db::Dataset::kRowChangedElsewhere, {}};
  tx.commit();
  return {};
}

}  // namespace goods
