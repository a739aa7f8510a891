#include "eprescription/social_security/core/hand_back.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

QString CouncilNumberFromService(const QString& serviceText) {
  QString s = serviceText;
  if (s.size() == 10 && s.startsWith(QLatin1Char('0')) && s != QString(10, QLatin1Char('0'))) {
    while (s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  }
  const qsizetype star = s.indexOf(QLatin1Char('*'));
  if (star >= 1) return QStringLiteral("م-") + s.left(star);
  return s;
}

namespace {
// The handed-back items' columns narrower than the lines' texts they take: a longer drug
// name or generic code is cut so that the hand-back goes through on PostgreSQL.
constexpr int kItemNameWidth = kHandBackNameWidth;
constexpr int kItemGenericCodeWidth = kHandBackGenericCodeWidth;
}  // namespace

bool RegistrationWithdrawn(db::Connection& conn, const QStringList& registrationKeys) {
  // A removal at the insurer releases the registration's rows; a registration sent since
  // (by either route) is a newer row.
  std::optional<journal::Entry> newest;
  for (const QString& k : registrationKeys) {
    const QString key = k.trimmed();
    if (key.isEmpty()) continue;
    const std::optional<journal::Entry> e = journal::Newest(conn, kJournalService, journal_op::kRegistration, key);
    if (e && (!newest || e->id > newest->id)) newest = e;
  }
  return newest && newest->state == journal::State::kReleased;
}

int WriteHandBack(db::Connection& conn, const Owner& owner, HandBackFrom from, const QString& requestId) {
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QStringLiteral("PADRES"), owner.userId);
  struct Line {
    QString cod1, instruction;
  };
  std::vector<Line> lines;
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"COD5\", \"RequestedCount\", \"MaxDrugPrice\", "
                                   "\"InsuranceStatus\", \"DrugInstruction\", \"TotalNumber\", \"DRTOTA\", \"TTY\", \"PRIMAR\" "
                                   "FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
  q.setForwardOnly(false);
  q.add(owner.userId).exec();
  auto whole = [](const QVariant& v) { return ServiceWholeEven(v.toString()).value_or(0); };
  while (q.next()) {
    const qint64 count = whole(q.value(3));
    const bool nothingForOrganisation = ServiceDecimal(q.value(8).toString()) == QStringLiteral("0");
    const bool covered = ServiceDecimal(q.value(5).toString()) == QStringLiteral("1");
    QVariantMap row = {{"ADRES1", q.value(0).toString()},
                       {"ADRES2", q.value(1).toString().left(kItemNameWidth)},
                       {"ADRES3", q.value(2).toString().left(kItemGenericCodeWidth)},
                       {"ADRES4", from == HandBackFrom::kResultWindow && nothingForOrganisation ? 0 : count},
                       {"ADRES5", whole(q.value(4))},
                       {"ADRES6", owner.name},
                       {"ADRES7", covered && count != 0 ? QStringLiteral("0") : QStringLiteral("1")},
                       {"ADRES8", q.value(6).toString()},
                       {"ADRES9", QString::number(whole(q.value(7)))},
                       {"LINEKEY", q.value(10).toLongLong()},
                       {"OPRUID", owner.userId}};
    if (from == HandBackFrom::kResultWindow)
      row.insert(QStringLiteral("ADRES10"), ServiceDecimal(q.value(9).toString()).value_or(QString()));
    db::InsertRow(conn, QStringLiteral("PADRES"), row);
    lines.push_back({q.value(0).toString(), q.value(6).toString()});
  }
  conn.exec(QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"),
            {requestId.left(kRequestIdWidth), owner.userId});
  // Each line's instruction onto the first sale line of its goods.
  for (const Line& l : lines) {
    bool isCode = false;
    const qint64 cod1 = l.cod1.toLongLong(&isCode);
    if (!isCode) continue;
    const QVariant first = conn.scalar(
        QStringLiteral("SELECT MIN(\"RID\") FROM \"C\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?"), {owner.userId, cod1});
    if (first.isNull()) continue;
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"FORM1\" = ? WHERE \"RID\" = ?"), {l.instruction, first});
  }
  tx.commit();
  return int(lines.size());
}

}  // namespace eprescription::social_security
