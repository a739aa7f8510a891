// The sheet's lifecycle on the hospital screen, driven by its keys: F1 registers the
// operator's lines and leaves the screen ready for the next sheet, a stay discharged
// meanwhile keeps the lines on the screen; F3 enters the deletion mode, F1 there deletes
// the chosen line and F9 leaves it; the totals follow; the lines grid only shows; the
// quantity edit makes the chosen line's goods current with the new count and closes when
// the sheet ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>

#include "app/core/app_schema.h"
#include "common/core/session.h"
#include "common/db_controls.h"
#include "common/message_window.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/core/stays.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/line_maintenance.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/tform38.h"
#include "hospital/sheet/totals_panel.h"
#include "tests/support/control_snapshot.h"
#include "tests/support/f1_twins.h"
#include "tests/support/goods_rows.h"
#include "tests/support/long_names.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

using dispensing::header::FeeSetting;
using hospital::SheetMode;

constexpr qint64 kOperatorId = 7, kOtherId = 8;
const QString kOperator = QStringLiteral("رضايي مريم");
const QString kWard = QStringLiteral("بخش داخلي");

class SheetLifecycleScreen : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), dispensing::header::DispensingHeaderMigrations(),
                                 hospital::HospitalMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = common::Session();
    common::Session().userId = kOperatorId;
    common::Session().operatorName = kOperator;
    common::Session().today = QStringLiteral("1405/09/19");
    // The same fee by day and by night: the clock's hour decides nothing here.
    dispensing::header::FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kKAMTAR, "5000"}, {FeeSetting::kBESHTA, "10000"},
        {FeeSetting::k1MEGHD, "100000"}, {FeeSetting::k1KAMTA, "5000"}, {FeeSetting::k1BESHT, "10000"},
        {FeeSetting::kCAHGFN, "1000"},   {FeeSetting::kASSAAT, "8"},    {FeeSetting::kTASAAT, "20:00:00"},
        {FeeSetting::kDRGSTO, "عادي"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromUtf8(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    main_ = new QWidget;
    form = new hospital::TForm38(&conn());
    form->onBack = [this] { main_->show(); };
    form->printAfterRegistration = [this](qint64 number) {
      printed_ << number;
      // The print reads the sheet while the screen still shows it.
      linesWhenPrinted_ = form->Panel4->Edit17->text();
    };
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  void TearDown() override {
    testsupport::DropMessageWindows();
    delete form;
    delete main_;
    common::Session() = saved_;
  }

  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget() ? QApplication::focusWidget() : form;
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &press);
    QApplication::processEvents();
  }
  void type(QWidget* to, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(to, &press);
    }
    QApplication::processEvents();
  }

  qint64 admit(const QString& p = QStringLiteral("1001")) {
    return db::InsertRow(conn(), "A",
                         {{"R", "41"}, {"P", p}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                          {"T", "12"}, {"NB", QStringLiteral("تامين اجتماعي")}, {"B", kWard}, {"TB", "1405/09/18"},
                          {"SB", "08:30:00"}, {"STAR", "*"}},
                         "COD")
        .toLongLong();
  }
  // A drug at the main pharmacy with its approved price.
  qint64 goods(const QString& name, const char* supdru, qint64 approved) {
    const qint64 cod1 = testsupport::InsertGoodsRow(conn(), name, {{"SUPDRU", QString::fromLatin1(supdru)}});
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"SALE1\" = ?, \"SALE\" = ? WHERE \"COD1\" = ?"),
                {approved, QString::number(approved), cod1});
    return cod1;
  }
  // A ward sheet for the stay, its lines entered as line entry enters them.
  void startSheet(qint64 stay) {
    hospital::SheetInProgress s;
    s.kind = hospital::kWardSheet;
    s.target = kWard;
    s.stay = hospital::ReadStay(conn(), stay);
    s.rowNumber = 1;
    form->Edit29->setText(kWard);
    form->beginLines(s);
  }
  hospital::SheetLineContext lineContext() {
    hospital::SheetLineContext c;
    c.owner = form->workOwner();
    c.kind = form->sheet().kind;
    c.target = form->sheet().target;
    c.location = hospital::kMainPharmacy;
    c.stay = form->sheet().stay;
    return c;
  }
  void addLine(qint64 cod1, const char* count, bool outOfCoverage = false) {
    hospital::SheetLineContext c = lineContext();
    c.freeBox = outOfCoverage;
    const hospital::LineResult r = hospital::AddSheetLine(conn(), c, cod1, QString::fromLatin1(count));
    ASSERT_TRUE(r.written()) << int(r.status);
    form->lineWritten();
  }

  QVariant scalar(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  int count(const char* sql) { return scalar(QString::fromUtf8(sql)).toInt(); }
  // The operator's lines as "RADEF:NAME1", in their order.
  QStringList lines() {
    QStringList out;
    db::Dataset ds(&conn());
    ds.setSql(QStringLiteral("SELECT \"RADEF\", \"NAME1\" FROM \"AA\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\""));
    ds.bind(QStringLiteral(":o"), kOperatorId);
    ds.open();
    for (bool more = ds.first(); more; more = ds.next())
      out << ds.text(QStringLiteral("RADEF")) + ":" + ds.text(QStringLiteral("NAME1"));
    return out;
  }
  QString stock(qint64 cod1) {
    return db::Dataset::displayText(scalar(QStringLiteral("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?"), {cod1}));
  }
  QStringList visibleMessages() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* m = qobject_cast<common::MessageWindow*>(w); m && m->isVisible()) out << m->Label1->text();
    return out;
  }

  hospital::TForm38* form = nullptr;
  QWidget* main_ = nullptr;
  QList<qint64> printed_;
  QString linesWhenPrinted_;
  common::SessionState saved_;
};

