#pragma once
#include <QColor>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/wait_window.h"
#include "dispensing/core/handed_back_prescription.h"
#include "dispensing/core/insurer_inquiries.h"
#include "eprescription/insurer/core/delivered.h"
#include "eprescription/insurer/core/line_edit.h"
#include "eprescription/insurer/core/log_summary.h"
#include "eprescription/insurer/core/pack_codes.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/runs.h"
#include "eprescription/insurer/core/searches.h"
#include "eprescription/insurer/core/sessions.h"
#include "eprescription/insurer/portal_window.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTableWidget;
class QPushButton;
class QTimer;
namespace common {
class DBGrid;
struct GridColumn;
class FunctionKeys;
}
namespace printing {
class ReportDocument;
}
namespace db {
class Connection;
class Dataset;
}

namespace eprescription::insurer {

// What the window takes from the dispensing screen at each start.
struct DispensingContext {
  Owner owner;            // the operator ("Edit8")
  QString councilNumber;  // "MaskEdit20"
  QString visitDate;      // "MaskEdit22", "yyyy/mm/dd"
  QString insuredNumber;  // "MaskEdit18", the insured person's national code
};

// The health insurer's prescription window: the settings, the access token and the two
// sessions every later call needs.  Shown by the dispensing screen as a peer window; each
// showing starts it anew a moment later.
class TForm131 : public QWidget {
  Q_OBJECT
 public:
  TForm131(db::Connection* conn, Client* client, QWidget* parent = nullptr);
  ~TForm131() override;

  // Read at each start; an empty context when unset.
  std::function<DispensingContext()> context;
  // The hand-back: what the dispensing screen takes over, then the way back to it.
  std::function<void(const dispensing::HandedBackPrescription&)> onHandBack;
  std::function<void()> onBack;

  QLabel* Label1;     // says that the window talks to the simulator
  QFrame* Panel1;     // header strip
  QLabel* Label35;    // the last service message
  QLineEdit* Edit27;  // national code
  QLineEdit* Edit70;  // tracking code
  QLineEdit* Edit28;  // visit date, eight digits
  QLineEdit* Edit29;  // council number
  QLineEdit* Edit75;  // given name
  QLineEdit* Edit77;  // family name
  QLineEdit* Edit76;  // age
  QLabel* Label82;    // fund
  QLineEdit* Edit40;  // physician's name
  QLineEdit* Edit68;  // SAMAD code
  QPushButton* Button57;   // fetch the electronic prescription
  common::DBGrid* DBGrid1; // the operator's lines
  QFrame* Panel12;         // button strip
  QPushButton* Button43;   // "محاسبات"
  QPushButton* Button56;   // "F1 ثبت نسخه الکترونيک"
  QPushButton* Button4;    // back to the dispensing screen
  QLineEdit *DBEdit9, *DBEdit10, *DBEdit1;  // totals: whole, insured's share, insurer's share
  QFrame* Panel6;          // the confirmation's result
  QLineEdit* Edit19;       // sequence number
  QLineEdit* Edit26;       // tracking code
  QLineEdit* Edit48;       // check code
  QPlainTextEdit* Memo7;   // the insurer's messages
  QPushButton* Button37;   // "ادامه"
  QPushButton* Button78;   // "F1 انتقال به ژولان"
  QPushButton* Button77 = nullptr;  // "انتقال به ژولان" on the line panel: the hand-back itself
  // Test fills of a sample national code and tracking code: Button100 "1" and Button103 "2"
  // on Panel20 (a double click on the age field shows and hides it); Button93, Button98
  // and Button99 hidden under the message memo.
  QFrame* Panel20 = nullptr;
  QPushButton* Button100 = nullptr;
  QPushButton* Button103 = nullptr;
  QPushButton* Button93 = nullptr;
  QPushButton* Button98 = nullptr;
  QPushButton* Button99 = nullptr;
  void fillSample(int which);
  QPushButton* Button79;   // token and user session again
  QPushButton* Button25;   // "مشخصات": shows the settings panel
  QFrame* Panel17;         // progress strip
  QProgressBar* ProgressBar1;
  QFrame* Panel8;          // settings
  QLineEdit *Edit2, *Edit3, *Edit34, *Edit6, *Edit7, *Edit36, *Edit37;
  QLineEdit* Edit35;       // service access code
  QPushButton* Button30;   // "بازگشت" of the settings panel
  QPlainTextEdit* Memo1;   // service memo
  QPlainTextEdit* Memo4;   // citizen summary
  QTimer* Timer1;          // the start, 200 ms after showing
  // The token wait dialog ("توکن"): token, user session and citizen session in turn, each
  // whatever the one before answered.
  common::WaitWindow* Form149;

