// The claims over the archive: "سي دي بيمه" opens the insurance report panel, and
// "خارج از تعهدوتعهدات" the coverage lists.  Both lie over the whole screen; while one
// is shown the archive beneath takes no keys.
#include "common/screen_conventions.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive_reports_panel.h"
#include "dispensing/claims/coverage_lists_panel.h"
#include "dispensing/claims/insurance_report_panel.h"
#include "dispensing/coverage_list_dialog.h"
#include "dispensing/tform135.h"
#include "dispensing/tform29.h"
#include "printing/printing_windows.h"
#include "dispensing/tform29_controls.h"

void TForm29::buildClaims() {
  Panel36 = new InsuranceReportPanel(conn_, this);
  Panel36->hide();
  Panel49 = new CoverageListsPanel(conn_, this);
  Panel49->hide();
  Panel49->showDuplicate = [](QWidget* caller) { ShowCoverageListDuplicate(caller); };
  connect(Panel8->Button18, &QPushButton::clicked, this, [this] {
    Panel36->setGeometry(rect());
    Panel36->open();
  });
  connect(Panel8->Button50, &QPushButton::clicked, this, [this] {
    Panel49->setGeometry(rect());
    Panel49->open();
  });
  // "کنترل نسخ": the prescription control over the chosen contract and period; going back
  // to dispensing from it closes this panel too.
  Panel36->openPrescriptionControl = [this](const dispensing::claims::ClaimChoice& c) {
    const auto slashed = [](const QString& d) { return d.left(4) + '/' + d.mid(4, 2) + '/' + d.mid(6, 2); };
    TForm135* control = OpenPrescriptionControl(this, c.contract, slashed(c.from), slashed(c.to),
                                                c.byAdmission ? dispensing::archive::ControlDateKind::kRegistration
                                                              : dispensing::archive::ControlDateKind::kVisit);
    if (!control) return;
    control->closeClaims = [this] {
      if (Panel36 && !Panel36->isHidden()) common::ClickButton(Panel36->Button37);
    };
    control->reopenClaims = [this] { common::ClickButton(Panel8->Button18); };
  };
  // "HIX" and "انتقال اطلاعات": the health-information exchange and the sales exchange
  // windows, when the program has them; the screen waits while one is open (the window
  // enables it again when it closes).
  auto openPeer = [this](const char* name, const char* firstField) {
    QWidget* peer = tform29controls::PeerWindow(name);
    if (!peer) return false;
    setEnabled(false);
    peer->show();
    peer->raise();
    peer->activateWindow();
    if (QWidget* f = peer->findChild<QWidget*>(QLatin1String(firstField))) f->setFocus();
    return true;
  };
  Panel36->openHealthExchange = [openPeer] { return openPeer("Form136", "MaskEdit1"); };
  Panel36->openSalesExchange = [openPeer] { return openPeer("Form93", "Button2"); };
  connect(Panel36, &InsuranceReportPanel::closed, this, [this] { Panel8->Button10->setFocus(); });
  // "F2 گزارش": the report panel over the archive.
  Panel16 = new ArchiveReportsPanel(conn_, Panel8, this);
  Panel16->viewer = Form69;
  connect(Panel8->Button33, &QPushButton::clicked, this, [this] {
    Panel16->viewer = Form69;
    Panel16->adjustSize();
    Panel16->move((width() - Panel16->width()) / 2, (height() - Panel16->height()) / 2);
    Panel16->open();
  });
  connect(Panel16, &ArchiveReportsPanel::closed, this, [this] { Panel8->Button10->setFocus(); });
  // "F10 :نمودارسال": the yearly chart over the archive.
  Panel15 = new SalesChartPanel(conn_, Panel8, this);
  // The window's caption names the chart while it is shown, and the archive again after.
  connect(Panel8->Button19, &QPushButton::clicked, this, [this] {
    Panel15->Button19Click();
    if (!Panel15->isHidden())
      setWindowTitle(QString(142, QLatin1Char(' ')) + QStringLiteral("***  نمودارنسخه هاي سرپايي  ***"));
  });
  connect(Panel15, &SalesChartPanel::closed, this, [this] {
    setArchiveCaption(archiveMode_);
    Panel8->Button10->setFocus();
  });
  connect(Panel49, &CoverageListsPanel::closed, this, [this] { Panel8->Button10->setFocus(); });
}

bool TForm29::claimsKey(int key) {
  if (Panel15 && Panel15->pressKey(key)) return true;
  if (Panel16 && Panel16->pressKey(key)) return true;
  if (Panel36 && !Panel36->isHidden()) {
    if (key == Qt::Key_F9) common::ClickButton(Panel36->Button37);
    return true;
  }
  if (Panel49 && !Panel49->isHidden()) {
    const bool registering = !Panel49->Panel47->isHidden();
    const bool reviewing = !Panel49->Panel48->isHidden();
    if (key == Qt::Key_F1) common::ClickButton(registering ? Panel49->Button57 : Panel49->Button62);
    if (key == Qt::Key_F9)
      common::ClickButton(registering ? Panel49->Button60 : reviewing ? Panel49->Button66 : Panel49->Button63);
    return true;
  }
  return false;
}
