/*
 * Keeps a sheet's lot rows in step with the per-item sums of its lines. A registration calls
 * WriteLotsOfLines once its lines are in; an edit needs ReadSheetLots before its lines are
 * rewritten and hands that map to RewriteLots afterwards. RewriteLots settles each item in memory
 * with TakeNewestLots and LotsTotal, then writes just the differences. No transaction is opened
 * here, so the caller's must cover lines and lots together.
 */
#include "hospital/sheet/core/lots.h"

#include <set>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/query.h"

namespace hospital {
namespace {

// The sheets' number counter: an edit's lot is placed after the last number handed out.
const QString kSheetCounter = QStringLiteral("AAAAA");

// `from` is the column of the lot's id, with the other five in the order of kLotsOfSheet after it.
// A count that cannot be converted becomes zero instead of failing the read.
SheetLot LotOf(const db::Query& q, int from) {
  SheetLot l;
  l.id = q.value(from).toLongLong();
  l.key = q.value(from + 1).toLongLong();
  l.edited = q.value(from + 2).toInt() != 0;
  l.count = Quantity::FromVariant(q.value(from + 3)).valueOr(Quantity());
  l.amount = q.value(from + 4).toLongLong();
  l.difference = q.value(from + 5).toLongLong();
  return l;
}

// l.id is not written: "PRIMAR" is left to the table.
void InsertLot(db::Connection& conn, qint64 number, qint64 cod1, const SheetLot& l) {
  conn.exec(QStringLiteral("INSERT INTO \"AA22L\" (\"NUMFA\", \"COD1\", \"ORDKEY\", \"EDITED\", \"NAMBER\", \"SALTOT\", "
                           "\"AHKTELAF\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {number, cod1, l.key, l.edited ? 1 : 0, l.count.toString(), l.amount, l.difference});
}

// An item's lots on a sheet; an item whose lines have no lots (written by hand, as some
// older tools did) is one lot at its sheet's number, at its lines' stored amounts.
const QString kLotsOfSheet = QStringLiteral(
    "SELECT t.\"COD1\", t.\"PRIMAR\", t.\"ORDKEY\", t.\"EDITED\", t.\"NAMBER\", t.\"SALTOT\", t.\"AHKTELAF\" "
    "FROM \"AA22L\" t WHERE t.\"NUMFA\" = ? %1 "
    "UNION ALL SELECT l.\"COD1\", 0, l.\"NUMFA\", 0, SUM(COALESCE(l.\"NAMBER\", 0)), SUM(COALESCE(l.\"SALTOT\", 0)), "
    "SUM(COALESCE(l.\"AHKTELAF\", 0)) FROM \"AA22\" l WHERE l.\"NUMFA\" = ? AND l.\"COD1\" IS NOT NULL %2 "
    "AND NOT EXISTS (SELECT 1 FROM \"AA22L\" x WHERE x.\"NUMFA\" = l.\"NUMFA\" AND x.\"COD1\" = l.\"COD1\") "
    "GROUP BY l.\"COD1\", l.\"NUMFA\" ORDER BY 1, 3, 4, 2");

}  // namespace

// The query sorts by item, "ORDKEY", "EDITED" and "PRIMAR", which puts the newest lot last, where
// TakeNewestLots starts.
std::vector<SheetLot> ReadLineLots(db::Connection& conn, qint64 number, qint64 cod1) {
  db::Query q(conn, kLotsOfSheet.arg(QStringLiteral("AND t.\"COD1\" = ?"), QStringLiteral("AND l.\"COD1\" = ?")));
  // Number and item are bound twice, once for each half of the UNION.
  q.add(number).add(cod1).add(number).add(cod1).exec();
  std::vector<SheetLot> lots;
  while (q.next()) lots.push_back(LotOf(q, 1));
  return lots;
}

// An item without lot rows arrives as one lot with id 0, which RewriteLots takes as not yet
// written and inserts.
std::map<qint64, std::vector<SheetLot>> ReadSheetLots(db::Connection& conn, qint64 number) {
  db::Query q(conn, kLotsOfSheet.arg(QString(), QString()));
  q.add(number).add(number).exec();
  std::map<qint64, std::vector<SheetLot>> lots;
  while (q.next()) lots[q.value(0).toLongLong()].push_back(LotOf(q, 1));
  return lots;
}

// Works from the back, so the lots must come oldest first. Taking 6 from lots of 10 for 1,000 and
// 4 for 600 drops the second whole, then takes 2 of the first for 200, leaving 8 for 800. A count
// beyond all lots leaves none; zero takes nothing.
std::vector<SheetLot> TakeNewestLots(std::vector<SheetLot> lots, Quantity count) {
  while (count > Quantity() && !lots.empty()) {
    SheetLot& lot = lots.back();
    // A lot used up exactly is dropped, not kept at zero; below this test lot.count is above
    // `count`, so the shares never divide by zero.
    if (lot.count <= count) {
      count -= lot.count;
      lots.pop_back();
      continue;
    }
    // Both shares need the lot's count before it is lowered. Subtracting the rounded share loses
    // no rial: 1 of 3 units charged 100 takes 33 and leaves 67.
    lot.amount -= common::ShareOfCountHalfEven(lot.amount, count, lot.count);
    lot.difference -= common::ShareOfCountHalfEven(lot.difference, count, lot.count);
    lot.count -= count;
    count = Quantity();
  }
  return lots;
}

// Just the three sums are filled; id, key and edited keep their defaults. No lots give zeros.
SheetLot LotsTotal(const std::vector<SheetLot>& lots) {
  SheetLot t;
  for (const SheetLot& l : lots) {
    t.count += l.count;
    t.amount = common::AddRials(t.amount, l.amount);
    t.difference = common::AddRials(t.difference, l.difference);
  }
  return t;
}

// Inserts without deleting, so the sheet must have no lots yet or its units would count twice.
// Several lines of one item become one lot.
void WriteLotsOfLines(db::Connection& conn, qint64 number) {
  conn.exec(QStringLiteral("INSERT INTO \"AA22L\" (\"NUMFA\", \"COD1\", \"ORDKEY\", \"EDITED\", \"NAMBER\", \"SALTOT\", "
                           "\"AHKTELAF\") SELECT \"NUMFA\", \"COD1\", \"NUMFA\", 0, SUM(COALESCE(\"NAMBER\", 0)), "
                           "SUM(COALESCE(\"SALTOT\", 0)), SUM(COALESCE(\"AHKTELAF\", 0)) FROM \"AA22\" "
                           "WHERE \"NUMFA\" = ? AND \"COD1\" IS NOT NULL GROUP BY \"NUMFA\", \"COD1\""),
            {number});
}

// Example: an item stored as 10 for 1,000 whose line is now 12 for 1,240 keeps its lot and gains
// one of 2 for 240; at 7 for 700 the stored lot is updated to 7 for 700.
void RewriteLots(db::Connection& conn, qint64 number, bool returnSheet,
                 const std::map<qint64, std::vector<SheetLot>>& stored) {
  if (returnSheet) {
    // The old lots go first because WriteLotsOfLines adds to whatever is there.
    conn.exec(QStringLiteral("DELETE FROM \"AA22L\" WHERE \"NUMFA\" = ?"), {number});
    WriteLotsOfLines(conn, number);
    return;
  }
  // The sum of an item's lines, since lots are kept per item and not per line.
  struct NewLine {
    qint64 cod1;
    Quantity count;
    Rials amount, difference;
  };
  std::vector<NewLine> lines;
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", SUM(COALESCE(\"NAMBER\", 0)), SUM(COALESCE(\"SALTOT\", 0)), "
                                   "SUM(COALESCE(\"AHKTELAF\", 0)) FROM \"AA22\" WHERE \"NUMFA\" = ? AND \"COD1\" IS NOT NULL "
                                   "GROUP BY \"COD1\" ORDER BY \"COD1\""));
  q.add(number).exec();
  while (q.next())
    lines.push_back({q.value(0).toLongLong(), Quantity::FromVariant(q.value(1)).valueOr(Quantity()),
                     q.value(2).toLongLong(), q.value(3).toLongLong()});