  // The line panel
  // The current line's shape, frequency and dose, its shares and message, and the buttons
  // beside them; the lines grid's texts, colours, Enter and deletion; the window's keys.
  QFrame* Panel9;
  QComboBox* ComboBox1;    // shape: "T قرص" … stored as its letter in "a1"
  QComboBox* ComboBox2;    // frequency, stored in "b5"
  QComboBox* ComboBox3;    // dose, stored in "a3"; its list follows the line's shape
  QLineEdit* Edit39;       // the line's insured person's share ("CONTOROL2")
  QLineEdit* Edit45;       // the line's insurer's share ("a9")
  QPlainTextEdit* Memo5;   // the line's message ("NAME3", then "a4")
  QPushButton* Button73;   // "Rest": every line of the prescription again
  QLineEdit* Edit62;       // combination filter: the lines whose "b1" starts with it after "محاسبات"
  QLineEdit* Edit63;       // lines of the last checking run
  QLineEdit *Edit59, *Edit60, *Edit66, *Edit67;  // the clicked line: "b5", "TEDADROZE", "SALEINTERNET", "SALE1"
  QFrame* DBNavigator2;    // deletes the current line, asking first
  // Buttons and panels of the paper route, the searches and the authenticity codes that
  // the keys press; null until the areas that build them set them.
  QPushButton* Button44 = nullptr;  // "F1 ثبت نسخه کاغذي"
  QPushButton* Button91 = nullptr;  // "روستايي1": the rural insurance's covered lines zeroed
  void Button91Click();
  QPushButton* Button36 = nullptr;  // paper "F5 شروع"
  QPushButton* Button65 = nullptr;  // electronic "F5 شروع"
  QPushButton* Button53 = nullptr;  // "F4 چاپ نسخه ثبت شده"
  QPushButton* Button40 = nullptr;  // "F3 جستجو"
  QPushButton* Button83 = nullptr;  // "F8 انتقال به نسخه"
  QPushButton* Button41 = nullptr;  // "F9  بازگشت" of the search panel
  QPushButton* Button48 = nullptr;  // "F9 بازکشت" of the authenticity panel
  QPushButton* Button6 = nullptr;   // "shape do 36 1": the paper price run
  QPushButton* Button68 = nullptr;  // the electronic price run
  QFrame* Panel5 = nullptr;         // outside the visible area: the two price runs
  QPushButton* Button80 = nullptr;  // the generic-code run from the current line
  QPushButton* Button102 = nullptr; // the re-check of the lines delivered in part
  QFrame* Panel2 = nullptr;
  QFrame* Panel11 = nullptr;        // search panel
  QFrame* Panel13 = nullptr;        // authenticity panel
  // The paper route's check of an edited line (the rule or the price check).
  PaperChecker paperCheck;
  void buildLinePanel();
  void wireKeys();
  // The lines grid's columns, in order, with their captions.
  static QVector<common::GridColumn> lineColumns();
  // What a cell of the lines grid shows: its text, and its background.
  QString lineCellText(int row, const QString& field);
  QColor lineCellGround(int row, const QString& field);
  // The line panel's boxes: each stores into the grid's current line.
  void storeShape(const QString& text);
  void storeFrequency(const QString& text);
  void storeDose(const QString& text);
  void storeLineBox(LineText which, const QString& value);
  void clearLineBoxes();
  void fillDoses();
  // The current line's shares and message; its values before any edit.
  void showCurrentLine();
  void takeSnapshot();
  void deleteCurrentLine();
  void Button73Click();
  void F4Pressed();
  void F5Pressed();
  void F8Pressed();
  void F9Pressed();
  bool routeIsPaper() const;
  std::optional<LineSnapshot> before_;  // the current line as stored when it became current
  QString combination_;                 // the grid's combination filter, empty for every line
  // End of the line panel

