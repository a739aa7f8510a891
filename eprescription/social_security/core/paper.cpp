#include "eprescription/social_security/core/paper.h"

#include <QSet>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

QString SetUseField(db::Connection& conn, const Owner& owner, qint64 line, UseField field, const QString& text) {
  QString column;
  // The codes and the repeat count may be typed on a Persian keyboard; the free text stays.
  const QString typed = field == UseField::kText ? text : common::LatinDigits(text);
  QVariant value = typed;
  switch (field) {
    case UseField::kAmountCode: column = QStringLiteral("DOZ1"); break;
    case UseField::kTimeCode: column = QStringLiteral("FORM1"); break;
    case UseField::kText: column = QStringLiteral("NAME3"); break;
    case UseField::kRepeat:
      column = QStringLiteral("FGH");
      if (typed.trimmed().isEmpty()) {
        value = QVariant();
      } else {
        const common::Parsed<common::Quantity> q = common::Quantity::Parse(typed.trimmed());
        if (!q) return QStringLiteral("تعداد تکرار بايد عددي بزرگتر از صفر باشد.");
        value = q->toString();
      }
      break;
  }
  conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"%1\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?").arg(column),
            {value, line, owner.userId});
  return {};
}

std::vector<CodeText> ReadPickList(db::Connection& conn, PickList list) {
  const char* table = list == PickList::kForms ? "taminshekl" : list == PickList::kTimes ? "taminmeghdar" : "taminzaman";
  const char* text = list == PickList::kForms ? "shape" : list == PickList::kTimes ? "meghdar" : "zaman";
  db::Query q(conn, QStringLiteral("SELECT \"other\", \"%1\" FROM \"%2\" ORDER BY \"primar\"")
                        .arg(QLatin1String(text), QLatin1String(table)));
  q.exec();
  std::vector<CodeText> out;
  while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString()});
  return out;
}

AddGoodsResult AddSupplementaryGoods(db::Connection& conn, const Owner& owner, const QString& cod5,
                                     const QString& count) {
  const common::Parsed<common::Quantity> n = common::Quantity::Parse(common::LatinDigits(count.trimmed()));
  if (!n) return {false, QStringLiteral("تعداد را به صورت عددي بزرگتر از صفر وارد کنيد.")};
  const QString code = common::LatinDigits(cod5.trimmed());
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"COD5\", \"NAME1\", \"SALE1\" FROM \"D\" WHERE \"COD5\" = ? "
                                   "ORDER BY \"COD1\""));
  q.add(code).exec();
  // "0" is the catalogue's "no generic code", not the code of one item.
  if (code.isEmpty() || code == QLatin1String("0") || !q.next())
    return {false, QStringLiteral("کالايي با کد پنج رقمي %1 در فهرست کالاها نيست.").arg(code)};
  const QVariantMap row = {{"COD5", q.value(1).toString()},
                           {"COD1", q.value(0).toString()},
                           {"NAME1", q.value(2).toString()},
                           {"RequestedCount", n->toString()},
                           {"TotalNumber", n->toString()},
                           {"PhaDrugPrice", q.value(3).toLongLong()},
                           {"MaxDrugPrice", q.value(3).toLongLong()},
                           {"InsuranceStatus", 1},
                           {"IsInDoctorSpecialty", 1},
                           {"OPRATO", owner.name},
                           {"OPRUID", owner.userId}};
  db::InsertRow(conn, QStringLiteral("taminc2"), row);
  return {true, {}};
}

