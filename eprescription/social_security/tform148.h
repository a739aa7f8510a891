#pragma once
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/wait_window.h"
#include "dispensing/core/handed_back_prescription.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/client.h"
#include "eprescription/social_security/core/hand_back.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/work_lines.h"

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QTableView;
class QTimer;
namespace common {
class DBGrid;
class FunctionKeys;
}
namespace db {
class Connection;
class Dataset;
}
namespace printing {
class ReportDocument;
}

namespace eprescription::social_security {

class TForm146;
namespace parts {
class LinesModel;
}

// What the screen takes from the dispensing screen when it opens.
struct DispensingContext {
  Owner owner;            // the operator: user id and display name ("Edit8")
  QString saleType;       // "Edit47"
  QString visitDate;      // "MaskEdit33", yyyymmdd
  QString councilNumber;  // "MaskEdit20"
  QString serial;         // "MaskEdit18"
};

// The social-security screen: the operator's lines of the prescription being handled,
// its head, the token, the fetch, paper prescriptions and pack codes.  Opened from the
// dispensing screen; left through its way back.
class TForm148 : public QWidget {
  Q_OBJECT
 public:
  TForm148(db::Connection* conn, Client* client, QWidget* parent = nullptr);
  ~TForm148() override;

  // The dispensing screen's button: shows the screen, the paper key unless the sale is
  // "OTC", and prepares the screen anew a moment later.
  void openFor(const DispensingContext& context);
  // After every token fetch (the dispensing screen shows the token's age).
  std::function<void()> onTokenFetched;
  // The way back (F9).
  std::function<void()> onBack;
  // Where a printed form goes; the default printer when unset.
  std::function<bool(const printing::ReportDocument&, QString* error)> printDocument;
  // Every eligibility answer, for the dispensing screen.
  std::function<void(const dispensing::EligibilityAnswer&)> onEligibility;
  // After the way back: what the dispensing screen takes over.
  std::function<void(const dispensing::HandedBackPrescription&)> onHandBack;

  // Top strip.
  QFrame* Panel3;
  QLabel* Label1;          // says that the screen talks to the simulator
  QLineEdit* Edit2;        // national code
  QLabel* Label39;         // its length
  QLineEdit* Edit24;       // tracking code
  QPushButton* Button50;   // fetch by tracking code
  QPushButton* Button6;    // fetch the lines of the head
  QPushButton* Button24;   // F5 paper prescription
  QPushButton* Button12;   // F8 pack codes
  QPushButton* Button13;   // pack codes, for reactivation
  QPushButton* Button26;   // F9 way back
  // Header.
  QFrame* Panel4;
  QLineEdit *EHeadEprscId, *EdoctorFirstName, *EdoctorLastName, *EdoctorFullName, *dEocId, *EdocSpec, *EprescDate,
      *EpatientFirstName, *EpatientLastName, *EIsSpecialPatient, *EcustName, *ERegStatus, *E_RequestId;
  QPlainTextEdit* mcomments;
  QLineEdit* Edit3;   // mobile
  QLineEdit* Edit20;  // "1" once lines were fetched
  QLineEdit* Edit21;  // booklet serial
  QLineEdit* Edit8;   // "غيربيمه اي"
  // Lines.
  QFrame* Panel5;
  QTableView* DBGrid1;
  QLabel *DBText1, *DBText2, *dbtxtRequiresBarcodeInquiry, *DBText3;
  QLineEdit *DBEdit7, *DBEdit8, *DBEdit6;
  QLineEdit *DBEdit2, *DBEdit12, *DBEdit3, *DBEdit1;  // totals
  QPushButton* DBNavigator1;  // "حذف رديف"
  QLineEdit *DBEdit10, *DBEdit9, *DBEdit5, *DBEdit11;  // DOZ1, FORM1, NAME3, FGH
  // Tool strip.
  QFrame* Panel6;
  QPushButton *Button1, *Button3, *Button32, *Button31, *Button30, *Button14, *Button15, *Button7;
  // Credentials.
  QFrame* Panel1;
  QLineEdit *E_username, *E_Password, *E_SoftwareClientID, *E_SoftwareClientSecret, *Edit1;
  QPushButton* Button2;
  // Pick lists.
  QTableView *DBGrid5, *DBGrid6, *DBGrid7;
  // Goods panel.
  QFrame* Panel16;
  QLineEdit *Edit53, *Edit55;
  QPushButton *Button62, *Button63, *Button70, *Button61;
  // Pack codes.
  QFrame* Panel8;
  QLineEdit *DBEdit4, *Edit6, *Edit7, *E_PrescriptionId, *Edit5;
  QLabel* Label38;
  QPushButton *Button20, *Button21, *Button22, *DBNavigator2;
  QTableView* DBGrid3;
  // Developer panel, beyond the window's right edge: reached only by scrolling the window
  // with WindowScroll, the scroll bar under it.
  QFrame* Panel2;
  QScrollBar* WindowScroll;
  QCheckBox *CheckBoxShowInput, *CheckBoxShowOutput, *CheckBoxTestMode;
  QLineEdit* E_HeadEprscId;
  QLineEdit *E_PatientMobile, *E_HeadId;
  QPlainTextEdit* RE_Log;
  // Test keys: each calls one operation and writes the answer into RE_Log.
  QPushButton *Btn_GetHeadPrescs, *Btn_GetDetailsOfPresc, *Button33, *Button34, *Btn_GetDrugList, *Button49,
      *Button18, *Button19;
  // Removal of "E_RequestId", the patient of "Edit2" (its log also goes to the dispensing
  // screen) and the referral of "E_HeadEprscId" back to the physician (hidden: never
  // offered to the dispenser).  Each key that changes something at the insurer asks first,
  // naming the prescription, and goes through the journal as the screen's own keys do.
  QPushButton *Btn_RemovePresc, *Button35, *Btn_PostReferedPresc;

