// The sheet kinds driven by their keys: a ward's list, the bed of an inpatient and the
// row number; the operating room's list of every inpatient; a consumables list without a
// patient; the empty list; the operator's lines taken away on a new kind; the bed edited
// in place.
#include <QAbstractItemView>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "tests/hospital/archive/archive_sheets.h"
#include "tests/support/listed_row.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

using hospital::HospitalList;
using hospital::SheetMode;

const QString kSurgery = QStringLiteral("بخش جراحي");
const QString kInternal = QStringLiteral("بخش داخلي");

class SheetKindsScreen : public SheetScreen {
 protected:
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hospital::AddListEntry(conn(), HospitalList::kWards, kInternal);
    hospital::AddListEntry(conn(), HospitalList::kWards, kSurgery);
    hospital::AddListEntry(conn(), HospitalList::kOperatingRooms, QStringLiteral("اتاق عمل 1"));
    hospital::AddListEntry(conn(), HospitalList::kConsumables, QStringLiteral("لوازم جراحي"));
    patient = admit("5001", QStringLiteral("احمدي"), kSurgery, "12", "1405/09/12");
    inInternal = admit("5002", QStringLiteral("کريمي"), kInternal, "12", "1405/09/11");
    const qint64 discharged = admit("5003", QStringLiteral("نادري"), kSurgery, "14");
    conn().exec("UPDATE \"A\" SET \"STAR\" = '-', \"TT\" = '1405/09/15' WHERE \"COD\" = ?", {discharged});
  }
  hospital::PatientStrip* strip() const { return form->Panel17; }

  qint64 patient = 0, inInternal = 0;
};

TEST_P(SheetKindsScreen, AWardSheetTakesTheWardThenTheBedAndShowsTheNextRowNumber) {
  // One sheet of this stay is stored; one of a stay whose key starts with this one's
  // digits is not this stay's and does not count.
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 900}, {"SHOMAR", 900}, {"BB", "A"}, {"COD", patient}, {"RNOSHK", 1}});
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 901}, {"SHOMAR", 901}, {"BB", "A"}, {"COD", patient * 10}, {"RNOSHK", 4}});
  key(Qt::Key_F3, Qt::ShiftModifier);
  ASSERT_FALSE(form->DBGrid6->isHidden());
  EXPECT_EQ(focused(), form->DBGrid6);
  EXPECT_EQ(form->mode(), SheetMode::kChoosingTarget);
  EXPECT_FALSE(form->Button26->isEnabled());
  EXPECT_TRUE(form->Button30->isEnabled()) << "a ward sheet keeps the admission at hand";
  EXPECT_TRUE(form->rect().contains(form->DBGrid6->geometry()));
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  EXPECT_TRUE(form->DBGrid6->isHidden());
  EXPECT_EQ(form->Edit29->text(), kSurgery);
  ASSERT_TRUE(strip()->expanded());
  EXPECT_EQ(strip()->Edit30->text(), QStringLiteral("*"));
  EXPECT_EQ(focused(), strip()->Edit181);
  EXPECT_FALSE(strip()->ADOQuery11->isOpen()) << "the grid stays empty until a search";
  // The bed of this ward: the other ward's bed 12 and the discharged stay are not found.
  type("12");
  ASSERT_EQ(strip()->ADOQuery11->recordCount(), 1);
  EXPECT_EQ(strip()->Edit179->text(), QStringLiteral("تامين اجتماعي"));
  key(Qt::Key_Return);
  EXPECT_FALSE(strip()->expanded());
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  ASSERT_TRUE(form->sheet().stay.has_value());
  EXPECT_EQ(form->sheet().stay->cod, patient);
  EXPECT_EQ(form->sheet().kind, QStringLiteral("A"));
  EXPECT_EQ(form->sheet().target, kSurgery);
  EXPECT_EQ(form->sheet().rowNumber, 2);
  EXPECT_EQ(strip()->Edit63->text(), QStringLiteral("2"));
  EXPECT_EQ(strip()->DBEdit42->text(), QStringLiteral("احمدي"));
  EXPECT_EQ(focused(), form->search->Edit7);
  EXPECT_TRUE(form->Panel1->isEnabled());
}