// F1 registers the sheet: the header under the counter's next number with its row number,
// the lines with the stock before and after, the goods rows lowered, the work rows gone;
// the screen is ready for the next sheet of the same ward.  F1 again does nothing.
TEST_P(SheetLifecycleScreen, F1RegistersTheSheetAndAgainDoesNothing) {
  const qint64 stay = admit();
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  const qint64 brufen = goods(QStringLiteral("BRUFEN"), "5", 1500);
  startSheet(stay);
  EXPECT_TRUE(form->Button3->isHidden()) << "no line yet";
  addLine(amoxi, "3");
  addLine(brufen, "2");
  ASSERT_FALSE(form->Button3->isHidden());
  ASSERT_FALSE(form->Button6->isHidden());
  // 6,000 + 3,000 of drugs below the threshold: the lower fee.
  EXPECT_EQ(form->Panel4->Edit68->text(), QStringLiteral("9,000"));
  EXPECT_EQ(form->Panel4->MaskEdit12->text(), QStringLiteral("5,000"));
  EXPECT_EQ(form->Panel4->Edit17->text(), QStringLiteral("14,000"));
  EXPECT_TRUE(form->Panel4->Edit173->text().isEmpty());
  // The quantity edit open at F1 closes with the sheet.
  form->Panel4->Button116->click();
  ASSERT_FALSE(form->Panel61->isHidden());

  key(Qt::Key_F1);
  EXPECT_TRUE(visibleMessages().isEmpty()) << visibleMessages().join('\n').toStdString();
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);
  const qint64 number = scalar(QStringLiteral("SELECT \"NUMFA\" FROM \"AA2\"")).toLongLong();
  EXPECT_EQ(scalar(QStringLiteral("SELECT \"PRIMAR\" FROM \"AAAAA\"")).toLongLong(), number);
  EXPECT_EQ(form->Edit178->text(), QString::number(number));
  EXPECT_EQ(scalar(QStringLiteral("SELECT \"RNOSHK\" FROM \"AA2\"")).toInt(), 1);
  EXPECT_EQ(scalar(QStringLiteral("SELECT \"GHABEL\" FROM \"AA2\"")).toLongLong(), 14000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\""), 2);
  const auto line = [&](qint64 cod1, const char* column) {
    return db::Dataset::displayText(
        scalar(QStringLiteral("SELECT \"%1\" FROM \"AA22\" WHERE \"COD1\" = ?").arg(QLatin1String(column)), {cod1}));
  };
  EXPECT_EQ(line(amoxi, "SUPDRU"), "10");
  EXPECT_EQ(line(amoxi, "1SUPDRU"), "7");
  EXPECT_EQ(line(brufen, "SUPDRU"), "5");
  EXPECT_EQ(line(brufen, "1SUPDRU"), "3");
  EXPECT_EQ(stock(amoxi), "7");
  EXPECT_EQ(stock(brufen), "3");
  EXPECT_EQ(db::CountOperatorRows(conn(), "AA", kOperatorId), 0);
  EXPECT_EQ(printed_, QList<qint64>{number});
  EXPECT_EQ(linesWhenPrinted_, QStringLiteral("14,000"));
  // Ready for the next sheet of the ward.
  EXPECT_EQ(form->mode(), SheetMode::kIdle);
  EXPECT_TRUE(form->Button3->isHidden());
  EXPECT_TRUE(form->Button6->isHidden());
  EXPECT_TRUE(form->Panel61->isHidden());
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_TRUE(form->Panel4->Edit17->text().isEmpty());
  EXPECT_TRUE(form->Panel3->DBEdit10->text().isEmpty()) << "no line number of the registered sheet";
  EXPECT_EQ(form->ADOQuery28->recordCount(), 0);
  EXPECT_EQ(form->Edit29->text(), kWard);
  EXPECT_EQ(QApplication::focusWidget(), form->Edit29);

  key(Qt::Key_F1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 1);
  EXPECT_EQ(stock(amoxi), "7");
  EXPECT_TRUE(visibleMessages().isEmpty());
  EXPECT_EQ(printed_.size(), 1);

  // The stay's next sheet: the next number, row number 2.
  startSheet(stay);
  addLine(amoxi, "1");
  key(Qt::Key_F1);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 2);
  EXPECT_EQ(scalar(QStringLiteral("SELECT \"RNOSHK\" FROM \"AA2\" WHERE \"NUMFA\" = ?"), {number + 1}).toInt(), 2);
  EXPECT_EQ(form->Edit178->text(), QString::number(number + 1));
  EXPECT_EQ(stock(amoxi), "6");
}

