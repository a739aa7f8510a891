#pragma once
#include <QCheckBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/core/rights.h"
#include "clinic/core/work_groups.h"
#include "common/db_controls.h"
#include "db/dataset.h"

namespace common {
class FunctionKeys;
}
class MainWorkGroupPanel;
namespace db {
class Connection;
}
namespace app {
class WindowsEnding;
}

// A caption that acts on a click, as the main window's entries do.
class TStaticText : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override;
};

// A field that reports double clicks (the corner field that shows the service panel).
class TDblClickEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// The main window: the hub of the program and the holder of the session (date, clock,
// operator, job code, pharmacy, night-and-holiday flag).
class TForm1 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm1(db::Connection* connection, QWidget* parent = nullptr);
  ~TForm1() override;

  db::Connection* ADOConnection1;

  // Session fields.
  QLabel* Edit1;      // pharmacy name, shown whole
  QLineEdit* Edit2;   // today's Solar Hijri date
  QLineEdit* Edit3;   // operator's display name (outside the visible area)
  QLineEdit* Edit4;   // clock
  QLineEdit* Edit6;   // weekday
  QLineEdit* Edit7;   // Gregorian date
  QLineEdit* Edit10;  // day
  QLineEdit* Edit11;  // month name
  QLineEdit* Edit12;  // month (hidden)
  QLineEdit* Edit26;  // eight digits of the date (hidden)
  QLineEdit* Edit29;  // scratch of the cheque reminder (hidden)
  QLineEdit* Edit38;  // start of the day hours (hidden)
  QLineEdit* Edit39;  // end of the day hours (hidden)
  QLineEdit* Edit40;  // pharmacy kind (hidden)
  QLineEdit* Edit43;  // computer name (hidden)
  TDblClickEdit* Edit44;  // shows and hides the service panel
  QCheckBox* CheckBox1;   // night-and-holiday flag (program only)
  QCheckBox* CheckBox4;   // manual flag
  QPlainTextEdit* Memo1;  // cheque reminder
  QTimer* Timer1;
  QPushButton* Button19;  // day refresh, clicked by the clock

  // The logged-in user's row.
  db::Dataset* ADOQuery_user;
  common::DBEdit* DBEdit1;  // family (given name)
  common::DBEdit* DBEdit2;  // name (family name)
  common::DBEdit* DBEdit6;  // username
  common::DBEdit* DBEdit7;  // user_type (job code)
  db::Dataset* ADOQuery1;   // pharmacy identity row
  db::Dataset* ADOQuery2;   // access code
  db::Dataset* ADOQuery18;  // fee settings (day hours, pharmacy kind)

  // Entries: captions and their key buttons, in key order F1..F8, F10, F11, F12.
  std::array<TStaticText*, app::kMainEntryCount> entryCaptions{};
  std::array<QPushButton*, app::kMainEntryCount> entryButtons{};
  TStaticText *StaticText1, *StaticText2, *StaticText3, *StaticText4, *StaticText5, *StaticText6, *StaticText7,
      *StaticText8, *StaticText9, *StaticText10, *StaticText11, *StaticText12;
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9, *Button10,
      *Button11, *Button13;
  QLabel *Label22, *Label25, *Label26;
  QLabel* Label27;  // "نسخه پيچي بيمارستاني": the hospital screen, for the jobs it belongs to

  // Service panel.  The clinic option and the three folders are kept per workstation
  // (app/core/clinic_station.h), written as they change and restored when the window is made.
  QFrame* Panel3;
  QCheckBox* CheckBox3;   // clinic option
  QCheckBox* CheckBox11;  // F6 opens the cashier's invoice view
  QLineEdit* Edit31;      // folder of the clinic prescription images
  QLineEdit* Edit32;      // second folder of the physician's desk
  QLineEdit* Edit37;      // folder of the clinic document archive images
  // Clinic buttons in the order of the rights table, then the clinic reception.
  std::array<QPushButton*, app::kClinicButtonCount> clinicButtons{};
  QPushButton *Button12, *Button14, *Button20, *Button22, *Button23, *Button24, *Button25, *Button26, *Button27,
      *Button28, *Button29, *Button30, *Button31;
  QPushButton *Button16, *Button17, *Button18, *Button21, *Button32, *Button34, *Button36;

  // The work-group panel ("گروه کاري", Button24); its "F9 بازگشت" is Button33.
  MainWorkGroupPanel* Panel4;
  QPushButton* Button33;

  common::FunctionKeys* ActionList1;

  // Screens that exist connect their entry here; an entry without one stays disabled.
  void setEntryOpener(app::MainEntry entry, std::function<void()> opener);
  bool hasEntryOpener(app::MainEntry entry) const;
  // Clinic screens connect the service panel's buttons here: those of the rights table
  // (clinicButtons), the clinic reception Button12 and the sales link Button16.  A button
  // without an opener stays disabled; a click opens only while CheckBox3 is ticked.
  void setClinicOpener(QPushButton* button, std::function<void()> opener);
  bool hasClinicOpener(QPushButton* button) const;
  // Applies the rights of the logged-in user's job code to the entries and clinic buttons.
  void applyRights(const app::Rights& rights);
  // "گروه کاري": shows the work-group panel.
  void Button24Click();
  // The department buttons' look-up: the logged-in user's council number from the users'
  // work groups, or nothing after the department's warning.
  std::optional<QString> departmentCode(clinic::Department department);

  // The show steps (date, flag, day hours, layout, option 5) and the clock steps.
  void FormShow();
  void Edit2Change();
  void Edit4Change();
  void Timer1Timer();
  void Button19Click();
  void CheckBox1Click();
  void CheckBox4Click();
  // Re-reads the logged-in user's row and rebuilds the operator's display name.
  void refreshUser();
  // The exit entry: leaves every open window by its own leaving path first (app::
  // WindowsEnding: what its leaving key does, asking what it asks, a «خير» keeping the
  // program running); then, while something is in hand that ending would give up (a card
  // charge not yet booked), it asks; "بله" ends the program: it releases the logged-in
  // mark, closes the connection and quits.
  void StaticText12Click();
  // The window whose leaving path stopped the last ending, leaving it shown without a
  // question (a fault of that window); empty when none did.
  QString endingFault() const;
  // Ends the program with no question (the clock message, a lost connection): what is in
  // hand is given up, recorded as such, before the program ends.
  void endWithoutChoice();
  // Asked by the exit entry: true when it asked the operator; after "بله" it runs
  // thenEnd.  Unset, or false: nothing in hand, the program ends at once.
  std::function<bool(std::function<void()> thenEnd)> askBeforeEnding;
  // The program is ending: its connection is closed on purpose, not lost.
  bool isEnding() const { return exiting_; }
  void Edit44DblClick();
  // The web link "ورود به سايت": opens the address; without one it stays disabled.
  void wireWebLink(const QString& address);
  // The logged-in user's given name, one blank, family name (DBEdit1, DBEdit2).
  QString operatorFullName() const;

 signals:
  // The clock's one-second tick, with the time "hh:mm:ss" just written into Edit4; the
  // clinic's desk and call monitor follow it.
  void ticked(const QString& time);
  // The program is ending, the connection still open: windows leave what they hold.
  void ending();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEntries();
  void buildServicePanel();
  void restoreClinicStation();
  void updateClinicButtons();
  bool isClinicButton(QPushButton* button) const;
  void placeDesignedArea();
  void setFlag(bool on);
  void colourWeekday();
  void runChequeReminder();
  void computeToday();
  // The pharmacy's name at the largest size, up to the designed one, at which it fits its
  // box whole.
  void fitPharmacyName();
  qreal namePointSize_ = 0;
  std::array<std::function<void()>, app::kMainEntryCount> openers_{};
  QHash<QPushButton*, std::function<void()>> clinicOpeners_;
  // The clinic buttons' rights: as the window is made (all but the dentist's) until the login.
  std::array<bool, app::kClinicButtonCount> clinicRights_{};
  bool clinicReceptionRight_ = false;
  bool exiting_ = false;
  bool inFlagChange_ = false;
  app::WindowsEnding* ending_ = nullptr;
};

extern TForm1* Form1;
