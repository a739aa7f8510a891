/*
 * Runs the referral letter window: the user fills in a patient and physician, picks a value from
 * each of three look-up lists, registers the letter, then finds, corrects, deletes or prints
 * letters. The constructor builds the widgets and wiring but opens no dataset; openFor opens the
 * look-up lists, and registering or searching opens the letter list in ADOQuery4, which
 * correction, deletion and printing then work on. Database writes go through the clinic functions,
 * mostly inside common::Guarded, and a refusal comes back as a sentence shown by say. A correction
 * in progress is held in correcting_ and correctingRead_, so registering, searching and leaving
 * end it first. Leaving closes the four datasets, and the next openFor must open the look-ups
 * again.
 */
#include "clinic/tform104.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "common/window_owner.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "platform/clock.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"

// Points at the window built last: the constructor sets it and the destructor clears it.
TForm104* Form104 = nullptr;

namespace {

using clinic::ReferralList;
namespace parts = common::parts;

// The position in this array is the list number n used throughout: kListCaptions, lookups_,
// lookupGrids_, navigators_, picked_ and the arrays in buildLookups all follow the same order, so
// a change of order here has to be made in all of them.
constexpr ReferralList kLists[3] = {ReferralList::kKinds, ReferralList::kCentres, ReferralList::kSpecialities};

// The letter list's columns in the order they show; "medical_id", "grohcar" and "VAZEYT"
// stay hidden.
QVector<common::GridColumn> LetterColumns() {
  return {{"MOAREFE", QStringLiteral("معرفي نامه"), 110},
          {"TAKASOSMOAREF", QStringLiteral("تخصص پزشک معرف"), 110},
          {"MARAKZTARAF", QStringLiteral("مراکز طرف قرارداد"), 140},
          {"NAMEBEMARB", QStringLiteral("نام خانوادگي"), 100},
          {"NAMEBEMAR", QStringLiteral("نام"), 80},
          {"CODMLI", QStringLiteral("کدملي"), 90},
          {"NUMBARDAFTAR", QStringLiteral("شماره دفترچه"), 90},
          {"RILATION", QStringLiteral("نسبت"), 60},
          {"NOF", QStringLiteral("نام بيمه"), 90},
          {"NAMEPZB", QStringLiteral("نام خانوادگي پزشک"), 100},
          {"NAMEPZ", QStringLiteral("نام پزشک"), 80},
          {"TAKHASOSPZ", QStringLiteral("تخصص"), 90},
          {"paziresh", QStringLiteral("مسول پذيرش"), 90},
          {"CN", QStringLiteral("سن"), 40},
          {"NUMBERPZ", QStringLiteral("نوبت"), 40},
          {"TOZIHAT", QStringLiteral("توضيحات"), 160},
          {"PZMOAREF", QStringLiteral("نام پزشک معرف"), 100},
          {"TRIKHA", QStringLiteral("تاريخ"), 80},
          {"SAATA", QStringLiteral("ساعت"), 70}};
}

// Held as UTF-8 bytes, so they are turned into text with QString::fromUtf8; one caption for each
// entry of kLists, in the same order.
const char* const kListCaptions[3] = {"نوع معرفي نامه", "مراکز طرف قرارداد", "تخصص"};

}  // namespace

