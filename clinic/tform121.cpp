/*
 * Keeps the register of patient files: the entry fields serve for registering a file, searching
 * and correcting one, and the list below shows what was last found. typed() and showFile() carry a
 * whole record between the fields and clinic::PatientFile, while the clinic functions do the
 * database work under common::Guarded. A window is either browsing or correcting one file;
 * setMode() swaps the keys, and the key and values read by Button5Click wait for Button10Click.
 * Refusals come back as a FileResult, which refuse() turns into a red field or a message.
 * Button13Click reads the current file again and passes it to onHandOver.
 */
#include "clinic/tform121.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "clinic/core/admissions.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/window_owner.h"
#include "db/dataset.h"

TForm121* Form121 = nullptr;

namespace {

// The usual background of the fields, and the red that refuse() gives a required field left empty.
const QColor kFieldColour(244, 244, 244);
const QColor kMissingColour(255, 0, 0);

// Both roles are set because line and text edits draw their background with Base, while a combo
// box that takes no typing draws with Button. Starting from the widget's own palette keeps its
// other colours.
void Paint(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  w->setPalette(p);
}

}  // namespace

// The order matters: buildEntry() and buildKeys() create the controls that wireKeys() and
// setMode() use, so those two come last.
TForm121::TForm121(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form121"));
  setWindowTitle(QStringLiteral(" "));  // the window has no caption
  common::ApplyFormStyle(this);
  files_ = new db::Dataset(conn_, this);
  // PRIMAR is the row key that currentKey() reads and that correction, deletion and hand-over use.
  files_->setKeyTable(clinic::kFileTable, QStringLiteral("PRIMAR"));
  insurers_ = new db::Dataset(conn_, this);

  auto* grid = new QGridLayout(this);
  auto* entry = common::parts::Frame(this, QStringLiteral("Panel1"));
  buildEntry(entry);
  auto* keys = common::parts::Frame(this, QStringLiteral("Panel2"));
  buildKeys(keys);
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Each column is a field name, a caption and a width. PRIMAR has no column here, yet a query
  // opened in files_ must return it, or currentKey() finds no row to work on.
  DBGrid1->setDataSource(
      files_, {{QStringLiteral("SHOMARHPARVANDEH"), QStringLiteral("ش پرونده"), 130},
               {QStringLiteral("NAME"), QStringLiteral("نام"), 100},
               {QStringLiteral("FAMILI"), QStringLiteral("نام خانوادگي"), 150},
               {QStringLiteral("NOEFROSH"), QStringLiteral("سازمان بيمه گر"), 250},
               {QStringLiteral("TAREKHPARVANDEH"), QStringLiteral("تاريخ تشکيل پرونده"), 125},
               {QStringLiteral("SEREAL"), QStringLiteral("ش دفترچه بيمه"), 150},
               {QStringLiteral("JANS"), QStringLiteral("جنسيت"), 40},
               {QStringLiteral("CODMELI"), QStringLiteral("کدملي"), 130},
               {QStringLiteral("SHOMARESHENASNAME"), QStringLiteral("ش شناسنامه"), 100},
               {QStringLiteral("FATHER"), QStringLiteral("نام پدر"), 100},
               {QStringLiteral("TAVALOD"), QStringLiteral("تاريخ تولد"), 125},
               {QStringLiteral("TELEFON"), QStringLiteral("ش تلفن"), 150},
               {QStringLiteral("HAMRA"), QStringLiteral("ش همراه"), 150},
               {QStringLiteral("EMAIL"), QStringLiteral("ايميل"), 500},
               {QStringLiteral("ADRES"), QStringLiteral("آدرس"), 2000},
               {QStringLiteral("A1"), QStringLiteral("ساير"), 200}});
  grid->addWidget(entry, 0, 0);
  grid->addWidget(keys, 1, 0);
  grid->addWidget(DBGrid1, 2, 0);
  grid->setRowStretch(2, 1);
  buildOverlays();
  wireKeys();
  // Hides the two correction keys, which share grid cells with the first two browsing keys.
  setMode(Mode::kBrowse);
  // The designed size, not scaled to the screen, centred on it.
  setFixedSize(777, 536);
  // rect() already has the fixed size here, so this must follow setFixedSize. On a free area of
  // 1920 by 1040 at the origin the centres are (959, 519) and (388, 267), and the window goes to
  // (571, 252).
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

// Creates the controls first, then places them, then links them by Enter and adds the focus hooks;
// the later steps use the pointers set by the earlier ones.
void TForm121::buildEntry(QWidget* area) {
  auto* g = new QGridLayout(area);
  g->setContentsMargins(6, 4, 6, 4);
  g->setVerticalSpacing(3);
  using common::FieldKind;
  // The name given here becomes more than a label: control() compares object names to find the
  // field that a refusal speaks of, so renaming a field breaks that link.
  auto field = [&](const char* name, FieldKind kind) {
    return common::parts::Field(area, QLatin1String(name), kFieldColour, kind);
  };
  auto date = [&](const char* name) { return common::parts::DateField(area, QLatin1String(name), kFieldColour); };
  // The file number is typed with the Persian layout, as the receptionists are used to;
  // its digits are read as Latin ones.
  Edit1 = field("Edit1", FieldKind::Persian);
  MaskEdit1 = date("MaskEdit1");
  Edit2 = field("Edit2", FieldKind::Persian);
  Edit3 = field("Edit3", FieldKind::Persian);
  // Filled by takeInsurer() or showFile(), not by typing, so typed() sends an insurer that came
  // from the list or from a stored file.
  Edit7 = common::parts::ReadOnly(field("Edit7", FieldKind::Persian));
  Button4 = common::parts::EnterButton(area, QStringLiteral("Button4"), QStringLiteral("نام سازمان بيمه گر"));
  Edit4 = field("Edit4", FieldKind::Latin);
  ComboBox1 = new QComboBox(area);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItems({clinic::kWoman, clinic::kMan});
  // No choice at first: currentText() is then empty, and typed() reports the sex as not given
  // instead of taking the first item.
  ComboBox1->setCurrentIndex(-1);
  common::InstallField(ComboBox1, FieldKind::Plain, kFieldColour);
  Edit6 = field("Edit6", FieldKind::Latin);
  Edit5 = field("Edit5", FieldKind::Latin);
  Edit9 = field("Edit9", FieldKind::Persian);
  MaskEdit2 = date("MaskEdit2");
  Edit8 = field("Edit8", FieldKind::Latin);
  Edit10 = field("Edit10", FieldKind::Latin);
  Edit12 = field("Edit12", FieldKind::Persian);
  Edit11 = field("Edit11", FieldKind::Latin);
  Memo1 = new QPlainTextEdit(area);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Tab goes on to the next control instead of putting a tab character into the address.
  Memo1->setTabChangesFocus(true);
  // Two lines of text and 12 pixels more: a font 16 pixels high gives 44.
  Memo1->setFixedHeight(Memo1->fontMetrics().height() * 2 + 12);
  common::InstallField(Memo1, FieldKind::Persian, kFieldColour);
  // The address is the file's ADRES: typed or pasted, it stops at its width.
  common::LimitToColumn(Memo1, QStringLiteral("PARVANDEH"), QStringLiteral("ADRES"), QStringLiteral("آدرس"));
  Edit13 = common::parts::ReadOnly(field("Edit13", FieldKind::Latin));
  // Holds typing to digits, blanks and dots. It does not judge the number: StoreLastFileNumber
  // does that and answers with a sentence when it refuses.
  Edit13->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 .]*")), Edit13));
  CheckBox1 = new QCheckBox(QStringLiteral("شماره پرونده اتوماتيک"), area);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

  const QString dateWidth = QStringLiteral("9999/99/99__");
  // Measured with each field's own font, as a full date of ten characters and two more, so the
  // date is not cut when the columns get narrow.
  for (QLineEdit* d : {MaskEdit1, MaskEdit2}) d->setMinimumWidth(d->fontMetrics().horizontalAdvance(dateWidth));

  // Three pairs of caption and field a row, read from the right.
  auto put = [&](int row, int pair, QWidget* caption, QWidget* w, int span = 1) {
    // Pair p takes columns 2p and 2p + 1, so pair 2 lies in columns 4 and 5. The address, pair 1
    // with a span of 3, runs over columns 3 to 5.
    g->addWidget(caption, row, pair * 2);
    g->addWidget(w, row, pair * 2 + 1, 1, span);
  };
  auto label = [&](const char* text) { return new QLabel(QString::fromUtf8(text), area); };
  put(0, 0, label("شماره پرونده:"), Edit1);
  put(0, 1, label("تاريخ تشکيل پرونده:"), MaskEdit1);
  put(0, 2, label("شماره آخرين پرونده:"), Edit13);
  put(1, 0, label("نام:"), Edit2);
  put(1, 1, label("نام خانوادگي:"), Edit3);
  put(1, 2, Button4, Edit7);
  put(2, 0, label("شماره سريال دفترچه بيمه:"), Edit4);
  put(2, 1, label("جنسيت:"), ComboBox1);
  put(2, 2, label("کد ملي:"), Edit6);
  put(3, 0, label("شماره شناسنامه:"), Edit5);
  put(3, 1, label("نام پدر:"), Edit9);
  put(3, 2, label("تاريخ تولد:"), MaskEdit2);
  put(4, 0, label("شماره تلفن:"), Edit8);
  put(4, 1, label("شماره همراه:"), Edit10);
  put(4, 2, label("ساير:"), Edit12);
  put(5, 0, label(" ايميل:"), Edit11);
  put(5, 1, label("آدرس:"), Memo1, 3);
  g->addWidget(CheckBox1, 6, 4, 1, 2);
  // The odd columns hold the fields; they share the spare width and the captions keep theirs.
  for (int c : {1, 3, 5}) g->setColumnStretch(c, 1);

  // The order is the path of Enter. The same list serves control() and the hooks that restore the
  // colour, so a new field of the file belongs here too. Edit7 is left out because it takes no
  // typing, and is handled apart in each of those places.
  inputs_ = {Edit1, MaskEdit1, Edit2, Edit3, Button4, Edit4, ComboBox1, Edit6,
             Edit5, Edit9, MaskEdit2, Edit8, Edit10, Edit12, Edit11, Memo1};
  // Enter follows the fields; the insurer's button opens its list, whose choice goes on
  // to the booklet serial; the address goes back to the file number.
  for (size_t i = 0; i + 1 < inputs_.size(); ++i) {
    if (inputs_[i] == Button4) continue;
    QWidget* next = inputs_[i + 1];
    // The pointer is captured by value, since the lambda runs long after the loop variable is
    // gone.
    common::OnEnter(inputs_[i], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  }
  common::OnEnter(Memo1, [this] { Edit1->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  // The insurer is chosen from the list only.
  common::OnEnter(Edit7, [this] { common::ClickButton(Button4); }, [] { return true; });
  // A field turned red for being empty takes its colour back when left.
  for (QWidget* w : inputs_) {
    if (w == Button4) continue;
    new common::parts::EventHook(w, [w](QEvent* e) {
      // Focus is also lost when another window becomes active, so the red goes then too, even if
      // the field is still empty.
      if (e->type() == QEvent::FocusOut) Paint(w, kFieldColour);
      return false;
    });
  }
  // Edit7 is not in inputs_, but control() can return it and refuse() can turn it red, so it needs
  // a hook of its own.
  new common::parts::EventHook(Edit7, [this](QEvent* e) {
    if (e->type() == QEvent::FocusOut) Paint(Edit7, kFieldColour);
    return false;
  });

  connect(Button4, &QPushButton::clicked, this, &TForm121::Button4Click);
  // Listens to clicked, not toggled: the setChecked() in readNumbering() emits no click, so
  // reading the setting does not write it back.
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
    // Only the manager's choice is kept; for the others it holds until the window is shown again.
    if (common::Session().isManager())
      common::Guarded(this, [&] { clinic::StoreAutomaticNumbering(*conn_, on); });
  });
  // The manager may set the last file number: writable while the manager is in it,
  // stored on leaving.
  new common::parts::EventHook(Edit13, [this](QEvent* e) {
    // For anyone but the manager the field keeps the read-only state it was built with.
    if (!common::Session().isManager()) return false;
    if (e->type() == QEvent::FocusIn) {
      Edit13->setReadOnly(false);
    } else if (e->type() == QEvent::FocusOut && !Edit13->isReadOnly()) {
      // Locked before storing, so a further loss of focus, for instance to the message below,
      // finds it read-only and does not store again.
      Edit13->setReadOnly(true);
      QString refused;
      common::Guarded(this, [&] { refused = clinic::StoreLastFileNumber(*conn_, Edit13->text()); });
      // Shows what the database now holds: after a refusal the typed number gives way to the
      // stored one before the message appears.
      common::Guarded(this, [&] { Edit13->setText(QString::number(clinic::ReadFileNumbering(*conn_).last)); });
      if (!refused.isEmpty()) common::ShowMessage(this, refused);
    }
    return false;
  });
}

void TForm121::buildKeys(QWidget* area) {
  auto* h = new QGridLayout(area);
  h->setContentsMargins(4, 2, 4, 2);
  auto key = [&](const char* name, const char* caption) {
    return common::parts::EnterButton(area, QLatin1String(name), QString::fromUtf8(caption));
  };
  Button2 = key("Button2", "F1 ثبت پرونده");
  Button1 = key("Button1", "F4 جستجوي پرونده");
  Button5 = key("Button5", "بازبيني وويرايش مشخصات پرونده");
  Button3 = key("Button3", "حذف پرونده");
  Button6 = key("Button6", "گزارش");
  Button16 = key("Button16", "پاک کردن نوشته ها");
  Button13 = key("Button13", "F5 نوبت دهي");
  Button11 = key("Button11", "F7 اسناد");
  Button14 = key("Button14", "F9 بازگشت");
  Button10 = key("Button10", "ثبت ويرايش");
  Button15 = key("Button15", "بازگشت");
  // These are the keys setMode() shows while browsing; their order here is their order on the
  // screen.
  browseKeys_ = {Button2, Button1, Button5, Button3, Button6, Button16, Button13, Button11, Button14};
  int i = 0;
  for (QPushButton* b : browseKeys_) {
    // Five to a row: Button16, at index 5, opens the second row, and Button14, at index 8, stands
    // in row 1, column 3.
    h->addWidget(b, i / 5, i % 5);
    ++i;
  }
  // These lie in the same cells as Button2 and Button1. That works because setMode() never shows
  // both sets together.
  h->addWidget(Button10, 0, 0);
  h->addWidget(Button15, 0, 1);
  connect(Button2, &QPushButton::clicked, this, &TForm121::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm121::Button1Click);
  connect(Button5, &QPushButton::clicked, this, &TForm121::Button5Click);
  connect(Button3, &QPushButton::clicked, this, &TForm121::Button3Click);
  connect(Button6, &QPushButton::clicked, this, &TForm121::Button6Click);
  connect(Button16, &QPushButton::clicked, this, &TForm121::Button16Click);
  connect(Button13, &QPushButton::clicked, this, &TForm121::Button13Click);
  connect(Button11, &QPushButton::clicked, this, [this] {
    Panel3->show();
    Panel3->raise();
    Button12->setFocus(Qt::OtherFocusReason);
  });
  connect(Button14, &QPushButton::clicked, this, [this] { close(); });
  connect(Button10, &QPushButton::clicked, this, &TForm121::Button10Click);
  connect(Button15, &QPushButton::clicked, this, &TForm121::Button15Click);
}

// The insurer list and the documents panel stay outside the grid layout, at fixed places that fit
// the fixed window size. They start hidden and are raised when shown, so they cover the file list
// without moving it.
void TForm121::buildOverlays() {
  // The insurer list lies over the files' list while a choice is made.
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(insurers_, {{QStringLiteral("NOF"), QStringLiteral("نام سازمان بيمه گر"), 280}});
  DBGrid2->setGeometry(12, 200, 320, 300);
  DBGrid2->hide();
  common::OnEnter(DBGrid2, [this] { takeInsurer(); }, [] { return true; });
  // Esc leaves without a choice: Edit7 keeps the insurer it had.
  common::OnEsc(DBGrid2, [this] {
    DBGrid2->hide();
    Button4->setFocus(Qt::OtherFocusReason);
  });
  connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { takeInsurer(); });

  // The documents panel: its three keys have no work in this window.
  Panel3 = common::parts::Frame(this, QStringLiteral("Panel3"));
  // A child frame paints no background by default, and the file list would show through it.
  Panel3->setAutoFillBackground(true);
  auto* v = new QVBoxLayout(Panel3);
  Button7 = common::parts::EnterButton(Panel3, QStringLiteral("Button7"), QStringLiteral("ذخيره سازي اسناد"));
  Button8 = common::parts::EnterButton(Panel3, QStringLiteral("Button8"), QStringLiteral("بازبيني اسناد"));
  Button9 = common::parts::EnterButton(Panel3, QStringLiteral("Button9"), QStringLiteral("حذف سند"));
  Button12 = common::parts::EnterButton(Panel3, QStringLiteral("Button12"), QStringLiteral("بازگشت"));
  for (QPushButton* b : {Button7, Button8, Button9, Button12}) v->addWidget(b);
  Panel3->setGeometry(250, 220, 280, 180);
  Panel3->hide();
  connect(Button12, &QPushButton::clicked, this, [this] {
    Panel3->hide();
    Edit1->setFocus(Qt::OtherFocusReason);
  });
}

