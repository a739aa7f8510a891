#pragma once
// The dispensing screen driven as the dispenser at the counter drives it: a goods item
// taken by its code in the search row, its count typed and the line added by Enter, by
// «بيمه» or by «آزاد» (Ctrl+S), or a handed-back prescription's item taken from its list
// into the search row; the line-correction panel opened from the row number; the
// questions the line entry asks answered by their buttons.  Keys and typed characters go to
// the field, as the keyboard sends them.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <optional>

#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/line_dialogs.h"
#include "dispensing/tform29.h"

namespace testsupport::counter {

// The queued handlers run (the Enter a hand-back asks for, a question's answer).
inline void Settle() {
  for (int round = 0; round < 5; ++round) QApplication::processEvents(QEventLoop::AllEvents);
}

inline void Key(QWidget* to, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QApplication::setActiveWindow(to->window());
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(to, &press);
  Settle();
}
inline void Enter(QWidget* to) { Key(to, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")); }

// Text typed into a field, a character at a time, after a click in it.
inline void Type(QLineEdit* field, const QString& text) {
  QApplication::setActiveWindow(field->window());
  field->setFocus();
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
  }
  Settle();
}

// How a line goes in once its count is typed.
enum class AddBy { kEnter, kInsured, kFree };

// The questions of the line entry and the messages on screen answered, each by the button a
// dispenser would press: the coverage question by «بيمه اي حساب گردد» when `insure`, else by
// «آزادحساب گردد»; a ceiling's by «ادامه»; a message by its first button.  Returns the
// sentences of the messages.
inline QStringList AnswerQuestions(bool insure) {
  QStringList said;
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    if (Form33 && Form33->isVisible()) {
      (insure ? Form33->BitBtn1 : Form33->BitBtn2)->click();
      any = true;
    } else if (Form34 && Form34->isVisible()) {
      Form34->BitBtn1->click();
      any = true;
    } else if (Form92 && Form92->isVisible()) {
      Form92->BitBtn1->click();
      any = true;
    } else if (Form113 && Form113->isVisible()) {
      Form113->Button1->click();
      any = true;
    } else if (Form112 && Form112->isVisible()) {
      Form112->Button1->click();
      any = true;
    } else if (Form36 && Form36->isVisible()) {
      Form36->BitBtn1->click();
      any = true;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        said << m->Label1->text();
        m->BitBtn1->click();
        any = true;
      }
    Settle();
    if (!any) break;
  }
  return said;
}

// The field of the screen that has the keyboard.
inline QWidget* Focused(TForm29* form) {
  QWidget* w = form->focusWidget();
  return w ? w : form;
}

// The header of a new prescription passed with Enter, as the dispenser passes it, until the
// search row opens: a sale type by its quick code when none is chosen, then each field the
// keyboard reaches typed when empty (the serial number, the page, the physician's council
// number, the names) and left by Enter.  False when the search row stays shut.
inline bool OpenLines(TForm29* form, const QString& quickCode, const QString& councilNumber) {
  for (int step = 0; step < 16 && !form->Panel1->isEnabled(); ++step) {
    if (!form->isEnabled()) AnswerQuestions(true);
    QWidget* at = Focused(form);
    if (form->Edit47->text().isEmpty() || at == form->Edit214) {
      if (form->Edit214->text().isEmpty()) Type(form->Edit214, quickCode);
      Enter(form->Edit214);
    } else if (auto* e = qobject_cast<QLineEdit*>(at)) {
      if (e->text().isEmpty()) {
        const QString name = e->objectName();
        Type(e, name == QLatin1String("MaskEdit18")   ? QStringLiteral("1234567891")
                : name == QLatin1String("MaskEdit20") ? councilNumber
                : name == QLatin1String("Edit9")      ? QStringLiteral("سارا")
                : name == QLatin1String("Edit54")     ? QStringLiteral("کريمي")
                                                      : QStringLiteral("1"));
      }
      Enter(e);
    } else {
      Enter(at);
    }
    AnswerQuestions(true);
  }
  return form->Panel1->isEnabled();
}

// The line in hand entered by the key of `by` once its count is typed; the questions
// answered as AnswerQuestions does.  Returns what the screen said.
inline QStringList EnterLine(TForm29* form, AddBy by, bool insure) {
  switch (by) {
    case AddBy::kEnter:
      Enter(form->MaskEdit3);
      break;
    case AddBy::kInsured:
      if (form->Button31->isVisible()) form->Button31->click();
      else Enter(form->MaskEdit3);
      break;
    case AddBy::kFree:
      Key(form->MaskEdit3, Qt::Key_S, Qt::ControlModifier);
      break;
  }
  Settle();
  QStringList said = AnswerQuestions(insure);
  // What was left of the line in hand goes, as the search row's Esc leaves it.
  form->Edit1->clear();
  form->MaskEdit3->clear();
  return said;
}

// A line of the goods item of `code` at `count`: the code typed in the search row's code
// field, Enter to the count, the count typed, then the key of `by`; the questions answered
// as AnswerQuestions does.  Returns what the screen said.
inline QStringList AddLine(TForm29* form, qint64 code, int count, AddBy by, bool insure, const QString& quickCode,
                           const QString& councilNumber) {
  if (!OpenLines(form, quickCode, councilNumber))
    return {QStringLiteral("the search row stays shut, the keyboard in ") + Focused(form)->objectName()};
  form->Edit1->clear();
  Type(form->Edit1, QString::number(code));
  if (form->DBEdit1->text().trimmed() != QString::number(code))
    return {QStringLiteral("goods %1 not found").arg(code)};
  Enter(form->Edit1);
  if (!form->MaskEdit3->hasFocus()) form->MaskEdit3->setFocus();
  form->MaskEdit3->clear();
  Type(form->MaskEdit3, QString::number(count));
  return EnterLine(form, by, insure);
}

// The handed-back prescription's item of `item` (counted round the list) carried into the
// lines as the screen's F1 asks: Tab from the goods search to the items' list, Up or Down to
// the item, Enter (its generic code searched, its count in the count field); where the code
// finds several goods, the one `brand` rows down (counted round the list) chosen and Enter;
// else Enter in the code field; the line entered by the key of `by` (of «آزاد» for an item
// shown in red), the questions answered as AnswerQuestions does.  Returns what the screen
// said.
inline QStringList TakeItem(TForm29* form, int item, int brand, AddBy by, bool insure, const QString& quickCode,
                            const QString& councilNumber) {
  db::Dataset* items = form->ADOQuery100;
  if (!form->Panel73->isVisible() || !items->isOpen() || items->isEmpty()) return {QStringLiteral("no items shown")};
  if (!OpenLines(form, quickCode, councilNumber))
    return {QStringLiteral("the search row stays shut, the keyboard in ") + Focused(form)->objectName()};
  form->Edit7->clear();
  form->Edit7->setFocus();
  Key(form->Edit7, Qt::Key_Tab);
  if (Focused(form) != form->DBGrid27)
    return {QStringLiteral("Tab leaves the keyboard in ") + Focused(form)->objectName()};
  const int wanted = item % items->recordCount();
  for (int step = 0; step < items->recordCount() && items->recNo() != wanted; ++step)
    Key(form->DBGrid27, items->recNo() < wanted ? Qt::Key_Down : Qt::Key_Up);
  const QString shown = items->text(QStringLiteral("ADRES4")).trimmed();
  // An item the list shows in red (not covered, or not to be delivered) goes outside
  // insurance, by «آزاد».
  const QString state = items->text(QStringLiteral("ADRES7")).trimmed();
  if (state == QLatin1String("1") || state == QLatin1String("2")) by = AddBy::kFree;
  Enter(form->DBGrid27);
  QWidget* at = Focused(form);
  if (at == form->DBGrid1) {
    for (int i = 0; i < brand % std::max(1, form->ADOQuery1->recordCount()); ++i) Key(form->DBGrid1, Qt::Key_Down);
    Enter(form->DBGrid1);
  } else if (at == form->Edit7 || at == form->Edit1) {
    Enter(at);
  } else {
    return {QStringLiteral("the item not taken, the keyboard in ") + at->objectName()};
  }
  if (form->DBEdit1->text().trimmed().isEmpty()) return {QStringLiteral("no goods of the item's code")};
  if (!form->MaskEdit3->hasFocus())
    return {QStringLiteral("the count not reached, the keyboard in ") + Focused(form)->objectName()};
  if (form->MaskEdit3->text().trimmed().isEmpty()) Type(form->MaskEdit3, shown);
  QStringList said = EnterLine(form, by, insure);
  form->Edit7->clear();
  return said;
}

// The first line of the lines' list whose `column` reads as `holds` says, if any.
inline std::optional<int> FirstLineWhere(TForm29* form, const char* column,
                                         const std::function<bool(const QString&)>& holds) {
  db::Dataset* lines = form->ADOQuery24;
  const int at = lines->isOpen() ? lines->fieldIndex(QLatin1String(column)) : -1;
  if (at < 0) return std::nullopt;
  for (int row = 0, n = lines->recordCount(); row < n; ++row)
    if (holds(lines->valueAt(row, at).toString().trimmed())) return row;
  return std::nullopt;
}

// The line-correction panel opened from the row number, the line of `row` chosen (or the
// first that `prefer` finds, when it finds one), an organisation share typed (the total
// kept, raised to the share when below it) and «ثبت» pressed, the panel closed by its
// «بازگشت».
inline QStringList CorrectLine(TForm29* form, int row, common::Rials organisation,
                               const std::function<std::optional<int>(TForm29*)>& prefer = {}) {
  Enter(form->Edit245);
  if (!form->ADOQuery24->isOpen() || form->ADOQuery24->recordCount() == 0) {
    form->Button160->click();
    return {};
  }
  const std::optional<int> preferred = prefer ? prefer(form) : std::nullopt;
  form->ADOQuery24->moveTo(preferred ? *preferred : row % form->ADOQuery24->recordCount());
  const common::Rials total = std::max(form->ADOQuery24->value(QStringLiteral("SALTOT")).toLongLong(), organisation);
  form->Edit386->setText(QString::number(total));
  form->Edit389->setText(QString::number(organisation));
  form->Edit387->setText(QString::number(total - organisation));
  form->Edit400->clear();
  form->Button163->click();
  Settle();
  QStringList said = AnswerQuestions(false);
  form->Button160->click();
  Settle();
  return said;
}

// The archive's F4 and the registered prescription of `number` chosen in its list (as a
// click on its row): false when the list does not hold it.
inline bool ChooseRegistered(TForm29* form, qint64 number, QStringList* said) {
  form->pressKey(Qt::Key_F4);
  Settle();
  *said << AnswerQuestions(false);
  db::Dataset* list = form->Panel8->ADOQuery9;
  if (form->Panel8->isHidden() || !list->isOpen()) return false;
  bool found = false;
  for (int row = 0; row < list->recordCount() && !found; ++row) {
    list->moveTo(row);
    found = list->value(QStringLiteral("NUMFA")).toLongLong() == number;
  }
  return found;
}

// The archive's F4, the registered prescription of `number` chosen, and F7: true when the
// screen holds it for correction.
inline bool OpenCorrection(TForm29* form, qint64 number, QStringList* said) {
  if (!ChooseRegistered(form, number, said)) return false;
  form->pressKey(Qt::Key_F7);
  Settle();
  *said << AnswerQuestions(false);
  return form->archiveMode() == TForm29::ArchiveMode::kEdit;
}

// The line of `row` chosen in the lines' list, as a click on it does.
inline bool ChooseLine(TForm29* form, int row) {
  if (!form->ADOQuery24->isOpen() || form->ADOQuery24->recordCount() == 0) return false;
  form->ADOQuery24->moveTo(row % form->ADOQuery24->recordCount());
  return true;
}

// The chosen line's count changed: Enter on the line (or F11) opens the count edit, the count
// typed and Enter.
inline QStringList ChangeCount(TForm29* form, const QString& count, bool byF11 = false) {
  if (byF11) {
    form->pressKey(Qt::Key_F11);
    Settle();
  } else {
    Enter(form->DBGrid2);
  }
  if (!form->Panel61->isVisible()) return {QStringLiteral("no count edit")};
  form->Edit286->clear();
  Type(form->Edit286, count);
  Enter(form->Edit286);
  QStringList said = AnswerQuestions(true);
  // A count refused leaves the count edit open: its F9 gives it up.
  if (form->Panel61->isVisible()) {
    form->pressKey(Qt::Key_F9);
    said << AnswerQuestions(false);
  }
  return said;
}

// The chosen line deleted: F3 for the deletion, the line chosen again, F1.
inline QStringList DeleteLine(TForm29* form, int row) {
  form->pressKey(Qt::Key_F3);
  Settle();
  ChooseLine(form, row);
  form->pressKey(Qt::Key_F1);
  Settle();
  return AnswerQuestions(false);
}

// F1 on the correction; when it is refused, F9 leaves it (its question answered «بله»), and
// F9 leaves the archive for the dispensing screen.  What the screen said.
inline QStringList FinishCorrection(TForm29* form) {
  QStringList said;
  if (form->archiveMode() == TForm29::ArchiveMode::kEdit) {
    form->pressKey(Qt::Key_F1);
    Settle();
    said << AnswerQuestions(false);
  }
  for (int step = 0; step < 4 && form->archiveMode() != TForm29::ArchiveMode::kDispensing; ++step) {
    form->pressKey(Qt::Key_F9);
    Settle();
    said << AnswerQuestions(true);
  }
  return said;
}

// The archive's F4, the registered prescription of `number` chosen in its list, F3 and its
// question answered «بله»; F9 back to the dispensing screen.  What the screen said.
inline QStringList DeleteRegistered(TForm29* form, qint64 number) {
  QStringList said;
  if (ChooseRegistered(form, number, &said)) {
    form->pressKey(Qt::Key_F3);
    Settle();
    said << AnswerQuestions(false);
  }
  said << FinishCorrection(form);
  return said;
}

}  // namespace testsupport::counter
