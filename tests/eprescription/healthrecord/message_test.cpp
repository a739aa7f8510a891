// The dispensed prescription composed for the health record, the fetched prescription
// read back, and the save through the journal of outside calls.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <latch>
#include <optional>
#include <thread>
#include <memory>

#include "common/core/outside_services.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/schema.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/message.h"
#include "eprescription/healthrecord/core/save.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/healthrecord/core/site_client.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"

namespace {

namespace hr = eprescription::healthrecord;

QString T(const hr::SdkText& t) { return hr::TextOf(t); }

bool allZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  return std::all_of(b, b + n, [](unsigned char c) { return c == 0; });
}
template <class R>
bool isZero(const R& r) {
  return allZero(&r, sizeof r);
}

// The header as the window holds it for an insured patient.
hr::FieldTexts Header() {
  return {{"Edit52", "علي"},        {"Edit53", "رضايي"},      {"Edit59", "0012345678"}, {"Edit56", "1360/05/12"},
          {"Edit57", "مرد"},         {"Edit65", "1"},          {"Edit62", "1406/12/29"}, {"Edit63", "بيمه نمونه"},
          {"Edit67", "1"},           {"Edit64", "صندوق 1"},    {"Edit68", "1"},          {"Edit61", "1234567890"},
          {"Edit22", "HID1001"},     {"Edit91", "1405/09/21"}, {"Edit227", "11:05:09"},  {"Edit202", "RX-77"},
          {"Edit82", "سعيد"},        {"Edit83", "کريمي"},      {"Edit84", "12345"},      {"Edit58", "C-OLD"},
          {"Edit110", "P-OLD"}};
}

// A main line with a national product code.
hr::DispensedLineRow Line(const QString& aghdam, qint64 total, const QString& code = QStringLiteral("IRC100011"),
                          const QString& system = QStringLiteral("IRC")) {
  hr::DispensedLineRow r;
  r.AGHDAM = aghdam;
  r.NAMEKHANEVADGIBEMAR = QStringLiteral("DEMO BRAND 1");
  r.TAREKHTAMAS = code;
  r.IRC = system;
  r.CN = QStringLiteral("2");
  r.SHOMARHTAMAS = QStringLiteral("عدد");
  r.NAMEKHANEVADGITAMAS = QStringLiteral("هر 8 ساعت");
  r.NAMEBEMAR = QStringLiteral("229799001");
  r.NESBAT = QStringLiteral("خوراکي");
  r.SAATTAMAS = QStringLiteral("26643006");
  r.TRYAJ = QStringLiteral("قرص");
  r.NAMETAMAS = QStringLiteral("385055001");
  r.GENSIT = QStringLiteral("30");
  r.ADRES = QStringLiteral("پس از غذا");
  r.SHOMARHDOVOM = total;
  r.B = total / 10;
  r.B1 = total - total / 10;
  return r;
}

hr::DispensedLineRow Substitute(const QString& a1, qint64 total) {
  hr::DispensedLineRow r = Line(QString(), total, QStringLiteral("IRC100012"));
  r.A1 = a1;
  r.NAMEKHANEVADGIBEMAR = QStringLiteral("DEMO BRAND SUB");
  return r;
}

hr::ComposeInput Input(std::vector<hr::DispensedLineRow> lines = {}) {
  hr::ComposeInput in;
  in.fields = Header();
  in.healthIdAssigner = QStringLiteral("IHIO");
  in.facilityName = QStringLiteral("داروخانه نمونه");
  in.mainLines = std::move(lines);
  return in;
}

std::unique_ptr<hr::DispensedPrescriptionMessage> Compose(const hr::ComposeInput& in) {
  hr::Composed c = hr::ComposeDispensedMessage(in);
  EXPECT_TRUE(c.ok()) << c.refusal.toStdString();
  return std::move(c.message);
}

TEST(HealthRecordCompose, WithoutLinesTheTotalIsTheFeeAndEverySlotIsZero) {
  hr::ComposeInput in = Input();
  in.fields.insert("Edit233", "15000");
  in.fields.insert("Edit238", "Rial");
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Dispense.Lines.Count, 0);
  EXPECT_EQ(m->Dispense.TotalAmount.Magnitude, 15000);
  EXPECT_EQ(T(m->Dispense.TotalAmount.Unit), QStringLiteral("Rial"));
  EXPECT_EQ(m->Dispense.TechnicalFee.Magnitude, 15000);
  EXPECT_TRUE(isZero(m->Dispense.Lines.Items));

  // A fee that is no number counts as none; one typed with its groups or in Persian
  // digits is the fee.
  in.fields.insert("Edit233", "پانزده");
  EXPECT_EQ(Compose(in)->Dispense.TotalAmount.Magnitude, 0);
  for (const char* typed : {"15,000", "۱۵۰۰۰", "١٥٬٠٠٠"}) {
    in.fields.insert("Edit233", QString::fromUtf8(typed));
    EXPECT_EQ(Compose(in)->Dispense.TotalAmount.Magnitude, 15000) << typed;
  }
  // Dates and times typed in Persian digits are read as the same dates.
  in.fields.insert("Edit91", QStringLiteral("۱۴۰۵/۰۹/۲۱"));
  in.fields.insert("Edit227", QStringLiteral("۱۱:۰۵:۰۹"));
  const auto persian = Compose(in);
  ASSERT_TRUE(persian);
  EXPECT_EQ(persian->Dispense.DispenseDate.Year, 1405);
  EXPECT_EQ(persian->Dispense.DispenseDate.Day, 21);
  EXPECT_EQ(persian->Dispense.DispenseTime.Minute, 5);
}