  std::set<qint64> onSheet;
  // Read at most once, when the first item grows, so the lots added by one edit share a key and an
  // edit that adds no units leaves the counter alone.
  std::optional<qint64> editKey;
  for (const NewLine& line : lines) {
    onSheet.insert(line.cod1);
    const auto it = stored.find(line.cod1);
    // An item new to the sheet has no stored lots, so its whole count becomes an added lot.
    const std::vector<SheetLot> was = it != stored.end() ? it->second : std::vector<SheetLot>{};
    const SheetLot wasTotal = LotsTotal(was);
    std::vector<SheetLot> kept = line.count < wasTotal.count ? TakeNewestLots(was, wasTotal.count - line.count) : was;
    const SheetLot keptTotal = LotsTotal(kept);
    // Measured against the lots kept, after units were taken off; negative when the line now
    // charges less than they do.
    const Rials amountLeft = common::AddRials(line.amount, -keptTotal.amount);
    const Rials differenceLeft = common::AddRials(line.difference, -keptTotal.difference);
    if (line.count > keptTotal.count) {
      // The units beyond the stored ones: charged today, after every sheet numbered so far.
      if (!editKey) editKey = db::LastDocumentNumber(conn, kSheetCounter);
      SheetLot added;
      added.key = *editKey;
      added.edited = true;
      added.count = line.count - keptTotal.count;
      added.amount = amountLeft;
      added.difference = differenceLeft;
      kept.push_back(added);
    } else if ((amountLeft != 0 || differenceLeft != 0) && !kept.empty()) {
      // A line whose kept units do not add up to its stored amount (written before the
      // lots): the newest lot takes the rest, so the lots still add up to the line.
      kept.back().amount = common::AddRials(kept.back().amount, amountLeft);
      kept.back().difference = common::AddRials(kept.back().difference, differenceLeft);
    }
    // Holds pointers into `kept`, so nothing may be added to `kept` from here on. Lots with id 0
    // have no row to match and stay out.
    std::map<qint64, const SheetLot*> keptById;
    for (const SheetLot& l : kept)
      if (l.id > 0) keptById[l.id] = &l;
    // A stored lot missing from `kept` was used up. The update leaves out "ORDKEY" and "EDITED",
    // which do not change for a lot that is kept.
    for (const SheetLot& l : was) {
      const auto k = keptById.find(l.id);
      if (k == keptById.end()) {
        conn.exec(QStringLiteral("DELETE FROM \"AA22L\" WHERE \"PRIMAR\" = ?"), {l.id});
      } else if (k->second->count != l.count || k->second->amount != l.amount ||
                 k->second->difference != l.difference) {
        conn.exec(QStringLiteral("UPDATE \"AA22L\" SET \"NAMBER\" = ?, \"SALTOT\" = ?, \"AHKTELAF\" = ? WHERE \"PRIMAR\" = ?"),
                  {k->second->count.toString(), k->second->amount, k->second->difference, l.id});
      }
    }
    // Id 0 marks both the units just added and a lot that ReadSheetLots made up from lines without
    // lots.
    for (const SheetLot& l : kept)
      if (l.id == 0) InsertLot(conn, number, line.cod1, l);
  }
  // The loop above visits items that still have lines, so the lots of removed items are deleted
  // here.
  for (const auto& [cod1, lots] : stored)
    if (!onSheet.count(cod1))
      conn.exec(QStringLiteral("DELETE FROM \"AA22L\" WHERE \"NUMFA\" = ? AND \"COD1\" = ?"), {number, cod1});
}

// The statements build on each other: the table, its indexes, then the fill from "AA22", which
// must already exist. The fill groups as WriteLotsOfLines does, for all sheets at once.
std::vector<db::Migration> SheetLotMigrations() {
  return {{"hospital_lots",
           1,
           {QStringLiteral("CREATE TABLE \"AA22L\" (\"PRIMAR\" {ID}, \"NUMFA\" BIGINT NOT NULL, \"COD1\" BIGINT NOT NULL, "
                           "\"ORDKEY\" BIGINT NOT NULL, \"EDITED\" INTEGER NOT NULL DEFAULT 0, "
                           "\"NAMBER\" NUMERIC(19,2) NOT NULL, \"SALTOT\" BIGINT NOT NULL DEFAULT 0, "
                           "\"AHKTELAF\" BIGINT NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE INDEX \"AA22L_NUMFA\" ON \"AA22L\" (\"NUMFA\", \"COD1\")"),
            QStringLiteral("CREATE INDEX \"AA22L_COD1\" ON \"AA22L\" (\"COD1\", \"ORDKEY\")"),
            // The lines registered before: each one lot at its stored amounts.
            QStringLiteral("INSERT INTO \"AA22L\" (\"NUMFA\", \"COD1\", \"ORDKEY\", \"EDITED\", \"NAMBER\", \"SALTOT\", "
                           "\"AHKTELAF\") SELECT \"NUMFA\", \"COD1\", \"NUMFA\", 0, SUM(COALESCE(\"NAMBER\", 0)), "
                           "SUM(COALESCE(\"SALTOT\", 0)), SUM(COALESCE(\"AHKTELAF\", 0)) FROM \"AA22\" "
                           "WHERE \"COD1\" IS NOT NULL GROUP BY \"NUMFA\", \"COD1\"")},
           {}}};
}

}  // namespace hospital
