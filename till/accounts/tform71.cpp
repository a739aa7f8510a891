/*
 * Builds the accounts window: a searchable list of ledger entries, the payments of the current
 * entry, and the fields and buttons that work on both. A change in a search field runs the search.
 * ADOQuery1 feeds the entry grid and the bound fields, and its row changes reload the payments,
 * which ADOQuery2 feeds to the second grid and the description field. A description typed in place
 * is held with its payment's key until storeDescription writes it, even if another payment has
 * become current by then. The constructor makes the datasets first, then the ledger panel, because
 * the later steps attach to them.
 */
#include "till/accounts/tform71.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTime>
#include <QVBoxLayout>

#include "common/core/book_amounts.h"
#include "common/core/money.h"
#include "common/core/session.h"
#include "common/core/shamsi_date.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/refused_digit.h"
#include "common/screen_conventions.h"
#include "common/window_owner.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "printing/report_request.h"
#include "printing/report_viewer.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"
#include "till/accounts/tform71_parts.h"

// The constructor points this at the newest window and the destructor clears it, so it is null
// while no window has been built.
TForm71* Form71 = nullptr;

using accounts::BookResult;

namespace accounts_window {

// Gives a blank choice, then the years from 1386 to the current Shamsi year plus yearsAhead. The
// session's date is used when it is set, otherwise the computed one. With today "1403/05/12" and
// yearsAhead 1, left(4) gives 1403 and the list ends at 1404: 19 years and the blank. A date that
// does not start with a number counts as year 0 and leaves only the blank.
QStringList YearItems(int yearsAhead) {
  const QString today = common::Session().today.isEmpty() ? common::ShamsiToday() : common::Session().today;
  const int last = today.left(4).toInt() + yearsAhead;
  QStringList items{QString()};
  for (int y = 1386; y <= last; ++y) items << QString::number(y);
  return items;
}

// Numbers are padded to two digits so that they match the month and day parts of a date text: 5
// becomes "05". With the blank at index 0, each number's index equals its value.
QStringList NumberItems(int last) {
  QStringList items{QString()};
  for (int i = 1; i <= last; ++i) items << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  return items;
}

// The lists passed in start with a blank item, and a filled combo box stands on its first item, so
// a new box shows no date part as chosen.
QComboBox* DateBox(QWidget* parent, const QString& name, const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(items);  // a list of choices: typed text never stands
  box->setEditable(false);
  common::InstallField(box, common::FieldKind::Plain);
  return box;
}

// Splits a date by fixed positions: "1403/05/12" gives "1403", "05" and "12". The boxes are set
// with setCurrentIndex, which does not emit activated, so the handlers that compose a date from
// the user's choices do not run.
void SetBoxes(const std::array<QComboBox*, 3>& boxes, const QString& date) {
  const QString parts[3] = {date.mid(0, 4), date.mid(5, 2), date.mid(8, 2)};
  for (int i = 0; i < 3; ++i) {
    const int at = boxes[size_t(i)]->findText(parts[i]);
    // A part the list does not hold falls back to the blank at index 0, and an empty date
    // therefore clears all three boxes.
    boxes[size_t(i)]->setCurrentIndex(at < 0 ? 0 : at);
  }
}

// The reverse of SetBoxes: year, month and day joined with slashes, or an empty string while one
// of them is still blank, so callers never get half a date.
QString Composed(const std::array<QComboBox*, 3>& boxes) {
  for (QComboBox* b : boxes)
    if (b->currentText().isEmpty()) return {};
  return boxes[0]->currentText() + QLatin1Char('/') + boxes[1]->currentText() + QLatin1Char('/') + boxes[2]->currentText();
}

void ColourRows(common::DBGrid* grid, std::function<QColor(db::Dataset&, int)> colour) {
  grid->setRowColour(std::move(colour));
}

// Amounts in the lists show with thousands separators; any other text as it stands.
class RialsCells : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the shown text changes; the value in the dataset stays as it is. The text is trimmed and
  // must be a whole number to be formatted: "1500000" is, while an empty cell or "12a" fails the
  // conversion and is shown by the base class.
  QString displayText(const QVariant& value, const QLocale& locale) const override {
    bool whole = false;
    const qlonglong amount = value.toString().trimmed().toLongLong(&whole);
    return whole ? common::FormatRials(amount) : QStyledItemDelegate::displayText(value, locale);
  }
};

// One delegate serves all the given columns. The view does not own its delegates, so the grid is
// made its parent. The numbers are positions in the grid's column list, counted from 0 with the
// row number column included.
void ShowAsRials(common::DBGrid* grid, std::initializer_list<int> columns) {
  auto* cells = new RialsCells(grid);
  for (int c : columns) grid->setItemDelegateForColumn(c, cells);
}

