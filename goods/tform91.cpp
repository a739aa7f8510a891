/*
 * Two price-list windows: one sets the goods table beside a price sheet read from disk, the other
 * shows and corrects the imported list in table AA. Reading a sheet and writing prices is left to
 * the goods functions; the windows collect input, run the call inside common::Guarded, show a
 * refusal's message and requery their dataset. TForm91 is entered through openFor, which locks the
 * goods screen, and left through Button4, which unlocks it. Its Button3 must have loaded the sheet
 * before the sheet search finds anything. TForm124 is opened from TForm91 and corrects one price
 * at a time, remembering the row's key from editPrice until post or endEdit.
 */
#include "goods/tform91.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>
#include <iterator>
#include <tuple>

#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/connection.h"
#include "db/text_fold.h"
#include "goods/core/price_imports.h"

TForm91* Form91 = nullptr;
// Null until Button5 of TForm91 is first pressed; from then on it is the same object as form124_.
TForm124* Form124 = nullptr;

namespace {

// Makes a named button owned by its parent; the caller still has to place it in a layout or hide
// it.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

// The kind is handed to InstallField and defaults to Latin, so Persian fields must ask for it.
QLineEdit* field(QWidget* parent, const char* name, common::FieldKind kind = common::FieldKind::Latin) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  common::InstallField(e, kind);
  return e;
}

// The sheet columns shown, with their captions.
const std::pair<const char*, const char*> kSheetColumns[] = {
    {"F1", "تاريخ موثر"}, {"F4", "حضوردر"}, {"F6", "بيمارستاني"}, {"F9", "بيمه"},
    {"F10", "قيمت"},      {"F15", "نام کالا"}, {"F12", "شکل کالا"}, {"F26", "کذپنج رقمي"}};

}  // namespace

