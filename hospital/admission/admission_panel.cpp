/*
 * Builds the admission panel once, in the constructor, and afterwards changes only what is shown,
 * enabled or filled. The build functions create the button strip, the entry form, the stays list,
 * the pickers and the notes panel; wireKeys then connects clicks, Enter, Esc, Tab and focus
 * changes to the panel's actions. setMode turns the current state (entry, discharge, edit or
 * review) into visible buttons, editable fields and the page each stacked cover shows. The flag
 * filling_ is shared by the date boxes, the search fields and the stays list: while it is set,
 * their change handlers do nothing, so code can fill them without setting off rereads or
 * selections. The date boxes work on text of the form year/month/day with two-digit months and
 * days.
 */
#include "hospital/admission/admission_panel.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>
#include <tuple>

#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/dataset.h"
#include "hospital/admission/core/admission_lists.h"
#include "platform/keyboard_layout.h"

namespace hospital {

namespace parts = common::parts;
using common::FieldKind;

namespace {

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter, so both are
// accepted. The event type is tested first because the cast to QKeyEvent is valid only for key
// events.
bool IsEnter(QEvent* e) {
  if (e->type() != QEvent::KeyPress) return false;
  const int k = static_cast<QKeyEvent*>(e)->key();
  return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// A read-only combo box of fixed items (the date boxes).
QComboBox* DateBox(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(false);
  common::InstallField(c, FieldKind::Latin);
  return c;
}

}  // namespace

// wireKeys and setMode use the widgets' pointers directly, so both must come after build(). The
// panel starts hidden.
AdmissionPanel::AdmissionPanel(ScreenContext context, QWidget* parent) : QFrame(parent), ctx_(std::move(context)) {
  setObjectName(QStringLiteral("Panel18"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setLayoutDirection(Qt::RightToLeft);
  build();
  wireKeys();
  // The build functions leave both buttons of a shared place in the same cell; this first call
  // hides the one that does not belong to the entry state and brings up the right page of each
  // cover.
  setMode(Mode::kEntry);
  hide();
}

// The order matters: buildDateBoxes puts its boxes into Panel23 and moves Edit76, both made by
// buildEntryArea, and it also lays out the entry fields. The pickers and the notes panel get no
// place in the layout below, so they float over the panel when shown.
void AdmissionPanel::build() {
  buildStrip();
  buildEntryArea();
  buildDateBoxes();
  buildStaysArea();
  buildPickers();
  buildNotesPanel();

  auto* entryColumn = new QVBoxLayout;
  entryColumn->addWidget(Panel23);
  entryColumn->addStretch(1);

  auto* body = new QHBoxLayout;
  body->addLayout(entryColumn, 0);
  // The list has stretch 1 and the form 0, so extra width goes to the stays while the form keeps
  // its natural width.
  body->addWidget(listCover_, 1);

  auto* v = new QVBoxLayout(this);
  v->addWidget(Panel19);
  v->addLayout(body, 1);
}

// The strip "Panel19": three pairs share one place each (Button47 over Button31,
// Button37 over Button38, Button39 over Button49), the state shows one of each.
void AdmissionPanel::buildStrip() {
  Panel19 = parts::Frame(this, QStringLiteral("Panel19"));
  const auto button = [this](const char* name, const char* caption) {
    return parts::Button(Panel19, QLatin1String(name), QString::fromUtf8(caption));
  };
  Button34 = button("Button34", "F1 ثبت بستري");
  Button47 = button("Button47", "Ins ترخيص");
  Button31 = button("Button31", "F1 ثبت ترخيص");
  Button40 = button("Button40", "F8 بازبيني");
  Button37 = button("Button37", "F7 ويرايش");
  Button38 = button("Button38", "F1 ثبت ويرايش");
  Button41 = button("Button41", "F3 حذف");
  Button35 = button("Button35", "Ctrl+Ins حذف نوشته ها");
  Button39 = button("Button39", "F9 بازگشت");
  Button49 = button("Button49", "F9 بازگشت");
  Button36 = button("Button36", "بازگشايي پرونده");
  // Starts locked; the access code in Edit98 is what leads to its use. Click focus keeps Tab from
  // landing on it.
  Button36->setEnabled(false);
  Button36->setFocusPolicy(Qt::ClickFocus);
  Edit98 = parts::Field(Panel19, QStringLiteral("Edit98"), QColor(), FieldKind::Latin);
  Edit98->setEchoMode(QLineEdit::Password);
  // Qt takes the mask character as a character code; 42 is the asterisk.
  Edit98->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // Room for about ten digits. This bounds only the width on screen, not the length of what can be
  // typed.
  Edit98->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12);

  auto* g = new QGridLayout(Panel19);
  int col = 0;
  // A button added with plain col shares its cell with the next one, which moves on with col++. So
  // Button34 is in column 0, Button47 and Button31 in 1, Button40 in 2, Button37 and Button38 in
  // 3, Button41 in 4, Button35 in 5, Button39 and Button49 in 6, Button36 in 7 and Edit98 in 8.
  g->addWidget(Button34, 0, col++);
  g->addWidget(Button47, 0, col);
  g->addWidget(Button31, 0, col++);
  g->addWidget(Button40, 0, col++);
  g->addWidget(Button37, 0, col);
  g->addWidget(Button38, 0, col++);
  g->addWidget(Button41, 0, col++);
  g->addWidget(Button35, 0, col++);
  g->addWidget(Button39, 0, col);
  g->addWidget(Button49, 0, col++);
  g->addWidget(Button36, 0, col++);
  g->addWidget(Edit98, 0, col++);
  // Here col is 9, one past the last used column; the empty column takes the spare width, so the
  // buttons stay together.
  g->setColumnStretch(col, 1);
}

// Only creates the fields; they get their places in the grid at the end of buildDateBoxes, in
// another order than here. A field added here needs a line there too.
void AdmissionPanel::buildEntryArea() {
  Panel23 = parts::Frame(this, QStringLiteral("Panel23"));
  const auto field = [this](const char* name, FieldKind kind) {
    return parts::Field(Panel23, QLatin1String(name), QColor(), kind);
  };
  Edit81 = field("Edit81", FieldKind::Latin);
  Edit9 = field("Edit9", FieldKind::Persian);
  Edit84 = field("Edit84", FieldKind::Persian);
  Edit85 = field("Edit85", FieldKind::Latin);
  Edit82 = field("Edit82", FieldKind::Latin);
  Edit83 = field("Edit83", FieldKind::Latin);
  // Physician, insurer and ward are not typed: the three fields stay read-only in every state, and
  // Enter in an empty one opens its list.
  Edit83->setReadOnly(true);
  Edit47 = field("Edit47", FieldKind::Latin);
  Edit47->setReadOnly(true);
  Edit80 = field("Edit80", FieldKind::Latin);
  Edit80->setReadOnly(true);
  // Tab passes over the ward field; wireKeys brings the focus here by explicit setFocus calls,
  // which the focus policy does not stop.
  Edit80->setFocusPolicy(Qt::ClickFocus);
  Edit75 = field("Edit75", FieldKind::Latin);
  Edit75->setReadOnly(true);
  Edit76 = field("Edit76", FieldKind::Latin);
  Edit76->setReadOnly(true);
  Edit77 = field("Edit77", FieldKind::Persian);
  Edit77->setReadOnly(true);
  Edit78 = field("Edit78", FieldKind::Latin);
  Edit78->setReadOnly(true);
  Button70 = parts::Button(Panel23, QStringLiteral("Button70"), QStringLiteral(":نام پزشک"));
  Button22 = parts::Button(Panel23, QStringLiteral("Button22"), QStringLiteral(":نام بيمه"));
  Button48 = parts::Button(Panel23, QStringLiteral("Button48"), QStringLiteral(":نام بخش"));
  // Pressing one of these does not itself take the focus from the field being filled in.
  for (QPushButton* b : {Button70, Button22, Button48}) b->setFocusPolicy(Qt::NoFocus);
  Button71 = parts::Button(Panel23, QStringLiteral("Button71"), QStringLiteral("Ctrl+Del توضيحات"));
  Button71->setEnabled(false);
  // What is typed fits every table it is copied to: the names and record number reach
  // the sheets and their lines, which are the narrowest.
  for (QLineEdit* e : {Edit9, Edit84, Edit85}) e->setMaxLength(300);
  Edit82->setMaxLength(50);
  Edit75->setMaxLength(50);
  Edit77->setMaxLength(100);
  // A sample name sets the minimum width, so the fields follow the font in use rather than a fixed
  // pixel count.
  const int wide = fontMetrics().horizontalAdvance(QStringLiteral("نام خانوادگي بيمار بيمار")) + 12;
  for (QLineEdit* e : {Edit81, Edit9, Edit84, Edit85, Edit82, Edit83, Edit47, Edit80}) e->setMinimumWidth(wide);
}

// The admission date (year and month filled by the screen, the day chosen) and the
// discharge date, which "Panel35" covers with the discharge time outside the discharge
// state.  The days offered are those of the month shown.
void AdmissionPanel::buildDateBoxes() {
  ComboBox5 = DateBox(Panel23, "ComboBox5");
  ComboBox6 = DateBox(Panel23, "ComboBox6");
  ComboBox7 = DateBox(Panel23, "ComboBox7");
  // Year and month of the admission stay disabled in every state; setMode switches only the day
  // box, ComboBox7.
  ComboBox5->setEnabled(false);
  ComboBox6->setEnabled(false);
  dischargeCover_ = new QStackedWidget(Panel23);
  Panel35 = parts::Frame(dischargeCover_, QStringLiteral("Panel35"));
  auto* dischargePage = new QWidget(dischargeCover_);
  ComboBox2 = DateBox(dischargePage, "ComboBox2");
  ComboBox3 = DateBox(dischargePage, "ComboBox3");
  ComboBox4 = DateBox(dischargePage, "ComboBox4");
  // buildEntryArea made this field in Panel23; it moves to the discharge page so that the cover
  // hides it together with the discharge date.
  Edit76->setParent(dischargePage);
  auto* dl = new QGridLayout(dischargePage);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->addWidget(parts::Label(dischargePage, QStringLiteral(":تاريخ ترخيص ")), 0, 0);
  auto* dbox = new QHBoxLayout;
  dbox->addWidget(ComboBox2);
  dbox->addWidget(ComboBox3);
  dbox->addWidget(ComboBox4);
  dl->addLayout(dbox, 0, 1);
  dl->addWidget(parts::Label(dischargePage, QStringLiteral(":ساعت ترخيص")), 1, 0);
  dl->addWidget(Edit76, 1, 1);
  // The order of the two pages is relied on: setMode reaches the discharge page as widget(1). The
  // cover is page 0 and so is what the stack shows first.
  dischargeCover_->addWidget(Panel35);
  dischargeCover_->addWidget(dischargePage);

  for (auto [y, m, d] : {std::tuple{ComboBox5, ComboBox6, ComboBox7}, std::tuple{ComboBox2, ComboBox3, ComboBox4}}) {
    QStringList months;
    // Two digits with a leading zero, "01" to "12", so that fillDateBoxes can find the month by
    // the text cut out of a date.
    for (int i = 1; i <= 12; ++i) months << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    m->addItems(months);
    // The loop's structured bindings are copied into captures of their own, since the handler
    // outlives the loop and C++17 does not let a lambda capture such names directly.
    const auto refill = [this, y = y, m = m, d = d] {
      if (!filling_) fillDays(y, m, d);
    };
    // Connected after the months are added: Qt selects the first item put into an empty box, and
    // that change should not reach fillDays.
    connect(y, &QComboBox::currentIndexChanged, this, refill);
    connect(m, &QComboBox::currentIndexChanged, this, refill);
  }

  auto* g = new QGridLayout(Panel23);
  int row = 0;
  // Adds one row of the form: the caption, or the given button in its place, in column 0 and the
  // field in column 1. row moves on only with the second addWidget, so both land in the same row.
  const auto line = [&](const char* caption, QWidget* w, QWidget* label = nullptr) {
    g->addWidget(label ? label : parts::Label(Panel23, QString::fromUtf8(caption)), row, 0);
    g->addWidget(w, row++, 1);
  };
  line(":شماره فايل", Edit81);
  line(":نام خانوادگي بيمار", Edit9);
  line(":نام بيمار", Edit84);
  line(":شماره پرونده", Edit85);
  line(":شماره تخت", Edit82);
  line("", Edit83, Button70);
  line("", Edit47, Button22);
  line("", Edit80, Button48);
  auto* abox = new QHBoxLayout;
  abox->addWidget(ComboBox5);
  abox->addWidget(ComboBox6);
  abox->addWidget(ComboBox7);
  // A layout cannot go through the helper above, which takes a widget, so the three date boxes are
  // added by hand.
  g->addWidget(parts::Label(Panel23, QStringLiteral(":تاريخ بستري ")), row, 0);
  g->addLayout(abox, row++, 1);
  line(":ساعت بستري", Edit75);
  // Spans both columns because the discharge page carries its own captions.
  g->addWidget(dischargeCover_, row++, 0, 1, 2);
  line(":نام اپراتور", Edit77);
  line(":کد کامپيوتر", Edit78);
  g->addWidget(Button71, row++, 0, 1, 2);
}

namespace {
// The stays' columns and the captions their search fields carry, in the strip's order.
struct StayCaption {
  // Column name in the stays' data; the grid finds its captions by this text.
  const char* column;
  // UTF-8 bytes, to be read with fromUtf8; Latin-1 would garble the Persian.
  const char* caption;
};
// The search strip uses these by index, 0 for MaskEdit23 up to 6 for MaskEdit18, so reordering the
// entries would put captions over the wrong search fields. The grid looks them up by column and
// does not depend on the order.
constexpr StayCaption kStayCaptions[] = {{"COD", "کد کامپيوتر"}, {"P", "شماره پرونده"}, {"NK", "نام خانوادگي بيمار"},
                                         {"N", "نام بيمار"},     {"NB", "نوع بيمه"},     {"TB", "تاريخ بستري"},
                                         {"TT", "تاريخ ترخيص"}};
}  // namespace

// The stays "DBGrid8" under the search strip "Panel34"; "Panel47" takes their place
// outside the entry state.
void AdmissionPanel::buildStaysArea() {
  // setMode shows the list as widget(0), so its page has to be added to this stack before Panel47.
  listCover_ = new QStackedWidget(this);
  auto* page = new QWidget(listCover_);
  Panel34 = parts::Frame(page, QStringLiteral("Panel34"));
  const auto search = [this](const char* name, FieldKind kind) {
    return parts::Field(Panel34, QLatin1String(name), QColor(), kind);
  };
  MaskEdit23 = search("MaskEdit23", FieldKind::Latin);
  MaskEdit22 = search("MaskEdit22", FieldKind::Latin);
  MaskEdit21 = search("MaskEdit21", FieldKind::Persian);
  MaskEdit26 = search("MaskEdit26", FieldKind::Persian);
  MaskEdit20 = search("MaskEdit20", FieldKind::Persian);
  MaskEdit19 = search("MaskEdit19", FieldKind::Latin);
  MaskEdit18 = search("MaskEdit18", FieldKind::Latin);
  auto* sg = new QGridLayout(Panel34);
  const std::pair<QLineEdit*, const char*> searchFields[] = {
      {MaskEdit23, kStayCaptions[0].caption}, {MaskEdit22, kStayCaptions[1].caption},
      {MaskEdit21, kStayCaptions[2].caption}, {MaskEdit26, kStayCaptions[3].caption},
      {MaskEdit20, kStayCaptions[4].caption}, {MaskEdit19, kStayCaptions[5].caption},
      {MaskEdit18, kStayCaptions[6].caption}};
  int c = 0;
  for (auto [f, caption] : searchFields) {
    sg->addWidget(new QLabel(QString::fromUtf8(caption), Panel34), 0, c);
    sg->addWidget(f, 1, c++);
    // Each change of the text, not just Enter, rereads the stays. Code that clears or fills
    // several fields sets filling_ first, otherwise every field would cause a read of its own.
    connect(f, &QLineEdit::textChanged, this, [this] {
      if (!filling_) rereadStays();
    });
  }

  // The stays are read by pages as the list shows them: a search that keeps thousands of
  // stays reads only their keys and the rows on screen.
  stays_ = new db::Dataset(ctx_.conn, this);
  stays_->setKeyTable(QStringLiteral("A"), QStringLiteral("COD"));
  DBGrid8 = new common::DBGrid(page);
  DBGrid8->setObjectName(QStringLiteral("DBGrid8"));
  DBGrid8->setFocusPolicy(Qt::ClickFocus);
  DBGrid8->verticalHeader()->hide();
  // Widths in characters as designed; a date is never cut.
  const char* const fields[] = {"TT", "TB", "NB", "N", "NK", "P", "COD"};
  // Matched to fields by index. The columns run opposite to the search strip, from TT to COD.
  const int widths[] = {12, 11, 23, 14, 25, 17, 14};
  const int ch = fontMetrics().averageCharWidth();
  const int date = fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16;
  QVector<common::GridColumn> columns;
  for (int i = 0; i < 7; ++i) {
    // Each column under the caption its search field carries.
    const QString field = QLatin1String(fields[i]);
    // A column without an entry in kStayCaptions would show its field name as caption.
    QString caption = field;
    for (const StayCaption& s : kStayCaptions)
      if (field == QLatin1String(s.column)) caption = QString::fromUtf8(s.caption);
    // Character counts become pixels, and the two date columns, i below 2, are at least as wide as
    // a full date. With an average character of 7 pixels, TT asks for 12 * 7 + 8 = 92 and TB for
    // 11 * 7 + 8 = 85; if a date needs 90, TB is widened to 90 and TT keeps 92.
    columns.push_back({field, caption, qMax(widths[i] * ch + 8, i < 2 ? date : 0)});
  }
  DBGrid8->setDataSource(stays_, columns);
  // A stay no longer admitted (as Stay::admitted() rules) in dark red.
  DBGrid8->setRowColour([](db::Dataset& d, int row) {
    // TT holds "-" as long as the stay is open. An invalid QColor leaves the row in its normal
    // colour; any other text, an empty one included, gives red.
    return d.valueAt(row, d.fieldIndex(QStringLiteral("TT"))).toString() == QLatin1String("-") ? QColor()
                                                                                                : QColor(170, 0, 0);
  });
  // While the list is being refilled the current record moves without the user choosing anything,
  // so those changes are ignored.
  connect(stays_, &db::Dataset::currentChanged, this, [this] {
    if (!filling_) selectCurrent();
  });
  // A click or a move to another cell of the row already current picks it as well (a move
  // to another row picks it once the dataset is there).
  connect(DBGrid8, &QAbstractItemView::clicked, this, [this] { selectCurrent(); });
  // Taken after setDataSource because a Qt view gets a new selection model when its model is set;
  // a connection made to the earlier one would stay silent.
  connect(DBGrid8->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& cell) {
    if (!filling_ && cell.isValid() && cell.row() == stays_->recNo()) selectCurrent();
  });

  auto* pv = new QVBoxLayout(page);
  pv->setContentsMargins(0, 0, 0, 0);
  pv->addWidget(Panel34);
  pv->addWidget(DBGrid8, 1);
  Panel47 = parts::Frame(listCover_, QStringLiteral("Panel47"));
  listCover_->addWidget(page);
  listCover_->addWidget(Panel47);
}

// The pickers, each a grid shown over the panel: insurers, wards, and the physicians with
// a navigator that adds, changes and removes them in place.
void AdmissionPanel::buildPickers() {
  // Makes one hidden frame with its grid and dataset. The last two are handed back through the
  // pointers, which fill the panel's own members; the frame is the return value. Query, key and
  // columns are set by the caller, since they differ for each list.
  const auto picker = [this](const char* frameName, const char* gridName, const char* caption,
                             common::DBGrid** grid, db::Dataset** set) {
    auto* frame = parts::Frame(this, QLatin1String(frameName));
    frame->setAutoFillBackground(true);
    *set = new db::Dataset(ctx_.conn, this);
    *grid = new common::DBGrid(frame);
    (*grid)->setObjectName(QLatin1String(gridName));
    auto* v = new QVBoxLayout(frame);
    v->addWidget(*grid, 1);
    frame->hide();
    Q_UNUSED(caption);
    return frame;
  };
  insurerPicker = picker("InsurerPicker", "DBGrid10", "نام بيمه", &DBGrid10, &insurers_);
  insurers_->setSql(QStringLiteral("SELECT * FROM \"ABEMEH\" ORDER BY \"RID\""));
  insurers_->setKeyTable(QStringLiteral("ABEMEH"), QStringLiteral("RID"));
  DBGrid10->setDataSource(insurers_, {{QStringLiteral("NUMEBE"), QStringLiteral("نام بيمه"), 240}});
  wardPicker = picker("WardPicker", "DBGrid11", "نام بخش", &DBGrid11, &wards_);
  wards_->setSql(QStringLiteral("SELECT * FROM \"ABKHSH\" ORDER BY \"RID\""));
  wards_->setKeyTable(QStringLiteral("ABKHSH"), QStringLiteral("RID"));
  DBGrid11->setDataSource(wards_, {{QStringLiteral("NBKHSH"), QStringLiteral("نام بخش"), 240}});
  physicianPicker = picker("PhysicianPicker", "DBGrid23", "نام پزشک", &DBGrid23, &physicians_);
  physicians_->setSql(QStringLiteral("SELECT * FROM \"AP\" ORDER BY \"RID\""));
  physicians_->setKeyTable(QStringLiteral("AP"), QStringLiteral("RID"));
  // Only this list is edited in place; the insurers and wards are just chosen from.
  physicians_->setWritable(true);
  DBGrid23->setDataSource(physicians_, {{QStringLiteral("NUMEPE"), QStringLiteral("نام پزشک"), 240}});
  DBGrid23->setCellEditing(common::CellEditing::kWhileEditing);
  std::vector<common::NavigatorButton> nav = common::MoveButtons(this, QStringLiteral("DBNavigator10"), physicians_);
  // The list buttons are appended after the move buttons. Deleting hands DeletePhysician both the
  // RID and the values the row was listed with.
  for (auto& b : common::ListEditButtons(this, QStringLiteral("DBNavigator10"), physicians_, QStringLiteral("RID"),
                                         [this](qint64 rid, const db::RowValues& listed) {
                                           return DeletePhysician(*ctx_.conn, rid, listed);
                                         }))
    nav.push_back(std::move(b));
  DBNavigator10 = common::NavigatorBar(physicianPicker, "DBNavigator10", nav);
  physicianPicker->layout()->addWidget(DBNavigator10);

  // Wide enough for the navigator with its margins, and for at least 40 average characters. With
  // characters of 7 pixels that is 280; a navigator of 300 gives 324 and wins. All three pickers
  // take the same size.
  const int pickerWidth = qMax(DBNavigator10->sizeHint().width() + 24, fontMetrics().averageCharWidth() * 40);
  for (QFrame* f : {insurerPicker, wardPicker, physicianPicker}) f->resize(pickerWidth, fontMetrics().height() * 16);
  // The signal belongs to the application, so closePickersOnFocus hears of focus changes in other
  // windows too and must cope with widgets outside this panel, or with null when nothing has the
  // focus.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { closePickersOnFocus(old, now); });
}

// "Panel46": the stay's sheets that carry a note, marked calculated or not.
void AdmissionPanel::buildNotesPanel() {
  Panel46 = parts::Frame(this, QStringLiteral("Panel46"));
  Panel46->setAutoFillBackground(true);
  Edit162 = parts::Field(Panel46, QStringLiteral("Edit162"), QColor(), FieldKind::Plain);
  Edit162->setReadOnly(true);
  DBGrid24 = new QTableWidget(Panel46);
  DBGrid24->setObjectName(QStringLiteral("DBGrid24"));
  // Cells are not typed into and one whole row is selected at a time; the calculated mark is set
  // with Button73 and Button74.
  DBGrid24->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid24->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid24->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid24->verticalHeader()->hide();
  // Must equal the number of header labels set next.
  DBGrid24->setColumnCount(7);
  DBGrid24->setHorizontalHeaderLabels({QStringLiteral("نام اپراتور"), QStringLiteral("تاريخ ثبت"),
                                       QStringLiteral("  ساعت ثبت   "), QStringLiteral("نام بخش"), QStringLiteral("رديف "),
                                       QStringLiteral("توضيحات"), QStringLiteral("محاسبه")});
  DBGrid24->horizontalHeader()->setStretchLastSection(true);
  Button73 = parts::Button(Panel46, QStringLiteral("Button73"), QStringLiteral("F1 محاسبه گرديد"));
  Button74 = parts::Button(Panel46, QStringLiteral("Button74"), QStringLiteral("F2 عدم محاسبه"));
  Button72 = parts::Button(Panel46, QStringLiteral("Button72"), QStringLiteral("F9 بازگشت"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button73);
  buttons->addWidget(Button74);
  buttons->addWidget(Button72);
  buttons->addStretch(1);
  auto* v = new QVBoxLayout(Panel46);
  v->addWidget(Edit162);
  v->addWidget(DBGrid24, 1);
  v->addLayout(buttons);
  Panel46->resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 18);
  // Hidden until the notes are asked for. Button72 hides it again, and so does setMode on entering
  // any state but discharge.
  Panel46->hide();
}

// Buttons to their actions (a key may press a hidden or disabled button: the actions ask
// the state), Enter and Esc of the fields, the reopening's code field.
void AdmissionPanel::wireKeys() {
  connect(Button34, &QPushButton::clicked, this, [this] { admit(); });
  connect(Button47, &QPushButton::clicked, this, [this] { enterDischarge(); });
  connect(Button31, &QPushButton::clicked, this, [this] { registerDischarge(); });
  connect(Button40, &QPushButton::clicked, this, [this] { review(); });
  connect(Button37, &QPushButton::clicked, this, [this] { enterEdit(); });
  connect(Button38, &QPushButton::clicked, this, [this] { saveEdit(); });
  connect(Button41, &QPushButton::clicked, this, [this] { askDeletion(); });
  connect(Button35, &QPushButton::clicked, this, [this] { clearAll(); });
  connect(Button39, &QPushButton::clicked, this, [this] { closePanel(); });
  connect(Button49, &QPushButton::clicked, this, [this] { backToEntry(); });
  connect(Button36, &QPushButton::clicked, this, [this] { reopen(); });
  connect(Button71, &QPushButton::clicked, this, [this] { showNotes(); });
  connect(Button73, &QPushButton::clicked, this, [this] { markNote(true); });
  connect(Button74, &QPushButton::clicked, this, [this] { markNote(false); });
  connect(Button72, &QPushButton::clicked, this, [this] { Panel46->hide(); });
  connect(Button22, &QPushButton::clicked, this, [this] { openInsurers(); });
  connect(Button48, &QPushButton::clicked, this, [this] { openWards(); });
  connect(Button70, &QPushButton::clicked, this, [this] { openPhysicians(); });

  const auto always = [] { return true; };
  // Returns a handler that keeps the target pointer as it is now, so the target has to exist
  // already when the handler is made.
  const auto moveTo = [](QWidget* to) { return [to] { to->setFocus(Qt::OtherFocusReason); }; };
  // Enter goes round the form: Edit9, Edit84, Edit85, Edit82, Edit83, Edit47, Edit80 and back to
  // Edit9. The last three go on only when filled; empty, they open their list.
  common::OnEnter(Edit9, moveTo(Edit84), always);
  common::OnEnter(Edit84, moveTo(Edit85), always);
  common::OnEnter(Edit85, moveTo(Edit82), always);
  common::OnEnter(Edit82, moveTo(Edit83), always);
  common::OnEnter(Edit83, [this] {
    if (Edit83->text().isEmpty()) openPhysicians();
    else Edit47->setFocus(Qt::OtherFocusReason);
  }, always);
  // Leaving the physician field for another field of the entry area: empty, its list
  // opens; filled, the insurer is next.  A click on the strip or the list is left alone.
  parts::OnLeftByUser(Edit83, [this] {
    // Applies only while the form can be filled in and the list is not already open; opening the
    // list itself takes the focus from the field.
    if ((mode_ != Mode::kEntry && mode_ != Mode::kEdit) || isHidden() || !physicianPicker->isHidden()) return;
    QWidget* now = QApplication::focusWidget();
    // Null means the focus went to no widget of this application, for instance when the user
    // switched to another program.
    if (!now || !Panel23->isAncestorOf(now)) return;
    // A filled physician field sends the focus to the insurer even if the user went elsewhere in
    // the form: a click on Edit9 ends in Edit47.
    if (Edit83->text().isEmpty()) openPhysicians();
    else if (now != Edit47) Edit47->setFocus(Qt::OtherFocusReason);
  });
  common::OnEnter(Edit47, [this] {
    if (Edit47->text().isEmpty()) openInsurers();
    else Edit80->setFocus(Qt::OtherFocusReason);
  }, always);
  common::OnEnter(Edit80, [this] {
    if (Edit80->text().isEmpty()) openWards();
    else Edit9->setFocus(Qt::OtherFocusReason);
  }, always);
  common::OnEnter(Edit81, moveTo(Edit9), always);
  parts::OnLeftByUser(Edit81, [this] {
    // The field the user was heading for is not looked at: in the entry state, leaving the file
    // number leads to the family name.
    if (mode_ == Mode::kEntry && !isHidden()) Edit9->setFocus(Qt::OtherFocusReason);
  });
  // In the edit state the admission time and operator are typed in place.
  common::OnEnter(Edit75, moveTo(Edit9), always);
  common::OnEnter(Edit77, moveTo(Edit9), always);
  const auto toAdmit = [this] {
    // Outside the entry state setMode has hidden Button34, and Esc then leaves the focus where it
    // is.
    if (!Button34->isHidden()) Button34->setFocus(Qt::OtherFocusReason);
  };
  for (QWidget* f : std::initializer_list<QWidget*>{Edit9, Edit84, Edit85, Edit82, Edit83, Edit47, Edit80, ComboBox7})
    common::OnEsc(f, toAdmit);
  common::OnEnter(ComboBox7, moveTo(Edit80), always);
  common::OnEnter(ComboBox2, moveTo(ComboBox3), always);
  common::OnEnter(ComboBox3, moveTo(ComboBox4), always);
  common::OnEnter(ComboBox4, moveTo(Button31), always);

  const std::vector<QLineEdit*> ring = {MaskEdit23, MaskEdit22, MaskEdit21, MaskEdit26, MaskEdit20, MaskEdit19, MaskEdit18};
  // The remainder closes the ring: after index 6, (6 + 1) % 7 is 0, so Enter in MaskEdit18 returns
  // to MaskEdit23.
  for (size_t i = 0; i < ring.size(); ++i) common::OnEnter(ring[i], moveTo(ring[(i + 1) % ring.size()]), always);
  // Tab out of the last search field goes round to the first; a click still leaves the
  // strip for wherever it was made.
  new parts::EventHook(MaskEdit18, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab with Shift is let through, so going backwards keeps Qt's normal order.
    if (k->key() != Qt::Key_Tab || (k->modifiers() & Qt::ShiftModifier)) return false;
    MaskEdit23->setFocus(Qt::TabFocusReason);
    // Reports the key as handled; otherwise Qt would move the focus a second time from there.
    return true;
  });
  // Leaving the admission day for another field of the entry area goes on to the ward
  // (in the edit state to the admission time, typed in place).
  const auto afterDay = [this] { return mode_ == Mode::kEdit ? Edit75 : Edit80; };
  new parts::EventHook(ComboBox7, [this, afterDay](QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Tab || (k->modifiers() & Qt::ShiftModifier)) return false;
    afterDay()->setFocus(Qt::TabFocusReason);
    return true;
  });
  parts::OnLeftByUser(ComboBox7, [this, afterDay] {
    QWidget* now = QApplication::focusWidget();
    if (!now || !Panel23->isAncestorOf(now) || now == ComboBox5 || now == ComboBox6) return;
    if (now != afterDay()) afterDay()->setFocus(Qt::OtherFocusReason);
  });

