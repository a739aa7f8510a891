#pragma once
#include <QString>

// Program-wide values of the session.
extern bool LoginPending;       // set while no user has logged in
extern QString CurrentUserId;   // the logged-in user's id as text, "" before the login
