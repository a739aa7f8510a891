#include "eprescription/insurer/portal_page.h"

#include <QVariant>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace eprescription::insurer {

namespace {

QString AnswerText(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return {};
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

}  // namespace

WebEnginePortalPage::WebEnginePortalPage(QObject* parent)
    : ScriptedPortalPage(parent), page_(new QWebEnginePage(this)) {
  // A load that another one cut short ends as stopped: only the load that ran to its end
  // (with its page or the browser's error page) is the page awaited.
  connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) emit loaded(true);
    else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) emit loaded(false);
  });
}

WebEnginePortalPage::~WebEnginePortalPage() = default;

QWebEngineView* WebEnginePortalPage::makeView(QWidget* parent) {
  auto* view = new QWebEngineView(parent);
  view->setPage(page_);
  return view;
}

void WebEnginePortalPage::load(const QUrl& address) { page_->load(address); }

QUrl WebEnginePortalPage::address() const { return page_->url(); }

void WebEnginePortalPage::runScript(const QString& script) { page_->runJavaScript(script); }

void WebEnginePortalPage::evaluate(const QString& script, std::function<void(const QString&)> answer) {
  page_->runJavaScript(script, [answer = std::move(answer)](const QVariant& v) { answer(AnswerText(v)); });
}

}  // namespace eprescription::insurer
