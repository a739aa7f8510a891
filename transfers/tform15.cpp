/*
 * Runs the screen on which goods are moved between two stock locations, in four modes: entering a
 * sheet, searching the registered ones, reviewing one and editing one. Lines typed here go into
 * the operator's work rows in "M", which ADOQuery3 shows; registering or re-registering turns
 * those rows into a sheet. ADOQuery1 holds the goods found by the search row and ADOQuery9 the
 * archive list. setMode decides which fields and keys show, then calls reloadLines, which adjusts
 * them to the work rows, so rows and state must be in place before it is called. editing_ and
 * reviewed_ remember the opened sheet with its edition, by which a change made elsewhere is
 * noticed.
 */
#include "transfers/tform15.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QApplication>
#include <QKeyEvent>
#include <QTime>
#include <QVBoxLayout>
#include <functional>
#include <tuple>

#include "common/window_owner.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "goods/core/goods_search.h"
#include "goods/stock_document_parts.h"
#include "printing/report_viewer.h"
#include "printing/screen_print.h"
#include "purchases/core/purchase_search.h"
#include "transfers/core/locations.h"
#include "transfers/core/transfer_lines.h"
#include "transfers/tform22.h"

// Null until CreateTransferWindows runs and again after DestroyTransferWindows. The screen is
// hidden when left, not destroyed, so its state outlives each visit and openFromMainWindow has to
// reset it.
TForm15* Form15 = nullptr;

namespace {

// Handed to the field, trade name, price and barcode searches alike, so the four ways of finding
// an item filter by the same value.
const QString kUsable = QStringLiteral("دارد");
using goods::parts::kHeaderColour;
using goods::parts::kSearchColour;
// The destination picker shows blue, not yellow, while it has the focus.
const QColor kDestinationFocusColour(122, 167, 235);
// The goods list's height: a few rows, or spread over the lower screen.
constexpr int kCollapsedList = 92;
// Counted from the top of the list's slot; placeList cuts it short where the button row begins.
constexpr int kExpandedList = 615;

using common::parts::BlankedCaption;
using common::parts::Button;
using common::parts::EventHook;
using common::parts::Field;
using common::parts::Frame;
using common::parts::Label;

}  // namespace

// The build order matters: each step creates widgets that later lines place or connect, such as
// Panel1 to Panel3 for the layout and DBGrid1 for the raise below.
TForm15::TForm15(db::Connection* conn, QWidget* parent) : QWidget(parent), StockDocumentScreen(this, conn) {
  auto* root = startWindow(QStringLiteral("Form15"), BlankedCaption(QStringLiteral("***  انتقال کالا  ***"), 163));
  // The first callback tells whether a typed line is still waiting, the second tries to enter it
  // and returns false when the line was not added.
  common::DeclareTypedLine(this, {[this] { return lineTyped(); }, [this] { return enterTypedLine(); }});
  buildHeader();
  buildSearch();
  buildLine();
  root->addWidget(Panel2);
  root->addWidget(Panel1);
  root->addWidget(Panel18);
  // An empty widget keeps the list's place in the layout while DBGrid1 itself lies over it,
  // outside the layout. That lets the list spread across the rows below without pushing them down.
  listSlot_ = new QWidget(this);
  listSlot_->setObjectName(QStringLiteral("DBGrid1Place"));
  listSlot_->setFixedHeight(kCollapsedList);
  listSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
  DBGrid1->raise();
  root->addWidget(listSlot_);
  new EventHook(listSlot_, [this](QEvent* ev) {
    // The layout moves only the slot; the list has to be placed again each time or it would stay
    // behind at its old position.
    if (ev->type() == QEvent::Resize || ev->type() == QEvent::Move) placeList();
    return false;
  });
  root->addWidget(Panel3);

  // The rows of one operator only, in line order, with "RID" settling equal line numbers. "RID"
  // and "COD1" are read without being shown as columns.
  buildWorkLines(
      QStringLiteral("SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAMBER\", \"ANTGAL\", "
                     "\"1ANTGA\" FROM \"M\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\", \"RID\""),
      {{"RADEF", QStringLiteral("رديف")},
       {"NAME1", QStringLiteral("نام تجاري کالا")},
       {"FORM", QStringLiteral("شکل کالا")},
       {"DOZ", QStringLiteral("دوز کالا")},
       {"NAMBER", QStringLiteral("تعداد")},
       {"ANTGAL", QStringLiteral("انتقال از")},
       {"1ANTGA", QStringLiteral("انتقال به")}});
  root->addWidget(DBGrid2, 1);

  Panel4 = Frame(this, QStringLiteral("Panel4"));
  auto* notes = new QHBoxLayout(Panel4);
  notes->addWidget(Label(Panel4, QStringLiteral(":توضيحات")));
  buildRemarks(Panel4);
  // The remarks are the transfer's TOZIHT: typed or pasted, they stop at its width.
  common::LimitToColumn(Memo1, QStringLiteral("M2"), QStringLiteral("TOZIHT"), QStringLiteral("توضيحات"));
  notes->addWidget(Memo1);
  root->addWidget(Panel4);

  buildButtons();
  root->addWidget(Panel5);

  Edit34 = hiddenCodeField(QStringLiteral("Edit34"));
  buildArchive();
  buildLanguagePanels();
  // The cover belongs to no layout: showCover stretches it over the whole window. It fills its own
  // background so that the screen beneath does not show through.
  Panel17 = Frame(this, QStringLiteral("Panel17"));
  Panel17->setAutoFillBackground(true);
  auto* cover = new QVBoxLayout(Panel17);
  ProgressBar1 = new QProgressBar(Panel17);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setRange(0, 100);
  cover->addStretch(1);
  cover->addWidget(ProgressBar1);
  cover->addStretch(1);
  ProgressBar1->hide();
  Panel17->hide();
  wireKeys();
  finishWindow({1000, 540});
  // Comes last because it shows, hides and enables widgets from all the build steps above and
  // reads the work lines.
  setMode(Mode::kEntry);
}

TForm15::~TForm15() = default;

void TForm15::buildHeader() {
  Panel2 = Frame(this, QStringLiteral("Panel2"));
  auto* h = new QHBoxLayout(Panel2);
  Edit10 = Field(Panel2, "Edit10", common::kDocumentFieldColour);
  Edit10->setToolTip(QStringLiteral("ENTER=جستجو          ESC=انصراف    "));
  buildStampFields(kHeaderColour);
  Edit26 = Field(Panel2, "Edit26", common::kDocumentFieldColour);
  buildStoredStampFields();
  h->addWidget(Label(Panel2, QStringLiteral("شماره برگه انتقال كالادستي:")));
  h->addWidget(Edit10);
  h->addWidget(Edit26);
  addStampFields(h, QStringLiteral(":شماره برگ انتقال کالاكامپيوتر"));
  common::OnEnter(Edit10, [this] { Edit10Enter(); }, [] { return true; });
  // Back in the manual number, the sheet's rows wait for its Enter.
  new EventHook(Edit10, [this](QEvent* ev) {
    // Edit10Enter enables the rows again, the remarks only if the sheet already has lines. During
    // a line deletion the panels are left alone. Returning false lets the field handle the focus
    // event as usual.
    if (ev->type() == QEvent::FocusIn && mode_ == Mode::kEntry && !deleting_)
      for (QFrame* p : {Panel1, Panel3, Panel4}) p->setEnabled(false);
    return false;
  });
  common::OnEsc(Edit10, [this] { Button2Click(); });
}