// With CustomizeWindowHint and only the title hint, the title bar carries no close button, so the
// window is normally left by Button1. The parts are built from top to bottom, with row counting
// the page's grid rows.
TForm104::TForm104(db::Connection* conn, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button1); });
  setObjectName(QStringLiteral("Form104"));
  Form104 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("معرفي نامه"));

  auto* page = new QGridLayout(this);
  int row = 0;

  // The look-up lists across the top, each with its navigator and picked field.
  auto* lookups = new QWidget(this);
  // Fills lookups_, navigators_ and picked_, which the handlers of Button12 and Button2 below run
  // through.
  buildLookups(lookups);
  page->addWidget(lookups, row++, 0, 1, 2);

  auto* pickedKeys = new QHBoxLayout;
  Button12 = parts::Button(this, QStringLiteral("Button12"), QStringLiteral("حذف"));
  Button2 = parts::Button(this, QStringLiteral("Button2"), QStringLiteral("ثبت وويرايش جداول "));
  pickedKeys->addWidget(Button12);
  pickedKeys->addWidget(Button2);
  pickedKeys->addStretch(1);
  page->addLayout(pickedKeys, row++, 0, 1, 2);

  // The entry fields.
  auto* entry = new QGridLayout;
  // Holds the address of the member pointer, not the widget, because the widget is created only in
  // the loop that reads this table.
  struct EntryField {
    QLineEdit** field;
    const char* name;
    const char* caption;
    common::FieldKind kind;
  };
  // The order here is the order on the screen; the Enter order is a separate list in wireKeys and
  // has to be kept in step by hand.
  const EntryField fields[] = {
      {&Edit1, "Edit1", "کدملي", common::FieldKind::Latin},
      {&Edit2, "Edit2", "شماره دفترچه", common::FieldKind::Latin},
      {&Edit3, "Edit3", "نام", common::FieldKind::Persian},
      {&Edit4, "Edit4", "نام خانوادگي", common::FieldKind::Persian},
      {&Edit5, "Edit5", "نسبت", common::FieldKind::Persian},
      {&Edit16, "Edit16", "سن", common::FieldKind::Latin},
      {&Edit11, "Edit11", "نام بيمه", common::FieldKind::Persian},
      {&Edit6, "Edit6", "نوبت", common::FieldKind::Latin},
      {&Edit7, "Edit7", "نام پزشک", common::FieldKind::Persian},
      {&Edit8, "Edit8", "نام خانوادگي پزشک", common::FieldKind::Persian},
      {&Edit9, "Edit9", "تخصص", common::FieldKind::Persian},
      {&Edit12, "Edit12", "مسول پذيرش", common::FieldKind::Persian},
      {&Edit10, "Edit10", "نام پزشک معرف", common::FieldKind::Persian},
  };
  int i = 0;
  // Five fields to a line, each line taking two grid rows: the label above, the field below. Edit6
  // has i = 7, so its label goes to row (7 / 5) * 2 = 2, column 7 % 5 = 2, and the field to row 3
  // under it. Edit16 and Edit6 take 18 characters, the others 50.
  for (const EntryField& f : fields) {
    *f.field = parts::Field(this, QLatin1String(f.name), QColor(), f.kind);
    (*f.field)->setMaxLength(f.field == &Edit16 || f.field == &Edit6 ? 18 : 50);
    entry->addWidget(parts::Label(this, QString::fromUtf8(f.caption)), (i / 5) * 2, i % 5);
    entry->addWidget(*f.field, (i / 5) * 2 + 1, i % 5);
    ++i;
  }
  page->addLayout(entry, row++, 0, 1, 2);

  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setMaximumHeight(60);
  // Out of sight until Button10 shows it; draft reads its text whether it is shown or not.
  Memo1->hide();
  // The remarks are the referral's TOZIHAT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("PZ4"), QStringLiteral("TOZIHAT"), QStringLiteral("توضيحات"));
  page->addWidget(Memo1, row++, 0, 1, 2);

  // The keys and the range.
  auto* keys = new QHBoxLayout;
  Button10 = parts::Button(this, QStringLiteral("Button10"), QStringLiteral("توضيحات"));
  Button6 = parts::Button(this, QStringLiteral("Button6"), QStringLiteral("ثبت"));
  Button3 = parts::Button(this, QStringLiteral("Button3"), QStringLiteral("جستجو"));
  Button11 = parts::Button(this, QStringLiteral("Button11"), QStringLiteral("ويرايش توضيحات"));
  Button7 = parts::Button(this, QStringLiteral("Button7"), QStringLiteral("حذف"));
  Button4 = parts::Button(this, QStringLiteral("Button4"), QStringLiteral("چاپ"));
  Button1 = parts::Button(this, QStringLiteral("Button1"), QStringLiteral("بازگشت"));
  MaskEdit2 = parts::DateField(this, QStringLiteral("MaskEdit2"));
  MaskEdit1 = parts::DateField(this, QStringLiteral("MaskEdit1"));
  // Measured in the window's own font, so that a full ten-character date fits whatever the font
  // size; the 24 is added for the space around the text.
  const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 24;
  for (QLineEdit* e : {MaskEdit2, MaskEdit1}) e->setMinimumWidth(dateWidth);
  for (QPushButton* b : {Button10, Button6}) keys->addWidget(b);
  keys->addSpacing(16);
  keys->addWidget(parts::Label(this, QStringLiteral("از")));
  keys->addWidget(MaskEdit2);
  keys->addWidget(parts::Label(this, QStringLiteral("تا")));
  keys->addWidget(MaskEdit1);
  for (QPushButton* b : {Button3, Button11, Button7, Button4}) keys->addWidget(b);
  keys->addStretch(1);
  keys->addWidget(Button1);
  page->addLayout(keys, row++, 0, 1, 2);

  // The letter list, and beside it the correction fields.
  ADOQuery4 = new db::Dataset(conn_, this);
  DBGrid4 = new common::DBGrid(this);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  // The columns are bound while the dataset is still closed; openLetters gives it its statement
  // later.
  DBGrid4->setDataSource(ADOQuery4, LetterColumns());
  page->addWidget(DBGrid4, row, 0);
  auto* correction = new QVBoxLayout;
  MaskEdit3 = parts::DateField(this, QStringLiteral("MaskEdit3"));
  MaskEdit3->setMinimumWidth(dateWidth);
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setFixedWidth(220);
  common::LimitToColumn(DBMemo1, QStringLiteral("PZ4"), QStringLiteral("TOZIHAT"), QStringLiteral("توضيحات"));
  DBEdit1 = new common::DBEdit(this);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit1->setReadOnly(true);
  DBEdit1->setDataSource(ADOQuery4, QStringLiteral("TRIKHA"));
  DBEdit1->hide();
  correction->addWidget(MaskEdit3);
  correction->addWidget(DBMemo1, 1);
  page->addLayout(correction, row, 1);
  // The row holding the letter list takes the spare height. The increment comes after the value is
  // used, so it is the list's own row that stretches.
  page->setRowStretch(row++, 1);
  page->setColumnStretch(0, 1);
  MaskEdit3->hide();
  DBMemo1->hide();

  // The print panel, over the window.
  Panel1 = parts::Frame(this, QStringLiteral("Panel1"));
  // The panel belongs to no layout and lies over the other widgets; without a filled background
  // they would show through it.
  Panel1->setAutoFillBackground(true);
  auto* pl = new QGridLayout(Panel1);
  Edit17 = parts::ReadOnly(Panel1, QStringLiteral("Edit17"), QString(), false, common::FieldKind::Latin);
  Edit17->setMaximumWidth(40);
  RadioButton1 = new QRadioButton(QStringLiteral("گزارش تخصص"), Panel1);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("گزارش پزشکان"), Panel1);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  Button8 = parts::Button(Panel1, QStringLiteral("Button8"), QStringLiteral("چاپ گزارش"));
  Button9 = parts::Button(Panel1, QStringLiteral("Button9"), QStringLiteral("بازگشت"));
  pl->addWidget(RadioButton1, 0, 0);
  pl->addWidget(RadioButton2, 0, 1);
  pl->addWidget(Edit17, 0, 2);
  pl->addWidget(Button8, 1, 0);
  pl->addWidget(Button9, 1, 1);
  Panel1->hide();

  connect(Button12, &QPushButton::clicked, this, [this] {
    for (QLineEdit* e : picked_) e->clear();
  });
  connect(Button2, &QPushButton::clicked, this, [this] {
    // The three navigators are switched together: shown when all are hidden, otherwise all hidden.
    // With even one showing, allHidden is false and the key hides the lot.
    const bool allHidden = std::all_of(navigators_.begin(), navigators_.end(), [](QFrame* n) { return n->isHidden(); });
    for (QFrame* n : navigators_) n->setVisible(allHidden);
  });
  connect(Button10, &QPushButton::clicked, this, [this] {
    if (Memo1->isVisible()) {
      Memo1->hide();
    } else {
      Memo1->show();
      Memo1->setFocus();
    }
  });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  connect(Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] {
    // Placed at each opening, because no layout moves the panel when the window has been resized
    // since.
    placePrintPanel();
    Panel1->show();
    Panel1->raise();
    Button8->setFocus();
  });
  connect(Button9, &QPushButton::clicked, this, [this] { Panel1->hide(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Has to come after the widgets are built, as it copies the field pointers and hooks DBMemo1's
  // viewport.
  wireKeys();
  resize(1280, 680);
}

TForm104::~TForm104() {
  // A later window may have taken over the global pointer; only the window it still points at may
  // clear it.
  if (Form104 == this) Form104 = nullptr;
}

// Builds three alike columns of grid, navigator and picked field. The arrays hold addresses of the
// member pointers, so one loop sets the named members and also the indexed arrays that the other
// methods use.
void TForm104::buildLookups(QWidget* area) {
  auto* l = new QHBoxLayout(area);
  l->setContentsMargins(0, 0, 0, 0);
  db::Dataset** sets[3] = {&ADOQuery1, &ADOQuery2, &ADOQuery3};
  common::DBGrid** grids[3] = {&DBGrid1, &DBGrid2, &DBGrid3};
  QFrame** navs[3] = {&DBNavigator1, &DBNavigator2, &DBNavigator3};
  QLineEdit** fields[3] = {&Edit15, &Edit14, &Edit13};
  for (int n = 0; n < 3; ++n) {
    auto* box = new QWidget(area);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    *sets[n] = new db::Dataset(conn_, this);
    // Stored before buildNavigator and wireLookupEditing are called, since both take their dataset
    // from lookups_[n].
    lookups_[size_t(n)] = *sets[n];
    *grids[n] = new common::DBGrid(box);
    (*grids[n])->setObjectName(QStringLiteral("DBGrid%1").arg(n + 1));
    (*grids[n])->setDataSource(*sets[n], {{clinic::ListColumn(kLists[n]), QString::fromUtf8(kListCaptions[n]), 360}});
    (*grids[n])->setCellEditing(common::CellEditing::kWhileEditing);
    (*grids[n])->setMinimumHeight(90);
    (*grids[n])->setMaximumHeight(150);
    lookupGrids_[size_t(n)] = *grids[n];
    *navs[n] = buildNavigator(box, n);
    (*navs[n])->hide();
    navigators_[size_t(n)] = *navs[n];
    *fields[n] = parts::ReadOnly(box, QStringLiteral("Edit%1").arg(15 - n));
    // The picked fields count down while n counts up: "Edit%1" with 15 - n gives Edit15 for n = 0,
    // Edit14 for 1 and Edit13 for 2, matching the fields array.
    picked_[size_t(n)] = *fields[n];
    v->addWidget(*grids[n], 1);
    v->addWidget(*navs[n]);
    v->addWidget(*fields[n]);
    l->addWidget(box, 1);
    connect(*grids[n], &QAbstractItemView::clicked, this, [this, n](const QModelIndex& i) { pick(n, i.row()); });
    connect(*grids[n], &QAbstractItemView::doubleClicked, this, [this, n](const QModelIndex& i) { pick(n, i.row()); });
    wireLookupEditing(n);
  }
}

// Puts the move buttons first and the editing buttons after them in one bar. Deletion is handed to
// clinic::DeleteLookup with the row's key and the values the list showed for it.
QFrame* TForm104::buildNavigator(QWidget* parent, int n) {
  db::Dataset* ds = lookups_[size_t(n)];
  const QString prefix = QStringLiteral("Lookup%1Nav").arg(n + 1);
  std::vector<common::NavigatorButton> buttons = common::MoveButtons(this, prefix, ds);
  const std::vector<common::NavigatorButton> edits = common::ListEditButtons(
      this, prefix, ds, QStringLiteral("PRIMAR"), [this, n](qint64 key, const db::RowValues& listed) {
        return clinic::DeleteLookup(*conn_, kLists[n], key, listed);
      });
  buttons.insert(buttons.end(), edits.begin(), edits.end());
  // The name's bytes live in a temporary that lasts until this call returns, so the pointer passed
  // here is good only during the call.
  return common::NavigatorBar(parent, QStringLiteral("DBNavigator%1").arg(n + 1).toLatin1().constData(), buttons);
}

// A list's rows are written by the referral rules: an empty value is refused and the row
// stays pending with what was typed.
void TForm104::wireLookupEditing(int n) {
  db::Dataset* ds = lookups_[size_t(n)];
  ds->setWritable(true);
  // Takes the place of the dataset's own storing of a row: clinic::SaveLookup does the writing,
  // and the key it returns is handed back to the dataset.
  ds->setPostHandler([this, n](const db::Dataset& d) -> QVariant {
    const bool added = d.state() == db::Dataset::Insert;
    // An added row has no key yet, so -1 is passed, and further down a null in place of the values
    // read; a changed row passes its PRIMAR and the values it was read with.
    const qint64 key = added ? -1 : d.value(QStringLiteral("PRIMAR")).toLongLong();
    const db::RowValues read = d.readRow();
    const clinic::LookupSave s =
        clinic::SaveLookup(*conn_, kLists[n], key, d.text(clinic::ListColumn(kLists[n])), added ? nullptr : &read);
    // Thrown, not returned, so that the post fails with the message and the row is not taken as
    // stored.
    if (!s.ok()) throw db::RowRefused(s.message);
    return s.key;
  });
}

// Copies the clicked row's value into the picked field of list n, which draft reads at
// registration. The row comes from the click, so the dataset's current row does not matter here.
void TForm104::pick(int n, int row) {
  db::Dataset* ds = lookups_[size_t(n)];
  if (!ds->isOpen() || row < 0) return;
  const int column = ds->fieldIndex(clinic::ListColumn(kLists[n]));
  if (column < 0) return;
  picked_[size_t(n)]->setText(db::Dataset::displayText(ds->valueAt(row, column)));
}

void TForm104::openLookups() {
  // One guard surrounds all three lists: an exception while opening one leaves those after it
  // unopened.
  common::Guarded(this, [&] {
    for (int n = 0; n < 3; ++n) {
      db::Dataset* ds = lookups_[size_t(n)];
      // Closed first so that the list is read afresh, even when the window is opened again without
      // having been left by Button1.
      ds->close();
      ds->setSql(QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"PRIMAR\"").arg(clinic::ListTable(kLists[n])));
      ds->setKeyTable(clinic::ListTable(kLists[n]), QStringLiteral("PRIMAR"));
      ds->open();
    }
  });
}

void TForm104::wireKeys() {
  // Enter moves through the entry fields in their order, empty or not; Enter in the
  // referring physician's name stays there.
  const std::vector<QLineEdit*> order = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit16, Edit11,
                                         Edit6, Edit7, Edit8, Edit9, Edit12, Edit10};
  // Written as k + 1 < size because the last field has no successor: with 13 fields k runs from 0
  // to 11, and Edit10 gets its own handler below.
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    QLineEdit* next = order[k + 1];
    common::OnEnter(order[k], [next] { next->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  }
  common::OnEnter(Edit10, [] {}, [] { return true; });
  // The correction is saved by Enter in either of its fields.
  common::OnEnter(MaskEdit3, [this] { saveCorrection(); }, [] { return true; });
  common::OnEnter(DBMemo1, [this] { saveCorrection(); }, [] { return true; });
  // A double click in the remarks moves to the end date of the search range, MaskEdit1.
  new parts::EventHook(DBMemo1, [this](QEvent* e) {
    if (e->type() != QEvent::MouseButtonDblClick) return false;
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    return true;
  });
  // Qt delivers mouse events over the text to the viewport, not to the text widget itself, so the
  // same hook is needed here too.
  new parts::EventHook(DBMemo1->viewport(), [this](QEvent* e) {
    if (e->type() != QEvent::MouseButtonDblClick) return false;
    MaskEdit1->setFocus(Qt::OtherFocusReason);
    return true;
  });
}

void TForm104::openFor(const clinic::ReferralPatient& p) {
  // Without an admission the fields keep what they held. Even with one, Edit10, the picked values
  // and Memo1 are left as they were.
  if (p.fromAdmission) {
    Edit1->setText(p.nationalCode);
    Edit2->setText(p.booklet);
    Edit3->setText(p.firstName);
    Edit4->setText(p.lastName);
    Edit5->setText(p.relation);
    Edit11->setText(p.insurer);
    Edit6->setText(p.queueNumber);
    Edit7->setText(p.physicianFirst);
    Edit8->setText(p.physicianLast);
    Edit9->setText(p.speciality);
    Edit12->setText(p.admittedBy);
    Edit16->setText(p.age);
  }
  // Needed at every opening, since Button1Click closes these datasets. The letter list is not
  // opened here; it waits for a registration or a search.
  openLookups();
  show();
  raise();
  activateWindow();
  Edit1->setFocus(Qt::OtherFocusReason);
}

// The opener's receptionDate wins when it is set, otherwise the session's day is used; clock and
// operatorText choose in the same way.
QString TForm104::date() const { return receptionDate ? receptionDate() : common::Session().today; }

QString TForm104::clock() const {
  return receptionClock ? receptionClock() : platform::Now().time().toString(QStringLiteral("hh:mm:ss"));
}

QString TForm104::operatorText() const { return receptionOperator ? receptionOperator() : common::Session().operatorName; }

void TForm104::say(const QString& sentence, QWidget* focusAfter) {
  // The message is answered later, when the widget may be gone; QPointer then turns null and the
  // focus is left alone. A null focusAfter is handled by the same test.
  QPointer<QWidget> to(focusAfter);
  common::ShowMessage(this, sentence, QStringLiteral("ادامه"), [to] {
    if (to) to->setFocus(Qt::OtherFocusReason);
  });
}

// Gathers the entry as typed, without checking it; refusals come from clinic::RegisterReferral.
// The date and time are taken at the moment of the call.
clinic::ReferralDraft TForm104::draft() const {
  clinic::ReferralDraft d;
  d.nationalCode = Edit1->text();
  d.booklet = Edit2->text();
  d.firstName = Edit3->text();
  d.lastName = Edit4->text();
  d.relation = Edit5->text();
  d.age = Edit16->text();
  d.insurer = Edit11->text();
  d.queueNumber = Edit6->text();
  d.physicianFirst = Edit7->text();
  d.physicianLast = Edit8->text();
  d.speciality = Edit9->text();
  d.admittedBy = Edit12->text();
  d.referringPhysician = Edit10->text();
  d.kind = Edit15->text();
  d.centre = Edit14->text();
  d.field = Edit13->text();
  d.remarks = Memo1->toPlainText();
  d.date = date();
  d.time = clock();
  return d;
}

void TForm104::clearEntry() {
  // Also empties the three picked values, so the next letter needs its own picks. The search dates
  // are not touched.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit16, Edit11, Edit6, Edit7, Edit8, Edit9, Edit12, Edit10,
                       Edit15, Edit14, Edit13})
    e->clear();
  Memo1->clear();
}

