#pragma once
#include <QLineEdit>

#include "common/message_window.h"

// The notice of a purchase price above the goods item's last one: "قيمت كالا نسبت به
// آخرين خريد افزايش دارد." over three read-only figures, the last purchase price
// ("آخرين خريد", Edit1), the price typed now ("خريد حال", Edit2) and the increase
// ("افزايش قيمت", Edit3), with "ادامه" (BitBtn2).  The typed price stays.
class TForm79 : public common::MessageWindow {
  Q_OBJECT
 public:
  TForm79(qint64 lastPrice, qint64 currentPrice, QWidget* parent = nullptr);

  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
};
