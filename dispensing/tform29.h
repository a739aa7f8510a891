#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/archive/core/prescription_edit.h"
#include "dispensing/archive/core/print_choice.h"
#include "dispensing/core/coverage_rules.h"
#include "dispensing/core/dispensing_search.h"
#include "dispensing/core/followup_marks.h"
#include "dispensing/core/handed_back_prescription.h"
#include "dispensing/core/insurer_inquiries.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/line_chain.h"
#include "dispensing/core/line_checks.h"
#include "dispensing/core/line_followups.h"
#include "dispensing/core/line_store.h"
#include "dispensing/core/personnel_lookup.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/header/core/card_charge.h"
#include "dispensing/header/core/physicians.h"
#include "dispensing/header/core/totals.h"
#include "goods/core/goods_handback.h"

class QKeyEvent;
class QPlainTextEdit;
class QTableWidget;
class ArchivePanel;
class InsuranceReportPanel;
class ArchiveReportsPanel;
class SalesChartPanel;
class CoverageListsPanel;
class PrintPanel;
namespace common {
class FunctionKeys;
}
namespace dispensing::archive {
class PrescriptionEditLock;
}
namespace printing {
class ReportDocument;
}
namespace dispensing::header {
struct RegistrationHeader;
}
namespace db {
class Connection;
}

// The dispensing screen: the window in which an outpatient prescription is dispensed.
// One window for the whole run, shown by the main window's F1 entry and hidden by its
// own back button.  Its areas:
//   - the header strips (sale type, booklet, physician, patient) whose fields the line
//     entry reads;
//   - the goods search row Panel1 with the goods grid DBGrid1 over the goods dataset
//     ADOQuery1, whose current row is the goods item of the line being entered;
//   - the line panel Panel3 with the count field MaskEdit3: entering it runs the
//     coverage rules, leaving it prices the line;
//   - the hidden work fields of the line (Panel72) and the coverage display Panel68;
//   - the lines grid DBGrid2 over the operator's rows of the work table "C";
//   - overlay panels (the technical-fee settings Panel24 with the options) and the
//     small price and code dialogs.
// Every control is a member, named as the rest of the program knows it, so that other
// screens and later parts of this one read and write them directly.  The handlers of
// each part live in their own source file: tform29.cpp (frame, show, clock, keys),
// tform29_search.cpp, tform29_pricing.cpp, tform29_prices.cpp, tform29_options.cpp.
class TForm29 : public QWidget, public goods::GoodsScreenCaller {
  Q_OBJECT
 signals:
  // A new prescription started (after F9, Ins or a registration, and when the screen
  // opens): the insurers' and the health record's windows start theirs as just opened.
  // afterRegistration: the prescription before it was registered (F1), not given up.
  void prescriptionStarted(bool afterRegistration);

