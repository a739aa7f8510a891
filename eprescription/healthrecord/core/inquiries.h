#pragma once
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>
#include <utility>

#include "eprescription/healthrecord/core/client.h"
#include "eprescription/healthrecord/core/records.h"
#include "eprescription/healthrecord/core/rows.h"

// The health-record window's direct questions to the service: a person's identity by
// national code and birth year, the person's active prescriptions, a drug's and a piece of
// medical equipment's information by IRC, the library's version, and the insurance
// coverage of a national code (or a foreign national's identifier).  Each answer is a
// text to show, or the window's fields to fill by control name; nothing is stored.  A
// refusal of the service is returned unchanged, and then nothing on the window changes.
namespace eprescription::healthrecord {

// A line break in the texts shown (message windows and memos).
inline const QString kLineBreak = QStringLiteral("\n");
// Between the two refusals of the eligibility call-up.
inline const QString kCrLf = QStringLiteral("\r\n");

// The system's identifier sent with the eligibility call-up.
inline const QString kCallupSystemId = QStringLiteral("A3D16F52-8B07-4E29-95C4-2F7B0D81C6E3");

// The birth year as typed: digits (Persian ones too), blanks around them aside, within a
// 32-bit integer.  Anything else is refused with kBadBirthYear and nothing is sent.
inline const QString kBadBirthYear = QStringLiteral("سال تولد را با رقم وارد کنيد؛ مثلا 1360.");
std::optional<std::int32_t> ParseBirthYear(const QString& typed);

// An answer: the service's refusal (or ours, before anything is sent), else the text to
// show and the fields to fill.
struct InquiryAnswer {
  QString refusal;
  QString text;       // the message window's or the memo's text
  FieldTexts fields;  // control name -> text; a control not named keeps its text
  bool ok() const { return refusal.isEmpty(); }
};

// The identity inquiry: "Edit3" first name … "Edit9" gender.
InquiryAnswer AskIdentity(Client& client, const QString& nationalCode, const QString& birthYear);
FieldTexts IdentityFields(const PersonInfo& person);

// The library's version: its first text, as it is.
QString VersionText(Client& client);

// The active prescriptions, by national code or by the person's identifier of kind
// "National_Code": "Count: n", a line break, then each id and a line break.  Only the
// ids the list holds are read, whatever count the service gives.
InquiryAnswer ActivePrescriptionsByNationalCode(Client& client, const QString& nationalCode);
InquiryAnswer ActivePrescriptionsByPersonIdentifier(Client& client, const QString& nationalCode);
QString ActivePrescriptionsText(const PrescriptionIdList& list);

// A drug's and a piece of equipment's information by IRC, as the window shows them.
InquiryAnswer AskDrug(Client& client, const QString& irc);
InquiryAnswer AskEquipment(Client& client, const QString& irc);
QString DrugText(const DrugInfo& drug);
QString EquipmentText(const EquipmentInfo& equipment);

// The eligibility call-up: first as a national code; refused, as a foreign national's
// identifier; both refused, both refusals joined by CR LF.  On success `text` is the
// whole summary for "Memo2" and `fields` the eligibility panel's controls the first entry
// fills (none when the service lists no entry).  Only the entries and attributes the
// record holds are read, whatever counts the service gives.
InquiryAnswer CallUpEligibility(Client& client, const QString& nationalCode);
InquiryAnswer EligibilityFrom(const CallupResult& result);

// (to, from) pairs of control names for the copies between the window's panels, in the
// order they are made: the identity answer into the header ("انتقال"), the eligibility
// answer into the header ("انتقال به فرم پذيرش").  The gender text comes before its code,
// so the code the service gave wins over the one the text implies.
const QVector<std::pair<QString, QString>>& HeaderFromIdentity();
const QVector<std::pair<QString, QString>>& HeaderFromEligibility();

// The fetched message's national code and birth date ("Edit100", "Edit117") for the
// identity inquiry ("Edit1", the birth year "Edit2") and the eligibility call-up ("Edit20").
FieldTexts InquiriesFromMessage(const QString& nationalCode, const QString& birthDate);

}  // namespace eprescription::healthrecord
