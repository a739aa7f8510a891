/*
 * Words a dosage instruction and writes instructions to many goods rows at once. DosageText checks
 * the typed fields and joins the parts. The three bulk writers differ only in the SET and WHERE
 * parts they hand to update, which locks, writes and commits in one transaction.
 */
#include "goods/core/dosage_texts.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/bulk_rows.h"
#include "goods/core/goods_schema.h"

namespace goods {

QString DosageUnitText(DosageUnit unit) {
  switch (unit) {
    case DosageUnit::kCount: return QStringLiteral("عدد");
    case DosageUnit::kCc: return QStringLiteral("سي سي");
    case DosageUnit::kDrop: return QStringLiteral("قطره");
    case DosageUnit::kPuff: return QStringLiteral("پاف");
    case DosageUnit::kTimes: return QStringLiteral(" مرتبه");
  }
  return {};
}

std::variant<QString, DosageRefusal> DosageText(const QString& hours, const QString& amount, DosageUnit unit) {
  if (hours.trimmed().isEmpty()) return DosageRefusal{QStringLiteral("هر چند ساعت؟ ساعت را وارد کنيد.")};
  if (amount.trimmed().isEmpty()) return DosageRefusal{QStringLiteral("مقدار مصرف را وارد کنيد.")};
  return QStringList{QStringLiteral("هر"), hours.trimmed(), QStringLiteral("ساعت"), amount.trimmed(),
                     DosageUnitText(unit)}
      .join(' ');
}

namespace {

// The condition is used twice, for the lock and for the UPDATE, with conditionValues bound each
// time, so both cover rows by the same test.
int update(db::Connection& conn, const QString& set, const QString& condition, QVariantList setValues,
           const QVariantList& conditionValues) {
  db::Transaction tx(conn);
  LockGoodsRows(conn, condition, conditionValues);
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET %1 WHERE %2").arg(set, condition));
  // The "?" marks are filled from left to right and SET stands before WHERE, so setValues must
  // come first.
  for (const QVariant& v : setValues + conditionValues) q.add(v);
  q.exec();
  const int n = q.rowsAffected();
  tx.commit();
  return n;
}

}  // namespace

int ApplyDosageToGeneric(db::Connection& conn, const QString& cod5, const QString& text) {
  // Without this, a blank code would reach the UPDATE and "" would match the rows whose "COD5" is
  // empty.
  if (cod5.trimmed().isEmpty()) return 0;
  return update(conn, QStringLiteral("\"STAGE\" = ?"), QStringLiteral("\"COD5\" = ?"), {text}, {cod5});
}

int ApplyDosageToMarked(db::Connection& conn, const QString& text) {
  return update(conn, QStringLiteral("\"STAGE\" = ?, \"MARKED\" = ?"), QStringLiteral("\"MARKED\" = ?"),
                {text, QStringLiteral("0")}, {QStringLiteral("1")});
}

int ResetDosageTexts(db::Connection& conn) {
  return update(conn, QStringLiteral("\"STAGE\" = ?, \"BARCOD\" = ?"), QStringLiteral("1 = 1"),
                {QStringLiteral("-"), QStringLiteral("-")}, {});
}

}  // namespace goods
