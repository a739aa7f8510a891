/*
 * Turns the owner's work lines into the dispensing screen's item rows, taking counts and shares
 * from the answer kept in the journal whenever a registration is found. WriteHandBack looks the
 * registration up through ConfirmedRegistration, makes its refusals before the first write, then
 * clears, inserts, stamps and records inside one transaction. The answer's items are paired with
 * the work lines by drug code in line order. RegistrationWithdrawn is a separate question that
 * WriteHandBack does not ask itself, so it is for the caller to put.
 */
#include "eprescription/social_security/core/hand_back.h"

#include <algorithm>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

QString CouncilNumberFromService(const QString& serviceText) {
  QString s = serviceText;
  // Ten zeros are left out because stripping them would leave an empty text.
  if (s.size() == 10 && s.startsWith(QLatin1Char('0')) && s != QString(10, QLatin1Char('0'))) {
    while (s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
  }
  // The star is looked for at any length, so "0045*" gives "م-0045" with its zeros kept. A star in
  // first place has no number before it, and the text is returned as it is.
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
    // The higher journal id is the later event whatever key it stands under: a released row 40
    // under one key and an applied row 52 under the other leave row 52, and the registration still
    // stands.
    if (e && (!newest || e->id > newest->id)) newest = e;
  }
  // With no journal row under the keys nothing is known to be withdrawn, and the answer is false.
  return newest && newest->state == journal::State::kReleased;
}

std::optional<AcceptedRegistration> ConfirmedRegistration(db::Connection& conn, const QString& headId,
                                                          const QString& requestId) {
  const QString head = headId.trimmed();
  if (!head.isEmpty()) {
    // Only the newest row under the head counts. When it is in another state, an older applied row
    // is not taken in its place here; the request id below gets its turn.
    const std::optional<journal::Entry> e = journal::Newest(conn, kJournalService, journal_op::kRegistration, head);
    if (e && e->state == journal::State::kApplied) return RegistrationFromJournal(*e);
  }
  const QString id = requestId.trimmed();
  if (id.isEmpty()) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"ID\" FROM \"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"OPERATION\" = ? "
                                   "AND \"IDENTIFIER\" = ? AND \"STATE\" = 'applied' ORDER BY \"ID\" DESC"));
  // Only the first row, the one with the highest id, is examined; when it turns out to belong to
  // another head, older rows are not tried.
  q.add(kJournalService).add(journal_op::kRegistration).add(id.left(500)).exec();
  if (!q.next()) return std::nullopt;
  const std::optional<journal::Entry> e = journal::Find(conn, q.value(0).toLongLong());
  if (!e) return std::nullopt;
  // The heads are compared only when both sides have one. A call without a head id, or a
  // registration saved without one, is accepted on the request id alone.
  const AcceptedRegistration r = RegistrationFromJournal(*e);
  // A registration of another head never goes back as this one's.
  if (!head.isEmpty() && !r.saved.headId.trimmed().isEmpty() && r.saved.headId.trimmed() != head) return std::nullopt;
  return r;
}

