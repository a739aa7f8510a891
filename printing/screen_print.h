#pragma once
#include <QString>
#include <QVariantMap>

class QLineEdit;
class QRadioButton;
class QWidget;

namespace db {
class Connection;
class Dataset;
}

namespace printing {

class ReportViewer;

// One print of a document screen (transfer sheet, purchase return, their archive lists):
// the screen's staging row is written for the operator, the report code goes into the
// screen's hidden code field and the viewer is asked with the screen's English and Persian
// choice and the rows the layout reads, each named "<window>.<control>" after the objects'
// own names.  The code field is emptied once the report is shown.  A database error is
// shown in the standard error box.
struct ScreenPrint {
  QString stagingTable;  // "MPRIN1"
  QVariantMap header;    // its row
  QLineEdit* codeField = nullptr;
  QString code;          // "A"
  QRadioButton* english = nullptr;
  QRadioButton* persian = nullptr;
  db::Dataset* data = nullptr;
};
void PrintFromScreen(QWidget* screen, ReportViewer* viewer, db::Connection* conn, qint64 owner, const ScreenPrint& print);

}  // namespace printing
