#include "tests/support/property.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <sstream>

#include "db/query.h"
#include "db/tables.h"
#include "tests/support/audit.h"
#include "tests/support/message_windows.h"

namespace testsupport::prop {
namespace {

// Whether RC_PARAMS names this key itself: then it, not the budget, decides.
bool ParamNamed(const char* key) {
  const QByteArray params = qgetenv("RC_PARAMS");
  qsizetype at = 0;
  const QByteArray wanted = QByteArray(key) + '=';
  while ((at = params.indexOf(wanted, at)) >= 0) {
    if (at == 0 || params.at(at - 1) == ' ') return true;
    at += wanted.size();
  }
  return false;
}

// Hears nothing: a property failed on purpose leaves no replay line behind.
class QuietListener : public rc::detail::TestListener {
 public:
  void onTestCaseFinished(const rc::detail::CaseDescription&) override {}
  void onShrinkTried(const rc::detail::CaseDescription&, bool) override {}
  void onTestFinished(const rc::detail::TestMetadata&, const rc::detail::TestResult&) override {}
};

}  // namespace

Outcome Run(const std::function<void()>& property, const Budget& budget, bool quiet) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  rc::detail::TestMetadata metadata;
  metadata.id = test ? std::string(test->test_suite_name()) + '.' + test->name() : std::string("property");
  metadata.description = metadata.id;
  // RapidCheck reads RC_PARAMS once, at the program's first property, and prints the seed
  // it read ("Using configuration: seed=..."), one drawn at random where none is named.
  // The normal run's seed is named before that, so the printed seed is the one the
  // sequences come from and a run given it replays.
  static const bool seedNamed = [&] {
    if (!ParamNamed("seed")) {
      QByteArray params = qgetenv("RC_PARAMS").trimmed();
      params += (params.isEmpty() ? "" : " ") + QByteArray("seed=") + QByteArray::number(budget.seed);
      qputenv("RC_PARAMS", params);
    }
    return true;
  }();
  (void)seedNamed;
  rc::detail::TestParams params = rc::detail::configuration().testParams;
  if (!ParamNamed("max_success")) params.maxSuccess = budget.sequences;
  if (!ParamNamed("max_size")) params.maxSize = budget.length;

  QuietListener quietListener;
  const rc::detail::TestResult result =
      quiet ? rc::detail::checkProperty(rc::detail::toProperty(property), metadata, params, quietListener)
            : rc::detail::checkTestable(property, metadata, params);
  Outcome outcome;
  std::ostringstream account;
  rc::detail::printResultMessage(result, account);
  outcome.message = account.str();
  rc::detail::SuccessResult success;
  outcome.passed = result.match(success);
  rc::detail::FailureResult failure;
  if (result.match(failure))
    for (const auto& [type, value] : failure.counterExample) {
      std::istringstream lines(value);
      for (std::string line; std::getline(lines, line);)
        if (!line.empty()) outcome.sequence.push_back(line);
    }
  if (!outcome.passed) outcome.message += "\n(the seed of this run: " + std::to_string(params.seed) + ")";
  return outcome;
}

void Check(const std::function<void()>& property, const Budget& budget) {
  const Outcome outcome = Run(property, budget);
  if (!outcome.passed) ADD_FAILURE() << outcome.message;
}

void Checked(const std::function<void()>& f) {
  ::testing::TestPartResultArray reported;
  {
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &reported);
    f();
  }
  std::string failures;
  for (int i = 0; i < reported.size(); ++i) {
    const ::testing::TestPartResult& r = reported.GetTestPartResult(i);
    if (!r.failed()) continue;
    failures += std::string(r.file_name() ? r.file_name() : "?") + ':' + std::to_string(r.line_number()) + ": " +
                r.message() + '\n';
  }
  if (!failures.empty()) RC_FAIL(failures);
}

void Audit(SequenceDatabase& db, const std::function<bool(const QString&)>& excused) {
  // A command may have ended the server's sessions of this database: a new connection then.
  if (!db.auditConn_ || !db.auditConn_->isOpen() || db.auditConn_->isLost()) db.auditConn_ = db.connect();
  if (db.auditConn_->transactionDepth() > 0) RC_FAIL("the audit's connection is inside a transaction");
  const AuditResult result = AuditDatabase(*db.auditConn_, db.database().preparedDatabase());
  std::string text;
  for (const QString& n : result.notRun) text += "\n  the audit could not run: " + n.toStdString();
  for (const QString& f : result.findings)
    if (!excused || !excused(f)) text += "\n  the audit found: " + f.toStdString();
  if (!text.empty()) RC_FAIL("the books' audit:" + text);
}

SequenceDatabase::SequenceDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations, const Seed& seed)
    : db_(kind, migrations, seed) {
  db_.skipAuditAtEnd();
  if (!db_.available()) RC_FAIL("no database for the sequence: " + db_.skipReason().toStdString());
}

void AddSiteUser(db::Connection& conn, const SiteUser& user) {
  db::InsertRow(conn, QStringLiteral("u"),
                {{"family", user.given}, {"name", user.family}, {"username", user.code}, {"user_type", user.jobCode}});
}

void LogIn(Workstation& w, db::Connection& conn, const QString& userCode) {
  db::Query q(conn, QStringLiteral("SELECT \"id\", \"family\", \"name\", \"user_type\" FROM \"u\" WHERE \"username\" = ?"));
  q.add(userCode).exec();
  if (!q.next()) RC_FAIL("no user " + userCode.toStdString() + " in the site's users list");
  w.userId = q.value(0).toLongLong();
  w.userCode = userCode;
  w.operatorName = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
  w.jobCode = q.value(3).toString();
}

void Drain() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

Acting::Acting(const Workstation& ws)
    : session_(common::Session()), workstation_(qgetenv("PHARMACY_WORKSTATION")),
      hadWorkstation_(qEnvironmentVariableIsSet("PHARMACY_WORKSTATION")) {
  Drain();
  common::SessionState& s = common::Session();
  s.userId = ws.userId;
  s.username = ws.userCode;
  s.operatorName = ws.operatorName;
  s.jobCode = ws.jobCode;
  qputenv("PHARMACY_WORKSTATION", ws.name.toUtf8());
}

Acting::~Acting() {
  Drain();
  common::Session() = session_;
  if (hadWorkstation_) qputenv("PHARMACY_WORKSTATION", workstation_);
  else qunsetenv("PHARMACY_WORKSTATION");
}

void EndSequence() {
  DropMessageWindows();
  // Each window closed (its close event runs).  A question a close asks (work still
  // held) is taken away unanswered, and a window still shown after its close is hidden:
  // its sequence is over, and its Sut destroys it.
  QList<QPointer<QWidget>> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown << w;
  for (const QPointer<QWidget>& w : shown) {
    if (w && w->isVisible()) w->close();
    DropMessageWindows();
  }
  // Hidden too: any window still shown, one a close opened included.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) w->hide();
  Drain();
  common::Session() = {};
}

}  // namespace testsupport::prop