// Everything the message carries beyond what was written is zero: the same message
// written field by field onto a cleared record is equal to the byte.
TEST(HealthRecordCompose, BytesNothingWroteAreZero) {
  hr::ComposeInput in;
  in.fields = {{"Edit56", "1360/05/12"}, {"Edit62", "1406/12/29"}};
  in.facilityName = QStringLiteral("داروخانه نمونه");
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  auto expected = std::make_unique<hr::DispensedPrescriptionMessage>();
  hr::MakeIdentifier("MOHME_IT", "MOHME_IT", hr::kSystemGuid, "System_ID", expected->Composition.SystemId);
  hr::MakeIdentifier("MOHME_IT", "MOHME_IT", hr::kOrganizationGuid, "Org_ID", expected->Composition.OrganizationId);
  hr::MakeIdentifier("MOHME_IT", "MOHME_IT", hr::kOrganizationGuid, "System_ID",
                     expected->Admission.Facility.Identifier);
  hr::WideToFixed100(in.facilityName, expected->Admission.Facility.Name);
  ASSERT_EQ(hr::ParseSdkDate("1360/05/12", "", expected->Patient.BirthDate), QString());
  ASSERT_EQ(hr::ParseSdkDate("1406/12/29", "", expected->Insurance.InsuranceExpiryDate), QString());
  hr::MakeQuantity(0, "Rial", expected->Dispense.TotalAmount);
  EXPECT_EQ(std::memcmp(m.get(), expected.get(), sizeof(hr::DispensedPrescriptionMessage)), 0);
}

TEST(HealthRecordCompose, HeaderFieldsGoWhereTheyBelong) {
  const auto m = Compose(Input());
  ASSERT_TRUE(m);
  EXPECT_EQ(T(m->Patient.FullName), QStringLiteral("علي رضايي"));
  EXPECT_EQ(T(m->Patient.NationalCode), QStringLiteral("0012345678"));
  EXPECT_EQ(m->Patient.IsForeignNational, 0);
  EXPECT_EQ(T(m->Patient.Gender.Value), QStringLiteral("مرد"));
  EXPECT_EQ(T(m->Patient.Gender.Terminology_id), QStringLiteral("thritaEHR.gender"));
  EXPECT_EQ(m->Patient.BirthDate.Year, 1360);
  EXPECT_EQ(T(m->Insurance.Insurer.Coded_string), QStringLiteral("1"));
  EXPECT_EQ(T(m->Admission.HealthId.Assigner), QStringLiteral("IHIO"));
  EXPECT_EQ(T(m->Admission.HealthId.ID), QStringLiteral("HID1001"));
  EXPECT_EQ(T(m->Admission.HealthId.Type_), QStringLiteral("HID"));
  EXPECT_EQ(T(m->Admission.AttendingPhysician.FullName), QStringLiteral("سعيد کريمي"));
  EXPECT_EQ(T(m->Admission.AttendingPhysician.Identifier.ID), QStringLiteral("12345"));
  EXPECT_EQ(m->Dispense.DispenseTime.Second, 9);
  EXPECT_TRUE(isZero(m->Admission.AdmissionDate));  // no admission date given
  // Not in edit mode: the earlier save's identifiers stay out.
  EXPECT_TRUE(isZero(m->Composition.CompositionUID));
  EXPECT_TRUE(isZero(m->Composition.PatientUID));
}

TEST(HealthRecordCompose, EditModeResendsUnderTheEarlierIdentifiers) {
  hr::ComposeInput in = Input();
  in.editMode = true;
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(T(m->Composition.CompositionUID), QStringLiteral("C-OLD"));
  EXPECT_EQ(T(m->Composition.PatientUID), QStringLiteral("P-OLD"));
}

TEST(HealthRecordCompose, AForeignNationalGoesByIdentifierWithoutNationalCode) {
  hr::ComposeInput in = Input();
  in.foreign = true;
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Patient.IsForeignNational, 1);
  EXPECT_TRUE(isZero(m->Patient.NationalCode));
  EXPECT_EQ(T(m->Patient.ForeignNationalId.Assigner), QStringLiteral("MOI_BAFIA"));
  EXPECT_EQ(T(m->Patient.ForeignNationalId.ID), QStringLiteral("0012345678"));
  EXPECT_EQ(T(m->Patient.ForeignNationalId.Type_), QStringLiteral("BAFIA_ID"));
}