 public:
  explicit TForm29(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm29() override;

  db::Connection* connection() const { return conn_; }

  // ---- Datasets.
  db::Dataset* ADOQuery1;   // goods ("D"): the latest search result
  db::Dataset* ADOQuery24;  // the operator's lines of "C", in line order

  // ---- Header (the header's own parts complete these strips).
  QFrame* Panel2;          // sale type strip
  QLineEdit* Edit214;      // sale type quick code
  QLineEdit* Edit47;       // sale type name "CNOEFR.NOF" (read-only)
  QLineEdit* Edit249;      // sale type's insurer code "CNOEFR.CODBET" (hidden)
  QLineEdit* Edit63;       // technical-fee payer "CNOEFR.PRDAHK" (hidden)
  QLineEdit* Edit8;        // operator key: the user's display name
  QLineEdit* Edit11;       // clock "hh:mm:ss"
  QLineEdit* Edit12;       // dispensing date "yyyy/mm/dd"
  QLineEdit* Edit146;      // its eight digits
  QLineEdit* Edit28;       // its year
  QLineEdit* Edit338;      // this workstation's computer name (key of "APRIN5")
  QFrame* Panel18;         // booklet strip
  QCheckBox* CheckBox17;   // workstation option beside the insured number ("APRIN5.BNOS")
  QFrame* Panel19;         // physician strip
  QLineEdit* MaskEdit20;   // physician's council number
  QLineEdit* Edit44;       // prescriber's grade ("مامايي", "عمومي", "متخصص", ...)
  QFrame* Panel20;         // patient strip
  QLineEdit* Edit9;        // patient's first name
  QLineEdit* Edit54;       // patient's family name
  QCheckBox* CheckBox4;    // "انتخاب آرايشي-بهداشتي": searches limited to cosmetics
  QLineEdit* Edit223;      // goods-group filter of the searches (hidden)

  // ---- Goods search row.
  QFrame* Panel1;
  QLineEdit* Edit1;        // "کد کامپيوتر"   COD1
  QLineEdit* Edit2;        // "نام تجاري "     NAME1 (debounced)
  QLineEdit* Edit3;        // "شکل "           FORM
  QLineEdit* Edit4;        // "دوز"            DOZ
  QLineEdit* Edit5;        // "نام ژنريک "     NAME2
  QLineEdit* Edit6;        // "نام فارسي "     NAME3
  QLineEdit* Edit7;        // "کداختياري"     COD2, or COD5 after a digit
  QLineEdit* Edit21;       // usable filter ("دارد"), read-only
  QLineEdit* Edit307;      // search by approved price
  QLineEdit* Edit310;      // search by sale price
  common::DBGrid* DBGrid1; // goods grid: 68 pixels collapsed, 515 expanded
  common::DBEdit* DBEdit266;  // SALE of the current goods row (toolbar, read-only)
  QLineEdit* Edit258;      // new sale price (hidden, green)
  QPushButton* Button70;   // "V": approved-price change
  QLineEdit* Edit238;      // new approved price (hidden, over DBEdit64)
  QPushButton* Button71;   // "V": optional-code change
  QLineEdit* Edit242;      // new optional code (hidden, over Edit7)
  QPushButton* Button35;   // "F6": clears the search row
  QCheckBox* CheckBox5;    // after a line, search from the trade name (ticked)
  QCheckBox* CheckBox6;    // after a line, search from the Persian name
  QCheckBox* CheckBox10;   // add a line as soon as its count is accepted (ticked)
  QLineEdit* Edit357;      // barcode text of the trade-name search (hidden)

  // ---- Line panel.
  QFrame* Panel3;
  QLineEdit* MaskEdit3;    // the count
  common::DBEdit* DBEdit1;    // COD1
  common::DBEdit* DBEdit2;    // NAME1
  common::DBEdit* DBEdit3;    // FORM
  common::DBEdit* DBEdit4;    // DOZ
  common::DBEdit* DBEdit64;   // SALE1, the approved price shown on the line
  QLineEdit* Edit19;       // line total
  QLineEdit* Edit26;       // price difference
  QComboBox* ComboBox8;    // similar-drug mark "مشابه دارد" (offered while similar drugs are allowed)
  QLineEdit* Edit322;      // the operator's organisation percentage
  QLineEdit* Edit218;      // count asked for by the prescription
  QPushButton* Button4;    // "ثبت ": adds the line
  QPushButton* Button73;   // "آزاد": the line non-insured (Ctrl+S)
  QPushButton* Button31;   // "بيمه": the line insured
  QLineEdit* Edit56;       // " درخواست کالا    " (red hint)
  QLineEdit* Edit55;       // " سفارش خريد   " (red hint)

  // ---- Goods row fields the rules read (hidden, read-only).
  common::DBEdit *DBEdit13, *DBEdit50, *DBEdit51, *DBEdit52, *DBEdit254, *DBEdit268, *DBEdit269, *DBEdit270;
  common::DBEdit *DBEdit101, *DBEdit102, *DBEdit46;              // K1, K2, K3
  common::DBEdit *DBEdit39, *DBEdit21, *DBEdit40, *DBEdit22;      // SUPDRU, MINDUR, STODRU, MINTOT
  common::DBEdit* DBEdit346;                                      // MASRAF

  // ---- Hidden work fields of the line (Panel72).
  QFrame* Panel72;
  QLineEdit *Edit66, *Edit70, *Edit72, *Edit74, *Edit217;  // mark, unit price, K1, K2, K3
  QLineEdit *Edit260, *Edit261, *Edit336;                  // approved unit price, condition, no list price
  QLineEdit *Edit309, *Edit335;        // override, scratch
  QLineEdit *Edit250, *Edit266;        // the payable's length in characters; "فروش قبل+حال:"
  QLineEdit *Edit29, *Edit30;                              // organisation and insured percentages
  QLineEdit *Edit27, *Edit46, *Edit57, *Edit10, *Edit366;  // approved total, shares, similar amount, non-insured
  QLineEdit *Edit339, *Edit314;                            // similar-drug line, MASRAF copy

  // ---- Coverage display.
  QFrame* Panel68;
  QLineEdit* Edit348;      // health insurer's price
  QLabel* Label299;        // its per-unit amount
  QLineEdit* Edit379;      // percentage of the family formula
  QLineEdit* Edit351;      // social-security coverage percentage
  QLabel* Label303;        // social-security per-unit amount
  QPushButton* Button131;  // "نمايش"
  QPushButton* Button132;  // "پنهان"

  // ---- Lines and the main buttons.
  common::DBGrid* DBGrid2; // the operator's lines
  QFrame* Panel5;
  QPushButton* Button2;    // "F9 بازگشت"
  QPushButton* Button3;    // "F1 ثبت نسخه"
  QPushButton* Button6;    // "F3 حذف رديف"

  // ---- Overlays.
  QFrame* Panel30;         // blocking overlay
  QFrame* Panel71;         // overlay hidden when a search field is entered
  QFrame* Panel24;         // technical-fee settings
  QComboBox* DBComboBox1;  // "CMOSHA.MOSHBH" (shown, never changed)
  QComboBox* DBComboBox2;  // "CANBAR.ANBAR" (shown, never changed)
  QLineEdit *DBEdit318, *DBEdit319, *DBEdit320, *DBEdit321;  // special-patient fees of "CHAGHF"
  QLineEdit* DBEdit216;    // the field after the options on the fee panel

  QTimer* Timer1;          // clock
  QTimer* IdleTm;          // 65 ms pause in typing the trade name
  common::FunctionKeys* ActionList1;

  // ---- State.
  bool BarcodeEnterPending = false;
  qint64 PriceOnEntry = 0;       // the sale price when its field was entered
  qint64 ApprovedOnEntry = 0;    // the approved price when DBEdit64 was entered

  // ---- Frame (tform29.cpp).
  void FormShow();
  void FormPaint();              // rebuilds the operator key
  void Timer1Timer();
  void Edit11Change();           // the clock's text: today's list and the date after midnight
  // Today's list: the registered prescriptions from the working date on.
  db::Dataset* ADOQuery54;
  common::DBGrid* DBGrid9;
  QPushButton* Button84;         // "$": shows or hides today's list
  QPushButton* Button124;        // "-": minimises the application
  QPushButton* Button123;        // "اطلاعات دارويي": the current goods item's monograph
  // The health-record window
  // "سلامت" shows the national health record's window beside this screen, which stays
  // enabled; that window's module sets what it does.
  QPushButton* Button120 = nullptr;
  std::function<void()> openHealthRecord;
  // A sale line whose drug was chosen in that window: asked with the line's fields before
  // the line is written (the window may set the organisation's share the line is to carry),
  // and told once it was written, never for a line refused.
  struct SaleLineFields {
    QString count;         // MaskEdit3
    QString lineAmount;    // Edit19
    QString insuredShare;  // Edit57
    QString orgShare;      // Edit46
    bool freeSale = false; // the sale type (Edit47) is paid wholly by the customer (a free sale or its full return)
    QString cod1;          // DBEdit1: the goods item
    QString cod5;          // DBEdit270: its generic code
    bool nonInsured = false;  // the line's mark (Edit66) is "غيربيمه اي"
  };
  std::function<bool(SaleLineFields&)> healthRecordLineChosen;
  std::function<void(const SaleLineFields&)> healthRecordLineWritten;
  // The line that drug was chosen for ended unwritten: refused (a duplicate, no stock, a
  // line gone, an incomplete one) or abandoned (F6, the prescription reset, the screen
  // closed).  The window's choice ends with it, so that no later line is reported as it.
  std::function<void()> healthRecordLineDropped;
  void dropHealthRecordLine() {
    if (healthRecordLineDropped) healthRecordLineDropped();
  }
  // The drug chosen there into the goods search by generic code (true when goods were
  // found), or by trade name.
  // By name the search runs at once, and the goods items it listed ("COD1") are returned.
  bool searchHealthRecordDrugByCode(const QString& genericCode);
  QStringList searchHealthRecordDrugByName(const QString& tradeName);
  // The patient of that window's header: the sale type by its quick code with the Enter
  // handling queued (none without a code), and the insured number written before that
  // handling and again after it, which empties it for an insured sale type.
  void receiveHealthRecordPatient(const QString& quickCode, const QString& insuredNumber);
  void receiveHealthRecordInsuredNumber(const QString& insuredNumber);
  // End of the health-record window
  void Button124Click();
  void Button123Click();
  void Button84Click();
  void DBGrid9DblClick();
  void refreshTodayList();
  bool todayListFocused() const; // the list's font has its reading colour
  void Button2Click();           // back: discards the prescription being entered
  void Button35Click();          // F6: clears the search row
  bool pressKey(int key);        // a function key as if pressed
  // Ctrl+Z: the goods screen on the current goods item, handing back to this screen
  // (nothing for a user without the price-change right).
  void Action14Execute();
  // The goods screen's hand-back.
  QString goodsReturnCode() const override;
  bool hasCurrentGoods() const override;
  void goodsReturned(const goods::GoodsRecord& row) override;
  void showCaller() override;
  // The operator's lines again, in line order.
  void reopenLines();
  // After every change of the operator's lines: the totals, the technical fee and the
  // amount payable (tform29_totals.cpp).
  void recomputeTotals();

  // ---- Goods search (tform29_search.cpp).
  dispensing::SearchFields searchFields() const;
  void runFieldSearch(dispensing::SearchField field);
  void Edit2Change();
  void IdleTmTimer();
  void tradeNameSearch();
  void nameAnywhereSearch();     // Shift in the trade-name field
  void copyGoodsHints();
  // The goods grid: one row, or expanded over the areas below the search row.
  void setGridExpanded(bool expanded);
  bool goodsGridExpanded() const;
  void DBEdit2Change();
  int searchCount() const { return searchCount_; }

  // ---- Coverage rules and line amounts (tform29_pricing.cpp).
  void MaskEdit3Enter();
  bool MaskEdit3Exit();
  void resetCountColour();       // the count field's colour between lines
  void clearLineMarks();         // colours, order hints and Panel68 of a line never added
  // The one message of a count that is no count; "ادامه" returns to the field (the
  // count field when none is named).
  void reportBadCount(QWidget* back = nullptr);
  // A count refused with its reason; the keyboard goes back to the count (or back).
  void refuseCount(const QString& text, QWidget* back = nullptr);
  void Button131Click();         // coverage display
  void DataSource1DataChange();  // the current goods row changed

  // ---- Price and code changes (tform29_prices.cpp).
  void DBEdit64Change();
  void DBEdit64Enter();
  void DBEdit64Exit();
  void Button70Click();
  void showApprovedPriceQuestion();
  void approvedPriceAnswered(bool yes);
  // Closes the approved price question and its field: the line it was asked for ended.
  void endApprovedPriceQuestion();
  void DBEdit266Enter();
  void Edit258Enter();
  void Edit258Exit();
  void salePriceChosen(bool permanent);
  void Button71Click();
  void showCodeQuestion();
  void codeAnswered(bool yes);

  // ---- Options (tform29_options.cpp).
  void loadOptions();
  void optionBoxEnter(QComboBox* box);
  void optionBoxExit(QComboBox* box);
  void placeSimilarMark();
  void CheckBox17Exit();
  void specialFeeExit(QLineEdit* field);

  // ==== Line entry: adding a line to "C", counts, ceilings, barcodes, the count edit,
  // templates (tform29_lines*.cpp; the dialogs in line_dialogs.h). ====
  db::Dataset* ADOQuery3;    // the line being re-counted (count-edit panel)
  db::Dataset* ADOQuery68;   // templates "Ct1"
  db::Dataset* ADOQuery69;   // the current template's lines "Ct2"
  // Barcode strip, laid over the search row.
  QFrame* Panel13;
  QLineEdit* Edit194;        // the scanned code
  QPushButton* Button17;     // "F12 بدون بارکد"
  QLineEdit *Edit264, *Edit265;  // unit sale / count sale (clicking one selects it)
  common::DBEdit *DBEdit283, *DBEdit284;  // COD5, ARTICL of the current goods row
  QPushButton* Button5;      // "F12 بارکد"
  // Hidden work fields of the follow-up steps.
  QLineEdit *Edit219, *Edit376, *Edit24, *Edit71, *Edit243, *Edit371;
  // Search-row tools.
  QPushButton* Button113;    // "تعدادتبادل"
  QPushButton* Button99;     // "پيش فرض": the templates
  // Count-edit panel.
  QPushButton* Button106;    // "F11 ويرايش تعداد"
  QFrame* Panel61;
  common::DBGrid* DBGrid17;
  common::DBEdit *DBEdit329, *DBEdit330, *DBEdit331, *DBEdit376;  // NAME1, COD1, NAMBER, SALE1
  QLineEdit *Edit286, *Edit372;  // new count, new insured price
  QPushButton *Button105, *Button114, *Button107;
  QFrame* Panel67;           // moving the last line
  QLineEdit* Edit343;        // the last line's number (read-only)
  QLineEdit* Edit344;        // the line number it moves to
  QPushButton* Button128;    // "آخرين رديف به رديف مقابل منتقل گردد"
  void Button128Click();
  // Template panel.
  QFrame* Panel59;
  common::DBGrid *DBGrid15, *DBGrid16;
  QPushButton *Button102, *Button103, *Button104;
  QFrame* Panel60;
  QLineEdit *Edit282, *Edit283, *Edit284;
  QPushButton *Button100, *Button101;

  // What the add button's last write left for the rial-ceiling dialog, and the modes of
  // the line entry.  Everything of the line being entered is in line_ (dispensing::LineChain).
  struct LineEntryState {
    qint64 lastRid = 0;            // the line just written (appended or rewritten)
    QString lastCod1, lastCount;   // its goods code and count
    QString lastUnitPrice;         // its approved unit price
    dispensing::AddLineStatus lastStatus = dispensing::AddLineStatus::Incomplete;
    bool templateRunning = false;
    qint64 ceilingRid = 0;         // the line the rial-ceiling dialog is about
    bool unitSale = true;          // barcode mode: each scan adds a line of 1
    // The handed-back item (its line at the insurer) the count last priced the line from.
    qint64 pricedItemKey = 0;
  } lineState;
  // The line being entered: made by its first step, dropped once it is added or abandoned.
  std::optional<dispensing::LineChain> line_;
  dispensing::LineChain& line();
  void dropLine();

  void wireLineEntry();
  void Button4Click();           // "ثبت ": adds (or rewrites) the line
  // Asks before a line of goods without a price goes in ("خير" the default); "بله" adds it.
  void askToSellForNothing();
  bool lineEntryEvent(QObject* watched, QEvent* event);
  void MaskEdit3Change();        // the count ceiling
  void countFieldEnter();        // Enter in the count field: the full checks
  dispensing::CheckAction runShortChecks(dispensing::ShortEntry entry);
  void insureAndAdd();           // "بيمه"
  void freeAndAdd();             // "آزاد"
  void coverageAnswered(bool insured);  // Form33
  void priceRefusalClosed();     // Form92
  // A question of the line entry closed from outside (Alt+F4, the window manager) is left
  // unanswered: nothing is added, the screen takes keys again and the count has the focus.
  void lineQuestionUnanswered();
  // Form36 closed unanswered: a line just added goes, as by "انصراف"; a line the count edit
  // rewrote stays as rewritten (the prescription had it before).
  void rialCeilingUnanswered();
  void duplicateClosed();        // Form34
  void countCeilingContinue();   // Form112 "ادامه"
  void countCeilingSplit();      // Form112 "مازاد غير بيمه اي حساب گردد"
  void rialCeilingContinue();    // Form36 "ادامه"
  void rialCeilingCancel();      // Form36 "انصراف"
  void rialCeilingSplit();       // Form36 "مازاد غير بيمه اي ثبت گردد"
  void Button5Click();
  void Action12Execute();        // F12
  void Button17Click();
  void selectBarcodeMode(bool unitSale);
  bool unitSaleMode() const;
  void scanBarcode();            // Enter in Edit194
  void Button113Click();         // exchange count
  QPushButton* Button97;     // "F7 مشابه": the line added as a similar drug
  QPushButton* Button145;    // "!": the selected line added again as non-insured
  QLineEdit *Edit254, *Edit255, *Edit256;  // hidden: "1" in the first empty one per line made non-insured
  void Button97Click();
  void Action8Execute();         // F7
  void Button145Click();
  void markNonInsured();         // "1" into the first empty of Edit254..Edit256
  // The font colour of a row of the lines grid (invalid: the grid's own).
  QColor linesGridColour(int row) const;
  void priceSearch(QLineEdit* field);
  void Button106Click();         // opens the count edit
  void Button105Click();
  void Button114Click();
  void Button107Click();
  void Button99Click();          // opens the templates
  void DataSource69DataChange();
  void enterTemplate();
  void Button100Click();
  void Button101Click();
  void Button102Click();
  void Button103Click();
  void Button104Click();
  void focusAfterLine();         // where the entry starts again after a line
  void resetLineFields();
  dispensing::LineOwner lineOwner() const;
  dispensing::LineDraft lineDraft() const;
  dispensing::LineCheckInput checkInput() const;
  void carryOut(const dispensing::CheckOutcome& outcome);
  void enterCount();             // the count field entered: the coverage rules run once
  bool leaveCount();             // the count field left: the line is priced once (false: it failed)
  void followUps();
  void addCompanion(const dispensing::CompanionStep& companion);
  void finishLineChain();
  void checkRialCeiling();
  bool deletionModeOn() const;
  // ==== end of line entry ====

  // ==== Header, totals and registration (tform29_header.cpp, tform29_header_physician.cpp,
  // tform29_header_fees.cpp, tform29_totals.cpp, tform29_registration.cpp). ====
  // Sale type.
  db::Dataset* ADOQuery14;     // the picker's sale types
  QPushButton* Button22;       // "نوع فروش": the picker
  common::DBGrid* DBGrid6;     // the picker's list
  QLineEdit* Edit251;          // the sale type's insurer number "NUMEB" (hidden)
  QLineEdit* DBEdit328;        // the insured person's percent "S1" (hidden)
  QPushButton* Button26;       // "#": the sale-type panel
  QCheckBox* CheckBox19;       // "اصلاح": correction mode, the lines stay
  QLineEdit* Edit245;          // the prescription's row number
  QPushButton* Button72;       // "رديف ": counts the row number again
  QCheckBox* CheckBox1;        // "انتخاب نام بيمار": the first name follows the sale type
  // Booklet and dates.
  QFrame* Panel33;             // the booklet is covered (no booklet for this sale type)
  QLineEdit* MaskEdit18;       // ":شماره سريال "
  QLineEdit* MaskEdit19;       // ":شماره صفحه"
  QLineEdit* Edit48;           // "شماره محدوديت:": the serial's length limit
  QLabel* Label256;            // the serial's length
  QCheckBox* CheckBox2;        // "كنترل بيمه"
  QCheckBox* CheckBox7;        // the visit date follows the page number
  QComboBox *ComboBox2, *ComboBox3, *ComboBox4;  // visit year, month, day
  QComboBox *ComboBox5, *ComboBox6, *ComboBox7;  // validity year, month, day
  QLineEdit *MaskEdit22, *MaskEdit33;            // visit date "yyyy/mm/dd", "yyyymmdd" (hidden)
  QLineEdit *MaskEdit23, *MaskEdit34;            // validity date (hidden)
  // Physician.
  QFrame* Panel42;             // the physician is covered
  QLineEdit* MaskEdit21;       // quick code
  QLineEdit *Edit43, *Edit45;  // name, specialty (read-only; Edit44 the group)
  QLineEdit *Edit208, *Edit244;  // specialty code, last confirmed council number (hidden)
  QLineEdit* Edit241;          // written before the council number
  QPushButton* Button30;       // "ويرايش"
  QPushButton* Button49;       // "N": the name search
  QFrame* Panel14;
  QLineEdit* Edit216;          // the name search's text
  db::Dataset* ADOQuery16;     // physicians found
  common::DBGrid* DBGrid10;
  QCheckBox* CheckBox8;        // "Save": the last physician again
  QCheckBox* CheckBox9;        // the quick code instead of the council number
  // Physician register entry.
  QLineEdit* DBEdit45;         // name of the physician being added or corrected
  QPushButton* Button48;       // "تخصص پزشك"
  QLineEdit *Edit209, *Edit210, *Edit211;  // specialty, its group, its code
  QLineEdit *Edit201, *Edit202;            // quick code and council number being corrected
  db::Dataset* ADOQuery39;     // specialties
  common::DBGrid* DBGrid8;
  std::optional<dispensing::header::Physician> PhysicianShown;  // the physician being corrected, as shown
  // Totals strip.
  QFrame* Panel4;
  QLineEdit *Edit68, *MaskEdit6, *MaskEdit1, *MaskEdit2, *MaskEdit24;  // price sum, difference, shares
  QLineEdit *Edit69, *Edit222, *Edit67, *Edit285;  // similar sum, drug sum, outside shares, fee part (hidden)
  QLineEdit* MaskEdit12;       // ":حق فني"
  QLineEdit* Edit17;           // ":جمع کل"
  QLineEdit* MaskEdit7;        // discount
  QLineEdit* Edit383;          // "درصد تخفيف"
  QCheckBox* CheckBox13;       // the fee waived / no ceiling on the OTC fee
  // The small button without caption on the totals strip: the log of the electronic
  // prescriptions' summaries, opened by openSummaryLog (set where the viewer is made).
  QPushButton* Button161 = nullptr;
  std::function<void()> openSummaryLog;
  QLineEdit* MaskEdit13;       // ":قابل پرداخت"
  QLineEdit* Edit325;          // the payable with groups
  QLineEdit* Edit20;           // the largest line number
  QLineEdit* Edit18;           // ":شماره نسخه قبل"
  QLineEdit* Edit263;          // "فروش قبل:"
  // Deletion of a line.
  QPushButton* Button7;        // "F1 ثبت حذف"
  QPushButton* Button8;        // "F9 انصراف از حذف"
  QFrame* Panel12;
  QLineEdit *DBEdit10, *DBEdit103;  // line numbers; red while the deletion mode is on
  // Registration.
  QLineEdit* Edit377;          // payment kind preset on the print panel
  QLineEdit* Edit312;          // the picked clinic admission's shift
  // Fee settings.
  QFrame* Panel22;             // the sale-type panel: access code and its buttons
  QLineEdit* Edit53;           // access code
  QPushButton *Button25, *Button27;  // "حق فني", "بازگشت"
  QPushButton* Button29;       // "بازگشت" of the fee settings
  QPushButton* Button139;      // "حق فني براساس تعداد اقلام"
  QFrame* Panel69;
  QPushButton* Button140;      // "بازگشت" of the item-count table
  QComboBox* DBComboBox3;      // pharmacy kind
  QLineEdit* Edit304;          // the access code that unlocks "شبکه"
  QPushButton* Button112;      // "شبکه": clears the work rows of users not logged in
  void Edit304Change();
  void Button112Click();
  std::vector<std::pair<QLineEdit*, int>> FeeFields;  // edit and its FeeSetting

  // The totals the strip shows; empty while none were computed.  Registration computes
  // its own from the lines.
  std::optional<dispensing::header::Totals> ShownTotals;
  std::optional<common::Rials> ShownPayable;
  // Told when the fee-settings panel closes: the pharmacy kind and the day hours
  // ("DRGSTO", "ASSAAT", "TASAAT") as stored, for the main window's night-flag clock.
  std::function<void(const QString& kind, const QString& dayFrom, const QString& dayTo)> OnFeeSettingsClosed;

  void buildHeaderTotals();
  void buildPhysicianStrip();
  void buildTotalsStrip();
  void buildFeeSettings();
  void wirePhysician();
  void wireTotals();
  void wireFeeSettings();
  void wireHeaderKeys();
  // Sale type.
  void headerReset(bool fromPicker);
  void Edit214Enter();
  void Edit214Change();
  bool Edit214KeyPress(int key);
  void Edit214Exit();
  void Button22Click();
  void pickSaleType();
  // While an insurer's prescription is handed back to the counter: the prescription that a
  // sale of saleType would not sell (std::nullopt when none is in hand, or saleType is of
  // its insurer), and the question before a quick code or a pick of such a sale type gives
  // it up ("خير" the default, kept runs after it; "بله" starts a new prescription with
  // quickCode).
  std::optional<dispensing::PrescriptionInHand> handBackGivenUpBy(const QString& saleType);
  void askBeforeGivingUpHandBack(const QString& saleType, const QString& quickCode, std::function<void()> kept);
  // Enter on a quick code that would give the hand-back up: asks, true while it does.
  bool quickCodeGivesUpHandBack();
  // Whether an insurer's prescription is handed back and neither sold nor given up.
  bool handBackInHand();
  void Edit47Exit();
  // A key in the sale-type field ("Edit47"): Esc and Enter with an empty name go to the
  // quick code; other keys lay the header out by the name's category (an insured return
  // as a free prescription, and at Enter as an insured sale).  True when it took the key.
  bool Edit47KeyPress(int key, bool typed);
  // Lays the header out by the sale type's category; layout, when given, is the category
  // to use (0 counter sale, 1 free prescription, 2 insured) instead of the name's own.
  void applyGroupRules(bool fromQuickCode, int layout = -1);
  void Button72Click();        // the row number
  void searchFocus();          // the goods search field the header hands over to
  bool barcodeStripShown() const;  // the line entry's barcode strip is on the screen
  void focusBarcodeField();
  // Booklet, patient, dates.
  void MaskEdit18Change();
  void MaskEdit18Enter();
  void MaskEdit18KeyPress();
  void MaskEdit19KeyPress();
  void Edit54KeyPress();
  void Edit12Change();
  void datePartExit(QComboBox* part);
  void setHeaderDates(const QString& dispensingDate);
  // Physician.
  void physicianLookup(const QString& councilNumber);
  void MaskEdit20Change();
  void MaskEdit20KeyPress();
  void MaskEdit20Enter();
  void MaskEdit20Exit();
  // The first booklet field still empty (nullptr when all hold text or there is no booklet).
  QWidget* firstEmptyBookletField() const;
  void MaskEdit21Change();
  void MaskEdit21KeyPress();
  void Edit216Change();
  void physicianAfterDates();
  void openPhysicianEntry();
  void Button30Click();
  void Button48Click();
  void specialtyChosen();
  // The specialty list of the physician entry closes with the entry.
  void closeSpecialtyList();
  void Edit209KeyPress();      // stores the physician
  void confirmPhysician(const QString& councilNumber, bool fromQuickCode);
  // Totals.
  dispensing::header::TotalsInput totalsInput(bool* ok);
  // registered: the amounts are a registered prescription's, shown as kept.
  void showTotals(bool registered = false);
  // "فروش قبل+حال:" (Edit266): the previous sale and this prescription's payable, after
  // every change of the payable; empty without either.
  void showRunningAmount();
  void MaskEdit7Exit();
  void Edit383KeyPress(bool enter);
  void MaskEdit13Change();
  // Deletion of a line.
  void Button6Click();
  void Button7Click();
  void Button8Click();
  bool lineDeletionMode() const;
  // Registration.
  void Button3Click();
  void afterRegistration(qint64 number, common::Rials payable);
  // The refusal of a negative payable (Form106), by the registration, the registration
  // of a correction and the prints: "بازگشت" gives the screen back.
  void refuseNegativePayable();
  // Function keys.
  void dispatchF1();
  void dispatchF3();
  void dispatchF9();
  void Action13Execute();      // Ins: a new prescription
  // Fee settings.
  void Button25Click();
  void Button29Click();
  // Closes the fee settings (Panel24 and the item-count table): the access code is typed
  // again; the pharmacy kind stored there takes effect.
  void closeFeeSettings();
  // Settles the field of the panel that has the keyboard (common::SettleFocusedField);
  // false when it was refused.
  bool settleFeeField(QWidget* panel);
  void feeFieldExit(QLineEdit* field);
  void Button139Click();
  // ==== end of header, totals and registration ====

  // ==== Header keys, the prescription images and the insurers' screens
  // (tform29_header_keys.cpp). ====
  QPushButton* Button115;      // "NOS": shows or hides the prescription images
  QFrame* Panel62;             // the prescription images (shown while digital prescriptions are on)
  QRadioButton *RadioButton15, *RadioButton16, *RadioButton17;  // "نسخه اول", "نسخه دوم", "نسخه سوم"
  QLabel *Image2, *Image3, *Image4;  // the three pictures (loaded by the clinic admissions)
  QPushButton* Button116;      // "XML": the claims XML window
  QPushButton* Button126;      // "خدمات الکترونيک": the health insurer's screen (Ctrl+W)
  void buildHeaderKeys();
  void wireHeaderKeyMoves();
  void Edit47DblClick();       // the confirmation variant of the sale type
  void namesFirstFocus();      // the first name next, for the pharmacies that ask it
  bool datePartArrow(QComboBox* part, int key);  // true when the arrow moved the focus
  void DBGrid10Pick();         // the current physician of the name search taken
  void DBGrid10Exit();
  void MaskEdit21Enter();
  bool digitalPrescriptionsOn() const;  // the main window's "نسخه ديجيتال" is shown
  void showImagePanelForDigitalPrescriptions();
  void clearPrescriptionImages();
  void Button115Click();
  void showPrescriptionImage(int which);  // 0, 1, 2: the first, second, third picture
  void Button116Click();
  void Button126Click();
  // The health insurer's screen, filled by that screen's module; while unset, its key, the
  // quick code "77" and Esc in the serial and council numbers open nothing.
  std::function<void(const dispensing::HealthInsurerInquiry&)> startHealthInsurerInquiry;
  std::function<void(const dispensing::PhysicianLookupRequest&)> lookUpHealthInsurerPhysicians;
  // The patient the health insurer's inquiry found: the booklet validity into the validity
  // date, the names, and the citizen summary shown in the physician panel; the focus goes
  // on to the serial number.
  void receiveHealthInsurerCitizen(const dispensing::HealthInsurerCitizen& c);
  QLineEdit* Edit369 = nullptr;  // the midwife's mark in a council number (hidden, "م-")
  // The physicians the health insurer's look-up found ("Panel71"): the owner's "insurer_physician"
  // rows, which that screen writes, the grade it sends with a paper prescription's code
  // request and the citizen summary it writes into "Memo2".
  db::Dataset* ADOQuery97 = nullptr;
  common::DBGrid* DBGrid26 = nullptr;
  QComboBox* ComboBox17 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  void buildPhysicianListPanel();
  // Opens the list on the owner's rows and shows it, focused.
  void showHealthInsurerPhysicians();
  // The physician picked: Enter or a double click in the list asks for the code, a key in
  // the grade list does not (the goods search goes on).
  struct PhysicianChoice {
    QString contractingPartyId;  // "TAKNOS"
    bool requestCode = false;
  };
  std::function<void(const PhysicianChoice&)> onHealthInsurerPhysicianChosen;
  std::function<void(const QString& grade)> onPhysicianGradeLeft;
  void choosePhysician(bool requestCode);
  // The social-security screen and its token's age (tform29_social_security.cpp).
  QPushButton* Button147 = nullptr;  // "تامين الکترونيک" (Ctrl+D)
  QTimer* Timer4 = nullptr;          // runs while the social-security token is fresh
  QLabel* Label293 = nullptr;        // the token's age in units of 590 ms
  // What the social-security screen takes from this screen when it opens.
  struct SocialSecurityOpening {
    dispensing::LineOwner owner;
    QString saleType, visitDate, councilNumber, serial;
  };
  std::function<void(const SocialSecurityOpening&)> openSocialSecurity;
  // The token's age in units, or -1 without a fresh token.
  std::function<int()> socialSecurityTokenAge;
  void Button147Click();
  void Timer4Timer();
  // After every token fetch: the age restarts, or stops without a fresh token, and the
  // eligibility result ("Panel74") hides; the eligibility driver shows it again with its answer.
  void showSocialSecurityTokenAge();
  void buildSocialSecurityLink();
  // Entering the serial number: the social-security key for its sale types, the health
  // insurer's for the others.
  void electronicServiceKeysBySaleType();
  // The prescription an insurer's screen handed back (tform29_hand_back.cpp): its items
  // from the owner's "PADRES" rows and its identity, taken over by the header.
  QFrame* Panel73 = nullptr;
  db::Dataset* ADOQuery100 = nullptr;  // the owner's "PADRES" rows
  // The row of ADOQuery100 of the goods item in hand (DBEdit1, DBEdit270): the item a line
  // of it is priced and written by, whatever row the list stands on; nothing without one.
  std::optional<int> handedBackItemRow() const;
  // The row of the handed-back item whose line at the insurer is key, when the list holds it.
  std::optional<int> handedBackItemRowOfKey(qint64 key) const;
  // A column of that row as the dataset shows it.
  QString handedBackItemText(int row, const char* column) const;
  common::DBGrid* DBGrid27 = nullptr;
  QLabel *Label286 = nullptr, *Label287 = nullptr, *Label288 = nullptr, *Label289 = nullptr, *Label294 = nullptr,
         *Label298 = nullptr;  // national code, date, council number, request id, organisation share, physician
  QLabel* Label295 = nullptr;  // the insurer's sequence number ("توالي")
  QLabel *DBText7 = nullptr, *DBText8 = nullptr;  // the current item's name and its value beside "سهم ارز"
  QPushButton* Button143 = nullptr;  // "پنهان"
  QPushButton* Button156 = nullptr;  // "آشکار"
  QLineEdit* Edit380 = nullptr;      // "1" from a hand-back until the serial number takes it over
  QLineEdit* Edit381 = nullptr;      // the origin letter of the handed-back lines
  void buildHandBackPanel();
  void receiveHandBack(const dispensing::HandedBackPrescription& h);
  // After a key in the quick code: the panel's national code, council number and names.
  void takeOverHandedBack();
  // Entering the serial number with the continuation flag goes on with Enter.
  void continueHandBackInSerial();
  // An Enter key's handling, queued after the current handlers, in the field that then has
  // the focus (the quick code or the serial number).
  void queueEnter();
  // After a registration (never a refused one): the panel hides and the social-security
  // screen forgets the patient's national code ("Form148.Edit2").
  void handedBackPrescriptionRegistered();
  // ---- clinic admissions (tform29_clinic.cpp): the day's admissions of the clinic's
  // reception, taken into the header with their scanned pages, and the drugs' hand-over
  // mark on their fee rows.
  QCheckBox* CheckBox15 = nullptr;    // "پذيرش مستقيم": entering the serial number opens the admissions
  QFrame* Panel52 = nullptr;          // the admissions panel (hides when the focus leaves it)
  db::Dataset* ADOQuery55 = nullptr;  // the admissions listed
  common::DBGrid* DBGrid11 = nullptr;
  db::Dataset* ADOQuery56 = nullptr;  // the current admission's fee and receipt rows
  common::DBGrid* DBGrid12 = nullptr;
  QLineEdit* Edit275 = nullptr;       // "جستجو / شماره": the queue number
  QLineEdit* Edit308 = nullptr;       // "جستجو / شماره دفترچه بيمه"
  QPushButton* Button87 = nullptr;    // "F5 بروزرساني پذيرش"
  QPushButton* Button88 = nullptr;    // "بازگشت"
  QPushButton* Button93 = nullptr;    // "F1 داروتحويل گرديد"
  QPushButton* Button94 = nullptr;    // "F4 عدم تحويل دارو"
  QCheckBox* CheckBox32 = nullptr;    // "نمايش نسخه پزشک": the preview of the pages
  QFrame* Panel66 = nullptr;          // the preview: three pictures on top of each other
  QLabel *Image6 = nullptr, *Image7 = nullptr, *Image8 = nullptr;
  QRadioButton *RadioButton18 = nullptr, *RadioButton19 = nullptr, *RadioButton20 = nullptr;
  QLineEdit* Edit333 = nullptr;       // the preview's page count ("تعدادنسخه")
  QLineEdit* Edit332 = nullptr;       // the pages found when the admission was taken ("تعداد", on Panel62)
  // Hidden work fields: "A" while an admission is taken; its key, work group and company.
  QLineEdit *Edit268 = nullptr, *Edit274 = nullptr, *Edit311 = nullptr, *Edit313 = nullptr;
  void buildClinicPanel();
  void placeClinicPanel(const QRect& body);
  // The main window's sales link ("لينك داروخانه باپذيرش") is shown: clinic mode.
  bool clinicLinkShown() const;
  // The folder prefix of the prescription images, as the main window's service panel holds it.
  QString prescriptionImageFolder() const;
  // Entering the serial number: the day's admissions when the clinic link is shown and
  // "پذيرش مستقيم" ticked.
  void showDayAdmissions();
  // From the personnel panel ("نمايش پذيرش مستقيم"): the day's admissions by queue
  // number, the last one current; nothing outside clinic mode.
  void openAdmissions();
  bool clinicKey(int key);  // F1, F4, F5 while the panel shows; true when taken
  void takeAdmission();     // Enter or a double click on an admission
  void DataSource56DataChange();
  void Edit275KeyPress();
  void Edit308KeyPress();
  void Button87Click();
  void Button88Click();
  void Button93Click();
  void Button94Click();
  void CheckBox32Click();
  void showPreviewPage(int which);
  std::function<void()> onHandedBackRegistered;
  // The social-security eligibility result ("Panel74").
  QFrame* Panel74 = nullptr;
  QPlainTextEdit* RichEdit1 = nullptr;  // the result text
  QPushButton* Button148 = nullptr;     // "OK"
  QPushButton* Button151 = nullptr;     // "توکن"
  QPushButton* Button150 = nullptr;     // "جستجو در خدمات"
  void receiveEligibility(const dispensing::EligibilityAnswer& a);
  void Button148Click();
  // "جستجو در خدمات": the patient of the serial number goes to the health insurer instead,
  // under the sale type of quick code 11, with a new session for the number.
  void Button150Click();
  // Esc in the serial number: under a social-security sale type the eligibility inquiry
  // for its first ten characters, under any other the health insurer's session for it.
  bool MaskEdit18Escape();
  // Esc in the council number under any other sale type: the health insurer's physician
  // look-up for the serial and council numbers.
  bool MaskEdit20Escape();
  std::function<void(const QString& nationalCode)> startSocialSecurityEligibility;
  std::function<void()> fetchSocialSecurityToken;
  // ==== end of header keys ====
  // The registration's header from the header fields (F1 of a new and of an edited prescription).
  dispensing::header::RegistrationHeader registrationHeader() const;

  // ==== Registered prescriptions: the archive, review, editing and re-registration
  // (tform29_archive.cpp; the panel in dispensing/archive/archive_panel.h). ====
  ArchivePanel* Panel8 = nullptr;      // the archive, over the whole screen
  QPushButton* Button9 = nullptr;      // "جستجو F4"
  QPushButton* Button12 = nullptr;     // "F1 ثبت ويرايش نسخه"
  QPushButton* Button14 = nullptr;     // "F9 بازگشت" of review and edit
  QPushButton* Button134 = nullptr;    // "قبل"
  QPushButton* Button135 = nullptr;    // "بعد"
  // In review and edit, in place of the clock and the working date: the registered
  // prescription's own operator, time and date (read-only).
  QLineEdit* Edit25 = nullptr;
  QLineEdit* Edit22 = nullptr;
  QLineEdit* Edit16 = nullptr;
  QLabel* Label8 = nullptr;            // the number's caption: the previous one's or its own
  // The screen's one mode: dispensing a new prescription, the archive's list over the
  // screen, the review of a registered prescription (read-only) or its correction.  It
  // decides which keys act, which buttons show and where the amounts come from.
  enum class ArchiveMode { kDispensing, kArchive, kReview, kEdit };
  ArchiveMode archiveMode() const { return archiveMode_; }
  bool editingRegistered() const { return archiveMode_ == ArchiveMode::kEdit; }
  bool reviewing() const { return archiveMode_ == ArchiveMode::kReview; }
  // Whether a key of the screen's table acts in the mode: in review only going back,
  // the archive, the prints, the card terminal and the claims panels' own keys.
  bool keyActs(int key) const;
  // The screen closed, or opened again (the main window's F1), in review, in an edit or
  // over the archive: back in the dispensing mode, the hold released and the registered
  // prescription's work rows gone.
  void backToDispensing();
  void buildArchive();
  void showArchivePanel();
  bool archiveKey(int key);  // the archive's and the edit's function keys; true when taken
  void Button9Click();       // F4: the day's prescriptions
  void Button10Click();      // F9 of the archive: a new prescription
  void Button13Click();      // F8: review
  void Button15Click();      // F7: edit (rights checked by the panel)
  void Button12Click();      // F1: re-registration
  void Button14Click();      // F9 of review and edit: back to the archive
  void Button134Click();     // "قبل"
  void Button135Click();     // "بعد"
  bool stepRefused();        // the steps without the edit right: told, nothing opened
  // ==== Card payment from this screen (tform29_card.cpp): Shift+F1 sends the payable of
  // the prescription on the screen to this workstation's card terminal. ====
  // Where the success of a card payment landed: on the prescription it was sent for,
  // still on the screen; on that prescription registered since (by its key); or nowhere,
  // the prescription having been left unregistered.  Never on another prescription.
  struct CardPaidOutcome {
    // kChargedTwice: the screen holds a charge for it already; this one is not held.
    enum class Where { kOnScreen, kRegisteredSince, kGone, kChargedTwice } where = Where::kOnScreen;
    qint64 registeredKey = 0;  // "NUMFA", for kRegisteredSince
  };
  using CardCharge = dispensing::header::CardCharge;
  struct CardHandOff {
    QString amount;            // the payable shown ("MaskEdit13")
    QString registeredDate;    // a registered prescription under review or edit: its date
    QString registeredNumber;  // and number; empty for one being dispensed
    int registeredEditCount = 0;  // its re-registration count ("EDITNO") as the screen loaded it
    // The success of this payment (the charge), for the prescription it was sent for.
    std::function<CardPaidOutcome(const CardCharge&)> paid;
  };
  QPushButton* Button141 = nullptr;  // "Shift+F1 ارسال به پوز" on the print panel
  QPushButton* Button138 = nullptr;  // "set pos" on the print panel
  std::function<void(const CardHandOff&)> sendToCardTerminal;
  std::function<void()> openTerminalChoice;
  // What became of a charge held on the screen, for the record of card payments: the
  // prescription registered with this number (booked: paid by the charge; else it waits
  // at the till), or given up unregistered.
  std::function<void(const CardCharge&, qint64 number, bool booked)> cardChargeRegistered;
  std::function<void(const CardCharge&)> cardChargeGivenUp;
  // The till's stamps of this moment for a prescription paid at the counter (none: the
  // till keeps none).
  std::function<dispensing::header::RegistrationHeader::CounterPayment()> counterPaymentStamp;
  void buildCardHandOff();
  void Button141Click();
  // The prescription on the screen, counted up each time another one takes its place.
  qint64 prescriptionOnScreen() const { return prescriptionOnScreen_; }
  CardPaidOutcome cardPaymentSucceeded(qint64 sentFor, const CardCharge& charge);
  // A charge for the prescription being dispensed holds it until F1 registers it: every
  // key and click on the screen that could change it is refused naming the charge (what
  // still acts: chargeAllows); F9 asks first.
  const std::optional<CardCharge>& heldCharge() const { return heldCharge_; }
  bool chargeAllows(QObject* target, QEvent* event) const;
  // Before the prescription on the screen is given up (F9): with a charge held, asks
  // whether to give it up ("خير" the default) and runs giveUp after "بله"; false when no
  // charge holds it and the caller goes on at once.
  bool askBeforeGivingUpCharge(std::function<void()> giveUp);
  // The program ends with no choice: a held charge is given up at once, recorded as not
  // booked, with no question.
  void giveUpHeldCharge();
  // ==== The claims over the archive (tform29_claims.cpp; the panels in
  // dispensing/claims/): the insurance report panel and the coverage lists. ====
  InsuranceReportPanel* Panel36 = nullptr;  // "سي دي بيمه"
  ArchiveReportsPanel* Panel16 = nullptr;   // "F2 گزارش": the archive's reports
  SalesChartPanel* Panel15 = nullptr;       // "F10 :نمودارسال": the yearly chart
  CoverageListsPanel* Panel49 = nullptr;    // "خارج از تعهدوتعهدات"
  void buildClaims();
  bool claimsKey(int key);   // the claims panels' function keys; true when taken
  // ==== Prints (tform29_prints.cpp; the panel in print_panel.h). ====
  PrintPanel* Panel38 = nullptr;     // the print panel
  QPushButton* Button1 = nullptr;    // " چاپ نسخه Ctrl+P" while dispensing
  QPushButton* Button23 = nullptr;   // the same in review and edit
  QPushButton* Button40 = nullptr;   // "F4" beside Button1: opens the print panel
  QPushButton* Button39 = nullptr;   // "F4" beside Button23
  void buildPrints();
  void showPrintButtons();           // by the mode
  void loadPrintOptions();           // this workstation's stored boxes
  void Button1Click();               // Ctrl+P while dispensing
  void Button23Click();              // Ctrl+P in review and edit
  void Button136Click();             // Ctrl+Q: the prescription text
  void Button162Click();             // F2: the patient's copy alone
  // The prints of a prescription just registered, from what was stored; a failure is
  // told on its own and leaves the registration as it is.
  void printRegistered(qint64 number);
  // Sends one laid-out document to the printer (the default printer unless replaced);
  // false with the Persian reason when it did not print.
  std::function<bool(const printing::ReportDocument&, QString*)> printDocument;
  // Opens a registered prescription for correction at another window's request (the
  // prescription control): back runs once when the correction is registered or
  // abandoned.  False when it did not open (gone, refused, held elsewhere).
  bool openForCorrection(qint64 number, std::function<void()> back);
  std::function<void()> correctionBack_;
  void correctionFinished();
  // ==== Aids of the prescription (tform29_aids.cpp): the tracking code and the share
  // panel, the follow-up marks, the birth date and the customer club, the covered count
  // and the approved price typed on the line. ====
  // Tracking code and share panel, opened from the row number Edit245.
  QFrame *Panel75, *Panel77, *Panel76;
  QLineEdit* Edit385;          // "کد رهگيري"
  QPushButton *Button159, *Button160;  // "Enter ثبت", "انصراف"
  QLineEdit *Edit386, *Edit389, *Edit387, *Edit400, *Edit394;  // line total, organisation, patient, difference, instructions
  QPushButton* Button163;      // "ثبت": the current line corrected
  QLineEdit *Edit399, *Edit391, *Edit393, *Edit388, *Edit392;  // the organisation's parts (hidden)
  QPushButton *Button165, *Button166, *Button168;  // sum of the parts; the two recomputations (hidden)
  QLineEdit *Edit396, *Edit398, *Edit397, *Edit395;  // fee, grand total of the override (hidden)
  QPushButton *Button164, *Button167;  // the prescription-level override, the fee copy (hidden)
  QLabel* Label296;            // the tracking code on the search row (the selected line's "DOZ1")
  QLabel* Label290;            // the selected line's generic code ("D"."COD5")
  QLabel* Label196;            // the selected line's "FORM1"
  // The selected line's details, while a prescription of two lines or more is entered or
  // edited.
  void DataSource25DataChange();
  QString TrackingCode;        // the prescription's tracking code once typed ("": none)
  // Follow-up marks of the current goods item.
  QPushButton* Button77;       // "پيرو"
  QFrame* Panel51;
  QLineEdit *DBEdit273, *DBEdit275, *DBEdit274, *DBEdit276;  // K1, K, K2, COD1
  QPushButton *Button78, *Button81, *Button79, *Button82, *Button80, *Button83;
  std::optional<dispensing::FollowUpMarks> FollowUpMarksRead;  // as read when the panel opened
  // Birth date and the customer club.
  QLineEdit* MaskEdit10;       // "تولد"
  QLabel* Label284;            // the age
  QPushButton* Button133;      // "Ctrl+A باشگاه مشتريان"
  void buildAids();
  void placeAids();
  // A new prescription: no tracking code, no age, the aids' panels hidden.
  void resetAids();
  void Edit245KeyPress();      // Enter or a double click on the row number
  void storeTrackingCode(bool hide);
  void Button160Click();
  void Button163Click();
  void Button164Click();
  void Button165Click();
  void Button166Click();
  void Button167Click();
  void Button168Click();
  void Button77Click();
  void Button80Click();
  void Button83Click();
  bool Edit218KeyPress(QKeyEvent* key);
  bool DBEdit64KeyPress(QKeyEvent* key);
  bool MaskEdit10KeyPress(QKeyEvent* key);
  void Button133Click();

  // ---- Frame (tform29_layout.cpp): the areas in one grid, the panels lying over them.
  void placeOverlays();
  // The panels that lie over the main panel.
  const std::vector<QWidget*>& overlayPanels() const { return overlays_; }
  // The parent of the objects that watch the fields' focus, key and mouse events and call
  // into the screen: the destructor takes them down before the fields.
  QObject* fieldHandlers() const { return fieldHandlers_; }
  // ---- personnel lookup (tform29_personnel.cpp): the employer's personnel by personnel
  // number, opened by a double click on the insured number in clinic mode; a person taken
  // fills the patient's names and insured number.
  QFrame* Panel54 = nullptr;
  QLineEdit* Edit269 = nullptr;         // "شماره دفترچه:": the personnel number
  QTableWidget* DBGrid13 = nullptr;     // the persons under the number, lowest relation first
  QLineEdit* DBEdit302 = nullptr;       // "نسبت:" of the current person
  QLineEdit* Edit273 = nullptr;         // "وضعيت خدمت:" of the first person
  QLineEdit* DBEdit303 = nullptr;       // "نوع استخدام:"
  QLineEdit* DBEdit304 = nullptr;       // "علت خروج ازجمعيت:"
  QLineEdit* Edit277 = nullptr;         // "سن:" of the current person
  QLineEdit* DBEdit354 = nullptr;       // the current person's booklet validity (ExpDate)
  QLineEdit* DBEdit350 = nullptr;       // "مديريت:"
  QLineEdit* DBEdit351 = nullptr;       // "نام مرکز:"
  QLineEdit* DBEdit352 = nullptr;       // "نام شرکت:"
  QLineEdit* DBEdit353 = nullptr;       // "محل خدمت:"
  QPushButton* Button92 = nullptr;      // "نمايش پذيرش مستقيم": the clinic admissions
  // The last look-up: its persons and the first person's words.
  dispensing::PersonnelLookup PersonnelFound;
  void buildPersonnelPanel();
  void MaskEdit18DblClick();
  void Edit269KeyPress(bool enter);
  void DBGrid13DblClick();             // Enter in the list as well
  void personnelRowChanged();
  void takeCurrentPersonnel();         // into the header, the panel hidden
  void Edit48Change();
  void Button92Click();

  // ---- The handed-back prescription's item tools (tform29_prescription_items.cpp): an
  // item into the line entry, its instruction onto a line, the paper reconciliation and
  // the panel's two places.
  QPushButton* Button144 = nullptr;  // "انتخاب": the item by its computer code
  QPushButton* Button149 = nullptr;  // "دستور": the item's instruction onto the selected line
  QPushButton* Button157 = nullptr;  // "مغايرت گيري کاغذي"
  QPushButton* Button146 = nullptr;  // "جابجا"
  QLineEdit* Edit370 = nullptr;      // the panel's place, written from the state: "1" below, "2" at the top
  QLineEdit* Edit382 = nullptr;      // the delivery count the reconciliation passes over ("0")
  bool prescriptionPanelAtTop = false;
  // The insurer's unit price of the item taken while the dispenser chooses among the drugs
  // of its generic code; none otherwise.
  std::optional<QString> handedBackPrice_;
  void wirePrescriptionItems();
  void DBGrid27CellClick();  // the item by its generic code
  void Button144Click();
  void Button149Click();
  void Button157Click();
  void Button146Click();
  void Label286Click();  // the national code into the serial number
  void Label288Click();  // the council number into the physician's

  // Hidden only after what the last action changed is painted: a panel closed as the
  // screen leaves (F9 over «#») would otherwise stay drawn where nothing else paints when
  // the screen opens again.
  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  // Back at the front: the stock-keeping box shows the option as now stored (the hospital
  // screen changes it).
  void changeEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // Closed by the program's own code: a correction's hold goes at once (another
  // workstation may correct or delete the prescription while the screen is away) and the
  // screen waits in the dispensing mode (backToDispensing).  A close by the title bar or
  // the window manager takes leaveScreen instead.
  void closeEvent(QCloseEvent* e) override;
  // The screen's leaving path: with a charge held it asks; the correction's hold goes,
  // the prescription is dropped and the screen is left as its back button leaves it.
  void leaveScreen();

 private:
  void layOut();
  void layHeader();
  void laySearchRow();
  void layLinePanel();
  void layTotals();
  void layButtons();
  void fitToContent();
  QRect areaRect(QWidget* area) const;
  QWidget* goodsGridSlot_ = nullptr;  // the goods grid's place in the search row
  int linesRow_ = 0;                  // the root grid's row of the lines grid
  int expandedGridHeight_ = 515;
  bool gridExpanded_ = false;
  bool placing_ = false;
  QPointer<QWidget> badCountMessage_;
  std::vector<QWidget*> overlays_;
  QString handedBackFirstName_, handedBackLastName_;
  // Which prescription an eligibility inquiry driven from the serial number was asked for
  // (the count of prescriptions started on the screen then): its answer, coming while the
  // operator went on, is for that prescription only.
  quint64 prescriptionsStarted_ = 0;
  std::optional<quint64> eligibilityAskedFor_;
  QObject* fieldHandlers_ = new QObject(this);
  // The hidden work fields of the line as the screen was built, for each new prescription.
  std::vector<std::pair<QLineEdit*, QString>> workFieldsAsBuilt_;
  // The number of the prescription registered last from this screen ("Edit18" shows it
  // between prescriptions; a review shows the reviewed one's own there meanwhile).
  QString lastRegisteredNumber_;
  // The handed-back prescription's panel, its identity and items gone (a new prescription).
  void clearHandBack();

 public:
  // The one start of a new prescription on the counter: the main window's F1 entry, the
  // back key F9, Ins, the registration, the archive's F9, and the screen made ready under
  // the archive.  Every control shows what the screen just opened shows, and the
  // operator's lines and handed-back items are gone; only what lives on between
  // prescriptions stays: the operator's options, today's list, the physician offered by
  // «Save», the previous prescription's number and payable, and (kKept, after a
  // registration) the quick code, whose Enter starts the next one of the same sale type.
  enum class QuickCode { kCleared, kKept };
  void startPrescription(QuickCode quickCode = QuickCode::kCleared);

 private:
  void build();
  void buildHeader();
  void buildSearchRow();
  void buildLinePanel();
  void buildHiddenFields();
  void buildLinesGrid();
  void buildOverlays();
  void wireSearch();
  void wirePricing();
  void wirePrices();
  void wireOptions();
  void wireKeys();
  bool handleKey(QObject* watched, QKeyEvent* key);
  void handleFocus(QObject* watched, bool in);
  bool moveInResult(QObject* watched, QKeyEvent* key);
  bool isSearchField(QObject* watched) const;
  dispensing::CoverageGoods coverageGoods() const;
  void applySearch(const goods::GoodsStatement& statement);
  void bindGoods(common::DBEdit* edit, const char* column);

  // The archive's state between keys: the mode, the prescription being edited (its
  // number and re-registration count as loaded) and its one-editor hold, and whether
  // "قبل"/"بعد" opened it.
  ArchiveMode archiveMode_ = ArchiveMode::kDispensing;
  qint64 editNumber_ = -1;
  int editLoadedNo_ = 0;
  int shownEditNo_ = 0;  // the re-registration count of the prescription reviewed or edited, as loaded
  QString editLoadedHeader_;
  std::unique_ptr<dispensing::archive::PrescriptionEditLock> editLock_;
  bool browsing_ = false;
  // The amounts the prescription under review or correction was registered with; the
  // strip shows them until a line or an amount of a correction changes.
  std::optional<dispensing::archive::RegisteredAmounts> registeredAmounts_;
  bool showingRegisteredAmounts_ = false;
  bool keepsRegisteredAmounts();
  void openArchive();
  void loadRegistered(bool edit);
  void leaveEdit();
  void showOwnStamps(bool shown);
  QString headerFingerprint() const;
  bool unsavedWork() const;
  void askThen(bool ask, const QString& question, std::function<void()> then);
  void setArchiveCaption(ArchiveMode mode);
  void printFromScreen(dispensing::archive::PrintButton button, bool patientCopyOnly);
  // A registered prescription's print from its stored header and lines.
  void printStored(qint64 number, dispensing::archive::PrintButton button, bool patientCopyOnly);
  void finishPrint(const dispensing::archive::PrintChoice& choice, const dispensing::archive::PrintOptions& options,
                   const QVariantMap& header, const QVariantMap& amounts, db::Dataset* lines,
                   bool keepPanelBoxes = false);
  std::unique_ptr<db::Dataset> printLines_;  // the lines the viewer shows
  // The prescription on the screen, and the keys of those registered from it lately (a
  // card payment sent before the registration may be answered after it).
  qint64 prescriptionOnScreen_ = 1;
  std::map<qint64, qint64> registeredFromScreen_;
  void nextPrescriptionOnScreen();
  std::optional<CardCharge> heldCharge_;
  QObject* chargeHold_ = nullptr;  // the keys' and clicks' watch while a charge holds
  void holdCharge(const CardCharge& charge);
  void releaseCharge();
  // The registration of a charged prescription: the charge's record names it.
  void settleHeldCharge(qint64 number, const QString& tillStatus, common::Rials payable);

  db::Connection* conn_;
  int searchCount_ = 0;
  bool painting_ = false;
  bool approvedQuestionOpen_ = false;
  // A key of the sale-type field is laying the header out: the field's own exit, caused
  // by that layout's focus move, does not lay it out again by the name's group.
  bool saleTypeKeyRunning_ = false;
  QString optionSimilar_, optionStock_;  // the stored options as last read
  QString feeColumn(const QLineEdit* field) const;
};

extern TForm29* Form29;
