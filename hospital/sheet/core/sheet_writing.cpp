/*
 * Turns an owner's work rows in "AA" into the stored lines of a sheet in "AA22", with the checks
 * that come before and the statements that do the writing. LockWorkRows reads the rows once; the
 * checks, totals, stock moves and SQL builders then work on that vector, and its order gives the
 * positions the checks return and the "RADEF" numbers stored. CountReturnsToShelf fills in
 * toShelf, so for returns it has to run before the functions that read it. The builders only
 * return statements; RunTogether executes them.
 */
#include "hospital/sheet/core/sheet_writing.h"

#include <algorithm>
#include <set>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/schema.h"

namespace hospital::sheet_writing {

// LockWorkRows reads the columns in this order and LineStatements copies them by name. "COD1" has
// to stay first, because LockWorkRows takes the goods code from position 0; the other positions
// used here are looked up by name.
const QStringList& CopiedColumns() {
  static const QStringList c = {"COD1",   "NAME1",  "NAME3",  "FORM",   "DOZ",    "FORM1",  "DOZ1",
                                "NAMBER", "SALE",   "SALTOT", "ANTGAL", "GROHKA", "ARTICL", "TARKEB",
                                "KHAREJ", "MARJOO", "TAKNOS", "AHKTELAF"};
  return c;
}

// Fills the patient fields that LineStatements writes on the lines, except cod, which keeps the
// default Patient gives it.
Patient NeutralPatient() {
  Patient p;
  p.r = QStringLiteral("0");
  p.nk = p.n = p.p = p.nb = QStringLiteral("-");
  p.tb = QString::fromLatin1(kNoStayDate);
  p.sb = QStringLiteral("00/00/00");
  p.t = QStringLiteral("");
  return p;
}

// A row with an unusable count is kept, not dropped, so positions still match the owner's lines
// and FirstBadCount can report it.
std::vector<WorkRow> LockWorkRows(db::Connection& conn, qint64 owner) {
  // The work table "AA" is keyed by "primar".
  const std::vector<goods::DocumentLine> lines =
      goods::ReadWorkLines(conn, QStringLiteral("AA"), owner, CopiedColumns(), true, QStringLiteral("primar"));
  const int locationAt = int(CopiedColumns().indexOf(QStringLiteral("ANTGAL")));
  const int differenceAt = int(CopiedColumns().indexOf(QStringLiteral("AHKTELAF")));
  std::vector<WorkRow> rows;
  rows.reserve(lines.size());
  for (const goods::DocumentLine& l : lines) {
    WorkRow w;
    w.key = l.rid;
    w.copied = l.values;
    w.cod1 = w.copied[0].toLongLong();
    // A count is usable when the stored value is not null, was read as a quantity and is above
    // zero; otherwise countOk is not set.
    if (!l.storedCount.isNull() && l.count && l.count->units() > 0) {
      w.count = *l.count;
      w.countOk = true;
    }
    w.location = w.copied[locationAt].toString();
    // The totals read a line without a price difference as 0.
    if (w.copied[differenceAt].isNull()) w.copied[differenceAt] = 0;
    rows.push_back(std::move(w));
  }
  return rows;
}

// Positions returned here and by the checks below start at 0; ReturnCreditChangedMessage adds 1
// for display.
std::optional<std::size_t> FirstBadCount(const std::vector<WorkRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].countOk) return i;
  return std::nullopt;
}

// kept holds goods codes excused from the rule: a row with such a code passes without a location.
std::optional<std::size_t> FirstWithoutLocation(const std::vector<WorkRow>& rows, const std::set<qint64>& kept) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!SheetLocation(rows[i].location) && !kept.contains(rows[i].cod1)) return i;
  return std::nullopt;
}

// Calls CreditReturnLineAgain for every row, even after one has reported true, and returns the
// first that did. The call must stay ahead of !first in the condition: the other way round, later
// rows would be skipped once first is set.
std::optional<std::size_t> CreditReturnsAgain(db::Connection& conn, const Holder& holder,
                                              const std::vector<WorkRow>& rows, qint64 leaving) {
  std::optional<std::size_t> first;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (CreditReturnLineAgain(conn, holder, rows[i].key, rows[i].cod1, rows[i].count, leaving) && !first) first = i;
  return first;
}

