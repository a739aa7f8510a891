// The health record's records and conversions, and its client: the simulator the window
// talks to where the site chose it, and the refusal where the library is missing.
#include <gtest/gtest.h>

#include <memory>

#include "common/core/outside_services.h"
#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/message.h"
#include "eprescription/healthrecord/core/save.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/healthrecord/core/site_client.h"

namespace {

namespace hr = eprescription::healthrecord;

// Counts non-zero units over the whole array instead of stopping at the first zero, so a unit left
// behind the terminator raises the count.
int unitsUsed(const hr::SdkText& t) {
  int n = 0;
  for (char16_t u : t.units) n += u != 0;
  return n;
}

TEST(HealthRecordConversions, TextIsCutToOneHundredUnitsAndAlwaysEndsWithZero) {
  // The array has 101 units and the last is kept for the zero, so 100 letters fit whole while 101
  // and 150 are both cut to 100.
  const struct {
    int length;
    int expectedUnits;
  } cases[] = {{0, 0}, {1, 1}, {100, 100}, {101, 100}, {150, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    hr::SdkText t;
    std::fill(std::begin(t.units), std::end(t.units), u'x');  // left over from an earlier text
    const QString text = QString(c.length, QChar(0x0628));  // "ب"
    hr::WideToFixed100(text, t);
    // The array was filled with x beforehand, so this count holds only if the writer clears the
    // tail too. For length 1, a writer that placed just a letter and one zero would leave 99 x
    // units and give 100.
    EXPECT_EQ(unitsUsed(t), c.expectedUnits);
    EXPECT_EQ(t.units[100], 0);
    EXPECT_EQ(hr::TextOf(t), text.left(100));
  }
}

TEST(HealthRecordConversions, ReadingStopsAtTheFirstZeroAndNeverPastTheArray) {
  hr::SdkText t{};
  t.units[0] = u'O';
  t.units[1] = u'K';
  t.units[3] = u'x';  // after the zero: not read
  // Unit 2 is zero from the value initialisation, so reading ends after two letters and the x at
  // index 3 stays out.
  EXPECT_EQ(hr::TextOf(t), QStringLiteral("OK"));
  // A text the service filled to the last unit without a zero: the array's 101 units.
  std::fill(std::begin(t.units), std::end(t.units), u'a');
  // With no zero to stop at, the reader is bounded by the array itself and returns one unit more
  // than WideToFixed100 stores.
  EXPECT_EQ(hr::TextOf(t).size(), 101);
  // The same bound holds for the long text, whose array has 1001 units.
  auto longText = std::make_unique<hr::SdkLongText>();
  std::fill(std::begin(longText->units), std::end(longText->units), u'b');
  EXPECT_EQ(hr::TextOf(*longText).size(), 1001);
}

TEST(HealthRecordConversions, DatesAreReadOnlyInTheirZeroPaddedForm) {
  // Each part must have its full width: 0802 is accepted and read as 802, while a one-digit month,
  // a letter or a leading blank refuses the whole date. The refused rows expect zeros in all three
  // numbers.
  const struct {
    const char* text;
    bool ok;
    int year, month, day;
  } cases[] = {
      {"1398/09/01", true, 1398, 9, 1},   {"1405/12/29", true, 1405, 12, 29}, {"0802/03/05", true, 802, 3, 5},
      {"1398/9/1", false, 0, 0, 0},       {"1398/09/1x", false, 0, 0, 0},    {"", false, 0, 0, 0},
      {"1398/09/", false, 0, 0, 0},       {"13a8/09/01", false, 0, 0, 0},    {" 398/09/01", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    hr::DoDate d{};
    d.Year = 7;  // an earlier value never survives a failed read
    // An empty return means success. Otherwise the message must name the field passed in and show
    // a sample of the accepted form, so the operator can tell which entry to correct.
    const QString e = hr::ParseSdkDate(QString::fromUtf8(c.text), QStringLiteral("تاريخ تولد"), d);
    EXPECT_EQ(e.isEmpty(), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(e.contains(QStringLiteral("تاريخ تولد"))) << e.toStdString();
      EXPECT_TRUE(e.contains(QStringLiteral("1398/09/01")));
    }
    EXPECT_EQ(d.Year, c.year);
    EXPECT_EQ(d.Month, c.month);
    EXPECT_EQ(d.Day, c.day);
    // Text stays empty even after a successful read: a date is carried by its three numbers alone,
    // unlike a time, whose Text receives the seconds.
    EXPECT_EQ(unitsUsed(d.Text), 0);
  }
}

TEST(HealthRecordConversions, TimesKeepTheirSecondsAsText) {
  // The seconds are kept twice: "23:59:07" gives Second 7 and Text "07", with the leading zero
  // that the number loses. A time without seconds or with a one-digit hour is refused, leaving the
  // numbers zero and Text empty.
  const struct {
    const char* text;
    bool ok;
    int hour, minute, second;
    const char* secondsText;
  } cases[] = {
      {"23:59:07", true, 23, 59, 7, "07"}, {"02:00:00", true, 2, 0, 0, "00"}, {"2:00:00", false, 0, 0, 0, ""},
      {"08:30", false, 0, 0, 0, ""},       {"08:3x:00", false, 0, 0, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    hr::DoTime t{};
    const QString e = hr::ParseSdkTime(QString::fromUtf8(c.text), QStringLiteral("ساعت تحويل"), t);
    EXPECT_EQ(e.isEmpty(), c.ok);
    if (!c.ok) EXPECT_TRUE(e.contains(QStringLiteral("ساعت تحويل")));
    EXPECT_EQ(t.Hour, c.hour);
    EXPECT_EQ(t.Minute, c.minute);
    EXPECT_EQ(t.Second, c.second);
    EXPECT_EQ(hr::TextOf(t.Text), QString::fromUtf8(c.secondsText));
  }
}

TEST(HealthRecordConversions, FormatsAndMagnitudes) {
  // Formatting pads each part to its fixed width, so year 802 comes out as 0802. An empty record
  // formats as zeros and not as an empty text, so a caller can't detect a missing date by isEmpty.
  hr::DoDate d{};
  d.Day = 5, d.Month = 3, d.Year = 802;
  EXPECT_EQ(hr::FormatSdkDate(d), QStringLiteral("0802/03/05"));
  d.Day = 1, d.Month = 9, d.Year = 1398;
  EXPECT_EQ(hr::FormatSdkDate(d), QStringLiteral("1398/09/01"));
  EXPECT_EQ(hr::FormatSdkDate(hr::DoDate{}), QStringLiteral("0000/00/00"));
  hr::DoTime t{};
  t.Hour = 2, t.Minute = 0, t.Second = 7;
  EXPECT_EQ(hr::FormatSdkTime(t), QStringLiteral("02:00:07"));

  // The sum 0.1 + 0.2 is slightly above 0.3 in binary, so the formatter has to round before
  // printing, yet it must keep all ten digits of 1234567.891. Whole numbers carry no decimal
  // point, and 125000 no exponent.
  const struct {
    double value;
    const char* text;
  } magnitudes[] = {{2, "2"}, {0.5, "0.5"}, {12.25, "12.25"}, {125000, "125000"}, {1234567.891, "1234567.891"},
                    {0, "0"}, {0.1 + 0.2, "0.3"}};
  for (const auto& m : magnitudes) EXPECT_EQ(hr::GeneralDecimal(m.value), QString::fromUtf8(m.text));
}

// A service answer whose counts exceed the slots is read no further than the slots.
TEST(HealthRecordRecords, CountsAboveTheSlotsAreClampedWhenRead) {
  // A negative count becomes 0, so a loop over it does not run, and the largest int becomes the
  // number of slots.
  EXPECT_EQ(hr::ReadableCount(-3, 20), 0);
  EXPECT_EQ(hr::ReadableCount(7, 20), 7);
  EXPECT_EQ(hr::ReadableCount(2147483647, 20), 20);

  auto m = std::make_unique<hr::PrescriptionMessage>();
  // Every slot gets its own name, so the last row's D19 proves that reading went up to the final
  // slot and no further, although the record claims 99 items of 1000 instructions.
  for (int i = 0; i < hr::kItemSlots; ++i) {
    hr::WideToFixed100(QStringLiteral("D%1").arg(i), m->PrescribedItems.Items[i].DrugName);
    m->PrescribedItems.Items[i].InstructionCount = 1000;
  }
  m->PrescribedItems.Count = 99;
  const auto rows = hr::PrescribedItemRows(*m);
  ASSERT_EQ(rows.size(), 20u);
  EXPECT_EQ(rows.back().SAATSA, QStringLiteral("D19"));
  // Twenty instructions and a line of stars for each of the twenty items.
  EXPECT_EQ(hr::InstructionLines(*m).size(), 20 * 21);
}

class HealthRecordSimulator : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so a refusal armed with refuseNext
  // can't carry over into another test.
  hr::Simulator sim;
  // The identifier goes through the client's own builder, as a caller would make it. The kind is
  // fixed to HID, and the first insurance call-up is given a foreign national's id through it as
  // well.
  hr::DoIdentifier id(const QString& hid) {
    hr::DoIdentifier i{};
    sim.Make_DO_IDENTIFIER(QStringLiteral("IHIO"), QStringLiteral("IHIO"), hid, QStringLiteral("HID"), i);
    return i;
  }
  // The local record is not value-initialised here; the result relies on WideToFixed100 writing
  // all the units, including the zeros after the text.
  hr::SdkText text(const QString& s) {
    hr::SdkText t;
    hr::WideToFixed100(s, t);
    return t;
  }
};

TEST_F(HealthRecordSimulator, PrescriptionsByHealthIdCarryInsurerAndBoxOfExistingSaleTypes) {
  // One record serves all the calls below, so each answer must fully replace the one before it.
  auto m = std::make_unique<hr::PrescriptionMessage>();
  ASSERT_EQ(sim.GetPrescriptionMessageByHID(id(hr::kDemoHealthId), *m), hr::kOk);
  hr::FieldTexts f = hr::PrescriptionFields(*m);
  EXPECT_EQ(f.value("Edit127"), QStringLiteral("1"));  // insurer code
  EXPECT_EQ(f.value("Edit129"), QStringLiteral("1"));  // insurance box code
  EXPECT_EQ(m->PrescribedItems.Count, 3);

  ASSERT_EQ(sim.GetPrescriptionMessageByHID(id(hr::kDemoSecondHealthId), *m), hr::kOk);
  f = hr::PrescriptionFields(*m);
  EXPECT_EQ(f.value("Edit127"), QStringLiteral("1"));
  EXPECT_EQ(f.value("Edit129"), QStringLiteral("26.1"));

  // A refusal leaves the answer record empty.
  EXPECT_EQ(sim.GetPrescriptionMessageByHID(id(hr::kDemoRefusedHealthId), *m), hr::kRefusedHealthId);
  EXPECT_EQ(m->PrescribedItems.Count, 0);
  EXPECT_EQ(sim.GetPrescriptionMessageByHID(id(QStringLiteral("HID0000")), *m), hr::kUnknownHealthId);
  // The armed refusal is used up by one call of that operation: the next call returns the given
  // text and the one after it succeeds again.
  sim.refuseNext(hr::Operation::kPrescription, QStringLiteral("سرويس در دسترس نيست"));
  EXPECT_EQ(sim.GetPrescriptionMessageByHID(id(hr::kDemoHealthId), *m), QStringLiteral("سرويس در دسترس نيست"));
  EXPECT_EQ(sim.GetPrescriptionMessageByHID(id(hr::kDemoHealthId), *m), hr::kOk);
}

TEST_F(HealthRecordSimulator, InsuranceCallUpGivesTwoCoveragesWithLowerCaseCovered) {
  auto r = std::make_unique<hr::CallupResult>();
  hr::DoIdentifier system{};
  ASSERT_EQ(sim.CallupInsurance2(text(hr::kDemoNationalCode), system, *r), hr::kOk);
  ASSERT_EQ(r->Count, 2);
  // This is the same box code that the prescription of the second demonstration health id carries.
  EXPECT_EQ(hr::TextOf(r->Entries[1].InsuranceBox.Coded_string), QStringLiteral("26.1"));
  const hr::CoverageEntry& first = r->Entries[0];
  bool covered = false;
  // The attribute count comes from the answer, so it is clamped before indexing. The name
  // comparison is case-sensitive: "Covered" would not be found.
  for (int i = 0; i < hr::ReadableCount(first.AttributeCount, hr::kAttributeSlots); ++i)
    covered |= hr::TextOf(first.Attributes[i].Name) == QStringLiteral("covered");
  EXPECT_TRUE(covered);

  // A foreign national is known only to the first call-up.
  EXPECT_EQ(sim.CallupInsurance2(text(hr::kDemoForeignId), system, *r), hr::kUnknownNationalCode);
  // The record held two coverages from the call above, so 0 here shows that a refused call-up
  // clears the earlier answer.
  EXPECT_EQ(r->Count, 0);
  ASSERT_EQ(sim.CallupInsurance1(id(hr::kDemoForeignId), system, *r), hr::kOk);
  EXPECT_EQ(r->Count, 1);
}

TEST_F(HealthRecordSimulator, InquiriesAnswerTheDemonstrationValuesAndRefuseOthers) {
  hr::PersonInfo person{};
  EXPECT_EQ(sim.GetPersonByBirth(text(hr::kDemoNationalCode), hr::kDemoBirthYear, person), hr::kOk);
  EXPECT_EQ(hr::TextOf(person.FirstName), QStringLiteral("علي"));
  // The national code alone is not enough: one year off in the birth year and the person is
  // unknown.
  EXPECT_EQ(sim.GetPersonByBirth(text(hr::kDemoNationalCode), hr::kDemoBirthYear + 1, person), hr::kUnknownPerson);

  auto drug = std::make_unique<hr::DrugInfo>();
  EXPECT_EQ(sim.GetDrugInfoByIRC(text(QStringLiteral("IRC100381")), *drug), hr::kOk);
  EXPECT_EQ(hr::TextOf(drug->EnFullTradeName), QStringLiteral("DEMO BRAND 2"));
  EXPECT_EQ(sim.GetDrugInfoByIRC(text(QStringLiteral("IRC999")), *drug), hr::kUnknownDrug);

  auto equipment = std::make_unique<hr::EquipmentInfo>();
  EXPECT_EQ(sim.GetEquipmentInfoByIRC(text(hr::kDemoEquipmentIrc), *equipment), hr::kOk);
  EXPECT_EQ(hr::TextOf(equipment->IRC.Terminology_id), hr::kEquipmentCodeSystem);

  hr::PrescriptionIdList list{};
  EXPECT_EQ(sim.GetActivePrescriptionIDByNationalCode(text(hr::kDemoNationalCode), list), hr::kOk);
  ASSERT_EQ(list.Count, 1);
  // The listed id is the one GetPrescriptionMessageByHID answers, so an operator can go from the
  // national code to the prescription.
  EXPECT_EQ(hr::TextOf(list.Items[0].ID), hr::kDemoHealthId);

  auto provider = std::make_unique<hr::ProviderLookupResult>();
  hr::DoIdentifier council{};
  sim.Make_DO_IDENTIFIER(QStringLiteral("Med_Council"), QStringLiteral("Med_Council"), hr::kDemoCouncilNumber,
                         QStringLiteral("Med_ID"), council);
  ASSERT_EQ(sim.GetHealthCareProviderInfo(council, *provider), hr::kOk);
  // The text is compared to the letter: lines end in CR LF, including the last, and FullName has
  // no space after its colon. Role and specialty give the code, its code system and the wording in
  // that order.
  EXPECT_EQ(hr::ProviderText(*provider),
            QStringLiteral("FirstName: سعيد\r\nFullName:سعيد کريمي\r\nIdentifier: 12345\r\nLastName: کريمي\r\n"
                           "Role: 309343006 SNOMEDCT پزشک\r\nSpecialty: 11 thritaEHR.specialty پزشک عمومي\r\n"));
}

TEST(HealthRecordClient, WithoutTheLibraryEveryCallIsRefusedNamingIt) {
  const auto client = hr::SiteClient(nullptr);
  EXPECT_FALSE(client->simulated());
  const QString missing = common::MissingLibraryMessage(common::OutsideService::kHealthRecord);
  auto m = std::make_unique<hr::PrescriptionMessage>();
  hr::DoIdentifier hid{};
  client->Make_DO_IDENTIFIER(QStringLiteral("IHIO"), QStringLiteral("IHIO"), hr::kDemoHealthId,
                             QStringLiteral("HID"), hid);
  EXPECT_EQ(hr::TextOf(hid.ID), hr::kDemoHealthId);  // the builders work without the library
  EXPECT_EQ(client->GetPrescriptionMessageByHID(hid, *m), missing);
  // Success is judged from the returned text, so the missing-library message must not pass for an
  // accepted call.
  EXPECT_FALSE(hr::Succeeded(missing));
  auto saved = std::make_unique<hr::SaveResult>();
  auto dispensed = std::make_unique<hr::DispensedPrescriptionMessage>();
  // The pass is granted for the key of the very record sent below; changing the record between the
  // two lines would change what the key is computed from.
  eprescription::journal::GrantPassForTesting(hr::kJournalService, hr::kJournalSave, hr::SaveRequestKey(*dispensed));
  EXPECT_EQ(client->SaveDispensedPrescription(*dispensed, *saved), missing);
}

}  // namespace