  // The access code: leaving the field decides, Enter leaves it for the close button;
  // leaving the reopening button locks it again.
  common::OnEnter(Edit98, [this] { Button39->setFocus(Qt::OtherFocusReason); }, always);
  new parts::EventHook(Edit98, [this](QEvent* e) {
    // Queued so that codeLeft runs once the focus change is complete and can see or move the new
    // focus. The hook returns false, so the field still handles the event itself.
    if (e->type() == QEvent::FocusOut) QMetaObject::invokeMethod(this, [this] { codeLeft(); }, Qt::QueuedConnection);
    return false;
  });
  new parts::EventHook(Button36, [this](QEvent* e) {
    // Qt also sends FocusOut when the window is deactivated, so switching to another program locks
    // the button as well. The typed code is cleared along with it.
    if (e->type() == QEvent::FocusOut) {
      unlocked_ = false;
      Edit98->clear();
      Button36->setEnabled(false);
    }
    return false;
  });

  // The pickers' grids: Enter and a double click choose.
  new parts::EventHook(DBGrid10, [this](QEvent* e) {
    if (!IsEnter(e)) return false;
    pickInsurer(Edit80);
    return true;
  });
  connect(DBGrid10, &QAbstractItemView::doubleClicked, this, [this] { pickInsurer(Edit47); });
  new parts::EventHook(DBGrid11, [this](QEvent* e) {
    if (!IsEnter(e)) return false;
    pickWard();
    return true;
  });
  connect(DBGrid11, &QAbstractItemView::doubleClicked, this, [this] { pickWard(); });
  new parts::EventHook(DBGrid23, [this](QEvent* e) {
    // Names can be typed straight into this grid, so the Persian layout is switched on as it gets
    // the focus. The event is not consumed and the grid handles it as usual.
    if (e->type() == QEvent::FocusIn) platform::ActivateKeyboardLayout(QLatin1String(platform::kPersianLayout));
    // With a cell editor open, Enter belongs to the editor and must not choose the physician and
    // cut the typing short.
    if (!IsEnter(e) || DBGrid23->cellEditorOpen()) return false;
    pickPhysician(true);
    return true;
  });
  connect(DBGrid23, &QAbstractItemView::doubleClicked, this, [this] {
    if (!DBGrid23->cellEditorOpen()) pickPhysician(true);
  });
}

