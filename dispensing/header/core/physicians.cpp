/*
 * Looks up, lists, adds and corrects the physicians of the register, each read together with its
 * specialty and that specialty's group. All physician reads share one SELECT and one row mapping,
 * so the two have to change together. Adding and correcting run the same entry checks first, then
 * write and leave the uniqueness of council number and quick code to the database's indexes. Only
 * after a failed write is the register asked which of the two collided; a failure with no such
 * collision is thrown on to the caller.
 */
#include "dispensing/header/core/physicians.h"

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/text_fold.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_texts.h"

namespace dispensing::header {
namespace {

// The outer joins keep a physician whose specialty has no group, or whose code no specialty row
// has; the missing texts come back as "". Read takes the columns by position, and the closing
// blank lets a WHERE clause be appended directly.
const QString kSelect = QStringLiteral(
    "SELECT p.\"RID\", p.\"CODNEZ\", p.\"CODAKH\", p.\"NAMEPE\", p.\"NAMEFA\", p.\"TakCode\", "
    "COALESCE(t.\"Desc\", ''), COALESCE(g.\"GrpDesc\", '') "
    "FROM \"CNEZAM\" p "
    "LEFT JOIN \"CNEZAT\" t ON t.\"Spec_Code\" = p.\"TakCode\" "
    "LEFT JOIN \"CNEZAG\" g ON g.\"TakhassosCode\" = p.\"TakCode\" ");

// storedGroup is the copy of the group kept in the physician's own row (NAMEFA), group is what the
// specialty tables say now. The two can differ once a specialty's group has changed, and
// UpdatePhysician needs the stored one to compare with the row.
Physician Read(const db::Query& q) {
  Physician p;
  p.rid = q.value(0).toLongLong();
  p.councilNumber = q.value(1).toString();
  p.quickCode = q.value(2).toString();
  p.name = q.value(3).toString();
  p.storedGroup = q.value(4).toString();
  p.specialtyCode = q.value(5).toString();
  p.specialty = q.value(6).toString();
  p.group = q.value(7).toString();
  return p;
}

// The clause must hold exactly one placeholder, for the value.
std::optional<Physician> FindOne(db::Connection& conn, const QString& where, const QString& value) {
  db::Query q(conn, kSelect + where + QStringLiteral(" ORDER BY p.\"RID\""));
  q.add(value).exec();
  if (!q.next()) return std::nullopt;
  return Read(q);
}

// Another physician than `self` holding the column's value.
bool TakenByOther(db::Connection& conn, const char* column, const QString& value, qint64 self) {
  // A column name can't be bound, so it is quoted into the statement; the value and the row number
  // are bound.
  const QVariant rid = conn.scalar(QStringLiteral("SELECT \"RID\" FROM \"CNEZAM\" WHERE %1 = ? AND \"RID\" <> ?")
                                       .arg(db::Dialect::quote(QLatin1String(column))),
                                   {value, self});
  return rid.isValid() && !rid.isNull();
}

// Texts are stored as "" rather than NULL.
QString Text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

PhysicianSaveResult Status(PhysicianSaveStatus s) { return {s, -1, {}}; }

// The checks both paths share; sets *specialty when they pass.
std::optional<PhysicianSaveResult> CheckEntry(db::Connection& conn, const PhysicianEntry& e,
                                              std::optional<Specialty>* specialty) {
  // The checks that need no database come first, and the first one to fail is the one reported.
  if (e.name.trimmed().isEmpty()) return Status(PhysicianSaveStatus::kMissingName);
  const QString number = e.councilNumber.trimmed();
  if (number.isEmpty()) return Status(PhysicianSaveStatus::kMissingCouncilNumber);
  // Measured after trimming, so blanks around the number don't count towards the limit.
  if (number.size() > kMaxCouncilNumberLength) return Status(PhysicianSaveStatus::kCouncilNumberTooLong);
  if (e.specialtyCode.trimmed().isEmpty()) return Status(PhysicianSaveStatus::kMissingSpecialty);
  *specialty = FindSpecialty(conn, e.specialtyCode.trimmed());
  // A code that no specialty has is refused like an empty one. Both callers rely on this when they
  // dereference the specialty after the checks pass.
  if (!*specialty) return Status(PhysicianSaveStatus::kMissingSpecialty);
  return std::nullopt;
}

// After a write the database refused: the duplicate when the number or the code is now
// held by another physician (the unique indexes), std::nullopt for any other failure.
std::optional<PhysicianSaveResult> Duplicate(db::Connection& conn, const QString& number, const QString& code,
                                             qint64 self) {
  // The number is asked first: when both number and code are taken, only the number is reported.
  if (TakenByOther(conn, "CODNEZ", number, self))
    return PhysicianSaveResult{
        PhysicianSaveStatus::kDuplicateCouncilNumber, -1, {kDuplicateCouncilNumberMessage, kNoSecondEntryMessage}};
  // "" and "-" lie outside the partial unique index, so many physicians may share them and they
  // are no duplicate.
  if (IsQuickCode(code) && TakenByOther(conn, "CODAKH", code, self))
    return PhysicianSaveResult{
        PhysicianSaveStatus::kDuplicateQuickCode, -1, {kDuplicateQuickCodeMessage, kNoSecondEntryMessage}};
  return std::nullopt;
}

}  // namespace

// Has to agree with the condition of the unique index on CODAKH, which leaves out the same two
// values.
bool IsQuickCode(const QString& code) {
  const QString c = code.trimmed();
  return !c.isEmpty() && c != QLatin1String("-");
}

std::optional<Physician> FindPhysicianByCouncilNumber(db::Connection& conn, const QString& councilNumber) {
  const QString n = councilNumber.trimmed();
  if (n.isEmpty()) return std::nullopt;
  return FindOne(conn, QStringLiteral("WHERE p.\"CODNEZ\" = ?"), n);
}

std::optional<Physician> FindPhysicianByQuickCode(db::Connection& conn, const QString& quickCode) {
  // Without this, "-" would find whichever physician without a code has the lowest row number.
  if (!IsQuickCode(quickCode)) return std::nullopt;
  return FindOne(conn, QStringLiteral("WHERE p.\"CODAKH\" = ?"), quickCode.trimmed());
}

std::vector<Physician> FindPhysiciansByName(db::Connection& conn, const QString& prefix, int limit) {
  const db::FoldedCondition c = db::FoldedPrefix(conn.dialect(), QStringLiteral("p.\"NAMEPE\""), prefix.trimmed());
  db::Query q(conn, kSelect + QStringLiteral("WHERE %1 ORDER BY p.\"NAMEPE\", p.\"RID\" LIMIT ?").arg(c.sql));
  // The condition's own values are bound before the limit, whose placeholder stands last.
  for (const QVariant& v : c.values) q.add(v);
  q.add(limit).exec();
  std::vector<Physician> out;
  while (q.next()) out.push_back(Read(q));
  return out;
}

std::vector<Specialty> ListSpecialties(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT t.\"Spec_Code\", t.\"Desc\", COALESCE(g.\"GrpDesc\", '') FROM \"CNEZAT\" t "
                                   "LEFT JOIN \"CNEZAG\" g ON g.\"TakhassosCode\" = t.\"Spec_Code\" "
                                   "ORDER BY t.\"Desc\", t.\"Spec_Code\""));
  q.exec();
  std::vector<Specialty> out;
  while (q.next()) out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
  return out;
}

