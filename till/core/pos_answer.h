#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The card terminal's answer to a request: one comma-separated text, read field by
// field, with the Persian message of its response code and the one-line summary that is
// kept in the payment record.
namespace till {

// Splits text on a separator of any length: empty text gives no fields, a leading,
// doubled or trailing separator gives an empty field there ("a," gives "a" and "").
QStringList SplitString(const QString& text, const QString& separator);

// The name of a value that a request call returns before any answer: "" for 0 (accepted),
// "ERR_PAY_INEXECUTION" .. "ERR_SERVERSOCKET_SEND" for 1 to 13, "Error: <n>" otherwise.
QString PosResultName(int value);

// The cashier's sentence for a refused request (PosResultName stays in the record).
QString RefusalSentence(int value);

// The Persian message of a response code; any code outside the table is a failure.
QString ErrorMessageFor(int responseCode);
inline const QString kSuccessMessage = QStringLiteral("تراکنش موفق");
inline const QString kFailureMessage = QStringLiteral("تراکنش ناموفق");
// Shown for an answer whose response code cannot be read.
inline const QString kUnreadableAnswer = QStringLiteral("پاسخ پايانه خوانا نيست؛ پرداخت انجام شده به حساب نمي آيد");

// Which request an answer belongs to.
enum class AnswerKind : quint8 { kPayment = 0, kBillPayment = 1 };

// One answer (the library hands it over as TPosEventArgs).
class TPosEventArgs {
 public:
  explicit TPosEventArgs(AnswerKind kind) : kind_(kind) {}
  void SetResponse(const QString& text);

  AnswerKind Kind() const { return kind_; }
  const QString& ResponseText() const { return text_; }
  const QStringList& Fields() const { return fields_; }

  QString Response() const { return field(0); }
  // Field 1 as a strict decimal integer; empty when missing or not a number.
  std::optional<int> ErrorCode() const;
  QString PaymentAmount() const { return field(2); }
  QString RRN() const { return field(3); }
  QString Stan() const { return field(4); }
  QString DateTime() const { return field(5); }
  QString MerchantId() const { return field(6); }
  QString TerminalId() const { return field(7); }
  QString CardNumber() const { return field(8); }
  QString MessageId() const { return field(9); }
  QString BillId() const { return kind_ == AnswerKind::kBillPayment ? field(10) : QString(); }
  QString PaymentId() const { return kind_ == AnswerKind::kBillPayment ? field(11) : QString(); }

  // The message of the response code; kUnreadableAnswer without a readable code.
  QString ErrorMsg() const;
  // True only for a readable response code 0.
  bool succeeded() const;
  // "Response = ..;ErrorCode = ..;ErrorMsg = .. ..;MessageId = .." (and the bill fields
  // for a bill payment); an unreadable code is shown empty.
  QString ResponseSummary() const;
  // The cashier's line: the message, and for a success the amount and reference number.
  QString cashierLine() const;

 private:
  QString field(int i) const { return i < fields_.size() ? fields_[i] : QString(); }
  AnswerKind kind_;
  QString text_;
  QStringList fields_;
};

}  // namespace till
