/*
 * Turns a terminal's raw answer and the return numbers of a request into values and Persian
 * sentences. SetResponse keeps the text and cuts it with SplitString; the accessors then read
 * fields by position, so until it has run they give empty values. ErrorCode parses field 1 afresh
 * at each call, and ErrorMsg, succeeded, ResponseSummary and cashierLine all judge the outcome
 * through it. PosResultName and RefusalSentence serve the separate numbers of a refused request,
 * where 6 means something other than response code 6.
 */
#include "till/core/pos_answer.h"

#include <QHash>

namespace till {

QStringList SplitString(const QString& text, const QString& separator) {
  QStringList out;
  // An empty separator would be found at position 0 and remove nothing, so the loop below would
  // not end.
  if (separator.isEmpty()) {
    if (!text.isEmpty()) out << text;
    return out;
  }
  QString rest = text;
  while (!rest.isEmpty()) {
    const qsizetype at = rest.indexOf(separator);
    if (at < 0) {
      out << rest;
      break;
    }
    // The separator stands first, so the field before it is empty: "a,,b" leaves ",b" after "a",
    // and this step adds the empty field before "b".
    if (at == 0) {
      out << QString();
      rest.remove(0, separator.size());
      continue;
    }
    out << rest.left(at);
    rest.remove(0, at + separator.size());
    // An empty rest ends the loop, so the field after a closing separator is added here: "0,5,"
    // gives "0", "5" and "".
    if (rest.isEmpty()) out << QString();
  }
  return out;
}

QString PosResultName(int value) {
  static const char* const kNames[] = {"",
                                       "ERR_PAY_INEXECUTION",
                                       "ERR_PAY_INEQUALPAYMENTANDBILLS",
                                       "ERR_PAY_OUTOFRANGEBILLCOUNT",
                                       "ERR_PAY_OUTOFRANGESHEBACOUNT",
                                       "ERR_PAY_INVALIDPAYMENTSUM",
                                       "ERR_PAY_TIMEOUT",
                                       "ERR_PAY_CANCELED",
                                       "ERR_CLIENTSOCKET_INIT",
                                       "ERR_CLIENTSOCKET_CONNECT",
                                       "ERR_CLIENTSOCKET_SEND",
                                       "ERR_SERVERSOCKET_INIT",
                                       "ERR_SERVERSOCKET_CREATE",
                                       "ERR_SERVERSOCKET_SEND"};
  // 13 is the last index of kNames; a name added to the table needs this bound raised too, or its
  // value still reads "Error: 14".
  if (value >= 0 && value <= 13) return QString::fromLatin1(kNames[value]);
  return QStringLiteral("Error: %1").arg(value);
}

QString RefusalSentence(int value) {
  switch (value) {
    case 1:
      return QStringLiteral("پايانه هنوز درخواست قبلي را انجام مي دهد؛ منتظر پاسخ آن بمانيد.");
    case 6:
      return QStringLiteral("زمان انتظار پايانه به پايان رسيد (کد 6).");
    case 7:
      return QStringLiteral("درخواست لغو شد (کد 7).");
    // The three client socket values share the advice to check the terminal; the server socket
    // values 11 to 13 fall to the default sentence.
    case 8:
    case 9:
    case 10:
      return QStringLiteral("ارتباط با پايانه برقرار نشد؛ روشن بودن پايانه و نشاني آن را بررسي کنيد (کد %1).").arg(value);
    default:
      return QStringLiteral("پايانه درخواست را نپذيرفت (کد %1).").arg(value);
  }
}

QString ErrorMessageFor(int responseCode) {
  static const QHash<int, QString> kMessages = {
      {0, kSuccessMessage},
      {3, QStringLiteral("پذيرنده فروشگاهي نامعتبر")},
      {5, QStringLiteral("از انجام تراکنش صرف نظر شد")},
      {6, QStringLiteral("بروز خطا")},
      {12, QStringLiteral("تراکنش نامعتبر")},
      {51, QStringLiteral("موجودي کافي نمي باشد")},
      {55, QStringLiteral("رمز کارت نامعتبر است")},
      {56, QStringLiteral("کارت نامعتبر است")},
      {61, QStringLiteral("مبلغ تراکنش بيش از حد مجاز مي باشد")},
      {84, QStringLiteral("بانک صادر کننده کارت پاسخ نميدهد")},
      {400, QStringLiteral("پوز چوابي از سوئيچ دريافت نکرده است")},
      {402, QStringLiteral("عدم برقراري ارتباط با سوئيچ")},
      {403, QStringLiteral("ارسال ناموفق پوز")},
      {410, QStringLiteral("چاپ رسيد ناموفق پوز")},
      {412, QStringLiteral("خطا در تجزيه درخواست توسط پوز")},
      {500, QStringLiteral("لغو پرداخت قبض")},
      {501, QStringLiteral("عدم انجام پيش نيازها در پوز:لاگين، تسويه و برگشت")},
      {777, QStringLiteral("زمان انتظار به اتمام رسيد")},
  };
  // A code without a row, such as 99, gets kFailureMessage, so a row is needed only for a wording
  // of its own.
  return kMessages.value(responseCode, kFailureMessage);
}

void TPosEventArgs::SetResponse(const QString& text) {
  text_ = text;
  fields_ = SplitString(text, QStringLiteral(","));
}

std::optional<int> TPosEventArgs::ErrorCode() const {
  const QString f = field(1);
  if (f.isEmpty()) return std::nullopt;
  qsizetype i = f.startsWith(QLatin1Char('-')) ? 1 : 0;
  if (i == f.size()) return std::nullopt;
  // toInt alone would also take surrounding spaces or a plus sign, and " 0" would then count as a
  // success.
  for (; i < f.size(); ++i)
    if (f[i] < QLatin1Char('0') || f[i] > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const int v = f.toInt(&ok);
  // Digits beyond the range of int, such as 99999999999, pass the loop and are caught here.
  if (!ok) return std::nullopt;
  return v;
}

QString TPosEventArgs::ErrorMsg() const {
  const std::optional<int> code = ErrorCode();
  return code ? ErrorMessageFor(*code) : kUnreadableAnswer;
}

bool TPosEventArgs::succeeded() const {
  const std::optional<int> code = ErrorCode();
  return code && *code == 0;
}

QString TPosEventArgs::ResponseSummary() const {
  const std::optional<int> code = ErrorCode();
  QString s = QStringLiteral("Response = ") + Response() + QStringLiteral(";ErrorCode = ") +
              (code ? QString::number(*code) : QString()) + QStringLiteral(";ErrorMsg = ") + ErrorMsg() +
              QStringLiteral(";PaymentAmount = ") + PaymentAmount() + QStringLiteral(";RRN = ") + RRN() +
              QStringLiteral(";Stan = ") + Stan() + QStringLiteral(";DateTime = ") + DateTime() +
              QStringLiteral(";MerchantId = ") + MerchantId() + QStringLiteral(";TerminalId = ") + TerminalId() +
              QStringLiteral(";CardNumber = ") + CardNumber() + QStringLiteral(";MessageId = ") + MessageId();
  // Other kinds of answer leave out both labels, not just their values.
  if (kind_ == AnswerKind::kBillPayment)
    s += QStringLiteral(";BillId = ") + BillId() + QStringLiteral(";PaymentId = ") + PaymentId();
  return s;
}

QString TPosEventArgs::cashierLine() const {
  QString line = ErrorMsg();
  if (succeeded()) {
    if (!PaymentAmount().isEmpty()) line += QStringLiteral("، مبلغ %1 ريال").arg(PaymentAmount());
    if (!RRN().isEmpty()) line += QStringLiteral("، شماره مرجع %1").arg(RRN());
  } else if (const std::optional<int> code = ErrorCode()) {
    // Codes outside the table share one message, so the number is what tells them apart. An
    // unreadable code enters neither branch and leaves the message alone.
    line += QStringLiteral(" (کد %1)").arg(*code);
  }
  return line;
}

}  // namespace till
