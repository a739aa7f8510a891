// A user sees Persian only: every window the program makes, with the manager logged in
// over the demonstration pharmacy, shows no Latin letter in its title, captions, labels,
// group titles, tabs, column headers, placeholders, context entries or tooltips.  What a
// window shows as data (codes, amounts, names of goods, what a field holds) is not a
// caption and is not read; the names of the keyboard's keys (F1, Esc, Shift) are written
// as the keys are printed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>

#include "app/modules.h"
#include "app/start.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "db/schema.h"
#include "platform/clock.h"
#include "tests/app/demo_database.h"
#include "tests/app/log_in.h"
#include "tests/support/pump.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace persiancaptions {

void PumpCaptions(int ms) { testsupport::PumpFor(ms); }

// Latin letters a caption may hold, each for its reason: the keyboard's keys as they are
// printed on them (F1, Esc, Ctrl+P); codes (H1N1, A4 and A5 paper); the names of codes,
// formats and outside services that have no Persian name and are read as written (IRC,
// PDF, OTP, the pharmacy's HIX and GLN numbers in the insurer window's title); the till's
// "set" key, named so in every guide; and a caption of one letter alone, a mark on a
// small button (S sorts, V opens the field beside it, x cancels).
bool ShowsLatin(const QString& text) {
  static const QRegularExpression combos(QStringLiteral("\\b(?:Shift|Ctrl|Alt)\\s*\\+\\s*[A-Za-z0-9]+\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression named(QStringLiteral("\\b(?:F1[0-2]|F[1-9]|Esc|Enter|Tab|Shift|Ctrl|Alt|Del|Delete|Insert|"
                                                       "Ins|Home|End|PgUp|PgDn|IRC|IRX|eRx|OTC|OTP|PDF|XML|Excel|HIX|GLN|SDK|IP|"
                                                       "set)\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression code(QStringLiteral("\\b[A-Za-z]{1,5}\\d+[A-Za-z0-9]*\\b"));
  static const QRegularExpression oneLetter(QStringLiteral("^\\s*[A-Za-z]\\s*$"));
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  if (oneLetter.match(text).hasMatch()) return false;
  QString rest = text;
  rest.remove(combos);
  rest.remove(named);
  rest.remove(code);
  return rest.contains(latin);
}

// A control whose text is what the database or the program's state holds, not a caption:
// the data-bound texts (named DBText…, as they were drawn) and every editable field.
bool ShowsData(const QWidget* w) { return w->objectName().startsWith(QLatin1String("DBText")); }

QString PathOf(const QWidget* window, const QWidget* c) {
  return QStringLiteral("%1.%2").arg(window->objectName(),
                                     c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                               : c->objectName());
}

// Every caption of one window that shows a Latin letter, each with where it is.
QStringList LatinCaptions(QWidget* window) {
  QStringList found;
  const auto check = [&](const QWidget* c, const char* what, const QString& text) {
    if (ShowsLatin(text)) found << QStringLiteral("%1 %2: «%3»").arg(PathOf(window, c), QLatin1String(what), text);
  };
  check(window, "title", window->windowTitle());
  QList<QWidget*> all = window->findChildren<QWidget*>();
  all.prepend(window);
  for (QWidget* c : all) {
    if (c != window && c->window() != window) continue;  // a window of its own, read as such
    if (!c->isVisibleTo(window) && c != window) continue;  // what the user sees
    check(c, "tooltip", QTextDocumentFragment::fromHtml(c->toolTip()).toPlainText());
    for (const QAction* a : c->actions()) {
      check(c, "entry", QString(a->text()).remove(QLatin1Char('&')));
      check(c, "entry's tooltip", a->toolTip() == QString(a->text()).remove(QLatin1Char('&')) ? QString() : a->toolTip());
    }
    if (ShowsData(c)) continue;
    if (auto* b = qobject_cast<QAbstractButton*>(c)) check(c, "caption", QString(b->text()).remove(QLatin1Char('&')));
    else if (auto* l = qobject_cast<QLabel*>(c))
      check(c, "label", l->textFormat() == Qt::PlainText ? l->text() : QTextDocumentFragment::fromHtml(l->text()).toPlainText());
    else if (auto* g = qobject_cast<QGroupBox*>(c)) check(c, "group title", g->title());
    else if (auto* t = qobject_cast<QTabBar*>(c)) {
      for (int i = 0; i < t->count(); ++i) {
        check(c, "tab", QString(t->tabText(i)).remove(QLatin1Char('&')));
        check(c, "tab's tooltip", t->tabToolTip(i));
      }
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) check(c, "placeholder", e->placeholderText());
    else if (auto* v = qobject_cast<QTableView*>(c); v && v->model()) {
      for (int s = 0; s < v->model()->columnCount(); ++s)
        if (!v->horizontalHeader()->isSectionHidden(s) && !v->isColumnHidden(s))
          check(c, "column header", v->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString());
    }
  }
  return found;
}

class PersianCaptions : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  platform::FixedClock clock_;
  platform::ScopedClock useClock_{&clock_};
  void SetUp() override { clock_.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0))); }
};

