#pragma once
#include <QComboBox>
#include <functional>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"

namespace common {
class DBEdit;
class DBGrid;
class FunctionKeys;
class MessageWindow;
}  // namespace common
namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportViewer;
}

// The accounts window: the ledger of invoices with the pharmacy's suppliers and other
// parties (Panel1), its payments, search and balance (Panel2), and over it the cheques
// and bank accounts (Panel6) with the cheque print (Panel12).
class TForm71 : public QWidget {
  Q_OBJECT
 public:
  TForm71(db::Connection* connection, printing::ReportViewer* viewer, QWidget* parent = nullptr);
  ~TForm71() override;

  // What the main window gives: the clock's time "hh:mm:ss" and its own return.
  std::function<QString()> clock;
  std::function<void()> OnBackToMain;

  // The F12 entry of the main window: every entry, the last current, the focus in the
  // from-date field.
  void openFromMainWindow();

  // --- Ledger panel (Panel1) ---
  QWidget* Panel1;
  QLineEdit *Edit1, *Edit2, *Edit25, *Edit3, *Edit4, *Edit8, *Edit9, *Edit10;  // search and new-entry fields
  QComboBox* ComboBox1;                      // entry kind
  QLineEdit *MaskEdit2, *MaskEdit1;          // from and to dates
  std::array<QComboBox*, 6> dateBoxes{};     // ComboBox2..4 (from), ComboBox5..7 (to)
  QLineEdit* Edit11;                         // number of listed entries
  // The current entry's columns, each over its search field: shown writable while the
  // entry is edited (DBEdit1, DBEdit2, DBEdit26, DBEdit3) and read-only while a payment
  // is entered (DBEdit1..DBEdit4, DBEdit8..DBEdit10).
  common::DBEdit *DBEdit1, *DBEdit2, *DBEdit26, *DBEdit3, *DBEdit4, *DBEdit8, *DBEdit9, *DBEdit10;
  QLineEdit *Edit5, *Edit6;                  // payment: cash and non-cash amounts
  QLineEdit* Edit7;                          // payment: the due date "yyyy/mm/dd", under its lists
  std::array<QComboBox*, 3> dueBoxes{};      // ComboBox8..10: due date
  QPlainTextEdit* Memo1;                     // the new payment's description
  QLineEdit* DBMemo1;                        // the current payment's description
  common::DBGrid* DBGrid1;                   // entries
  common::DBGrid* DBGrid2;                   // payments of the current entry
  db::Dataset* ADOQuery1;                    // entries
  db::Dataset* ADOQuery2;                    // payments
  QPushButton *Button14, *Button16, *Button15;  // new entry: enter, register, back
  QPushButton *Button3, *Button4, *Button13;    // edit
  QPushButton *Button17, *Button18, *Button19;  // delete
  QPushButton *Button2, *Button5, *Button6;     // payment
  QPushButton *Button10, *Button12, *Button11;  // payment deletion
  QPushButton *Button20, *Button8, *Button22, *Button1, *Button9;  // balance, F11, F10, back, F12
  // Supplier picker.
  QWidget* Panel3;
  QLineEdit *Edit26, *SupplierCode;
  common::DBGrid* DBGrid3;
  db::Dataset* ADOQuery3;
  QFrame* DBNavigator1;  // first, prior, next, last, insert, delete, edit, post, cancel, refresh
  QPushButton *NavFirst, *NavPrior, *NavNext, *NavLast, *NavInsert, *NavDelete, *NavEdit, *NavPost, *NavCancel,
      *NavRefresh, *NavClose;
  // Balance strip.
  QWidget* Panel2;
  QLineEdit *Edit14, *Edit15, *Edit21, *Edit16;
  QPushButton *Button21, *Button7;

  // --- Cheques and banks (Panel6) ---
  QWidget* Panel6;
  common::DBGrid* DBGrid4;
  db::Dataset* ADOQuery6;                     // cheques
  std::array<QComboBox*, 6> chequeBoxes{};    // ComboBox13,12,11 (from y/m/d), ComboBox16,15,14 (to)
  QLineEdit* Edit29;                          // number of listed cheques
  std::array<QRadioButton*, 10> bankButtons{};  // RadioButton1,2,3,9..15
  QRadioButton *RadioButton4, *RadioButton5;  // linked bank, free bank
  QLineEdit *Edit30, *Edit31, *Edit33;        // balance, amount, name
  std::array<QComboBox*, 3> bankDateBoxes{};  // ComboBox17..19
  QPlainTextEdit* Memo2;
  QPushButton *Button26, *Button27, *Button28, *Button32, *Button23, *Button24, *Button25, *Button29;
  QLineEdit* Edit72;                          // access code for the clearing
  common::DBGrid* DBGrid5;
  db::Dataset* ADOQuery7;                     // the chosen bank's rows
  QFrame* DBNavigator2;                       // first, prior, next, last on the bank's rows
  QPushButton *Nav2First, *Nav2Prior, *Nav2Next, *Nav2Last;

