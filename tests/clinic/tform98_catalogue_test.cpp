// The billing screen's catalogue panel on its own in a window, driven from the keyboard:
// the search boxes as typed, the arrow keys of the quick code box, picking a service,
// the keyboard layouts, and the upkeep a manager and another operator may do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "clinic/core/schema.h"
#include "clinic/core/services_schema.h"
#include "clinic/tform98_catalogue.h"
#include "common/db_controls.h"
#include "common/navigator_bar.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "platform/keyboard_layout.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

const QString kDentist = clinic::kDentistGroup;
// Spelt with the Arabic yeh (U+064A), like the other Persian literals here. Retyped with the
// Persian yeh it would look the same but be another string, and the exact comparisons below would
// miss.
const QString kLab = QStringLiteral("آزمايشگاه");

// Seeds five services under one work group and puts a catalogue panel for them in a shown window.
// A test calls start() with a job code, drives the widgets with synthetic events, then checks two
// sides: listed(), current() and column() read what the grid shows, while stored() reads the
// table. The difference between the two tells whether an edit was posted or still waits in the
// row.
class CatalogueArea : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations(),
                                 clinic::ServicesMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // A skip or fatal failure inside the base SetUp returns from that function alone, so it has to
    // be checked again here. window then stays null, which the delete in TearDown accepts.
    if (IsSkipped() || HasFatalFailure()) return;
    // Clears whatever groups the table already holds, so that the registration panel's group
    // navigator has just the two inserted next.
    conn().exec(QStringLiteral("DELETE FROM \"PGROHCAR\""));
    for (const QString& g : {kDentist, kLab}) db::InsertRow(conn(), QStringLiteral("PGROHCAR"), {{"grohcar", g}});
    // The rows are chosen to overlap. "ترميم" stands inside the first name and at the start of the
    // third, and the quick codes "2" and "21" both hold a 2. The last service has coefficient 0,
    // which is different from the missing coefficient of the row added further down.
    const struct {
      const char *name, *quick, *letters, *jaw;
      qint64 insured, coefficient;
    } services[] = {{"معاينه ترميم", "1", "معا", "بالا", 150000, 6},
                    {"کشيدن دندان", "2", "کشي", "پايين", 400000, 16},
                    {"ترميم آمالگام", "21", "ترم", "بالا", 600000, 24},
                    {"جرمگيري", "3", "جرم", "پايين", 350000, 0}};
    // keys follows the order of the table above, so keys[1] is the service with insured tariff
    // 400000. The free tariff b1 is twice the insured one: 150000 gives the 300000 that the
    // manager's test expects to find untouched.
    for (const auto& s : services)
      keys << db::InsertRow(conn(), QStringLiteral("PPSAYRKALA"),
                            {{"NAME", QString::fromUtf8(s.name)}, {"BAHAUONIT", s.insured}, {"b1", s.insured * 2},
                             {"b2", s.coefficient}, {"COD2", QString::fromUtf8(s.quick)},
                             {"a4", QString::fromUtf8(s.letters)}, {"a2", QString::fromUtf8(s.jaw)},
                             {"GROHKAREI", kDentist}},
                            QStringLiteral("primar"))
                  .toLongLong();
    // A service of the group with nothing but its name: found with empty boxes.
    keys << db::InsertRow(conn(), QStringLiteral("PPSAYRKALA"), {{"NAME", QStringLiteral("مشاوره")}, {"GROHKAREI", kDentist}},
                          QStringLiteral("primar"))
                .toLongLong();
    window = new QWidget;
    auto* v = new QVBoxLayout(window);
    // The panel is a child of window, so deleting window deletes it too.
    area = new ServicesCatalogue(&conn(), window);
    v->addWidget(area);
    window->resize(1200, 600);
    window->show();
    // QApplication::focusWidget() reports a widget of the active window, and isVisible() needs the
    // parents shown. Without these steps the focus and visibility checks would fail whatever the
    // panel does.
    QApplication::setActiveWindow(window);
    // Both callbacks just record names, so a test can tell a double click from Enter and also see
    // that a pick was reported once.
    area->onDoubleClick = [this](const clinic::Service& s) { doubleClicked << s.name; };
    area->onEnter = [this](const clinic::Service& s) { entered << s.name; };
  }
  void TearDown() override {
    // A test that stopped early may leave a message window open; it is dropped before the panel's
    // window goes.
    testsupport::DropMessageWindows();
    delete window;
  }
  // The job code decides the rights: "1" is used below for the manager and "19" for another
  // operator. Group and job code are set before open(), which is what fills the list.
  void start(const QString& jobCode) {
    area->setWorkGroup(kDentist);
    area->setJobCode(jobCode);
    area->open();
    QApplication::processEvents();
  }
  // sendEvent hands the event straight to the widget, whatever has the focus, and returns when it
  // has been handled. processEvents then runs work that was queued meanwhile. The default is a
  // press without a release, which the Up key test depends on.
  static void key(QWidget* w, int k, const QString& text = QString(), QEvent::Type type = QEvent::KeyPress) {
    QKeyEvent e(type, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &e);
    QApplication::processEvents();
  }
  // Press and release together, because the quick code box acts on the press for Down but on the
  // release for Up.
  static void click(QWidget* w, int k) {
    key(w, k);
    key(w, k, QString(), QEvent::KeyRelease);
  }
  // A line edit inserts the text an event carries, so key code 0 is enough for letters of any
  // alphabet. The text goes in at the cursor and nothing is cleared first; a box that already
  // holds text must be emptied by the caller.
  static void type(QLineEdit* e, const QString& text) {
    e->setFocus();
    for (QChar c : text) key(e, 0, QString(c));
  }
  static void backspaces(QLineEdit* e, int n) {
    for (int i = 0; i < n; ++i) key(e, Qt::Key_Backspace, QStringLiteral("\b"));
  }
  // Reads column 0 of the grid's model, the service name, in the order shown. It sees unposted
  // edits and the current search, not the table.
  QStringList listed() {
    QStringList names;
    for (int r = 0; r < area->DBGrid9->model()->rowCount(); ++r)
      names << area->DBGrid9->model()->index(r, 0).data().toString();
    return names;
  }
  QString current() {
    const auto s = area->currentService();
    return s ? s->name : QString();
  }
  // The column name is put into the SQL text while the key is bound. A null result means either an
  // empty column or no such row; the deletion test relies on the second.
  QVariant stored(qint64 key, const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"PPSAYRKALA\" WHERE \"primar\" = ?").arg(column), {key});
  }
  // Finds a column by its caption, so the tests don't depend on the column order. A caption that
  // isn't shown gives -1, and an index made from that is invalid, so setData on it returns false
  // and the ASSERT around it stops the test.
  int column(const char* field) {
    const auto* m = area->DBGrid9->model();
    for (int c = 0; c < m->columnCount(); ++c)
      if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(field)) return c;
    return -1;
  }

  QWidget* window = nullptr;
  ServicesCatalogue* area = nullptr;
  QList<qint64> keys;
  QStringList doubleClicked, entered;
};

