#pragma once
#include <QString>
#include <optional>

#include "eprescription/insurer/core/journal_call.h"
#include "eprescription/insurer/core/work_lines.h"

// The calls that send the owner's covered lines to the insurer (a confirmation or a
// delivery, electronic or on paper) share one shape: the delivery list is made, the call
// goes through the journal, and the operator is told of a call that brought no answer.
namespace eprescription::insurer {

// Sends the owner's delivery list under operation and key.  send(list, identifier,
// answer) makes the call and returns the service's message, setting the identifier the
// insurer gave and the answer the write needs.  A list that may not go refuses the call
// before anything is sent: r.message says why and nothing is returned.  Otherwise
// r.message holds what the operator is told of a call without an answer (unknownText for
// an earlier call of unknown outcome), and r.linesSent, where the result has it, the
// number of lines sent.
template <class Result, class Send>
std::optional<JournaledCall> SendDeliveryList(db::Connection& conn, const Owner& owner, const QString& operation,
                                              const QString& key, const QString& unknownText, Result& r, Send send) {
  TDeliverPrescriptionByPrintCode list;
  if (QString m = DeliveryList(conn, owner, list); !m.isEmpty()) {
    r.message = m;
    return std::nullopt;
  }
  const JournaledCall call =
      CallThroughJournal(conn, operation, key, owner.userId, [&](QString& identifier, QString& answer) {
        if constexpr (requires { r.linesSent; }) r.linesSent = list.lines.count;
        return send(list, identifier, answer);
      });
  r.message = NotAnswered(call, unknownText);
  return call;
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

}  // namespace eprescription::insurer
