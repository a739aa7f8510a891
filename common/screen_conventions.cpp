#include "common/screen_conventions.h"

#include "common/core/text_direction.h"
#include "common/core/typed_text.h"
#include "common/window_owner.h"

#include <QSet>
#include <QAbstractButton>
#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QAbstractSpinBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTranslator>
#include <QPlainTextEdit>
#include <QPointer>
#include <QValidator>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "common/core/money.h"
#include "common/message_window.h"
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

// The value of a disabled field: grey, yet readable on every field colour.
const QColor kDisabledFieldText(96, 96, 96);

// Focus colour and keyboard layout of one field.
class FieldFilter : public QObject {
 public:
  FieldFilter(QWidget* field, FieldKind kind, QColor design) : QObject(field), kind_(kind), design_(design) {
    if (!design_.isValid()) design_ = field->palette().color(QPalette::Base);
    setBase(field, design_);
    // Disabled, the field keeps its colour; its value stays readable on it (the platform's
    // disabled text, a light grey, all but vanishes on the screens' field colours).
    QPalette p = field->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, kDisabledFieldText);
    field->setPalette(p);
  }
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::FocusIn) {
      setBase(w, kFocusColour);
      if (kind_ == FieldKind::Persian) platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kPersianLayout));
    } else if (e->type() == QEvent::FocusOut) {
      // Another window coming up (a message, a list) leaves this the field with the focus
      // of its window: it keeps the focus colour, as it keeps the layout.
      const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
      if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason) return false;
      setBase(w, design_);
      if (kind_ == FieldKind::Persian) platform::ActivateKeyboardLayout(QString::fromLatin1(platform::kEnglishLayout));
    } else if (e->type() == QEvent::WindowActivate && !w->hasFocus() &&
               w->palette().color(QPalette::Base) == kFocusColour) {
      // The window's focus moved on while it was hidden or behind another (no focus-out
      // comes then): the field that kept the focus colour loses it now.
      setBase(w, design_);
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

// Keys pressed and clicks made anywhere in the program: where the operator put the
// keyboard since a window went is not undone by its late returns.
quint64 g_operatorActs = 0;
// Windows shown without a leaving path this run.
QStringList g_withoutLeavingPath;

// The program-wide conventions: selection on entry, focus back on close, colon captions.
class AppConventions : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress: ++g_operatorActs; break;
      case QEvent::KeyPress:
        ++g_operatorActs;
        if (pressFocusedButton(o, static_cast<QKeyEvent*>(e))) return true;
        break;
      case QEvent::FocusIn: selectOnEntry(o, static_cast<QFocusEvent*>(e)->reason()); break;
      case QEvent::Show:
        if (!e->spontaneous()) windowShown(o);
        break;
      case QEvent::Hide:
        if (!e->spontaneous()) windowHidden(o);
        break;
      case QEvent::Close:
        // Closed from outside the program (title bar, Alt+F4, the window manager): the
        // window is left as its leaving key leaves it, never just hidden.
        if (e->spontaneous() && isScreen(o) && HasLeavingPath(static_cast<QWidget*>(o))) {
          e->ignore();
          leaveClosedWindow(static_cast<QWidget*>(o));
          return true;
        }
        break;
      case QEvent::Polish:
        if (auto* l = qobject_cast<QLabel*>(o)) {
          if (l->layoutDirection() == Qt::RightToLeft && l->text().startsWith(QLatin1Char(':')))
            l->setText(RightToLeftCaption(l->text()));
        }
        break;
      default: break;
    }
    return false;
  }

 private:
  // Enter on a button that has the focus presses it, in every window.  The key reaches the
  // button first: a button that takes Enter itself (a dialog's, or one a screen gave an
  // Enter action) keeps it; one that lets it pass is pressed here, when the key comes to
  // the button's parent.
  static bool pressFocusedButton(QObject* o, const QKeyEvent* k) {
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!button || o == button || !o->isWidgetType() || !static_cast<QWidget*>(o)->isAncestorOf(button)) return false;
    if (!button->isEnabled() || !button->isVisible()) return false;
    button->click();
    return true;
  }
  // A leaving path that closes its window does so inside the close being handled here,
  // where Qt takes the window off the screen without marking it hidden (nor deleting it):
  // its next show() would do nothing, and the window could never be opened again.  That
  // close is finished here, as it finishes anywhere else.
  static void leaveClosedWindow(QWidget* window) {
    const QPointer<QWidget> w(window);
    LeaveWindow(window);
    if (!w || w->isVisible() || w->isHidden()) return;
    w->hide();
    if (w->testAttribute(Qt::WA_DeleteOnClose)) w->deleteLater();
  }
  static bool isScreen(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || !w->isWindow() || qobject_cast<QMenu*>(w)) return false;
    const Qt::WindowType t = w->windowType();
    return t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && t != Qt::Desktop;
  }
  static void selectLater(QLineEdit* e) {
    QTimer::singleShot(0, e, [p = QPointer<QLineEdit>(e)] {
      if (p && p->hasFocus()) p->selectAll();
    });
  }
  static void selectOnEntry(QObject* o, Qt::FocusReason reason) {
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return;
    if (auto* e = qobject_cast<QLineEdit*>(o)) {
      if (e->isReadOnly()) return;
      e->selectAll();
      // A masked field moves its cursor to the first blank on Tab: select after that.
      if (!e->inputMask().isEmpty()) selectLater(e);
    } else if (auto* c = qobject_cast<QComboBox*>(o)) {
      if (c->isEditable() && c->lineEdit()) selectLater(c->lineEdit());
    } else if (auto* b = qobject_cast<QAbstractSpinBox*>(o)) {
      QTimer::singleShot(0, b, [p = QPointer<QAbstractSpinBox>(b)] {
        if (p && p->hasFocus()) p->selectAll();
      });
    }
  }
  void windowShown(QObject* o) {
    if (!isScreen(o)) return;
    auto* w = static_cast<QWidget*>(o);
    adoptOwner(w);
    noteLeavingPath(w);
    QWidget* had = QApplication::focusWidget();
    if (!had || had->window() == w) return;
    if (!returns_.contains(w)) connect(w, &QObject::destroyed, this, [this, w] { returns_.remove(w); });
    returns_.insert(w, had);
  }
  void windowHidden(QObject* o) {
    if (!isScreen(o)) return;
    auto* w = static_cast<QWidget*>(o);
    const QPointer<QWidget> back = returns_.take(w);
    if (!back || back->window() == w || !back->window()->isVisible()) return;
    QWidget* owner = back->window();
    // A screen that already chose where its focus goes (before closing the window) keeps it.
    QWidget* chosen = owner->focusWidget();
    GiveKeyboardBack(chosen && chosen != back ? chosen : back.data());
  }
  // A parentless window with no owner, or whose owner is gone from the screen, belongs
  // to the screen it opens over.  The screens opened from the main window stay windows
  // of their own, as the main window is: the operator goes back to it over them.
  static void adoptOwner(QWidget* w) {
    if (w->parentWidget() || w == MainWindow()) return;
    QWindow* handle = w->windowHandle();
    if (!handle) return;
    if (QWindow* had = handle->transientParent(); had && had->isVisible()) return;
    QWidget* over = QApplication::activeModalWidget();
    if (!over || over == w) over = QApplication::activeWindow();
    if (!over || over == w || !over->isVisible() || over == MainWindow()) return;
    KeepAbove(w, over);
  }
  static void noteLeavingPath(QWidget* w) {
    if (HasLeavingPath(w) || LeavesByItself(w)) return;
    const QString name = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    if (g_withoutLeavingPath.contains(name)) return;
    g_withoutLeavingPath << name;
    qWarning("window shown without a leaving path: %s", qPrintable(name));
  }
  QHash<QWidget*, QPointer<QWidget>> returns_;
};