TEST_P(CatalogueArea, TypedBoxesNarrowTheListAndTheQuickCodeTurnsTheNameIntoABeginning) {
  start(QStringLiteral("19"));
  EXPECT_EQ(QApplication::focusWidget(), area->Edit27) << "the quick code box takes the focus";
  // The fifth service has NULL in its quick code, letters and jaw. A plain LIKE on those columns
  // would drop it even with empty search boxes, so its presence shows that an empty box sets no
  // condition.
  EXPECT_EQ(listed(), (QStringList{"معاينه ترميم", "کشيدن دندان", "ترميم آمالگام", "جرمگيري", "مشاوره"}))
      << "the group's list shows a row with empty columns";

  type(area->Edit17, QStringLiteral("ترميم"));
  EXPECT_EQ(listed(), (QStringList{"معاينه ترميم", "ترميم آمالگام"})) << "the name contains the text";
  // Quick codes "2" and "21" both fit, but "کشيدن دندان" lacks the name text. "معاينه ترميم" has
  // it only as its second word, and its code is "1".
  type(area->Edit27, QStringLiteral("2"));
  EXPECT_EQ(listed(), QStringList{"ترميم آمالگام"}) << "after the quick code the name begins with the text";
  // How the name is matched follows the box changed last, and emptying the quick code is a change
  // as well. The name is therefore still matched from its beginning, and "معاينه ترميم" doesn't
  // come back.
  backspaces(area->Edit27, 1);
  EXPECT_EQ(listed(), QStringList{"ترميم آمالگام"}) << "still a change of the quick code box";
  // Five backspaces for the five letters of "ترميم"; with both boxes empty all five services
  // return.
  backspaces(area->Edit17, 5);
  EXPECT_EQ(listed().size(), 5);

  type(area->Edit33, QStringLiteral("بالا"));
  EXPECT_EQ(listed(), (QStringList{"معاينه ترميم", "ترميم آمالگام"}));
  backspaces(area->Edit33, 4);
  // As a LIKE wildcard a percent sign would match rows; as plain text it matches none, since no
  // seeded value contains one.
  type(area->Edit35, QStringLiteral("%"));
  EXPECT_TRUE(listed().isEmpty()) << "a typed % is plain text";
}

