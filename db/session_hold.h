#pragma once
#include <QObject>
#include <QString>

#include "db/connection.h"  // complete: the signal below carries a Connection*

namespace db {

// A hold that a screen keeps on a document through its connection's session: on
// PostgreSQL a session advisory lock, which dies with the session, so a server restart or
// a dropped network ends it while the screen still counts on it.  (On SQLite the holds
// are locks of files beside the database, which the program keeps whatever becomes of
// its connection.)  Every hold is known to its connection while it lives, so that the
// reconnect takes each one again (RetakeSessionHolds) before work goes on; a hold that
// another workstation took meanwhile is given up and says why (lostMessage) until the
// screen that lost it has told the operator.
class SessionHold {
 public:
  explicit SessionHold(Connection& conn);
  virtual ~SessionHold();
  SessionHold(const SessionHold&) = delete;
  SessionHold& operator=(const SessionHold&) = delete;

  // Persian: why the hold was lost at the last reconnect, naming the document; empty
  // while nothing was lost.  Taking a hold again (or another) clears it.
  QString lostMessage() const { return lost_; }
  void clearLost() { lost_.clear(); }

 protected:
  // After the connection was opened again: takes what was held again.  Empty when it is
  // held again (or nothing was held), else the refusal, and the hold then holds nothing.
  // Database errors propagate (the connection was lost again).
  virtual QString retake() = 0;

  // Whether this session holds the two-key PostgreSQL advisory lock (a reopened session
  // holds none of the old one's).
  static bool AdvisoryLockHeld(Connection& conn, int lockClass, qint64 key);

  Connection& conn_;
  QString lost_;

 private:
  friend int RetakeSessionHolds(Connection& conn);
};

// The operator's message for a hold lost while the connection was down: the refusal naming
// who holds the document now, and that what was typed stays on the screen unstored.
QString HoldLostMessage(const QString& refusal);

// After conn was opened again: every hold on it is taken again.  Returns how many were
// lost to another workstation (each keeps its lostMessage).  Database errors propagate;
// the holds already taken again stay taken, the others are taken at the next call.
int RetakeSessionHolds(Connection& conn);

// Told when a lost connection is open again with the login's mark and every hold taken
// again: every open screen reads its rows again (what the screen shows was read before
// the loss, or not at all while it lasted) and tells the operator of a hold it lost.
class Reconnections : public QObject {
  Q_OBJECT
 public:
  static Reconnections& instance();
  void notifyResumed(Connection* conn) { emit resumed(conn); }

 signals:
  void resumed(db::Connection* conn);
};

}  // namespace db
