#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace db {
class Connection;
}  // namespace db

// The start of the program: the splash window, the shared connection (with a retry
// while the server cannot be reached), the schema, every window, and the main window
// that opens the login.
namespace app {

struct SiteDatabase;

// Opens the connection to the site's database, asking the user to retry or leave while
// the server does not answer; a login or a database the server refuses is told (in
// Persian, naming the settings and where they were set) and ends the start.  Returns
// nullptr when the start ends.
std::unique_ptr<db::Connection> ConnectWithRetry(const SiteDatabase& site);

// The start's question after a failed connection, its sentence given (the driver's words
// go to the log): "تلاش دوباره" (true) or "خروج".
bool AskRetryOrExit(const QString& refusal, const QString& error);

// When a statement finds the shared connection gone (server restart, network): one window
// tells that the last work was not stored and asks retry or exit; a retry opens the
// connection again (asking again while that fails) and takes the logged-in user's mark
// again.  When another workstation logged the same user in
// meanwhile, or the user chose to leave, the program ends (with a message for the
// former).  Runs from the event loop once the failed action has unwound.
void HandleLostConnection(db::Connection& conn);
// One window asks (Persian only; the driver's words go to the log), and every other
// window waits for its answer; while the connection is lost no handler raises a box of
// its own (db::MainConnectionLost).
// Tests answer the retry window instead of the user, given its sentence (empty: the
// real window).
using ConnectionLostPrompt = std::function<bool(const QString& error)>;
ConnectionLostPrompt& LostConnectionPrompt();

// Brings the schema up to date and creates every window, the main window first.  The
// windows use conn for the rest of the run.  Throws db::DbError.
void CreateAllWindows(db::Connection* conn);
// Deletes the windows (tests and benchmarks that start more than once).
void DestroyAllWindows();

// Before the application object: a private runtime folder (XDG_RUNTIME_DIR, mode 0700)
// when the session has none, so that Qt finds one without a warning.
void PrepareRuntimeEnvironment();
// After the application object: the program's Persian name and Qt's own Persian texts.
void PrepareApplication();

// The whole start; returns the program's exit code.
int RunProgram();

}  // namespace app