// The dataset is made before the grid and fields that bind to it. The leaving path captures this
// and not Button4, which does not exist yet, so the button is looked up when the window is left.
TForm91::TForm91(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button4); });
  setObjectName(QStringLiteral("Form91"));
  setWindowTitle(QStringLiteral("قيمت"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  common::ApplyFormStyle(this);
  ADOQuery1 = new db::Dataset(conn_, this);
  // D and COD1 name the table and key for rows of this dataset; both queries on it select every
  // column, so COD1 is present in each result.
  ADOQuery1->setKeyTable(QStringLiteral("D"), QStringLiteral("COD1"));
  ADOQuery1->setWritable(true);  // the condition field edits the goods row
  auto* v = new QVBoxLayout(this);
  v->addWidget(new QLabel(QStringLiteral("فهرست قيمت داروهاي بيمه تامين اجتماعي از پايگاه سازمان"), this));
  auto* searches = new QGridLayout;
  Edit1 = field(this, "Edit1");
  Edit2 = field(this, "Edit2");
  searches->addWidget(new QLabel(QStringLiteral("جستجوي كد پنج رقمي"), this), 0, 0);
  searches->addWidget(Edit1, 0, 1);
  searches->addWidget(new QLabel(QStringLiteral("جستجوي كد پنج رقمي"), this), 0, 2);
  searches->addWidget(Edit2, 0, 3);
  v->addLayout(searches);

  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setDataSource(ADOQuery1, {{"COD5", "كد دارو", 60}, {"NAME1", "نام دارو", 200}, {"FORM", "شكل دارو", 80},
                                     {"DOZ", "دوز دارو", 80}, {"SALE1", "قيمت (ريال)", 80},
                                     {"ARTICL", "شرط تعهد بيمه", 120}});
  DBGrid2 = new QTableWidget(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  // Columns, captions and the cells filled by showSheetRows all follow kSheetColumns, so a new
  // entry there is enough to show another sheet column.
  DBGrid2->setColumnCount(int(std::size(kSheetColumns)));
  QStringList captions;
  for (const auto& c : kSheetColumns) captions << QString::fromUtf8(c.second);
  DBGrid2->setHorizontalHeaderLabels(captions);
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* grids = new QHBoxLayout;
  grids->addWidget(DBGrid1, 1);
  grids->addWidget(DBGrid2, 1);
  v->addLayout(grids, 1);

  auto* fields = new QHBoxLayout;
  DBEdit2 = new common::DBEdit(this);
  DBEdit3 = new common::DBEdit(this);
  DBEdit6 = new common::DBEdit(this);
  const std::tuple<common::DBEdit*, const char*, const char*> bound[] = {
      {DBEdit2, "DBEdit2", "COD5"}, {DBEdit3, "DBEdit3", "SALE1"}, {DBEdit6, "DBEdit6", "ARTICL"}};
  for (const auto& [e, name, column] : bound) {
    e->setObjectName(QLatin1String(name));
    e->setDataSource(ADOQuery1, QLatin1String(column));
    fields->addWidget(e);
  }
  // Code and price are for reading; of the three bound fields just the insurance condition,
  // ARTICL, takes typing.
  DBEdit2->setReadOnly(true);
  DBEdit3->setReadOnly(true);
  common::InstallField(DBEdit6, common::FieldKind::Persian);
  const QStringList& spellings = goods::NonInsuredSpellings();
  Edit4 = field(this, "Edit4", common::FieldKind::Persian);
  Edit5 = field(this, "Edit5", common::FieldKind::Persian);
  Edit6 = field(this, "Edit6", common::FieldKind::Persian);
  Edit7 = field(this, "Edit7", common::FieldKind::Persian);
  Edit8 = field(this, "Edit8", common::FieldKind::Persian);
  int k = 0;
  // Takes entries 0 to 4 without a length check, so NonInsuredSpellings() must hold at least five.
  // These are the same five texts that Button3Click excludes, shown here for reference.
  for (QLineEdit* e : {Edit4, Edit5, Edit6, Edit7, Edit8}) {
    e->setText(spellings[k++]);
    e->setReadOnly(true);
    fields->addWidget(e);
  }
  v->addLayout(fields);

  auto* buttons = new QHBoxLayout;
  Button3 = button(this, "Button3", QStringLiteral("نمايش"));
  Button1 = button(this, "Button1", QStringLiteral("انتقال قيمت"));
  Button5 = button(this, "Button5", QStringLiteral("بروزرساني خدمات درماني"));
  Button4 = button(this, "Button4", QStringLiteral("بازگشت"));
  for (QPushButton* b : {Button3, Button1, Button5, Button4}) buttons->addWidget(b);
  v->addLayout(buttons);
  // One sale price for all goods: kept out of view, as designed.
  Button2 = button(this, "Button2", QStringLiteral("قيمت فروش يکسان"));
  Edit3 = field(this, "Edit3");
  Edit3->setText(QStringLiteral("0"));
  Button2->hide();
  Edit3->hide();

  // Requeries on each change of the text and compares the whole code: typing 1234 does not find
  // 12345, the fifth digit does. The search replaces the list opened by Button3, including its
  // condition on ARTICL.
  connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) {
    common::Guarded(this, [&] {
      ADOQuery1->close();
      ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"D\" WHERE \"COD5\" = :c ORDER BY \"COD1\""));
      ADOQuery1->clearBindings();
      ADOQuery1->bind(QStringLiteral(":c"), t);
      ADOQuery1->open();
    });
  });
  // Filters the sheet already in memory, so no file is read while typing.
  connect(Edit2, &QLineEdit::textChanged, this, [this](const QString& t) { showSheetRows(t); });
  // Fires on Enter or when the field loses focus. The state test keeps a visit without a change
  // from posting, since the dataset is then not in Edit.
  connect(DBEdit6, &QLineEdit::editingFinished, this, [this] {
    if (ADOQuery1->state() == db::Dataset::Edit) common::Guarded(this, [&] { ADOQuery1->post(); });
  });
  connect(Button3, &QPushButton::clicked, this, &TForm91::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm91::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm91::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm91::Button4Click);
  connect(Button5, &QPushButton::clicked, this, [this] {
    // Created on the first press and reused afterwards; openList runs each time, so a reused
    // window starts from fresh rows. The window is shown even when the query fails.
    if (!form124_) form124_ = Form124 = new TForm124(conn_);
    common::Guarded(this, [&] { form124_->openList(); });
    form124_->showMaximized();
    form124_->raise();
  });
  resize(800, 560);
  common::ScaleFormToScreen(this);
}

// Locks the goods screen, if one is given, until Button4Click unlocks it. The list, the sheet grid
// and the sheet in memory are all dropped, so nothing from an earlier visit is shown until Button3
// is pressed.
void TForm91::openFor(QWidget* goodsScreen) {
  goodsScreen_ = goodsScreen;
  if (goodsScreen_) goodsScreen_->setEnabled(false);
  ADOQuery1->close();
  DBGrid2->setRowCount(0);
  sheet_.reset();
  showMaximized();
  raise();
  Button3->setFocus();
}