// A column the dataset does not have gives an empty string, so a caller that compares the text
// simply finds no match.
QString CellText(db::Dataset& ds, int row, const QString& column) {
  const int c = ds.fieldIndex(column);
  return c < 0 ? QString() : db::Dataset::displayText(ds.valueAt(row, c));
}

// Reuses one dataset for another statement. The old result is closed before the SQL is replaced,
// and the values are bound after it because they belong to the new statement; the key table and
// key are also set before the dataset opens.
void Open(db::Dataset* ds, const accounts::Statement& st, const QString& table, const QString& key) {
  ds->close();
  ds->setSql(st.sql);
  for (const auto& [name, value] : st.binds) ds->bind(name, value);
  ds->setKeyTable(table, key);
  ds->open();
}

}  // namespace accounts_window

using namespace accounts_window;

// CustomizeWindowHint switches off the default window decorations and WindowTitleHint brings back
// the title bar alone, so the close, minimise and maximise buttons are not asked for.
TForm71::TForm71(db::Connection* connection, printing::ReportViewer* viewer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), conn_(connection), viewer_(viewer) {
  setObjectName(QStringLiteral("Form71"));
  Form71 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("***   حسابداري: فاکتورها، پرداختها، چک و بانک   ***"));
  // The time is read at each call, not once when the window is built.
  clock = [] { return QTime::currentTime().toString(QStringLiteral("hh:mm:ss")); };

  // The datasets must exist before buildLedger, which hands them to grids and bound fields and
  // connects to their signals.
  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  ADOQuery2 = new db::Dataset(conn_, this);
  ADOQuery2->setObjectName(QStringLiteral("ADOQuery2"));
  ADOQuery3 = new db::Dataset(conn_, this);
  ADOQuery6 = new db::Dataset(conn_, this);
  ADOQuery6->setObjectName(QStringLiteral("ADOQuery6"));
  ADOQuery7 = new db::Dataset(conn_, this);
  ADOQuery7->setObjectName(QStringLiteral("ADOQuery7"));

  // Must come before buildBalance, which makes its panel a child of Panel1 and finds its place
  // through commandRow_, both created here.
  buildLedger();
  buildBalance();
  buildSupplierPicker();
  buildCheques();
  buildPrintPanel();
  wireKeys();
  setMode(Mode::kBrowse);
  // The size is set after the build steps because resizeEvent uses Panel6 and Panel12 directly.
  resize(780, 560);
  common::ScaleFormToScreen(this);
}

TForm71::~TForm71() {
  // If a newer window has taken the pointer over, it is left alone; clearing it here would lose
  // that window.
  if (Form71 == this) Form71 = nullptr;
}

void TForm71::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The overlays cover the whole window.
  Panel6->setGeometry(rect());
  Panel12->setGeometry(rect());
  // The order of the two calls matters: Panel12 is raised last and so lies over Panel6 when both
  // are shown.
  Panel6->raise();
  Panel12->raise();
}

// Writes the description typed into DBMemo1 to the payment remembered in describing_, not to the
// one current now: typing begun on payment 41 is stored on 41 even if the list already stands on
// 42. showStored asks for the payments to be read again afterwards. It may be called at any time;
// with no typing pending it returns at once.
void TForm71::storeDescription(bool showStored) {
  if (!describing_) return;
  const qint64 key = *describing_;
  const QString read = describingRead_;
  // Cleared before anything is written. The refresh below can make ADOQuery2 signal a row change,
  // which calls this method again, and that inner call must find nothing left to store.
  describing_.reset();
  // Setting the text from code resets the modified flag, so an unmodified field holds no typing
  // that would need storing.
  if (!DBMemo1->isModified()) return;
  DBMemo1->setModified(false);
  const QString text = DBMemo1->text();
  common::Guarded(this, [&] {
    // Only while the payment still holds the description it had when the typing began.
    const BookResult r = accounts::ChangePaymentDescription(*conn_, key, text, &read);
    if (!r.ok()) {
      // Nothing is pending after a refusal. The next key typed starts a new change, with the key
      // and description read afresh from ADOQuery2.
      say(r.message);  // the typed description stays in the field
      return;
    }
    // Brings the new text into the payments grid. The row change handler passes false, since the
    // dataset is already moving when it runs.
    if (showStored && ADOQuery2->isOpen()) ADOQuery2->refresh();
  });
}

// Shows the message and leaves the rest to its callback: the focus is set first and then runs
// after it, so then may still move the focus elsewhere. The text is also kept in lastMessage_. The
// widget is captured as a plain pointer and must outlive the message.
void TForm71::say(const QString& message, QWidget* focus, std::function<void()> then) {
  lastMessage_ = message;
  common::MessageWindow* w = common::ShowMessage(this, message, QStringLiteral("ادامه"), [focus, then] {
    // A line edit selects its whole text when it is entered by Tab; with this reason it does not,
    // so the next key does not replace what was typed.
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    if (then) then();
  });
  // The refusal of a deletion while payments are booked has a window of its own.
  if (message == accounts::kEntryHasPaymentsMessage) w->setObjectName(QStringLiteral("Form72"));
}

