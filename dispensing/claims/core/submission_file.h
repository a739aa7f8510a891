#pragma once
#include <QByteArray>
#include <QString>

#include "dispensing/claims/core/claim_selection.h"

namespace db {
class Connection;
}

// The insurer submission file: one tagged record per selected prescription with its
// insured lines and technical-fee lines, in Windows-1256, every line ended by CR LF and
// one more CR LF after the last.  Built whole from a few queries; only reads.
namespace dispensing::claims {

// The chosen contract's row ("CNOEFR").
struct SubmissionContract {
  QString name;          // "NOF"
  QString pharmacyCode;  // "CODB"
  QString programCode;   // "CODBAR"
  QString insurerCode;   // "CODBET"
  QString reportFamily;  // "NUMEB": the proposed file name is it followed by ".TXT"
  QString feePayer;      // "PRDAHK"
  QString organisationPercent;  // "S"
  QString insuredPercent;       // "S1"
};

struct SubmissionOptions {
  bool veteransFee = false;  // "حق فني جانباز سيستمي در استان البرز"
  QString councilNumber;     // the council number box: an "MC" element when not empty
  QString lowerFee;          // "CHAGHF"."KAMTAR": the shared payer's fee code threshold
};

struct SubmissionOutcome {
  QByteArray bytes;      // the file, when ok
  int prescriptions = 0;
  QString message;       // Persian, when refused
  bool ok() const { return message.isEmpty(); }
};

SubmissionOutcome BuildSubmissionFile(db::Connection& conn, const SubmissionContract& contract,
                                      const ClaimChoice& choice, const SubmissionOptions& options);

// The physician's council number as the contract's insurer wants it ("PC").
QString CouncilNumberFor(const QString& contract, const QString& number);

// Writes the bytes to path through a temporary file beside it, renamed over the target
// only when complete; false with the reason otherwise (the target is then unchanged).
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace dispensing::claims
