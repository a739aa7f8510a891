/*
 * Builds the program's main window in code, keeps its clock, date and night flag running, and ends
 * the program. Other screens plug in by handing over opener functions, and an entry or clinic
 * button is enabled by combining its opener with the user's rights. Showing the window fills the
 * status line and starts a one-second timer; the clock field's change handler then drives the day
 * change, the flag and the reminder's blinking. What the other screens need, such as the date, the
 * operator and the flag, is copied into common::Session(). Leaving runs from StaticText12Click
 * through the open windows to endWithoutChoice, which closes the connection and quits.
 */
#include "app/tform1.h"

#include "app/program_ending.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLocale>
#include <QMouseEvent>

#include "app/core/cheque_reminder.h"
#include "app/core/clinic_station.h"
#include "app/core/night_flag.h"
#include "app/session_globals.h"
#include "app/tform17.h"
#include "app/core/options.h"
#include "app/tform54.h"
#include "app/tform8.h"
#include "app/work_group_panels.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "platform/clock.h"
#include "platform/computer_name.h"
#include "platform/keyboard_layout.h"

// Set at the start of the constructor and cleared by the destructor; code that may run before or
// after the window's life, such as HandleLostConnection, tests it for null first.
TForm1* Form1 = nullptr;
// While true, setEntryOpener enables an entry as soon as it gets its opener, and showing the main
// window brings up the login window. CreateAllWindows sets it again at each start.
bool LoginPending = true;
// The user's id as decimal text; empty means nobody is logged in, which refreshUser turns into -1
// for both the query and the session.
QString CurrentUserId;

namespace {
const QColor kBackground(0, 36, 72);
const QColor kPanel3Colour(0, 64, 128);
// The weekday's text colour follows the night flag: this one while the flag is set, the next one
// while it is clear.
const QColor kFlagSet(215, 24, 15);
const QColor kFlagClear(20, 173, 154);
// The cheque reminder's text takes these two by the parity of the clock's last digit, so it
// changes colour from one second to the next.
const QColor kReminderEven(176, 19, 74);
const QColor kReminderOdd(213, 223, 134);

// These fields are never laid out: they carry text from one handler to another. The parent owns
// them.
QLineEdit* hiddenEdit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->hide();
  return e;
}

// Read-only stops typing, not setText, so a value written by the code still emits textChanged; the
// date and clock fields rely on that to run their handlers. The fixed row at 568 ends at 590,
// inside the designed height of 600.
QLineEdit* statusField(QWidget* parent, const char* name, int x, int w) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFrame(false);
  e->setAlignment(Qt::AlignCenter);
  e->setGeometry(x, 568, w, 22);
  return e;
}
}  // namespace

// The base class handles the event first, then a left release on an enabled label counts as a
// click. An entry that the rights disable therefore stays silent.
void TStaticText::mouseReleaseEvent(QMouseEvent* e) {
  QLabel::mouseReleaseEvent(e);
  if (isEnabled() && e->button() == Qt::LeftButton) emit clicked();
}

void TDblClickEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  QLineEdit::mouseDoubleClickEvent(e);
  emit doubleClicked();
}

