/*
 * Builds and runs the panel in which a work group's services are searched, picked and, under job
 * code "1", edited. One dataset, d_->list, stands behind the grid, both list navigators and the
 * picking callbacks, and a new search or group listing replaces its rows through parts::OpenList.
 * The SQL and the storing rules come from functions in the clinic namespace; the status they
 * return decides here between a message, a refused row and a fresh listing. Searches, listGroup
 * and the coefficient tool pass through common::SettleRows first, so a row still being typed is
 * dealt with before the list is replaced. The owner sets the work group before listing and the job
 * code before editing.
 */
#include "clinic/tform98_catalogue.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "clinic/core/services_catalogue.h"
#include "clinic/core/services_schema.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "common/screen_parts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/transaction.h"

namespace {

namespace parts = common::parts;

const QColor kPanelColour(183, 214, 236);
const QColor kNewServiceColour(214, 236, 200);
const QColor kBoxColour(255, 255, 225);

// The list's columns in their order; "primar", "COD1", "NAME2" and "a10" to "a20" are not
// shown.
QVector<common::GridColumn> CatalogueColumns() {
  // Names and order matter beyond display: setJobCode walks this same vector and locks the columns
  // that kEditableColumns does not name, so a column added here is read-only until it is also
  // named there.
  QVector<common::GridColumn> c = {
      {"NAME", QStringLiteral("نام خدمات/کالا"), 180}, {"BAHAUONIT", QStringLiteral("تعرفه بيمه"), 90},
      {"b1", QStringLiteral("تعرفه آزاد"), 90},        {"a1", QStringLiteral("ش دندان"), 50},
      {"a2", QStringLiteral("بالا/پايين"), 60},        {"a3", QStringLiteral("چپ/راست"), 60},
      {"a4", QStringLiteral("سه حرف اول"), 70},        {"COD2", QStringLiteral("کداختياري"), 70},
      {"a9", QStringLiteral("آزاد-بيمه"), 60},         {"a5", QStringLiteral("گروه"), 70},
      {"COD4", QStringLiteral("کدبيمه"), 70},          {"COD3", QStringLiteral("کدسازماني"), 70},
      {"b2", QStringLiteral("ضريب"), 50},              {"a7", QStringLiteral("ناحيه2"), 60},
      {"a6", QStringLiteral("ناحيه1"), 60},            {"a8", QStringLiteral("ناحيه3"), 60},
      {"GROHKAREI", QStringLiteral("گروه کاري"), 90}};
  // These columns have no caption of their own and show the field name. With the 17 above, b3 to
  // b14 add 12, a21 to a25 add 5 and b15 adds one, 35 in all; four of them are editable, so 31 end
  // up read-only.
  for (int i = 3; i <= 14; ++i) c.append({QStringLiteral("b%1").arg(i), QStringLiteral("b%1").arg(i), 50});
  for (int i = 21; i <= 25; ++i) c.append({QStringLiteral("a%1").arg(i), QStringLiteral("a%1").arg(i), 50});
  c.append({QStringLiteral("b15"), QStringLiteral("b15"), 50});
  return c;
}

// The columns job code "1" may change in the list.
const QStringList kEditableColumns = {QStringLiteral("NAME"), QStringLiteral("BAHAUONIT"), QStringLiteral("b1"),
                                      QStringLiteral("COD2")};

// Blanks around the code are ignored: " 1 " passes, while "10" and an empty code do not. The
// constructor relies on the empty case to start with editing off.
bool IsManager(const QString& jobCode) { return jobCode.trimmed() == QLatin1String("1"); }

// The insured-tariff box takes digits, the blank, the point and the editing keys; any
// other character typed is dropped.
class TariffKeys : public QObject {
 public:
  using QObject::QObject;
  // Returning true swallows the key press before the box sees it; false lets it through.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(e)->text();
    if (text.isEmpty()) return false;  // Shift, Ctrl, Alt, the arrows: no character
    const QChar c = text.at(0);
    if (!c.isPrint()) return false;  // Backspace, Enter, Esc
    // QChar::isDigit accepts decimal digits of other scripts, so "۱" passes like "1". U+066B is
    // the Arabic decimal separator, let through beside the point; a comma or a letter is dropped.
    return !(c.isDigit() || c == u' ' || c == u'.' || c == QChar(0x066B));
  }
};

}  // namespace

