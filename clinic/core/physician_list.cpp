/*
 * Writes the physicians' rows in "ppezeshk" and the work groups' names in "PGROHCAR", and lists
 * the groups. Typed text is trimmed and tested first; a failed test comes back as kRefused before
 * any row is touched. Updates and deletions go through db::RowEdit and db::RowDelete, fed with the
 * values the list last read, so a row changed elsewhere is not overwritten. The two saves run
 * their duplicate test and their write in one transaction, and commit is the last step before
 * success is reported. A physician stores the group's name as text, not its key, so the two tables
 * meet only through that name.
 */
#include "clinic/core/physician_list.h"

#include "db/column_widths.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

constexpr int kTextWidth = kPhysicianTextWidth;

// Carries the column as an int so that the list can point at the cell to correct.
UpkeepResult refused(const QString& message, PhysicianColumn column) {
  return {UpkeepStatus::kRefused, message, 0, int(column)};
}
// Leaves column at its default of -1: the message concerns no single cell of the physician list.
UpkeepResult refused(const QString& message) { return {UpkeepStatus::kRefused, message, 0}; }
UpkeepResult gone(const QString& message) { return {UpkeepStatus::kGone, message, 0}; }

}  // namespace

// Some captions end in a space, which the list shows as it is; SavePhysician trims them before
// quoting one in a message. There is no default case, and a value outside the enum gives an empty
// caption.
QString PhysicianColumnCaption(PhysicianColumn column) {
  switch (column) {
    case PhysicianColumn::kWorkGroup: return QStringLiteral("گروه کاري");
    case PhysicianColumn::kSpeciality: return QStringLiteral("تخصص");
    case PhysicianColumn::kTariff: return QStringLiteral("تعرفه ويزيت پزشک");
    case PhysicianColumn::kLastName: return QStringLiteral("نام خانوادگي ");
    case PhysicianColumn::kFirstName: return QStringLiteral("نام ");
    case PhysicianColumn::kPersonalCode: return QStringLiteral("كداختياري پ");
    case PhysicianColumn::kSpecialityCode: return QStringLiteral("کدتخصص");
    case PhysicianColumn::kCouncilNumber: return QStringLiteral("ش نظامپزشکي");
  }
  return {};
}

int PhysicianColumnWidth(PhysicianColumn column) {
  return column == PhysicianColumn::kTariff ? kPhysicianTariffWidth : kPhysicianTextWidth;
}

