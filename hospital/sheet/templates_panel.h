#pragma once
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace common {
class DBGrid;
}
namespace db {
class Dataset;
}

namespace hospital {

class TForm38;

// "Panel59": the prescription templates over the sheet: the names "ACT1", the selected
// template's lines "ACT2", adding and deleting them, the factor, and the application of a
// template to the sheet being entered (Enter or a double-click on a name).
class TemplatesPanel : public QFrame {
  Q_OBJECT
 public:
  TemplatesPanel(TForm38* screen, QWidget* parent);

  // "F6" ("Button112"): the search reset, the panel shown over every template, the factor
  // "1" and focused.
  void open();
  void close();

  common::DBGrid *DBGrid4 = nullptr, *DBGrid27 = nullptr;
  db::Dataset *names_ = nullptr, *lines_ = nullptr;
  QFrame* Panel60 = nullptr;
  QLineEdit *Edit282 = nullptr, *Edit283 = nullptr, *Edit284 = nullptr, *Edit180 = nullptr;
  QPushButton *Button107 = nullptr, *Button108 = nullptr, *Button110 = nullptr, *Button111 = nullptr,
              *Button109 = nullptr;
  QFrame *DBNavigator11 = nullptr, *DBNavigator12 = nullptr;

 private:
  TForm38* screen_;
};

}  // namespace hospital
