#pragma once
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "common/db_controls.h"
#include "till/core/charge_booking.h"
#include "till/core/collection.h"
#include "till/core/till_choice.h"
#include "till/core/till_list.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace printing {
class ReportDocument;
}
struct CardPaymentRequest;
class CashBookPanel;
class TillReportPanel;
class TillTotalsStrip;

// The till: the day's registered prescriptions waiting for payment, their searches, the
// bookings (cash, non-cash, back to waiting), the collection of several prescriptions
// for one card payment, the card payment itself, the view of one prescription and its
// print.  Every booking is one conditional update of the prescription as the list
// showed it; a prescription changed or booked elsewhere meanwhile is refused and the
// cashier told.
class TForm53 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm53(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm53() override;

  // The list and its searches.
  QLineEdit* MaskEdit41;  // the list's date
  QLineEdit *Edit12, *Edit9, *Edit19, *Edit7, *Edit8, *Edit10;  // time, number, payable, family, name, status
  QLineEdit *Edit2, *Edit11;  // sale type, registering operator
  QLabel *DBText1, *DBText3;  // the current row's sale type and operator
  QLineEdit* Edit4;           // clock
  common::DBGrid* DBGrid3;
  db::Dataset* ADOQuery1;
  common::DBEdit* DBEdit19;   // the note of an edited prescription
  // Options.
  QCheckBox* CheckBox3;  // "چاپ اتوماتيك"
  QCheckBox* CheckBox5;  // after an action the focus goes to the number field
  QCheckBox* CheckBox6;  // "F5 جمع پوز سيستمي"
  QLineEdit* Edit32;     // the collected sum
  QLineEdit* Edit38;     // the last booked amount
  // Collection.
  QWidget* Panel12;
  std::array<QLineEdit*, 5> collected;  // Edit33 .. Edit37
  QPushButton* Button26;  // "غيرنقدي F3"
  QPushButton* Button27;  // "انصراف"
  // Actions.
  QPushButton *Button4, *Button6, *Button18, *Button25, *Button24, *Button13, *Button12, *Button14, *Button1,
      *Button10;
  // The prescription view.
  QWidget* Panel1;
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery4;  // the viewed or printed prescription's lines
  QWidget *PanelInsurance, *PanelPhysician;  // covers of the view
  QPushButton* Button3;
  // Print options.
  QWidget* Panel38;
  QRadioButton *RadioButton4, *RadioButton3;  // "چاپ", "پيش نمايش"
  QRadioButton *RadioButton1, *RadioButton2;  // "انگليسي", "فارسي"
  QPushButton* Button41;
  QTimer* Timer1;
  // The totals, the cash book and the till reports.
  TillTotalsStrip* totals = nullptr;
  CashBookPanel* Panel6 = nullptr;
  TillReportPanel* Panel5 = nullptr;
  QPushButton* Button15 = nullptr;  // " گزارش صندوق"

  // The main window's F6: the focus option as stored, the window shown on today.
  void openFromMainWindow();
  void FormShow();
  void Button4Click();   // received
  void Button6Click();   // not received
  void Button18Click();  // non-cash
  void nonCashKey();     // F4
  void Button26Click();  // the collection booked non-cash (asked first over a charge left not booked)
  void Button27Click();  // the collection cancelled
  void Button25Click();  // card payment
  void Button13Click();  // view
  void Button12Click();  // print
  void Button10Click();  // back

  // Hooks the program installs.
  std::function<void(CardPaymentRequest)> openCardPayment;
  std::function<void()> openSettings;
  std::function<void()> onBack;
  // Prints a document; false with the reason when it could not.
  std::function<bool(const printing::ReportDocument&, QString*)> printDocument;

  const till::Collection& collection() const { return collection_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Action = till::TillAction;
  void buildList();
  void buildActions();
  void buildView();
  // tform53_money.cpp: the totals strip, the cash book and the reports.
  void buildMoney();
  void wireMoneyKeys();
  void clearTotals();
  void applyTillRights();
  void placeMoneyPanels();
  void closeCashBook();
  void wireKeys();
  till::TillSearchTexts texts() const;
  void search(till::TillQuery query);
  void refresh(std::optional<qint64> keepKey = std::nullopt);
  // The card window closed by itself: keys meant for the till are dropped until the till
  // window is active again and its list read anew, so that a key pressed as the card
  // window went away acts on no row (releaseKeysWhenBack ends the hold then).
  void holdKeysAfterCardWindow();
  void releaseKeysWhenBack();
  bool statusActionsAllowed() const;
  void book(Action action, bool fromKey);
  // The booking itself, of the row the cashier chose (asked about when it did not wait).
  // The collection booked non-cash (F3), on these charges left not booked when the
  // cashier said so.
  void bookCollection(const std::vector<till::EarlierCharge>& onCharges);
  void bookRow(Action action, bool fromKey, const till::TillRow& row,
               const std::optional<till::EarlierCharge>& onCharge = std::nullopt);
  void afterAction(bool keepNumber);
  void currentChanged();
  void showCurrentText(QLabel* field, const QString& text);
  // A refusal is told; `then` runs once it is read (at once when the row is taken).
  void addToCollection(const std::optional<till::TillRow>& row, std::function<void()> then = {});
  void showCollection();
  void number9Left();
  void storeFocusOption();
  void focusAfterAction(bool clearNumber);
  void showView();
  void say(const QString& sentence);
  // Prints the prescription of this key with these header values; failures are told.
  void print(const QVariantMap& header, qint64 key);
  QVariantMap printHeader() const;

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  bool keysHeld_ = false;
  // The row the list is on was chosen by the cashier: a move or a click in the list, or a
  // number of five figures typed.  After any booking (cash, non-cash, back to waiting, a
  // collection, a card payment), after a refusal and whenever a search, the opening or an
  // emptied search field reads the list again, the row it lands on is nobody's choice: a
  // booking acts only once a row is chosen, so that a second key pressed for the
  // prescription just booked never books the next one.  Why nothing is chosen decides what
  // the cashier is told.
  bool rowChosen_ = false;
  till::NoChoice unchosenWhy_ = till::NoChoice::kListRead;
  QString lastStored_;  // the booking stored last, in the cashier's words
  bool refuseUnchosenRow();
  void unchoose(till::NoChoice why, const QString& stored = {});
  bool activeAgain_ = false;    // held: the till window was activated since the card window closed
  bool listReadAgain_ = false;  // held: the list was read again since
  till::Collection collection_;
  bool searching_ = false;
};

extern TForm53* Form53;
