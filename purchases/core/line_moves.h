#pragma once
#include <QString>
#include <optional>
#include <vector>

#include "goods/core/price_log.h"
#include "purchases/core/entry_rules.h"

namespace db {
class Connection;
}

// The steps the registration and the re-registration of a purchase invoice share: the
// operator's work rows read under lock, and their counts brought into stock with the goods
// row's expiry and prices.
namespace purchases::detail {

struct StoredLine {
  qint64 rid = 0;
  int radef = 0;
  qint64 cod1 = 0;
  Quantity count;
  Destination destination = Destination::kPharmacy;
  Rials unitPrice = 0;
  Rials lineTotal = 0;
  std::optional<Rials> salePrice;
  QString expiry;
};

// The operator's work rows ("FA", by "OPRUID") in line order, locked.  std::nullopt (with
// *bad the line number) for a row without a positive count or a known destination.
std::optional<std::vector<StoredLine>> ReadLines(db::Connection& conn, qint64 owner, int* bad);

// Brings every line's count into its destination, goods rows in "COD1" order, writes each
// line's snapshot on its work row, then each goods row's expiry, purchase price (a price
// of 0 keeps it) and approved price.  Returns the approved prices changed.
int MoveStock(db::Connection& conn, const std::vector<StoredLine>& lines, const goods::PriceLogStamp& stamp);

// "?, ?, ..." for the lines' keys.
QString KeyList(const std::vector<StoredLine>& lines);

}  // namespace purchases::detail
