#include "eprescription/social_security/core/barcodes.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

InquiryResult InquireBarcode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                             const Owner& owner, const BarcodeLine& line, const QString& headId,
                             const QString& typed, const QString& count) {
  InquiryResult r;
  // A code or count typed on a Persian keyboard is taken with its digits as the service reads them.
  const std::optional<QString> code = PackCode(common::LatinDigits(typed));
  const QString packs = common::LatinDigits(count).trimmed();
  if (!code) {
    r.ignored = true;
    return r;
  }
  r.code = *code;
  bool whole = false;
  if (packs.toLongLong(&whole) <= 0 || !whole) {
    r.refusal = QStringLiteral("تعداد بسته ها را به صورت عدد صحيح بزرگتر از صفر وارد کنيد.");
    return r;
  }
  TInquiryBarcodeIN in;
  in.DrugCode = line.cod5.trimmed();
  in.BarcodeCount = packs;
  in.Identifier = code->trimmed();
  in.HeadEprscId = headId.trimmed();
  r.status = client.InquiryBarcode(in, token, sw, r.answer);
  if (!r.status.ok()) return r;
  r.identifier = r.answer.section(QLatin1Char('\n'), 0, 0).trimmed();
  r.row = db::InsertRow(conn, QStringLiteral("taminbarcod"),
                        {{"HeadEprscId", headId.trimmed()},
                         {"DrugCode", line.cod5.trimmed()},
                         {"Identifier", code->trimmed()},
                         {"s2", *code},
                         {"BarcodeCount", packs},
                         {"b1", line.key < 0 ? QString() : QString::number(line.key)},
                         {"s7", r.identifier},
                         {"OPRATO", owner.name},
                         {"OPRUID", owner.userId}},
                        QStringLiteral("primar"))
              .toLongLong();
  return r;
}

std::vector<RecordedBarcode> RecordedBarcodes(db::Connection& conn, const Owner& owner, const QString& headId) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"HeadEprscId\", \"DrugCode\", \"Identifier\", \"BarcodeCount\", "
                                   "\"b1\", \"s7\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ? AND \"HeadEprscId\" = ? "
                                   "ORDER BY \"primar\""));
  q.add(owner.userId).add(headId.trimmed()).exec();
  std::vector<RecordedBarcode> out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
  return out;
}

int CountRecordedBarcodes(db::Connection& conn, const Owner& owner) {
  return db::CountOperatorRows(conn, QStringLiteral("taminbarcod"), owner.userId);
}

ReactivationResult ReactivateBarcode(db::Connection& conn, Client& client, const QString& token,
                                     const CallSwitches& sw, const Owner& owner, qint64 row) {
  ReactivationResult r;
  const QString s7 = conn.scalar(QStringLiteral("SELECT \"s7\" FROM \"taminbarcod\" WHERE \"primar\" = ? AND "
                                                "\"OPRUID\" = ?"),
                                 {row, owner.userId})
                         .toString()
                         .trimmed();
  r.status = client.ReactivationBarcode(s7, token, sw, r.answer);
  if (!r.status.ok()) return r;
  DeleteRecordedBarcode(conn, owner, row);
  r.deleted = true;
  return r;
}

const QStringList& RecordedBarcodeColumns() {
  static const QStringList columns = {QStringLiteral("HeadEprscId"), QStringLiteral("DrugCode"),
                                      QStringLiteral("Identifier"),  QStringLiteral("BarcodeCount"),
                                      QStringLiteral("b1"),          QStringLiteral("s7")};
  return columns;
}

bool SetRecordedBarcodeField(db::Connection& conn, const Owner& owner, qint64 row, const QString& column,
                             const QString& text) {
  if (!RecordedBarcodeColumns().contains(column)) return false;
  conn.exec(QStringLiteral("UPDATE \"taminbarcod\" SET \"%1\" = ? WHERE \"primar\" = ? AND \"OPRUID\" = ?").arg(column),
            {text, row, owner.userId});
  return true;
}

void DeleteRecordedBarcode(db::Connection& conn, const Owner& owner, qint64 row) {
  conn.exec(QStringLiteral("DELETE FROM \"taminbarcod\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"), {row, owner.userId});
}

}  // namespace eprescription::social_security
