#pragma once
#include <QString>
#include <algorithm>
#include <vector>

// The records the social-security insurer's prescription service exchanges, field by
// field in the service's order.  Every field is a text (amounts and flags too, written
// with "." as the decimal mark; flags "0" or "1"); an array is a count followed by at
// most a fixed number of entries.  The names are the service's own.
namespace eprescription::social_security {

// The array sizes of the interface.
inline constexpr int kMaxHeads = 100;
inline constexpr int kMaxLines = 100;
inline constexpr int kMaxBarcodes = 100;
inline constexpr int kMaxProblems = 100;
inline constexpr int kMaxCodeListEntries = 501;
inline constexpr int kMaxDrugListEntries = 5370;

// A count and its array.  Entries past the array's size are never written nor read:
// an answer is read up to the smaller of its count and the entries it holds.
template <class T, int Limit>
struct Bounded {
  static constexpr int kLimit = Limit;
  int Count = 0;
  std::vector<T> Items;

  // Appends an entry and counts it; false (nothing added) when the array is full.
  bool append(T entry) {
    if (int(Items.size()) >= Limit) return false;
    Items.push_back(std::move(entry));
    Count = int(Items.size());
    return true;
  }
  // How many entries a reader may take.
  int readable() const { return std::clamp(Count, 0, std::min<int>(Limit, int(Items.size()))); }
  const T& operator[](int i) const { return Items[size_t(i)]; }
};

struct TTokenIN {
  QString username, Password, SoftwareClientID, SoftwareClientSecret;
};

struct TTokenOut {
  QString Token;
};

struct TPrescHead {
  QString HeadEprscId, prescDate, docId, docSpec, doctorFirstName, doctorLastName, doctorFullName, patientFirstName,
      patientLastName, custName, IsSpecialPatient, comments, RegStatus;
};

struct TGetHeadPrescsOut {
  Bounded<TPrescHead, kMaxHeads> Heads;
};

// The first thirteen fields of a drug, as paper prescriptions and the drug list give it.
struct TDrugInfoShort {
  QString DrugCode, DrugName, DrugForm, RequestedCount, MaxDrugPrice, PhaDrugPrice, InsuranceStatus,
      IsInDoctorSpecialty, RequiresBarcodeInquiry, NeededToHaveFile, HospitalDrug, MaxAge, MaxCount;
};

struct TDrugInfo : TDrugInfoShort {
  QString OtpNeeded, GovsubsidyPrice;
};

struct TPrescDetail {
  QString HeadId;
  TDrugInfo DrugInfo;
  QString TotalNumber, AvailableCount, DrugInstruction;
};

struct TGetDetailsOfPrescOut {
  Bounded<TPrescDetail, kMaxLines> Items;
};

struct TPostPrescIN {
  QString HeadEprscId;
  Bounded<TDrugInfo, kMaxLines> Items;
  QString OtpCode;
  QString Extra;  // sent empty
  Bounded<QString, kMaxBarcodes> Barcodes;  // each an Identifier
};

struct TPostPrescItem {
  QString DrugCode, UnitPhaItemPrice, UnitItemPrice, RequestedCount, Franshiz, ItemIsnotePatient, ItemsubsidyPrice,
      Withoutfranshiz, SumIsnotePatient;
};

struct TPostPrescOut {
  QString RequestId, RequestPrice, Regdate, PhaRequestPrice, IsNotePatient, CustServiceType, CustServiceName,
      TemporarySubmittingCode;
  Bounded<TPostPrescItem, kMaxLines> Items;
};

struct TInquiryBarcodeIN {
  QString DrugCode, BarcodeCount, Identifier;
  QString HeadEprscId;
};

struct TNonElectronicItem {
  QString DrugCode, SrvQty, TimesAday, Dose, Repeat, DrugInstId;
};

struct TPostNonElectronicPrescIN {
  QString NationalCode, CouncilNumber, Mobile, BookletSerial, PrescriptionDate;
  Bounded<TNonElectronicItem, kMaxLines> Items;
};

struct TNonElectronicAnswer {
  QString HeadId;
  TDrugInfoShort DrugInfo;
  QString TotalNumber, AvailableCount, DrugInstruction;
};

struct TPostNonElectronicPrescOut {
  Bounded<TNonElectronicAnswer, kMaxLines> Items;
};

struct TCodeDesc {
  QString Code, Desc;
};

struct TGetDrugInstructionOut {
  Bounded<TCodeDesc, kMaxCodeListEntries> Items;
};
struct TGetDrugAmountOut {
  Bounded<TCodeDesc, kMaxCodeListEntries> Items;
};
struct TGetDrugListOut {
  Bounded<TDrugInfoShort, kMaxDrugListEntries> Items;
};

struct TPatientProblem {
  QString Code, problemType, section, description, technicalInfo;
};

struct TPatientIdentity {
  QString firstName, lastName, birthDate, trackingCode, hasHealthDeserve;
};

struct TPatientInfoOut {
  QString status, statusDesc;
  Bounded<TPatientProblem, kMaxProblems> Problems;
  TPatientIdentity Patient;
};

}  // namespace eprescription::social_security
