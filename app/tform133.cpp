/*
 * Builds the cashier's window entirely in code and keeps its clock running while it is open. The
 * constructor creates the widgets and connections, openFor fills in the session values and starts
 * the timer, and Button4Click stops it and hands control back to the main window. Escape and a
 * close from outside both go through a click on Button4, so that clean-up lives in one place.
 */
#include "app/tform133.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/tform1.h"
#include "common/input_mask.h"
#include "common/screen_conventions.h"
#include "platform/clock.h"

TForm133* Form133 = nullptr;

// The lambdas given to SetLeavingPath and bindAction capture this and read Button4 only when they
// run, so the leaving path can be registered before the button exists.
TForm133::TForm133(QWidget* parent) : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // Closed from outside, it is left by its back button.
  common::SetLeavingPath(this, [this] { common::ClickButton(Button4); });
  setObjectName(QStringLiteral("Form133"));
  Form133 = this;
  common::ApplyFormStyle(this);
  setWindowTitle(QStringLiteral("فاکتور فروش صندوق دار"));
  auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
  auto field = [this](const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
  };
  Edit1 = field("Edit1", true);
  Edit2 = field("Edit2", true);
  MaskEdit1 = field("MaskEdit1", false);
  // Each 9 demands a digit and the part after the semicolon makes the underscore the blank, so an
  // empty field shows ____/__/__.
  MaskEdit1->setInputMask(QStringLiteral("9999/99/99;_"));
  MaskEdit1->setLayoutDirection(Qt::LeftToRight);
  Edit2->setLayoutDirection(Qt::LeftToRight);

  auto* page = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  header->addWidget(label("ش.پيش فاکتور"));
  header->addWidget(field("Edit3", true));
  header->addStretch(1);
  header->addWidget(Edit1);
  header->addWidget(Edit2);
  header->addWidget(MaskEdit1);
  page->addLayout(header);

  auto* lines = new QTableWidget(0, 6, this);
  lines->setObjectName(QStringLiteral("StringGrid1"));
  lines->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("کد"), QStringLiteral("شرح"),
                                    QStringLiteral("تعداد"), QStringLiteral("قيمت"), QStringLiteral("قيمت کل")});
  lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* lists = new QHBoxLayout;
  auto list = [this](const char* name, const char* caption) {
    auto* l = new QTableWidget(0, 1, this);
    l->setObjectName(QLatin1String(name));
    l->setHorizontalHeaderLabels({QString::fromUtf8(caption)});
    l->horizontalHeader()->setStretchLastSection(true);
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return l;
  };
  lists->addWidget(lines, 3);
  lists->addWidget(list("StringGrid2", "فهرست موقت"), 1);
  lists->addWidget(list("StringGrid3", "فهرست پيش فاکتور"), 1);
  page->addLayout(lists, 1);

  auto* totals = new QGridLayout;
  const char* captions[] = {"مبلغ دريافتي از مشتري", "مبلغ قابل عودت", "ماليات", "فروش", "مبلغ تخفيف", "%", "قابل پرداخت"};
  int col = 0;
  for (const char* c : captions) {
    totals->addWidget(label(c), 0, col);
    // The names run from EditTotal0 to EditTotal6. The temporary byte array lives until the end of
    // this statement, and field copies the name before that.
    totals->addWidget(field(QStringLiteral("EditTotal%1").arg(col).toLatin1().constData(), true), 1, col);
    ++col;
  }
  page->addLayout(totals);
  auto* buttons = new QHBoxLayout;
  for (const char* c : {"چاپ مجدد", "ثبت", "بازخواني"}) {
    auto* b = new QPushButton(QString::fromUtf8(c), this);
    b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  Button4 = new QPushButton(QStringLiteral("بازگشت"), this);
  Button4->setObjectName(QStringLiteral("Button4"));
  Button4->setFocusPolicy(Qt::NoFocus);
  buttons->addWidget(Button4);
  page->addLayout(buttons);

  Timer1 = new QTimer(this);
  // Only the interval is set here; ticking starts in openFor.
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  keys_ = new common::FunctionKeys(this);
  keys_->bindAction(Qt::Key_Escape, [this] { common::ClickButton(Button4); });
}

TForm133::~TForm133() {
  // A later instance may have taken over the global pointer, so it is cleared only while it still
  // points here.
  if (Form133 == this) Form133 = nullptr;
}

// The clock is written once by hand because the first timeout comes a second after the start.
void TForm133::openFor(const QString& date, const QString& operatorName) {
  MaskEdit1->setText(date);
  Edit1->setText(operatorName);
  Timer1Timer();
  Timer1->start();
  showMaximized();
  raise();
  activateWindow();
}

void TForm133::Timer1Timer() { Edit2->setText(platform::Now().time().toString(QStringLiteral("hh:mm:ss"))); }

void TForm133::Button4Click() {
  // Closing a window does not stop its timer, so it is stopped here. The main window is shown
  // before close() so that a visible window remains; by default Qt quits once the last one closes.
  Timer1->stop();
  if (Form1) {
    Form1->show();
    Form1->activateWindow();
  }
  close();
}
