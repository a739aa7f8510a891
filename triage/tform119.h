#pragma once
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "triage/core/visits.h"
#include "triage/records_windows.h"
#include "triage/tform117_records.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace db {
class Connection;
}

namespace triage {

// The physician's follow-up visit of a triage call: opened from the records panel for
// the selected call and action number; registers a new visit ("ثبت"), or stores the edit
// of the stored one ("ثبت ويرايش"), and prints it ("چاپ").
class TForm119 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm119(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm119() override;
  // Shows the window for the call and action number chosen on the records panel, with
  // the stored visit when there is one.
  void openFor(const VisitCall& call);

  // Header strip "Panel2": patient, physician, visit time and date, the three buttons.
  QFrame* Panel2;
  QLineEdit *Edit19, *Edit17;      // patient's name, physician's name (read-only)
  QLineEdit *MaskEdit2, *MaskEdit1;  // visit time "hh:mm", visit date "yyyy/mm/dd"
  QPushButton *Button1, *Button2, *Button3;  // "بازگشت", "ثبت", "ثبت ويرايش"
  // Clinical panel "Panel59".
  QFrame* Panel59;
  QComboBox *ComboBox1, *ComboBox2;  // fever, type of breathing
  QLineEdit *Edit5, *Edit8;          // respiratory rate, heart rate
  std::array<QCheckBox*, kVisitBoxCount> boxes{};  // by VisitBoxColumns(): CheckBox8, CheckBox7, ...
  QComboBox* ComboBox21;             // name of the risk factor
  QPlainTextEdit* Memo1;             // other drugs
  QPushButton *Button4, *Button5;    // "پاک کردن نوشته ها", "چاپ"
  QRadioButton *RadioButton1, *RadioButton2;  // hidden
  // Household panel "Panel1": three rows of nine fields (name, age, fever, cough, sore
  // throat, diarrhoea, suspected, risk factor, onset in days).
  QFrame* Panel1;
  std::array<std::array<QWidget*, 9>, 3> household{};

  // What "چاپ" runs for the opened call and action number: report "A5" of the visit.
  std::function<void(qint64 call, const QString& action)> printVisit = ShowVisitReport;

 signals:
  // A visit was registered: the call's action number changed.
  void visitRegistered(qint64 call, const QString& action);
  // "بازگشت" (directly or after storing): the triage window comes back.
  void backToTriage();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void buildHeader();
  void buildClinical();
  void buildHousehold();
  void Button1Click();  // back
  void Button2Click();  // register
  void Button3Click();  // store the edit
  void Button4Click();  // clear
  void Button5Click();  // print
  // The fields' visit for the opened call; false (focus on the field) when one refuses it.
  bool checkedVisit(Visit* v);
  Visit visitFromFields() const;
  void load(const Visit& v);
  void loadStored();  // the stored visit of the opened call into the window and the buttons

  db::Connection* conn_;
  VisitCall opened_;
  std::optional<Visit> read_;  // the stored visit as the window read it, for its edit
  QString patientName_;
};

extern TForm119* Form119;

}  // namespace triage
