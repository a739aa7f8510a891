#include "dispensing/header/core/registration.h"

#include "db/column_widths.h"

#include <algorithm>
#include <functional>

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/counters.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/core/sale_claims.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/header/core/fee_settings.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/payable.h"
#include "dispensing/header/core/sale_lines.h"
#include "goods/core/stock.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::header {
namespace {

const QString kCounter = QStringLiteral("CCCCC");
const QString kPlaceholderName = QStringLiteral("-");

// The placeholder lines read go and the others are numbered 1, 2, 3 ... in their order.
void RemovePlaceholders(db::Connection& conn, qint64 owner, std::vector<WorkLine>& lines) {
  std::vector<qint64> placeholders;
  for (const WorkLine& l : lines)
    if (l.name1 == kPlaceholderName) placeholders.push_back(l.rid);
  if (placeholders.empty()) return;
  ForWorkRowKeys(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"), {owner}, placeholders);
  std::erase_if(lines, [](const WorkLine& l) { return l.name1 == kPlaceholderName; });
  int n = 0;
  for (WorkLine& l : lines) {
    if (l.radef != ++n) {
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ?"), {n, l.rid});
      l.radef = n;
    }
  }
}

// The header's columns but its number ("NUMFA", "SHOMAR"), with their values.
std::vector<std::pair<QString, QVariant>> HeaderValues(const RegistrationHeader& h, const Totals& t,
                                                       common::Rials payable, bool stockMoved, const QString& kind) {
  const QString council =
      h.councilNumber.isEmpty() ? QString() : h.councilPrefix + h.councilNumber;
  const std::pair<const char*, QVariant> values[] = {
      {"TARIKS", h.date},
      {"SAATSA", h.time},
      {"NUMEOP", h.operatorName},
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
      {"STKMOV", stockMoved ? 1 : 0},
  };
  std::vector<std::pair<const char*, QVariant>> all(std::begin(values), std::end(values));
  if (h.tillStamp && (kind == PaymentKindLetter(PaymentKind::kCash) || kind == PaymentKindLetter(PaymentKind::kCard))) {
    const RegistrationHeader::CounterPayment& s = *h.tillStamp;
    all.insert(all.end(), {{"SANDOGTAREKH", s.date},
                           {"SANDOGSAAT", s.time},
                           {"SANDOGOPRATOR", s.cashierName},
                           {"SANDOGSAATEND", s.cashierFamily},
                           {"SANDOGUID", s.cashierId >= 0 ? QVariant(s.cashierId) : QVariant(QMetaType(QMetaType::LongLong))}});
  }
  std::vector<std::pair<QString, QVariant>> named;
  for (const auto& [c, v] : all)
    // An empty text is stored as "", never as null.
    named.emplace_back(QLatin1String(c),
                       v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
  return named;
}

// The header under a provisional number, for a sale whose claims refer to it before the
// number is taken.
void InsertHeader(db::Connection& conn, qint64 number, const std::vector<std::pair<QString, QVariant>>& values) {
  QStringList cols{QStringLiteral("\"NUMFA\""), QStringLiteral("\"SHOMAR\"")};
  QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
  QVariantList bound{number, number};
  for (const auto& [c, v] : values) {
    cols << db::Dialect::quote(c);
    marks << QStringLiteral("?");
    bound << v;
  }
  conn.exec(QStringLiteral("INSERT INTO \"C2\" (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), bound);
}

// The lines are copied from the work rows read (by their keys, so that a line another
// workstation adds meanwhile is left alone) in one statement, column for column.
void InsertLines(db::Connection& conn, qint64 number, const RegistrationHeader& h, const std::vector<qint64>& keys) {
  QStringList cols;
  for (const QString& c : RegisteredLineColumns()) cols << db::Dialect::quote(c);
  const QString list = cols.join(',');
  ForWorkRowKeys(conn,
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

QString PaymentKindLetter(PaymentKind kind) {
  switch (kind) {
    case PaymentKind::kCard:
      return QStringLiteral("N");
    case PaymentKind::kMobile:
      return QStringLiteral("s");
    case PaymentKind::kCash:
      return QStringLiteral("$");
    case PaymentKind::kDeposit:
      return QStringLiteral("M");
  }
  return QStringLiteral("-");
}

QString TillStatusAtRegistration(const RegistrationHeader& h, common::Rials payable) {
  const QString kind = h.paymentKind.isEmpty() ? QStringLiteral("-") : h.paymentKind;
  // A card charged for another amount has not paid this prescription: it waits at the till.
  if (h.cardCharged && *h.cardCharged != payable) return QStringLiteral("-");
  return kind;
}

void SetWorkRowsReadHookForTesting(std::function<void(db::Connection&)> hook) { WorkRowsReadHook() = std::move(hook); }

std::vector<TotalsLine> OperatorTotalsLines(db::Connection& conn, qint64 owner, int* maxLine) {
  std::vector<TotalsLine> out;
  int max = 0;
  for (const WorkLine& l : ReadWorkLines(conn, owner, false)) {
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

bool IsFreeSale(const QString& saleType) { return IsFreeSaleType(saleType); }

bool IsCustomerReturn(const QString& saleType) { return common::IsCustomerReturn(saleType); }

QString PreviousSaleText(const QString& payable) {
  if (payable.startsWith(QLatin1Char('-'))) return QLatin1Char('-') + PreviousSaleText(payable.mid(1));
  const int n = payable.size();
  if (n < 4 || n > 8) return payable;
  QString out = payable;
  for (int pos = n - 3; pos > 0; pos -= 3) out.insert(pos, QLatin1Char(','));
  return out;
}

bool CheckRegistrationTotals(db::Connection& conn, const RegistrationHeader& h, const std::vector<WorkLine>& lines,
                             RegistrationResult& r) {
  TotalsInput in;
  for (const WorkLine& l : lines)
    if (l.name1 != kPlaceholderName) in.lines.push_back(l.totals);
  r.lineCount = static_cast<int>(in.lines.size());
  if (in.lines.empty()) {
    r.status = RegistrationStatus::kNoLines;
    r.message = kNoLinesMessage;
    return false;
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
    return false;
  }
  r.totals = totals.totals();
  const Payable payable = MakePayable(r.totals.payable, h.roundTo500);
  r.payable = payable.amount;
  if (!payable.registrable) {
    r.status = RegistrationStatus::kNegativePayable;
    r.message = payable.refusal;
    return false;
  }
  if (h.shownPayable && *h.shownPayable != payable.amount) {
    r.status = RegistrationStatus::kPayableChanged;
    r.message = kPayableChangedMessage;
    return false;
  }
  return true;
}

void CheckHeaderTexts(const RegistrationHeader& h) {
  const struct {
    const char* column;
    const QString& text;
    const char* caption;
  } texts[] = {{"NUMEBK", h.firstName, "نام بيمار"},
               {"NUMEBB", h.familyName, "نام خانوادگي بيمار"},
               {"NUMBEM", h.serialNumber, "شماره سريال"},
               {"NUMEPZ", h.physicianName, "نام پزشک"},
               {"TAKHAS", h.physicianSpecialty, "تخصص پزشک"}};
  for (const auto& t : texts) {
    const QString column = QString::fromLatin1(t.column);
    db::SetColumnCaption(QStringLiteral("C2"), column, QString::fromUtf8(t.caption));
    QVariant value = t.text;
    db::CheckColumnText(QStringLiteral("C2"), column, value);
  }
}

bool ClaimTypedCode(db::Connection& conn, const QString& saleType, const std::vector<WorkLine>& lines,
                    const std::optional<QString>& code, qint64 number, const dispensing::ClaimsHeld& held,
                    RegistrationResult& r) {
  std::vector<dispensing::CodedLine> coded;
  for (const WorkLine& l : lines) {
    if (l.name1 == kPlaceholderName) continue;
    dispensing::CodedLine c;
    c.code = code.value_or(l.trackingCode);
    c.line.goodsCode = l.cod1.toLongLong();
    c.line.count = common::Quantity::FromVariant(l.count).valueOr(common::Quantity());
    c.line.organisation = l.totals.organisationShare;
    c.line.insured = l.totals.insuredShare;
    c.line.total = l.totals.total;
    coded.push_back(c);
  }
  const dispensing::TypedCodeClaim claim = dispensing::ClaimTypedTrackingCode(conn, saleType, coded, number, held);
  if (claim.held) {
    r.status = RegistrationStatus::kPrescriptionSold;
    r.message = dispensing::kTrackingCodeSoldBefore.arg(claim.code, QString::number(claim.held->number), claim.held->date);
    return false;
  }
  if (!claim.secondCode.isEmpty()) {
    r.status = RegistrationStatus::kTrackingCodeNotConfirmed;
    r.message = dispensing::kTwoTrackingCodes.arg(claim.code, claim.secondCode);
    return false;
  }
  return true;
}

RegistrationResult RegisterPrescription(db::Connection& conn, const RegistrationHeader& h) {
  RegistrationResult r;
  if (!RealOrEmpty(h.date) || h.date.isEmpty() || !RealOrEmpty(h.visitDate) || !RealOrEmpty(h.validityDate)) {
    r.status = RegistrationStatus::kBadDate;
    r.message = kBadPrescriptionDateMessage;
    return r;
  }

  // The header's texts within their columns, before anything is written (no database
  // is asked: the widths are known).
  CheckHeaderTexts(h);

  db::Transaction tx(conn);
  std::vector<WorkLine> lines = ReadWorkLines(conn, h.operatorId, true);
  if (const auto& hook = WorkRowsReadHook()) hook(conn);

  // The totals of the lines that will be registered, from the settings as they are now.
  if (!CheckRegistrationTotals(conn, h, lines, r)) return r;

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

  // The lines are written under a provisional number, the negative of the smallest key of
  // its work rows: no real number is negative, and no other registration in progress holds
  // those rows.  So is the header of a sale that may claim a prescription (one in hand, or
  // a code its lines carry), since the claim refers to it; it goes first, before the goods
  // rows are locked by the stock moves.  The lines follow the stock moves, with their
  // stock snapshots; then the work rows read go.  Only then is the number taken and put
  // in (any other sale's header written with it), with the commit right after it, so the
  // counter row, which every registration waits for, is held for one statement and the
  // commit.  A rollback gives the number back.
  const std::vector<qint64> keys = WorkRowKeys(lines);
  const qint64 provisional = -*std::min_element(keys.begin(), keys.end());
  const bool moveStock = ReadStockKeepingOption(conn) != dispensing::kNo;
  r.tillStatus = TillStatusAtRegistration(h, r.payable);
  const std::vector<std::pair<QString, QVariant>> header =
      HeaderValues(h, r.totals, r.payable, moveStock, r.tillStatus);
  const std::optional<dispensing::PrescriptionInHand> inHand =
      dispensing::HandedBackPrescriptionInHand(conn, h.operatorId);
  const bool headerFirst = inHand || std::any_of(lines.begin(), lines.end(), [](const WorkLine& l) {
                             return !dispensing::ClaimableLineCode(l.trackingCode).isEmpty();
                           });
  if (headerFirst) InsertHeader(conn, provisional, header);
  // The insurer's prescription the sale claims, before any goods row is locked: a second
  // sale of it waits here for the first and is refused, holding nothing another waits on.
  dispensing::ClaimsHeld held;
  {
    QStringList identifiers;
    for (const WorkLine& l : lines) identifiers << l.trackingCode;
    const dispensing::SaleClaimResult claim =
        dispensing::ClaimHandedBackPrescription(conn, h.operatorId, inHand, h.saleType, identifiers, provisional);
    if (claim.held) {
      r.status = RegistrationStatus::kPrescriptionSold;
      r.message = dispensing::kPrescriptionSoldBefore.arg(claim.identifier, QString::number(claim.held->number),
                                                          claim.held->date);
      r.number = 0;
      return r;  // rolled back: the placeholders' removal with the rest
    }
    if (!claim.notConfirmed.isEmpty()) {
      r.status = RegistrationStatus::kTrackingCodeNotConfirmed;
      r.message = dispensing::kSaleCodeNotConfirmed.arg(claim.identifier, claim.notConfirmed);
      r.number = 0;
      return r;  // rolled back likewise
    }
    if (claim.wrongSaleType) {
      r.status = RegistrationStatus::kSaleTypeNotOfHandBack;
      r.message = dispensing::kSaleTypeNotOfHandBack.arg(h.saleType, claim.identifier);
      r.number = 0;
      return r;  // rolled back likewise
    }
    if (!claim.notPriced.isEmpty()) {
      r.status = RegistrationStatus::kLineNotPricedFromConfirmation;
      r.message = dispensing::kLineNotPricedFromConfirmation.arg(claim.notPriced, claim.identifier);
      r.number = 0;
      return r;  // rolled back likewise
    }
    if (!claim.notInConfirmation.isEmpty()) {
      r.status = RegistrationStatus::kLineNotInConfirmation;
      r.message = dispensing::kLineNotInConfirmation.arg(claim.notInConfirmation, claim.identifier);
      r.number = 0;
      return r;  // rolled back likewise
    }
    if (!claim.beyondConfirmation.isEmpty()) {
      r.status = RegistrationStatus::kLineBeyondConfirmation;
      r.message = claim.beyondConfirmation;
      r.number = 0;
      return r;  // rolled back likewise
    }
    if (claim.withdrawn || claim.withdrawing) {
      r.status = RegistrationStatus::kPrescriptionWithdrawn;
      r.message = claim.withdrawing ? dispensing::PrescriptionBeingWithdrawnText(claim.identifier, *claim.withdrawing)
                                    : dispensing::kPrescriptionWithdrawn.arg(claim.identifier);
      r.number = 0;
      return r;  // rolled back likewise
    }
    held.prescription = claim.claimed;
  }
  // A code typed for a paper prescription is claimed as well, before any goods row is
  // locked, for the same reason.
  if (!ClaimTypedCode(conn, h.saleType, lines, std::nullopt, provisional, held, r)) {
    r.number = 0;
    return r;  // rolled back likewise
  }
  if (moveStock) {
    MoveSaleStock(conn, lines, IsCustomerReturn(h.saleType));
    r.stockMoved = true;
  }
  InsertLines(conn, provisional, h, keys);
  ForWorkRowKeys(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"), {h.operatorId}, keys);
  const db::NumberedRows registeredLines{QStringLiteral("C22"), {QStringLiteral("NUMFA")}, QStringLiteral("NUMFA"),
                                         provisional};
  if (headerFirst)
    r.number = db::CommitWithNextNumber(tx, conn, kCounter,
                                        {{QStringLiteral("C2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")},
                                          QStringLiteral("NUMFA"), provisional},
                                         registeredLines});
  else
    r.number = db::CommitWithNextNumber(
        tx, conn, kCounter, {registeredLines}, QStringLiteral("PRIMAR"),
        {{QStringLiteral("C2"), {QStringLiteral("NUMFA"), QStringLiteral("SHOMAR")}, header}});
  r.status = RegistrationStatus::kRegistered;
  return r;
}

}  // namespace dispensing::header
