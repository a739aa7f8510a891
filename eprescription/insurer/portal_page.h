#pragma once
#include "eprescription/insurer/core/portal_driver.h"

class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace eprescription::insurer {

// The portal's page in the browser engine: scripts run in the page's own world, so that
// they reach the page's functions.
class WebEnginePortalPage : public ScriptedPortalPage {
  Q_OBJECT
 public:
  explicit WebEnginePortalPage(QObject* parent = nullptr);
  ~WebEnginePortalPage() override;
  QWebEnginePage* page() const { return page_; }
  // A view showing the page, owned by parent.
  QWebEngineView* makeView(QWidget* parent);

  void load(const QUrl& address) override;
  QUrl address() const override;
  void runScript(const QString& script) override;

 protected:
  void evaluate(const QString& script, std::function<void(const QString&)> answer) override;

 private:
  QWebEnginePage* page_;
};

}  // namespace eprescription::insurer
