// Ending the program, in sequences nobody wrote: at two workstations, the program started at
// one, windows opened from its main window, keys typed into them, the other workstation's
// invoice lines entered meanwhile, and the program ended.  The ending is run from the same
// state twice: as the program ends it («خروج» or the main window's close, «بله» to every
// question; after a «خير» first, when the generator says so) and, on a fresh copy of the
// database brought to the same state by the same actions, as a counter leaves each window
// by its own leaving key (or by its title bar's close) and then «خروج».  Both ask the same
// questions in the same order and leave the same rows, work rows and holds; a «خير» keeps
// the program running, the window as it was and nothing written; no window stays shown;
// nothing typed is lost without a question; another workstation's work is never touched.
#include <gtest/gtest.h>

#include <sstream>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include "app/core/app_schema.h"
#include "app/core/users.h"
#include "app/modules.h"
#include "app/session_globals.h"
#include "app/tform1.h"
#include "common/message_window.h"
#include "common/screen_conventions.h"
#include "platform/clock.h"
#include "purchases/core/purchase_lines.h"
#include "tests/app/demo_database.h"
#include "tests/app/log_in.h"
#include "tests/support/every_row.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/property.h"
#include "tests/support/settle.h"

namespace endingprop {

namespace prop = testsupport::prop;

// What a key or a click started is done: the events it posted are handled and the timers it
// started have fired (a search after a pause in the typing, the window manager's activation
// after a window went), however long the machine takes.  No wait ends by the clock while
// the program still has work due, so a sequence and its replay run alike; one that does
// not come to rest in kRestMs fails.
constexpr int kRestMs = 5000;
void Settle() {
  if (!testsupport::Settle(kRestMs)) ADD_FAILURE() << "the program did not come to rest in " << kRestMs << " ms";
}

void KeyTo(QWidget* to, int key, const QString& text = {}) {
  if (!to) return;
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(to, &up);
}

// A key typed with no pause after it: what it posts is handled, but no timer fires (a
// search waits for a pause in the typing), whatever the time the next key comes.
void TypeWithoutPause(QChar c) {
  KeyTo(QApplication::focusWidget(), 0, QString(c));
  QCoreApplication::sendPostedEvents();
}

void Type(const QString& text) {
  for (const QChar c : text) TypeWithoutPause(c);
  Settle();
}

void Press(int key) {
  KeyTo(QApplication::focusWidget(), key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
  Settle();
}

common::MessageWindow* ShownQuestion() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) return m;
  return nullptr;
}

// The windows of the program shown over the main window (messages aside).
QList<QWidget*> OpenWindows() {
  QList<QWidget*> open;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t != Form1 && t->isVisible() && !qobject_cast<common::MessageWindow*>(t) && !common::LeavesByItself(t))
      open << t;
  return open;
}

QWidget* FrontWindow() {
  const QList<QWidget*> open = OpenWindows();
  if (open.contains(QApplication::activeWindow())) return QApplication::activeWindow();
  return open.isEmpty() ? nullptr : open.last();
}

QString NameOf(const QWidget* w) {
  return w ? QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName() : QString();
}

// Every row of every table, and the session's holds.
QStringList RowsAndHolds(db::Connection& conn) { return testsupport::StoredRows(conn) + testsupport::SessionHolds(conn); }

// The works a counter leaves open, each reached by the keys the counter presses.
enum class Work { kPurchaseLine, kCorrectionRemarks, kReturnSupplierList, kDesk, kReceptionList, kDispensing };
constexpr Work kWorks[] = {Work::kPurchaseLine, Work::kCorrectionRemarks, Work::kReturnSupplierList,
                           Work::kDesk,         Work::kReceptionList,     Work::kDispensing};

const char* WorkName(Work w) {
  switch (w) {
    case Work::kPurchaseLine: return "F3, an invoice with a line";
    case Work::kCorrectionRemarks: return "F3, F5, F7: a correction's remarks typed";
    case Work::kReturnSupplierList: return "F4, the supplier list with a name typed";
    case Work::kDesk: return "the physician's desk";
    case Work::kReceptionList: return "the reception, its physicians' list open";
    case Work::kDispensing: return "F1, the dispensing screen";
  }
  return "";
}

