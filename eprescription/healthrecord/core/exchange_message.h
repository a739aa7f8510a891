#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "eprescription/healthrecord/core/exchange_settings.h"

// One registered insured prescription as the health-information exchange takes it, and
// its message: a JSON object, members in the exchange's order, compact UTF-8.
namespace eprescription::healthrecord::exchange {

// One reportable line ("C22" drug line, not marked outside insurance), texts as stored.
struct ExchangeLine {
  int lineNumber = 0;      // RADEF
  QString genericCode;     // COD5 of the line's goods
  QString count;           // NAMBER
  QString total;           // SALE1T
  QString insurerShare;    // SAHMSA
  QString patientShare;    // SAHMBE
};

// The header of a registered prescription ("C2"), texts as stored.
struct ExchangePrescription {
  qint64 number = 0;        // SHOMAR (the lines' NUMFA)
  QString date;             // TARIKS "yyyy/mm/dd"
  QString time;             // SAATSA "hh:mm:ss"
  QString saleType;         // NOEFRO
  QString councilNumber;    // NUNZAM
  QString speciality;       // TAKHAS
  QString insuredNumber;    // NUMBEM
  QString bookletValidity;  // TARIW1 "yyyy/mm/dd"
  QString pageNumber;       // NUMSAF
  QString total;            // JAMBEM
  QString technicalFee;     // HAGHFA
  QString patientShare;     // SAHMBE
  bool accepted = false;    // the exchange has accepted it already
  std::vector<ExchangeLine> lines;
};

// The sale types the exchange takes (each a prefix of the sale type's name).
const QStringList& ReportedSaleTypes();
// The exchange's insurer code: that of the longest listed name the sale type begins with
// (so "…*" variants take their base's code); nullopt for a sale type that begins with none.
std::optional<int> InsurerCode(const QString& saleType);
// The exchange's speciality code of a physician's speciality text (171166 for any other).
int SpecialityCode(const QString& speciality);

// "1402/01/20" → "1402-01-20".
QString MessageDate(const QString& stored);
// The message id: local Gregorian date and time to the millisecond, 17 digits.
QString PlainId(const QDateTime& t);

// Why a prescription cannot be sent as it stands (empty: it can).  A number the message
// must carry that is missing or not a number, or a date shorter than ten characters.
QStringList Refusals(const ExchangePrescription& p);

// The payload object of the message (the prescription must have no refusals).
nlohmann::ordered_json Payload(const ExchangePrescription& p, const ExchangeSettings& settings,
                               const SiteIdentifiers& site);

struct Envelope {
  QString senderId;     // the pharmacy's identifier, trimmed
  QString plainId;
  QString encryptedId;
};
// The whole message, compact UTF-8 without a byte-order mark.
std::string MessageText(const nlohmann::ordered_json& payload, const Envelope& envelope);

// Whether the exchange's answer accepts the message: the answer, trimmed and in capitals,
// holds "TYPE":"ORDINARY" with nothing between the tokens.
bool IsAccepted(const QString& answer);

}  // namespace eprescription::healthrecord::exchange
