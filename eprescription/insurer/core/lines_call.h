#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <type_traits>

#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/work_lines.h"

// The calls that send the owner's covered lines to the insurer (a confirmation or a
// delivery, electronic or on paper) share one shape: the delivery list is made, the call
// goes through the journal, and the operator is told of a call that brought no answer.
namespace eprescription::insurer {

// One route's call that sends the delivery list (a confirmation or a delivery, electronic
// or on paper): the client's operation, the journal's name of it, the text for an earlier
// call of unknown outcome ("%1" its time), and what the journal records of the answer:
// the identifier the insurer gave and the answer the write reads back.
template <class Answer>
struct ListRoute {
  QString (Client::*send)(const THeader& h, const QString& userSession, const QString& citizenSession,
                          const QString& key, const TDeliverPrescriptionByPrintCode& lines, const CallSwitches& sw,
                          Answer& out);
  QString operation;
  QString unknownText;
  QString (*identifier)(const Answer& out);
  QString (*text)(const Answer& out);
};

// Sends the owner's delivery list by route under key.  A list that may not go refuses
// the call before anything is sent: r.message says why and nothing is returned.
// Otherwise r.message holds what the operator is told of a call without an answer, and
// r.linesSent, where the result has it, the number of lines sent.
template <class Result, class Answer>
std::optional<JournaledCall> SendDeliveryList(db::Connection& conn, Client& client, const CallSwitches& sw,
                                              Sessions& sessions, const Owner& owner, const ListRoute<Answer>& route,
                                              const QString& key, Result& r) {
  // Lines not yet checked refuse a call that would go out now, whichever key started it;
  // a request the journal holds already is not sent either, and the journal tells of it.
  if (!journal::Holder(conn, kJournalService, route.operation, key))
    if (QString m = UncheckedLinesRefusal(conn, owner); !m.isEmpty()) {
      r.message = m;
      return std::nullopt;
    }
  TDeliverPrescriptionByPrintCode list;
  if (QString m = DeliveryList(conn, owner, list); !m.isEmpty()) {
    r.message = m;
    return std::nullopt;
  }
  // The lines as sent are kept with the answer: what the insurer confirmed of each.
  const QJsonArray sent = DeliveredLines(conn, owner);
  const JournaledCall call =
      CallThroughJournal(conn, route.operation, key, owner.userId, [&](QString& identifier, QString& answer) {
        if constexpr (requires { r.linesSent; }) r.linesSent = list.lines.count;
        Answer out;
        const QString m = (client.*route.send)(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                               key, list, sw, out);
        identifier = route.identifier(out);
        answer = WithDeliveredLines(route.text(out), sent);
        return m;
      });
  r.message = NotAnswered(call, route.unknownText);
  r.unknown = UnknownEntry(call);
  return call;
}

// An answer as the journal keeps it: its sequence number and check code beside the
// route's own fields.
template <class Answer>
QString JournalText(const Answer& out, QJsonObject fields) {
  fields.insert(QStringLiteral("sequenceNumber"), out.sequenceNumber);
  fields.insert(QStringLiteral("checkCode"), out.checkCode);
  return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}
// An answer the journal keeps, read back: its sequence number and check code into r; the
// whole answer returned for the route's own fields.
template <class Result>
QJsonObject FromJournalText(const QString& text, Result& r) {
  const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
  r.sequenceNumber = o.value(QStringLiteral("sequenceNumber")).toInteger();
  r.checkCode = o.value(QStringLiteral("checkCode")).toString();
  return o;
}

// The confirmation the header holds (a sequence number above 0), taken as given earlier:
// nothing is sent again.  False, and r untouched, when the header holds none.
template <class Result, class Header>
bool TakeEarlier(Result& r, const Header& held) {
  if (held.sequenceNumber <= 0) return false;
  r.confirmed = r.earlier = true;
  r.sequenceNumber = held.sequenceNumber;
  r.checkCode = held.checkCode;
  if constexpr (std::is_integral_v<decltype(r.trackingCode)>)
    r.trackingCode = held.trackingCode.toLongLong();
  else
    r.trackingCode = held.trackingCode;
  return true;
}

// A confirmation's result once its call is finished.
template <class Result>
Result& Finished(Result& r, const CallFinished& f) {
  r.confirmed = f.answered;
  r.earlier = f.earlier;
  r.unrecorded = f.unrecorded;
  r.applyError = f.applyError;
  return r;
}

// A confirmation by route under key once the header holds none: the list is sent and
// the answer finished through the journal; fromAnswer fills r from the answer, and
// writeHeader writes r onto the header in the transaction that marks the journal row
// applied.
template <class Result, class Answer, class FromAnswer, class WriteHeader>
Result& ConfirmThroughJournal(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                              const Owner& owner, const ListRoute<Answer>& route, const QString& key, Result& r,
                              FromAnswer fromAnswer, WriteHeader writeHeader) {
  const std::optional<JournaledCall> call = SendDeliveryList(conn, client, sw, sessions, owner, route, key, r);
  if (!call) return r;
  return Finished(r, FinishConfirmation(*call, fromAnswer, [&](qint64 entry, bool journaled) {
                    WriteMarkingApplied(conn, entry, journaled, writeHeader);
                  }));
}

// A delivery by route under key: the list is sent through the journal, whose row is its
// only record here; fromAnswer fills r from the answer.
template <class Result, class Answer, class FromAnswer>
Result& DeliverThroughJournal(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                              const Owner& owner, const ListRoute<Answer>& route, const QString& key, Result& r,
                              FromAnswer fromAnswer) {
  const std::optional<JournaledCall> call = SendDeliveryList(conn, client, sw, sessions, owner, route, key, r);
  if (!call) return r;
  r.unrecorded = FinishDelivery(conn, *call, fromAnswer).unrecorded;
  return r;
}

}  // namespace eprescription::insurer
