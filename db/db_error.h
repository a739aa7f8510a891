#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// Whether a text was written for the counter: it holds a Persian letter.
bool IsPersianText(const QString& text);

// A failed statement or connection, or a check of the data that failed.
//
// message() is always a Persian sentence for the counter.  The technical text behind it
// (the driver's words, a check's own English text) is technical(): it is written to the
// program's log when the error is made, and the standard error box shows it only in its
// collapsed details.  what() carries the technical text (the message when there is none).
class DbError : public std::runtime_error {
 public:
  // text: the Persian sentence for the counter.  A text with no Persian letter is taken
  // as a technical one: the counter then sees the general sentence for a failure of the
  // statement's kind (kFailedReading, kFailedWriting, kFailedWork).
  explicit DbError(const QString& text, const QString& statement = {});
  // A Persian sentence and the technical text behind it (one of the general sentences
  // for a failure nobody wrote a sentence for).
  DbError(const QString& message, const QString& technical, const QString& statement);

  const QString& message() const { return message_; }
  const QString& technical() const { return technical_; }
  const QString& statement() const { return statement_; }
  // No sentence was written for this failure: message() is the general one.
  bool unexpected() const { return unexpected_; }
  // The technical text and the statement, for the error box's details ("" when neither).
  QString details() const;

  // The general sentences of a failure nobody wrote a sentence for.
  static const QString kFailedReading;
  static const QString kFailedWriting;
  static const QString kFailedWork;
  // The general sentence for a failure of the statement's kind ("" for no statement).
  static QString GeneralSentence(const QString& statement);

 protected:
  // Keeps a technical text without writing it to the log (it was written when the
  // failure was found).
  struct Quiet {};
  DbError(Quiet, const QString& message, const QString& technical, const QString& statement);

 private:
  QString message_;
  QString technical_;
  QString statement_;
  bool unexpected_ = false;
};

// A row its rules refuse, or one changed or removed elsewhere since it was read: the
// message is a Persian sentence for the counter, shown as a message rather than as a
// failure.
class RowRefused : public DbError {
 public:
  using DbError::DbError;
};

// The Persian sentence for any failure a screen caught: a DbError's message(), another
// error's own text when it is Persian, else the general sentence of a failed work (the
// error's text then goes to the log).
QString CounterSentence(const std::exception& e);
// The technical text behind a failure ("" when it has none).
QString TechnicalText(const std::exception& e);

}  // namespace db
