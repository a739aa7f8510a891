/*
 * Turns decoded answers of the insurer's service into lists of text, one "label value" entry per
 * field. The four public functions do not depend on each other: each reads one answer record
 * without changing it and builds a new list, so they share no state and may be called in any
 * order. Whole numbers, flags and fractional numbers pass through the small helpers at the top,
 * while text fields are appended as they came, so an empty field still leaves its label in the
 * list. Repeating parts are walked up to readable() and set apart by rows of dashes.
 */
#include "eprescription/insurer/core/service_log.h"

#include "eprescription/insurer/core/prescription.h"

namespace eprescription::insurer {

namespace {
// Takes the widest signed type, so that narrower ids and large amounts share one path without
// loss. The digits are plain, with no grouping: 1250000 gives "1250000", and a negative value
// keeps its sign.
QString N(qint64 v) { return QString::number(v); }
// Gives the flag as a word, because appending a bool to a QString does not produce one. Fields
// that already arrive as text, such as hasContract, do not come through here.
QString B(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Fractional values need their own helper: handed to N, a double would be converted to a whole
// number first, so 2.5 would be listed as 2.
QString D(double v) { return ShortestText(v); }
}  // namespace

// Lists the session's two leading fields, then a block of three entries per licence, then a rule
// and the remaining 29 fields. Two licences therefore give 2 + 2 * 3 + 30 = 38 entries, and none
// gives 32. The position of a later field depends on the number of licences, so a reader of the
// list has to go by label and not by index.
QStringList UserSessionLog(const TUserSession& u) {
  QStringList out = {QStringLiteral("sessionId ") + u.sessionId, QStringLiteral("accessNodes ") + u.accessNodes};
  // readable() bounds the index here and in the other loops of these lists; with no licence the
  // loop adds nothing.
  for (int i = 0; i < u.contractingPartyLicense.readable(); ++i) {
    // The rule comes before each licence, so the one added after the loop closes the last licence
    // and keeps it apart from the user's own fields.
    out << QStringLiteral("---")
        << QStringLiteral("contractingPartyLicense name ") + u.contractingPartyLicense[i].name
        << QStringLiteral("contractingPartyLicense noMedicalSystem ") + u.contractingPartyLicense[i].noMedicalSystem;
  }
  // This rule is added even when there was no licence, so exactly one row of dashes then stands
  // between accessNodes and userId.
  out << QStringLiteral("---") << QStringLiteral("userId ") + N(u.userId) << QStringLiteral("istwoStep ") + u.istwoStep
      << QStringLiteral("cellPhone ") + u.cellPhone << QStringLiteral("fullName ") + u.fullName
      << QStringLiteral("gender ") + u.gender << QStringLiteral("partnerName ") + u.partnerName
      << QStringLiteral("partnerNN ") + u.partnerNN << QStringLiteral("partnerId ") + N(u.partnerId)
      << QStringLiteral("cPartyId ") + N(u.cPartyId) << QStringLiteral("LATITUDE ") + u.LATITUDE
      << QStringLiteral("LONGITUDE ") + u.LONGITUDE
      << QStringLiteral("Partner_Rank_FirstHalfYear96 ") + u.Partner_Rank_FirstHalfYear96
      << QStringLiteral("siamCode ") + u.siamCode
      << QStringLiteral("HDK_HasGenerateSamadCode ") + u.HDK_HasGenerateSamadCode
      << QStringLiteral("HDK_TwoStepVerification ") + u.HDK_TwoStepVerification
      << QStringLiteral("HDK_IsOrderChangeable ") + u.HDK_IsOrderChangeable
      << QStringLiteral("HasOwnershipPart ") + u.HasOwnershipPart
      << QStringLiteral("Partner_Contract_Template_File ") + u.Partner_Contract_Template_File
      << QStringLiteral("Prescription_Acce_Ex_Duration ") + u.Prescription_Acce_Ex_Duration
      << QStringLiteral("HDK_PartnerType ") + u.HDK_PartnerType
      << QStringLiteral("Partner_Finance_Code ") + u.Partner_Finance_Code
      << QStringLiteral("HDK_ServiceBlackList ") + u.HDK_ServiceBlackList
      << QStringLiteral("HDK_OrderPartnerBlackList ") + u.HDK_OrderPartnerBlackList
      << QStringLiteral("GLN ") + N(u.GLN) << QStringLiteral("HIX ") + N(u.HIX)
      << QStringLiteral("Asnad_ID ") + N(u.Asnad_ID) << QStringLiteral("RECIEPT_NO_DAYS ") + N(u.RECIEPT_NO_DAYS)
      << QStringLiteral("RECIEPT_NO_DAYS ") + N(u.RECIEPT_NO_DAYS_2)
      << QStringLiteral("SANAPartnerType ") + N(u.SANAPartnerType);
  return out;
}

// Each physician takes ten entries, nine fields and the closing rule, so two physicians give 20
// and the list ends with a rule. An answer with no physician gives an empty list, without a
// heading or a message.
QStringList PartnerLog(const TPartnerInfo& p) {
  QStringList out;
  for (int i = 0; i < p.partners.readable(); ++i) {
    // A reference into the answer, not a copy; it is used only inside this turn of the loop, while
    // p is still alive.
    const TPartner& x = p.partners[i];
    out << QStringLiteral("name ") + x.name << QStringLiteral("lastName ") + x.lastName
        << QStringLiteral("cellphoneNumber ") + x.cellphoneNumber << QStringLiteral("partnerType ") + x.partnerType
        << QStringLiteral("contractPartyType ") + x.contractPartyType << QStringLiteral("address ") + x.address
        << QStringLiteral("licenseType ") + x.licenseType << QStringLiteral("nomedicalSystem ") + N(x.nomedicalSystem)
        << QStringLiteral("partnerContractingPartyId ") + N(x.partnerContractingPartyId)
        << QStringLiteral("-------------------------------");
  }
  return out;
}

// Flattens three levels into one list: eight prescription fields, then 17 entries for each line,
// with that line's deliveries directly after it, 17 entries each. One line with two deliveries
// gives 8 + 17 + 34 = 59 entries. Since nothing in a delivery's entries names its line, the order
// is what ties them together.
QStringList FetchLog(const TFetchPrescriptionInfoByPrintCodeResult& r) {
  QStringList out = {QStringLiteral("creationDate ") + r.creationDate,
                     QStringLiteral("partnerName ") + r.partnerName,
                     QStringLiteral("partnerPhone ") + r.partnerPhone,
                     QStringLiteral("contractPartyName ") + r.contractPartyName,
                     QStringLiteral("noMedicalSystem ") + N(r.noMedicalSystem),
                     QStringLiteral("licenseName ") + r.licenseName,
                     QStringLiteral("samadCode ") + r.samadCode,
                     QStringLiteral("typeId ") + N(r.typeId)};
  // The prefix tells a line's fields from those of the prescription that share a name, such as
  // typeId, which is listed at both levels.
  const QString s = QStringLiteral("subscriptionInfos.");
  for (int i = 0; i < r.subscriptionInfos.readable(); ++i) {
    const TSubscriptionInfo& l = r.subscriptionInfos[i];
    // The requested count and the number of periods go through D because they can hold fractions;
    // the reference count, type and base price are whole numbers and go through N.
    out << QStringLiteral("---------------------------") << s + QStringLiteral("description ") + l.description
        << s + QStringLiteral("numberOfRequest ") + D(l.numberOfRequest)
        << s + QStringLiteral("serviceDescription ") + l.serviceDescription
        << s + QStringLiteral("serviceFullName ") + l.serviceFullName
        << s + QStringLiteral("serviceInterfaceName ") + l.serviceInterfaceName
        << s + QStringLiteral("serviceGenericCode ") + l.serviceGenericCode
        << s + QStringLiteral("serviceNationalNumber ") + l.serviceNationalNumber
        << s + QStringLiteral("shape ") + l.shape << s + QStringLiteral("serviceShortName ") + l.serviceShortName
        << s + QStringLiteral("countOfReference ") + N(l.countOfReference)
        << s + QStringLiteral("typeId ") + N(l.typeId) << s + QStringLiteral("ihioBasePrice ") + N(l.ihioBasePrice)
        << s + QStringLiteral("consumption ") + l.consumption
        << s + QStringLiteral("numberOfPeriod ") + D(l.numberOfPeriod) << s + QStringLiteral("status ") + l.status
        << s + QStringLiteral("checkCode ") + l.checkCode;
    // The leading blanks are part of the prefix and indent every entry of a delivery, as they do
    // its rule. They matter because deliveries repeat many labels of the line above, such as
    // ihioBasePrice and shape.
    const QString d = QStringLiteral("            subscriptionDeliveredInfos.");
    // A line without earlier deliveries adds nothing here, and the next entry is the following
    // line's rule or the end of the list.
    for (int k = 0; k < l.subscriptionDeliveredInfos.readable(); ++k) {
      const TSubscriptionDelivered& e = l.subscriptionDeliveredInfos[k];
      out << QStringLiteral("            ---------------------------") << d + QStringLiteral("id ") + N(e.id)
          << d + QStringLiteral("serviceId ") + N(e.serviceId)
          << d + QStringLiteral("numberOfDelivered ") + D(e.numberOfDelivered)
          << d + QStringLiteral("ihioBasePrice ") + N(e.ihioBasePrice)
          << d + QStringLiteral("numberOfPeriod ") + D(e.numberOfPeriod)
          << d + QStringLiteral("description ") + e.description
          << d + QStringLiteral("serviceDescription ") + e.serviceDescription
          << d + QStringLiteral("serviceFullName ") + e.serviceFullName
          << d + QStringLiteral("serviceInterfaceName ") + e.serviceInterfaceName
          << d + QStringLiteral("serviceGenericCode ") + e.serviceGenericCode
          << d + QStringLiteral("serviceNationalNumber ") + e.serviceNationalNumber
          << d + QStringLiteral("serviceShortName ") + e.serviceShortName << d + QStringLiteral("shape ") + e.shape
          << d + QStringLiteral("consumption ") + e.consumption << d + QStringLiteral("delivery ") + e.delivery
          << d + QStringLiteral("deliverDate ") + e.deliverDate;
    }
  }
  return out;
}

// Always gives the same 38 entries in the same order, since the answer has no repeating part:
// seven fields of the answer itself, three of priceInfo, nine calculated amounts and 19 tariff
// fields. Zero amounts and empty texts are listed too, so a refused check has as many entries as
// an allowed one.
QStringList PriceLog(const TCheckSubscriptionDeliverPriceResult& r) {
  const TPriceInfo& p = r.priceInfo;
  // The two prefixes keep equal names apart: yaranehPart and sisadDahPart exist both among the
  // calculated amounts and in the tariff.
  const QString c = QStringLiteral("priceInfo.calculated.");
  const QString t = QStringLiteral("priceInfo.tariffInfo.");
  // maxCoveredCount is listed from three places, the answer, priceInfo and tariffInfo. The values
  // are shown as received and are not compared with each other.
  return {QStringLiteral("maxCoveredCount ") + D(r.maxCoveredCount),
          QStringLiteral("checkCode ") + r.checkCode,
          QStringLiteral("hasContract ") + r.hasContract,
          QStringLiteral("message ") + r.message,
          QStringLiteral("checkCode ") + r.checkCode,
          QStringLiteral("isAllowed ") + B(r.isAllowed),
          QStringLiteral("shouldSendToEsalat ") + B(r.shouldSendToEsalat),
          QStringLiteral("priceInfo.resultCode ") + N(p.resultCode),
          QStringLiteral("priceInfo.resultMessage ") + p.resultMessage,
          QStringLiteral("priceInfo.maxCoveredCount ") + D(p.maxCoveredCount),
          c + QStringLiteral("total ") + N(p.calculated.total),
          c + QStringLiteral("orgAmount ") + N(p.calculated.orgAmount),
          c + QStringLiteral("yaranehPart ") + N(p.calculated.yaranehPart),
          c + QStringLiteral("sisadDahPart ") + N(p.calculated.sisadDahPart),
          c + QStringLiteral("insuredAmount ") + N(p.calculated.insuredAmount),
          c + QStringLiteral("lastPrice ") + N(p.calculated.lastPrice),
          c + QStringLiteral("kFaniOrgAmount ") + N(p.calculated.kFaniOrgAmount),
          c + QStringLiteral("KHerfeyieOrgAmount ") + N(p.calculated.KHerfeyieOrgAmount),
          c + QStringLiteral("KBihooshiOrgAmount ") + N(p.calculated.KBihooshiOrgAmount),
          t + QStringLiteral("yaranehPart ") + N(p.tariffInfo.yaranehPart),
          t + QStringLiteral("basePrice ") + N(p.tariffInfo.basePrice),
          t + QStringLiteral("maxCoveredCount ") + D(p.tariffInfo.maxCoveredCount),
          t + QStringLiteral("ihioBasePrice ") + N(p.tariffInfo.ihioBasePrice),
          t + QStringLiteral("orgShare ") + N(p.tariffInfo.orgShare),
          t + QStringLiteral("sisadDahPart ") + N(p.tariffInfo.sisadDahPart),
          t + QStringLiteral("hasHash ") + p.tariffInfo.hasHash,
          t + QStringLiteral("serviceNN ") + p.tariffInfo.serviceNN,
          t + QStringLiteral("Ownershiptype ") + p.tariffInfo.Ownershiptype,
          t + QStringLiteral("zaribKFani ") + p.tariffInfo.zaribKFani,
          t + QStringLiteral("zaribKHerfeyie ") + p.tariffInfo.zaribKHerfeyie,
          t + QStringLiteral("zaribKBihooshi ") + p.tariffInfo.zaribKBihooshi,
          t + QStringLiteral("Ownership ") + N(p.tariffInfo.Ownership),
          t + QStringLiteral("kHerfeyie ") + N(p.tariffInfo.kHerfeyie),
          t + QStringLiteral("kFani ") + N(p.tariffInfo.kFani),
          t + QStringLiteral("kBihooshi ") + N(p.tariffInfo.kBihooshi),
          t + QStringLiteral("kIHIOHerfeyie ") + N(p.tariffInfo.kIHIOHerfeyie),
          t + QStringLiteral("kIHIOFani ") + N(p.tariffInfo.kIHIOFani),
          t + QStringLiteral("kIHIOBihooshi ") + N(p.tariffInfo.kIHIOBihooshi)};
}

}  // namespace eprescription::insurer