  // --- Cheque print (Panel12) ---
  QWidget* Panel12;
  std::array<QComboBox*, 3> printDateBoxes{};  // ComboBox20..22
  QLineEdit *Edit61, *Edit54, *Edit69, *Edit56, *Edit62;
  std::array<QRadioButton*, 10> layoutButtons{};  // RadioButton8,7,6,16..22
  QPushButton *Button30, *Button31;

  // The panel's current mode.
  enum class Mode { kBrowse, kNewEntry, kEdit, kDelete, kPayment, kPaymentDeletion, kBalance };
  Mode mode() const { return mode_; }

  // Actions (the buttons' handlers).
  void search();
  void resetDateRange();       // F11
  void enterNewEntry();        // F8
  void registerNewEntry(bool addSupplier = false);
  void enterEdit();            // F7
  void registerEdit(bool addSupplier = false);
  void askToAddSupplier(const QString& question, QWidget* partyField, std::function<void()> add);
  void enterDelete();          // F6
  void confirmDelete();
  void enterPayment();         // F4
  void registerPayment();
  void enterPaymentDeletion(); // F3
  void confirmPaymentDeletion();
  void backToBrowse();
  void showBalance();          // F5
  void printBalance();         // F2 on the balance strip
  void openSupplierPicker();   // F10
  void pickSupplier();
  // The supplier list's navigator: a new supplier or a change of the current one is typed
  // into the code and name fields above the list and posted; Esc or cancel drops it.
  void insertSupplier();
  void editSupplier();
  void postSupplier();
  void cancelSupplier();
  void removeSupplier();  // after a question
  void backToMain();

  void openCheques();          // F12
  void filterCheques();
  void chooseBank(int index);
  void setLinkedMode(bool linked);
  void withdraw();             // F1 on the overlay
  void deposit();              // F5 on the overlay
  void reverseRow();
  void clearBank();
  void printChequesReport();   // F2 on the overlay
  void printBanksReport();     // F3 on the overlay
  void openChequePrint();      // F4 on the overlay
  void printCheque();          // F1 on the print panel
  void updateChequeWords();

  // The message shown last (tests read it).
  QString lastMessage() const { return lastMessage_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void buildLedger();
  void buildBalance();
  void buildSupplierPicker();
  void buildCheques();
  void buildPrintPanel();
  void wireKeys();
  void setMode(Mode m);
  void reloadEntries(const accounts::LedgerSearch& search, bool lastCurrent);
  void showAllLastCurrent();  // the list as the window opens it and F11 leaves it
  void reloadPayments();
  void clearEntryFields();
  void clearSearchTexts();
  // The description typed for the payment describing_ (its key), stored; showStored reads
  // the payments again so that the list shows it.
  void storeDescription(bool showStored);
  std::optional<qint64> describing_;
  QString describingRead_;  // its description when the typing began
  // A message; once it is answered the focus goes to focus and then runs.
  void say(const QString& message, QWidget* focus = nullptr, std::function<void()> then = {});
  void reloadBank();
  void followCheque();
  QString chosenBank() const;
  accounts::LedgerSearch currentSearch() const;
  // The current entry as stored now; an entry removed elsewhere since the list was read is
  // said so and the list read again.
  std::optional<accounts::LedgerRow> currentEntry();
  QString composedDate(const std::array<QComboBox*, 3>& boxes) const;

  db::Connection* conn_;
  printing::ReportViewer* viewer_;
  common::FunctionKeys* keys_ = nullptr;
  Mode mode_ = Mode::kBrowse;
  std::optional<accounts::LedgerRow> editing_;  // the entry read when edit or delete began
  // What a deletion removes, as the operator saw it: the entry's row as the list showed it
  // at F6, the payment's as shown alone at F3.
  db::RowValues entryToDelete_;
  qint64 paymentToDelete_ = 0;
  db::RowValues paymentShown_;
  accounts::Balance balance_;
  int bank_ = 0;  // index into accounts::Banks()
  QString lastMessage_;
  QHBoxLayout* commandRow_ = nullptr;
  std::array<QLabel*, 3> paymentLabels_{};
  QVBoxLayout* pickerSlot_ = nullptr;
  void reloadKeeping(qint64 entryKey);
  void showEntryColumns();  // the bound fields of the mode, filled from the entry read
  void leavePaymentField(QWidget* field);
  void presetDueDate();
  bool searching_ = false;
  enum class SupplierState { kBrowse, kInsert, kEdit };
  SupplierState supplierState_ = SupplierState::kBrowse;
  std::optional<accounts::Supplier> supplierRead_;  // the supplier as read when its change began
  bool supplierRefused_ = false;  // the supplier typed was refused: re-reading asks first
  // Before the list is read again or closed: a supplier being typed is stored; one whose
  // storing was refused is dropped only after the operator's "بله".  then runs once settled.
  void settleSupplier(const std::function<void()>& then);
  // The supplier picker put away: a new supplier with nothing typed dropped, one typed
  // settled as above; then the entries show again and then runs.  A supplier kept (its
  // storing refused, or «خير» to dropping it) keeps the picker open on it.
  void closeSupplierPicker(const std::function<void()>& then);
  void loadSuppliers(qint64 keepKey);
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm71* Form71;
