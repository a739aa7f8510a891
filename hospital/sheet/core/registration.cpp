#include "hospital/sheet/core/registration.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_options.h"
#include "goods/core/stock.h"
#include "hospital/sheet/core/line_entry.h"
#include "hospital/sheet/core/schema.h"

namespace hospital {
namespace {

const QString kCounter = QStringLiteral("AAAAA");

const QString kNoLinesMessage = QStringLiteral("نسخه رديفي براي ثبت ندارد.");
const QString kNoTargetMessage = QStringLiteral("نوع نسخه، بخش يا بيمار انتخاب نشده است.");
const QString kNotAdmittedMessage =
    QStringLiteral("بيمار اين نسخه ترخيص شده يا پذيرش او حذف شده است؛ نسخه ثبت نشد.");
const QString kBadCountMessage = QStringLiteral("تعداد رديف %1 درست نيست؛ نسخه ثبت نشد.");
const QString kBeyondReceivedMessage = QStringLiteral("رديف %1: ");
const QString kPayableChangedMessage =
    QStringLiteral("مبلغ قابل پرداخت با رديف ها و تنظيمات کنوني تغيير کرده است؛ نسخه ثبت نشد، دوباره بررسي کنيد.");

// The columns a registered line copies from its work row.
const QStringList& CopiedColumns() {
  static const QStringList c = {"COD1",   "NAME1",  "NAME3",  "FORM",   "DOZ",    "FORM1",  "DOZ1",
                                "NAMBER", "SALE",   "SALTOT", "ANTGAL", "GROHKA", "ARTICL", "TARKEB",
                                "KHAREJ", "MARJOO", "TAKNOS", "AHKTELAF"};
  return c;
}

// The patient's values of a sheet's header and lines.
struct Patient {
  qint64 cod = 0;
  QString r, nk, n, p, nb, tb, sb, t;
};

Patient NeutralPatient() {
  Patient p;
  p.r = QStringLiteral("0");
  p.nk = p.n = p.p = p.nb = QStringLiteral("-");
  p.tb = QString::fromLatin1(kNoStayDate);
  p.sb = QStringLiteral("00/00/00");
  p.t = QStringLiteral("");
  return p;
}

// The stay, locked until the commit so that no discharge, deletion or other sheet of it
// comes in between; none when it is gone or no longer admitted.
std::optional<Patient> LockAdmittedStay(db::Connection& conn, qint64 cod) {
  db::Query q(conn, QStringLiteral("SELECT \"R\", \"NK\", \"N\", \"P\", \"NB\", \"TB\", \"SB\", \"T\", \"TT\", \"STAR\" "
                                   "FROM \"A\" WHERE \"COD\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(cod).exec();
  if (!q.next()) return std::nullopt;
  if (q.value(8).toString() != QLatin1String(kNotDischarged) ||
      !q.value(9).toString().startsWith(QLatin1String(kAdmittedMark)))
    return std::nullopt;
  Patient p;
  p.cod = cod;
  p.r = q.value(0).toString();
  p.nk = q.value(1).toString();
  p.n = q.value(2).toString();
  p.p = q.value(3).toString();
  p.nb = q.value(4).toString();
  p.tb = q.value(5).toString();
  p.sb = q.value(6).toString();
  p.t = q.value(7).toString();
  return p;
}

// A consumables list's sheets take their row numbers one at a time: its list row is
// locked until the commit (on PostgreSQL; SQLite has one writer anyway).
void LockConsumablesList(db::Connection& conn, const QString& target) {
  if (!conn.dialect().isPostgres()) return;
  db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"AKALAM\" WHERE \"KALAMS\" = ?") +
                        conn.dialect().lockRowsSuffix());
  q.add(target).exec();
}

struct WorkRow {
  qint64 key = 0;
  qint64 cod1 = 0;
  goods::Quantity count;
  bool countOk = false;
  QString location;
  QVariantList copied;  // CopiedColumns()
};

// The owner's work rows in line order, locked: the same operator pressing F1 on a second
// workstation waits and then finds them gone.
std::vector<WorkRow> LockWorkRows(db::Connection& conn, qint64 owner) {
  QStringList cols;
  for (const QString& c : CopiedColumns()) cols << db::Dialect::quote(c);
  db::Query q(conn, QStringLiteral("SELECT \"primar\", %1 FROM \"AA\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"primar\"")
                            .arg(cols.join(QStringLiteral(", "))) +
                        conn.dialect().lockRowsSuffix());
  q.add(owner).exec();
  const int countAt = int(CopiedColumns().indexOf(QStringLiteral("NAMBER")));
  const int locationAt = int(CopiedColumns().indexOf(QStringLiteral("ANTGAL")));
  const int differenceAt = int(CopiedColumns().indexOf(QStringLiteral("AHKTELAF")));
  std::vector<WorkRow> rows;
  while (q.next()) {
    WorkRow w;
    w.key = q.value(0).toLongLong();
    for (int i = 0; i < CopiedColumns().size(); ++i) w.copied << q.value(1 + i);
    w.cod1 = w.copied[0].toLongLong();
    const QVariant count = w.copied[countAt];
    if (!count.isNull())
      if (const auto parsed = goods::Quantity::FromVariant(count); parsed && parsed->units() > 0) {
        w.count = *parsed;
        w.countOk = true;
      }
    w.location = w.copied[locationAt].toString();
    // The totals read a line without a price difference as 0.
    if (w.copied[differenceAt].isNull()) w.copied[differenceAt] = 0;
    rows.push_back(std::move(w));
  }
  return rows;
}

// The first goods code of the lines that names no goods row.
std::optional<qint64> MissingGoods(db::Connection& conn, const std::vector<WorkRow>& rows) {
  std::set<qint64> codes;
  for (const WorkRow& w : rows) codes.insert(w.cod1);
  std::set<qint64> found;
  std::vector<qint64> list(codes.begin(), codes.end());
  constexpr std::size_t kBlock = 500;
  for (std::size_t first = 0; first < list.size(); first += kBlock) {
    const std::size_t last = std::min(list.size(), first + kBlock);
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

// A statement of the registration's writes, with the rows it must change (-1: any).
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
void RunTogether(db::Connection& conn, const std::vector<Statement>& statements) {
  const auto run = [&conn](const QString& sql, const QVariantList& values, int rows) {
    db::Query q(conn, sql);
    for (const QVariant& v : values) q.add(v);
    q.exec();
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
  for (std::size_t i = 0; i + 1 < statements.size(); ++i) {
    parts << QStringLiteral("\"w%1\" AS (%2)").arg(QString::number(i + 1), statements[i].sql);
    values << statements[i].values;
  }
  values << statements.back().values;
  run(QStringLiteral("WITH %1 %2").arg(parts.join(QStringLiteral(", ")), statements.back().sql), values,
      statements.back().rows);
}

// The work rows registered go, by their keys: a line the same operator adds on another
// workstation meanwhile stays for the next sheet.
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

// On a patient's return sheet, the first line (by its number) of an item that the stay,
// locked, no longer holds as much of as the sheet gives back: another return of it may
// have been registered, or the sheet that dispensed it deleted, since the line was entered.
std::optional<std::size_t> ReturnBeyondReceived(db::Connection& conn, qint64 stay, const std::vector<WorkRow>& rows) {
  std::map<qint64, goods::Quantity> returned;
  for (const WorkRow& w : rows) returned[w.cod1] += w.count;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<goods::Quantity> held = ReceivedCount(conn, stay, rows[i].cod1);
    if (!held || *held < returned[rows[i].cod1]) return i;
  }
  return std::nullopt;
}

SheetRegistration Refused(SheetRegistrationStatus status, const QString& message) {
  SheetRegistration r;
  r.status = status;
  r.message = message;
  return r;
}

QString OrDefault(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

void InsertHeader(db::Connection& conn, qint64 number, const SheetHeaderInput& h, const Patient& p,
                  const SheetTotals& t, int rowNumber, bool stockMoved, qint64 owner) {
  const bool consumables = h.kind == kConsumablesSheet;
  QVariantMap v{
      {"NUMFA", number},
      {"SHOMAR", number},
      {"TARIKS", goods::TextOrNull(h.date)},
      {"TARIK1", goods::TextOrNull(h.dateDigits)},
      {"SAATSA", goods::TextOrNull(h.time)},
      {"NUMEOP", goods::TextOrNull(h.operatorName)},
      {"NBKHSH", goods::TextOrNull(h.target)},
      {"NB", p.nb},
      {"COD", p.cod},
      {"NK", p.nk},
      {"N", p.n},
      {"P", p.p},
      {"R", p.r},
      {"TB", p.tb},
      {"T", p.t},
      {"SB", p.sb},
      {"GHABEL", t.payable},
      {"HAGHFA", t.fee.value_or(0)},
      {"JAMBAH", t.goods},
      {"TOZHAT", OrDefault(h.remarks, QStringLiteral("-"))},
      {"BB", h.kind},
      {"RNOSHK", rowNumber},
      {"AHKTELAF", t.difference},
      {"LEISTJ", OrDefault(h.sideList, kNotOnSideList)},
      {"MARJOO", OrDefault(h.returnBox, kPlainSheet)},
      {"TAKNOS", OrDefault(h.groupBox, kPlainSheet)},
      {"STKMOV", stockMoved ? 1 : 0},
      {"OPRUID", owner},
  };
  // A patient's sheet keeps the column's "-" until the discharge.
  if (consumables) v.insert(QStringLiteral("TT"), QString::fromLatin1(kNoStayDate));
  db::InsertRow(conn, QStringLiteral("AA2"), v);
}

// The lines, copied from the locked work rows by the server (INSERT ... SELECT, joined to
// the keys, line numbers and snapshots sent), with the sheet's and the patient's values;
// without snapshots when stock keeping is off.  A statement for up to 990 values.
std::vector<Statement> LineStatements(db::Connection& conn, qint64 provisional, const SheetHeaderInput& h,
                                      const Patient& p, const std::vector<WorkRow>& rows,
                                      const std::vector<goods::StockSnapshot>* snapshots) {
  const bool postgres = conn.dialect().isPostgres();
  const QString text = QStringLiteral("CAST(? AS VARCHAR)");
  const QString number = QStringLiteral("CAST(? AS BIGINT)");
  // The sheet's values, the same on every line.
  const std::vector<std::pair<QString, QVariant>> sheet = {
      {"TARIKH", goods::TextOrNull(h.date)}, {"SAAT", goods::TextOrNull(h.time)},
      {"TARIK1", goods::TextOrNull(h.dateDigits)}, {"BB", h.kind}, {"T", p.t}, {"COD", p.cod}, {"R", p.r},
      {"NK", p.nk}, {"N", p.n}, {"P", p.p}, {"NB", p.nb}, {"TB", p.tb}, {"SB", p.sb},
      {"NBKHSH", h.kind == kConsumablesSheet ? QStringLiteral("-") : h.target},
      {"STAR", QString::fromLatin1(kAdmittedMark)}};
  QStringList columns = {QStringLiteral("\"NUMFA\""), QStringLiteral("\"RADEF\"")};
  QStringList select = {number, QStringLiteral("CAST(v.column2 AS INTEGER)")};
  QVariantList shared = {provisional};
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
    select << (column == QLatin1String("COD") ? number : text);
    shared << value;
  }
  int perLine = 2;
  if (snapshots)
    for (const QString& s : goods::HospitalSnapshotColumns())
      for (const QString& c : {s, QLatin1Char('1') + s}) {
        columns << db::Dialect::quote(c);
        ++perLine;
        select << (postgres ? QStringLiteral("CAST(v.column%1 AS NUMERIC)") : QStringLiteral("v.column%1")).arg(perLine);
      }
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(perLine - 1) + QLatin1Char(')');
  const std::size_t perStatement = std::max<std::size_t>(1, std::size_t(990 - shared.size()) / std::size_t(perLine));
  std::vector<Statement> out;
  for (std::size_t first = 0; first < rows.size(); first += perStatement) {
    const std::size_t last = std::min(rows.size(), first + perStatement);
    Statement s;
    s.sql = QStringLiteral("INSERT INTO \"AA22\" (%1) SELECT %2 FROM \"AA\" AS a JOIN (VALUES %3) AS v "
                           "ON a.\"primar\" = CAST(v.column1 AS BIGINT)")
                .arg(columns.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")),
                     QStringList(int(last - first), row).join(QStringLiteral(", ")));
    s.values = shared;
    for (std::size_t i = first; i < last; ++i) {
      s.values << QString::number(rows[i].key) << QString::number(i + 1);
      if (snapshots) {
        const QVariantMap snap = (*snapshots)[i].lineValues(goods::HospitalSnapshotColumns());
        for (const QString& c : goods::HospitalSnapshotColumns()) s.values << snap.value(c) << snap.value(QLatin1Char('1') + c);
      }
    }
    s.rows = int(last - first);
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

int NextSheetRowNumber(db::Connection& conn, const QString& kind, qint64 stay, const QString& target) {
  const QVariant largest =
      kind == kConsumablesSheet
          ? conn.scalar(QStringLiteral("SELECT MAX(\"RNOSHK\") FROM \"AA2\" WHERE \"BB\" = ? AND \"NBKHSH\" = ?"),
                        {kind, target})
          : conn.scalar(QStringLiteral("SELECT MAX(\"RNOSHK\") FROM \"AA2\" WHERE \"BB\" = ? AND \"COD\" = ?"),
                        {kind, stay});
  return largest.isNull() ? 1 : largest.toInt() + 1;
}

SheetRegistration RegisterSheet(db::Connection& conn, const goods::WorkOwner& owner, const SheetHeaderInput& h,
                                const SheetRegistrationOptions& options) {
  const bool consumables = h.kind == kConsumablesSheet;
  const bool patientSheet = h.kind == kWardSheet || h.kind == kTheatreSheet;
  if ((!consumables && !patientSheet) || h.target.isEmpty() || (patientSheet && h.stay <= 0))
    return Refused(SheetRegistrationStatus::kNoTarget, kNoTargetMessage);

  db::Transaction tx(conn);
  std::vector<WorkRow> rows = LockWorkRows(conn, owner.id);
  if (rows.empty()) return Refused(SheetRegistrationStatus::kNoLines, kNoLinesMessage);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].countOk) return Refused(SheetRegistrationStatus::kBadCount, kBadCountMessage.arg(i + 1));

  Patient patient = NeutralPatient();
  if (patientSheet) {
    const std::optional<Patient> stay = LockAdmittedStay(conn, h.stay);
    if (!stay) return Refused(SheetRegistrationStatus::kNotAdmitted, kNotAdmittedMessage);
    patient = *stay;
    if (h.returnBox == kReturnSheet)
      if (const std::optional<std::size_t> line = ReturnBeyondReceived(conn, patient.cod, rows))
        return Refused(SheetRegistrationStatus::kBeyondReceived,
                       kBeyondReceivedMessage.arg(*line + 1) + LineMessage(LineStatus::kBeyondReceived));
  } else {
    LockConsumablesList(conn, h.target);
  }

  SheetRegistration r;
  r.lineCount = int(rows.size());
  const bool returnSheet = h.returnBox == kReturnSheet;
  SheetContext context;
  context.kind = h.kind;
  context.returnSheet = returnSheet;
  context.recordNumber = patient.p;
  context.sheetDate = h.date;
  context.sheetTime = h.time;
  context.nightFlag = h.nightFlag;
  context.keptFee = h.keptFee;
  // The totals of the lines registered (locked above): a line the same operator adds on
  // another workstation meanwhile is neither registered nor counted.
  const int amountAt = int(CopiedColumns().indexOf(QStringLiteral("SALTOT")));
  const int differenceAt = int(CopiedColumns().indexOf(QStringLiteral("AHKTELAF")));
  const int groupAt = int(CopiedColumns().indexOf(QStringLiteral("GROHKA")));
  std::vector<TotalsLine> totalsLines;
  totalsLines.reserve(rows.size());
  for (const WorkRow& w : rows)
    totalsLines.push_back({w.copied[amountAt].toLongLong(), w.copied[differenceAt].toLongLong(), w.copied[groupAt].toString()});
  r.totals = ComputeSheetTotals(conn, totalsLines, context);
  if (h.shownPayable && *h.shownPayable != r.totals.payable) {
    r.status = SheetRegistrationStatus::kPayableChanged;
    r.message = kPayableChangedMessage;
    return r;
  }
  // With stock keeping the moves find a missing goods row before they write anything.
  const bool moveStock = dispensing::ReadStockKeepingOption(conn) != dispensing::kNo;
  if (!moveStock)
    if (const std::optional<qint64> gone = MissingGoods(conn, rows)) {
      r.status = SheetRegistrationStatus::kGoodsGone;
      r.message = goods::GoodsNotFound(*gone).message();
      return r;
    }
  r.rowNumber = NextSheetRowNumber(conn, h.kind, patient.cod, h.target);

  // Header and lines under a provisional number, the negative of the smallest work row
  // key, which no other registration in progress holds; the real number goes in with the
  // commit, so the counter row is held only for that statement and the commit.  The
  // header goes in before the goods rows are locked by the stock moves; from the lock to
  // the number the server sees one statement: the goods rows written, the lines copied
  // from the work rows with their snapshots, and the work rows removed.
  qint64 provisional = 0;
  for (const WorkRow& w : rows) provisional = std::min(provisional, -w.key);
  InsertHeader(conn, provisional, h, patient, r.totals, r.rowNumber, moveStock, owner.id);

  // Each line's count at its location, with the sheet's sign; a location that names none
  // moves nothing but the goods row's totals are recomputed and the snapshot kept.
  std::vector<goods::StockSnapshot> snapshots(rows.size());
  std::vector<Statement> writes;
  if (moveStock) {
    std::vector<goods::LineMoves> plan;
    plan.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      goods::LineMoves m;
      m.cod1 = rows[i].cod1;
      if (const auto location = SheetLocation(rows[i].location))
        m.moves.push_back(goods::StockMove::Add(*location, returnSheet ? rows[i].count : -rows[i].count));
      m.snapshot = &snapshots[i];
      plan.push_back(std::move(m));
    }
    try {
      for (goods::StockWrite& w : goods::LockInCodeOrder(conn, plan))
        writes.push_back({std::move(w.sql), std::move(w.values), w.rows});
    } catch (const goods::GoodsNotFound& e) {
      // Nothing of the moves is written; the transaction's other writes are undone.
      r.status = SheetRegistrationStatus::kGoodsGone;
      r.message = e.message();
      r.rowNumber = 0;
      return r;
    }
  }
  for (Statement& s : LineStatements(conn, provisional, h, patient, rows, moveStock ? &snapshots : nullptr))
    writes.push_back(std::move(s));
  for (Statement& s : DeleteWorkRows(owner.id, rows)) writes.push_back(std::move(s));
  RunTogether(conn, writes);
  r.stockMoved = moveStock;
  if (options.beforeCommit) options.beforeCommit(conn);

  r.number = db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("AA2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("AA22"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"), provisional}});
  r.status = SheetRegistrationStatus::kRegistered;
  return r;
}

}  // namespace hospital
