#pragma once
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "clinic/core/admissions.h"
#include "clinic/core/fee_rows.h"
#include "clinic/core/patient_files.h"
#include "clinic/core/personnel.h"
#include "clinic/core/referrals.h"
#include "clinic/reception_prints.h"
#include "clinic/core/reception_reports.h"
#include "clinic/core/personnel_search.h"
#include "clinic/core/physician_list.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
class Dataset;
}
namespace printing {
class ReportViewer;
}
class QCheckBox;
class QGridLayout;
class QRadioButton;

namespace clinic {

// The clinic reception: a patient taken from the employer's personnel or typed, admitted
// to a physician with the physician's queue number of the day and the amount received;
// the day's admissions below, with the tools that delete an admission or correct its
// notes under the working-date lock; the personnel card of the person in hand with the
// clinic's booklet record.  Rules live in clinic/core; between two key presses the window
// keeps only what it shows and the state below.
class TForm97 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm97(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm97() override;

  // Shows the window prepared for a new patient: today's working date, the logged-in
  // operator, the locks of the user's job code and the day's admissions.
  void showReception();
  common::FunctionKeys* keys() const { return keys_; }

  // Wired by the program: the manager access code as stored, and what "بازگشت" shows.
  std::function<QString()> accessCode;
  std::function<void()> onBack;

  // The patient in the entry panel, handed to the influenza triage ("آنفلوانزا").
  struct TriageHandOver {
    QString date;          // the working date "yyyy/mm/dd"
    QString personnelNo;   // the booklet number
    QString name, family, relation, age;
    QString operatorText;  // the reception's operator
    QString sex;           // "مرد", "زن" or empty
  };
  // Wired by the program: shows the triage with the patient.
  std::function<void(const TriageHandOver&)> onTriage;
  // The triage hands a personnel number back: it goes into the personnel search field,
  // which takes the focus (Enter there looks it up).
  void takePersonnelNumber(const QString& number);
  // Wired by the program: "E" hands the current admission to the referral letters (or
  // nothing while the day list is empty); the reception disables itself until
  // referralClosed().
  std::function<void(const ReferralPatient&)> onReferral;
  void referralClosed();
  // Wired by the program: "تشکيل وجستجوي پرونده" opens the patient files with the current
  // admission (or none) and the working date.
  std::function<void(const Admission* current, const QString& workingDate)> onPatientFiles;
  // The patient files hand a file back: it fills the entry panel like typed values and the
  // physician code takes the focus.
  void takePatientFile(const PatientFileHandOver& file);

  // ---- Top strip: the personnel card, the working date, the clock, the searches.
  QFrame* Panel1;
  QLineEdit* Edit35;     // service status word
  QLineEdit* DBEdit22;   // reason for leaving
  QLineEdit* Edit4;      // age
  QLineEdit* DBEdit31;   // booklet valid until (PMHALI.TAREKH)
  QPlainTextEdit* DBMemo2;  // booklet remarks (PMHALI.TOZEHAT)
  QPushButton* Button28;    // "ويرايش": the booklet editor
  QLineEdit* Edit45;     // sex word of the person in hand (hidden)
  QLineEdit* MaskEdit3;  // the working date, large
  QLineEdit* Edit2;      // the working date the statements use (hidden)
  QLineEdit* Edit3;      // the clock
  QTimer* Timer1;
  QLineEdit* Edit1;      // personnel search
  QLineEdit* Edit20;     // member search by national code (hidden until asked for)
  // The personnel card's hand-overs.
  QPushButton* Button34;  // "آنفلوانزا"
  QPushButton* Button35;  // "تشکيل وجستجوي پرونده"
  // The health-card controls of the personnel card: no card operation exists, so the two
  // buttons change nothing and the box stays ticked.
  QPushButton* Button33;  // "کارت سلامت"
  QPushButton* Button37;  // "انتقال اطلاعات به کارت"
  QCheckBox* CheckBox1;   // "سيستم آماده دريافت کارت "
  QTableWidget* DBGrid1; // the persons found

  // ---- Entry panel.
  QFrame* Panel4;
  QLineEdit* Edit19;  // file number
  QLineEdit* Edit5;   // booklet number
  QLineEdit* Edit6;   // first name
  QLineEdit* Edit7;   // family name
  QLineEdit* Edit8;   // relation
  QLineEdit* Edit29;  // insurer quick code
  QLineEdit* Edit33;  // "*": a mark before the first name
  QLineEdit* Edit28;  // insurer name
  QLineEdit* Edit31;  // age
  QComboBox* ComboBox1;  // sex
  QLineEdit* Edit12;  // admitting operator
  QLineEdit* Edit25;  // admitting operator's code (F5)
  QLineEdit* Edit34;  // physician code
  QLineEdit* Edit13;  // physician's first name
  QLineEdit* Edit23;  // physician's family name
  QLineEdit* Edit14;  // speciality
  QLineEdit* Edit15;  // amount received
  QLineEdit* Edit16;  // technical fee
  QLineEdit* Edit11;  // queue number
  QLineEdit* Edit9;   // admission date (hidden)
  QLineEdit* Edit10;  // admission time (hidden)
  QLineEdit* Edit18;  // physician's work group
  QLineEdit* Edit32;  // physician's personal code
  QLineEdit* Edit37;  // physician's tariff
  QLineEdit* Edit38;  // speciality code
  QLineEdit* Edit43;  // council number
  QLineEdit* DBEdit27;  // the person's company (hidden)
  QLineEdit* DBEdit10;  // u.family of the logged-in user (hidden)
  QLineEdit* DBEdit11;  // u.name of the logged-in user (hidden)
  QPlainTextEdit* Memo1;  // notes, shown wide by F3
  QPushButton* Button22;  // "D"

  // ---- Buttons of the main panel.
  QPushButton* Button19;  // "F1 ثبت پذيرش"
  QPushButton* physiciansButton;  // "F2 ثبت نام پرسنل"
  QPushButton* notesButton;       // "F3 توضيحات"
  QPushButton* Button18;  // "F4 چاپ شماره "
  QPushButton* Button13;  // "F6 گروه كاري"
  QPushButton* Button14;  // "F7 نمايش دريافت ها"
  QPushButton* Button25;  // "E": the referral letters
  QPushButton* Button7;   // " F8 جستجو"
  QPushButton* backButton;  // "F9 بازگشت"
  QPushButton* Button21;  // "F11 نام بيمه"
  QPushButton* Button20;  // "حذف رديف"

  // ---- The day's admissions and the tools under them.
  QTableWidget* DBGrid4;
  QLineEdit* Edit26;  // rows listed
  QLineEdit* Edit27;  // the working date typed: unlocks deleting and correcting
  QLineEdit* Edit17;  // the manager access code: unlocks deleting a visited admission
  QPushButton* Button9;   // "حذف"
  QPushButton* Button12;  // "ويرايش توضيحات"
  QFrame* DBNavigator3;
  QPlainTextEdit* DBMemo1;  // notes of the admission corrected
  QLineEdit* DBEdit23;      // booklet number of the admission corrected

  // ---- Physician list.
  QFrame* Panel5;
  QLineEdit* Edit22;  // family-name prefix
  QTableWidget* DBGrid3;
  QPushButton* physiciansBackButton;  // "F9 بازگشت"

  // ---- Booklet editor.
  QFrame* Panel10;
  QLineEdit* Edit42;  // booklet number
  QLineEdit* Edit41;  // first name
  QLineEdit* Edit40;  // family name
  QLineEdit* MaskEdit4;  // valid until
  QPlainTextEdit* Memo2;  // remarks
  QPushButton* Button30;  // "ثبت"
  QPushButton* Button31;  // "ويرايش"
  QPushButton* Button29;  // "بازگشت"

  // ---- Work groups, receipts and direct prints.
  QTableWidget* DBGrid6;  // the work groups, shown by F6
  QFrame* Panel8;         // the receipts panel, shown by F7
  QTableWidget* DBGrid7;  // the fee rows of the current admission
  QPushButton* Button23;  // "F1 دريافت گرديد"
  QPushButton* Button24;  // "F4 عدم دريافت"
  QPushButton* Button36;  // "F5    چاپ رسيد   "
  QPushButton* Button40;  // "F8 چاپ بهاءخدمت"
  QPushButton* Button26;  // "جمع مبلغ دريافتي"
  QLineEdit* DBEdit36;    // the sum of the amounts
  QPushButton* Button27;  // "بازگشت"
  QTableWidget* DBGrid8;  // the insurers, shown by F11
  // Prints a document on the spot; the program's default printer unless replaced (tests).
  std::function<bool(ReceptionPrint, qint64, const ReceptionPrintHeader&, QString*)> printDocument;
  const std::vector<FeeRow>& feeRows() const { return receipts_.fees; }
  // ---- Reports panel (F8): the period's selections, the sixteen report choices, the cost lists.
  QFrame* Panel6;
  QLineEdit* MaskEdit2;  // "ازتاريخ:"
  QLineEdit* MaskEdit1;  // "تاتاريخ:"
  QPushButton* Button2;   // by physician
  QPushButton* Button4;   // by patient and booklet
  QPushButton* Button5;   // general and specialist visits
  QPushButton* Button6;   // amounts received
  QPushButton* Button11;  // physicians' visits
  QPushButton* Button32;  // one physician's visits
  QPushButton* Button38;  // "هزينه پذيرش"
  QPushButton* Button39;  // "هزينه داروخانه"
  QPushButton* Button10;  // "گزارش"
  QPushButton* Button8;   // "F9 بازگشت"
  db::Dataset* ADOQuery7 = nullptr;   // the last selection's admissions, as the layouts read them
  db::Dataset* ADOQuery27 = nullptr;  // the pharmacy cost list
  // A report choice by its name ("RadioButton1" ... "RadioButton16").
  QRadioButton* reportChoice(const QString& name) const { return reportChoices_.value(name); }
  // The viewer "گزارش" opens (default: the program's general viewer).
  void setReportViewer(printing::ReportViewer* viewer) { reportViewer_ = viewer; }
  // ---- personnel search and physician upkeep
  QLabel* DBText1;  // relation name of the person in hand
  QLabel* DBText2;  // company (of the family's first person)
  QLabel* DBText3;  // city of work
  QLabel* DBText4;  // management
  QLabel* DBText5;  // ExpDate: booklet issue valid until
  QLabel* DBText6;  // employment type
  QLabel* DBText7;  // validating centre
  QLineEdit* Edit21;      // manager access code: unlocks the physician and work-group upkeep
  QFrame* DBNavigator2;   // physicians: insert, delete, edit, post, cancel
  QFrame* DBNavigator4;   // work groups: insert, delete, edit, post, cancel
  QTableWidget* DBGrid5;  // work groups ("PGROHCAR")
  bool physicianUpkeepOpen() const { return upkeepOpen_; }

  // The admissions listed, as the day list shows them (tests read them).
  const std::vector<Admission>& listed() const { return state_.day; }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // Which overlay the keys serve.
  enum class Mode { kEntry, kPhysicians, kBooklet };

  // Between two key presses.
  struct ReceptionState {
    QString operatorFirst, operatorFamily;  // u.family, u.name of the logged-in user
    std::vector<Admission> day;             // the day list's rows
    std::vector<Physician> physicians;      // the physician list's rows
    std::vector<PersonnelRow> persons;      // the persons found
    std::optional<qint64> correcting;       // the admission whose notes are being corrected
    Admission correctingRead;               // that admission as listed
    QString jobCode;                        // as at the showing
    DayOrder dayOrder = DayOrder::kByKey;   // the order the day list was last loaded in
  };

  void buildTop(QWidget* area);
  void buildEntry(QWidget* area);
  void buildButtons(QWidget* area);
  void buildDayList(QWidget* area);
  void buildPhysicianList();
  void buildBookletEditor();
  void buildHealthCard(QGridLayout* card);
  void wireHandOvers();
  void wireKeys();
  void placeOverlays();
  void setMode(Mode mode);

  // Working date, clock, operator.
  void clockTick();
  void takeTypedDate();
  void readOperator();
  void operatorCodeTyped(const QString& code);
  void leaveOperatorCode();
  void applyJobCodeLocks();

  // Hand-overs to the triage, the referral letters and the patient files.
  void triageHandOver();
  void referralHandOver();
  void patientFilesHandOver();

  // Entry.
  void physicianCodeEntered();
  void fillPhysician(const std::optional<Physician>& p);
  void quickCodeChanged();
  void relationChanged();
  void starTyped();
  void showNotes();
  void hideNotes(bool byEnter);
  void register_();
  void clearAfterRegistration();
  // F9 on the window itself: an admission typed but not registered is given up only after
  // "بله" ("خير" keeps the window as it is); the window then closes as one just opened.
  void leaveReception();
  bool holdsTypedAdmission() const;
  void clearPatientAndPhysician();
  void bookletEntered();
  void queueNumberEntered();

  // Day list and its tools.
  void reloadDay(DayOrder order);
  void showDay(std::vector<Admission> rows, bool countThem);
  std::optional<Admission> currentAdmission() const;
  void deletionLockChanged();
  void accessCodeChanged();
  bool accessCodeTyped() const;
  void deleteCurrent();
  void startCorrection();
  void finishCorrection();
  void dropCorrection();  // the correction fields hidden, the day list read again

  // Physician list.
  void openPhysicianList(bool loadAll);
  void showPhysicians(std::vector<Physician> rows);
  // Closes the list once a changed physician or work-group row is stored; a refused one
  // asks whether to drop it first (false: the list stays while the question is up, and
  // after "خير" on the row as typed).
  bool closePhysicianList();
  void finishPhysicianList();
  void loadPhysicians(const QString& prefix);
  void pickPhysician();

  // Personnel card, member search, booklet editor.
  void searchEntered();
  void memberSearchEntered();
  void showPersons(std::vector<PersonnelRow> rows);
  void currentPersonChanged();
  void showBookletRecord(const PersonnelRow& p);
  void takeCurrentPerson();
  void openBookletEditor();
  void writeBookletRecord(bool update);

  // ---- Work groups, receipts and direct prints.
  struct ReceiptsState {
    std::vector<QString> groups;  // the work groups listed
    std::vector<FeeRow> fees;     // the fee rows listed
    std::vector<std::pair<QString, QString>> insurers;  // quick code, name
  };
  void buildReceipts();
  // The receipts grid's columns as wide as their titles in the window's own font.
  void fitReceiptColumns();
  void fitPersonColumns();
  void placeReceipts();
  void toggleWorkGroups();
  void addForWorkGroup();
  void toggleReceipts();
  void loadFeeRows();
  std::optional<FeeRow> currentFeeRow() const;
  void removeFeeRow();
  void markReceived(bool received);
  void sumReceived();
  void printDirect(ReceptionPrint what);
  void toggleInsurers();
  void pickInsurer();
  void closeInsurers();
  ReceiptsState receipts_;
  // ---- Reports panel.
  void buildReportsPanel();
  void openReportsPanel();
  void placeReportsPanel();
  bool runSelection(ReportSelection selection);
  void printReport();
  void sayThenFocus(const QString& sentence, QWidget* focusAfter);
  QHash<QString, QRadioButton*> reportChoices_;
  printing::ReportViewer* reportViewer_ = nullptr;

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  QWidget* main_ = nullptr;
  QLabel* memberSearchLabel_ = nullptr;  // caption of Edit20, shown with it
  QHash<QString, QWidget*> entryFields_;  // the entry panel's fields by name, for the focus after a refusal
  Mode mode_ = Mode::kEntry;
  ReceptionState state_;
  int notesWidth_ = 892;

  // ---- personnel search and physician upkeep
  void buildPhysicianUpkeep();
  void showFirstRowNames(const EmploymentNames& names);
  void paintPersonRows();
  void upkeepCodeChanged();
  void loadWorkGroups();
  void insertPhysicianRow();
  void postPhysicianRow();
  // A physician row differs from the row as read (a new row: anything typed into it).
  bool physicianRowTyped(int row) const;
  // Writes the typed row; stored, the row shows the physician as stored; refused, the
  // typed cells stay, the row stays current on the column to correct, and the refusal is
  // shown (or, given refusal, handed back instead).
  bool storePhysicianRow(int row, QString* refusal = nullptr);
  // The list's current row moved from previous: a changed row is stored, or stays current.
  void physicianRowLeft(int row, int previous);
  bool storeTypedPhysicians(QString* refusal = nullptr);
  bool writePhysicianRow(int row, QString* refusal = nullptr);
  bool physiciansQuiet_ = false;  // the list's rows are being replaced or its current row put back
  // The same for the work groups' names.
  bool workGroupRowTyped(int row) const;
  bool storeWorkGroupRow(int row, QString* refusal = nullptr);
  void workGroupRowLeft(int row, int previous);
  bool storeTypedWorkGroups(QString* refusal = nullptr);
  bool workGroupsQuiet_ = false;
  // Both lists' changed rows stored, as when the upkeep closes.
  bool storeTypedUpkeep(QString* refusal = nullptr);
  // The physicians' cells take typing only while the upkeep is open.
  void openUpkeepCells();
  // Esc or the navigator's cancel on a list: a row whose storing was refused is dropped
  // after "بله" (the list read again); "خير" keeps it as typed.
  void dropRefusedPhysician();
  void dropRefusedWorkGroup();
  bool physicianRefused_ = false;  // a physician row's storing was refused and it is still typed
  bool workGroupRefused_ = false;  // the same for a work group
  void deletePhysicianRow();
  void reloadPhysicians(qint64 keepKey);
  void insertWorkGroupRow();
  void postWorkGroupRow();
  void deleteWorkGroupRow();
  void assignWorkGroup();
  bool upkeepOpen_ = false;
  std::vector<WorkGroup> workGroups_;
};

// The reception's window, created once at start.
void CreateReceptionWindow(db::Connection* conn);
void DestroyReceptionWindow();

}  // namespace clinic

extern clinic::TForm97* Form97;
