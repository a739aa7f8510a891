// The patient strip and its picker of the current inpatients.
#include "hospital/sheet/patient_strip.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "hospital/sheet/area_overlay.h"
#include "hospital/sheet/stored_header.h"
#include "hospital/sheet/tform38.h"

namespace hospital {

namespace {

namespace parts = common::parts;
using common::FieldKind;

const QColor kEntryColour(228, 241, 224);
// The admissions that may be picked: those whose status begins with it (admitted).
const QString kAdmittedStatus = QStringLiteral("*");
const QString kNotAdmittedMessage = QStringLiteral("اين بيمار در حال حاضر بستري نمي باشد");
// The bed field entered with no admission listed: there is no row to edit.
const QString kNoAdmissionToEdit = QStringLiteral("پرونده بستري انتخاب نشده است؛ تخت بيمار اصلاح نمي شود.");

// The picker's designed height, grown with the screen as the window is.
int PickerHeight() { return qRound(794 * common::ScreenScale()); }

}  // namespace

// The order matters: build() makes the widgets, wire() connects them, and the overlay needs
// Panel20. Panel5 is tested when the lambda is called rather than here, so it may still be null
// while the strip is built; the height given is then the whole of Panel45. With Panel5 at y 300
// the lambda returns 296.
PatientStrip::PatientStrip(TForm38* screen, QWidget* parent) : QFrame(parent), screen_(screen) {
  setObjectName(QStringLiteral("Panel17"));
  setFrameShape(QFrame::StyledPanel);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  build();
  wire();
  overlay_ = new AreaOverlay(Panel20, screen_->Panel45, [this] {
    return screen_->Panel5 ? screen_->Panel5->y() - 4 : screen_->Panel45->height();
  });
}

void PatientStrip::build() {
  Panel20 = parts::Frame(this, QStringLiteral("Panel20"));
  // A child widget does not paint its own background by default, so whatever Panel20 is laid over
  // would show through between its fields.
  Panel20->setAutoFillBackground(true);
  // These fields only display the admission. Each one keeps its column name as a property, because
  // ADOQuery11 does not exist yet; the loop further down reads the property back to bind the
  // field.
  const auto bound = [](QWidget* parent, const char* name, const char* column) {
    auto* e = new common::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setProperty("column", QString::fromLatin1(column));
    return e;
  };
  DBEdit8 = bound(Panel20, "DBEdit8", "P");
  DBEdit42 = bound(Panel20, "DBEdit42", "NK");
  DBEdit14 = bound(Panel20, "DBEdit14", "N");
  DBEdit100 = bound(Panel20, "DBEdit100", "R");
  DBEdit356 = new common::DBEdit(this);
  DBEdit356->setObjectName(QStringLiteral("DBEdit356"));
  DBEdit356->setMaxLength(50);
  common::InstallField(DBEdit356, FieldKind::Plain, kEntryColour);
  Edit63 = parts::ReadOnly(this, QStringLiteral("Edit63"), QString(), false, FieldKind::Latin);

  searchLine_ = new QWidget(Panel20);
  Edit45 = parts::Field(searchLine_, QStringLiteral("Edit45"), kEntryColour, FieldKind::Plain);
  Edit43 = parts::Field(searchLine_, QStringLiteral("Edit43"), kEntryColour, FieldKind::Persian);
  Edit44 = parts::Field(searchLine_, QStringLiteral("Edit44"), kEntryColour, FieldKind::Persian);
  Edit181 = parts::Field(searchLine_, QStringLiteral("Edit181"), kEntryColour, FieldKind::Plain);
  Edit179 = parts::ReadOnly(searchLine_, QStringLiteral("Edit179"), QString(), false, FieldKind::Persian);
  for (QLineEdit* e : {Edit45, Edit43, Edit44, Edit181}) e->setMaxLength(300);
  Edit30 = parts::ReadOnly(Panel20, QStringLiteral("Edit30"), QString(), false, FieldKind::Latin);
  Edit30->hide();  // a work field under the grid

  ADOQuery11 = new db::Dataset(screen_->connection(), this);
  ADOQuery11->setKeyTable(QStringLiteral("A"), QStringLiteral("COD"));
  ADOQuery11->setWritable(true);
  // The bed is the only value typed into an admission here; it goes through the stays'
  // own rule, which writes it only while the stay is admitted.
  ADOQuery11->setPostHandler([this](const db::Dataset& row) -> QVariant {
    // The key and the row as it was read go to ChangeStayBed together with the new "T", so that a
    // row altered meanwhile can be answered with kChangedElsewhere.
    const qint64 cod = row.value(QStringLiteral("COD")).toLongLong();
    const db::RowValues read = row.readRow();
    // Both refusals leave by exception, out of the post() that bedLeft() runs under Guarded; only
    // kChanged goes on to the return.
    switch (ChangeStayBed(*screen_->connection(), cod, row.value(QStringLiteral("T")).toString(), &read)) {
      case BedChange::kChanged: break;
      case BedChange::kNotAdmitted: throw db::RowRefused(kNotAdmittedMessage);
      case BedChange::kChangedElsewhere: throw db::RowRefused(db::Dataset::kRowChangedElsewhere);
    }
    return cod;
  });
  for (common::DBEdit* e : {DBEdit8, DBEdit42, DBEdit14, DBEdit100})
    e->setDataSource(ADOQuery11, e->property("column").toString());
  DBEdit356->setDataSource(ADOQuery11, QStringLiteral("T"));
  DBGrid7 = new common::DBGrid(Panel20);
  DBGrid7->setObjectName(QStringLiteral("DBGrid7"));
  DBGrid7->setDataSource(ADOQuery11, {{QStringLiteral("R"), QStringLiteral("شماره فايل"), 90},
                                      {QStringLiteral("TB"), QStringLiteral("تاريخ بستري"), 90},
                                      {QStringLiteral("N"), QStringLiteral("نام بيمار"), 150},
                                      {QStringLiteral("NK"), QStringLiteral("نام خانوادگي بيمار"), 200},
                                      {QStringLiteral("P"), QStringLiteral("شماره پرونده"), 100}});
  DBGrid7->horizontalHeader()->setStretchLastSection(true);

  const int name = fontMetrics().horizontalAdvance(QStringLiteral("نام خانوادگي بيمار")) + 16;
  // Room for ten digits plus 16 pixels: where a digit is 8 pixels wide the minimum is 96. The name
  // fields are measured by their longest caption instead.
  const int code = fontMetrics().horizontalAdvance(QStringLiteral("9999999999")) + 16;
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{DBEdit42, DBEdit14, Edit43, Edit44, Edit179})
    e->setMinimumWidth(name);
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{DBEdit8, DBEdit100, DBEdit356, Edit63, Edit45, Edit181})
    e->setMinimumWidth(code);

  auto* first = new QHBoxLayout;
  first->setContentsMargins(0, 0, 0, 0);
  const auto pair = [](QHBoxLayout* row, QWidget* parent, const QString& caption, QWidget* field) {
    row->addWidget(parts::Label(parent, caption));
    row->addWidget(field);
  };
  pair(first, Panel20, QStringLiteral(":شماره پرونده"), DBEdit8);
  pair(first, Panel20, QStringLiteral(":نام خانوادگي"), DBEdit42);
  pair(first, Panel20, QStringLiteral(":نام"), DBEdit14);
  pair(first, Panel20, QStringLiteral(":شماره فايل"), DBEdit100);
  first->addStretch(1);
  // This row is the layout of searchLine_ itself, so hiding that one widget takes the captions and
  // fields away together. The first row belongs to Panel20's column and stays visible.
  auto* second = new QHBoxLayout(searchLine_);
  second->setContentsMargins(0, 0, 0, 0);
  pair(second, searchLine_, QStringLiteral(":شماره پرونده"), Edit45);
  pair(second, searchLine_, QStringLiteral(":نام خانوادگي"), Edit43);
  pair(second, searchLine_, QStringLiteral(":نام"), Edit44);
  pair(second, searchLine_, QStringLiteral(":تخت"), Edit181);
  pair(second, searchLine_, QStringLiteral(":نام بيمه"), Edit179);
  second->addStretch(1);
  auto* column = new QVBoxLayout(Panel20);
  column->setContentsMargins(2, 1, 2, 1);
  column->setSpacing(2);
  column->addLayout(first);
  column->addWidget(searchLine_);
  column->addWidget(DBGrid7, 1);
  // The strip starts in its one-line form. The parts are hidden directly because collapse() also
  // uses overlay_, which the constructor creates only after build().
  searchLine_->hide();
  DBGrid7->hide();

  auto* strip = new QHBoxLayout(this);
  strip->setContentsMargins(1, 1, 1, 1);
  strip->setSpacing(4);
  strip->addWidget(Panel20, 1);
  pair(strip, this, QStringLiteral(":تخت"), DBEdit356);
  pair(strip, this, QStringLiteral(":رديف نسخه"), Edit63);

  // The stored sheet's fields, each in the place of the admission's.
  const std::pair<QLineEdit**, std::pair<const char*, QLineEdit*>> stored[] = {
      {&DBEdit133, {"DBEdit133", DBEdit8}},  {&DBEdit134, {"DBEdit134", DBEdit42}},
      {&DBEdit135, {"DBEdit135", DBEdit14}}, {&DBEdit136, {"DBEdit136", DBEdit100}},
      {&DBEdit137, {"DBEdit137", Edit63}},   {&DBEdit357, {"DBEdit357", DBEdit356}}};
  // The table holds the address of each member to fill and the entry field it covers, so it can be
  // built only once the entry fields exist. Taking the parent from the entry field puts four
  // stored fields in Panel20 and two, over Edit63 and DBEdit356, on the strip. The last argument
  // is false just for the two name fields.
  for (const auto& [field, what] : stored) {
    const auto& [name, entry] = what;
    *field = StoredField(entry->parentWidget(), name, entry != DBEdit42 && entry != DBEdit14);
    PlaceOver(entry, *field);
  }
}