// Opens the letter list with the given statement and places it on goTo if that letter is in it,
// otherwise on the last row. The result is that of common::Guarded.
bool TForm104::openLetters(const clinic::LetterStatement& s, std::optional<qint64> goTo) {
  return common::Guarded(this, [&] {
    ADOQuery4->setKeyTable(QStringLiteral("PZ4"), QStringLiteral("PRIMAR"));
    parts::OpenList(ADOQuery4, s.sql, s.values);
    if (goTo) {
      // Returning from the lambda in mid-scan leaves the dataset standing on the row found; a scan
      // without a match falls through to last().
      for (bool ok = ADOQuery4->first(); ok; ok = ADOQuery4->next())
        if (ADOQuery4->value(QStringLiteral("PRIMAR")).toLongLong() == *goTo) return;
    }
    ADOQuery4->last();
  });
}

std::optional<qint64> TForm104::currentLetter() const {
  // Gives no key when the list was never opened, has been closed or has no current row; callers
  // must test for that before using it.
  if (!ADOQuery4->isOpen() || ADOQuery4->recNo() < 0) return std::nullopt;
  return ADOQuery4->value(QStringLiteral("PRIMAR")).toLongLong();
}

void TForm104::Button6Click() {
  if (correcting_) endCorrection();
  // Taken once, so the day listed after registration is the very date stored with the letter, even
  // if the day changes in between.
  const clinic::ReferralDraft d = draft();
  clinic::ReferralResult r;
  if (!common::Guarded(this, [&] { r = clinic::RegisterReferral(*conn_, d); })) return;
  // This refusal passes without a message, and the entry stays as typed.
  if (r.status == clinic::ReferralStatus::kNoKind) return;
  if (!r.ok()) {
    // r.field is used as an object name, such as "Edit1", which is why the names given in the
    // constructor matter. An unknown name gives null, and say then moves no focus.
    say(r.message, findChild<QLineEdit*>(r.field));
    return;
  }
  openLetters(clinic::LettersOfDay(d.date));
  // Reached only after a successful registration; on each earlier return the user's typing is
  // kept.
  clearEntry();
}