PaperResult SendPaperPrescription(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                  const Owner& owner, const PaperHeader& header) {
  PaperResult r;
  TPostNonElectronicPrescIN in;
  // Digits typed on a Persian keyboard go out as the service reads them.
  in.NationalCode = common::LatinDigits(header.nationalCode);
  in.CouncilNumber = header.councilNumber;
  in.Mobile = common::LatinDigits(header.mobile);
  in.BookletSerial = BookletSerialToSend(common::LatinDigits(header.bookletSerial));
  in.PrescriptionDate = common::LatinDigits(header.prescriptionDate);
  std::vector<PaperLine> lines;
  {
    db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"RequestedCount\", \"DOZ1\", \"NAME3\", \"FGH\", \"FORM1\" "
                                     "FROM \"taminc2\" WHERE \"OPRUID\" = ? AND COALESCE(\"RequestedCount\", 0) <> 0 "
                                     "AND COALESCE(\"COD5\", '') <> ? ORDER BY \"PRIMAR\""));
    q.add(owner.userId).add(kVisitLineCode).exec();
    while (q.next()) {
      auto number = [&](int i) {
        return q.value(i).isNull() ? QString() : ServiceDecimal(q.value(i).toString()).value_or(QString());
      };
      lines.push_back({q.value(0).toString(), number(1), q.value(2).toString(), q.value(3).toString(), number(4),
                       q.value(5).toString()});
    }
  }
  if (lines.empty()) {
    r.nothingToSend = true;
    return r;
  }
  r.refusal = RequestLimitMessage(int(lines.size()));
  if (!r.refusal.isEmpty()) return r;
  for (const PaperLine& l : lines) in.Items.append(PaperItem(l));

  TPostNonElectronicPrescOut out;
  r.status = client.PostNonElectronicPresc(in, token, sw, out);
  if (!r.status.ok()) return r;

  // The answer's texts are kept up to their columns' widths, as the fetch keeps them; the
  // screen shows the head id whole.
  db::Transaction tx(conn);
  QSet<qint64> done;
  for (int i = 0; i < out.Items.readable(); ++i) {
    const TNonElectronicAnswer& a = out.Items[i];
    r.headId = a.HeadId;
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = ? AND "
                                     "COALESCE(\"RequestedCount\", 0) <> 0 AND \"COD5\" <> ? ORDER BY \"PRIMAR\""));
    q.add(owner.userId).add(a.DrugInfo.DrugCode).add(kVisitLineCode).exec();
    qint64 line = -1;
    while (q.next())
      if (!done.contains(q.value(0).toLongLong())) {
        line = q.value(0).toLongLong();
        break;
      }
    if (line < 0) continue;
    done.insert(line);
    const TDrugInfoShort& d = a.DrugInfo;
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"HeadId\" = ?, \"FORM\" = ?, \"RequestedCount\" = ?, "
                             "\"MaxDrugPrice\" = ?, \"InsuranceStatus\" = ?, \"IsInDoctorSpecialty\" = ?, "
                             "\"RequiresBarcodeInquiry\" = ?, \"NeededToHaveFile\" = ?, \"HospitalDrug\" = ?, "
                             "\"MaxAge\" = ?, \"MaxCount\" = ?, \"TotalNumber\" = ?, \"AvailableCount\" = ?, "
                             "\"DrugInstruction\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"),
              {a.HeadId.left(kLineCodeWidth), d.DrugForm.left(kDrugTextWidth), ServiceNumberOrNull(a.AvailableCount), ServiceNumberOrNull(d.MaxDrugPrice), ServiceNumberOrNull(d.InsuranceStatus),
               ServiceNumberOrNull(d.IsInDoctorSpecialty), ServiceNumberOrNull(d.RequiresBarcodeInquiry), ServiceNumberOrNull(d.NeededToHaveFile),
               ServiceWhole(d.HospitalDrug), ServiceNumberOrNull(d.MaxAge), ServiceNumberOrNull(d.MaxCount), ServiceNumberOrNull(a.TotalNumber),
               ServiceNumberOrNull(a.AvailableCount), a.DrugInstruction.left(kInstructionWidth), line, owner.userId});
  }
  if (out.Items.readable() > 0)
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"HeadId\" = ?, \"RequestedCount\" = 1, "
                             "\"MaxDrugPrice\" = \"PhaDrugPrice\", \"InsuranceStatus\" = 1, \"IsInDoctorSpecialty\" = 1, "
                             "\"RequiresBarcodeInquiry\" = 0, \"NeededToHaveFile\" = 0, \"HospitalDrug\" = 0, "
                             "\"MaxAge\" = 0, \"MaxCount\" = 1, \"TotalNumber\" = 1, \"AvailableCount\" = 1 "
                             "WHERE \"OPRUID\" = ? AND \"COD5\" = ?"),
              {r.headId.left(kLineCodeWidth), owner.userId, kVisitLineCode});
  tx.commit();
  r.completed = true;
  return r;
}

}  // namespace eprescription::social_security