// The panel's private state, deleted in the destructor. The two datasets are children of the
// panel, so Qt deletes them and this struct must not.
struct ServicesCatalogue::Impl {
  db::Connection* conn = nullptr;
  db::Dataset* list = nullptr;    // the catalogue's rows (DBGrid9)
  db::Dataset* groups = nullptr;  // PGROHCAR, for the new service's work group
  // Both are plain copies of what the owner last set; they are read when a statement is built or a
  // change is stored, so a new value applies from the next such action.
  QString workGroup, jobCode;
  bool nameBegins = false;  // the last search change came from Edit26 or Edit27
};

// The order of construction matters: the datasets come first because the grid, the navigators and
// the signal connections take them, and setJobCode comes last because it touches the grid,
// DBNavigator6, Button8 and Panel7.
ServicesCatalogue::ServicesCatalogue(db::Connection* conn, QWidget* parent) : QFrame(parent), d_(new Impl) {
  d_->conn = conn;
  setObjectName(QStringLiteral("Panel6"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  {
    QPalette p = palette();
    p.setColor(QPalette::Window, kPanelColour);
    setPalette(p);
  }
  d_->list = new db::Dataset(conn, this);
  d_->list->setObjectName(QStringLiteral("ADOQuery9"));
  // Names the table and key column of the list's rows; the same "primar" identifies the row in the
  // delete, edit and currentService paths.
  d_->list->setKeyTable(QStringLiteral("PPSAYRKALA"), QStringLiteral("primar"));
  d_->groups = new db::Dataset(conn, this);
  d_->groups->setObjectName(QStringLiteral("ADOTable4"));

  auto* page = new QGridLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(3);

  // The search boxes, each under its caption, in the list's order.
  auto* search = new QGridLayout;
  search->setSpacing(2);
  // One row of a form: field is the address of the panel's own member pointer, so the loop that
  // creates a box also fills in the member. The new-service form further down reuses the struct.
  struct Box {
    QLineEdit** field;
    const char* name;
    const char* caption;
    bool persian;
    int width;
  };
  const Box boxes[] = {{&Edit17, "Edit17", "نام خدمات/کالا", true, 170}, {&Edit26, "Edit26", "تعرفه بيمه", false, 80},
                       {&Edit31, "Edit31", "تعرفه آزاد", false, 80},     {&Edit32, "Edit32", "ش دندان", false, 50},
                       {&Edit33, "Edit33", "بالا/پايين", true, 60},      {&Edit34, "Edit34", "چپ/راست", true, 60},
                       {&Edit35, "Edit35", "سه حرف اول", true, 70},      {&Edit27, "Edit27", "کداختياري", false, 70}};
  int column = 0;
  for (const Box& b : boxes) {
    QLineEdit* e = parts::Field(this, QLatin1String(b.name), kBoxColour,
                                b.persian ? common::FieldKind::Persian : common::FieldKind::Plain);
    // The number boxes go through TakeLatinDigits as well; the Persian text boxes are left alone.
    if (!b.persian) common::TakeLatinDigits(e);
    e->setMinimumWidth(b.width);
    *b.field = e;
    search->addWidget(parts::Label(this, QString::fromUtf8(b.caption)), 0, column);
    search->addWidget(e, 1, column);
    ++column;
  }
  // The column after the last box takes the spare width, so the boxes stay together. After eight
  // boxes that is column 8, which holds nothing.
  search->setColumnStretch(column, 1);
  page->addLayout(search, 0, 0);
  // The filter has the box as its parent and is deleted with it.
  Edit26->installEventFilter(new TariffKeys(Edit26));

  DBGrid9 = new common::DBGrid(this);
  DBGrid9->setObjectName(QStringLiteral("DBGrid9"));
  DBGrid9->setDataSource(d_->list, CatalogueColumns());
  page->addWidget(DBGrid9, 1, 0);
  page->setRowStretch(1, 1);

  // Under the list: its navigator and the new-service button (job code "1" only).
  std::vector<common::NavigatorButton> moves = common::MoveButtons(this, QStringLiteral("Catalogue"), d_->list);
  // Reports a deletion to the list. A job code that may not delete becomes RowRefused with the
  // rule's message; otherwise the result is true only if a row was really changed. The listed
  // values are passed along with the key so that DeleteService has what the user was looking at.
  const auto remove = [this](qint64 key, const db::RowValues& listed) {
    const clinic::ServiceUpkeepResult r = clinic::DeleteService(*d_->conn, key, listed, d_->jobCode);
    if (r.status == clinic::ServiceUpkeepStatus::kNotAllowed) throw db::RowRefused(r.message);
    return r.changed > 0;
  };
  std::vector<common::NavigatorButton> edits =
      common::ListEditButtons(this, QStringLiteral("Catalogue"), d_->list, QStringLiteral("primar"), remove);
  // A copy, because moves is needed again on its own for the new-service panel's navigator.
  std::vector<common::NavigatorButton> full = moves;
  full.insert(full.end(), edits.begin(), edits.end());
  DBNavigator6 = common::NavigatorBar(this, "DBNavigator6", full);
  Button8 = parts::Button(this, QStringLiteral("Button8"), QStringLiteral("ثبت نام کالا/خدمات"));
  auto* under = new QHBoxLayout;
  under->addWidget(DBNavigator6);
  under->addWidget(Button8);
  under->addStretch(1);
  page->addLayout(under, 2, 0);

  // The new service's panel, over the foot of the list.
  Panel7 = parts::Frame(this, QStringLiteral("Panel7"));
  Panel7->setAutoFillBackground(true);
  {
    QPalette p = Panel7->palette();
    p.setColor(QPalette::Window, kNewServiceColour);
    Panel7->setPalette(p);
  }
  auto* form = new QGridLayout(Panel7);
  form->setSpacing(3);
  const Box fields[] = {{&Edit37, "Edit37", "نام", true, 170},         {&Edit38, "Edit38", "بهاواحد", false, 90},
                        {&Edit39, "Edit39", "کد", false, 70},          {&Edit28, "Edit28", "کدکمکي", false, 70},
                        {&Edit29, "Edit29", "کدسازماني", false, 70},   {&Edit30, "Edit30", "کدبيمه", false, 70}};
  column = 0;
  for (const Box& b : fields) {
    QLineEdit* e = parts::Field(Panel7, QLatin1String(b.name), QColor(),
                                b.persian ? common::FieldKind::Persian : common::FieldKind::Latin);
    e->setMinimumWidth(b.width);
    *b.field = e;
    form->addWidget(parts::Label(Panel7, QString::fromUtf8(b.caption)), 0, column);
    form->addWidget(e, 1, column);
    ++column;
  }
  DBEdit10 = new common::DBEdit(Panel7);
  DBEdit10->setObjectName(QStringLiteral("DBEdit10"));
  DBEdit10->setReadOnly(true);
  DBEdit10->setMinimumWidth(110);
  DBEdit10->setDataSource(d_->groups, QStringLiteral("grohcar"));
  // The lambda is called on the spot to pick two buttons by position. It relies on MoveButtons
  // returning at least three, with previous at index 1 and next at index 2; a change of that order
  // would swap or replace the buttons here.
  DBNavigator4 = common::NavigatorBar(Panel7, "DBNavigator4", [this] {
    std::vector<common::NavigatorButton> b = common::MoveButtons(this, QStringLiteral("Group"), d_->groups);
    return std::vector<common::NavigatorButton>{b[1], b[2]};  // previous, next
  }());
  form->addWidget(parts::Label(Panel7, QStringLiteral("گروه کاري")), 0, column);
  form->addWidget(DBEdit10, 1, column);
  form->addWidget(DBNavigator4, 2, column);
  {
    // This navigator drives the same catalogue list as DBNavigator6, not the form's boxes: the
    // move buttons, plus those edit buttons whose names end in "Delete" or "Cancel".
    std::vector<common::NavigatorButton> b = moves;
    for (const common::NavigatorButton& e : edits)
      if (e.name.endsWith(QLatin1String("Delete")) || e.name.endsWith(QLatin1String("Cancel"))) b.push_back(e);
    // The copies are renamed so that their names differ from those in DBNavigator6, which were
    // built from the same buttons.
    for (common::NavigatorButton& n : b) n.name.replace(QLatin1String("Catalogue"), QLatin1String("NewService"));
    DBNavigator3 = common::NavigatorBar(Panel7, "DBNavigator3", b);
  }
  Button5 = parts::Button(Panel7, QStringLiteral("Button5"), QStringLiteral("ثبت"));
  Button9 = parts::Button(Panel7, QStringLiteral("Button9"), QStringLiteral("بازگشت"));
  Button5->setEnabled(false);  // until "ثبت نام کالا/خدمات" opens the panel
  auto* keys = new QHBoxLayout;
  keys->addWidget(DBNavigator3);
  keys->addStretch(1);
  keys->addWidget(Button5);
  keys->addWidget(Button9);
  // After six boxes column is 6: the work group's caption, box and navigator fill column 6, and
  // this key row spans columns 0 to 5 beside that navigator.
  form->addLayout(keys, 2, 0, 1, column);
  // Same grid cell as DBGrid9, aligned to the bottom, so the panel lies over the list instead of
  // pushing it up. Button8Click raises it to keep it in front.
  page->addWidget(Panel7, 1, 0, Qt::AlignBottom);
  Panel7->hide();

  // The coefficient tool.
  Edit50 = parts::Field(this, QStringLiteral("Edit50"), QColor(), common::FieldKind::Latin, QStringLiteral("Edit50"));
  // The tool starts on the dentists' group, not on the screen's work group; the user may type
  // another.
  Edit51 = parts::Field(this, QStringLiteral("Edit51"), QColor(), common::FieldKind::Persian, clinic::kDentistGroup);
  // The tool's button says what it does rather than carrying its designer's name.
  Button19 = parts::Button(this, QStringLiteral("Button19"), QStringLiteral("محاسبه تعرفه با ضريب"));
  auto* foot = new QHBoxLayout;
  foot->addWidget(parts::Label(this, QStringLiteral("ارزش واحد")));
  foot->addWidget(Edit50);
  foot->addWidget(parts::Label(this, QStringLiteral("گروه کاري")));
  foot->addWidget(Edit51);
  foot->addWidget(Button19);
  foot->addStretch(1);
  page->addLayout(foot, 3, 0);

  // Every change of a search box lists again; the name begins with its text after a
  // change of the insured tariff or the quick code, and contains it after the others.
  for (QLineEdit* e : {Edit17, Edit26, Edit31, Edit32, Edit33, Edit34, Edit35, Edit27}) {
    const bool begins = e == Edit26 || e == Edit27;
    // textEdited fires for the user's typing, not for text set by code, so filling or clearing a
    // box from code does not start a search.
    connect(e, &QLineEdit::textEdited, this, [this, begins] {
      d_->nameBegins = begins;
      // A tariff still typed into the list is stored before the list is read again.
      common::SettleRows(this, {d_->list}, [this] {
        common::Guarded(this, [&] {
          // Filled by position, so the order must match CatalogueSearch. The boxes are read here,
          // inside the callback, so the search uses their text at the moment the list is free to
          // be replaced.
          const clinic::CatalogueSearch s{Edit17->text(), Edit26->text(), Edit31->text(), Edit32->text(),
                                          Edit33->text(), Edit34->text(), Edit35->text(), Edit27->text(),
                                          d_->nameBegins};
          const clinic::CatalogueStatement st = clinic::SearchStatement(d_->workGroup, s);
          parts::OpenList(d_->list, st.sql, st.values);
        });
      });
    });
  }
  // Down pressed in the quick code box moves the list on; Up released moves it back.
  new parts::EventHook(Edit27, [this](QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys other than Up and Down are passed on to the box.
    if (k->key() != Qt::Key_Down && k->key() != Qt::Key_Up) return false;
    // Up and Down are reported as handled even with no open list, so neither reaches the edit box.
    if (!d_->list->isOpen()) return true;
    common::Guarded(this, [&] {
      if (k->key() == Qt::Key_Down && e->type() == QEvent::KeyPress) d_->list->next();
      if (k->key() == Qt::Key_Up && e->type() == QEvent::KeyRelease) d_->list->prior();
    });
    return true;
  });

  // With no current service the panel stays open and nothing is reported. Otherwise the service is
  // read before the panel hides, and the callback runs last, so the owner finds the panel already
  // gone.
  connect(DBGrid9, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // A tariff still typed is stored before the list goes.
    common::SettleRows(this, {d_->list}, [this] {
      const std::optional<clinic::Service> s = currentService();
      if (!s) return;
      hide();
      if (onDoubleClick) onDoubleClick(*s);
    });
  });
  // The second function is the condition for taking Enter: the list must be browsing with no cell
  // editor open. Without it, Enter meant to finish a typed tariff would also pick the service.
  common::OnEnter(
      DBGrid9,
      [this] {
        const std::optional<clinic::Service> s = currentService();
        if (s && onEnter) onEnter(*s);
      },
      [this] { return d_->list->state() == db::Dataset::Browse && !DBGrid9->cellEditorOpen(); });
  connect(d_->list, &db::Dataset::currentChanged, this, [this](int) {
    if (onCurrentChanged) onCurrentChanged();
  });
  // A new listing is reported like a move, because the same row position may now hold another
  // service.
  connect(d_->list, &db::Dataset::rowsReset, this, [this] {
    if (onCurrentChanged) onCurrentChanged();
  });

  // The list's edits go through the catalogue's rules: job code "1", whole tariffs.
  d_->list->setPostHandler([this](const db::Dataset& ds) -> QVariant {
    const clinic::ServiceEdit edit{ds.text(QStringLiteral("NAME")), ds.text(QStringLiteral("BAHAUONIT")),
                                   ds.text(QStringLiteral("b1")), ds.text(QStringLiteral("COD2"))};
    if (ds.state() == db::Dataset::Insert) {
      // A row added in the list is a service of the screen's work group.
      if (!IsManager(d_->jobCode)) throw db::RowRefused(clinic::EditService(*d_->conn, 0, edit, d_->jobCode).message);
      // The new row and its values are one unit of work: a refusal of the values leaves no row.
      db::Transaction tx(*d_->conn);
      // Filled by position, with the list's quick code in fourth place and the codes the list does
      // not offer left empty. The free tariff has no place in this call, which is why EditService
      // follows with the full edit on the new key.
      clinic::ServiceUpkeepResult r = clinic::RegisterService(
          *d_->conn, {edit.name, edit.insured, {}, edit.quickCode, {}, {}, d_->workGroup}, d_->workGroup);
      // An incomplete service may come back without text. Button5Click simply stays on the form
      // then, but a refused row needs a reason to show.
      if (r.status == clinic::ServiceUpkeepStatus::kIncomplete && r.message.isEmpty())
        r.message = QStringLiteral("نام خدمت خالي است.");
      if (r.status != clinic::ServiceUpkeepStatus::kDone) throw db::RowRefused(r.message);
      const clinic::ServiceUpkeepResult e = clinic::EditService(*d_->conn, r.key, edit, d_->jobCode);
      if (e.status != clinic::ServiceUpkeepStatus::kDone) throw db::RowRefused(e.message);
      // Reached only when both steps are done; a throw above leaves the transaction uncommitted.
      tx.commit();
      return r.key;
    }
    // Only what was changed in the row, while it still holds what the list read.
    const qint64 key = ds.value(QStringLiteral("primar")).toLongLong();
    // The values as the list read them, passed by address so that EditService can compare them
    // with the typed ones and with the stored row.
    const db::RowValues read = ds.readRow();
    const clinic::ServiceUpkeepResult r = clinic::EditService(*d_->conn, key, edit, d_->jobCode, &read);
    if (r.status != clinic::ServiceUpkeepStatus::kDone) throw db::RowRefused(r.message);
    return key;
  });

  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
  connect(Button9, &QPushButton::clicked, this, [this] { Panel7->hide(); });
  connect(Button19, &QPushButton::clicked, this, [this] { Button19Click(); });

  // No user is known yet, so the panel starts with the list locked and the manager's controls
  // hidden until the owner sets a job code.
  setJobCode(QString());
  hide();
}

ServicesCatalogue::~ServicesCatalogue() { delete d_; }

// Stores the group without listing it; the rows shown stay as they are until listGroup, open or a
// search runs.
void ServicesCatalogue::setWorkGroup(const QString& workGroup) { d_->workGroup = workGroup; }

// Switches the list between editable and read-only for the given user.
void ServicesCatalogue::setJobCode(const QString& jobCode) {
  d_->jobCode = jobCode;
  const bool manager = IsManager(jobCode);
  // A row still being typed is cancelled without a question, before the list's rights change. A
  // caller that wants it kept must use settle first.
  if (d_->list->state() == db::Dataset::Edit || d_->list->state() == db::Dataset::Insert) d_->list->cancel();
  d_->list->setWritable(manager);
  QStringList readOnly;
  for (const common::GridColumn& c : CatalogueColumns())
    if (!kEditableColumns.contains(c.field)) readOnly << c.field;
  DBGrid9->setCellEditing(manager ? common::CellEditing::kDirect : common::CellEditing::kNone, readOnly);
  DBNavigator6->setVisible(manager);
  Button8->setVisible(manager);
  // A manager's code does not open the panel; that is left to Button8Click.
  if (!manager) Panel7->hide();
}

// Lists groups that begin with the work group's text, where listGroup asks for an equal one: for
// "AB", a service of group "ABC" can appear here but not there. It does not settle a typed row
// itself, so check rowPending or call settle beforehand.
void ServicesCatalogue::open() {
  show();
  raise();
  common::Guarded(this, [&] {
    const clinic::CatalogueStatement st = clinic::GroupStatement(d_->workGroup, clinic::GroupMatch::kBegins);
    parts::OpenList(d_->list, st.sql, st.values);
  });
  Edit27->setFocus();
}

bool ServicesCatalogue::rowPending() const {
  // The open check comes first, so a list that was never opened counts as having nothing pending.
  return d_->list->isOpen() && (d_->list->state() == db::Dataset::Edit || d_->list->state() == db::Dataset::Insert);
}

void ServicesCatalogue::settle(std::function<void()> then) { common::SettleRows(this, {d_->list}, std::move(then)); }

void ServicesCatalogue::putAway() {
  Panel7->hide();
  hide();
}

void ServicesCatalogue::listGroup() {
  // The listing is a callback because settling may need the user's answer; code after a call to
  // listGroup must not assume the new rows are already there.
  common::SettleRows(this, {d_->list}, [this] {
    common::Guarded(this, [&] {
      const clinic::CatalogueStatement st = clinic::GroupStatement(d_->workGroup, clinic::GroupMatch::kEquals);
      parts::OpenList(d_->list, st.sql, st.values);
    });
  });
}

// Takes just the key from the list and reads the service from the database, so the result does not
// depend on which columns are shown or what is typed in them. It is empty for a closed list, no
// current row, a null key, or a read that fails.
std::optional<clinic::Service> ServicesCatalogue::currentService() const {
  if (!d_->list->isOpen() || d_->list->recNo() < 0) return std::nullopt;
  const QVariant key = d_->list->value(QStringLiteral("primar"));
  if (key.isNull()) return std::nullopt;
  std::optional<clinic::Service> s;
  // Guarded needs a non-const widget, hence the cast. If the read throws, s keeps its empty value
  // and the caller sees no service.
  common::Guarded(const_cast<ServicesCatalogue*>(this), [&] { s = clinic::ServiceByKey(*d_->conn, key.toLongLong()); });
  return s;
}

void ServicesCatalogue::focusList() { DBGrid9->setFocus(); }

// Registers the service typed in Panel7. The boxes are cleared only after success, so a refused or
// incomplete entry stays for correction.
void ServicesCatalogue::Button5Click() {
  // Filled by position: name, unit price, code, auxiliary code, organisation code, insurer's code,
  // group. The group is the one chosen with DBNavigator4, while the screen's own group goes to
  // RegisterService separately.
  const clinic::NewService s{Edit37->text(), Edit38->text(), Edit39->text(), Edit28->text(),
                             Edit29->text(), Edit30->text(), DBEdit10->text()};
  clinic::ServiceUpkeepResult r;
  // Guarded gives false when the call failed, and r then holds no result worth testing.
  if (!common::Guarded(this, [&] { r = clinic::RegisterService(*d_->conn, s, d_->workGroup); })) return;
  if (r.status == clinic::ServiceUpkeepStatus::kIncomplete) return;
  if (r.status != clinic::ServiceUpkeepStatus::kDone) {
    common::ShowMessage(this, r.message);
    return;
  }
  // Lists the screen's work group, so a service registered under a different group may not show
  // up.
  listGroup();
  for (QLineEdit* e : {Edit37, Edit38, Edit39, Edit28, Edit29, Edit30}) e->clear();
  Edit37->setFocus();
}

void ServicesCatalogue::Button8Click() {
  // Checked again although setJobCode hides the button, since this method is public and can be
  // called directly.
  if (!IsManager(d_->jobCode)) return;
  Panel7->show();
  Panel7->raise();
  Button5->setEnabled(true);
  common::Guarded(this, [&] {
    // The groups are read again at each opening, so the choice reflects the table as it is now.
    parts::OpenList(d_->groups, QStringLiteral("SELECT * FROM \"PGROHCAR\" ORDER BY \"primar\""), {});
  });
  Edit37->setFocus();
}

// Recomputes the tariffs of the group typed in Edit51 from the unit value in Edit50, then lists
// that group to show the result. An incomplete entry ends it silently; another refusal shows its
// message and leaves the list alone.
void ServicesCatalogue::Button19Click() {
  const QString group = Edit51->text();
  clinic::ServiceUpkeepResult r;
  if (!common::Guarded(this, [&] { r = clinic::RecomputeTariffs(*d_->conn, group, Edit50->text()); })) return;
  if (r.status == clinic::ServiceUpkeepStatus::kIncomplete) return;
  if (r.status != clinic::ServiceUpkeepStatus::kDone) {
    common::ShowMessage(this, r.message);
    return;
  }
  // The group is captured by value, because the callback may run after this method has returned.
  // The list then shows the tool's group, which can differ from the screen's work group until the
  // next listing or search.
  common::SettleRows(this, {d_->list}, [this, group] {
    common::Guarded(this, [&] {
      const clinic::CatalogueStatement st = clinic::GroupStatement(group.trimmed(), clinic::GroupMatch::kEquals);
      parts::OpenList(d_->list, st.sql, st.values);
    });
  });
}