TEST(HealthRecordCompose, LinesByKindOfProductCode) {
  hr::DispensedLineRow blankCode = Line("1", 1000, QStringLiteral("   "));
  hr::DispensedLineRow equipment = Line("2", 2000, QStringLiteral("EQ100001"), hr::kEquipmentCodeSystem);
  hr::DispensedLineRow emptyTexts = Line("3", 3000);
  emptyTexts.NAMEKHANEVADGITAMAS = QString();  // empty: sent, with its code
  emptyTexts.NESBAT = QString();
  hr::DispensedLineRow singleBlanks = Line("4", 4000);
  for (QString* c : {&singleBlanks.NAMEKHANEVADGITAMAS, &singleBlanks.NESBAT, &singleBlanks.CN, &singleBlanks.GENSIT,
                     &singleBlanks.ADRES})
    *c = QStringLiteral(" ");
  const auto m = Compose(Input({blankCode, equipment, emptyTexts, singleBlanks}));
  ASSERT_TRUE(m);
  ASSERT_EQ(m->Dispense.Lines.Count, 4);
  const hr::DispensedLine* l = m->Dispense.Lines.Items;

  // Without a code: named drug with code "0", its dosage form and prices, nothing else.
  EXPECT_EQ(T(l[0].NamedDrug.Value), QStringLiteral("DEMO BRAND 1"));
  EXPECT_EQ(T(l[0].NamedDrug.Coded_string), QStringLiteral("0"));
  EXPECT_EQ(T(l[0].NamedDrug.Terminology_id), QStringLiteral("SNOMEDCT"));
  EXPECT_EQ(T(l[0].Shape.Value), QStringLiteral("قرص"));
  EXPECT_TRUE(isZero(l[0].Product));
  EXPECT_TRUE(isZero(l[0].Frequency) && isZero(l[0].Route) && isZero(l[0].Amount));
  EXPECT_TRUE(isZero(l[0].CountInPackage) && isZero(l[0].Description));
  EXPECT_EQ(l[0].TotalPrice.Magnitude, 1000);
  EXPECT_EQ(l[0].PatientShare.Magnitude, 100);
  EXPECT_EQ(l[0].OrganizationShare.Magnitude, 900);

  // Medical equipment: no frequency or route, but amount, package count and description.
  EXPECT_EQ(T(l[1].Product.Terminology_id), hr::kEquipmentCodeSystem);
  EXPECT_EQ(T(l[1].Product.Coded_string), QStringLiteral("EQ100001"));
  EXPECT_TRUE(isZero(l[1].Frequency) && isZero(l[1].Route));
  EXPECT_EQ(l[1].Amount.Magnitude, 2);
  EXPECT_EQ(T(l[1].Amount.Unit), QStringLiteral("عدد"));
  EXPECT_EQ(T(l[1].CountInPackage), QStringLiteral("30"));
  EXPECT_EQ(T(l[1].Description), QStringLiteral("پس از غذا"));
  EXPECT_TRUE(isZero(l[1].Shape));

  // An empty text counts as present; a single blank as absent.
  EXPECT_EQ(T(l[2].Frequency.Coded_string), QStringLiteral("229799001"));
  EXPECT_EQ(T(l[2].Frequency.Terminology_id), QStringLiteral("SNOMEDCT"));
  EXPECT_EQ(T(l[2].Route.Coded_string), QStringLiteral("26643006"));
  EXPECT_TRUE(isZero(l[3].Frequency) && isZero(l[3].Route) && isZero(l[3].Amount));
  EXPECT_TRUE(isZero(l[3].CountInPackage) && isZero(l[3].Description));

  EXPECT_EQ(m->Dispense.TotalAmount.Magnitude, 10000);
  EXPECT_TRUE(isZero(l[4]));
}

TEST(HealthRecordCompose, TheSubstituteIsFoundByItsLinesKeyAndStaysOutOfTheTotal) {
  hr::ComposeInput in = Input({Line("7", 1000), Line("8", 2000)});
  in.substituteLines = {Substitute("9", 111), Substitute("7", 500), Substitute("7", 900)};
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  const hr::SubstituteLine& s = m->Dispense.Lines.Items[0].Substitute;
  EXPECT_EQ(T(s.Product.Value), QStringLiteral("DEMO BRAND SUB"));
  EXPECT_EQ(T(s.Product.Coded_string), QStringLiteral("IRC100012"));
  EXPECT_EQ(s.TotalPrice.Magnitude, 500);  // the first match; the second is ignored
  EXPECT_EQ(s.Amount.Magnitude, 2);
  EXPECT_EQ(T(s.Frequency.Value), QStringLiteral("هر 8 ساعت"));
  EXPECT_TRUE(isZero(m->Dispense.Lines.Items[1].Substitute));
  EXPECT_EQ(m->Dispense.TotalAmount.Magnitude, 3000);
}

TEST(HealthRecordCompose, TotalsDoNotWrapAtThirtyTwoBits) {
  hr::ComposeInput in = Input({Line("1", 3'000'000'000), Line("2", 3'000'000'000)});
  in.fields.insert("Edit233", "20000");
  const auto m = Compose(in);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Dispense.Lines.Items[0].TotalPrice.Magnitude, 3'000'000'000.0);
  EXPECT_EQ(m->Dispense.TotalAmount.Magnitude, 6'000'020'000.0);
}

TEST(HealthRecordCompose, RefusalsNameWhatIsWrongAndSendNothing) {
  const struct {
    const char* what;
    const char* control;
    const char* text;
    const char* named;
  } cases[] = {
      {"birth date not zero-padded", "Edit56", "1360/5/12", "تاريخ تولد"},
      {"birth date empty", "Edit56", "", "تاريخ تولد"},
      // Named as the header panel labels them.
      {"insurance expiry", "Edit62", "1406-12", "تاريخ انقضا بيمه"},
      {"dispensing date", "Edit91", "1405/9/22", "تاريخ نسخه پيچي"},
      {"dispensing time", "Edit227", "11:5:09", "ساعت نسخه پيچي"},
      {"admission time", "Edit230", "x", "ساعت پذيرش"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hr::ComposeInput in = Input();
    in.fields.insert("Edit229", "1405/09/20");
    in.fields.insert("Edit230", "10:30:00");
    in.fields.insert(QString::fromLatin1(c.control), QString::fromUtf8(c.text));
    const hr::Composed r = hr::ComposeDispensedMessage(in);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.refusal.contains(QString::fromUtf8(c.named))) << r.refusal.toStdString();
  }

  hr::DispensedLineRow badCount = Line("1", 1000);
  badCount.CN = QStringLiteral("دو");
  hr::Composed r = hr::ComposeDispensedMessage(Input({badCount}));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.refusal.contains(QStringLiteral("دو")));

  std::vector<hr::DispensedLineRow> lines;
  for (int i = 1; i <= 21; ++i) lines.push_back(Line(QString::number(i), 1000));
  r = hr::ComposeDispensedMessage(Input(lines));
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.refusal.contains(QStringLiteral("20"))) << r.refusal.toStdString();
  lines.pop_back();
  ASSERT_TRUE(hr::ComposeDispensedMessage(Input(lines)).ok());
}