void TForm104::Button3Click() {
  if (correcting_) endCorrection();
  const clinic::LetterRange range = clinic::CheckLetterRange(MaskEdit2->text(), MaskEdit1->text());
  if (!range.ok()) {
    say(range.message, range.field == 0 ? MaskEdit2 : MaskEdit1);
    return;
  }
  // The booklet number in the entry field Edit2 goes into the search along with the dates.
  openLetters(clinic::LettersInRange(range, Edit2->text()));
}

void TForm104::Button11Click() {
  const std::optional<qint64> key = currentLetter();
  // A letter with an empty date is not opened for correction.
  if (!key || ADOQuery4->text(QStringLiteral("TRIKHA")).isEmpty()) return;
  correcting_ = key;
  // The letter as it was when the correction began, handed to clinic::CorrectLetter along with the
  // new text, so that a change made elsewhere meanwhile can be told apart.
  correctingRead_ = ADOQuery4->currentValues();
  DBMemo1->setPlainText(ADOQuery4->text(QStringLiteral("TOZIHAT")));
  MaskEdit3->setText(ADOQuery4->text(QStringLiteral("TRIKHA")));
  DBMemo1->show();
  MaskEdit3->show();
  MaskEdit3->setFocus(Qt::OtherFocusReason);
}

void TForm104::saveCorrection() {
  // Enter may reach the fields with no correction under way; nothing is written then.
  if (!correcting_) return;
  // Copied out because endCorrection empties correcting_, while the key is still needed to find
  // the letter in the list afterwards.
  const qint64 key = *correcting_;
  clinic::LetterCorrection c;
  if (!common::Guarded(this, [&] {
        c = clinic::CorrectLetter(*conn_, key, DBMemo1->toPlainText(), MaskEdit3->text(), &correctingRead_);
      }))
    return;
  if (!c.ok) {
    // A bad date, or a letter changed elsewhere on what was changed here: the typing stays.
    if (c.dateRefused || c.message == db::Dataset::kRowChangedElsewhere) {
      say(c.message, MaskEdit3);
      return;
    }
    // Any other refusal gives up the correction: the fields close and the list is read again
    // before the message is shown.
    endCorrection();
    common::Guarded(this, [&] { ADOQuery4->refresh(); });
    say(c.message);
    return;
  }
  endCorrection();
  // The list read again (the corrected date may take the letter out of a day's list), on
  // the corrected letter where it still is.
  common::Guarded(this, [&] {
    // Refreshing may move the current row, so the letter is looked for again by its key.
    ADOQuery4->refresh();
    for (bool ok = ADOQuery4->first(); ok; ok = ADOQuery4->next())
      if (ADOQuery4->value(QStringLiteral("PRIMAR")).toLongLong() == key) return;
    ADOQuery4->last();
  });
  DBGrid4->setFocus(Qt::OtherFocusReason);
}

