#include "dispensing/price_dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/screen_conventions.h"
#include "dispensing/tform29.h"

TForm84* Form84 = nullptr;
TForm140* Form140 = nullptr;
TForm87* Form87 = nullptr;

namespace {

void frame(QWidget* w, QLabel* sentence, QLabel* second, QPushButton* a, QPushButton* b) {
  w->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  common::ApplyFormStyle(w);
  auto* v = new QVBoxLayout(w);
  if (sentence) v->addWidget(sentence);
  if (second) v->addWidget(second);
  auto* h = new QHBoxLayout;
  h->addWidget(a);
  if (b) h->addWidget(b);
  v->addLayout(h);
  common::ScaleFormToScreen(w);
  // As large as its sentences and buttons need: not the size a window gets when nobody
  // sized it.
  w->adjustSize();
}

}  // namespace

TForm84::TForm84(QWidget* parent)
    : QWidget(parent),
      Label1(new QLabel(QStringLiteral("آيا تغيير قيمت در بانك اطلاعاتي ثبت گردد؟"), this)),
      BitBtn1(new QPushButton(QStringLiteral("بله"), this)),
      BitBtn2(new QPushButton(QStringLiteral("خير"), this)) {
  frame(this, Label1, nullptr, BitBtn1, BitBtn2);
  // Closed from outside, the question is answered «خير»: nothing stored, the line goes on.
  common::SetLeavingPath(this, [this] { BitBtn2->click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [] {
    if (Form29) Form29->approvedPriceAnswered(true);
  });
  connect(BitBtn2, &QPushButton::clicked, this, [] {
    if (Form29) Form29->approvedPriceAnswered(false);
  });
}

TForm140::TForm140(QWidget* parent)
    : QWidget(parent),
      Button2(new QPushButton(QStringLiteral("تغيير قيمت آزاد دائمي"), this)),
      Button1(new QPushButton(QStringLiteral("تغيير قيمت آزاد موقت"), this)) {
  common::LeaveByClose(this);  // its close is its leaving path
  frame(this, nullptr, nullptr, Button2, Button1);
  setWindowFlags(Qt::Tool);
  connect(Button2, &QPushButton::clicked, this, [] {
    if (Form29) Form29->salePriceChosen(true);
  });
  connect(Button1, &QPushButton::clicked, this, [] {
    if (Form29) Form29->salePriceChosen(false);
  });
  common::OnEnter(Button2, [this] { Button2->click(); }, [] { return true; });
  common::OnEnter(Button1, [this] { Button1->click(); }, [] { return true; });
}

void TForm140::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Button2->setFocus();
}

void TForm140::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // However the dialog closes, the count field comes next.
  if (Form29) {
    Form29->setEnabled(true);
    Form29->MaskEdit3->setFocus();
  }
}

TForm87::TForm87(QWidget* parent)
    : QWidget(parent),
      Label1(new QLabel(QStringLiteral("آيا تغيير كد در بانك اطلاعاتي ثبت گردد؟"), this)),
      BitBtn1(new QPushButton(QStringLiteral("بله"), this)),
      BitBtn2(new QPushButton(QStringLiteral("خير"), this)) {
  frame(this, Label1, nullptr, BitBtn1, BitBtn2);
  // Closed from outside, the question is answered «خير»: nothing stored, the line goes on.
  common::SetLeavingPath(this, [this] { BitBtn2->click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [] {
    if (Form29) Form29->codeAnswered(true);
  });
  connect(BitBtn2, &QPushButton::clicked, this, [] {
    if (Form29) Form29->codeAnswered(false);
  });
}