// Creates the widgets first, then the connections, and the layout last. It leaves commandRow_,
// pickerSlot_ and paymentLabels_ behind as members, so that later code can insert rows or show and
// hide the labels.
void TForm71::buildLedger() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  using common::FieldKind;
  Edit1 = Field(Panel1, QStringLiteral("Edit1"), QColor(), FieldKind::Persian);
  Edit1->setMaxLength(accounts::kSupplierNameLength);  // as wide as the entries' party ("NUMEFR")
  Edit2 = Field(Panel1, QStringLiteral("Edit2"), QColor(), FieldKind::Latin);
  Edit25 = Field(Panel1, QStringLiteral("Edit25"), QColor(), FieldKind::Latin);
  Edit3 = Field(Panel1, QStringLiteral("Edit3"), QColor(), FieldKind::Latin);
  Edit4 = Field(Panel1, QStringLiteral("Edit4"), QColor(), FieldKind::Latin);
  Edit8 = Field(Panel1, QStringLiteral("Edit8"), QColor(), FieldKind::Latin);
  Edit9 = Field(Panel1, QStringLiteral("Edit9"), QColor(), FieldKind::Latin);
  Edit10 = Field(Panel1, QStringLiteral("Edit10"), QColor(), FieldKind::Persian);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->addItem(QString());
  for (const QString& k : accounts::EntryKinds()) ComboBox1->addItem(k);
  common::InstallField(ComboBox1, FieldKind::Persian);
  // The current entry's columns over their search fields (shown by the mode).
  auto bound = [this](const char* name, const char* column, FieldKind kind) {
    auto* e = new common::DBEdit(Panel1);
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ADOQuery1, QLatin1String(column));
    e->setReadOnly(true);
    e->hide();
    common::InstallField(e, kind);
    return e;
  };
  DBEdit1 = bound("DBEdit1", "NUMEFR", FieldKind::Persian);
  DBEdit2 = bound("DBEdit2", "NUMFAM", FieldKind::Latin);
  DBEdit26 = bound("DBEdit26", "SHOMAR", FieldKind::Latin);
  DBEdit3 = bound("DBEdit3", "TARIKH", FieldKind::Latin);
  DBEdit4 = bound("DBEdit4", "JAMTOT", FieldKind::Latin);
  DBEdit8 = bound("DBEdit8", "BEDHKR", FieldKind::Latin);
  DBEdit9 = bound("DBEdit9", "BESTAN", FieldKind::Latin);
  DBEdit10 = bound("DBEdit10", "SABT", FieldKind::Persian);
  // MaskEdit2 holds the start of the date range and MaskEdit1 its end, the reverse of their
  // numbers.
  MaskEdit2 = Field(Panel1, QStringLiteral("MaskEdit2"), QColor(), FieldKind::Latin);
  MaskEdit1 = Field(Panel1, QStringLiteral("MaskEdit1"), QColor(), FieldKind::Latin);
  const QStringList years = YearItems(1), months = NumberItems(12), days = NumberItems(31);
  // Boxes 0 to 2 are the year, month and day of the start date, 3 to 5 those of the end date. The
  // remainder by 3 picks the list: i = 4 makes ComboBox6 and 4 % 3 = 1 gives it the months.
  for (int i = 0; i < 6; ++i)
    dateBoxes[size_t(i)] = DateBox(Panel1, QStringLiteral("ComboBox%1").arg(i + 2), i % 3 == 0 ? years : i % 3 == 1 ? months : days);
  Edit11 = ReadOnly(Field(Panel1, QStringLiteral("Edit11"), QColor(), FieldKind::Plain));
  Edit5 = ReadOnly(Field(Panel1, QStringLiteral("Edit5"), QColor(), FieldKind::Latin));
  Edit6 = ReadOnly(Field(Panel1, QStringLiteral("Edit6"), QColor(), FieldKind::Latin));
  // The amount fields take digits and blanks; any other key is dropped.
  auto* digits = new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9\u06F0-\u06F9\u0660-\u0669 ]*")), this);
  // A line edit does not own its validator, so one object, owned by the window, can serve all five
  // fields. The pattern also matches an empty text, so a field can be cleared.
  for (QLineEdit* e : {Edit4, Edit8, Edit9, Edit5, Edit6}) e->setValidator(digits);
  // A minus is told, not dropped: "-1" would otherwise be stored as 1 rial.
  for (const auto& [e, caption] :
       {std::pair{Edit4, QStringLiteral("قيمت کل فاکتور")}, std::pair{Edit8, QStringLiteral("بدهکار")},
        std::pair{Edit9, QStringLiteral("بستانکار")}, std::pair{Edit5, QStringLiteral("مبلغ نقدي")},
        std::pair{Edit6, QStringLiteral("مبلغ غير نقدي")}})
    common::parts::RefuseMinus(e, caption);
  // A typed total or payment stops at the books' eighteen digits, refused as typed.
  for (const auto& [e, caption] : {std::pair{Edit4, QStringLiteral("قيمت کل فاکتور")},
                                   std::pair{Edit5, QStringLiteral("مبلغ نقدي")},
                                   std::pair{Edit6, QStringLiteral("مبلغ غير نقدي")}})
    common::RefuseDigitsBeyond(e, {caption, 0, common::kMaxBookAmount});
  // Read only because the due date is never typed; it is composed from dueBoxes.
  Edit7 = ReadOnly(Field(Panel1, QStringLiteral("Edit7"), QColor(), FieldKind::Latin));
  // Due dates lie ahead, so these lists run five years past the current one, against one year for
  // the search dates.
  const QStringList dueYears = YearItems(5);
  for (int i = 0; i < 3; ++i)
    dueBoxes[size_t(i)] = DateBox(Panel1, QStringLiteral("ComboBox%1").arg(i + 8), i == 0 ? dueYears : i == 1 ? months : days);
  Memo1 = new QPlainTextEdit(Panel1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setMaximumHeight(48);
  common::InstallField(Memo1, FieldKind::Persian);
  DBMemo1 = Field(Panel1, QStringLiteral("DBMemo1"), QColor(), FieldKind::Persian);
  // A payment's description, new or corrected, stops at its column's width.
  common::LimitToColumn(Memo1, QStringLiteral("HESSA1"), QStringLiteral("TOZCHK"), QStringLiteral("توضيحات"));
  common::LimitToColumn(DBMemo1, QStringLiteral("HESSA1"), QStringLiteral("TOZCHK"), QStringLiteral("توضيحات"));

  DBGrid1 = new common::DBGrid(Panel1);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, {{common::kRowNumberField, QStringLiteral("رديف")},
                                     {"NOEFAC", QStringLiteral("نوع فاکتور")},
                                     {"NUMEFR", QStringLiteral("نام فروشنده")},
                                     {"NUMFAM", QStringLiteral("شماره فاکتورمرجع")},
                                     {"SHOMAR", QStringLiteral("شماره فاکتور")},
                                     {"TARIKH", QStringLiteral("تاريخ فاکتور")},
                                     {"JAMTOT", QStringLiteral("مبلغ فاکتور")},
                                     {"BEDHKR", QStringLiteral("بدهکار")},
                                     {"BESTAN", QStringLiteral("بستانکار")},
                                     {"SABT", QStringLiteral("رسيدگي")},
                                     {"VRAESH", QStringLiteral("ويرايش")}});
  // Entries whose SABT holds the unsettled text get dark red; for the others an invalid QColor is
  // returned, which stands for no colour.
  ColourRows(DBGrid1, [](db::Dataset& ds, int row) {
    return CellText(ds, row, QStringLiteral("SABT")) == accounts::kUnsettled ? QColor(170, 0, 0) : QColor();
  });
  DBGrid2 = new common::DBGrid(Panel1);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery2, {{common::kRowNumberField, QStringLiteral("رديف")},
                                     {"NAGHDI", QStringLiteral("نقدي")},
                                     {"CHKI", QStringLiteral("مبلع چک")},
                                     {"TARCHK", QStringLiteral("تاريخ چک")},
                                     {"PASS", QStringLiteral("موقيعت چک")},
                                     {"BANK", QStringLiteral("بانک")},
                                     {"TOZCHK", QStringLiteral("توضيحات")}});
  DBGrid2->setMaximumHeight(150);
  // These positions follow the column list given to setDataSource: the row number is 0, NOEFAC 1,
  // and so on up to JAMTOT at 6. A column inserted before them means changing the numbers here
  // too.
  ShowAsRials(DBGrid1, {6, 7, 8});  // مبلغ فاکتور, بدهکار, بستانکار
  ShowAsRials(DBGrid2, {1, 2});     // نقدي, مبلع چک

  // F1 and F9 recur in the captions, one pair for each task: Button16 and Button15 for a new
  // entry, Button4 and Button13 for an edit, Button18 and Button19 for a deletion, Button5 and
  // Button6 for a payment, Button12 and Button11 for deleting a payment. Button1 also says F9 but
  // leaves for the main window.
  Button14 = UnfocusedButton(Panel1, QStringLiteral("Button14"), QStringLiteral("F8 ثبت فاکتور "));
  Button16 = UnfocusedButton(Panel1, QStringLiteral("Button16"), QStringLiteral("F1 ثبت"));
  Button15 = UnfocusedButton(Panel1, QStringLiteral("Button15"), QStringLiteral("F9 بازگشت"));
  Button3 = UnfocusedButton(Panel1, QStringLiteral("Button3"), QStringLiteral("F7 ويرايش فاکتور "));
  Button4 = UnfocusedButton(Panel1, QStringLiteral("Button4"), QStringLiteral("F1 ثبت ويرايش"));
  Button13 = UnfocusedButton(Panel1, QStringLiteral("Button13"), QStringLiteral("F9 بازگشت"));
  Button17 = UnfocusedButton(Panel1, QStringLiteral("Button17"), QStringLiteral("F6 حذف فاکتور "));
  Button18 = UnfocusedButton(Panel1, QStringLiteral("Button18"), QStringLiteral("F1 ثبت حذف"));
  Button19 = UnfocusedButton(Panel1, QStringLiteral("Button19"), QStringLiteral("F9 بازگشت"));
  Button2 = UnfocusedButton(Panel1, QStringLiteral("Button2"), QStringLiteral("F4 ثبت مبلغ نقدي/غيرنقدي"));
  Button5 = UnfocusedButton(Panel1, QStringLiteral("Button5"), QStringLiteral("F1 ثبت"));
  Button6 = UnfocusedButton(Panel1, QStringLiteral("Button6"), QStringLiteral("F9 بازگشت"));
  Button10 = UnfocusedButton(Panel1, QStringLiteral("Button10"), QStringLiteral("F3 حذف مبلغ نقدي/غيرنقدي"));
  Button12 = UnfocusedButton(Panel1, QStringLiteral("Button12"), QStringLiteral("F1 ثبت حذف"));
  Button11 = UnfocusedButton(Panel1, QStringLiteral("Button11"), QStringLiteral("F9 بازگشت"));
  Button20 = UnfocusedButton(Panel1, QStringLiteral("Button20"), QStringLiteral("F5 انجام محاسبات"));
  Button8 = UnfocusedButton(Panel1, QStringLiteral("Button8"), QStringLiteral("F11 حذف"));
  Button22 = UnfocusedButton(Panel1, QStringLiteral("Button22"), QStringLiteral("F10 فروشنده"));
  Button1 = UnfocusedButton(Panel1, QStringLiteral("Button1"), QStringLiteral("F9 بازگشت"));
  Button9 = UnfocusedButton(Panel1, QStringLiteral("Button9"), QStringLiteral("F12 چک و بانک"));

  connect(Button14, &QPushButton::clicked, this, [this] { enterNewEntry(); });
  connect(Button16, &QPushButton::clicked, this, [this] { registerNewEntry(); });
  connect(Button3, &QPushButton::clicked, this, [this] { enterEdit(); });
  connect(Button4, &QPushButton::clicked, this, [this] { registerEdit(); });
  connect(Button17, &QPushButton::clicked, this, [this] { enterDelete(); });
  connect(Button18, &QPushButton::clicked, this, [this] { confirmDelete(); });
  connect(Button2, &QPushButton::clicked, this, [this] { enterPayment(); });
  connect(Button5, &QPushButton::clicked, this, [this] { registerPayment(); });
  connect(Button10, &QPushButton::clicked, this, [this] { enterPaymentDeletion(); });
  connect(Button12, &QPushButton::clicked, this, [this] { confirmPaymentDeletion(); });
  for (QPushButton* back : {Button15, Button13, Button19, Button6, Button11})
    connect(back, &QPushButton::clicked, this, [this] { backToBrowse(); });
  connect(Button20, &QPushButton::clicked, this, [this] { showBalance(); });
  connect(Button8, &QPushButton::clicked, this, [this] { resetDateRange(); });
  connect(Button22, &QPushButton::clicked, this, [this] { openSupplierPicker(); });
  connect(Button1, &QPushButton::clicked, this, [this] { backToMain(); });
  connect(Button9, &QPushButton::clicked, this, [this] { openCheques(); });

  // Every change of a search field runs the search.
  for (QLineEdit* e : {Edit1, Edit2, Edit25, Edit3, Edit4, Edit8, Edit9, Edit10, MaskEdit2, MaskEdit1})
    connect(e, &QLineEdit::textChanged, this, [this] { search(); });
  connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { search(); });
  // Choosing a date part composes its date field once all three are chosen.
  for (int half = 0; half < 2; ++half) {
    // The first pass joins boxes 0 to 2 to MaskEdit2, the second boxes 3 to 5 to MaskEdit1.
    const std::array<QComboBox*, 3> trio = {dateBoxes[size_t(half * 3)], dateBoxes[size_t(half * 3 + 1)],
                                            dateBoxes[size_t(half * 3 + 2)]};
    QLineEdit* target = half == 0 ? MaskEdit2 : MaskEdit1;
    for (QComboBox* b : trio)
      connect(b, &QComboBox::activated, this, [trio, target] {
        const QString d = Composed(trio);
        // setText emits textChanged when the text differs, so a completed date runs the search at
        // once. While a part is missing, the field keeps its earlier text.
        if (!d.isEmpty()) target->setText(d);
      });
    // Esc goes back from the day to the month and from the month to the year.
    common::OnEsc(trio[2], [trio] { trio[1]->setFocus(Qt::BacktabFocusReason); });
    common::OnEsc(trio[1], [trio] { trio[0]->setFocus(Qt::BacktabFocusReason); });
  }
  // Enter: from-year → from-month → from-day → (the to-date proposed) to-day.
  common::OnEnter(dateBoxes[0], [this] { dateBoxes[1]->setFocus(); }, [] { return true; });
  common::OnEnter(dateBoxes[1], [this] { dateBoxes[2]->setFocus(); }, [] { return true; });
  common::OnEnter(dateBoxes[2], [this] {
    // Both year lists and both month lists hold the same items, so an equal index means an equal
    // value. After 1403/05/12 the end boxes show 1403 and 05, and choosing day 20 completes
    // 1403/05/20. Setting an index does not emit activated, so MaskEdit1 does not change yet.
    dateBoxes[3]->setCurrentIndex(dateBoxes[0]->currentIndex());
    dateBoxes[4]->setCurrentIndex(dateBoxes[1]->currentIndex());
    dateBoxes[5]->setFocus();
  }, [] { return true; });
  // Enter runs in a ring through the end date: day to year, year to month, month back to day.
  common::OnEnter(dateBoxes[5], [this] { dateBoxes[3]->setFocus(); }, [] { return true; });
  common::OnEnter(dateBoxes[3], [this] { dateBoxes[4]->setFocus(); }, [] { return true; });
  common::OnEnter(dateBoxes[4], [this] {
    // The year and month may have been proposed by code, without the activated signal that
    // composes the date, so Enter on the month composes it here.
    const QString d = Composed({dateBoxes[3], dateBoxes[4], dateBoxes[5]});
    if (!d.isEmpty()) MaskEdit1->setText(d);
    dateBoxes[5]->setFocus();
  }, [] { return true; });
  common::OnEnter(MaskEdit2, [this] {
    // Proposes a range of a single day, which the user can then widen in MaskEdit1. An empty start
    // date empties the end date as well.
    MaskEdit1->setText(MaskEdit2->text());
    MaskEdit1->setFocus();
  }, [] { return true; });
  common::OnEnter(MaskEdit1, [this] { Edit1->setFocus(); }, [] { return true; });
  QLineEdit* const chain[] = {Edit1, Edit2, Edit25, Edit3, Edit4, Edit8, Edit9, Edit10};
  for (int i = 0; i < 8; ++i) {
    // The remainder closes the ring: after Edit10, i = 7, (7 + 1) % 8 gives 0 and the focus
    // returns to Edit1.
    QLineEdit* next = chain[(i + 1) % 8];
    common::OnEnter(chain[i], [next] { next->setFocus(Qt::TabFocusReason); }, [] { return true; });
  }
  // The bound fields: in an edit name → reference → number → date → the payment's
  // description → name; in a payment total → name, debit → credit → status.  A field the
  // mode does not show is passed over.
  auto enterMoves = [](QWidget* field, QWidget* next) {
    common::OnEnter(field, [next] {
      // Visibility is tested when Enter is pressed, not when the keys are wired, because the mode
      // changes it in between.
      if (next->isVisible()) next->setFocus(Qt::TabFocusReason);
    }, [] { return true; });
  };
  enterMoves(DBEdit1, DBEdit2);
  enterMoves(DBEdit2, DBEdit26);
  enterMoves(DBEdit26, DBEdit3);
  enterMoves(DBEdit3, DBMemo1);
  common::OnEnter(DBMemo1, [this] {
    // Stored before the focus moves. The editingFinished signal that Enter or the loss of focus
    // also brings then finds describing_ empty, so the text is written once.
    storeDescription(true);
    if (DBEdit1->isVisible()) DBEdit1->setFocus(Qt::TabFocusReason);
  }, [] { return true; });
  enterMoves(DBEdit4, DBEdit1);
  enterMoves(DBEdit8, DBEdit9);
  enterMoves(DBEdit9, DBEdit10);
  // Payment entry: cash → non-cash → due date → description → cash.  The due date is
  // proposed as today once the non-cash amount is passed; its lists then change it.
  common::OnEnter(Edit5, [this] { Edit6->setFocus(); }, [] { return true; });
  common::OnEnter(Edit6, [this] {
    presetDueDate();
    dueBoxes[1]->setFocus();
  });
  Edit6->installEventFilter(this);
  for (QComboBox* b : dueBoxes)
    connect(b, &QComboBox::activated, this, [this] { Edit7->setText(Composed(dueBoxes)); });
  common::OnEnter(dueBoxes[0], [this] { dueBoxes[1]->setFocus(); }, [] { return true; });
  common::OnEnter(dueBoxes[1], [this] { dueBoxes[2]->setFocus(); }, [] { return true; });
  common::OnEnter(dueBoxes[2], [this] { Memo1->setFocus(); }, [] { return true; });
  common::OnEnter(Memo1, [this] { Edit5->setFocus(); }, [] { return true; });
  // The current payment's description is changed in place: it belongs to the payment that
  // was current when typing began, and is stored when the field is left or before anything
  // else reads the payments or changes the panel's mode.
  connect(DBMemo1, &QLineEdit::textEdited, this, [this] {
    // Only the first key of a change gets past this test; later keys keep the payment and text
    // remembered at the start. With no current payment nothing is remembered, and so nothing is
    // stored.
    if (!describing_ && ADOQuery2->isOpen() && ADOQuery2->recNo() >= 0) {
      describing_ = ADOQuery2->value(QStringLiteral("RID")).toLongLong();
      // Taken from the dataset, since the field already contains the first typed character.
      // ChangePaymentDescription receives it to compare with what the payment holds when the
      // change is written.
      describingRead_ = ADOQuery2->text(QStringLiteral("TOZCHK"));
    }
  });
  // Fires on Enter and when the field loses the focus, so leaving the field by mouse or Tab stores
  // the text too.
  connect(DBMemo1, &QLineEdit::editingFinished, this, [this] { storeDescription(true); });

  connect(ADOQuery1, &db::Dataset::currentChanged, this, [this] { reloadPayments(); });
  // Reading the entries again can change the current entry without a move in the grid, so a reset
  // reloads the payments as a move does.
  connect(ADOQuery1, &db::Dataset::rowsReset, this, [this] { reloadPayments(); });
  connect(ADOQuery2, &db::Dataset::currentChanged, this, [this] {
    // Must come before the field is filled for the new payment, which would overwrite the typed
    // text and clear its modified flag.
    storeDescription(false);
    DBMemo1->setText(ADOQuery2->isOpen() && !ADOQuery2->isEmpty() ? ADOQuery2->text(QStringLiteral("TOZCHK")) : QString());
    DBMemo1->setModified(false);
  });

  // Layout: the fields in a grid above the entries; the payments and buttons below.
  auto* grid = new QGridLayout;
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, Panel1);
    return l;
  };
  // Shared by the pair calls: each puts its caption in col and its field in col + 1, then moves on
  // by two, so five pairs fill columns 0 to 9.
  int col = 0;
  // A bound field lies in the same cell as its search field; the mode shows one of them.
  auto pair = [&](QWidget* caption, QWidget* field, int row, QWidget* twin = nullptr) {
    grid->addWidget(caption, row, col);
    grid->addWidget(field, row, col + 1);
    if (twin) grid->addWidget(twin, row, col + 1);
    col += 2;
  };
  // The button that opens the supplier list stands in for the caption of the supplier's name.
  pair(Button22, Edit1, 0, DBEdit1);
  pair(label(QStringLiteral("شماره فاکتور مرجع")), Edit2, 0, DBEdit2);
  pair(label(QStringLiteral("شماره فاکتور")), Edit25, 0, DBEdit26);
  pair(label(QStringLiteral("تاريخ فاکتور")), Edit3, 0, DBEdit3);
  pair(label(QStringLiteral("نوع فاکتور")), ComboBox1, 0);
  // The second row starts again at the first column, so its captions and fields line up with those
  // above.
  col = 0;
  pair(label(QStringLiteral("قيمت کل فاکتور")), Edit4, 1, DBEdit4);
  pair(label(QStringLiteral("بدهکار")), Edit8, 1, DBEdit8);
  pair(label(QStringLiteral("بستانکار")), Edit9, 1, DBEdit9);
  pair(label(QStringLiteral("موقيعت سند")), Edit10, 1, DBEdit10);
  pair(label(QStringLiteral("تعدادفاکتور")), Edit11, 1);

  auto* range = new QHBoxLayout;
  range->addWidget(label(QStringLiteral(":ازتاريخ")));
  range->addWidget(MaskEdit2);
  for (int i = 0; i < 3; ++i) range->addWidget(dateBoxes[size_t(i)]);
  range->addSpacing(12);
  range->addWidget(label(QStringLiteral(":تاتاريخ")));
  range->addWidget(MaskEdit1);
  for (int i = 3; i < 6; ++i) range->addWidget(dateBoxes[size_t(i)]);
  range->addWidget(Button8);
  range->addStretch(1);

  // The payment's fields show only while a payment is entered.
  paymentLabels_ = {label(QStringLiteral("مبلغ نقدي")), label(QStringLiteral("مبلغ غير نقدي")),
                    label(QStringLiteral("موعد چک"))};
  auto* pay = new QHBoxLayout;
  pay->addWidget(paymentLabels_[0]);
  pay->addWidget(Edit5);
  pay->addWidget(paymentLabels_[1]);
  pay->addWidget(Edit6);
  pay->addWidget(paymentLabels_[2]);
  // The due date's lists lie over its field while a payment is entered.
  auto* due = new QGridLayout;
  due->setContentsMargins(0, 0, 0, 0);
  due->addWidget(Edit7, 0, 0, 1, 3);
  // The boxes were created after Edit7 under the same parent, so they are stacked above it, one in
  // each of the three columns it spans.
  for (int i = 0; i < 3; ++i) due->addWidget(dueBoxes[size_t(i)], 0, i);
  pay->addLayout(due);
  // Not kept in paymentLabels_, because this caption serves two fields: Memo1 for a new payment
  // and DBMemo1 for the current one.
  pay->addWidget(label(QStringLiteral("توضيحات")));
  pay->addWidget(Memo1, 1);
  pay->addWidget(DBMemo1, 1);

  commandRow_ = new QHBoxLayout;
  for (QPushButton* b : {Button14, Button16, Button15, Button3, Button4, Button13, Button17, Button18, Button19, Button2,
                         Button5, Button6, Button10, Button12, Button11, Button20, Button9, Button1})
    commandRow_->addWidget(b);
  commandRow_->addStretch(1);

  auto* page = new QVBoxLayout(Panel1);
  page->setContentsMargins(4, 4, 4, 4);
  page->addLayout(range);
  page->addLayout(grid);
  // An empty layout that holds a place between the search fields and the entries; it takes no
  // widgets here.
  pickerSlot_ = new QVBoxLayout;
  page->addLayout(pickerSlot_);
  // The only row with a stretch factor, so spare height goes to the entries, while the payments
  // grid stays within its maximum height.
  page->addWidget(DBGrid1, 1);
  page->addLayout(pay);
  page->addWidget(DBGrid2);
  page->addLayout(commandRow_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(Panel1);
}

