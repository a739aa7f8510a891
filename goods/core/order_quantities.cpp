#include "goods/core/order_quantities.h"

#include <QRegularExpression>

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "goods/core/bulk_rows.h"
#include "goods/core/goods_schema.h"
#include "goods/core/stock_card.h"

namespace goods {

namespace {

// The figure every item gets when its sales give none.
constexpr int kDefaultFigure = 5;

// A coefficient as typed: digits, perhaps a decimal part; empty reads as 1.  Returns the
// whole part, or -1 when the text is no such number.
// Persian and Arabic-Indic digits (and the Arabic decimal point) read as their ASCII
// forms: the fields are typed on either keyboard.
QString asciiDigits(const QString& typed) {
  QString t = typed.trimmed();
  for (QChar& c : t) {
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9) c = QChar(u'0' + (u - 0x06F0));
    else if (u >= 0x0660 && u <= 0x0669) c = QChar(u'0' + (u - 0x0660));
    else if (u == 0x066B) c = QChar(u'.');
  }
  return t;
}

qint64 wholePart(const QString& typed, bool wholeOnly) {
  const QString t = asciiDigits(typed);
  if (t.isEmpty()) return 1;
  static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}(\\.[0-9]+)?$"));
  static const QRegularExpression whole(QStringLiteral("^[0-9]{1,9}$"));
  if (!(wholeOnly ? whole : decimal).match(t).hasMatch()) return -1;
  return t.section('.', 0, 0).toLongLong();
}

}  // namespace

std::variant<OrderRunPlan, OrderRunRefusal> CheckOrderRun(const OrderRunInput& in) {
  const QString from = asciiDigits(in.from), to = asciiDigits(in.to);
  if (!common::IsValidShamsiDate(from))
    return OrderRunRefusal{QStringLiteral("«ازتاريخ» را کامل و درست وارد کنيد (مانند 1403/01/01).")};
  if (!common::IsValidShamsiDate(to))
    return OrderRunRefusal{QStringLiteral("«تاتاريخ» را کامل و درست وارد کنيد (مانند 1403/01/31).")};
  if (from > to) return OrderRunRefusal{QStringLiteral("«ازتاريخ» بعد از «تاتاريخ» است.")};
  OrderRunPlan plan;
  plan.from = from;
  plan.to = to;
  plan.orderMode = in.orderMode;
  plan.minimumMode = in.minimumMode;
  plan.orderCoefficient = wholePart(in.orderCoefficient, false);
  if (plan.orderCoefficient < 0)
    return OrderRunRefusal{QStringLiteral("«ضريب سفارش» بايد عددي مثبت باشد.")};
  if (plan.orderCoefficient == 0 && plan.orderMode == CoefficientMode::kDivide)
    return OrderRunRefusal{QStringLiteral("با «تقسيم»، «ضريب سفارش» بايد دست کم 1 باشد.")};
  plan.minimumCoefficient = wholePart(in.minimumCoefficient, true);
  if (plan.minimumCoefficient < 0)
    return OrderRunRefusal{QStringLiteral("«ضريب حداقل موجودي» بايد عددي صحيح و مثبت باشد.")};
  if (plan.minimumCoefficient == 0 && plan.minimumMode == CoefficientMode::kDivide)
    return OrderRunRefusal{QStringLiteral("با «تقسيم»، «ضريب حداقل موجودي» بايد دست کم 1 باشد.")};
  return plan;
}

int RunOrderQuantities(db::Connection& conn, const OrderRunPlan& plan) {
  const bool pg = conn.dialect().isPostgres();
  // The sales' whole part, toward zero, exactly (the sum of two-decimal counts).
  // A customer return's lines come off the sales.
  common::SalesLinesSql rule;
  const QString sales = (pg ? QStringLiteral("CAST(TRUNC(SUM(%1)) AS BIGINT)")
                            : QStringLiteral("CAST(ROUND(SUM(%1), 4) AS INTEGER)"))
                            .arg(rule.signedLine(QString(), QStringLiteral("NAMBER")));
  // An unusable item, or one without sales in the range, gets 5; so does one whose sales
  // fall below the coefficient.
  auto figure = [](CoefficientMode mode, const QString& coefficient) {
    return QStringLiteral("CASE WHEN g.\"USABLE\" <> :usable OR s.q IS NULL OR s.q < CAST(%3 AS BIGINT) THEN %1 "
                          "ELSE s.q %2 CAST(%3 AS BIGINT) END")
        .arg(kDefaultFigure)
        .arg(mode == CoefficientMode::kMultiply ? QStringLiteral("*") : QStringLiteral("/"), coefficient);
  };

  db::Transaction tx(conn);
  LockGoodsRows(conn);
  // One statement for every goods row; a row whose three figures stay as they are is not
  // written again.
  db::Query q(conn, QStringLiteral("UPDATE \"D\" SET \"MINTOT\" = x.mintot, \"SEFARESH\" = x.sefaresh, \"MINDUR\" = :default "
                                   "FROM (SELECT g.\"COD1\" AS cod1, %1 AS mintot, %2 AS sefaresh FROM \"D\" AS g "
                                   "LEFT JOIN (SELECT \"COD1\" AS cod1, %3 AS q FROM \"C22\" "
                                   "WHERE \"TARIKH\" >= :from AND \"TARIKH\" <= :to GROUP BY \"COD1\") AS s "
                                   "ON s.cod1 = g.\"COD1\") AS x "
                                   "WHERE \"D\".\"COD1\" = x.cod1 AND (\"D\".\"MINTOT\" <> x.mintot "
                                   "OR \"D\".\"SEFARESH\" <> x.sefaresh OR \"D\".\"MINDUR\" <> :default)")
                        .arg(figure(plan.minimumMode, QStringLiteral(":minimumCoefficient")),
                             figure(plan.orderMode, QStringLiteral(":orderCoefficient")), sales));
  q.bind(QStringLiteral(":default"), kDefaultFigure).bind(QStringLiteral(":usable"), kUsableYes);
  q.bind(QStringLiteral(":minimumCoefficient"), plan.minimumCoefficient);
  q.bind(QStringLiteral(":orderCoefficient"), plan.orderCoefficient);
  q.bind(QStringLiteral(":from"), plan.from).bind(QStringLiteral(":to"), plan.to);
  rule.bind(q);
  q.exec();
  const int usable = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"D\" WHERE \"USABLE\" = ?"), {kUsableYes}).toInt();
  tx.commit();
  return usable;
}

}  // namespace goods
