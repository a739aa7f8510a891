// The hospital screen's road through the archive of registered sheets, driven by its keys:
// F5 throws the sheet being entered away and lists the day's sheets, F8 reviews one
// (nothing stored changes), F9 goes back, F7 loads one for an edit under the edit hold and
// F1 registers it again under its number with the stock moved by the difference, F3 and
// "بله" delete one with its stock back and its header logged, F9 of the archive returns to
// an empty sheet.
#include <QComboBox>
#include <memory>

#include "common/db_controls.h"
#include "db/dataset.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_schema.h"
#include "goods/core/document_edit_hold.h"
#include "hospital/archive/archive_panel.h"
#include "hospital/archive/drug_usage_panel.h"
#include "hospital/lists/coverage_panel.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_edit.h"
#include "hospital/sheet/goods_search_area.h"
#include "hospital/sheet/line_panel.h"
#include "hospital/sheet/patient_strip.h"
#include "hospital/sheet/quantity_panel.h"
#include "hospital/sheet/totals_panel.h"
#include "tests/hospital/sheet/sheet_screen_fixture.h"

namespace hospitaltest {
namespace {

using hospital::SheetMode;

const QString kWard = QStringLiteral("بخش داخلي");
const QString kToday = QStringLiteral("1405/09/19");
const QString kYes = QStringLiteral("بله");
const QString kNo = QStringLiteral("خير");

class ArchiveRoad : public SheetScreen {
 protected:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = SheetScreen::migrations();
    for (db::Migration& m : dispensing::header::DispensingHeaderMigrations()) all.push_back(std::move(m));
    return all;
  }
  void SetUp() override {
    SheetScreen::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    hospital::AddListEntry(conn(), hospital::HospitalList::kWards, kWard);
    stay = admit("5001", QStringLiteral("احمدي"), kWard, "12");
    goodsRow(101, "AMOXI", {{"SUPDRU", "40"}, {"STODRU", "45"}, {"SUPPLY", "45"}});
    goodsRow(102, "BRUFEN", {{"SUPDRU", "40"}, {"STODRU", "45"}, {"SUPPLY", "45"}});
  }

  // A ward sheet of the stay registered at the time given, one line per item at the main
  // pharmacy, as the screen's F1 registers it.
  qint64 registered(const QString& time, const std::vector<std::pair<qint64, const char*>>& lines,
                    bool returnSheet = false) {
    hospital::SheetLineContext c;
    c.returnSheet = returnSheet;
    c.owner = form->workOwner();
    c.kind = hospital::kWardSheet;
    c.target = kWard;
    c.location = hospital::kMainPharmacy;
    c.stay = hospital::ReadStay(conn(), stay);
    for (const auto& [cod1, n] : lines) {
      const hospital::LineResult r = hospital::AddSheetLine(conn(), c, cod1, QString::fromLatin1(n));
      EXPECT_TRUE(r.written()) << int(r.status);
    }
    hospital::SheetHeaderInput h;
    h.kind = hospital::kWardSheet;
    h.target = kWard;
    h.stay = stay;
    h.date = kToday;
    h.dateDigits = QStringLiteral("14050919");
    h.time = time;
    h.operatorName = common::Session().operatorName;
    if (returnSheet) h.returnBox = hospital::kReturnSheet;
    const hospital::SheetRegistration r = hospital::RegisterSheet(conn(), form->workOwner(), h);
    EXPECT_TRUE(r.registered()) << r.message.toStdString();
    return r.number;
  }

  // The archive narrowed to one sheet by its number, typed into the sheet-number filter.
  void pick(qint64 number) {
    form->Panel8->Edit164->setFocus(Qt::TabFocusReason);
    form->Panel8->Edit164->selectAll();
    type(QString::number(number));
    const auto selected = form->Panel8->selected();
    ASSERT_TRUE(selected.has_value());
    ASSERT_EQ(selected->number, number);
  }