// Builds the row with the debit, credit, balance and verdict fields and its report and return
// buttons. Panel1 must already have the layout made by buildLedger. The row starts hidden.
void TForm71::buildBalance() {
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Edit14 = ReadOnly(Field(Panel2, QStringLiteral("Edit14"), QColor(), common::FieldKind::Plain));
  Edit15 = ReadOnly(Field(Panel2, QStringLiteral("Edit15"), QColor(), common::FieldKind::Plain));
  Edit21 = ReadOnly(Field(Panel2, QStringLiteral("Edit21"), QColor(), common::FieldKind::Plain));
  Edit16 = ReadOnly(Field(Panel2, QStringLiteral("Edit16"), QColor(), common::FieldKind::Plain));
  Button21 = UnfocusedButton(Panel2, QStringLiteral("Button21"), QStringLiteral("F2 گزارش"));
  Button7 = UnfocusedButton(Panel2, QStringLiteral("Button7"), QStringLiteral("F9 بازگشت"));
  // The totals show whole up to the hundreds of billions.
  const int totalWidth = Edit14->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999")) + 24;
  for (QLineEdit* e : {Edit14, Edit15, Edit21}) e->setMinimumWidth(totalWidth);
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(0, 0, 0, 0);
  // The captions are plain char literals in UTF-8 and are therefore converted with fromUtf8 below.
  // The order here is the order in the row.
  const std::pair<const char*, QLineEdit*> fields[] = {{"بدهکار", Edit14}, {"بستانکار", Edit15}, {"مانده", Edit21}, {"تشخيص", Edit16}};
  for (const auto& [caption, field] : fields) {
    row->addWidget(new QLabel(QString::fromUtf8(caption), Panel2));
    row->addWidget(field);
  }
  row->addWidget(Button21);
  row->addWidget(Button7);
  row->addStretch(1);
  // A row of its own over the command buttons.
  auto* page = static_cast<QVBoxLayout*>(Panel1->layout());
  // Inserting at the command row's own index pushes that row down: it stands at 6, after the
  // range, fields, picker slot, entries, payment fields and payments, so Panel2 takes 6 and the
  // buttons move to 7.
  page->insertWidget(page->indexOf(commandRow_), Panel2);
  Panel2->hide();
  connect(Button21, &QPushButton::clicked, this, [this] { printBalance(); });
  connect(Button7, &QPushButton::clicked, this, [this] { backToBrowse(); });
}
