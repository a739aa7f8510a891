/*
 * Moves one operator's prescribed items between the table and memory, with a single column list
 * driving both directions. ReplaceItems clears the operator's rows and inserts the new ones inside
 * one transaction, OwnerItems loads them back by ascending key, and DeleteItems uses the same
 * clearing call. Rows belong to an operator through "OPRUID"; the name in "OPRATO" is written but
 * not used to select.
 */
#include "eprescription/healthrecord/core/items.h"

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/schema.h"

namespace eprescription::healthrecord {

namespace {

const QString kTable = QStringLiteral("APRIN4");

// The item's columns, in table order, with the row's member for each.
struct Column {
  const char* name;
  // The member pointer lets one entry serve for reading a field on insert and for assigning it on
  // load.
  QString PrescribedItemRow::*member;
};
// OwnerItems builds its SELECT from this array and takes the values back by position, so a new
// entry extends insert and load together. The key and the two owner columns are handled outside
// it.
const Column kColumns[] = {
    {"SAATSA", &PrescribedItemRow::SAATSA}, {"NUMEOP", &PrescribedItemRow::NUMEOP}, {"TARIKS", &PrescribedItemRow::TARIKS},
    {"NBKHSH", &PrescribedItemRow::NBKHSH}, {"TARIKV", &PrescribedItemRow::TARIKV}, {"NB", &PrescribedItemRow::NB},
    {"TB", &PrescribedItemRow::TB},         {"SB", &PrescribedItemRow::SB},         {"BB", &PrescribedItemRow::BB},
    {"TAKNOS", &PrescribedItemRow::TAKNOS}, {"P", &PrescribedItemRow::P},           {"SAATSV", &PrescribedItemRow::SAATSV},
    {"MARJOO", &PrescribedItemRow::MARJOO}, {"NK", &PrescribedItemRow::NK},         {"RNOSHK", &PrescribedItemRow::RNOSHK},
    {"MAHASE", &PrescribedItemRow::MAHASE}, {"VRAISH", &PrescribedItemRow::VRAISH}, {"N", &PrescribedItemRow::N},
    {"LEISTJ", &PrescribedItemRow::LEISTJ}, {"TOZHAT", &PrescribedItemRow::TOZHAT}};

}  // namespace

int ReplaceItems(db::Connection& conn, const Owner& owner, const std::vector<PrescribedItemRow>& items) {
  db::Transaction tx(conn);
  // The clearing comes before the inserts, so an empty vector still removes the old items and
  // returns 0.
  db::ClearOperatorRows(conn, kTable, owner.userId);
  for (const PrescribedItemRow& item : items) {
    QVariantMap v;
    for (const Column& c : kColumns) {
      const QString& text = item.*c.member;
      // Qt binds a null QString as SQL NULL; an empty text is stored instead.
      v.insert(QLatin1String(c.name), text.isNull() ? QStringLiteral("") : text);
    }
    v.insert(QStringLiteral("OPRATO"), owner.name);
    v.insert(QStringLiteral("OPRUID"), owner.userId);
    db::InsertRow(conn, kTable, v);
  }
  tx.commit();
  return int(items.size());
}

std::vector<StoredItem> OwnerItems(db::Connection& conn, const Owner& owner) {
  QStringList cols{QStringLiteral("\"PRIMAR\"")};
  for (const Column& c : kColumns) cols << db::Dialect::quote(QLatin1String(c.name));
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"APRIN4\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\"")
                        .arg(cols.join(QStringLiteral(", "))));
  q.add(owner.userId).exec();
  std::vector<StoredItem> items;
  while (q.next()) {
    StoredItem s;
    s.key = q.value(0).toLongLong();
    // Value 0 is the key, so the listed columns start at 1: "SAATSA" is value 1, "NUMEOP" value 2.
    int i = 1;
    for (const Column& c : kColumns) s.item.*c.member = q.value(i++).toString();
    items.push_back(std::move(s));
  }
  return items;
}

int DeleteItems(db::Connection& conn, const Owner& owner) { return db::ClearOperatorRows(conn, kTable, owner.userId); }

}  // namespace eprescription::healthrecord