// A sheet ended, registered (F1) or given up (F9), leaves every control of the screen as
// the screen just opened shows it, but for what lives on from sheet to sheet: the side
// list, the sheet's kind and target, the location, the automatic registration of a line,
// the last registered number and the clock.  The box "آزاد" ticked for one patient is not
// ticked for the next.
TEST_P(SheetLifecycleScreen, ASheetEndedLeavesTheScreenAsOpened) {
  const qint64 stay = admit();
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  // The controls that live on between sheets, by name, with what lies inside them.
  const auto withoutLive = [&](std::map<QString, testsupport::Control> controls, bool cancelled) {
    // Edit75 and Edit76 show the admission panel's clock, which its timer moves on.
    QStringList live{"ComboBox1", "Edit29", "Edit178", "ComboBox8", "CheckBox4", "Edit11", "Edit75", "Edit76"};
    // The cancel takes away the sheet's print and its options, which the screen opens with.
    if (cancelled) live << "Button1" << "Button5";
    std::erase_if(controls, [&](const auto& entry) {
      const QStringList path = entry.first.split(QLatin1Char('/'));
      return std::any_of(live.cbegin(), live.cend(), [&](const QString& name) { return path.contains(name); });
    });
    return controls;
  };
  const std::map<QString, testsupport::Control> opened = testsupport::Controls(form);
  for (const bool registered : {true, false}) {
    SCOPED_TRACE(registered ? "F1" : "F9");
    form->openFromMainWindow();
    startSheet(stay);
    hospital::LinePanel* p = form->Panel3;
    p->CheckBox5->click();
    // Ticked when the screen opens: unticked for the first sheet, ticked again for the second.
    p->CheckBox4->click();
    const bool automatic = p->CheckBox4->isChecked();
    p->ComboBox1->setCurrentIndex(2);
    p->ComboBox13->setCurrentIndex(0);
    form->ComboBox8->setCurrentIndex(3);
    const hospital::LineResult r = hospital::AddSheetLine(conn(), form->lineContext(), amoxi, QStringLiteral("1"));
    ASSERT_EQ(r.status, hospital::LineStatus::kWritten);
    EXPECT_EQ(r.mark, QStringLiteral("K"));
    form->lineWritten();
    key(registered ? Qt::Key_F1 : Qt::Key_F9);
    EXPECT_TRUE(visibleMessages().isEmpty()) << visibleMessages().join('\n').toStdString();
    const std::string differences = testsupport::ControlDifferences(withoutLive(opened, !registered),
                                                                    withoutLive(testsupport::Controls(form), !registered));
    EXPECT_TRUE(differences.empty()) << "controls differ:\n" << differences;
    EXPECT_FALSE(p->CheckBox5->isChecked());
    EXPECT_EQ(p->CheckBox4->isChecked(), automatic) << "the automatic registration stays";
    EXPECT_EQ(form->ComboBox8->currentText(), QStringLiteral("داروخانه فرعي3")) << "the last location stays";
  }
}