// The tests run from the cheapest to the one that needs the database, and the first failure is
// returned. With `read`, RowEdit compares against what the list showed; without it, the row is
// found by its key alone and the tariff is written unconditionally.
UpkeepResult SavePhysician(db::Connection& conn, const PhysicianDraft& draft, const Physician* read) {
  const QString last = draft.lastName.trimmed();
  if (last.isEmpty()) return refused(QStringLiteral("نام خانوادگي پزشک را وارد کنيد."), PhysicianColumn::kLastName);
  // Converted once here, so that the duplicate test and the stored value use the same form of the
  // code.
  const QString code = common::LatinDigits(draft.personalCode.trimmed());
  // The order matters: textColumns below runs parallel to it, and the insert and the update pick
  // their values by index. A text added or moved here must be moved in all of these places.
  const QString texts[] = {draft.workGroup.trimmed(), draft.speciality.trimmed(), last, draft.firstName.trimmed(),
                           code, draft.specialityCode.trimmed(), draft.councilNumber.trimmed()};
  const PhysicianColumn textColumns[] = {PhysicianColumn::kWorkGroup,     PhysicianColumn::kSpeciality,
                                         PhysicianColumn::kLastName,      PhysicianColumn::kFirstName,
                                         PhysicianColumn::kPersonalCode,  PhysicianColumn::kSpecialityCode,
                                         PhysicianColumn::kCouncilNumber};
  // Lengths are taken after trimming, so 50 letters with a space on each side still pass, while 51
  // letters are refused.
  for (int i = 0; i < int(std::size(texts)); ++i)
    if (db::TextLength(texts[i]) > kTextWidth)
      return refused(QStringLiteral("«%1» حداکثر %2 حرف مي‌پذيرد.")
                         .arg(PhysicianColumnCaption(textColumns[i]).trimmed())
                         .arg(kTextWidth),
                     textColumns[i]);
  // An empty tariff cell is accepted and saved as 0.
  common::Rials tariff = 0;
  const QString typedTariff = common::LatinDigits(draft.tariff.trimmed());
  if (!typedTariff.isEmpty()) {
    const auto parsed = common::ParseRials(typedTariff);
    if (!parsed || *parsed < 0)
      return refused(QStringLiteral("تعرفه ويزيت پزشک بايد مبلغي به ريال و بدون اعشار باشد."), PhysicianColumn::kTariff);
    tariff = *parsed;
  }
  db::Transaction tx(conn);
  // An empty code is not tested, so several physicians may go without one.
  if (!code.isEmpty()) {
    // The row's own key is left out, so that saving a physician with an unchanged code is not
    // taken for a duplicate. A new row has key 0 and is compared with the rows under all other
    // keys.
    db::Query same(conn, QStringLiteral("SELECT COUNT(*) FROM \"ppezeshk\" WHERE \"pasword\" = ? AND \"primar\" <> ?"));
    same.add(code).add(draft.key).exec();
    if (same.next() && same.value(0).toLongLong() > 0)
      return refused(QStringLiteral("کد اختياري %1 از آن پزشک ديگري است.").arg(code), PhysicianColumn::kPersonalCode);
  }
  qint64 key = draft.key;
  if (key == 0) {
    key = db::InsertRow(conn, QStringLiteral("ppezeshk"),
                        {{"GROHKAR", texts[0]}, {"TAKHASOS", texts[1]}, {"TARIFH", tariff}, {"NAMEPZB", texts[2]},
                         {"NAMEPZ", texts[3]}, {"pasword", texts[4]}, {"MOJAVEZ", texts[5]},
                         {"NEZAMPEZESHKI", texts[6]}},
                        QStringLiteral("primar"))
              .toLongLong();
  } else {
    // Holds the row as the list read it. The tariff is left out on purpose, because a stored null
    // and a stored 0 look alike in the list; it gets its own condition below.
    db::RowValues seen;
    if (read) {
      seen.set(QStringLiteral("GROHKAR"), read->workGroup);
      seen.set(QStringLiteral("TAKHASOS"), read->speciality);
      seen.set(QStringLiteral("NAMEPZB"), read->last);
      seen.set(QStringLiteral("NAMEPZ"), read->first);
      seen.set(QStringLiteral("pasword"), read->personalCode);
      seen.set(QStringLiteral("MOJAVEZ"), read->specialityCode);
      seen.set(QStringLiteral("NEZAMPEZESHKI"), read->councilNumber);
    }
    db::RowEdit edit(QStringLiteral("ppezeshk"), QStringLiteral("primar"), key, read ? &seen : nullptr);
    edit.set(QStringLiteral("GROHKAR"), texts[0]).set(QStringLiteral("TAKHASOS"), texts[1]);
    // The list reads no tariff as 0: the one it read is a stored 0 or none.
    if (!read) {
      edit.set(QStringLiteral("TARIFH"), qint64(tariff));
    } else if (read->tariff != tariff) {
      // COALESCE lets a null pass as the 0 the list showed. With 0 read and 50000 typed, the
      // update matches a row holding null or 0, but not one set to 30000 meanwhile. An unchanged
      // tariff adds neither a value nor a condition.
      edit.set(QStringLiteral("TARIFH"), qint64(tariff))
          .where(QStringLiteral("COALESCE(\"TARIFH\", 0) = ?"), {qint64(read->tariff)});
    }
    edit.set(QStringLiteral("NAMEPZB"), texts[2])
        .set(QStringLiteral("NAMEPZ"), texts[3])
        .set(QStringLiteral("pasword"), texts[4])
        .set(QStringLiteral("MOJAVEZ"), texts[5])
        .set(QStringLiteral("NEZAMPEZESHKI"), texts[6]);
    // Returns before the commit. With `read`, the row may have changed or gone, and the message
    // covers both; without it, the only explanation given is that the physician was removed.
    if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
      return gone(read ? db::Dataset::kRowChangedElsewhere
                       : QStringLiteral("اين پزشک در فهرست نيست؛ از جاي ديگري حذف شده است."));
  }
  tx.commit();
  // The key is the generated one after an insert, otherwise the draft's own, so the caller can
  // find the row again.
  return {UpkeepStatus::kSaved, {}, key};
}

