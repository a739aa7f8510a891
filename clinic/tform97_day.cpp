// The day's admissions under the entry panel, the tools that delete an admission or
// correct its notes and booklet number, and the physician list.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "clinic/tform97.h"
#include "clinic/tform97_parts.h"
#include "common/db_controls.h"
#include "common/window_owner.h"
#include "common/core/money.h"
#include "common/grid_cells.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/connection.h"

namespace clinic {

using parts::Button;
using parts::Field;

namespace {

// The day list's columns: caption, width in characters, and the value of an admission.
struct DayColumn {
  const char* caption;
  int width;
  // A lambda without captures converts to this plain function pointer. Each one returns finished
  // text, so numbers such as the total are turned into strings here and not in the loop that fills
  // the grid.
  QString (*value)(const Admission&);
};
// The position in this table is the column index in DBGrid4. The column count, the captions, the
// widths and the cells are all taken from it, so a column added or moved here needs no other
// change in the functions below.
const DayColumn kDayColumns[] = {
    {"ش-نوبت پزشك", 7, [](const Admission& a) { return QString::number(a.queueNumber); }},
    {"نام بيمه", 20, [](const Admission& a) { return a.insurer; }},
    {"مبلغ كل", 9, [](const Admission& a) { return QString::number(a.total); }},
    {"ش-دفترچه", 10, [](const Admission& a) { return a.booklet; }},
    {"نام خانوادگي بيمار", 12, [](const Admission& a) { return a.lastName; }},
    {"نام بيمار", 7, [](const Admission& a) { return a.firstName; }},
    {"نسبت", 8, [](const Admission& a) { return a.relation; }},
    {"نام خانوادگي پزشك", 11, [](const Admission& a) { return a.physicianLast; }},
    {"نام پزشك", 9, [](const Admission& a) { return a.physicianFirst; }},
    {"تخصص", 11, [](const Admission& a) { return a.speciality; }},
    {"تاريخ", 10, [](const Admission& a) { return a.date; }},
    {"ساعت", 9, [](const Admission& a) { return a.time; }},
    {"گروه كاري", 19, [](const Admission& a) { return a.workGroup; }},
    {"توضيحات", 100, [](const Admission& a) { return a.notes; }},
    {"ش نظامپزشکي", 12, [](const Admission& a) { return a.councilNumber; }},
    {"كدملي", 12, [](const Admission& a) { return a.fileNumber; }},
    {"پذيرش", 12, [](const Admission& a) { return a.admittedBy; }},
    {"سن", 8, [](const Admission& a) { return QString::number(a.age); }},
    {"جنسيت", 10, [](const Admission& a) { return a.sex; }},
    {"تعرفه", 9, [](const Admission& a) { return QString::number(a.tariff); }},
    {"کداختياري پ", 10, [](const Admission& a) { return a.personalCode; }},
    {"کدتخصص", 10, [](const Admission& a) { return a.specialityCode; }},
    {"نام شرکت", 40, [](const Admission& a) { return a.company; }},
};

// The physician list's columns, in the order of clinic::PhysicianColumn.
struct PhysicianListColumn {
  PhysicianColumn column;
  // The same function fills a cell and later serves physicianRowTyped as the text to compare with.
  // Its result must therefore stay exactly what the cell was given, or untouched rows would count
  // as changed.
  QString (*value)(const Physician&);
};
const PhysicianListColumn kPhysicianColumns[] = {
    {PhysicianColumn::kWorkGroup, [](const Physician& p) { return p.workGroup; }},
    {PhysicianColumn::kSpeciality, [](const Physician& p) { return p.speciality; }},
    {PhysicianColumn::kTariff, [](const Physician& p) { return QString::number(p.tariff); }},
    {PhysicianColumn::kLastName, [](const Physician& p) { return p.last; }},
    {PhysicianColumn::kFirstName, [](const Physician& p) { return p.first; }},
    {PhysicianColumn::kPersonalCode, [](const Physician& p) { return p.personalCode; }},
    {PhysicianColumn::kSpecialityCode, [](const Physician& p) { return p.specialityCode; }},
    {PhysicianColumn::kCouncilNumber, [](const Physician& p) { return p.councilNumber; }},
};

// The font colour of a visited admission's cells.
const QColor kVisitedColour(130, 164, 253);

}  // namespace

// Edit2 must exist before this runs, because its textChanged signal is connected below. The
// correction fields are built here too but stay hidden until startCorrection shows them.
void TForm97::buildDayList(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(2);
  DBGrid4 = parts::List(area, "DBGrid4");
  DBGrid4->setColumnCount(int(std::size(kDayColumns)));
  // Widths in characters of the list's font, never narrower than the bold caption.
  const int ch = fontMetrics().averageCharWidth();
  QFont bold = font();
  bold.setBold(true);
  const QFontMetrics captions(bold);
  for (int i = 0; i < int(std::size(kDayColumns)); ++i) {
    const QString caption = QString::fromUtf8(kDayColumns[i].caption);
    DBGrid4->setHorizontalHeaderItem(i, new QTableWidgetItem(caption));
    // The larger of two widths wins. With an average character of 8 pixels, a column of 7
    // characters asks for 7 * 8 + 8 = 64; if its bold caption measures 70, the caption asks for 90
    // and the column gets 90.
    DBGrid4->setColumnWidth(i, qMax(kDayColumns[i].width * ch + 8, captions.horizontalAdvance(caption) + 20));
  }
  DBGrid4->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  v->addWidget(DBGrid4, 1);

  auto* tools = new QWidget(area);
  auto* h = new QHBoxLayout(tools);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(4);
  Edit26 = Field(tools, "Edit26");
  Edit26->setReadOnly(true);
  Edit26->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 12);
  Edit27 = Field(tools, "Edit27", 10);
  Edit27->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999/99/99")) + 16);
  Edit17 = Field(tools, "Edit17");
  Edit17->setEchoMode(QLineEdit::Password);
  Edit17->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // a "*" per character
  Edit17->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("9999999")) + 12);
  Button9 = Button(tools, "Button9", QStringLiteral("حذف"));
  Button12 = Button(tools, "Button12", QStringLiteral("ويرايش توضيحات"));
  Button20 = Button(tools, "Button20", QStringLiteral("حذف رديف"));
  DBNavigator3 = common::NavigatorBar(tools, "DBNavigator3", common::MoveButtons(QStringLiteral("DBNavigator3"),
                                                                                   [this](common::NavigatorMove m) {
    const int rows = DBGrid4->rowCount();
    // With no rows, "last" would work out as row -1 and "first" as a row that does not exist, so
    // the move is dropped.
    if (rows == 0) return;
    // This is -1 when no row is current. The clamps below still give a real row: "prior" takes
    // qMax(0, -2) = 0 and "next" takes -1 + 1 = 0. With 5 rows, "next" on row 4 stays on qMin(4,
    // 5) = 4.
    int at = DBGrid4->currentRow();
    switch (m) {
      case common::NavigatorMove::kFirst: at = 0; break;
      case common::NavigatorMove::kPrior: at = qMax(0, at - 1); break;
      case common::NavigatorMove::kNext: at = qMin(rows - 1, at + 1); break;
      case common::NavigatorMove::kLast: at = rows - 1; break;
    }
    DBGrid4->setCurrentCell(at, 0);
  }));
  DBMemo1 = common::Named(new QPlainTextEdit(tools), "DBMemo1");
  DBMemo1->setMaximumHeight(fontMetrics().height() * 2 + 8);
  DBEdit23 = Field(tools, "DBEdit23");
  DBEdit23->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999999999")) + 12);
  DBMemo1->hide();
  DBEdit23->hide();
  h->addWidget(new QLabel(QStringLiteral("تعداد"), tools));
  h->addWidget(Edit26);
  h->addSpacing(12);
  h->addWidget(Edit27);
  h->addWidget(Button9);
  h->addWidget(Edit17);
  h->addWidget(Button12);
  h->addWidget(DBNavigator3);
  h->addWidget(Button20);
  h->addWidget(DBMemo1, 1);
  h->addWidget(DBEdit23);
  h->addStretch(1);
  v->addWidget(tools);
  common::InstallField(Edit27, common::FieldKind::Latin);
  common::InstallField(Edit17, common::FieldKind::Latin);
  common::InstallField(DBEdit23, common::FieldKind::Latin);
  common::InstallField(DBMemo1, common::FieldKind::Persian);
  // The correction writes both into the admission: they stop at their columns' widths.
  common::LimitToColumn(DBMemo1, QStringLiteral("PPDARMANGAH"), QStringLiteral("TOZIHAT"), QStringLiteral("توضيحات"));
  common::LimitToColumn(DBEdit23, QStringLiteral("PPDARMANGAH"), QStringLiteral("NUMBARDAFTAR"), QStringLiteral("شماره دفترچه"));
  // The lock is recomputed when a text changes, and setting up the form need not change one, so
  // the closed state is set by hand.
  Button9->setEnabled(false);
  Button12->setEnabled(false);

  connect(Edit27, &QLineEdit::textChanged, this, [this] { deletionLockChanged(); });
  // The working date is the other half of the comparison: when it changes, a date typed earlier in
  // Edit27 must stop matching and close the buttons again.
  connect(Edit2, &QLineEdit::textChanged, this, [this] { deletionLockChanged(); });
  connect(Edit17, &QLineEdit::textChanged, this, [this] { accessCodeChanged(); });
  connect(Button9, &QPushButton::clicked, this, [this] { deleteCurrent(); });
  connect(Button12, &QPushButton::clicked, this, [this] { startCorrection(); });
  common::OnEnter(DBMemo1, [this] { DBEdit23->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  common::OnEnter(DBEdit23, [this] { finishCorrection(); }, [] { return true; });
  // The casts give both elements one type; a braced list of two different pointer types would not
  // compile in this loop.
  for (QWidget* w : {static_cast<QWidget*>(DBMemo1), static_cast<QWidget*>(DBEdit23)})
    common::OnEsc(w, [this] {
      dropCorrection();
      DBGrid4->setFocus(Qt::OtherFocusReason);
    });
}

// ---- The day list.

void TForm97::reloadDay(DayOrder order) {
  std::vector<Admission> rows;
  // The rows are read into a local vector first. Without a connection, or when the read fails, the
  // function leaves here with the list, its count and the remembered order untouched.
  if (!conn_ || !common::Guarded(this, [&] { rows = DayAdmissions(*conn_, Edit2->text(), order); })) return;
  // Remembered once the read has succeeded, so that dropCorrection can read the day again in the
  // order last loaded.
  state_.dayOrder = order;
  showDay(std::move(rows), true);
}

// Shows the rows with the last one current and, with countThem, their number beside the
// list (every list shown is counted: the referral hand-over decides by it).
void TForm97::showDay(std::vector<Admission> rows, bool countThem) {
  // Grid row r always stands for state_.day[r]; currentAdmission relies on that. Both are replaced
  // together here, and sorting or removing rows in the grid alone would make the tools act on the
  // wrong admission.
  state_.day = std::move(rows);
  // Going through zero rows discards the old items, including the font colour of visited
  // admissions, before the new ones are made.
  DBGrid4->setRowCount(0);
  DBGrid4->setRowCount(int(state_.day.size()));
  for (int r = 0; r < int(state_.day.size()); ++r) {
    const Admission& a = state_.day[size_t(r)];
    const bool visited = a.visitState == kVisited;
    for (int c = 0; c < int(std::size(kDayColumns)); ++c) {
      auto* item = new QTableWidgetItem(kDayColumns[c].value(a));
      if (visited) item->setForeground(kVisitedColour);
      DBGrid4->setItem(r, c, item);
    }
  }
  if (!state_.day.empty()) DBGrid4->setCurrentCell(int(state_.day.size()) - 1, 0);
  if (countThem) Edit26->setText(QString::number(state_.day.size()));
}

// Returns a copy, not a reference, so the caller's admission stays valid when a reload replaces
// state_.day. The result is empty when no row is current.
std::optional<Admission> TForm97::currentAdmission() const {
  const int r = DBGrid4->currentRow();
  if (r < 0 || r >= int(state_.day.size())) return std::nullopt;
  return state_.day[size_t(r)];
}

// ---- The locks: the working date typed, the access code typed.

void TForm97::deletionLockChanged() {
  // The test for an empty text matters while both fields are blank: they would compare equal and
  // open the buttons without any date typed. The comparison is on the exact text, so a date typed
  // only in part keeps the lock closed.
  const bool open = Edit27->isEnabled() && !Edit27->text().isEmpty() && Edit27->text() == Edit2->text();
  Button9->setEnabled(open);
  Button12->setEnabled(open);
  DBNavigator3->setEnabled(open);
}

bool TForm97::accessCodeTyped() const {
  // The expected code is asked for at each check rather than kept here, so a change in what
  // accessCode returns counts from the next check on.
  return common::CodeMatches(accessCode ? accessCode() : QString(), Edit17->text());
}

void TForm97::accessCodeChanged() {
  QPalette p = Edit17->palette();
  // Teal tells the operator that the code matches, blue that it does not. The colour is feedback
  // only; deleteCurrent checks the text again for itself.
  p.setColor(QPalette::Base, accessCodeTyped() ? QColor(0, 128, 128) : QColor(61, 80, 250));
  Edit17->setPalette(p);
}

// ---- Deleting and correcting the current admission.

void TForm97::deleteCurrent() {
  // Checked here as well as by the button itself, so the date lock also holds for a call that does
  // not come from a click.
  if (!Button9->isEnabled()) return;
  const std::optional<Admission> a = currentAdmission();
  if (!a || !conn_) return;
  DeletionRequest request;
  request.key = a->key;
  // The whole row goes along as the list showed it, beside the key, because the list may be older
  // than the database; kChangedElsewhere is one of the answers handled below.
  request.listed = *a;
  request.date = Edit2->text();
  request.time = Edit3->text();
  request.operatorName = Edit12->text();
  request.jobCode = state_.jobCode;
  // Passed on as a fact and not tested here: whether an admission needs the code is left to
  // DeleteAdmission, which answers through the status.
  request.accessCodeTyped = accessCodeTyped();
  DeletionResult r;
  if (!common::Guarded(this, [&] { r = DeleteAdmission(*conn_, request); })) return;
  // For these two refusals the list is not read again, and the current row and the focus stay
  // where they are. Every other status goes on to the reload.
  if (r.status == DeletionStatus::kOrgansLocked || r.status == DeletionStatus::kVisitedLocked) return;
  reloadDay(DayOrder::kByPhysicianAndNumber);
  // The focus leaves the button, so that a second Enter does not delete the admission the
  // list has moved to.
  DBGrid4->setFocus(Qt::OtherFocusReason);
  // Shown last, when the list behind the message has already been read again.
  if (r.status == DeletionStatus::kChangedElsewhere) common::ShowMessage(this, r.message);
}

void TForm97::startCorrection() {
  if (!Button12->isEnabled()) return;
  const std::optional<Admission> a = currentAdmission();
  if (!a) return;
  // The key is fixed at this moment. Moving to another row while the fields are open does not
  // change which admission will be corrected.
  state_.correcting = a->key;
  // This copy is what CorrectAdmission gets to compare with, so it must be the row as listed and
  // not one read again later.
  state_.correctingRead = *a;
  DBMemo1->setPlainText(a->notes);
  DBEdit23->setText(a->booklet);
  DBMemo1->show();
  DBEdit23->show();
  DBEdit23->setFocus(Qt::OtherFocusReason);
}

void TForm97::finishCorrection() {
  // Enter can arrive with no correction under way or no connection; the fields are then just put
  // away and nothing is written.
  if (!state_.correcting || !conn_) {
    dropCorrection();
    return;
  }
  const qint64 key = *state_.correcting;
  CorrectionResult r;
  // Only what was changed, while the admission still holds what the list showed.
  if (!common::Guarded(this, [&] {
        r = CorrectAdmission(*conn_, key, DBMemo1->toPlainText(), DBEdit23->text(), &state_.correctingRead);
      }))
    return;
  if (!r.ok) {
    // The typed notes stay to be put right, or dropped with Esc.
    QPointer<QLineEdit> field(DBEdit23);
    // The answer comes later through the callback, when the form may already be gone. It therefore
    // holds a QPointer to the field, which turns null with it, and not the form.
    common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [field] {
      if (field) field->setFocus(Qt::OtherFocusReason);
    });
    return;
  }
  // Success ends the same way as Esc: the fields are hidden and the day is read again, which is
  // how the corrected notes and booklet reach the list.
  dropCorrection();
  DBGrid4->setFocus(Qt::OtherFocusReason);
}

