/*
 * Runs the staff attendance window: a person types a password, is recognised and clocks in or out,
 * while a manager opens further panels to edit staff, correct events, total worked time and print.
 * The handlers gather values from the fields and pass them to the attendance rules, whose refusals
 * are shown as messages. The person at the counter is held in counterPerson_, apart from the row
 * selected in the staff list, which the manual and reporting actions use. Typed rows are stored
 * through post handlers, and pending ones are settled before the window closes.
 */
#include "till/tform141.h"

#include <QTimer>

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QHeaderView>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "till/till_controls.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "platform/clock.h"
#include "platform/computer_name.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "common/navigator_bar.h"

TForm141* Form141 = nullptr;

namespace {

using namespace till::attendance;

using till::Button;
using till::Field;

// The question window frees itself on closing, and its answer may come after the calling method
// has returned, so callers must capture what the action needs by value.
void Confirm(QWidget* caller, std::function<void()> action) {
  auto* w = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst(std::move(action));
  w->showFor(caller);
}

// A QLabel has no clicked signal, so this filter turns a mouse release on the label into a call of
// the action. It is the label's child and goes with it, so nobody has to keep or delete it.
class LinkClick : public QObject {
 public:
  LinkClick(QLabel* link, std::function<void()> action) : QObject(link), action_(std::move(action)) {
    link->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->isEnabled()) {
      action_();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

TForm141::TForm141(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), conn_(conn) {
  common::LeaveByClose(this);  // its close is its leaving path
  setObjectName(QStringLiteral("Form141"));
  Form141 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("حضور و غياب"));
  // Both datasets must exist before build(), which hands them to the grids and the navigator
  // actions. They are the window's children; conn is only borrowed and must outlive the window.
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery2 = new db::Dataset(conn_, this);
  build();
}

TForm141::~TForm141() {
  // Cleared only when it still points here: if a second window has been created meanwhile, the
  // pointer is that window's and must survive this one's end.
  if (Form141 == this) Form141 = nullptr;
}

void TForm141::build() {
  Edit1 = Field(this, "Edit1", common::FieldKind::Latin);
  Edit1->setEchoMode(QLineEdit::Password);
  Edit1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // a "*" per character
  DBEdit1 = Field(this, "DBEdit1", common::FieldKind::Persian, true);
  Button6 = Button(this, "Button6", kEntryWord);
  Button7 = Button(this, "Button7", kExitWord);
  Edit7 = Field(this, "Edit7", common::FieldKind::Persian, true);
  Edit8 = Field(this, "Edit8", common::FieldKind::Latin, true);
  Edit9 = Field(this, "Edit9", common::FieldKind::Latin, true);
  Edit10 = Field(this, "Edit10", common::FieldKind::Persian, true);
  Button1 = Button(this, "Button1", QStringLiteral("ثبت نام پرسنل"));
  Button13 = Button(this, "Button13", QStringLiteral("بازگشت"));
  Edit14 = Field(this, "Edit14", common::FieldKind::Latin, true);
  Edit14->setText(QStringLiteral("14"));
  Edit14->hide();

  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  MaskEdit1 = Field(Panel2, "MaskEdit1", common::FieldKind::Latin);
  // Qt drops the mask's blanks from text() but keeps the separators: an untouched date reads "//"
  // and an untouched time "::", not an empty string. manual() passes both on as they are and
  // leaves the judging to Clock().
  MaskEdit1->setInputMask(QStringLiteral("9999/99/99;_"));
  MaskEdit2 = Field(Panel2, "MaskEdit2", common::FieldKind::Latin);
  MaskEdit2->setInputMask(QStringLiteral("99:99:99;_"));
  Button9 = Button(Panel2, "Button9", QStringLiteral("خروج دستي"));
  Button11 = Button(Panel2, "Button11", QStringLiteral("ورود دستي"));
  Button10 = Button(Panel2, "Button10", QStringLiteral("نمايش اسامي"));
  Edit5 = Field(Panel2, "Edit5", common::FieldKind::Latin);
  Button17 = Button(Panel2, "Button17", QStringLiteral("جستجو "));
  auto* sup = new QHBoxLayout(Panel2);
  sup->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : {static_cast<QWidget*>(new QLabel(QStringLiteral("تاريخ:"), Panel2)), static_cast<QWidget*>(MaskEdit1),
                     static_cast<QWidget*>(new QLabel(QStringLiteral("ساعت:"), Panel2)), static_cast<QWidget*>(MaskEdit2),
                     static_cast<QWidget*>(Button11), static_cast<QWidget*>(Button9), static_cast<QWidget*>(Button10),
                     static_cast<QWidget*>(new QLabel(QStringLiteral("دوره:"), Panel2)), static_cast<QWidget*>(Edit5),
                     static_cast<QWidget*>(Button17)})
    sup->addWidget(w);

