/*
 * A cash book screen: one row for typing an entry, a searchable list of stored entries with
 * totals, and an overlay for picking or editing titles. Typed texts go to the checks in the till
 * core, then to the database, and the list is reopened with the cursor on the new row. ADOQuery3
 * feeds the entry list and ADOQuery5 the titles. Taking a title fills the title, code and group
 * fields of the entry row, and those same fields also narrow the search and the totals. Database
 * work runs inside common::Guarded, whose false result makes a handler stop before it changes the
 * screen.
 */
#include "till/cash_book_panel.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "till/till_controls.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "printing/printing_windows.h"
#include "printing/report_request.h"
#include "till/core/cash_book.h"

namespace {

using till::Button;
using till::Field;

void Clear(std::initializer_list<QLineEdit*> fields) {
  for (QLineEdit* e : fields) e->clear();
}

}  // namespace

// The order matters: the build methods hand both datasets to grids and navigators, so these are
// created first, and buildList puts Panel10, made by buildEntry, into the panel's layout. The
// panel starts hidden and open() shows it.
CashBookPanel::CashBookPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel6"));
  setAutoFillBackground(true);
  setFrameShape(QFrame::Box);
  ADOQuery3 = new db::Dataset(conn_, this);
  ADOQuery5 = new db::Dataset(conn_, this);
  buildEntry();
  buildList();
  buildTitles();
  hide();
}

// Edit16 and Edit15 stay hidden but are still in use: takeTitle puts GROH2 and GROH3 in them, and
// both saving and searching read them back from there.
void CashBookPanel::buildEntry() {
  Panel10 = new QGroupBox(QStringLiteral("ثبت در دفتر صندوق"), this);
  Panel10->setObjectName(QStringLiteral("Panel10"));
  MaskEdit7 = Field(Panel10, "MaskEdit7", common::FieldKind::Latin);
  // Each 9 requires a digit and the underscore marks a blank. Qt leaves blanks out of text() but
  // keeps the slashes, so an unfilled date reads as "//", not as an empty string.
  MaskEdit7->setInputMask(QStringLiteral("9999/99/99;_"));
  Edit21 = Field(Panel10, "Edit21", common::FieldKind::Latin);
  Edit23 = Field(Panel10, "Edit23", common::FieldKind::Latin);
  Edit25 = Field(Panel10, "Edit25", common::FieldKind::Persian, true);
  Edit14 = Field(Panel10, "Edit14", common::FieldKind::Latin);
  Edit17 = Field(Panel10, "Edit17", common::FieldKind::Persian);
  Edit16 = Field(Panel10, "Edit16", common::FieldKind::Persian);
  Edit15 = Field(Panel10, "Edit15", common::FieldKind::Persian);
  Edit16->hide();
  Edit15->hide();
  Memo1 = Field(Panel10, "Memo1", common::FieldKind::Persian);
  Memo1->setMaxLength(1000);
  Button19 = Button(Panel10, "Button19", QStringLiteral("عنوان"));
  Button21 = Button(Panel10, "Button21", QStringLiteral("ثبت"));
  auto* g = new QGridLayout(Panel10);
  const std::pair<const char*, QWidget*> cells[] = {
      {"تاريخ:", MaskEdit7}, {"مبلغ پرداخت:", Edit21}, {"مبلغ دريافت:", Edit23}, {"عنوان:", Edit25},
      {"کد:", Edit14},       {"گروه:", Edit17},        {"توضيحات:", Memo1}};
  int col = 0;
  for (const auto& [caption, w] : cells) {
    g->addWidget(new QLabel(QString::fromUtf8(caption), Panel10), 0, col);
    g->addWidget(w, 1, col++);
  }
  // These column numbers follow the order of the cells above, counted from 0: the title field
  // Edit25 is in column 3 and Memo1 in column 6. Reordering the cells means changing the stretch
  // and both button positions too.
  g->setColumnStretch(6, 3);
  g->addWidget(Button19, 2, 3);
  g->addWidget(Button21, 2, 6);

  // Enter walks the row from date to paid to received to the title button. The chain breaks there
  // because a title is picked in the overlay; takeTitle resumes it at Memo1, from where Enter
  // reaches the store button.
  common::EnterMovesTo(MaskEdit7, Edit21);
  common::OnEnter(Edit21, [this] { Edit23->setFocus(); }, [] { return true; });
  common::OnEnter(Edit23, [this] { Button19->setFocus(); }, [] { return true; });
  common::OnEnter(Memo1, [this] { Button21->setFocus(); }, [] { return true; });
  connect(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });
  connect(Button21, &QPushButton::clicked, this, [this] { Button21Click(); });
}