// The names search over every ward, confirmed from the grid; an admission without a
// record number cannot be confirmed.
TEST_P(SheetKindsScreen, TheNameSearchIgnoresTheWardAndTheGridConfirmsToTheOptionalCode) {
  const qint64 noRecord = admit("", QStringLiteral("کريمي زاده"), kSurgery, "20", "1405/09/13");
  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_Return);  // the first ward: internal medicine
  ASSERT_EQ(form->Edit29->text(), kInternal);
  strip()->Edit43->setFocus();
  type(QStringLiteral("کريمي"));
  ASSERT_EQ(strip()->ADOQuery11->recordCount(), 2);
  key(Qt::Key_Escape);
  EXPECT_EQ(focused(), strip()->DBGrid7);
  strip()->ADOQuery11->moveTo(1);
  ASSERT_EQ(strip()->currentStay()->cod, noRecord);
  key(Qt::Key_Return);
  EXPECT_TRUE(strip()->expanded()) << "no record number: nothing happens";
  strip()->ADOQuery11->moveTo(0);
  key(Qt::Key_Return);
  EXPECT_FALSE(strip()->expanded());
  EXPECT_EQ(form->sheet().stay->cod, inInternal);
  EXPECT_EQ(form->sheet().rowNumber, 1);
  EXPECT_EQ(focused(), form->search->Edit7);
}

// An admission without its family name is not taken; Esc in a search field leads into
// the admissions; a confirmation from a search field starts the line where the operator's
// first-field box says.
TEST_P(SheetKindsScreen, AnAdmissionWithoutItsNameStaysAndTheLineStartsInTheChosenField) {
  conn().exec("UPDATE \"A\" SET \"NK\" = '' WHERE \"COD\" = ?", {patient});
  form->search->CheckBox2->setChecked(true);
  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), strip()->Edit181);
  type("12");
  ASSERT_EQ(strip()->ADOQuery11->recordCount(), 1);
  key(Qt::Key_Return);
  EXPECT_EQ(form->mode(), SheetMode::kChoosingPatient);
  EXPECT_TRUE(strip()->expanded());
  EXPECT_FALSE(form->Panel1->isEnabled());

  conn().exec("UPDATE \"A\" SET \"NK\" = 'احمدي' WHERE \"COD\" = ?", {patient});
  key(Qt::Key_Backspace);
  type("2");
  key(Qt::Key_Escape);
  EXPECT_EQ(focused(), strip()->DBGrid7);
  strip()->Edit181->setFocus(Qt::TabFocusReason);
  key(Qt::Key_Return);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_FALSE(strip()->expanded());
  EXPECT_EQ(focused(), form->search->Edit2);
}

TEST_P(SheetKindsScreen, TheOperatingRoomListsEveryInpatientAtOnce) {
  key(Qt::Key_F2, Qt::ShiftModifier);
  ASSERT_FALSE(form->DBGrid13->isHidden());
  EXPECT_FALSE(form->Button30->isEnabled());
  // Shift+F3 waits while the operating-room list is open.
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_FALSE(form->DBGrid13->isHidden());
  key(Qt::Key_Return);
  EXPECT_EQ(form->Edit29->text(), QStringLiteral("اتاق عمل 1"));
  ASSERT_TRUE(strip()->ADOQuery11->isOpen());
  EXPECT_EQ(strip()->ADOQuery11->recordCount(), 2) << "the current inpatients";
  EXPECT_EQ(strip()->currentStay()->cod, inInternal) << "ordered by admission date";
  EXPECT_EQ(focused(), strip()->Edit181);
  key(Qt::Key_Return);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_EQ(form->sheet().kind, QStringLiteral("B"));
  EXPECT_EQ(form->sheet().stay->cod, inInternal);
}

TEST_P(SheetKindsScreen, AConsumablesSheetOpensLineEntryWithoutAPatient) {
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 900}, {"SHOMAR", 900}, {"BB", "C"}, {"NBKHSH", QStringLiteral("لوازم جراحي")},
                                {"RNOSHK", 1}});
  hospitaltest::InsertRegisteredSheet(conn(), {{"NUMFA", 901}, {"SHOMAR", 901}, {"BB", "C"},
                                {"NBKHSH", QStringLiteral("لوازم جراحي قلب")}, {"RNOSHK", 3}});
  key(Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_FALSE(form->DBGrid16->isHidden());
  EXPECT_FALSE(form->Button30->isEnabled());
  key(Qt::Key_Return);
  EXPECT_EQ(form->mode(), SheetMode::kEntering);
  EXPECT_EQ(form->sheet().kind, QStringLiteral("C"));
  EXPECT_FALSE(form->sheet().stay.has_value());
  EXPECT_EQ(form->sheet().rowNumber, 2) << "counted for this list alone";
  EXPECT_EQ(strip()->Edit63->text(), QStringLiteral("2"));
  EXPECT_FALSE(strip()->expanded());
  EXPECT_EQ(focused(), form->search->Edit2);
}