// Gives the sheet, or nullopt when the path could not be fetched or the file could not be read. A
// read error has already been shown to the user by then, so callers just stop.
std::optional<goods::Sheet> TForm91::readSheet() {
  QString path;
  if (!common::Guarded(this, [&] { path = goods::SocialSecurityListPath(*conn_); })) return std::nullopt;
  auto read = goods::ReadSheet(path, goods::kSocialSecuritySheet);
  if (const auto* error = std::get_if<goods::SheetError>(&read)) {
    common::ShowMessage(this, error->message);
    return std::nullopt;
  }
  return std::get<goods::Sheet>(read);
}

// Refills the sheet grid from sheet_. A null code shows all rows; otherwise a row stays when its
// F26 equals the code. With F26 values 12345, 54321 and 12345, the code 12345 leaves two rows,
// numbered 0 and 1 in the grid.
void TForm91::showSheetRows(const QString& code) {
  DBGrid2->setRowCount(0);
  if (!sheet_) return;
  const goods::Sheet& s = *sheet_;
  for (size_t r = 0; r < s.rows.size(); ++r) {
    // The test is isNull and not isEmpty: just a null string, as passed by Button3Click, turns the
    // filter off.
    if (!code.isNull() && s.cell(r, s.column(QStringLiteral("F26"))) != code) continue;
    const int row = DBGrid2->rowCount();
    DBGrid2->insertRow(row);
    int c = 0;
    for (const auto& col : kSheetColumns)
      DBGrid2->setItem(row, c++, new QTableWidgetItem(s.cell(r, s.column(QLatin1String(col.first)))));
  }
}

// Assigning the result even when it is nullopt empties the sheet grid after a failed read, rather
// than leaving old rows there. The goods list is opened in either case.
void TForm91::Button3Click() {
  sheet_ = readSheet();
  showSheetRows(QString());
  common::Guarded(this, [&] {
    ADOQuery1->close();
    // In SQL a NULL never satisfies NOT IN, so goods without any ARTICL value are left out along
    // with the five spellings.
    ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"D\" WHERE \"ARTICL\" NOT IN (:a, :b, :c, :d, :e) ORDER BY \"COD1\""));
    ADOQuery1->clearBindings();
    const QStringList& spellings = goods::NonInsuredSpellings();
    const char* names[] = {":a", ":b", ":c", ":d", ":e"};
    // The placeholders in the query, the names array and this bound of 5 have to change together.
    for (int i = 0; i < 5; ++i) ADOQuery1->bind(QLatin1String(names[i]), spellings[i]);
    ADOQuery1->open();
  });
}

// Reads the file again instead of using sheet_, so it works without Button3 and takes the file as
// it is now. Any failure ends the run before the success message with the count of written prices.
void TForm91::Button1Click() {
  const std::optional<goods::Sheet> sheet = readSheet();
  if (!sheet) return;
  goods::ImportResult r;
  if (!common::Guarded(this, [&] { r = goods::CopyApprovedPrices(*conn_, *sheet); })) return;
  if (!r.ok) {
    common::ShowMessage(this, r.message);
    return;
  }
  common::Guarded(this, [&] {
    // The button can be pressed before a list was opened, and then there is nothing to refresh.
    if (ADOQuery1->isOpen()) ADOQuery1->refresh();
  });
  common::ShowMessage(this, QStringLiteral("قيمت مصوب %1 کالا به روز شد.").arg(r.written));
}

// The question quotes Edit3 as it stands now, while the price written is read from Edit3 again
// when the answer is given.
void TForm91::Button2Click() {
  auto* w = common::Question(QStringLiteral("قيمت فروش همه کالاهاي داراي کد پنج رقمي «%1» ريال شود؟").arg(Edit3->text()), common::DefaultAnswer::Yes);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([this] {
    goods::ImportResult r;
    // The order of the test matters: r.ok means something only when the guarded call ran through.
    // Success is silent.
    if (common::Guarded(this, [&] { r = goods::SetSalePriceForAll(*conn_, Edit3->text()); }) && !r.ok)
      common::ShowMessage(this, r.message);
  });
  w->showFor(this);
}

// Releases the goods screen locked by openFor. Hiding this window by another route would leave
// that screen disabled, which is why the leaving path clicks this button.
void TForm91::Button4Click() {
  if (goodsScreen_) goodsScreen_->setEnabled(true);
  close();
}

// ---------------------------------------------------------------------------------------