void TForm121::wireKeys() {
  // The bindings below copy the button pointers at once, so buildKeys() must have run before.
  keys_ = new common::FunctionKeys(this);
  keys_->bind(Qt::Key_F1, {{nullptr, Button2}});
  keys_->bind(Qt::Key_F4, {{nullptr, Button1}});
  keys_->bind(Qt::Key_F7, {{nullptr, Button11}});
  keys_->bind(Qt::Key_F9, {{nullptr, Button14}});
  // The hand-over works in both states.
  keys_->bindAction(Qt::Key_F5, [this] { Button13Click(); });
  // The other function keys do nothing here.
  for (int k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F6, Qt::Key_F8, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12})
    keys_->bindAction(k, [] {});
}

// The one place where the state changes, so that the visible keys and mode_ agree.
void TForm121::setMode(Mode m) {
  mode_ = m;
  for (QPushButton* b : browseKeys_) b->setVisible(m == Mode::kBrowse);
  Button10->setVisible(m == Mode::kEdit);
  Button15->setVisible(m == Mode::kEdit);
  // Leaving correction forgets the file's key. editedRead_ keeps its old values, which the next
  // Button5Click overwrites.
  if (m == Mode::kBrowse) editedKey_ = 0;
}

void TForm121::openFor(const clinic::Admission*, const QString& receptionDate) {
  // Kept for Button13Click, which counts the age from it.
  receptionDate_ = receptionDate;
  show();
  raise();
  activateWindow();
  // A window opened again keeps the field that last had the focus; the file number gets it only
  // when no control has.
  if (!focusWidget()) Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm121::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Spontaneous show events come from the window system, such as a restore from the minimised
  // state. They are passed over, so the numbering is read when the program itself shows the
  // window.
  if (!e->spontaneous()) readNumbering();
}