// Whether leaving that work must ask (it holds typed lines or remarks).
bool Asks(Work w) { return w == Work::kPurchaseLine || w == Work::kCorrectionRemarks; }
// Whether the work starts a purchase invoice (the operator's earlier lines are discarded).
bool OpensPurchase(Work w) { return w == Work::kPurchaseLine || w == Work::kCorrectionRemarks; }

void ShowTheClinicPanel() {
  if (!Form1->Panel3->isVisible()) Form1->Edit44DblClick();
  if (!Form1->CheckBox3->isChecked()) Form1->CheckBox3->click();
  Settle();
}

void Open(Work w) {
  QApplication::setActiveWindow(Form1);
  switch (w) {
    case Work::kPurchaseLine:
      Form1->entryButtons[app::kF3]->click();
      Settle();
      Type(QStringLiteral("R-117"));
      Press(Qt::Key_Return);
      Type(QStringLiteral("2"));  // the supplier's code
      Press(Qt::Key_Return);
      Press(Qt::Key_Return);
      Type(QStringLiteral("AMO"));
      Press(Qt::Key_Return);
      for (const char* typed : {"1", "100", ""}) {
        Type(QString::fromLatin1(typed));
        Press(Qt::Key_Return);
      }
      Press(Qt::Key_Return);
      break;
    case Work::kCorrectionRemarks: {
      Form1->entryButtons[app::kF3]->click();
      Settle();
      Press(Qt::Key_F5);  // the stored invoices
      Press(Qt::Key_F7);  // the first corrected
      Settle();
      QWidget* front = FrontWindow();
      if (auto* remarks = front ? front->findChild<QWidget*>(QStringLiteral("Memo1")) : nullptr) {
        remarks->setFocus(Qt::OtherFocusReason);
        Type(QStringLiteral("تحويل ناقص"));
      }
      break;
    }
    case Work::kReturnSupplierList: {
      Form1->entryButtons[app::kF4]->click();
      Settle();
      Type(QStringLiteral("9"));
      Press(Qt::Key_Return);
      testsupport::AnswerMessages();  // no invoice of that number to return from
      Settle();
      QWidget* front = FrontWindow();
      if (front) QApplication::setActiveWindow(front);
      if (auto* list = front ? front->findChild<QAbstractButton*>(QStringLiteral("Button22")) : nullptr) list->click();
      Settle();
      Press(Qt::Key_F2);
      Type(QStringLiteral("پخش البرز نو"));
      Press(Qt::Key_Return);
      break;
    }
    case Work::kDesk:
      ShowTheClinicPanel();
      Form1->Button20->click();
      Settle();
      break;
    case Work::kReceptionList: {
      ShowTheClinicPanel();
      Form1->Button12->click();
      Settle();
      testsupport::AnswerMessages();
      Settle();
      Press(Qt::Key_F2);
      QWidget* front = FrontWindow();
      if (auto* code = front ? front->findChild<QWidget*>(QStringLiteral("Edit21")) : nullptr) {
        code->setFocus(Qt::OtherFocusReason);
        Type(QStringLiteral("4321"));  // the access code: the list opens for changes
      }
      break;
    }
    case Work::kDispensing:
      Form1->entryButtons[app::kF1]->click();
      Settle();
      testsupport::AnswerMessages();
      Settle();
      break;
  }
}

// How the program is ended.
enum class Ending { kExitEntry, kCloseEvent };
void EndTheProgram(Ending how) {
  if (how == Ending::kExitEntry) {
    Form1->StaticText12Click();
  } else {
    QCloseEvent e;
    QApplication::sendEvent(Form1->windowHandle(), &e);
  }
  Settle();
}

// «بله» (or a message's one button) to every question shown; their sentences.
QStringList AnswerYes() {
  QStringList said;
  for (int i = 0; i < 12 && ShownQuestion(); ++i) {
    common::MessageWindow* m = ShownQuestion();
    said << m->Label1->text();
    m->BitBtn1->click();
    Settle();
  }
  return said;
}

