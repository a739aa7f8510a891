// The health-record window's inquiries: identity, version, active prescriptions, drug and
// equipment texts, the eligibility call-up, and the copies of their answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <memory>

#include "eprescription/healthrecord/core/conversions.h"
#include "eprescription/healthrecord/core/inquiries.h"
#include "eprescription/healthrecord/core/schema.h"
#include "eprescription/healthrecord/core/simulator.h"
#include "eprescription/healthrecord/tform143.h"
#include "goods/core/goods_schema.h"
#include "tests/support/message_windows.h"
#include "tests/support/test_db.h"

namespace {

namespace hr = eprescription::healthrecord;
using hr::Operation;

// The simulator, with the answers of a few operations replaced where a test needs a
// record the service could send but the simulator does not.
class ScriptedClient : public hr::Simulator {
 public:
  // An empty function hands the call to the Simulator; a filled one replaces the answer. It
  // returns hr::kOk for success or the refusal text, in the same way as the method it stands in
  // for.
  std::function<QString(hr::CallupResult&)> callup2, callup1;
  std::function<QString(hr::PrescriptionIdList&)> activeList;
  // What the code under test last sent, joined with '|' by the callup overrides so that a test can
  // compare an identifier in one expectation.
  QString systemAssigner, foreignType, foreignId;