// The screen hidden from outside with an overlay open (the admission, the archive, a
// panel over the archive, the barcode strip over the goods search) opens again from the
// main window as it first opened: every overlay closed as its own key closes it.
TEST_P(SheetLifecycleScreen, OpenedAgainTheScreenShowsNoneOfItsOverlays) {
  const auto shownPanels = [this] { return testsupport::ShownPanels(form); };
  const QStringList opened = shownPanels();
  const struct {
    const char* overlay;
    std::function<void()> open;
  } cases[] = {
      {"the admission", [&] { form->Button30->click(); }},
      {"the archive", [&] { form->Button9->click(); }},
      {"the drug usage over the archive",
       [&] {
         form->Button9->click();
         form->Panel8->Button46->click();
       }},
      {"the reports over the archive",
       [&] {
         form->Button9->click();
         form->Panel8->Button18->click();
       }},
      {"the goods search's barcode strip", [&] { emit form->search->Button55->clicked(false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overlay);
    c.open();
    QApplication::processEvents();
    ASSERT_NE(shownPanels(), opened) << "the overlay shows";
    form->hide();
    form->openFromMainWindow();
    QApplication::processEvents();
    EXPECT_TRUE(visibleMessages().isEmpty()) << visibleMessages().join('\n').toStdString();
    EXPECT_EQ(shownPanels(), opened);
  }
}

// A location box emptied is no location for the next sheet: it starts at the main pharmacy.
TEST_P(SheetLifecycleScreen, AnEmptiedLocationBoxStartsTheNextSheetAtTheMainPharmacy) {
  const qint64 stay = admit();
  startSheet(stay);
  form->ComboBox8->setFocus();
  form->ComboBox8->lineEdit()->selectAll();
  type(form->ComboBox8->lineEdit(), QStringLiteral("x"));
  ASSERT_EQ(form->ComboBox8->currentText(), QString());
  key(Qt::Key_F9);
  form->openFromMainWindow();
  startSheet(stay);
  EXPECT_EQ(form->ComboBox8->currentText(), hospital::kMainPharmacy);
  EXPECT_TRUE(form->ComboBox8->isEnabled());
}

// A stay another workstation discharged after the lines were entered: F1 is refused with a
// message, and the lines, totals and buttons stay on the screen.
TEST_P(SheetLifecycleScreen, AStayDischargedElsewhereIsRefusedAndTheLinesStay) {
  const qint64 stay = admit();
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  startSheet(stay);
  addLine(amoxi, "3");
  const auto other = testdb_->connect();
  other->exec(QStringLiteral("UPDATE \"A\" SET \"TT\" = '1405/09/19', \"ST\" = '11:00:00', \"STAR\" = '-' "
                             "WHERE \"COD\" = ?"),
              {stay});
  key(Qt::Key_F1);
  const QStringList shown = testsupport::AnswerMessages();
  EXPECT_EQ(shown.size(), 1);
  EXPECT_TRUE(form->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 0);
  EXPECT_EQ(stock(amoxi), "10");
  EXPECT_EQ(lines(), QStringList{"1:AMOXI"});
  EXPECT_EQ(form->ADOQuery28->recordCount(), 1);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_FALSE(form->Button3->isHidden());
  EXPECT_EQ(form->Panel4->Edit68->text(), QStringLiteral("6,000"));
  EXPECT_TRUE(form->Panel30->isHidden());
  EXPECT_TRUE(form->Edit178->text().isEmpty());
}

// F3 enters the deletion mode over the line chosen in the grid; F1 deletes it and numbers
// the rest in their order, the totals following; F9 leaves the mode with nothing changed.
TEST_P(SheetLifecycleScreen, DeletionModeDeletesTheChosenLineOrLeavesItUnchanged) {
  const qint64 stay = admit();
  startSheet(stay);
  const char* names[] = {"A1", "B2", "C3", "D4"};
  qint64 amounts = 0;
  for (const char* n : names) {
    addLine(goods(QString::fromLatin1(n), "10", 1000), "1");
    amounts += 1000;
  }
  ASSERT_EQ(form->ADOQuery28->recNo(), 3) << "the last line is current";
  // The second line chosen in the grid.
  form->DBGrid2->setFocus();
  key(Qt::Key_Up);
  key(Qt::Key_Up);
  ASSERT_EQ(form->ADOQuery28->text(QStringLiteral("NAME1")), QStringLiteral("B2"));

  // F3, F9: nothing changes.
  key(Qt::Key_F3);
  ASSERT_EQ(form->mode(), SheetMode::kDeleting);
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_EQ(lines(), (QStringList{"1:A1", "2:B2", "3:C3", "4:D4"}));
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_FALSE(form->Button6->isHidden());
  EXPECT_FALSE(form->Button2->isHidden());
  EXPECT_TRUE(form->Button7->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), form->search->entryField());

  form->ADOQuery28->moveTo(1);
  ASSERT_EQ(form->ADOQuery28->text(QStringLiteral("NAME1")), QStringLiteral("B2"));
  key(Qt::Key_F3);
  EXPECT_FALSE(form->Button7->isHidden());
  EXPECT_FALSE(form->Button8->isHidden());
  EXPECT_TRUE(form->Button6->isHidden());
  EXPECT_TRUE(form->Button2->isHidden());
  EXPECT_FALSE(form->Panel12->isHidden());
  for (QWidget* w : std::initializer_list<QWidget*>{form->Panel1, form->Panel2, form->Panel3, form->Panel4})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(QApplication::focusWidget(), form->Button8);
  key(Qt::Key_F1);
  EXPECT_EQ(lines(), (QStringList{"1:A1", "2:C3", "3:D4"}));
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_TRUE(form->Panel12->isHidden());
  EXPECT_FALSE(form->Button6->isHidden());
  EXPECT_FALSE(form->Button3->isHidden());
  EXPECT_TRUE(form->Panel2->isEnabled());
  EXPECT_EQ(form->Panel4->Edit68->text(), QStringLiteral("3,000"));
  EXPECT_EQ(form->ADOQuery28->recordCount(), 3);
  EXPECT_EQ(form->ADOQuery28->recNo(), 2);
  EXPECT_TRUE(visibleMessages().isEmpty());
}

// Deleting the only line empties the sheet: no totals, no remarks, no F1 or F3 shown, the
// location free again.  F3 on the empty sheet still enters the mode; F1 there does nothing
// (no error box) and F9 leaves it.  Another operator's line is never touched.
TEST_P(SheetLifecycleScreen, DeletingTheOnlyLineEmptiesTheSheetAndF1WithoutLinesDoesNothing) {
  const qint64 stay = admit();
  startSheet(stay);
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  db::InsertRow(conn(), "AA", {{"OPRUID", kOtherId}, {"OPRATO", QStringLiteral("احمدي علي")}, {"RADEF", 1},
                               {"COD1", amoxi}, {"NAME1", "OTHER"}});
  addLine(amoxi, "1");
  form->ComboBox8->setEnabled(false);  // fixed by the first line
  form->Panel4->Memo1->setPlainText(QStringLiteral("براي شيفت شب"));
  key(Qt::Key_F3);
  key(Qt::Key_F1);
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = 8"), 1);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_TRUE(form->Button3->isHidden());
  EXPECT_TRUE(form->Button6->isHidden());
  EXPECT_TRUE(form->ComboBox8->isEnabledTo(form->Panel3));
  EXPECT_TRUE(form->Panel4->Edit68->text().isEmpty());
  EXPECT_TRUE(form->Panel4->Edit17->text().isEmpty());
  EXPECT_TRUE(form->Panel4->Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(form->Panel3->DBEdit10->text().isEmpty()) << "no line left to number";
  EXPECT_FALSE(form->Panel4->isEnabled());

  const int errors = common::ErrorBoxesShown();
  key(Qt::Key_F3);
  ASSERT_EQ(form->mode(), SheetMode::kDeleting);
  key(Qt::Key_F1);
  EXPECT_EQ(common::ErrorBoxesShown(), errors);
  EXPECT_TRUE(visibleMessages().isEmpty());
  EXPECT_EQ(form->mode(), SheetMode::kDeleting);
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_TRUE(form->Panel1->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = 8"), 1);
}

// F3 with no sheet open enters no deletion mode: the kind strip stays usable.
TEST_P(SheetLifecycleScreen, F3WithoutASheetDoesNothing) {
  key(Qt::Key_F3);
  EXPECT_EQ(form->mode(), SheetMode::kIdle);
  EXPECT_TRUE(form->Button7->isHidden());
  EXPECT_TRUE(form->Panel2->isEnabled());
}

// A deletion that takes the drug total below the fee's floor leaves no fee: the payable is
// the goods and the difference.
TEST_P(SheetLifecycleScreen, TotalsAfterADeletionFollowTheFeesFloor) {
  const qint64 stay = admit();
  startSheet(stay);
  addLine(goods(QStringLiteral("SMALL"), "10", 400), "2");
  addLine(goods(QStringLiteral("LARGE"), "10", 5000), "1");
  EXPECT_EQ(form->Panel4->MaskEdit12->text(), QStringLiteral("5,000"));
  EXPECT_EQ(form->Panel4->Edit17->text(), QStringLiteral("10,800"));
  key(Qt::Key_F3);  // the last line is current
  key(Qt::Key_F1);
  ASSERT_EQ(lines(), QStringList{"1:SMALL"});
  EXPECT_EQ(form->Panel4->Edit68->text(), QStringLiteral("800"));
  EXPECT_TRUE(form->Panel4->MaskEdit12->text().isEmpty());
  EXPECT_EQ(form->Panel4->Edit17->text(), QStringLiteral("800"));
}

// The lines grid shows the lines and takes no edit; out-of-coverage lines are dark red,
// "T" lines teal.
TEST_P(SheetLifecycleScreen, TheLinesGridIsReadOnlyAndColoursItsLines) {
  const qint64 stay = admit();
  startSheet(stay);
  addLine(goods(QStringLiteral("FREE"), "10", 1000), "1", true);
  addLine(goods(QStringLiteral("PLAIN"), "10", 1000), "1");
  addLine(goods(QStringLiteral("MARKED"), "10", 1000), "1");
  conn().exec(QStringLiteral("UPDATE \"AA\" SET \"TARKEB\" = 'T' WHERE \"NAME1\" = 'MARKED'"));
  form->showLines();
  QAbstractItemModel* m = form->DBGrid2->model();
  ASSERT_EQ(m->rowCount(), 3);
  ASSERT_EQ(m->columnCount(), 9);
  EXPECT_EQ(m->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("رديف"));
  EXPECT_EQ(m->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("K"));
  EXPECT_EQ(m->data(m->index(0, 7), Qt::DisplayRole).toString(), QStringLiteral("K"));
  EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(170, 0, 0));
  EXPECT_FALSE(m->data(m->index(1, 1), Qt::ForegroundRole).isValid());
  EXPECT_EQ(m->data(m->index(2, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(17, 142, 126));
  for (int c = 0; c < m->columnCount(); ++c) EXPECT_FALSE(m->flags(m->index(1, c)) & Qt::ItemIsEditable) << c;
  EXPECT_EQ(form->DBGrid2->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(form->ADOQuery28->recNo(), 2);
}

// "ويرايش تعداد": the lines by name, the chosen line's count; its new count makes the
// line's goods item current with the count in the count field; "انصراف" closes it
// unchanged, and the cancel of the sheet closes it too.
// The quantity edit lists every line's name whole: a short name on one line, the longest
// a goods item takes (100 letters) wrapped onto as many lines as it needs, within the window.
TEST_P(SheetLifecycleScreen, TheQuantityEditShowsEveryNameWhole) {
  const qint64 stay = admit();
  startSheet(stay);
  const QString longest = testsupport::LongName(100, QStringLiteral("آموکسي سيلين کلاوولانيک اسيد"));
  const QString shortName = QStringLiteral("AMOXI");
  addLine(goods(shortName, "10", 2000), "3");
  addLine(goods(longest, "10", 1500), "2");
  hospital::QuantityPanel* q = form->Panel61;
  form->Panel4->Button116->click();
  ASSERT_FALSE(q->isHidden());
  EXPECT_TRUE(form->rect().contains(q->geometry()));
  QTableView* grid = q->DBGrid28;
  const int column = grid->columnWidth(0);
  const QFontMetrics fm = grid->fontMetrics();
  EXPECT_GE(column, fm.horizontalAdvance(shortName));
  EXPECT_LE(grid->rowHeight(0), 2 * fm.height() + 8) << "a short name keeps one line";
  // The text's room in the cell: the column less the cell's margins.
  const QRect need = fm.boundingRect(QRect(0, 0, column - 12, 100000), Qt::TextWordWrap, longest);
  EXPECT_GE(grid->rowHeight(1), need.height()) << "the longest name is all shown";
  emit q->Button114->clicked(false);
}

TEST_P(SheetLifecycleScreen, TheQuantityEditTakesTheChosenLineAndClosesWithTheSheet) {
  const qint64 stay = admit();
  startSheet(stay);
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  const qint64 brufen = goods(QStringLiteral("BRUFEN"), "10", 1500);
  addLine(amoxi, "3");
  addLine(brufen, "2");
  db::InsertRow(conn(), "AA", {{"OPRUID", kOtherId}, {"OPRATO", QStringLiteral("احمدي علي")}, {"RADEF", 1},
                               {"COD1", amoxi}, {"NAME1", "OTHER"}});
  // The count is taken to the register button and left there, unwritten.
  form->Panel3->CheckBox4->setChecked(false);
  hospital::QuantityPanel* q = form->Panel61;
  form->Panel4->Button116->click();
  ASSERT_FALSE(q->isHidden());
  EXPECT_TRUE(form->rect().contains(q->geometry()));
  EXPECT_EQ(QApplication::focusWidget(), q->DBGrid28);
  EXPECT_EQ(q->DBEdit355->text(), QStringLiteral("3"));
  key(Qt::Key_Down);
  EXPECT_EQ(q->DBEdit355->text(), QStringLiteral("2"));
  key(Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), q->Edit286);
  key(Qt::Key_Return);  // no new count: nothing
  EXPECT_FALSE(form->search->current().has_value());
  EXPECT_FALSE(q->isHidden());
  type(q->Edit286, QStringLiteral("5"));
  key(Qt::Key_Return);
  ASSERT_TRUE(form->search->current().has_value());
  EXPECT_EQ(form->search->current()->cod1, brufen);
  EXPECT_EQ(form->MaskEdit3->text(), QStringLiteral("5"));
  ASSERT_TRUE(q->chosenLine().has_value());
  EXPECT_EQ(*q->chosenLine(),
            scalar(QStringLiteral("SELECT \"primar\" FROM \"AA\" WHERE \"COD1\" = ?"), {brufen}).toLongLong());

  emit q->Button114->clicked(false);  // "انصراف"
  EXPECT_TRUE(q->isHidden());
  EXPECT_FALSE(q->chosenLine().has_value());
  EXPECT_EQ(lines(), (QStringList{"1:AMOXI", "2:BRUFEN"}));

  form->Panel4->Button116->click();
  ASSERT_FALSE(q->isHidden());
  key(Qt::Key_F9);  // the sheet's cancel
  EXPECT_TRUE(q->isHidden());
  EXPECT_TRUE(form->isHidden());
  EXPECT_TRUE(main_->isVisible());
  EXPECT_TRUE(lines().isEmpty());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = 8"), 1);
}

// "ويرايش تعداد" has no key of its own: Tab from the line's register button reaches it,
// and Space there opens the quantity edit.
TEST_P(SheetLifecycleScreen, TabFromTheRegisterButtonReachesTheQuantityEdit) {
  const qint64 stay = admit();
  startSheet(stay);
  addLine(goods(QStringLiteral("AMOXI"), "10", 2000), "3");
  ASSERT_TRUE(form->Panel4->Button116->isEnabled());
  form->Button4->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), form->Button4);
  key(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form->Panel4->Button116);
  key(Qt::Key_Space);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(form->Panel4->Button116, &release);
  QApplication::processEvents();
  EXPECT_FALSE(form->Panel61->isHidden());
}

// F1 stores what every field shows, whichever field has the keyboard: a figure typed in
// any field of a sheet with its lines and F1 at once is F1 after leaving the field by Tab.
TEST_P(SheetLifecycleScreen, F1AfterTypingInAnyFieldIsF1AfterLeavingIt) {
  const qint64 stay = admit();
  const qint64 amoxi = goods(QStringLiteral("AMOXI"), "10", 2000);
  const qint64 brufen = goods(QStringLiteral("BRUFEN"), "5", 1500);
  testsupport::F1Twins t;
  t.window = [&] { return static_cast<QWidget*>(form); };
  t.prepare = [&] {
    testsupport::DropMessageWindows();
    delete form;
    form = new hospital::TForm38(&conn());
    form->onBack = [this] { main_->show(); };
    form->printAfterRegistration = [](qint64) {};
    form->openFromMainWindow();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    startSheet(stay);
    addLine(amoxi, "3");
    addLine(brufen, "2");
  };
  t.stored = [&] {
    QStringList seen;
    db::Query q(conn(), QStringLiteral("SELECT \"NUMFA\", \"TOZHAT\", \"GHABEL\", \"HAGHFA\", \"JAMBAH\", "
                                       "\"AHKTELAF\", \"RNOSHK\", \"LEISTJ\", \"MARJOO\", \"TAKNOS\", \"NBKHSH\" FROM \"AA2\""));
    q.exec();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < 11; ++i) row << q.value(i).toString();
      seen << row.join('|');
    }
    db::Query l(conn(), QStringLiteral("SELECT \"COD1\", \"NAMBER\" FROM \"AA22\" ORDER BY \"COD1\""));
    l.exec();
    while (l.next()) seen << l.value(0).toString() + "|" + l.value(1).toString();
    seen << lines() << stock(amoxi) << stock(brufen);
    return seen;
  };
  testsupport::ExpectF1SettlesEveryField(conn(), t);
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetLifecycleScreen, testsupport::AllBackends(), testsupport::BackendName);

