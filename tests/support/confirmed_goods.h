#pragma once
// What an insurer confirmed of one goods item of a handed-back prescription, as its screen
// records it for the sale (dispensing::RecordHandBack), built as a test names it:
//   ConfirmedGoods(drug, 2).shares(16800, 7200, 24000).unitPrice(12000).line(1, "10001")
// What a test leaves unnamed stays as an insurer's item from before the items named it: no
// shares, no unit price, line 0 and no generic code.
#include <QString>

#include "common/core/money.h"
#include "dispensing/core/sale_claims.h"

namespace testsupport {

class ConfirmedGoods {
 public:
  // `covered` units of the goods item of code `goods` confirmed.
  ConfirmedGoods(qint64 goods, qint64 covered) {
    share_.goodsCode = QString::number(goods);
    share_.covered = covered;
  }
  // The organisation's share, the insured's and the approved total.
  ConfirmedGoods& shares(common::Rials organisation, common::Rials insured, common::Rials approved) {
    share_.organisation = organisation;
    share_.insured = insured;
    share_.approved = approved;
    return *this;
  }
  ConfirmedGoods& unitPrice(common::Rials price) {
    share_.unitPrice = price;
    return *this;
  }
  // The insurer's work line of the item and the generic code it names.
  ConfirmedGoods& line(qint64 line, const QString& genericCode) {
    share_.line = line;
    share_.genericCode = genericCode;
    return *this;
  }
  operator dispensing::ConfirmedShare() const { return share_; }

 private:
  dispensing::ConfirmedShare share_;
};

}  // namespace testsupport