// A window's leaving path, kept as a child of the window.
class LeavingPath : public QObject {
 public:
  LeavingPath(QWidget* window, std::function<void()> leave, bool byKey)
      : QObject(window), leave(std::move(leave)), byKey(byKey) {
    setObjectName(QStringLiteral("leavingPath"));
  }
  std::function<void()> leave;
  bool byKey;  // F9 of the window's FunctionKeys, given way to by a path of its own
};

LeavingPath* LeavingPathOf(const QWidget* window) {
  return window ? window->findChild<LeavingPath*>(QStringLiteral("leavingPath"), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetLeavingPathOf(QWidget* window, std::function<void()> leave, bool byKey) {
  if (!window) return;
  if (LeavingPath* had = LeavingPathOf(window)) {
    if (byKey && !had->byKey) return;  // the window's own path stays
    had->leave = std::move(leave);
    had->byKey = byKey;
    return;
  }
  new LeavingPath(window, std::move(leave), byKey);
}

// What the operator sees of a window: its visible controls and the windows over it.
QList<const QWidget*> Sight(const QWidget* window) {
  QList<const QWidget*> seen;
  for (const QWidget* c : window->findChildren<QWidget*>())
    if (c->isVisible()) seen << c;
  for (const QWidget* t : QApplication::topLevelWidgets())
    if (t != window && t->isVisible()) seen << t;
  return seen;
}

}  // namespace

void SetLeavingPath(QWidget* window, std::function<void()> leave) { SetLeavingPathOf(window, std::move(leave), false); }

bool HasLeavingPath(const QWidget* window) { return LeavingPathOf(window) != nullptr; }

namespace {
constexpr char kDocumentWindow[] = "pharmacyDocumentWindow";
}

void MarkDocumentWindow(QWidget* window) {
  if (window) window->setProperty(kDocumentWindow, true);
}

bool IsDocumentWindow(const QWidget* window) { return window && window->property(kDocumentWindow).toBool(); }

namespace {
constexpr char kKeptBetweenOpenings[] = "pharmacyKeptBetweenOpenings";
}

void KeepBetweenOpenings(QWidget* panel) {
  if (panel) panel->setProperty(kKeptBetweenOpenings, true);
}

bool KeptBetweenOpenings(const QWidget* panel) { return panel && panel->property(kKeptBetweenOpenings).toBool(); }

namespace {

// A window's typed line, kept by a child of the window.
class TypedLineHolder : public QObject {
 public:
  explicit TypedLineHolder(QWidget* window) : QObject(window) { setObjectName(QStringLiteral("pharmacyTypedLine")); }
  TypedLine line;
  bool none = false;
};

TypedLineHolder* TypedLineOf(const QWidget* window) {
  if (!window) return nullptr;
  return dynamic_cast<TypedLineHolder*>(
      window->findChild<QObject*>(QStringLiteral("pharmacyTypedLine"), Qt::FindDirectChildrenOnly));
}

TypedLineHolder* TypedLineFor(QWidget* window) {
  TypedLineHolder* h = TypedLineOf(window);
  return h ? h : new TypedLineHolder(window);
}

}  // namespace

void DeclareTypedLine(QWidget* window, TypedLine line) {
  TypedLineHolder* h = TypedLineFor(window);
  h->line = std::move(line);
  h->none = false;
}

void DeclareNoTypedLine(QWidget* window) {
  TypedLineHolder* h = TypedLineFor(window);
  h->line = {};
  h->none = true;
}

bool DeclaresTypedLine(const QWidget* window) { return TypedLineOf(window) != nullptr; }

bool EnterTypedLine(QWidget* window) {
  TypedLineHolder* h = TypedLineOf(window);
  if (!h || h->none || !h->line.pending || !h->line.enter || !h->line.pending()) return true;
  return h->line.enter();
}

void LeaveByClose(QWidget* window) {
  SetLeavingPath(window, [w = QPointer<QWidget>(window)] {
    if (w) w->close();
  });
}

bool LeaveWindow(QWidget* window) {
  LeavingPath* path = LeavingPathOf(window);
  if (!path || !path->leave) return false;
  const std::function<void()> leave = path->leave;  // the path may replace itself
  leave();
  return true;
}

QStringList WindowsShownWithoutLeavingPath() { return g_withoutLeavingPath; }

void ForgetWindowsShownWithoutLeavingPath() { g_withoutLeavingPath.clear(); }

bool LeavesByItself(const QWidget* window) {
  // A dialog's close is its Esc (reject); popups, tool tips and menus close as they open.
  if (qobject_cast<const QDialog*>(window) || qobject_cast<const QMenu*>(window)) return true;
  const Qt::WindowType t = window->windowType();
  return t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen || t == Qt::Desktop;
}

QWidget* OwnerWindow(QWidget* caller) {
  QWidget* own = caller ? caller->window() : nullptr;
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal == own) return own ? own : modal;
  if (!own) return modal;
  // A window of the modal one's own (its child or its transient) is not shut out.
  for (QWidget* w = own; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
    if (w == modal) return own;
    if (!w->parentWidget()) {
      const QWindow* t = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
      if (t && modal->windowHandle() && (t == modal->windowHandle())) return own;
      break;
    }
  }
  // A window-modal dialog shuts out its own parents only.
  if (modal->windowModality() == Qt::WindowModal) {
    const QWidget* blocked = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
    if (blocked != own) return own;
  }
  return modal;
}

