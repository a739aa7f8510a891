/*
 * Checks, registers, edits and loads follow-up visits, each stored as one row keyed by call number
 * and action number. WrittenColumns turns a Visit into an ordered list of columns and values that
 * the insert, the edit and the select share, so a field added there reaches all three. FindVisit
 * reads the row back in that same order and also keeps the raw values in stored. StoreVisitEdit
 * later uses that snapshot to notice a row changed since it was read.
 */
#include "triage/core/visits.h"

#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace triage {

namespace {

QString Q(const QString& identifier) { return db::Dialect::quote(identifier); }

const QString kTable = QStringLiteral("ANFOLANZA9");
const QString kCall = QStringLiteral("SHOMARH");
const QString kAction = QStringLiteral("SHOMAR.AGDAM");
// Set once by RegisterVisit and left out of WrittenColumns, so an edit never alters it.
const QString kRegistered = QStringLiteral("TARIKHSABT");

// The household columns of row n, in the order of HouseholdMember's fields.
QStringList HouseholdColumns(int n) {
  // Rows count from 1 here: n = 2 gives NAME2, CEN2 and so on, while Visit's household array
  // counts from 0.
  QStringList out;
  for (const char* stem : {"NAME", "CEN", "TAB", "SORFE", "SOZESH", "ASHAL", "MASHKOK", "RISKFACTOR",
                           "ZAMAN.SHOROE.BEMARI"})
    out << QLatin1String(stem) + QString::number(n);
  return out;
}

// Pointers into m, valid only while m lives. Their order has to match HouseholdColumns, because
// columns and fields are paired by index in both directions.
std::array<QString*, 9> MemberFields(HouseholdMember& m) {
  return {&m.name, &m.age, &m.fever, &m.cough, &m.soreThroat, &m.diarrhoea, &m.suspected, &m.riskFactor, &m.onsetDays};
}

// The text columns besides the keys, the registration date, the boxes and the household.
struct TextColumn {
  const char* column;
  // A pointer to member lets one table serve both the writing in WrittenColumns and the reading in
  // FindVisit.
  QString Visit::*field;
  bool always;  // written even when empty
};
const TextColumn kTextColumns[] = {
    {"TAREIKHVIZIT", &Visit::date, true},
    {"OPRATOR", &Visit::physician, true},
    {"SAATVIZT", &Visit::time, true},
    {"TAB", &Visit::fever, false},
    {"TEDHD.TANAFOS1", &Visit::breathingRate, false},
    {"NOE.TANAFOS1", &Visit::breathingType, false},
    {"TEDAD.ZARABAN.GHALB1", &Visit::heartRate, false},
    {"NAMERISK.FACTOR7", &Visit::riskFactorName, false},
    {"SHDYR.DAROHA9", &Visit::otherDrugs, false},
};

// Every column a registration or an edit writes (keys and registration date apart), with
// its value: an empty optional field and an unticked box as null.
std::vector<std::pair<QString, QVariant>> WrittenColumns(const Visit& v) {
  // The order is a contract with FindVisit, which reads by position: the nine text columns, then
  // the boxes, then three household rows of nine.
  std::vector<std::pair<QString, QVariant>> out;
  for (const TextColumn& c : kTextColumns) {
    const QString& text = v.*(c.field);
    out.emplace_back(QLatin1String(c.column), c.always || !text.isEmpty() ? QVariant(text) : QVariant());
  }
  const QStringList& boxes = VisitBoxColumns();
  for (int i = 0; i < kVisitBoxCount; ++i)
    out.emplace_back(boxes[i], v.boxes[i] ? QVariant(QStringLiteral("TRUE")) : QVariant());
  for (int n = 0; n < 3; ++n) {
    // A copy, since MemberFields hands out writable pointers and v is const. Household texts are
    // passed on as they are, without the null rule for optional columns.
    HouseholdMember m = v.household[n];
    const QStringList columns = HouseholdColumns(n + 1);
    const auto fields = MemberFields(m);
    for (int i = 0; i < columns.size(); ++i) out.emplace_back(columns[i], QVariant(*fields[i]));
  }
  return out;
}

std::optional<int> TwoDigits(const QString& text) {
  // Both characters must be digits of any script QChar knows, so Persian digits pass as well; "07"
  // gives 0 * 10 + 7 = 7 and a lone "7" gives nothing.
  if (text.size() != 2 || !text[0].isDigit() || !text[1].isDigit()) return std::nullopt;
  return text[0].digitValue() * 10 + text[1].digitValue();
}

// "hh:mm", a time of day.
bool IsClockTime(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(':'));
  if (parts.size() != 2) return false;
  const auto h = TwoDigits(parts[0]);
  const auto m = TwoDigits(parts[1]);
  // "23:59" passes, "24:00" fails on the hour and "9:30" fails because its hour has one digit. The
  // optionals are tested before they are read.
  return h && m && *h <= 23 && *m <= 59;
}

// A null reads as an empty text and so as false, which brings back an unticked box.
bool ReadsTrue(const QVariant& v) { return v.toString().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0; }

}  // namespace