// Every column the list shows takes part in the comparison, so a change to any one of them
// elsewhere keeps the row from being deleted.
bool DeletePhysician(db::Connection& conn, const Physician& listed) {
  db::RowValues seen;
  seen.set(QStringLiteral("GROHKAR"), listed.workGroup);
  seen.set(QStringLiteral("TAKHASOS"), listed.speciality);
  seen.set(QStringLiteral("NAMEPZB"), listed.last);
  seen.set(QStringLiteral("NAMEPZ"), listed.first);
  seen.set(QStringLiteral("pasword"), listed.personalCode);
  seen.set(QStringLiteral("MOJAVEZ"), listed.specialityCode);
  seen.set(QStringLiteral("NEZAMPEZESHKI"), listed.councilNumber);
  // The list reads no tariff as 0.
  db::RowDelete deletion(QStringLiteral("ppezeshk"), QStringLiteral("primar"), listed.key, seen);
  // Kept out of `seen` for the same reason as in SavePhysician: a listed 0 must also match a
  // stored null.
  deletion.where(QStringLiteral("COALESCE(\"TARIFH\", 0) = ?"), {qint64(listed.tariff)});
  return deletion.run(conn) == db::RowDelete::Outcome::kDeleted;
}

// Sets a single column, so one RowEdit is enough and no transaction is opened here. Only the group
// read is compared; changes made elsewhere to the physician's other columns do not stop it.
UpkeepResult SetPhysicianWorkGroup(db::Connection& conn, qint64 physicianKey, const QString& workGroup,
                                   const QString* readWorkGroup) {
  if (workGroup.trimmed().isEmpty()) return refused(QStringLiteral("گروه کاري خالي است."));
  db::RowValues seen;
  if (readWorkGroup) seen.set(QStringLiteral("GROHKAR"), *readWorkGroup);
  db::RowEdit edit(QStringLiteral("ppezeshk"), QStringLiteral("primar"), physicianKey, readWorkGroup ? &seen : nullptr);
  edit.set(QStringLiteral("GROHKAR"), workGroup.trimmed());
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
    return gone(readWorkGroup ? db::Dataset::kRowChangedElsewhere
                              : QStringLiteral("اين پزشک در فهرست نيست؛ از جاي ديگري حذف شده است."));
  return {UpkeepStatus::kSaved, {}, physicianKey};
}

// Sorted by key, so the order stays the same from one reading to the next and a rename does not
// move a group. An empty table gives an empty vector.
std::vector<WorkGroup> WorkGroups(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"grohcar\" FROM \"PGROHCAR\" ORDER BY \"primar\""));
  q.exec();
  std::vector<WorkGroup> rows;
  while (q.next()) rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
  return rows;
}

// Writes the group's row in "PGROHCAR" only; the group names held in the physicians' rows are not
// updated from here.
UpkeepResult SaveWorkGroup(db::Connection& conn, qint64 key, const QString& typed, const QString* readName) {
  const QString name = typed.trimmed();
  if (name.isEmpty()) return refused(QStringLiteral("نام گروه کاري را وارد کنيد."));
  if (db::TextLength(name) > kTextWidth) return refused(QStringLiteral("نام گروه کاري حداکثر %1 حرف مي‌پذيرد.").arg(kTextWidth));
  db::Transaction tx(conn);
  // Leaving out the group's own key lets it be saved again under its present name. For a new group
  // the key is 0.
  db::Query same(conn, QStringLiteral("SELECT COUNT(*) FROM \"PGROHCAR\" WHERE \"grohcar\" = ? AND \"primar\" <> ?"));
  same.add(name).add(key).exec();
  if (same.next() && same.value(0).toLongLong() > 0)
    return refused(QStringLiteral("گروه کاري %1 در فهرست هست.").arg(name));
  qint64 written = key;
  if (key == 0) {
    written = db::InsertRow(conn, QStringLiteral("PGROHCAR"), {{"grohcar", name}}, QStringLiteral("primar")).toLongLong();
  } else {
    db::RowValues seen;
    if (readName) seen.set(QStringLiteral("grohcar"), *readName);
    db::RowEdit edit(QStringLiteral("PGROHCAR"), QStringLiteral("primar"), key, readName ? &seen : nullptr);
    edit.set(QStringLiteral("grohcar"), name);
    if (edit.write(conn) == db::RowEdit::Outcome::kRefused)
      return gone(readName ? db::Dataset::kRowChangedElsewhere
                           : QStringLiteral("اين گروه کاري از جاي ديگري حذف شده است."));
  }
  tx.commit();
  return {UpkeepStatus::kSaved, {}, written};
}

// The name is the only column compared: key 7 listed as one name is not deleted once it carries
// another.
bool DeleteWorkGroup(db::Connection& conn, const WorkGroup& listed) {
  db::RowValues seen;
  seen.set(QStringLiteral("grohcar"), listed.name);
  return db::RowDelete(QStringLiteral("PGROHCAR"), QStringLiteral("primar"), listed.key, seen).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

}  // namespace clinic
