#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/message_window.h"
#include "common/screen_conventions.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <vector>

class QCheckBox;
class QComboBox;
class QEvent;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace db {
class Dataset;
}

// The pieces the document screens (transfer, purchase return) are built of: named
// controls as the screens' own names call them, and a hook on one widget's events.
namespace common::parts {

// A window caption pushed to the right by leading blanks.
QString BlankedCaption(const QString& text, int blanks);
// What a count field keeps of a typed text: digits (a Persian or Arabic keyboard's as Latin
// ones), the decimal point (the Persian "٫" as ".") and blanks; every other character is
// dropped.
QString KeptCountText(const QString& typed);

// A line edit with its object name, its resting colour (none: the style's), the conventions
// of its kind and its starting text.
QLineEdit* Field(QWidget* parent, const QString& name, QColor colour, FieldKind kind = FieldKind::Latin,
                 const QString& text = QString());
// A Latin field typed through an edit mask in the notation of common/input_mask.h
// ("0000/00/00;1;_": every digit required, "_" on an empty place).
QLineEdit* MaskedField(QWidget* parent, const QString& name, const QString& mask, QColor colour = QColor());
// A date typed as "9999/99/99" (digits optional, a blank on an empty place, the slashes kept).
QLineEdit* DateField(QWidget* parent, const QString& name, QColor colour = QColor());
QPushButton* Button(QWidget* parent, const QString& name, const QString& caption);
// A panel with its object name and a frame.
QFrame* Frame(QWidget* parent, const QString& name);
// A right-to-left label (the colon convention of RightToLeftCaption).
QLabel* Label(QWidget* parent, const QString& text);

// Runs a handler for the events of one widget; the handler says whether it took the event.
// It lives as long as the widget.
class EventHook : public QObject {
 public:
  EventHook(QWidget* w, std::function<bool(QEvent*)> handler);
  bool eventFilter(QObject*, QEvent* e) override { return handler_(e); }

 private:
  std::function<bool(QEvent*)> handler_;
};

// A count or amount field that holds no negative figure: a minus typed into it is refused
// with a message naming the field by its caption, never dropped in silence; the keyboard
// stays in the field.
void RefuseMinus(QLineEdit* field, const QString& caption);

// The focus leaving a field by Tab, Shift+Tab or the mouse (not by the program, nor by
// another window coming up) runs action once the focus has moved.
void OnLeftByUser(QWidget* field, std::function<void()> action);

// The program's one question (common/message_window.h), its default answer an argument.
using common::AskYesNo;

// The screen's one-second clock in its time field ("hh:mm:ss").
void RunClock(QWidget* screen, QLineEdit* timeField);

// The goods search row of the document screens, in the order the fields lie over the goods
// list's columns: the optional code, the start box of the trade name, the trade name, form,
// dose, computer code, the start box of the Persian name, the Persian and the generic
// name.  Ticking one start box unticks the other and goes to its field.  The screen adds
// its own keys to the row's layout.
struct GoodsSearchRow {
  QFrame* panel = nullptr;  // "Panel1"
  QHBoxLayout* layout = nullptr;
  QLineEdit *cod2, *name1, *form, *doz, *cod1, *name3, *name2;  // Edit7, Edit2, Edit3, Edit4, Edit1, Edit6, Edit5
  QCheckBox *startInName1, *startInName3;                         // CheckBox1 (ticked), CheckBox2
};
GoodsSearchRow BuildGoodsSearchRow(QWidget* parent, QColor colour);

// The row of a scanned code that covers the search row in barcode mode: the code's field
// and the key back to the search, hidden at first.
struct BarcodeRow {
  QFrame* panel = nullptr;
  QLineEdit* code = nullptr;
  QPushButton* back = nullptr;  // "F12 بدون بارکد"
};
BarcodeRow BuildBarcodeRow(QWidget* parent, const QString& panelName, const QString& codeName, const QString& backName,
                           QColor colour);

// A print-language choice, English (ticked) or Persian, with its back key "F9 بازگشت",
// which hides it; hidden at first.
struct LanguageChoice {
  QFrame* panel = nullptr;
  QRadioButton* english = nullptr;
  QRadioButton* persian = nullptr;
  QPushButton* back = nullptr;
};
LanguageChoice BuildLanguageChoice(QWidget* parent, const QString& panelName, const QString& englishName,
                                   const QString& persianName, const QString& backName);
// Shows the choice over the screen with the focus on English.
void ShowLanguageChoice(const LanguageChoice& choice);

// An archive's line of who re-registered the current document last, and when ("Panel40"):
// shown with the focus by its key, hidden by a click on it or the focus leaving it.
struct EditInfo {
  QFrame* panel = nullptr;
  QLabel* label = nullptr;
  void show(const QString& editedBy, const QString& editDate, const QString& editTime) const;
  void showNothing() const;
};
EditInfo BuildEditInfo(QWidget* parent);

// An archive's row of its date range ("MaskEdit37", "MaskEdit38", typed as "9999/99/99"),
// its edit mark ("ComboBox10": one of the marks given, or typed) and the number of
// documents listed (read-only, named countName), each after its label.  The screen adds
// its own fields to the row.
struct ArchiveRangeRow {
  QHBoxLayout* layout = nullptr;
  QLineEdit *from = nullptr, *to = nullptr;
  QComboBox* editMark = nullptr;
  QLineEdit* count = nullptr;
};
ArchiveRangeRow BuildArchiveRangeRow(QWidget* archive, const QStringList& marks, const QString& countName,
                                     QColor fieldColour, QColor countColour);

// An archive's keys: back "F9 بازگشت" ("Button10"), review "F8" ("Button13"), edit "F7"
// ("Button15"), delete "F3" ("Button11"), the list's report "F2 گزارش" and its language
// "F4" (named by the screen) and who edited last "F6 نام وتاريخ" ("Button44"), in a row.
struct ArchiveKeys {
  QHBoxLayout* layout = nullptr;
  QPushButton *back, *review, *edit, *remove, *report, *language, *editInfo;
};
ArchiveKeys BuildArchiveKeys(QWidget* archive, const QString& reportName, const QString& languageName);

// The row of an archive's filter fields above its list, each field over its own column
// (the column's sort key, when it has one, at the field's leading side), following the
// columns as they are resized or scrolled.  perColumn is in the list's column order; the
// row is placed in the archive's layout by the caller.
struct ColumnFilter {
  QWidget* field = nullptr;
  QWidget* sortKey = nullptr;
};
QWidget* FiltersOverColumns(QWidget* archive, QTableView* list, const std::vector<ColumnFilter>& perColumn);

// The "S" keys of an archive's list, named as given, one for each column the list can be
// sorted by: they take no focus, and a press runs sort with the key's place among names.
std::vector<QPushButton*> SortKeys(QWidget* archive, const QStringList& names, std::function<void(int)> sort);

// An archive's filter fields: Enter moves along the chain (from the last to wrapTo), Esc
// in any of them to escTo while that key is enabled.
void ChainFilterFields(const std::vector<QWidget*>& chain, QWidget* wrapTo, QPushButton* escTo);
// An archive's keys in a ring: Esc on one moves the focus to the next when that one is
// enabled (otherwise the focus stays).
void EscRing(const std::vector<QPushButton*>& ring);
// Esc in a field tries the keys in their order, each that is shown taking the focus, so
// the focus ends on the last of them shown.
void EscToLastShown(QWidget* field, const std::vector<QPushButton*>& keys);

// Empties filter fields (line edits and combo boxes) without running their filter: the
// list is read once afterwards.
void ClearQuietly(const std::vector<QWidget*>& fields);

// Reads a list anew from a statement and the values bound to its named placeholders.
void OpenList(db::Dataset* list, const QString& sql, const QList<QPair<QString, QVariant>>& values);

// The small controls the panels and dialogs are built of, each with its object name.
// A plain line edit with its starting text.
QLineEdit* TextField(QWidget* parent, const QString& name, const QString& text = QString());
// A read-only line edit; one that only shows a value (focusable false) takes no focus.  A
// Latin one runs left to right, a Persian one right to left (the layout's otherwise).
QLineEdit* ReadOnly(QWidget* parent, const QString& name, const QString& text = QString(), bool focusable = true,
                    FieldKind kind = FieldKind::Plain);
// A field made read-only (it keeps its kind's conventions).
QLineEdit* ReadOnly(QLineEdit* field);
// A button that Enter presses while it has the focus.
QPushButton* EnterButton(QWidget* parent, const QString& name, const QString& caption);
// A button pressed by the mouse or by its function key only: it takes no focus.
QPushButton* UnfocusedButton(QWidget* parent, const QString& name, const QString& caption);
// An editable choice among items (none chosen at first), wide enough for a year.
QComboBox* Picker(QWidget* parent, const QString& name, const QStringList& items);
// Two radio buttons side by side in a box (named when a name is given).
QGroupBox* Pair(QWidget* parent, QRadioButton* first, QRadioButton* second, const QString& name = QString());

}  // namespace common::parts