  // The system identifier is recorded before the choice between script and Simulator, so a test
  // can read it in either case. With a script set, the Simulator's own method is not entered at
  // all.
  QString CallupInsurance2(const hr::SdkText& code, const hr::DoIdentifier& system, hr::CallupResult& out) override {
    systemAssigner = hr::TextOf(system.Assigner) + QLatin1Char('|') + hr::TextOf(system.ID) + QLatin1Char('|') +
                     hr::TextOf(system.Type_);
    if (!callup2) return Simulator::CallupInsurance2(code, system, out);
    // The script gets a cleared record and sets only what it needs. Entry() depends on this,
    // because it appends attributes at the current AttributeCount.
    hr::Clear(out);
    return callup2(out);
  }
  QString CallupInsurance1(const hr::DoIdentifier& person, const hr::DoIdentifier& system,
                           hr::CallupResult& out) override {
    // Assigner and type show which kind of identifier was sent; the ID is kept apart because it
    // changes with the code typed.
    foreignType = hr::TextOf(person.Assigner) + QLatin1Char('|') + hr::TextOf(person.Type_);
    foreignId = hr::TextOf(person.ID);
    if (!callup1) return Simulator::CallupInsurance1(person, system, out);
    hr::Clear(out);
    return callup1(out);
  }
  // Works like the callup overrides: without a script the Simulator answers, with one the list is
  // cleared first and then filled by the script.
  QString GetActivePrescriptionIDByNationalCode(const hr::SdkText& code, hr::PrescriptionIdList& out) override {
    if (!activeList) return Simulator::GetActivePrescriptionIDByNationalCode(code, out);
    hr::Clear(out);
    return activeList(out);
  }
};

// Writes a QString into one of the record's fixed-size texts, destination first, so that the test
// data below reads like assignments.
void Set(hr::SdkText& t, const QString& s) { hr::WideToFixed100(s, t); }

// One coverage entry with the given attributes (name, value).
void Entry(hr::CoverageEntry& e, const QString& first, const QString& insured,
           std::initializer_list<std::pair<QString, QString>> attributes = {}) {
  // The arguments are the values that tell entries apart. The rest is the same for each entry, so
  // the expected texts further down can repeat it.
  Set(e.FirstName, first);
  Set(e.LastName, QStringLiteral("رضايي"));
  Set(e.InsuredNumber, insured);
  Set(e.Relation, QStringLiteral("اصلي"));
  Set(e.Note, QStringLiteral("يادداشت"));
  Set(e.PostalCode, QStringLiteral("1234567890"));
  Set(e.NationalCode, hr::kDemoNationalCode);
  // The arguments are the shown text, the code and the terminology. The eligibility fields show
  // the three separately, as Edit15, Edit216 and Edit215.
  hr::MakeCodedText(QStringLiteral("بيمه نمونه"), QStringLiteral("1"), QStringLiteral("thritaEHR.Insurer"), e.Insurer);
  // Resets the whole date first, so that parts other than year, month and day do not keep older
  // values.
  e.BookletExpiryDate = {};
  e.BookletExpiryDate.Year = 1406;
  // Month and day have one digit on purpose: the memo shows this date as 1406/1/5 while the field
  // shows 1406/01/05, and a two-digit date would hide the difference.
  e.BookletExpiryDate.Month = 1;
  e.BookletExpiryDate.Day = 5;
  e.BirthDate.Year = 1360;
  e.BirthDate.Month = 12;
  e.BirthDate.Day = 29;
  for (const auto& [name, value] : attributes) {
    // Appends after the attributes already counted. AttributeCount must therefore start at 0 in a
    // new record, and the caller must not pass more attributes than the entry has slots.
    hr::CoverageAttribute& a = e.Attributes[e.AttributeCount++];
    Set(a.Name, name);
    Set(a.Value, value);
  }
}

// ---- Identity.

struct BirthYearCase {
  // UTF-8, because some of the cases are typed in Persian script.
  const char* typed;
  bool sent;
};

class BirthYear : public ::testing::TestWithParam<BirthYearCase> {};

// A birth year that is not a plain number must be refused locally. The call count proves it: 0
// calls means that the refusal did not come from the service.
TEST_P(BirthYear, OnlyANumberIsSent) {
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::AskIdentity(sim, hr::kDemoNationalCode, QString::fromUtf8(GetParam().typed));
  if (GetParam().sent) {
    EXPECT_TRUE(a.ok()) << a.refusal.toStdString();
    EXPECT_EQ(sim.calls(Operation::kPerson), 1);
    // The person's name comes back only if the number was read correctly, so this also proves that
    // Persian digits arrived as 1360.
    EXPECT_EQ(a.fields.value("Edit3"), QStringLiteral("علي"));
  } else {
    EXPECT_EQ(a.refusal, hr::kBadBirthYear);
    EXPECT_EQ(sim.calls(Operation::kPerson), 0);
    EXPECT_TRUE(a.fields.isEmpty());
  }
}

// Blanks around the number and Persian digits are accepted. A sign, a decimal point, a full date
// or a letter among the digits is not, and 99999999999 is all digits but too large for a 32-bit
// integer.
INSTANTIATE_TEST_SUITE_P(Typed, BirthYear,
                         ::testing::Values(BirthYearCase{"1360", true}, BirthYearCase{" ۱۳۶۰ ", true},
                                           BirthYearCase{"", false}, BirthYearCase{"سال", false},
                                           BirthYearCase{"13a0", false}, BirthYearCase{"1360/05/12", false},
                                           BirthYearCase{"-1360", false}, BirthYearCase{"1360.5", false},
                                           BirthYearCase{"99999999999", false}));

TEST(Identity, AnswerFillsTheFieldsAndARefusalIsShownUnchanged) {
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::AskIdentity(sim, hr::kDemoNationalCode, QString::number(hr::kDemoBirthYear));
  ASSERT_TRUE(a.ok());
  // The whole map is compared, so a field too many fails the test just as a missing one does.
  const hr::FieldTexts expected = {{"Edit3", "علي"},        {"Edit4", "رضايي"}, {"Edit5", "حسن"},
                                   {"Edit6", "1360/05/12"}, {"Edit7", hr::kDemoNationalCode},
                                   {"Edit8", "ايران"},      {"Edit9", "مرد"}};
  EXPECT_EQ(a.fields, expected);

  // 1361 is a well-formed year and passes the local check, so this refusal is the service's own,
  // in contrast to kBadBirthYear.
  const hr::InquiryAnswer wrongYear = hr::AskIdentity(sim, hr::kDemoNationalCode, QStringLiteral("1361"));
  EXPECT_EQ(wrongYear.refusal, hr::kUnknownPerson);
  EXPECT_TRUE(wrongYear.fields.isEmpty());
}

TEST(Version, TheFirstTextAsItIs) {
  ScriptedClient sim;
  QString first, second;
  // VersionInfo gives two texts and only the first is shown. The check that it is not empty keeps
  // the comparison from passing on two empty strings.
  sim.VersionInfo(first, second);
  EXPECT_EQ(hr::VersionText(sim), first);
  EXPECT_FALSE(first.isEmpty());
}

// ---- Active prescriptions.

struct ListCase {
  // Count and filled are separate so that a case can make the service claim more or fewer ids than
  // it wrote.
  int count;        // what the service says
  int filled;       // ids it wrote
  const char* text;
};

class ActiveList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ActiveList, CountThenEachIdNeverPastTheSlots) {
  ScriptedClient sim;
  const ListCase c = GetParam();
  // The case is captured by value, so the script does not depend on the local variable. The ids
  // are written as H1, H2 and so on, which makes a skipped or repeated slot visible in the text.
  sim.activeList = [c](hr::PrescriptionIdList& out) {
    out.Count = c.count;
    for (int i = 0; i < c.filled; ++i) Set(out.Items[i].ID, QStringLiteral("H%1").arg(i + 1));
    return hr::kOk;
  };
  const hr::InquiryAnswer a = hr::ActivePrescriptionsByNationalCode(sim, hr::kDemoNationalCode);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(a.text, QString::fromUtf8(GetParam().text));
}

