// The product search panel of the health insurer's window ("F3 جستجو"): a generic code
// searched, its products listed, one of them transferred into the lines with a count
// (F8); the substitute code of a line; every line deleted after a question.
#include <QBoxLayout>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTableWidget>
#include <utility>
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/lookups.h"
#include "eprescription/insurer/core/runs.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/tform131.h"

namespace eprescription::insurer {

namespace {

// Builds the product search, brand choice and accessory panels over the lines grid and answers
// their buttons. A handler typically reads the widgets, calls a core function inside
// common::Guarded, stops there if that fails, and otherwise shows the message and the new data.
// Searches fill found_ and brand lists fill brands_, each in the same order as the rows of its
// table, and a later transfer or choice uses the row number to fetch the key from that vector.
// Handlers that change the prescription's lines first give way to a running check, and afterwards
// reopen or refresh lines_ so that the grid follows the database.
QPushButton* SearchButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  // In a dialog, an auto-default button that has the focus is pressed by Enter as well as by
  // Space.
  b->setAutoDefault(true);
  return b;
}

}  // namespace

// Runs once the line panel exists, because the two opening buttons are placed into Panel9's grid.
// Panel11 belongs to no layout: it is built hidden, and Button40Click gives it its place each time
// it opens.
void TForm131::buildSearchPanel() {
  Button40 = SearchButton(Panel9, "Button40", QStringLiteral("F3 جستجو"));
  Button81 = SearchButton(Panel9, "Button81", QStringLiteral("کدجايگزين"));
  if (auto* g = qobject_cast<QGridLayout*>(Panel9->layout())) {
    // The column count is read before anything is added, so it names the first free column. With
    // six columns in use (0 to 5), Button40 goes to column 6 and Button81 to column 7.
    const int col = g->columnCount();
    g->addWidget(Button40, 1, col, Qt::AlignTop);
    g->addWidget(Button81, 1, col + 1, Qt::AlignTop);
  }
  connect(Button40, &QPushButton::clicked, this, &TForm131::Button40Click);
  connect(Button81, &QPushButton::clicked, this, &TForm131::Button81Click);

  Panel11 = new QFrame(this);
  Panel11->setObjectName(QStringLiteral("Panel11"));
  Panel11->setFrameShape(QFrame::StyledPanel);
  Panel11->setAutoFillBackground(true);
  auto* g = new QGridLayout(Panel11);
  Edit30 = new QLineEdit(Panel11);
  Edit30->setObjectName(QStringLiteral("Edit30"));
  common::InstallField(Edit30, common::FieldKind::Latin);
  Label78 = new QLabel(QStringLiteral("کد ژنريک"), Panel11);
  Label78->setObjectName(QStringLiteral("Label78"));
  Button3 = SearchButton(Panel11, "Button3", QStringLiteral(" با کد ژنريک   IRC   جستجوي دارو هاي"));
  Button42 = SearchButton(Panel11, "Button42", QStringLiteral("جستجو با کد ژنريک"));
  Edit31 = new QLineEdit(Panel11);
  Edit31->setObjectName(QStringLiteral("Edit31"));
  common::InstallField(Edit31, common::FieldKind::Latin);
  ComboBox5 = new QComboBox(Panel11);
  ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
  ComboBox5->addItems({QStringLiteral("G"), QStringLiteral("I")});
  ComboBox6 = new QComboBox(Panel11);
  ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
  ComboBox6->addItems({QStringLiteral("1"), QStringLiteral("2")});
  // Hidden, but still read: Button76Click sends its current text as the group, which is the first
  // item, "1", as long as nothing else selects another. ComboBox7 serves the free-line choice in
  // the same way, starting at "true".
  ComboBox6->hide();
  ComboBox7 = new QComboBox(Panel11);
  ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
  ComboBox7->addItems({QStringLiteral("true"), QStringLiteral("false")});
  ComboBox7->hide();
  Button27 = SearchButton(Panel11, "Button27",
                          QStringLiteral("جستجوي داروها با دوزهاي متفاوت توسط کد ژنريک يا نام داروانگليسي يا فارسي "));
  Button39 = SearchButton(Panel11, "Button39", QStringLiteral("IRC  جستجوي کد ژنريک با کد"));
  Button72 = SearchButton(Panel11, "Button72", QStringLiteral("جستجوي داروهاي هم خانواده باکدژنريک"));
  Button74 = SearchButton(Panel11, "Button74", QStringLiteral("جستجوي ترکيبي"));
  g->addWidget(Label78, 0, 0);
  g->addWidget(Edit30, 0, 1);
  g->addWidget(Button3, 0, 2);
  g->addWidget(Button42, 0, 3);
  g->addWidget(Button27, 0, 4, 1, 2);
  auto* more = new QHBoxLayout;
  more->addWidget(new QLabel(QStringLiteral("IRC"), Panel11));
  more->addWidget(Edit31);
  more->addWidget(Button39);
  more->addWidget(Button72);
  more->addWidget(ComboBox5);
  more->addWidget(Button74);
  more->addStretch(1);
  // The grid is six columns wide. Row 0 holds the generic code and its searches, row 1 the texts
  // (columns 0 and 1) beside the products (columns 2 to 5), row 2 the transfer buttons, and row 3
  // this second line of searches.
  g->addLayout(more, 3, 0, 1, 6);
  RichEdit1 = new QPlainTextEdit(Panel11);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  RichEdit1->setLayoutDirection(Qt::LeftToRight);
  DBGrid2 = new QTableWidget(Panel11);
  DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
  // The five columns must keep the order of the cells array in showFoundProducts, which fills them
  // by position.
  DBGrid2->setColumnCount(5);
  DBGrid2->setHorizontalHeaderLabels({QStringLiteral("نام"), QStringLiteral("IRC"), QStringLiteral("شکل"),
                                      QStringLiteral("قيمت پايه"), QStringLiteral("تحت پوشش")});
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid2->verticalHeader()->hide();
  Memo6 = new QPlainTextEdit(Panel11);
  Memo6->setObjectName(QStringLiteral("Memo6"));
  Memo6->setReadOnly(true);
  Memo6->setLayoutDirection(Qt::LeftToRight);
  auto* texts = new QVBoxLayout;
  texts->addWidget(RichEdit1, 2);
  texts->addWidget(Memo6, 1);
  g->addLayout(texts, 1, 0, 1, 2);
  g->addWidget(DBGrid2, 1, 2, 1, 4);
  Edit65 = new QLineEdit(QStringLiteral("1"), Panel11);
  Edit65->setObjectName(QStringLiteral("Edit65"));
  common::InstallField(Edit65, common::FieldKind::Latin);
  // Room for about five digits and a margin. This limits the width of the field, not the length of
  // what can be typed.
  Edit65->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 16);
  Button83 = SearchButton(Panel11, "Button83", QStringLiteral("F8 انتقال به نسخه"));
  Button75 = SearchButton(Panel11, "Button75", QStringLiteral("حذف همه اقلام"));
  Button41 = SearchButton(Panel11, "Button41", QStringLiteral("F9  بازگشت"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("تعداد"), Panel11));
  buttons->addWidget(Edit65);
  Button76 = SearchButton(Panel11, "Button76", QStringLiteral("انتقال به نسخه"));
  for (QPushButton* b : {Button83, Button76, Button75, Button41}) buttons->addWidget(b);
  buttons->addWidget(ComboBox6);
  buttons->addWidget(ComboBox7);
  buttons->addStretch(1);
  g->addLayout(buttons, 2, 0, 1, 6);
  // Only row 1 takes spare height, so the lists grow with the panel while the rows of fields and
  // buttons keep their size.
  g->setRowStretch(1, 1);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(5, 1);
  connect(Button3, &QPushButton::clicked, this, &TForm131::Button3Click);
  connect(Button42, &QPushButton::clicked, this, &TForm131::Button42Click);
  // Enter runs the quick IRC search, not the generic-code search that Button40Click starts on
  // opening. The quick search empties the product list, so a product to transfer has to come from
  // Button3 or from a code marked in RichEdit1.
  common::OnEnter(Edit30, [this] { Button42Click(); });
  // Enter on a product: the count typed afresh.
  common::OnEnter(DBGrid2, [this] {
    Edit65->clear();
    Edit65->setFocus();
  });
  // Completes the keyboard path: Enter on a product moves to the emptied count, and Enter on the
  // count transfers that product.
  common::OnEnter(Edit65, [this] { Button83Click(); });
  connect(Button83, &QPushButton::clicked, this, &TForm131::Button83Click);
  connect(Button76, &QPushButton::clicked, this, &TForm131::Button76Click);
  connect(Button27, &QPushButton::clicked, this, &TForm131::Button27Click);
  connect(Button39, &QPushButton::clicked, this, &TForm131::Button39Click);
  connect(Button72, &QPushButton::clicked, this, &TForm131::Button72Click);
  connect(Button74, &QPushButton::clicked, this, &TForm131::Button74Click);
  // Leads from a quick search to products: a code marked in the result text is searched on Enter,
  // and its products fill DBGrid2.
  common::OnEnter(RichEdit1, [this] { searchSelectedCode(); }, [] { return true; });
  connect(Button75, &QPushButton::clicked, this, &TForm131::Button75Click);
  connect(Button41, &QPushButton::clicked, this, &TForm131::Button41Click);
  Panel11->hide();
  // Must come after Button40 and Button81 are in Panel9's grid, since the buttons added there are
  // placed by looking up the positions of those two.
  buildBrandAndAccessoryPanels();
}

