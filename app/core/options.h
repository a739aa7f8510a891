#pragma once
#include <QString>

namespace db {
class Connection;
}

// The seven global options ("true"/"false"), kept in the keyed settings table under the
// names of the places they were first kept, so no screen's clearing of a staging table
// can erase them.
namespace app {

// Settings key of option n (1..7), e.g. "AP.NUMEPE".
QString OptionKey(int n);
// The caption of option n's box on the administration screen.
QString OptionCaption(int n);
// Exactly "true" ticks the box; any other text, or no row, unticks it.
bool LoadOption(db::Connection& conn, int n);
void StoreOption(db::Connection& conn, int n, bool on);

}  // namespace app
