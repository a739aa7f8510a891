#include "eprescription/social_security/core/client.h"

namespace eprescription::social_security {

QString RefusalMessage(const CallStatus& s) {
  // A refusal without a warning (a pack code refused again) shows no empty warning line.
  QString text = QStringLiteral("ارور: ") + s.error;
  if (!s.warning.trimmed().isEmpty()) text += QStringLiteral("\n\n") + QStringLiteral("هشدار: ") + s.warning;
  return text;
}

QString TokenErrorMessage(const QString& error) { return QStringLiteral("ارور: ") + error; }

QString RequestLimitMessage(int lines, int barcodes) {
  if (lines > kMaxLines)
    return QStringLiteral("نسخه %1 قلم دارد؛ سرويس تامين اجتماعي در هر درخواست حداکثر %2 قلم مي پذيرد.")
        .arg(lines)
        .arg(kMaxLines);
  if (barcodes > kMaxBarcodes)
    return QStringLiteral("نسخه %1 بارکد اصالت دارد؛ سرويس تامين اجتماعي در هر درخواست حداکثر %2 بارکد مي پذيرد.")
        .arg(barcodes)
        .arg(kMaxBarcodes);
  return {};
}

}  // namespace eprescription::social_security
