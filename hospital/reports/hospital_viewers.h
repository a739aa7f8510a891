#pragma once
#include "printing/report_viewer.h"

namespace db {
class Connection;
}

// The hospital screen's report windows, one instance each, created with the screen and
// kept: the ward's goods request in English ("Form59") and in Persian ("Form62"), the
// sheet print's previews ("Form63", "Form64"), the goods lists ("Form65"), the document
// reports ("Form66") and the reports chosen by a code ("Form67").  Each keeps its own
// report: closing one leaves the others' reports as they are.
namespace hospital {

class TForm59 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm59(QWidget* parent = nullptr);
};
class TForm62 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm62(QWidget* parent = nullptr);
};
class TForm63 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm63(QWidget* parent = nullptr);
};
class TForm64 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm64(QWidget* parent = nullptr);
};
class TForm65 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm65(QWidget* parent = nullptr);
};
class TForm66 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm66(QWidget* parent = nullptr);
};
class TForm67 : public printing::ReportViewer {
  Q_OBJECT
 public:
  explicit TForm67(QWidget* parent = nullptr);
};

// Creates the windows once (a second call does nothing); they read on conn.
void CreateHospitalViewers(db::Connection* conn);
void DestroyHospitalViewers();

}  // namespace hospital

extern hospital::TForm59* Form59;
extern hospital::TForm62* Form62;
extern hospital::TForm63* Form63;
extern hospital::TForm64* Form64;
extern hospital::TForm65* Form65;
extern hospital::TForm66* Form66;
extern hospital::TForm67* Form67;