  Panel3 = new QGroupBox(QStringLiteral("پرسنل"), this);
  Panel3->setObjectName(QStringLiteral("Panel3"));
  DBGrid1 = new common::DBGrid(Panel3);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, {{"COD", QStringLiteral("شيفت"), 40},
                                     {"GROH3", QStringLiteral("رمز ورود"), 80},
                                     {"GROH2", QStringLiteral("کد ملي"), 100},
                                     {"GROH1", QStringLiteral("نام و نام خانوادگي"), 180}});
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  // Staff rows are changed in the grid once the navigator put the row into edit or insert.
  DBGrid1->setCellEditing(common::CellEditing::kWhileEditing);
  DBNavigator1 = common::NavigatorBar(Panel3, "DBNavigator1",
                           {{{}, QStringLiteral("+"), {}, [this] {
                              // A list not yet read is read first. If it is still closed after
                              // that, the second isOpen() test skips the append.
                              if (!ADOQuery1->isOpen()) loadStaff();
                              common::Guarded(this, [&] { if (ADOQuery1->isOpen()) ADOQuery1->append(); });
                              DBGrid1->setFocus();
                            }},
                            {{}, QStringLiteral("-"), {}, [this] { deleteStaff(); }},
                            {{}, QStringLiteral("^"), {}, [this] { common::Guarded(this, [&] { if (ADOQuery1->recNo() >= 0) ADOQuery1->edit(); }); DBGrid1->setFocus(); }},
                            {{}, QStringLiteral("\u2713"), {}, [this] { post(ADOQuery1); }},
                            {{}, QStringLiteral("x"), {}, [this] { ADOQuery1->cancel(); }},
                            {{}, QStringLiteral("\u21bb"), {}, [this] { loadStaff(); }}});
  Button2 = Button(Panel3, "Button2", QStringLiteral("بازخواني"));
  auto* sv = new QVBoxLayout(Panel3);
  sv->addWidget(DBGrid1, 1);
  sv->addWidget(new QLabel(QStringLiteral("شيفت روزانه=0      شيفت شبانه=1"), Panel3));
  auto* sb = new QHBoxLayout;
  sb->addWidget(DBNavigator1);
  sb->addStretch(1);
  sb->addWidget(Button2);
  sv->addLayout(sb);

