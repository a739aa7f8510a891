// The health insurer's window: «متن» logs the fetched prescription's summary, and the
// portal panel refuses, opens and compares, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/query.h"
#include "eprescription/insurer/core/log_summary.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/portal_window.h"
#include "eprescription/insurer/tform131.h"
#include "tests/eprescription/insurer/insurer_fixture.h"

namespace {

namespace hi = eprescription::insurer;

// A portal page that answers every read at once and does nothing else.
class QuietPage : public hi::PortalPage {
 public:
  QUrl at;
  void load(const QUrl& address) override {
    at = address;
    QTimer::singleShot(0, this, [this] { emit loaded(true); });
  }
  QUrl address() const override { return at; }
  void setValue(const QString&, int, const QString&) override {}
  void click(const QString&, int) override {}
  void runScript(const QString&) override {}
  void readValue(const QString&, int, std::function<void(const QString&)> answer) override {
    QTimer::singleShot(0, this, [answer] { answer(QStringLiteral("x")); });
  }
  void markDocument(int) override {}
  void documentReplaced(int, std::function<void(bool)> answer) override {
    QTimer::singleShot(0, this, [answer] { answer(true); });
  }
};

class InsurerSummaryPortal : public insurer_test::InsurerDb {
 protected:
  void SetUp() override {
    InsurerDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hi::ProgramSessions() = sessions;
    form = new hi::TForm131(&conn(), &sim);
    form->context = [this] {
      return hi::DispensingContext{alice, QStringLiteral("4567"), QStringLiteral("1403/05/10"), insured};
    };
    form->start();
    fetch();
    lines = keys(alice);
    ASSERT_GE(lines.size(), 2u);
  }
  void TearDown() override {
    shown();
    delete form;
    hi::ProgramSessions() = hi::Sessions{};
    InsurerDb::TearDown();
  }
  void fetch() {
    const hi::DemoPrescription& p = hi::DemoPrescriptions()[0];
    form->Edit27->setText(p.nationalCode);
    form->Edit70->setText(p.trackingCode);
    form->Button84Click();
    shown();
  }
  // The texts of the message windows showing, each closed.
  QStringList shown() {
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) {
        texts << m->Label1->text();
        m->BitBtn1->click();
      }
    QApplication::processEvents();
    return texts;
  }
  // The portal panel filled as the operator fills it.
  void fillPanel() {
    form->ComboBox17->setCurrentIndex(3);
    form->Edit1->setText(QStringLiteral("09121234567"));
    form->Edit2->setText(QStringLiteral("1001"));
    form->Edit3->setText(QStringLiteral("pharmacy"));
  }
  int column(const QString& field) {
    const QVector<common::GridColumn> columns = hi::TForm131::lineColumns();
    for (int c = 0; c < columns.size(); ++c)
      if (columns[c].field == field) return c;
    return -1;
  }
  bool editable(int row, const QString& field) {
    QAbstractItemModel* m = form->DBGrid1->model();
    return m->flags(m->index(row, column(field))).testFlag(Qt::ItemIsEditable);
  }

  QString insured = QStringLiteral("0012345679");
  std::vector<qint64> lines;
  hi::TForm131* form = nullptr;
};

TEST_P(InsurerSummaryPortal, TextLogsTheSummaryAndReturnsToTheFirstLine) {
  // The fetch wrote the physician's phone and licence.
  EXPECT_EQ(form->Label70->text(), QStringLiteral("02188888888 پزشک عمومي"));
  form->DBGrid1->dataset()->moveTo(1);
  form->Button92->click();
  EXPECT_TRUE(shown().isEmpty());
  db::Query q(conn(), QStringLiteral("SELECT \"INSURER\", \"SUMMARY\", \"OPRUID\" FROM \"eprescription_summary\""));
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), hi::kHealthInsurer);
  const QString text = q.value(1).toString();
  EXPECT_EQ(q.value(2).toLongLong(), alice.userId);
  EXPECT_FALSE(q.next());
  EXPECT_EQ(text, hi::InsurerSummaryText(form->summaryHeader(), hi::InsurerSummaryItems(conn(), alice)));
  EXPECT_TRUE(text.contains(QStringLiteral("تخصص:  02188888888 پزشک عمومي")));
  EXPECT_TRUE(text.contains(form->Edit75->text() + QStringLiteral("  ") + form->Edit77->text()));
  EXPECT_TRUE(text.contains(QStringLiteral("تعداد اقلام در نسخه: %1 ").arg(lines.size())));
  EXPECT_EQ(form->DBGrid1->dataset()->recNo(), 0);
}