// The window has a title bar without the usual buttons; a close that still arrives by another way
// goes through closeEvent. The steps below depend on their order: widgets first, then the
// connections between them, and the move into the scaled area last.
TForm1::TForm1(db::Connection* connection, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ADOConnection1(connection) {
  setObjectName(QStringLiteral("Form1"));
  Form1 = this;
  common::SetMainWindow(this);
  // Closing the main window is its exit entry.
  common::SetLeavingPath(this, [this] { StaticText12Click(); });
  setWindowTitle(QStringLiteral("نرم افزار تارنيک دارو") + QStringLiteral(" - نسخه 506"));
  common::ApplyFormStyle(this, 10, true);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  pal.setColor(QPalette::WindowText, Qt::white);
  // An entry the user's job does not allow looks disabled.
  pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 130, 145));
  setPalette(pal);
  resize(800, 600);

  // The pharmacy's name, whole (up to the 120 letters its table keeps): across the top of
  // the area, on two lines where one does not hold it, its letters smaller only where two
  // lines do not hold it either (fitPharmacyName).
  Edit1 = new QLabel(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAlignment(Qt::AlignCenter);
  Edit1->setWordWrap(true);
  Edit1->setAutoFillBackground(true);
  QPalette namePalette = Edit1->palette();
  namePalette.setColor(QPalette::Window, Qt::white);
  namePalette.setColor(QPalette::WindowText, Qt::black);
  Edit1->setPalette(namePalette);
  // Clear of the blank double-click field (Edit44) in the area's top left corner.
  Edit1->setGeometry(64, 4, 672, 54);
  Edit1->setFont(common::PersianFont(16, true));

  // Status line, right to left: clock, manual box, Gregorian date, flag, weekday, day,
  // month name, date.
  Edit4 = statusField(this, "Edit4", 700, 90);
  // The user's manual switch for the night flag. A click copies its state to the flag, and each
  // clock tick passes it on to the flag's rule as the manual input.
  CheckBox4 = new QCheckBox(this);
  CheckBox4->setObjectName(QStringLiteral("CheckBox4"));
  CheckBox4->setGeometry(675, 570, 20, 20);
  Edit7 = statusField(this, "Edit7", 575, 95);
  // Shows the night flag. It is disabled for the user and changes through setFlag and its own
  // toggled handler.
  CheckBox1 = new QCheckBox(this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(550, 570, 20, 20);
  CheckBox1->setEnabled(false);
  Edit6 = statusField(this, "Edit6", 455, 90);
  Edit10 = statusField(this, "Edit10", 415, 35);
  Edit11 = statusField(this, "Edit11", 320, 90);
  Edit2 = statusField(this, "Edit2", 215, 100);
  // Holds the operator's full name, family name first; refreshUser fills it and copies it to the
  // session.
  Edit3 = new QLineEdit(this);
  Edit3->setObjectName(QStringLiteral("Edit3"));
  Edit3->setGeometry(-500, -500, 150, 22);  // outside the visible area
  // Edit12 takes the month's two digits and Edit26 the digits of the whole date. Edit38, Edit39
  // and Edit40 take the start of the day, its end and the pharmacy kind from CHAGHF.
  Edit12 = hiddenEdit(this, "Edit12");
  Edit26 = hiddenEdit(this, "Edit26");
  Edit29 = hiddenEdit(this, "Edit29");
  Edit38 = hiddenEdit(this, "Edit38");
  Edit39 = hiddenEdit(this, "Edit39");
  Edit40 = hiddenEdit(this, "Edit40");
  Edit43 = hiddenEdit(this, "Edit43");

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setPlainText(QStringLiteral("فردا موعد چک مي باشد\nقسمت مالي را کنترل کنيد. "));
  Memo1->setGeometry(20, 470, 260, 60);
  Memo1->hide();
  // A text edit receives its mouse events in its viewport, so a filter on Memo1 itself would not
  // see the click that hides the reminder.
  Memo1->viewport()->installEventFilter(this);

  // Outside the visible area: Edit4Change clicks it when the date has changed, which runs the work
  // of a new day.
  Button19 = new QPushButton(QStringLiteral("ساعت"), this);
  Button19->setObjectName(QStringLiteral("Button19"));
  Button19->setGeometry(-400, -400, 60, 24);

  // Not started here: FormShow starts it once the date and the working hours are in their fields.
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);

  // The session's datasets.
  ADOQuery_user = new db::Dataset(ADOConnection1, this);
  ADOQuery_user->setObjectName(QStringLiteral("ADOQuery_user"));
  // Makes a hidden field bound to one column of the user's row. ADOQuery_user gets its SQL in
  // refreshUser, so the fields have nothing to show before that.
  auto userField = [this](const char* name, const char* column) {
    auto* e = new common::DBEdit(this);
    e->setObjectName(QLatin1String(name));
    e->hide();
    e->setDataSource(ADOQuery_user, QLatin1String(column));
    return e;
  };
  DBEdit1 = userField("DBEdit1", "family");
  DBEdit2 = userField("DBEdit2", "name");
  DBEdit6 = userField("DBEdit6", "username");
  DBEdit7 = userField("DBEdit7", "user_type");
  // Its NAME column gives the pharmacy's name in computeToday.
  ADOQuery1 = new db::Dataset(ADOConnection1, this);
  ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"N\" ORDER BY \"RID\""));
  ADOQuery2 = new db::Dataset(ADOConnection1, this);
  ADOQuery2->setSql(QStringLiteral("SELECT * FROM \"ADASTR\" ORDER BY \"RID\""));
  ADOQuery2->setKeyTable(QStringLiteral("ADASTR"), QStringLiteral("RID"));  // read-only: screens compare with it
  // Opened, read and closed again at each FormShow.
  ADOQuery18 = new db::Dataset(ADOConnection1, this);
  ADOQuery18->setSql(QStringLiteral("SELECT * FROM \"CHAGHF\" ORDER BY \"RID\""));

  // The order matters. buildEntries makes ActionList1, which F9 is bound to below;
  // buildServicePanel makes the clinic buttons, without which setClinicOpener would ignore
  // Button24; and Panel4 comes after both because later siblings are stacked on top.
  buildEntries();
  buildServicePanel();
  Panel4 = new MainWorkGroupPanel(ADOConnection1, this);
  // Over the entries, clear of their keys.
  Panel4->setGeometry(96, 80, 580, 400);
  QPalette groupsPalette = Panel4->palette();
  groupsPalette.setColor(QPalette::Window, kPanel3Colour);
  Panel4->setPalette(groupsPalette);
  // The same button that the panel owns, under a name of this window. F9 clicks it while the panel
  // is visible and does nothing otherwise.
  Button33 = Panel4->Button33;
  setClinicOpener(Button24, [this] { Button24Click(); });
  ActionList1->bindAction(Qt::Key_F9, [this] {
    if (Panel4->isVisible()) common::ClickButton(Button33);
  });
  restoreClinicStation();

  // Painted in the window's background colour so that it does not stand out. A double click on it
  // shows or hides the service panel.
  Edit44 = new TDblClickEdit(this);
  Edit44->setObjectName(QStringLiteral("Edit44"));
  Edit44->setGeometry(0, 0, 57, 21);
  Edit44->setFrame(false);
  Edit44->setReadOnly(true);
  QPalette ep = Edit44->palette();
  ep.setColor(QPalette::Base, kBackground);
  Edit44->setPalette(ep);

  // textChanged and toggled also fire for changes made by the code, and only when the value really
  // differs. CheckBox4 uses clicked instead, so setting it from code would not touch the flag.
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
  connect(Edit4, &QLineEdit::textChanged, this, [this] { Edit4Change(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
  connect(CheckBox4, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });
  connect(Edit44, &TDblClickEdit::doubleClicked, this, [this] { Edit44DblClick(); });
  connect(StaticText12, &TStaticText::clicked, this, [this] { StaticText12Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { StaticText12Click(); });

  // Last, because it moves the children that exist at this moment; a control made after it would
  // stay outside the scaled area.
  placeDesignedArea();
}

// Moves each control from the window into one child widget, scales the result and lets a layout
// keep it centred. Child windows of their own are left where they are.
void TForm1::placeDesignedArea() {
  // The controls keep their designed places inside one area of the designed size; the
  // area is scaled to the screen and stays in the middle of the (maximised) window.
  auto* area = new QWidget(this);
  area->setObjectName(QStringLiteral("MainArea"));
  area->setGeometry(0, 0, width(), height());
  // A copy: moving a control into the area takes it out of the list being walked.
  const QObjectList controls = children();
  for (QObject* o : controls) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w == area || w->isWindow()) continue;
    // isHidden tells an explicit hide() from a window that is merely not shown yet; isVisible
    // would be false for every control here.
    const bool hidden = w->isHidden();
    const QRect g = w->geometry();
    // A change of parent moves the widget to the new parent's corner and hides it. The saved
    // geometry is therefore put back, and show() is called for those that were not hidden on
    // purpose, so Panel3 and Memo1 stay hidden.
    w->setParent(area);
    w->setGeometry(g);
    if (!hidden) w->show();
  }
  common::ScaleFormToScreen(this);
  // Fixed after the scaling, at the scaled size: the area has no layout to give a size hint, so a
  // centred cell would otherwise have no size to keep it at.
  area->setFixedSize(area->size());
  auto* centre = new QGridLayout(this);
  centre->setContentsMargins(0, 0, 0, 0);
  centre->addWidget(area, 0, 0, Qt::AlignCenter);
}