// How a «خير» is given: its button, or Esc.
enum class No { kButton, kEscape };

struct Model {
  int running = -1;          // the workstation the program runs at; -1 while it does not run
  std::vector<Work> opened;  // what was opened since it started
  bool typed = false;        // keys typed into a window since it started
  bool started[2] = {false, false};
  int lines[2] = {0, 0};     // invoice lines a workstation entered while its program did not run here
};

struct Sut;
using Cmd = prop::Command<Model, Sut>;

// The second workstation's counter: a user of the manager's job as the first, so that every
// work opens at either workstation (the demonstration's dispenser may open F1 alone).
constexpr const char* kSecondManagerCode = "5";

// The demonstration pharmacy and that second manager, with the longest names a user takes.
testsupport::Seed EndingSeed() {
  const testsupport::Seed demo = apptest::DemoSeed();
  return {demo.key + QStringLiteral(" and a second manager"), [run = demo.run](db::Connection& c) {
            run(c);
            app::CreateUser(c,
                            app::UserRow{-1, testsupport::kLongOperatorGiven, testsupport::kLongOperatorFamily,
                                         QString::fromLatin1(kSecondManagerCode), QStringLiteral("1")},
                            QString::fromLatin1(app::kDemoManagerPassword));
          }};
}

// One copy of the world: the database of the sequence and the two workstations on it.
struct World {
  World(db::Dialect::Kind kind) : database(kind, app::AllMigrations(), EndingSeed()) {
    const QString names[2] = {testsupport::kLongWorkstation, testsupport::kLongSecondWorkstation};
    const QString codes[2] = {QString::fromLatin1(app::kDemoManagerCode), QString::fromLatin1(kSecondManagerCode)};
    for (int i = 0; i < 2; ++i) {
      ws[i].name = names[i];
      ws[i].userCode = codes[i];
      ws[i].conn = database.connect();
      ws[i].userId = ws[i].conn->scalar(QStringLiteral("SELECT \"id\" FROM \"u\" WHERE \"username\" = ?"), {codes[i]}).toLongLong();
    }
  }
  prop::SequenceDatabase database;
  prop::Workstation ws[2];
  std::unique_ptr<db::Connection> programConn;  // the running program's own connection
  qint64 goods = 0;                             // a goods row the other workstation buys
};

struct Sut {
  explicit Sut(db::Dialect::Kind kind) : kind(kind) {
    clock.set(QDateTime(QDate(2024, 3, 19), QTime(10, 0, 0)));
    world = std::make_unique<World>(kind);
  }
  ~Sut() {
    stopProgram();
    prop::EndSequence();
  }

  db::Dialect::Kind kind;
  platform::FixedClock clock;
  platform::ScopedClock useClock{&clock};
  std::unique_ptr<World> world;
  // The actions run so far, each with the model it started from, to bring a fresh copy of
  // the database to the same state.
  std::vector<std::pair<const Cmd*, Model>> done;
  bool replaying = false;
  QString operatorNames[2];

  db::Connection& conn(int i) { return *world->ws[i].conn; }

  void startProgram(int at) {
    qputenv("PHARMACY_WORKSTATION", world->ws[at].name.toUtf8());
    world->programConn = world->database.connect();
    app::CreateAllWindows(world->programConn.get());
    Form1->show();
    Settle();
    apptest::LogIn(world->ws[at].userCode);
    world->ws[at].operatorName = common::Session().operatorName;
    QApplication::setActiveWindow(Form1);
    Settle();
  }

  void stopProgram() {
    testsupport::DropMessageWindows();
    if (Form1) app::DestroyAllWindows();
    prop::Drain();
    world->programConn.reset();
    common::Session() = {};
    qunsetenv("PHARMACY_WORKSTATION");
  }

  int workLines(int at) {
    return conn(at)
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"FA\" WHERE \"OPRUID\" = ?"), {world->ws[at].userId})
        .toInt();
  }

  void checkAfter(const Model& m) {
    if (replaying) return;
    RC_ASSERT((m.running >= 0) == (Form1 && Form1->isVisible()));
    // Nothing of another workstation's invoice is touched here.
    for (int i = 0; i < 2; ++i)
      if (i != m.running) RC_ASSERT(workLines(i) == m.lines[i]);
    prop::Audit(world->database);
  }
};