  // The summary and the portal
  // "TEXT" logs the prescription's one-line summary; the portal panel Panel2 (on the line
  // panel) hands the prescription to the social-security portal and marks the lines
  // against what went there (tform131_portal.cpp).
  QPushButton* Button92;   // "TEXT"
  QLabel* Label70;         // the physician's phone and licence, or speciality
  QComboBox* ComboBox17;   // "نام بيمه": the prescription type, none chosen at first
  QLineEdit* Edit1;        // the insured person's mobile number
  QPushButton* Button2;    // "F1 انتقال به سايت تامين اجتماعي"
  // The portal's pages; the browser engine's unless a test brings its own.
  PortalPageMaker portalPages;
  void buildPortalPanel();
  void Button92Click();
  void Button2Click();
  // The grid on its first line, the focus on the count to deliver.
  void gotoFirstDelivery();
  // After the portal's comparison only its columns may be edited in the grid, until a
  // prescription is fetched or viewed, the window starts again or the portal opens again.
  void setCompared(bool on);
  bool compared() const { return compared_; }
  SummaryHeader summaryHeader() const;
  // The grid's columns never edited in place (shown as a text of their own).
  static QStringList columnsShownAsText();
  bool compared_ = false;
  // End of the summary and the portal
  // The paper route, searches, codes and list
  // (tform131_paper.cpp)
  QLineEdit* Edit61 = nullptr;  // the chosen physician's specialty code, sent with the SAMAD request
  QLabel* Label73 = nullptr;    // says the physician's grade was edited on the dispensing screen
  QLabel* Label77 = nullptr;    // the service's text about the new SAMAD code
  // "توکن": the SAMAD request, started by the dispensing screen's physician list.
  common::WaitWindow* Form150 = nullptr;
  // The dispensing screen's grade list ("midwife", "doctor", ...), read at the request.
  std::function<QString()> physicianGrade;
  // After the SAMAD request's message: back to the dispensing screen's goods search.
  std::function<void()> onSamadRequested;
  // How long a run's pause really lasts (tests: none); unset, as the service asks.
  std::function<int(int ms)> runPause;
  // The physician chosen on the dispensing screen: its specialty code kept and the
  // SAMAD request started in Form150.
  void startSamadRequest(const QString& specialtyCode);
  void requestSamadCode();  // "aGeneratePaperSamadCode"
  // The grade list left: Label73 says whether it holds a grade.
  void gradeEdited(const QString& grade);
  // The paper route's buttons shown, the electronic ones hidden.
  void paperMode();
  void Button44Click();  // confirmation of the paper prescription
  void Button36Click();  // the paper run
  void Button65Click();  // the electronic run
  // A checking run goes: the keys that change lines do nothing, F9 stops it.
  bool runGoing() const;
  void stopRun();
  void afterLineDeleted();  // the sums shown recomputed
  // (tform131_list.cpp) The list of delivered prescriptions, over the lines.
  QPushButton* Button20 = nullptr;  // "ليست نسخ"
  QFrame* Panel14 = nullptr;
  QLineEdit *Edit50 = nullptr, *Edit49 = nullptr;  // the period, from and to
  QLineEdit* Edit47 = nullptr;                     // national code, empty for every patient
  QLineEdit *Edit51 = nullptr, *Edit52 = nullptr;  // first row, number of rows
  QTableWidget* DBGrid5 = nullptr;                 // the operator's listed prescriptions
  QPushButton *Button52 = nullptr, *Button58 = nullptr, *Button54 = nullptr, *Button35 = nullptr,
              *Button38 = nullptr;  // retrieve, view, print, withdraw, close
  // Opens the insurer's PDF (the workstation's viewer; tests replace it).
  std::function<void(const QString& path)> openDocument;
  void Button20Click();
  void Button52Click();
  void Button58Click();
  void Button35Click();
  void Button38Click();
  void printDelivered(const QString& checkCode);
  // What a call that brought no answer is told: its message; for an earlier call of unknown
  // outcome (unknown: its journal row), the question whether to set it aside, its default
  // "خير".  after runs once the operator has answered.
  void showUnanswered(qint64 unknown, const QString& message, std::function<void()> after = {});
  // (tform131_search.cpp) The search panel (Panel11) and the substitute code of a line.
  QPushButton* Button81 = nullptr;  // "کدجايگزين"
  QLineEdit* Edit30 = nullptr;      // the generic code searched
  QLabel* Label78 = nullptr;
  QPushButton *Button3 = nullptr, *Button42 = nullptr;  // search by generic code, quick IRC search
  QPlainTextEdit* RichEdit1 = nullptr;                  // the answer as text
  QTableWidget* DBGrid2 = nullptr;                      // the operator's found products
  QLineEdit* Edit65 = nullptr;                          // the count F8 transfers
  QPushButton* Button75 = nullptr;                      // every line deleted, asking first
  QLineEdit* Edit31 = nullptr;                          // an IRC code
  QComboBox* ComboBox5 = nullptr;                       // the combination kind, "G" or "I"
  QComboBox *ComboBox6 = nullptr, *ComboBox7 = nullptr; // the service group and free-line choices of Button76
  QPlainTextEdit* Memo6 = nullptr;                      // the products of the code selected in RichEdit1
  QPushButton *Button27 = nullptr, *Button39 = nullptr, *Button72 = nullptr, *Button74 = nullptr;
  QPushButton* Button76 = nullptr;                      // "انتقال به نسخه": with the choices, panel stays
  void Button27Click();
  void Button39Click();
  void Button72Click();
  void Button74Click();
  void Button76Click();
  void searchSelectedCode();  // Enter in RichEdit1
  void Button40Click();
  void Button3Click();
  void Button42Click();
  void Button83Click();
  void Button75Click();
  void Button41Click();
  void Button81Click();
  // The brand choice of the current line (Panel21) and the accessory lines (Panel16).
  QPushButton* Button104 = nullptr;  // "برند خود را انتخاب کنيد"
  QFrame* Panel21 = nullptr;
  QTableWidget* DBGrid6 = nullptr;   // the insurer's products of the line's generic code
  QTableWidget* DBGrid7 = nullptr;   // the pharmacy's own goods of that code
  QPushButton* Button105 = nullptr;  // "انصراف"
  QPushButton* Button60 = nullptr;   // "افزودن ملحقات"
  QFrame* Panel16 = nullptr;
  QLineEdit* Edit53 = nullptr;       // the accessory's code
  QLineEdit* Edit55 = nullptr;       // its count
  QPushButton *Button63 = nullptr, *Button70 = nullptr;  // distilled water, serum set
  QPushButton* Button62 = nullptr;   // "ثبت کالا"
  QPushButton* Button61 = nullptr;   // "بازگشت"
  void Button104Click();
  void chooseBrand();  // Enter or a double click in DBGrid6
  void Button62Click();
  // (tform131_codes.cpp) The authenticity panel (Panel13) of the current line.
  QPushButton* Button46 = nullptr;  // "ثيت کد اصالت"
  QLineEdit* DBEdit7 = nullptr;     // the line's drug name
  QLineEdit* Edit44 = nullptr;      // the scanned code
  QLineEdit* Edit43 = nullptr;      // the packages it covers
  QPushButton* Button47 = nullptr;  // "ثبت"
  QTableWidget* DBGrid4 = nullptr;  // the line's codes
  QPushButton* Button86 = nullptr;  // "فعال سازي بارکد"
  void Button46Click();
  void Button47Click();
  void Button86Click();
  void Button48Click();
  // The prescription printed ("A5 چاپ تجويز", "چاپ تجويز فيش"); tests replace the printer.
  QPushButton *Button96 = nullptr, *Button97 = nullptr;
  std::function<bool(const printing::ReportDocument&, QString* error)> printDocument;
  void printPrescription(const QString& layoutId);
 private:
  void clearTotals();  // the totals strip empty until the lines are summed
  QString specialty_;  // the viewed prescription's physician's speciality, for the prints
  void buildCodesPanel();
  void showPackCodes();
  qint64 codesLine_ = -1;
  std::vector<PackCodeRow> codes_;
  void buildSearchPanel();
  void showFoundProducts();
  void showSearchText(const SearchText& t);
  void showQuickSearch(const SearchText& t);
  std::vector<FoundProduct> found_;
  void buildBrandAndAccessoryPanels();
  qint64 brandLine_ = -1;
  std::vector<FoundProduct> brands_;
  void buildListPanel();
  void showDelivered();
  const DeliveredRow* selectedDelivered() const;
  DeliveredListRequest shownPeriod() const;
  std::vector<DeliveredRow> delivered_;
  void buildPaperRoute();
  // The row chosen in one of the panels' lists (selected, else current); -1 for none.
  static int chosenRow(const QTableWidget* list);
  // fromFirst: the generic-code run from the first line, whatever the grid shows.
  void startRun(RunKind kind, bool fromFirst = false);
  void showTotals(const Totals& t);
  CheckingRun* run_ = nullptr;
 public:
  // End of the paper route, searches, codes and list