TForm1::~TForm1() {
  // A pointer that already names another main window is left alone.
  if (Form1 == this) Form1 = nullptr;
}

// Makes one row for each table line: a caption and a small key button that run the same opener,
// and a function key that clicks the button. Rows start at 90 and step by 36, so the eleventh
// stands at 450 and the exit row, 10 below the next step, at 496.
void TForm1::buildEntries() {
  struct Entry {
    app::MainEntry entry;
    const char* caption;
    const char* captionName;
    const char* buttonName;
    const char* key;
    int key_code;
  };
  const Entry entries[] = {
      {app::kF1, "نسخه پيچي سرپايي", "StaticText6", "Button6", "F1", Qt::Key_F1},
      {app::kF2, "محاسبات وکنترل موجودي", "StaticText7", "Button7", "F2", Qt::Key_F2},
      {app::kF3, "ثبت فاکتورهاي خريد", "StaticText2", "Button2", "F3", Qt::Key_F3},
      {app::kF4, "ثبت فاکتورهاي برگشت ازخريد", "StaticText3", "Button3", "F4", Qt::Key_F4},
      {app::kF5, "انتقال کالا بين انبارها وداروخانه", "StaticText5", "Button5", "F5", Qt::Key_F5},
      {app::kF6, "صندوق", "StaticText9", "Button8", "F6", Qt::Key_F6},
      {app::kF7, "مديريت", "StaticText4", "Button10", "F7", Qt::Key_F7},
      {app::kF8, "تهيه نسخه پشتيبان", "StaticText8", "Button9", "F8", Qt::Key_F8},
      {app::kF10, "ثبت وويرايش نام کالا", "StaticText1", "Button1", "F10", Qt::Key_F10},
      {app::kF11, "دفترچه تلفن", "StaticText10", "Button4", "F11", Qt::Key_F11},
      {app::kF12, "مالي", "StaticText11", "Button13", "F12", Qt::Key_F12},
  };
  ActionList1 = new common::FunctionKeys(this);
  // No key acts while the login window is up.
  ActionList1->setGuard([] { return !(Form8 && Form8->isVisible()); });
  int y = 90;
  for (const Entry& e : entries) {
    auto* caption = new TStaticText(QString::fromUtf8(e.caption), this);
    caption->setObjectName(QLatin1String(e.captionName));
    caption->setGeometry(380, y, 300, 30);
    // In a right-to-left layout Qt mirrors AlignRight to the left. AlignAbsolute prevents that, so
    // the text ends at 680, next to its button at 690.
    caption->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
    caption->setCursor(Qt::PointingHandCursor);
    auto* button = new QPushButton(QLatin1String(e.key), this);
    button->setObjectName(QLatin1String(e.buttonName));
    button->setGeometry(690, y + 7, 27, 16);
    button->setFocusPolicy(Qt::NoFocus);
    entryCaptions[e.entry] = caption;
    entryButtons[e.entry] = button;
    const app::MainEntry which = e.entry;
    // The opener is looked up at the click, not now, so one set later by setEntryOpener is found.
    // The index is captured by value because the table is gone when this function returns.
    auto open = [this, which] {
      if (openers_[which]) common::Guarded(this, openers_[which]);
    };
    connect(caption, &TStaticText::clicked, this, open);
    connect(button, &QPushButton::clicked, this, open);
    // The key clicks the entry's button, and only while its caption is enabled.
    ActionList1->bindAction(e.key_code, [this, which] {
      if (entryCaptions[which]->isEnabled()) common::ClickButton(entryButtons[which]);
    });
    y += 36;
  }
  // Second names for the widgets held in the two arrays. Their numbers do not follow the keys: F6,
  // for example, is StaticText9 and Button8.
  StaticText6 = entryCaptions[app::kF1];
  StaticText7 = entryCaptions[app::kF2];
  StaticText2 = entryCaptions[app::kF3];
  StaticText3 = entryCaptions[app::kF4];
  StaticText5 = entryCaptions[app::kF5];
  StaticText9 = entryCaptions[app::kF6];
  StaticText4 = entryCaptions[app::kF7];
  StaticText8 = entryCaptions[app::kF8];
  StaticText1 = entryCaptions[app::kF10];
  StaticText10 = entryCaptions[app::kF11];
  StaticText11 = entryCaptions[app::kF12];
  Button6 = entryButtons[app::kF1];
  Button7 = entryButtons[app::kF2];
  Button2 = entryButtons[app::kF3];
  Button3 = entryButtons[app::kF4];
  Button5 = entryButtons[app::kF5];
  Button8 = entryButtons[app::kF6];
  Button10 = entryButtons[app::kF7];
  Button9 = entryButtons[app::kF8];
  Button1 = entryButtons[app::kF10];
  Button4 = entryButtons[app::kF11];
  Button13 = entryButtons[app::kF12];

  // The exit row is not in the entry arrays, so neither the loop below nor applyRights can disable
  // it, and no function key is bound to it here.
  StaticText12 = new TStaticText(QStringLiteral("خروج"), this);
  StaticText12->setObjectName(QStringLiteral("StaticText12"));
  StaticText12->setGeometry(380, y + 10, 300, 30);
  StaticText12->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
  StaticText12->setStyleSheet(QStringLiteral("color: red;"));
  StaticText12->setCursor(Qt::PointingHandCursor);
  Button11 = new QPushButton(QStringLiteral("خروج"), this);
  Button11->setObjectName(QStringLiteral("Button11"));
  Button11->setGeometry(690, y + 17, 27, 16);
  Button11->setFocusPolicy(Qt::NoFocus);

  Label22 = new QLabel(QStringLiteral("بروزرساني قيمتها"), this);
  Label22->setObjectName(QStringLiteral("Label22"));
  Label22->setGeometry(40, 90, 200, 24);
  Label25 = new QLabel(QStringLiteral("حضور وغياب"), this);
  Label25->setObjectName(QStringLiteral("Label25"));
  Label25->setGeometry(40, 120, 200, 24);
  Label26 = new QLabel(QStringLiteral("ورود به سايت"), this);
  Label26->setObjectName(QStringLiteral("Label26"));
  Label26->setGeometry(40, 150, 200, 24);
  Label27 = new QLabel(QStringLiteral("نسخه پيچي بيمارستاني"), this);
  Label27->setObjectName(QStringLiteral("Label27"));
  Label27->setGeometry(40, 60, 200, 24);
  // applyRights later switches Label27 by the right to the hospital screen.
  for (QLabel* l : {Label22, Label25, Label26, Label27}) l->setEnabled(false);

  // Entries whose screens do not exist stay disabled until a screen connects.
  for (int i = 0; i < app::kMainEntryCount; ++i) {
    entryCaptions[i]->setEnabled(false);
    entryButtons[i]->setEnabled(false);
  }
}

