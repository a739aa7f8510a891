#pragma once
// Which window a window or message opened over a screen belongs to, and where the
// keyboard goes when it closes.
//
// Every window the program shows over a screen with no parent and no owner of its own
// belongs to that screen (the modal window, else the active one): the window manager
// keeps it above the screen, and a click on the screen raises it.  The main window
// belongs to none, and the screens opened from it stay windows of their own.  (Installed
// with the program's conventions, InstallAppConventions.)
#include <QWidget>

class QPlainTextEdit;

namespace common {

// The window a window opened for caller belongs to: caller's window, or the modal window
// that shuts caller's window out (a message must be answerable).
QWidget* OwnerWindow(QWidget* caller);

// Makes window (a top-level window, before it is shown) belong to owner's window, as the
// window manager's transient; an owner that would make a loop is refused.
void KeepAbove(QWidget* window, QWidget* owner);

// Gives the keyboard back to a control after a window over it closed: activates the
// control's window and focuses the control.  The window manager may hand the activation
// to the main window as the closed window goes (it never falls back to a tool window);
// the control's window takes it back then.
void GiveKeyboardBack(QWidget* back);

// On the offscreen platform the standard error box is only counted and kept
// (LastErrorBox), not shown; a test that closes the box itself shows it there too.
void ShowErrorBoxesOffscreen(bool shown);

// The property that names the column ("TABLE.COLUMN") a field that is not data-aware
// writes its text into (set by LimitToColumn).
inline const char* const kWrittenColumn = "writtenColumn";

// LimitToColumn for a text box of several lines: what is typed or pasted past the
// column's width is cut off where it was put in; the caption names the field in the
// message about a text too long.
void LimitToColumn(QPlainTextEdit* box, const QString& table, const QString& column, const QString& caption = {});

}  // namespace common
