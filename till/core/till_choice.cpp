/*
 * Composes the Persian sentences the till shows around a booking: what was stored, why a booking
 * key has nothing to act on, and the question asked before a prescription that no longer waits is
 * booked again. ReadHowPaid is the one function here that reads the database. Its result goes into
 * BookAgainQuestion, which has HowPaidText word it and ActionText finish the sentence.
 */
#include "till/core/till_choice.h"

#include <QSqlRecord>
#include <QStringList>

#include "db/connection.h"
#include "db/query.h"

namespace till {

namespace {

QString Joined(const std::vector<qint64>& numbers) {
  QStringList l;
  for (qint64 n : numbers) l << QString::number(n);
  return l.join(QStringLiteral("، "));
}

// Worded as what is to happen, to complete the question in BookAgainQuestion;
// StoredBookingSentence has the same actions in the past tense.
QString ActionText(TillAction action) {
  switch (action) {
    case TillAction::kReceived:
      return QStringLiteral("نقدي دريافت شود");
    case TillAction::kNonCash:
      return QStringLiteral("غيرنقدي ثبت شود");
    case TillAction::kWaiting:
      return QStringLiteral("به انتظار دريافت برگردد");
  }
  return {};
}

}  // namespace

QString StoredBookingSentence(TillAction action, qint64 number) {
  switch (action) {
    case TillAction::kReceived:
      return QStringLiteral("نسخه %1 نقدي دريافت شد").arg(number);
    case TillAction::kNonCash:
      return QStringLiteral("نسخه %1 غيرنقدي ثبت شد").arg(number);
    case TillAction::kWaiting:
      return QStringLiteral("نسخه %1 به انتظار دريافت برگشت").arg(number);
  }
  return {};
}

QString StoredTogetherSentence(const std::vector<qint64>& numbers, common::Rials charged) {
  const QString which = numbers.size() == 1 ? QStringLiteral("نسخه %1").arg(numbers.front())
                                            : QStringLiteral("نسخه هاي %1").arg(Joined(numbers));
  // Zero means that no card was charged, so the sentence then names no amount.
  if (charged != 0)
    return QStringLiteral("پرداخت کارتي %1 ريال براي %2 غيرنقدي ثبت شد").arg(common::FormatRials(charged), which);
  return QStringLiteral("%1 غيرنقدي ثبت شد").arg(which);
}

QString ChooseARowMessage(NoChoice why, const QString& stored) {
  const QString choose =
      QStringLiteral("نسخه را با شماره آن، با کليدهاي جهت يا با کليک در فهرست انتخاب کنيد؛ چيزي ثبت نشد.");
  // Each reason is a lead-in to the same closing request; only kStored uses the stored sentence.
  switch (why) {
    case NoChoice::kListRead:
      return QStringLiteral("فهرست دوباره خوانده شد و نسخه اي انتخاب نشده است. ") + choose;
    case NoChoice::kStored:
      return QStringLiteral("ثبت قبلي ذخيره شد: %1. نسخه بعدي انتخاب نشده است. ").arg(stored) + choose;
    case NoChoice::kCardNotBooked:
      return QStringLiteral("پرداخت کارتي قبلي در صندوق ثبت نشد (پيغام آن را ببينيد). ") + choose;
    case NoChoice::kRefusal:
      return QStringLiteral("فهرست پس از رد شدن ثبت قبلي دوباره خوانده شد و نسخه اي انتخاب نشده است. ") + choose;
    case NoChoice::kRowGone:
      return QStringLiteral("نسخه اي که انتخاب شده بود ديگر در فهرست نيست و فهرست دوباره خوانده شد. ") + choose;
  }
  return choose;
}

// A key that finds no row leaves the status and stamps empty. An empty status is neither waiting
// nor received in cash, so the card payment is still looked up, by number.
HowPaid ReadHowPaid(db::Connection& conn, qint64 key, qint64 number) {
  HowPaid paid;
  // The whole row: the archive reads it too, on a database where the till's stamps may
  // not be kept.
  db::Query q(conn, QStringLiteral("SELECT * FROM \"C2\" WHERE \"NUMFA\" = ?"));
  q.add(key).exec();
  if (q.next()) {
    const QSqlRecord row = q.raw().record();
    // A column the row lacks reads as an empty text, so a database without the stamps needs no
    // other statement.
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString().trimmed(); };
    paid.status = text("DRYFT");
    paid.date = text("SANDOGTAREKH");
    paid.time = text("SANDOGSAAT");
    paid.cashierName = text("SANDOGOPRATOR");
    paid.cashierFamily = text("SANDOGSAATEND");
  }
  // Waiting and cash prescriptions skip the card lookup; any other status may have a card payment
  // behind it.
  if (paid.status != kWaiting && paid.status != kReceived) paid.card = CardBookingOf(conn, number);
  return paid;
}

// A card payment found decides the wording whatever the status is; the till's stamps are used only
// without one.
QString HowPaidText(const HowPaid& paid) {
  if (paid.card) {
    const QString reference =
        paid.card->rrn.isEmpty() ? QStringLiteral("بدون شماره مرجع") : QStringLiteral("شماره مرجع %1").arg(paid.card->rrn);
    return QStringLiteral("با کارت پرداخت شده است: %1 ريال، %2، %3 ساعت %4")
        .arg(common::FormatRials(paid.card->amount), reference, paid.card->date, paid.card->time);
  }
  const QString cashier = (paid.cashierFamily + QLatin1Char(' ') + paid.cashierName).trimmed();
  // The date decides whether there is a stamp: without it the time and cashier are left out too.
  const QString stamp = paid.date.isEmpty() ? QStringLiteral("بدون مهر صندوق")
                                            : QStringLiteral("%1 ساعت %2، صندوقدار %3").arg(paid.date, paid.time, cashier);
  if (paid.status == kReceived) return QStringLiteral("نقدي دريافت شده است (%1)").arg(stamp);
  if (paid.status == kNonCash) return QStringLiteral("غيرنقدي ثبت شده است (%1)").arg(stamp);
  return QStringLiteral("وضعيت دريافت آن «%1» است (%2)").arg(paid.status, stamp);
}

QString BookAgainQuestion(TillAction action, const TillRow& row, const HowPaid& paid) {
  // Judged by the status in the cashier's list, not by the one in paid. An empty result means
  // there is nothing to ask.
  if (row.status == kWaiting) return {};
  // All four texts go in by one arg call, so a "%1" inside a stored name is not taken for a
  // placeholder.
  return QStringLiteral("نسخه %1 (%2 ريال) در انتظار دريافت نيست؛ %3.\nباز هم %4؟")
      .arg(QString::number(row.number), common::FormatRials(row.payable), HowPaidText(paid), ActionText(action));
}

}  // namespace till