  Panel4 = new QGroupBox(QStringLiteral("ورود و خروج"), this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  DBGrid2 = new common::DBGrid(Panel4);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery2, {{"TAREKH", QStringLiteral("تاريخ"), 80},
                                     {"GHRO1", QStringLiteral("ساعت"), 70},
                                     {"GHRO3", QStringLiteral("کد ملي"), 100},
                                     {"GHRO2", QStringLiteral("نام و نام خانوادگي"), 160},
                                     {"B", QStringLiteral("شيفت"), 40},
                                     {"C", QStringLiteral("ورود/خروج"), 70}});
  DBGrid2->horizontalHeader()->setStretchLastSection(true);
  // Both lists show their columns whole.
  for (common::DBGrid* g : {DBGrid1, DBGrid2})
    g->setMinimumWidth(g->horizontalHeader()->length() + g->verticalHeader()->sizeHint().width() + 2 * g->frameWidth() +
                       g->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  // Events are changed directly in the grid: date, time, entry or exit; whose event it is
  // stays as the entry wrote it.
  DBGrid2->setCellEditing(common::CellEditing::kDirect, {QStringLiteral("GHRO3"), QStringLiteral("GHRO2"), QStringLiteral("B")});
  DBNavigator2 = common::NavigatorBar(Panel4, "DBNavigator2",
                           {{{}, QStringLiteral("+"), {}, [this] {
                              // The grid locks name, national code and shift, so a new event can
                              // only get them from the selected person. Without a selection there
                              // is nobody to book it on.
                              const std::optional<StaffMember> p = selectedStaff();
                              if (!p) return say(QStringLiteral("ابتدا فرد را در فهرست پرسنل انتخاب کنيد."));
                              common::Guarded(this, [&] {
                                if (!ADOQuery2->isOpen()) showEvents(p->nationalCode, Edit5->text());
                                ADOQuery2->append();
                                ADOQuery2->setValue(QStringLiteral("GHRO2"), p->name);
                                ADOQuery2->setValue(QStringLiteral("GHRO3"), p->nationalCode);
                                ADOQuery2->setValue(QStringLiteral("B"), p->shift);
                              });
                              DBGrid2->setFocus();
                            }},
                            {{}, QStringLiteral("-"), {}, [this] { deleteEvent(); }},
                            {{}, QStringLiteral("^"), {}, [this] { common::Guarded(this, [&] { if (ADOQuery2->recNo() >= 0) ADOQuery2->edit(); }); DBGrid2->setFocus(); }},
                            {{}, QStringLiteral("\u2713"), {}, [this] { post(ADOQuery2); }},
                            {{}, QStringLiteral("x"), {}, [this] { ADOQuery2->cancel(); }},
                            {{}, QStringLiteral("\u21bb"), {}, [this] { showAllEvents(); }}});
  Button4 = Button(Panel4, "Button4", QStringLiteral("بازخواني"));
  Edit12 = Field(Panel4, "Edit12", common::FieldKind::Latin, true);
  Edit12->setMinimumWidth(Edit12->fontMetrics().horizontalAdvance(QStringLiteral("9999:59:59")) + 12);
  Button3 = Button(Panel4, "Button3", QStringLiteral("محاسبه کارکرد"));
  Button5 = Button(Panel4, "Button5", QStringLiteral("چاپ"));
  auto* ev = new QVBoxLayout(Panel4);
  ev->addWidget(DBGrid2, 1);
  auto* eb = new QHBoxLayout;
  for (QWidget* w : {DBNavigator2, static_cast<QWidget*>(Button4)}) eb->addWidget(w);
  eb->addStretch(1);
  eb->addWidget(new QLabel(QStringLiteral("کارکرد:"), Panel4));
  for (QWidget* w : {static_cast<QWidget*>(Edit12), static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button5)})
    eb->addWidget(w);
  ev->addLayout(eb);