void TForm131::buildBrandAndAccessoryPanels() {
  Button104 = SearchButton(Panel9, "Button104", QStringLiteral("برند خود را انتخاب کنيد"));
  Button60 = SearchButton(Panel9, "Button60", QStringLiteral("افزودن ملحقات"));
  // Under the search and substitute-code buttons: the line panel keeps the screen's width.
  if (auto* g = qobject_cast<QGridLayout*>(Panel9->layout())) {
    int row = 0, col = 0, rows = 0, cols = 0;
    // Takes the cell Button40 really got instead of repeating the column arithmetic. Button40
    // stands in row 1, so Button104 lands in row 2 of the same column; the same variables are then
    // filled again for Button81.
    g->getItemPosition(g->indexOf(Button40), &row, &col, &rows, &cols);
    g->addWidget(Button104, row + 1, col, Qt::AlignTop);
    g->getItemPosition(g->indexOf(Button81), &row, &col, &rows, &cols);
    g->addWidget(Button60, row + 1, col, Qt::AlignTop);
  }
  connect(Button104, &QPushButton::clicked, this, &TForm131::Button104Click);
  connect(Button60, &QPushButton::clicked, this, [this] {
    if (runGoing()) return;
    // Its fields and buttons at their full size: a panel over the window gets no size
    // from a layout.
    Panel16->adjustSize();
    // A fixed place in the window's own coordinates; move() keeps the size that adjustSize() has
    // just set.
    Panel16->move(104, 72);
    Panel16->show();
    Panel16->raise();
    Edit53->setFocus();
  });

  // The brand choice: the insurer's list above the pharmacy's own prices.
  Panel21 = new QFrame(this);
  Panel21->setObjectName(QStringLiteral("Panel21"));
  Panel21->setFrameShape(QFrame::StyledPanel);
  Panel21->setAutoFillBackground(true);
  auto* b = new QVBoxLayout(Panel21);
  // Both brand tables are made alike: read-only, one whole row selected at a time, and as many
  // columns as captions. Panel21 has to exist first, as it becomes their parent.
  auto list = [this](const char* name, const QStringList& captions) {
    auto* t = new QTableWidget(Panel21);
    t->setObjectName(QLatin1String(name));
    t->setColumnCount(int(captions.size()));
    t->setHorizontalHeaderLabels(captions);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
  };
  DBGrid6 = list("DBGrid6", {QStringLiteral("قيمت پايه"), QStringLiteral("نام"), QStringLiteral("شکل"),
                             QStringLiteral("تحت پوشش"), QStringLiteral("IRC")});
  DBGrid7 = list("DBGrid7", {QStringLiteral("کد ژنريک"), QStringLiteral("نام"), QStringLiteral("قيمت خريد"),
                             QStringLiteral("قيمت فروش")});
  Button105 = SearchButton(Panel21, "Button105", QStringLiteral("انصراف"));
  b->addWidget(new QLabel(QStringLiteral("فهرست زير مربوط به وب سرويس خدمت درماني مي باشد"), Panel21));
  // A stretch of 2 against 1 for DBGrid7 gives the list that can be chosen from twice the share of
  // spare height.
  b->addWidget(DBGrid6, 2);
  b->addWidget(new QLabel(QStringLiteral("با استفاده از کليدهاي جهت نما روي کيبورد يا با ماوس  ابتدا برند مورد نظر "
                                         "را انتخاب کنيد سپس  يا دبل کليک کنيد يا اينتر بزنيد"),
                          Panel21));
  b->addWidget(new QLabel(QStringLiteral("فهرست زير  اطلاع رساني قيمتهاي نرم افزار ژولان مي باشد"), Panel21));
  b->addWidget(DBGrid7, 1);
  b->addWidget(Button105, 0, Qt::AlignLeft);
  common::OnEnter(DBGrid6, [this] { chooseBrand(); });
  // The clicked cell's row and column are ignored, because chooseBrand reads the chosen row from
  // the table itself. Enter and a double click therefore take the same path.
  connect(DBGrid6, &QTableWidget::cellDoubleClicked, this, [this] { chooseBrand(); });
  connect(Button105, &QPushButton::clicked, this, [this] {
    // Cancelling changes no line. brandLine_ and brands_ keep their values until the next opening
    // replaces them.
    Panel21->hide();
    DBGrid1->setFocus();
  });
  Panel21->hide();

  // An accessory the physician did not write: its code and count.
  Panel16 = new QFrame(this);
  Panel16->setObjectName(QStringLiteral("Panel16"));
  Panel16->setFrameShape(QFrame::StyledPanel);
  Panel16->setAutoFillBackground(true);
  auto* a = new QGridLayout(Panel16);
  Edit53 = new QLineEdit(Panel16);
  Edit53->setObjectName(QStringLiteral("Edit53"));
  common::InstallField(Edit53, common::FieldKind::Latin);
  Edit55 = new QLineEdit(Panel16);
  Edit55->setObjectName(QStringLiteral("Edit55"));
  common::InstallField(Edit55, common::FieldKind::Latin);
  Button63 = SearchButton(Panel16, "Button63", QStringLiteral("آب مقطر 5ميل"));
  Button70 = SearchButton(Panel16, "Button70", QStringLiteral("SET OF SERUM"));
  Button62 = SearchButton(Panel16, "Button62", QStringLiteral("ثبت کالا"));
  Button61 = SearchButton(Panel16, "Button61", QStringLiteral("بازگشت"));
  a->addWidget(new QLabel(QStringLiteral("کد پنج رقمي"), Panel16), 0, 0);
  a->addWidget(Edit53, 0, 1);
  a->addWidget(new QLabel(QStringLiteral("تعداد"), Panel16), 1, 0);
  a->addWidget(Edit55, 1, 1);
  a->addWidget(Button63, 2, 0);
  a->addWidget(Button70, 2, 1);
  a->addWidget(Button62, 3, 0);
  a->addWidget(Button61, 3, 1);
  for (auto [button, code] : {std::pair{Button63, kDistilledWaterCode}, std::pair{Button70, kSerumSetCode}})
    connect(button, &QPushButton::clicked, this, [this, code] {
      Edit53->setText(code);
      Edit55->setFocus();
    });
  common::OnEnter(Edit53, [this] { Edit55->setFocus(); });
  common::OnEnter(Edit55, [this] { Button62Click(); });
  connect(Button62, &QPushButton::clicked, this, &TForm131::Button62Click);
  connect(Button61, &QPushButton::clicked, this, [this] {
    // Only hides the panel: the code and count typed are not cleared here.
    Panel16->hide();
    DBGrid1->setFocus();
  });
  Panel16->hide();
}