const QStringList& VisitBoxColumns() {
  // A name's position is its index in Visit::boxes, so a name put in between would shift the
  // meaning of the boxes after it. kVisitBoxCount must not exceed the length of this list, as
  // loops index it up to that count.
  static const QStringList columns = {
      "HOSHYAR2",     "PASOKH.B.SDA2", "PASOKH.B.DARD2",   "PASOKH.B.TAHRIKAT2", "ALAYM.VIRAL3",   "PNOMONI3",
      "ALAYM.V.NESHANEHY3", "TAGHER.DAR.SATH4", "FALAJ4", "ZAEF4",            "TASHANOJ4",      "NADARAD5",
      "KHAFEF5",      "DEHEDRASIUN5",  "SHOK5",            "NADARAD6",           "TAB.RAJEA6",     "TAB.DAEMI6",
      "NADARAM7",     "DARAD7",        "OFONAT.VERAL8",    "NEMIBASHAD8",        "TAHD.DARMAN8",   "ARJA10",
      "MORAGHBAT10",  "AMOZSH10",      "MOAREFI.NAME10",   "TAJVEZ.DARO10"};
  return columns;
}

VisitField CheckVisit(const Visit& v) {
  // The first failing field is reported, in the order action, date, time; an action of spaces
  // alone counts as empty.
  if (v.action.trimmed().isEmpty()) return VisitField::Action;
  if (!common::IsValidShamsiDate(v.date)) return VisitField::Date;
  if (!IsClockTime(v.time)) return VisitField::Time;
  return VisitField::None;
}

VisitResult RegisterVisit(db::Connection& conn, const Visit& v, const QString& callTime) {
  if (const VisitField f = CheckVisit(v); f != VisitField::None) return {VisitStatus::kRefused, f};
  const QString action = v.action.trimmed();
  // Columns and values grow side by side and are bound by position, so an entry added to one needs
  // its partner at the same place in the other.
  QStringList columns = {Q(kAction), Q(kCall), Q(kRegistered)};
  QVariantList values = {action, v.call, callTime};
  for (const auto& [column, value] : WrittenColumns(v)) {
    columns << Q(column);
    values << value;
  }
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");

  db::Transaction tx(conn);
  // The call first: it is locked until the end, and a call deleted meanwhile refuses the visit.
  db::Query call(conn, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(Q("ANFOLANZA4"), Q("AGHDAM"), Q(kCall)));
  call.add(action).add(v.call).exec();
  if (call.rowsAffected() == 0) return {VisitStatus::kCallGone, VisitField::None};
  db::Query insert(conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4, %5) DO NOTHING")
                             .arg(Q(kTable), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                  Q(kCall), Q(kAction)));
  for (const QVariant& value : values) insert.add(value);
  insert.exec();
  // A visit already stored under this call and action shows as zero inserted rows, not as an
  // error. Returning before commit() keeps the AGHDAM update above from being stored alone.
  if (insert.rowsAffected() == 0) return {VisitStatus::kAlreadyStored, VisitField::None};
  tx.commit();
  return {};
}

VisitResult StoreVisitEdit(db::Connection& conn, const Visit& v, const Visit* read) {
  if (const VisitField f = CheckVisit(v); f != VisitField::None) return {VisitStatus::kRefused, f};
  // Only a visit loaded by FindVisit carries stored values; without them the edit is given no
  // earlier row to compare with.
  const bool seen = read && !read->stored.isEmpty();
  db::RowEdit edit(kTable, kCall, v.call, seen ? &read->stored : nullptr);
  // A call can have several visits, so the call number alone would not pick out one row; the
  // action number completes the key.
  edit.where(Q(kAction) + QStringLiteral(" = ?"), {v.action.trimmed()});
  for (const auto& [column, value] : WrittenColumns(v)) edit.set(column, value);
  if (edit.write(conn) != db::RowEdit::Outcome::kRefused) return {};
  // Refused: gone, or changed meanwhile.
  const bool there = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                     .arg(Q(kTable), Q(kCall), Q(kAction)),
                                 {v.call, v.action.trimmed()})
                         .toLongLong() > 0;
  // The count tells the two refusals apart: a row still there was changed since it was read, no
  // row means the visit was deleted.
  return {there ? VisitStatus::kChangedElsewhere : VisitStatus::kVisitGone, VisitField::None};
}

std::optional<Visit> FindVisit(db::Connection& conn, qint64 call, const QString& action) {
  // An empty Visit serves here only for the column names and their order; its values are not used.
  const auto written = WrittenColumns(Visit{});
  QStringList columns = {Q(kRegistered)};
  for (const auto& c : written) columns << Q(c.first);
  db::Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                        .arg(columns.join(QStringLiteral(", ")), Q(kTable), Q(kCall), Q(kAction)));
  q.add(call).add(action.trimmed()).exec();
  if (!q.next()) return std::nullopt;
  Visit v;
  v.call = call;
  v.action = action.trimmed();
  v.registered = q.value(0).toString();
  // Column 0 is the registration date. The counter then runs through texts, boxes and household in
  // the order of WrittenColumns, so these loops must not be rearranged.
  int col = 1;
  for (const TextColumn& c : kTextColumns) v.*(c.field) = q.value(col++).toString();
  for (int i = 0; i < kVisitBoxCount; ++i) v.boxes[i] = ReadsTrue(q.value(col++));
  for (HouseholdMember& m : v.household)
    for (QString* field : MemberFields(m)) *field = q.value(col++).toString();
  // The snapshot keeps the values as the database gave them, so a null stays distinct from an
  // empty text. The offset of 1 skips the registration date.
  for (int i = 0; i < int(written.size()); ++i) v.stored.set(written[size_t(i)].first, q.value(i + 1));
  return v;
}

VisitButtons VisitButtonsFor(const QString& jobCode, bool visitFound) {
  // The job code bears only on registering: code "8" with a visit found gives {false, true}, and
  // another code with none found gives {true, false}.
  const bool mayRegister = jobCode != QLatin1String("8") && jobCode != QLatin1String("3");
  return {mayRegister && !visitFound, visitFound};
}

}  // namespace triage