// Builds the expected text for n ids: Ids(2) gives "Count: 2", "H1" and "H2", each ended by a line
// feed.
QString Ids(int n) {
  QString s = QStringLiteral("Count: %1\n").arg(n);
  for (int i = 1; i <= n; ++i) s += QStringLiteral("H%1\n").arg(i);
  return s;
}
// ListCase holds only a pointer to characters, so this string has to live as long as the cases.
// The c_str() of a temporary would dangle by the time the test runs.
const std::string kTwenty = Ids(20).toStdString();

// A count of -3 is read as 0 although two ids were written, and 5000 is cut to the 20 slots. The
// printed count is the corrected one: the last case expects "Count: 20", not "Count: 5000".
INSTANTIATE_TEST_SUITE_P(Counts, ActiveList,
                         ::testing::Values(ListCase{0, 0, "Count: 0\n"}, ListCase{2, 2, "Count: 2\nH1\nH2\n"},
                                           ListCase{-3, 2, "Count: 0\n"}, ListCase{20, 20, kTwenty.c_str()},
                                           ListCase{5000, 20, kTwenty.c_str()}));

TEST(ActiveList, ByPersonIdentifierSendsTheNationalCodeOfTheCivilRegistry) {
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::ActivePrescriptionsByPersonIdentifier(sim, hr::kDemoSecondNationalCode);
  ASSERT_TRUE(a.ok());
  // The second demo person has a different prescription from the first, so a call that ignored the
  // code it was given would not match.
  EXPECT_EQ(a.text, QStringLiteral("Count: 1\n") + hr::kDemoSecondHealthId + QStringLiteral("\n"));
  EXPECT_EQ(hr::ActivePrescriptionsByPersonIdentifier(sim, QStringLiteral("1")).refusal, hr::kUnknownNationalCode);
}

// ---- Drugs and equipment.

TEST(GoodsTexts, DrugInTheShownFormat) {
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::AskDrug(sim, QStringLiteral("IRC100381"));
  ASSERT_TRUE(a.ok());
  // The text is compared character by character, including the uneven spaces and tabs at the line
  // starts. A coded value takes one line here, as code, terminology and text: "626000002 GS1 DEMO
  // BRAND 2".
  EXPECT_EQ(a.text,
            QStringLiteral("ConsumerPrice: 125000 Rial\r\n DistributerPrice: 100000 Rial\r\n\tDrugGenericName: DEMO "
                           "GENERIC 2\r\n EnFullTradeName: DEMO BRAND 2\r\n\tFaFullTradeName: داروي نمونه 2\r\n GTIN: "
                           "626000002 GS1 DEMO BRAND 2\r\n IRC: IRC100381 IRC DEMO BRAND 2\r\n\tLicenseOwnerCompanyID: "
                           "1010\r\n LicenseOwnerCompanyName: شرکت دارويي نمونه\r\nPharmacyPrice: 110000 Rial\r\n "
                           "ProducerCompanyID: 2020\r\n\tProducerCompanyName: کارخانه نمونه\r\n"));
  EXPECT_EQ(hr::AskDrug(sim, QStringLiteral("IRC0")).refusal, hr::kUnknownDrug);
}

