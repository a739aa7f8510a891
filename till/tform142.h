#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "till/core/terminal_settings.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// The card terminals of this workstation: the choice of the active company and bank,
// and, behind the pharmacy's access code for a manager, the registration and deletion
// of companies and terminals.
class TForm142 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm142(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm142() override;

  QLineEdit* Edit9;                        // the workstation worked on (this computer)
  std::array<QRadioButton*, 4> companies;  // [1..3]: RadioButton13..15
  std::array<QRadioButton*, 5> banks;      // [1..4]: RadioButton1..4
  QWidget* BankPanel;                      // the banks' box, in the active company's colour
  QLineEdit *EditCompany, *EditBank, *EditAddress;  // the active terminal's a1, a2, a3
  QLineEdit* Edit3;                        // access code
  QWidget* Panel5;                         // administration
  QLineEdit *Edit1, *Edit2;                // company name, number
  QLineEdit *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;  // bank name, IP, bank number, port, invoice number
  common::DBGrid *DBGrid1, *DBGrid2;       // companies, terminals
  // Their navigators: first, prior, next, last, insert, delete, edit, post, cancel,
  // refresh.  A row is changed in the fields above its list after "edit" and stored by
  // "post"; "insert" empties the fields for a new row.
  QFrame *DBNavigator1, *DBNavigator2;
  QPushButton *Button1, *Button2, *Button5, *Button6, *Button7, *Button8, *Button9, *Button10, *Button11, *Button12,
      *Button13, *Button14, *Button15;
  db::Dataset *ADOQuery2, *ADOQuery3;

  // Shows the screen with this workstation's stored choice.
  void openPreloaded();
  // The pharmacy's access code (the administration panel opens on it, for a manager).
  std::function<QString()> accessCode;
  // "ارسال به پوز": the card-payment dialog without an amount.
  std::function<void()> openPayment;

 private:
  // The administration lists: false the companies, true the terminals.
  QFrame* buildNavigator(bool terminals);
  db::Dataset* list(bool terminals) const { return terminals ? ADOQuery3 : ADOQuery2; }
  void insertRow(bool terminals);
  void editRow(bool terminals);
  void postRow(bool terminals);
  void cancelRow(bool terminals);
  void deleteRow(bool terminals);
  void showList(bool terminals) { terminals ? showTerminals(terminalsAll_) : showCompanies(companiesAll_); }
  std::optional<qint64> editingCompany_, editingTerminal_;  // the row being changed
  std::optional<till::TerminalCompany> companyAsRead_;      // and its values as read
  std::optional<till::Terminal> terminalAsRead_;
  bool companiesAll_ = false, terminalsAll_ = false;        // the lists show every workstation
  void chooseCompany(int company);
  void chooseBank(int bank);
  void showActive();
  void showCompanies(bool all);
  void showTerminals(bool all);
  void registerCompany();
  void registerTerminal();
  void confirmDelete(bool terminals, bool all);
  void accessChanged();
  // Centred on the main window, within the screen.
  void placeOnScreen();
  db::Connection* conn_;
};

extern TForm142* Form142;
