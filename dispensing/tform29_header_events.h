/*
 * Routes focus, key and double-click events to callbacks held per object in one hash, filled by
 * the registration calls and read by the event filter.
 */
#pragma once
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QObject>
#include <functional>

// The enter, exit and key handlers of the header's fields, installed field by field.
// A key handler returns true when it consumed the key.
class HeaderEvents : public QObject {
 public:
  using Key = std::function<bool(QKeyEvent*)>;
  explicit HeaderEvents(QObject* parent) : QObject(parent) {}

  void onEnter(QObject* w, std::function<void()> f) { watch(w).enter = std::move(f); }
  void onExit(QObject* w, std::function<void()> f) { watch(w).exit = std::move(f); }
  void onKey(QObject* w, Key f) { watch(w).key = std::move(f); }
  void onDoubleClick(QObject* w, std::function<void()> f) { watch(w).doubleClick = std::move(f); }

 protected:
  // Only a key handler can return true, which stops the event before the widget sees it. The other
  // callbacks run first, then the widget handles the event as usual.
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto it = handlers_.find(watched);
    if (it == handlers_.end()) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        if (it->enter) it->enter();
        break;
      case QEvent::FocusOut:
        if (it->exit) it->exit();
        break;
      case QEvent::KeyPress:
        if (it->key) return it->key(static_cast<QKeyEvent*>(event));
        break;
      case QEvent::MouseButtonDblClick:
        if (it->doubleClick) it->doubleClick();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Handlers {
    std::function<void()> enter, exit, doubleClick;
    Key key;
  };
  Handlers& watch(QObject* w) {
    // Must precede handlers_[w], which creates a missing entry. Thus onExit then onKey on one
    // field installs the filter once and fills two slots, while a second onKey replaces the first.
    if (!handlers_.contains(w)) w->installEventFilter(this);
    return handlers_[w];
  }
  QHash<QObject*, Handlers> handlers_;
};

// Enter or Return.
inline bool IsEnterKey(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
