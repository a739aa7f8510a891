#include "common/navigator_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "common/message_window.h"
#include "db/dataset.h"

namespace common {

QFrame* NavigatorBar(QWidget* parent, const char* objectName, const std::vector<NavigatorButton>& buttons) {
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
    QObject::connect(button, &QPushButton::clicked, bar, b.action);
    h->addWidget(button);
  }
  return bar;
}

std::vector<NavigatorButton> MoveButtons(QWidget* owner, const QString& prefix, db::Dataset* list,
                                         std::function<bool()> allowed) {
  const struct {
    const char* name;
    const char* caption;
    QString tip;
    bool (db::Dataset::*step)();
  } moves[] = {{"First", "|<", QStringLiteral("اولين"), &db::Dataset::first},
               {"Prior", "<", QStringLiteral("قبلي"), &db::Dataset::prior},
               {"Next", ">", QStringLiteral("بعدي"), &db::Dataset::next},
               {"Last", ">|", QStringLiteral("آخرين"), &db::Dataset::last}};
  std::vector<NavigatorButton> buttons;
  const QPointer<QWidget> errorsOver(owner);
  for (const auto& m : moves) {
    const auto step = m.step;
    buttons.push_back({prefix + QLatin1String(m.name), QLatin1String(m.caption), m.tip, [errorsOver, list, step, allowed] {
                         if (!list->isOpen() || (allowed && !allowed())) return;
                         Guarded(errorsOver, [&] { (list->*step)(); });
                       }});
  }
  return buttons;
}

QPushButton* NavigatorBarButton(const QFrame* bar, const QString& name) {
  return bar->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

}  // namespace common