  // Registration with the insurer.
  QLineEdit* Edit4;    // the patient's one-time code
  QLineEdit* Edit18;   // registration date of the last registration
  QLineEdit* E_TemporarySubmittingCode;  // the code held back for the head on the screen: what F4 sends
  QPushButton *Button9, *Button23, *Button51, *Button17;  // F1, F4, send the one-time code; developer F4
  // The result window.
  QFrame* Panel10;
  QPlainTextEdit* RichEdit1;
  QPushButton *Button38, *Button43;  // "OK", the hand-back
  QPushButton* Button39;             // the hand-back from the top strip
  // Saved registrations and prints.
  QPushButton *Button37, *Button44, *Button45, *Button46, *Button48;  // saved list, A5, roll, A4, text
  QFrame* Panel11;
  QLineEdit *Edit11, *Edit12, *Edit13, *Edit14, *Edit15;  // national code, request id, head id, date, council
  QLineEdit *Edit19, *DBEdit13;  // found, tracking code of the current row
  QPlainTextEdit* DBRichEdit1;   // registration log of the current row
  common::DBGrid *DBGrid8, *DBGrid9;
  QPushButton *Button41, *Button40;  // remove the current saved prescription; back
  QPushButton* Button42;             // reactivation of the current saved code
  // Removal and eligibility.
  QPushButton* Button36;  // remove the registration just made
  QPushButton* Button28;  // F10 eligibility
  QLineEdit* Edit9;       // "1" while the dispensing screen drives the inquiry
  QLabel* Label41;        // the patient's age
  TForm146* Form146;

  QTimer* Timer1;  // preparation after the screen is painted
  QTimer* Timer2;  // the token check after the preparation
  // The token wait window ("توکن"): a token through the token key a moment after it is
  // painted, then it closes.
  common::WaitWindow* Form147;
  // "لطفا صبر کنيد" over the screen while a call to the service runs (fetch, registration,
  // removal, eligibility, barcodes, token): shown and painted before the call, closed
  // after it; keys pressed meanwhile are dropped.
  common::WaitWindow* callWait_ = nullptr;
  void whileCalling(const std::function<void()>& call);

  void Button1Click();   // token
  void Button50Click();  // fetch by tracking code
  void Button6Click();   // fetch the lines
  void Button7Click();   // shares
  void Button15Click();  // totals
  void Button24Click();  // paper prescription
  void Button62Click();  // supplementary goods
  void Button20Click();  // pack code inquiry
  void Button22Click();  // reactivation of the listed code
  void DeleteBarcodeClick();
  void Button9Click();   // F1 registration
  void Button23Click();  // F4 registration in spite of warnings
  void Button51Click();  // send the one-time code
  void Button38Click();  // close the result window
  void Button39Click();  // hand back from the top strip
  void Button43Click();  // hand back from the result window
  void Button26Click();  // the way back
  void searchSaved(int which);  // Enter in one of Edit11 … Edit15
  void printPrescription(const QString& layoutId);
  void Button48Click();  // text summary
  void Button36Click();  // removal of the registration just made, after the question
  void Button41Click();  // removal of the saved prescription, after the question
  void Button42Click();  // reactivation of the saved list's current code
  void Button28Click();  // eligibility

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Closed by the window manager with a registration waiting for its save: asked first.
  void closeEvent(QCloseEvent* e) override;

