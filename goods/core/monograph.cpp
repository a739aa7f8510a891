/*
 * Reads one record of topic texts from "DAROO" by its "COD5" and supplies the captions and columns
 * of the ten topics. Captions, columns and the texts read share one index, so a change of order in
 * one array has to be made in the other as well.
 */
#include "goods/core/monograph.h"

#include "db/connection.h"
#include "db/query.h"

namespace goods {

const std::array<QString, kMonographTopics>& MonographTopicCaptions() {
  static const std::array<QString, kMonographTopics> c = {
      QStringLiteral("موارد و مقدار مصرف"), QStringLiteral("موارد منع مصرف و احتياط"),
      QStringLiteral("عوارض جانبي"),        QStringLiteral("هشدار"),
      QStringLiteral("تداخل دارويي"),       QStringLiteral("مکانيسم اثر"),
      QStringLiteral("نکات قابل توصيه به بيمار"), QStringLiteral("فارماكوكينتيك"),
      QStringLiteral("ساير"),               QStringLiteral("اشكال دارويي")};
  return c;
}

const std::array<QString, kMonographTopics>& MonographTopicColumns() {
  static const std::array<QString, kMonographTopics> c = {"DR1", "DR2", "DR3", "DR4", "DR5",
                                                           "DR6", "DR7", "STO1", "STO2", "STO3"};
  return c;
}

std::optional<Monograph> ReadMonograph(db::Connection& conn, const QString& cod5) {
  QStringList cols;
  for (const QString& c : MonographTopicColumns()) cols << db::Dialect::quote(c);
  // The topic columns follow the two fixed ones in array order, which the reading by position
  // below relies on.
  db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"COD5\", %1 FROM \"DAROO\" WHERE \"COD5\" = ? ORDER BY \"COD1\" LIMIT 1")
                        .arg(cols.join(',')));
  q.add(cod5).exec();
  if (!q.next()) return std::nullopt;
  Monograph m;
  m.name = q.value(0).toString();
  m.cod5 = q.value(1).toString();
  // The shift of 2 skips "NAME1" and "COD5": topic 9 comes from result column 11, "STO3".
  for (int i = 0; i < kMonographTopics; ++i) m.topics[size_t(i)] = q.value(i + 2).toString();
  return m;
}

}  // namespace goods
