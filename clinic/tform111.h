#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>
#include <vector>

#include "clinic/core/desk.h"

namespace db {
class Connection;
}

// The waiting room's call monitor ("Form111"): every physician at the desk today with the
// status and the queue number last announced, a called number in the call colour.  It
// reads the call table at every tenth second of the main window's clock while shown, and
// its "RESET" empties the table.  Created once and kept.
class TForm111 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm111(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm111() override;

  void showMonitor();
  // The main window's one-second tick ("hh:mm:ss").
  void clockTick(const QString& time);
  const std::vector<clinic::MonitorRow>& rows() const { return rows_; }
  // How many times the table was read (the refresh follows the clock, not a timer).
  int reads() const { return reads_; }

  QTableWidget* DBGrid1;
  QLineEdit *Edit1, *Edit2, *MaskEdit1;  // clock behind the grid, date, time
  QPushButton* Button1;                   // "RESET"

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void refresh();
  void showRows();

  db::Connection* conn_;
  std::vector<clinic::MonitorRow> rows_;
  int reads_ = 0;
};

extern TForm111* Form111;
