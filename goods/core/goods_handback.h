#pragma once
#include <QString>

#include "goods/core/goods_item.h"

// The hand-back between the goods screen and a screen that opens it on one goods item
// (the dispensing screen, the purchase invoice).  The calling screen implements
// GoodsScreenCaller and opens the goods screen with itself as the caller; the goods
// screen's back actions save a pending edit, hand the saved row back and show the
// caller again.
namespace goods {

// Return codes the goods screen keeps in its field Edit41 while opened by a caller.
inline const QString kReturnToDispensing = QStringLiteral("1");
inline const QString kReturnToPurchase = QStringLiteral("2");
inline const QString kReturnToMain = QStringLiteral("0");

class GoodsScreenCaller {
 public:
  virtual ~GoodsScreenCaller() = default;
  // "1" for the dispensing screen, "2" for the purchase invoice.
  virtual QString goodsReturnCode() const = 0;
  // Whether the caller's goods name field holds a name (a goods item is current).
  virtual bool hasCurrentGoods() const = 0;
  // The goods row as saved, after the goods screen's back action: the caller refreshes
  // its goods dataset (re-reads its current row).  row is empty when the row no longer
  // exists.
  virtual void goodsReturned(const GoodsRecord& row) = 0;
  // Shows the calling screen again.
  virtual void showCaller() = 0;
};

}  // namespace goods
