#pragma once
#include <QString>
#include <initializer_list>

namespace db {
class Connection;
}

// The seven global options ("true"/"false"), kept in the keyed settings table under the
// names of the places they were first kept, so no screen's clearing of a staging table
// can erase them.
namespace app {

// The boxes the main window loads when an entry opens its screen, so every workstation
// obeys what the manager stored whether or not it has the administration entry.
inline constexpr std::initializer_list<int> kOptionsAtStart = {5};
inline constexpr std::initializer_list<int> kOptionsAtDispensing = {1, 3, 4, 5, 6, 7};  // F1
inline constexpr std::initializer_list<int> kOptionsAtTill = {2, 5};                   // F6, the till
inline constexpr std::initializer_list<int> kOptionsAtAdministration = {1, 2, 3, 4, 5, 6, 7};  // F7

// Settings key of option n (1..7), e.g. "AP.NUMEPE".
QString OptionKey(int n);
// The caption of option n's box on the administration screen.
QString OptionCaption(int n);
// Exactly "true" ticks the box; any other text, or no row, unticks it.
bool LoadOption(db::Connection& conn, int n);
void StoreOption(db::Connection& conn, int n, bool on);

}  // namespace app