// The check sees what it is for: a caption in English is found by where it is, a key's
// name and a Persian caption are not.
TEST(PersianCaptionsCheck, FindsALatinCaptionAndPassesKeyNames) {
  QWidget window;
  window.setObjectName(QStringLiteral("CaptionFixture"));
  auto* english = new QLabel(QStringLiteral("Refresh"), &window);
  english->setObjectName(QStringLiteral("Label1"));
  auto* keyed = new QLabel(QStringLiteral("F9 بازگشت، Shift+F1 کارت"), &window);
  keyed->setObjectName(QStringLiteral("Label2"));
  auto* data = new QLabel(QStringLiteral("AMOXICILLIN CAP 500MG"), &window);
  data->setObjectName(QStringLiteral("DBText1"));
  auto* tip = new QLabel(QStringLiteral("ثبت"), &window);
  tip->setObjectName(QStringLiteral("Label3"));
  tip->setToolTip(QStringLiteral("Save"));
  EXPECT_EQ(LatinCaptions(&window),
            (QStringList{QStringLiteral("CaptionFixture.Label1 label: «Refresh»"),
                         QStringLiteral("CaptionFixture.Label3 tooltip: «Save»")}));
}

// Every window the program makes, shown as the program shows it, its captions in Persian.
TEST_P(PersianCaptions, EveryWindowOfTheProgramShowsPersianCaptionsOnly) {
  testsupport::TestDatabase tdb(GetParam(), app::AllMigrations(), apptest::DemoSeed());
  PHARMACY_REQUIRE_DB(tdb);
  auto conn = tdb.connect();
  db::UpgradeSchema(*conn, app::AllMigrations());
  app::CreateAllWindows(conn.get());
  Form1->show();
  PumpCaptions(20);
  ASSERT_NO_FATAL_FAILURE(apptest::LogIn());
  QList<QWidget*> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (!qobject_cast<QMenu*>(w) && !qobject_cast<common::MessageWindow*>(w) && !w->objectName().isEmpty())
      windows << w;
  ASSERT_GT(windows.size(), 50);
  QStringList found;
  for (QWidget* w : windows) {
    const QPointer<QWidget> window(w);
    if (w != Form1 && !w->isVisible()) {
      w->show();
      PumpCaptions(10);
      testsupport::AnswerMessages();  // what its showing said
    }
    if (window) found << LatinCaptions(window);
    testsupport::DropMessageWindows();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (t != Form1 && t->isVisible()) t->hide();
    QApplication::setActiveWindow(Form1);
  }
  found.removeDuplicates();
  EXPECT_TRUE(found.isEmpty()) << found.size() << " captions in Latin letters:\n" << found.join('\n').toStdString();
  testsupport::DropMessageWindows();
  app::DestroyAllWindows();
}

INSTANTIATE_TEST_SUITE_P(Backends, PersianCaptions, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace persiancaptions