TEST_P(InsurerSummaryPortal, RefusalsBeforeOpeningAreShownAndOpenNothing) {
  hi::SavePortalAddress(conn(), QStringLiteral("https://portal.example"));
  int pages = 0;
  form->portalPages = [&](QWidget*) {
    ++pages;
    return hi::PortalPageParts{new QuietPage, nullptr};
  };
  const struct {
    const char* what;
    std::function<void()> unset;
    QString message;
  } cases[] = {
      {"no type", [&] { form->ComboBox17->setCurrentIndex(-1); }, hi::kNoPrescriptionType},
      {"no mobile", [&] { form->Edit1->setText(QStringLiteral("  ")); }, hi::kNoMobile},
      {"no user", [&] { form->Edit2->clear(); }, hi::kNoPortalUser},
      {"no password", [&] { form->Edit3->clear(); }, hi::kNoPortalPassword},
      {"no insured number", [&] { insured = QStringLiteral(" "); }, hi::kNoInsuredNumber},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fillPanel();
    insured = QStringLiteral("0012345679");
    c.unset();
    form->Button2Click();
    EXPECT_EQ(shown(), QStringList{c.message});
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(form->compared());
    EXPECT_TRUE(editable(0, QStringLiteral("NAME1")));
  }
  // Without the portal's address nothing opens either, and the operator is told why.
  fillPanel();
  insured = QStringLiteral("0012345679");
  hi::SavePortalAddress(conn(), QString());
  form->Button2Click();
  EXPECT_EQ(shown(), QStringList{hi::kNoPortalAddress});
  EXPECT_EQ(pages, 0);
}

TEST_P(InsurerSummaryPortal, F1InThePortalPanelOpensComparesAndLocksTheGridUntilTheNextFetch) {
  hi::SavePortalAddress(conn(), QStringLiteral("https://portal.example"));
  fillPanel();
  // Two lines whose codes no other line has: one changes, one goes while the portal is open.
  std::vector<qint64> unique;
  for (qint64 l : lines) {
    int same = 0;
    for (qint64 m : lines) same += col(l, "COD5") == col(m, "COD5");
    if (same == 1) unique.push_back(l);
  }
  ASSERT_GE(unique.size(), 2u);
  const qint64 changed = unique[0], gone = unique[1];
  const QString changedCode = col(changed, "COD5").toString();
  const QString goneCode = col(gone, "COD5").toString();
  int pages = 0;
  form->portalPages = [&](QWidget* window) {
    ++pages;
    // While the portal is open one line's count changes and another line goes;
    // then the operator returns with F9.
    QTimer::singleShot(50, window, [&, window] {
      conn().exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"NAMBER\" = \"NAMBER\" + 1 WHERE \"PRIMAR\" = ?"), {changed});
      conn().exec(QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"PRIMAR\" = ?"), {gone});
      if (auto* portal = qobject_cast<hi::TRegisterInSiteForm*>(window)) portal->Button11->click();
    });
    return hi::PortalPageParts{new QuietPage, nullptr};
  };
  // F1 with the focus in the portal panel, an edit of the first line not yet written.
  form->show();
  form->Timer1->stop();  // no new start under the test
  QApplication::processEvents();
  db::Dataset* d = form->DBGrid1->dataset();
  d->moveTo(0);
  d->edit();
  d->setValue(QStringLiteral("TEDADROZE"), 9);
  form->activateWindow();
  QApplication::setActiveWindow(form);
  form->Edit1->setFocus();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form->Edit1, &f1);
  ASSERT_EQ(pages, 1);
  EXPECT_TRUE(shown().isEmpty());
  ASSERT_TRUE(form->compared());
  EXPECT_EQ(col(lines[0], "TEDADROZE").toInt(), 9);

  // The grid shows the marks in "بهاء کل": the changed line 1, the others 0, the line
  // gone from the grid now a row of its own marked 3.
  std::map<QString, QStringList> marks;
  for (int r = 0; r < d->recordCount(); ++r)
    marks[d->valueAt(r, d->fieldIndex(QStringLiteral("COD5"))).toString()]
        << form->lineCellText(r, QStringLiteral("CONTOROL1"));
  EXPECT_EQ(marks[changedCode], QStringList{QStringLiteral("1")});
  EXPECT_EQ(marks[goneCode], QStringList{QStringLiteral("3")});
  for (const auto& [code, m] : marks)
    if (code != changedCode && code != goneCode) EXPECT_EQ(m, QStringList(m.size(), QStringLiteral("0"))) << code.toStdString();
  EXPECT_EQ(d->recordCount(), static_cast<int>(lines.size()));
  // Only the comparison's two columns stay editable.
  for (int r = 0; r < d->recordCount(); ++r) {
    EXPECT_FALSE(editable(r, QStringLiteral("NAME1")));
    EXPECT_FALSE(editable(r, QStringLiteral("SALEINTERNET")));
    EXPECT_TRUE(editable(r, QStringLiteral("TEDADROZE")));
    EXPECT_TRUE(editable(r, QStringLiteral("TEDADJAM")));
  }
  // The frequency box writes nothing while the lines stand compared: it says why.
  const QString frequencyBefore = col(lines[0], "b5").toString();
  d->moveTo(0);
  form->ComboBox2->setCurrentIndex(1);
  emit form->ComboBox2->activated(1);
  const QStringList refusal = shown();
  ASSERT_EQ(refusal.size(), 1);
  EXPECT_TRUE(refusal[0].contains(QStringLiteral("مقايسه"))) << refusal[0].toStdString();
  EXPECT_EQ(col(lines[0], "b5").toString(), frequencyBefore);
  // A new fetch: every column editable again but the ones never edited in place.
  fetch();
  EXPECT_FALSE(form->compared());
  EXPECT_TRUE(editable(0, QStringLiteral("NAME1")));
  EXPECT_TRUE(editable(0, QStringLiteral("SALEINTERNET")));
  EXPECT_FALSE(editable(0, QStringLiteral("b3")));
  form->hide();
}