// Builds the hidden panel with the clinic option, the image folders and the clinic buttons, and
// connects the option and folders to this workstation's stored settings. The buttons start
// disabled because none has an opener yet.
void TForm1::buildServicePanel() {
  Panel3 = new QFrame(this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  Panel3->setGeometry(20, 200, 350, 276);
  Panel3->setAutoFillBackground(true);
  QPalette p = Panel3->palette();
  p.setColor(QPalette::Window, kPanel3Colour);
  Panel3->setPalette(p);
  Panel3->hide();
  CheckBox3 = new QCheckBox(QStringLiteral("naft"), Panel3);
  CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
  CheckBox3->setGeometry(230, 4, 110, 22);
  CheckBox11 = new QCheckBox(QStringLiteral("فاکتور صندوق دار"), Panel3);
  CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
  CheckBox11->setGeometry(230, 28, 110, 22);
  Edit31 = new QLineEdit(Panel3);
  Edit31->setObjectName(QStringLiteral("Edit31"));
  Edit31->setGeometry(10, 5, 210, 20);
  Edit32 = new QLineEdit(Panel3);
  Edit32->setObjectName(QStringLiteral("Edit32"));
  Edit32->setGeometry(10, 28, 210, 20);
  Edit37 = new QLineEdit(Panel3);
  Edit37->setObjectName(QStringLiteral("Edit37"));
  Edit37->setGeometry(10, 51, 210, 20);

  // Buttons are 108 wide in columns at 236, 122 and 8, which leaves a gap of 6.
  auto button = [this](const char* name, const QString& caption, int x, int y) {
    auto* b = new QPushButton(caption, Panel3);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, 108, 24);
    return b;
  };
  // Clinic buttons in the order of the rights table.
  const struct {
    const char* name;
    const char* caption;
  } clinic[app::kClinicButtonCount] = {
      {"Button14", "دندانپزشک"}, {"Button20", "پزشک"},       {"Button22", "مانيتور"},
      {"Button23", "تجهيزات"},   {"Button24", "گروه کاري"},  {"Button25", "فيزيوتراپي"},
      {"Button26", "اورژانس"},   {"Button27", "تصويربرداري"}, {"Button28", "آزمايشگاه"},
      {"Button29", "6"},         {"Button30", "7"},          {"Button31", "8"},
  };
  // Three to a row, filled from the right. Button24 has index 4, so it lands at x = 236 - 1 * 114
  // = 122 and y = 80 + 1 * 28 = 108. The last, index 11, lands at 8 and 164 and ends above the
  // next row at 196.
  for (int i = 0; i < app::kClinicButtonCount; ++i)
    clinicButtons[i] = button(clinic[i].name, QString::fromUtf8(clinic[i].caption), 236 - (i % 3) * 114, 80 + (i / 3) * 28);
  // As the window is made every clinic button has its right except the dentist's; the
  // login then applies the job code's.
  clinicRights_.fill(true);
  clinicRights_[app::kDentist] = false;
  Button14 = clinicButtons[app::kDentist];
  Button20 = clinicButtons[app::kPhysician];
  Button22 = clinicButtons[app::kMonitor];
  Button23 = clinicButtons[app::kEquipment];
  Button24 = clinicButtons[app::kWorkGroup];
  Button25 = clinicButtons[app::kPhysiotherapy];
  Button26 = clinicButtons[app::kEmergency];
  Button27 = clinicButtons[app::kImaging];
  Button28 = clinicButtons[app::kLaboratory];
  Button29 = clinicButtons[app::kClinic6];
  Button30 = clinicButtons[app::kClinic7];
  Button31 = clinicButtons[app::kClinic8];
  // Button12 and Button16 can take openers too but are outside the clinicButtons array, so
  // isClinicButton and updateClinicButtons name them separately.
  Button12 = button("Button12", QStringLiteral("درمانگاهي"), 236, 196);
  Button16 = button("Button16", QStringLiteral("لينك داروخانه باپذيرش"), 122, 196);
  Button34 = button("Button34", QStringLiteral("درمانگاهي"), 8, 196);
  Button18 = button("Button18", QStringLiteral("vov"), 236, 222);
  Button21 = button("Button21", QStringLiteral("نسخه ديجيتال"), 122, 222);
  // The longest caption takes two columns.
  Button17 = button("Button17", QStringLiteral("پذيرش مستقيم داروخانه ازشركت vov"), 122, 248);
  Button17->resize(222, 24);
  // Clear of the folder fields.
  Button36 = button("Button36", QString(), 8, 248);
  Button32 = new QPushButton(QStringLiteral("*"), this);
  Button32->setObjectName(QStringLiteral("Button32"));
  Button32->setGeometry(-300, -300, 20, 20);
  Button32->setEnabled(false);

  // A clinic button opens its screen only while the clinic option is ticked.
  std::vector<QPushButton*> opening(clinicButtons.begin(), clinicButtons.end());
  opening.push_back(Button12);
  opening.push_back(Button16);
  for (QPushButton* b : opening) {
    connect(b, &QPushButton::clicked, this, [this, b] {
      if (!CheckBox3->isChecked()) return;
      // A copy of the opener, empty when none is set. The call runs on the copy, so an opener that
      // changes the table while it runs does not destroy itself.
      const std::function<void()> opener = clinicOpeners_.value(b);
      if (opener) common::Guarded(this, opener);
    });
  }
  updateClinicButtons();

  // toggled covers changes from the code as well, so the buttons also follow the value that
  // restoreClinicStation reads.
  connect(CheckBox3, &QCheckBox::toggled, this, [this] { updateClinicButtons(); });
  // The switches are this workstation's: each is written as the user changes it.
  connect(CheckBox3, &QCheckBox::clicked, this, [this](bool on) {
    common::Guarded(this, [&] { app::WriteClinicOption(*ADOConnection1, platform::ComputerName(), on); });
  });
  const std::pair<QLineEdit*, app::ClinicStationSetting> folders[] = {
      {Edit31, app::ClinicStationSetting::kPrescriptionImages},
      {Edit32, app::ClinicStationSetting::kDeskImages},
      {Edit37, app::ClinicStationSetting::kArchiveImages}};
  // textEdited fires for the user's typing and not for setText, so restoring the folders does not
  // write them back. Each edit stores the whole text under this computer's name.
  for (const auto& [edit, which] : folders) {
    connect(edit, &QLineEdit::textEdited, this, [this, which = which](const QString& text) {
      common::Guarded(this, [&] { app::WriteClinicFolder(*ADOConnection1, platform::ComputerName(), which, text); });
    });
  }
}

