/*
 * Moves the process-wide records between the program's form and the library's fixed layout, with
 * TextStore holding the strings behind the four-byte handles. ToWire puts each text in the store
 * and writes its handle, FromWire looks the handles up again, and FreeTexts drops them. The same
 * store must serve all three steps for a record, and FreeTexts must come after FromWire, or the
 * texts read back empty. Numbers are copied directly, and list counts are held within the slots
 * available.
 */
#include "eprescription/insurer/core/wire_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace eprescription::insurer::wire {

// Equal texts are not shared: putting "a" twice gives handles 1 and 2, so freeing one leaves the
// other readable. Null and empty strings both become 0 and can no longer be told apart.
Text TextStore::put(const QString& text) {
  if (text.isEmpty()) return 0;
  const Text h = next_++;
  texts_.emplace(h, text);
  return h;
}

// Uses find, not operator[], so that looking up an unknown handle adds no entry to the store.
QString TextStore::get(Text handle) const {
  const auto it = texts_.find(handle);
  return it == texts_.end() ? QString() : it->second;
}

// Takes the handle by reference so that the record's own field is cleared. A second free of that
// field then erases nothing, while another copy of the record keeps the old number, which get
// reads as empty.
void TextStore::free(Text& handle) {
  texts_.erase(handle);
  handle = 0;
}

namespace {

// A list's entries a reader may look at.
int Readable(std::int32_t count, int capacity) { return std::clamp<int>(count, 0, capacity); }

}  // namespace

// --- Header and token -------------------------------------------------------------------

THeader ToWire(const insurer::THeader& h, TextStore& texts) {
  THeader w{};
  w.TerminalId = h.TerminalId;
  w.Token = texts.put(h.Token);
  w.ClientIP = texts.put(h.ClientIP);
  w.ClientInfo = texts.put(h.ClientInfo);
  return w;
}

insurer::THeader FromWire(const THeader& w, const TextStore& texts) {
  insurer::THeader h;
  h.TerminalId = w.TerminalId;
  h.Token = texts.get(w.Token);
  h.ClientIP = texts.get(w.ClientIP);
  h.ClientInfo = texts.get(w.ClientInfo);
  return h;
}

void FreeTexts(THeader& w, TextStore& texts) {
  // The list holds addresses, not values, so that free can clear the fields in w itself.
  // TerminalId owns no text and stays.
  for (Text* t : {&w.Token, &w.ClientIP, &w.ClientInfo}) texts.free(*t);
}

TToken ToWire(const insurer::TToken& t, TextStore& texts) {
  TToken w{};
  w.Token = texts.put(t.Token);
  // The spare part is carried as four raw bytes, not as a handle, so it takes no entry in the
  // store and FreeTexts leaves it alone. The field on the program's side must be at least four
  // bytes long.
  std::memcpy(w.TokenSpare, &t.TokenSpare, sizeof w.TokenSpare);
  w.TokenNote = texts.put(t.TokenNote);
  return w;
}

insurer::TToken FromWire(const TToken& w, const TextStore& texts) {
  insurer::TToken t;
  t.Token = texts.get(w.Token);
  std::memcpy(&t.TokenSpare, w.TokenSpare, sizeof w.TokenSpare);
  t.TokenNote = texts.get(w.TokenNote);
  return t;
}

void FreeTexts(TToken& w, TextStore& texts) {
  texts.free(w.Token);
  texts.free(w.TokenNote);
}

// --- User session -----------------------------------------------------------------------

namespace {

// The texts of a user session, in one place for both directions and the freeing.
template <class U, class F>
void EachText(U& u, F f) {
  // Both record types must have all these member names, and within one record they must share one
  // type, or the loop does not compile. A text left out of the list would be neither copied nor
  // freed. The licence texts are missing on purpose: they sit in a list and are handled
  // separately.
  for (auto* t : {&u.sessionId, &u.accessNodes, &u.LATITUDE, &u.LONGITUDE, &u.Partner_Rank_FirstHalfYear96,
                  &u.siamCode, &u.HDK_HasGenerateSamadCode, &u.HDK_TwoStepVerification, &u.HDK_IsOrderChangeable,
                  &u.HasOwnershipPart, &u.Partner_Contract_Template_File, &u.Prescription_Acce_Ex_Duration,
                  &u.HDK_PartnerType, &u.Partner_Finance_Code, &u.HDK_ServiceBlackList, &u.HDK_OrderPartnerBlackList,
                  &u.cellPhone, &u.fullName, &u.gender, &u.partnerName, &u.partnerNN, &u.istwoStep})
    f(*t);
}

}  // namespace

