#pragma once
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/input_mask.h"

class QAbstractButton;
class QWidget;

// The conventions every screen follows: create-time scaling, the focus colour, the
// keyboard layout of Persian and Latin fields, Enter and Esc moves, function keys bound
// to buttons, the program's font and direction.
namespace common {

// A control given its object name, the name the screen's code and its tests know it by.
template <typename T>
T* Named(T* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

// Colours of the screens.
inline const QColor kFocusColour(244, 239, 138);
inline const QColor kDocumentFieldColour(231, 238, 245);
inline const QColor kMessageBackground(199, 211, 211);

// The program's Persian font (a Debian font with Persian glyphs; Tahoma's stand-in).
QFont PersianFont(int pointSize = 9, bool bold = false);

// Makes a window right to left with the program's font.
void ApplyFormStyle(QWidget* form, int pointSize = 9, bool bold = false);

// Scales a window designed for a screen of 800 × 600 pixels: positions, sizes and fonts
// of the window and every control grow by M/N, N = W the designed width and M the
// smaller of (S × W) div 800 and (H × W) div 600 (S, H the screen's available width and
// height; screenWidth < 0 reads the primary screen).  On a wide screen the height decides,
// so that the window fits: 1366 × 768 scales by 768/600, not by 1366/800.
void ScaleFormToScreen(QWidget* form, int screenWidth = -1, int screenHeight = -1);
// The factor pair (M, N) for a design width on a screen; screenHeight <= 0: width only.
std::pair<int, int> ScaleFactor(int designWidth, int screenWidth, int screenHeight = 0);
// The factor of ScaleFormToScreen on the primary screen, as a number (1.0 at 800 × 600).
double ScreenScale();
// The available size of the primary screen less the window frame a window manager adds.
QSize ScreenRoom();

// Conventions the whole program follows, installed once for the application (the first
// ApplyFormStyle or InstallField installs them; calling again does nothing):
// - a line edit reached by the keyboard or by the program (Enter moving on, a screen
//   opening on it) selects its content, so that typing replaces it; a mouse click does not;
// - a window that closes gives the focus back to the control that had it when the window
//   opened, and activates that control's window;
// - Enter on a button that has the focus presses it (a button that takes Enter itself,
//   or was given an Enter action, keeps its own);
// - a right-to-left label whose caption starts with a colon (":نام بيمار") shows the colon
//   after the words ("نام بيمار:").
void InstallAppConventions();
// A caption as a right-to-left label shows it (the colon convention above).
QString RightToLeftCaption(const QString& caption);
// A file path inside Persian text: kept left to right as one piece.
QString PathForDisplay(const QString& path);
// Loads Qt's own Persian texts (file, print and standard dialogs); true when found.
bool LoadPersianQtTranslations();

// How the operator leaves a window: the path of its leaving key, which stores or asks,
// releases what the window holds and starts its document afresh.  Every close of the
// window from outside the program's own code (the title bar, Alt+F4, the window manager)
// takes this path instead of hiding the window.  A window whose FunctionKeys bind F9
// leaves by F9 (pressed until the window goes, asks, or nothing more changes) unless it is
// given a path of its own; a message window leaves by its last button; a dialog by Esc.
void SetLeavingPath(QWidget* window, std::function<void()> leave);
bool HasLeavingPath(const QWidget* window);
// For a window whose closeEvent is its leaving path (it stores, asks or gives its caller
// back there): a close from outside reaches it as the program's own close() does.
void LeaveByClose(QWidget* window);
// Runs the window's leaving path, as its close does; false when it has none.
bool LeaveWindow(QWidget* window);
// The windows (class and object name) shown in this run without a leaving path: their
// close would hide them without what their leaving key does.
QStringList WindowsShownWithoutLeavingPath();
// Starts that record afresh: what a check of the windows it is about to show reads then is
// those windows alone, not every window shown earlier in the process.
void ForgetWindowsShownWithoutLeavingPath();
// Why a window needs no leaving path of its own (a dialog, a popup), or empty.
bool LeavesByItself(const QWidget* window);

// A window that registers documents (sales, purchases, supplier returns, transfers,
// hospital sheets, the clinic's admissions and bills, stock corrections) says so when it
// is made; IsDocumentWindow reads it, so the program's document windows can be listed
// from the windows it made.
void MarkDocumentWindow(QWidget* window);
bool IsDocumentWindow(const QWidget* window);

// A panel whose window keeps it shown between openings (the till's collection stays until
// it is booked or given up), where every other panel closes with its window.
void KeepBetweenOpenings(QWidget* panel);
bool KeptBetweenOpenings(const QWidget* panel);

// The line a document window's operator is typing and has not entered yet: F1 on the
// window enters it first, as the line's own Enter would, so that goods shown on the screen
// are never dropped in silence; a line that cannot be entered stops the key, told in
// Persian, with the keyboard in the field that stops it.  Every window that registers
// documents declares its typed line, or that it keeps no lines; its FunctionKeys run the
// typed line before any action of F1.
struct TypedLine {
  std::function<bool()> pending;  // the line's goods chosen and a field of it typed, not entered
  std::function<bool()> enter;    // entered as its Enter enters it; false when refused (and told)
};
void DeclareTypedLine(QWidget* window, TypedLine line);
void DeclareNoTypedLine(QWidget* window);
bool DeclaresTypedLine(const QWidget* window);
// The window's typed line entered, when one is pending; false when it was refused.
bool EnterTypedLine(QWidget* window);
// F1's word for a typed line that lacks a field (its caption in «»).
inline const QString kTypedLineIncompleteMessage =
    QStringLiteral("رديفي که تايپ شده ثبت نشد: «%1» آن را وارد کنيد، يا رديف را پاک کنيد.");

// A field's kind decides its direction and keyboard layout.
enum class FieldKind {
  Latin,    // codes, numbers, dates, Latin names: left to right, US English layout on entry
  Persian,  // Persian text: right to left, Persian layout on entry, US English on exit
  Plain,    // focus colour only
};
// Installs the focus colour (and the layout switching of its kind) on a field.  The
// colour it shows without the focus is designColour (the field's own when invalid).
void InstallField(QWidget* field, FieldKind kind = FieldKind::Latin, QColor designColour = QColor());

// A field that stores digits takes them in Latin, whatever the keyboard typed or the
// clipboard held: Persian and Arabic-Indic digits become Latin ones as they enter the
// field (typed, pasted or set by the program), before any of its signals.  A validator the
// field already has still decides on the text so changed.  Line edits and editable combo
// boxes; InstallField does it for every Latin field.
void TakeLatinDigits(QWidget* field);
// Every line edit and editable list of a window takes digits in Latin as TakeLatinDigits
// says, but its Persian text fields (InstallField with FieldKind::Persian), which keep the
// digits as typed.  For a window whose fields hold numbers, codes and amounts: a field
// added to it later follows without being named.
void TakeLatinDigitsInWindow(QWidget* window);
// Whether InstallField made the field a Persian text field.
bool IsPersianTextField(const QWidget* field);

// Enter in a field: when condition holds (by default: the field is not empty) run action.
void OnEnter(QWidget* field, std::function<void()> action, std::function<bool()> condition = {});
// Enter moves the focus to next when the field is not empty.
void EnterMovesTo(QWidget* field, QWidget* next);
// Esc in a field runs action.
void OnEsc(QWidget* field, std::function<void()> action);
// The field's text is empty (line edits, combo boxes, plain text); other widgets: false.
bool FieldIsEmpty(const QWidget* field);

// Clicks a button the way the screens' keys do: its click handler runs even while the
// button is disabled.
void ClickButton(QAbstractButton* button);

// Function keys of one window.  Each key has candidates in a fixed order: first the
// overlay panels' buttons (the first visible panel wins), then buttons of the main panel
// (the first visible button wins).  A candidate may demand that its button be enabled.
struct KeyCandidate {
  QWidget* panel = nullptr;          // overlay panel; nullptr for the main panel
  QAbstractButton* button = nullptr;
  bool requireEnabled = false;
};

class FunctionKeys : public QObject {
  Q_OBJECT
 public:
  explicit FunctionKeys(QWidget* window);
  // key: a Qt::Key, optionally with Qt::ControlModifier or'ed in (Ctrl+Z).
  void bind(int key, std::vector<KeyCandidate> candidates);
  // Binds a key to an action of its own (the window decides what to click).
  void bindAction(int key, std::function<void()> action);
  // While the guard returns false no key acts (the main window during the login).
  void setGuard(std::function<bool()> guard) { guard_ = std::move(guard); }
  // Asked before a key acts: true when something still open must be settled first (a
  // list's row being changed); the key then waits, and acts when resume is called.
  using Settle = std::function<bool(int key, std::function<void()> resume)>;
  void setSettle(Settle settle) { settle_ = std::move(settle); }
  // Runs a key as if pressed; true when something was clicked.
  bool press(int key);
  // Presses key until the window is hidden, a window comes up over it (a question, a
  // message) or the window shows no change; the leaving path of a window left by F9.
  void pressToLeave(int key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Binding {
    int key;
    std::vector<KeyCandidate> candidates;
    std::function<void()> action;
  };
  // Makes the key the window's leaving path (unless the window has one of its own).
  void leaveByKey(int key);
  QPointer<QWidget> window_;
  std::vector<Binding> bindings_;
  std::function<bool()> guard_;
  Settle settle_;
};

}  // namespace common
