#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <array>

#include "goods/core/monograph.h"

namespace db {
class Connection;
}

// The drug monograph viewer: the monograph of one generic code, one topic at a time;
// moving the mouse onto a topic's caption shows that topic.  Read only.
class TDAROO : public QWidget {
  Q_OBJECT
 public:
  explicit TDAROO(db::Connection* conn, QWidget* parent = nullptr);

  // Shows the monograph of the generic code, on its dosage forms (empty when there is none).
  void openFor(const QString& cod5);
  // Shows one topic (0..9, in the memos' order) and colours its caption.
  void showTopic(int topic);

  QLabel* DBText1;  // NAME1
  QLabel* DBText2;  // COD5
  std::array<QPlainTextEdit*, goods::kMonographTopics> DBMemo{};  // DBMemo1..DBMemo10
  std::array<QLabel*, goods::kMonographTopics> captions{};        // Label5..Label14
  QPushButton* Button8;  // "F9 بازگشت"
  int shownTopic() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection* conn_;
  int shown_ = goods::kFirstMonographTopic;
};

extern TDAROO* DAROO;

// Opens the viewer (created at its first use) on a generic code.
void ShowMonograph(db::Connection* conn, const QString& cod5);
