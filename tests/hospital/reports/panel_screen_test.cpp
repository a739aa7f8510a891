// The reports panel over the archive, driven by the screen's keys: F2 opens it with its
// buttons enabled by the selected sheet's kind and the technical fees of the listed sheets
// summed; F1 shows the ward's goods request over the archive's window; no report key
// writes a row or makes a table.
#include <QComboBox>
#include <functional>
#include <QRadioButton>

#include "db/dataset.h"
#include "db/schema.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/reports/hospital_viewers.h"
#include "hospital/reports/reports_panel.h"
#include "printing/report_renderer.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

const char* kDay = "1405/09/19";

// A sheet of the screen's day: its time orders the list.
struct PanelSheet {
  qint64 numfa;
  const char* time;
  const char* kind;
  qint64 fee;
  const char* ward;
};

class ReportsPanelScreen : public SheetScreen {
 protected:
  void TearDown() override {
    for (printing::ReportViewer* v : std::initializer_list<printing::ReportViewer*>{Form59, Form62, Form65, Form66, Form67})
      if (v) v->hide();
    SheetScreen::TearDown();
  }
  void insert(const std::vector<PanelSheet>& sheets) {
    for (const PanelSheet& s : sheets) {
      const ArchiveSheet a{s.numfa, kDay, s.time, "-", "غيرجانبي", "عادي", "احمدي", 1, "5001"};
      InsertArchiveSheet(conn(), a,
                         {{"BB", QString::fromUtf8(s.kind)}, {"HAGHFA", s.fee}, {"NBKHSH", QString::fromUtf8(s.ward)}});
    }
  }
  // F5 lists the day's sheets; F2 there opens the panel.
  void openArchive() {
    key(Qt::Key_F5);
    ASSERT_FALSE(form->Panel8->isHidden());
  }
  void openPanel() {
    form->Panel8->Button18->setFocus();
    key(Qt::Key_F2);
    ASSERT_FALSE(panel()->isHidden());
  }
  hospital::ReportsPanel* panel() const { return form->Panel14; }
  QStringList said() {
    const QStringList out = testsupport::AnswerMessages();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    return out;
  }
  static QStringList headerValues(const printing::ReportViewer* v) {
    return v->document().texts(-1, printing::ReportText::FieldValue);
  }
};