  // The service operations; each shows a refusal and returns false.
  bool Button23Click();  // token
  bool Button12Click();  // user session
  bool Button17Click();  // citizen session
  void Button79Click();  // token and user session again
  void Button57Click();  // the fetch by national and tracking code
  void checkCurrentLine();  // Enter on a line
  void Button43Click();  // totals
  void Button56Click();  // confirmation of the covered lines
  void Button78Click();  // the result panel's hand-back: presses Button77, then empties the identity
  bool Button77Click();  // hand-back to the dispensing screen; false when nothing went back
  void Button4Click();   // back
  // F1: the hand-back while the result panel shows, else the confirmation.
  void F1Pressed();
  // The operator's lines read again.
  void reopenLines();
  // The start of the window (Timer1).
  void start();
  // The dispensing screen started a new prescription: nothing of the last patient stays.
  // An open window starts again as just opened; a hidden one starts so when next shown.
  void prescriptionStarted();
  // The settings panel: shown, and closed with its edits locked again.
  void showSettings();
  void closeSettings();
  // The seven settings read into their edits.
  void loadSettings();
  // Whether the window is open (the start sets it; the citizen session then stays here).
  bool open() const { return open_; }
  void setOpen(bool on) { open_ = on; }

  // The service panels: hidden, outside the visible area (tform131_service.cpp).  They
  // carry one button per service operation, the service memos and the two switches that
  // send what goes out and what comes back to the diagnostic log.
  QFrame *Panel4, *Panel7, *Panel10, *Panel15;
  QCheckBox* ShowInput;   // "Show Input"
  QCheckBox* ShowOutput;  // "Show Output"
  QPushButton* Button23;  // "token"
  QPushButton* Button12;  // "user session"
  QPushButton* Button17;  // "citizen session"
  QPushButton* Button7;   // "PartnerInfo": the physician look-up
  QComboBox* ComboBox4;   // physician kind, "پزشک" unless chosen
  QLineEdit* Edit41;      // the partner type the look-up sends
  QPushButton* Button55;  // "fetchPrescriptionInfoByPrintCode": the listing into the memo
  QPushButton* Button84;  // the fetch, pressed by the fetch's wait window
  // The service panels' other operations (tform131_service_calls.cpp); each writes into
  // Memo1 and Label35.
  QPushButton* Button87;  // the current line's check with the check codes of the lines above it
  QPushButton* Button69;  // "DeliverPrescriptionByPrintCode": the covered lines delivered, not confirmed
  QPushButton* Button8;   // "DoGeneratePaperSamadCode"
  QPushButton* Button18;  // "doDeliveredPrescription"
  QPushButton* Button16;  // "doSavePrescription": does nothing
  QPushButton* Button11;  // the search by generic code of Edit30, nothing stored
  QPushButton* Button9;   // the quick IRC search of "ACETACODIN", 10 products
  QPushButton* Button14;  // the quick generic search of "ACETAMINOPHEN", 10 products
  QPushButton* Button10;  // the generic code of the IRC in Edit31
  QPushButton* Button71;  // the family of Edit30
  QPushButton* Button21;  // "FetchSamadCodeListForDeliveredPrescription"
  QPushButton* Button32;  // "_FetchPrescriptionInfoBySamadCode" of E_Samad
  QLineEdit* E_Samad;
  QPushButton* Button45;  // "PrintPrescriptionDeliveredByCheckCode" of Edit48
  QPushButton* Button34;  // "DeletePrescriptionDeliveredByCheckCode" of Edit46
  QLineEdit* Edit46;
  QPushButton* Button15;  // "checkSubscriptionPaper" of a sample item of the IRC in Edit31
  QPushButton* Button51;  // "checkSubscriptionPaperPrice" of that sample's answer
  QPushButton* Button50;  // "checkSubscriptionPaper do": the rule check of every line
  QPushButton* Button28;  // "checkSubscriptionPaperPrice do": the price check of every line
  QPushButton* Button31;  // the product data of every line, from the first, 900 ms apart
  void Button87Click();
  void Button69Click();
  void Button8Click();
  void Button18Click();
  void Button11Click();
  void Button9Click();
  void Button14Click();
  void Button10Click();
  void Button71Click();
  void Button21Click();
  void Button32Click();
  void Button34Click();
  void Button15Click();
  void Button51Click();
  void Button50Click();
  void Button28Click();
  QPushButton* Button19;  // "چاپ نسخه" on the result panel: the listing again
  // The fetch's wait window ("واکشي الکترونيک"): the citizen session and the fetch.
  common::WaitWindow* Form151;
  // The physicians of Edit29 (council number) and Edit28 (visit date) of the kind in
  // ComboBox4, listed into the memo; with the window not open they go to the dispensing
  // screen's list (onPhysiciansFound).
  void Button7Click();
  void Button55Click();
  void Button84Click();
  // The dispensing screen's inquiry: the window's fields of an earlier patient emptied,
  // the settings read, the national code taken and the token wait dialog started.
  void startInquiry(const QString& nationalCode);
  // False at the start; true once a prescription was fetched or handed back.
  bool fetched() const { return fetched_; }
  // With the window not open, the citizen session's patient goes to the dispensing screen.
  std::function<void(const dispensing::HealthInsurerCitizen&)> onCitizenForDispensing;
  std::function<void()> onPhysiciansFound;