TEST_P(InsurerSummaryPortal, AViewedPrescriptionIsEditableAgainAndSummarisedAsItself) {
  // The operator's delivered prescriptions listed, with the window's own login.
  form->Button20Click();
  form->Button52Click();
  const QStringList listed = shown();
  ASSERT_GE(form->DBGrid5->rowCount(), 2) << listed.join(QLatin1Char('|')).toStdString();
  // The lines compared with the portal: only its two columns stay editable.
  hi::SavePortalAddress(conn(), QStringLiteral("https://portal.example"));
  fillPanel();
  form->portalPages = [](QWidget* window) {
    QTimer::singleShot(0, window, [window] {
      if (auto* portal = qobject_cast<hi::TRegisterInSiteForm*>(window)) portal->Button11->click();
    });
    return hi::PortalPageParts{new QuietPage, nullptr};
  };
  form->Button2Click();
  ASSERT_TRUE(form->compared());
  ASSERT_FALSE(editable(0, QStringLiteral("NAME1")));
  // A delivered prescription viewed from the list replaces the lines in hand: its lines
  // are editable again.
  form->DBGrid5->setCurrentCell(1, 0);
  form->Button58Click();
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_FALSE(form->compared());
  EXPECT_TRUE(editable(0, QStringLiteral("NAME1")));
  EXPECT_TRUE(editable(0, QStringLiteral("SALEINTERNET")));
  // Its summary names its own physician's speciality, not the one fetched before.
  ASSERT_EQ(form->Label70->text(), QStringLiteral("پزشک عمومي"));
  form->Button92->click();
  EXPECT_TRUE(shown().isEmpty());
  const QString text =
      conn().scalar(QStringLiteral("SELECT \"SUMMARY\" FROM \"eprescription_summary\" ORDER BY \"RID\" DESC")).toString();
  EXPECT_TRUE(text.contains(QStringLiteral("تخصص:  پزشک عمومي           "))) << text.toStdString();
}

TEST_P(InsurerSummaryPortal, EnterInTheMobileNumberGoesToTheFirstLinesCountToDeliver) {
  form->DBGrid1->dataset()->moveTo(1);
  form->Edit1->setText(QStringLiteral("0912"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form->Edit1, &enter);
  EXPECT_EQ(form->DBGrid1->dataset()->recNo(), 0);
  EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);
  EXPECT_EQ(form->DBGrid1->currentIndex().column(), column(QStringLiteral("SALEINTERNET")));
}

INSTANTIATE_TEST_SUITE_P(Backends, InsurerSummaryPortal, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