TEST_P(SheetKindsScreen, LeavingAListWithoutAPickTakesItsRowAndEnterGoesOn) {
  key(Qt::Key_F3, Qt::ShiftModifier);
  form->Edit29->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(form->DBGrid6->isHidden());
  EXPECT_EQ(form->Edit29->text(), kInternal);
  EXPECT_EQ(form->mode(), SheetMode::kTargetTaken);
  EXPECT_FALSE(strip()->expanded());
  key(Qt::Key_Return);
  EXPECT_TRUE(strip()->expanded());
  EXPECT_EQ(focused(), strip()->Edit181);
  // The operating room's list taken by leaving it goes on to the record-number search.
  key(Qt::Key_F2, Qt::ShiftModifier);
  EXPECT_FALSE(strip()->expanded()) << "a new kind collapses the picker";
  form->Edit29->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(strip()->expanded());
  EXPECT_EQ(focused(), strip()->Edit45);
}

// Tab in a list takes its current row and leaves the list, as leaving it any other way
// does; it never moves between the rows.
TEST_P(SheetKindsScreen, TabInAListTakesItsRowAndLeaves) {
  struct Case {
    Qt::Key kind;
    common::DBGrid* hospital::TForm38::*grid;
    QString second;
  };
  const Case cases[] = {{Qt::Key_F3, &hospital::TForm38::DBGrid6, kSurgery},
                        {Qt::Key_F1, &hospital::TForm38::DBGrid16, QStringLiteral("لوازم جراحي")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second.toStdString());
    key(c.kind, Qt::ShiftModifier);
    common::DBGrid* grid = form->*c.grid;
    ASSERT_EQ(focused(), grid);
    if (c.kind == Qt::Key_F3) key(Qt::Key_Down);
    key(Qt::Key_Tab);
    EXPECT_TRUE(grid->isHidden());
    EXPECT_NE(focused(), grid);
    EXPECT_EQ(form->Edit29->text(), c.second);
    EXPECT_EQ(form->sheet().target, c.second);
  }
}

TEST_P(SheetKindsScreen, AnEmptyListSendsTheFocusToTheWardKey) {
  for (const hospital::ListEntry& e : hospital::ReadList(conn(), HospitalList::kConsumables))
    hospital::DeleteListEntry(conn(), HospitalList::kConsumables, e.rid,
                              testsupport::ListedRow(conn(), QStringLiteral("AKALAM"), QStringLiteral("RID"), e.rid));
  key(Qt::Key_F1, Qt::ShiftModifier);
  key(Qt::Key_Return);
  EXPECT_EQ(focused(), form->Button33);
  EXPECT_TRUE(form->Edit29->text().isEmpty());
  EXPECT_NE(form->mode(), SheetMode::kEntering);
  EXPECT_FALSE(form->Panel1->isEnabled());
}

// A new kind takes away the operator's unfinished lines without a question, and only
// them: another operator's sheet stays.
TEST_P(SheetKindsScreen, StartingAKindRemovesTheOperatorsWorkRowsOnly) {
  workLine(kOperatorId, QStringLiteral("رضايي مريم"));
  workLine(kOperatorId, QStringLiteral("رضايي مريم"));
  workLine(kOtherId, QStringLiteral("احمدي علي"));
  // As a stored sheet under edit leaves the buttons: its own register and back keys shown,
  // the archive search hidden.
  form->Button12->show();
  form->Button14->show();
  form->Button9->hide();
  key(Qt::Key_F1, Qt::ShiftModifier);
  EXPECT_TRUE(form->Button12->isHidden());
  EXPECT_TRUE(form->Button14->isHidden());
  EXPECT_FALSE(form->Button9->isHidden());
  EXPECT_TRUE(form->Button9->isEnabled());
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = 7"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = 8"), 1);
  EXPECT_EQ(shown("Form89"), nullptr);
}

TEST_P(SheetKindsScreen, TheBedIsEditedInPlaceAndRefusedWithoutAnAdmission) {
  const int boxes = common::ErrorBoxesShown();
  strip()->DBEdit356->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1) << "no admission listed: the standard error box";
  EXPECT_EQ(common::LastErrorBox().sentence, QStringLiteral("پرونده بستري انتخاب نشده است؛ تخت بيمار اصلاح نمي شود."));
  type("9");
  form->Button33->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(strip()->DBEdit356->text().isEmpty());

  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  type("12");
  key(Qt::Key_Return);
  ASSERT_EQ(form->mode(), SheetMode::kEntering);
  strip()->DBEdit356->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  strip()->DBEdit356->selectAll();
  type("14");
  form->search->Edit7->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"T\" FROM \"A\" WHERE \"COD\" = ?", {patient}).toString(), QStringLiteral("14"));
  EXPECT_EQ(common::ErrorBoxesShown(), boxes + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, SheetKindsScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest
