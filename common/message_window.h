#pragma once
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

#include <exception>

class QPlainTextEdit;

namespace db {
class DbError;
}

// The small message windows of the screens: one fixed Persian sentence and one or two
// buttons ("ادامه", "بازگشت", "اصلاح", or "بله" and "خير").  The caller is disabled
// while the window is up and shown without waiting; every button enables the caller
// again, closes the window, gives the focus back to the control that had it (a field with
// its text selected, to be typed over), then runs its action (which may move the focus
// on).  Enter presses the button that has the focus (the default one when the window
// opens); Esc answers as the last button (the only one, or "no").  The window belongs to
// its caller's window: it stays above it, and it can be answered while that window is a
// modal dialog.  It is never wider than the screen.
namespace common {

// True while a message window being opened takes the focus from the field that had it (it
// gives it back when it closes): the field's leaving is the message's, not the operator's.
bool MessageTakingFocus();

// The answer Enter and Esc give to a question when the window opens.  A question that
// deletes or discards defaults to "no".
enum class DefaultAnswer { Yes, No };

class MessageWindow : public QWidget {
  Q_OBJECT
 public:
  // A window with one button.
  MessageWindow(const QString& sentence, const QString& buttonCaption, QWidget* parent = nullptr);
  // A window with two buttons (first the confirming one).
  MessageWindow(const QString& sentence, const QString& yesCaption, const QString& noCaption, QWidget* parent = nullptr);

  // Disables the caller, centres the window on the main window and shows it.  A window
  // made as a child of the caller (or of anything inside it) leaves it for a window of its
  // own above the caller first, so that it is never disabled with it.
  void showFor(QWidget* caller);

  // What a button does after the caller is enabled again (before the window closes).
  void onFirst(std::function<void()> action) { first_ = std::move(action); }
  void onSecond(std::function<void()> action) { second_ = std::move(action); }

  QLabel* Label1;
  QPushButton* BitBtn1;  // the first (or only) button
  QPushButton* BitBtn2;  // the second button, or nullptr

  QWidget* caller() const { return caller_; }

  // The button that has the focus when the window opens (the first one unless told).
  void setDefaultButton(QPushButton* b) { default_ = b; }
  QPushButton* defaultButton() const { return default_ ? default_ : BitBtn1; }
  // The button Esc presses (the last one unless told).
  void setEscapeButton(QPushButton* b) { escape_ = b; }
  // A warning that only warns, over a field being typed into: a character typed at it
  // answers it (its one button) and goes on to the field the answer leaves the keyboard in,
  // so that typing on without reading loses no key.
  void passTypingOn() { passTypingOn_ = true; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  // Closed by the window manager (its close button, Alt+F4): answered as by the last
  // button (the only one, or "no"), so that the caller is never left disabled.
  void closeEvent(QCloseEvent* e) override;
  // The caller's window activated (a click on it) while the window waits for its answer:
  // the window takes the keyboard back, so that Enter and Esc still answer it.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void build(const QString& sentence, const QString& a, const QString& b);
  bool passTypingOn_ = false;
  void finish(const std::function<void()>& action);
  QPointer<QWidget> caller_;
  QPointer<QWidget> focus_;  // the caller's control that had the focus
  QPointer<QWidget> owner_;  // the window it stays above
  std::function<void()> first_, second_;
  QPushButton* default_ = nullptr;
  QPushButton* escape_ = nullptr;
  bool answered_ = false;
};

// The program's question: "بله" and "خير" over the caller; onYes or onNo runs after the
// answer.  Enter on the window as it opens, and Esc at any time, give defaultAnswer (Esc
// always "خير").  The window deletes itself when closed.
MessageWindow* AskYesNo(QWidget* caller, const QString& question, DefaultAnswer defaultAnswer,
                        std::function<void()> onYes, std::function<void()> onNo = {},
                        const QString& objectName = QString());

// A list row whose change was refused (changed or deleted elsewhere) is still on screen as
// typed: before anything reads the list again, the operator is asked whether to drop it,
// with "خير" the default; onYes runs after "بله".  A reason given (the refusal just met)
// opens the question.
MessageWindow* AskToDropRefusedRow(QWidget* caller, std::function<void()> onYes, const QString& reason = QString());

// The same question made but not shown, for a caller that names it or adds to its
// answers before showFor (the caller sets WA_DeleteOnClose where it wants it).
MessageWindow* Question(const QString& question, DefaultAnswer defaultAnswer, QWidget* parent = nullptr);


// The standard error box's button, and its sentence for a failure whose message is not
// Persian (such a message, e.g. "'a' is not a valid number", goes to the log and the
// box's details only).
inline const char* const kErrorBoxButton = "ادامه";
inline const char* const kUnexpectedFailure = "مقدار وارد شده درست نيست؛ آن را اصلاح کنيد.";

// Shows a one-button message for a caller and returns at once; the window deletes
// itself when closed.
MessageWindow* ShowMessage(QWidget* caller, const QString& sentence, const QString& button = QStringLiteral("ادامه"),
                           std::function<void()> after = {});

// The standard error box: its Persian sentence, "ادامه", and a collapsed "جزئيات" part
// that opens on the technical text behind the failure (the driver's words, the statement)
// and the log file's place.  Without a technical text there is no such part.
class ErrorBox : public QDialog {
  Q_OBJECT
 public:
  ErrorBox(const QString& sentence, const QString& details, QWidget* parent = nullptr);

  QLabel* Label1;                 // the sentence
  QPushButton* BitBtn1;           // "ادامه"
  QPushButton* DetailsButton;     // "جزئيات", opens and closes the details; hidden without them
  QPlainTextEdit* DetailsText;    // the technical text, read-only, hidden at first
};

// The standard error box for a failed database statement or connection, or any failure
// nobody wrote a refusal for; details is the technical text behind it.  The sentence and
// the details go to the log as well.  While the shared connection is lost the message
// goes to the log only.
void ShowErrorBox(QWidget* parent, const QString& message, const QString& details = QString());
// How many standard error boxes this run has shown (tests).
int ErrorBoxesShown();
// The last standard error box this run showed, or would have shown on a screen (tests).
struct ShownErrorBox {
  QString sentence;
  QString details;
};
ShownErrorBox LastErrorBox();

// The Persian sentences that close an unexpected failure's: nothing of the work was
// stored, or part of it was.
inline const char* const kNothingWritten = "چيزي از اين کار ثبت نشد.";
inline const char* const kPartWritten = "بخشي از اين کار پيش از خطا ثبت شده بود؛ نتيجه را نگاه کنيد.";

// Tells the user of a failure a handler met: a refused row's sentence as a message, any
// other failure in the standard error box, in Persian, saying whether anything was
// stored since writesBefore (db::WritesKept() when the work began), the technical text
// in its details and in the log.
void ShowFailure(QWidget* parent, const std::exception& e, quint64 writesBefore);

// Runs a handler's work, showing the standard error box when a database error escapes
// (a refused row's sentence as a message); returns false when it did.
bool Guarded(QWidget* parent, const std::function<void()>& work);

// How many message windows show now: a handler's message is told when it grew.
int MessagesShown();

// The program's main window, on which message windows centre themselves.
void SetMainWindow(QWidget* w);
QWidget* MainWindow();

}  // namespace common
