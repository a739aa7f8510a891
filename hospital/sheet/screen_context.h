#pragma once
#include <QString>
#include <functional>

namespace db {
class Connection;
}

// What the hospital screen's overlay panels ask of the screen that holds them.
namespace hospital {

struct ScreenContext {
  db::Connection* conn = nullptr;
  std::function<QString()> operatorKey;  // "Edit8": the operator's display name ("OPRATO")
  std::function<qint64()> operatorId;    // the logged-in user's id ("OPRUID")
  std::function<QString()> sheetDate;    // "Edit12": the sheet date "yyyy/mm/dd"
  std::function<QString()> today;        // today's date as the main window shows it
  // The busy cover "Panel30" with "ProgressBar1": shown at a value 0..100, hidden by -1.
  std::function<void(int)> progress;
  // The sheet being entered abandoned as its cancel does, without leaving the screen.
  std::function<void()> abandonSheet;
  // The focus to the ward-sheet button "Button33" (after an overlay closes).
  std::function<void()> focusWardButton;
  // The operator's lines shown again in the sheet grid, the last one selected.
  std::function<void()> showLines;
};

}  // namespace hospital