void TForm15::buildSearch() {
  QHBoxLayout* row = buildSearchRow();
  Edit37 = Field(Panel1, "Edit37", kSearchColour);
  Edit38 = Field(Panel1, "Edit38", kSearchColour);
  Button24 = Button(Panel1, "Button24", QStringLiteral("F12 بارکد"));
  Button31 = Button(Panel1, "Button31", QStringLiteral("R"));
  Button21 = Button(Panel1, "Button21", QStringLiteral("ثبت رديف"));
  LabelStock = new QLabel(Panel1);
  row->addWidget(Edit37, 1);
  row->addWidget(Edit38, 1);
  row->addWidget(Button24);
  row->addWidget(Button31);
  row->addWidget(Button21);
  row->addWidget(LabelStock);

  const common::parts::BarcodeRow barcode = common::parts::BuildBarcodeRow(
      this, QStringLiteral("Panel18"), QStringLiteral("Edit35"), QStringLiteral("Button23"), kSearchColour);
  std::tie(Panel18, Edit35, Button23) = std::tie(barcode.panel, barcode.code, barcode.back);

  buildGoodsList({{"COD2", QStringLiteral("کداختياري")},
                  {"NAME1", QStringLiteral("نام تجاري کالا")},
                  {"FORM", QStringLiteral("شکل کالا")},
                  {"DOZ", QStringLiteral("دوزکالا")},
                  {"SALE1", QString()},
                  {"SALE", QString()},
                  {"NAME2", QStringLiteral("نام ژنريک کالا  ")},
                  {"NAME3", QStringLiteral("نام فارسي کالا")},
                  {"COD1", QStringLiteral("کدکامپيوتر")}});
  DBGrid1->setToolTip(QStringLiteral("ENTER=انتخاب تعداد"));
  using purchases::ChangedField;
  // Each field with the kind of change it reports to the search. Edit2, the trade name, is missing
  // on purpose: its search runs from runTradeNameSearch after a pause, not at each keystroke.
  const std::pair<QLineEdit*, ChangedField> fields[] = {{Edit3, ChangedField::kForm}, {Edit4, ChangedField::kDoz},
                                                        {Edit6, ChangedField::kName3}, {Edit5, ChangedField::kName2},
                                                        {Edit1, ChangedField::kCod1}, {Edit7, ChangedField::kCod2}};
  // textChanged also fires when code changes or clears a field, not just on typing. Whoever
  // empties the search row must therefore close ADOQuery1 afterwards, or a search set off by the
  // clearing could leave goods listed.
  for (const auto& [e, changed] : fields)
    connect(e, &QLineEdit::textChanged, this, [this, changed] { runFieldSearch(changed); });
  connect(Edit37, &QLineEdit::textChanged, this, [this] { runPriceSearch(false); });
  connect(Edit38, &QLineEdit::textChanged, this, [this] { runPriceSearch(true); });
  connect(Edit35, &QLineEdit::textChanged, this, [this] { runBarcodeLookup(); });

  wireSearchKeys();
  for (QLineEdit* e : {Edit5, Edit6, Edit37, Edit38})
    common::OnEnter(e, [this] { MaskEdit2->setFocus(); }, [] { return true; });
  // Enter goes on to the count only once the barcode has found an item; until then the focus stays
  // for another scan.
  common::OnEnter(Edit35, [this] { MaskEdit2->setFocus(); }, [this] { return currentGoods() > 0; });
  for (QLineEdit* e : {Edit37, Edit38}) common::OnEsc(e, [this] { DBGrid1->setFocus(); });
  // The arrows step through the goods found while one of them is current.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit37, Edit38}) {
    new EventHook(e, [this](QEvent* ev) {
      if (ev->type() != QEvent::KeyPress) return false;
      const int k = static_cast<QKeyEvent*>(ev)->key();
      if (k != Qt::Key_Down && k != Qt::Key_Up) return false;
      // With no item current the arrows do nothing, but they are still consumed, so the field
      // itself does not react to them.
      if (currentGoods() > 0) (k == Qt::Key_Down ? ADOQuery1->next() : ADOQuery1->prior());
      return true;
    });
  }
  common::OnEnter(DBGrid1, [this] { MaskEdit2->setFocus(); }, [] { return true; });
  common::OnEsc(DBGrid1, [this] { expandList(false); });
  // The list spreads while the trade name (with an item found) or the list itself has the
  // focus; anywhere else but the optional code it keeps to its rows, so that it never
  // covers the count or the lines.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // The signal comes for the whole application: a null widget means that nothing has the focus,
    // and widgets of other windows must not resize this list.
    if (!now || now->window() != this) return;
    // Edit7 is left out of all three cases because runFieldSearch spreads or folds the list itself
    // while the optional code is typed.
    if (now == Edit2) expandList(currentGoods() > 0);
    else if (now == DBGrid1) expandList(true);
    else if (now != Edit7) expandList(false);
  });
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { MaskEdit2->setFocus(); });

  wireBarcodeSwitch(Button24, Button23, Panel18, Edit35);
  connect(Button31, &QPushButton::clicked, this, [this] {
    // The fields are emptied before the query is closed, since emptying them can start a search
    // that opens it again.
    clearSearchFields();
    for (QLineEdit* e : {Edit37, Edit38}) e->clear();
    ADOQuery1->close();
    expandList(false);
  });
  connect(Button21, &QPushButton::clicked, this, [this] { Button21Click(); });
  common::OnEsc(Button21, [this] { (barcodeMode_ ? Edit35 : Edit2)->setFocus(); });
}

