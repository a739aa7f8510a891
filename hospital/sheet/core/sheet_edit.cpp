#include "hospital/sheet/core/sheet_edit.h"

#include "db/connection.h"

namespace hospital {

bool SheetOpenForChange(const QString& tt) {
  return tt == QLatin1String("-") || tt == QLatin1String("0000/00/00");
}

const goods::EditHoldKind& SheetEditHoldKind() {
  static const goods::EditHoldKind kind{0x41413245 /* "AA2E" */, QStringLiteral(".hospital-sheets.lock"),
                                        QStringLiteral("اين نسخه در رايانه ديگري در حال ويرايش است.")};
  return kind;
}

std::optional<StoredSheet> ReviewSheet(db::Connection&, const goods::WorkOwner&, qint64) { return std::nullopt; }

SheetEditLoad LoadSheetForEdit(db::Connection&, const goods::WorkOwner&, qint64) { return {}; }

SheetChange ReRegisterSheet(db::Connection&, const goods::WorkOwner&, const SheetEditInput&,
                            const SheetRegistrationOptions&) {
  return {};
}

SheetChange DeleteSheet(db::Connection&, const goods::WorkOwner&, qint64, qint64, const DeletionStamp&,
                        const SheetRegistrationOptions&) {
  return {};
}

void LeaveStoredSheet(db::Connection& conn, const goods::WorkOwner& owner) {
  goods::ClearWork(conn, {QStringLiteral("AA")}, owner.id);
}

}  // namespace hospital
