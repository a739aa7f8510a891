/*
 * Shows the users' work groups in a list that can be stepped through and deleted from, and embeds
 * that list in two panels with browsers of their own. Rows are read from the database into
 * vectors, and the grid and fields show positions in them, so the navigators move only through
 * what was last read. Opening a panel does all its reads before it replaces the rows behind its
 * fields, and closing it empties the grid. The second panel also adds the shown staff row to the
 * work groups and then reloads the list.
 */
#include "app/work_group_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/user_admin.h"
#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"

namespace {

const QString kDeleteQuestion = QStringLiteral("آيا براي حذف مطمئن هستيد؟");

// The named moves of the four a navigator can have ("First", "Prior", "Next", "Last").
std::vector<common::NavigatorButton> moves(const QString& prefix, std::initializer_list<const char*> wanted,
                                           std::function<void(common::NavigatorMove)> move) {
  // The buttons keep the order MoveButtons gives them, whatever the order of wanted. A name is the
  // prefix plus the move, such as GroupsPrior.
  std::vector<common::NavigatorButton> kept;
  for (common::NavigatorButton& b : common::MoveButtons(prefix, std::move(move)))
    for (const char* w : wanted)
      if (b.name == prefix + QLatin1String(w)) kept.push_back(b);
  return kept;
}

// Gives the new position, held within the list; -1 means there is no row. With three rows, next
// from 2 stays at 2 and prior from 0 stays at 0, while next from -1 gives 0.
int stepped(int current, int count, common::NavigatorMove step) {
  if (count == 0) return -1;
  switch (step) {
    case common::NavigatorMove::kFirst:
      return 0;
    case common::NavigatorMove::kPrior:
      return qMax(0, current - 1);
    case common::NavigatorMove::kNext:
      return qMin(count - 1, current + 1);
    case common::NavigatorMove::kLast:
      return count - 1;
  }
  return current;
}

QLineEdit* shownField(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  e->setFocusPolicy(Qt::NoFocus);
  // The minimum width is measured from sample text in the field's own font, so it follows the font
  // size.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("نام خانوادگي نام خانوادگي")));
  return e;
}

QPushButton* panelButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  return b;
}

}  // namespace

