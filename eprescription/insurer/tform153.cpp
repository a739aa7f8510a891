/*
 * Shows the stored prescription summaries one row at a time in a read-only memo. A dataset holds
 * the log, the navigator and the update button move or reload it, and its signals lead to
 * showCurrent, which copies the current row's text into the memo. The log is not read in the
 * constructor but on the first Button1Click, which openFromDispensing calls after showing the
 * window.
 */
#include "eprescription/insurer/tform153.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/navigator_bar.h"
#include "common/screen_conventions.h"
#include "db/dataset.h"
#include "eprescription/insurer/core/log_summary.h"

eprescription::insurer::TForm153* Form153 = nullptr;

namespace eprescription::insurer {

TForm153::TForm153(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button2); });
  // The global follows the newest instance; the destructor clears it only if it still points to
  // the one being destroyed.
  Form153 = this;
  setObjectName(QStringLiteral("Form153"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("متن نسخه هاي الکترونيک"));
  setLayoutDirection(Qt::RightToLeft);

  ADOQuery1 = new db::Dataset(conn_, this);
  ADOQuery1->setObjectName(QStringLiteral("ADOQuery1"));
  ADOQuery1->setKeyTable(QStringLiteral("eprescription_summary"), QStringLiteral("RID"));
  ADOQuery1->setSql(SummaryLogSql());
  // A move, a reload and a close each change what the memo should show, so all three signals lead
  // to the same method.
  connect(ADOQuery1, &db::Dataset::currentChanged, this, &TForm153::showCurrent);
  connect(ADOQuery1, &db::Dataset::rowsReset, this, &TForm153::showCurrent);
  connect(ADOQuery1, &db::Dataset::closed, this, &TForm153::showCurrent);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(2, 2, 2, 2);
  DBMemo1 = new QPlainTextEdit(this);
  DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
  DBMemo1->setReadOnly(true);
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  v->addWidget(DBMemo1, 1);

  std::vector<common::NavigatorButton> nav = common::MoveButtons(this, QStringLiteral("DBNavigator1"), ADOQuery1);
  common::NavigatorEdits edits;
  edits.refresh.run = [this] {
    // Before the first Button1Click the dataset is closed and there is nothing to refresh.
    if (ADOQuery1->isOpen()) common::Guarded(this, [&] { ADOQuery1->refresh(); });
  };
  for (common::NavigatorButton& b : common::EditButtons(QStringLiteral("DBNavigator1"), edits)) nav.push_back(b);
  DBNavigator1 = common::NavigatorBar(this, "DBNavigator1", nav, common::NavigatorFocus::kTabStops);

  auto* h = new QHBoxLayout;
  Button1 = new QPushButton(QStringLiteral("بروز رساني"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("بازگشت"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  for (QPushButton* b : {Button1, Button2}) b->setAutoDefault(true);
  h->addWidget(DBNavigator1);
  h->addStretch(1);
  h->addWidget(Button1);
  h->addWidget(Button2);
  v->addLayout(h);
  connect(Button1, &QPushButton::clicked, this, &TForm153::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QWidget::close);

  common::ApplyFormStyle(this);
  common::ScaleFormToScreen(this);
  setWindowState(windowState() | Qt::WindowMaximized);
}

TForm153::~TForm153() {
  if (Form153 == this) Form153 = nullptr;
}

void TForm153::openFromDispensing() {
  show();
  raise();
  activateWindow();
  Button1Click();
}

void TForm153::Button1Click() {
  common::Guarded(this, [&] {
    // Trimming comes before the read, so removed rows are not loaded. The last row is the newest
    // because the log is in the order written.
    TrimSummaryLog(*conn_);
    ADOQuery1->open();
    ADOQuery1->last();
  });
  // Outside the guard, so the memo matches the dataset even when trimming or opening failed.
  showCurrent();
}

void TForm153::showCurrent() {
  // A closed dataset or a negative record number, as in an empty log, gives an empty memo.
  const bool any = ADOQuery1->isOpen() && ADOQuery1->recNo() >= 0;
  DBMemo1->setPlainText(any ? ADOQuery1->text(QStringLiteral("SUMMARY")) : QString());
}

}  // namespace eprescription::insurer
