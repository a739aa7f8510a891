#pragma once
#include <QString>
#include <vector>

#include "goods/core/goods_item.h"

namespace db {
class Connection;
}

// A demonstration catalogue, made from small word lists: drugs, cosmetic and hygiene
// goods and medical equipment with Latin and Persian names, forms, strengths, codes,
// barcodes, prices and some stock in the main pharmacy, so a new installation can be
// searched and dispensed from at once.  The demonstration pharmacy also keeps whole
// boxes of every item in its three stores, for transfers and returns.
namespace goods {

struct DemoGoods {
  NewGoodsItem item;
  QString cod2;        // optional code
  qint64 buy = 0;      // purchase price
  QString pharmacyStock;  // starting stock of the main pharmacy
};

// count goods, the same ones for the same count and seed.  The first few hundred are
// the demonstration set; larger counts (for measurements) add generated brand names.
std::vector<DemoGoods> MakeDemoGoods(int count, quint32 seed = 1);

// Inserts goods rows in one transaction with one prepared statement (stock through the
// stock helper's rule: the totals agree with the locations).  Returns how many.
int InsertDemoGoods(db::Connection& conn, const std::vector<DemoGoods>& goods);

// The demonstration set: about three hundred goods in the three groups and the
// producer list, written only into an empty goods table, with whole boxes in each
// store (tablets, capsules, suppositories and ampoules ten to the box).
inline constexpr int kDemoGoodsCount = 300;
void SeedGoodsDemo(db::Connection& conn);

// The demonstration set's drug of a generic code, as the insurers' simulators prescribe
// and price it: its nth goods item of the code (1: the first), named by its trade name,
// form and strength ("AMOXICILLIN CAP 500MG"), at its approved price.  Empty for a code
// the set does not hold.
struct DemoDrug {
  QString name, form;
  int price = 0;
};
DemoDrug DemoDrugOf(const QString& generic, int nth = 1);

// An EAN-13 code (Iranian prefix 626) for a serial number, with its check digit.
QString DemoBarcode(qint64 serial);

}  // namespace goods
