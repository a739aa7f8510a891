#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>
#include <vector>

#include "dispensing/core/line_templates.h"

namespace common {
class DBGrid;
class MessageWindow;
}  // namespace common
namespace db {
class Dataset;
}

namespace hospital {

class TForm38;

// "Panel59": the prescription templates over the sheet: the names "ACT1", the selected
// template's lines "ACT2", adding, correcting and deleting them, the factor, and the
// application of a template to the sheet being entered (Enter or a double-click on a name).
//
// A template is applied line by line through the line entry: each line is prepared (the
// goods made current, count × factor in the count field, merged with the sheet's line of
// the same goods) and checked before anything is written; a ready line is registered as a
// line typed by hand.  A check that stops (no price, above the ceiling, no location) ends
// the application at that line, the lines before it staying on the sheet.  A line left
// prepared for the operator (above the ceiling, no location, or automatic registration
// off) remembers the sheet's line it replaces: the operator's press of "ثبت " writes the
// summed line in its place.  With automatic registration off the template goes on, one
// line per press.
class TemplatesPanel : public QFrame {
  Q_OBJECT
 public:
  TemplatesPanel(TForm38* screen, QWidget* parent);

  // "F6" ("Button112"): only while a sheet is open for entry: the search reset, the panel
  // shown over every template, the factor "1" and focused.
  void open();
  // "بازگشت" ("Button109"), and the focus leaving the panel: hidden, both lists closed.
  void close();
  // Enter or a double-click on the names: the selected template applied to the sheet.
  void applySelected();
  // "ثبت نام نسخه", "ثبت کد کامپيوتردارو", "حذف کددارو", "حذف نسخه".
  void Button107Click();
  void Button108Click();
  void Button110Click();
  void Button111Click();
  // The operator's press of "ثبت " while a template line waits prepared for it: the line
  // written in place of the sheet's line it merged; false (the press is the line entry's
  // own) when no template line waits or the goods shown are another item.
  bool registerPrepared();
  // A template line waits prepared for the operator's press.
  bool linePrepared() const { return prepared_.has_value(); }

  common::DBGrid *DBGrid4 = nullptr, *DBGrid27 = nullptr;
  db::Dataset *names_ = nullptr, *lines_ = nullptr;
  QFrame* Panel60 = nullptr;
  QLineEdit *Edit282 = nullptr, *Edit283 = nullptr, *Edit284 = nullptr, *Edit180 = nullptr;
  QPushButton *Button107 = nullptr, *Button108 = nullptr, *Button110 = nullptr, *Button111 = nullptr,
              *Button109 = nullptr;
  QFrame *DBNavigator11 = nullptr, *DBNavigator12 = nullptr;
  // The ceiling warning of a template line ("Form61"), null while none is up.
  QPointer<common::MessageWindow> Form61;

 private:
  // A template line left in the entry fields for the operator to register.
  struct PreparedLine {
    qint64 cod1 = 0;
    std::optional<qint64> replaces;              // the sheet's line the summed line takes the place of
    std::vector<dispensing::TemplateLine> rest;  // the template's lines still to come (automatic registration off)
    QString factor;
  };

  void build();
  void wire();
  void place();
  // The names read again, the last one selected (the first otherwise).
  void readNames(bool selectLast);
  // The selected template's lines read again, the first one selected.
  void readLines();
  std::optional<qint64> selectedTemplate() const;
  // The template's lines from `lines`, one after another, until one stops.
  void applyLines(std::vector<dispensing::TemplateLine> lines, const QString& factor);
  // A prepared line written through the line entry's "ثبت ", in place of `replaces`.
  bool writeLine(const std::optional<qint64>& replaces, bool byOperator);
  void showCeiling(const QString& count, const QString& ceiling);
  // A template line waits prepared and its goods are the ones shown; a line whose goods
  // are gone from the entry fields waits no more.
  bool preparedLineShown();

  TForm38* screen_;
  std::optional<PreparedLine> prepared_;
  bool applying_ = false;  // the application moves the focus: the panel is not closed by it
  bool writing_ = false;
};

}  // namespace hospital