// Only the texts are written here; showStored() does the switching. A caller showing another sheet
// has to fill first, or the previous sheet's values appear.
void PatientStrip::fillStored(const QVariantMap& header) {
  DBEdit133->setText(HeaderText(header, "P"));
  DBEdit134->setText(HeaderText(header, "NK"));
  DBEdit135->setText(HeaderText(header, "N"));
  DBEdit136->setText(HeaderText(header, "R"));
  DBEdit137->setText(HeaderText(header, "RNOSHK"));
  DBEdit357->setText(HeaderText(header, "T"));
}

void PatientStrip::showStored(bool on) {
  ShowInstead(DBEdit8, DBEdit133, on);
  ShowInstead(DBEdit42, DBEdit134, on);
  ShowInstead(DBEdit14, DBEdit135, on);
  ShowInstead(DBEdit100, DBEdit136, on);
  ShowInstead(Edit63, DBEdit137, on);
  ShowInstead(DBEdit356, DBEdit357, on);
}

void PatientStrip::wire() {
  // textChanged also fires when the program sets a text, so a plain setText() on a search field
  // runs its query again.
  for (QLineEdit* e : {Edit45, Edit43, Edit44})
    connect(e, &QLineEdit::textChanged, this, [this] { searchByNames(); });
  connect(Edit181, &QLineEdit::textChanged, this, [this] { searchByBed(); });
  for (QLineEdit* e : {Edit45, Edit43, Edit44, Edit181}) {
    // The callback is tested at the key press, not here, because the screen sets it after the
    // strip has been constructed.
    common::OnEnter(e, [this] { if (confirmed) confirmed(false); }, [] { return true; });
    // Esc in a search field does not close the picker; it moves on to the grid, where Enter
    // confirms the current admission.
    common::OnEsc(e, [this] { DBGrid7->setFocus(); });
  }
  common::OnEnter(DBGrid7, [this] { if (confirmed) confirmed(true); }, [] { return true; });
  connect(DBGrid7, &QAbstractItemView::doubleClicked, this, [this] { if (confirmed) confirmed(true); });
  connect(ADOQuery11, &db::Dataset::currentChanged, this, [this] { showInsurer(); });
  // Returning false lets the field handle its focus events as usual. Leaving is handled for every
  // focus reason, while bedEntered() filters the reasons itself.
  new parts::EventHook(DBEdit356, [this](QEvent* e) {
    if (e->type() == QEvent::FocusIn) bedEntered(static_cast<QFocusEvent*>(e)->reason());
    if (e->type() == QEvent::FocusOut) bedLeft();
    return false;
  });
}

