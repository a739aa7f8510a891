#pragma once
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Connection;
class Dataset;
}

namespace eprescription::insurer {

// The log viewer: the summaries of the electronic prescriptions, of every insurer's
// screen, one at a time in the order written, with a navigator to read older ones.
// "بروز رساني" trims the log when it has grown and shows the newest.  Made at the
// program's start and kept; the dispensing screen opens it.
class TForm153 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm153(db::Connection* conn, QWidget* parent = nullptr);
  ~TForm153() override;

  QPlainTextEdit* DBMemo1;   // the current summary, read-only
  QFrame* DBNavigator1;      // first, prior, next, last, refresh
  QPushButton* Button1;      // "بروز رساني"
  QPushButton* Button2;      // "بازگشت"
  db::Dataset* ADOQuery1;    // the log

  // Shown without waiting, on the newest summary.
  void openFromDispensing();
  // The log trimmed, read again, and the newest summary shown.
  void Button1Click();

 private:
  void showCurrent();
  db::Connection* conn_;
};

}  // namespace eprescription::insurer

extern eprescription::insurer::TForm153* Form153;
