#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVector>
#include <QWidget>
#include <array>
#include <initializer_list>

#include "app/core/users.h"
#include "common/screen_conventions.h"

namespace db {
class Connection;
}
class TForm28;
class AddWorkGroupPanel;

// The administration screen: the program's users, the access code, the list of job
// codes, the control panel (the seven global options, the reports of deleted documents
// and of price changes, the service that marks goods without stock as not in use) and
// the stock zeroing.  The option boxes are the options in memory, loaded from the
// database by the main window and written back when a box loses the focus.
class TForm54 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm54(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm54() override;

  // Users list: given name, family name, user code, password (always empty: a password
  // typed here while editing replaces the stored one), job code, id.
  QTableWidget* DBGrid1;
  enum UserColumn { kColFamily, kColName, kColUsername, kColPassword, kColJobCode, kColId, kUserColumnCount };

  // New-user strip.
  QFrame* Panel2;
  QLineEdit* Edit3;  // user code
  QLineEdit* Edit2;  // password
  QLineEdit* Edit1;  // job code (digits and blanks only)
  QLineEdit* Edit4;  // given name
  QLineEdit* Edit5;  // family name

  // Main buttons.
  QPushButton* Button5;   // "F5 کد شغل"
  QPushButton* Button1;   // "F7 ثبت کاربر جديد"
  QPushButton* Button9;   // "F9 بازگشت": leaves the screen (F9, Esc)
  QPushButton* Button3;   // "F3 حذف"
  QPushButton* Button4;   // "F4 کددسترسي"
  QPushButton* Button6;   // "F6 ويرايش"
  QPushButton* Button29;  // "موجودي صفر"
  QPushButton* Button8;   // "کنترل"
  // Buttons of the new-user and edit modes.
  QPushButton* Button2;   // "F1 ثبت"
  QPushButton* Button7;   // "F9 بازگشت" of the new-user mode
  QPushButton* Button10;  // "F1 ثبت ويرايش"
  QPushButton* Button11;  // "F9 بازگشت" of the edit mode

  // Job codes.
  QFrame* Panel4;
  QTableWidget* StringGrid1;
  QPushButton* Button12;  // "F9 بازگشت"

  // Access code.
  QFrame* Panel5;
  QLineEdit* DBEdit1;  // the stored code (read-only)
  QLineEdit* Edit6;    // the new code
  QPushButton* Button13;  // "F1 ثبت کددسترسي"
  QPushButton* Button14;  // "F2 بازبيني کددسترسي"
  QPushButton* Button15;  // "F9 بازگشت"

  // Control panel.
  QFrame* Panel1;
  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4, *CheckBox5, *CheckBox6, *CheckBox7;
  std::array<QCheckBox*, 8> optionBoxes{};  // 1..7
  // Reports "A" .. "F": deleted hospital sheets, prescriptions, transfers, purchase
  // invoices, purchase returns; price changes by operator; then the clinic reception's
  // "CB" deleted admissions, "C1" fee rows removed, "C2" fee rows before an amount was added.
  std::array<QPushButton*, 9> reportButtons{};
  QLineEdit* Edit7;   // the report code handed to the viewer (hidden)
  QLineEdit* Edit8;   // service code
  QPushButton* Button16;  // "غيرفعال کردن کالاها باموجودي صفر"
  QPushButton* Button17;  // "F9 بازگشت" of the control panel
  QPushButton* Button26;  // "ثبت گروهي": shown only while the main window's service panel shows
  AddWorkGroupPanel* Panel7;  // the work-group panel of "ثبت گروهي", inside the control panel

  // Stock zeroing.
  QFrame* Panel6;
  QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;  // all, drugs, cosmetics, equipment
  QPushButton* Button18;  // the zeroing button: asks Form28
  QPushButton* Button19;  // "بازگشت"
  QTableWidget* DBGrid2;  // the zeroing log

  // Loads the given option boxes (numbers 1..7) from the database.
  void loadOptions(std::initializer_list<int> which);
  // The main window's loads when its entries open their screens (app/core/options.h):
  // F1 the dispensing screen, F6 the till (not the cashier's invoice view), F7 this screen.
  void loadForDispensing();
  void loadForTill();
  void loadForAdministration();
  // Writes one box (the exit handler of each box).
  void storeOption(int n);

  // The F7 entry of the main window: shows the screen at its top level with the users
  // re-read and the options loaded.
  void openFromMainWindow();
  // Re-reads the users list.
  void refreshUsers();
  void fillUsers(const QVector<app::UserRow>& users);

  // Actions of the keys and buttons.
  void newUserMode();     // F7
  void addUser();         // F1 in the new-user mode
  void editMode();        // F6
  // F1 in the edit mode, or moving to another row; false when refused (the refusal shown,
  // or handed back in refusal when given).
  bool postEditedRow(QString* refusal = nullptr);
  // F9 in the edit mode: the row being changed is stored first; a refused one asks whether
  // to drop it ("خير" keeps the mode and the typing).
  void closeEditing();
  void deleteUser();      // F3
  void showAccessCode();  // F4
  void saveAccessCode();  // F1 in the access-code panel
  void reloadAccessCode();  // F2
  void showJobCodes();    // F5
  void showControlPanel();  // "کنترل"
  void showReport(const QString& code);
  // "ثبت گروهي": acts only while the main window's clinic option is ticked.
  void showWorkGroups();
  // The job code of the users list's current row as stored ("" without a row).
  QString currentUserJobCode() const;
  void deactivateGoodsWithoutStock();
  void showZeroing();     // "موجودي صفر"
  void closeZeroing();    // "بازگشت"
  void askZeroing();      // the zeroing button
  void refreshZeroingLog();
  void goBack();          // F9: the topmost open part, else the screen

  // True while the report button's log table exists (checked when the control panel opens).
  bool reportAvailable(int index) const { return reportButtons[size_t(index)]->isEnabled(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* e) override;

 private:
  void buildUsers();
  void buildButtons();
  void buildJobCodes();
  void buildAccessCode();
  void buildControlPanel();
  void buildZeroing();
  void wireKeys();
  void setMainButtonsVisible(bool on, QPushButton* except = nullptr);
  void leaveNewUserMode();
  void leaveEditMode(bool cancel);
  void openUserCells();  // the cells take typing in the edit mode only, the key never
  void leaveScreen();
  void userRowChanged(int row, int previous);
  void markEdited(QTableWidgetItem* item);

  common::FunctionKeys* keys_ = nullptr;
  db::Connection* conn_;
  bool editing_ = false;
  bool newUser_ = false;
  bool filling_ = false;     // the list is being filled: no edit is recorded
  int editedRow_ = -1;       // the row changed in the edit mode and not yet posted
};

extern TForm54* Form54;
