#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <vector>

#include "eprescription/insurer/core/portal.h"

class QTimer;

// The driving of the portal's pages: a small page interface (the browser's page in the
// window, a fake one in tests) and the run of the steps over it.  Every wait is a timer
// or a signal, never a loop, so the window stays responsive and "F9" ends a wait at once.
namespace eprescription::insurer {

// A page of the portal as the steps use it.  Frame numbers below 0 mean the top page.
class PortalPage : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Loads an address; loaded() follows once its top document has finished loading.
  virtual void load(const QUrl& address) = 0;
  virtual QUrl address() const = 0;
  virtual void setValue(const QString& id, int frame, const QString& value) = 0;
  virtual void click(const QString& id, int frame) = 0;
  // Runs a script on the top page; its errors are ignored.
  virtual void runScript(const QString& script) = 0;
  // The element's value, empty when there is no such element.
  virtual void readValue(const QString& id, int frame, std::function<void(const QString&)> answer) = 0;
  // Marks the document now in the frame; documentReplaced answers true once another
  // document has replaced it there and finished loading.
  virtual void markDocument(int frame) = 0;
  virtual void documentReplaced(int frame, std::function<void(bool)> answer) = 0;
 signals:
  void loaded(bool ok);
};

// A page whose operations are script texts run on a browser: set, click, read and the
// document marks built here; the browser gives run and evaluate.
class ScriptedPortalPage : public PortalPage {
  Q_OBJECT
 public:
  using PortalPage::PortalPage;
  void setValue(const QString& id, int frame, const QString& value) override;
  void click(const QString& id, int frame) override;
  void readValue(const QString& id, int frame, std::function<void(const QString&)> answer) override;
  void markDocument(int frame) override;
  void documentReplaced(int frame, std::function<void(bool)> answer) override;

 protected:
  // The script's answer as text ("true"/"false" for a Boolean), empty when it failed.
  virtual void evaluate(const QString& script, std::function<void(const QString&)> answer) = 0;
};

// The run of steps over a page, one at a time.  A run in progress refuses another;
// cancel() ends it at once, whatever it waits for.
class PortalRun : public QObject {
  Q_OBJECT
 public:
  PortalRun(PortalPage* page, const QString& base, QObject* parent = nullptr);
  // False (and nothing starts) while a run is in progress.
  bool start(std::vector<PortalStep> steps);
  void cancel();
  bool busy() const { return busy_; }
  // How often a wait looks again at the page.
  void setPollInterval(int ms) { pollMs_ = ms; }
  // The dialog closer: its interval and how many times it closes the dialog.
  void setDialogCloser(int intervalMs, int times);
  QTimer* dialogCloser() const { return closer_; }
 signals:
  // A run ended: every step done (true), or cancelled (false).
  void finished(bool completed);

 private:
  void advance();       // the next step, from the event loop
  void runStep();
  void stepDone(quint64 generation);
  void poll(quint64 generation);  // a wait's look at the page

  QPointer<PortalPage> page_;
  QString base_;
  std::vector<PortalStep> steps_;
  size_t at_ = 0;
  bool busy_ = false;
  bool awaitingLoad_ = false;
  quint64 generation_ = 0;  // callbacks of an ended run find it changed
  int pollMs_ = 250;
  QTimer* closer_;
  int closerTimes_ = 21;
  int closerCount_ = 0;
};

}  // namespace eprescription::insurer