// The twin's books, audited after each of its actions as the sequence's are after each of
// theirs; a finding names the twin's action.
void AuditTwin(Sut& sut, const std::string& after) {
  try {
    prop::Audit(sut.world->database);
  } catch (...) {
    RC_LOG() << "in the twin, after " << after << '\n';
    throw;
  }
}

// The program started at a workstation, its user logged in.
struct EndingStart : Cmd {
  int at = *rc::gen::inRange(0, 2);
  void checkPreconditions(const Model& m) const override { RC_PRE(m.running < 0); }
  void apply(Model& m) const override {
    m.running = at;
    m.opened.clear();
    m.typed = false;
    m.started[at] = true;
  }
  void act(const Model& m, Sut& sut) const override {
    sut.done.emplace_back(this, m);
    sut.startProgram(at);
  }
  void show(std::ostream& os) const override { os << "the program started at workstation " << at + 1; }
};

// A window opened from the main window and brought to its work.
struct EndingOpen : Cmd {
  Work work = *rc::gen::elementOf(std::vector<Work>(std::begin(kWorks), std::end(kWorks)));
  void checkPreconditions(const Model& m) const override { RC_PRE(m.running >= 0 && m.opened.empty()); }
  void apply(Model& m) const override {
    m.opened.push_back(work);
    if (OpensPurchase(work)) m.lines[m.running] = 0;  // the earlier lines discarded as F3 opens
  }
  void act(const Model& m, Sut& sut) const override {
    sut.done.emplace_back(this, m);
    Open(work);
    if (!sut.replaying) EXPECT_NE(FrontWindow(), nullptr) << WorkName(work) << ": no window open";
  }
  void show(std::ostream& os) const override { os << "opened: " << WorkName(work); }
};

// Keys typed at whatever has the focus, a message answered by Enter.
struct EndingType : Cmd {
  std::string keys = *rc::gen::resize(8, rc::gen::container<std::string>(rc::gen::elementOf(std::string("1234567890ABX\r"))));
  void checkPreconditions(const Model& m) const override {
    RC_PRE(m.running >= 0 && !m.opened.empty() && !keys.empty() && keys.size() <= 8);
  }
  void apply(Model& m) const override { m.typed = true; }
  void act(const Model& m, Sut& sut) const override {
    sut.done.emplace_back(this, m);
    for (const char c : keys) {
      if (c == '\r') Press(Qt::Key_Return);
      else Type(QString(QLatin1Char(c)));
      for (int i = 0; i < 4 && ShownQuestion(); ++i) Press(Qt::Key_Return);
    }
  }
  void show(std::ostream& os) const override {
    std::string shown;
    for (const char c : keys) shown += c == '\r' ? std::string("<Enter>") : std::string(1, c);
    os << "typed: " << shown;
  }
};

// The other workstation, its program not running here, enters an invoice line as its own
// program does.
struct EndingOtherLine : Cmd {
  int at = *rc::gen::inRange(0, 2);
  void checkPreconditions(const Model& m) const override { RC_PRE(at != m.running && m.started[at]); }
  void apply(Model& m) const override { ++m.lines[at]; }
  void act(const Model& m, Sut& sut) const override {
    sut.done.emplace_back(this, m);
    prop::Acting as(sut.world->ws[at]);
    const qint64 cod1 = sut.conn(at).scalar(QStringLiteral("SELECT MIN(\"COD1\") FROM \"D\"")).toLongLong();
    purchases::LineEntry line;
    line.cod1 = cod1;
    line.count = purchases::Quantity::Whole(1);
    line.unitPrice = 0;  // a bonus line: never refused as a second line of the goods
    line.lineTotal = 0;
    const purchases::LineResult r = purchases::AddLine(
        sut.conn(at), {sut.world->ws[at].userId, sut.world->ws[at].operatorName}, line);
    EXPECT_TRUE(r.added()) << r.message.toStdString();
  }
  void show(std::ostream& os) const override { os << "workstation " << at + 1 << " entered an invoice line elsewhere"; }
};