  QString stock(qint64 cod1) {
    return db::Dataset::displayText(conn().scalar("SELECT \"SUPDRU\" FROM \"D\" WHERE \"COD1\" = ?", {cod1}));
  }
  int workRows() { return count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}); }
  // Everything stored of the sheets: headers, lines and the stock of both items.
  QString stored() {
    QStringList out;
    db::Dataset ds(&conn());
    ds.setSql(QStringLiteral("SELECT h.\"NUMFA\", h.\"EDITNO\", h.\"VRAISH\", h.\"GHABEL\", l.\"COD1\", l.\"NAMBER\" "
                             "FROM \"AA2\" h LEFT JOIN \"AA22\" l ON l.\"NUMFA\" = h.\"NUMFA\" "
                             "ORDER BY h.\"NUMFA\", l.\"RADEF\""));
    ds.open();
    for (bool more = ds.first(); more; more = ds.next()) {
      QStringList row;
      for (const char* c : {"NUMFA", "EDITNO", "VRAISH", "GHABEL", "COD1", "NAMBER"})
        row << ds.text(QString::fromLatin1(c));
      out << row.join(u'|');
    }
    out << stock(101) << stock(102);
    return out.join(u'\n');
  }
  QString caption() const { return form->windowTitle().trimmed(); }
  int leadingBlanks() const {
    const QString t = form->windowTitle();
    return int(t.size() - QStringView(t).trimmed().size());
  }
  // The answer of the deletion question now up; the screen takes the keyboard back.
  void answer(const QString& caption) {
    common::MessageWindow* q = shown("Form45");
    ASSERT_NE(q, nullptr);
    for (QPushButton* b : {q->BitBtn1, q->BitBtn2})
      if (b && b->text() == caption) b->click();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
  }
  // The messages up, answered; the screen takes the keyboard back.
  QStringList said() {
    const QStringList out = testsupport::AnswerMessages();
    QApplication::setActiveWindow(form);
    QApplication::processEvents();
    return out;
  }

  // The technical fee on drugs: 5000 from 08:00 to 20:00, the night's amount given outside
  // those hours; both items are drugs.
  void storeFees(const char* night) {
    using dispensing::header::FeeSetting;
    dispensing::header::FeeSettings fees;
    const std::pair<FeeSetting, const char*> values[] = {
        {FeeSetting::kMEGHDA, "100000"}, {FeeSetting::kKAMTAR, "5000"}, {FeeSetting::kBESHTA, "10000"},
        {FeeSetting::k1MEGHD, "100000"}, {FeeSetting::k1KAMTA, night},  {FeeSetting::k1BESHT, "10000"},
        {FeeSetting::kCAHGFN, "1000"},   {FeeSetting::kASSAAT, "8"},    {FeeSetting::kTASAAT, "20:00:00"},
        {FeeSetting::kDRGSTO, "عادي"},   {FeeSetting::kHAGHT, "0"}};
    for (const auto& [k, v] : values) fees.set(k, QString::fromUtf8(v));
    ASSERT_EQ(dispensing::header::StoreFeeSettings(conn(), fees), QString());
    conn().exec(QStringLiteral("UPDATE \"D\" SET \"GROHKA\" = ?"), {QStringLiteral("دارو")});
  }

  qint64 stay = 0;
};