 private:
  void build();
  void buildHeader();
  void buildLines();
  void buildTools();
  void buildOverlays();
  void buildBarcodePanel();
  void buildDeveloperPanel();
  void log(const QStringList& lines, const CallStatus& s);
  void wireKeys();
  void prepare();  // Timer1
  void Timer2Timer();
  // Which of the operator's lines the grid shows: all of them, or (after the text summary,
  // until the lines are selected again) all but the visit line.
  enum class LinesShown { kAll, kWithoutVisitLine };
  void reopenLines(LinesShown shown = LinesShown::kAll);
  LinesShown linesShown_ = LinesShown::kAll;  // as the list was last read
  void showCurrentLine();
  void clearHeader();
  void showHead(const TPrescHead& h);
  CallSwitches switches() const;
  qint64 currentLine() const;
  void showPickList(QTableView* grid, int which);
  void pickChosen(QTableView* grid);
  void storeUseFields();  // typed use codes and texts, onto the line they were typed for
  void reopenBarcodes();
  void refusal(const CallStatus& s);
  void placeOverlays();
  void buildRegistration();
  WriteBack answerOntoLines(const TPostPrescOut& out, bool accepted);
  // F1's registration once asked what needed asking: the journal's row, the call, the answer.
  // replacing: the applied registration of the head the dispenser agreed to send over.
  void postRegistration(const PostRequest& request, qint64 replacing = -1);
  // headId: the head the registration's journal row claimed.
  void registered(const TPostPrescOut& out, const QString& trackingCode, qint64 journalId, const QString& headId);
  // The registration the insurer held back by its warnings (F4 sends it): kept with its
  // head, shown in E_TemporarySubmittingCode, and forgotten whenever another prescription
  // is fetched or prepared, and once it is sent.
  void holdBack(const QString& head, const QString& temporaryCode);
  void forgetHeldBack();
  void saveRegistration(const AcceptedRegistration& p);
  // The operator's registration the insurer accepted that waits for its save (the journal's,
  // or the one the journal could not take).
  std::optional<AcceptedRegistration> waitingRegistration();
  // On opening: the operator's journal rows still open are offered one after another
  // (finished, released, or left for later), then `done` runs.
  void offerUnfinished(std::vector<journal::Entry> entries, std::function<void()> done);
  void finishEntry(const journal::Entry& e);
  // The request key of the paper prescription this opening shows (the national code
  // typed, the sale's date and booklet serial).
  QString openingPaperKey() const;
  void releaseInquiry(const journal::Entry& e);
  // A release by identifier (the opening's offer, the developer key) told as it ended.
  void showRelease(const ReactivationResult& r);
  bool releaseNotFinished(const ReactivationResult& r);
  bool repeatPendingSave();  // F1, F4: true when a registration waited for its lines and saved copy
  // While a registration waits for its save: says so and returns true.
  bool refusedWhileSavePending();
  // Leaving with a registration waiting for its save: only after the question.
  void askToLeaveWithSavePending();
  void showResultWindow();
  void handBack(HandBackFrom from);
  void wayBack(dispensing::HandedBackPrescription h);
  void buildSavedList();
  void showSavedRow();
  void buildRemovalAndEligibility();
  // The answer goes to the result window, or for the developer key to its log only.
  enum class RemovalReport { kResultWindow, kDeveloperLog };
  void removeRegistration(const QString& requestId, std::optional<qint64> savedRow,
                          RemovalReport report = RemovalReport::kResultWindow);

  // The window's own area (every strip but the developer panel) and the area under it
  // that holds it and, beyond its right edge, the developer panel.
  QWidget* main_ = nullptr;
  QWidget* windowArea_ = nullptr;
  db::Connection* conn_;
  Client* client_;
  DispensingContext context_;
  db::Dataset* lines_;
  parts::LinesModel* linesModel_ = nullptr;
  common::FunctionKeys* keys_ = nullptr;
  bool loadingLine_ = false;
  qint64 shownLine_ = -1;  // the line the fields under the grid show
  std::vector<qint64> sentBarcodes_;  // the pack-code rows sent with the last registration
  std::optional<HeldBackRegistration> heldBack_;
  // A registration the insurer accepted whose answer the journal could not take (the
  // connection was gone): kept here, with its request id shown, until F1 writes it.
  std::optional<AcceptedRegistration> unrecorded_;
  // A paper registration the insurer accepted whose answer the journal could not take: the
  // next F5 writes it instead of sending again.
  std::optional<journal::Entry> unrecordedPaper_;
  // A paper answer of this opening's prescription the operator chose to finish: written
  // once the lines are prepared (before, they are the last opening's).
  QString paperToFinish_;
  QFrame* registrationStrip_ = nullptr;  // registration, eligibility and hand-back keys
  QFrame* savedStrip_ = nullptr;         // the saved list, the prints and the removal
  db::Dataset* saved_ = nullptr;       // the saved list
  db::Dataset* savedCodes_ = nullptr;  // its current row's codes
  bool fillingBarcodes_ = false;  // the code list is being filled, not corrected
};

// The eligibility driver: started by Esc in the dispensing screen's serial number, it
// asks for the patient's eligibility a moment after it is painted (a token first when
// there is none), then closes.
class TForm146 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm146(TForm148* screen, db::Connection* conn);
  void startFor(const QString& nationalCode);
  QLabel* Label1;
  QTimer* Timer1;

 private:
  void Timer1Timer();
  TForm148* screen_;
  db::Connection* conn_;
  QString nationalCode_;
};

}  // namespace eprescription::social_security

namespace eprescription::social_security {
// The developer panel's questions (tests read them).
extern const QString kDeveloperInquiryQuestion;   // %1 the code, %2 the head
extern const QString kDeveloperReleaseQuestion;   // %1 the identifier, %2 the head
extern const QString kDeveloperRemovalQuestion;   // %1 the request id, %2 the head
extern const QString kDeveloperReferralQuestion;  // %1 the head
}  // namespace eprescription::social_security

extern eprescription::social_security::TForm148* Form148;