void TForm121::readNumbering() {
  // When the reading fails, the number and the check box keep what they showed before.
  common::Guarded(this, [&] {
    const clinic::FileNumbering n = clinic::ReadFileNumbering(*conn_);
    Edit13->setText(QString::number(n.last));
    CheckBox1->setChecked(n.automatic);
  });
}

// Collects the fields as they stand, without checking them; registering, correcting and searching
// all start from this record. It must mirror showFile(): a field shown there but not read here
// would reach CorrectFile empty.
clinic::PatientFile TForm121::typed() const {
  clinic::PatientFile f;
  f.number = Edit1->text();
  f.openedOn = common::MaskedText(MaskEdit1);
  f.firstName = Edit2->text();
  f.lastName = Edit3->text();
  f.insurer = Edit7->text();
  f.booklet = Edit4->text();
  f.sex = ComboBox1->currentText();
  f.nationalCode = Edit6->text();
  f.certificateNo = Edit5->text();
  f.father = Edit9->text();
  f.birthDate = common::MaskedText(MaskEdit2);
  f.phone = Edit8->text();
  f.mobile = Edit10->text();
  f.email = Edit11->text();
  f.address = Memo1->toPlainText();
  f.other = Edit12->text();
  return f;
}

void TForm121::showFile(const clinic::PatientFile& f) {
  Edit1->setText(f.number);
  MaskEdit1->setText(f.openedOn);
  Edit2->setText(f.firstName);
  Edit3->setText(f.lastName);
  Edit7->setText(f.insurer);
  Edit4->setText(f.booklet);
  // findText() gives -1 for a text that is not among the items. The box then shows no choice, and
  // typed() gives an empty sex.
  ComboBox1->setCurrentIndex(ComboBox1->findText(f.sex));
  Edit6->setText(f.nationalCode);
  Edit5->setText(f.certificateNo);
  Edit9->setText(f.father);
  MaskEdit2->setText(f.birthDate);
  Edit8->setText(f.phone);
  Edit10->setText(f.mobile);
  Edit11->setText(f.email);
  Memo1->setPlainText(f.address);
  Edit12->setText(f.other);
}

