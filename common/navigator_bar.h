#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Dataset;
}

// The row of small buttons under a list that moves in its rows and inserts, changes and
// deletes one.  The buttons take no focus, so the list keeps it.
namespace common {

struct NavigatorButton {
  QString name;  // object name, or empty
  QString caption;
  QString tip;       // tool tip, Persian
  std::function<void()> action;
};

QFrame* NavigatorBar(QWidget* parent, const char* objectName, const std::vector<NavigatorButton>& buttons);

// The four buttons that move a list to its first, prior, next and last row, named
// prefix + "First", "Prior", "Next" and "Last".  A move runs only while the list is open
// and allowed() holds (always without it); an error is shown over owner.
std::vector<NavigatorButton> MoveButtons(QWidget* owner, const QString& prefix, db::Dataset* list,
                                         std::function<bool()> allowed = {});

// A button of a navigator by its object name (null when there is none).
QPushButton* NavigatorBarButton(const QFrame* bar, const QString& name);

}  // namespace common
