#pragma once
#include <QString>

#include "dispensing/core/line_store.h"
#include "eprescription/social_security/core/client.h"

namespace db {
class Connection;
}

// The operator's lines of the prescription being handled on the social-security screen
// ("taminc2"), its head ("tamintajviz") and its pack codes ("taminbarcod"): the opening
// that copies the sale's insured lines, the shares step, the totals and the fetch of a
// prescription from the service.  Rows are the owner's by user id.
namespace eprescription::social_security {

using Owner = dispensing::LineOwner;

// Opening the screen: the owner's hand-back rows, lines and pack codes go; the insured
// lines of the owner's sale (table "C") are copied in, in line order.  One transaction.
// Returns the number of lines copied.
int OpenWorkLines(db::Connection& conn, const Owner& owner);

// The shares step: each line's price ("SALE1" of its goods by generic code) and share
// rate (rules.h ShareRate).
void ApplyShares(db::Connection& conn, const Owner& owner);

// Sums over the owner's lines with a count other than 0; the last three over covered
// lines only.
struct Totals {
  qint64 total = 0;         // "SALTOT"
  qint64 organisation = 0;  // "DRTOTA"
  qint64 insured = 0;       // "SAHMBE"
  qint64 subsidy = 0;       // "TTY"
};
Totals LineTotals(db::Connection& conn, const Owner& owner);

// A fetch from the service.  The owner's head, lines and pack codes stay as they were
// until every answer has come; then they are replaced together in one transaction.
struct FetchResult {
  CallStatus status;        // of the call that was refused, or the last one
  bool replaced = false;    // the work rows now hold the answer
  TPrescHead head;          // the first head of the answer (empty when it had none)
  bool hasHead = false;
  int lines = 0;
};
// The head by national code and tracking code, then its lines.
FetchResult FetchByTrackingCode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                const Owner& owner, const QString& nationalCode, const QString& trackingCode);
// The lines of a head already shown; the owner's head row stays.
FetchResult FetchLines(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                       const Owner& owner, const QString& headId);

// The dispenser's count of one of the owner's lines ("تحويل"): a number of 0 or more;
// anything else stores nothing and returns a message.
QString SetRequestedCount(db::Connection& conn, const Owner& owner, qint64 line, const QString& count);
// Removes one of the owner's lines.
void DeleteLine(db::Connection& conn, const Owner& owner, qint64 line);

// The owner's head row, when there is one.
bool StoredHead(db::Connection& conn, const Owner& owner, TPrescHead& head);

}  // namespace eprescription::social_security
