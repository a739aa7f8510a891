#pragma once
#include <QFrame>
#include <QString>
#include <functional>
#include <vector>

class QPushButton;

namespace db {
class Dataset;
class RowValues;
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

// Whether Tab reaches the buttons: a row whose actions have no key of their own lets the
// keyboard reach them; otherwise the list keeps the focus while they are clicked.
enum class NavigatorFocus { kListKeeps, kTabStops };

QFrame* NavigatorBar(QWidget* parent, const char* objectName, const std::vector<NavigatorButton>& buttons,
                     NavigatorFocus focus = NavigatorFocus::kListKeeps);

// The four buttons that move a list to its first, prior, next and last row, named
// prefix + "First", "Prior", "Next" and "Last", each calling move with its step.
enum class NavigatorMove { kFirst, kPrior, kNext, kLast };
std::vector<NavigatorButton> MoveButtons(const QString& prefix, std::function<void(NavigatorMove)> move);

// The same over a dataset: a move runs only while the list is open and allowed() holds
// (always without it); an error is shown over owner.
std::vector<NavigatorButton> MoveButtons(QWidget* owner, const QString& prefix, db::Dataset* list,
                                         std::function<bool()> allowed = {});

// The buttons that insert "+", delete "-", edit "^", post "✓", cancel "x" and refresh "↻"
// the current row, in that order, named prefix + "Insert", "Delete", "Edit", "Post",
// "Cancel" and "Refresh".  A button without an action is left out; one without a tip gets
// the row's plain one.
struct NavigatorEdits {
  struct Action {
    std::function<void()> run;
    QString tip;
  };
  Action insert, remove, edit, post, cancel, refresh;
};
std::vector<NavigatorButton> EditButtons(const QString& prefix, const NavigatorEdits& edits);

// A deletion of a list's current row, as the lists ask it: "آيا براي حذف مطمئن هستيد؟" with
// "خير" the default; on "بله" remove runs with the row's keyColumn and the row as the list
// showed it when the question was asked, deletes it only while it still holds those
// values (db::RowDelete) and says whether it did.  Deleted: the list is read again and
// afterRemoved runs.  Changed or deleted elsewhere: db::Dataset::kRowChangedElsewhere is
// shown, and the list is read again once the operator has seen it.  Errors are shown over
// owner.  Nothing is asked (nullptr) without a current stored row.
using ListRowRemoval = std::function<bool(qint64 key, const db::RowValues& listed)>;
class MessageWindow;
MessageWindow* AskToRemoveListedRow(QWidget* owner, db::Dataset* list, const QString& keyColumn, ListRowRemoval remove,
                                    std::function<void()> afterRemoved = {});

// The edit buttons over a writable list of small rows: insert appends, edit starts editing
// the current row, post writes it through the list's own checks and reads the list again,
// cancel drops the change (once refused, after "بله"), refresh stores a row being typed and
// reads again; delete asks and removes the row as AskToRemoveListedRow does.  Errors are
// shown over owner.
std::vector<NavigatorButton> ListEditButtons(QWidget* owner, const QString& prefix, db::Dataset* list,
                                             const QString& keyColumn, ListRowRemoval remove);

// A button of a navigator by its object name (null when there is none).
QPushButton* NavigatorBarButton(const QFrame* bar, const QString& name);

}  // namespace common
