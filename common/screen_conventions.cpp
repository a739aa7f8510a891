#include "common/screen_conventions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>

#include "platform/keyboard_layout.h"

namespace common {
namespace {

QString persianFamily() {
  static const QString family = [] {
    const QStringList preferred = {QStringLiteral("Nazli"), QStringLiteral("Vazirmatn"), QStringLiteral("Noto Sans Arabic"),
                                   QStringLiteral("DejaVu Sans")};
    const QStringList families = QFontDatabase::families();
    for (const QString& f : preferred)
      if (families.contains(f, Qt::CaseInsensitive)) return f;
    return QApplication::font().family();
  }();
  return family;
}

void scaleFont(QWidget* w, int m, int n) {
  QFont f = w->font();
  if (f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * m / n);
  else if (f.pixelSize() > 0) f.setPixelSize(qMax(1, f.pixelSize() * m / n));
  w->setFont(f);
}

QRect scaled(const QRect& r, int m, int n) {
  return QRect(r.x() * m / n, r.y() * m / n, r.width() * m / n, r.height() * m / n);
}

// Focus colour and keyboard layout of one field.
class FieldFilter : public QObject {
 public:
  FieldFilter(QWidget* field, FieldKind kind, QColor design) : QObject(field), kind_(kind), design_(design) {
    if (!design_.isValid()) design_ = field->palette().color(QPalette::Base);
    setBase(field, design_);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::FocusIn) {
      setBase(w, kFocusColour);
      if (kind_ == FieldKind::Persian) platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kPersianLayout));
    } else if (e->type() == QEvent::FocusOut) {
      setBase(w, design_);
      if (kind_ == FieldKind::Persian) platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
    }
    return false;
  }

 private:
  static void setBase(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
  }
  FieldKind kind_;
  QColor design_;
};

class KeyFilter : public QObject {
 public:
  KeyFilter(QWidget* field, int key, std::function<void()> action, std::function<bool()> cond)
      : QObject(field), key_(key), action_(std::move(action)), cond_(std::move(cond)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const bool match = key_ == Qt::Key_Return ? (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) : k->key() == key_;
    if (!match || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const bool ok = cond_ ? cond_() : !FieldIsEmpty(static_cast<QWidget*>(o));
    if (ok && action_) action_();
    return true;  // Enter and Esc never reach the field itself
  }

 private:
  int key_;
  std::function<void()> action_;
  std::function<bool()> cond_;
};

}  // namespace

QFont PersianFont(int pointSize, bool bold) {
  QFont f(persianFamily(), pointSize);
  f.setBold(bold);
  return f;
}

void ApplyFormStyle(QWidget* form, int pointSize, bool bold) {
  form->setLayoutDirection(Qt::RightToLeft);
  form->setFont(PersianFont(pointSize, bold));
}

std::pair<int, int> ScaleFactor(int designWidth, int screenWidth) {
  return {int((qint64(screenWidth) * designWidth) / 800), designWidth};
}

void ScaleFormToScreen(QWidget* form, int screenWidth) {
  if (screenWidth < 0) {
    const QScreen* s = QGuiApplication::primaryScreen();
    screenWidth = s ? s->geometry().width() : 800;
  }
  const int w = form->width();
  if (w <= 0) return;
  const auto [m, n] = ScaleFactor(w, screenWidth);
  if (m == n) return;
  const QList<QWidget*> children = form->findChildren<QWidget*>();
  for (QWidget* c : children) {
    if (!c->isWindow()) c->setGeometry(scaled(c->geometry(), m, n));
  }
  // Fonts: scale each widget that sets its own font, then the window's (children that
  // inherit follow it).
  for (QWidget* c : children)
    if (c->testAttribute(Qt::WA_SetFont)) scaleFont(c, m, n);
  scaleFont(form, m, n);
  form->setGeometry(scaled(form->geometry(), m, n));
}

void InstallField(QWidget* field, FieldKind kind, QColor designColour) {
  if (kind == FieldKind::Persian) field->setLayoutDirection(Qt::RightToLeft);
  if (kind == FieldKind::Latin) field->setLayoutDirection(Qt::LeftToRight);
  field->installEventFilter(new FieldFilter(field, kind, designColour));
}

bool FieldIsEmpty(const QWidget* field) {
  if (auto* e = qobject_cast<const QLineEdit*>(field)) return e->text().isEmpty();
  if (auto* c = qobject_cast<const QComboBox*>(field)) return c->currentText().isEmpty();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(field)) return p->toPlainText().isEmpty();
  if (auto* t = qobject_cast<const QTextEdit*>(field)) return t->toPlainText().isEmpty();
  return false;
}

void OnEnter(QWidget* field, std::function<void()> action, std::function<bool()> condition) {
  field->installEventFilter(new KeyFilter(field, Qt::Key_Return, std::move(action), std::move(condition)));
}

void EnterMovesTo(QWidget* field, QWidget* next) {
  QPointer<QWidget> target(next);
  OnEnter(field, [target] {
    if (target) target->setFocus(Qt::OtherFocusReason);
  });
}

void OnEsc(QWidget* field, std::function<void()> action) {
  field->installEventFilter(new KeyFilter(field, Qt::Key_Escape, std::move(action), [] { return true; }));
}

void ClickButton(QAbstractButton* button) {
  if (!button) return;
  if (button->isEnabled()) button->click();
  else emit button->clicked(button->isChecked());
}

FunctionKeys::FunctionKeys(QWidget* window) : QObject(window), window_(window) {
  // Watches the whole application: keys arrive at whatever child has the focus.
  qApp->installEventFilter(this);
}

void FunctionKeys::bind(int key, std::vector<KeyCandidate> candidates) {
  bindings_.push_back({key, std::move(candidates), {}});
}

void FunctionKeys::bindAction(int key, std::function<void()> action) { bindings_.push_back({key, {}, std::move(action)}); }

bool FunctionKeys::press(int key) {
  if (guard_ && !guard_()) return false;
  for (const Binding& b : bindings_) {
    if (b.key != key) continue;
    if (b.action) {
      b.action();
      return true;
    }
    // Overlay panels first, in their order: the first visible panel decides.
    for (const KeyCandidate& c : b.candidates) {
      if (!c.panel || !c.panel->isVisible()) continue;
      if (!c.button || (c.requireEnabled && !c.button->isEnabled())) return false;
      ClickButton(c.button);
      return true;
    }
    for (const KeyCandidate& c : b.candidates) {
      if (c.panel || !c.button || !c.button->isVisible()) continue;
      if (c.requireEnabled && !c.button->isEnabled()) continue;
      ClickButton(c.button);
      return true;
    }
    return false;
  }
  return false;
}

bool FunctionKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !window_) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || w->window() != window_ || !window_->isActiveWindow()) return false;
  auto* k = static_cast<QKeyEvent*>(event);
  if (k->isAutoRepeat() && k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) return true;
  int key = k->key();
  if (k->modifiers() & Qt::ControlModifier) key |= Qt::ControlModifier;
  for (const Binding& b : bindings_) {
    if (b.key == key) {
      press(key);
      return true;
    }
  }
  return false;
}

}  // namespace common