void TForm15::buildLine() {
  QHBoxLayout* h = buildLineRow();
  // One more than the ten characters a count may have, so that an eleventh can arrive and be seen
  // by the length rule in the textEdited handler, which then empties the field. With a limit of
  // ten it would be dropped without a sign.
  MaskEdit2->setMaxLength(11);
  // A count takes ten characters: the digit that would make it eleven is refused, told,
  // and empties the count, as its length rule below does to any text that long.
  common::RefuseDigitsBeyond(MaskEdit2, {QStringLiteral("تعداد"), 10, 0, common::RefusedDigit::kEmptied});
  ComboBox1 = new QComboBox(Panel3);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox2 = new QComboBox(Panel3);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  // Filters run last installed first: this one, installed before the field's own, paints
  // over the field's yellow.
  new EventHook(ComboBox2, [this](QEvent* ev) {
    if (ev->type() == QEvent::FocusIn) {
      QPalette p = ComboBox2->palette();
      p.setColor(QPalette::Base, kDestinationFocusColour);
      ComboBox2->setPalette(p);
    }
    return false;
  });
  for (QComboBox* c : {ComboBox1, ComboBox2}) {
    // Must come before the completer is removed: QComboBox has no line edit, and so no completer
    // to replace, until it is editable.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // No completion: an emptied picker would otherwise complete itself to its first item.
    c->setCompleter(nullptr);
    c->addItems(transfers::PickerLocations());
    // Filling an empty combo box selects its first item, so the selection is taken away again
    // after the items are added; otherwise the first location would look chosen.
    c->setCurrentIndex(-1);
    c->setMinimumContentsLength(14);
    common::InstallField(c, common::FieldKind::Persian, kSearchColour);
  }
  DBEdit1 = new common::DBEdit(Panel3);
  DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
  DBEdit1->setDataSource(ADOQuery1, QStringLiteral("COD1"));
  DBEdit2 = new common::DBEdit(Panel3);
  DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  DBEdit2->setDataSource(ADOQuery1, QStringLiteral("NAME1"));
  for (QLineEdit* e : {static_cast<QLineEdit*>(DBEdit1), static_cast<QLineEdit*>(DBEdit2)}) e->setReadOnly(true);
  h->addWidget(Label(Panel3, QStringLiteral("انتقال از:")));
  h->addWidget(ComboBox1);
  h->addWidget(Label(Panel3, QStringLiteral("انتقال به:")));
  h->addWidget(ComboBox2);
  h->addWidget(DBEdit1);
  h->addWidget(DBEdit2, 2);
  addLineNumber(h);

  // Connected after the items are loaded and the selection is cleared, so that pickerChanged does
  // not run while the pickers are being filled. Each picker passes itself first and its partner
  // second.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { pickerChanged(ComboBox1, ComboBox2); });
  connect(ComboBox2, &QComboBox::currentTextChanged, this, [this] { pickerChanged(ComboBox2, ComboBox1); });
  for (QComboBox* c : {ComboBox1, ComboBox2}) common::OnEnter(c, [this] { ComboBox2KeyPress(); }, [] { return true; });
  common::OnEnter(MaskEdit2, [this] {
    // For the first line the pickers are open and Enter goes on to the source location. Once the
    // sheet has a line they are locked, so Enter goes straight to the key that adds the line.
    if (ComboBox1->isEnabled()) {
      ComboBox1->setFocus();
    } else {
      Button21->show();
      Button21->setEnabled(true);
      Button21->setFocus();
    }
  }, [] { return true; });
  // Leaving a count typed for a further line makes "ثبت رديف" ready; Tab goes to it.
  new EventHook(MaskEdit2, [this](QEvent* ev) {
    // True for a count typed on a sheet that already has lines: the locked source picker is the
    // sign of that, as reloadLines disables it once there is a line.
    const bool further = !MaskEdit2->text().isEmpty() && !ComboBox1->isEnabled() && !deleting_;
    if (ev->type() == QEvent::FocusOut && further) {
      Button21->show();
      Button21->setEnabled(true);
    } else if (ev->type() == QEvent::KeyPress && further &&
               static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Tab &&
               static_cast<QKeyEvent*>(ev)->modifiers() == Qt::NoModifier) {
      // The key may still be hidden or disabled, and then Tab would pass it by. It is made ready
      // and given the focus by hand, and the event is consumed so that Tab does not move on a
      // second time. Shift+Tab keeps its normal way.
      Button21->show();
      Button21->setEnabled(true);
      Button21->setFocus(Qt::TabFocusReason);
      return true;
    }
    return false;
  });
  // textEdited reports only the user's typing, not setText, so the correction below does not call
  // this handler again.
  connect(MaskEdit2, &QLineEdit::textEdited, this, [this](const QString& t) {
    // "۲٫۵" typed on a Persian keyboard stays two and a half.
    QString kept = common::parts::KeptCountText(t);
    // A count reaching eleven characters is no count: typed anew.
    if (kept.size() >= 11) kept.clear();
    // Rewritten only when something changed, because setText puts the cursor at the end and would
    // disturb a correction made in the middle of the count.
    if (kept != t) MaskEdit2->setText(kept);
  });
}

void TForm15::buildButtons() {
  const ButtonRow row = buildButtonRow(QStringLiteral("F9 انصراف از حذف"), true,
                                       {QStringLiteral("Button1"), QStringLiteral("Button22"),
                                        QStringLiteral("Button18"), QStringLiteral("Button19")});
  // The order here follows the names passed above: the first print key is Button1, the last
  // Button19.
  std::tie(Button1, Button22, Button18, Button19) = std::tie(row.prints[0], row.prints[1], row.prints[2], row.prints[3]);
  Panel12 = Frame(Panel5, QStringLiteral("Panel12"));
  Panel12->setFrameShape(QFrame::NoFrame);
  // Shown by Button6Click while a line is chosen for deletion, when the other keys of the row are
  // hidden; three key widths keep the row from closing up.
  Panel12->setFixedWidth(Button3->sizeHint().width() * 3);
  Panel12->hide();
  row.layout->insertWidget(0, Panel12);
  // The search key left for the archive hands the focus to the archive's first field
  // (after the opening has put it where it goes).
  new EventHook(Button9, [this](QEvent* ev) {
    // The call is queued so that it runs after Button9Click has finished opening the archive and
    // set its own focus. The panel is tested again inside, as it may have been closed by then.
    if (ev->type() == QEvent::FocusOut && Panel8->isVisible())
      QMetaObject::invokeMethod(this, [this] {
        if (Panel8->isVisible()) Edit23->setFocus();
      }, Qt::QueuedConnection);
    return false;
  });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button22, &QPushButton::clicked, this, [this] { Button22Click(); });
}