  auto* page = new QVBoxLayout(this);
  auto* counterRow = new QHBoxLayout;
  counterRow->addWidget(new QLabel(QStringLiteral("رمز ورود"), this));
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(Button6),
                     static_cast<QWidget*>(Button7), static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8),
                     static_cast<QWidget*>(Edit9), static_cast<QWidget*>(Edit10)})
    counterRow->addWidget(w);
  page->addLayout(counterRow);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button1);
  buttons->addWidget(Button13);
  buttons->addStretch(1);
  page->addLayout(buttons);
  page->addWidget(Panel2);
  auto* areas = new QHBoxLayout;
  areas->addWidget(Panel3, 2);
  areas->addWidget(Panel4, 3);
  page->addLayout(areas, 1);

  // The window starts as the counter's password row and two buttons. recognise() brings out the
  // name and the clock buttons, showLast() the four fields of the last event, and Button1Click()
  // the three panels.
  for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(Button6), static_cast<QWidget*>(Button7),
                     static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8), static_cast<QWidget*>(Edit9),
                     static_cast<QWidget*>(Edit10), Panel2, Panel3, Panel4})
    w->hide();

  common::OnEnter(Edit1, [this] { recognise(); });
  connect(Button6, &QPushButton::clicked, this, [this] { counter(ClockKind::kEntry); });
  connect(Button7, &QPushButton::clicked, this, [this] { counter(ClockKind::kExit); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
  common::EnterMovesTo(MaskEdit1, MaskEdit2);
  connect(Button11, &QPushButton::clicked, this, [this] { manual(ClockKind::kEntry); });
  connect(Button9, &QPushButton::clicked, this, [this] { manual(ClockKind::kExit); });
  // The staff read again once a row still typed is stored (or dropped after its question).
  connect(Button10, &QPushButton::clicked, this, [this] { common::SettleRows(this, {ADOQuery1}, [this] { loadStaff(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { common::SettleRows(this, {ADOQuery1}, [this] { loadStaff(); }); });
  connect(Button17, &QPushButton::clicked, this, [this] { Button17Click(); });
  common::OnEnter(Edit5, [this] { Button17Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { showAllEvents(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  wireEditing();
  keys_ = new common::FunctionKeys(this);
  keys_->bindAction(Qt::Key_F9, [this] { close(); });
  resize(1000, 600);
}

void TForm141::say(const QString& sentence, std::function<void()> then) {
  common::ShowMessage(this, sentence, QStringLiteral("ادامه"), std::move(then));
}

// The window takes the size of what it shows, within the screen, centred on it.
void TForm141::fitOnScreen() {
  adjustSize();
  const QSize room = common::ScreenRoom();
  const QFontMetrics fm(font());
  // Wide enough for its caption (and the program's name after it) in the title bar.
  const int least = fm.horizontalAdvance(QStringLiteral("M")) * 40;
  // The lower limit is itself cut to the screen, as qBound needs a minimum no greater than its
  // maximum. If the least width is 480 and the room 1280, a content width of 300 becomes 480 and
  // one of 1500 becomes 1280; with only 400 of room, both become 400.
  resize(qBound(qMin(least, room.width()), width(), room.width()), qMin(height(), room.height()));
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                       : QRect(QPoint(0, 0), room);
  move(screen.x() + (screen.width() - width()) / 2, screen.y() + qMax(0, (room.height() - height()) / 2));
}

void TForm141::openFromMainWindow() {
  fitOnScreen();
  show();
  raise();
  activateWindow();
  Edit1->setFocus();
}

void TForm141::closeEvent(QCloseEvent* e) {
  // A row still typed into a list is stored first; a refused one goes only after "بله"
  // ("خير" keeps the window open on it).
  const auto pending = [](const db::Dataset* ds) {
    return ds->isOpen() && (ds->state() == db::Dataset::Edit || ds->state() == db::Dataset::Insert);
  };
  if (pending(ADOQuery1) || pending(ADOQuery2)) {
    e->ignore();
    // This close is refused and asked for again once the rows are settled. The zero timer leaves
    // the second close() to the event loop, so it runs after the handler now at work has ended;
    // with no row pending it then goes on to the lines below.
    common::SettleRows(this, {ADOQuery1, ADOQuery2}, [this] { QTimer::singleShot(0, this, [this] { close(); }); });
    return;
  }
  // The same window is shown again next time, so the manager's panels are put away here; otherwise
  // they would stand open to whoever opens it next.
  Button13Click();
  QWidget::closeEvent(e);
  if (onClosed) onClosed();
}

// Looks up the person by the typed password and offers the buttons CounterChoice() picks from the
// person's shift and the number of their events today. The person is kept in counterPerson_ for
// counter().
void TForm141::recognise() {
  std::optional<StaffMember> p;
  if (!common::Guarded(this, [&] { p = FindStaffByPassword(*conn_, Edit1->text()); })) return;
  if (!p) {
    // Whoever was recognised before is no longer at the counter: nobody is clocked in or
    // out with a password that was not recognised.
    counterPerson_.reset();
    for (QWidget* w : {static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(Button6), static_cast<QWidget*>(Button7)})
      w->hide();
    Edit1->clear();
    return say(QStringLiteral("رمز ورود شناخته نشد."));
  }
  counterPerson_ = p;
  DBEdit1->setText(p->name);
  DBEdit1->show();
  int n = 0;
  if (!common::Guarded(this, [&] { n = EventsOn(*conn_, p->nationalCode, common::Session().today); })) return;
  const CounterButtons b = CounterChoice(p->shift, n);
  Button6->setVisible(b.entry);
  Button7->setVisible(b.exit);
  if (b.entry) Button6->setFocus();
  else if (b.exit) Button7->setFocus();
}

void TForm141::showLast(const std::optional<Event>& last) {
  Edit7->setText(last ? last->name : QString());
  Edit8->setText(last ? last->time : QString());
  Edit9->setText(last ? last->date : QString());
  Edit10->setText(last ? MarkWord(last->mark) : QString());
  for (QLineEdit* e : {Edit7, Edit8, Edit9, Edit10}) e->show();
}

// Books the recognised person's entry or exit with the session's date and the clock's time. A
// refusal leaves the buttons and the person as they are, so another choice can be made without
// typing the password again.
void TForm141::counter(ClockKind kind) {
  if (!counterPerson_) return;
  ClockResult r;
  const QString now = platform::Now().time().toString(QStringLiteral("hh:mm:ss"));
  if (!common::Guarded(this, [&] { r = Clock(*conn_, *counterPerson_, kind, common::Session().today, now); })) return;
  if (!r.ok()) return say(r.message);
  showLast(r.last);
  Button6->hide();
  Button7->hide();
  Edit1->clear();
  // After an entry the name stays on view and counterPerson_ stays set, but with both buttons
  // hidden nothing more can be booked until recognise() runs again. An exit drops both.
  if (kind == ClockKind::kExit) {
    DBEdit1->hide();
    counterPerson_.reset();
  }
  Edit1->setFocus();
}

void TForm141::Button1Click() {
  // Only this method shows the three panels, so another way of opening them would have to make the
  // same test.
  if (!common::Session().isManager()) return say(QStringLiteral("اين بخش فقط با کد مديريت باز مي شود."));
  // The staff list is read as the registration opens: a person added first thing is
  // added to it and stored.
  loadStaff();
  Panel2->show();
  Panel3->show();
  Panel4->show();
  // Called after the panels are shown, since the layout counts visible widgets only and the window
  // would otherwise keep the counter's size.
  fitOnScreen();
  MaskEdit1->setFocus();
}

void TForm141::Button13Click() {
  for (QWidget* w : {static_cast<QWidget*>(Panel2), static_cast<QWidget*>(Panel3), static_cast<QWidget*>(Panel4),
                     static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8), static_cast<QWidget*>(Edit9),
                     static_cast<QWidget*>(Edit10)})
    w->hide();
  fitOnScreen();
}

// Reads the whole staff list, people of the same name in the order of their keys, so that they
// keep a steady place between readings.
void TForm141::loadStaff(qint64 goTo) {
  common::Guarded(this, [&] {
    ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"HOZOR1\" ORDER BY \"GROH1\", \"PRIMAR\""));
    ADOQuery1->setKeyTable(QStringLiteral("HOZOR1"), QStringLiteral("PRIMAR"));
    ADOQuery1->open();
    // The return leaves only the guarded lambda, with the cursor on the wanted row. A key that is
    // not found runs off the end, and first() below goes back to the top, as it does for a
    // negative goTo.
    if (goTo >= 0)
      for (bool ok = ADOQuery1->first(); ok; ok = ADOQuery1->next())
        if (ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong() == goTo) return;
    ADOQuery1->first();
  });
}

// The person on the staff list's current row as a copy, or nothing when the list is closed, has no
// current row or stands on a row being inserted, which has no key yet. Callers test the result
// before acting on a person.
std::optional<StaffMember> TForm141::selectedStaff() const {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0 || ADOQuery1->state() == db::Dataset::Insert) return std::nullopt;
  return StaffMember{ADOQuery1->value(QStringLiteral("PRIMAR")).toLongLong(), ADOQuery1->text(QStringLiteral("GROH1")),
                     ADOQuery1->text(QStringLiteral("GROH2")), ADOQuery1->text(QStringLiteral("GROH3")),
                     ADOQuery1->text(QStringLiteral("COD"))};
}

namespace {
// The column as it was read, not as typed since, in display text. The post handlers use it to tell
// the rules what the user saw before changing the row.
QString Read(const db::Dataset& ds, const char* column) {
  return db::Dataset::displayText(ds.readValue(QLatin1String(column)));
}
}  // namespace

// The grids' rows are written by the attendance rules, as the counter's and the manual
// entries are: a refusal keeps the row pending with the typed values, to be corrected.
void TForm141::wireEditing() {
  ADOQuery1->setWritable(true);
  // Turns the pending row into a StaffMember and leaves the writing to SaveStaff(). A new row goes
  // with key -1 and no seen copy; a changed one goes with its key and the values as read, so that
  // SaveStaff() knows what the change was based on.
  ADOQuery1->setPostHandler([this](const db::Dataset& ds) -> QVariant {
    const bool added = ds.state() == db::Dataset::Insert;
    const StaffMember typed{added ? -1 : ds.value(QStringLiteral("PRIMAR")).toLongLong(), ds.text(QStringLiteral("GROH1")),
                            ds.text(QStringLiteral("GROH2")), ds.text(QStringLiteral("GROH3")),
                            ds.text(QStringLiteral("COD")).trimmed()};
    const StaffMember seen{typed.key, Read(ds, "GROH1"), Read(ds, "GROH2"), Read(ds, "GROH3"), Read(ds, "COD")};
    const SaveResult r = SaveStaff(*conn_, typed, added ? nullptr : &seen);
    // Throwing is how the handler refuses: post() does not complete and Guarded() returns false to
    // its caller.
    if (!r.saved()) throw db::RowRefused(r.message);
    return r.key;
  });
  ADOQuery2->setWritable(true);
  ADOQuery2->setPostHandler([this](const db::Dataset& ds) -> QVariant {
    const bool added = ds.state() == db::Dataset::Insert;
    const Event typed{added ? -1 : ds.value(QStringLiteral("PRIMAR")).toLongLong(), ds.text(QStringLiteral("TAREKH")),
                      ds.text(QStringLiteral("GHRO1")), ds.text(QStringLiteral("GHRO2")), ds.text(QStringLiteral("GHRO3")),
                      ds.text(QStringLiteral("B")), ds.text(QStringLiteral("C"))};
    // Only date, time and the entry or exit mark are filled in, the three columns the grid lets
    // the user change; name, national code and shift stay empty here.
    const Event seen{typed.key, Read(ds, "TAREKH"), Read(ds, "GHRO1"), {}, {}, {}, Read(ds, "C")};
    // The event's row carries its own name, national code and shift, so the person is put together
    // from it and the staff list need not be open.
    const StaffMember person{-1, typed.name, typed.nationalCode, {}, typed.shift};
    const SaveResult r = SaveEvent(*conn_, typed, person, added ? nullptr : &seen);
    if (!r.saved()) throw db::RowRefused(r.message);
    return r.key;
  });
}

void TForm141::post(db::Dataset* ds) {
  if (!ds->isOpen()) return;  // nothing typed into a list not yet read
  if (!common::Guarded(this, [&] { ds->post(); })) return;
  // Read again: the stored values (Latin digits, the markers in words) show.
  common::Guarded(this, [&] { ds->refresh(); });
}

void TForm141::deleteStaff() {
  const std::optional<StaffMember> p = selectedStaff();
  if (!p) return;
  // The person as the list shows the row: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery1->listedRow();
  // The lambda carries the key and the listed values from the moment of asking, so moving the
  // cursor while the question is open does not change which person is deleted.
  Confirm(this, [this, key = p->key, listed] {
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = DeleteStaff(*conn_, key, listed); })) return;
    if (deleted) loadStaff();
    else say(db::Dataset::kRowChangedElsewhere, [this] { loadStaff(); });  // read again once that is read
  });
}

void TForm141::deleteEvent() {
  if (!ADOQuery2->isOpen() || ADOQuery2->recNo() < 0 || ADOQuery2->state() == db::Dataset::Insert) return;
  // The event as the list shows it: deleted only while the row still holds that.
  const db::RowValues row = ADOQuery2->listedRow();
  const auto text = [&row](const char* column) { return db::Dataset::displayText(row.value(QLatin1String(column))); };
  const Event listed{ADOQuery2->value(QStringLiteral("PRIMAR")).toLongLong(), text("TAREKH"), text("GHRO1"),
                     text("GHRO2"), text("GHRO3"), text("B"), text("C")};
  Confirm(this, [this, listed] {
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = DeleteEvent(*conn_, listed); })) return;
    // Opening again uses the statement and bindings readEvents() set last, so the list keeps the
    // person and period it showed.
    const auto reread = [this] { common::Guarded(this, [&] { ADOQuery2->open(); }); };
    if (deleted) reread();
    else say(db::Dataset::kRowChangedElsewhere, reread);  // read again once that is read
  });
}

