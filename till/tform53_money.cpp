// The till's money functions: the totals strip, the cash book and the till reports.
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/core/session.h"
#include "common/screen_conventions.h"
#include "till/cash_book_panel.h"
#include "till/till_report_panel.h"
#include "till/tform53.h"

void TForm53::buildMoney() {
  totals = new TillTotalsStrip(conn_, this);
  totals->searchTexts = [this] { return texts(); };
  // Never onto a booking button, where Enter would book money nobody handed over.
  totals->afterCompute = [this] { focusAfterAction(false); };
  Button15 = new QPushButton(QStringLiteral(" گزارش صندوق"), this);
  Button15->setObjectName(QStringLiteral("Button15"));
  if (auto* page = qobject_cast<QVBoxLayout*>(layout())) {
    auto* row = new QHBoxLayout;
    row->addWidget(totals);
    row->addStretch(1);
    row->addWidget(Button15);
    page->insertLayout(page->count() - 1, row);
  }
  Panel6 = new CashBookPanel(conn_, this);
  Panel6->onClosed = [this] { Button10->setFocus(); };
  Panel5 = new TillReportPanel(conn_, this);
  Panel5->onClosed = [this] { Button10->setFocus(); };
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (!common::Session().isManager()) return;
    placeMoneyPanels();
    Panel6->open(MaskEdit41->text());
  });
  connect(Button15, &QPushButton::clicked, this, [this] {
    placeMoneyPanels();
    Panel5->open();
  });
}

void TForm53::wireMoneyKeys() {
  keys_->bindAction(Qt::Key_F6, [this] {
    if (Panel6->isVisible()) Panel6->Button11Click();
  });
  keys_->bindAction(Qt::Key_F7, [this] {
    if (Panel6->isVisible()) Panel6->Button9Click();
  });
  keys_->bindAction(Qt::Key_F8, [this] {
    if (Panel6->isVisible()) Panel6->Button8Click();
  });
}

void TForm53::clearTotals() {
  if (totals) totals->clear();
}

// With the option "دسترسي به گزارش صندوق با کد مديريت" on, only job code "1" sees the
// till's figures and its reports; with it off they stay as they are.
void TForm53::applyTillRights() {
  if (!common::Session().options[common::kTillReportNeedsManager]) return;
  const bool manager = common::Session().isManager();
  totals->applyRights(manager);
  Button15->setEnabled(manager);
}

void TForm53::placeMoneyPanels() {
  if (!Panel6 || !Panel5) return;
  Panel6->setGeometry(rect().adjusted(4, 4, -4, -4));
  const QSize s = Panel5->sizeHint().expandedTo(QSize(420, 0));
  Panel5->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
}

void TForm53::closeCashBook() {
  if (Panel6->isVisible()) Panel6->Button2Click();
}