void TForm97::dropCorrection() {
  DBMemo1->hide();
  DBEdit23->hide();
  // Without a correction under way there is nothing to refresh, so hiding the fields costs no read
  // of the database.
  if (!state_.correcting) return;
  state_.correcting.reset();
  // Taken before the reload, because showDay makes the last row current. With 10 rows and row 3
  // current, the reload moves to row 9 and the last line goes back to 3; if only 3 rows are left,
  // row 3 no longer exists and the last one stays current.
  const int at = DBGrid4->currentRow();
  reloadDay(state_.dayOrder);
  if (at >= 0 && at < DBGrid4->rowCount()) DBGrid4->setCurrentCell(at, 0);
}

// ---- The physician list.

void TForm97::buildPhysicianList() {
  Panel5 = parts::Panel(main_, "Panel5");
  Panel5->hide();
  auto* v = new QVBoxLayout(Panel5);
  v->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  Edit22 = Field(Panel5, "Edit22");
  common::InstallField(Edit22, common::FieldKind::Persian);
  physiciansBackButton = Button(Panel5, "physiciansBackButton", QStringLiteral("F9 بازگشت"));
  top->addWidget(new QLabel(QStringLiteral("جستجو براساس نام خانوادگي :"), Panel5));
  top->addWidget(Edit22);
  top->addStretch(1);
  top->addWidget(physiciansBackButton);
  v->addLayout(top);
  DBGrid3 = parts::List(Panel5, "DBGrid3");
  DBGrid3->setColumnCount(int(std::size(kPhysicianColumns)));
  QVector<int> widths;
  for (int i = 0; i < int(std::size(kPhysicianColumns)); ++i) {
    DBGrid3->setHorizontalHeaderItem(i, new QTableWidgetItem(PhysicianColumnCaption(kPhysicianColumns[i].column)));
    widths << PhysicianColumnWidth(kPhysicianColumns[i].column);
  }
  // A cell takes no more than its physician's column does, typed or pasted.
  common::LimitCells(DBGrid3, widths);
  DBGrid3->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  DBGrid3->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  v->addWidget(DBGrid3, 1);
  DBGrid3->installEventFilter(this);
  connect(DBGrid3, &QTableWidget::cellDoubleClicked, this, [this] { pickPhysician(); });
  // Every change of the current cell arrives here, also a move within one row, so both the new and
  // the previous row are handed on. Rebuilding the list raises the signal too, which is why
  // showPhysicians sets physiciansQuiet_.
  connect(DBGrid3, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int previous, int) { physicianRowLeft(row, previous); });
  // textEdited fires for the operator's typing but not for a text set by code, so the clear() in
  // openPhysicianList starts no search of its own.
  connect(Edit22, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (storeTypedPhysicians()) loadPhysicians(t);  // a changed row is stored before the list is read again
  });
  common::OnEnter(Edit22, [this] { DBGrid3->setFocus(Qt::OtherFocusReason); }, [] { return true; });
  connect(physiciansBackButton, &QPushButton::clicked, this, [this] { closePhysicianList(); });
}