WorkGroupList::WorkGroupList(db::Connection* conn, QWidget* parent, const char* gridName, const char* navigatorName)
    : QWidget(parent), conn_(conn) {
  grid = new QTableWidget(0, 3, this);
  grid->setObjectName(QLatin1String(gridName));
  grid->setHorizontalHeaderLabels({QStringLiteral("گروه کاري"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي")});
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Only Prior and Next are requested, so a step that is not kPrior can be taken as one row
  // forward.
  auto buttons = moves(QStringLiteral("Groups"), {"Prior", "Next"}, [this](common::NavigatorMove step) {
    move(step == common::NavigatorMove::kPrior ? -1 : 1);
  });
  for (common::NavigatorButton& b : common::EditButtons(QStringLiteral("Groups"), {{}, {[this] { deleteCurrent(); }, {}}}))
    buttons.push_back(b);
  navigator = common::NavigatorBar(this, navigatorName, buttons);
  // The buttons are found by name, so these names have to keep the Groups prefix used above.
  priorButton = common::NavigatorBarButton(navigator, QStringLiteral("GroupsPrior"));
  nextButton = common::NavigatorBarButton(navigator, QStringLiteral("GroupsNext"));
  deleteButton = common::NavigatorBarButton(navigator, QStringLiteral("GroupsDelete"));
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(navigator, 0, Qt::AlignRight);
  box->addWidget(grid, 1);
}

bool WorkGroupList::reload() {
  std::vector<clinic::UserWorkGroup> rows;
  // Reading into a local vector leaves the old rows and the grid untouched when the query fails.
  if (!common::Guarded(this, [&] { rows = clinic::UserWorkGroups(*conn_); })) return false;
  // Has to be taken before the grid is emptied, which loses the current row.
  const int keep = grid->currentRow();
  rows_ = std::move(rows);
  grid->setRowCount(0);
  grid->setRowCount(int(rows_.size()));
  for (int r = 0; r < int(rows_.size()); ++r) {
    const clinic::UserWorkGroup& g = rows_[size_t(r)];
    grid->setItem(r, 0, new QTableWidgetItem(g.workGroup));
    grid->setItem(r, 1, new QTableWidgetItem(g.firstName));
    grid->setItem(r, 2, new QTableWidgetItem(g.lastName));
  }
  // If row 4 of five was current and has been deleted, four rows remain and the limit makes it row
  // 3. With no earlier current row, -1 becomes 0.
  if (!rows_.empty()) grid->setCurrentCell(qBound(0, keep, int(rows_.size()) - 1), 0);
  return true;
}

void WorkGroupList::clear() {
  rows_.clear();
  grid->setRowCount(0);
}

qint64 WorkGroupList::currentKey() const {
  const int r = grid->currentRow();
  // The check against rows_ covers both an empty grid, where the current row is -1, and a position
  // past the end.
  return r >= 0 && r < int(rows_.size()) ? rows_[size_t(r)].key : 0;
}

void WorkGroupList::move(int step) {
  if (rows_.empty()) return;
  // Stepping past either end stays on the last or first row. The column is kept too, with 0 used
  // when there is no current cell.
  const int r = qBound(0, grid->currentRow() + step, int(rows_.size()) - 1);
  grid->setCurrentCell(r, qMax(0, grid->currentColumn()));
}

void WorkGroupList::deleteCurrent() {
  const qint64 key = currentKey();
  // A zero key also stands for no current row, so this return protects the index into rows_ that
  // follows.
  if (key == 0) return;
  // The row as the list shows it: deleted only while it still holds that.
  const clinic::UserWorkGroup listed = rows_[size_t(grid->currentRow())];
  // The answer arrives in a callback, when the current row may have moved or rows_ been replaced.
  // The row is therefore captured by value, and the deletion concerns the one the question was
  // asked about.
  common::AskYesNo(window(), kDeleteQuestion, common::DefaultAnswer::No, [this, listed] {
    bool deleted = false;
    if (!common::Guarded(this, [&] { deleted = clinic::DeleteUserWorkGroup(*conn_, listed); })) return;
    // Both outcomes end in a reload. When nothing was deleted, it waits until the message is
    // acknowledged, and then the list shows what the database holds now.
    if (deleted) reload();
    else common::ShowMessage(window(), db::Dataset::kRowChangedElsewhere, QStringLiteral("ادامه"), [this] { reload(); });
  }, {}, QStringLiteral("WorkGroupDeleteQuestion"));
}

MainWorkGroupPanel::MainWorkGroupPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel4"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  groups = new WorkGroupList(conn, this, "DBGrid1", "DBNavigator1");
  DBEdit3 = shownField(this, "DBEdit3");
  DBEdit4 = shownField(this, "DBEdit4");
  // A step changes only the position and redraws the fields; it does not read the database or move
  // the other browser or the grid.
  DBNavigator2 = common::NavigatorBar(this, "DBNavigator2", moves(QStringLiteral("Users"), {"Prior", "Next"}, [this](common::NavigatorMove s) {
                                        user_ = stepped(user_, int(users_.size()), s);
                                        showUser();
                                      }));
  DBEdit5 = shownField(this, "DBEdit5");
  DBNavigator3 = common::NavigatorBar(this, "DBNavigator3", moves(QStringLiteral("Names"), {"Prior", "Next"}, [this](common::NavigatorMove s) {
                                        name_ = stepped(name_, int(names_.size()), s);
                                        showGroupName();
                                      }));
  Button33 = panelButton(this, "Button33", QStringLiteral("F9 بازگشت"));
  connect(Button33, &QPushButton::clicked, this, [this] { close(); });

  auto* side = new QGridLayout;
  side->addWidget(new QLabel(QStringLiteral("نام"), this), 0, 0);
  side->addWidget(DBEdit3, 0, 1);
  side->addWidget(new QLabel(QStringLiteral("نام خانوادگي"), this), 1, 0);
  side->addWidget(DBEdit4, 1, 1);
  side->addWidget(DBNavigator2, 2, 1, Qt::AlignRight);
  side->addWidget(new QLabel(QStringLiteral("گروه کاري"), this), 3, 0);
  side->addWidget(DBEdit5, 3, 1);
  side->addWidget(DBNavigator3, 4, 1, Qt::AlignRight);
  side->setRowStretch(5, 1);
  side->addWidget(Button33, 6, 0, 1, 2, Qt::AlignLeft);
  auto* row = new QHBoxLayout(this);
  row->addWidget(groups, 3);
  row->addLayout(side, 2);
  hide();
}

void MainWorkGroupPanel::open() {
  QVector<app::UserRow> users;
  std::vector<QString> names;
  // Both reads share one guarded step and fill locals. If either fails, or the list reload after
  // them does, the method returns before changing the members or showing the panel.
  if (!common::Guarded(this, [&] {
        users = app::ListUsers(*conn_);
        names = clinic::WorkGroupNames(*conn_);
      }))
    return;
  if (!groups->reload()) return;
  users_ = users;
  names_ = std::move(names);
  // Each browser starts on its first row, or at -1 for an empty list, the same value stepped
  // returns for one.
  user_ = users_.isEmpty() ? -1 : 0;
  name_ = names_.empty() ? -1 : 0;
  showUser();
  showGroupName();
  show();
  // Brings the panel above its sibling widgets, which could otherwise cover it.
  raise();
  groups->grid->setFocus(Qt::OtherFocusReason);
}

void MainWorkGroupPanel::close() {
  hide();
  // Only the list is emptied; the users and names stay in memory until the next successful open
  // replaces them.
  groups->clear();
}

void MainWorkGroupPanel::showUser() {
  // A position of -1 fails this test, so an empty list blanks the fields instead of leaving old
  // text in them.
  const bool any = user_ >= 0 && user_ < users_.size();
  DBEdit3->setText(any ? users_[user_].family : QString());
  DBEdit4->setText(any ? users_[user_].name : QString());
}

void MainWorkGroupPanel::showGroupName() {
  DBEdit5->setText(name_ >= 0 && name_ < int(names_.size()) ? names_[size_t(name_)] : QString());
}

AddWorkGroupPanel::AddWorkGroupPanel(db::Connection* conn, QWidget* parent) : QFrame(parent), conn_(conn) {
  setObjectName(QStringLiteral("Panel7"));
  setFrameShape(QFrame::StyledPanel);
  groups = new WorkGroupList(conn, this, "DBGrid3", "DBNavigator1");
  DBEdit3 = shownField(this, "DBEdit3");
  DBEdit4 = shownField(this, "DBEdit4");
  DBEdit5 = shownField(this, "DBEdit5");
  DBEdit6 = shownField(this, "DBEdit6");
  // There is no Prior button here, so going back to an earlier staff row means going to the first
  // and stepping forward.
  DBNavigator2 = common::NavigatorBar(this, "DBNavigator2", moves(QStringLiteral("Staff"), {"First", "Next"}, [this](common::NavigatorMove s) {
                                        current_ = stepped(current_, int(staff_.size()), s);
                                        showStaff();
                                      }));
  Button27 = panelButton(this, "Button27", QStringLiteral("ثبت"));
  Button28 = panelButton(this, "Button28", QStringLiteral("F9 بازگشت"));
  connect(Button27, &QPushButton::clicked, this, [this] { add(); });
  connect(Button28, &QPushButton::clicked, this, [this] { close(); });

  auto* staff = new QGridLayout;
  const struct {
    const char* caption;
    QLineEdit* field;
  } fields[] = {{"نام", DBEdit3}, {"نام خانوادگي", DBEdit4}, {"گروه کاري", DBEdit5}, {"کدنظام پزشکي", DBEdit6}};
  // Running grid row: the four fields take rows 0 to 3, the navigator row 4 and the buttons row 5,
  // which leaves the stretch on row 6. A field added to the array moves the rest down by itself.
  int r = 0;
  for (const auto& f : fields) {
    staff->addWidget(new QLabel(QString::fromUtf8(f.caption), this), r, 0);
    staff->addWidget(f.field, r++, 1);
  }
  staff->addWidget(DBNavigator2, r++, 1, Qt::AlignRight);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button27);
  buttons->addWidget(Button28);
  buttons->addStretch(1);
  staff->addLayout(buttons, r++, 0, 1, 2);
  staff->setRowStretch(r, 1);
  auto* row = new QHBoxLayout(this);
  row->addWidget(groups, 3);
  row->addLayout(staff, 2);
  hide();
}

bool AddWorkGroupPanel::open() {
  std::vector<clinic::UserWorkGroup> staff;
  // The staff rows are kept in a local until the list has reloaded too, so a false result leaves
  // the shown staff row and its position as they were.
  if (!common::Guarded(this, [&] { staff = clinic::StaffWorkGroups(*conn_); })) return false;
  if (!groups->reload()) return false;
  staff_ = std::move(staff);
  current_ = staff_.empty() ? -1 : 0;
  showStaff();
  show();
  return true;
}

void AddWorkGroupPanel::close() {
  hide();
  groups->clear();
}

void AddWorkGroupPanel::showStaff() {
  const bool any = current_ >= 0 && current_ < int(staff_.size());
  // An empty row for the reference to bind to when there is no current one, so that the four
  // fields are cleared by the same code.
  const clinic::UserWorkGroup none;
  const clinic::UserWorkGroup& s = any ? staff_[size_t(current_)] : none;
  DBEdit3->setText(s.firstName);
  DBEdit4->setText(s.lastName);
  DBEdit5->setText(s.workGroup);
  DBEdit6->setText(s.councilNumber);
}

void AddWorkGroupPanel::add() {
  if (current_ < 0 || current_ >= int(staff_.size())) return;
  const clinic::UserWorkGroup& s = staff_[size_t(current_)];
  // The callback is optional; without it the job code is passed as an empty string.
  const QString jobCode = selectedJobCode ? selectedJobCode() : QString();
  clinic::AddGroupResult r;
  if (!common::Guarded(this, [&] {
        r = clinic::AddUserWorkGroup(*conn_, s.firstName, s.lastName, s.workGroup, s.councilNumber, jobCode);
      }))
    return;
  // Only an added row changes the list, so other outcomes skip the reload. The message is
  // independent of that and appears for any status that carries one.
  if (r.status == clinic::AddGroupStatus::kAdded) groups->reload();
  if (!r.message.isEmpty()) common::ShowMessage(window(), r.message);
}
