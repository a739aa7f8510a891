#pragma once
// What every control of a window shows, for comparing a window with the same window just
// opened: a control added later is held to it without being listed.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <map>
#include <string>

#include "common/screen_conventions.h"

namespace testsupport {

// What one control shows.
struct Control {
  QString text;
  QString checked;      // "0" or "1" for a control that can be checked
  int index = -2;       // the current index of a list, a stack or tabs
  bool visible = false; // isVisibleTo(the screen)
  bool hidden = false;  // hidden itself, whatever its panel shows
  bool enabled = false;
  bool ownEnabled = false;  // not disabled itself, whatever its panel is
  bool readOnly = false;
  bool operator==(const Control&) const = default;
  std::string describe() const {
    return QStringLiteral("text \"%1\" checked %2 index %3 visible %4 hidden %5 enabled %6/%7 read-only %8")
        .arg(text, checked.isEmpty() ? QStringLiteral("-") : checked)
        .arg(index)
        .arg(visible)
        .arg(hidden)
        .arg(enabled)
        .arg(ownEnabled)
        .arg(readOnly)
        .toStdString();
  }
};

// A control's name: its own, else its class and place among its parent's children of
// that class; with the names of its panels before it.
inline QString ControlName(const QWidget* w, const QWidget* screen) {
  QStringList parts;
  for (const QWidget* p = w; p && p != screen; p = p->parentWidget()) {
    QString name = p->objectName();
    if (name.isEmpty()) {
      int place = 0;
      if (const QWidget* parent = p->parentWidget())
        for (const QObject* sibling : parent->children()) {
          if (sibling == p) break;
          if (sibling->metaObject() == p->metaObject()) ++place;
        }
      name = QStringLiteral("%1#%2").arg(QLatin1String(p->metaObject()->className())).arg(place);
    }
    parts.prepend(name);
  }
  return parts.join(QLatin1Char('/'));
}

inline bool InsideGrid(const QWidget* w, const QWidget* screen) {
  for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(p)) return true;
  return false;
}

inline bool InsideWindow(const QWidget* w, const QWidget* screen) {
  for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
    if (p->isWindow()) return true;
  return false;
}

// Every child widget of the screen.  A grid is compared as a control (shown, enabled); the
// rows it shows are the data it is bound to, and its scroll bars and headers follow them.
inline std::map<QString, Control> Controls(QWidget* screen) {
  std::map<QString, Control> all;
  for (QWidget* w : screen->findChildren<QWidget*>()) {
    if (InsideWindow(w, screen) || InsideGrid(w, screen)) continue;
    Control c;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      c.text = e->text();
      c.readOnly = e->isReadOnly();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      c.text = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      c.text = b->text();
      if (b->isCheckable()) c.checked = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      c.text = box->currentText() + QStringLiteral(" (%1 items)").arg(box->count());
      c.index = box->currentIndex();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
      c.text = p->toPlainText();
      c.readOnly = p->isReadOnly();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
      c.text = t->toPlainText();
      c.readOnly = t->isReadOnly();
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
      c.text = s->text();
    } else if (auto* stack = qobject_cast<QStackedWidget*>(w)) {
      c.index = stack->currentIndex();
    } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      c.index = tabs->currentIndex();
    } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
      c.index = bar->currentIndex();
    }
    c.visible = w->isVisibleTo(screen);
    c.hidden = w->isHidden();
    c.enabled = w->isEnabled();
    c.ownEnabled = !w->testAttribute(Qt::WA_ForceDisabled);
    all[ControlName(w, screen)] = c;
  }
  return all;
}

// The controls of `now` that differ from `opened`, one line each ("gone" and "new" for a
// control only one of them has), as one text; a control named in `skip`, and its own
// parts (a memo's scroll bars), is left out.
inline std::string ControlDifferences(const std::map<QString, Control>& opened, const std::map<QString, Control>& now,
                                      const QStringList& skip = {}) {
  const auto skipped = [&](const QString& name) {
    for (const QString& s : skip)
      if (name == s || name.startsWith(s + QLatin1Char('/'))) return true;
    return false;
  };
  QStringList differences;
  for (const auto& [name, c] : opened) {
    if (skipped(name)) continue;
    const auto it = now.find(name);
    if (it == now.end()) differences << name + QStringLiteral(": gone");
    else if (!(it->second == c))
      differences << QString::fromStdString(name.toStdString() + ": opened " + c.describe() + "\n   now " +
                                            it->second.describe());
  }
  for (const auto& [name, c] : now)
    if (!opened.count(name) && !skipped(name)) differences << name + QStringLiteral(": new");
  return differences.join(QLatin1Char('\n')).toStdString();
}

// The panels of a window shown now, by name, sorted: a window opened again shows the
// panels it showed when first opened, but for those it keeps between openings.
inline QStringList ShownPanels(const QWidget* window) {
  QStringList out;
  for (const QWidget* w : window->findChildren<QWidget*>())
    if (w->objectName().startsWith(QLatin1String("Panel")) && w->isVisible() && !common::KeptBetweenOpenings(w))
      out << w->objectName();
  out.sort();
  return out;
}

}  // namespace testsupport
