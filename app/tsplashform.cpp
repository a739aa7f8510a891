/*
 * Builds the start-up window: three fixed lines of text and a loading line, stacked in one column
 * on dark blue, then scaled and centred on the primary screen.
 */
#include "app/tsplashform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "common/screen_conventions.h"

TSplashForm::TSplashForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  common::ApplyFormStyle(this, 12, true);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(0, 36, 72));
  p.setColor(QPalette::WindowText, Qt::white);
  setPalette(p);
  auto* v = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("تارنيک دارو"), this);
  name->setFont(common::PersianFont(24, true));
  name->setAlignment(Qt::AlignCenter);
  auto* version = new QLabel(QStringLiteral("نسخه هفت"), this);
  version->setAlignment(Qt::AlignCenter);
  auto* line = new QLabel(QStringLiteral("نرم افزار جامع داروخانه ، سرپايي وبيمارستاني."), this);
  line->setAlignment(Qt::AlignCenter);
  Label1 = new QLabel(QStringLiteral("Loading . . ."), this);
  Label1->setAlignment(Qt::AlignCenter);
  // The English text needs its own direction: laid out right to left, its trailing dots would move
  // to the left end.
  Label1->setLayoutDirection(Qt::LeftToRight);
  for (QLabel* l : {name, version, line, Label1}) v->addWidget(l);
  resize(420, 260);
  common::ScaleFormToScreen(this);
  // Must follow the resizing and scaling, because the centre is worked out from the window's
  // current size.
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}