HandBackResult WriteHandBack(db::Connection& conn, const Owner& owner, HandBackFrom from, const QString& headId,
                             const QString& requestId) {
  HandBackResult result;
  const std::optional<AcceptedRegistration> registration = ConfirmedRegistration(conn, headId, requestId);
  if (!registration && from == HandBackFrom::kResultWindow) {
    result.refusal = kNotRegisteredNotHandedBack;
    return result;
  }
  // One sale per registration: one a sale claims goes back no more.
  if (registration)
    if (const std::optional<dispensing::SaleOfPrescription> sale =
            dispensing::SaleClaiming(conn, dispensing::kSocialSecurityService, registration->saved.requestId)) {
      result.refusal = kRegistrationSoldNotHandedBack.arg(registration->saved.requestId, QString::number(sale->number));
      return result;
    }
  result.registered = registration.has_value();
  // The registration's own request id replaces the one passed in, so the check of the sale lines
  // and the stamp on them use the id the journal keeps.
  result.requestId = registration ? registration->saved.requestId : requestId;
  if (registration) result.registrationDate = registration->saved.regDate;

  CaptionHandBackColumns();
  db::Transaction tx(conn);
  // Lines priced from another prescription handed back before are not this one's to stamp.
  if (const std::optional<dispensing::PrescriptionInHand> other =
          dispensing::OtherPrescriptionOnLines(conn, owner.userId, result.requestId)) {
    // A fresh result is returned so that the refusal does not carry the registered flag and
    // request id already set above.
    HandBackResult refused;
    refused.refusal = dispensing::kAnotherPrescriptionOnLines.arg(other->identifier);
    return refused;
  }
  // Clearing belongs to the transaction: when a later insert fails, the owner's previous items
  // come back instead of an empty list.
  db::ClearOperatorRows(conn, QStringLiteral("PADRES"), owner.userId);
  struct Line {
    QString cod1, instruction;
  };
  std::vector<Line> lines;
  // The pointer leads into the registration's answer, which therefore has to outlive this list.
  // The flag keeps one answered item from serving two lines.
  struct Registered {
    const TPostPrescItem* item = nullptr;
    bool taken = false;
  };
  std::vector<Registered> items;
  if (registration)
    for (int i = 0; i < registration->answer.Items.readable(); ++i) items.push_back({&registration->answer.Items[i]});
  dispensing::HandBackRecord record;
  record.origin = dispensing::PrescriptionOrigin::kSocialSecurity;
  // Empty without a registration, even when the screen passed a request id, so the record names
  // only what the journal confirms.
  record.identifier = registration ? registration->saved.requestId : QString();

  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAME1\", \"COD5\", \"RequestedCount\", \"MaxDrugPrice\", "
                                   "\"InsuranceStatus\", \"DrugInstruction\", \"TotalNumber\", \"DRTOTA\", \"TTY\", \"PRIMAR\" "
                                   "FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
  // The loop inserts on the same connection while this result is still being read, which a
  // forward-only result may not survive with some drivers.
  q.setForwardOnly(false);
  q.add(owner.userId).exec();
  // A text that yields no number counts as 0, for counts and prices alike.
  auto whole = [](const QString& t) { return ServiceWholeEven(t).value_or(0); };
  while (q.next()) {
    const QString cod5 = q.value(2).toString();
    qint64 count = whole(q.value(3).toString());
    QString organisation = ServiceDecimal(q.value(8).toString()).value_or(QString());
    QString subsidy = ServiceDecimal(q.value(9).toString()).value_or(QString());
    if (registration) {
      // The registration's line of the code not yet taken by an earlier line, as the
      // answer was written onto the lines.
      auto it = std::find_if(items.begin(), items.end(),
                             [&](const Registered& r) { return !r.taken && r.item->DrugCode == cod5; });
      const std::optional<LineShares> shares =
          it == items.end() ? std::nullopt
                            : SharesFromAnswer(*it->item, it->item->RequestedCount, q.value(4).toString());
      if (!shares) {
        count = 0;
        organisation = QStringLiteral("0");
        subsidy = QStringLiteral("0");
      } else {
        // Marked only once its shares are worked out. With two lines of one code and answered
        // counts 10 and 20, the line with the lower "PRIMAR" gets 10 and the next one 20.
        it->taken = true;
        count = whole(it->item->RequestedCount);
        organisation = QString::number(shares->drtota);
        subsidy = QString::number(shares->tty);
        dispensing::ConfirmedShare s;
        // The same "PRIMAR" goes into the row's "LINEKEY", which ties the share to its item.
        s.line = q.value(10).toLongLong();
        s.genericCode = cod5;
        s.goodsCode = q.value(0).toString();
        s.covered = count;
        s.unitPrice = whole(q.value(4).toString());
        s.organisation = shares->drtota;
        s.insured = shares->sahmbe;
        s.approved = shares->saltot;
        record.shares.push_back(s);
        result.organisationShare += shares->drtota;
      }
    }
    // A share that could not be read is an empty text, not "0", so such a line keeps its count.
    const bool nothingForOrganisation = organisation == QStringLiteral("0");
    // The mark in "ADRES7" goes by the count before the result window zeroes it: status 1, count
    // 20 and organisation share 0 give "ADRES4" 0 but "ADRES7" "0".
    const bool covered = ServiceDecimal(q.value(5).toString()) == QStringLiteral("1");
    QVariantMap row = {{"ADRES1", q.value(0).toString()},
                       {"ADRES2", q.value(1).toString().left(kItemNameWidth)},
                       {"ADRES3", cod5.left(kItemGenericCodeWidth)},
                       {"ADRES4", from == HandBackFrom::kResultWindow && nothingForOrganisation ? 0 : count},
                       {"ADRES5", whole(q.value(4).toString())},
                       {"ADRES6", owner.name},
                       {"ADRES7", covered && count != 0 ? QStringLiteral("0") : QStringLiteral("1")},
                       {"ADRES8", q.value(6).toString()},
                       {"ADRES9", QString::number(whole(q.value(7).toString()))},
                       {"LINEKEY", q.value(10).toLongLong()},
                       {"OPRUID", owner.userId}};
    if (from == HandBackFrom::kResultWindow) row.insert(QStringLiteral("ADRES10"), subsidy);
    db::InsertRow(conn, QStringLiteral("PADRES"), row);
    lines.push_back({q.value(0).toString(), q.value(6).toString()});
  }
  // Every sale line of the owner gets the id, not only those whose goods are on the prescription.
  conn.exec(QStringLiteral("UPDATE \"C\" SET \"DOZ1\" = ? WHERE \"OPRUID\" = ?"),
            {result.requestId.left(kRequestIdWidth), owner.userId});
  dispensing::RecordHandBack(conn, owner.userId, record);
  // Each line's instruction onto the first sale line of its goods.
  for (const Line& l : lines) {
    bool isCode = false;
    const qint64 cod1 = l.cod1.toLongLong(&isCode);
    // The sale lines are searched by a numeric goods code, so a code that is no number has no line
    // to go to.
    if (!isCode) continue;
    // MIN over no rows gives NULL, which means the goods are not on the sale. Two lines of the
    // same goods reach the same row, and the later instruction stays.
    const QVariant first = conn.scalar(
        QStringLiteral("SELECT MIN(\"RID\") FROM \"C\" WHERE \"OPRUID\" = ? AND \"COD1\" = ?"), {owner.userId, cod1});
    if (first.isNull()) continue;
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"FORM1\" = ? WHERE \"RID\" = ?"), {l.instruction, first});
  }
  tx.commit();
  result.items = int(lines.size());
  return result;
}

}  // namespace eprescription::social_security