// The whole road through the keys: today's list, a review, an edit with a count changed,
// a deletion, and back to an empty sheet.
TEST_P(ArchiveRoad, ReviewEditAndDeleteThroughTheKeys) {
  const qint64 first = registered("09:00:00", {{101, "3"}});
  const qint64 second = registered("10:00:00", {{101, "5"}});
  const qint64 third = registered("11:00:00", {{102, "3"}});
  ASSERT_EQ(stock(101), "32");
  ASSERT_EQ(stock(102), "37");

  // F5: today's sheets, the last of the day selected.
  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_FALSE(form->Panel8->isHidden());
  EXPECT_EQ(caption(), QStringLiteral("***  جستجوي نسخه پيچي بيمارستاني  ***"));
  EXPECT_EQ(leadingBlanks(), 131);
  ASSERT_TRUE(form->Panel8->selected().has_value());
  EXPECT_EQ(form->Panel8->selected()->number, third);
  EXPECT_EQ(focused(), form->Panel8->Edit15);

  // F8: the first sheet reviewed, its lines in the grid and its header read-only.
  const QString before = stored();
  pick(first);
  key(Qt::Key_F8);
  ASSERT_EQ(form->mode(), SheetMode::kReviewing);
  EXPECT_TRUE(form->Panel8->isHidden());
  EXPECT_EQ(caption(), QStringLiteral("***   بازبيني نسخه پيچي بيمارستاني   ***"));
  EXPECT_EQ(leadingBlanks(), 132);
  EXPECT_EQ(focused(), form->Button14);
  ASSERT_TRUE(form->ADOQuery28->isOpen());
  EXPECT_EQ(form->ADOQuery28->recordCount(), 1);
  EXPECT_EQ(form->ADOQuery28->text("NAME1"), "AMOXI");
  EXPECT_EQ(form->DBEdit68->text(), kToday);
  EXPECT_EQ(form->DBEdit67->text(), "09:00:00");
  EXPECT_EQ(form->DBEdit322->text(), QString::number(first));
  EXPECT_EQ(form->DBEdit183->text(), kWard);
  EXPECT_EQ(form->Panel17->DBEdit133->text(), "5001");
  EXPECT_EQ(form->Panel4->DBEdit69->text(), "30,000");
  EXPECT_TRUE(form->DBEdit68->isReadOnly());
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_FALSE(form->Button76->isHidden());
  EXPECT_TRUE(form->Button12->isHidden());
  EXPECT_EQ(stored(), before) << "a review changes nothing stored";
  // F9: back to the archive, no work rows left.
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(workRows(), 0);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(focused(), form->Panel8->Edit15);

  // F7: the second sheet loaded for an edit.
  pick(second);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_EQ(caption(), QStringLiteral("***  ويرايش نسخه پيچي بيمارستاني  ***"));
  EXPECT_EQ(leadingBlanks(), 133);
  EXPECT_EQ(form->Edit163->text(), QString::number(second));
  EXPECT_EQ(form->Edit29->text(), kWard);
  EXPECT_FALSE(form->Edit29->isEnabled());
  EXPECT_FALSE(form->Button33->isEnabled());
  EXPECT_EQ(form->ComboBox8->currentText(), hospital::kMainPharmacy);
  EXPECT_FALSE(form->ComboBox8->isEnabled());
  EXPECT_FALSE(form->DBEdit68->isReadOnly());
  EXPECT_EQ(form->DBEdit67->text(), "10:00:00");
  EXPECT_FALSE(form->Button12->isHidden());
  EXPECT_TRUE(form->Button12->isEnabled());
  EXPECT_TRUE(form->Button3->isHidden());
  EXPECT_TRUE(form->Button9->isHidden());
  EXPECT_EQ(focused(), form->search->entryField());
  EXPECT_EQ(form->Panel4->Edit68->text(), "50,000");
  // The count from 5 to 3 with the quantity edit.
  form->Panel4->Button116->click();
  ASSERT_FALSE(form->Panel61->isHidden());
  form->Panel61->ADOQuery3->first();
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Panel61->Edit286);
  type("3");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Panel4->Edit68->text(), "30,000");
  // F1: the same number, the edit's stamp, the stock 2 higher.
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\""), 3);
  const auto header = [this, second](const char* column) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"AA2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)),
                         {second}).toString();
  };
  EXPECT_EQ(header("VRAISH"), QStringLiteral("ويرايش"));
  EXPECT_EQ(header("NUMEOV"), common::Session().operatorName);
  EXPECT_EQ(header("TARIKV"), kToday);
  EXPECT_FALSE(header("SAATSV").isEmpty());
  EXPECT_EQ(header("TARIKS"), kToday);
  EXPECT_EQ(header("SAATSA"), "10:00:00");
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"AA22\" WHERE \"NUMFA\" = ?", {second}).toDouble(), 3);
  EXPECT_EQ(stock(101), "34");
  EXPECT_EQ(workRows(), 0);
  EXPECT_EQ(focused(), form->Panel8->Edit15);
  {
    // The edit hold was given back.
    auto other = testdb_->connect();
    goods::DocumentEditHold theirs(*other, hospital::SheetEditHoldKind());
    EXPECT_TRUE(theirs.tryAcquire(second).isEmpty());
  }

  // F3: the question starts on "خير"; "بله" deletes the third sheet.
  pick(third);
  key(Qt::Key_F3);
  common::MessageWindow* q = shown("Form45");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Label1->text(), QStringLiteral("آيا براي حذف مطمئن هستيد؟"));
  EXPECT_EQ(q->defaultButton()->text(), kNo);
  EXPECT_EQ(QApplication::focusWidget(), q->defaultButton());
  answer(kYes);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?", {third}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"NUMFA\" = ?", {third}), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ZAA2\" WHERE \"SHOMAR\" = ?", {third}), 1);
  EXPECT_EQ(conn().scalar("SELECT \"OPRATO\" FROM \"ZAA2\"").toString(), common::Session().operatorName);
  EXPECT_EQ(conn().scalar("SELECT \"TARIKV\" FROM \"ZAA2\"").toString(), kToday);
  EXPECT_EQ(stock(102), "40");
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(focused(), form->Panel8->Edit15);

  // F9: an empty sheet, ready for a new one.
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kIdle);
  EXPECT_TRUE(form->Panel8->isHidden());
  EXPECT_EQ(caption(), QStringLiteral("***   نسخه پيچي بيمارستاني   ***"));
  EXPECT_EQ(focused(), form->Button33);
  EXPECT_TRUE(form->Button33->isEnabled());
  EXPECT_FALSE(form->Button9->isHidden());
  EXPECT_TRUE(form->Button9->isEnabled());
  EXPECT_EQ(workRows(), 0);
  EXPECT_EQ(form->ADOQuery28->recordCount(), 0);
}

// The sheet the archive acts on is the one the operator saw: after F9 of a review the
// reviewed sheet stays the current row, and after a deletion, whose reload lists sheets of
// every kind, the document-type box does not read "عادي" over a list holding a return.
TEST_P(ArchiveRoad, AfterAReviewOrADeletionTheArchiveShowsWhatItActsOn) {
  const qint64 first = registered("09:00:00", {{101, "3"}});
  const qint64 second = registered("10:00:00", {{102, "2"}});
  const qint64 returned = registered("11:00:00", {{101, "1"}}, true);
  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);

  pick(second);
  key(Qt::Key_F8);
  ASSERT_EQ(form->mode(), SheetMode::kReviewing);
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  ASSERT_TRUE(form->Panel8->selected().has_value());
  EXPECT_EQ(form->Panel8->selected()->number, second) << "the reviewed sheet stays current, not the list's first";

  // The second sheet deleted (the first holds what the return gave back).
  pick(second);
  key(Qt::Key_F3);
  answer(kYes);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?", {second}), 0);
  ASSERT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?", {first}), 1);
  ASSERT_TRUE(form->Panel8->ADOQuery9->isOpen());
  QStringList kinds;
  for (int r = 0; r < form->Panel8->ADOQuery9->recordCount(); ++r)
    kinds << db::Dataset::displayText(form->Panel8->ADOQuery9->valueAt(r, form->Panel8->ADOQuery9->fieldIndex("MARJOO")));
  ASSERT_TRUE(kinds.contains(QStringLiteral("مرجوعي"))) << kinds.join('|').toStdString();
  EXPECT_NE(form->Panel8->ComboBox11->currentText(), QStringLiteral("عادي"));
  EXPECT_TRUE(form->Panel8->Edit116->text().isEmpty());
  ASSERT_TRUE(form->Panel8->selected().has_value());
  EXPECT_EQ(form->Panel8->selected()->number, returned);
}