TEST(HealthRecordFetched, TheMessageFillsFieldsItemsAndInstructions) {
  hr::Simulator sim;
  hr::DoIdentifier hid{};
  hr::MakeIdentifier("IHIO", "IHIO", hr::kDemoHealthId, "HID", hid);
  auto m = std::make_unique<hr::PrescriptionMessage>();
  ASSERT_EQ(sim.GetPrescriptionMessageByHID(hid, *m), hr::kOk);

  const hr::FieldTexts f = hr::PrescriptionFields(*m);
  EXPECT_EQ(f.value("Edit23"), QStringLiteral("علي"));
  EXPECT_EQ(f.value("Edit100"), hr::kDemoNationalCode);
  EXPECT_EQ(f.value("Edit117"), QStringLiteral("1360/05/12"));
  EXPECT_EQ(f.value("Edit119"), QStringLiteral("10:30:00"));
  EXPECT_EQ(f.value("Edit138"), QStringLiteral("1"));  // gender: code, code system, value
  EXPECT_EQ(f.value("Edit137"), QStringLiteral("thritaEHR.gender"));
  EXPECT_EQ(f.value("Edit27"), QStringLiteral("مرد"));
  for (const char* c : {"Edit112", "Edit139", "Edit140"}) EXPECT_EQ(f.value(c), QStringLiteral("تهران"));
  EXPECT_EQ(f.value("Edit224"), QStringLiteral("0"));
  EXPECT_EQ(f.value("Edit97"), hr::kDemoCouncilNumber);
  EXPECT_EQ(f.value("Edit44"), QStringLiteral("درمانگاه نمونه"));

  const auto items = hr::PrescribedItemRows(*m);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].SAATSA, QStringLiteral("DEMO BRAND 1"));
  EXPECT_EQ(items[0].NUMEOP, QStringLiteral("DEMO BRAND 1"));
  EXPECT_TRUE(items[0].TARIKS.isEmpty() && items[0].NBKHSH.isEmpty());
  // A blank drug name takes the product's text, code and code system.
  EXPECT_EQ(items[1].SAATSA, QStringLiteral("DEMO BRAND 2"));
  EXPECT_TRUE(items[1].NUMEOP.isEmpty());
  EXPECT_EQ(items[1].TARIKS, QStringLiteral("RX10038-1"));
  EXPECT_EQ(items[1].NBKHSH, QStringLiteral("RxNorm"));
  EXPECT_EQ(items[1].TARIKV, QStringLiteral("1 عدد"));
  EXPECT_EQ(items[1].TB, QStringLiteral("20"));
  EXPECT_EQ(items[1].SAATSV, QStringLiteral("26643006"));
  EXPECT_EQ(items[1].MAHASE, QStringLiteral("هر 8 ساعت"));

  const QStringList memo = hr::InstructionLines(*m);
  ASSERT_EQ(memo.size(), 3);
  EXPECT_EQ(memo[0], QStringLiteral("Amount: 1.00 Unit: عدد Max: 3.00 Unit: عدد Code: 396140003 CodeVal: مقدار مصرف "
                                    "CodeID: SNOMEDCT Text: يک عدد هر 8 ساعت Role: 1 RoleVal: نگهدارنده "
                                    "RoleID: thritaEHR.doseRole"));
  EXPECT_EQ(memo[2], QStringLiteral("*****************"));

  // A prescription without items: no rows, no instruction lines.
  m->PrescribedItems.Count = 0;
  EXPECT_TRUE(hr::PrescribedItemRows(*m).empty());
  EXPECT_TRUE(hr::InstructionLines(*m).isEmpty());
}

// --- Saving --------------------------------------------------------------------------------

class HealthRecordSave : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::journal::JournalMigrations()});
  }
  static constexpr qint64 kOwner = 7;
  std::unique_ptr<hr::DispensedPrescriptionMessage> message(const QString& nationalCode = hr::kDemoNationalCode) {
    hr::ComposeInput in = Input({Line("1", 1000)});
    in.fields.insert("Edit59", nationalCode);
    return Compose(in);
  }
  std::vector<eprescription::journal::Entry> applied(const hr::DispensedPrescriptionMessage& m) {
    return eprescription::journal::Applied(conn(), hr::kJournalService, hr::kJournalSave, kOwner,
                                           hr::SaveRequestKey(m));
  }
  hr::Simulator sim;
};

TEST_P(HealthRecordSave, ASaveIsJournaledWithItsThreeIdentifiers) {
  const auto m = message();
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, true, kOwner);
  ASSERT_EQ(o.status, hr::SaveOutcome::Status::kSaved) << o.message.toStdString();
  EXPECT_FALSE(o.compositionUid.isEmpty() || o.patientUid.isEmpty() || o.messageUid.isEmpty());
  EXPECT_EQ(o.message, hr::SavedText(o.compositionUid, o.patientUid, o.messageUid, QString()));
  EXPECT_TRUE(o.message.startsWith(QStringLiteral("CompositionUID: ") + o.compositionUid + QStringLiteral("\r\n")));
  EXPECT_EQ(sim.calls(hr::Operation::kValidate), 1);

  const auto rows = applied(*m);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].identifier, o.compositionUid);
  EXPECT_TRUE(rows[0].answer.contains(o.messageUid));
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hr::kJournalService, kOwner).empty());
}

