#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

namespace hospital {

class TForm38;

// "Panel61": the quantity edit over the sheet: the sheet's lines by name, the chosen
// line's count and the new count.
class QuantityPanel : public QFrame {
  Q_OBJECT
 public:
  QuantityPanel(TForm38* screen, QWidget* parent);

  // "ويرايش تعداد": shown over the operator's lines, the grid focused (nothing while no
  // sheet with lines is being entered).
  void open();
  // Hidden, the lines and the counts let go: "انصراف", the rewrite, and the end of the
  // sheet (registration, cancel, a new sheet, the deletion mode).
  void close();
  // "ثبت ويرايش": nothing while the new count is empty; otherwise the chosen line's goods
  // item made current, the new count in the count field and its Enter rule run.
  void Button113Click();
  // The line chosen in the grid (its work row's key) while the panel is open.
  std::optional<qint64> chosenLine() const;

  common::DBGrid* DBGrid28 = nullptr;
  db::Dataset* ADOQuery3 = nullptr;
  QLineEdit *DBEdit355 = nullptr, *Edit286 = nullptr;
  QPushButton *Button113 = nullptr, *Button114 = nullptr;

 protected:
  // Shown, it lies over line entry and the lines grid.
  void showEvent(QShowEvent* e) override;

 private:
  void place();
  TForm38* screen_;
};

}  // namespace hospital
