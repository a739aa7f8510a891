#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A failed statement or connection.  what() carries the driver's text; the screens show
// message() in the standard error box.
class DbError : public std::runtime_error {
 public:
  explicit DbError(const QString& message, const QString& statement = {})
      : std::runtime_error(message.toStdString()), message_(message), statement_(statement) {}
  const QString& message() const { return message_; }
  const QString& statement() const { return statement_; }

 private:
  QString message_;
  QString statement_;
};

// A row its rules refuse, or one changed or removed elsewhere since it was read: the
// message is a Persian sentence for the counter, shown as a message rather than as a
// failure.
class RowRefused : public DbError {
 public:
  using DbError::DbError;
};

}  // namespace db