TEST_P(HealthRecordSave, ACriticalValidationErrorStopsBeforeTheSave) {
  const auto m = message(hr::kDemoCriticalNationalCode);
  hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, true, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kInvalid);
  const QStringList lines = o.message.split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("ErrorCategoryCritical: Critical 1"));
  EXPECT_EQ(lines[6], QStringLiteral("MessageID: MSG-0001 7"));
  EXPECT_EQ(lines[7], QStringLiteral("NormalizedErrorMessage: national code not found"));
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hr::kJournalService, kOwner).empty());

  // Unasked, no validation is made and the save goes.
  o = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(sim.calls(hr::Operation::kValidate), 1);
}

TEST_P(HealthRecordSave, ARefusalIsShownUnchangedAndClosesItsRow) {
  const auto m = message(hr::kDemoRefusedSaveNationalCode);
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kRefused);
  EXPECT_EQ(o.message, hr::kRefusedSave);
  EXPECT_TRUE(eprescription::journal::Unfinished(conn(), hr::kJournalService, kOwner).empty());
  EXPECT_TRUE(applied(*m).empty());
}

// A save with no dispensed line stands for no dispensing: refused before anything is
// sent (the validation neither), in edit mode too, and the journal keeps nothing of it.
TEST_P(HealthRecordSave, ASaveWithNoDispensedLineIsRefusedBeforeAnyCall) {
  for (const bool editMode : {false, true}) {
    SCOPED_TRACE(editMode ? "edit mode" : "a first save");
    hr::ComposeInput in = Input();
    in.editMode = editMode;
    const auto m = Compose(in);
    ASSERT_TRUE(m);
    for (const bool validate : {false, true}) {
      const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, validate, kOwner);
      EXPECT_EQ(o.status, hr::SaveOutcome::Status::kRefused);
      EXPECT_EQ(o.message, hr::kNothingDispensed);
    }
  }
  EXPECT_EQ(sim.calls(hr::Operation::kValidate), 0);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\"").toInt(), 0);
}

TEST_P(HealthRecordSave, AnEarlierSaveWithoutAnswerKeepsTheNextFromGoing) {
  const auto m = message();
  const qint64 earlier =
      eprescription::journal::Begin(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m), kOwner);
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kUnknown);
  EXPECT_EQ(o.journalEntry, earlier);
  EXPECT_FALSE(o.sentAt.isEmpty());
  EXPECT_TRUE(o.message.contains(o.sentAt));
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
}

// A save the service accepted whose row was not finished here: shown from the journal,
// not sent again.
TEST_P(HealthRecordSave, AnAcceptedSaveIsShownFromTheJournalWithoutSendingAgain) {
  const auto m = message();
  namespace journal = eprescription::journal;
  const qint64 row = journal::Begin(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m), kOwner);
  journal::Accept(conn(), row, QStringLiteral("C-1"),
                  QStringLiteral(R"({"CompositionUID":"C-1","PatientUID":"P-1","MessageUID":"M-1","ErrorMessage":""})"));
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(o.message, hr::SavedText("C-1", "P-1", "M-1", ""));
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  EXPECT_EQ(applied(*m).size(), 1u);
  // Another prescription of the same patient is its own request.
  hr::ComposeInput other = Input({Line("1", 1000)});
  other.fields.insert("Edit202", "RX-78");
  EXPECT_NE(hr::SaveRequestKey(*Compose(other)), hr::SaveRequestKey(*m));
}

// The service saved, but the journal's row was set aside meanwhile: the identifiers are
// still shown, with a word that they were not kept.
TEST_P(HealthRecordSave, AnAnswerTheJournalCannotKeepStillShowsTheIdentifiers) {
  class DroppingClient : public hr::Simulator {
   public:
    db::Connection* conn = nullptr;
    QString sendSaveDispensedPrescription(const hr::DispensedPrescriptionMessage& m, hr::SaveResult& out) override {
      for (const auto& e : eprescription::journal::Unfinished(*conn, hr::kJournalService, kOwner))
        eprescription::journal::Drop(*conn, e.id);
      return hr::Simulator::sendSaveDispensedPrescription(m, out);
    }
  } client;
  client.conn = &conn();
  const auto m = message();
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(conn(), client, *m, false, kOwner);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kUnrecorded);
  EXPECT_TRUE(o.saved());
  EXPECT_FALSE(o.compositionUid.isEmpty());
  EXPECT_TRUE(o.message.contains(o.compositionUid));
  EXPECT_TRUE(applied(*m).empty());
}