std::optional<Specialty> FindSpecialty(db::Connection& conn, const QString& code) {
  db::Query q(conn, QStringLiteral("SELECT t.\"Spec_Code\", t.\"Desc\", COALESCE(g.\"GrpDesc\", '') FROM \"CNEZAT\" t "
                                   "LEFT JOIN \"CNEZAG\" g ON g.\"TakhassosCode\" = t.\"Spec_Code\" "
                                   "WHERE t.\"Spec_Code\" = ?"));
  // The code is matched as given; CheckEntry trims it beforehand.
  q.add(code).exec();
  if (!q.next()) return std::nullopt;
  return Specialty{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

PhysicianSaveResult AddPhysician(db::Connection& conn, const PhysicianEntry& entry) {
  std::optional<Specialty> specialty;
  if (auto refused = CheckEntry(conn, entry, &specialty)) return *refused;
  const QString number = entry.councilNumber.trimmed();
  // No code is stored as "" here but as "-" by UpdatePhysician; IsQuickCode treats both as none.
  const QString code = IsQuickCode(entry.quickCode) ? entry.quickCode.trimmed() : QString();
  try {
    db::Transaction tx(conn);
    const QVariant rid = db::InsertRow(conn, QStringLiteral("CNEZAM"),
                                       {{"CODNEZ", number},
                                        {"CODAKH", Text(code)},
                                        {"NAMEPE", entry.name.trimmed()},
                                        {"NAMEFA", Text(specialty->group)},
                                        {"TakCode", specialty->code}},
                                       QStringLiteral("RID"));
    tx.commit();
    return {PhysicianSaveStatus::kSaved, rid.toLongLong(), {}};
  } catch (const db::DbError&) {
    // The transaction was declared inside the try block, so it has ended before this query runs. A
    // new physician has no row to leave out, hence -1.
    if (auto duplicate = Duplicate(conn, number, code, -1)) return *duplicate;
    throw;
  }
}

PhysicianSaveResult UpdatePhysician(db::Connection& conn, const Physician& shown, const PhysicianEntry& entry) {
  std::optional<Specialty> specialty;
  if (auto refused = CheckEntry(conn, entry, &specialty)) return *refused;
  const QString number = entry.councilNumber.trimmed();
  const QString code = IsQuickCode(entry.quickCode) ? entry.quickCode.trimmed() : QStringLiteral("-");
  try {
    // Only the texts corrected here are written, each while it still holds what was shown:
    // a correction made meanwhile elsewhere to another of them is kept.
    db::RowValues read;
    // These are the values the row is expected to hold still, with null turned into "" as the
    // columns store it.
    read.set(QStringLiteral("CODNEZ"), Text(shown.councilNumber));
    read.set(QStringLiteral("CODAKH"), Text(shown.quickCode));
    read.set(QStringLiteral("NAMEPE"), Text(shown.name));
    read.set(QStringLiteral("NAMEFA"), Text(shown.storedGroup));
    read.set(QStringLiteral("TakCode"), Text(shown.specialtyCode));
    db::RowEdit edit(QStringLiteral("CNEZAM"), QStringLiteral("RID"), shown.rid, &read);
    edit.set(QStringLiteral("CODNEZ"), number).set(QStringLiteral("CODAKH"), code);
    // The group is copied afresh from the specialty, so a correction of the name alone also brings
    // an outdated NAMEFA up to date.
    edit.set(QStringLiteral("NAMEPE"), entry.name.trimmed()).set(QStringLiteral("NAMEFA"), Text(specialty->group));
    edit.set(QStringLiteral("TakCode"), specialty->code);
    if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
      return {PhysicianSaveStatus::kChangedElsewhere, -1, {db::Dataset::kRowChangedElsewhere}};
    return {PhysicianSaveStatus::kSaved, shown.rid, {}};
  } catch (const db::DbError&) {
    // The physician's own row is left out, so keeping the same number or code doesn't count as a
    // duplicate.
    if (auto duplicate = Duplicate(conn, number, code, shown.rid)) return *duplicate;
    throw;
  }
}

}  // namespace dispensing::header