TEST(GoodsTexts, EquipmentInTheShownFormat) {
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::AskEquipment(sim, hr::kDemoEquipmentIrc);
  ASSERT_TRUE(a.ok());
  // Unlike the drug text, a coded value is spread over three labelled lines. The labels and blanks
  // are part of the format, down to the missing space after "EnFullTradeName:" and the single
  // blank after the last line break.
  EXPECT_EQ(a.text,
            QStringLiteral("FaFullTradeName: سرنگ نمونه 5 ميلي ليتر\r\nEnFullTradeName:DEMO SYRINGE 5 ML\r\n"
                           "GTIN.Coded_string: 6260000099\r\nGTIN.Terminology_id: GS1\r\n GTIN.Value: DEMO SYRINGE 5 "
                           "ML\r\nLicenseOwnerCompanyName: تجهيزات پزشکي نمونه\r\n IRC.Coded_string: EQ100001\r\n"
                           "IRC.Terminology_id: Imed-ir\r\nIRC.Value: DEMO SYRINGE 5 ML\r\n "
                           "LicenseOwnerCompanyID.Assigner: MOHME_IT\r\nIRC.LicenseOwnerCompanyID.ID: 3030\r\n"
                           "LicenseOwnerCompanyID.Issuer: MOHME_IT\r\n LicenseOwnerCompanyID.Type_: Org_ID\r\n "));
}

TEST(GoodsTexts, AValueWithPercentSignsStaysAsItIs) {
  // The braces zero the record, so the texts other than the one set below are empty.
  hr::EquipmentInfo e{};
  // Building the text with chained QString::arg calls would replace the %1 inside this value with
  // the next one, and a printf-style format would stumble over %s.
  Set(e.FaFullTradeName, QStringLiteral("50% %s %1"));
  // The empty second name must follow directly after its label, which shows that nothing slipped
  // into the first value.
  EXPECT_TRUE(hr::EquipmentText(e).startsWith(QStringLiteral("FaFullTradeName: 50% %s %1\r\nEnFullTradeName:\r\n")));
}

// ---- Eligibility.

TEST(Eligibility, ANationalCodeAcceptedNeverReachesTheForeignCallup) {
  // CallUpEligibility takes one code without being told its kind. It tries the national-code
  // callup first and goes on to the other only after a refusal, so an accepted code must leave the
  // second count at 0.
  ScriptedClient sim;
  const hr::InquiryAnswer a = hr::CallUpEligibility(sim, hr::kDemoNationalCode);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(sim.calls(Operation::kCallup2), 1);
  EXPECT_EQ(sim.calls(Operation::kCallup1), 0);
  // The order is assigner, ID, type, as joined by the override.
  EXPECT_EQ(sim.systemAssigner, QStringLiteral("MOHME_IT|A3D16F52-8B07-4E29-95C4-2F7B0D81C6E3|System_ID"));
  EXPECT_EQ(a.fields.value("Edit16"), hr::kDemoNationalCode);
}

TEST(Eligibility, AForeignNationalIsFoundBySecondCallup) {
  ScriptedClient sim;
  // The same entry point as for a national code. The Simulator refuses this code in the first
  // callup, and the answer then comes from the callup by person identifier.
  const hr::InquiryAnswer a = hr::CallUpEligibility(sim, hr::kDemoForeignId);
  ASSERT_TRUE(a.ok());
  EXPECT_EQ(sim.calls(Operation::kCallup1), 1);
  // The person's identifier has to name the assigner and type for foreign nationals, not those of
  // a national code.
  EXPECT_EQ(sim.foreignType, QStringLiteral("MOI_BAFIA|BAFIA_ID"));
  EXPECT_EQ(sim.foreignId, hr::kDemoForeignId);
  EXPECT_EQ(a.fields.value("Edit12"), QStringLiteral("F-5566"));
}