// Two counters, each its own workstation and operator, saving at the same moment: while
// one counter's save is out at the service, the other's goes through from start to end.
// Each save is sent once, and each counter's row holds its own answer.
TEST_P(HealthRecordSave, TwoCountersSavingAtOnceEachSendOnceAndKeepTheirOwnAnswer) {
  namespace journal = eprescription::journal;
  constexpr qint64 kOther = 8;
  const auto counterB = testdb_->connect();
  const auto mA = message();
  const auto mB = message(QStringLiteral("0087654321"));
  hr::Simulator simB;
  hr::SaveOutcome b;
  class Interleaving : public hr::Simulator {
   public:
    std::function<void()> meanwhile;
    QString sendSaveDispensedPrescription(const hr::DispensedPrescriptionMessage& m, hr::SaveResult& out) override {
      if (meanwhile) meanwhile();
      return hr::Simulator::sendSaveDispensedPrescription(m, out);
    }
  } simA;
  simA.meanwhile = [&] { b = hr::SaveDispensedPrescription(*counterB, simB, *mB, true, kOther); };
  const hr::SaveOutcome a = hr::SaveDispensedPrescription(conn(), simA, *mA, true, kOwner);

  ASSERT_EQ(a.status, hr::SaveOutcome::Status::kSaved) << a.message.toStdString();
  ASSERT_EQ(b.status, hr::SaveOutcome::Status::kSaved) << b.message.toStdString();
  EXPECT_EQ(simA.calls(hr::Operation::kSave), 1);
  EXPECT_EQ(simB.calls(hr::Operation::kSave), 1);
  EXPECT_NE(a.journalEntry, b.journalEntry);
  const auto rowsA = applied(*mA);
  const auto rowsB = journal::Applied(conn(), hr::kJournalService, hr::kJournalSave, kOther, hr::SaveRequestKey(*mB));
  ASSERT_EQ(rowsA.size(), 1u);
  ASSERT_EQ(rowsB.size(), 1u);
  EXPECT_EQ(rowsA[0].identifier, a.compositionUid);
  EXPECT_EQ(rowsB[0].identifier, b.compositionUid);
  EXPECT_TRUE(journal::Unfinished(conn(), hr::kJournalService, kOwner).empty());
  EXPECT_TRUE(journal::Unfinished(conn(), hr::kJournalService, kOther).empty());
}

// One counter's answer is refused by the database while the other counter saves: the
// first keeps its answer and writes it later without sending again; the other's row is
// untouched by either.
TEST_P(HealthRecordSave, AnAnswerLostOnOneCounterIsWrittenLaterWhileTheOtherSavesUntouched) {
  namespace journal = eprescription::journal;
  constexpr qint64 kOther = 8;
  const auto counterB = testdb_->connect();
  const auto mA = message();
  const auto mB = message(QStringLiteral("0087654321"));
  hr::Simulator simB;
  journal::SetAcceptHookForTesting([&](db::Connection& c, qint64) {
    if (&c == &conn()) throw db::DbError(QStringLiteral("disk full"));
  });
  const hr::SaveOutcome kept = hr::SaveDispensedPrescription(conn(), sim, *mA, false, kOwner);
  const hr::SaveOutcome b = hr::SaveDispensedPrescription(*counterB, simB, *mB, false, kOther);
  journal::SetAcceptHookForTesting(nullptr);
  ASSERT_EQ(kept.status, hr::SaveOutcome::Status::kUnrecorded);
  ASSERT_EQ(b.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(journal::Find(conn(), kept.journalEntry)->state, journal::State::kSent);

  const hr::SaveOutcome written = hr::WriteKeptSave(conn(), kept);
  EXPECT_EQ(written.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  const auto rowsA = applied(*mA);
  ASSERT_EQ(rowsA.size(), 1u);
  EXPECT_EQ(rowsA[0].identifier, kept.compositionUid);
  const auto rowB = journal::Find(*counterB, b.journalEntry);
  EXPECT_EQ(rowB->state, journal::State::kApplied);
  EXPECT_EQ(rowB->identifier, b.compositionUid);
}

// A save of unknown outcome holds back the same prescription on every counter, not only
// on the one that sent it; one the service accepted is shown from the journal there too.
TEST_P(HealthRecordSave, ASaveOfUnknownOutcomeOnOneCounterHoldsTheSamePrescriptionOnTheOther) {
  namespace journal = eprescription::journal;
  constexpr qint64 kOther = 8;
  const auto counterB = testdb_->connect();
  const auto m = message();
  const qint64 lost = journal::Begin(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m), kOwner);
  hr::SaveOutcome o = hr::SaveDispensedPrescription(*counterB, sim, *m, false, kOther);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kUnknown);
  EXPECT_EQ(o.journalEntry, lost);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);

  journal::Accept(conn(), lost, QStringLiteral("C-1"),
                  QStringLiteral(R"({"CompositionUID":"C-1","PatientUID":"P-1","MessageUID":"M-1","ErrorMessage":""})"));
  o = hr::SaveDispensedPrescription(*counterB, sim, *m, false, kOther);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(o.compositionUid, QStringLiteral("C-1"));
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  EXPECT_EQ(journal::Find(conn(), lost)->state, journal::State::kApplied);

  // Another prescription on the other counter goes as usual.
  o = hr::SaveDispensedPrescription(*counterB, sim, *message(QStringLiteral("0087654321")), false, kOther);
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
}