// Opens the brand choice for the current line. The lists are fetched before anything on the screen
// changes, so after a failure the window stays as it was.
void TForm131::Button104Click() {
  const qint64 line = currentLine();
  if (line < 0 || runGoing()) return;
  BrandList list;
  if (!common::Guarded(this, [&] {
        list = OpenBrandChoice(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
      }))
    return;
  Label35->setText(list.message);
  // chooseBrand applies the choice to the line remembered here and does not ask for the current
  // line again, so the brand goes to the line its list was fetched for.
  brandLine_ = line;
  // Row i of DBGrid6 shows brands_[i]. The cells are for display only; the key that ChooseBrand
  // needs is taken from this vector, so rows and vector must be replaced together and the table
  // must not be sorted on its own.
  brands_ = list.products;
  DBGrid6->setRowCount(int(brands_.size()));
  for (int i = 0; i < int(brands_.size()); ++i) {
    const FoundProduct& p = brands_[size_t(i)];
    const QString cells[] = {QString::number(p.basePrice), p.fullName, p.shape, p.covered, p.irc};
    for (int c = 0; c < 5; ++c) DBGrid6->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  DBGrid7->setRowCount(int(list.pharmacy.size()));
  for (int i = 0; i < int(list.pharmacy.size()); ++i) {
    const PharmacyGoods& g = list.pharmacy[size_t(i)];
    const QString cells[] = {g.code, g.name, g.sale1, g.sale};
    for (int c = 0; c < 4; ++c) DBGrid7->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  // The adjustment is zero on all sides, so the panel covers the whole window. Being in no layout,
  // it takes the window's present size at each opening.
  Panel21->setGeometry(rect().adjusted(0, 0, 0, 0));
  Panel21->show();
  Panel21->raise();
  // The row to start on comes from OpenBrandChoice. An empty list has no row to make current.
  if (!brands_.empty()) DBGrid6->setCurrentCell(list.current, 0);
  DBGrid6->setFocus();
}

// Stores the chosen brand for brandLine_ and shows what came of it. The panel closes only when the
// result says a check was made; otherwise another brand can be picked at once.
void TForm131::chooseBrand() {
  const int row = chosenRow(DBGrid6);
  // The row must be a valid index into brands_, which also covers an empty list or no chosen row,
  // where nothing happens.
  if (row < 0 || row >= int(brands_.size()) || runGoing()) return;
  // On the paper route the window's own paperCheck is handed over; on the other route the null
  // pointer tells ChooseBrand that there is none.
  const PaperChecker* paper = routeIsPaper() ? &paperCheck : nullptr;
  BrandResult r;
  if (!common::Guarded(this, [&] {
        r = ChooseBrand(*conn_, *client_, switches(), ProgramSessions(), context_.owner, brandLine_,
                        brands_[size_t(row)].key, paper);
      }))
    return;
  Label35->setText(r.message);
  // Without totals in the result, those already on the screen are left standing.
  if (r.totals) showTotals(*r.totals);
  // Guarded separately and its outcome not used: the brand call is already finished, so a failed
  // refresh must not keep the panel from closing or the message from showing.
  common::Guarded(this, [&] { lines_->refresh(); });
  // Without a check (nothing to deliver) the choice stays open.
  if (r.checked) {
    Panel21->hide();
    DBGrid1->setFocus();
  }
  if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
}

// Adds the accessory typed in Panel16 as a new line, then starts a run over the lines. The
// frequency and per-period values come from Edit59 and Edit60, which lie outside that panel.
void TForm131::Button62Click() {
  if (runGoing()) return;
  AccessoryEntry e;
  e.code = Edit53->text().trimmed();
  e.count = Edit55->text();
  e.frequency = Edit59->text();
  e.perPeriod = Edit60->text();
  AddedLine r;
  if (!common::Guarded(this, [&] {
        r = AddAccessoryLine(*conn_, *client_, switches(), ProgramSessions(), context_.owner, e);
      }))
    return;
  // A message here means the line was not accepted. Returning before the reopening leaves the
  // fields as typed, so they can be corrected, and no run is started.
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return;
  }
  reopenLines();
  // Goes to the end of the reopened lines; the test is needed because there is nothing to move in
  // if reopening left them closed.
  if (lines_->isOpen()) lines_->last();
  // The new line and the others checked as "F5 شروع" does.
  startRun(RunKind::kElectronic);
}

// Opens the search panel with the current line's generic code already entered and, if there is
// one, searched at once. Without a current line the field is emptied and no search is made.
void TForm131::Button40Click() {
  if (runGoing()) return;
  Edit30->setText(currentLine() >= 0 ? lines_->text(QStringLiteral("COD5")).trimmed() : QString());
  // Covers the lines grid and extends downward by the height of Panel12. With a grid 300 pixels
  // high and a Panel12 of 60, the panel becomes 360 high with the same top, left and width.
  Panel11->setGeometry(DBGrid1->geometry().adjusted(0, 0, 0, Panel12->height()));
  Panel11->show();
  Panel11->raise();
  if (!Edit30->text().isEmpty()) Button3Click();
  Edit30->setFocus();
}

// Fills DBGrid2 from the products stored for this owner, so it is called after a search by generic
// code and not after the quick searches.
void TForm131::showFoundProducts() {
  std::vector<FoundProduct> found;
  // If the read fails, found stays empty and the code below empties found_ and the table too. No
  // product of an earlier search is left to be transferred by mistake.
  common::Guarded(this, [&] { found = FoundProducts(*conn_, context_.owner); });
  found_ = found;
  DBGrid2->setRowCount(int(found.size()));
  for (int i = 0; i < int(found.size()); ++i) {
    const FoundProduct& p = found[size_t(i)];
    const QString cells[] = {p.fullName, p.irc, p.shape, QString::number(p.basePrice), p.covered};
    for (int c = 0; c < 5; ++c) DBGrid2->setItem(i, c, new QTableWidgetItem(cells[c]));
  }
  // Makes the first product current, so that one is ready for transfer without a click.
  if (!found.empty()) DBGrid2->setCurrentCell(0, 0);
}

void TForm131::showSearchText(const SearchText& t) {
  Label35->setText(t.message);
  // Each line in its colour: the quick IRC search marks the generic codes red and the
  // separators blue.
  RichEdit1->clear();
  // The cursor writes straight into the document, which the read-only setting allows: that setting
  // stops only the user's editing. The cursor is also what lets each line have its own format.
  QTextCursor at(RichEdit1->document());
  for (size_t i = 0; i < t.lines.size(); ++i) {
    // A new format for each line, so a red or blue line does not colour the next one; lines of
    // other kinds keep the default colour.
    QTextCharFormat f;
    if (t.lines[i].colour == TextColour::kRed)
      f.setForeground(QColor(Qt::red));
    else if (t.lines[i].colour == TextColour::kBlue)
      f.setForeground(QColor(Qt::blue));
    // A new block comes before each line except the first, so three lines make exactly three
    // blocks with no empty one at either end.
    if (i > 0) at.insertBlock();
    at.insertText(t.lines[i].text, f);
  }
  // Shows the result from its beginning, however long it is.
  RichEdit1->moveCursor(QTextCursor::Start);
  if (!t.limit.isEmpty()) common::ShowMessage(this, t.limit);
}

// The full search by generic code: its text goes to RichEdit1, and the products it stored for this
// owner go to DBGrid2. If the call fails, the previous text and products both stay.
void TForm131::Button3Click() {
  SearchText t;
  const QString code = Edit30->text().trimmed();
  if (!common::Guarded(this, [&] {
        t = SearchByGenericCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, code,
                                ListedIn::kResultText);
      }))
    return;
  showSearchText(t);
  showFoundProducts();
}

// The quick search is given neither the database connection nor the owner, so it has no stored
// products to show; showQuickSearch therefore empties the product list along with writing the
// text.
void TForm131::Button42Click() {
  SearchText t;
  if (!common::Guarded(this, [&] { t = QuickSearchIrc(*client_, switches(), ProgramSessions(), Edit30->text()); }))
    return;
  showQuickSearch(t);
}

// The quick searches list only: the found products' list is emptied, so F8 transfers
// nothing these did not store.
void TForm131::showQuickSearch(const SearchText& t) {
  // The vector and the table rows are emptied together, because the transfers use a row number of
  // one as an index into the other.
  found_.clear();
  DBGrid2->setRowCount(0);
  showSearchText(t);
}

void TForm131::Button27Click() {
  SearchText t;
  if (!common::Guarded(this, [&] { t = QuickSearchGeneric(*client_, switches(), ProgramSessions(), Edit30->text()); }))
    return;
  showQuickSearch(t);
}

// Works the opposite way from the searches on Edit30: an IRC from Edit31 is given, and its generic
// code is looked for.
void TForm131::Button39Click() {
  SearchText t;
  if (!common::Guarded(this, [&] { t = GenericOfIrc(*client_, switches(), ProgramSessions(), Edit31->text().trimmed()); }))
    return;
  showQuickSearch(t);
}

void TForm131::Button72Click() {
  // Cleared before the call, so that a failed search does not leave the message of an earlier one
  // on the screen.
  Label35->clear();
  SearchText t;
  if (!common::Guarded(this, [&] {
        t = SearchFamily(*client_, switches(), ProgramSessions(), Edit30->text().trimmed());
      }))
    return;
  showQuickSearch(t);
}

void TForm131::Button74Click() {
  SearchText t;
  if (!common::Guarded(this, [&] {
        t = SearchCombination(*client_, switches(), ProgramSessions(), Edit30->text(), ComboBox5->currentText());
      }))
    return;
  showQuickSearch(t);
}

// Searches the code marked in RichEdit1. Only the selection counts: a cursor merely standing in a
// line gives an empty code.
void TForm131::searchSelectedCode() {
  const QString code = RichEdit1->textCursor().selectedText().trimmed();
  Label78->setText(code);
  // Also put into the IRC field, so Button39 can look up the generic code of the same text without
  // retyping.
  Edit31->setText(code);
  SearchText t;
  if (!common::Guarded(this, [&] {
        t = SearchByGenericCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, code,
                                ListedIn::kProductList);
      }))
    return;
  Label35->setText(t.message);
  // The answer goes to Memo6 and not to RichEdit1, so the list the code was marked in stays, and
  // another code can be tried from it.
  Memo6->setPlainText(t.texts().join(QLatin1Char('\n')));
  if (!t.limit.isEmpty()) common::ShowMessage(this, t.limit);
  showFoundProducts();
  // With the focus on the products, the next Enter moves on to the count.
  DBGrid2->setFocus();
}