// The buttons by the selected sheet's kind, an empty list included; the keys of the
// disabled ones do nothing; the fees summed beyond 32 bits; the last sheet selected.
TEST_P(ReportsPanelScreen, ButtonsFollowTheLastListedSheetsKind) {
  struct Case {
    const char* what;
    std::vector<PanelSheet> sheets;
    bool patientReports;  // Button81, Button82 (else Button80, Button83)
    const char* fees;
  };
  const Case cases[] = {
      {"prescriptions", {{31, "08:00:00", "B", 2'000'000'000, "ICU"}, {32, "09:00:00", "A", 1'500'000'000, "ICU"}}, true, "3500000000"},
      {"an operating-room sheet last", {{41, "08:00:00", "A", 5000, "ICU"}, {42, "09:00:00", "B", 0, "OR"}}, false, "5000"},
      {"a consumables sheet", {{51, "08:00:00", "C", 0, "ICU"}}, false, "0"},
      {"no sheet listed", {}, false, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    conn().exec(QStringLiteral("DELETE FROM \"AA22\""));
    conn().exec(QStringLiteral("DELETE FROM \"AA2\""));
    insert(c.sheets);
    openArchive();
    // Whichever sheet was selected before, the panel works on the last listed one.
    form->Panel8->ADOQuery9->first();
    openPanel();
    if (!c.sheets.empty()) {
      ASSERT_TRUE(form->Panel8->selected().has_value());
      EXPECT_EQ(form->Panel8->selected()->number, c.sheets.back().numfa);
    }
    EXPECT_EQ(panel()->Button81->isEnabled(), c.patientReports);
    EXPECT_EQ(panel()->Button82->isEnabled(), c.patientReports);
    EXPECT_EQ(panel()->Button80->isEnabled(), !c.patientReports);
    EXPECT_EQ(panel()->Button83->isEnabled(), !c.patientReports);
    EXPECT_EQ(panel()->Edit114->text(), QString::fromLatin1(c.fees));
    EXPECT_TRUE(panel()->Edit150->text().isEmpty());
    EXPECT_FALSE(panel()->Panel13->isHidden());
    EXPECT_EQ(focused(), panel()->Button75);
    EXPECT_TRUE(said().isEmpty());

    // The keys of the disabled buttons show nothing and leave the panel open.
    const std::vector<int> idle = c.patientReports ? std::vector<int>{Qt::Key_F3, Qt::Key_F5}
                                                   : std::vector<int>{Qt::Key_F2, Qt::Key_F4};
    for (int k : idle) {
      key(k);
      EXPECT_FALSE(Form65->isVisible());
      EXPECT_FALSE(Form66->isVisible());
      EXPECT_FALSE(panel()->isHidden());
    }
    testsupport::DropMessageWindows();
    Form65->hide();
    Form66->hide();
    // F9 closes the panel with every button enabled again, the focus on the way back.
    panel()->Button75->setFocus();
    key(Qt::Key_F9);
    EXPECT_TRUE(panel()->isHidden());
    for (QPushButton* b : {panel()->Button80, panel()->Button81, panel()->Button82, panel()->Button83})
      EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(focused(), form->Panel8->Button10);
    key(Qt::Key_F9);  // back to the sheet
  }
}

// A fee that is no whole number (only SQLite keeps one in a whole-number column) gives a
// message instead of stopping the panel.
TEST_P(ReportsPanelScreen, AFeeThatIsNoNumberIsNamedInAMessage) {
  if (GetParam() != db::Dialect::SQLite) GTEST_SKIP() << "the column refuses it";
  insert({{61, "08:00:00", "A", 1000, "ICU"}, {62, "09:00:00", "A", 0, "ICU"}});
  conn().exec(QStringLiteral("UPDATE \"AA2\" SET \"HAGHFA\" = '12.5x' WHERE \"NUMFA\" = 62"));
  testdb_->expectAuditFindings({QStringLiteral("AA2 NUMFA 62: GHABEL (JAMBAH + HAGHFA + AHKTELAF) is 0, expected 12.5")});
  openArchive();
  openPanel();
  const QStringList messages = said();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("12.5x")) << messages[0].toStdString();
  EXPECT_EQ(panel()->Edit114->text(), "0");
  EXPECT_FALSE(panel()->isHidden());
}

TEST_P(ReportsPanelScreen, KeysMoveBetweenTheFieldsAndTheArchiveKeys) {
  insert({{21, "08:00:00", "A", 0, "ICU"}});
  openArchive();
  form->Panel8->Button18->setFocus();
  key(Qt::Key_Escape);
  EXPECT_EQ(focused(), form->Panel8->Button19);
  openPanel();
  for (auto [from, to] : {std::pair{panel()->MaskEdit10, panel()->MaskEdit11},
                          std::pair{panel()->MaskEdit15, panel()->MaskEdit16}}) {
    from->setFocus();
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), to) << from->objectName().toStdString();
  }
  panel()->MaskEdit11->setFocus();
  key(Qt::Key_Return);
  EXPECT_EQ(focused(), panel()->MaskEdit11);
}

// F1: the header takes the archive's window when both ends are real dates, else the
// registration date; a partial or reversed window is refused with a message.
TEST_P(ReportsPanelScreen, WardRequestHeaderRepeatsTheArchivesWindow) {
  insert({{71, "08:00:00", "A", 0, "ICU"}, {72, "09:00:00", "A", 0, "CCU"}});
  struct Case {
    const char* from;
    const char* to;
    const char* tarih1;  // nullptr: refused
    const char* tarih2;
  };
  const Case cases[] = {
      {"14050901", "14050930", "1405/09/01", "1405/09/30"},
      {"", "", kDay, kDay},
      {"14050901", "", nullptr, nullptr},
      {"14050930", "14050901", nullptr, nullptr},
  };
  openArchive();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    form->Panel8->MaskEdit37->setText(QString::fromLatin1(c.from));
    form->Panel8->MaskEdit38->setText(QString::fromLatin1(c.to));
    form->Panel8->ComboBox9->setEditText(QStringLiteral("1"));
    const int listed = form->Panel8->ADOQuery9->recordCount();
    openPanel();
    key(Qt::Key_F1);
    if (!c.tarih1) {
      const QStringList messages = said();
      EXPECT_EQ(messages.size(), 1);
      EXPECT_FALSE(Form59->isVisible());
      EXPECT_FALSE(panel()->isHidden());
      EXPECT_EQ(form->Panel8->ComboBox9->currentText(), "1");
      panel()->Button75->setFocus();
      key(Qt::Key_F9);
      continue;
    }
    EXPECT_TRUE(said().isEmpty());
    ASSERT_TRUE(Form59->isVisible());
    EXPECT_EQ(Form59->document().layoutId, "A/AA-EN1");
    EXPECT_TRUE(panel()->isHidden());
    EXPECT_FALSE(form->Panel8->isHidden());
    const QStringList values = headerValues(Form59);
    for (const char* v : {c.tarih1, c.tarih2, "CCU", "1", "2"})
      EXPECT_TRUE(values.contains(QString::fromUtf8(v))) << v << "\n" << values.join('|').toStdString();
    EXPECT_EQ(Form59->document().rowCount, listed);
    // The side list is emptied without a new search.
    EXPECT_TRUE(form->Panel8->ComboBox9->currentText().isEmpty());
    EXPECT_EQ(form->Panel8->ADOQuery9->recordCount(), listed);
    Form59->hide();
    QApplication::setActiveWindow(form);
  }
}

