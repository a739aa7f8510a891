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
#include "hospital/sheet/core/lots.h"
#include "hospital/sheet/core/schema.h"
#include "hospital/sheet/core/sheet_writing.h"

namespace hospital {
namespace {

using sheet_writing::Patient;
using sheet_writing::Statement;
using sheet_writing::WorkRow;

const QString kCounter = QStringLiteral("AAAAA");

const QString kNoLinesMessage = QStringLiteral("نسخه رديفي براي ثبت ندارد.");
const QString kNoTargetMessage = QStringLiteral("نوع نسخه، بخش يا بيمار انتخاب نشده است.");
const QString kNotAdmittedMessage =
    QStringLiteral("بيمار اين نسخه ترخيص شده يا پذيرش او حذف شده است؛ نسخه ثبت نشد.");
const QString kBadCountMessage = QStringLiteral("تعداد رديف %1 درست نيست؛ نسخه ثبت نشد.");
const QString kLineMessage = QStringLiteral("رديف %1: ");
const QString kPayableChangedMessage =
    QStringLiteral("مبلغ قابل پرداخت با رديف ها و تنظيمات کنوني تغيير کرده است؛ نسخه ثبت نشد، دوباره بررسي کنيد.");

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

// On a return sheet, the first line (by its number) of an item that the stay or the
// consumables list, locked, no longer holds as much of as the sheet gives back: another
// return of it may have been registered, or the sheet that dispensed it deleted, since the
// line was entered.
std::optional<QString> ReturnBeyondReceived(db::Connection& conn, const Holder& holder, const std::vector<WorkRow>& rows) {
  std::map<qint64, goods::Quantity> returned;
  for (const WorkRow& w : rows) returned[w.cod1] += w.count;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<goods::Quantity> held = ReceivedCount(conn, holder, rows[i].cod1);
    if (!held) return kLineMessage.arg(i + 1) + LineMessage(LineStatus::kNeverReceived);
    if (*held < returned[rows[i].cod1]) return kLineMessage.arg(i + 1) + LineMessage(LineStatus::kBeyondReceived);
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
  QVariantMap v = sheet_writing::HeaderStampAndTotals(h, t);
  const QVariantMap rest{
      {"NUMFA", number},
      {"SHOMAR", number},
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
      {"TOZHAT", OrDefault(h.remarks, QStringLiteral("-"))},
      {"BB", h.kind},
      {"RNOSHK", rowNumber},
      {"LEISTJ", OrDefault(h.sideList, kNotOnSideList)},
      {"MARJOO", OrDefault(h.returnBox, kPlainSheet)},
      {"TAKNOS", OrDefault(h.groupBox, kPlainSheet)},
      {"STKMOV", stockMoved ? 1 : 0},
      {"OPRUID", owner},
  };
  v.insert(rest);
  // A patient's sheet keeps the column's "-" until the discharge.
  if (consumables) v.insert(QStringLiteral("TT"), QString::fromLatin1(kNoStayDate));
  db::InsertRow(conn, QStringLiteral("AA2"), v);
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
  std::vector<WorkRow> rows = sheet_writing::LockWorkRows(conn, owner.id);
  if (rows.empty()) return Refused(SheetRegistrationStatus::kNoLines, kNoLinesMessage);
  if (const std::optional<std::size_t> bad = sheet_writing::FirstBadCount(rows))
    return Refused(SheetRegistrationStatus::kBadCount, kBadCountMessage.arg(*bad + 1));
  // With stock kept, a line charged must move its goods: every line names its location.
  const bool moveStock = dispensing::ReadStockKeepingOption(conn) != dispensing::kNo;
  if (moveStock)
    if (const std::optional<std::size_t> line = sheet_writing::FirstWithoutLocation(rows))
      return Refused(SheetRegistrationStatus::kNoLocation,
                     kLineMessage.arg(*line + 1) + LineMessage(LineStatus::kNoLocation));

  Patient patient = sheet_writing::NeutralPatient();
  if (patientSheet) {
    const std::optional<Patient> stay = LockAdmittedStay(conn, h.stay);
    if (!stay) return Refused(SheetRegistrationStatus::kNotAdmitted, kNotAdmittedMessage);
    patient = *stay;
  } else {
    LockConsumablesList(conn, h.target);
  }
  if (h.returnBox == kReturnSheet) {
    const Holder holder = patientSheet ? Holder::Stay(patient.cod) : Holder::ConsumablesList(h.target);
    if (const std::optional<QString> refused = ReturnBeyondReceived(conn, holder, rows))
      return Refused(SheetRegistrationStatus::kBeyondReceived, *refused);
    // Two returns never credit the same unit: a line whose credit changed since it was
    // entered keeps its new credit on the screen, and the sheet waits for another F1.
    if (const std::optional<std::size_t> line = sheet_writing::CreditReturnsAgain(conn, holder, rows)) {
      tx.commit();
      return Refused(SheetRegistrationStatus::kReturnCreditChanged, sheet_writing::ReturnCreditChangedMessage(*line));
    }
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
  r.totals = ComputeSheetTotals(conn, sheet_writing::TotalsLines(rows), context);
  if (h.shownPayable && *h.shownPayable != r.totals.payable) {
    r.status = SheetRegistrationStatus::kPayableChanged;
    r.message = kPayableChangedMessage;
    return r;
  }
  // With stock keeping the moves find a missing goods row before they write anything.
  if (!moveStock)
    if (const std::optional<qint64> gone = sheet_writing::MissingGoods(conn, rows)) {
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
    sheet_writing::AppendLineMoves(plan, rows, returnSheet ? 1 : -1, snapshots);
    try {
      sheet_writing::AppendStockWrites(writes, goods::LockInCodeOrder(conn, plan));
    } catch (const goods::GoodsNotFound& e) {
      // Nothing of the moves is written; the transaction's other writes are undone.
      r.status = SheetRegistrationStatus::kGoodsGone;
      r.message = e.message();
      r.rowNumber = 0;
      return r;
    }
  }
  for (Statement& s : sheet_writing::LineStatements(conn, provisional, h, patient, rows, moveStock ? &snapshots : nullptr))
    writes.push_back(std::move(s));
  for (Statement& s : sheet_writing::DeleteWorkRows(owner.id, rows)) writes.push_back(std::move(s));
  sheet_writing::RunTogether(conn, writes);
  WriteLotsOfLines(conn, provisional);
  r.stockMoved = moveStock;
  if (options.beforeCommit) options.beforeCommit(conn);

  r.number = db::CommitWithNextNumber(
      tx, conn, kCounter,
      {{QStringLiteral("AA2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("AA22"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"), provisional},
       {QStringLiteral("AA22L"), {QStringLiteral("NUMFA"), QStringLiteral("ORDKEY")}, QStringLiteral("NUMFA"), provisional}});
  r.status = SheetRegistrationStatus::kRegistered;
  return r;
}

}  // namespace hospital