TEST_P(CatalogueArea, TheTariffBoxTakesDigitsBlankAndPointOnly) {
  start(QStringLiteral("19"));
  // Traced: 4 stays, a and - go, ۰ becomes 0, the comma goes, 0, the point and the blank stay, x
  // goes. That leaves "400. " with its trailing blank.
  type(area->Edit26, QStringLiteral("4a-۰,0. x"));
  EXPECT_EQ(area->Edit26->text(), QStringLiteral("400. ")) << "Persian digits become Latin; letters and signs are dropped";
  // Removing the blank and the point leaves "400", which among the seeded tariffs occurs only in
  // 400000.
  backspaces(area->Edit26, 2);
  EXPECT_EQ(listed(), QStringList{"کشيدن دندان"});
}

TEST_P(CatalogueArea, ArrowsOfTheQuickCodeBoxMoveTheListAndAPickReportsTheService) {
  start(QStringLiteral("19"));
  EXPECT_EQ(current(), "معاينه ترميم");
  click(area->Edit27, Qt::Key_Down);
  click(area->Edit27, Qt::Key_Down);
  EXPECT_EQ(current(), "ترميم آمالگام") << "each Down pressed moves one row on";
  // Press without release: the row must not change until the release is sent below.
  key(area->Edit27, Qt::Key_Up);
  EXPECT_EQ(current(), "ترميم آمالگام") << "Up moves back only when released";
  key(area->Edit27, Qt::Key_Up, QString(), QEvent::KeyRelease);
  EXPECT_EQ(current(), "کشيدن دندان");

  area->focusList();
  click(area->DBGrid9, Qt::Key_Return);
  EXPECT_EQ(entered, QStringList{"کشيدن دندان"});
  EXPECT_TRUE(area->isVisible()) << "Enter leaves the panel open";

  const QRect cell = area->DBGrid9->visualRect(area->DBGrid9->model()->index(2, 0));
  QWidget* vp = area->DBGrid9->viewport();
  // Item views take mouse events on their viewport, not on the grid itself. The press has to come
  // first, because Qt reports a double click on a cell only if that same cell was the one pressed.
  for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
    QMouseEvent e(t, QPointF(cell.center()), vp->mapToGlobal(QPointF(cell.center())), Qt::LeftButton,
                  t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &e);
  }
  QApplication::processEvents();
  EXPECT_EQ(doubleClicked, QStringList{"ترميم آمالگام"});
  EXPECT_FALSE(area->isVisible()) << "a double click hides the panel";
}

TEST_P(CatalogueArea, PersianBoxesSwitchTheLayoutOnEntryAndBackOnExit) {
  start(QStringLiteral("19"));
  const QString persian = QString::fromLatin1(platform::kPersianLayout);
  for (QLineEdit* e : {area->Edit17, area->Edit33, area->Edit34, area->Edit35}) {
    e->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(platform::ActiveKeyboardLayout(), persian) << e->objectName().toStdString();
    // Going back to the quick code box between the Persian boxes makes each of them prove its own
    // switch; moving directly from one to the next would find the Persian layout already active.
    // 00000409 is the US English layout.
    area->Edit27->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(platform::ActiveKeyboardLayout(), QStringLiteral("00000409")) << e->objectName().toStdString();
  }
  // Counts activations instead of comparing the layout, because a switch away and back would end
  // on the same layout and go unnoticed.
  const int before = platform::KeyboardLayoutActivations();
  for (QLineEdit* e : {area->Edit26, area->Edit31, area->Edit32, area->Edit27}) e->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(platform::KeyboardLayoutActivations(), before) << "the number boxes leave the layout alone";
}

