#include "eprescription/insurer/core/client.h"

namespace eprescription::insurer {

QString RequestLimitMessage(int lines, int codesOfOneLine) {
  if (lines > kMaxLines)
    return QStringLiteral("نسخه %1 قلم دارد؛ سرويس بيمه سلامت در هر درخواست حداکثر %2 قلم مي پذيرد.")
        .arg(lines)
        .arg(kMaxLines);
  if (codesOfOneLine > kMaxPackCodes)
    return QStringLiteral("يک قلم %1 کد اصالت دارد؛ سرويس بيمه سلامت براي هر قلم حداکثر %2 کد مي پذيرد.")
        .arg(codesOfOneLine)
        .arg(kMaxPackCodes);
  return {};
}

}  // namespace eprescription::insurer