// The program ended, from the state the sequence reached, two ways compared.
struct EndingEnd : Cmd {
  Ending how = *rc::gen::elementOf(std::vector<Ending>{Ending::kExitEntry, Ending::kCloseEvent});
  bool noFirst = *rc::gen::arbitrary<bool>();
  No no = *rc::gen::elementOf(std::vector<No>{No::kButton, No::kEscape});
  bool leaveByClose = *rc::gen::arbitrary<bool>();  // the twin leaves windows by the title bar
  // A key typed just before, the ending begun while the typing's pause still runs (a
  // search not yet made): the search is made while the ending's first question is up, so
  // that its answer finds the window showing what the search found (the goods of a name
  // beginning with "A", a list shown over a purchase's line; none for "1").
  bool atOnce = *rc::gen::arbitrary<bool>();
  char lastKey = *rc::gen::elementOf(std::string("1A"));
  void checkPreconditions(const Model& m) const override { RC_PRE(m.running >= 0); }
  void apply(Model& m) const override {
    m.running = -1;
    m.opened.clear();
    m.typed = false;
  }

  // Keys typed since the program started, this command's own included.
  bool typed(const Model& m) const { return m.typed || atOnce; }

  // The ending as the program does it, «خير» first when told; the questions asked.
  QStringList endAsTheProgram(const Model& m, Sut& sut, bool check) const {
    db::Connection& conn = *sut.world->programConn;
    if (atOnce) TypeWithoutPause(QLatin1Char(lastKey));
    if (noFirst) {
      const QStringList before = check ? RowsAndHolds(conn) : QStringList();
      QStringList shownBefore;
      for (QWidget* w : OpenWindows()) shownBefore << NameOf(w);
      // The ending asks and the program comes to rest under its question: a search still
      // due is made meanwhile, in the window the question is about.
      EndTheProgram(how);
      if (common::MessageWindow* q = ShownQuestion(); q && q->BitBtn2) {
        // The window the question was asked for (a window's own leaving, or the program's
        // ending itself, asking about what it holds, after every window was left).
        const QPointer<QWidget> askedFor = q->caller() ? q->caller()->window() : nullptr;
        const QString said = q->Label1->text();
        if (no == No::kButton) q->BitBtn2->click();
        else KeyTo(q->focusWidget() ? q->focusWidget() : q, Qt::Key_Escape);
        Settle();
        if (check) {
          EXPECT_TRUE(Form1->isVisible()) << "«خير»: the program goes on";
          EXPECT_EQ(ShownQuestion(), nullptr)
              << "asked once: " << said.toStdString() << " | then: " << (ShownQuestion() ? ShownQuestion()->Label1->text() : QString()).toStdString();
          const QStringList after = RowsAndHolds(conn);
          EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString()) << "«خير»: nothing written";
          if (askedFor && askedFor != Form1) {
            EXPECT_TRUE(askedFor->isVisible()) << "«خير»: the window kept";
          }
          QStringList shownAfter;
          for (QWidget* w : OpenWindows()) shownAfter << NameOf(w);
          for (const QString& w : shownAfter)
            EXPECT_TRUE(shownBefore.contains(w)) << "no window opened by the ending: " << w.toStdString();
        }
      } else if (check && std::any_of(m.opened.begin(), m.opened.end(), Asks) && !typed(m)) {
        ADD_FAILURE() << "work open, nothing asked";
      }
    }
    EndTheProgram(how);
    return AnswerYes();
  }

  void act(const Model& m, Sut& sut) const override {
    sut.done.emplace_back(this, m);
    if (sut.replaying) {
      endAsTheProgram(m, sut, false);
      sut.stopProgram();
      return;
    }
    // (b), (c): the program's own ending.
    const QStringList saidByEnding = endAsTheProgram(m, sut, true);
    EXPECT_FALSE(Form1->isVisible()) << "«بله» to every question: the program ended";
    EXPECT_TRUE(Form1->endingFault().isEmpty()) << "a leaving path left its window shown: "
                                                << Form1->endingFault().toStdString();
    QStringList stayed;
    for (QWidget* w : OpenWindows()) stayed << NameOf(w);
    EXPECT_TRUE(stayed.isEmpty()) << "shown after the ending: " << stayed.join(", ").toStdString();
    if (!typed(m) && std::any_of(m.opened.begin(), m.opened.end(), Asks))
      EXPECT_FALSE(saidByEnding.isEmpty()) << "typed work given up without a question";
    // Read through the first workstation's own connection: the program's went with it.
    const QStringList rowsByEnding = RowsAndHolds(sut.conn(0));
    EXPECT_FALSE(rowsByEnding.isEmpty());
    sut.stopProgram();

    // (a): the same actions on a fresh copy, then each window left by its key (or its
    // title bar's close), «بله» to what it asks, then «خروج».
    std::unique_ptr<World> mine = std::move(sut.world);
    sut.world = std::make_unique<World>(sut.kind);
    const std::vector<std::pair<const Cmd*, Model>> before(sut.done.begin(), sut.done.end() - 1);
    sut.replaying = true;
    for (const auto& [c, model] : before) {
      c->act(model, sut);
      std::ostringstream what;
      c->show(what);
      AuditTwin(sut, what.str());
    }
    sut.replaying = false;
    if (atOnce) TypeWithoutPause(QLatin1Char(lastKey));
    QStringList saidByKeys;
    for (int i = 0; i < 8; ++i) {
      const QList<QWidget*> open = OpenWindows();
      if (open.isEmpty()) break;
      QWidget* w = open.contains(QApplication::activeWindow()) ? QApplication::activeWindow() : open.last();
      const std::string left = NameOf(w).toStdString();
      if (leaveByClose) {
        QCloseEvent e;
        QApplication::sendEvent(w->windowHandle(), &e);
        Settle();
      } else {
        common::LeaveWindow(w);
        Settle();
      }
      saidByKeys += AnswerYes();
      AuditTwin(sut, (leaveByClose ? "the title bar's close of " : "the leaving key of ") + left);
    }
    Form1->StaticText12Click();
    Settle();
    saidByKeys += AnswerYes();
    const bool keyedEnded = !Form1->isVisible();
    const QStringList rowsByKeys = RowsAndHolds(sut.conn(0));
    sut.stopProgram();
    AuditTwin(sut, "«خروج»");
    sut.done.resize(before.size() + 1);
    sut.world = std::move(mine);

    EXPECT_TRUE(keyedEnded);
    EXPECT_EQ(saidByEnding.join('\n').toStdString(), saidByKeys.join('\n').toStdString())
        << "the same questions, in the same order, as leaving each window by "
        << (leaveByClose ? "its title bar" : "its key");
    EXPECT_EQ(rowsByEnding.join('\n').toStdString(), rowsByKeys.join('\n').toStdString())
        << "the same rows, work rows and holds as leaving each window by " << (leaveByClose ? "its title bar" : "its key");
  }
  void show(std::ostream& os) const override {
    if (atOnce) os << "'" << lastKey << "' typed and at once ";
    os << (how == Ending::kExitEntry ? "«خروج»" : "the main window's close");
    if (noFirst) os << ", «خير» (" << (no == No::kButton ? "its button" : "Esc") << ") first";
    os << ", then «بله»; its twin leaves each window by " << (leaveByClose ? "its title bar" : "its key");
  }
};

class ProgramEndingProperty : public ::testing::TestWithParam<db::Dialect::Kind> {};

TEST_P(ProgramEndingProperty, EndingLeavesEveryWindowByItsOwnPathAndLosesNothingTyped) {
  PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
  prop::Check(
      [kind = GetParam()] {
        Sut sut(kind);
        // Opening and ending listed twice: most sequences end the program over open work.
        prop::Sequences(Model{}, sut,
                         rc::state::gen::execOneOfWithArgs<EndingStart, EndingOpen, EndingOpen, EndingType,
                                                           EndingOtherLine, EndingEnd, EndingEnd>());
      },
      prop::Budget{.sequences = 4, .length = 10});
}

INSTANTIATE_TEST_SUITE_P(Backends, ProgramEndingProperty, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace endingprop