// One prescription is saved once.  A second save of one already accepted, from any
// counter, sends nothing and names when and where it was saved; sent again only over that
// save (the operator's "بله"), which then holds the prescription in its place.  An edit's
// request holds the composition it edits: its first save goes, a second one asks too.
TEST_P(HealthRecordSave, ASecondSaveOfAnAcceptedPrescriptionAsksFirst) {
  namespace journal = eprescription::journal;
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  const auto m = message();
  const hr::SaveOutcome first = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  ASSERT_EQ(first.status, hr::SaveOutcome::Status::kSaved);
  const auto counterB = testdb_->connect();
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
  for (const auto& [who, cn] : {std::pair{"same counter", &conn()}, std::pair{"other counter", counterB.get()}}) {
    SCOPED_TRACE(who);
    const hr::SaveOutcome again = hr::SaveDispensedPrescription(*cn, sim, *m, false, 8);
    EXPECT_EQ(again.status, hr::SaveOutcome::Status::kSavedBefore);
    EXPECT_EQ(again.journalEntry, first.journalEntry);
    EXPECT_FALSE(again.saved());
    EXPECT_TRUE(again.message.contains(again.sentAt)) << again.message.toStdString();
    EXPECT_TRUE(again.message.contains(testsupport::kLongWorkstation));
    EXPECT_TRUE(again.message.contains(first.compositionUid));
    EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  }
  const hr::SaveOutcome over = hr::SaveDispensedPrescription(*counterB, sim, *m, false, 8, first.journalEntry);
  ASSERT_EQ(over.status, hr::SaveOutcome::Status::kSaved) << over.message.toStdString();
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 2);
  EXPECT_EQ(journal::Holder(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m))->id,
            over.journalEntry);
  // Once more over the first save: that save holds nothing now, the new one asks.
  EXPECT_EQ(hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner, first.journalEntry).status,
            hr::SaveOutcome::Status::kSavedBefore);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 2);

  // The edit of that composition is a request of its own; a second edit of it asks.
  hr::ComposeInput edit = Input({Line("1", 1000)});
  edit.fields.insert("Edit59", hr::kDemoNationalCode);
  edit.editMode = true;
  edit.fields.insert("Edit58", over.compositionUid);
  edit.fields.insert("Edit110", over.patientUid);
  const auto e = Compose(edit);
  EXPECT_TRUE(hr::SaveRequestKey(*e).contains(over.compositionUid));
  EXPECT_NE(hr::SaveRequestKey(*e), hr::SaveRequestKey(*m));
  EXPECT_EQ(hr::SaveDispensedPrescription(conn(), sim, *e, false, kOwner).status, hr::SaveOutcome::Status::kSaved);
  EXPECT_EQ(hr::SaveDispensedPrescription(conn(), sim, *e, false, kOwner).status,
            hr::SaveOutcome::Status::kSavedBefore);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 3);
  qunsetenv("PHARMACY_WORKSTATION");
}

// Two counters pressing save for one prescription at once: the second's claim is made
// while the first's is written but not committed.  The service is called once; the other
// counter is told which workstation sent it.
TEST_P(HealthRecordSave, TwoCountersSavingOnePrescriptionAtOnceSendItOnce) {
  namespace journal = eprescription::journal;
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  const auto m = message();
  std::optional<std::thread> other;
  std::latch started(1);
  hr::SaveOutcome b;
  journal::SetBeginHookForTesting([&](db::Connection&, qint64) {
    if (other) return;
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    other.emplace([&] {
      auto cn = testdb_->connect();
      started.count_down();
      b = hr::SaveDispensedPrescription(*cn, sim, *m, false, 8);
    });
    started.wait();
    QThread::msleep(400);
  });
  const hr::SaveOutcome a = hr::SaveDispensedPrescription(conn(), sim, *m, false, kOwner);
  other->join();
  journal::SetBeginHookForTesting({});
  qunsetenv("PHARMACY_WORKSTATION");
  ASSERT_EQ(a.status, hr::SaveOutcome::Status::kSaved) << a.message.toStdString();
  EXPECT_TRUE(b.status == hr::SaveOutcome::Status::kClaimed || b.status == hr::SaveOutcome::Status::kSavedBefore)
      << b.message.toStdString();
  EXPECT_TRUE(b.message.contains(testsupport::kLongWorkstation)) << b.message.toStdString();
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\"").toInt(), 1);
  EXPECT_EQ(applied(*m).size(), 1u);
}

// A save another workstation sent and may still be waiting on is that workstation's: the
// next counter is told who sent it and when, is never offered to set it aside, and cannot
// (the first counter's answer must still find its row).  Only a save whose wait is over,
// or one this workstation sent before a restart, is of unknown outcome and set aside on
// the operator's word; the answer that comes after that is refused naming the record,
// not an insurer.
TEST_P(HealthRecordSave, AnotherCountersSaveStillWaitingIsClaimedNotOfUnknownOutcome) {
  namespace journal = eprescription::journal;
  constexpr qint64 kSameUser = kOwner;  // one user logged in at both counters
  const struct {
    const char* name;
    QString sentFrom;
    int secondsAgo;
    hr::SaveOutcome::Status status;
    bool setAside;
  } cases[] = {
      {"other counter, just sent", testsupport::kLongWorkstation, 2, hr::SaveOutcome::Status::kClaimed, false},
      {"other counter, within the wait", testsupport::kLongWorkstation, hr::kSaveWaitSeconds, hr::SaveOutcome::Status::kClaimed, false},
      {"other counter, wait over", testsupport::kLongWorkstation, hr::kSaveWaitSeconds + 120, hr::SaveOutcome::Status::kUnknown, true},
      {"this counter before a restart", testsupport::kLongSecondWorkstation, 2, hr::SaveOutcome::Status::kUnknown, true},
  };
  const auto counterB = testdb_->connect();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto m = message(QStringLiteral("00100000%1").arg(++n, 2, 10, QLatin1Char('0')));
    qputenv("PHARMACY_WORKSTATION", c.sentFrom.toUtf8());
    const qint64 row = journal::Begin(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m), kSameUser);
    conn().exec(QStringLiteral("UPDATE \"SERVICE_JOURNAL\" SET \"SENT_AT\" = ? WHERE \"ID\" = ?"),
                {QDateTime::currentDateTime().addSecs(-c.secondsAgo).toString("yyyy-MM-dd HH:mm:ss"), row});
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());

    const hr::SaveOutcome o = hr::SaveDispensedPrescription(*counterB, sim, *m, false, kSameUser);
    EXPECT_EQ(o.status, c.status) << o.message.toStdString();
    EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
    EXPECT_TRUE(o.message.contains(o.sentAt)) << o.message.toStdString();
    const auto open = hr::OpenSaves(*counterB, kSameUser);
    const bool offered = std::any_of(open.begin(), open.end(), [&](const journal::Entry& e) { return e.id == row; });
    EXPECT_EQ(offered, c.setAside);

    const QString refusal = hr::SetSaveAside(*counterB, row);
    EXPECT_EQ(refusal.isEmpty(), c.setAside) << refusal.toStdString();
    EXPECT_EQ(journal::Find(conn(), row)->state, c.setAside ? journal::State::kDropped : journal::State::kSent);
    if (c.setAside) {
      try {
        journal::Accept(conn(), row, QStringLiteral("C-LATE"), QStringLiteral("{}"));
        ADD_FAILURE() << "an answer was written into a row set aside";
      } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("پرونده سلامت"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("بيمه"))) << e.message().toStdString();
      }
    } else {
      EXPECT_TRUE(o.message.contains(testsupport::kLongWorkstation)) << o.message.toStdString();
      EXPECT_TRUE(refusal.contains(testsupport::kLongWorkstation)) << refusal.toStdString();
      EXPECT_FALSE(o.message.contains(hr::kSetSaveAside));
    }
  }
  qunsetenv("PHARMACY_WORKSTATION");
}

