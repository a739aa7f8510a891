#pragma once
#include <QString>
#include <QVector>
#include <array>

namespace db {
class Connection;
}

// The pharmacy's contacts (table "T"): people, companies, offices.
namespace app {

inline constexpr int kContactFieldCount = 8;

struct Contact {
  qint64 id = -1;  // "RID"; -1 for a contact not yet stored
  // N, NKH, NSH, TLOFN1, TLOFN2, TLOFN3 (fax), TLOFNH (mobile), ELOCTR, in the grid's order.
  std::array<QString, kContactFieldCount> fields;
  bool operator==(const Contact&) const = default;
};

// The column names in the grid's order.
const std::array<const char*, kContactFieldCount>& ContactColumns();

// Contacts whose every column begins with its filter's text, typed text matched
// literally ("%" and "_" are no wildcards); an empty filter sets no condition, so a
// contact with an empty column is listed.  Ordered as stored.
QVector<Contact> FindContacts(db::Connection& conn, const std::array<QString, kContactFieldCount>& filters);

// Stores a contact: a new one is added (its id is set).  A stored one is written as the
// list's edits are (db::RowEdit): given the contact as the list read it, only the columns
// that differ from it, and only while they still hold it; so another workstation's change
// to another column is kept, and a contact changed on those columns or deleted meanwhile
// is refused with db::Dataset::kRowChangedElsewhere (db::RowRefused), nothing written.
// Without the read contact every column is written, the contact only required to be there.
void SaveContact(db::Connection& conn, Contact& contact, const Contact* read = nullptr);
// Deletes a contact as the list showed it, only while every column still holds that
// (db::RowDelete); false, nothing deleted, when it was changed or deleted elsewhere.
bool DeleteContact(db::Connection& conn, const Contact& listed);

}  // namespace app