// The one place the states decide what the strip offers.  The entry state shows the upper
// button of each shared place; the others show the return "Button49" and their own action.
void AdmissionPanel::setMode(Mode mode) {
  // Has to run before mode_ is overwritten. The typed texts are kept only on the way out of the
  // entry state, so a change between two other states does not replace them with a stay's data.
  if (mode_ == Mode::kEntry && mode != Mode::kEntry)
    typedBefore_ = {Edit81->text(), Edit9->text(), Edit84->text(), Edit85->text(), Edit82->text(), Edit83->text()};
  mode_ = mode;
  const bool entry = mode == Mode::kEntry;
  for (QWidget* w : std::initializer_list<QWidget*>{Button34, Button47, Button40, Button37, Button41, Button35, Button39,
                                                    Button36, Edit98})
    w->setVisible(entry);
  Button31->setVisible(mode == Mode::kDischarge);
  Button38->setVisible(mode == Mode::kEdit);
  Button49->setVisible(!entry);
  Button31->setEnabled(mode == Mode::kDischarge);
  Button38->setEnabled(mode == Mode::kEdit);
  // Leaving the entry state withdraws an unlock, so it does not carry over to the next stay.
  if (!entry) {
    Button36->setEnabled(false);
    unlocked_ = false;
  }
  // Nothing here enables Button71; in the discharge state it is left as it was, and the code that
  // loads a stay decides.
  if (mode != Mode::kDischarge) {
    Button71->setEnabled(false);
    Panel46->hide();
  }
  // Disabling the frame disables everything inside it, so in review no field takes input whatever
  // its own setting.
  Panel23->setEnabled(mode != Mode::kReview);
  Button22->setEnabled(entry || mode == Mode::kEdit);
  Button48->setEnabled(entry || mode == Mode::kEdit);
  Button70->setEnabled(entry || mode == Mode::kEdit);
  // Discharge keeps the form enabled, as the discharge date has to be chosen there, so its name,
  // record and bed fields are locked one by one.
  setEntryFieldsReadOnly(mode == Mode::kDischarge || mode == Mode::kReview);
  // The file number is never typed into outside the entry state.
  Edit81->setReadOnly(!entry);
  Edit75->setReadOnly(mode != Mode::kEdit);
  Edit77->setReadOnly(mode != Mode::kEdit);
  ComboBox7->setEnabled(entry || mode == Mode::kEdit);
  dischargeCover_->setCurrentWidget(mode == Mode::kDischarge ? dischargeCover_->widget(1) : Panel35);
  listCover_->setCurrentWidget(entry ? listCover_->widget(0) : Panel47);
  Panel34->setEnabled(entry);
  DBGrid8->setEnabled(entry);
  // Comes last so that it works on top of the general entry settings made above; run earlier, its
  // choices could be overwritten by them.
  if (entry) applySelectionRule();
}