// Shows a blank record, so a field added to showFile() is cleared as well. The last file number
// and the automatic numbering box are settings, not part of a file, and stay.
void TForm121::clearFields() {
  showFile(clinic::PatientFile{});
  ComboBox1->setCurrentIndex(-1);
}

// Finds the widget for a field name from FileResult. "Edit6" gives Edit6; a name that matches no
// control gives the file number, so refuse() has a widget to focus in either case.
QWidget* TForm121::control(const QString& name) const {
  for (QWidget* w : inputs_)
    if (w->objectName() == name) return w;
  if (name == Edit7->objectName()) return Edit7;
  return Edit1;
}

void TForm121::refuse(const clinic::FileResult& r) {
  QWidget* w = control(r.field);
  // An empty required field gets no message, just the focus and the red colour. If it is Edit7,
  // Enter there opens the insurer list.
  if (r.status == clinic::FileStatus::kMissingField) {
    w->setFocus(Qt::OtherFocusReason);
    Paint(w, kMissingColour);
    return;
  }
  // The message's callback may run after the window and its fields are gone; the guarded pointer
  // is then null.
  QPointer<QWidget> to(w);
  common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [to] {
    if (to) to->setFocus(Qt::OtherFocusReason);
  });
}

void TForm121::openList(const clinic::FileList& list) {
  common::Guarded(this, [&] { common::parts::OpenList(files_, list.sql, list.values); });
}