// Stores zero, not an empty optional, when PriceReturn gives nothing. The difference matters in
// AppendLineMoves: an empty toShelf means the whole count moves, zero means that nothing does.
void CountReturnsToShelf(db::Connection& conn, const Holder& holder, std::vector<WorkRow>& rows, qint64 leaving) {
  for (WorkRow& w : rows) {
    const std::optional<ReturnPrice> r = PriceReturn(conn, holder, w.cod1, w.count, leaving);
    w.toShelf = r ? r->moved : goods::Quantity();
  }
}

bool AnyToShelf(const std::vector<WorkRow>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const WorkRow& w) { return w.toShelf && !w.toShelf->isZero(); });
}

// Narrower than FirstWithoutLocation: a row that puts no units back on the shelf needs no
// location.
std::optional<std::size_t> FirstToShelfWithoutLocation(const std::vector<WorkRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].toShelf && !rows[i].toShelf->isZero() && !SheetLocation(rows[i].location)) return i;
  return std::nullopt;
}

QString ReturnCreditChangedMessage(std::size_t line) {
  return QStringLiteral("رديف %1: ").arg(line + 1) +
         QStringLiteral("مبلغ مرجوعي اين کالا به بهاي واحدهايي که بيمار اکنون در دست دارد تغيير کرد (نسخه ديگري از اين "
                        "کالا در اين فاصله ثبت يا حذف شده است)؛ نسخه ثبت نشد، مبلغ تازه را بررسي کنيد و دوباره ثبت کنيد.");
}

// Collects the distinct codes, looks them up in "D" and returns the lowest one not found, since
// the set keeps them sorted. Rows with codes 7, 3 and 7 ask for 3 and 7; if "D" holds just 3, the
// result is 7. No rows means no query and no missing code.
std::optional<qint64> MissingGoods(db::Connection& conn, const std::vector<WorkRow>& rows) {
  std::set<qint64> codes;
  for (const WorkRow& w : rows) codes.insert(w.cod1);
  std::set<qint64> found;
  std::vector<qint64> list(codes.begin(), codes.end());
  constexpr std::size_t kBlock = 500;
  for (std::size_t first = 0; first < list.size(); first += kBlock) {
    const std::size_t last = std::min(list.size(), first + kBlock);
    // A block holds at least one code, so the repeat count is never negative. 1200 codes give
    // lists of 500, 500 and 200.
    db::Query q(conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE \"COD1\" IN (?%1)")
                          .arg(QStringLiteral(", ?").repeated(int(last - first - 1))));
    for (std::size_t i = first; i < last; ++i) q.add(list[i]);
    q.exec();
    while (q.next()) found.insert(q.value(0).toLongLong());
  }
  for (qint64 c : list)
    if (!found.count(c)) return c;
  return std::nullopt;
}

// Takes the values ReadTotalsLines would select, but from the rows already read, so the totals
// rest on the same lines that the statements are built for.
std::vector<TotalsLine> TotalsLines(const std::vector<WorkRow>& rows) {
  const int amountAt = int(CopiedColumns().indexOf(QStringLiteral("SALTOT")));
  const int differenceAt = int(CopiedColumns().indexOf(QStringLiteral("AHKTELAF")));
  const int groupAt = int(CopiedColumns().indexOf(QStringLiteral("GROHKA")));
  std::vector<TotalsLine> lines;
  lines.reserve(rows.size());
  for (const WorkRow& w : rows)
    lines.push_back({w.copied[amountAt].toLongLong(), w.copied[differenceAt].toLongLong(), w.copied[groupAt].toString()});
  return lines;
}

// On PostgreSQL several statements are joined into one: three become WITH "w1" AS (first), "w2" AS
// (second) third. The parts of such a statement see the same snapshot and not each other's
// changes, and run in no promised order, so callers must pass statements that do not build on one
// another or change the same row twice. Elsewhere they run one by one in the order given.
void RunTogether(db::Connection& conn, const std::vector<Statement>& statements) {
  const auto run = [&conn](const QString& sql, const QVariantList& values, int rows) {
    db::Query q(conn, sql);
    for (const QVariant& v : values) q.add(v);
    q.exec();
    // A negative rows turns the check off; otherwise a mismatch throws with both numbers in the
    // message.
    if (rows >= 0 && q.rowsAffected() != rows)
      throw db::DbError(QStringLiteral("رديف هاي نسخه کامل نوشته نشد (%1 از %2)؛ نسخه ثبت نشد.")
                            .arg(q.rowsAffected())
                            .arg(rows),
                        sql);
  };
  if (statements.empty()) return;
  if (!conn.dialect().isPostgres() || statements.size() == 1) {
    for (const Statement& s : statements) run(s.sql, s.values, s.rows);
    return;
  }
  QStringList parts;
  QVariantList values;
  // Values are bound by position, so they are collected in the order their statements appear in
  // the text, with the last statement's at the end.
  for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
    parts << QStringLiteral("\"w%1\" AS (%2)").arg(QString::number(i + 1), statements[i].sql);
    values << statements[i].values;
  }
  values << statements.back().values;
  // The affected-row count of a WITH statement is that of its final part, so the last statement's
  // rows is the number compared.
  run(QStringLiteral("WITH %1 %2").arg(parts.join(QStringLiteral(", ")), statements.back().sql), values,
      statements.back().rows);
}