// Both searches and the picker's full listing come through here. showInsurer() stands outside the
// guarded block so that it also runs after a failed query and does not leave the previous insurer
// on display.
void PatientStrip::open(const StayStatement& statement) {
  common::Guarded(window(), [&] {
    ADOQuery11->close();
    ADOQuery11->setSql(statement.sql);
    for (const auto& [name, value] : statement.bindings) ADOQuery11->bind(name, value);
    ADOQuery11->open();
  });
  showInsurer();
}

// The three texts and the status filter are combined, but the bed search is not. The field changed
// last decides the list: a family name typed first and bed 12 after it lists by bed 12, though the
// name still stands in its field.
void PatientStrip::searchByNames() {
  StaySearch s;
  s.p = Edit45->text();
  s.nk = Edit43->text();
  s.n = Edit44->text();
  s.star = Edit30->text();
  open(StaySearchStatement(s));
}

void PatientStrip::searchByBed() {
  open(StayBedStatement(Edit30->text(), screen_->sheet().target, Edit181->text()));
}

void PatientStrip::showInsurer() {
  Edit179->setText(ADOQuery11->isOpen() && ADOQuery11->recNo() >= 0 ? ADOQuery11->text(QStringLiteral("NB")) : QString());
}

// The status is set first because the searches read it from Edit30. The full listing uses a fresh
// StaySearch, so texts left in the name fields do not narrow it.
void PatientStrip::openPicker(bool listAll) {
  Edit30->setText(kAdmittedStatus);
  if (listAll) {
    StaySearch all;
    all.star = Edit30->text();
    open(StaySearchStatement(all));
  }
  overlay_->expand(PickerHeight());
  // The fields are shown one by one because collapse() hides them one by one: a child hidden
  // explicitly stays hidden when its parent is shown. Edit181 and Edit179 simply follow
  // searchLine_.
  for (QWidget* w : std::initializer_list<QWidget*>{searchLine_, Edit43, Edit44, Edit45, DBGrid7}) w->show();
  Edit181->setFocus();
}