void AdmissionPanel::setEntryFieldsReadOnly(bool readOnly) {
  // Just the typed fields. Those filled from a list are read-only from buildEntryArea on and must
  // not be unlocked here.
  for (QLineEdit* e : {Edit9, Edit84, Edit85, Edit82}) e->setReadOnly(readOnly);
}

// The admission time follows the clock only while a new stay is being entered; in edit, review and
// discharge Edit75 keeps the stay's own time. The discharge time runs on in every state.
void AdmissionPanel::clockTick(const QString& time) {
  if (mode_ != Mode::kEdit && mode_ != Mode::kReview && mode_ != Mode::kDischarge) Edit75->setText(time);
  Edit76->setText(time);
}

QString AdmissionPanel::today() const {
  // Three sources in order: the screen's own callback if set and not empty, then the session's
  // date, then the date computed by ShamsiToday.
  if (ctx_.today) {
    const QString t = ctx_.today();
    if (!t.isEmpty()) return t;
  }
  return common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
}

QString AdmissionPanel::operatorKey() const {
  // Unlike today(), an empty answer from the callback is returned as it is; the session is asked
  // only when no callback is set.
  return ctx_.operatorKey ? ctx_.operatorKey() : common::Session().operatorName;
}

// Date boxes: the years the stays take, the month, the days of that month.
void AdmissionPanel::fillDateBoxes(QComboBox* year, QComboBox* month, QComboBox* day, const QString& date) {
  // Keeps the year and month handlers from refilling the days at each step; fillDays is called
  // once below, when both are in place.
  filling_ = true;
  year->clear();
  year->addItems(StayYears(today()));
  const auto parsed = common::ParseShamsiDate(date);
  // Cut by position: "1402/07/15" gives "1402", "07" and "15".
  const QString y = date.left(4), m = date.mid(5, 2), d = date.mid(8, 2);
  // A stay from a year outside the offered range still has to show its date, so its year is added
  // at the end.
  if (year->findText(y) < 0 && !y.isEmpty()) year->addItem(y);
  year->setCurrentIndex(year->findText(y));
  month->setCurrentIndex(month->findText(m));
  // fillDays sets and clears the same flag, which is no counter: after that call it is false
  // whatever it was before.
  filling_ = false;
  fillDays(year, month, day);
  // Only now does the list of days exist. A date that does not parse leaves no day chosen, also
  // replacing any day fillDays kept from before.
  day->setCurrentIndex(parsed ? day->findText(d) : -1);
}

void AdmissionPanel::fillDays(QComboBox* year, QComboBox* month, QComboBox* day) {
  const int length = common::ShamsiMonthLength(year->currentText().toInt(), month->currentText().toInt());
  // Read before clear(), which would lose it.
  const QString kept = day->currentText();
  filling_ = true;
  day->clear();
  for (int i = 1; i <= length; ++i) day->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
  int at = day->findText(kept);
  // A day past the end of the new month becomes its last day. With "31" chosen, going from month
  // 06 (31 days) to 07 (30 days) finds no match, so the index is 29, which is "30".
  if (at < 0 && !kept.isEmpty() && length > 0) at = length - 1;
  // Set even when it is -1: Qt has selected the first item added, and without this an undecided
  // day would turn into "01".
  day->setCurrentIndex(at);
  filling_ = false;
}

QString AdmissionPanel::composedDate(QComboBox* year, QComboBox* month, QComboBox* day) const {
  // Joined without checking: with no day chosen the result is like "1402/07/", so callers have to
  // test it before storing it.
  return year->currentText() + QLatin1Char('/') + month->currentText() + QLatin1Char('/') + day->currentText();
}

}  // namespace hospital
