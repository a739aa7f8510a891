#pragma once
#include <QString>
#include <QVector>
#include <optional>

#include "common/core/money.h"
#include "goods/core/stock_card.h"

namespace db {
class Connection;
}

// Figures read off the registered prescriptions ("C2" headers, "C22" lines): the
// technical fees earned in a period and the best and worst selling goods.
namespace goods {

// The sum of the technical fees ("HAGHFA") of the prescriptions dated in the period;
// std::nullopt when there is none.
std::optional<common::Rials> TechnicalFees(db::Connection& conn, const Period& period);

struct SellerRow {
  qint64 cod1 = 0;
  QString name1, form, doz;
  common::Quantity count;  // the count sold: the lines' counts, a customer return's taken off
};

struct SellerList {
  QString error;  // Persian: the number of goods is not a whole number; empty when listed
  QVector<SellerRow> rows;
};

// The limitText goods (a whole number as typed, 1 or more) with the highest (best) or
// lowest total count sold in the period, ties by code; group "" lists every goods group,
// otherwise the groups beginning with it.
SellerList ListSellers(db::Connection& conn, const QString& limitText, const Period& period, const QString& group,
                       bool best);

}  // namespace goods