void PatientStrip::collapse() {
  for (QWidget* w : std::initializer_list<QWidget*>{Edit43, Edit44, Edit45, searchLine_, DBGrid7}) HideDroppingFocus(w);
  overlay_->collapse();
}

bool PatientStrip::expanded() const { return overlay_->expanded(); }

// The result is a copy of the current row, unaffected by later searches. A record number of 0
// counts as a row; only a negative one means none. An empty COD or TOTAL becomes 0.
std::optional<Stay> PatientStrip::currentStay() const {
  if (!ADOQuery11->isOpen() || ADOQuery11->recNo() < 0) return std::nullopt;
  const auto text = [this](const char* column) { return ADOQuery11->text(QString::fromLatin1(column)); };
  Stay s;
  s.cod = ADOQuery11->value(QStringLiteral("COD")).toLongLong();
  s.r = text("R");
  s.p = text("P");
  s.nk = text("NK");
  s.n = text("N");
  s.t = text("T");
  s.pz = text("PZ");
  s.nb = text("NB");
  s.b = text("B");
  s.tb = text("TB");
  s.sb = text("SB");
  s.tt = text("TT");
  s.st = text("ST");
  s.np = text("NP");
  s.star = text("STAR");
  s.total = ADOQuery11->value(QStringLiteral("TOTAL")).toLongLong();
  return s;
}

// An unfinished bed edit is dropped, not posted, before the dataset closes. The record number and
// name searches keep their texts.
void PatientStrip::clear() {
  if (ADOQuery11->state() == db::Dataset::Edit) ADOQuery11->cancel();
  ADOQuery11->close();
  parts::ClearQuietly({Edit181, Edit63});
  for (QLineEdit* e : std::initializer_list<QLineEdit*>{DBEdit8, DBEdit42, DBEdit14, DBEdit356, DBEdit100, Edit179})
    e->clear();
  collapse();
}

// Zero or a negative number means no row number yet: 7 shows "7", 0 shows an empty field.
void PatientStrip::showRowNumber(int rowNumber) {
  Edit63->setText(rowNumber > 0 ? QString::number(rowNumber) : QString());
}

// The bed is edited in the admission's own row: entering the field while no admission is
// listed is refused with the standard error box (the row cannot be put into edit).
void PatientStrip::bedEntered(Qt::FocusReason reason) {
  // Only the operator's own entering counts: the focus given back by a closing message
  // window is no new attempt.
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
      reason != Qt::ShortcutFocusReason)
    return;
  if (!ADOQuery11->isOpen() || ADOQuery11->recNo() < 0) {
    common::ShowErrorBox(window(), kNoAdmissionToEdit);
    return;
  }
  // This puts the row into the Edit state, which bedLeft() looks for when deciding whether there
  // is a bed to post.
  common::Guarded(window(), [this] { ADOQuery11->edit(); });
}

// The dataset's state decides the outcome. After bed "12" is changed to "14" in the Edit state,
// the row is posted and the post handler receives "14"; in any other state the typed text is
// replaced by the row's own bed, or by nothing when no row is current.
void PatientStrip::bedLeft() {
  // Typed into an empty list: there is no admission to take it.
  if (ADOQuery11->state() == db::Dataset::Insert) ADOQuery11->cancel();
  if (ADOQuery11->state() != db::Dataset::Edit) {
    // Typed with no admission to take it: the field shows the row again.
    DBEdit356->setText(ADOQuery11->isOpen() && ADOQuery11->recNo() >= 0 ? ADOQuery11->text(QStringLiteral("T"))
                                                                         : QString());
    return;
  }
  const bool ok = common::Guarded(window(), [this] { ADOQuery11->post(); });
  if (!ok) {
    // The edit has to be cancelled first, so that the row is not left in the Edit state with the
    // refused bed. The refresh then reads the stored rows again, as the refusal may come from a
    // change made elsewhere; it is guarded separately because it can fail too.
    ADOQuery11->cancel();
    common::Guarded(window(), [this] { ADOQuery11->refresh(); });
  }
}

}  // namespace hospital