// Books an entry or exit for the selected person through the same Clock() as the counter, but with
// the typed date and time. A refusal sends the focus back to the date once its message is
// answered.
void TForm141::manual(ClockKind kind) {
  const std::optional<StaffMember> p = selectedStaff();
  if (!p) return say(QStringLiteral("ابتدا فرد را در فهرست پرسنل انتخاب کنيد."));
  ClockResult r;
  if (!common::Guarded(this, [&] { r = Clock(*conn_, *p, kind, MaskEdit1->text(), MaskEdit2->text()); })) return;
  if (!r.ok()) {
    common::ShowMessage(this, r.message, QStringLiteral("اصلاح"), [this] { MaskEdit1->setFocus(); });
    return;
  }
  showLast(r.last);
  // The period is the date of the last event and not the text of Edit5, so the entry just booked
  // is looked up by its own day.
  if (r.last) showEvents(p->nationalCode, r.last->date);
}

void TForm141::showEvents(const QString& nationalCode, const QString& period) {
  openEvents(PeriodEventsShown(nationalCode, period));
}

void TForm141::showAllEvents() { openEvents(AllEventsShown()); }

// The statement is captured by value, because the reading may have to wait for the answer to a
// question about a pending row. Both showEvents() and showAllEvents() come through here.
void TForm141::openEvents(const till::TillStatement& s) {
  // An event still typed is stored first (or dropped after its question).
  common::SettleRows(this, {ADOQuery2}, [this, s] { readEvents(s); });
}

