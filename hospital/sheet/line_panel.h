#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>
#include <optional>

#include "hospital/sheet/core/line_entry.h"

namespace common {
class DBEdit;
class MessageWindow;
}  // namespace common

namespace hospital {

class TForm38;
struct CurrentGoods;

// "Panel3": the line row of the sheet (line number, goods, count, approved price, amount,
// location, "ثبت ") with the flags row's boxes (side list, return, prescription group,
// automatic registration, "آزاد") and the stock alerts; the line's refusals "Form40",
// "Form43", "Form44", the ceiling warning "Form61" and the approved-price change ("V" over
// the price, "Form86").
class LinePanel : public QFrame {
  Q_OBJECT
 public:
  LinePanel(TForm38* screen, QWidget* parent);

  // The goods fields of the line row show the current goods row (or are emptied).
  void showGoods(const std::optional<CurrentGoods>& goods);
  // "ثبت ": writes the line (or, while the quantity edit is open, rewrites its line);
  // true when a line was written or rewritten.
  bool Button4Click();
  // The count field's Enter rule, also run by the quantity edit and the templates after
  // they put a count into it.
  void countEntered();
  // Empties the line fields (count, amount, price) and the work values.
  void clearLine();
  // Starting, registering or cancelling a sheet: the boxes emptied and enabled (the side
  // list keeps its value when keepSideList), "آزاد" unticked, the location enabled with the
  // last sheet's location ("داروخانه" when it was emptied).
  void resetBoxes(bool keepSideList);
  // The sheet's first line fixes the return flag, side list and location.
  void lockSheetBoxes();
  // A registered sheet's document type, side list and group written into the stored boxes
  // (a side list "غيرجانبي" and a group "عادي" shown empty), and those boxes shown in the
  // places of the sheet's own (on) or hidden again.
  void fillStoredBoxes(const QVariantMap& header);
  void showStoredBoxes(bool on);
  // An edit: the sheet's own boxes take the stored values (the defaults "غيرجانبي", "-"
  // and "عادي" empty) for the lines entered, and stay fixed.
  void takeStoredBoxes(const QVariantMap& header);
  // The line number field's colours in and out of the deletion mode.
  void paintDeletionMode(bool on);
  // "V" above the price: the approved-price field offered over "DBEdit64", starting from
  // the goods' stored approved price.
  void Button102Click();

  QLineEdit* DBEdit10 = nullptr;  // the current line's number
  common::DBEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit64 = nullptr;
  QLineEdit* MaskEdit3 = nullptr;  // the count
  QLineEdit* Edit19 = nullptr;     // the line amount
  QLineEdit* Edit26 = nullptr;     // the approved-price change, over "DBEdit64"
  QPushButton* Button102 = nullptr;
  QComboBox* ComboBox8 = nullptr;  // the dispensing location
  QPushButton* Button4 = nullptr;  // "ثبت "
  // The flags row.
  QComboBox *ComboBox1 = nullptr, *ComboBox12 = nullptr, *ComboBox13 = nullptr;
  QCheckBox *CheckBox4 = nullptr, *CheckBox5 = nullptr;
  // A registered sheet's "MARJOO", "LEISTJ" and "TAKNOS", over "ComboBox12", "ComboBox1"
  // and "ComboBox13".
  QComboBox *DBComboBox3 = nullptr, *DBComboBox1 = nullptr, *DBComboBox4 = nullptr;
  QLineEdit *Edit55 = nullptr, *Edit70 = nullptr;  // the stock alerts
  // The message window now up (null while none is).
  QPointer<common::MessageWindow> dialog;

  // The ceiling warning "Form61" (the count above the goods' prescribing ceiling): the line
  // is not refused.  Its "ادامه" leaves the count for "ثبت " (the line priced and, with the
  // automatic registration, written), or runs goOn when given.
  common::MessageWindow* showCeilingWarning(const CeilingWarning& warning, std::function<void()> goOn = {});

 private:
  // The count field entered (the stock alerts) and left (the line priced and, with the
  // automatic registration, written).
  void countFocused();
  void countLeft(bool backwards = false);
  // The focus moved on from the count to "ثبت " by the program: the count is left once.
  void leaveCountForRegister();
  // The refusal windows of a line not written.
  void showRefusal(const LineResult& result);
  // The approved-price change: the question, its answers, the field hidden again.
  void askPriceChange();
  void storeTypedPrice();
  void closePriceField();

  TForm38* screen_;
  bool leavingCount_ = false;  // the program moves the focus off the count itself
  bool priceBusy_ = false;     // the price field's question is being answered
  QPointer<common::MessageWindow> priceQuestion_;
};

}  // namespace hospital