// F5 on a sheet being entered: its lines go without a question and the sheet is held
// under the archive; F9 of the archive gives back an empty sheet screen.
TEST_P(ArchiveRoad, F5ThrowsTheSheetAwayAndF9ReturnsToAnEmptySheet) {
  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_Return);
  type("12");
  key(Qt::Key_Return);
  ASSERT_EQ(form->mode(), SheetMode::kEntering);
  form->search->Edit2->setFocus(Qt::TabFocusReason);
  type("AMO");
  key(Qt::Key_Return);
  type("2");
  key(Qt::Key_Return);
  ASSERT_EQ(workRows(), 1);
  // Another operator's lines are not this operator's to throw away.
  workLine(kOtherId, QStringLiteral("ديگري"));

  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(shown("Form45"), nullptr);
  EXPECT_EQ(workRows(), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA\" WHERE \"OPRUID\" = ?", {kOtherId}), 1);
  EXPECT_FALSE(form->Panel8->isHidden());
  EXPECT_FALSE(form->Panel1->isEnabled());
  EXPECT_FALSE(form->Panel4->isEnabled());
  EXPECT_FALSE(form->Button9->isHidden());
  EXPECT_FALSE(form->Button9->isEnabled());
  EXPECT_FALSE(form->Button2->isEnabled());
  EXPECT_TRUE(form->Button3->isHidden());
  EXPECT_TRUE(form->Edit178->isHidden());
  EXPECT_TRUE(form->Edit29->text().isEmpty());
  EXPECT_TRUE(form->Panel17->Edit63->text().isEmpty());
  EXPECT_EQ(leadingBlanks(), 131);
  // A sheet number left in its filter narrows the next opening too.
  form->Panel8->Edit164->setFocus(Qt::TabFocusReason);
  type("7");

  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kIdle);
  EXPECT_TRUE(form->Panel8->isHidden());
  EXPECT_EQ(focused(), form->Button33);
  EXPECT_FALSE(form->Button9->isHidden());
  EXPECT_TRUE(form->Button9->isEnabled());
  EXPECT_TRUE(form->Button2->isEnabled());
  EXPECT_FALSE(form->Button5->isHidden());
  EXPECT_FALSE(form->Button1->isHidden());
  EXPECT_FALSE(form->Edit178->isHidden());
  EXPECT_EQ(form->Edit154->text(), QStringLiteral("14050919"));
  EXPECT_EQ(caption(), QStringLiteral("***   نسخه پيچي بيمارستاني   ***"));
  EXPECT_EQ(leadingBlanks(), 143);
  key(Qt::Key_F5);
  EXPECT_EQ(form->Panel8->Edit164->text(), "7");
  key(Qt::Key_F9);
  // A new sheet starts as ever.
  key(Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(form->mode(), SheetMode::kChoosingTarget);
}

// The archive's keys with no sheet to act on, and on a sheet whose patient is discharged:
// F8 reviews it, F7 and F3 do nothing.
TEST_P(ArchiveRoad, F7AndF3ActOnlyOnAnOpenSelectedSheet) {
  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  for (int k : {Qt::Key_F8, Qt::Key_F7, Qt::Key_F3}) {
    key(k);
    EXPECT_EQ(form->mode(), SheetMode::kArchive) << k;
    EXPECT_EQ(shown("Form45"), nullptr) << k;
  }
  key(Qt::Key_F9);

  const qint64 number = registered("09:00:00", {{101, "3"}});
  conn().exec("UPDATE \"AA2\" SET \"TT\" = '1405/09/19', \"EDITNO\" = \"EDITNO\" + 1 WHERE \"NUMFA\" = ?", {number});
  key(Qt::Key_F5);
  // The discharged sheet is listed with the discharge-date filter emptied.
  form->Panel8->MaskEdit40->setFocus(Qt::TabFocusReason);
  form->Panel8->MaskEdit40->selectAll();
  key(Qt::Key_Backspace);
  pick(number);
  const QString before = stored();
  key(Qt::Key_F7);
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(workRows(), 0);
  key(Qt::Key_F3);
  EXPECT_EQ(shown("Form45"), nullptr);
  form->Panel8->Button11->click();
  EXPECT_EQ(shown("Form45"), nullptr);
  EXPECT_EQ(stored(), before);
  key(Qt::Key_F8);
  EXPECT_EQ(form->mode(), SheetMode::kReviewing);
  EXPECT_EQ(form->ADOQuery28->recordCount(), 1);
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(stored(), before);
}

