#pragma once
#include <QString>

namespace db {

class Connection;

// A unit of work that rolls back unless committed.  The outermost scope opens a write
// transaction (on SQLite the write lock is taken at once, so concurrent writers queue);
// a nested scope becomes a savepoint, so an inner failure undoes only its own part.
//   Transaction tx(conn);  ... stock moves, counter, rows ...;  tx.commit();
class Transaction {
 public:
  explicit Transaction(Connection& conn);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void commit();    // throws DbError when the database refuses
  void rollback();  // also what the destructor does for an uncommitted scope
  bool isActive() const { return active_; }

 private:
  Connection& conn_;
  QString savepoint_;  // empty for the outermost scope
  bool active_ = false;
};

}  // namespace db
