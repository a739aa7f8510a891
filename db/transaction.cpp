/*
 * Opens a write transaction when the connection's depth is zero and a savepoint at any greater
 * depth, unless the scope asks to join the outer one, in which case it sends nothing. The
 * connection holds the shared state: its depth decides what a new scope becomes, and its
 * generation tells whether the work still exists. Commit and rollback clear the active flag before
 * anything else, so a scope ends once and the destructor finds nothing left to undo.
 */
#include "db/transaction.h"

#include "db/connection.h"
#include "db/db_error.h"

namespace db {

Transaction::Transaction(Connection& conn, Nesting nesting) : conn_(conn) {
  if (conn_.depth_ > 0 && nesting == JoinOuter) {
    joined_ = true;
    return;
  }
  if (conn_.depth_ == 0) {
    conn_.exec(conn_.dialect().beginWrite());
    conn_.wrote_ = false;
  } else {
    savepoint_ = QStringLiteral("sp%1").arg(++conn_.savepointSeq_);
    conn_.exec(QStringLiteral("SAVEPOINT ") + savepoint_);
  }
  // Counted only after the statement went through: if it throws, no destructor runs to lower the
  // depth again.
  ++conn_.depth_;
  active_ = true;
  generation_ = conn_.generation();
}

Transaction::~Transaction() {
  if (active_) {
    try {
      rollback();
    } catch (...) {
      // The connection is gone; the server undoes the work itself.
    }
  }
}

void Transaction::commit() { commitWith({}); }

void Transaction::commitWith(const std::function<void()>& send) {
  if (joined_ || !active_) return;
  active_ = false;
  // The connection was lost (and maybe opened again) meanwhile: the work is gone.
  if (generation_ != conn_.generation()) throw ConnectionLost(QStringLiteral("transaction lost with the connection"));
  --conn_.depth_;
  try {
    if (!savepoint_.isEmpty()) conn_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    else if (send) send();
    else conn_.exec(QStringLiteral("COMMIT"));
    if (savepoint_.isEmpty()) conn_.noteCommitted();
  } catch (...) {
    if (savepoint_.isEmpty()) {
      try { conn_.exec(QStringLiteral("ROLLBACK")); } catch (...) {}
    }
    throw;
  }
}

void Transaction::rollback() {
  if (joined_ || !active_) return;
  active_ = false;
  if (generation_ != conn_.generation()) return;  // the server has undone it already
  --conn_.depth_;
  if (savepoint_.isEmpty()) {
    conn_.exec(QStringLiteral("ROLLBACK"));
  } else {
    conn_.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    conn_.exec(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
  }
}

}  // namespace db
