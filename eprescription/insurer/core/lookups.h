#pragma once
#include <QString>
#include <optional>

#include "eprescription/insurer/core/sessions.h"

// The insurer's product searches made for one of the owner's lines: the product of a
// line's generic code, a substitute for a generic code the insurer does not know, the
// cheapest product of a family, and the two accessories a line may be added for.  Each
// call answers for itself: nothing is left behind for a later one to trip over.
namespace eprescription::insurer {

inline const QString kNoProductForGeneric = QStringLiteral("براي اين کد ژنريک هيچ دارويي يافت نشد");

struct LookupResult {
  QString message;     // the service's refusal, shown to the operator; empty on success
  bool failed = false;
};
// The product data of one of the owner's lines from its generic code ("COD5"): the first
// product's IRC, base price, shape and cover.  A refusal marks the line as not found: its
// count to deliver 0 (so the paper route names its code before checking), its IRC, price
// and shape "0", and the message on the line.
LookupResult LookUpLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                        const Owner& owner, qint64 line);

// "کدجايگزين": the insurer's generic code for the line's code, by the quick IRC search of
// one product; when one comes the line takes it (its message emptied, its count to deliver
// its prescribed count) and its product data are looked up.  Otherwise nothing changes.
struct SubstituteResult {
  QString message;           // the search's message ("Label35")
  bool substituted = false;
  QString genericCode;       // the code the line took
  LookupResult lookup;       // of the line under its new code
};
SubstituteResult SubstituteCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line);

// The generic code a line's IRC column holds when it is shorter than an IRC (fewer than 10
// characters): trimmed, and after a leading "-" only the seven characters that follow it.
// Nothing for a full IRC.
std::optional<QString> GenericCodeOfLine(const QString& a2);

// The cheapest product of a generic family: the IRC of the product with the lowest base
// price above 0 and below 1,000,000,000 (the first of equal prices).  On a refusal the
// message; with no such product neither.
struct FamilyResult {
  QString message;
  std::optional<QString> irc;
};
FamilyResult CheapestOfFamily(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode);

// The accessories: the serum set (its first product) and distilled water (its sixth).
inline const QString kSerumSetCode = QStringLiteral("66661");
inline const QString kDistilledWaterCode = QStringLiteral("01311");
inline const QString kNotAnAccessory =
    QStringLiteral("کد «%1» کد ملحقات نيست؛ کد آب مقطر 01311 و کد ست سرم 66661 است.");
inline const QString kTooFewProducts =
    QStringLiteral("براي کد %1 ، %2 کالا يافت شد؛ کالاي %3 ام اين کد در دست نيست.");
struct AccessoryResult {
  QString message;  // why there is no product; empty when found
  QString irc, name, shape;
};
AccessoryResult AccessoryProduct(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& code);

// "ثبت کالا": a line for an accessory the physician did not write, with the count typed
// and the frequency and amount per period of the line clicked last.  A code that is no
// accessory, a refused search, too few products, a count that is no whole number above
// zero or a prescription already holding the most lines: a message and no line.
struct AccessoryEntry {
  QString code;       // "Edit53"
  QString count;      // "Edit55"
  QString frequency;  // "Edit59"
  QString perPeriod;  // "Edit60"
};
struct AddedLine {
  QString message;
  qint64 line = -1;
};
AddedLine AddAccessoryLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                           const Owner& owner, const AccessoryEntry& entry);

}  // namespace eprescription::insurer
