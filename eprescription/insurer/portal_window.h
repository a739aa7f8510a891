#pragma once
#include <QDialog>
#include <functional>

#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/core/portal_driver.h"

class QFrame;
class QPushButton;
class QTimer;
namespace common {
class FunctionKeys;
}
namespace db {
class Connection;
}

namespace eprescription::insurer {

// The page the portal window drives and the view that shows it, made for the window
// (the browser engine's page unless a test brings its own).
struct PortalPageParts {
  PortalPage* page = nullptr;
  QWidget* view = nullptr;
};
using PortalPageMaker = std::function<PortalPageParts(QWidget* window)>;

// The portal window: the portal's pages beside a column of two buttons.  It logs in as
// far as the page allows; "F1   ثبت" fills the prescription-entry page and its drug frame
// line by line through the page's own scripts; "F9  بازگشت" ends whatever it waits for and
// closes the window.  Made for one opening and gone after it.
class TRegisterInSiteForm : public QDialog {
  Q_OBJECT
 public:
  TRegisterInSiteForm(const QString& base, const QString& user, const QString& password,
                      const PrescriptionInfo& info, const PortalPageMaker& maker = {}, QWidget* parent = nullptr);

  QWidget* WebBrowser1;
  QFrame* Panel2;
  QPushButton* Button2;   // "F1   ثبت"
  QPushButton* Button11;  // "F9  بازگشت"
  QPushButton* Button1;   // "Get", pressed by the window as it opens
  QPushButton* Entry;     // "ورود", pressed by "F1   ثبت"
  QTimer* Timer1;         // the opening, a moment after showing

  PortalRun* run() const { return run_; }
  bool cancelled() const { return cancelled_; }
  const PrescriptionInfo& info() const { return info_; }

  void Button1Click();   // the login page
  void EntryClick();     // the entry page and the dialog closer
  void Button2Click();   // the prescription filled
  void Button11Click();  // cancel and close

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  void reject() override;  // Esc and the window's closing: as "F9  بازگشت"

 private:
  PortalPage* page_;
  PortalRun* run_;
  common::FunctionKeys* keys_;
  QString base_, user_, password_;
  PrescriptionInfo info_;
  bool cancelled_ = false;
};

// The opening from the health insurer's window: the checks (each refusal shown over
// caller, nothing opened), the owner's lines collected, the portal window shown modally,
// then every line marked against what went to the portal.  The caller first posts a
// pending edit of its grid, and afterwards reads its lines again and, when compared,
// lets only ColumnsEditableAfterComparison() be edited.
struct PortalOutcome {
  bool opened = false;    // the window was shown
  bool compared = false;  // the lines carry their marks
  PortalComparison marks;
};
PortalOutcome OpenPortalForPrescription(QWidget* caller, db::Connection& conn, const PortalOpening& opening,
                                        const PortalPageMaker& maker = {});

}  // namespace eprescription::insurer
