/*
 * Builds a frame with one button per entry, in the order given, and runs an entry's action when
 * its button is clicked.
 */
#include "till/navigator_bar.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace till {

QFrame* NavigatorBar(QWidget* parent, const char* objectName, std::initializer_list<NavigatorButton> buttons) {
  auto* bar = new QFrame(parent);
  bar->setObjectName(QLatin1String(objectName));
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(1);
  h->setSizeConstraint(QLayout::SetFixedSize);
  for (const NavigatorButton& b : buttons) {
    auto* button = new QPushButton(b.caption, bar);
    button->setObjectName(b.name);
    button->setToolTip(b.tip);
    button->setFocusPolicy(Qt::NoFocus);
    // A sign is a small button; a word keeps its width.
    if (b.caption.size() <= 2) button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("WWW")));
    // The bar is the connection's context, so no action runs once it is gone; whatever an action
    // captures must live as long as the bar.
    QObject::connect(button, &QPushButton::clicked, bar, b.action);
    h->addWidget(button);
  }
  return bar;
}

}  // namespace till
