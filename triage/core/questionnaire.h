#pragma once
#include <QString>
#include <vector>

// The triage questionnaire as data: the 272 symptom rows (screening list rows 1 to 11,
// then the seven groups' questions), the questions, the groups and the twelve result
// panels.  The window builds its panels from these tables and the engine (engine.h)
// answers keys by them; nothing here knows widgets.  Control names are the window's.
namespace triage {

inline constexpr int kRowCount = 272;
inline constexpr int kScreeningRows = 11;
inline constexpr int kGroupCount = 7;

// Where an answer key leads, after the answer is written.
struct Target {
  enum Kind {
    None,        // nothing more: the key-down move is all
    Row,         // the focus goes to the label field of `row` (Esc: usually the row itself)
    Question,    // open `question` of the row's own group (its radio button takes the focus)
    Result,      // show the result panel `result` and focus its end button
    OtherGroup,  // reset the open group, start `group` and open its `question`
    StartGroup,  // from the screening list: start `group` at its first question, no reset
  };
  Kind kind = None;
  int row = 0;
  int group = 0;
  QString question;  // a question's id within its group: "1", "2", "1-4" …
  QString result;    // a result panel's name: "Panel13"

  static Target none() { return {}; }
  static Target toRow(int r) { return {Row, r, 0, {}, {}}; }
  static Target toQuestion(const QString& q) { return {Question, 0, 0, q, {}}; }
  static Target toResult(const QString& panel) { return {Result, 0, 0, {}, panel}; }
  static Target toGroup(int g, const QString& q) { return {OtherGroup, 0, g, q, {}}; }
  static Target startGroup(int g) { return {StartGroup, 0, g, {}, {}}; }
};

// One symptom row: its four fields on the window, the question it belongs to, where the
// key-down move takes the focus, and where Enter ("YES"), Backspace ("N0") and Esc ("-")
// lead.
struct SymptomRow {
  int number = 0;      // 1 … 272: the row-number field's text, the place in the order list
  int group = 0;       // 0 the screening list, 1 … 7 the groups
  QString question;    // the question's id within the group; empty on the screening list
  QString labelField;  // takes the keys, shows the symptom's name ("Edit10")
  QString answerField; // "-", "YES" or "N0" ("Edit11")
  QString numberField; // the fixed row number ("Edit12")
  QString codeField;   // the symptom's code ("Edit567")
  int next = 0;        // the key-down move's row; 0: the focus stays (no move)
  Target enter, backspace, esc;
};

// One numbered question of a group: its radio button and its sub-panel with its rows.
struct Question {
  int group = 0;
  QString id;            // "1", "2", "1-4", …
  QString radioButton;   // "RadioButton1"
  QString caption;       // the radio button's caption
  QString panel;         // the sub-panel: "Panel5"
  QString headingLabel;  // "Label18"
  QString heading;       // the sub-panel's heading
  std::vector<int> rows; // top to bottom
};

struct Group {
  int number = 0;             // 1 … 7
  QString panel;              // "Panel4"
  QString headingLabel;       // "Label19"
  QString heading;
  QString numberField;        // "Edit52": the digit while the group is open
  QString startButton;        // "Button1"
  QString startCaption;       // "F1    گروه1"
  int functionKey = 0;        // 2 … 7 for F2 … F7; 0: none (group 1)
  QString firstQuestion;      // the question the group start opens: "1"
  std::vector<QString> tabOrder;  // the questions' radio buttons in tab order, as question ids
};

// One of the twelve result panels.
struct ResultPanel {
  QString panel;        // "Panel13"
  QString triageClass;  // "A", "B", "C", "D", "D1", "D2"
  unsigned colour = 0;  // 0xRRGGBB; 0: the window colour
  QString classField;   // "Edit119"
  std::vector<int> groups;
  QString memo;         // "DBMemo2"
  QString column;       // the advice column of "ANFOLANZA8": "a3"
  QString endButton;    // "Button9" ("F1 پايان")
  QString backButton;   // "Button10" ("بازگشت")
  QString editorRadio;  // the message editor's radio button: "RadioButton59"
  QString editorCaption;  // "A", "C 1 4", …
};

// The tables, built once.  Rows() is indexed by number - 1.
const std::vector<SymptomRow>& Rows();
const SymptomRow& RowAt(int number);  // 1 … 272
const std::vector<Question>& Questions();
const Question* FindQuestion(int group, const QString& id);
const std::vector<Group>& Groups();   // groups 1 … 7, in number order
const Group& GroupAt(int number);     // 1 … 7
const std::vector<ResultPanel>& Results();  // in the table order of the result panels
const ResultPanel* FindResult(const QString& panel);

// The screening rows in the order their answers are stored: 1–4, 6–11, then 5.
std::vector<int> ScreeningSaveOrder();

// Data of each part of the questionnaire, appended to the tables (questionnaire_*.cpp).
struct Tables {
  std::vector<SymptomRow> rows;
  std::vector<Question> questions;
  std::vector<Group> groups;
  std::vector<ResultPanel> results;
};
void AddScreening(Tables& t);
void AddGroup1(Tables& t);
void AddGroup2(Tables& t);
void AddGroup3(Tables& t);
void AddGroup4(Tables& t);
void AddGroup5(Tables& t);
void AddGroup6(Tables& t);
void AddGroup7(Tables& t);
void AddResults(Tables& t);

}  // namespace triage
