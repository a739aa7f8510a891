#include "eprescription/social_security/core/removal_eligibility.h"

#include <QDebug>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/sale_claims.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/rules.h"
#include "eprescription/social_security/core/service_log.h"

namespace eprescription::social_security {

namespace {

std::function<void(db::Connection&)>& DeletionHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// The row chosen in the saved list goes only with its own registration: one changed or
// removed elsewhere since the list was read is not touched.
bool ChosenRowHolds(db::Connection& conn, std::optional<qint64> savedRow, const QString& requestId) {
  return !savedRow ||
         conn.scalar(QStringLiteral("SELECT \"E_RequestId\" FROM \"taminc2save\" WHERE \"PRIMAR\" = ?"), {*savedRow})
                 .toString()
                 .trimmed() == requestId.trimmed();
}

// The saved copy keeps the request id as wide as its column (SaveRegistration).
int SavedRows(db::Connection& conn, const QString& requestId) {
  return conn
      .scalar(QStringLiteral("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?"),
              {requestId.left(kRequestIdWidth)})
      .toInt();
}

// Deletes the chosen saved row, else the first of the request id, and marks the journal's
// removal (when there is one) applied in the same transaction; a database refusal is kept
// in the result.
void DeleteSaved(db::Connection& conn, const QString& requestId, std::optional<qint64> savedRow, RemovalResult& r,
                 qint64 entry = -1, qint64 owner = 0) {
  try {
    db::Transaction tx(conn);
    r.found = SavedRows(conn, requestId);
    if (entry >= 0 && !journal::MarkApplied(conn, entry)) return;
    // Without a chosen row, the operator's own copy of the request id goes first (a copy
    // saved twice before the one-row key held may be another counter's).
    QVariant row = savedRow ? QVariant(*savedRow)
                            : conn.scalar(QStringLiteral("SELECT \"PRIMAR\" FROM \"taminc2save\" WHERE "
                                                         "\"E_RequestId\" = ? ORDER BY CASE WHEN \"OPRUID\" = ? "
                                                         "THEN 0 ELSE 1 END, \"PRIMAR\""),
                                          {requestId.left(kRequestIdWidth), owner});
    if (DeletionHook()) DeletionHook()(conn);
    bool deleted = false;
    if (!row.isNull()) {
      // A row removed on another workstation meanwhile is not reported as deleted here.
      db::Query del(conn, QStringLiteral("DELETE FROM \"taminc2save\" WHERE \"PRIMAR\" = ?"));
      del.add(row).exec();
      deleted = del.rowsAffected() > 0;
    }
    tx.commit();
    r.deleted = deleted;
    // A request id saved twice before the key could be made may be settled now; the
    // deletion stands whatever that finds.
    if (deleted) {
      try {
        KeepOneSavedRowPerRequestId(conn);
      } catch (const db::DbError& e) {
        qWarning().noquote() << "taminc2save: unique key of the request ids not made:" << e.message();
      }
    }
  } catch (const db::DbError& e) {
    r.deleted = false;
    r.savedCopyError = e.message();
  }
}

}  // namespace

RemovalResult RemoveRegistration(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                 const QString& requestId, std::optional<qint64> savedRow, const Owner& owner) {
  RemovalResult r;
  if (!ChosenRowHolds(conn, savedRow, requestId)) {
    r.refusal = kRemovalRowChanged;
    return r;
  }
  const QString key = requestId.trimmed();
  if (key.isEmpty()) {
    r.refusal = kNoRequestIdToRemove;  // a removal of nothing: nothing to claim it by
    return r;
  }
  // Never under a sale that claims the registration: the sale would claim what the insurer
  // no longer holds.  Nothing is sent; the sale is deleted first (the archive's F3).
  if (const std::optional<dispensing::SaleOfPrescription> sale =
          dispensing::SaleClaiming(conn, dispensing::kSocialSecurityService, key)) {
    r.refusal = kRemovalSold.arg(QString::number(sale->number), sale->date);
    return r;
  }
  // Withdrawn at the insurer before, its saved copy refused then: only the copy is left.
  if (const std::optional<journal::Entry> waiting =
          journal::Waiting(conn, kJournalService, journal_op::kRemoval, owner.userId, key)) {
    r.status = {1, QString(), QString()};
    r.savedCopyOnly = true;
    DeleteSaved(conn, requestId, savedRow, r, waiting->id, owner.userId);
    return r;
  }
  qint64 entry = -1;
  try {
    // A sale registered since the question, at this moment or before, and this removal
    // take turns in the transaction of the journal's row: one of them refuses the other.
    entry = journal::BeginGated(conn, kJournalService, journal_op::kRemoval, key, owner.userId,
                                [&](db::Connection& c, qint64 row) -> QString {
                                  if (const std::optional<dispensing::SaleOfPrescription> sale =
                                          dispensing::HoldForWithdrawal(c, dispensing::kSocialSecurityService, {key},
                                                                        row))
                                    return kRemovalSold.arg(QString::number(sale->number), sale->date);
                                  return {};
                                });
  } catch (const journal::Claimed& c) {
    r.refusal = c.message();  // another workstation is withdrawing it: nothing sent from here
    return r;
  } catch (const journal::Refused& refused) {
    r.refusal = refused.message();
    return r;
  }
  QString answer;
  r.status = client.RemovePresc(requestId, token, sw, answer);
  r.log = QStringList{answer} + LogStatus(r.status);
  if (!r.status.ok()) {
    try {
      journal::Refuse(conn, entry);
    } catch (const db::DbError&) {
      // Left "sent": offered at the next opening as of unknown outcome.
    }
    r.found = SavedRows(conn, requestId);
    return r;
  }
  // The service has removed it: a database refusal from here on is reported, not thrown,
  // so that the saved copy is deleted later without asking the service again.
  try {
    journal::Accept(conn, entry, key,
                    JournalText({{"request", requestId}, {"row", savedRow ? QJsonValue(*savedRow) : QJsonValue()}}));
    // A registration withdrawn at the insurer has nothing left to save.
    journal::ReleaseByIdentifier(conn, kJournalService, journal_op::kRegistration, key);
  } catch (const db::DbError& e) {
    r.unrecorded = e.message();
    return r;
  }
  DeleteSaved(conn, requestId, savedRow, r, entry, owner.userId);
  return r;
}

RemovalResult DeleteSavedCopy(db::Connection& conn, const QString& requestId, std::optional<qint64> savedRow) {
  RemovalResult r;
  if (!ChosenRowHolds(conn, savedRow, requestId)) {
    r.refusal = kRemovalRowChanged;
    return r;
  }
  DeleteSaved(conn, requestId, savedRow, r);
  return r;
}

RemovalResult ApplyRemoval(db::Connection& conn, const journal::Entry& entry) {
  RemovalResult r;
  const QJsonObject a = JournalObject(entry.answer);
  const QJsonValue row = a.value(QStringLiteral("row"));
  r.status = {1, QString(), QString()};
  r.savedCopyOnly = true;
  DeleteSaved(conn, a.value(QStringLiteral("request")).toString(),
              row.isDouble() ? std::optional<qint64>(qint64(row.toDouble())) : std::nullopt, r, entry.id, entry.owner);
  return r;
}

void SetBeforeSavedCopyDeletedHookForTesting(std::function<void(db::Connection&)> hook) {
  DeletionHook() = std::move(hook);
}

ReferralResult ReferBack(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                         const Owner& owner, const QString& headId, const QString& comment) {
  ReferralResult r;
  const QString head = headId.trimmed();
  if (head.isEmpty()) {
    r.refusal = kNoHeadToRefer;
    return r;
  }
  qint64 entry = -1;
  try {
    entry = journal::Begin(conn, kJournalService, journal_op::kReferral, head, owner.userId);
  } catch (const journal::Claimed& c) {
    r.refusal = c.message();
    return r;
  }
  r.status = client.PostReferedPresc(head, comment, token, sw, r.answer);
  if (!r.status.ok()) {
    RefuseEntry(conn, entry);
    return r;
  }
  // The referral writes nothing here: its row, accepted and applied, is its record.  A
  // database refusal is thrown; the journal offers the row at the next opening.
  journal::Accept(conn, entry, head, JournalText({{"answer", r.answer}}));
  db::Transaction tx(conn);
  journal::MarkApplied(conn, entry);
  tx.commit();
  return r;
}

std::optional<QString> BirthDateFromService(const QString& text) {
  if (text.size() < 8) return std::nullopt;
  return text.left(4) + QLatin1Char('/') + text.mid(4, 2) + QLatin1Char('/') + text.mid(6, 2);
}

EligibilityResult CheckEligibility(Client& client, const QString& token, const CallSwitches& sw,
                                   const QString& nationalCode) {
  EligibilityResult r;
  TPatientInfoOut out;
  // A national code typed with the keyboard's Persian digits is asked in Latin digits.
  r.status = client.PatientInfo(common::LatinDigits(nationalCode), token, sw, out);
  if (r.status.ok()) {
    const TPatientIdentity& p = out.Patient;
    r.text << QStringLiteral("نام                :  ") + p.firstName << QString()
           << QStringLiteral("نام خانوادگي :  ") + p.lastName << QString()
           << QStringLiteral("تاريخ تولد       :  ") + p.birthDate << QString()
           << QStringLiteral("کد رهگيري     :   ") + p.trackingCode << QString()
           << (p.hasHealthDeserve == QLatin1String("true") ? QStringLiteral("استحقاق درمان  :  دارد")
                                                           : QStringLiteral("استحقاق درمان :  ندارد"));
    r.firstName = p.firstName;
    r.lastName = p.lastName;
    r.birthDate = BirthDateFromService(p.birthDate);
    return r;
  }
  for (int i = 0; i < out.Problems.readable(); ++i) {
    const TPatientProblem& pr = out.Problems[i];
    const QString n = QString::number(i) + QStringLiteral(" : ");
    r.text << n + QStringLiteral("Code:") + pr.Code << n + QStringLiteral("problemType:") + pr.problemType
           << n + QStringLiteral("section:") + pr.section << n + pr.description
           << n + QStringLiteral("technicalInfo:") + pr.technicalInfo
           << QStringLiteral("---------------------------------");
  }
  r.text << LogStatus(r.status);
  return r;
}

}  // namespace eprescription::social_security