void TForm15::buildArchive() {
  QVBoxLayout* v = buildArchivePanel();
  Edit23 = Field(Panel8, "Edit23", common::kDocumentFieldColour);
  Edit15 = Field(Panel8, "Edit15", common::kDocumentFieldColour);
  Edit13 = Field(Panel8, "Edit13", common::kDocumentFieldColour, common::FieldKind::Persian);
  MaskEdit9 = Field(Panel8, "MaskEdit9", common::kDocumentFieldColour);
  MaskEdit8 = Field(Panel8, "MaskEdit8", common::kDocumentFieldColour);
  const common::parts::ArchiveRangeRow range = buildArchiveRange(QStringLiteral("Edit32"));
  auto* filters = range.layout;
  Edit32 = range.count;
  DBEdit75 = Field(Panel8, "DBEdit75", kHeaderColour);
  DBEdit75->setReadOnly(true);
  filters->addWidget(Label(Panel8, QStringLiteral(":کدکامپيوتر")));
  filters->addWidget(DBEdit75);
  v->addLayout(filters);
  using transfers::ArchiveOrder;
  // Parallel to the list of key names below: index 2 is Button26 and sorts by kRegisteredBy.
  // Change one list only together with the other. The array is static because the callback reads
  // it long after this method has returned.
  static constexpr ArchiveOrder kSorted[] = {ArchiveOrder::kDate, ArchiveOrder::kTime, ArchiveOrder::kRegisteredBy,
                                             ArchiveOrder::kManualNumber, ArchiveOrder::kNumber};
  const std::vector<QPushButton*> sortKeys = common::parts::SortKeys(
      Panel8, {"Button29", "Button25", "Button26", "Button27", "Button28"}, [this](int i) { sortArchive(kSorted[i]); });
  std::tie(Button29, Button25, Button26, Button27, Button28) =
      std::tie(sortKeys[0], sortKeys[1], sortKeys[2], sortKeys[3], sortKeys[4]);

  // The columns run left to right, from the date to the computer number.
  const common::parts::EditInfo edited = buildArchiveList(
      v, QStringLiteral("M2"),
      {{"TARIKH", QStringLiteral("تاريخ")},
       {"SAAT", QStringLiteral("ساعت")},
       {"NUMEOP", QStringLiteral("نام اپراتور")},
       {"NUMFAM", QStringLiteral("شماره برگ انتقال كالادستي")},
       {"SHOMAR", QStringLiteral("شماره برگ انتقال كالاكامپيوتر")}},
      {{MaskEdit8, Button29}, {MaskEdit9, Button25}, {Edit13, Button26}, {Edit15, Button27}, {Edit23, Button28}});

  const common::parts::ArchiveKeys keys = buildArchiveKeys(QStringLiteral("Button4"), QStringLiteral("Button5"));
  std::tie(Button4, Button5) = std::tie(keys.report, keys.language);
  v->addLayout(keys.layout);

  // A filter change lists the sheets anew, in date and time order.
  wireArchive(keys, edited, {Edit23, Edit15, Edit13, MaskEdit9, MaskEdit8},
              [this] {
                // Dropping back to date and time order here means that a column sort lasts only
                // until a filter is changed.
                archiveOrder_ = transfers::ArchiveOrder::kDateAndTime;
                requery();
              },
              {Button4}, [this]() -> std::optional<goods::parts::EditedBy> {
                // With no sheet current there is no editor to report, which nullopt says.
                if (const auto s = currentSheet()) return goods::parts::EditedBy{s->editedBy, s->editDate, s->editTime};
                return std::nullopt;
              });
  // The list prints as it is shown; the registered sheets are not touched.
  connect(Button4, &QPushButton::clicked, this,
          [this] { printArchiveList(QStringLiteral("MPRIN2"), QStringLiteral("T"), Edit34); });
  connect(Button5, &QPushButton::clicked, this, [this] { common::parts::ShowLanguageChoice({Panel13, RadioButton1}); });
}

void TForm15::buildLanguagePanels() {
  const common::parts::LanguageChoice list = buildPrintLanguages(QStringLiteral("Panel13"), QStringLiteral("Button17"));
  std::tie(Panel13, Button17) = std::tie(list.panel, list.back);
}

void TForm15::wireKeys() {
  bindKeys({Button5, {Button18, Button19}, Panel13, Button17, {}, {}, {}, Button24, Button23, nullptr});
  // Of the two entries without a panel one key at most is visible at a time: setMode shows Button1
  // only in review and Button22 only in entry.
  keys_->bind(Qt::Key_F2, {{Panel8, Button4}, {nullptr, Button1}, {nullptr, Button22}});
}

void TForm15::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  placeOverlays();
}

void TForm15::placeOverlays() { placeArchiveOverlays(Panel13); }

// The user number comes from the session but the name from Edit8, which openFromMainWindow fills;
// the field keeps its text while it is hidden in edit mode.
transfers::Operator TForm15::op() const { return {common::Session().userId, Edit8->text()}; }

// The operator's work rows emptied.
void TForm15::clearWork() {
  common::Guarded(this, [&] { transfers::ClearTransferWork(*conn_, common::Session().userId); });
}

void TForm15::focusEntryStart() {
  goods::parts::FocusSearchStart({Edit35, CheckBox1, Edit2, CheckBox2, Edit6, Edit7}, barcodeMode_);
}

// Does not empty anything or touch the work rows; callers do that first. When a sheet is opened
// the rows must already be copied, because the reloadLines at the end decides by them which keys
// show and whether the pickers are locked.
void TForm15::setMode(Mode mode) {
  mode_ = mode;
  const bool entry = mode == Mode::kEntry, edit = mode == Mode::kEdit, review = mode == Mode::kReview;
  Panel8->setVisible(mode == Mode::kArchive);
  if (mode == Mode::kArchive) Panel8->raise();
  // Hidden in edit mode but not emptied: Button12Click still reads the operator, time and date
  // from Edit8, Edit11 and Edit12 for the edit stamp.
  for (QWidget* w : {static_cast<QWidget*>(Edit8), static_cast<QWidget*>(Edit10)}) w->setVisible(!edit);
  Edit11->setVisible(!edit);
  Edit12->setVisible(!edit);
  // These show a stored sheet's own header in place of the new sheet's fields: open to typing in
  // edit mode, read-only in review.
  for (QLineEdit* e : {Edit26, Edit25, Edit22, Edit16}) {
    e->setVisible(edit || review);
    e->setReadOnly(review);
  }
  Button9->setVisible(entry);
  Button2->setVisible(entry);
  Button14->setVisible(edit || review);
  Button22->setVisible(entry);
  Button19->setVisible(entry);
  Button1->setVisible(review);
  Button18->setVisible(review);
  Button12->setVisible(edit);
  Panel12->hide();
  Panel2->setEnabled(entry || edit);
  const QString caption = edit     ? BlankedCaption(QStringLiteral("***   ويرايش برگ انتقال کالا  ***"), 144)
                          : review ? BlankedCaption(QStringLiteral("***  بازبيني برگ انتقال كالا  ***"), 144)
                          : mode == Mode::kArchive ? BlankedCaption(QStringLiteral("***  جستجوي انتقال كالا  ***"), 149)
                                                   : BlankedCaption(QStringLiteral("***  انتقال کالا  ***"), 163);
  setWindowTitle(caption);
  reloadLines();
}

void TForm15::clearEntry() {
  clearSearchFields();
  for (QLineEdit* e : {Edit37, Edit38, Edit35, Edit18, MaskEdit2}) e->clear();
  // Closed only after the fields are cleared, because clearing them can start a search and reopen
  // the query.
  ADOQuery1->close();
  DBEdit10->clear();
  Memo1->clear();
  for (QComboBox* c : {ComboBox1, ComboBox2}) {
    // Opened for a new first line; a reloadLines that still finds work rows locks them again, so
    // the rows are emptied before a fresh start.
    c->setEnabled(true);
    c->setEditText(QString());
    c->setCurrentIndex(-1);
  }
}