TForm124::TForm124(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("Form124"));
  setWindowTitle(QStringLiteral("بروزرساني خدمات درماني"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  common::ApplyFormStyle(this);
  ADOQuery1 = new db::Dataset(conn_, this);
  // The key primar is what editPrice remembers and post hands on to name the row.
  ADOQuery1->setKeyTable(QStringLiteral("AA"), QStringLiteral("primar"));
  auto* v = new QVBoxLayout(this);
  auto* searches = new QGridLayout;
  Edit3 = field(this, "Edit3", common::FieldKind::Latin);
  Edit4 = field(this, "Edit4");
  searches->addWidget(new QLabel(QStringLiteral("جستجو براساس نام دارو"), this), 0, 0);
  searches->addWidget(Edit3, 0, 1);
  searches->addWidget(new QLabel(QStringLiteral("جستجو براساس کد پنج رفمي دارو"), this), 0, 2);
  searches->addWidget(Edit4, 0, 3);
  v->addLayout(searches);
  DBGrid2 = new common::DBGrid(this);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  DBGrid2->setDataSource(ADOQuery1, {{"NAME1", "نام دارو", 260}, {"SALTOT", "قيمت", 80}, {"FORM", "شرط بيمه", 120},
                                     {"NAME3", "کد پنج رقمي", 70}});
  v->addWidget(DBGrid2, 1);
  // The navigator's buttons have no keys of their own, so Tab reaches them.
  DBEdit1 = field(this, "DBEdit1");
  // A plain field, not bound to the dataset: endEdit and editPrice fill it by hand, and it accepts
  // typing only between editPrice and endEdit.
  DBEdit1->setReadOnly(true);
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1",
                                      {{QStringLiteral("NavEdit"), QStringLiteral("ويرايش قيمت"), {}, [this] { editPrice(); }},
                                       {QStringLiteral("NavPost"), QStringLiteral("ثبت"), {}, [this] { post(); }},
                                       {QStringLiteral("NavCancel"), QStringLiteral("انصراف"), {}, [this] { endEdit(); }},
                                       {QStringLiteral("NavRefresh"), QStringLiteral("بازخواني"), {}, [this] { refresh(); }}},
                                      common::NavigatorFocus::kTabStops);
  // The lookups go by the names given in the list above, so a renamed entry must be renamed here
  // too.
  NavEdit = common::NavigatorBarButton(DBNavigator1, QStringLiteral("NavEdit"));
  NavPost = common::NavigatorBarButton(DBNavigator1, QStringLiteral("NavPost"));
  NavCancel = common::NavigatorBarButton(DBNavigator1, QStringLiteral("NavCancel"));
  NavRefresh = common::NavigatorBarButton(DBNavigator1, QStringLiteral("NavRefresh"));
  auto* priceRow = new QHBoxLayout;
  priceRow->addWidget(new QLabel(QStringLiteral("قيمت"), this));
  priceRow->addWidget(DBEdit1);
  priceRow->addWidget(DBNavigator1);
  priceRow->addStretch();
  v->addLayout(priceRow);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->hide();
  v->addWidget(ProgressBar1);
  Edit1 = field(this, "Edit1");
  Edit1->setText(goods::kKeepListCode);
  Edit1->setReadOnly(true);
  Edit1->hide();
  auto* buttons = new QHBoxLayout;
  Button2 = button(this, "Button2", QStringLiteral("انتقال قيمت"));
  Button1 = button(this, "Button1", QStringLiteral("بازگشت"));
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  v->addLayout(buttons);

  // The shared start of both searches; its trailing space lets a further AND be appended. openList
  // spells out the same condition, so a change here belongs there as well.
  const QString listRows = QStringLiteral("SELECT * FROM \"AA\" WHERE \"OPRUID\" IS NULL AND (\"OPRATO\" IS NULL OR \"OPRATO\" = :e) ");
  // Searches by the beginning of the name, through the condition that FoldedPrefix builds for the
  // connection's dialect. That condition brings its own placeholders, bound in the loop by
  // matching names and values.
  connect(Edit3, &QLineEdit::textChanged, this, [this, listRows](const QString& t) {
    common::Guarded(this, [&] {
      ADOQuery1->close();
      const db::FoldedCondition named =
          db::FoldedPrefix(conn_->dialect(), QStringLiteral("\"NAME1\""), t, QStringLiteral(":p"));
      ADOQuery1->setSql(listRows + QStringLiteral("AND %1 ORDER BY \"NAME1\"").arg(named.sql));
      ADOQuery1->clearBindings();
      ADOQuery1->bind(QStringLiteral(":e"), QString(""));
      for (int i = 0; i < named.values.size(); ++i) ADOQuery1->bind(named.names[i], named.values[i]);
      ADOQuery1->open();
    });
  });
  // Unlike the name search this wants the complete code.
  connect(Edit4, &QLineEdit::textChanged, this, [this, listRows](const QString& t) {
    common::Guarded(this, [&] {
      ADOQuery1->close();
      ADOQuery1->setSql(listRows + QStringLiteral("AND \"NAME3\" = :c ORDER BY \"NAME1\""));
      ADOQuery1->clearBindings();
      ADOQuery1->bind(QStringLiteral(":e"), QString(""));
      ADOQuery1->bind(QStringLiteral(":c"), t);
      ADOQuery1->open();
    });
  });
  connect(Button2, &QPushButton::clicked, this, &TForm124::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &QWidget::close);
  // Moving to another row or reloading the rows ends the correction, so a price typed for one row
  // cannot be posted once another is current. post and refresh do not call endEdit themselves and
  // count on these signals.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, &TForm124::endEdit);
  connect(ADOQuery1, &db::Dataset::rowsReset, this, &TForm124::endEdit);
  // Enter does the same as NavPost; with no correction under way post returns at once.
  common::OnEnter(DBEdit1, [this] { post(); }, [] { return true; });
  resize(800, 560);
  common::ScaleFormToScreen(this);
  // The names take the list's width.
  DBGrid2->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Opens the whole list by name, whatever the two search fields still contain.
void TForm124::openList() {
  ADOQuery1->close();
  ADOQuery1->setSql(QStringLiteral("SELECT * FROM \"AA\" WHERE \"OPRUID\" IS NULL AND (\"OPRATO\" IS NULL OR \"OPRATO\" = :e) "
                                   "ORDER BY \"NAME1\""));
  ADOQuery1->clearBindings();
  ADOQuery1->bind(QStringLiteral(":e"), QString(""));
  ADOQuery1->open();
}

// Leaves the correction without writing: -1 marks that no row is being edited, and the typed text
// gives way to the current row's SALTOT, or to nothing when there is no row.
void TForm124::endEdit() {
  editingRow_ = -1;
  DBEdit1->setReadOnly(true);
  DBEdit1->setText(ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0 ? ADOQuery1->text(QStringLiteral("SALTOT")) : QString());
}

// Remembers the key and the price as shown, because post passes both with the new text. For key 12
// showing 5000 and corrected to 5500, post sends 12, 5000 and 5500.
void TForm124::editPrice() {
  if (!ADOQuery1->isOpen() || ADOQuery1->recNo() < 0) return;
  editingRow_ = ADOQuery1->value(QStringLiteral("primar")).toLongLong();
  shownPrice_ = ADOQuery1->text(QStringLiteral("SALTOT"));
  DBEdit1->setText(shownPrice_);
  DBEdit1->setReadOnly(false);
  DBEdit1->setFocus();
}

void TForm124::refresh() {
  common::Guarded(this, [&] {
    if (ADOQuery1->isOpen()) ADOQuery1->refresh();
  });
}

// On failure or refusal it returns without ending the correction, so the typed price stays in the
// field and can be changed and posted again. Keys must not be negative, since a value below zero
// means no correction.
void TForm124::post() {
  if (editingRow_ < 0) return;
  goods::ImportResult r;
  if (!common::Guarded(this, [&] { r = goods::CorrectListPrice(*conn_, editingRow_, shownPrice_, DBEdit1->text()); })) return;
  if (!r.ok) {
    common::ShowMessage(this, r.message);
    return;
  }
  common::Guarded(this, [&] { ADOQuery1->refresh(); });
}

void TForm124::Button2Click() {
  // The bar shows fixed stages, not measured progress: 10 at the start, 50 once the sheet is read,
  // 80 after the load. Each way out hides it.
  ProgressBar1->setValue(10);
  ProgressBar1->show();
  QString path;
  if (!common::Guarded(this, [&] { path = goods::HealthServicesListPath(*conn_); })) return ProgressBar1->hide();
  auto read = goods::ReadSheet(path, goods::kHealthServicesSheet);
  if (const auto* error = std::get_if<goods::SheetError>(&read)) {
    ProgressBar1->hide();
    common::ShowMessage(this, error->message);
    return;
  }
  ProgressBar1->setValue(50);
  goods::ImportResult r;
  // The error alternative has returned above, so std::get finds a sheet here.
  const bool ran = common::Guarded(this, [&] { r = goods::LoadHealthServicesList(*conn_, std::get<goods::Sheet>(read)); });
  ProgressBar1->setValue(80);
  if (ran && !r.ok) common::ShowMessage(this, r.message);
  // Runs after a failed load too, so the window shows what the table holds now.
  common::Guarded(this, [&] { openList(); });
  ProgressBar1->hide();
}