void AppendStockWrites(std::vector<Statement>& out, std::vector<goods::StockWrite> writes) {
  for (goods::StockWrite& w : writes) out.push_back({std::move(w.sql), std::move(w.values), w.rows});
}

// Names the rows by key besides the owner, so a line added after LockWorkRows read them is left in
// place. No rows give no statements.
std::vector<Statement> DeleteWorkRows(qint64 owner, const std::vector<WorkRow>& rows) {
  constexpr std::size_t kBlock = 500;
  std::vector<Statement> out;
  for (std::size_t first = 0; first < rows.size(); first += kBlock) {
    const std::size_t last = std::min(rows.size(), first + kBlock);
    Statement s;
    s.sql = QStringLiteral("DELETE FROM \"AA\" WHERE \"OPRUID\" = ? AND \"primar\" IN (?%1)")
                .arg(QStringLiteral(", ?").repeated(int(last - first - 1)));
    s.values << owner;
    for (std::size_t i = first; i < last; ++i) s.values << rows[i].key;
    s.rows = int(last - first);
    out.push_back(std::move(s));
  }
  return out;
}

// Adds one plan entry per row, even when it has no moves because the location is missing or the
// quantity is zero. Each entry keeps a pointer into snapshots, so that vector needs at least as
// many elements as rows and must not be resized while the plan is in use. With count 5, toShelf 2
// and sign -1 the move is -2; with toShelf empty it is -5.
void AppendLineMoves(std::vector<goods::LineMoves>& plan, const std::vector<WorkRow>& rows, int sign,
                     std::vector<goods::StockSnapshot>& snapshots) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    goods::LineMoves m;
    m.cod1 = rows[i].cod1;
    const goods::Quantity count = rows[i].toShelf.value_or(rows[i].count);
    if (const auto location = SheetLocation(rows[i].location); location && !count.isZero())
      m.moves.push_back(goods::StockMove::Add(*location, sign < 0 ? -count : count));
    m.snapshot = &snapshots[i];
    plan.push_back(std::move(m));
  }
}