TEST(Eligibility, BothRefusedGiveBothMessagesAndNoFields) {
  ScriptedClient sim;
  // No script is set, so both calls reach the Simulator, where the queued refusals apply even to a
  // national code it would otherwise accept.
  sim.refuseNext(Operation::kCallup2, QStringLiteral("اول"));
  sim.refuseNext(Operation::kCallup1, QStringLiteral("دوم"));
  const hr::InquiryAnswer a = hr::CallUpEligibility(sim, hr::kDemoNationalCode);
  // The messages stand in the order of the calls, parted by a line break, so the user sees why
  // each callup failed.
  EXPECT_EQ(a.refusal, QStringLiteral("اول\r\nدوم"));
  EXPECT_TRUE(a.fields.isEmpty());
  EXPECT_TRUE(a.text.isEmpty());
}

TEST(Eligibility, TwoEntriesFillTheMemoTheFirstTheFields) {
  ScriptedClient sim;
  sim.callup2 = [](hr::CallupResult& r) {
    // The two entries carry different attributes, so a field filled from the wrong entry shows up:
    // CountOfFamilyMember belongs to Edit18, Covered to Edit28.
    Entry(r.Entries[0], QStringLiteral("علي"), QStringLiteral("111"), {{"CountOfFamilyMember", "3"}});
    Entry(r.Entries[1], QStringLiteral("مريم"), QStringLiteral("222"), {{"Covered", "false"}});
    r.Count = 2;
    return hr::kOk;
  };
  const hr::InquiryAnswer a = hr::CallUpEligibility(sim, hr::kDemoNationalCode);
  ASSERT_TRUE(a.ok());
  // One value per line: names, insured number, expiry, birth date, the insured number again,
  // insurer, national code, relation, note and postal code, then each attribute as name and value.
  // Dates are not padded here.
  const QString one = QStringLiteral(
      "علي\nرضايي\n111\n1406/1/5\n1360/12/29\n111\nبيمه نمونه\n0012345678\nاصلي\nيادداشت\n1234567890\n"
      "CountOfFamilyMember 3\n");
  const QString two = QStringLiteral(
      "مريم\nرضايي\n222\n1406/1/5\n1360/12/29\n222\nبيمه نمونه\n0012345678\nاصلي\nيادداشت\n1234567890\n"
      "Covered false\n");
  EXPECT_EQ(a.text, one + two);
  EXPECT_EQ(a.fields.value("Edit10"), QStringLiteral("علي"));
  EXPECT_EQ(a.fields.value("Edit12"), QStringLiteral("111"));
  // The same date as in the memo, but padded to two digits: 1406/1/5 becomes 1406/01/05.
  EXPECT_EQ(a.fields.value("Edit13"), QStringLiteral("1406/01/05"));
  EXPECT_EQ(a.fields.value("Edit14"), QStringLiteral("1360/12/29"));
  EXPECT_EQ(a.fields.value("Edit216"), QStringLiteral("1"));
  EXPECT_EQ(a.fields.value("Edit215"), QStringLiteral("thritaEHR.Insurer"));
  EXPECT_EQ(a.fields.value("Edit15"), QStringLiteral("بيمه نمونه"));
  EXPECT_EQ(a.fields.value("Memo1"), QStringLiteral("يادداشت"));
  EXPECT_EQ(a.fields.value("Edit18"), QStringLiteral("3"));
  // The second entry's attribute fills nothing.
  EXPECT_FALSE(a.fields.contains("Edit28"));
}

struct AttributeCase {
  const char* name;
  const char* field;  // "" for none
};

class Attribute : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(Attribute, FillsItsFieldByNameInAnyCase) {
  // make_unique value-initialises the record, so the counts start at 0 and Entry() writes to the
  // first attribute slot.
  auto r = std::make_unique<hr::CallupResult>();
  Entry(r->Entries[0], QStringLiteral("علي"), QStringLiteral("111"),
        {{QString::fromUtf8(GetParam().name), QStringLiteral("مقدار")}});
  r->Count = 1;
  // EligibilityFrom turns a record into texts without a service call, so these cases need no
  // client.
  const hr::InquiryAnswer a = hr::EligibilityFrom(*r);
  // The memo lists the attribute under the name it came with, whether or not a field belongs to
  // it.
  EXPECT_TRUE(a.text.endsWith(QString::fromUtf8(GetParam().name) + QStringLiteral(" مقدار\n")));
  const QString field = QString::fromUtf8(GetParam().field);
  // Goes through these fields for each case, so an attribute that fills a second field as well is
  // caught.
  for (const char* f : {"Edit18", "Edit19", "Edit21", "Edit28"})
    EXPECT_EQ(a.fields.contains(QLatin1String(f)), field == QLatin1String(f)) << f;
  // Edit17 is checked apart because it is filled in each case: it shows the entry's own relation
  // unless RelationTypeofResponsible replaces it.
  EXPECT_EQ(a.fields.value("Edit17"), field == QLatin1String("Edit17") ? QStringLiteral("مقدار") : QStringLiteral("اصلي"));
}

