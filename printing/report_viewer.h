#pragma once
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "printing/report_renderer.h"
#include "printing/report_request.h"

namespace db {
class Connection;
}

namespace printing {

// What a show answered: the row of the viewer's table that matched, and what the
// request consumed (code edits to empty, radio buttons to uncheck, controls to hide) for
// callers that mirror their request in their own controls.
struct ReportAnswer {
  int rule = 0;
  QString layoutId;
  QStringList clears;
  QStringList hides;
};

// The outcome of a show: the report opened, or why not (in words for the user).
struct ReportShowResult {
  bool ok = false;
  QString error;
  ReportAnswer answer;
  explicit operator bool() const { return ok; }
};

class PagePreview;

// A report viewer window: it answers a screen's request with the first matching row of
// its table, reads the layout's header rows and rows, and shows the pages with paging,
// zoom, search, printing and export to PDF.  Every show replaces what was shown: a
// request that fails leaves the viewer empty and says why; nothing of an earlier request
// is carried over.
class ReportViewer : public QWidget {
  Q_OBJECT
 public:
  ReportViewer(const RequestTable& table, QWidget* parent = nullptr);
  ~ReportViewer() override;

  // Opens the requested report and shows the window without waiting.
  ReportShowResult showReport(const ReportRequest& request);
  // Opens the requested report without showing the window (direct prints, tests).
  ReportShowResult openReport(const ReportRequest& request);

  // The connection for staging rows and layout tables when the request names none
  // (default: the dataset's, else the program's main connection).
  void setConnection(db::Connection* conn) { conn_ = conn; }
  // Where failure messages go (default: a message window).
  void setMessageHandler(std::function<void(const QString&)> handler) { messages_ = std::move(handler); }

  const RequestTable& requests() const { return table_; }
  const ReportDocument& document() const { return doc_; }
  int currentPage() const { return page_; }
  int pageCount() const { return doc_.pages.size(); }
  void setPage(int page);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  // Moves to the next text holding the words (from the current hit on); false when none.
  bool findNext(const QString& words);
  bool exportPdf(const QString& path, QString* error = nullptr);
  // Prints on the chosen printer after the print dialog.
  void printWithDialog();
  void exportWithDialog();

  // Controls.
  QPushButton* ButtonPrint;
  QPushButton* ButtonPdf;
  QPushButton* ButtonFirst;
  QPushButton* ButtonPrior;
  QPushButton* ButtonNext;
  QPushButton* ButtonLast;
  QLabel* LabelPage;
  QComboBox* ComboZoom;
  QLineEdit* EditSearch;
  QPushButton* ButtonSearch;
  QPushButton* ButtonBack;
  QLabel* LabelStatus;
  QScrollArea* ScrollArea;

 signals:
  void answered(const printing::ReportAnswer& answer);
  void failed(const QString& message);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closing gives the window it was shown over the keys again.
  void hideEvent(QHideEvent* event) override;

 private:
  ReportShowResult open(const ReportRequest& request);
  ReportShowResult fail(const QString& message);
  void refresh();

  const RequestTable& table_;
  db::Connection* conn_ = nullptr;
  std::function<void(const QString&)> messages_;
  ReportDocument doc_;
  int page_ = 0;
  double zoom_ = 1.0;
  QString lastSearch_;
  int hitPage_ = -1, hitItem_ = -1;
  PagePreview* preview_;
  QPointer<QWidget> shownOver_;  // the window active when the report was shown
};

// The general viewer: goods, purchases, returns, transfers, accounts, till lists,
// insurer reports, clinic reports.
class TForm70 : public ReportViewer {
  Q_OBJECT
 public:
  explicit TForm70(QWidget* parent = nullptr);
};

// The sale-side viewer: prescription prints, sales reports, the till's invoice,
// deletion logs and attendance.
class TForm69 : public ReportViewer {
  Q_OBJECT
 public:
  explicit TForm69(QWidget* parent = nullptr);
};

}  // namespace printing
