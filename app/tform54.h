#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <initializer_list>

#include "common/screen_conventions.h"

namespace db {
class Connection;
}

// The administration screen.  Its control panel holds the seven global options; the
// boxes are the options in memory, loaded from the database by the main window and
// written back when a box loses the focus.
class TForm54 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm54(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm54() override;

  QFrame* Panel1;  // control panel with the option boxes
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7;
  std::array<QCheckBox*, 8> optionBoxes{};  // 1..7
  QPushButton* Button9;  // "F9 بازگشت": hides the screen and shows the main window (F9, Esc)

  // Loads the given option boxes (numbers 1..7) from the database.
  void loadOptions(std::initializer_list<int> which);
  // The main window's loads when its entries open their screens (app/core/options.h):
  // F1 the dispensing screen, F6 the till (not the cashier's invoice view), F7 this screen.
  void loadForDispensing();
  void loadForTill();
  void loadForAdministration();
  // Writes one box (the exit handler of each box).
  void storeOption(int n);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void goBack();
  common::FunctionKeys* keys_ = nullptr;
  db::Connection* conn_;
};

extern TForm54* Form54;