// Letter case is ignored but the name must match as a whole. "Coverage" is only the beginning of a
// known name and "Covered " has a trailing blank, so neither fills a field.
INSTANTIATE_TEST_SUITE_P(Names, Attribute,
                         ::testing::Values(AttributeCase{"Covered", "Edit28"}, AttributeCase{"covered", "Edit28"},
                                           AttributeCase{"COVERED", "Edit28"},
                                           AttributeCase{"countoffamilymember", "Edit18"},
                                           AttributeCase{"RelationTypeofResponsible", "Edit17"},
                                           AttributeCase{"RELATIONTYPEOFRESPONSIBLE", "Edit17"},
                                           AttributeCase{"ResponsibleFullName", "Edit19"},
                                           AttributeCase{"CoverageReferenceInternalOwnerId", "Edit21"},
                                           AttributeCase{"Coverage", ""}, AttributeCase{"Covered ", ""}));

TEST(Eligibility, CountsAboveTheSlotsReadOnlyWhatTheRecordHolds) {
  auto r = std::make_unique<hr::CallupResult>();
  // Each slot is filled, so a reader that stops too early is noticed as well as one that goes too
  // far.
  for (int i = 0; i < hr::kCoverageSlots; ++i) Entry(r->Entries[i], QStringLiteral("نفر"), QString::number(i));
  r->Count = 1000;
  // The first entry's attribute slots all used, its count far beyond them.
  for (int k = 0; k < hr::kAttributeSlots; ++k) {
    // Written straight into the slots, past Entry(), because the count is set on its own below to
    // a value that does not match them.
    Set(r->Entries[0].Attributes[k].Name, QStringLiteral("A%1").arg(k));
    Set(r->Entries[0].Attributes[k].Value, QStringLiteral("v"));
  }
  r->Entries[0].AttributeCount = 70000;
  const hr::InquiryAnswer a = hr::EligibilityFrom(*r);
  // The first name stands on its own line once per entry, so counting it counts the entries read.
  // In the same way " v" at a line end counts the attributes, which only the first entry has.
  EXPECT_EQ(a.text.count(QStringLiteral("نفر\n")), hr::kCoverageSlots);
  EXPECT_EQ(a.text.count(QStringLiteral(" v\n")), hr::kAttributeSlots);

  // A negative count is taken as no entries, although the slots still hold data.
  r->Count = -1;
  EXPECT_TRUE(hr::EligibilityFrom(*r).text.isEmpty());
}

TEST(Eligibility, NoEntryEmptiesTheMemoAndFillsNoField) {
  ScriptedClient sim;
  // Success with a cleared record, so the count is 0. The answer is still ok(), which sets it
  // apart from a refusal: the person was found but has no coverage to show.
  sim.callup2 = [](hr::CallupResult&) { return hr::kOk; };
  const hr::InquiryAnswer a = hr::CallUpEligibility(sim, hr::kDemoNationalCode);
  ASSERT_TRUE(a.ok());
  EXPECT_TRUE(a.text.isEmpty());
  EXPECT_TRUE(a.fields.isEmpty());
}

TEST(MessageToInquiries, NationalCodeToBothAndTheBirthYear) {
  // Only the year of the birth date is passed on, 1360 from 1360/05/12, because the identity
  // inquiry refuses a full date.
  const hr::FieldTexts f = hr::InquiriesFromMessage(QStringLiteral("0012345678"), QStringLiteral("1360/05/12"));
  EXPECT_EQ(f.value("Edit1"), QStringLiteral("0012345678"));
  EXPECT_EQ(f.value("Edit20"), QStringLiteral("0012345678"));
  EXPECT_EQ(f.value("Edit2"), QStringLiteral("1360"));
}

// ---- The window.