TEST_P(CatalogueArea, AnotherOperatorCannotChangeTheListButRecomputesTariffs) {
  start(QStringLiteral("19"));
  EXPECT_FALSE(area->Button8->isVisible());
  EXPECT_FALSE(area->DBNavigator6->isVisible());
  const QModelIndex name = area->DBGrid9->model()->index(0, column("نام خدمات/کالا"));
  EXPECT_FALSE(area->DBGrid9->model()->flags(name) & Qt::ItemIsEditable);
  // Calls the handler directly, since the hidden button can't be clicked by a user: the handler
  // itself must refuse an operator without the right.
  area->Button8Click();
  EXPECT_FALSE(area->Panel7->isVisible());

  // The unit value still at its initial text: refused, nothing changed.
  EXPECT_EQ(area->Edit50->text(), "Edit50");
  EXPECT_EQ(area->Edit51->text(), kDentist);
  area->Button19->click();
  // AnswerMessages both answers the open message windows and returns their texts, so each call
  // also clears the way for the next check.
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_EQ(stored(keys[1], "BAHAUONIT").toLongLong(), 400000);

  // type() adds to what is there, so the initial text has to be cleared first.
  area->Edit50->clear();
  type(area->Edit50, QStringLiteral("2500"));
  area->Button19->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  // Coefficient 16 times the unit value 2500 gives 40000. The fourth service has coefficient 0, so
  // its 350000 becomes 0, while the service without a coefficient keeps its NULL.
  EXPECT_EQ(stored(keys[1], "BAHAUONIT").toLongLong(), 40000);
  EXPECT_EQ(stored(keys[3], "BAHAUONIT").toLongLong(), 0);
  EXPECT_TRUE(stored(keys[4], "BAHAUONIT").isNull()) << "no coefficient: the tariff stays";
  EXPECT_EQ(area->DBGrid9->model()->index(1, column("تعرفه بيمه")).data().toString(), "40000")
      << "the list shows the recomputed group";
}

TEST_P(CatalogueArea, TheManagerEditsTheListsFourColumnsAndRegistersUnderAnotherGroup) {
  start(QStringLiteral("1"));
  EXPECT_TRUE(area->Button8->isVisible());
  EXPECT_TRUE(area->DBNavigator6->isVisible());
  auto* model = area->DBGrid9->model();
  EXPECT_TRUE(model->flags(model->index(0, column("نام خدمات/کالا"))) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->flags(model->index(0, column("کداختياري"))) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, column("ضريب"))) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, column("آزاد-بيمه"))) & Qt::ItemIsEditable);
  EXPECT_EQ(column("کد"), -1) << "COD1 is hidden";

  // A cell edit is stored when the list moves on, through the catalogue's checks.
  const struct {
    const char* column;
    // Four ways to be refused: a fraction, a text that is no number, a name of 51 letters where 50
    // fit, and a missing name. Only the third is stopped on entry to the cell; the others wait in
    // the row until it is posted.
    QString typed;
  } refused[] = {{"تعرفه آزاد", QStringLiteral("12.5")},
                 {"تعرفه بيمه", QStringLiteral("x")},
                 {"نام خدمات/کالا", QString(51, u'ن')},
                 {"نام خدمات/کالا", QString()}};
  for (const auto& r : refused) {
    // A name longer than its column is refused by the cell itself, with its message.
    const bool tooLong = r.typed.size() > 50;
    ASSERT_EQ(model->setData(model->index(0, column(r.column)), r.typed, Qt::EditRole), !tooLong) << r.column;
    // Down tries to leave the row, which posts it first. The refusal comes from that post, so the
    // move must not take place either.
    if (tooLong) QApplication::processEvents();
    else click(area->Edit27, Qt::Key_Down);
    const QStringList said = testsupport::AnswerMessages();
    EXPECT_EQ(said.size(), 1) << r.column;
    if (tooLong && !said.isEmpty()) EXPECT_TRUE(said.front().contains(QString::fromUtf8(r.column))) << said.front().toStdString();
    EXPECT_EQ(current(), "معاينه ترميم") << "the list stays on the refused row";
    // Drops the refused value, so that the next case starts from the stored row and not from two
    // bad cells.
    area->DBGrid9->dataset()->cancel();
  }
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "معاينه ترميم");
  EXPECT_EQ(stored(keys[0], "BAHAUONIT").toLongLong(), 150000);
  EXPECT_EQ(stored(keys[0], "b1").toLongLong(), 300000);
  area->DBGrid9->dataset()->cancel();
  ASSERT_TRUE(model->setData(model->index(0, column("تعرفه آزاد")), QStringLiteral("310000"), Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(0, column("کداختياري")), QStringLiteral("11"), Qt::EditRole));
  // Two cells were changed in one row and a single move posts both. With nothing refused the move
  // goes through, and the second service becomes current.
  click(area->Edit27, Qt::Key_Down);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(stored(keys[0], "b1").toLongLong(), 310000);
  EXPECT_EQ(stored(keys[0], "COD2").toString(), "11");
  EXPECT_EQ(current(), "کشيدن دندان");

  // A new service with the panel's group navigator moved to another group.
  area->Button8->click();
  ASSERT_TRUE(area->Panel7->isVisible());
  EXPECT_EQ(area->DBEdit10->text(), kDentist);
  // The new service takes its group from this navigator's row, not from the work group the screen
  // was opened with. That is why it ends up under kLab and stays out of the list.
  common::NavigatorBarButton(area->DBNavigator4, QStringLiteral("GroupNext"))->click();
  EXPECT_EQ(area->DBEdit10->text(), kLab);
  type(area->Edit37, QStringLiteral("آزمايش خون"));
  type(area->Edit38, QStringLiteral("90000"));
  type(area->Edit39, QStringLiteral("L1"));
  area->Button5->click();
  EXPECT_EQ(conn().scalar(QStringLiteral("SELECT \"GROHKAREI\" FROM \"PPSAYRKALA\" WHERE \"NAME\" = ?"), {"آزمايش خون"})
                .toString(),
            kLab);
  EXPECT_FALSE(listed().contains("آزمايش خون")) << "stored under another group: not in the list";
  EXPECT_TRUE(area->Edit37->text().isEmpty() && area->Edit38->text().isEmpty() && area->Edit39->text().isEmpty());

  type(area->Edit37, QStringLiteral("بي تعرفه"));
  // A tariff that can't be read refuses the whole registration, so the name beside it must still
  // be in its box afterwards.
  type(area->Edit38, QStringLiteral("x1"));
  area->Button5->click();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  EXPECT_EQ(area->Edit37->text(), "بي تعرفه") << "a refusal keeps what was typed";
  area->Button9->click();
  EXPECT_FALSE(area->Panel7->isVisible());
}