// F2 passes true and gets the full list with the focus in it. An unknown physician code passes
// false and gets an empty list, which fills as a family name is typed into Edit22.
void TForm97::openPhysicianList(bool loadAll) {
  setMode(Mode::kPhysicians);
  Edit22->clear();
  if (loadAll) {
    loadPhysicians(QString());
    DBGrid3->setFocus(Qt::OtherFocusReason);
  } else {
    showPhysicians({});
  }
}

bool TForm97::closePhysicianList() {
  // A physician or work group still changed is stored as when its row is left; a refused
  // one is dropped only after "بله", "خير" keeping the list open on it as typed.
  QString refusal;
  // False means the list is still open when this returns, with the question on the screen; the
  // answer may close it later through the callback. Code that needs the list closed has to look at
  // the result.
  if (!storeTypedUpkeep(&refusal)) {
    common::AskToDropRefusedRow(this, [this] {
      // Nothing typed is left for the lock to store once the code is cleared.
      loadWorkGroups();
      finishPhysicianList();
    }, refusal);
    return false;
  }
  finishPhysicianList();
  return true;
}

void TForm97::finishPhysicianList() {
  // The rows go first, so no typed physician is left by the time Edit21 is cleared and the mode
  // changes.
  showPhysicians({});
  Edit21->clear();
  setMode(Mode::kEntry);
}