// Without a connection the panel keeps its initial state. setChecked does not emit clicked, so the
// restored option is not written again.
void TForm1::restoreClinicStation() {
  if (!ADOConnection1) return;
  common::Guarded(this, [this] {
    // The read is complete before the first widget changes; if it throws, the option and the
    // folders keep what they had.
    const app::ClinicStation s = app::ReadClinicStation(*ADOConnection1, platform::ComputerName());
    CheckBox3->setChecked(s.clinicOption);
    Edit31->setText(s.prescriptionImages);
    Edit32->setText(s.deskImages);
    Edit37->setText(s.archiveImages);
  });
}

bool TForm1::isClinicButton(QPushButton* button) const {
  return button && (button == Button12 || button == Button16 ||
                    std::find(clinicButtons.begin(), clinicButtons.end(), button) != clinicButtons.end());
}

// An empty opener takes the button's screen away. A button that is not a clinic button is ignored
// without a message.
void TForm1::setClinicOpener(QPushButton* button, std::function<void()> opener) {
  if (!isClinicButton(button)) return;
  if (opener)
    clinicOpeners_.insert(button, std::move(opener));
  else
    clinicOpeners_.remove(button);
  updateClinicButtons();
}

// A button that is not in the table yields an empty function, hence false.
bool TForm1::hasClinicOpener(QPushButton* button) const {
  return static_cast<bool>(clinicOpeners_.value(button));
}

