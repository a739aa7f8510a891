#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <set>
#include <vector>

#include "goods/core/stock.h"
#include "goods/core/stock_documents.h"
#include "hospital/sheet/core/registration.h"
#include "hospital/sheet/core/sheet_totals.h"

namespace db {
class Connection;
}
namespace hospital {
struct Holder;
}

// What a registration and a re-registration of a hospital sheet write alike: the
// operator's work lines read under lock, the stored lines copied from them by the server
// with the sheet's and the patient's values and their stock snapshots, the header's
// date, time, operator and totals, and the statements sent together before the commit.
namespace hospital::sheet_writing {

// The columns a registered line copies from its work row.
const QStringList& CopiedColumns();

// The patient's values of a sheet's header and lines.
struct Patient {
  qint64 cod = 0;
  QString r, nk, n, p, nb, tb, sb, t;
};
// A consumables sheet's patient: no stay.
Patient NeutralPatient();

// One of the owner's work lines as registered: its key, goods code, count (countOk false
// when it is no positive number), location and the copied columns (CopiedColumns()).
struct WorkRow {
  qint64 key = 0;
  qint64 cod1 = 0;
  goods::Quantity count;
  bool countOk = false;
  QString location;
  QVariantList copied;
  // A return line's units that go back on the shelf (CountReturnsToShelf); none on an
  // ordinary sheet, whose lines move their whole count or nothing, as the sheet does.
  std::optional<goods::Quantity> toShelf;
};

// The owner's work rows in line order, locked: the same operator pressing F1 on a second
// workstation waits and then finds them gone.
std::vector<WorkRow> LockWorkRows(db::Connection& conn, qint64 owner);
// The first line (0-based) whose count is no positive number.
std::optional<std::size_t> FirstBadCount(const std::vector<WorkRow>& rows);
// The first line (0-based) that names no dispensing location, leaving out the goods items
// of `kept` (the lines of a stored sheet under edit, which moved nothing and move nothing).
std::optional<std::size_t> FirstWithoutLocation(const std::vector<WorkRow>& rows, const std::set<qint64>& kept = {});
// The first goods code of the lines that names no goods row.
std::optional<qint64> MissingGoods(db::Connection& conn, const std::vector<WorkRow>& rows);
// On a return sheet, every line credited again under the holder's lock from what the holder
// holds now (the registered sheet `leaving` under edit left out); the first line (0-based)
// whose credit changed, if any.
std::optional<std::size_t> CreditReturnsAgain(db::Connection& conn, const Holder& holder,
                                              const std::vector<WorkRow>& rows, qint64 leaving = 0);
// On a return sheet, each line's units that go back on the shelf: those of the units it
// gives back (as line entry credits them, the sheet `leaving` under edit at its place)
// that left the shelf when they were dispensed.  A unit dispensed by a sheet registered
// without stock keeping never left it and is not put back, whatever the option says now.
void CountReturnsToShelf(db::Connection& conn, const Holder& holder, std::vector<WorkRow>& rows, qint64 leaving = 0);
// Whether a return line puts units back on the shelf.
bool AnyToShelf(const std::vector<WorkRow>& rows);
// The first line (0-based) that puts units back on the shelf and names no dispensing
// location.
std::optional<std::size_t> FirstToShelfWithoutLocation(const std::vector<WorkRow>& rows);
// The refusal of a sheet whose return line `line` (0-based) was credited again.
QString ReturnCreditChangedMessage(std::size_t line);
// The lines as the totals read them.
std::vector<TotalsLine> TotalsLines(const std::vector<WorkRow>& rows);

// A statement of the writes, with the rows it must change (-1: any).
struct Statement {
  QString sql;
  QVariantList values;
  int rows = -1;
};
// The statements sent together: on the server as one (the first ones in a WITH, the last
// its main statement), one exchange, each of them reading the tables as they stood before
// it; on SQLite, one after the other, so a statement that reads rows another removes
// comes first.  A statement that changes another number of rows than it must throws (the
// caller's transaction then rolls back): on the server the main statement is counted.
void RunTogether(db::Connection& conn, const std::vector<Statement>& statements);
// The stock writes handed back by goods::LockInCodeOrder, as statements.
void AppendStockWrites(std::vector<Statement>& out, std::vector<goods::StockWrite> writes);

// The work rows registered go, by their keys: a line the same operator adds on another
// workstation meanwhile stays for the next sheet.
std::vector<Statement> DeleteWorkRows(qint64 owner, const std::vector<WorkRow>& rows);

// Each work line's moves at its location, count × sign (a return line's units put back on
// the shelf where they are counted; a location that names none moves nothing, though its
// goods row's figures still go to the snapshot), appended to plan.
void AppendLineMoves(std::vector<goods::LineMoves>& plan, const std::vector<WorkRow>& rows, int sign,
                     std::vector<goods::StockSnapshot>& snapshots);

// The lines, copied from the locked work rows by the server (INSERT ... SELECT, joined to
// the keys, line numbers 1, 2, 3 ... and snapshots sent) under the sheet's number, with
// the sheet's kind, target, date, time and date digits and the patient's values; without
// snapshots when stock keeping is off.  A return line keeps the units it put back on the
// shelf ("STKNUM"; null on an ordinary sheet's line, which moved its count or nothing as
// the sheet's "STKMOV" says).  A statement for up to 990 values.
std::vector<Statement> LineStatements(db::Connection& conn, qint64 number, const SheetHeaderInput& h,
                                      const Patient& p, const std::vector<WorkRow>& rows,
                                      const std::vector<goods::StockSnapshot>* snapshots);

// The header columns the sheet's date, time and operator and its totals give: "TARIKS",
// "TARIK1", "SAATSA", "NUMEOP" (null when empty), "GHABEL", "JAMBAH", "AHKTELAF" and
// "HAGHFA" (0 without a fee).
QVariantMap HeaderStampAndTotals(const SheetHeaderInput& h, const SheetTotals& t);

}  // namespace hospital::sheet_writing
