#pragma once
#include <QString>
#include <functional>

namespace db {

class Connection;

// A unit of work that rolls back unless committed.  The outermost scope opens a write
// transaction (on SQLite the write lock is taken at once, so concurrent writers queue);
// a nested scope becomes a savepoint, so an inner failure undoes only its own part.
//   Transaction tx(conn);  ... stock moves, counter, rows ...;  tx.commit();
class Transaction {
 public:
  // Inside an open transaction a new scope is normally a savepoint.  A routine that
  // needs no undo of its own (a failure there fails the whole unit anyway) may join the
  // outer transaction instead and save the database two round trips.
  enum Nesting { Savepoint, JoinOuter };
  explicit Transaction(Connection& conn, Nesting nesting = Savepoint);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();    // throws DbError when the database refuses
  void rollback();  // also what the destructor does for an uncommitted scope
  bool isActive() const { return active_; }
  // The open scope that BEGIN started (neither a savepoint nor joined to one).
  bool isOutermost() const { return active_ && !joined_ && savepoint_.isEmpty(); }
  // commit() for the outermost scope, its COMMIT sent by `send` together with what the
  // unit of work does last; `send` throws when either is refused, and the unit of work
  // is then rolled back as after a refused COMMIT.  Another scope commits as commit().
  void commitWith(const std::function<void()>& send);

 private:
  Connection& conn_;
  QString savepoint_;  // empty for the outermost scope
  bool active_ = false;
  bool joined_ = false;  // part of the outer transaction: commit and rollback are its
  quint64 generation_ = 0;  // the connection's life it began in; a lost connection ended it
};

}  // namespace db
