#include "dispensing/header/core/registration.h"

#include <algorithm>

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

std::vector<WorkLine> ReadLines(db::Connection& conn, qint64 owner) {
  db::Query q(conn, QStringLiteral(
                        "SELECT \"RID\", \"RADEF\", \"COD1\", \"NAME1\", \"NAMBER\", \"ARTICL\", \"MOSHAB\", \"GROHKA\", "
                        "\"TARKEB\", \"SALTOT\", \"AKHTEL\", \"SAHMSA\", \"SAHMBE\", \"SATOTM\" FROM \"C\" "
                        "WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\""));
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

// The placeholder lines go and the others are numbered 1, 2, 3 ... in their order.
void RemovePlaceholders(db::Connection& conn, qint64 owner, std::vector<WorkLine>& lines) {
  if (std::none_of(lines.begin(), lines.end(), [](const WorkLine& l) { return l.name1 == kPlaceholderName; })) return;
  conn.exec(QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"NAME1\" = ?"), {owner, kPlaceholderName});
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

// The lines are copied from the work rows in one statement, column for column.
void InsertLines(db::Connection& conn, qint64 number, const RegistrationHeader& h) {
  QStringList cols;
  for (const QString& c : CopiedLineColumns()) cols << db::Dialect::quote(c);
  const QString list = cols.join(',');
  conn.exec(QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"TARIKH\", \"SAAT\", \"NUMEBK\", \"NUMEBB\", \"TARIK1\", %1) "
                           "SELECT ?, ?, ?, ?, ?, ?, %1 FROM \"C\" WHERE \"OPRUID\" = ?")
                .arg(list),
            {number, h.date, h.time, h.firstName + QStringLiteral(""), h.familyName + QStringLiteral(""),
             common::ShamsiDigits(h.date), h.operatorId});
}

bool RealOrEmpty(const QString& date) { return date.isEmpty() || common::IsValidShamsiDate(date); }

}  // namespace

std::vector<TotalsLine> OperatorTotalsLines(db::Connection& conn, qint64 owner, int* maxLine) {
  std::vector<TotalsLine> out;
  int max = 0;
  for (const WorkLine& l : ReadLines(conn, owner)) {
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
  std::vector<WorkLine> lines = ReadLines(conn, h.operatorId);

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

  if (ReadStockKeepingOption(conn) != dispensing::kNo) {
    MoveStock(conn, lines, IsCustomerReturn(h.saleType));
    r.stockMoved = true;
  }
  // The number is taken last, so the counter row stays locked only for the few
  // statements that follow.
  r.number = db::NextDocumentNumber(conn, kCounter);
  InsertHeader(conn, r.number, h, r.totals, payable.amount);
  InsertLines(conn, r.number, h);
  conn.exec(QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ?"), {h.operatorId});
  tx.commit();
  r.status = RegistrationStatus::kRegistered;
  return r;
}

}  // namespace dispensing::header