// Returns 0 when no list is open or it has no current row, and the callers stop on 0. A key that
// does not convert to a number also gives 0.
qint64 TForm121::currentKey() const {
  if (!files_->isOpen() || files_->recNo() < 0) return 0;
  return files_->value(QStringLiteral("PRIMAR")).toLongLong();
}

void TForm121::Button2Click() {
  // Read once, so that the answer is treated under the same numbering choice that was sent.
  const bool automatic = CheckBox1->isChecked();
  clinic::FileResult r;
  // After a failure r holds no answer, so the method stops here and the typed fields stay for
  // another try.
  if (!common::Guarded(this, [&] { r = clinic::RegisterFile(*conn_, typed(), automatic); })) return;
  // The counter's number goes into the number field, the refused one too.
  if (automatic && r.status == clinic::FileStatus::kNumberTaken) Edit1->setText(r.number);
  // With automatic numbering the number just given is also the last one: if 1205 was registered,
  // Edit13 shows 1205 without another reading.
  if (automatic && r.ok()) Edit13->setText(r.number);
  if (!r.ok()) {
    refuse(r);
    return;
  }
  // Uses the number from the answer, since with automatic numbering the field may hold another
  // one. The list then shows the new file, and the fields are emptied for the next patient.
  openList(clinic::FileWithNumber(r.number));
  clearFields();
  Edit1->setFocus(Qt::OtherFocusReason);
}