// Recomputes all clinic buttons from rights, openers and the option, so whoever changes one of
// these must call it. Button14, for example, stays disabled even with an opener until applyRights
// grants the dentist's right that the constructor withheld. Button16 depends on its opener alone.
void TForm1::updateClinicButtons() {
  for (int i = 0; i < app::kClinicButtonCount; ++i)
    clinicButtons[i]->setEnabled(clinicRights_[i] && hasClinicOpener(clinicButtons[i]));
  // The reception button is enabled only while the clinic option is ticked.
  Button12->setEnabled(clinicReceptionRight_ && CheckBox3->isChecked() && hasClinicOpener(Button12));
  Button16->setEnabled(hasClinicOpener(Button16));
}

// The option is tested here as well as in the click's own handler, so a direct call obeys it too.
void TForm1::Button24Click() {
  if (!CheckBox3->isChecked()) return;
  Panel4->open();
}

// Looks up the department code by the logged-in user's family name and name. No value comes back
// both for a failed lookup and for a missing code, but the department warning is shown only for
// the latter.
std::optional<QString> TForm1::departmentCode(clinic::Department department) {
  std::optional<QString> code;
  if (!common::Guarded(this, [&] { code = clinic::DepartmentCode(*ADOConnection1, DBEdit1->text(), DBEdit2->text()); }))
    return std::nullopt;
  if (!code) common::ShowMessage(this, clinic::DepartmentWarning(department));
  return code;
}

// Once the login is over, setting an opener disables the entry until applyRights runs again,
// because the entry rights are not kept in this window. An empty opener disables it in either
// case.
void TForm1::setEntryOpener(app::MainEntry entry, std::function<void()> opener) {
  openers_[entry] = std::move(opener);
  // Before the login every existing screen's entry is as created (enabled); the login
  // then applies the job code's rights.
  const bool on = static_cast<bool>(openers_[entry]) && LoginPending;
  entryCaptions[entry]->setEnabled(on);
  entryButtons[entry]->setEnabled(on);
}

bool TForm1::hasEntryOpener(app::MainEntry entry) const { return static_cast<bool>(openers_[entry]); }

// A right without a screen enables nothing, and neither does a screen without a right. The clinic
// rights are stored, unlike the entry rights, because updateClinicButtons needs them again
// whenever the option or an opener changes.
void TForm1::applyRights(const app::Rights& rights) {
  for (int i = 0; i < app::kMainEntryCount; ++i) {
    const bool on = rights.entries[i] && openers_[i];
    entryCaptions[i]->setEnabled(on);
    entryButtons[i]->setEnabled(on);
  }
  clinicRights_ = rights.clinic;
  clinicReceptionRight_ = rights.clinicReception;
  Label27->setEnabled(rights.hospitalScreen);
  updateClinicButtons();
}

void TForm1::computeToday() {
  const QDate today = platform::Today();
  // The system's short date; one that spells the month (the C locale's "19 Mar 2024")
  // would put English on the screen, so such a system gets the date in digits.
  QString gregorian = QLocale::system().toString(today, QLocale::ShortFormat);
  if (std::any_of(gregorian.cbegin(), gregorian.cend(), [](QChar c) { return c.isLetter(); }))
    gregorian = today.toString(QStringLiteral("yyyy/MM/dd"));
  Edit7->setText(gregorian);
  // The name is read in its own guarded step, so the Persian date below is set even when the read
  // fails. With no row or an empty NAME the label keeps its text, and the session takes whatever
  // the label shows.
  common::Guarded(this, [this] {
    ADOQuery1->open();
    const QString name = ADOQuery1->isEmpty() ? QString() : ADOQuery1->text(QStringLiteral("NAME"));
    if (!name.isEmpty()) Edit1->setText(name);
    fitPharmacyName();
    common::Session().pharmacyName = Edit1->text();
  });
  // A changed text runs Edit2Change at once, which may normalise it and sets the session's date.
  // Edit26 is therefore taken from the field afterwards, and callers check cheques only after this
  // function.
  Edit2->setText(common::ShamsiToday());
  Edit26->setText(common::ShamsiDigits(Edit2->text()));
}

void TForm1::fitPharmacyName() {
  // The designed size (scaled with the window) unless the name does not fit its box.
  if (namePointSize_ <= 0) namePointSize_ = Edit1->font().pointSizeF();
  QFont f = Edit1->font();
  const QRect box = Edit1->contentsRect().adjusted(4, 0, -4, 0);
  constexpr int kFlags = Qt::AlignCenter | Qt::TextWordWrap;
  // Goes down in half points until the wrapped text fits. From 16 it would try 16, 15.5 and so on
  // to 7; if even 7 does not fit, the font stays at 7.
  for (qreal size = namePointSize_; size >= 7; size -= 0.5) {
    f.setPointSizeF(size);
    if (box.contains(QFontMetrics(f).boundingRect(box, kFlags, Edit1->text()))) break;
  }
  Edit1->setFont(f);
}