 private:
  void buildServicePanels();
  void buildServiceCalls(QGridLayout* into);
  void serviceSearch(const std::function<SearchText()>& search, bool boxOnRefusal);
  // Every line of the owner checked by one of the paper checks, in order; the refusals
  // said together at the end.
  void checkEveryPaperLine(bool price);
  // The last answers the window received, which the service panel's sample checks use.
  TGeneratePaperSamadCodeResult lastSamad_;
  TCheckSubscriptionPaperResult lastRuleCheck_, lastPriceCheck_;
  // The SAMAD request of the physician fields under the dispensing screen's operator, its
  // answer kept and its code (none after a refusal) and refusal shown; nothing when it
  // failed on the way (the operator was told).
  std::optional<SamadResult> askSamadCode();
  // The electronic prescription's keys shown (the paper ones, when they come, hidden here).
  void electronicMode();
  bool fetched_ = false;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void build();
  void lockSettings(bool locked);
  QList<QLineEdit*> settingEdits() const;
  void fail(const QString& message);
  void showCitizen();
  Settings settingsInEdits() const;
  qint64 currentLine() const;  // the grid's line, -1 when none
  CallSwitches switches() const;

  db::Connection* conn_;
  db::Dataset* lines_;
  common::FunctionKeys* keys_;
  Client* client_;
  DispensingContext context_;
  bool open_ = false;
};

}  // namespace eprescription::insurer

extern eprescription::insurer::TForm131* Form131;
