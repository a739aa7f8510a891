#pragma once
#include <QString>
#include <algorithm>
#include <vector>

// The records the health insurer's prescription service exchanges, field by field under
// the service's own names.  Lists have a fixed capacity: a count followed by at most that
// many entries; a reader never looks past the smaller of the count and the entries held.
namespace eprescription::insurer {

// The capacities of the interface.
inline constexpr int kMaxLicences = 10;
inline constexpr int kMaxLines = 100;        // prescription lines, and lines of a delivery
inline constexpr int kMaxDeliveries = 100;   // earlier deliveries of one line
inline constexpr int kMaxPartners = 101;     // physicians of one search
inline constexpr int kMaxMessages = 100;
inline constexpr int kMaxTexts = 100;        // check codes sent with a check
inline constexpr int kMaxPackCodes = 100;    // authenticity codes of one delivered line
inline constexpr int kMaxProducts = 100;     // products of one search

template <class T, int Limit>
struct Bounded {
  static constexpr int kLimit = Limit;
  int count = 0;
  std::vector<T> items;

  // Appends an entry and counts it; false (nothing added) when the list is full.
  bool append(T entry) {
    if (int(items.size()) >= Limit) return false;
    items.push_back(std::move(entry));
    count = int(items.size());
    return true;
  }
  int readable() const { return std::clamp(count, 0, std::min<int>(Limit, int(items.size()))); }
  const T& operator[](int i) const { return items[size_t(i)]; }
  T& operator[](int i) { return items[size_t(i)]; }
};

// The first argument of every operation after the token fetch.
struct THeader {
  int TerminalId = 0;
  QString Token, ClientIP, ClientInfo;
};

struct TToken {
  QString Token;
  quint32 TokenSpare = 0;  // four bytes the program does not read
  QString TokenNote;
};

struct TLicence {
  QString name, noMedicalSystem;
};

struct TUserSession {
  QString sessionId, accessNodes;
  qint64 GLN = 0, HIX = 0;
  QString LATITUDE, LONGITUDE;
  qint64 Asnad_ID = 0;
  QString Partner_Rank_FirstHalfYear96, siamCode, HDK_HasGenerateSamadCode, HDK_TwoStepVerification,
      HDK_IsOrderChangeable, HasOwnershipPart;
  int RECIEPT_NO_DAYS = 0;
  QString Partner_Contract_Template_File;
  int RECIEPT_NO_DAYS_2 = 0;  // shown under the same label as the first
  QString Prescription_Acce_Ex_Duration, HDK_PartnerType, Partner_Finance_Code;
  int SANAPartnerType = 0;
  QString HDK_ServiceBlackList, HDK_OrderPartnerBlackList;
  qint64 userId = 0;
  Bounded<TLicence, kMaxLicences> contractingPartyLicense;
  QString cellPhone, fullName, gender, partnerName, partnerNN;
  int partnerId = 0, cPartyId = 0;
  QString istwoStep;
};

// The spare fields are carried, never read.
struct TCitizenSession {
  QString sessionId, coverage;
  int spareNumber = 0;
  int age = 0;
  QString spareText1;
  int householdCount = 0;
  QString gender, address, lastName, spareText2, firstName, spareText3, insuranceFund, spareText4, relation, headName,
      headNationalCode, postalCode, spareText5, bookletValidity, issuingInsurer;
  int fundId = 0;
  QString referral, spareText6, phone, specialDisease, message;
};

struct TPartner {
  QString name, lastName, cellphoneNumber, partnerType, contractPartyType, address, licenseType;
  int nomedicalSystem = 0;
  int partnerContractingPartyId = 0;
  QString partnerNote;  // not read
};

struct TPartnerInfo {
  Bounded<TPartner, kMaxPartners> partners;
};

// An earlier delivery of a prescribed line (shown only).
struct TSubscriptionDelivered {
  int id = 0;
  QString description;
  int serviceId = 0;
  double numberOfDelivered = 0;
  QString serviceDescription, serviceFullName, serviceInterfaceName, serviceGenericCode, serviceNationalNumber,
      serviceShortName, shape;
  int ihioBasePrice = 0;
  QString consumption;
  double numberOfPeriod = 0;
  QString delivery, deliverDate;
};

// A prescribed line.
struct TSubscriptionInfo {
  QString description;
  double numberOfRequest = 0;
  QString serviceDescription, serviceFullName, serviceInterfaceName, serviceGenericCode, serviceNationalNumber, shape;
  int combinationId = 0;
  QString serviceShortName;
  int countOfReference = 0;
  int typeId = 0;
  int ihioBasePrice = 0;  // rials
  QString consumption, consumptionAmount;
  QString consumptionNote;  // not read
  double numberOfPeriod = 0;
  QString status, checkCode;
  Bounded<TSubscriptionDelivered, kMaxDeliveries> subscriptionDeliveredInfos;
};

struct TFetchPrescriptionInfoByPrintCodeResult {
  QString creationDate, partnerName, partnerPhone, contractPartyName;
  int noMedicalSystem = 0;
  QString licenseName, samadCode;
  int typeId = 0;
  Bounded<TSubscriptionInfo, kMaxLines> subscriptionInfos;
};

// The request of a delivery check of one line.
struct TCheckSubscriptionDeliver {
  QString printCode;
  int count = 0;
  QString nationalNumber;
  QString serviceType = QStringLiteral("drug");
  QString description, consumption, consumptionAmount;
  double numberOfPeriod = 0;
  int combinationId = 0;
  bool isFree = false;
  QString checkCode;
  int lineCount = 0;
  Bounded<QString, kMaxTexts> previousCheckCodes;
};

struct TSnackMessage {
  QString _text, _type;
};

// Amounts in rials.
struct TPriceInfo {
  struct Calculated {
    int total = 0, orgAmount = 0, yaranehPart = 0, sisadDahPart = 0, totalSubsidy = 0, otherAmount = 0,
        insuredAmount = 0, lastPrice = 0, kFaniOrgAmount = 0, KHerfeyieOrgAmount = 0, KBihooshiOrgAmount = 0;
  } calculated;
  struct TariffInfo {
    int yaranehPart = 0, basePrice = 0;
    double maxCoveredCount = 0;
    int ihioBasePrice = 0, orgShare = 0, sisadDahPart = 0, subsidy = 0;
    QString serviceNN, hasHash, Ownershiptype, zaribKFani, zaribKHerfeyie, zaribKBihooshi;
    int Ownership = 0, kHerfeyie = 0, kFani = 0, kBihooshi = 0, kIHIOHerfeyie = 0, kIHIOFani = 0, kIHIOBihooshi = 0;
  } tariffInfo;
  int resultCode = 0;
  QString resultMessage;
  double maxCoveredCount = 0;
};

struct TCheckSubscriptionDeliverResult {
  QString checkCode, hasContract;
  bool isAllowed = false, shouldSendToEsalat = false;
  double maxCoveredCount = 0;
  TPriceInfo priceInfo;
  Bounded<TSnackMessage, kMaxMessages> snackMessage;
};

struct TCheckSubscriptionDeliverPriceResult {
  bool isAllowed = false;
  QString hasContract;
  bool shouldSendToEsalat = false;
  QString message, checkCode;
  double maxCoveredCount = 0;
  TPriceInfo priceInfo;
};

// One authenticity code of a pack and the number of packs it stands for.
struct TPackCode {
  QString uniqueCode;
  int count = 0;
};

struct TDeliverLine {
  QString checkCode;
  Bounded<TPackCode, kMaxPackCodes> codes;
};

// The delivery list of a delivery or its confirmation.
struct TDeliverPrescriptionByPrintCode {
  Bounded<TDeliverLine, kMaxLines> lines;
};

struct TDeliverPrescriptionByPrintCodeResult {
  int sequenceNumber = 0;
  QString checkCode;
  Bounded<TSnackMessage, kMaxMessages> snackMessage;
};

// A product of the searches (by generic code, by IRC, quick searches, co-family): the
// union of the fields the searches give; a search leaves the fields it lacks empty.
struct TProduct {
  QString genericCode, ircCode, fullName, interfaceName, description, shape;
  int basePrice = 0;
  bool covered = false;      // state.isCovered
  QString shortName;
  bool isDefault = false;
  bool specialDisease = false;  // state.isSpecialDisease
  int repeat = 0;            // NORepeat
  QString hint;
};
struct TProducts {
  Bounded<TProduct, kMaxProducts> products;
};

// The paper route: the request of a SAMAD code, a line checked against it, and the lines
// delivered with it.
struct TGeneratePaperSamadCode {
  int noMedicalSystem = 0;  // the physician's council number
  int visitDate = 0;        // yyyymmdd, Solar Hijri
  QString partnerType;      // the physician's grade: "doctor", "midwife", ...
  QString comment;
  int specialtyId = 0;
};
struct TGeneratePaperSamadCodeResult {
  QString samadCode;
  QString message;  // the service's text about the new code
};

// One line of a paper prescription as its rule check sends it, with the check codes of
// the lines checked before it in the same pass ("otherServices": entry 0 stays empty,
// entries 1 .. position - 1 hold them; its count is the number of lines of the pass).
struct TSubInfo {
  double deliveredCount = 0;
  int requestedCount = 0;
  QString serviceNationalNumber, serviceCode;
  QString serviceType = QStringLiteral("drug");
  QString description, consumptionInstruction, consumption;
  double numberOfPeriod = 0;
  int serviceGroupId = 0;
  bool lineFlag = false;
};
struct TSubInfoWrapper {
  TSubInfo subInfo;
  struct OtherServices {
    int count = 0;
    std::vector<QString> info;  // kMaxTexts entries
  } otherServices;
};

struct TCheckSubscriptionPaperResult {
  bool isAllowed = false;
  QString hasContract, message, checkCode;
  bool shouldSendToEsalat = false;
  TPriceInfo priceInfo;
  double maxCoveredCount = 0;
};

// The lines delivered with a paper prescription: each line's check code and its packs'
// authenticity codes, as in a delivery by print code.
using TDeliveredPrescriptions = TDeliverPrescriptionByPrintCode;
struct TDeliveredPrescriptionResult {
  int sequenceNumber = 0;
  QString checkCode;
  int trackingCode = 0;
  QString message;
};

// The prescriptions the pharmacy registered or delivered, as the service lists them.
struct TDeliveredPrescriptionItem {
  int rowNum = 0;
  QString prescriptionType, deliveredDate, nationalNumber, productName;
  int sequenceNumber = 0;
  QString picture;
  QString samadStatus;  // "R" registered, "D" delivered, "O" prescribed
  QString checkCode, dto, gender, name, lastName;
  int age = 0;
  QString relationType, validTo, trackingCode;
};
struct TFetchSamadCodeListForDeliveredPrescriptionResult {
  Bounded<TDeliveredPrescriptionItem, kMaxLines> items;
};

// A delivered prescription fetched again by its check code.
struct TDeliveredLineInfo {
  double requestedCount = 0, deliveredCount = 0, total = 0, insuredAmount = 0;
  QString serviceFullName, shape, serviceGenericCode, serviceNationalNumber;
};
struct TFetchPrescriptionDeliveredByCheckCodeResult {
  QString creationDate, samadCode;
  struct Prescriber {
    QString partnerName;
    int noMedicalSystem = 0;
    QString specialtyName;
  } prescriber;
  Bounded<TDeliveredLineInfo, kMaxLines> subscriptionDeliveredInfos;
  Bounded<int, kMaxLines> subscriptionDeliveredInfosWithNoReference;
};

// The state of one authenticity code at the insurer.
struct TInquerySubscriptionByUidResult {
  QString status, message;
};

}  // namespace eprescription::insurer