TEST_P(CatalogueArea, TheManagersNavigatorAddsAServiceOfTheScreensGroupAndDeletesOnlyAfterYes) {
  start(QStringLiteral("1"));
  // EXPECT and not ASSERT, because ASSERT returns without a value and can't be used in a lambda
  // that returns one.
  const auto button = [this](const char* name) {
    QPushButton* b = common::NavigatorBarButton(area->DBNavigator6, QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  auto* model = area->DBGrid9->model();
  button("CatalogueInsert")->click();
  // The inserted row stands last in the grid, so its index is the row count less one, taken after
  // the insert.
  const int added = model->rowCount() - 1;
  ASSERT_TRUE(model->setData(model->index(added, column("نام خدمات/کالا")), QStringLiteral("روکش"), Qt::EditRole));
  ASSERT_TRUE(model->setData(model->index(added, column("تعرفه آزاد")), QStringLiteral("800000"), Qt::EditRole));
  button("CataloguePost")->click();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  const qint64 row =
      conn().scalar(QStringLiteral("SELECT \"primar\" FROM \"PPSAYRKALA\" WHERE \"NAME\" = ?"), {"روکش"}).toLongLong();
  ASSERT_GT(row, 0);
  // The group was not typed: the catalogue fills it in from its own work group. The insured
  // tariff, not typed either, is stored as NULL and not as 0.
  EXPECT_EQ(stored(row, "GROHKAREI").toString(), kDentist);
  EXPECT_EQ(stored(row, "b1").toLongLong(), 800000);
  EXPECT_TRUE(stored(row, "BAHAUONIT").isNull());

  // The question defaults to "خير": Esc keeps the row, "بله" deletes it.
  area->DBGrid9->dataset()->first();
  button("CatalogueDelete")->click();
  // Sends Esc to the window by hand, because AnswerMessages answers "بله" and would delete the
  // row.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) key(m, Qt::Key_Escape);
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "معاينه ترميم");
  button("CatalogueDelete")->click();
  EXPECT_EQ(testsupport::AnswerMessages().size(), 1);
  // The row is gone, so the lookup by its key yields null.
  EXPECT_TRUE(stored(keys[0], "NAME").isNull());
  EXPECT_FALSE(listed().contains("معاينه ترميم"));
}

// "✓" with a cell still being typed in: the typed name is what is stored, at once.
TEST_P(CatalogueArea, ThePostButtonStoresTheNameStillBeingTypedInItsCell) {
  start(QStringLiteral("1"));
  common::DBGrid* grid = area->DBGrid9;
  const QModelIndex name = grid->model()->index(0, column("نام خدمات/کالا"));
  grid->setFocus();
  grid->setCurrentIndex(name);
  grid->edit(name);
  QApplication::processEvents();
  ASSERT_TRUE(grid->cellEditorOpen());
  // While a cell is being edited, indexWidget returns its open editor, which is how the test
  // reaches the line edit.
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(name));
  ASSERT_NE(editor, nullptr);
  // Selecting the old name makes the first typed letter replace it.
  editor->selectAll();
  for (QChar c : QStringLiteral("ترميم کامپوزيت")) key(editor, 0, QString(c));
  EXPECT_EQ(grid->dataset()->state(), db::Dataset::Browse) << "nothing reached the row yet";

  // click() on a button doesn't move the focus, so the editor isn't closed by losing it. The post
  // button itself has to take the text from the editor before it posts; otherwise the old name
  // would stay.
  common::NavigatorBarButton(area->DBNavigator6, QStringLiteral("CataloguePost"))->click();
  QApplication::processEvents();
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_FALSE(grid->cellEditorOpen());
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "ترميم کامپوزيت");
  EXPECT_EQ(grid->dataset()->state(), db::Dataset::Browse);
}

