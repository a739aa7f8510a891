#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <initializer_list>

// The row of small buttons under a list of the till's windows that moves in its rows and
// inserts, changes and deletes one.  The buttons take no focus, so the list keeps it.
namespace till {

struct NavigatorButton {
  QString name;  // object name, or empty
  QString caption;
  QString tip;       // tool tip, Persian
  std::function<void()> action;
};

QFrame* NavigatorBar(QWidget* parent, const char* objectName, std::initializer_list<NavigatorButton> buttons);

}  // namespace till
