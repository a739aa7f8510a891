/*
 * Decides whether a typed amount may go to the card terminal; a refused one comes back as zero
 * rials with its message.
 */
#include "till/core/card_amount.h"
#include "common/core/typed_text.h"

namespace till {

CardAmount CheckCardAmount(const QString& text) {
  if (text.trimmed().isEmpty()) return {0, QStringLiteral("مبلغي براي ارسال به پايانه نيست.")};
  const common::Parsed<common::Rials> v = common::ParseRials(text);
  if (!v) return {0, QStringLiteral("مبلغ «%1» عدد درستي نيست؛ چيزي به پايانه فرستاده نشد.").arg(common::QuotedInput(text))};
  if (*v <= 0)
    return {0, QStringLiteral("مبلغ %1 ريال را نمي توان از کارت برداشت (مرجوعي را نقدي پس بدهيد)؛ چيزي به پايانه فرستاده نشد.")
                   .arg(common::FormatRials(*v))};
  // The limit itself passes: 2,147,483,647 is accepted, 2,147,483,648 is not, so an accepted
  // amount fits DoPayment's qint32.
  if (*v > kMaxCardAmount)
    return {0, QStringLiteral("مبلغ %1 ريال بيش از حدي است که پايانه مي پذيرد؛ آن را در چند پرداخت بگيريد.")
                   .arg(common::FormatRials(*v))};
  return {*v, {}};
}

}  // namespace till