class InquiriesScreen : public testsupport::DatabaseTest {
 protected:
  // The form works on a real database, so the core tables and those of both modules it uses are
  // set up.
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), hr::HealthRecordMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp only leaves that function. Without this check the
    // form would be built on a connection that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    // The form gets plain pointers to the connection and the client and does not own them, so both
    // must outlive it.
    form = std::make_unique<hr::TForm143>(&conn(), &sim);
    form->show();
  }
  void TearDown() override {
    // Message windows a test left open are dropped before the form goes away, so that they do not
    // reach into the next test. After a skipped SetUp the form is null and reset() does nothing.
    testsupport::DropMessageWindows();
    form.reset();
  }
  QLineEdit* header(const char* name) { return form->headerField(QLatin1String(name)); }
  QLineEdit* eligibility(const char* name) { return form->eligibility.value(QLatin1String(name)); }
  // Runs the pending events after the click, so that the windows and texts it causes are in place
  // when the test looks at them.
  void click(QPushButton* b) {
    b->click();
    QApplication::processEvents();
  }

  // Declared before the form, so it is destroyed after it; the form holds its address.
  ScriptedClient sim;
  std::unique_ptr<hr::TForm143> form;
};

TEST_P(InquiriesScreen, IdentityIntoTheHeaderGivesTheFatherThePatientsFamilyName) {
  click(form->Button3);
  ASSERT_TRUE(form->Panel1->isVisible());
  form->Edit1->setText(hr::kDemoNationalCode);
  form->Edit2->setText(QStringLiteral("x1360"));
  click(form->Button1);
  // AnswerMessages closes the open messages and returns their texts, so each later call sees only
  // what came up since. The list comparison also checks that there was exactly one.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{hr::kBadBirthYear});
  EXPECT_EQ(sim.calls(Operation::kPerson), 0);
  EXPECT_TRUE(form->Edit3->text().isEmpty());

  form->Edit2->setText(QString::number(hr::kDemoBirthYear));
  click(form->Button1);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(form->Edit6->text(), QStringLiteral("1360/05/12"));
  // Copies the identity answer from the panel to the header, which was not filled by the inquiry
  // itself.
  click(form->Button35);
  EXPECT_EQ(header("Edit52")->text(), QStringLiteral("علي"));
  EXPECT_EQ(header("Edit53")->text(), QStringLiteral("رضايي"));
  EXPECT_EQ(header("Edit54")->text(), QStringLiteral("حسن"));
  // The inquiry gives the father's first name only, so his family name is taken from the patient
  // and equals Edit53.
  EXPECT_EQ(header("Edit55")->text(), QStringLiteral("رضايي"));
  EXPECT_EQ(header("Edit56")->text(), QStringLiteral("1360/05/12"));
  EXPECT_EQ(header("Edit57")->text(), QStringLiteral("مرد"));
  // The identity answer holds the sex as a word. The header also takes its code, which is 1 for
  // the word in Edit57.
  EXPECT_EQ(header("Edit65")->text(), QStringLiteral("1"));
  EXPECT_EQ(header("Edit59")->text(), hr::kDemoNationalCode);

  // A refusal leaves the panel's answer as it was.
  form->Edit2->setText(QStringLiteral("1300"));
  click(form->Button1);
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{hr::kUnknownPerson});
  EXPECT_EQ(form->Edit3->text(), QStringLiteral("علي"));
}