// Takes the copied columns straight from "AA" and joins them to a VALUES list holding what differs
// per line: key, row number, shelf units and, if snapshots is given, the stock figures. The work
// rows must still be there when the statements run, so where RunTogether goes one by one these
// come before DeleteWorkRows. snapshots needs one element for each row, in the same order.
std::vector<Statement> LineStatements(db::Connection& conn, qint64 number, const SheetHeaderInput& h,
                                      const Patient& p, const std::vector<WorkRow>& rows,
                                      const std::vector<goods::StockSnapshot>* snapshots) {
  const bool postgres = conn.dialect().isPostgres();
  // The casts fix the type of a bound value in the select list, where a bare placeholder carries
  // none.
  const QString text = QStringLiteral("CAST(? AS VARCHAR)");
  const QString whole = QStringLiteral("CAST(? AS BIGINT)");
  // The sheet's values, the same on every line.
  const std::vector<std::pair<QString, QVariant>> sheet = {
      {"TARIKH", goods::TextOrNull(h.date)}, {"SAAT", goods::TextOrNull(h.time)},
      {"TARIK1", goods::TextOrNull(h.dateDigits)}, {"BB", h.kind}, {"T", p.t}, {"COD", p.cod}, {"R", p.r},
      {"NK", p.nk}, {"N", p.n}, {"P", p.p}, {"NB", p.nb}, {"TB", p.tb}, {"SB", p.sb},
      {"NBKHSH", h.kind == kConsumablesSheet ? QStringLiteral("-") : h.target},
      {"STAR", QString::fromLatin1(kAdmittedMark)}};
  QStringList columns = {QStringLiteral("\"NUMFA\""), QStringLiteral("\"RADEF\"")};
  QStringList select = {whole, QStringLiteral("CAST(v.column2 AS INTEGER)")};
  // shared must follow the order of the placeholders in select, and columns must grow in step with
  // select; a new column has to be added to them at the same point.
  QVariantList shared = {number};
  for (const QString& c : CopiedColumns()) {
    columns << db::Dialect::quote(c);
    // Line entry writes a price difference only where there is one; the stored line keeps 0.
    if (c == QLatin1String("AHKTELAF"))
      select << QStringLiteral("COALESCE(a.%1, 0)").arg(db::Dialect::quote(c));
    else
      select << QStringLiteral("a.") + db::Dialect::quote(c);
  }
  for (const auto& [column, value] : sheet) {
    columns << db::Dialect::quote(column);
    select << (column == QLatin1String("COD") ? whole : text);
    shared << value;
  }
  // The units a return line put back on the shelf.
  columns << QStringLiteral("\"STKNUM\"");
  select << (postgres ? QStringLiteral("CAST(v.column3 AS NUMERIC)") : QStringLiteral("v.column3"));
  int perLine = 3;
  // Each snapshot column brings a second one prefixed with "1". The value loop below binds them in
  // this same order, which is what ties column4, column5 and so on to their names.
  if (snapshots)
    for (const QString& s : goods::HospitalSnapshotColumns())
      for (const QString& c : {s, QLatin1Char('1') + s}) {
        columns << db::Dialect::quote(c);
        ++perLine;
        select << (postgres ? QStringLiteral("CAST(v.column%1 AS NUMERIC)") : QStringLiteral("v.column%1")).arg(perLine);
      }
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(perLine - 1) + QLatin1Char(')');
  // Shared values are bound once per statement, perLine values once per line, and the block size
  // is chosen to keep their sum within 990. Without snapshots there are 16 shared values and 3 per
  // line, so 974 / 3 gives 324 lines a statement.
  const std::size_t perStatement = std::max<std::size_t>(1, std::size_t(990 - shared.size()) / std::size_t(perLine));
  std::vector<Statement> out;
  for (std::size_t first = 0; first < rows.size(); first += perStatement) {
    const std::size_t last = std::min(rows.size(), first + perStatement);
    Statement s;
    s.sql = QStringLiteral("INSERT INTO \"AA22\" (%1) SELECT %2 FROM \"AA\" AS a JOIN (VALUES %3) AS v "
                           "ON a.\"primar\" = CAST(v.column1 AS BIGINT)")
                .arg(columns.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")),
                     QStringList(int(last - first), row).join(QStringLiteral(", ")));
    // The select list stands before VALUES in the text, so the shared values are bound first.
    s.values = shared;
    for (std::size_t i = first; i < last; ++i) {
      // i runs over the whole sheet, so "RADEF" continues from one statement to the next: after
      // 324 lines the second starts at 325. An empty toShelf is stored as null in "STKNUM",
      // distinct from a zero.
      s.values << QString::number(rows[i].key) << QString::number(i + 1)
               << (rows[i].toShelf ? QVariant(rows[i].toShelf->toString()) : QVariant(QMetaType(QMetaType::QString)));
      if (snapshots) {
        const QVariantMap snap = (*snapshots)[i].lineValues(goods::HospitalSnapshotColumns());
        for (const QString& c : goods::HospitalSnapshotColumns()) s.values << snap.value(c) << snap.value(QLatin1Char('1') + c);
      }
    }
    // The join drops a work row that is gone, and the insert then falls short of this number.
    s.rows = int(last - first);
    out.push_back(std::move(s));
  }
  return out;
}

// A missing fee is stored as 0, just as it was counted in the payable, so the stored header no
// longer tells it from a fee of 0.
QVariantMap HeaderStampAndTotals(const SheetHeaderInput& h, const SheetTotals& t) {
  return {{"TARIKS", goods::TextOrNull(h.date)},
          {"TARIK1", goods::TextOrNull(h.dateDigits)},
          {"SAATSA", goods::TextOrNull(h.time)},
          {"NUMEOP", goods::TextOrNull(h.operatorName)},
          {"GHABEL", t.payable},
          {"HAGHFA", t.fee.value_or(0)},
          {"JAMBAH", t.goods},
          {"AHKTELAF", t.difference}};
}

}  // namespace hospital::sheet_writing
