#pragma once
#include <QString>
#include <vector>

#include "db/row_edit.h"

namespace db {
class Connection;
}

// The hospital's own short lists: its wards ("ABKHSH"."NBKHSH"), operating rooms
// ("AAMAL"."AMAL") and lists of ward consumables ("AKALAM"."KALAMS"), each row keyed by
// "RID".  Names are free text and act as keys by value: a sheet or a stay stores the name
// itself, so renaming an entry does not follow into what was stored before.
namespace hospital {

enum class HospitalList { kWards, kOperatingRooms, kConsumables };

QString ListTable(HospitalList list);
QString ListColumn(HospitalList list);

// The longest name the lists keep.
inline constexpr int kListNameWidth = 300;

struct ListEntry {
  qint64 rid = 0;
  QString name;
};

// The whole list, in the order of its keys.
std::vector<ListEntry> ReadList(db::Connection& conn, HospitalList list);

// The result of writing an entry: its key, or the Persian sentence that refused it
// (nothing written then).
struct ListSave {
  qint64 rid = -1;
  QString message;
  bool ok() const { return message.isEmpty(); }
};

// A new entry; the name is trimmed and may not be empty or too long.
ListSave AddListEntry(db::Connection& conn, HospitalList list, const QString& name);
// A new name for an entry, under the same rules; an entry removed meanwhile elsewhere is
// refused.  Given the row as the list read it, a changed name is written only while the
// entry still holds the name read (db::RowEdit), else refused with
// db::Dataset::kRowChangedElsewhere.
ListSave RenameListEntry(db::Connection& conn, HospitalList list, qint64 rid, const QString& name,
                         const db::RowValues* read = nullptr);
// Removes an entry as the list showed it (db::RowDelete); false when it was changed or
// removed meanwhile elsewhere.
bool DeleteListEntry(db::Connection& conn, HospitalList list, qint64 rid, const db::RowValues& listed);

}  // namespace hospital