// Counter A's save answered a moment ago and still being stored there: counter B is told A
// has it, and neither finishes A's row nor shows A's answer as its own.
TEST_P(HealthRecordSave, AnotherCountersAnsweredSaveIsClaimedNotFinishedHere) {
  namespace journal = eprescription::journal;
  const auto counterB = testdb_->connect();
  const auto m = message(QStringLiteral("0010000077"));
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  const qint64 row = journal::Begin(conn(), hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m), kOwner);
  journal::Accept(conn(), row, QStringLiteral("C-OF-A"), QStringLiteral("{}"));
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
  const hr::SaveOutcome o = hr::SaveDispensedPrescription(*counterB, sim, *m, false, kOwner);
  qunsetenv("PHARMACY_WORKSTATION");
  EXPECT_EQ(o.status, hr::SaveOutcome::Status::kClaimed) << o.message.toStdString();
  EXPECT_TRUE(o.message.contains(testsupport::kLongWorkstation)) << o.message.toStdString();
  EXPECT_FALSE(o.message.contains(QStringLiteral("C-OF-A"))) << o.message.toStdString();
  EXPECT_EQ(journal::Find(conn(), row)->state, journal::State::kAccepted) << "A finishes its own row";
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
}

// The run the review saw: counter A's save is out at the record when counter B presses
// save for the same prescription and answers "بله" to setting it aside.  B is told A is
// saving it, nothing is set aside, A's answer is kept, and the record is called once.
TEST_P(HealthRecordSave, ASaveOutAtTheRecordCannotBeSetAsideFromAnotherCounter) {
  namespace journal = eprescription::journal;
  const auto counterB = testdb_->connect();
  const auto m = message();
  hr::SaveOutcome b;
  QString refusal;
  class Interleaving : public hr::Simulator {
   public:
    std::function<void()> meanwhile;
    QString sendSaveDispensedPrescription(const hr::DispensedPrescriptionMessage& msg, hr::SaveResult& out) override {
      if (meanwhile) meanwhile();
      return hr::Simulator::sendSaveDispensedPrescription(msg, out);
    }
  } simA;
  simA.meanwhile = [&] {
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongSecondWorkstation.toUtf8());
    b = hr::SaveDispensedPrescription(*counterB, sim, *m, false, kOwner);
    const auto open = journal::OpenForRequest(*counterB, hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*m));
    if (!open.empty()) refusal = hr::SetSaveAside(*counterB, open.front().id);
    qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  };
  qputenv("PHARMACY_WORKSTATION", testsupport::kLongWorkstation.toUtf8());
  const hr::SaveOutcome a = hr::SaveDispensedPrescription(conn(), simA, *m, false, kOwner);
  qunsetenv("PHARMACY_WORKSTATION");

  ASSERT_EQ(a.status, hr::SaveOutcome::Status::kSaved) << a.message.toStdString();
  EXPECT_EQ(b.status, hr::SaveOutcome::Status::kClaimed) << b.message.toStdString();
  EXPECT_FALSE(b.message.contains(QStringLiteral("معلوم نيست"))) << b.message.toStdString();
  EXPECT_TRUE(b.message.contains(testsupport::kLongWorkstation)) << b.message.toStdString();
  EXPECT_TRUE(b.message.contains(b.sentAt));
  EXPECT_FALSE(refusal.isEmpty());
  EXPECT_EQ(simA.calls(hr::Operation::kSave), 1);
  EXPECT_EQ(sim.calls(hr::Operation::kSave), 0);
  const auto rows = applied(*m);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].identifier, a.compositionUid);
}

// The simulator answers only where the site chose it.
TEST_P(HealthRecordSave, TheSiteChoosesBetweenSimulatorAndLibrary) {
  EXPECT_FALSE(hr::SiteClient(&conn())->simulated());
  common::ChooseSimulators(conn(), true);
  EXPECT_TRUE(hr::SiteClient(&conn())->simulated());
  common::ChooseSimulators(conn(), false);
  EXPECT_FALSE(hr::SiteClient(&conn())->simulated());
}

INSTANTIATE_TEST_SUITE_P(Backends, HealthRecordSave, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