bool TForm97::physicianRowTyped(int r) const {
  if (r < 0 || r >= int(state_.physicians.size())) return false;
  const Physician& read = state_.physicians[size_t(r)];
  for (int c = 0; c < int(std::size(kPhysicianColumns)); ++c) {
    const QTableWidgetItem* item = DBGrid3->item(r, c);
    // A cell without an item counts as empty text.
    const QString typed = item ? item->text() : QString();
    // Key 0 marks a row that has no stored physician yet: blanks alone do not count as typed
    // there. In a stored row the text must match exactly, so a single space added to a name
    // already makes the row changed.
    if (read.key == 0 ? !typed.trimmed().isEmpty() : typed != kPhysicianColumns[c].value(read)) return true;
  }
  return false;
}

bool TForm97::storePhysicianRow(int r, QString* refusal) {
  if (!writePhysicianRow(r, refusal)) return false;
  // Read after the write and not before, since a new row starts with key 0 and could not be found
  // by it.
  const qint64 key = state_.physicians[size_t(r)].key;
  // The row shows the physician as stored: its blanks dropped, its digits Latin.
  std::vector<Physician> all;
  // The physician is already written at this point, so a failed read still returns true and the
  // row merely keeps the text as typed. The list is read without a prefix because a changed family
  // name may no longer fit the search.
  if (!common::Guarded(this, [&] { all = Physicians(*conn_); })) return true;
  for (const Physician& p : all)
    if (p.key == key) {
      // The kept physician and the cells change together; otherwise physicianRowTyped would find a
      // difference and the row would count as typed again.
      state_.physicians[size_t(r)] = p;
      for (int c = 0; c < int(std::size(kPhysicianColumns)); ++c)
        if (QTableWidgetItem* item = DBGrid3->item(r, c)) item->setText(kPhysicianColumns[c].value(p));
    }
  return true;
}