// Call it after every change to the work rows, the mode or the deletion state: it reads the rows
// again and derives from the three which keys show and whether the locations can be chosen.
void TForm15::reloadLines() {
  const bool hasLines = goods::parts::OpenWorkLines(this, ADOQuery3);
  const bool entering = mode_ == Mode::kEntry || mode_ == Mode::kEdit;
  Button3->setVisible(entering && hasLines && mode_ == Mode::kEntry && !deleting_);
  Button12->setEnabled(hasLines);
  Button6->setVisible(entering && hasLines && !deleting_);
  Button7->setVisible(deleting_);
  Button8->setVisible(deleting_);
  if (hasLines && entering) {
    // The first line fixes the sheet's two locations. With the pickers locked, every further line
    // typed on this screen takes the same source and destination.
    ComboBox1->setEnabled(false);
    ComboBox2->setEnabled(false);
  } else if (entering && !hasLines) {
    ComboBox1->setEnabled(true);
    ComboBox2->setEnabled(true);
    // A first line is entered with Enter in the pickers; the key comes back when a further count
    // is typed.
    Button21->hide();
  }
  DBEdit10->setText(hasLines ? ADOQuery3->text(QStringLiteral("RADEF")) : QString());
}

void TForm15::pickerChanged(QComboBox* self, QComboBox* other) {
  // A locked picker changes only when code sets it, and then the pair must stay as it was set.
  if (!self->isEnabled()) return;
  const transfers::PickerTexts t = transfers::PickLocation(self->currentText());
  // An empty answer means the text fits no location. The picker is wiped at once, so unknown text
  // does not stay in it; a picker that is already empty needs nothing, and its partner is left
  // alone.
  if (t.self.isEmpty()) {
    if (!self->currentText().isEmpty()) {
      const QSignalBlocker block(self);
      self->setEditText(QString());
      self->setCurrentIndex(-1);
    }
    return;
  }
  // Without the block the partner's change would call this method back with the roles swapped, and
  // the two pickers would go on correcting each other.
  const QSignalBlocker block(other);
  other->setCurrentText(t.other);
}

// While an item is current a line is being entered: no line is chosen for deletion.
void TForm15::showCurrentGoods() {
  const bool shown = showGoodsStock(QStringLiteral("موجودي داروخانه : %1    :موجودي انبار %2    %3"));
  if (!shown) {
    DBEdit1->clear();
    DBEdit2->clear();
  }
  Button6->setEnabled(!shown);
}

