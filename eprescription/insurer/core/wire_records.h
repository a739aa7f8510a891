#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "eprescription/insurer/core/records.h"

// The health insurer's records as its client library lays them out in memory: a 32-bit
// little-endian process, every field on its natural alignment (8 for a 64-bit integer or
// a double, 4 for a 32-bit integer or a text, 1 for a flag), every gap an explicit
// filler, so that each record has exactly the size and offsets the library expects; the
// static_asserts below hold them.  A text is a four-byte handle of a wide string the
// system allocates (0 is the empty text); TextStore stands for that allocator here.
// Lists are a count followed by a fixed number of slots: the capacities are part of the
// layout, and a reader never reads past them, whatever the count says.
//
// The program itself works on the records of records.h; ToWire and FromWire move the
// process-wide records (header, token, sessions, physicians) across, and FreeTexts
// releases every handle of a record received once it has been copied.  The large records
// (the fetched prescription is 809,640 bytes) never live on the stack: std::make_unique.
namespace eprescription::insurer::wire {

using Text = std::uint32_t;  // a handle; 0 is the empty text
using Flag = std::uint8_t;   // 0 false, 1 true

struct THeader {
  std::int32_t TerminalId;
  Text Token;
  Text ClientIP;
  Text ClientInfo;
};

struct TToken {
  Text Token;
  std::uint8_t TokenSpare[4];  // not read
  Text TokenNote;
};

struct TLicence {
  Text name;
  Text noMedicalSystem;
};

struct TUserSession {
  Text sessionId;
  Text accessNodes;
  // Bytes 8 to 103 are one group in the library's definition.
  std::int64_t GLN;
  std::int64_t HIX;
  Text LATITUDE;
  Text LONGITUDE;
  std::int64_t Asnad_ID;
  Text Partner_Rank_FirstHalfYear96;
  Text siamCode;
  Text HDK_HasGenerateSamadCode;
  Text HDK_TwoStepVerification;
  Text HDK_IsOrderChangeable;
  Text HasOwnershipPart;
  std::int32_t RECIEPT_NO_DAYS;
  Text Partner_Contract_Template_File;
  std::int32_t RECIEPT_NO_DAYS_2;
  Text Prescription_Acce_Ex_Duration;
  Text HDK_PartnerType;
  Text Partner_Finance_Code;
  std::int32_t SANAPartnerType;
  Text HDK_ServiceBlackList;
  Text HDK_OrderPartnerBlackList;
  std::uint8_t filler1[4];
  std::int64_t userId;
  std::int32_t contractingPartyLicenseCount;
  TLicence contractingPartyLicense[kMaxLicences];
  Text cellPhone;
  Text fullName;
  Text gender;
  Text partnerName;
  Text partnerNN;
  std::int32_t partnerId;
  std::int32_t cPartyId;
  Text istwoStep;
  std::uint8_t filler2[4];
};

struct TCitizenSession {
  Text sessionId;
  Text coverage;
  std::int32_t spareNumber;  // not read
  std::int32_t age;
  Text spareText1;  // not read
  std::int32_t householdCount;
  Text gender;
  Text address;
  Text lastName;
  Text spareText2;  // not read
  Text firstName;
  Text spareText3;  // not read
  Text insuranceFund;
  Text spareText4;  // not read
  Text relation;
  Text headName;
  Text headNationalCode;
  Text postalCode;
  Text spareText5;  // not read
  Text bookletValidity;
  Text issuingInsurer;
  std::int32_t fundId;
  Text referral;
  Text spareText6;  // not read
  Text phone;
  Text specialDisease;
  Text message;
};

struct TPartner {
  Text name;
  Text lastName;
  Text cellphoneNumber;
  Text partnerType;
  Text contractPartyType;
  Text address;
  Text licenseType;
  std::int32_t nomedicalSystem;
  std::int32_t partnerContractingPartyId;
  Text partnerNote;  // not read
};

struct TPartnerInfo {
  std::int32_t Count;
  TPartner Info[kMaxPartners];
};

// An earlier delivery of a prescribed line.
struct TSubscriptionDelivered {
  std::int32_t id;
  Text description;
  std::int32_t serviceId;
  std::uint8_t filler1[4];
  double numberOfDelivered;
  Text serviceDescription;
  Text serviceFullName;
  Text serviceInterfaceName;
  Text serviceGenericCode;
  Text serviceNationalNumber;
  Text serviceShortName;
  Text shape;
  std::int32_t ihioBasePrice;
  Text consumption;
  std::uint8_t filler2[4];
  double numberOfPeriod;
  Text delivery;
  Text deliverDate;
};

// A prescribed line.
struct TSubscriptionInfo {
  Text description;
  std::uint8_t filler1[4];
  double numberOfRequest;
  Text serviceDescription;
  Text serviceFullName;
  Text serviceInterfaceName;
  Text serviceGenericCode;
  Text serviceNationalNumber;
  Text shape;
  std::int32_t combinationId;
  Text serviceShortName;
  std::int32_t countOfReference;
  std::int32_t typeId;
  std::int32_t ihioBasePrice;
  Text consumption;
  Text consumptionAmount;
  Text consumptionNote;  // not read
  double numberOfPeriod;
  Text status;
  Text checkCode;
  std::int32_t subscriptionDeliveredInfosCount;
  std::uint8_t filler2[4];
  TSubscriptionDelivered subscriptionDeliveredInfos[kMaxDeliveries];
};

struct TFetchPrescriptionInfoByPrintCodeResult {
  Text creationDate;
  Text partnerName;
  Text partnerPhone;
  Text contractPartyName;
  std::int32_t noMedicalSystem;
  Text licenseName;
  Text samadCode;
  std::int32_t typeId;
  std::int32_t subscriptionInfosCount;
  std::uint8_t filler1[4];
  TSubscriptionInfo subscriptionInfos[kMaxLines];
};

struct TCheckSubscriptionDeliver {
  Text printCode;
  std::int32_t count;
  Text nationalNumber;
  Text serviceType;
  Text description;
  Text consumption;
  Text consumptionAmount;
  std::uint8_t filler1[4];
  double numberOfPeriod;
  std::int32_t combinationId;
  Flag isFree;
  std::uint8_t filler2[3];
  Text checkCode;
  std::int32_t lineCount;
  Text previousCheckCodes[kMaxTexts];
};

struct TPriceInfo {
  struct Calculated {
    std::int32_t total;
    std::int32_t orgAmount;
    std::int32_t yaranehPart;
    std::int32_t sisadDahPart;
    std::int32_t totalSubsidy;
    std::int32_t otherAmount;
    std::int32_t insuredAmount;
    std::int32_t lastPrice;
    std::int32_t kFaniOrgAmount;
    std::int32_t KHerfeyieOrgAmount;
    std::int32_t KBihooshiOrgAmount;
  } calculated;
  std::uint8_t filler1[4];
  struct TariffInfo {
    std::int32_t yaranehPart;
    std::int32_t basePrice;
    double maxCoveredCount;
    std::int32_t ihioBasePrice;
    std::int32_t orgShare;
    std::int32_t sisadDahPart;
    std::int32_t subsidy;
    Text serviceNN;
    Text hasHash;
    Text Ownershiptype;
    Text zaribKFani;
    Text zaribKHerfeyie;
    Text zaribKBihooshi;
    std::int32_t Ownership;
    std::int32_t kHerfeyie;
    std::int32_t kFani;
    std::int32_t kBihooshi;
    std::int32_t kIHIOHerfeyie;
    std::int32_t kIHIOFani;
    std::int32_t kIHIOBihooshi;
    std::uint8_t filler[4];
  } tariffInfo;
  std::int32_t resultCode;
  Text resultMessage;
  double maxCoveredCount;
};

struct TSnackMessage {
  Text _text;
  Text _type;
};

struct TCheckSubscriptionDeliverResult {
  Text checkCode;
  Text hasContract;
  Flag isAllowed;
  Flag shouldSendToEsalat;
  std::uint8_t filler1[6];
  double maxCoveredCount;
  TPriceInfo priceInfo;
  std::int32_t snackMessageCount;
  TSnackMessage snackMessage[kMaxMessages];
  std::uint8_t filler2[4];
};

struct TCheckSubscriptionDeliverPriceResult {
  Flag isAllowed;
  std::uint8_t filler1[3];
  Text hasContract;
  Flag shouldSendToEsalat;
  std::uint8_t filler2[3];
  Text message;
  Text checkCode;
  std::uint8_t filler3[4];
  double maxCoveredCount;
  TPriceInfo priceInfo;
};

struct TPackCode {
  Text uniqueCode;
  std::int32_t count;
};

struct TDeliverLine {
  Text checkCode;
  std::int32_t codesCount;
  TPackCode codes[kMaxPackCodes];
};

struct TDeliverPrescriptionByPrintCode {
  std::int32_t Count;
  TDeliverLine Info[kMaxLines];
};

struct TDeliverPrescriptionByPrintCodeResult {
  std::int32_t sequenceNumber;
  Text checkCode;
  std::int32_t snackMessageCount;
  TSnackMessage snackMessage[kMaxMessages];
};

// --- The layout, held -----------------------------------------------------------------

static_assert(sizeof(Text) == 4 && sizeof(Flag) == 1 && sizeof(double) == 8 && alignof(double) == 8 &&
              alignof(std::int64_t) == 8);

static_assert(sizeof(THeader) == 16 && offsetof(THeader, ClientInfo) == 12);
static_assert(sizeof(TToken) == 12 && offsetof(TToken, TokenSpare) == 4 && offsetof(TToken, TokenNote) == 8);

static_assert(sizeof(TUserSession) == 232);
static_assert(offsetof(TUserSession, GLN) == 8 && offsetof(TUserSession, Asnad_ID) == 32 &&
              offsetof(TUserSession, RECIEPT_NO_DAYS) == 64 && offsetof(TUserSession, RECIEPT_NO_DAYS_2) == 72 &&
              offsetof(TUserSession, SANAPartnerType) == 88 && offsetof(TUserSession, HDK_OrderPartnerBlackList) == 96 &&
              offsetof(TUserSession, userId) == 104 && offsetof(TUserSession, contractingPartyLicenseCount) == 112 &&
              offsetof(TUserSession, contractingPartyLicense) == 116 && offsetof(TUserSession, cellPhone) == 196 &&
              offsetof(TUserSession, partnerId) == 216 && offsetof(TUserSession, istwoStep) == 224);
static_assert(sizeof(TUserSession::contractingPartyLicense) == 10 * 8);

static_assert(sizeof(TCitizenSession) == 108);
static_assert(offsetof(TCitizenSession, spareNumber) == 8 && offsetof(TCitizenSession, spareText1) == 16 &&
              offsetof(TCitizenSession, spareText2) == 36 && offsetof(TCitizenSession, spareText3) == 44 &&
              offsetof(TCitizenSession, spareText4) == 52 && offsetof(TCitizenSession, spareText5) == 72 &&
              offsetof(TCitizenSession, bookletValidity) == 76 && offsetof(TCitizenSession, fundId) == 84 &&
              offsetof(TCitizenSession, spareText6) == 92 && offsetof(TCitizenSession, message) == 104);

static_assert(sizeof(TPartner) == 40 && offsetof(TPartner, nomedicalSystem) == 28 &&
              offsetof(TPartner, partnerNote) == 36);
static_assert(sizeof(TPartnerInfo) == 4044 && std::size(TPartnerInfo{}.Info) == 101);

static_assert(sizeof(TSubscriptionDelivered) == 80 && offsetof(TSubscriptionDelivered, numberOfDelivered) == 16 &&
              offsetof(TSubscriptionDelivered, ihioBasePrice) == 52 && offsetof(TSubscriptionDelivered, consumption) == 56 &&
              offsetof(TSubscriptionDelivered, numberOfPeriod) == 64 && offsetof(TSubscriptionDelivered, deliverDate) == 76);
static_assert(sizeof(TSubscriptionInfo) == 8096 && offsetof(TSubscriptionInfo, numberOfRequest) == 8 &&
              offsetof(TSubscriptionInfo, combinationId) == 40 && offsetof(TSubscriptionInfo, ihioBasePrice) == 56 &&
              offsetof(TSubscriptionInfo, consumptionNote) == 68 && offsetof(TSubscriptionInfo, numberOfPeriod) == 72 &&
              offsetof(TSubscriptionInfo, checkCode) == 84 &&
              offsetof(TSubscriptionInfo, subscriptionDeliveredInfosCount) == 88 &&
              offsetof(TSubscriptionInfo, subscriptionDeliveredInfos) == 96);
static_assert(sizeof(TFetchPrescriptionInfoByPrintCodeResult) == 809640 &&
              offsetof(TFetchPrescriptionInfoByPrintCodeResult, typeId) == 28 &&
              offsetof(TFetchPrescriptionInfoByPrintCodeResult, subscriptionInfosCount) == 32 &&
              offsetof(TFetchPrescriptionInfoByPrintCodeResult, subscriptionInfos) == 40);

static_assert(sizeof(TCheckSubscriptionDeliver) == 456 && offsetof(TCheckSubscriptionDeliver, numberOfPeriod) == 32 &&
              offsetof(TCheckSubscriptionDeliver, isFree) == 44 && offsetof(TCheckSubscriptionDeliver, checkCode) == 48 &&
              offsetof(TCheckSubscriptionDeliver, previousCheckCodes) == 56);

static_assert(sizeof(TPriceInfo::Calculated) == 44 && sizeof(TPriceInfo::TariffInfo) == 88);
static_assert(sizeof(TPriceInfo) == 152 && offsetof(TPriceInfo, tariffInfo) == 48 &&
              offsetof(TPriceInfo, tariffInfo) + offsetof(TPriceInfo::TariffInfo, maxCoveredCount) == 56 &&
              offsetof(TPriceInfo, tariffInfo) + offsetof(TPriceInfo::TariffInfo, serviceNN) == 80 &&
              offsetof(TPriceInfo, tariffInfo) + offsetof(TPriceInfo::TariffInfo, kIHIOBihooshi) == 128 &&
              offsetof(TPriceInfo, resultCode) == 136 && offsetof(TPriceInfo, maxCoveredCount) == 144);

static_assert(sizeof(TCheckSubscriptionDeliverResult) == 984 &&
              offsetof(TCheckSubscriptionDeliverResult, shouldSendToEsalat) == 9 &&
              offsetof(TCheckSubscriptionDeliverResult, maxCoveredCount) == 16 &&
              offsetof(TCheckSubscriptionDeliverResult, priceInfo) == 24 &&
              offsetof(TCheckSubscriptionDeliverResult, snackMessageCount) == 176 &&
              offsetof(TCheckSubscriptionDeliverResult, snackMessage) == 180);
static_assert(sizeof(TCheckSubscriptionDeliverPriceResult) == 184 &&
              offsetof(TCheckSubscriptionDeliverPriceResult, shouldSendToEsalat) == 8 &&
              offsetof(TCheckSubscriptionDeliverPriceResult, checkCode) == 16 &&
              offsetof(TCheckSubscriptionDeliverPriceResult, maxCoveredCount) == 24 &&
              offsetof(TCheckSubscriptionDeliverPriceResult, priceInfo) == 32);

static_assert(sizeof(TDeliverLine) == 808 && offsetof(TDeliverLine, codes) == 8);
static_assert(sizeof(TDeliverPrescriptionByPrintCode) == 80804);
static_assert(sizeof(TDeliverPrescriptionByPrintCodeResult) == 812 &&
              offsetof(TDeliverPrescriptionByPrintCodeResult, snackMessage) == 12);

// --- Texts ------------------------------------------------------------------------------

// The strings behind the handles: each text put gets a handle of its own (the empty text
// none), each handle is freed once.
class TextStore {
 public:
  Text put(const QString& text);
  QString get(Text handle) const;  // empty for 0 or a handle freed
  void free(Text& handle);         // and the handle becomes 0
  int held() const { return int(texts_.size()); }