// The window and the layout by the language and the two boxes.
TEST_P(ReportsPanelScreen, WardRequestWindowByLanguageAndBoxes) {
  insert({{81, "08:00:00", "A", 4000, "ICU"}});
  struct Case {
    bool persian, details, amounts;
    const char* layout;
  };
  const Case cases[] = {
      {false, true, false, "A/AA-EN1"}, {false, false, false, "A/A-EN1"}, {false, true, true, "A/AAA-EN1"},
      {false, false, true, "A/AAA-EN1"}, {true, true, true, "A/AA-F1"},    {true, false, true, "A/A-F1"},
  };
  openArchive();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    openPanel();
    (c.persian ? panel()->RadioButton3 : panel()->RadioButton4)->setChecked(true);
    panel()->CheckBox6->setChecked(c.details);
    panel()->CheckBox7->setChecked(c.amounts);
    panel()->Button75->setFocus();
    key(Qt::Key_F1);
    printing::ReportViewer* shown = c.persian ? static_cast<printing::ReportViewer*>(Form62) : Form59;
    printing::ReportViewer* other = c.persian ? static_cast<printing::ReportViewer*>(Form59) : Form62;
    ASSERT_TRUE(shown->isVisible());
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(shown->document().layoutId, QString::fromLatin1(c.layout));
    EXPECT_EQ(shown->document().rowCount, 1);
    if (QString::fromLatin1(c.layout) == "A/AAA-EN1")
      EXPECT_TRUE(shown->document().pageText(0).contains("4,000"));
    shown->hide();
    QApplication::setActiveWindow(form);
  }
}

// A return sheet's amounts are taken off in the printed totals: the listed sheets (F4)
// and the ward's goods request by amounts, an ordinary sheet of 100,000 payable and a
// return of 26,000 listed together.
TEST_P(ReportsPanelScreen, ReturnSheetsAreTakenOffThePrintedTotals) {
  InsertArchiveSheet(conn(), {81, kDay, "08:00:00", "-", "غيرجانبي", "عادي", "احمدي", 1, "5001"},
                     {{"BB", "A"}, {"JAMBAH", 96000}, {"HAGHFA", 4000}, {"GHABEL", 100000}, {"NBKHSH", "ICU"}});
  InsertArchiveSheet(conn(), {82, kDay, "09:00:00", "-", "غيرجانبي", "مرجوعي", "احمدي", 2, "5001"},
                     {{"BB", "A"}, {"JAMBAH", 26000}, {"HAGHFA", 0}, {"GHABEL", 26000}, {"NBKHSH", "ICU"}});
  openArchive();
  form->Panel8->Edit116->setText(QString());  // every document type
  ASSERT_EQ(form->Panel8->ADOQuery9->recordCount(), 2);
  struct Case {
    const char* what;
    std::function<void()> run;
    printing::ReportViewer* viewer;
  };
  const Case cases[] = {
      {"F4",
       [&] { panel()->Button82->click(); },
       Form66},
      {"the ward's request by amounts",
       [&] {
         panel()->RadioButton4->setChecked(true);
         panel()->CheckBox7->setChecked(true);
         panel()->Button75->click();
       },
       Form59},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openPanel();
    c.run();
    ASSERT_TRUE(c.viewer->isVisible()) << said().join('\n').toStdString();
    EXPECT_EQ(c.viewer->document().rowCount, 2);
    QString pages;
    for (int i = 0; i < int(c.viewer->document().pages.size()); ++i) pages += c.viewer->document().pageText(i);
    EXPECT_TRUE(pages.contains("74,000")) << pages.toStdString();
    EXPECT_FALSE(pages.contains("126,000")) << pages.toStdString();
    c.viewer->hide();
    QApplication::setActiveWindow(form);
  }
}

