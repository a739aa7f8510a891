#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "eprescription/healthrecord/core/exchange_message.h"
#include "eprescription/healthrecord/core/exchange_run.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
namespace db {
class Connection;
}

namespace eprescription::healthrecord {

namespace exchange {
class ExchangeRun;
class SecurityLibrary;
}  // namespace exchange

// The health-information exchange window "HIX": the insured prescriptions of a period,
// one JSON message each to the exchange, and how many it accepted.  Made at the
// program's start and kept; the dispensing screen opens it and waits until "بازگشت".
class TForm136 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm136(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm136() override;

  QLabel* Label1;            // the red strip while the ids come from the stand-in library
  QLineEdit* MaskEdit1;      // ":از  تاريخ"
  QLineEdit* MaskEdit2;      // ": تا تاريخ"
  QLineEdit* MaskEdit3;      // ":از ساعت"
  QLineEdit* MaskEdit4;      // ":تا ساعت"
  QCheckBox* CheckBox1;      // also the prescriptions the exchange accepted already
  QPushButton* Button2;      // "باز يابي نسخ"
  QLineEdit* Edit1;          // the number of prescriptions found
  QLabel* Label2;            // how many were left out as accepted already
  QPushButton* Button3;      // "  HIX  انتقال اطلاعات به"
  QProgressBar* ProgressBar1;
  QPlainTextEdit* Memo3;     // the prescriptions not sent, with the reasons
  QPushButton* Button1;      // "بازگشت"
  QPushButton* Button8;      // "باز بيني اطلاعات داروخانه"

  // Settings panel.
  QFrame* Panel1;
  QLineEdit* DBEdit1;        // pharmacy code
  QLineEdit* DBEdit2;        // technical director's council code
  QLineEdit* DBEdit3;        // founder's council code
  QLineEdit* DBEdit4;        // dispenser's national code
  QLineEdit* Edit104;        // access code of the protected part
  QFrame* Panel4;            // the protected part
  QLineEdit* DBEdit5;        // the exchange's address
  QLabel* Label10;           // "شناسه داروخانه" (double click: shows or hides DBEdit6)
  QLineEdit* DBEdit6;        // the pharmacy's identifier
  QPushButton* Button5;      // "a": the defaults
  QPushButton* Button4;      // "بازگشت": keeps the settings

  // Result panel.
  QFrame* Panel2;
  QLabel* Label3;            // what the run came to: "نسخه به سايت انتقال يافت", or why nothing did
  QLineEdit* Edit2;          // accepted count
  QLineEdit* Edit105;        // access code: enlarges the panel to the last answer
  QPlainTextEdit* Memo2;     // the last answer
  QPushButton* Button16;     // "بستن  صفحه"

  // Work panel, hidden: the last message and its file buttons.
  QFrame* Panel3;
  QPlainTextEdit* Memo1;     // the message
  QPushButton* Button6;      // writes the message to a file
  QPushButton* Button7;      // reads a message from a file
  QPushButton* Button9;      // clears the message and the answer

  // Gives the dispensing screen back ("بازگشت").
  std::function<void()> onBack;
  // Tests: the transfer time-out of one message, and a file dialog's answer.
  int transferTimeoutMs = 30000;
  std::function<QString(bool save)> chooseFile;

  void Button1Click();
  void Button2Click();
  void Button3Click();

  const exchange::ExchangeRun* run() const { return run_.get(); }

 protected:
  void showEvent(QShowEvent* e) override;
  // Closed from the title bar or the window manager: as "بازگشت", so that the dispensing
  // screen is never left waiting.
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildSettingsPanel();
  void buildResultPanel();
  void buildWorkPanel();
  void loadSettings();
  void saveSettings();
  void showProtected();
  void enlargeResult();
  // Where the result panel lies: the window's width less its margins, taller with the code.
  QRect resultRegion() const;
  void runEnded(bool stopped);
  // Starts the send run over the retrieved prescriptions.
  // postAgain: the acceptances the operator agreed to have posted again.
  void startRun(const exchange::ExchangeSettings& settings, std::vector<exchange::AcceptedAgain> postAgain);
  void leave();

  db::Connection* conn_;
  std::vector<exchange::ExchangePrescription> found_;
  bool includeAccepted_ = false;  // the tick as it stood at the retrieval
  std::unique_ptr<exchange::SecurityLibrary> library_;
  std::unique_ptr<exchange::ExchangeRun> run_;
  // Acceptances the database refused to write, kept from run to run until written.
  std::vector<exchange::AcceptedReport> unrecorded_;
};

}  // namespace eprescription::healthrecord

extern eprescription::healthrecord::TForm136* Form136;