TEST_P(InquiriesScreen, EligibilityFillsThePanelAndBothRefusalsKeepIt) {
  click(form->Button4);
  ASSERT_TRUE(form->Panel2->isVisible());
  form->Edit20->setText(hr::kDemoNationalCode);
  click(form->Button12);
  EXPECT_TRUE(testsupport::AnswerMessages().isEmpty());
  EXPECT_EQ(eligibility("Edit12")->text(), QStringLiteral("1234567890"));
  // The relation from the attribute has displaced the entry's own relation, as in the Attribute
  // cases above.
  EXPECT_EQ(eligibility("Edit17")->text(), QStringLiteral("سرپرست"));  // the responsible's relation
  EXPECT_EQ(eligibility("Edit28")->text(), QStringLiteral("true"));     // "covered" in lower case
  EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("پوشش بيمه اي فعال"));
  // Kept so that the memo can be compared as a whole after the refused call below.
  const QString memo = form->Memo2->toPlainText();
  EXPECT_TRUE(memo.contains(QStringLiteral("1234567890")) && memo.contains(QStringLiteral("9988776655")));

  // Both callups must be refused, since a single refusal would only pass the code on to the other
  // one.
  sim.refuseNext(Operation::kCallup2, QStringLiteral("اول"));
  sim.refuseNext(Operation::kCallup1, QStringLiteral("دوم"));
  click(form->Button12);
  // The two refusals come in one message window, not in two.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{QStringLiteral("اول\r\nدوم")});
  EXPECT_EQ(eligibility("Edit12")->text(), QStringLiteral("1234567890"));
  EXPECT_EQ(form->Memo2->toPlainText(), memo);

  // This test made no identity inquiry, so the header values below come from the eligibility
  // answer alone.
  click(form->Button36);
  EXPECT_EQ(header("Edit52")->text(), QStringLiteral("علي"));
  EXPECT_EQ(header("Edit61")->text(), QStringLiteral("1234567890"));
  EXPECT_EQ(header("Edit62")->text(), QStringLiteral("1406/12/29"));
  // The header takes the insurer in three parts: text, code and terminology. The insurance box
  // follows with its code and terminology.
  EXPECT_EQ(header("Edit63")->text(), QStringLiteral("بيمه نمونه"));
  EXPECT_EQ(header("Edit67")->text(), QStringLiteral("1"));
  EXPECT_EQ(header("Edit46")->text(), QStringLiteral("thritaEHR.Insurer"));
  EXPECT_EQ(header("Edit68")->text(), QStringLiteral("1"));
  EXPECT_EQ(header("Edit186")->text(), QStringLiteral("thritaEHR.insuranceBox"));
  // The marital status is given as a code and its word, 2 with the word in Edit71.
  EXPECT_EQ(header("Edit72")->text(), QStringLiteral("2"));
  EXPECT_EQ(header("Edit71")->text(), QStringLiteral("متاهل"));
  EXPECT_EQ(header("Edit57")->text(), QStringLiteral("مرد"));
  EXPECT_EQ(header("Edit65")->text(), QStringLiteral("1"));
  EXPECT_EQ(header("Edit59")->text(), hr::kDemoNationalCode);
  EXPECT_EQ(header("Edit217")->text(), QStringLiteral("1234567890"));
}

TEST_P(InquiriesScreen, ActiveListGoesToTheMemoAndTheFetchedCodeToTheInquiries) {
  form->Edit1->setText(hr::kDemoNationalCode);
  // Older text in the memo, to show that the answer replaces it and is not appended.
  form->Memo6->setPlainText(QStringLiteral("قبلي"));
  click(form->Button5);
  const QString expected = QStringLiteral("Count: 1\n") + hr::kDemoHealthId + QStringLiteral("\n");
  // The list is shown in a message and also written to the memo, with the same text in both.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{expected});
  EXPECT_EQ(form->Memo6->toPlainText(), expected);
  EXPECT_TRUE(form->Panel13->isVisible());

  click(form->Button2);
  QString first, second;
  sim.VersionInfo(first, second);
  // The list message was answered above, so the version text must be the only one left.
  EXPECT_EQ(testsupport::AnswerMessages(), QStringList{first});

  // Fetches the prescription, which supplies the national code and birth date copied below.
  form->Edit22->setText(hr::kDemoHealthId);
  click(form->Button10);
  // Closes what the fetch may have shown; its texts are not the subject here.
  testsupport::AnswerMessages();
  click(form->Button46);
  // Edit1 has held this code since the start of the test. Edit20 and Edit2 were not set by the
  // test, so they show that the copy took place.
  EXPECT_EQ(form->Edit1->text(), hr::kDemoNationalCode);
  EXPECT_EQ(form->Edit20->text(), hr::kDemoNationalCode);
  EXPECT_EQ(form->Edit2->text(), QString::number(hr::kDemoBirthYear));
}

// Repeats the window tests on each database backend; the parameter goes to the DatabaseTest base,
// and the tests themselves do not read it.
INSTANTIATE_TEST_SUITE_P(Backends, InquiriesScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
