#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "common/core/money.h"

namespace db {
class Connection;
class Dataset;
}  // namespace db

// Checking an insurer's registered prescriptions of a period before the claim: the
// headers of one sale type, the lines of each, the patient's birth date, the generic
// code of a line's goods, and two checks (insured lines whose goods carry the generic
// code "0", and headers whose organisation's share is not the sum of their insured
// lines').  Reads only.
namespace dispensing::archive {

enum class ControlDateKind {
  kVisit,         // the visit date ("TARIWW")
  kRegistration,  // the registration date ("TARIK1")
};

// The headers to check: the sale type (and its variant with or without a trailing
// "*"), the period "yyyy/mm/dd" (both days included) and which date it is of.
struct ControlSelection {
  QString saleType;
  QString from, to;
  ControlDateKind dateKind = ControlDateKind::kVisit;
};

// Empty when the selection can be listed, else the Persian reason.
QString ControlSelectionError(const ControlSelection& selection);

// The header list's columns.
const QStringList& ControlHeaderColumns();

// The headers, by visit date and number (the dataset is not opened).
void PrepareControlHeaders(db::Dataset& dataset, const ControlSelection& selection);
// One prescription's lines by row.
void PrepareControlLines(db::Dataset& dataset, qint64 prescription);

// The birth date of the patient whose national code is the insured number; empty
// unless the number is a full ten-digit national code found in the register.
QString PatientBirthDate(db::Connection& conn, const QString& insuredNumber);

// The goods' five-digit generic code ("COD5"); nothing for unknown goods.
std::optional<QString> GoodsGenericCode(db::Connection& conn, qint64 cod1);

// An insured line whose goods carry the generic code "0".
struct ZeroCodeLine {
  qint64 goods = 0;
  QString goodsName;
  qint64 prescription = 0;
  QString text() const;  // the line of the report
};
QVector<ZeroCodeLine> ZeroGenericCodeLines(db::Connection& conn, const ControlSelection& selection);

// The prescriptions whose organisation's share differs from the sum of their insured
// lines' shares, in the list's order.
QVector<qint64> ShareMismatches(db::Connection& conn, const ControlSelection& selection);

// Moving through the list by a step: the new 1-based position, or nothing when the
// step would leave the list.
std::optional<int> StepPosition(int position, int count, int step, bool up);

}  // namespace dispensing::archive
