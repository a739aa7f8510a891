#pragma once
#include <QObject>
#include <functional>
#include <optional>

#include "till/accounts/core/ledger.h"

class QFrame;
class QTableWidget;
class QWidget;

namespace db {
class Connection;
}

namespace common {
class MessageWindow;
}

namespace accounts {

// Asks over screen whether the supplier goes; "بله" removes it (a database error is shown
// over screen) and gives the result to removed.  The question is returned as shown.
common::MessageWindow* AskToRemoveSupplier(QWidget* screen, db::Connection& conn, const Supplier& supplier,
                                           std::function<void(SupplierEdit, const QString&)> removed);

// The supplier list of the document screens (purchases and returns): a grid of codes and
// names, `DBGrid5`, and its navigator, `DBNavigator2`, both children of the screen, which
// places them.  The navigator moves through the list and adds, changes and removes
// suppliers in place; from the keys, Insert adds, F2 changes, Ctrl+Delete removes after a
// question and Esc drops an unsaved change.  Only the row being added or changed takes
// typing; moving to another row stores it, as the navigator's post and its re-read do,
// and a refused one stays current as typed.  Once refused, Esc and the re-read ask
// whether to drop it ("خير" keeps the typing).  While a row is being changed, a button of
// the screen clicked, or a function key of the screen (settleKey), waits for the row to
// be settled, asking whether to drop a row that cannot be stored, so the screen never
// moves on under it.  Enter or a double click on a row
// that is not being changed picks it; the focus leaving the list for another control of the
// screen hides it, unless a row is being changed.  The list selects the Persian keyboard
// layout while it has the focus and US English when the focus leaves it.
class SupplierList : public QObject {
  Q_OBJECT
 public:
  SupplierList(db::Connection* conn, QWidget* screen);

  QTableWidget* grid() const { return grid_; }
  QFrame* navigator() const { return navigator_; }

  // Reads the suppliers, shows the list and its navigator and gives the list the focus.
  void open();
  // Hides the list; a row still being changed is stored first, and a refused one keeps
  // the list open on it, as typed (false).
  bool close();
  bool changing() const { return changingRow_ >= 0; }
  bool hasFocus() const;
  // Runs then once no row is being changed: a typed row is stored first; one that cannot
  // be stored (now or before) is dropped only after "بله" to a question that says why
  // ("خير" keeps it and then does not run).  So nothing of the screen moves on over a
  // change left open, and a key that leaves the screen leaves it or asks.
  void settleThen(std::function<void()> then);
  // For the screen's function keys (common::FunctionKeys::setSettle): a key other than
  // F2 in the list waits until the row being changed is settled.
  bool settleKey(int key, std::function<void()> resume);

  void add();
  void change();
  void save();
  void dropChange();
  void remove();

 signals:
  // Enter or a double click on the list, which is closed: the current supplier's name
  // when there is a current row (found).
  void picked(const QString& name, bool found);
  // Esc on the list with no change open.
  void escaped();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void load(qint64 keepKey);
  std::optional<Supplier> readRow(int row) const;
  bool cellOpen() const;
  void pick();
  // Opens the row for typing (only it), or closes every row.
  void openRow(int row);
  // Writes the row being changed; false when it was refused (the reason is shown, or given
  // in why when asked for, and the row stays current, as typed).
  bool store(QString* why = nullptr);
  void rowLeft(int row, int previous);
  void escape();

  db::Connection* conn_;
  QWidget* screen_;
  QTableWidget* grid_;
  QFrame* navigator_;
  int changingRow_ = -1;   // the row being added or changed
  bool refused_ = false;   // its storing was refused (changed or deleted elsewhere)
  bool quiet_ = false;     // the rows are being replaced, or the current row put back
  qint64 storedKey_ = 0;   // the supplier last stored from the list
  void readAgain();        // the navigator's re-read: a refused row is dropped after "بله"
};

}  // namespace accounts
