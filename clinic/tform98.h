#pragma once
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <functional>
#include <memory>

namespace db {
class Connection;
class Dataset;
}  // namespace db
namespace common {
class DBGrid;
class FunctionKeys;
}  // namespace common
class ServicesCatalogue;
namespace clinic {
struct ArchiveFilter;
struct BillingState;
}  // namespace clinic

// The clinic's services billing window ("Form98"): a department operator picks an
// admission of the day from the admissions panel ("Panel52"), bills services from the
// catalogue panel ("Panel6") as lines, and registers them as one services document
// ("F1 ثبت نسخه").  Created at start and kept; the department buttons of the main window
// show it on the department's admissions.
namespace clinic {

class TForm98 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm98(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm98() override;

  // The show steps (today's date, the operator and work group, the group's catalogue,
  // every admission of the day, the operator's unregistered lines discarded), maximised.
  void showBilling();
  // A department button: the show steps, then today's admissions of the department whose
  // medical id (the user's council number) is given, positioned on the last one.
  void showDepartment(const QString& medicalId);
  // Today's admissions of a department, counted (the dentist's button asks first).
  int departmentAdmissions(const QString& medicalId);
  // Hides the admissions panel (the archive's back button).
  void hideAdmissions();
  // The main window's clock, "hh:mm:ss".
  void clockTick(const QString& time);

  // "جستجو": the lines are discarded, then the archive opens on the current patient.
  std::function<void(const clinic::ArchiveFilter& prefill, const QString& operatorText)> onOpenArchive;
  // Clinic mode (the main window's direct-admission button visible): a fee row is written.
  std::function<bool()> clinicMode;
  // "F9 بازگشت": the window has closed.
  std::function<void()> onBack;

  // The operator strip.
  QLineEdit* MaskEdit1;  // day of the admissions list
  QLineEdit* Edit8;      // operator text "name family"
  QLineEdit* Edit4;      // work group
  QLineEdit* Edit11;     // clock
  QLineEdit* Edit47;     // sale type
  // The header of the picked admission.
  QLineEdit *Edit9, *Edit54, *Edit10, *Edit13, *Edit20, *Edit14, *Edit36, *Edit40;
  // Hidden fields other windows read; written from the window's state, never read back.
  QLineEdit *Edit23, *Edit21, *Edit274, *Edit24, *Edit48, *Edit15, *Edit18;
  QLineEdit *DBEdit17, *DBEdit18, *DBEdit210;

  // The line strip.
  QLineEdit *DBEdit2, *DBEdit4, *DBEdit19, *DBEdit1;  // name, insured tariff, free tariff, code
  QLineEdit* Edit5;                                   // count
  QLineEdit *Edit6, *Edit7, *Edit12, *Edit41;         // insured total, shares, free total of the line
  QComboBox* ComboBox1;                               // the coverage fraction in use (display only)
  QRadioButton *RadioButton4, *RadioButton5;          // "بيمه", "آزاد"
  QLineEdit *Edit45, *Edit46;                         // the marks "آزاد", "بيمه"
  QPushButton* Button2;                               // "ثبت"
  QPushButton* Button14;                              // "نمايش خدمت"
  // The dental panel: tooth, side, jaw.
  QFrame* Panel9;
  QComboBox *ToothList, *SideList, *JawList;

  // The lines and the totals.
  common::DBGrid* DBGrid2;
  db::Dataset* ADOQuery2;
  QPushButton* Button13;  // "حذف رديف"
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit42, *Edit44, *Edit43;

  // The keys of the foot.
  QPushButton* Button6;   // "F1 ثبت نسخه"
  QPushButton* Button4;   // "F4 پذيرش"
  QPushButton* Button3;   // "F8 توضيحات"
  QPushButton* Button11;  // "جستجو"
  QPushButton* Button1;   // "F9 بازگشت"
  QPlainTextEdit* Memo1;  // notes, shown by "F8 توضيحات" or F6

  // The admissions panel.
  QFrame* Panel52;
  common::DBGrid* DBGrid11;
  db::Dataset* ADOQuery4;
  common::DBGrid* DBGrid12;
  db::Dataset* ADOQuery10;
  QLineEdit* Edit275;    // queue-number search
  QLineEdit* Edit308;    // booklet search
  QPushButton* Button87; // "F5 بروزرساني پذيرش"
  QPushButton* Button88; // "بازگشت"

  // The catalogue panel.
  ServicesCatalogue* Panel6;

  common::FunctionKeys* keys() const { return keys_; }

  void Button1Click();
  bool Button2Click();  // the line added; false when nothing was added
  void Button6Click();
  void Button11Click();
  void Button13Click();
  void Button87Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  QWidget* buildOperatorStrip();
  QWidget* buildHeaderStrip();
  QWidget* buildLineStrip();
  QWidget* buildTotalsStrip();
  QWidget* buildFoot();
  void buildAdmissionsPanel();
  void buildDentalPanel();
  void wireKeys();
  void placeOverlays();

  // The admissions list.
  void listAdmissions(const std::optional<QString>& medicalId, const QString& queueNumber = QString(),
                      const QString& booklet = QString());
  void admissionChanged();
  enum class Pick { kDoubleClick, kEnter };
  void pickAdmission(Pick how);
  void searchByQueueNumber();
  void searchByBooklet();
  void writeHeader();

  // The lines.
  void serviceChanged();
  void serviceTaken(bool doubleClick);
  void countChanged();
  void showFraction();
  void relistLines();
  void showTotals();
  void discardLines();
  void clearDentalPanel();
  void clearHeaderAfterRegistration();

  db::Connection* conn_;
  common::FunctionKeys* keys_ = nullptr;
  // What the window knows between two user actions (tform98_state.h).
  std::unique_ptr<BillingState> state_;
};

}  // namespace clinic

extern clinic::TForm98* Form98;
