#pragma once
#include <QString>

namespace db {
class Connection;
}

// The outside services the program reaches through their makers' client libraries, and
// the one place that decides whether a site runs a service's simulator instead.  Only a
// site that chose the simulators (the demonstration pharmacy, by a settings row) gets
// them; anywhere else a call goes to the maker's library, and where that library is
// missing the call is refused with a message naming it, so that a stand-in is never
// taken for the real service.
namespace common {

enum class OutsideService { kCardTerminal, kSocialSecurity, kHealthInsurer, kHealthRecord, kHealthExchange };

// The settings row of the choice; its value "true" runs the simulators.
inline const QString kSimulatorsSettingKey = QStringLiteral("services/simulators");

// Whether this site runs the service's simulator.  A settings table that cannot be read
// counts as no choice: the real library is asked.
bool UsesSimulator(db::Connection& conn, OutsideService service);
// Writes the choice (the demonstration pharmacy's setup; tests).
void ChooseSimulators(db::Connection& conn, bool on);

// The file of the service's client library.
QString ServiceLibrary(OutsideService service);
// The refusal of a call on a computer without that library.
QString MissingLibraryMessage(OutsideService service);

}  // namespace common
