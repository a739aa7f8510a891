/*
 * Builds the keys by which calls are claimed in the journal and turns answers into stored text and
 * back.
 */
#include "eprescription/social_security/core/journaled.h"

#include <QJsonDocument>

#include "db/db_error.h"

namespace eprescription::social_security {

void RefuseEntry(db::Connection& conn, qint64 entry) {
  try {
    journal::Refuse(conn, entry);
  } catch (const db::DbError&) {
  }
}

QString InquiryRequestKey(const TInquiryBarcodeIN& in) {
  return in.HeadEprscId.trimmed() + QLatin1Char('|') + in.Identifier.trimmed();
}

QString PaperRequestKey(const TPostNonElectronicPrescIN& in) {
  return (in.NationalCode + QLatin1Char('|') + in.PrescriptionDate + QLatin1Char('|') + in.BookletSerial).left(500);
}

QString JournalText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Text that is not a JSON object gives an empty object, so readers find no fields instead of an
// error.
QJsonObject JournalObject(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

}  // namespace eprescription::social_security