TUserSession ToWire(const insurer::TUserSession& u, TextStore& texts) {
  TUserSession w{};
  // EachText hands out modifiable references to the callback, which the const argument would not
  // allow, hence the copy. It must outlive the second pass, because from holds pointers into it.
  insurer::TUserSession copy = u;
  std::vector<QString*> from;
  EachText(copy, [&](QString& s) { from.push_back(&s); });
  size_t i = 0;
  // Pairs the texts by position: from[0] is sessionId and from[1] accessNodes in both records,
  // since both passes walk the same list.
  EachText(w, [&](Text& t) { t = texts.put(*from[i++]); });
  w.GLN = u.GLN;
  w.HIX = u.HIX;
  w.Asnad_ID = u.Asnad_ID;
  w.RECIEPT_NO_DAYS = u.RECIEPT_NO_DAYS;
  w.RECIEPT_NO_DAYS_2 = u.RECIEPT_NO_DAYS_2;
  w.SANAPartnerType = u.SANAPartnerType;
  w.userId = u.userId;
  // There are ten slots, so twelve licences are cut to ten and the count written is 10. The count
  // therefore never promises more than was stored.
  const int n = std::min(u.contractingPartyLicense.readable(), kMaxLicences);
  w.contractingPartyLicenseCount = n;
  for (int k = 0; k < n; ++k) {
    w.contractingPartyLicense[k].name = texts.put(u.contractingPartyLicense[k].name);
    w.contractingPartyLicense[k].noMedicalSystem = texts.put(u.contractingPartyLicense[k].noMedicalSystem);
  }
  w.partnerId = u.partnerId;
  w.cPartyId = u.cPartyId;
  return w;
}

insurer::TUserSession FromWire(const TUserSession& w, const TextStore& texts) {
  insurer::TUserSession u;
  TUserSession copy = w;
  // Handles are collected by value here, so w keeps its own and can still be given to FreeTexts.
  std::vector<Text> from;
  EachText(copy, [&](Text& t) { from.push_back(t); });
  size_t i = 0;
  EachText(u, [&](QString& s) { s = texts.get(from[i++]); });
  u.GLN = w.GLN;
  u.HIX = w.HIX;
  u.Asnad_ID = w.Asnad_ID;
  u.RECIEPT_NO_DAYS = w.RECIEPT_NO_DAYS;
  u.RECIEPT_NO_DAYS_2 = w.RECIEPT_NO_DAYS_2;
  u.SANAPartnerType = w.SANAPartnerType;
  u.userId = w.userId;
  // The count comes from the record and is clamped before use: -1 reads no licence, and 25 reads
  // ten.
  for (int k = 0; k < Readable(w.contractingPartyLicenseCount, kMaxLicences); ++k)
    u.contractingPartyLicense.append(
        {texts.get(w.contractingPartyLicense[k].name), texts.get(w.contractingPartyLicense[k].noMedicalSystem)});
  u.partnerId = w.partnerId;
  u.cPartyId = w.cPartyId;
  return u;
}

void FreeTexts(TUserSession& w, TextStore& texts) {
  EachText(w, [&](Text& t) { texts.free(t); });
  // Walks all the slots whatever the count says. Unused ones must hold 0, as ToWire leaves them,
  // or a handle that belongs to this record.
  for (TLicence& l : w.contractingPartyLicense) {
    texts.free(l.name);
    texts.free(l.noMedicalSystem);
  }
}

// --- Citizen session --------------------------------------------------------------------

namespace {

// The spare texts are listed although the program does not read them, because they too carry
// handles that have to be freed. The 23 texts here and the four integers copied separately make up
// the record's 27 four-byte fields, 108 bytes.
template <class C, class F>
void EachCitizenText(C& c, F f) {
  for (auto* t : {&c.sessionId, &c.coverage, &c.spareText1, &c.gender, &c.address, &c.lastName, &c.spareText2,
                  &c.firstName, &c.spareText3, &c.insuranceFund, &c.spareText4, &c.relation, &c.headName,
                  &c.headNationalCode, &c.postalCode, &c.spareText5, &c.bookletValidity, &c.issuingInsurer,
                  &c.referral, &c.spareText6, &c.phone, &c.specialDisease, &c.message})
    f(*t);
}

}  // namespace

