#pragma once
#include <QString>

// The program's log: every warning and error Qt or the program reports (the database
// driver's texts among them) is written, with its time and the process's number, to a
// file of the workstation's user as well as to standard error.  The screens show Persian
// sentences; the technical text behind them is found here.
namespace platform {

// Where the program keeps its log: "pharmacy.log" in the user's local application data
// folder (Linux: ~/.local/share/pharmacy/, Windows: %LOCALAPPDATA%\pharmacy\).  Needs
// the application object.
QString DefaultLogFilePath();

// Starts writing the log to path (its folder is made when missing).  A log grown past
// about 5 MB is moved aside to "<path>.1" first (the one before that is dropped).
// Returns false when the file cannot be opened; the messages then go to standard error
// alone.  Calling it again moves the log to another file.
bool InstallLogFile(const QString& path);

// The file the log is written to ("" when none).
QString LogFilePath();

// Stops writing the file (standard error only).
void RemoveLogFile();

// The sentence the user reads for a failure whose cause is technical (a file's or the
// network's own error text): the cause goes to the log with the sentence, and the
// sentence is returned alone.
QString LoggedBehind(const QString& sentence, const QString& cause);

}  // namespace platform
