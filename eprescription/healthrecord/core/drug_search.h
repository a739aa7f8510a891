#pragma once
#include <QString>
#include <vector>

#include "goods/core/goods_search.h"

namespace db {
class Connection;
class Dialect;
}  // namespace db

// The national drug list ("IRX") as the health-record window looks into it: the drugs of
// a prescribed item's code, or those whose English brand name begins with the typed
// text, both in the order of their "RxCode".
namespace eprescription::healthrecord {

// The columns of a drug the dispensed line takes.
struct NationalDrug {
  QString RxCode;
  QString FullEnBrandName;
  QString GenericCode;     // five-digit generic code
  QString IRC;             // national drug code
  QString PackageCount;    // count in one package
  QString b4;              // code system of the national drug code
};

// Statements for the drug grid (every column of the list).
goods::GoodsStatement DrugsByRxCode(const QString& rxCode);
goods::GoodsStatement DrugsByBrand(const db::Dialect& dialect, const QString& prefix);

// The drugs a statement finds.
std::vector<NationalDrug> FindDrugs(db::Connection& conn, const goods::GoodsStatement& statement);

}  // namespace eprescription::healthrecord
