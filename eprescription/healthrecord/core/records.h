/*
 * Mirrors, byte for byte, the records exchanged with the health record's client library. Small
 * text, code, identifier, quantity, date and time records are nested by value into sections, and
 * the sections into the two prescription messages, so a record holds no pointers and can be zeroed
 * or copied as one block. Admission, insurance and patient sections are shared by both messages,
 * and a change to one shifts whatever follows it in each. Lists pair a fixed array with a count
 * that must pass through ReadableCount before a loop uses it. The assertions at the end stop the
 * build when a size or a checked offset moves.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The records the national health record's client library exchanges, as they lie in
// memory: little-endian, fields in order, a 32-bit integer aligned to 4, a double to 8,
// a wide character to 2.  Every byte the program does not read or write is an explicit
// filler, so each record has exactly the size and offsets the library expects; the
// static_asserts below hold them.  A message the program builds is zero wherever it
// writes nothing: create records value-initialised (std::make_unique<T>() or T x{}).
// The two prescription messages and the insurance call-up answer are large (up to
// 1.7 MB): they never live on the stack, always std::make_unique.
//
// Lists have a fixed number of slots and a count the service fills; a reader never reads
// past the slots, whatever the count says (ReadableCount).
namespace eprescription::healthrecord {

// A text of at most 100 characters, always ending with a zero.
struct SdkText {
  // The 101st unit is reserved for the closing zero, which leaves 100 for text. The limit counts
  // UTF-16 units, so a character outside the basic plane uses two of them. At 2 bytes a unit the
  // record takes 202 bytes, the step seen between neighbouring text offsets below.
  char16_t units[101];
};
// A result message or error detail, read up to its first zero.
struct SdkLongText {
  // 1000 units of text and the closing zero make 2002 bytes. This type and SdkText are not
  // interchangeable inside a record: swapping them moves each later field by 1800 bytes.
  char16_t units[1001];
};

// Four texts of 202 bytes, 808 in all. With nothing but 2-byte units inside, it can start at any
// even offset and needs no filler of its own.
struct DoIdentifier {
  SdkText Assigner;
  SdkText ID;
  SdkText Issuer;
  SdkText Type_;
};

// A value of a terminology: its code, the code system, the display text.
struct DoCodedText {
  SdkText Coded_string;
  SdkText Terminology_id;
  SdkText Value;
};

// The double comes first and sets the alignment of the whole record to 8. Number and unit end at 8
// + 202 = 210, and the six filler bytes bring that to 216, a multiple of 8, so quantities can
// follow one another without a gap. Any record that contains one is itself aligned to 8.
struct DoQuantity {
  double Magnitude;
  SdkText Unit;
  std::uint8_t filler[6];
};

// Carries the date twice, as three numbers and as a text, and nothing in the record keeps the two
// in step. The parts end at 12 + 202 = 214; two filler bytes make 216, a multiple of the 4 that
// the integers need.
struct DoDate {
  std::int32_t Day;
  std::int32_t Month;
  std::int32_t Year;
  SdkText Text;
  std::uint8_t filler[2];
};

// Has the same shape and size as DoDate, 216 bytes with the text at offset 12, but stays a
// separate type so that a time cannot be assigned to a date by mistake.
struct DoTime {
  std::int32_t Hour;
  std::int32_t Minute;
  std::int32_t Second;
  SdkText Text;
  std::uint8_t filler[2];
};

// --- Persons and providers ----------------------------------------------------------

// Answer of the identity inquiry.
struct PersonInfo {
  DoDate BirthDate;
  // Skips from the end of the date at 216 to FatherName: 216 + 218 = 434. From there on the fields
  // are texts and coded texts that follow each other directly.
  std::uint8_t filler1[218];
  SdkText FatherName;
  SdkText FirstName;
  DoCodedText Gender;
  SdkText LastName;
  SdkText NationalCode;
  DoCodedText Nationality;
};

// The common block for a provider, 2626 bytes of text alone. It is embedded in the look-up answer,
// three times in AdmissionSection and once in DispenseSection, so a field added here would shift
// all of these.
struct ProviderInfo {
  SdkText FirstName;
  SdkText FullName;
  DoIdentifier Identifier;
  SdkText LastName;
  DoCodedText Role;
  DoCodedText Specialty;
};

// Answer of the provider inquiry: the provider's fields sit after a part nobody reads.
struct ProviderLookupResult {
  std::uint8_t filler1[28284];
  ProviderInfo Provider;
};

// Part of the layout, not a tunable limit: it fixes where Count lies, at 20 * 808 = 16160. The
// same holds for the other slot constants in this header.
inline constexpr int kIdListSlots = 20;
// Answer of the active-prescription inquiries.
struct PrescriptionIdList {
  DoIdentifier Items[kIdListSlots];
  std::int32_t Count;
};

// --- Goods --------------------------------------------------------------------------

struct DrugInfo {
  DoQuantity ConsumerPrice;
  DoQuantity DistributerPrice;
  SdkText DrugGenericName;
  SdkText EnFullTradeName;
  SdkText FaFullTradeName;
  DoCodedText GTIN;
  DoCodedText IRC;
  DoIdentifier LicenseOwnerCompanyID;
  SdkText LicenseOwnerCompanyName;
  // The text before ends at 3058 + 202 = 3260, and the quantity that follows must start on a
  // multiple of 8. These four bytes take it to 3264.
  std::uint8_t filler1[4];
  DoQuantity PharmacyPrice;
  DoIdentifier ProducerCompanyID;
  SdkText ProducerCompanyName;
  std::uint8_t filler2[6];
};

struct EquipmentInfo {
  SdkText EnFullTradeName;
  SdkText FaFullTradeName;
  DoCodedText GTIN;
  DoCodedText IRC;
  DoIdentifier LicenseOwnerCompanyID;
  SdkText LicenseOwnerCompanyName;
};

// --- Insurance call-up ----------------------------------------------------------------

// One attribute of a coverage entry: its name, its value and two texts nobody reads.
struct CoverageAttribute {
  SdkText Name;
  SdkText Value;
  SdkText unread1;
  SdkText unread2;
};

// One fewer than the 20 slots of the other lists here, so a loop over attributes must pass this
// constant to ReadableCount and not borrow another. The 19 slots take 19 * 808 = 15352 bytes, from
// 1244 to 16596, and 404 bytes of filler then lead to AttributeCount at 17000.
inline constexpr int kAttributeSlots = 19;
struct CoverageEntry {
  SdkText Note;  // shown in the note memo
  // Note ends at 202, but a date begins with 32-bit integers and needs a multiple of 4, hence the
  // two bytes up to 204.
  std::uint8_t filler1[2];
  DoDate BirthDate;
  std::uint8_t filler2[204];
  DoDate BookletExpiryDate;
  std::uint8_t filler3[404];
  CoverageAttribute Attributes[kAttributeSlots];
  std::uint8_t filler4[404];
  std::int32_t AttributeCount;
  SdkText FirstName;
  DoCodedText Gender;
  SdkText PanelText;  // shown on the eligibility panel
  std::uint8_t filler5[202];
  SdkText InsuredNumber;
  std::uint8_t filler6[404];
  DoCodedText Insurer;
  DoCodedText InsuranceBox;
  SdkText LastName;
  DoCodedText MaritalStatus;
  SdkText NationalCode;
  std::uint8_t filler7[202];
  SdkText PostalCode;
  SdkText Relation;
  std::uint8_t filler8[2];
};

inline constexpr int kCoverageSlots = 20;
// Two lists are nested here, and each needs its own bound: Count against kCoverageSlots, then each
// entry's AttributeCount against kAttributeSlots. The entries take 20 * 21652 = 433040 bytes,
// which is where Count begins.
struct CallupResult {
  CoverageEntry Entries[kCoverageSlots];
  std::int32_t Count;
};

// --- Answers of the save ----------------------------------------------------------------

struct ValidationResult {
  SdkLongText ErrorCategoryCritical;
  SdkLongText ErrorCategorySource;
  SdkLongText ErrorCategoryType;
  SdkLongText ErrorDescription;
  SdkLongText ErrorMessage;
  SdkLongText ErrorSolution;
  SdkLongText MessageID;
  SdkLongText NormalizedErrorMessage;
};

// Mixes both text sizes: ErrorMessage alone is a long text, so MessageUID starts at 202 + 2002 =
// 2204. CompositionUID and PatientUID have counterparts of the same name and type in
// CompositionSection.
struct SaveResult {
  SdkText CompositionUID;
  SdkLongText ErrorMessage;
  SdkText MessageUID;
  SdkText PatientUID;
};

// --- Sections of the two prescription messages --------------------------------------------

struct FacilityInfo {
  DoIdentifier Identifier;
  std::uint8_t filler1[4848];
  SdkText Name;
  std::uint8_t filler2[606];
};

// Opens both messages at offset 0. Its size, 742120, is a multiple of 8 although the section
// itself only needs 4, and that lets DispenseSection, which holds doubles, follow directly in the
// dispensed message.
struct AdmissionSection {
  DoDate AdmissionDate;
  DoTime AdmissionTime;
  DoCodedText AdmissionType;
  std::uint8_t filler1[29498];
  ProviderInfo AdmittingPhysician;
  std::uint8_t filler2[28286];
  ProviderInfo AttendingPhysician;
  std::uint8_t filler3[2];
  DoIdentifier HealthId;
  FacilityInfo Facility;
  SdkText FileNumber;
  std::uint8_t filler4[639454];
  SdkText ReferralReason;
  std::uint8_t filler5[28286];
  ProviderInfo ReferringPhysician;
  std::uint8_t filler6[2];
};

// InsuranceUnitShare is a text, unlike the shares on the dispensed lines, which are quantities
// with a double. The section follows DispenseSection in one message and AdmissionSection in the
// other, so its offset within a message differs: 1651768 against 742120.
struct InsuranceSection {
  SdkText BookletSerial;
  DoCodedText InsuranceBox;
  std::uint8_t filler1[8];
  SdkText InsuranceUnitShare;
  std::uint8_t filler2[6];
  DoDate InsuranceExpiryDate;
  std::uint8_t filler3[16488];
  SdkText InsuredNumber;
  DoCodedText Insurer;
  DoIdentifier BookletIdentifier;
};

struct CompositionSection {
  std::uint8_t filler1[29700];
  SdkText PatientUID;
  DoIdentifier OrganizationId;
  std::uint8_t filler2[2];
  SdkText CompositionUID;
  DoIdentifier SystemId;
  std::uint8_t filler3[606];
};

// The last section of both messages. Because it needs an alignment of only 4 while the messages
// need 8, its end at 38212 bytes is what leaves four bytes to round up after it.
struct PatientSection {
  DoDate BirthDate;
  std::uint8_t filler1[5456];
  DoTime BirthTime;
  DoCodedText EducationLevel;
  SdkText FatherFirstName;
  SdkText FatherLastName;
  SdkText FirstName;
  SdkText Address;
  SdkText FullName;
  DoCodedText Gender;
  SdkText HomePhone;
  SdkText BirthCertificateNumber;
  std::uint8_t filler2[4848];
  DoCodedText Job;
  std::uint8_t filler3[202];
  SdkText LastName;
  std::uint8_t filler4[404];
  SdkText PlaceOfResidence;
  std::uint8_t filler5[4242];
  DoCodedText MaritalStatus;
  SdkText MobileNumber;
  SdkText MotherFirstName;
  SdkText MotherLastName;
  SdkText NationalCode;
  DoCodedText Nationality;
  DoIdentifier ForeignNationalId;
  std::uint8_t filler6[15352];
  std::int32_t IsForeignNational;  // 1 for a foreign national
  SdkText PostalCode;
  DoCodedText Religion;
};

// The drug dispensed in place of a line's own.
struct SubstituteLine {
  SdkText CountInPackage;
  std::uint8_t filler1[16494];
  SdkText Description;
  std::uint8_t filler2[222];
  DoCodedText NamedDrug;
  std::uint8_t filler3[202];
  DoCodedText Frequency;
  std::uint8_t filler4[2];
  DoQuantity OrganizationShare;
  DoQuantity PatientShare;
  DoCodedText Product;
  DoCodedText Route;
  DoCodedText Shape;
  std::uint8_t filler5[6];
  DoQuantity TotalPrice;
  DoQuantity Amount;
};

// Matches SubstituteLine offset for offset up to Product at 18968, then departs from it: the
// embedded substitute pushes Route to 40800, where SubstituteLine has it at 19574. Code written
// for one type therefore cannot be pointed at the other's memory. A line has room for exactly one
// substitute, held by value, so it is present as zeros even when nothing was substituted in a
// zeroed message.
struct DispensedLine {
  SdkText CountInPackage;
  std::uint8_t filler1[16494];
  SdkText Description;
  std::uint8_t filler2[222];
  DoCodedText NamedDrug;
  std::uint8_t filler3[202];
  DoCodedText Frequency;
  std::uint8_t filler4[2];
  DoQuantity OrganizationShare;
  DoQuantity PatientShare;
  DoCodedText Product;
  std::uint8_t filler5[2];
  SubstituteLine Substitute;
  DoCodedText Route;
  DoCodedText Shape;
  std::uint8_t filler6[4];
  DoQuantity TotalPrice;
  DoQuantity Amount;
};

inline constexpr int kLineSlots = 20;
// Count sits after all twenty slots, at 20 * 42448 = 848960, whatever number of lines is in use.
// The four filler bytes keep the size a multiple of 8 for the quantity that follows in
// DispenseSection.
struct DispensedLineList {
  DispensedLine Items[kLineSlots];
  std::int32_t Count;
  std::uint8_t filler[4];
};

// Who registered the dispensing.
struct RegistrarInfo {
  SdkText FirstName;
  SdkText FullName;
  DoIdentifier Identifier;
  SdkText LastName;
};

struct DispenseSection {
  DoDate DispenseDate;
  SdkText PrescriptionId;
  std::uint8_t filler1[6];
  DispensedLineList Lines;
  DoQuantity TechnicalFee;
  std::uint8_t filler2[28284];
  ProviderInfo TechnicalOfficer;
  std::uint8_t filler3[27074];
  RegistrarInfo Registrar;
  std::uint8_t filler4[2];
  SdkText PrescriptionSerial;
  std::uint8_t filler5[2];
  DoTime DispenseTime;
  std::uint8_t filler6[4];
  DoQuantity TotalAmount;
};

struct DoseInstruction {
  DoQuantity Amount;
  DoQuantity Max;
  DoCodedText Code;
  SdkText Text;
  DoCodedText Role;
  std::uint8_t filler[2];
};

inline constexpr int kInstructionSlots = 20;
// Each item carries its own list of instructions, so reading a prescription takes two bounds: the
// item count against kItemSlots and InstructionCount against kInstructionSlots. The instruction
// slots occupy 20 * 1848 = 36960 bytes, from 2648 to 39608, most of the item's 45488.
struct PrescribedItem {
  std::uint8_t filler1[808];
  SdkText Description;
  std::uint8_t filler2[6];
  DoQuantity FirstQuantity;
  std::uint8_t filler3[404];
  SdkText DrugName;
  std::uint8_t filler4[202];
  DoCodedText Frequency;
  std::uint8_t filler5[2];
  DoseInstruction Instructions[kInstructionSlots];
  std::int32_t InstructionCount;
  std::uint8_t filler6[610];
  SdkText Method;
  SdkText PatientInstruction;
  std::uint8_t filler7[404];
  SdkText Priority;
  DoCodedText Product;
  std::uint8_t filler8[808];
  DoCodedText Route;
  DoCodedText Shape;
  std::uint8_t filler9[1414];
  DoQuantity Quantity;
};

inline constexpr int kItemSlots = 20;
struct PrescribedItemList {
  PrescribedItem Items[kItemSlots];
  std::int32_t Count;
  std::uint8_t filler[4];
};

// --- The two messages ---------------------------------------------------------------------

// What the pharmacy composes, validates and saves.
struct DispensedPrescriptionMessage {
  AdmissionSection Admission;
  DispenseSection Dispense;
  InsuranceSection Insurance;
  CompositionSection Composition;
  PatientSection Patient;
  std::uint8_t filler[4];
};

// What the service returns for a health id.
struct PrescriptionMessage {
  AdmissionSection Admission;
  InsuranceSection Insurance;
  std::uint8_t filler1[204];
  DoDate ExpiryDate;
  DoDate PrescribingDate;
  DoTime PrescribingTime;
  std::uint8_t filler2[4];
  PrescribedItemList PrescribedItems;
  std::uint8_t filler3[29700];
  std::int32_t RepeatCount;
  std::uint8_t filler4[32328];
  PatientSection Patient;
};

// How many entries of a list may be read: the service's count, never below zero and
// never above the capacity the record holds.  A count above the slots is an answer the
// service should not give; the entries that fit are read and the rest ignored.
inline int ReadableCount(std::int32_t count, int capacity) {
  // Gives the loop limit directly: with a capacity of 20, a count of -1 gives 0, 7 gives 7 and 25
  // gives 20. The capacity must be the slot constant of the very array being read.
  return count < 0 ? 0 : count > capacity ? capacity : int(count);
}

// Sets every byte of a record to zero in place (assigning T{} would build a temporary
// on the stack, too large for the messages).
template <class T>
void Clear(T& record) {
  // Writing raw bytes over an object is only valid for trivially copyable types. A record that
  // gained a QString or another owning member would fail to compile here instead of having its
  // internals overwritten.
  static_assert(std::is_trivially_copyable_v<T>);
  std::memset(static_cast<void*>(&record), 0, sizeof record);
}

// --- Sizes and offsets --------------------------------------------------------------------

#define HR_AT(T, field, offset) static_assert(offsetof(T, field) == (offset), #T "." #field)
// Checks the exact size and that the type is a plain record. Standard layout is what makes
// offsetof dependable and puts the first member at offset 0, which is why first fields have no
// offset check of their own.
#define HR_RECORD(T, size)                                                      \
  static_assert(sizeof(T) == (size), #T " size");                              \
  static_assert(std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>, \
                #T " must be a plain record")

HR_RECORD(SdkText, 202);
HR_RECORD(SdkLongText, 2002);
HR_RECORD(DoIdentifier, 808);
HR_AT(DoIdentifier, ID, 202);
HR_AT(DoIdentifier, Issuer, 404);
HR_AT(DoIdentifier, Type_, 606);
HR_RECORD(DoCodedText, 606);
HR_AT(DoCodedText, Terminology_id, 202);
HR_AT(DoCodedText, Value, 404);
HR_RECORD(DoQuantity, 216);
HR_AT(DoQuantity, Unit, 8);
HR_RECORD(DoDate, 216);
HR_AT(DoDate, Month, 4);
HR_AT(DoDate, Year, 8);
HR_AT(DoDate, Text, 12);
HR_RECORD(DoTime, 216);
HR_AT(DoTime, Minute, 4);
HR_AT(DoTime, Second, 8);
HR_AT(DoTime, Text, 12);

// A lower bound and not an equality, because the last field ends at 1848 + 606 = 2454 and the
// alignment of 4 rounds the size up to 2456.
static_assert(sizeof(PersonInfo) >= 2454);
HR_AT(PersonInfo, FatherName, 434);
HR_AT(PersonInfo, FirstName, 636);
HR_AT(PersonInfo, Gender, 838);
HR_AT(PersonInfo, LastName, 1444);
HR_AT(PersonInfo, NationalCode, 1646);
HR_AT(PersonInfo, Nationality, 1848);
HR_RECORD(ProviderInfo, 2626);
HR_AT(ProviderInfo, FullName, 202);
HR_AT(ProviderInfo, Identifier, 404);
HR_AT(ProviderInfo, LastName, 1212);
HR_AT(ProviderInfo, Role, 1414);
HR_AT(ProviderInfo, Specialty, 2020);
HR_RECORD(ProviderLookupResult, 30910);
HR_AT(ProviderLookupResult, Provider, 28284);
HR_RECORD(PrescriptionIdList, 16164);
HR_AT(PrescriptionIdList, Count, 16160);

HR_RECORD(DrugInfo, 4496);
HR_AT(DrugInfo, DistributerPrice, 216);
HR_AT(DrugInfo, DrugGenericName, 432);
HR_AT(DrugInfo, EnFullTradeName, 634);
HR_AT(DrugInfo, FaFullTradeName, 836);
HR_AT(DrugInfo, GTIN, 1038);
HR_AT(DrugInfo, IRC, 1644);
HR_AT(DrugInfo, LicenseOwnerCompanyID, 2250);
HR_AT(DrugInfo, LicenseOwnerCompanyName, 3058);
HR_AT(DrugInfo, PharmacyPrice, 3264);
HR_AT(DrugInfo, ProducerCompanyID, 3480);
HR_AT(DrugInfo, ProducerCompanyName, 4288);
HR_RECORD(EquipmentInfo, 2626);
HR_AT(EquipmentInfo, FaFullTradeName, 202);
HR_AT(EquipmentInfo, GTIN, 404);
HR_AT(EquipmentInfo, IRC, 1010);
HR_AT(EquipmentInfo, LicenseOwnerCompanyID, 1616);
HR_AT(EquipmentInfo, LicenseOwnerCompanyName, 2424);

HR_RECORD(CoverageAttribute, 808);
HR_RECORD(CoverageEntry, 21652);
HR_AT(CoverageEntry, BirthDate, 204);
HR_AT(CoverageEntry, BookletExpiryDate, 624);
HR_AT(CoverageEntry, Attributes, 1244);
HR_AT(CoverageEntry, AttributeCount, 17000);
HR_AT(CoverageEntry, FirstName, 17004);
HR_AT(CoverageEntry, Gender, 17206);
HR_AT(CoverageEntry, PanelText, 17812);
HR_AT(CoverageEntry, InsuredNumber, 18216);
HR_AT(CoverageEntry, Insurer, 18822);
HR_AT(CoverageEntry, InsuranceBox, 19428);
HR_AT(CoverageEntry, LastName, 20034);
HR_AT(CoverageEntry, MaritalStatus, 20236);
HR_AT(CoverageEntry, NationalCode, 20842);
HR_AT(CoverageEntry, PostalCode, 21246);
HR_AT(CoverageEntry, Relation, 21448);
HR_RECORD(CallupResult, 433044);
HR_AT(CallupResult, Count, 433040);

HR_RECORD(ValidationResult, 16016);
HR_AT(ValidationResult, ErrorCategorySource, 2002);
HR_AT(ValidationResult, ErrorCategoryType, 4004);
HR_AT(ValidationResult, ErrorDescription, 6006);
HR_AT(ValidationResult, ErrorMessage, 8008);
HR_AT(ValidationResult, ErrorSolution, 10010);
HR_AT(ValidationResult, MessageID, 12012);
HR_AT(ValidationResult, NormalizedErrorMessage, 14014);
HR_RECORD(SaveResult, 2608);
HR_AT(SaveResult, ErrorMessage, 202);
HR_AT(SaveResult, MessageUID, 2204);
HR_AT(SaveResult, PatientUID, 2406);

HR_RECORD(FacilityInfo, 6464);
HR_AT(FacilityInfo, Name, 5656);
HR_RECORD(AdmissionSection, 742120);
HR_AT(AdmissionSection, AdmissionTime, 216);
HR_AT(AdmissionSection, AdmissionType, 432);
HR_AT(AdmissionSection, AdmittingPhysician, 30536);
HR_AT(AdmissionSection, AttendingPhysician, 61448);
HR_AT(AdmissionSection, HealthId, 64076);
HR_AT(AdmissionSection, Facility, 64884);
HR_AT(AdmissionSection, FileNumber, 71348);
HR_AT(AdmissionSection, ReferralReason, 711004);
HR_AT(AdmissionSection, ReferringPhysician, 739492);
HR_RECORD(RegistrarInfo, 1414);
HR_AT(RegistrarInfo, FullName, 202);
HR_AT(RegistrarInfo, Identifier, 404);
HR_AT(RegistrarInfo, LastName, 1212);
HR_RECORD(DispenseSection, 909648);
HR_AT(DispenseSection, PrescriptionId, 216);
HR_AT(DispenseSection, Lines, 424);
HR_AT(DispenseSection, TechnicalFee, 849392);
HR_AT(DispenseSection, TechnicalOfficer, 877892);
HR_AT(DispenseSection, Registrar, 907592);
HR_AT(DispenseSection, PrescriptionSerial, 909008);
HR_AT(DispenseSection, DispenseTime, 909212);
HR_AT(DispenseSection, TotalAmount, 909432);
HR_RECORD(InsuranceSection, 19344);
HR_AT(InsuranceSection, InsuranceBox, 202);
HR_AT(InsuranceSection, InsuranceUnitShare, 816);
HR_AT(InsuranceSection, InsuranceExpiryDate, 1024);
HR_AT(InsuranceSection, InsuredNumber, 17728);
HR_AT(InsuranceSection, Insurer, 17930);
HR_AT(InsuranceSection, BookletIdentifier, 18536);
HR_RECORD(CompositionSection, 32328);
HR_AT(CompositionSection, PatientUID, 29700);
HR_AT(CompositionSection, OrganizationId, 29902);
HR_AT(CompositionSection, CompositionUID, 30712);
HR_AT(CompositionSection, SystemId, 30914);
HR_RECORD(PatientSection, 38212);
HR_AT(PatientSection, BirthTime, 5672);
HR_AT(PatientSection, EducationLevel, 5888);
HR_AT(PatientSection, FatherFirstName, 6494);
HR_AT(PatientSection, FatherLastName, 6696);
HR_AT(PatientSection, FirstName, 6898);
HR_AT(PatientSection, Address, 7100);
HR_AT(PatientSection, FullName, 7302);
HR_AT(PatientSection, Gender, 7504);
HR_AT(PatientSection, HomePhone, 8110);
HR_AT(PatientSection, BirthCertificateNumber, 8312);
HR_AT(PatientSection, Job, 13362);
HR_AT(PatientSection, LastName, 14170);
HR_AT(PatientSection, PlaceOfResidence, 14776);
HR_AT(PatientSection, MaritalStatus, 19220);
HR_AT(PatientSection, MobileNumber, 19826);
HR_AT(PatientSection, MotherFirstName, 20028);
HR_AT(PatientSection, MotherLastName, 20230);
HR_AT(PatientSection, NationalCode, 20432);
HR_AT(PatientSection, Nationality, 20634);
HR_AT(PatientSection, ForeignNationalId, 21240);
HR_AT(PatientSection, IsForeignNational, 37400);
HR_AT(PatientSection, PostalCode, 37404);
HR_AT(PatientSection, Religion, 37606);

HR_RECORD(SubstituteLine, 21224);
HR_AT(SubstituteLine, Description, 16696);
HR_AT(SubstituteLine, NamedDrug, 17120);
HR_AT(SubstituteLine, Frequency, 17928);
HR_AT(SubstituteLine, OrganizationShare, 18536);
HR_AT(SubstituteLine, PatientShare, 18752);
HR_AT(SubstituteLine, Product, 18968);
HR_AT(SubstituteLine, Route, 19574);
HR_AT(SubstituteLine, Shape, 20180);
HR_AT(SubstituteLine, TotalPrice, 20792);
HR_AT(SubstituteLine, Amount, 21008);
HR_RECORD(DispensedLine, 42448);
HR_AT(DispensedLine, Description, 16696);
HR_AT(DispensedLine, NamedDrug, 17120);
HR_AT(DispensedLine, Frequency, 17928);
HR_AT(DispensedLine, OrganizationShare, 18536);
HR_AT(DispensedLine, PatientShare, 18752);
HR_AT(DispensedLine, Product, 18968);
HR_AT(DispensedLine, Substitute, 19576);
HR_AT(DispensedLine, Route, 40800);
HR_AT(DispensedLine, Shape, 41406);
HR_AT(DispensedLine, TotalPrice, 42016);
HR_AT(DispensedLine, Amount, 42232);
HR_RECORD(DispensedLineList, 848968);
HR_AT(DispensedLineList, Count, 848960);

HR_RECORD(DoseInstruction, 1848);
HR_AT(DoseInstruction, Max, 216);
HR_AT(DoseInstruction, Code, 432);
HR_AT(DoseInstruction, Text, 1038);
HR_AT(DoseInstruction, Role, 1240);
HR_RECORD(PrescribedItem, 45488);
HR_AT(PrescribedItem, Description, 808);
HR_AT(PrescribedItem, FirstQuantity, 1016);
HR_AT(PrescribedItem, DrugName, 1636);
HR_AT(PrescribedItem, Frequency, 2040);
HR_AT(PrescribedItem, Instructions, 2648);
HR_AT(PrescribedItem, InstructionCount, 39608);
HR_AT(PrescribedItem, Method, 40222);
HR_AT(PrescribedItem, PatientInstruction, 40424);
HR_AT(PrescribedItem, Priority, 41030);
HR_AT(PrescribedItem, Product, 41232);
HR_AT(PrescribedItem, Route, 42646);
HR_AT(PrescribedItem, Shape, 43252);
HR_AT(PrescribedItem, Quantity, 45272);
HR_RECORD(PrescribedItemList, 909768);
HR_AT(PrescribedItemList, Count, 909760);

HR_RECORD(DispensedPrescriptionMessage, 1741656);
HR_AT(DispensedPrescriptionMessage, Dispense, 742120);
HR_AT(DispensedPrescriptionMessage, Insurance, 1651768);
HR_AT(DispensedPrescriptionMessage, Composition, 1671112);
HR_AT(DispensedPrescriptionMessage, Patient, 1703440);
// The five sections end here; four zero bytes round the record up to its alignment.
static_assert(offsetof(DispensedPrescriptionMessage, Patient) + sizeof(PatientSection) == 1741652);

// The patient section ends at 1734120 + 38212 = 1772332, which is not a multiple of 8, so the
// compiler adds tail bytes that have no explicit filler here. The bound covers the fields
// themselves, and the plain-record check is written out because HR_RECORD would demand an exact
// size.
static_assert(sizeof(PrescriptionMessage) >= 1772332);
static_assert(std::is_standard_layout_v<PrescriptionMessage> && std::is_trivially_copyable_v<PrescriptionMessage>);
HR_AT(PrescriptionMessage, Insurance, 742120);
HR_AT(PrescriptionMessage, ExpiryDate, 761668);
HR_AT(PrescriptionMessage, PrescribingDate, 761884);
HR_AT(PrescriptionMessage, PrescribingTime, 762100);
HR_AT(PrescriptionMessage, PrescribedItems, 762320);
HR_AT(PrescriptionMessage, RepeatCount, 1701788);
HR_AT(PrescriptionMessage, Patient, 1734120);

#undef HR_AT
#undef HR_RECORD

}  // namespace eprescription::healthrecord