TCitizenSession ToWire(const insurer::TCitizenSession& c, TextStore& texts) {
  TCitizenSession w{};
  insurer::TCitizenSession copy = c;
  std::vector<QString*> from;
  EachCitizenText(copy, [&](QString& s) { from.push_back(&s); });
  size_t i = 0;
  // Relies on the same pairing by position as the user session: the list may be reordered freely,
  // but both passes have to go through it.
  EachCitizenText(w, [&](Text& t) { t = texts.put(*from[i++]); });
  w.spareNumber = c.spareNumber;
  w.age = c.age;
  w.householdCount = c.householdCount;
  w.fundId = c.fundId;
  return w;
}

insurer::TCitizenSession FromWire(const TCitizenSession& w, const TextStore& texts) {
  insurer::TCitizenSession c;
  TCitizenSession copy = w;
  std::vector<Text> from;
  EachCitizenText(copy, [&](Text& t) { from.push_back(t); });
  size_t i = 0;
  EachCitizenText(c, [&](QString& s) { s = texts.get(from[i++]); });
  c.spareNumber = w.spareNumber;
  c.age = w.age;
  c.householdCount = w.householdCount;
  c.fundId = w.fundId;
  return c;
}

void FreeTexts(TCitizenSession& w, TextStore& texts) {
  // Only the handles are cleared; age, fundId and the other numbers keep their values.
  EachCitizenText(w, [&](Text& t) { texts.free(t); });
}

// --- Physicians -------------------------------------------------------------------------

void ToWire(const insurer::TPartnerInfo& p, TextStore& texts, TPartnerInfo& out) {
  // Puts at most 101 partners, the number of slots, so 120 become 101. Handles already in out
  // would be overwritten without being freed, which is why a fresh record is needed.
  const int n = std::min(p.partners.readable(), kMaxPartners);
  out.Count = n;
  for (int k = 0; k < n; ++k) {
    const insurer::TPartner& from = p.partners[k];
    TPartner& to = out.Info[k];
    to.name = texts.put(from.name);
    to.lastName = texts.put(from.lastName);
    to.cellphoneNumber = texts.put(from.cellphoneNumber);
    to.partnerType = texts.put(from.partnerType);
    to.contractPartyType = texts.put(from.contractPartyType);
    to.address = texts.put(from.address);
    to.licenseType = texts.put(from.licenseType);
    to.nomedicalSystem = from.nomedicalSystem;
    to.partnerContractingPartyId = from.partnerContractingPartyId;
    to.partnerNote = texts.put(from.partnerNote);
  }
}

insurer::TPartnerInfo FromWire(const TPartnerInfo& w, const TextStore& texts) {
  insurer::TPartnerInfo p;
  // A Count of 150 reads 101 slots and a negative one reads none, so the index stays inside Info.
  for (int k = 0; k < Readable(w.Count, kMaxPartners); ++k) {
    const TPartner& from = w.Info[k];
    insurer::TPartner to;
    to.name = texts.get(from.name);
    to.lastName = texts.get(from.lastName);
    to.cellphoneNumber = texts.get(from.cellphoneNumber);
    to.partnerType = texts.get(from.partnerType);
    to.contractPartyType = texts.get(from.contractPartyType);
    to.address = texts.get(from.address);
    to.licenseType = texts.get(from.licenseType);
    to.nomedicalSystem = from.nomedicalSystem;
    to.partnerContractingPartyId = from.partnerContractingPartyId;
    to.partnerNote = texts.get(from.partnerNote);
    p.partners.append(std::move(to));
  }
  return p;
}

// Count is left as it was, so a later FromWire would still give that many partners, with their
// numbers but with empty texts.
void FreeTexts(TPartnerInfo& w, TextStore& texts) {
  // Every slot: a library may leave texts past the count it gives.
  for (TPartner& e : w.Info)
    for (Text* t : {&e.name, &e.lastName, &e.cellphoneNumber, &e.partnerType, &e.contractPartyType, &e.address,
                    &e.licenseType, &e.partnerNote})
      texts.free(*t);
}

}  // namespace eprescription::insurer::wire