void TForm141::readEvents(const till::TillStatement& s) {
  common::Guarded(this, [&] {
    ADOQuery2->setSql(s.sql);
    // The statement before may have bound other names, so its values are dropped first.
    ADOQuery2->clearBindings();
    for (const auto& [name, value] : s.binds) ADOQuery2->bind(name, value);
    ADOQuery2->setKeyTable(QStringLiteral("HOZOR"), QStringLiteral("PRIMAR"));
    ADOQuery2->open();
    ADOQuery2->last();
  });
}

void TForm141::Button17Click() {
  const std::optional<StaffMember> p = selectedStaff();
  if (!p || Edit5->text().trimmed().isEmpty()) return;
  showEvents(p->nationalCode, Edit5->text());
}

void TForm141::Button3Click() {
  const std::optional<StaffMember> p = selectedStaff();
  if (!p) return say(QStringLiteral("ابتدا فرد را در فهرست پرسنل انتخاب کنيد."));
  WorkedTime w;
  if (!common::Guarded(this, [&] { w = ComputeWorkedTime(*conn_, p->nationalCode, Edit5->text()); })) return;
  // A period that cannot be totalled empties the total and puts the events of the odd day on view,
  // so the user sees what the message is about. The empty total also stops Button5Click() from
  // printing.
  if (!w.ok()) {
    Edit12->clear();
    showEvents(p->nationalCode, w.oddDay);
    return say(w.message);
  }
  Edit12->setText(SecondsToHMS(w.seconds));
  showEvents(p->nationalCode, Edit5->text());
}