// The core's deletion: only the owner's row, the rest numbered again.
class SheetLineDeletion : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), app::AppMigrations(), goods::GoodsMigrations(),
                                 dispensing::DispensingMigrations(), hospital::HospitalMigrations()});
  }
  qint64 line(qint64 owner, int radef, const char* name) {
    return db::InsertRow(conn(), "AA", {{"OPRUID", owner}, {"RADEF", radef}, {"COD1", radef}, {"NAME1", name}},
                         "primar")
        .toLongLong();
  }
  QString numbered(qint64 owner) {
    QStringList out;
    db::Dataset ds(&conn());
    ds.setSql(QStringLiteral("SELECT \"RADEF\", \"NAME1\" FROM \"AA\" WHERE \"OPRUID\" = :o ORDER BY \"RADEF\""));
    ds.bind(QStringLiteral(":o"), owner);
    ds.open();
    for (bool more = ds.first(); more; more = ds.next())
      out << ds.text(QStringLiteral("RADEF")) + ":" + ds.text(QStringLiteral("NAME1"));
    return out.join(' ');
  }
};

TEST_P(SheetLineDeletion, DeletesOnlyTheOwnersLineAndNumbersTheRest) {
  line(7, 1, "A");
  const qint64 b = line(7, 2, "B");
  line(7, 3, "C");
  const qint64 others = line(8, 1, "X");
  EXPECT_FALSE(hospital::DeleteSheetLine(conn(), 7, others));
  EXPECT_EQ(numbered(8), "1:X");
  EXPECT_TRUE(hospital::DeleteSheetLine(conn(), 7, b));
  EXPECT_EQ(numbered(7), "1:A 2:C");
  EXPECT_FALSE(hospital::DeleteSheetLine(conn(), 7, b)) << "gone already";
  EXPECT_EQ(numbered(7), "1:A 2:C");
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetLineDeletion, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