void TForm97::loadPhysicians(const QString& prefix) {
  std::vector<Physician> rows;
  // A failed read leaves the list shown before, with its rows still matching state_.physicians.
  if (conn_ && common::Guarded(this, [&] { rows = Physicians(*conn_, prefix); })) showPhysicians(std::move(rows));
}

void TForm97::showPhysicians(std::vector<Physician> rows) {
  // Emptying and refilling the grid moves the current cell, and those signals are not the operator
  // leaving a row. The flag covers the whole rebuild and returns to its former value on every way
  // out.
  const QScopedValueRollback quiet(physiciansQuiet_, true);
  state_.physicians = std::move(rows);
  physicianRefused_ = false;
  DBGrid3->setRowCount(0);
  DBGrid3->setRowCount(int(state_.physicians.size()));
  for (int r = 0; r < int(state_.physicians.size()); ++r)
    for (int c = 0; c < int(std::size(kPhysicianColumns)); ++c)
      DBGrid3->setItem(r, c, new QTableWidgetItem(kPhysicianColumns[c].value(state_.physicians[size_t(r)])));
  // Has to follow the loop, because the cells it works on have just been replaced by new items.
  openUpkeepCells();
  if (!state_.physicians.empty()) DBGrid3->setCurrentCell(0, 0);
}

void TForm97::pickPhysician() {
  const int r = DBGrid3->currentRow();
  if (r < 0 || r >= int(state_.physicians.size())) return;
  // Storing comes before the choice: the row is then replaced by the physician as stored, and that
  // is what the entry panel receives. If the row is refused, nothing is picked and the list stays
  // open.
  if (!storeTypedPhysicians()) return;
  fillPhysician(state_.physicians[size_t(r)]);
  // Closing empties state_.physicians, so the physician has to be copied into the entry fields
  // before this call.
  closePhysicianList();
  Edit15->setFocus(Qt::OtherFocusReason);
}

}  // namespace clinic