// "خير" and F9 of an edit change nothing; a sheet held by an edit elsewhere is neither
// loaded nor deleted here.
TEST_P(ArchiveRoad, NoAndLeavingAnEditChangeNothingAndAHeldSheetIsRefused) {
  const qint64 number = registered("09:00:00", {{101, "5"}, {102, "1"}});
  const QString before = stored();
  key(Qt::Key_F5);
  pick(number);

  key(Qt::Key_F3);
  answer(kNo);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(focused(), form->Panel8->Button10);

  // F7, a line removed, then F9: all as stored, the hold given back.
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  form->ADOQuery28->last();
  key(Qt::Key_F3);
  ASSERT_EQ(form->mode(), SheetMode::kDeleting);
  EXPECT_TRUE(form->Button14->isHidden()) << "F9 leaves the deletion mode, not the edit";
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  key(Qt::Key_F3);
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_EQ(workRows(), 1);
  // A sheet kind or the admission would throw the edit away: neither acts on it.
  key(Qt::Key_F3, Qt::ShiftModifier);
  key(Qt::Key_F4, Qt::ShiftModifier);
  EXPECT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_EQ(workRows(), 1);
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(workRows(), 0);

  // Held by another workstation: F7 and F3 are refused with the hold's message.
  auto other = testdb_->connect();
  goods::DocumentEditHold theirs(*other, hospital::SheetEditHoldKind());
  ASSERT_TRUE(theirs.tryAcquire(number).isEmpty());
  pick(number);
  key(Qt::Key_F7);
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(workRows(), 0);
  EXPECT_EQ(said(), QStringList{hospital::SheetEditHoldKind().heldMessage});
  key(Qt::Key_F3);
  answer(kYes);
  EXPECT_EQ(said(), QStringList{hospital::SheetEditHoldKind().heldMessage});
  EXPECT_EQ(stored(), before);
}

// F1 of an edit left unchanged stores the sheet as it was, its technical fee too, also
// when the fee table was raised since: the screen shows the fee kept and F1 stores it.
TEST_P(ArchiveRoad, AnEditRegisteredUnchangedKeepsItsFeeAndStock) {
  storeFees("5000");
  const qint64 number = registered("09:00:00", {{101, "3"}});
  ASSERT_EQ(conn().scalar("SELECT \"HAGHFA\" FROM \"AA2\"").toLongLong(), 5000);
  // The fee table raised since: the sheet keeps the fee it was charged.
  ASSERT_EQ(dispensing::header::StoreFeeSetting(conn(), dispensing::header::FeeSetting::kKAMTAR, "7000"), QString());

  key(Qt::Key_F5);
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  // Goods 30000, the fee 5000, the price difference 3 × 2000.
  EXPECT_EQ(form->Panel4->Edit17->text(), "41,000");
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"HAGHFA\" FROM \"AA2\"").toLongLong(), 5000);
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"AA2\"").toLongLong(), 41000);
  EXPECT_EQ(conn().scalar("SELECT \"VRAISH\" FROM \"AA2\"").toString(), QStringLiteral("ويرايش"));
  EXPECT_EQ(conn().scalar("SELECT \"EDITNO\" FROM \"AA2\"").toInt(), 1);
  EXPECT_EQ(stock(101), "37");
}

// A sheet an older version stored with lines that name no location opens for edit with the
// location box enabled and holding a location, for the lines the edit adds; one whose
// lines name theirs opens with that location, fixed.
TEST_P(ArchiveRoad, AnEditOfLinesWithoutALocationOpensTheLocationBox) {
  const qint64 number = registered("09:00:00", {{101, "3"}});
  key(Qt::Key_F5);
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_FALSE(form->ComboBox8->isEnabled());
  const QString stored = form->ComboBox8->currentText();
  key(Qt::Key_F9);

  // Lines stored without a location, as older registrations left them.
  conn().exec("UPDATE \"AA22\" SET \"ANTGAL\" = NULL");
  testdb_->expectAuditFindings(
      {QStringLiteral("AA22 NUMFA %1 RADEF 1: a line of a stock-keeping sheet names no location").arg(number),
       QStringLiteral("D COD1 101: SUPDRU (the moves of its documents and recorded changes) is 37, expected 40")});
  form->ComboBox8->setEditText(QString());
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_TRUE(form->ComboBox8->isEnabled());
  EXPECT_FALSE(form->ComboBox8->currentText().isEmpty());
  EXPECT_TRUE(hospital::SheetLocation(stored).has_value());
}

