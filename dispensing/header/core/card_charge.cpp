/*
 * Words the Persian messages about a prescription already paid by card. They share one helper for
 * the amount and the terminal's reference, so a payment reads the same in each of them.
 */
#include "dispensing/header/core/card_charge.h"

namespace dispensing::header {

namespace {

// "55,000 ريال (شماره مرجع 123456789012)"
QString Paid(const CardCharge& c) {
  // A blank reference drops the whole bracket, leaving only the amount.
  const QString reference =
      c.rrn.trimmed().isEmpty() ? QString() : QStringLiteral(" (شماره مرجع %1)").arg(c.rrn.trimmed());
  return QStringLiteral("%1 ريال%2").arg(common::FormatRials(c.amount), reference);
}

}  // namespace

QString ChargeHoldsMessage(const CardCharge& c) {
  return QStringLiteral("براي نسخه روي صفحه %1 با کارت پرداخت شده است.\n"
                        "تا نسخه با F1 ثبت نشده، اقلام، تعداد و تخفيف آن تغيير نمي کند.")
      .arg(Paid(c));
}

QString GiveUpChargedQuestion(const CardCharge& c) {
  return QStringLiteral("براي نسخه روي صفحه %1 با کارت پرداخت شده و نسخه هنوز ثبت نشده است.\n"
                        "نسخه بدون ثبت رها شود؟ پرداخت در فهرست پرداختهاي کارتي مي ماند.")
      .arg(Paid(c));
}

QString ChargedOtherAmountMessage(const CardCharge& c, qint64 number, common::Rials payable) {
  // The number fills %1 first; the two texts then go in with a single call, which fills %2 and %3
  // in one pass, so a percent sign inside the payment's text cannot be taken for a placeholder.
  return QStringLiteral("نسخه %1 ثبت شد، اما مبلغ قابل پرداخت آن %2 ريال است و با کارت %3 پرداخت شده بود.\n"
                        "نسخه در صندوق در انتظار دريافت مانده است؛ پرداخت کارتي در فهرست پرداختهاي کارتي ثبت است.")
      .arg(number)
      .arg(common::FormatRials(payable), Paid(c));
}

QString ChargeLeftMessage(const CardCharge& c) {
  return QStringLiteral("مبلغ %1 که براي نسخه روي صفحه با کارت پرداخت شده بود، بدون ثبت نسخه ماند؛ پرداخت در فهرست "
                        "پرداختهاي کارتي ثبت است.")
      .arg(Paid(c));
}

}  // namespace dispensing::header