// The search row is the purchase screen's: the computer code and the optional code typed
// into their own fields are matched whole, every other field as a prefix.
void TForm15::runFieldSearch(purchases::ChangedField changed) {
  // Fields are also cleared by code while the search row is disabled; such changes must not start
  // a search.
  if (!Panel1->isEnabled()) return;
  common::Guarded(this, [&] {
    ADOQuery1->close();
    purchases::FieldsStatement(conn_->dialect(), searchFilter<purchases::PurchaseSearchFields>(kUsable), changed).applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
  // The optional code spreads the list only when something was found and the field still has the
  // focus. The focusChanged handler leaves this field to the code here.
  if (changed == purchases::ChangedField::kCod2 && QApplication::focusWidget() == Edit7)
    expandList(currentGoods() > 0);
}

void TForm15::runTradeNameSearch() {
  // Stopped first so that a pause still running does not start the same search again.
  IdleTm->stop();
  if (!Panel1->isEnabled()) return;
  common::Guarded(this, [&] { purchases::RunNameSearch(*ADOQuery1, searchFilter<purchases::PurchaseSearchFields>(kUsable)); });
  // The search ends after a pause: by then the focus may have gone on to the count.
  QWidget* f = QApplication::focusWidget();
  if (f == Edit2 || f == DBGrid1)
    expandList(currentGoods() > 0 && !ADOQuery1->text(QStringLiteral("NAME1")).isEmpty());
}

void TForm15::expandList(bool on) {
  listExpanded_ = on;
  placeList();
  if (!on) return;
  DBGrid1->raise();
  // Raising the list puts it above all its siblings, so whatever is meant to lie over it is raised
  // again if visible. Panel17 comes last and so ends on top.
  for (QWidget* over : {static_cast<QWidget*>(Panel8), static_cast<QWidget*>(Panel38), static_cast<QWidget*>(Panel17)})
    if (over->isVisible()) over->raise();
}

void TForm15::placeList() {
  QRect r = listSlot_->geometry();
  // QRect's bottom is inclusive, hence the minus one. With the slot at 150 to 241 and Panel5 at
  // 480, the smaller of 765 and 480 less one gives 479, so the list stops just above the keys.
  // With Panel5 at 900 it ends at 764, the full 615 high. It does not get shorter than its slot.
  if (listExpanded_) r.setBottom(std::max(r.bottom(), std::min(r.top() + kExpandedList, Panel5->y()) - 1));
  DBGrid1->setGeometry(r);
}

void TForm15::runPriceSearch(bool free) {
  const QString text = (free ? Edit38 : Edit37)->text();
  // An emptied price leaves the list as it is, so code that clears the price fields closes
  // ADOQuery1 itself.
  if (text.isEmpty() || !Panel1->isEnabled()) return;
  common::Guarded(this, [&] {
    ADOQuery1->close();
    purchases::PriceStatement(conn_->dialect(), free ? purchases::PriceField::kSecond : purchases::PriceField::kApproved,
                              text, kUsable)
        .applyTo(*ADOQuery1);
    ADOQuery1->open();
  });
}

void TForm15::runBarcodeLookup() {
  common::Guarded(this, [&] { purchases::RunBarcodeSearch(*ADOQuery1, Edit35->text(), kUsable); });
}

void TForm15::openFromMainWindow() {
  Edit8->setText(common::Session().operatorName);
  const QString today = common::Session().today;
  // The session's date is preferred; only when the session has none is today's Solar Hijri date
  // worked out. Both go through the same normalising, as the date is stored with the sheet.
  Edit12->setText(common::NormalizeShamsiDate(today.isEmpty() ? common::ShamsiToday() : today));
  // Rows left from an earlier visit would otherwise appear as lines of the new sheet, so they go
  // before setMode reads the work lines.
  clearWork();
  editing_.reset();
  reviewed_.reset();
  deleting_ = false;
  barcodeMode_ = false;
  Panel18->hide();
  // The print's language choice left open when the screen was last left closes with it.
  Panel38->hide();
  clearEntry();
  Edit10->clear();
  setMode(Mode::kEntry);
  // The rows stay closed until Enter in the manual number, handled by Edit10Enter, opens them.
  Panel1->setEnabled(false);
  Panel3->setEnabled(false);
  Panel4->setEnabled(false);
  Button21->hide();
  Edit10->setFocusPolicy(Qt::StrongFocus);
  showMaximized();
  raise();
  activateWindow();
  Edit10->setFocus();
}

// While a sheet is entered, Tab no longer stops at the manual number nor at cancel; they
// are stops again once the sheet is registered or cancelled.
void TForm15::headerTabStops(bool on) {
  // ClickFocus takes a widget out of the Tab order but still lets the mouse reach it.
  for (QWidget* w : {static_cast<QWidget*>(Edit10), static_cast<QWidget*>(Button2)})
    w->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void TForm15::Edit10Enter() {
  // "-" stands for no manual number. It has to be filled in because addLine refuses a line in
  // entry mode while this field is empty.
  if (Edit10->text().isEmpty()) Edit10->setText(QStringLiteral("-"));
  headerTabStops(false);
  Panel1->setEnabled(true);
  Panel3->setEnabled(true);
  Panel5->setEnabled(true);
  // The note of a sheet that has lines stays within reach.
  if (ADOQuery3->isOpen() && !ADOQuery3->isEmpty()) Panel4->setEnabled(true);
  focusEntryStart();
}

void TForm15::ComboBox2KeyPress() {
  // Serves Enter in both pickers. A source without a destination sends the focus to the
  // destination; in all other cases the line is tried, and addLine deals with what is missing.
  if (ComboBox2->currentText().isEmpty() && !ComboBox1->currentText().isEmpty()) {
    ComboBox2->setFocus();
    return;
  }
  addLine(true);
}

void TForm15::Button21Click() { addLine(false); }

bool TForm15::lineTyped() const {
  return Panel3->isEnabled() && Panel3->isVisible() && !deleting_ && currentGoods() > 0 &&
         !MaskEdit2->text().trimmed().isEmpty();
}

bool TForm15::enterTypedLine() {
  // addLine returns nothing, so its outcome is read from outside: with 3 lines before, 4 after
  // means the line went in. The message counter is noted too, to tell a refusal already explained
  // from a silent one.
  const int lines = ADOQuery3->isOpen() ? ADOQuery3->recordCount() : 0, told = common::MessagesShown();
  addLine(false);
  if (ADOQuery3->isOpen() && ADOQuery3->recordCount() > lines) return true;
  // Given up in silence as an Enter with a location still empty gives it up: F1 says
  // which one the line lacks, and stops there.
  if (common::MessagesShown() == told) {
    QComboBox* empty = ComboBox1->currentText().trimmed().isEmpty() ? ComboBox1 : ComboBox2;
    common::ShowMessage(this,
                        common::kTypedLineIncompleteMessage.arg(empty == ComboBox1 ? QStringLiteral("انتقال از")
                                                                                   : QStringLiteral("انتقال به")),
                        QStringLiteral("ادامه"), [empty] { empty->setFocus(); });
  }
  return false;
}

void TForm15::addLine(bool) {
  if (deleting_) return;
  // A line needs its sheet's manual number first. This applies to entry only; an edited sheet has
  // its number in Edit26.
  if (Edit10->isVisible() && Edit10->text().isEmpty() && mode_ == Mode::kEntry) {
    focusEntryStart();
    return;
  }
  // The sheet number is 0 for a new sheet and that of the opened sheet during an edit, so the
  // check of the line knows which sheet it belongs to.
  const transfers::LineDraft draft{currentGoods(), MaskEdit2->text(), ComboBox1->currentText(),
                                   ComboBox2->currentText(),
                                   mode_ == Mode::kEdit && editing_ ? editing_->number : 0};
  common::Guarded(this, [&] {
    const transfers::AddLineResult r = transfers::AddTransferLine(*conn_, op(), draft);
    if (r.status == transfers::AddLineStatus::kIncomplete) {
      focusEntryStart();
      return;
    }
    if (r.status == transfers::AddLineStatus::kDuplicate) {
      // "ادامه" discards the refused line.
      auto* w = new TForm22;
      w->onFirst([this] {
        clearSearchFields();
        for (QLineEdit* e : {Edit35, MaskEdit2}) e->clear();
        ADOQuery1->close();
        reloadLines();
        focusEntryStart();
      });
      w->showFor(this);
      return;
    }
    if (!r.added()) {
      // When only the count is wrong the item and the locations stay, so that just the count is
      // typed again. Any other refusal drops the item and starts the line anew.
      const bool countFault = r.status == transfers::AddLineStatus::kStore1Short ||
                              r.status == transfers::AddLineStatus::kBadCount;
      common::ShowMessage(this, r.message, QStringLiteral("ادامه"), [this, countFault] {
        if (countFault) {
          // Given back selected: the corrected count is typed over the refused one.
          MaskEdit2->setFocus();
          MaskEdit2->selectAll();
        } else {
          clearSearchFields();
          for (QLineEdit* e : {Edit35, MaskEdit2}) e->clear();
          ADOQuery1->close();
          focusEntryStart();
        }
      });
      return;
    }
    // The pickers are not cleared: the next line takes the same locations, and reloadLines locks
    // them.
    clearSearchFields();
    for (QLineEdit* e : {Edit37, Edit38, Edit35, MaskEdit2}) e->clear();
    ADOQuery1->close();
    Panel4->setEnabled(true);
    reloadLines();
    focusEntryStart();
  });
}

void TForm15::Button6Click() {
  markLineDeletion(true);
  MaskEdit2->clear();
  ADOQuery1->close();  // the goods views go blank: a line of the sheet is chosen now
  enableEntryRows(false);
  // The keys that register, go back, cancel or search are out of sight and out of reach
  // of the function keys until the deletion is done or given up.
  for (QPushButton* b : {Button3, Button12, Button14, Button2, Button9}) b->hide();
  Panel12->show();
  // Comes after the other keys are hidden, because it brings up Button7 and Button8 according to
  // the deletion state. The focus then goes to Button8, which gives the deletion up, so a stray
  // Enter deletes nothing.
  reloadLines();
  Button8->setFocus();
}

void TForm15::Button8Click() {
  markLineDeletion(false);
  for (QLineEdit* e : {Edit35, MaskEdit2}) e->clear();
  ADOQuery1->close();
  Panel12->hide();
  // Gives back by mode what Button6Click hid, with the same conditions as setMode; keep the two in
  // step. Button3 is not listed because reloadLines decides on it from the lines.
  Button2->setVisible(mode_ == Mode::kEntry);
  Button9->setVisible(mode_ == Mode::kEntry);
  Button14->setVisible(mode_ == Mode::kEdit || mode_ == Mode::kReview);
  Button12->setVisible(mode_ == Mode::kEdit);
  enableEntryRows(true);
  reloadLines();
  focusEntryStart();
}

void TForm15::Button7Click() {
  if (!deleteChosenLine([this](qint64 rid) { transfers::DeleteTransferLine(*conn_, common::Session().userId, rid); }))
    return;
  // With its last line gone the sheet starts over, and so do its remarks.
  if (ADOQuery3->isEmpty()) Memo1->clear();
}

void TForm15::Button3Click() {
  if (deleting_ || mode_ != Mode::kEntry) return;
  const QString manual = Edit10->text();
  showCover(10);
  common::Guarded(this, [&] {
    const transfers::SheetResult r = transfers::RegisterTransfer(
        *conn_, op(), {manual, Edit8->text(), Edit11->text(), Edit12->text(), Memo1->toPlainText()});
    // On a refusal nothing on the screen is cleared, so the operator can correct the sheet and
    // register it again.
    if (!r.done()) {
      hideCover();
      common::ShowMessage(this, r.message);
      return;
    }
    ProgressBar1->setValue(100);
    // Done only after the registration has gone through. reloadLines further down then reads the
    // work rows anew and opens the pickers for the next sheet.
    clearEntry();
    Edit10->clear();
    Panel1->setEnabled(false);
    Panel3->setEnabled(false);
    Panel4->setEnabled(false);
    reloadLines();
    headerTabStops(true);
    Edit10->setFocus();
  });
  // Also reached when the guarded work broke off early, so that the cover does not stay over the
  // screen. Hiding it a second time does no harm.
  hideCover();
}

void TForm15::Button2Click() {
  if (mode_ != Mode::kEntry) return;
  // Cancelling discards the typed lines without a question; Esc in the manual number comes here
  // too.
  clearWork();
  clearEntry();
  Edit10->clear();
  headerTabStops(true);
  hide();
  if (QWidget* main = common::MainWindow()) main->show();
}

void TForm15::Button9Click() {
  auto open = [this] {
    clearWork();
    clearEntry();
    Edit10->clear();
    // Emptied while the mode is still entry, when requery returns at once; the archive is
    // therefore read a single time, below, with no filter set.
    common::parts::ClearQuietly({Edit23, Edit15, Edit13, MaskEdit9, MaskEdit8, MaskEdit37, MaskEdit38, ComboBox10});
    setMode(Mode::kArchive);
    placeOverlays();
    archiveOrder_ = transfers::ArchiveOrder::kDateAndTime;
    requery();
    ADOQuery9->last();
    Edit15->setFocus();
  };
  // A sheet being entered is not thrown away without a question.
  askBeforeDiscarding(QStringLiteral("رديف هاي برگه در حال ورود حذف شوند؟"), open);
}

void TForm15::requery() {
  if (mode_ != Mode::kArchive) return;
  const auto f = archiveFilterOf(&transfers::ArchiveFilter::manualNumber);
  common::Guarded(this, [&] {
    const transfers::ArchiveStatement st = transfers::ArchiveQuery(f, archiveOrder_);
    common::parts::OpenList(ADOQuery9, st.sql, st.values);
    // The count runs as a statement of its own over the same bound values as the list, so the
    // number in Edit32 follows the filter shown.
    db::Query count(*conn_, st.countSql);
    for (const auto& [name, value] : st.values) count.bind(name, value);
    count.exec();
    Edit32->setText(count.next() ? count.value(0).toString() : QStringLiteral("0"));
  });
  // Outside the guarded block, so the keys follow the list even when reading it failed.
  archiveButtonsEnabled();
}

// The listed sheets in the order of one column; the filter stays as typed.
void TForm15::sortArchive(transfers::ArchiveOrder order) {
  if (mode_ != Mode::kArchive) return;
  archiveOrder_ = order;
  requery();
}

void TForm15::showCover(int progress) {
  Panel17->setGeometry(rect());
  ProgressBar1->setValue(progress);
  ProgressBar1->show();
  Panel17->show();
  Panel17->raise();
  // Painted immediately: the database work that follows keeps the event loop from running, and an
  // ordinary update would appear only when the work is over.
  Panel17->repaint();
}

void TForm15::hideCover() {
  ProgressBar1->hide();
  Panel17->hide();
}

std::optional<transfers::SheetRow> TForm15::currentSheet() {
  // Nothing is current when the list is closed, empty or not on a row. Otherwise the row is copied
  // into a value that stays valid after the list moves or is closed.
  if (!ADOQuery9->isOpen() || ADOQuery9->isEmpty() || ADOQuery9->recNo() < 0) return std::nullopt;
  transfers::SheetRow r;
  r.number = ADOQuery9->value("NUMFA").toLongLong();
  r.edition = ADOQuery9->value("EDITNO").toLongLong();
  r.manualNumber = ADOQuery9->text("NUMFAM");
  r.registeredBy = ADOQuery9->text("NUMEOP");
  r.time = ADOQuery9->text("SAAT");
  r.date = ADOQuery9->text("TARIKH");
  r.remarks = ADOQuery9->text("TOZIHT");
  r.editMark = ADOQuery9->text("VRAISH");
  r.editedBy = ADOQuery9->text("NUMEOV");
  r.editTime = ADOQuery9->text("SAATV");
  r.editDate = ADOQuery9->text("TARIKV");
  return r;
}

// The list's current sheet as it stands now: a sheet deleted on another workstation
// since the list was read is said to be gone, and the list is read again.
std::optional<transfers::SheetRow> TForm15::currentSheetNow() {
  const auto listed = currentSheet();
  if (!listed) return std::nullopt;
  std::optional<transfers::SheetRow> now;
  // Tells a failed read from a missing sheet: both leave the result empty, but only a read that
  // succeeded and found nothing may say that the sheet is gone.
  bool read = false;
  common::Guarded(this, [&] {
    now = transfers::FindSheet(*conn_, listed->number);
    read = true;
  });
  if (read && !now) {
    common::ShowMessage(this, transfers::kSheetGoneMessage);
    requery();
  }
  return now;
}

void TForm15::archiveButtonsEnabled() {
  const auto s = currentSheet();
  DBEdit75->setText(s ? QString::number(s->number) : QString());
  for (QPushButton* b : {Button13, Button11, Button15, Button4}) b->setEnabled(s.has_value());
}

void TForm15::Button10Click() {
  // Leaves the archive for an empty new sheet. The work rows and the remembered sheets are dropped
  // before setMode, which would otherwise show the old lines.
  ADOQuery9->close();
  clearWork();
  editing_.reset();
  reviewed_.reset();
  clearEntry();
  Edit10->clear();
  setMode(Mode::kEntry);
  Panel1->setEnabled(false);
  Panel3->setEnabled(false);
  Panel4->setEnabled(false);
  Edit10->setEnabled(true);
  Edit10->setFocus();
}

// A registered sheet's own header in the twins over the new sheet's fields.
void TForm15::showStored(const transfers::SheetRow& s) {
  Edit26->setText(s.manualNumber);
  Edit25->setText(s.registeredBy);
  Edit22->setText(s.time);
  Edit16->setText(s.date);
  Edit18->setText(QString::number(s.number));
  Memo1->setPlainText(s.remarks);
}

void TForm15::Button13Click() {
  const auto s = currentSheetNow();
  if (!s) return;
  showCover(10);
  // Reviewing borrows the operator's work rows, without the edit copy. They are filled before
  // setMode opens them, and Button14Click empties them on the way back.
  common::Guarded(this, [&] { transfers::CopySheetToWork(*conn_, op(), s->number, false); });
  ProgressBar1->setValue(60);
  // Kept with its edition, which Button1Click compares with the stored one before printing.
  reviewed_ = s;
  showStored(*s);
  setMode(Mode::kReview);
  Panel1->setEnabled(false);
  Panel3->setEnabled(false);
  Panel4->setEnabled(true);
  Button14->setFocus();
  hideCover();
}

void TForm15::Button14Click() {
  // Noted first, as setMode below overwrites the mode. A review changes nothing, so its list is
  // only refreshed in place; after an edit the list is queried anew and moved to its end.
  const bool fromReview = mode_ == Mode::kReview;
  showCover(10);
  clearWork();
  editing_.reset();
  reviewed_.reset();
  deleting_ = false;
  clearEntry();
  // The "0" an edit put into the manual number goes with it: the sheet entered after the
  // archive starts with an empty number.
  for (QLineEdit* e : {Edit26, Edit25, Edit22, Edit16, Edit10}) e->clear();
  setMode(Mode::kArchive);
  placeOverlays();
  if (fromReview && ADOQuery9->isOpen()) {
    // Back from a review the list stands as it was, on the sheet just looked at.
    common::Guarded(this, [&] { ADOQuery9->refresh(); });
    archiveButtonsEnabled();
  } else {
    requery();
    ADOQuery9->last();
  }
  Edit15->setFocus();
  hideCover();
}

void TForm15::Button15Click() {
  const auto s = currentSheetNow();
  // The date tested is that of the sheet as just read, not of the list, which may be out of date.
  if (!s || !transfers::MayEditSheet(common::Session().today, s->date)) return;
  showCover(10);
  common::Guarded(this, [&] {
    // A sheet with no stored lines leaves nothing to edit: the archive stays as it is and no edit
    // begins.
    if (transfers::CopySheetToWork(*conn_, op(), s->number, true) == 0) return;
    // The edition goes along to the re-registration. If it was 2 here and another workstation has
    // made it 3 meanwhile, the change is refused.
    editing_ = transfers::SheetRef{s->number, s->edition};
    showStored(*s);
    Edit10->setText(QStringLiteral("0"));
    setMode(Mode::kEdit);
    // Highest line number first, so the one row read is the last line; its locations become those
    // of further lines. setMode has just locked the pickers, which is why they are filled from the
    // rows here.
    db::Query q(*conn_, QStringLiteral("SELECT \"ANTGAL\", \"1ANTGA\" FROM \"M\" WHERE \"OPRUID\" = ? "
                                       "ORDER BY \"RADEF\" DESC"));
    q.add(common::Session().userId).exec();
    if (q.next()) {
      // Both texts come from the stored row, so neither picker may react and rewrite the other.
      const QSignalBlocker b1(ComboBox1), b2(ComboBox2);
      ComboBox1->setCurrentText(q.value(0).toString());
      ComboBox2->setCurrentText(q.value(1).toString());
    }
    enableEntryRows(true);
    focusEntryStart();
  });
  hideCover();
}

void TForm15::Button12Click() {
  if (deleting_ || mode_ != Mode::kEdit || !editing_) return;
  // The sheet's own header, as edited in the fields that replace the new sheet's; the stamp below
  // it tells who made the change and when, and does not alter the sheet's own time and date.
  const transfers::SheetHeader h{Edit26->text(), Edit25->text(), Edit22->text(), Edit16->text(),
                                 Memo1->toPlainText()};
  const transfers::Stamp stamp{op(), Edit11->text(), Edit12->text()};
  showCover(10);
  headerTabStops(true);
  common::Guarded(this, [&] {
    const transfers::SheetResult r = transfers::ReRegisterTransfer(*conn_, *editing_, h, stamp);
    if (!r.done()) {
      hideCover();
      common::ShowMessage(this, r.message);
      return;
    }
    // Only a finished re-registration leaves the edit, by the same way as the back key: the work
    // rows are emptied and the archive is read again. A refused one stays open with its lines.
    Button14Click();
  });
  hideCover();
}

void TForm15::Button11Click() {
  const auto s = currentSheet();
  if (!s || !MayChangeOld(transfers::MayDeleteSheet, s->date)) return;
  // Copied by value so that the sheet asked about is the one deleted, even if the list moves
  // before the answer. The edition is the listed one, and the deletion is refused if the sheet has
  // changed since.
  const transfers::SheetRef ref{s->number, s->edition};
  askToDelete(QStringLiteral("Form24"), [this, ref] {
    showCover(10);
    common::Guarded(this, [&] {
      const transfers::SheetResult r =
          transfers::DeleteTransfer(*conn_, ref, {op(), QTime::currentTime().toString("hh:mm:ss"), common::Session().today});
      if (!r.done()) {
        hideCover();
        common::ShowMessage(this, r.message);
      }
    });
    // The list is read again after a refusal as well, so a sheet already deleted elsewhere drops
    // out of it.
    hideCover();
    archiveOrder_ = transfers::ArchiveOrder::kDateAndTime;
    requery();
    ADOQuery9->last();
    Edit15->setFocus();
  });
}

// The sheet being entered has no number yet: it prints none.
void TForm15::Button22Click() {
  QVariantMap header = printFields();
  // Inserting one map into another replaces equal keys, so these values win over those of
  // printFields.
  header.insert({{"NUMFAM", Edit10->text()}, {"TARIKH", Edit12->text()}, {"TOZIHT", Memo1->toPlainText()}});
  printDocument(QStringLiteral("MPRIN1"), QStringLiteral("A"), Edit34, header);
}

// A reviewed sheet deleted, or registered again, on another workstation since it was
// opened is not printed as this screen shows it.
void TForm15::Button1Click() {
  if (!reviewed_) return;
  std::optional<transfers::SheetRow> now;
  // If the sheet cannot be read, its state is unknown and nothing is printed.
  if (!common::Guarded(this, [&] { now = transfers::FindSheet(*conn_, reviewed_->number); })) return;
  // Opened at edition 1 and found at 2, the sheet counts as changed; not found at all, it counts
  // as gone.
  if (!now || now->edition != reviewed_->edition) {
    common::ShowMessage(this, now ? transfers::kSheetChangedMessage : transfers::kSheetGoneMessage);
    return;
  }
  QVariantMap header = printFields();
  header.insert({{"SHOMAR", QString::number(reviewed_->number)},
                 {"NUMFAM", reviewed_->manualNumber},
                 {"TARIKH", reviewed_->date},
                 {"TOZIHT", reviewed_->remarks}});
  printDocument(QStringLiteral("MPRIN1"), QStringLiteral("F"), Edit34, header);
}

namespace transfers {

void CreateTransferWindows(db::Connection* conn, printing::ReportViewer* viewer) {
  // Made without a parent, so no other widget deletes it and DestroyTransferWindows has to. The
  // connection is used through a pointer for as long as the screen lives and must outlast it.
  // Calling this again without a destroy in between would lose the earlier screen.
  Form15 = new TForm15(conn);
  Form15->setReportViewer(viewer);
}

void DestroyTransferWindows() {
  delete Form15;
  // Reset so that a second call deletes a null pointer, which does nothing, and no stale pointer
  // is left behind.
  Form15 = nullptr;
}

}  // namespace transfers
