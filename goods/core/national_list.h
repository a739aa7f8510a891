#pragma once
#include <QString>

namespace db {
class Connection;
}

// Matching the goods with the national drug list "IRX": a goods item with a generic code
// and no national codes yet gets a free list entry of the same generic code; the entry's
// "RxCode" goes into "BARCOD10", its "IRC" into "BARCOD9", and the entry is marked taken
// ("a1" = 1).  Goods sharing a generic code take its free entries in turn (goods in code
// order, entries in list order) until they run out.
namespace goods {

// A goods item has national codes when "BARCOD10" is neither empty nor "-".
// Returns the number of goods matched.
int MatchNationalList(db::Connection& conn);

// Every goods item gets the text in "BARCOD10", "BARCOD9" and "BARCOD8", and every list
// entry is free again, so the next matching starts afresh.  Returns the goods count.
int ResetNationalCodes(db::Connection& conn, const QString& text = QStringLiteral("-"));

}  // namespace goods