 private:
  std::unordered_map<Text, QString> texts_;
  Text next_ = 1;
};

// The process-wide records across the layout.  ToWire puts every text; FromWire copies
// them (the received record keeps its handles, for FreeTexts) and reads no list entry
// past the smaller of its count and its capacity.
THeader ToWire(const insurer::THeader& h, TextStore& texts);
insurer::THeader FromWire(const THeader& w, const TextStore& texts);
void FreeTexts(THeader& w, TextStore& texts);

TToken ToWire(const insurer::TToken& t, TextStore& texts);
insurer::TToken FromWire(const TToken& w, const TextStore& texts);
void FreeTexts(TToken& w, TextStore& texts);

TUserSession ToWire(const insurer::TUserSession& u, TextStore& texts);
insurer::TUserSession FromWire(const TUserSession& w, const TextStore& texts);
void FreeTexts(TUserSession& w, TextStore& texts);

TCitizenSession ToWire(const insurer::TCitizenSession& c, TextStore& texts);
insurer::TCitizenSession FromWire(const TCitizenSession& w, const TextStore& texts);
void FreeTexts(TCitizenSession& w, TextStore& texts);

// Into a record the caller made (value-initialised); the partners past the capacity are
// not written.
void ToWire(const insurer::TPartnerInfo& p, TextStore& texts, TPartnerInfo& out);
insurer::TPartnerInfo FromWire(const TPartnerInfo& w, const TextStore& texts);
void FreeTexts(TPartnerInfo& w, TextStore& texts);

}  // namespace eprescription::insurer::wire
