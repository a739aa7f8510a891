/*
 * Splits a failure into a Persian sentence for the counter and a technical text for the log. The
 * public constructors sort their text with IsPersianText, fall back on a general sentence chosen
 * by the statement's first word, and log the technical text once, at construction. CounterSentence
 * and TechnicalText then draw the two halves from a caught exception, whether or not it is a
 * DbError.
 */
#include "db/db_error.h"

#include <QtGlobal>

namespace db {

namespace {

// A free function because it runs in the base class initializer, before the members exist.
std::string WhatText(const QString& message, const QString& technical) {
  return (technical.isEmpty() ? message : technical).toStdString();
}

// The statement's first word, upper case.
QString FirstWord(const QString& statement) {
  // Leading parentheses are skipped too, so "(SELECT 1)" gives SELECT; a statement that opens with
  // a comment gives "".
  int i = 0;
  while (i < statement.size() && (statement[i].isSpace() || statement[i] == QLatin1Char('('))) ++i;
  int j = i;
  while (j < statement.size() && statement[j].isLetter()) ++j;
  return statement.mid(i, j - i).toUpper();
}

void Log(const QString& technical, const QString& statement) {
  if (statement.isEmpty()) qWarning("database: %s", qPrintable(technical));
  else qWarning("database: %s\n  statement: %s", qPrintable(technical), qPrintable(statement));
}

}  // namespace

const QString DbError::kFailedReading = QStringLiteral("اطلاعات از بانک اطلاعاتي خوانده نشد.");
const QString DbError::kFailedWriting = QStringLiteral("بانک اطلاعاتي اين تغيير را نپذيرفت و آن را ثبت نکرد.");
const QString DbError::kFailedWork = QStringLiteral("کار با خطايي پيش بيني نشده متوقف شد.");

bool IsPersianText(const QString& text) {
  // isLetter() leaves out the block's digits and punctuation, so a technical text holding only
  // Persian digits stays technical.
  for (const QChar c : text)
    if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF && c.isLetter()) return true;
  return false;
}

QString DbError::GeneralSentence(const QString& statement) {
  const QString verb = FirstWord(statement);
  if (verb.isEmpty()) return kFailedWork;
  if (verb == QLatin1String("SELECT") || verb == QLatin1String("WITH") || verb == QLatin1String("VALUES") ||
      verb == QLatin1String("SHOW") || verb == QLatin1String("EXPLAIN"))
    return kFailedReading;
  // Every other verb lands here, BEGIN and COMMIT included.
  return kFailedWriting;
}

DbError::DbError(const QString& text, const QString& statement)
    : std::runtime_error(text.toStdString()), statement_(statement) {
  if (IsPersianText(text)) {
    message_ = text;
    return;
  }
  message_ = GeneralSentence(statement);
  technical_ = text;
  unexpected_ = true;
  Log(technical_, statement_);
}

DbError::DbError(const QString& message, const QString& technical, const QString& statement)
    : std::runtime_error(WhatText(message, technical)), technical_(technical), statement_(statement) {
  // A general sentence, or none in Persian: nobody wrote a sentence for this failure.
  unexpected_ = !IsPersianText(message) || message == kFailedReading || message == kFailedWriting || message == kFailedWork;
  message_ = IsPersianText(message) ? message : GeneralSentence(statement);
  // The rejected message becomes the technical text: "no such table" with a SELECT shows
  // kFailedReading and logs "no such table".
  if (unexpected_ && technical_.isEmpty()) technical_ = message;
  if (!technical_.isEmpty()) Log(technical_, statement_);
}

// Takes the message as given, with no Persian check, and leaves unexpected_ false.
DbError::DbError(Quiet, const QString& message, const QString& technical, const QString& statement)
    : std::runtime_error(WhatText(message, technical)), message_(message), technical_(technical), statement_(statement) {}

QString DbError::details() const {
  QString d = technical_;
  if (!statement_.isEmpty()) {
    if (!d.isEmpty()) d += QLatin1Char('\n');
    d += statement_;
  }
  return d;
}

QString CounterSentence(const std::exception& e) {
  // Must come before what(), which for a DbError holds the technical text whenever there is one.
  if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->message();
  const QString text = QString::fromUtf8(e.what());
  if (IsPersianText(text)) return text;
  qWarning("%s", e.what());
  return DbError::kFailedWork;
}

QString TechnicalText(const std::exception& e) {
  if (const auto* d = dynamic_cast<const DbError*>(&e)) return d->details();
  const QString text = QString::fromUtf8(e.what());
  return IsPersianText(text) ? QString() : text;
}

}  // namespace db