void TForm141::Button5Click() {
  // The print computes the total of exactly the person and period it prints.
  Button3Click();
  if (Edit12->text().isEmpty() || !Form69) return;
  printing::ReportRequest req;
  // The report's code comes from the hidden Edit14, the total travels as the header value S, and
  // the rows are those of the event list itself.
  req.code(QStringLiteral("Form141.Edit14"), Edit14->text())
      .header(QStringLiteral("s"), {{QStringLiteral("S"), Edit12->text()}})
      .data(QStringLiteral("Form141.ADOQuery2"), ADOQuery2)
      .owner(common::Session().userId)
      .connection(conn_);
  const printing::ReportShowResult r = Form69->showReport(req);
  if (!r) say(QStringLiteral("گزارش باز نشد: %1").arg(r.error));
}

namespace till {

// Makes a label open the attendance window. Form141 is looked up at each click, so the window may
// be created after the link is wired; while there is none, a click does nothing.
void WireAttendanceLink(QLabel* link, QWidget* mainWindow) {
  link->setEnabled(true);
  link->setCursor(Qt::PointingHandCursor);
  new LinkClick(link, [mainWindow] {
    if (!Form141) return;
    const QString station = db::SiteSetting(QStringLiteral("PHARMACY_ATTENDANCE_WORKSTATION")).trimmed().toUpper();
    // An unset workstation name lets nobody in by computer. Otherwise case and the setting's outer
    // blanks do not count: a setting of " pc1 " matches a computer named PC1. A manager may open
    // the window from any computer.
    const bool here = !station.isEmpty() && station == platform::ComputerName().toUpper();
    if (!common::Session().isManager() && !here) return;
    mainWindow->setEnabled(false);
    // Set before the window opens, since closeEvent() calls it to undo the disabling above;
    // without it the main window would stay locked after the close.
    Form141->onClosed = [mainWindow] { mainWindow->setEnabled(true); };
    Form141->openFromMainWindow();
  });
}

}  // namespace till