// Builds everything below the entry row and lays out the whole panel. The navigator moves through
// ADOQuery3, but its insert, post and cancel buttons work on the entry row, so the list dataset
// itself is not put into an insert or edit state here.
void CashBookPanel::buildList() {
  MaskEdit1 = Field(this, "MaskEdit1", common::FieldKind::Latin);
  MaskEdit2 = Field(this, "MaskEdit2", common::FieldKind::Latin);
  for (QLineEdit* e : {MaskEdit1, MaskEdit2}) e->setInputMask(QStringLiteral("9999/99/99;_"));
  Button20 = Button(this, "Button20", QStringLiteral("جستجو"));
  Button8 = Button(this, "Button8", QStringLiteral("محاسبات"));
  Button9 = Button(this, "Button9", QStringLiteral(" حذف نوشته ها"));
  Button11 = Button(this, "Button11", QStringLiteral("  کزارش"));
  Button2 = Button(this, "Button2", QStringLiteral("F9 بازگشت"));
  Edit24 = Field(this, "Edit24", common::FieldKind::Latin, true);
  Edit26 = Field(this, "Edit26", common::FieldKind::Latin, true);
  Edit27 = Field(this, "Edit27", common::FieldKind::Latin, true);
  DBGrid1 = new common::DBGrid(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Widths in pixels at the design font: a date, a group, a code, amounts up to
  // 999,999,999,999,999 and a title; the notes take the rest.
  DBGrid1->setDataSource(ADOQuery3, {{"TAREKH", QStringLiteral("تاريخ"), 80},
                                     {"GHRO1", QStringLiteral("گروه "), 110},
                                     {"COD", QStringLiteral("کد"), 60},
                                     {"MBLAGDARYAFT", QStringLiteral("دريافت"), 130},
                                     {"MBLAGPARDAKHT", QStringLiteral("پرداخت"), 130},
                                     {"ONVAN", QStringLiteral("عنوان"), 180},
                                     {"TOZIHAT", QStringLiteral("توضيحات"), 240}});
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  common::InstallField(DBGrid1, common::FieldKind::Persian);

  std::vector<common::NavigatorButton> nav = common::MoveButtons(this, QStringLiteral("Nav"), ADOQuery3);
  // A new entry is typed in the entry row and stored by its checks.
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      QStringLiteral("Nav"), {.insert = {[this] {
                                           // Button9Click leaves MaskEdit7 alone, so the new entry
                                           // starts with the date already there, and focus goes to
                                           // that date in case it has to change.
                                           Button9Click();
                                           MaskEdit7->setFocus();
                                         },
                                         {}},
                              .remove = {[this] { deleteEntry(); }, {}},
                              .post = {[this] { Button21Click(); }, {}},
                              .cancel = {[this] { Button9Click(); }, {}}});
  nav.insert(nav.end(), edits.begin(), edits.end());
  // The caption goes to whichever button is last, so this has to follow the insertion of the edit
  // buttons and come before any further button is added.
  nav.back().caption = QStringLiteral("\u2717");  // the entry row's cancel, a cross
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", nav);

  auto* v = new QVBoxLayout(this);
  v->addWidget(Panel10);
  auto* search = new QHBoxLayout;
  const std::pair<const char*, QWidget*> cells[] = {{"از تاريخ:", MaskEdit1}, {"تا تاريخ:", MaskEdit2}};
  for (const auto& [caption, w] : cells) {
    search->addWidget(new QLabel(QString::fromUtf8(caption), this));
    search->addWidget(w);
  }
  search->addWidget(Button20);
  search->addStretch(1);
  const std::pair<const char*, QWidget*> totals[] = {{"جمع دريافت:", Edit24}, {"جمع پرداخت:", Edit26}, {"مانده:", Edit27}};
  for (const auto& [caption, w] : totals) {
    search->addWidget(new QLabel(QString::fromUtf8(caption), this));
    search->addWidget(w);
  }
  v->addLayout(search);
  v->addWidget(DBGrid1, 1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(DBNavigator1);
  actions->addStretch(1);
  for (QPushButton* b : {Button8, Button9, Button11, Button2}) actions->addWidget(b);
  v->addLayout(actions);

  // The end date follows the start while it is being typed, so a single day needs one date.
  // textEdited fires for the user's typing and not for setText or clear, so clearing the fields in
  // code does not come through here.
  connect(MaskEdit1, &QLineEdit::textEdited, this, [this](const QString& t) { MaskEdit2->setText(t); });
  // Enter copies the start over the end once more, even if the end had been changed. A longer
  // range therefore needs its end date typed after this step.
  common::OnEnter(MaskEdit1, [this] {
    MaskEdit2->setText(MaskEdit1->text());
    MaskEdit2->setFocus();
  }, [] { return true; });
  // Enter here lists by the two dates alone, while Button20 also applies the title, code and
  // groups held in the entry row.
  common::OnEnter(MaskEdit2, [this] { listRange(); }, [] { return true; });
  connect(Button20, &QPushButton::clicked, this, [this] { Button20Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
  connect(Button11, &QPushButton::clicked, this, [this] { Button11Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

// Panel11 is a child of the panel but is not added to its layout, so that it can float over the
// list. Button19Click sets its position each time it is shown.
void CashBookPanel::buildTitles() {
  Panel11 = new QGroupBox(QStringLiteral("عنوانها"), this);
  Panel11->setObjectName(QStringLiteral("Panel11"));
  Panel11->setAutoFillBackground(true);
  DBGrid4 = new common::DBGrid(Panel11);
  DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
  DBGrid4->setDataSource(ADOQuery5, {{"GROH1", QStringLiteral("گروه يک"), 150},
                                     {"COD", QStringLiteral("کد"), 80},
                                     {"ONVAN", QStringLiteral("عنوان"), 240}});
  DBGrid4->horizontalHeader()->setStretchLastSection(true);
  // Titles are added, changed and removed in the grid itself, through the cash book's
  // rules; Enter or a double click on a row takes the title.
  DBGrid4->setCellEditing(common::CellEditing::kDirect);
  ADOQuery5->setWritable(true);
  // Runs when a title row is posted. An added row gets key -1 and no earlier values; a changed row
  // passes both the typed texts and, in seen, the texts as they were read. GROH2 and GROH3 have no
  // grid column but are carried along, so that saving a title hands over its full set of groups.
  ADOQuery5->setPostHandler([this](const db::Dataset& ds) -> QVariant {
    const bool added = ds.state() == db::Dataset::Insert;
    auto typed = [&ds](const char* c) { return ds.text(QLatin1String(c)); };
    auto read = [&ds](const char* c) { return db::Dataset::displayText(ds.readValue(QLatin1String(c))); };
    const till::CashTitle t{added ? -1 : ds.value(QStringLiteral("PRIMAR")).toLongLong(), typed("GROH1"), typed("GROH2"),
                            typed("GROH3"), typed("COD"), typed("ONVAN")};
    const QString refusal = till::CheckCashTitle(t);
    // Throwing before SaveCashTitle means a refused title is not written. postTitle then gets
    // false from Guarded and skips the reload, which leaves the typed row in place.
    if (!refusal.isEmpty()) throw db::RowRefused(refusal);
    const till::CashTitle seen{t.key, read("GROH1"), read("GROH2"), read("GROH3"), read("COD"), read("ONVAN")};
    return till::SaveCashTitle(*conn_, t, added ? nullptr : &seen);
  });
  std::vector<common::NavigatorButton> titles = common::MoveButtons(this, QStringLiteral("TitleNav"), ADOQuery5);
  const std::vector<common::NavigatorButton> edits = common::EditButtons(
      QStringLiteral("TitleNav"), {.insert = {[this] {
                                                common::Guarded(this, [&] { ADOQuery5->append(); });
                                                DBGrid4->setFocus();
                                              },
                                              {}},
                                   .remove = {[this] { deleteTitle(); }, {}},
                                   .edit = {[this] {
                                              // Editing needs a current row; with an empty list
                                              // recNo() is negative and the button does nothing
                                              // but move the focus.
                                              common::Guarded(this, [&] { if (ADOQuery5->recNo() >= 0) ADOQuery5->edit(); });
                                              DBGrid4->setFocus();
                                            },
                                            {}},
                                   .post = {[this] { postTitle(); }, {}},
                                   .cancel = {[this] { common::DropRow(this, ADOQuery5); }, {}},
                                   .refresh = {[this] {
                                                 // The typed row is settled before the list is read
                                                 // again. The key is taken inside the callback, so
                                                 // the cursor returns to the row that is current
                                                 // after settling, not to the one current at the
                                                 // click.
                                                 common::SettleRows(this, {ADOQuery5},
                                                                    [this] { loadTitles(currentKey(ADOQuery5)); });
                                               },
                                               {}}});
  titles.insert(titles.end(), edits.begin(), edits.end());
  titles.push_back({QStringLiteral("TitleNavTake"), QStringLiteral("انتخاب"), {}, [this] { takeTitle(); }});
  titles.push_back({QStringLiteral("TitleNavClose"), QStringLiteral("بستن"), {}, [this] {
                      // A title still typed is stored; a refused one goes only after "بله".
                      common::SettleRows(this, {ADOQuery5}, [this] {
                        Panel11->hide();
                        Button19->setFocus();
                      });
                    }});
  DBNavigator3 = common::NavigatorBar(Panel11, "DBNavigator3", titles);
  auto* v = new QVBoxLayout(Panel11);
  v->addWidget(DBGrid4, 1);
  v->addWidget(DBNavigator3);
  connect(DBGrid4, &QAbstractItemView::doubleClicked, this, [this] { takeTitle(); });
  // Enter closing a cell's editor reaches the grid too: it only ends that cell.
  common::OnEnter(DBGrid4, [this] { takeTitle(); },
                  [this] { return !DBGrid4->cellEditorOpen(); });
  Panel11->hide();
}

// Work that has to wait until the message has been read belongs in then, not after the call to
// say.
void CashBookPanel::say(const QString& sentence, std::function<void()> then) {
  common::ShowMessage(this, sentence, QStringLiteral("ادامه"), std::move(then));
}

// Gives -1 for a closed dataset or one without a current row, so callers test for a negative key
// before acting. It serves both lists because both tables have their key in PRIMAR. Passed on to
// loadTitles, -1 simply means that no particular row is sought.
qint64 CashBookPanel::currentKey(db::Dataset* ds) const {
  if (!ds->isOpen() || ds->recNo() < 0) return -1;
  return ds->value(QStringLiteral("PRIMAR")).toLongLong();
}

// Changes nothing but the entry date: other typed texts and the list stay as they were, and no
// query is run. The list is first filled by a search or by storing an entry.
void CashBookPanel::open(const QString& date) {
  show();
  raise();
  MaskEdit7->setText(date);
  MaskEdit7->setFocus();
}

// Runs a statement in the entry list and places the cursor. With keys 55, 57 and 60, a goTo of 57
// stops on the second row; a goTo of 58 or a negative one ends on the last row.
void CashBookPanel::openList(const till::TillStatement& s, qint64 goTo) {
  common::Guarded(this, [&] {
    ADOQuery3->setSql(s.sql);
    for (const auto& [name, value] : s.binds) ADOQuery3->bind(name, value);
    ADOQuery3->setKeyTable(QStringLiteral("SANDOG"), QStringLiteral("PRIMAR"));
    ADOQuery3->open();
    // The return inside the loop leaves just the lambda, which skips the last() below and so keeps
    // the cursor on the row found.
    if (goTo >= 0)
      for (bool ok = ADOQuery3->first(); ok; ok = ADOQuery3->next())
        if (currentKey(ADOQuery3) == goTo) return;
    ADOQuery3->last();
  });
}

// Checks the texts, stores the entry, shows it in the list and readies the row for the next one. A
// refused or failed entry returns early, before anything is cleared, so the typed texts can be
// corrected.
void CashBookPanel::Button21Click() {
  const till::CashEntryTexts t{MaskEdit7->text(), Edit21->text(), Edit23->text(), Edit25->text(), Edit14->text(),
                               Edit17->text(),    Edit16->text(), Edit15->text(), Memo1->text()};
  const till::CashEntryCheck check = till::CheckCashEntry(t);
  if (!check.entry) {
    // The date field is the fallback for any field the switch does not name. A title fault leads
    // to Button19 instead of Edit25, because the title is chosen from the overlay.
    QWidget* field = MaskEdit7;
    switch (check.field) {
      case till::CashField::kPaid: field = Edit21; break;
      case till::CashField::kReceived: field = Edit23; break;
      case till::CashField::kTitle: field = Button19; break;
      case till::CashField::kCode: field = Edit14; break;
      default: break;
    }
    common::ShowMessage(this, check.message, QStringLiteral("اصلاح"), [field] { field->setFocus(); });
    return;
  }
  qint64 key = -1;
  if (!common::Guarded(this, [&] { key = till::AddCashEntry(*conn_, *check.entry); })) return;
  // The new entry shows in the list as it was last searched (at first: every entry).
  if (ADOQuery3->isOpen()) {
    // Reopening reuses the statement and binds of the last search, whatever the search fields hold
    // now. If that search excludes the new entry, say by its date, the loop runs out without a
    // match and the entry is not in view.
    common::Guarded(this, [&] { ADOQuery3->open(); });
    for (bool ok = ADOQuery3->first(); ok; ok = ADOQuery3->next())
      if (currentKey(ADOQuery3) == key) break;
  } else {
    openList(till::CashRangeStatement(QString(), QString()), key);
  }
  // This also empties the search dates and the totals, but the entry date stays. Focus then goes
  // to the paid amount, so several entries for one day can be typed in a row.
  Button9Click();
  Edit21->setFocus();
}

// Titles are read afresh at each opening. The overlay is inset by a sixth of the width and an
// eighth of the height on each side: a panel of 1200 by 800 gives one of 800 by 600 at (200, 100).
void CashBookPanel::Button19Click() {
  loadTitles();
  Panel11->setGeometry(rect().adjusted(width() / 6, height() / 8, -width() / 6, -height() / 8));
  Panel11->show();
  Panel11->raise();
  DBGrid4->setFocus();
}

// Places the cursor as openList does, except that it falls back to the first row. PRIMAR comes
// last in the sort so that titles with equal group and text keep a fixed order.
void CashBookPanel::loadTitles(qint64 goTo) {
  common::Guarded(this, [&] {
    ADOQuery5->setSql(QStringLiteral("SELECT * FROM \"SANDOG1\" ORDER BY \"GROH1\", \"ONVAN\", \"PRIMAR\""));
    ADOQuery5->setKeyTable(QStringLiteral("SANDOG1"), QStringLiteral("PRIMAR"));
    ADOQuery5->open();
    if (goTo >= 0)
      for (bool ok = ADOQuery5->first(); ok; ok = ADOQuery5->next())
        if (currentKey(ADOQuery5) == goTo) return;
    ADOQuery5->first();
  });
}

bool CashBookPanel::postTitle() {
  if (!common::Guarded(this, [&] { ADOQuery5->post(); })) return false;
  // A changed group or title can move the row in the sort order, so its key is read before the
  // list is reopened and used to find it again.
  loadTitles(currentKey(ADOQuery5));  // the stored texts show
  return true;
}

// The key and the listed values are captured when the question is asked, so moving the cursor
// before the answer does not change which title is deleted.
void CashBookPanel::deleteTitle() {
  const qint64 key = currentKey(ADOQuery5);
  if (key < 0) return;
  // The title as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery5->listedRow();
  auto* w = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([this, key, listed] {
    bool deleted = false;
    // There are three outcomes: a failure stops here, true reloads the list at once, and false
    // means the row no longer matched, so the reload waits until the message has been read.
    if (!common::Guarded(this, [&] { deleted = till::DeleteCashTitle(*conn_, key, listed); })) return;
    if (deleted) loadTitles();
    else say(db::Dataset::kRowChangedElsewhere, [this] { loadTitles(); });  // read again once that is read
  });
  w->showFor(this);
}

// Copies the current title into the entry row and closes the overlay. After a post the current row
// is the one just stored, because postTitle returns to its key, so that is the title taken.
void CashBookPanel::takeTitle() {
  // A title being added or changed is stored first; a refused one stays to be corrected.
  if ((ADOQuery5->state() == db::Dataset::Edit || ADOQuery5->state() == db::Dataset::Insert) && !postTitle()) return;
  if (currentKey(ADOQuery5) < 0) return;
  Edit25->setText(ADOQuery5->text(QStringLiteral("ONVAN")));
  Edit17->setText(ADOQuery5->text(QStringLiteral("GROH1")));
  Edit16->setText(ADOQuery5->text(QStringLiteral("GROH2")));
  Edit15->setText(ADOQuery5->text(QStringLiteral("GROH3")));
  Edit14->setText(ADOQuery5->text(QStringLiteral("COD")));
  Panel11->hide();
  // Closing has to come after the five texts are read, since they come from the dataset's current
  // row. The next opening runs the query again.
  ADOQuery5->close();
  Memo1->setFocus();
}

// The single source of search terms for the check, the search and the totals. The values are
// matched by position: the two dates, three groups, code, then title. Five of them come from the
// entry row, so a title taken for an entry also filters the next search.
static till::CashSearch SearchOf(const CashBookPanel* p) {
  return {p->MaskEdit1->text(), p->MaskEdit2->text(), p->Edit17->text(), p->Edit16->text(),
          p->Edit15->text(),    p->Edit14->text(),    p->Edit25->text()};
}

// On a refusal it shows the reason, sends the focus to the start date whichever term was at fault,
// and returns false so that the caller runs no query.
bool CashBookPanel::searchDatesOk() {
  const QString refusal = till::CheckCashSearch(SearchOf(this));
  if (refusal.isEmpty()) return true;
  common::ShowMessage(this, refusal, QStringLiteral("اصلاح"), [this] { MaskEdit1->setFocus(); });
  return false;
}

void CashBookPanel::Button20Click() {
  if (searchDatesOk()) openList(till::CashSearchStatement(SearchOf(this)));
}

void CashBookPanel::listRange() {
  if (searchDatesOk()) openList(till::CashRangeStatement(MaskEdit1->text(), MaskEdit2->text()));
}

// Totals are computed in the database from the fields as they stand now, not added up from the
// grid. After listRange, or after a field has been changed, they can cover other entries than the
// list shows.
void CashBookPanel::Button8Click() {
  if (!searchDatesOk()) return;
  till::CashTotals t;
  if (!common::Guarded(this, [&] { t = till::CashBookTotals(*conn_, SearchOf(this)); })) return;
  Edit24->setText(common::FormatRials(t.received));
  Edit26->setText(common::FormatRials(t.paid));
  Edit27->setText(common::FormatRials(t.balance()));
}

// Shared by the clear button, the navigator's insert and cancel, and a successful store. MaskEdit7
// is left out on purpose of keeping the working date, and the list keeps its rows because its
// dataset is not touched.
void CashBookPanel::Button9Click() {
  Clear({Edit14, Edit17, Edit16, Edit15, Edit21, Edit23, Edit25, Edit24, Edit26, Edit27, Memo1, MaskEdit1, MaskEdit2});
}

// Follows the same steps as deleteTitle, with key and values fixed before the question. Both a
// deletion and a row changed elsewhere end in reread, which repeats the last search rather than
// reading the search fields.
void CashBookPanel::deleteEntry() {
  const qint64 key = currentKey(ADOQuery3);
  if (key < 0) return;
  // The entry as the list shows it: deleted only while it still holds that.
  const db::RowValues listed = ADOQuery3->listedRow();
  auto* w = common::Question(QStringLiteral("آيا براي حذف مطمئن هستيد؟"), common::DefaultAnswer::No);
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->onFirst([this, key, listed] {
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = till::DeleteCashEntry(*conn_, key, listed); })) return;
    const auto reread = [this] { common::Guarded(this, [&] { ADOQuery3->open(); }); };
    if (deleted) reread();
    else say(db::Dataset::kRowChangedElsewhere, reread);  // read again once that is read
  });
  w->showFor(this);
}

// The report takes its rows from ADOQuery3 itself, so it prints the list as last opened and needs
// a current row there. If Form70 is null nothing is shown; a report that fails to open gives its
// error in a message.
void CashBookPanel::Button11Click() {
  if (currentKey(ADOQuery3) < 0) return say(QStringLiteral("فهرستي براي چاپ نيست؛ ابتدا جستجو کنيد."));
  printing::ReportRequest req;
  req.code(QStringLiteral("Form53.Edit13"), QStringLiteral("V"))
      .header(QStringLiteral("SPRIN1"),
              till::CashBookReportHeader(common::Session().today, common::Session().pharmacyName))
      .data(QStringLiteral("Form53.ADOQuery3"), ADOQuery3)
      .owner(common::Session().userId)
      .connection(conn_);
  if (!Form70) return;
  const printing::ReportShowResult r = Form70->showReport(req);
  if (!r) say(QStringLiteral("گزارش باز نشد: %1").arg(r.error));
}

// A title still being typed is settled first, and the hiding waits for that. Panel11 is hidden
// explicitly because a child left shown would reappear with the panel at the next open(). onClosed
// is optional and runs last.
void CashBookPanel::Button2Click() {
  common::SettleRows(this, {ADOQuery5}, [this] {
    Panel11->hide();
    hide();
    if (onClosed) onClosed();
  });
}