void TForm104::endCorrection() {
  // This is what ends the correction; correctingRead_ keeps its old values, which the next
  // Button11Click overwrites.
  correcting_.reset();
  DBMemo1->hide();
  MaskEdit3->hide();
}

void TForm104::Button7Click() {
  const std::optional<qint64> key = currentLetter();
  if (!key) return;
  // The letter as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery4->currentValues();
  common::AskYesNo(
      this, QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No,
      [this, key = *key, listed] {
        // An empty correcting_ equals no key, and a correction of a different letter stays open;
        // only the letter being deleted loses its correction.
        if (correcting_ == key) endCorrection();
        bool deleted = false;
        // On an exception the list is left as it is; a false result without one means the letter
        // no longer matches what was listed.
        if (!common::Guarded(this, [&] { deleted = clinic::DeleteLetter(*conn_, key, listed); })) return;
        if (deleted) {
          common::Guarded(this, [&] { ADOQuery4->refresh(); });
          return;
        }
        // Changed or deleted elsewhere: the list is read again once that is read.
        common::ShowMessage(this, db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"),
                            [this] { common::Guarded(this, [&] { ADOQuery4->refresh(); }); });
      },
      {}, QStringLiteral("Form105"));
}

void TForm104::Button8Click() {
  const clinic::LetterRange range = clinic::CheckLetterRange(MaskEdit2->text(), MaskEdit1->text());
  if (!range.ok()) {
    say(range.message, range.field == 0 ? MaskEdit2 : MaskEdit1);
    return;
  }
  // The rows printed are those of the open letter list; the range checked above goes into the
  // header.
  if (!ADOQuery4->isOpen()) {
    say(QStringLiteral("فهرستي براي چاپ نيست؛ ابتدا جستجو کنيد."), Button3);
    return;
  }
  Edit17->setText(QStringLiteral("A"));
  printing::ReportRequest req;
  req.code(QStringLiteral("Form104.Edit17"), Edit17->text())
      .option(QStringLiteral("Form104.RadioButton1"), RadioButton1->isChecked())
      .option(QStringLiteral("Form104.RadioButton2"), RadioButton2->isChecked())
      .data(QStringLiteral("Form104.ADOQuery4"), ADOQuery4)
      .header(QStringLiteral("PZPRIN1"), clinic::ReferralPrintHeader(common::Session().pharmacyName,
                                                                     common::Session().today, range, operatorText()))
      .connection(conn_);
  // A viewer set on this window comes first, with the shared Form70 as the fallback.
  printing::ReportViewer* viewer = viewer_ ? viewer_ : Form70;
  QString error;
  if (viewer) {
    const printing::ReportShowResult r = viewer->showReport(req);
    if (!r) error = r.error;
  }
  // The request is used up: its code and choices are cleared, shown or not.
  Edit17->clear();
  // Qt does not let the checked button of an exclusive group be unchecked, so the exclusiveness is
  // lifted for the moment of clearing and then put back.
  for (QRadioButton* b : {RadioButton1, RadioButton2}) {
    b->setAutoExclusive(false);
    b->setChecked(false);
    b->setAutoExclusive(true);
  }
  if (!error.isEmpty()) say(QStringLiteral("گزارش باز نشد: %1").arg(error));
}

void TForm104::Button1Click() {
  // A value still typed into a lookup list is stored first; a refused one goes only after
  // "بله" ("خير" keeps the window open on it).
  common::SettleRows(this, {ADOQuery1, ADOQuery2, ADOQuery3}, [this] {
    // The work of leaving sits in this callback so that it runs only once the pending look-up rows
    // are settled; until then the window stays open with its datasets.
    if (correcting_) endCorrection();
    for (db::Dataset* ds : {ADOQuery1, ADOQuery2, ADOQuery3, ADOQuery4}) ds->close();
    Panel1->hide();
    hide();
    // Called last, when the datasets are closed and the window is hidden, so that the opener takes
    // over a finished state.
    if (onBack) onBack();
  });
}

void TForm104::placePrintPanel() {
  Panel1->adjustSize();
  const QSize s = Panel1->sizeHint();
  // Centres the panel at its preferred size. In a window of 1280 by 680, a panel of 300 by 100
  // would stand at x = (1280 - 300) / 2 = 490 and y = (680 - 100) / 2 = 290.
  Panel1->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}
