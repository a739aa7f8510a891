#pragma once
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "clinic/tform97.h"
#include "triage/core/engine.h"

namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

namespace triage {

class CallRecordsPanel;

// The influenza triage ("Form117", caption "آنفلوانزا"): the caller header, the screening
// list with the seven group start buttons, the group questionnaires built from the
// questionnaire's tables, the twelve result panels and the overlays (call records,
// symptom tables editor).  Every answer key and every start, reset, back and cancel goes
// to the engine (triage/core/engine.h); the window shows the engine's state after each.
// Closing the window only hides it: the call in progress is found again at the next
// showing.
class TForm117 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm117(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm117() override;

  // The reception's hand-over: shows the window with the patient in the header.
  void handOver(const clinic::TForm97::TriageHandOver& h);
  // Shows the window (maximised); the showing steps (labels once, centre, advice).
  void showTriage();
  // The personnel hand-back: a number typed in Edit1 goes to the reception's search.
  std::function<void(const QString&)> onPersonnelHandBack;

  // The symptom names and codes into every row, at once (the editor closed, "بارگذاري").
  void reloadLabels();
  // The advice texts of the twelve result panels, read again.
  void reloadAdvice();
  // The message editor chose a result panel's text for editing: the other result panels
  // hide, this one shows and its memo is unlocked until it loses the focus.
  void editAdvice(const QString& resultPanel);
  // Unlocks the centre fields and the symptom tables editor's button (job code "1").
  void setManagerFields(bool manager);

  const Engine& engine() const { return engine_; }

  // One symptom row's four fields.
  struct RowFields {
    QLineEdit* label = nullptr;
    QLineEdit* answer = nullptr;
    QLineEdit* number = nullptr;
    QLineEdit* code = nullptr;
  };
  const RowFields& row(int number) const { return rows_.at(number); }

  // One group panel.
  struct GroupPanel {
    QFrame* panel = nullptr;
    QLineEdit* numberField = nullptr;
    std::map<QString, QFrame*> questionPanels;        // by question id
    std::map<QString, QRadioButton*> questionRadios;  // by question id
  };
  const GroupPanel& groupPanel(int g) const { return groups_.at(g); }
  QPushButton* startButton(int g) const { return startButtons_.at(g); }

  // One result panel.
  struct ResultArea {
    QFrame* panel = nullptr;
    QLineEdit* classField = nullptr;
    QPlainTextEdit* memo = nullptr;
    QPushButton* endButton = nullptr;
    QPushButton* backButton = nullptr;
    QString column;  // its advice column
  };
  const ResultArea& resultArea(const QString& panel) const { return results_.at(panel); }

  // ---- Caller header (Panel1).
  QFrame* Panel1;
  QLineEdit* Edit1;       // personnel number
  QLineEdit* Edit2;       // patient's name
  QLineEdit* Edit3;       // patient's family name
  QLineEdit* Edit4;       // relation
  QLineEdit* Edit5;       // age
  QComboBox* ComboBox1;   // sex: "مرد" or "زن", picked only
  QLineEdit* Edit7;       // caller's name
  QLineEdit* Edit8;       // caller's family name
  QLineEdit* Edit547;     // caller's phone
  QLineEdit* Edit988;     // address
  QLineEdit* Edit9;       // operator
  QLineEdit* Edit582 = nullptr;  // "A" in the gap of question 2's heading of group 7
  QLineEdit* MaskEdit2;   // call date
  QLineEdit* MaskEdit1;   // call time
  QLineEdit* DBEdit3;     // centre name
  QLineEdit* DBEdit4;     // centre code
  QLineEdit* DBEdit5;     // health service name
  QLineEdit* DBEdit6;     // health service code
  QPushButton* Button8;   // "F9  بازگشت"

  // ---- Main panel (Panel2) with the screening list (Panel63).
  QFrame* Panel2;
  QFrame* Panel63;
  QPushButton* Button21;  // the symptom tables editor (job code "1")
  QPushButton* Button29;  // call records
  QPushButton* Button43;  // "انصراف"
  QPushButton* Button19;  // "بازگشت": closes the window
  QPushButton* Button41;  // "بارگذاري" (work button)
  QPushButton* Button42;  // "ثبت" (work button)
  QLineEdit* DBEdit1;     // the call-number counter
  QLineEdit* Edit797;     // the number of the call saved last
  QLineEdit* DBEdit2;     // the second counter
  QLineEdit* Edit989;     // the second number of the call saved last
  QLineEdit* Edit998;     // "1" once the labels are loaded

  // ---- Overlays.
  CallRecordsPanel* Panel3;
  QWidget* Panel78 = nullptr;  // the symptom tables editor, when its module is built in
  std::function<void()> openEditor;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildHeader();
  // The header's text fields and the columns of the call they are written into.
  std::vector<std::pair<QLineEdit*, const char*>> headerColumns() const;
  void buildMainPanel();
  void buildScreening();
  void buildGroups();
  void buildResults();
  RowFields buildRow(QWidget* parent, const SymptomRow& r);
  void wireHeaderKeys();
  void wireKeys();
  void placeOverlays();

  // The engine's state onto the widgets, then the focus it asks for.
  void showFocus(const Focus& f);
  void refresh();
  void paintAnswer(int number, bool white);

  void startGroup(int g);        // Button1 … Button7
  void resetGroup();             // Button8, F9
  void cancelCall();             // Button43
  void endCall(const QString& panel);  // an end button "F1 پايان"
  bool saveCall();               // Button42
  void clearHeader();
  void beginCallTime();
  void storeAdvice(const QString& panel);
  void loadCentre();
  void storeCentre();

  db::Connection* conn_;
  Engine engine_;
  common::FunctionKeys* keys_ = nullptr;
  std::map<int, RowFields> rows_;
  std::map<QObject*, int> rowOfLabel_;
  std::map<int, GroupPanel> groups_;
  std::map<int, QPushButton*> startButtons_;
  std::map<QString, ResultArea> results_;
  std::vector<QLineEdit*> centreFields_;
  QString editedAdvice_;      // the result panel whose memo the message editor unlocked
  bool refreshing_ = false;   // the panels are being shown and hidden
  bool callTimeSet_ = false;  // the call in progress has its time
  // A screening answer field written once (a key or the cancel) shows its answer's colour;
  // before that it is white.
  std::array<bool, kScreeningRows + 1> screeningWritten_{};
};

}  // namespace triage

extern triage::TForm117* Form117;
