#pragma once
#include <QDialog>
#include <QWidget>
#include <functional>

#include "goods/core/price_updater.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
namespace db {
class Connection;
}

// The download window of the price update: a red pie shows each transfer's progress.
// Every outcome but a started package ends with its message, answered in a message
// window over this one; the window closes with the answer.  Esc (or the window's close
// button) never hides a running update: it asks the update to stop, which it does at
// the next point where nothing is half-written, and the message says so.
class TUpdater : public QDialog {
  Q_OBJECT
 public:
  explicit TUpdater(const goods::UpdateSettings& settings, QWidget* parent = nullptr);
  // Runs the update a second after the window shows; the result once it has closed.
  const goods::UpdateResult& result() const { return result_; }
  goods::PriceUpdater* updater() { return updater_; }
  QWidget* Gauge1;

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  goods::PriceUpdater* updater_;
  goods::UpdateResult result_;
  bool ended_ = false;  // the run is over (its message may still be up)
};

// The price update window: two links to the update server and the list of the last
// price changes ("momo").
class TForm130 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm130(db::Connection* conn, QWidget* parent = nullptr);

  QLabel* Label1;
  QLabel* Label7;
  QLabel* Label2;
  QLabel* Label8;  // "بروزرساني باموفقيت انجام شد"
  QPushButton* Button1;  // first link
  QPushButton* Button6;  // second link
  QPushButton* Button4;  // the last price changes
  QPushButton* Button3;  // "بازگشت"
  QFrame* Panel1;
  QTableWidget* DBGrid1;
  QPushButton* Button5;  // "بازگشت" of the list

  // Runs an update with its window and returns whether the package program started;
  // messages go to the user.  Tests replace it.
  static std::function<bool(QWidget*, const goods::UpdateSettings&)> runUpdater;
  // The window to enable again when this one closes (the main window).
  QWidget* opener = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void update(int link);
  void showChanges();
  void fitList();
  static constexpr int kListRows = 12;  // rows of the price changes shown without scrolling
  static constexpr int kListMinimumRows = 5;  // on a low screen
  db::Connection* conn_;
};

extern TForm130* Form130;
bool RunUpdater(QWidget* parent, const goods::UpdateSettings& settings);