// Runs at each show. The date comes first because the cheque reminder reads it, and the working
// hours come before the first tick because the flag's rule reads them from their fields.
void TForm1::FormShow() {
  // Clinic option: the service panel and its buttons follow the box.
  const bool clinic = CheckBox3->isChecked();
  Panel3->setVisible(clinic);
  // The buttons are switched one by one besides the panel, so when Edit44 opens the panel with the
  // option off, the boxes and folder fields appear without any buttons.
  for (QPushButton* b : {Button12, Button14, Button16, Button17, Button18, Button20, Button21, Button22, Button23,
                         Button24, Button25, Button26, Button27, Button28, Button29, Button30, Button31, Button34,
                         Button36})
    b->setVisible(clinic);
  computeToday();
  runChequeReminder();
  Edit6->setText(common::PersianWeekdayName(platform::Today().dayOfWeek()));
  setFlag(app::NightFlagOnShow(CheckBox1->isChecked(), platform::Today().dayOfWeek()));
  common::Guarded(this, [this] {
    ADOQuery18->open();
    // With an empty table, or when the read fails, the three fields keep their earlier text.
    if (!ADOQuery18->isEmpty()) {
      Edit38->setText(ADOQuery18->text(QStringLiteral("ASSAAT")));
      Edit39->setText(ADOQuery18->text(QStringLiteral("TASAAT")));
      Edit40->setText(ADOQuery18->text(QStringLiteral("DRGSTO")));
    }
    ADOQuery18->close();
  });
  common::Session().pharmacyKind = Edit40->text();
  colourWeekday();
  platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
  if (Form54) Form54->loadOptions(app::kOptionsAtStart);
  // Also starts the clock again if Edit4Change had stopped it over an unreadable time.
  Timer1->start();
  // A first tick at once, so the clock does not stay blank for a second.
  Timer1Timer();
}

void TForm1::Edit2Change() {
  const QString t = Edit2->text();
  // The normal form must normalise to itself, or setting the text would call this handler without
  // end. Only normal text gets past this test and into the session.
  const QString normal = common::NormalizeShamsiDate(t);
  if (normal != t) {
    Edit2->setText(normal);  // runs this handler again for the new text
    return;
  }
  // In yyyy/mm/dd the day begins at position 8 and the month at position 5. A month that has no
  // name leaves the previous name in Edit11.
  Edit10->setText(t.mid(8, 2));
  Edit12->setText(t.mid(5, 2));
  if (const auto month = common::ShamsiMonthName(Edit12->text())) Edit11->setText(*month);
  common::Session().today = t;
}

// A new text runs Edit4Change before ticked is emitted, so listeners are told after the clock's
// own handler has run. Two ticks within one second leave the text unchanged: that handler is
// skipped, but ticked is still emitted.
void TForm1::Timer1Timer() {
  Edit4->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss")));
  emit ticked(Edit4->text());
}

void TForm1::Edit4Change() {
  const QString t = Edit4->text();
  // The clock must give a 24-hour time of digits.
  static const int digits[] = {0, 1, 3, 4, 6, 7};
  // The positions skip the colons at 2 and 5. A text such as 9:05:30 fails at position 1, where
  // the colon stands; the clock then stops and Form17 is shown, and nothing below runs.
  for (int i : digits) {
    if (i >= t.size() || !t.at(i).isDigit()) {
      Timer1->stop();
      if (Form17) Form17->showFor(this);
      return;
    }
  }
  // A new day: whenever today's date differs from the one shown.
  if (common::ShamsiToday() != Edit2->text()) {
    // Button19Click writes today's date into Edit2, so the next tick finds the two equal and the
    // new day's work is not repeated.
    common::ClickButton(Button19);
  }
  // Gathers what the flag depends on, with the working hours as the text stored in the hidden
  // fields. The rule itself is NightFlagAfterTick.
  app::NightFlagInputs in;
  in.flag = CheckBox1->isChecked();
  in.isoWeekday = platform::Today().dayOfWeek();
  in.now = QTime::fromString(t.left(8), QStringLiteral("hh:mm:ss"));
  in.pharmacyKind = Edit40->text();
  in.dayStart = Edit38->text();
  in.dayEnd = Edit39->text();
  in.manual = CheckBox4->isChecked();
  setFlag(app::NightFlagAfterTick(in));
  colourWeekday();
  if (Memo1->isVisible()) {
    // At 12:00:07 the last digit is 7 and the text takes the odd colour; a second later 8 gives
    // the even one.
    const int last = t.isEmpty() ? 0 : t.back().digitValue();
    QPalette p = Memo1->palette();
    p.setColor(QPalette::Text, last % 2 == 0 ? kReminderEven : kReminderOdd);
    Memo1->setPalette(p);
  }
}

// The part of FormShow that depends on the date. The working hours, the options and the panel are
// not read again, and the flag's rule for a new day takes the weekday alone, not the earlier flag.
void TForm1::Button19Click() {
  computeToday();
  runChequeReminder();
  Edit6->setText(common::PersianWeekdayName(platform::Today().dayOfWeek()));
  setFlag(app::NightFlagOnNewDay(platform::Today().dayOfWeek()));
  colourWeekday();
  platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
}

