#pragma once
#include <QString>

namespace db {
class Connection;
}

namespace app {

// True when a cheque (a payment row with a due date) falls due the day after `today`
// (a Solar Hijri date text).  Rows whose due date is not a date text are passed over.
bool ChequeDueTomorrow(db::Connection& conn, const QString& today);

}  // namespace app
