/*
 * Shows one drug's monograph as a set of read-only memos stacked in the same place, with a row of
 * captions below that picks the visible one. ShowMonograph creates the single window on demand and
 * calls openFor, which loads the texts and selects the starting topic. Memo, caption and topic
 * text share one index, which is how the hover handling finds the memo to show.
 */
#include "goods/tdaroo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "common/message_window.h"
#include "common/screen_conventions.h"

TDAROO* DAROO = nullptr;

namespace {
const QColor kChosen(0, 255, 128);
}

TDAROO::TDAROO(db::Connection* conn, QWidget* parent) : QWidget(parent), conn_(conn) {
  setObjectName(QStringLiteral("DAROO"));
  setWindowTitle(QStringLiteral("اطلاعات دارويي"));
  common::ApplyFormStyle(this);
  auto* v = new QVBoxLayout(this);
  Button8 = new QPushButton(QStringLiteral("F9 بازگشت"), this);
  Button8->setObjectName(QStringLiteral("Button8"));
  Button8->setAutoDefault(false);
  v->addWidget(Button8, 0, Qt::AlignLeft);
  auto* top = new QHBoxLayout;
  DBText1 = new QLabel(this);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText2 = new QLabel(this);
  DBText2->setObjectName(QStringLiteral("DBText2"));
  top->addWidget(DBText1, 1);
  top->addWidget(DBText2);
  v->addLayout(top);
  auto* stack = new QStackedLayout;
  stack->setStackingMode(QStackedLayout::StackAll);
  for (int i = 0; i < goods::kMonographTopics; ++i) {
    auto* m = new QPlainTextEdit(this);
    m->setObjectName(QStringLiteral("DBMemo%1").arg(i + 1));
    m->setReadOnly(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DBMemo[size_t(i)] = m;
    stack->addWidget(m);
  }
  v->addLayout(stack, 1);
  // Along the bottom, from left to right.
  const int order[] = {9, 2, 1, 0, 3, 4, 5, 6, 7, 8};
  // The entries of order are topic indexes, so Label14 is added first, then Label7, Label6, Label5
  // and Label8 onwards. Only the placing changes: captions keeps its topic order, which
  // eventFilter relies on.
  auto* bottom = new QHBoxLayout;
  for (int i = 0; i < goods::kMonographTopics; ++i) {
    auto* l = new QLabel(goods::MonographTopicCaptions()[size_t(i)], this);
    l->setObjectName(QStringLiteral("Label%1").arg(i + 5));
    // Without this the label would not paint its Window colour, and the highlight set by showTopic
    // would not be seen.
    l->setAutoFillBackground(true);
    l->setAttribute(Qt::WA_Hover);
    l->installEventFilter(this);
    captions[size_t(i)] = l;
  }
  for (int i : order) bottom->addWidget(captions[size_t(i)]);
  v->addLayout(bottom);
  connect(Button8, &QPushButton::clicked, this, &QWidget::close);
  resize(800, 560);
  common::ScaleFormToScreen(this);
}

// The topic indexes DBMemo unchecked, so it must lie from 0 to kMonographTopics - 1. Unchosen
// captions take the window's own background colour again, which undoes an earlier highlight.
void TDAROO::showTopic(int topic) {
  shown_ = topic;
  for (int i = 0; i < goods::kMonographTopics; ++i) {
    DBMemo[size_t(i)]->setVisible(i == topic);
    QPalette p = captions[size_t(i)]->palette();
    p.setColor(QPalette::Window, i == topic ? kChosen : palette().color(QPalette::Window));
    captions[size_t(i)]->setPalette(p);
  }
  DBMemo[size_t(topic)]->raise();
}

// m stays empty when no monograph is found or the read does not complete, and then every text is
// blanked, so the previous drug's text never stays on screen under a new code.
void TDAROO::openFor(const QString& cod5) {
  std::optional<goods::Monograph> m;
  common::Guarded(this, [&] { m = goods::ReadMonograph(*conn_, cod5); });
  DBText1->setText(m ? m->name : QString());
  DBText2->setText(m ? m->cod5 : QString());
  for (int i = 0; i < goods::kMonographTopics; ++i) DBMemo[size_t(i)]->setPlainText(m ? m->topics[size_t(i)] : QString());
  showTopic(goods::kFirstMonographTopic);
  showMaximized();
  raise();
}

bool TDAROO::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Enter) {
    for (int i = 0; i < goods::kMonographTopics; ++i)
      if (watched == captions[size_t(i)]) showTopic(i);
  }
  // The event is passed on, so switching topics does not swallow the label's own handling of it.
  return QWidget::eventFilter(watched, event);
}

void TDAROO::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F9) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

// The connection matters only on the call that creates the window; later calls reuse the window
// with the connection it was given first.
void ShowMonograph(db::Connection* conn, const QString& cod5) {
  if (!DAROO) DAROO = new TDAROO(conn);
  DAROO->openFor(cod5);
}
