#pragma once
#include <QString>

#include "goods/core/goods_search.h"

namespace db {
class Dialect;
}

// The goods lists of the maintenance panels, each one statement with bound values.
namespace goods {

// Marked goods (the goods grid's mark).
GoodsStatement MarkedGoods();
// Goods without a dosage instruction ("STAGE" = "-"), by name.
GoodsStatement GoodsWithoutDosage(const db::Dialect& dialect);
// Goods of the group (prefix) after the given code, in code order: the next drugs.
GoodsStatement DrugsAfter(qint64 cod1, const QString& group);
// Goods whose control code starts with the text.
GoodsStatement ControlCodeSearch(const db::Dialect& dialect, const QString& prefix);

// The insurance-condition lists of the dosage panel: the upper panel's prefixes, the
// condition excluded (insured == false) or matched (insured == true); by name.
struct ConditionListFilter {
  QString cod1, cod2, articl, usable, grohka, cod5, cod6;
};
GoodsStatement ConditionList(const db::Dialect& dialect, const ConditionListFilter& filter, bool matched);

// Goods with a generic code, with national codes (true) or without (false).
GoodsStatement NationalCoded(bool withCodes);
// Goods whose column equals the value (COD5 or BARCOD10).
GoodsStatement GoodsByColumn(const QString& column, const QString& value);
// The counts panel's lists: 0 insured, 1 non-insured usable but cosmetics, 2 non-insured
// usable equipment, 3 goods with stock in sub-pharmacy 7.
GoodsStatement ConditionCountList(int which);

// The national list, whole or by one column's value, or by brand-name prefix.
GoodsStatement NationalListAll();
GoodsStatement NationalListBy(const QString& column, const QString& value);
GoodsStatement NationalListByBrand(const db::Dialect& dialect, const QString& prefix);

}  // namespace goods
