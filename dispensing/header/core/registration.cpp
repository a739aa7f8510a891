#include "dispensing/header/core/registration.h"

#include <algorithm>
#include <functional>

#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/payable.h"
#include "goods/core/stock.h"

namespace dispensing::header {
namespace {

const QString kCounter = QStringLiteral("CCCCC");
const QString kPlaceholderName = QStringLiteral("-");

// The columns of a work row that the registered line keeps, in the order of "C22".
const QStringList& CopiedLineColumns() {
  static const QStringList c = {"RADEF",  "COD1",   "NAME1",  "NAME3",   "FORM",    "DOZ",     "FORM1",  "DOZ1",
                                "NAMBER", "SALE",   "SALTOT", "SATOTM",  "SALE1",   "SALE1T",  "GROHKA", "ARTICL",
                                "SAHMSA", "SAHMBE", "AKHTEL", "MOSHAB",  "NOEFRO",  "TARKEB",  "TAGHAZ", "SUPSTO",
                                "SUPDRU", "STODRU", "SUPPLY", "DRTOTA",  "1SUPSTO", "1SUPDRU", "1STODRU", "1DRTOTA",
                                "1SUPPLY"};
  return c;
}

struct WorkLine {
  qint64 rid = 0;
  int radef = 0;
  QVariant cod1;
  QString name1;
  QVariant count;
  QString articl;
  QString similar;
  TotalsLine totals;
};

common::Rials AmountOf(const QVariant& v) {
  if (v.isNull()) return 0;
  const QString t = v.toString().trimmed();
  if (t.isEmpty()) return 0;
  const auto r = common::ParseRials(t);
  if (!r) throw db::DbError(QStringLiteral("Line amount \"%1\" is not a whole number of rials").arg(t));
  return *r;
}

// The operator's work rows in line order.  Locked, inside the registration's
// transaction: the rows read are the rows registered, and another workstation of the
// same operator waits with its changes to them until the registration ends.
std::vector<WorkLine> ReadLines(db::Connection& conn, qint64 owner, bool lock) {
  db::Query q(conn, QStringLiteral(
                        "SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"ARTICL\", \"MOSHAB\", \"GROHKA\", "
                        "\"TARKEB\", \"SALTOT\", \"AKHTEL\", \"SAHMSA\", \"SAHMBE\", \"SATOTM\" FROM \"C\" "
                        "WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\"") +
                        (lock ? conn.dialect().lockRowsSuffix() : QString()));
  q.add(owner).exec();
  std::vector<WorkLine> lines;
  while (q.next()) {
    WorkLine l;
    l.rid = q.value(0).toLongLong();
    l.radef = q.value(1).toInt();
    l.cod1 = q.value(2);
    l.name1 = q.value(3).toString();
    l.count = q.value(4);
    l.articl = q.value(5).toString();
    l.similar = q.value(6).toString();
    l.totals.group = q.value(7).toString();
    l.totals.mark = q.value(8).toString();
    l.totals.total = AmountOf(q.value(9));
    l.totals.priceDifference = AmountOf(q.value(10));
    l.totals.organisationShare = AmountOf(q.value(11));
    l.totals.insuredShare = AmountOf(q.value(12));
    l.totals.similarAmount = AmountOf(q.value(13));
    lines.push_back(std::move(l));
  }
  return lines;
}

// Runs sql once per block of the given work-row keys: "%1" in sql stands for the block's
// "?, ?, ...", bound after the values given.  Returns the rows affected.
int ForKeys(db::Connection& conn, const QString& sql, const QVariantList& values, const std::vector<qint64>& keys) {
  constexpr std::size_t kBlock = 500;
  int affected = 0;
  for (std::size_t first = 0; first < keys.size(); first += kBlock) {
    const std::size_t last = std::min(keys.size(), first + kBlock);
    db::Query q(conn, sql.arg(QStringLiteral("?") + QStringLiteral(", ?").repeated(int(last - first - 1))));
    for (const QVariant& v : values) q.add(v);
    for (std::size_t i = first; i < last; ++i) q.add(keys[i]);
    q.exec();
    affected += q.rowsAffected();
  }
  return affected;
}

std::vector<qint64> Keys(const std::vector<WorkLine>& lines) {
  std::vector<qint64> keys;
  keys.reserve(lines.size());
  for (const WorkLine& l : lines) keys.push_back(l.rid);
  return keys;
}

// The placeholder lines read go and the others are numbered 1, 2, 3 ... in their order.
void RemovePlaceholders(db::Connection& conn, qint64 owner, std::vector<WorkLine>& lines) {
  std::vector<qint64> placeholders;
  for (const WorkLine& l : lines)
    if (l.name1 == kPlaceholderName) placeholders.push_back(l.rid);
  if (placeholders.empty()) return;
  ForKeys(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"), {owner}, placeholders);
  std::erase_if(lines, [](const WorkLine& l) { return l.name1 == kPlaceholderName; });
  int n = 0;
  for (WorkLine& l : lines) {
    if (l.radef != ++n) {
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ?"), {n, l.rid});
      l.radef = n;
    }
  }
}

// Moves the stock of every line and writes the line's snapshot.  The goods rows are
// taken in the order of their codes, so two workstations never wait for each other's
// rows crosswise.
void MoveStock(db::Connection& conn, const std::vector<WorkLine>& lines, bool customerReturn) {
  std::vector<const WorkLine*> order;
  for (const WorkLine& l : lines) order.push_back(&l);
  std::stable_sort(order.begin(), order.end(), [](const WorkLine* a, const WorkLine* b) {
    return a->cod1.toLongLong() < b->cod1.toLongLong();
  });
  const QStringList& columns = goods::SaleSnapshotColumns();
  struct Snapshot {
    qint64 rid;
    QVariantList values;  // before, then after
  };
  std::vector<Snapshot> snapshots;
  for (const WorkLine* l : order) {
    bool ok = false;
    const qint64 cod1 = l->cod1.toLongLong(&ok);
    if (l->cod1.isNull() || !ok) throw db::DbError(QStringLiteral("Line %1 names no goods item").arg(l->radef));
    Snapshot snap{l->rid, {}};
    if (l->similar == kSimilarDrug) {
      // A similar drug leaves the stock as it is: the line keeps the figures it saw.
      const goods::StockLevels now = goods::ReadStock(conn, cod1);
      for (const QString& c : columns) snap.values << now.value(c).toString();
      for (int i = 0; i < columns.size(); ++i) snap.values << QStringLiteral("");
    } else {
      const common::Parsed<common::Quantity> count = common::Quantity::FromVariant(l->count);
      if (!count) throw db::DbError(QStringLiteral("Line %1: the count is not a number").arg(l->radef));
      const goods::StockMove move = customerReturn ? goods::StockMove::Add(goods::Location::kPharmacy, *count)
                                                   : goods::StockMove::Take(goods::Location::kPharmacy, *count);
      const goods::StockSnapshot moved = goods::ApplyStockMoves(conn, cod1, {move});
      for (const QString& c : columns) snap.values << moved.before.value(c).toString();
      for (const QString& c : columns) snap.values << moved.after.value(c).toString();
    }
    snapshots.push_back(std::move(snap));
  }

  // The snapshots are written onto the work rows, a block of lines per statement.
  QStringList sets;
  int n = 2;
  for (const QString& c : columns) sets << db::Dialect::quote(c) + QStringLiteral(" = v.column%1").arg(n++);
  for (const QString& c : columns)
    sets << db::Dialect::quote(QLatin1Char('1') + c) + QStringLiteral(" = v.column%1").arg(n++);
  const QString row = QStringLiteral("(?") + QStringLiteral(", ?").repeated(2 * columns.size()) + QLatin1Char(')');
  constexpr std::size_t kBlock = 100;
  for (std::size_t first = 0; first < snapshots.size(); first += kBlock) {
    const std::size_t last = std::min(snapshots.size(), first + kBlock);
    QStringList rows;
    QVariantList values;
    for (std::size_t i = first; i < last; ++i) {
      rows << row;
      values << QString::number(snapshots[i].rid);
      values << snapshots[i].values;
    }
    conn.exec(QStringLiteral("UPDATE \"C\" SET %1 FROM (VALUES %2) AS v WHERE \"C\".\"RID\" = CAST(v.column1 AS BIGINT)")
                  .arg(sets.join(QStringLiteral(", ")), rows.join(QStringLiteral(", "))),
              values);
  }
}

void InsertHeader(db::Connection& conn, qint64 number, const RegistrationHeader& h, const Totals& t,
                  common::Rials payable) {
  const QString council =
      h.councilNumber.isEmpty() ? QString() : h.councilPrefix + h.councilNumber;
  const QString kind = h.paymentKind.isEmpty() ? QStringLiteral("-") : h.paymentKind;
  const std::pair<const char*, QVariant> values[] = {
      {"NUMFA", number},
      {"TARIKS", h.date},
      {"SAATSA", h.time},
      {"NUMEOP", h.operatorName},
      {"SHOMAR", number},
      {"NOEFRO", h.saleType},
      {"NUMEBK", h.firstName},
      {"NUMEBB", h.familyName},
      {"NUMBEM", h.serialNumber},
      {"NUMSAF", h.pageNumber},
      {"TARIWW", common::ShamsiDigits(h.visitDate)},
      {"TARIAT", common::ShamsiDigits(h.validityDate)},
      {"AKHTEP", h.physicianCode},
      {"NUNZAM", council},
      {"NUMEPZ", h.physicianName},
      {"NUMEPB", h.physicianGroup},
      {"TAKHAS", h.physicianSpecialty},
      {"JAMBAH", t.priceSum},
      {"SAHMBE", t.insuredShare},
      {"SAHMSA", t.organisationShare},
      {"GHABEL", payable},
      {"AKHTEL", t.priceDifference},
      {"HAGHFA", t.fee},
      {"TARIW1", h.visitDate},
      {"TARIA1", h.validityDate},
      {"TAKHFI", t.discount},
      {"JAMTOT", t.grandTotal},
      {"MAAZAD", t.similarTotal},
      {"TARIK1", common::ShamsiDigits(h.date)},
      {"JAMBEM", t.sharesTotal},
      {"SEFR1", h.clinicShift},
      {"DRYFT", kind},
      {"OPRUID", h.operatorId},
  };
  QStringList cols, marks;
  QVariantList bound;
  for (const auto& [c, v] : values) {
    cols << db::Dialect::quote(QLatin1String(c));
    marks << QStringLiteral("?");
    // An empty text is stored as "", never as null.
    bound << (v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
  }
  conn.exec(QStringLiteral("INSERT INTO \"C2\" (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), bound);
}

// The lines are copied from the work rows read (by their keys, so that a line another
// workstation adds meanwhile is left alone) in one statement, column for column.
void InsertLines(db::Connection& conn, qint64 number, const RegistrationHeader& h, const std::vector<qint64>& keys) {
  QStringList cols;
  for (const QString& c : CopiedLineColumns()) cols << db::Dialect::quote(c);
  const QString list = cols.join(',');
  ForKeys(conn,
          QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"TARIKH\", \"SAAT\", \"NUMEBK\", \"NUMEBB\", \"TARIK1\", %2) "
                         "SELECT ?, ?, ?, ?, ?, ?, %2 FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)")
              .replace(QStringLiteral("%2"), list),
          {number, h.date, h.time, h.firstName + QStringLiteral(""), h.familyName + QStringLiteral(""),
           common::ShamsiDigits(h.date), h.operatorId},
          keys);
}

std::function<void(db::Connection&)>& WorkRowsReadHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

bool RealOrEmpty(const QString& date) { return date.isEmpty() || common::IsValidShamsiDate(date); }

}  // namespace

void SetWorkRowsReadHookForTesting(std::function<void(db::Connection&)> hook) { WorkRowsReadHook() = std::move(hook); }

std::vector<TotalsLine> OperatorTotalsLines(db::Connection& conn, qint64 owner, int* maxLine) {
  std::vector<TotalsLine> out;
  int max = 0;
  for (const WorkLine& l : ReadLines(conn, owner, false)) {
    max = std::max(max, l.radef);
    if (l.name1 != kPlaceholderName) out.push_back(l.totals);
  }
  if (maxLine) *maxLine = max;
  return out;
}

bool DeleteOperatorLine(db::Connection& conn, qint64 owner, qint64 rid) {
  db::Transaction tx(conn);
  db::Query del(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"RID\" = ? AND \"OPRUID\" = ?"));
  del.add(rid).add(owner).exec();
  if (del.rowsAffected() == 0) return false;
  std::vector<qint64> rids;
  db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"C\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\""));
  q.add(owner).exec();
  while (q.next()) rids.push_back(q.value(0).toLongLong());
  for (std::size_t i = 0; i < rids.size(); ++i)
    conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ?"), {int(i + 1), rids[i]});
  tx.commit();
  return true;
}

bool IsFreeSale(const QString& saleType) {
  return saleType == sale::kOtc || saleType == sale::kCosmeticNoPrescription || saleType == sale::kFreePrescription ||
         saleType == sale::kCosmeticWithPrescription;
}

bool IsCustomerReturn(const QString& saleType) { return saleType.left(6) == QStringLiteral("مرجوعي"); }

QString PreviousSaleText(const QString& payable) {
  const int n = payable.size();
  if (n < 4 || n > 8) return payable;
  QString out = payable;
  for (int pos = n - 3; pos > 0; pos -= 3) out.insert(pos, QLatin1Char(','));
  return out;
}

RegistrationResult RegisterPrescription(db::Connection& conn, const RegistrationHeader& h) {
  RegistrationResult r;
  if (!RealOrEmpty(h.date) || h.date.isEmpty() || !RealOrEmpty(h.visitDate) || !RealOrEmpty(h.validityDate)) {
    r.status = RegistrationStatus::kBadDate;
    r.message = kBadPrescriptionDateMessage;
    return r;
  }

  db::Transaction tx(conn);
  std::vector<WorkLine> lines = ReadLines(conn, h.operatorId, true);
  if (const auto& hook = WorkRowsReadHook()) hook(conn);

  // The totals of the lines that will be registered, from the settings as they are now.
  TotalsInput in;
  for (const WorkLine& l : lines)
    if (l.name1 != kPlaceholderName) in.lines.push_back(l.totals);
  r.lineCount = static_cast<int>(in.lines.size());
  if (in.lines.empty()) {
    r.status = RegistrationStatus::kNoLines;
    r.message = kNoLinesMessage;
    return r;
  }
  in.saleType = h.saleType;
  in.feePayer = h.feePayer;
  in.insuredPercent = h.insuredPercent;
  in.pharmacyKind = h.pharmacyKind;
  in.nightFlag = h.nightFlag;
  in.discount = h.discount;
  in.otcCeilingWaived = h.otcCeilingWaived;
  in.settings = LoadFeeSettings(conn);
  const TotalsResult totals = ComputeTotals(in);
  if (!totals.ok()) {
    r.status = RegistrationStatus::kTotalsError;
    r.message = totals.error().message;
    return r;
  }
  r.totals = totals.totals();
  const Payable payable = MakePayable(r.totals.payable, h.roundTo500);
  r.payable = payable.amount;
  if (!payable.registrable) {
    r.status = RegistrationStatus::kNegativePayable;
    r.message = payable.refusal;
    return r;
  }
  if (h.shownPayable && *h.shownPayable != payable.amount) {
    r.status = RegistrationStatus::kPayableChanged;
    r.message = kPayableChangedMessage;
    return r;
  }

  RemovePlaceholders(conn, h.operatorId, lines);
  r.lineCount = static_cast<int>(lines.size());

  // An insured sale needs at least one insured line; the removal of the placeholders
  // stays.
  if (!IsFreeSale(h.saleType) && !IsCustomerReturn(h.saleType) &&
      std::none_of(lines.begin(), lines.end(), [](const WorkLine& l) { return l.articl != dispensing::kNonInsured; })) {
    tx.commit();
    r.status = RegistrationStatus::kAllNonInsured;
    return r;
  }

  // The header and lines are written under a provisional number, the negative of the
  // smallest key of its work rows: no real number is negative, and no other registration
  // in progress holds those rows.  The header goes first, before the goods rows are locked by the
  // stock moves; the lines after them, with their stock snapshots; then the work rows
  // read go.  Only then is the number taken and put in, with the commit right after it,
  // so the counter row, which every registration waits for, is held for one statement
  // and the commit.  A rollback gives the number back.
  const std::vector<qint64> keys = Keys(lines);
  const qint64 provisional = -*std::min_element(keys.begin(), keys.end());
  InsertHeader(conn, provisional, h, r.totals, payable.amount);
  if (ReadStockKeepingOption(conn) != dispensing::kNo) {
    MoveStock(conn, lines, IsCustomerReturn(h.saleType));
    r.stockMoved = true;
  }
  InsertLines(conn, provisional, h, keys);
  ForKeys(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"), {h.operatorId}, keys);
  r.number = db::CommitWithNextNumber(tx, conn, kCounter,
                                      {{QStringLiteral("C2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")},
                                        QStringLiteral("NUMFA"), provisional},
                                       {QStringLiteral("C22"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"),
                                        provisional}});
  r.status = RegistrationStatus::kRegistered;
  return r;
}

}  // namespace dispensing::header