void KeepAbove(QWidget* window, QWidget* owner) {
  if (!window || !owner || !window->isWindow()) return;
  owner = owner->window();
  if (owner == window || window->parentWidget()) return;
  window->winId();
  QWindow* handle = window->windowHandle();
  QWindow* over = owner->windowHandle();
  if (!handle || !over) return;
  for (QWindow* t = over; t; t = t->transientParent())
    if (t == handle) return;  // a loop: the owner already belongs to this window
  handle->setTransientParent(over);
}

void GiveKeyboardBack(QWidget* back) {
  if (!back || !back->isVisible() || !back->isEnabled()) return;
  QWidget* owner = back->window();
  owner->activateWindow();
  back->setFocus(Qt::OtherFocusReason);
  const QPointer<QWidget> p(back);
  // The windows on screen now: one the program shows after this (a screen the operator
  // opens at once) keeps the keyboard, even while its activation is still on its way.
  QSet<const QWidget*> shown;
  for (const QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.insert(w);
  const quint64 acts = g_operatorActs;
  const auto again = [p, shown, acts] {
    if (!p || !p->isVisible() || !p->isEnabled() || !p->window()->isEnabled()) return;
    // A key or a click since: the operator went on (a screen opened by a key may not be
    // active yet), and the keyboard is where that put it.
    if (g_operatorActs != acts) return;
    QWidget* own = p->window();
    QWidget* active = QApplication::activeWindow();
    // Only the window manager's fallback is undone: to the main window, or to none.  A
    // window the program activated or showed since keeps the keyboard.
    if (active == own || (active && active != MainWindow())) return;
    for (const QWidget* w : QApplication::topLevelWidgets())
      if (w != own && w->isVisible() && !shown.contains(w) && !(w->windowFlags() & Qt::ToolTip) &&
          w->windowType() != Qt::Popup)
        return;
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != own) return;
    own->activateWindow();
    if (!own->focusWidget()) p->setFocus(Qt::OtherFocusReason);
  };
  // The window manager settles the activation a moment after the window went.
  QTimer::singleShot(60, owner, again);
  QTimer::singleShot(300, owner, again);
}