// Transfers the chosen product with the generic code, group and free-line choice taken from the
// panel. Unlike Button83Click, it leaves the panel open and the code in place, so several products
// can be transferred in turn.
void TForm131::Button76Click() {
  if (runGoing()) return;
  const int row = chosenRow(DBGrid2);
  // After a quick search found_ is empty, so any row is refused here with the message that no
  // product is chosen.
  if (row < 0 || row >= int(found_.size())) {
    common::ShowMessage(this, kNoProductChosen);
    return;
  }
  TransferChoices choices;
  choices.genericCode = Edit30->text().trimmed();
  choices.group = ComboBox6->currentText();
  choices.freeLine = ComboBox7->currentText();
  TransferResult r;
  if (!common::Guarded(this, [&] {
        // The count is passed as typed; a refusal comes back in r.message, and the lines are then
        // not reopened.
        r = TransferProductAsChosen(*conn_, context_.owner, found_[size_t(row)].key, Edit65->text(), choices);
      }))
    return;
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return;
  }
  reopenLines();
}

void TForm131::Button83Click() {
  if (runGoing()) return;
  const int row = chosenRow(DBGrid2);
  if (row < 0 || row >= int(found_.size())) {
    common::ShowMessage(this, kNoProductChosen);
    return;
  }
  TransferResult r;
  if (!common::Guarded(this, [&] { r = TransferProduct(*conn_, context_.owner, found_[size_t(row)].key, Edit65->text()); }))
    return;
  // An outcome with nothing transferred ends silently and before the message test; the panel stays
  // open with its fields unchanged.
  if (r.nothing) return;
  if (!r.message.isEmpty()) {
    common::ShowMessage(this, r.message);
    return;
  }
  reopenLines();
  // Reached only after a successful transfer: the code is emptied and the panel closed, with the
  // focus back on the lines.
  Edit30->clear();
  Button41Click();
}

