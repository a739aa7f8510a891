#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "eprescription/insurer/core/sessions.h"

// The electronic prescription fetched by the patient's national code and its tracking
// (print) code into the owner's lines of "CINTERNET" and its header row.
namespace eprescription::insurer {

// The Persian text of the insurer's frequency phrase as the fetch writes it into "a6"
// (exact comparison; any other phrase gives an empty text).
QString FrequencyText(const QString& phrase);
// A number as its shortest decimal text.
QString ShortestText(double v);

struct PrescriptionHeader {
  QString nationalCode, trackingCode, samadCode, creationDate, physician, councilNumber, physicianNote;
  qint64 sequenceNumber = 0;  // 0 until the insurer confirmed the delivery
  QString checkCode;
};
std::optional<PrescriptionHeader> StoredHeader(db::Connection& conn, const Owner& owner);

// A fetch refused by the service: the lines in hand stay, and the operator is told.
inline const QString kFetchRefused =
    QStringLiteral("نسخه دريافت نشد؛ اقلام قبلي دست نخورده ماند.\nپيام بيمه: %1");

struct FetchResult {
  QString citizenMessage;  // of the citizen session opened first (empty on success)
  QString message;         // the service's text of a refused fetch, as received
  QString held;            // why nothing was asked: the insurer holds codes of the lines in hand
  bool replaced = false;   // the owner's lines and header now hold the answer
  int lines = 0;
  PrescriptionHeader header;
  // What the operator is told: empty after a fetch that came.
  QString refusal() const {
    return replaced            ? QString()
           : !held.isEmpty()   ? held
           : !citizenMessage.isEmpty() ? citizenMessage  // nothing was fetched: the only cause
                               : kFetchRefused.arg(message);
  }
};
// Opens the citizen session for the national code, then fetches the prescription.  The
// owner's lines and header stay as they were until the answer has come; then they are
// replaced together in one transaction.  Texts are cut to their columns' widths; more
// lines than a prescription may hold are refused with a message naming the limit.  While
// the insurer holds authenticity codes of the lines in hand (a prescription not confirmed
// yet), nothing is asked and nothing replaced, as the view and "delete all" refuse.
FetchResult FetchPrescription(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                              const Owner& owner, const QString& nationalCode, const QString& trackingCode);

// The service listing: the prescription fetched again by its tracking code and listed
// line by line into memo; nothing is written.  Returns the service's message.
QString ListPrescription(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& trackingCode,
                         QStringList& memo);

}  // namespace eprescription::insurer