void InstallAppConventions() {
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  installed = new AppConventions(qApp);
  qApp->installEventFilter(installed);
  // A text copied from the program (a path or a command in a message) is the text alone:
  // the marks that keep its runs left to right on the screen stay behind.
  if (QClipboard* clipboard = QGuiApplication::clipboard())
    QObject::connect(clipboard, &QClipboard::dataChanged, installed, [clipboard] {
      if (!clipboard->ownsClipboard()) return;
      const QString text = clipboard->text();
      const QString bare = WithoutDirectionMarks(text);
      if (bare != text) clipboard->setText(bare);
    });
}

QString RightToLeftCaption(const QString& caption) {
  if (!caption.startsWith(QLatin1Char(':'))) return caption;
  QString words = caption.mid(1).trimmed();
  if (words.isEmpty() || words.endsWith(QLatin1Char(':'))) return caption;
  return words + QLatin1Char(':');
}

QString PathForDisplay(const QString& path) { return LeftToRightRun(path); }  // slashes stay where they are

bool LoadPersianQtTranslations() {
  static QPointer<QTranslator> loaded;
  if (loaded) return true;
  if (!qApp) return false;
  auto* t = new QTranslator(qApp);
  if (!t->load(QStringLiteral("qtbase_fa"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  loaded = t;
  return true;
}

QFont PersianFont(int pointSize, bool bold) {
  QFont f(persianFamily(), pointSize);
  f.setBold(bold);
  return f;
}

void ApplyFormStyle(QWidget* form, int pointSize, bool bold) {
  InstallAppConventions();
  form->setLayoutDirection(Qt::RightToLeft);
  form->setFont(PersianFont(pointSize, bold));
}

std::pair<int, int> ScaleFactor(int designWidth, int screenWidth, int screenHeight) {
  qint64 m = (qint64(screenWidth) * designWidth) / 800;
  if (screenHeight > 0) m = qMin(m, (qint64(screenHeight) * designWidth) / 600);
  // A screen smaller than the design never shrinks a window.
  return {int(qMax<qint64>(m, designWidth)), designWidth};
}

QSize ScreenRoom() {
  const QScreen* s = QGuiApplication::primaryScreen();
  const QRect r = s ? s->availableGeometry() : QRect(0, 0, 800, 600);
  // A window manager adds a title bar of about this height above each window.
  constexpr int kFrameAllowance = 32;
  return QSize(r.width(), qMax(1, r.height() - kFrameAllowance));
}

double ScreenScale() {
  const QSize room = ScreenRoom();
  const auto [m, n] = ScaleFactor(800, room.width(), room.height());
  return double(m) / n;
}

void ScaleFormToScreen(QWidget* form, int screenWidth, int screenHeight) {
  if (screenWidth < 0) {
    const QSize room = ScreenRoom();
    screenWidth = room.width();
    screenHeight = room.height();
  }
  const int w = form->width();
  if (w <= 0) return;
  const auto [m, n] = ScaleFactor(w, screenWidth, screenHeight);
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
  // A window nobody placed keeps no position of its own: the window manager places it
  // with its title bar on the screen (a set position is the client area's, frame above it).
  if (form->isWindow() && !form->testAttribute(Qt::WA_Moved))
    form->resize(scaled(form->geometry(), m, n).size());
  else
    form->setGeometry(scaled(form->geometry(), m, n));
}

namespace {

// Rewrites the digits in place (the text keeps its length, so the cursor stays), then
// lets the field's earlier validator, if any, judge the text.
class LatinDigitsValidator : public QValidator {
 public:
  LatinDigitsValidator(QObject* parent, const QValidator* inner) : QValidator(parent), inner_(inner) {}
  State validate(QString& input, int& pos) const override {
    if (std::any_of(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit() && c.unicode() > u'9'; }))
      input = LatinDigits(input);
    return inner_ ? inner_->validate(input, pos) : Acceptable;
  }
  void fixup(QString& input) const override {
    if (inner_) inner_->fixup(input);
  }

 private:
  QPointer<const QValidator> inner_;
};

}  // namespace

void TakeLatinDigits(QWidget* field) {
  auto install = [field](const QValidator* current, auto set) {
    if (dynamic_cast<const LatinDigitsValidator*>(current)) return;
    set(new LatinDigitsValidator(field, current));
  };
  if (auto* e = qobject_cast<QLineEdit*>(field)) {
    install(e->validator(), [e](QValidator* v) { e->setValidator(v); });
  } else if (auto* c = qobject_cast<QComboBox*>(field); c && c->isEditable()) {
    install(c->validator(), [c](QValidator* v) { c->setValidator(v); });
  }
}

namespace {
constexpr char kFieldKindProperty[] = "fieldKind";
}  // namespace

bool IsPersianTextField(const QWidget* field) {
  const QVariant kind = field->property(kFieldKindProperty);
  return kind.isValid() && kind.toInt() == int(FieldKind::Persian);
}

void TakeLatinDigitsInWindow(QWidget* window) {
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (IsPersianTextField(w)) continue;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QComboBox*>(w->parentWidget())) continue;  // through its list
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) TakeLatinDigits(w);
  }
}

