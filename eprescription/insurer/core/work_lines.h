#pragma once
#include <QString>
#include <optional>

#include "eprescription/insurer/core/sessions.h"

// How the checks and confirmations read the owner's work lines ("CINTERNET").
namespace eprescription::insurer {

// A line's "a12" as a flag: "true" or "false" in any letter case, or a number (non-zero
// true); an empty text is false.  Nothing for any other text.
std::optional<bool> ReadFlag(const QString& text);

// The delivery list of the owner's covered lines ("a7" set and not 0), in order, with the
// authenticity codes of the lines whose packs need them ("b3" "true" in any case); the
// message naming the limit when it may not go (empty when it may).
QString DeliveryList(db::Connection& conn, const Owner& owner, TDeliverPrescriptionByPrintCode& list);

}  // namespace eprescription::insurer