// The code window is given the code in "Edit150" with the request, and "Edit150" is empty
// after the show, whether the report opened or not.
TEST_P(ReportsPanelScreen, PresentHandsTheCodeAndEmptiesIt) {
  openArchive();
  openPanel();
  QStringList failures;
  Form67->setMessageHandler([&](const QString& m) { failures << m; });
  panel()->Edit150->setText(QStringLiteral("zz"));
  panel()->present(Form67, panel()->request());
  EXPECT_TRUE(panel()->Edit150->text().isEmpty());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures[0].contains(QStringLiteral("zz"))) << failures[0].toStdString();
  // No code: the window is asked for none.
  panel()->present(Form67, panel()->request());
  ASSERT_EQ(failures.size(), 2);
  EXPECT_FALSE(failures[1].contains(QStringLiteral("zz")));
  Form67->setMessageHandler({});
}

// Every report key of the panel leaves the price log, the print options and the settings
// as they were and makes no table.
TEST_P(ReportsPanelScreen, NoReportKeyWritesOrMakesATable) {
  insert({{91, "08:00:00", "A", 4000, "ICU"}, {92, "09:00:00", "A", 1000, "ICU"}});
  db::InsertRow(conn(), "APRIN2", {{"JANEBE", "x"}, {"MARJOO", "y"}, {"NARMAF", "z"}});
  db::InsertRow(conn(), "APRIN5", {{"BHZENF", "w"}, {"TADY", 3}});
  conn().exec(QStringLiteral("INSERT INTO \"SETTING\" (\"SKEY\", \"SVALUE\") VALUES ('hospital.test', 'kept')"));
  const auto snapshot = [this] {
    QStringList out = db::TableNames(conn());
    out.sort(Qt::CaseInsensitive);
    for (const char* t : {"APRIN2", "APRIN5", "SETTING"}) {
      db::Dataset ds(&conn());
      ds.setSql(QStringLiteral("SELECT * FROM \"%1\"").arg(QLatin1String(t)));
      ds.open();
      for (bool more = ds.first(); more; more = ds.next()) {
        QStringList row;
        for (const QString& f : ds.fieldNames()) row << ds.text(f);
        out << QLatin1String(t) + ':' + row.join('|');
      }
    }
    return out;
  };
  const QStringList before = snapshot();
  openArchive();
  panel()->MaskEdit15->setText("14050901");
  panel()->MaskEdit16->setText("14050930");
  panel()->MaskEdit10->setText("1405/09/01");
  panel()->MaskEdit11->setText("1405/09/30");
  const std::pair<int, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F1, Qt::NoModifier},  {Qt::Key_F2, Qt::NoModifier},  {Qt::Key_F3, Qt::NoModifier},
      {Qt::Key_F4, Qt::NoModifier},  {Qt::Key_F5, Qt::NoModifier},  {Qt::Key_F6, Qt::NoModifier},
      {Qt::Key_F7, Qt::NoModifier},  {Qt::Key_F8, Qt::NoModifier},  {Qt::Key_F10, Qt::NoModifier},
      {Qt::Key_F11, Qt::NoModifier}, {Qt::Key_F9, Qt::ShiftModifier}, {Qt::Key_F1, Qt::ControlModifier},
      {Qt::Key_F2, Qt::ControlModifier}};
  for (const auto& [k, mods] : keys) {
    if (form->Panel8->isHidden()) openArchive();
    if (panel()->isHidden()) openPanel();
    panel()->Button75->setFocus();
    key(k, mods);
    testsupport::DropMessageWindows();
    for (printing::ReportViewer* v : std::initializer_list<printing::ReportViewer*>{Form59, Form62, Form65, Form66, Form67})
      v->hide();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReportsPanelScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