// A time corrected during an edit keeps the fee while no line changes; once a line
// changes, the fee is priced at the sheet's corrected hours at once: the payable shown is
// the one F1 stores, without a refusal first.
TEST_P(ArchiveRoad, ACorrectedTimeIsPricedAsTyped) {
  storeFees("7000");
  const qint64 number = registered("09:00:00", {{101, "3"}});
  key(Qt::Key_F5);
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_EQ(form->Panel4->Edit17->text(), "41,000");
  form->DBEdit67->setFocus(Qt::MouseFocusReason);
  form->DBEdit67->selectAll();
  type(QStringLiteral("21:00:00"));
  // No line changed: the day's fee it was charged stays.
  EXPECT_EQ(form->Panel4->Edit17->text(), "41,000");
  // The count from 3 to 2: goods 20000, the night's fee 7000, the price difference 4000.
  form->Panel4->Button116->click();
  form->Panel61->ADOQuery3->first();
  key(Qt::Key_Return);
  type("2");
  key(Qt::Key_Return);
  EXPECT_EQ(form->Panel4->Edit17->text(), "31,000");
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"SAATSA\" FROM \"AA2\"").toString(), "21:00:00");
  EXPECT_EQ(conn().scalar("SELECT \"HAGHFA\" FROM \"AA2\"").toLongLong(), 7000);
  EXPECT_EQ(conn().scalar("SELECT \"GHABEL\" FROM \"AA2\"").toLongLong(), 31000);
}

// Leaving the archive (F8, F7, F9) and coming back to it (F9 of a review or an edit) moves
// the focus straight to where the road puts it: no field of the sheet takes it on the way
// (the bed refuses it with an error box while no admission is listed).
TEST_P(ArchiveRoad, TheRoadsThroughTheArchiveGiveNoFieldOnTheWayTheFocus) {
  const qint64 number = registered("09:00:00", {{101, "5"}});
  // The widgets that take the focus while a key acts, by name.
  const auto focusBy = [this](int k) {
    QStringList took;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
          if (now) took << now->objectName();
        });
    key(k);
    QObject::disconnect(watch);
    return took;
  };
  const struct {
    int key;
    SheetMode mode;
  } roads[] = {{Qt::Key_F8, SheetMode::kReviewing}, {Qt::Key_F7, SheetMode::kEditing}, {Qt::Key_F9, SheetMode::kIdle}};
  for (const auto& road : roads) {
    SCOPED_TRACE(road.key);
    key(Qt::Key_F5);
    ASSERT_EQ(form->mode(), SheetMode::kArchive);
    pick(number);
    // Through the filters, as the operator walks them, to the file-number filter.
    form->Panel8->MaskEdit2->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), form->Panel8->Edit15);
    QStringList took = focusBy(road.key);
    EXPECT_EQ(form->mode(), road.mode);
    EXPECT_EQ(said(), QStringList());
    EXPECT_EQ(took, QStringList{focused()->objectName()});
    if (road.mode != SheetMode::kIdle) {
      took = focusBy(Qt::Key_F9);
      ASSERT_EQ(form->mode(), SheetMode::kArchive);
      EXPECT_EQ(said(), QStringList());
      EXPECT_EQ(took, QStringList{QStringLiteral("Edit15")});
      key(Qt::Key_F9);
    }
    ASSERT_EQ(form->mode(), SheetMode::kIdle);
    EXPECT_EQ(said(), QStringList());
  }
  // F1 of an edit, from its count field, back to the archive.
  key(Qt::Key_F5);
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  const QStringList took = focusBy(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
  EXPECT_EQ(said(), QStringList());
  EXPECT_EQ(took, QStringList{QStringLiteral("Edit15")});
}

// A sheet written elsewhere after its load (its patient discharged) is refused at F1 with
// a message; the edit stays on the screen and nothing stored changes.
TEST_P(ArchiveRoad, AReRegistrationRefusedLeavesTheEditOnTheScreen) {
  const qint64 number = registered("09:00:00", {{101, "5"}});
  key(Qt::Key_F5);
  pick(number);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  conn().exec("UPDATE \"AA2\" SET \"TT\" = '1405/09/20', \"EDITNO\" = \"EDITNO\" + 1 WHERE \"NUMFA\" = ?", {number});
  const QString before = stored();
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), SheetMode::kEditing);
  EXPECT_FALSE(said().isEmpty());
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(workRows(), 1);
  key(Qt::Key_F9);
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_EQ(workRows(), 0);
}

// A return sheet's count lowered in an edit: the patient received 5 and gave back 4; the
// return changed to 3 is written (the sheet being edited is not counted as returned
// already), and the stock ends 1 lower.
TEST_P(ArchiveRoad, AReturnSheetsCountIsLoweredInAnEdit) {
  registered("09:00:00", {{101, "5"}});
  const qint64 returned = registered("10:00:00", {{101, "4"}}, true);
  ASSERT_EQ(stock(101), "39");
  key(Qt::Key_F5);
  // The archive lists the return sheets.
  form->Panel8->Edit116->setText(hospital::kReturnSheet);
  pick(returned);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  form->Panel4->Button116->click();
  ASSERT_FALSE(form->Panel61->isHidden());
  form->Panel61->ADOQuery3->first();
  key(Qt::Key_Return);
  ASSERT_EQ(focused(), form->Panel61->Edit286);
  type("3");
  key(Qt::Key_Return);
  EXPECT_EQ(shown("Form44"), nullptr) << "nothing refused";
  EXPECT_TRUE(form->Panel61->isHidden());
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"AA\" WHERE \"OPRUID\" = ?", {kOperatorId}).toString(), "3");
  key(Qt::Key_F1);
  ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
  EXPECT_EQ(conn().scalar("SELECT \"NAMBER\" FROM \"AA22\" WHERE \"NUMFA\" = ?", {returned}).toDouble(), 3);
  EXPECT_EQ(stock(101), "38");
}