void InstallField(QWidget* field, FieldKind kind, QColor designColour) {
  InstallAppConventions();
  field->setProperty(kFieldKindProperty, int(kind));
  if (kind == FieldKind::Latin) TakeLatinDigits(field);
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
  if (key == Qt::Key_F9) leaveByKey(key);
}

void FunctionKeys::bindAction(int key, std::function<void()> action) {
  bindings_.push_back({key, {}, std::move(action)});
  if (key == Qt::Key_F9) leaveByKey(key);
}

void FunctionKeys::leaveByKey(int key) {
  if (window_ && window_->isWindow())
    SetLeavingPathOf(window_, [keys = QPointer<FunctionKeys>(this), key] {
      if (keys) keys->pressToLeave(key);
    }, true);
}

void FunctionKeys::pressToLeave(int key) {
  // A window with overlay panels leaves one panel a press, as the operator does.
  constexpr int kMostPresses = 8;
  const QPointer<QWidget> window = window_;
  for (int i = 0; i < kMostPresses && window && window->isVisible(); ++i) {
    QSet<const QWidget*> over;
    for (const QWidget* t : QApplication::topLevelWidgets())
      if (t != window && t->isVisible()) over.insert(t);
    const QList<const QWidget*> before = Sight(window);
    if (!press(key) || !window) return;
    for (const QWidget* t : QApplication::topLevelWidgets())
      if (t != window && t->isVisible() && !over.contains(t)) return;  // a question or a message: answered first
    if (Sight(window) == before) return;  // the key changes nothing more
  }
}

bool FunctionKeys::press(int key) {
  if (guard_ && !guard_()) return false;
  if (settle_ && settle_(key, [keys = QPointer<FunctionKeys>(this), key] {
        if (keys) keys->press(key);
      }))
    return true;
  // F1 stores what the screen shows: the line being typed is entered first (or the key
  // stops at its refusal).
  if (key == Qt::Key_F1 && window_ && !EnterTypedLine(window_)) return true;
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
  // Shift+F1 is a key of its own where a window binds it; elsewhere it is the plain key.
  if (k->modifiers() & Qt::ShiftModifier) {
    const int shifted = key | int(Qt::ShiftModifier);
    for (const Binding& b : bindings_)
      if (b.key == shifted) key = shifted;
  }
  for (const Binding& b : bindings_) {
    if (b.key == key) {
      press(key);
      return true;
    }
  }
  return false;
}

}  // namespace common