// The entry fields double as search terms. They are not cleared, so a search can be narrowed and
// run again.
void TForm121::Button1Click() { openList(clinic::SearchFiles(typed())); }

void TForm121::Button6Click() { openList(clinic::AllFiles()); }

void TForm121::Button5Click() {
  const qint64 key = currentKey();
  // A row without a file number is not opened for correction; Button3Click refuses to delete such
  // a row by the same test.
  if (key == 0 || files_->text(QStringLiteral("SHOMARHPARVANDEH")).isEmpty()) return;
  std::optional<clinic::PatientFile> f;
  db::RowValues read;
  // The file is read again by its key instead of being taken from the list, which may be older
  // than the database.
  if (!common::Guarded(this, [&] { f = clinic::ReadFile(*conn_, key, &read); })) return;
  if (!f) {
    common::ShowMessage(this, QStringLiteral("اين پرونده در ايستگاه ديگري حذف شده است."));
    return;
  }
  showFile(*f);
  setMode(Mode::kEdit);
  // The key is kept apart from the list, so moving to another row during the correction does not
  // change which file is saved.
  editedKey_ = key;
  editedRead_ = read;
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm121::Button10Click() {
  if (mode_ != Mode::kEdit) return;
  clinic::FileResult r;
  // Sends the values read when the correction began along with the typed ones.
  if (!common::Guarded(this, [&] { r = clinic::CorrectFile(*conn_, editedKey_, typed(), &editedRead_); })) return;
  // A refusal leaves the window in correction with key and fields intact, so the user can mend the
  // field and save again.
  if (!r.ok()) {
    refuse(r);
    return;
  }
  clearFields();
  setMode(Mode::kBrowse);
  // Runs the current list again so that it shows the corrected values; before the first search
  // there is no list to refresh.
  if (files_->isOpen()) common::Guarded(this, [&] { files_->refresh(); });
  Edit1->setFocus(Qt::OtherFocusReason);
}

// Drops the correction without touching the database: the typed changes are lost and the stored
// file stays as it was.
void TForm121::Button15Click() {
  clearFields();
  setMode(Mode::kBrowse);
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm121::Button16Click() {
  clearFields();
  setMode(Mode::kBrowse);
  Edit1->setFocus(Qt::OtherFocusReason);
}

// Asks first, with No as the default answer. The key and the row's values are captured by value
// before the question, so the answer applies to the row that was current when the key was pressed.
void TForm121::Button3Click() {
  const qint64 key = currentKey();
  if (key == 0 || files_->text(QStringLiteral("SHOMARHPARVANDEH")).isEmpty()) return;
  // The file as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = files_->currentValues();
  common::AskYesNo(this, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No,
                   [this, key, listed, self = QPointer<TForm121>(this)] {
                     // The answer may come after the window is gone, so the pointer is tested
                     // before any member is used.
                     if (!self) return;
                     Edit1->setFocus(Qt::OtherFocusReason);
                     bool deleted = false;
                     if (!common::Guarded(this, [&] { deleted = clinic::DeleteFile(*conn_, key, listed); })) return;
                     // A false result without a failure means the row no longer matched, and the
                     // message below says so.
                     if (deleted) {
                       common::Guarded(this, [&] { files_->refresh(); });
                       return;
                     }
                     // Changed or deleted elsewhere: the list is read again once that is read.
                     common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                                         [this] { common::Guarded(this, [&] { files_->refresh(); }); });
                   });
}

// The insurers are read again at each press, so one added meanwhile can be chosen.
void TForm121::Button4Click() {
  common::Guarded(this, [&] {
    const clinic::FileList l = clinic::InsurerChoices();
    common::parts::OpenList(insurers_, l.sql, l.values);
  });
  DBGrid2->show();
  DBGrid2->raise();
  DBGrid2->setFocus(Qt::OtherFocusReason);
}

void TForm121::takeInsurer() {
  // With no row to take, Enter or a double click does nothing and the list stays open; Esc closes
  // it.
  if (!insurers_->isOpen() || insurers_->recNo() < 0) return;
  Edit7->setText(insurers_->text(QStringLiteral("NOF")));
  DBGrid2->hide();
  // Button4 has no Enter link of its own, so this step carries the entry on to the booklet serial.
  Edit4->setFocus(Qt::OtherFocusReason);
}

void TForm121::Button13Click() {
  // Only a file the list shows is handed over.
  const qint64 key = currentKey();
  if (key == 0) return;
  std::optional<clinic::PatientFile> f;
  db::RowValues read;
  // Hands over the file as stored, not the entry fields. F5 pressed during a correction therefore
  // does not pass on changes that are not yet saved.
  if (!common::Guarded(this, [&] { f = clinic::ReadFile(*conn_, key, &read); })) return;
  if (!f) {
    common::ShowMessage(this, QStringLiteral("اين پرونده در ايستگاه ديگري حذف شده است."));
    return;
  }
  // Opened other than by the reception, the age counts from the main window's date.
  const QString today = receptionDate_.isEmpty() ? common::Session().today : receptionDate_;
  const clinic::PatientFileHandOver h = clinic::HandOverValues(*f, today);
  // The values are already worked out, and the window closes before the receiver is called, so it
  // does not stand in front of what the receiver shows. With no receiver set, the key just closes
  // the window.
  close();
  if (onHandOver) onHandOver(h);
}