void TForm131::Button75Click() {
  // While a run checks the lines, none is taken from under it.
  if (runGoing()) return;
  // No is the default answer, so the lines go only on a deliberate yes. The deletion stands in the
  // callback because it depends on that answer.
  common::AskYesNo(this, kDeleteAllQuestion, common::DefaultAnswer::No, [this] {
    DeleteAllResult r;
    if (!common::Guarded(this, [&] { r = DeleteAllLines(*conn_, context_.owner); })) return;
    // The lines are reopened before the message and whether or not there is one, so the grid shows
    // what the database now holds.
    reopenLines();
    if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
  });
}

void TForm131::Button41Click() {
  Panel11->hide();
  DBGrid1->setFocus();
}

void TForm131::Button81Click() {
  // A line's substitute code, on the paper route only.
  const qint64 line = currentLine();
  // Without a current line, off the paper route or during a run, the button does nothing and says
  // nothing.
  if (line < 0 || !routeIsPaper() || runGoing()) return;
  SubstituteResult r;
  if (!common::Guarded(this, [&] {
        r = SubstituteCode(*conn_, *client_, switches(), ProgramSessions(), context_.owner, line);
      }))
    return;
  Label35->setText(r.message);
  // A refresh is enough, as with a chosen brand: an existing line is altered, whereas handlers
  // that add or delete lines reopen them.
  common::Guarded(this, [&] { lines_->refresh(); });
  if (!r.message.isEmpty()) common::ShowMessage(this, r.message);
}

}  // namespace eprescription::insurer