// 3 and 4 dispensed, 6 returned: the 4 lowered to 1 in an edit, or the sheet of 4
// deleted, would leave the stay with more returned than received: both refused with the
// return check's sentence, nothing stored changed.
TEST_P(ArchiveRoad, AnEditOrDeletionThatLeavesMoreReturnedThanReceivedIsRefused) {
  registered("09:00:00", {{101, "3"}});
  const qint64 four = registered("10:00:00", {{101, "4"}});
  registered("11:00:00", {{101, "6"}}, true);
  ASSERT_EQ(stock(101), "39");
  const QString sentence = QStringLiteral(".مقدارمرجوعي کالا ازمقداردريافتي بيمار بيشتر مي باشد");
  const QString before = stored();
  key(Qt::Key_F5);
  pick(four);
  key(Qt::Key_F7);
  ASSERT_EQ(form->mode(), SheetMode::kEditing);
  form->Panel4->Button116->click();
  form->Panel61->ADOQuery3->first();
  key(Qt::Key_Return);
  type("1");
  key(Qt::Key_Return);
  key(Qt::Key_F1);
  EXPECT_EQ(form->mode(), SheetMode::kEditing);
  const QStringList refusal = said();
  ASSERT_EQ(refusal.size(), 1);
  EXPECT_TRUE(refusal.first().contains(sentence)) << refusal.first().toStdString();
  EXPECT_EQ(stored(), before);
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);

  pick(four);
  key(Qt::Key_F3);
  answer(kYes);
  const QStringList deletion = said();
  ASSERT_EQ(deletion.size(), 1);
  EXPECT_TRUE(deletion.first().contains(sentence)) << deletion.first().toStdString();
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ZAA2\""), 0);
}

// A target list left open when F5 opens the archive goes with it: a review reached by F8
// stays a review whatever the list's keys would have done, and F5 works after it.
TEST_P(ArchiveRoad, ATargetListLeftOpenNeverTurnsAReviewIntoASheet) {
  const qint64 number = registered("09:00:00", {{101, "3"}});
  hospital::AddListEntry(conn(), hospital::HospitalList::kConsumables, QStringLiteral("کالاي مصرفي بخش داخلي"));
  key(Qt::Key_F1, Qt::ShiftModifier);
  ASSERT_EQ(form->mode(), SheetMode::kChoosingTarget);
  ASSERT_FALSE(form->DBGrid16->isHidden());
  key(Qt::Key_Escape);
  key(Qt::Key_F5);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  EXPECT_TRUE(form->DBGrid16->isHidden());
  pick(number);
  key(Qt::Key_F8);
  ASSERT_EQ(form->mode(), SheetMode::kReviewing);
  const QString before = stored();
  // What a double click or Enter on a list does: nothing in a review.
  form->takeTarget(hospital::kConsumablesSheet, true);
  EXPECT_EQ(form->mode(), SheetMode::kReviewing);
  EXPECT_EQ(form->DBEdit322->text(), QString::number(number));
  EXPECT_TRUE(form->DBGrid16->isHidden());
  EXPECT_EQ(stored(), before);
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kArchive);
  key(Qt::Key_F9);
  ASSERT_EQ(form->mode(), SheetMode::kIdle);
  key(Qt::Key_F5);
  EXPECT_EQ(form->mode(), SheetMode::kArchive);
}

