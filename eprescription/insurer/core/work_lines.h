#pragma once
#include <QJsonArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/sessions.h"

// How the checks and confirmations read the owner's work lines ("CINTERNET"), and how a
// check's answer is written onto one.
namespace eprescription::insurer {

// A line's "a12" as a flag: "true" or "false" in any letter case, or a number (non-zero
// true); an empty text is false.  Nothing for any other text.
std::optional<bool> ReadFlag(const QString& text);

// The delivery list of the owner's covered lines ("a7" set and not 0), in order, with the
// authenticity codes of the lines whose packs need them ("b3" "true" in any case); the
// message naming the limit when it may not go (empty when it may).
QString DeliveryList(db::Connection& conn, const Owner& owner, TDeliverPrescriptionByPrintCode& list);
// A confirmation or delivery sends the covered lines as checked: while a line of the
// prescription is not checked yet ("a7" empty) the insurer would be told of none of it,
// and a confirmation would use the prescription up at the insurer with nothing to hand
// back.  The refusal naming the unchecked lines' rows; empty when every line is checked
// (lines checked and all outside the cover still send a list of none).
inline const QString kLinesNotChecked = QStringLiteral(
    "اقلام رديف %1 هنوز نزد بيمه بررسي نشده است؛ پيش از ثبت، همه اقلام را بررسي کنيد (F5). چيزي به بيمه فرستاده نشد.");
QString UncheckedLinesRefusal(db::Connection& conn, const Owner& owner);
// The lines of that list as the journal keeps them with the answer: each line's generic
// code ("genericCode"), IRC ("irc"), covered count ("covered"), insurer's share
// ("organisationShare"), unit price ("unitPrice"), the insured person's amount
// ("insuredShare") and the approved total ("total"), for the hand-back and the sale, also
// after a restart, when the lines are fetched anew without their checks.
QJsonArray DeliveredLines(db::Connection& conn, const Owner& owner);
// An answer's journal text with those lines added ("lines").
QString WithDeliveredLines(const QString& answer, const QJsonArray& lines);

// A flag as the lines keep it: "true" or "false".
inline QString FlagText(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }

// The columns of a line a check's answer writes, each with its value.
using LineColumns = std::vector<std::pair<const char*, QVariant>>;

// The columns every check's answer fills alike, whichever check gave it: the count
// covered ("a7", "SALEINTERNET"), the contract ("a8"), the check code ("a10"), whether it
// is allowed ("a11"), whether its packs need their authenticity codes ("b3"), the
// insurer's share in percent ("CONTOROL3") and the insured's amount ("CONTOROL2").
template <class Answer>
LineColumns AnswerColumns(const Answer& a, qint64 covered) {
  const TPriceInfo& p = a.priceInfo;
  return {{"a7", covered},
          {"SALEINTERNET", covered},
          {"a8", Fit(a.hasContract, width::kShort)},
          {"a10", Fit(a.checkCode, width::kCheckCode)},
          {"a11", FlagText(a.isAllowed)},
          {"b3", FlagText(a.shouldSendToEsalat)},
          {"CONTOROL3", qint64(p.tariffInfo.orgShare)},
          {"CONTOROL2", qint64(p.calculated.insuredAmount)}};
}

// Writes the columns onto one of the owner's lines in one transaction.  Returns the
// message: empty when written, kLineGone when the line is no longer there.
QString WriteLineColumns(db::Connection& conn, const Owner& owner, qint64 line, const LineColumns& columns);

}  // namespace eprescription::insurer
