/*
 * Books card payments already taken by the terminal on their prescriptions, and keeps a trace of
 * those that ended on none. BookCharge and BookChargeOfKey book inside a transaction and record
 * the outcome on the payment after it, so that undoing a booking does not undo its trace. Charges
 * left over are found again by EarlierChargesNotBooked, put to the cashier as a question, and can
 * then be attached by the two functions ending in OnCharge and OnCharges. Requests still open when
 * the program or a session ends are marked by RecordRequestOutAtEnding and
 * MarkRequestsLeftByEndedSession. A charge whose record is 0 or less has no row to update and
 * leaves its trace in the log alone.
 */
#include "till/core/charge_booking.h"

#include <QStringList>
#include <exception>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "till/core/payment_record.h"
#include "till/core/till_list.h"

namespace till {

namespace {

// One hook for the whole process, empty unless a test sets it. It runs after the booking and
// before the commit, so a hook that throws shows what happens when a booking is undone.
std::function<void(db::Connection&)>& BookingHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

QString NumbersText(const std::vector<qint64>& numbers) {
  QStringList l;
  for (qint64 n : numbers) l << QString::number(n);
  return l.join(QStringLiteral("، "));
}

// The wording for the log. The reference is filled in last, so that a "%" in it is not taken for a
// placeholder.
QString Describe(const Charge& c) {
  return QStringLiteral("card payment %1 of %2 rials (RRN %3)").arg(c.record).arg(c.amount).arg(c.rrn);
}

// The technical cause behind a failure, for the log.
QString Cause(const std::exception& e) {
  // A DbError can carry details beside its message, and the log needs both; other exceptions offer
  // only what().
  if (const auto* d = dynamic_cast<const db::DbError*>(&e)) {
    const QString details = d->details();
    return details.isEmpty() ? d->message() : d->message() + QStringLiteral(" | ") + details;
  }
  return QString::fromUtf8(e.what());
}

// Starts from an empty result and not from the one the booking was filling, because rows booked
// before the failure have been rolled back and must not be reported as booked.
SplitResult NoneBooked(const Charge& charge, const std::vector<qint64>& numbers) {
  SplitResult r;
  r.notBooked = numbers;
  r.message = ChargedNotBookedMessage(charge, numbers, NotBookedWhy::kFailed);
  return r;
}

}  // namespace

// Tells the cashier that the money has left the card although the booking is missing. The wording
// follows the count of numbers: one prescription, several joined by commas, or none, when only the
// word for a prescription is left.
QString ChargedNotBookedMessage(const Charge& c, const std::vector<qint64>& numbers, NotBookedWhy reason) {
  const QString reference =
      c.rrn.trimmed().isEmpty() ? QString() : QStringLiteral(" (شماره مرجع پايانه %1)").arg(c.rrn.trimmed());
  const QString which = numbers.size() == 1 ? QStringLiteral("نسخه %1").arg(numbers.front())
                        : numbers.empty()   ? QStringLiteral("نسخه")
                                            : QStringLiteral("نسخه هاي %1").arg(NumbersText(numbers));
  QString why;
  // There is no default, so a compiler can warn when a reason is added without its text; such a
  // reason would leave the explanation empty.
  switch (reason) {
    case NotBookedWhy::kChangedElsewhere:
      why = QStringLiteral("در اين فاصله در جاي ديگري تغيير کرده، ثبت يا حذف شده است");
      break;
    case NotBookedWhy::kFailed:
      why = QStringLiteral("ثبت آن در صندوق با خطا روبرو شد (علت در رويدادنامه برنامه است)");
      break;
    case NotBookedWhy::kGivenUp:
      why = QStringLiteral("نسخه اي که براي آن فرستاده شد ثبت نشده و ديگر روي صفحه نيست");
      break;
    case NotBookedWhy::kChargedTwice:
      why = QStringLiteral("پرداخت کارتي ديگري پيش از اين براي همين نسخه برداشت شده است و اين برداشت دوباره است");
      break;
    case NotBookedWhy::kFromSettings:
      why = QStringLiteral("از صفحه تنظيمات پوز فرستاده شد و به نسخه اي مربوط نيست");
      break;
  }
  // All four texts are filled in one pass, so a "%" inside one is not replaced by the next. %3
  // stands twice, in the statement and in the advice.
  return QStringLiteral("مبلغ %1 ريال از کارت برداشت شد%2، اما %3 غيرنقدي ثبت نشد: %4.\n"
                        "اين پرداخت در فهرست پرداختهاي کارتي مانده است؛ %3 را بررسي کنيد و آن را دوباره از کارت "
                        "برداشت نکنيد.")
      .arg(common::FormatRials(c.amount), reference, which, why);
}

// why goes only to the log, and only when something was left unbooked.
void RecordChargeOutcome(db::Connection& conn, const Charge& charge, const std::vector<qint64>& booked,
                         const std::vector<qint64>& notBooked, const QString& why) {
  // The log is written before the database is touched, so the trace exists even if the update
  // below fails or the charge has no record.
  if (!notBooked.empty()) {
    QStringList numbers;
    for (qint64 n : notBooked) numbers << QString::number(n);
    qWarning("%s charged but not booked on %s: %s", qPrintable(Describe(charge)), qPrintable(numbers.join(' ')),
             qPrintable(why));
  }
  if (charge.record <= 0) return;
  // The booking is already decided when this runs. An exception leaving here would make a
  // committed booking look failed, so it ends in the log.
  try {
    RecordBooking(conn, charge.record, booked, notBooked);
  } catch (const std::exception& e) {
    qWarning("%s: its outcome was not recorded: %s", qPrintable(Describe(charge)), qPrintable(Cause(e)));
  }
}

// For a prescription that is already registered as non-cash: it only adds the till's stamps and
// records the charge as booked. The two steps are independent, so failed stamps are logged and the
// booking is still recorded.
void RecordRegisteredCharge(db::Connection& conn, const Charge& charge, qint64 number, const TillStamp& stamp) {
  try {
    // The "DRYFT" condition leaves a row alone that is not booked as non-cash. A negative
    // cashierId is written as NULL.
    conn.exec(QStringLiteral("UPDATE \"C2\" SET \"SANDOGTAREKH\" = ?, \"SANDOGSAAT\" = ?, \"SANDOGOPRATOR\" = ?, "
                             "\"SANDOGSAATEND\" = ?, \"SANDOGUID\" = ? WHERE \"NUMFA\" = ? AND \"DRYFT\" = ?"),
              {stamp.date, stamp.time, stamp.cashierName, stamp.cashierFamily,
               stamp.cashierId >= 0 ? QVariant(stamp.cashierId) : QVariant(QMetaType(QMetaType::LongLong)), number,
               kNonCash});
  } catch (const std::exception& e) {
    qWarning("%s: the till's stamps of prescription %lld were not written: %s", qPrintable(Describe(charge)), number,
             qPrintable(Cause(e)));
  }
  RecordChargeOutcome(conn, charge, {number}, {}, QString());
}

// For a charge that belongs to no prescription: the record gets a mark in place of numbers. why
// explains the case in the log, while mark is what the record receives.
void RecordChargeGivenUp(db::Connection& conn, const Charge& charge, const QString& why, const QString& mark) {
  qWarning("%s charged but not booked: %s", qPrintable(Describe(charge)), qPrintable(why));
  if (charge.record <= 0) return;
  try {
    RecordNotBookedOnNone(conn, charge.record, mark);
  } catch (const std::exception& e) {
    qWarning("%s: its outcome was not recorded: %s", qPrintable(Describe(charge)), qPrintable(Cause(e)));
  }
}

// Books one charge on all the rows it was sent for. No exception of the booking reaches the
// caller; a failure comes back as a result with every row in notBooked and a message to show.
SplitResult BookCharge(db::Connection& conn, const Charge& charge, const std::vector<TillRow>& rows,
                       const TillStamp& stamp) {
  // Collected before the transaction, because after an exception there is no result to take the
  // numbers from.
  std::vector<qint64> numbers;
  for (const TillRow& r : rows) numbers.push_back(r.number);
  SplitResult r;
  try {
    // tx lives inside the try block, so an exception destroys it, uncommitted, before the handler
    // runs. The handler's record is therefore written outside the undone transaction.
    db::Transaction tx(conn);
    r = BookNonCashTogether(conn, rows, stamp);
    if (const auto& hook = BookingHook()) hook(conn);
    tx.commit();
  } catch (const std::exception& e) {
    // Nothing of the booking stays: the charge is booked on none of them.
    r = NoneBooked(charge, numbers);
    RecordChargeOutcome(conn, charge, {}, numbers, Cause(e));
    return r;
  }
  // A partial booking is committed. If the charge was sent for 12 and 15 and only 12 could be
  // booked, 12 stays booked and the message names 15.
  if (!r.notBooked.empty()) r.message = ChargedNotBookedMessage(charge, r.notBooked, NotBookedWhy::kChangedElsewhere);
  RecordChargeOutcome(conn, charge, r.booked, r.notBooked,
                      QStringLiteral("changed or booked elsewhere since the list was read"));
  return r;
}

// The same as BookCharge for a single prescription known by its key ("NUMFA"). Here an empty
// result has a meaning of its own: nothing was found under the key.
SplitResult BookChargeOfKey(db::Connection& conn, const Charge& charge, qint64 key, const TillStamp& stamp) {
  SplitResult r;
  try {
    db::Transaction tx(conn);
    r = BookCardPaymentOfKey(conn, key, stamp);
    if (const auto& hook = BookingHook()) hook(conn);
    tx.commit();
  } catch (const std::exception& e) {
    std::vector<qint64> numbers;
    // The booking failed before it gave a number, so the number is read for the message. If the
    // database refuses this too, the key takes its place and the charge is still reported.
    try {
      numbers = {conn.scalar(QStringLiteral("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {key}).toLongLong()};
    } catch (const std::exception&) {
      numbers = {key};
    }
    r = NoneBooked(charge, numbers);
    RecordChargeOutcome(conn, charge, {}, numbers, Cause(e));
    return r;
  }
  if (!r.notBooked.empty()) r.message = ChargedNotBookedMessage(charge, r.notBooked, NotBookedWhy::kChangedElsewhere);
  // With no number to record, the charge gets a mark through RecordChargeGivenUp. The early return
  // keeps RecordChargeOutcome from running with two empty lists.
  if (r.booked.empty() && r.notBooked.empty()) {
    // Gone since: the charge is booked on nothing.
    r.message = ChargedNotBookedMessage(charge, {}, NotBookedWhy::kChangedElsewhere);
    RecordChargeGivenUp(conn, charge, QStringLiteral("the prescription it was sent for is no longer registered"));
    return r;
  }
  RecordChargeOutcome(conn, charge, r.booked, r.notBooked, QStringLiteral("no longer waiting at the till"));
  return r;
}

// Finds the successful charges left unbooked on any of these rows, in the order of their keys.
// BookNonCashTogetherOnCharges relies on that order when it takes the last one.
std::vector<EarlierCharge> EarlierChargesNotBooked(db::Connection& conn, const std::vector<TillRow>& rows) {
  std::vector<EarlierCharge> found;
  if (rows.empty()) return found;
  // Only charges some prescription was left without: few rows, read whole.
  db::Query q(conn, QStringLiteral("SELECT \"NOTBOOKED\", \"AMOUNT\", \"RRN\", \"TARIKH\", \"SAAT\", \"PRIMAR\" FROM \"POSPAYMENT\" "
                                   "WHERE \"CODE\" = '0' AND \"KIND\" = 0 AND \"NOTBOOKED\" <> '' ORDER BY \"PRIMAR\""));
  q.exec();
  while (q.next()) {
    // "NOTBOOKED" can hold several numbers separated by blanks. Splitting compares whole numbers,
    // so 12 does not match 112. A charge marked "12 15" appears twice when both rows are asked
    // about, once for each.
    const QStringList numbers = q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const TillRow& r : rows)
      if (numbers.contains(QString::number(r.number)))
        found.push_back({r.number, q.value(5).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString()});
  }
  return found;
}

namespace {

QString EarlierChargeLines(const std::vector<EarlierCharge>& earlier) {
  QStringList lines;
  for (const EarlierCharge& c : earlier) {
    const QString reference = c.rrn.trimmed().isEmpty() ? QString() : QStringLiteral("، شماره مرجع %1").arg(c.rrn.trimmed());
    // The first arg() uses up %1 for the number; the second fills %2 to %5 in one pass.
    lines << QStringLiteral("نسخه %1: %2 ريال در %3 ساعت %4%5")
                 .arg(c.number)
                 .arg(common::FormatRials(c.amount), c.date, c.time, reference);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

// Ask only with a non-empty list: the text claims an earlier charge even when there is no line to
// show.
QString ChargeAgainQuestion(const std::vector<EarlierCharge>& earlier) {
  return QStringLiteral("براي اين نسخه پيش از اين مبلغي از کارت برداشت شده که در صندوق ثبت نشده است:\n%1\n"
                        "باز هم از کارت برداشت شود؟")
      .arg(EarlierChargeLines(earlier));
}

QString BookOverChargeQuestion(TillAction action, const std::vector<EarlierCharge>& earlier) {
  // Every action other than kNonCash gets the cash wording, which warns that the charge will stay
  // marked as not booked.
  const QString what =
      action == TillAction::kNonCash
          ? QStringLiteral("نسخه با همين پرداخت کارتي غيرنقدي ثبت شود؟")
          : QStringLiteral("باز هم نقدي دريافت شود؟ (پرداخت کارتي «ثبت نشده» مي ماند)");
  return QStringLiteral("براي اين نسخه پيش از اين مبلغي از کارت برداشت شده که در صندوق ثبت نشده است:\n%1\n%2")
      .arg(EarlierChargeLines(earlier), what);
}

// Books the prescription on money taken earlier, without a new charge. Booking and mark change
// together or not at all; unlike in BookCharge, exceptions go on to the caller.
BookingResult BookNonCashOnCharge(db::Connection& conn, const TillRow& row, const TillStamp& stamp,
                                  const EarlierCharge& charge) {
  db::Transaction tx(conn);
  const BookingResult r = BookNonCash(conn, row, stamp);
  // Leaving without a commit undoes the transaction, and the charge keeps its mark for a later
  // attempt.
  if (!r.booked()) return r;
  BookMarkedCharge(conn, charge.record, row.number);
  tx.commit();
  // Logged after the commit, so the line is not written for a booking that was undone.
  qWarning("card payment %lld (%lld rials, reference %s), marked not booked, is now booked on prescription %lld",
           charge.record, qint64(charge.amount), qPrintable(charge.rrn.trimmed()), row.number);
  return r;
}

// Books the rows together and attaches to each booked one its earlier charge, all in one
// transaction. Rows that could not be booked keep their charges marked.
SplitResult BookNonCashTogetherOnCharges(db::Connection& conn, const std::vector<TillRow>& rows, const TillStamp& stamp,
                                        const std::vector<EarlierCharge>& charges) {
  db::Transaction tx(conn);
  SplitResult r = BookNonCashTogether(conn, rows, stamp);
  for (const qint64 number : r.booked) {
    // The last charge left on it, as F4 takes it.
    const EarlierCharge* on = nullptr;
    // There is no break, so the last match wins. With records 40 and 52 both left on prescription
    // 12, 52 is attached and 40 stays marked.
    for (const EarlierCharge& c : charges)
      if (c.number == number) on = &c;
    // A row without an earlier charge is still booked as non-cash; there is just no mark to lift.
    if (!on) continue;
    BookMarkedCharge(conn, on->record, number);
    qWarning("card payment %lld (%lld rials, reference %s), marked not booked, is now booked on prescription %lld",
             on->record, qint64(on->amount), qPrintable(on->rrn.trimmed()), number);
  }
  tx.commit();
  return r;
}

// The question quotes kAnswerUnknownMark, the same constant RecordRequestOutAtEnding writes, so
// the cashier meets the same words later in the record.
QString RequestsOutQuestion(const std::vector<Charge>& out) {
  QStringList lines;
  for (const Charge& c : out) lines << QStringLiteral("- %1 ريال").arg(common::FormatRials(c.amount));
  return QStringLiteral("اين درخواستهاي پرداخت کارتي به پايانه فرستاده شده و پاسخ آنها نيامده است:\n%1\n"
                        "اگر برنامه بسته شود، «%2» علامت مي خورند و در صندوق ثبت نمي شوند؛ رسيد پايانه را نگاه کنيد.\n"
                        "برنامه بسته شود؟")
      .arg(lines.join(QLatin1Char('\n')), kAnswerUnknownMark);
}

void RecordRequestOutAtEnding(db::Connection& conn, const Charge& request) {
  qWarning("%s had no answer when the program ended", qPrintable(Describe(request)));
  if (request.record <= 0) return;
  // A failed mark must not stop the program from ending. The row then stays unmarked, and
  // MarkRequestsLeftByEndedSession can still find it at the user's next session.
  try {
    RecordNotBookedOnNone(conn, request.record, kAnswerUnknownMark);
  } catch (const std::exception& e) {
    qWarning("%s: its mark was not recorded: %s", qPrintable(Describe(request)), qPrintable(Cause(e)));
  }
}

// Run it before the user sends a new request: one still waiting for its answer also has "RESULT" 0
// and an empty "ANSWERED", and would be marked as left behind. Unlike the other recorders it lets
// a database error through, so the caller then gets no list.
std::vector<LeftRequest> MarkRequestsLeftByEndedSession(db::Connection& conn, qint64 userId) {
  // The rows are read whole, and the inner braces end the query before the loop below starts to
  // write marks.
  std::vector<LeftRequest> left;
  {
    // Card purchases of this user the terminal accepted with no booking and no mark: charged
    // ("CODE" '0'), or sent and never answered.
    db::Query q(conn, QStringLiteral(
                          "SELECT \"PRIMAR\", \"AMOUNT\", \"RRN\", \"TARIKH\", \"SAAT\", \"WORKST\", \"CODE\" "
                          "FROM \"POSPAYMENT\" p WHERE \"OPRUID\" = ? AND \"KIND\" = 0 AND \"BOOKED\" = '' "
                          "AND \"NOTBOOKED\" = '' AND (\"CODE\" = '0' OR (\"RESULT\" = 0 AND \"ANSWERED\" = '')) "
                          "AND NOT EXISTS (SELECT 1 FROM \"POSPAYMENT_BOOKING\" b WHERE b.\"PAYMENT\" = p.\"PRIMAR\") "
                          "ORDER BY \"PRIMAR\""));
    q.add(userId).exec();
    while (q.next())
      left.push_back({q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString().trimmed(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString() != QLatin1String("0")});
  }
  for (const LeftRequest& r : left) {
    const Charge charge{r.record, r.amount, r.rrn};
    // The code decides the mark: '0' means the card was charged and only the booking is missing;
    // anything else here was sent and never answered.
    RecordNotBookedOnNone(conn, r.record, r.answerUnknown ? kAnswerUnknownMark : kSessionEndedMark);
    qWarning("%s, sent on %s at %s from %s by user %lld, %s when the user's last session ended", qPrintable(Describe(charge)),
             qPrintable(r.date), qPrintable(r.time), qPrintable(r.workstation), userId,
             r.answerUnknown ? "had no answer" : "was charged but not booked");
  }
  return left;
}

// Charged payments and unanswered requests are listed apart because the cashier must act
// differently: check the prescription and not charge again, or look at the terminal's receipt. A
// group without lines is left out, and an empty list gives an empty text.
QString LeftRequestsMessage(const std::vector<LeftRequest>& left) {
  QStringList charged, unknown;
  for (const LeftRequest& r : left) {
    const QString reference = r.rrn.isEmpty() ? QString() : QStringLiteral("، شماره مرجع پايانه %1").arg(r.rrn);
    const QString line = QStringLiteral("- %1 ريال، %2 ساعت %3، کامپيوتر %4%5")
                             .arg(common::FormatRials(r.amount), r.date, r.time, r.workstation, reference);
    (r.answerUnknown ? unknown : charged) << line;
  }
  QStringList parts;
  if (!charged.isEmpty())
    parts << QStringLiteral("اين پرداختهاي کارتي در کار قبلي شما از کارت برداشت شده اما در صندوق ثبت نشده اند و "
                            "«ثبت نشده» علامت خوردند؛ نسخه هاي آنها را بررسي کنيد و آنها را دوباره از کارت برداشت "
                            "نکنيد:\n%1")
                 .arg(charged.join(QLatin1Char('\n')));
  if (!unknown.isEmpty())
    parts << QStringLiteral("اين درخواستها در کار قبلي شما به پايانه فرستاده شد اما پاسخ آنها نامعلوم است؛ رسيد پايانه "
                            "را نگاه کنيد:\n%1")
                 .arg(unknown.join(QLatin1Char('\n')));
  return parts.join(QStringLiteral("\n\n"));
}

// The hook stays set until it is replaced, so a test should pass an empty function when it is
// done, or later bookings will run it too.
void SetChargeBookingHookForTesting(std::function<void(db::Connection&)> hook) { BookingHook() = std::move(hook); }

}  // namespace till