// The stock-keeping box on the kind strip: it shows the stored option, a choice from its
// list is stored when the box is left (typed text is erased), and a sheet registered,
// edited and deleted under each value moves stock or leaves it alone.
TEST_P(ArchiveRoad, TheStockKeepingBoxDecidesWhetherSheetsMoveStock) {
  QComboBox* box = form->DBComboBox2;
  ASSERT_NE(box, nullptr);
  const QString kept = QStringLiteral("بلي");
  EXPECT_TRUE(box->isVisible());
  EXPECT_EQ(box->currentText(), kept);
  struct Case {
    const char* option;
    const char* registered, *edited, *deleted;  // the main pharmacy's stock after each
  };
  const Case cases[] = {{"خير", "40", "40", "40"}, {"بلي", "37", "38", "40"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    box->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("x"));
    EXPECT_EQ(box->currentText(), QString()) << "typed text is erased";
    box->setCurrentIndex(box->findText(QString::fromUtf8(c.option)));
    form->Button33->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(conn().scalar("SELECT \"ANBAR\" FROM \"CANBAR\"").toString(), QString::fromUtf8(c.option));
    EXPECT_EQ(box->currentText(), QString::fromUtf8(c.option));

    const qint64 number = registered("09:00:00", {{101, "3"}});
    EXPECT_EQ(stock(101), c.registered);
    key(Qt::Key_F5);
    pick(number);
    key(Qt::Key_F7);
    ASSERT_EQ(form->mode(), SheetMode::kEditing);
    form->Panel4->Button116->click();
    form->Panel61->ADOQuery3->first();
    key(Qt::Key_Return);
    type("2");
    key(Qt::Key_Return);
    key(Qt::Key_F1);
    ASSERT_EQ(form->mode(), SheetMode::kArchive) << said().join('\n').toStdString();
    EXPECT_EQ(stock(101), c.edited);
    pick(number);
    key(Qt::Key_F3);
    answer(kYes);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?", {number}), 0);
    EXPECT_EQ(stock(101), c.deleted);
    key(Qt::Key_F9);
    ASSERT_EQ(form->mode(), SheetMode::kIdle);
  }
  // An emptied box stores nothing.
  box->setFocus(Qt::TabFocusReason);
  box->setEditText(QString());
  form->Button33->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(conn().scalar("SELECT \"ANBAR\" FROM \"CANBAR\"").toString(), kept);
  EXPECT_EQ(box->currentText(), kept);
}

// The box chosen from by the keyboard: the arrow keys step from the value shown (the
// stored one), and Tab out of the box stores the value chosen.
TEST_P(ArchiveRoad, TheStockKeepingBoxIsChosenFromByTheArrowKeys) {
  QComboBox* box = form->DBComboBox2;
  const QString yes = QStringLiteral("بلي"), no = QStringLiteral("خير");
  struct Step {
    int key;
    const QString& shown;  // and stored once the box is left
  };
  const Step steps[] = {{Qt::Key_Up, no}, {Qt::Key_Down, yes}};
  for (const Step& s : steps) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    key(s.key);
    EXPECT_EQ(box->currentText(), s.shown);
    key(Qt::Key_Tab);
    EXPECT_NE(focused(), box);
    EXPECT_EQ(conn().scalar("SELECT \"ANBAR\" FROM \"CANBAR\"").toString(), s.shown);
    EXPECT_EQ(box->currentText(), s.shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, ArchiveRoad, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospitaltest

namespace hospitaltest {
namespace {

// The archive's controls hide under the sheet that F8 and F7 show, and F9 of the archive
// hides them for good: the keyboard goes where the road says, never along the tab order
// into the bed field, which refuses an operator entering it while no admission is listed.
TEST_P(ArchiveRoad, TheArchiveGoesWithoutHandingTheFocusToTheSheetsFields) {
  const qint64 number = registered("09:00:00", {{101, "3"}});
  const int errors = common::ErrorBoxesShown();
  for (const int k : {Qt::Key_F8, Qt::Key_F7}) {
    key(Qt::Key_F5);
    pick(number);
    key(Qt::Key_F6);
    key(k);
    ASSERT_EQ(form->mode(), k == Qt::Key_F8 ? SheetMode::kReviewing : SheetMode::kEditing) << k;
    EXPECT_EQ(common::ErrorBoxesShown(), errors) << k;
    key(Qt::Key_F9);
    ASSERT_EQ(form->mode(), SheetMode::kArchive) << k;
    key(Qt::Key_F6);
    key(Qt::Key_F9);
    ASSERT_EQ(form->mode(), SheetMode::kIdle) << k;
    EXPECT_EQ(common::ErrorBoxesShown(), errors) << k;
    EXPECT_EQ(focused(), form->Button33) << k;
  }
  // The coverage lists (Ins) and the drug lookup (Ctrl+Ins) left by F9: back on the
  // archive's way back.
  key(Qt::Key_F5);
  for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
    key(Qt::Key_Insert, mods);
    ASSERT_FALSE((mods ? static_cast<QWidget*>(form->Panel38) : form->Panel41)->isHidden());
    key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel41->isHidden());
    EXPECT_TRUE(form->Panel38->isHidden());
    EXPECT_EQ(focused(), form->Panel8->Button10);
    EXPECT_EQ(common::ErrorBoxesShown(), errors);
  }
  // The coverage lists' own lists (the insurers, the entry, the review) left by F9.
  for (const auto& [k, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
           {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_F1, Qt::NoModifier}, {Qt::Key_F8, Qt::NoModifier}}) {
    key(Qt::Key_Insert);
    key(k, mods);
    key(Qt::Key_F9);
    EXPECT_EQ(common::ErrorBoxesShown(), errors) << k;
    key(Qt::Key_F9);
    EXPECT_TRUE(form->Panel41->isHidden()) << k;
    EXPECT_EQ(common::ErrorBoxesShown(), errors) << k;
  }
}

}  // namespace
}  // namespace hospitaltest