// Two managers on two workstations: A renames a service and moves on; B, whose list still
// shows the old name, types a free tariff into the same row and moves on.  Both are kept.
// Then B renames it too, from the same stale list: refused, B's typing stays in the row.
TEST_P(CatalogueArea, TwoManagersChangingTwoCellsOfOneServiceBothKeepTheirChange) {
  // The second catalogue has its own connection to the same database, as a second workstation
  // would. It is opened before A changes anything, so its list keeps the old name.
  auto there = testdb_->connect();
  auto* b = new ServicesCatalogue(there.get(), window);
  b->setWorkGroup(kDentist);
  b->setJobCode(QStringLiteral("1"));
  b->open();
  start(QStringLiteral("1"));
  ASSERT_EQ(b->currentService()->name, "معاينه ترميم");

  auto* a = area->DBGrid9->model();
  ASSERT_TRUE(a->setData(a->index(0, column("نام خدمات/کالا")), QStringLiteral("معاينه و ترميم"), Qt::EditRole));
  click(area->Edit27, Qt::Key_Down);
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "معاينه و ترميم");

  auto* m = b->DBGrid9->model();
  ASSERT_TRUE(m->setData(m->index(0, column("تعرفه آزاد")), QStringLiteral("260000"), Qt::EditRole));
  click(b->Edit27, Qt::Key_Down);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  // B's row still holds the old name. Writing back the whole row would undo A's rename, so only
  // the changed column may be written and checked.
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "معاينه و ترميم") << "A's rename is kept";
  EXPECT_EQ(stored(keys[0], "b1").toLongLong(), 260000) << "B's tariff is kept";

  b->DBGrid9->dataset()->first();
  // Now the changed column itself differs from what B's list was loaded with, so the post is
  // refused and the row stays in Edit with B's text.
  ASSERT_TRUE(m->setData(m->index(0, column("نام خدمات/کالا")), QStringLiteral("ترميم"), Qt::EditRole));
  click(b->Edit27, Qt::Key_Down);
  const QStringList said = testsupport::AnswerMessages();
  ASSERT_EQ(said.size(), 1);
  EXPECT_EQ(said.first(), db::Dataset::kRowChangedElsewhere);
  EXPECT_EQ(stored(keys[0], "NAME").toString(), "معاينه و ترميم");
  EXPECT_EQ(b->DBGrid9->dataset()->state(), db::Dataset::Edit);
  EXPECT_EQ(b->DBGrid9->dataset()->text(QStringLiteral("NAME")), "ترميم") << "what B typed stays on screen";
  b->DBGrid9->dataset()->cancel();
  // b hangs on window, which is deleted in TearDown, after the connection above has gone out of
  // scope. Deleting it here keeps the catalogue from outliving its connection.
  delete b;
}

// Runs each test of the fixture once per database backend.
INSTANTIATE_TEST_SUITE_P(Backends, CatalogueArea, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
