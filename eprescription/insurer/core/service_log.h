#pragma once
#include <QStringList>

#include "eprescription/insurer/core/records.h"

// What the window's service memo lists of an answer: one line per field, the field's name
// and a blank before the value, in the service's order.
namespace eprescription::insurer {

QStringList UserSessionLog(const TUserSession& u);
// Each physician's fields and a rule after them.
QStringList PartnerLog(const TPartnerInfo& p);
// The prescription's fields, then each line's and each earlier delivery's.
QStringList FetchLog(const TFetchPrescriptionInfoByPrintCodeResult& r);
// A price check's answer; flags read "true" or "false".
QStringList PriceLog(const TCheckSubscriptionDeliverPriceResult& r);

}  // namespace eprescription::insurer