// The session gets the box's state after the change, not the requested value. On a Friday
// setFlag(false) clears the box, CheckBox1Click ticks it again at once, and the session receives
// true.
void TForm1::setFlag(bool on) {
  if (CheckBox1->isChecked() != on) CheckBox1->setChecked(on);  // runs CheckBox1Click
  common::Session().nightFlag = CheckBox1->isChecked();
}

void TForm1::CheckBox1Click() {
  // Ticking the box again below emits toggled and would enter this handler a second time; the
  // inner call returns here and the outer one finishes the work.
  if (inFlagChange_) return;
  inFlagChange_ = true;
  Edit6->setText(common::PersianWeekdayName(platform::Today().dayOfWeek()));
  // On a Friday nothing clears the flag.
  if (platform::Today().dayOfWeek() == 5 && !CheckBox1->isChecked()) CheckBox1->setChecked(true);
  common::Session().nightFlag = CheckBox1->isChecked();
  colourWeekday();
  inFlagChange_ = false;
}

// Both ticking and clearing set the flag at once, though on a Friday a clear is undone by
// CheckBox1Click.
void TForm1::CheckBox4Click() { setFlag(CheckBox4->isChecked()); }

void TForm1::colourWeekday() {
  QPalette p = Edit6->palette();
  p.setColor(QPalette::Text, CheckBox1->isChecked() ? kFlagSet : kFlagClear);
  Edit6->setPalette(p);
}

// Only ever shows the reminder; a click on it hides it. Edit2 must already hold today's date.
void TForm1::runChequeReminder() {
  common::Guarded(this, [this] {
    if (app::ChequeDueTomorrow(*ADOConnection1, Edit2->text())) Memo1->show();
  });
}

void TForm1::refreshUser() {
  common::Guarded(this, [this] {
    ADOQuery_user->setSql(QStringLiteral("SELECT * FROM \"u\" WHERE \"id\" = :id"));
    // The id is bound as a number, and -1 stands for nobody when no user is logged in.
    ADOQuery_user->bind(QStringLiteral(":id"), CurrentUserId.isEmpty() ? QVariant(qlonglong(-1)) : QVariant(CurrentUserId.toLongLong()));
    ADOQuery_user->open();
  });
  // The bound fields are read after the query has opened. When both names are empty the result is
  // a single space, so the operator's name is then not an empty string.
  Edit3->setText(DBEdit1->text() + QLatin1Char(' ') + DBEdit2->text());
  auto& s = common::Session();
  s.operatorName = Edit3->text();
  s.username = DBEdit6->text();
  s.jobCode = DBEdit7->text();
  s.userId = CurrentUserId.isEmpty() ? -1 : CurrentUserId.toLongLong();
}

void TForm1::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
  refreshUser();
  // Waits for the event loop, so that the main window's show finishes before the login window
  // covers it. LoginPending is tested again there because the login may be done by then, and the
  // timer lapses if Form8 is deleted first.
  if (LoginPending && Form8) QTimer::singleShot(0, Form8, [] { if (LoginPending) Form8->showMaximized(); });
}

// The exit's single way in, used by the caption, the button, the leaving path and closeEvent. The
// WindowsEnding object is made once and run again at each attempt.
void TForm1::StaticText12Click() {
  if (exiting_) return;
  // Every open window is left first by its own path, asking what it asks; then what the
  // program itself holds is asked about.  A «خير» anywhere keeps the program running.
  if (!ending_)
    ending_ = new app::WindowsEnding(this, [this] {
      // A true answer from askBeforeEnding holds the ending back. The function handed to it starts
      // the exit again from the top, so windows opened meanwhile are asked too.
      if (askBeforeEnding && askBeforeEnding([this] { StaticText12Click(); })) return;
      endWithoutChoice();
    });
  ending_->run();
}

QString TForm1::endingFault() const { return ending_ ? ending_->fault() : QString(); }

// Also called directly by HandleLostConnection, when the program must leave without asking.
void TForm1::endWithoutChoice() {
  if (exiting_) return;
  // Set before anything else: it stops a second ending, lets closeEvent accept the close below,
  // and keeps HandleLostConnection from taking the closed connection for a lost one.
  exiting_ = true;
  emit ending();
  // The program's windows go before its connection: none of them is painted or read
  // again over a closed connection while the program winds down.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible()) w->hide();
  // The login is released while the connection has not yet been closed here, so these two lines
  // must keep their order.
  if (Form8) Form8->releaseLogin();
  if (ADOConnection1) ADOConnection1->close();
  // With exiting_ set, closeEvent lets this through. quit() then ends the event loop in
  // RunProgram, which deletes the windows afterwards.
  close();
  qApp->quit();
}

void TForm1::closeEvent(QCloseEvent* e) {
  // Closing the main window by any path ends the program, as the exit entry does: it may
  // ask first, and the window stays until the program ends.
  if (!exiting_) {
    e->ignore();
    StaticText12Click();
    return;
  }
  QWidget::closeEvent(e);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A click on the cheque reminder hides it.
  if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease) Memo1->hide();
  // The click is not consumed: it goes on to the memo after hiding it.
  return QWidget::eventFilter(watched, event);
}

// Switches the panel alone and leaves the clinic option as it is; the next FormShow sets the panel
// by the option again.
void TForm1::Edit44DblClick() { Panel3->setVisible(!Panel3->isVisible()); }
