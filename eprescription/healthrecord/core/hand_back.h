#pragma once
#include <QString>
#include <optional>

// The sale type the dispensing screen takes for the patient of the health-record header:
// its quick code, chosen by the header's insurer and insurance-box codes.
namespace eprescription::healthrecord {

// The first matching row of the table below; nothing when none matches (then no sale
// type is chosen and no Enter is sent).  Codes are compared as whole texts: a box
// "26.1" is not "26.11".
//   insurer "5" → "23";  insurer "3" → "19";  box "1", "2" or "16" → "5";
//   box "26.1" → "11", "26.11" → "12", "26.9" → "13", "26.3" → "14", "26.4" → "18",
//   "27.7" → "21".
std::optional<QString> SaleTypeQuickCode(const QString& insurerCode, const QString& boxCode);

}  // namespace eprescription::healthrecord
