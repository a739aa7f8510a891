#include "dispensing/archive/core/prescription_edit.h"

#include <QSqlRecord>
#include <QStringList>
#include <set>

#include "common/core/sales_lines.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/archive/core/archive_texts.h"
#include "dispensing/core/claimed_lines.h"
#include "dispensing/core/dispensing_options.h"
#include "dispensing/core/line_amounts.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/header/core/sale_lines.h"
#include "goods/core/stock.h"
#include "till/core/payment_record.h"
#include "till/core/till_choice.h"

namespace dispensing::archive {

using dispensing::header::IsCustomerReturn;
using dispensing::header::RegistrationHeader;
using dispensing::header::WorkLine;

namespace {

const QString kPlaceholderName = QStringLiteral("-");

std::function<void(db::Connection&)>& AfterStockHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

void AfterStockMoved(db::Connection& conn) {
  if (const auto& hook = AfterStockHook()) hook(conn);
}

QString LineColumnList() {
  QStringList cols;
  for (const QString& c : dispensing::header::RegisteredLineColumns()) cols << db::Dialect::quote(c);
  return cols.join(QLatin1Char(','));
}

// The stored header as the transaction sees it, locked.
// The header's kept amounts, in the order the stored header reads them.
constexpr const char* kAmountColumns[] = {"JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL",
                                          "HAGHFA", "TAKHFI", "JAMTOT", "MAAZAD", "JAMBEM"};

struct StoredHeader {
  bool found = false;
  QString saleType, date, time, dateDigits;
  QString tillStatus;  // "DRYFT"
  qint64 shownNumber = 0;  // "SHOMAR", the number a card payment books
  int editNo = 0;
  QVariant stockMoved;  // 1, 0 or null (stored before it was kept)
  RegisteredAmounts amounts;
};

StoredHeader ReadStoredHeader(db::Connection& conn, qint64 number) {
  QStringList amounts;
  for (const char* c : kAmountColumns) amounts << db::Dialect::quote(QLatin1String(c));
  db::Query q(conn, QStringLiteral("SELECT \"NOEFRO\", \"EDITNO\", \"STKMOV\", \"TARIKS\", \"SAATSA\", \"TARIK1\", %1, "
                                   "\"DRYFT\", \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?")
                            .arg(amounts.join(QStringLiteral(", "))) +
                        conn.dialect().lockRowsSuffix());
  q.add(number).exec();
  StoredHeader h;
  if (!q.next()) return h;
  h.found = true;
  h.saleType = q.value(0).toString();
  h.editNo = q.value(1).toInt();
  h.stockMoved = q.value(2);
  h.date = q.value(3).toString();
  h.time = q.value(4).toString();
  h.dateDigits = q.value(5).toString();
  QVariantMap row{{QStringLiteral("NOEFRO"), h.saleType}};
  int i = 6;
  for (const char* c : kAmountColumns) row.insert(QLatin1String(c), q.value(i++));
  h.amounts = AmountsOf(row);
  h.tillStatus = q.value(i).toString();
  h.shownNumber = q.value(i + 1).toLongLong();
  return h;
}

struct StoredLine {
  qint64 cod1 = 0;
  QVariant count;
  QString similar;
  QString form1, doz1;
  int radef = 0;
};

std::vector<StoredLine> ReadStoredLines(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"MOSHAB\", \"FORM1\", \"DOZ1\", \"RADEF\" FROM \"C22\" "
                                   "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\"") +
                        conn.dialect().lockRowsSuffix());
  q.add(number).exec();
  std::vector<StoredLine> lines;
  while (q.next()) {
    StoredLine l;
    l.cod1 = q.value(0).toLongLong();
    l.count = q.value(1);
    l.similar = q.value(2).toString();
    l.form1 = q.value(3).toString();
    l.doz1 = q.value(4).toString();
    l.radef = q.value(5).toInt();
    lines.push_back(std::move(l));
  }
  return lines;
}

// Whether the registration moved stock, as it stored; one stored before that was kept
// is taken to have moved as the option reads.  Its edits move stock the same way, never by
// a change of the option since (the option applies to new prescriptions).
bool StoredMovedStock(db::Connection& conn, const StoredHeader& h) {
  return h.stockMoved.isNull() ? ReadStockKeepingOption(conn) != dispensing::kNo : h.stockMoved.toInt() != 0;
}

// What the stored lines moved, given back: a sale took its counts out, so they go back
// in; a customer return put them in, so they come out; a similar drug moved nothing;
// nothing at all when the registration moved no stock.
dispensing::header::StockUndo UndoOf(db::Connection& conn, const StoredHeader& h,
                                     const std::vector<StoredLine>& lines) {
  dispensing::header::StockUndo undo;
  if (!StoredMovedStock(conn, h)) return undo;
  const bool customerReturn = IsCustomerReturn(h.saleType);
  for (const StoredLine& l : lines) {
    if (l.similar == kSimilarDrug) continue;
    const common::Parsed<common::Quantity> count = common::Quantity::FromVariant(l.count);
    if (!count) throw db::DbError(QStringLiteral("Stored line %1: the count is not a number").arg(l.radef));
    if (customerReturn)
      undo[l.cod1] -= *count;
    else
      undo[l.cod1] += *count;
  }
  return undo;
}

// "-" waits at the till (empty: stored before the status was kept): nothing was paid.
bool Paid(const QString& tillStatus) { return !tillStatus.trimmed().isEmpty() && tillStatus != QLatin1String("-"); }

// Money in from the patient is positive; a customer return's payable is money out.
common::Rials PaidAmount(const QString& saleType, common::Rials payable) {
  return common::IsCustomerReturn(saleType) ? -payable : payable;
}

// A card payment booked on the prescription paid exactly its payable: a correction that
// changes the money it stands for (the payable, or its direction) would leave the card
// booked on an amount it did not pay.  It is refused; the till sets the prescription back
// to waiting first (which marks the card payment not booked on it), and settles it again
// after the correction.
bool KeepsCardPaidAmount(db::Connection& conn, const StoredHeader& h, const QString& saleType, common::Rials payable,
                         EditResult& r) {
  if (payable == h.amounts.payable && PaidAmount(saleType, payable) == PaidAmount(h.saleType, h.amounts.payable))
    return true;
  // Only a prescription paid otherwise than in cash can have a card payment booked on it.
  if (!Paid(h.tillStatus) || h.tillStatus == till::kReceived || !till::CardBookingOf(conn, h.shownNumber))
    return true;
  r.status = EditStatus::kRefused;
  r.message = CardPaidCorrectionMessage(h.shownNumber, h.amounts.payable, payable);
  return false;
}

// Refuses a prescription that is gone or was re-registered since it was loaded.
bool Current(const StoredHeader& h, int loadedEditNo, EditResult& r) {
  if (!h.found) {
    r.status = EditStatus::kGone;
    r.message = kPrescriptionGoneMessage;
    return false;
  }
  if (h.editNo != loadedEditNo) {
    r.status = EditStatus::kChanged;
    r.message = kPrescriptionChangedMessage;
    return false;
  }
  return true;
}

// "STKMOV" is not written: the prescription moves stock as its registration did.
void UpdateHeader(db::Connection& conn, qint64 number, const RegistrationHeader& h,
                  const dispensing::header::RegistrationResult& t) {
  const QString council = h.councilNumber.isEmpty() ? QString() : h.councilPrefix + h.councilNumber;
  const std::pair<const char*, QVariant> values[] = {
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
      {"JAMBAH", t.totals.priceSum},
      {"SAHMBE", t.totals.insuredShare},
      {"SAHMSA", t.totals.organisationShare},
      {"GHABEL", t.payable},
      {"AKHTEL", t.totals.priceDifference},
      {"HAGHFA", t.totals.fee},
      {"TARIW1", h.visitDate},
      {"TARIA1", h.validityDate},
      {"TAKHFI", t.totals.discount},
      {"JAMTOT", t.totals.grandTotal},
      {"MAAZAD", t.totals.similarTotal},
      {"JAMBEM", t.totals.sharesTotal},
      {"SEFR1", h.clinicShift},
      {"VRAISH", kEditedMark},
      {"NUMEOV", h.operatorName},
      {"TARIKV", h.date},
      {"SAATSV", h.time},
  };
  QStringList sets;
  QVariantList bound;
  for (const auto& [c, v] : values) {
    sets << db::Dialect::quote(QLatin1String(c)) + QStringLiteral(" = ?");
    bound << (v.typeId() == QMetaType::QString && v.toString().isNull() ? QVariant(QStringLiteral("")) : v);
  }
  sets << QStringLiteral("\"EDITNO\" = \"EDITNO\" + 1")
       << QStringLiteral("\"DRYFT\" = COALESCE(NULLIF(\"DRYFT\", ''), '-')");
  bound << number;
  conn.exec(QStringLiteral("UPDATE \"C2\" SET %1 WHERE \"NUMFA\" = ?").arg(sets.join(QStringLiteral(", "))), bound);
}

}  // namespace

RegisteredAmounts AmountsOf(const QVariantMap& header) {
  const auto amount = [&](const char* column) {
    return common::ParseRials(header.value(QLatin1String(column)).toString().trimmed()).valueOr(0);
  };
  RegisteredAmounts a;
  a.saleType = header.value(QStringLiteral("NOEFRO")).toString();
  a.totals.priceSum = amount("JAMBAH");
  a.totals.insuredShare = amount("SAHMBE");
  a.totals.organisationShare = amount("SAHMSA");
  a.totals.priceDifference = amount("AKHTEL");
  a.totals.fee = amount("HAGHFA");
  a.totals.discount = amount("TAKHFI");
  a.totals.grandTotal = amount("JAMTOT");
  a.totals.similarTotal = amount("MAAZAD");
  a.totals.sharesTotal = amount("JAMBEM");
  a.payable = amount("GHABEL");
  a.totals.payable = a.payable;
  return a;
}

dispensing::header::Totals WithRegisteredAmounts(dispensing::header::Totals t, const RegisteredAmounts& stored) {
  const dispensing::header::Totals& s = stored.totals;
  t.priceSum = s.priceSum;
  t.insuredShare = s.insuredShare;
  t.organisationShare = s.organisationShare;
  t.priceDifference = s.priceDifference;
  t.fee = s.fee;
  t.discount = s.discount;
  t.grandTotal = s.grandTotal;
  t.similarTotal = s.similarTotal;
  t.sharesTotal = s.sharesTotal;
  t.payable = stored.payable;
  return t;
}

bool KeepsRegisteredAmounts(db::Connection& conn, const RegistrationHeader& h, const RegisteredAmounts& stored) {
  return h.saleType == stored.saleType && h.discount == stored.totals.discount && !h.otcCeilingWaived &&
         !EditChanged(conn, h.operatorId);
}

void SetAfterFirstStockMoveHookForTesting(std::function<void(db::Connection&)> hook) {
  AfterStockHook() = std::move(hook);
}

LoadedPrescription ReadPrescription(db::Connection& conn, qint64 number) {
  db::Query q(conn, QStringLiteral("SELECT * FROM \"C2\" WHERE \"NUMFA\" = ?"));
  q.add(number).exec();
  LoadedPrescription p;
  p.number = number;
  if (!q.next()) return p;
  p.found = true;
  const QSqlRecord rec = q.raw().record();
  for (int i = 0; i < rec.count(); ++i) p.header.insert(rec.fieldName(i).toUpper(), q.value(i));
  p.editNo = p.header.value(QStringLiteral("EDITNO")).toInt();
  p.lineCount = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"C22\" WHERE \"NUMFA\" = ?"), {number}).toInt();
  return p;
}

LoadedPrescription LoadPrescription(db::Connection& conn, qint64 number, qint64 ownerId, const QString& operatorName,
                                    LoadMode mode) {
  db::Transaction tx(conn);
  LoadedPrescription p = ReadPrescription(conn, number);
  db::ClearOperatorRows(conn, QStringLiteral("C"), ownerId);
  db::ClearOperatorRows(conn, QStringLiteral("CC"), ownerId);
  if (!p.found) {
    tx.commit();
    return p;
  }
  const QString cols = LineColumnList();
  const QString copy = QStringLiteral("INSERT INTO \"%1\" (%2, \"OPRATO\", \"OPRUID\") SELECT %2, ?, ? FROM \"C22\" "
                                      "WHERE \"NUMFA\" = ? ORDER BY \"RADEF\"");
  conn.exec(copy.arg(QStringLiteral("C"), cols), {operatorName, ownerId, number});
  if (mode == LoadMode::kEdit) {
    conn.exec(copy.arg(QStringLiteral("CC"), cols), {operatorName, ownerId, number});
    std::vector<qint64> rids;
    db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"C\" WHERE \"OPRUID\" = ? ORDER BY \"RADEF\", \"RID\""));
    q.add(ownerId).exec();
    while (q.next()) rids.push_back(q.value(0).toLongLong());
    for (std::size_t i = 0; i < rids.size(); ++i)
      conn.exec(QStringLiteral("UPDATE \"C\" SET \"RADEF\" = ? WHERE \"RID\" = ?"), {int(i + 1), rids[i]});
  }
  tx.commit();
  return p;
}

void DiscardEdit(db::Connection& conn, qint64 ownerId) {
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QStringLiteral("C"), ownerId);
  db::ClearOperatorRows(conn, QStringLiteral("CC"), ownerId);
  tx.commit();
}

bool EditChanged(db::Connection& conn, qint64 ownerId) {
  auto lines = [&](const char* table) {
    QStringList out;
    db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"NAMBER\", \"MOSHAB\", \"ARTICL\", \"SALTOT\", \"SAHMSA\", "
                                     "\"SAHMBE\", \"AKHTEL\" FROM \"%1\" WHERE \"OPRUID\" = ?")
                          .arg(QLatin1String(table)));
    q.add(ownerId).exec();
    while (q.next()) {
      QStringList row;
      for (int i = 0; i < 8; ++i) {
        const QVariant v = q.value(i);
        // Counts compare as numbers ("2" and "2.00").
        const common::Parsed<common::Quantity> n = common::Quantity::FromVariant(v);
        row << (i == 1 && n ? n->toString() : v.toString());
      }
      out << row.join(QChar(0x1F));
    }
    out.sort();
    return out;
  };
  return lines("C") != lines("CC");
}

int CountPrescriptionsOf(db::Connection& conn, const QString& date, qint64 ownerId) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"TARIKS\" = ? AND \"OPRUID\" = ?"),
                     {date, ownerId})
      .toInt();
}

EditResult ReRegisterPrescription(db::Connection& conn, const ReRegistration& edit) {
  EditResult r;
  const RegistrationHeader& h = edit.header;
  for (const QString& d : {h.visitDate, h.validityDate})
    if (!d.isEmpty() && !common::IsValidShamsiDate(d)) {
      r.status = EditStatus::kRefused;
      r.totals.status = dispensing::header::RegistrationStatus::kBadDate;
      r.message = dispensing::header::kBadPrescriptionDateMessage;
      return r;
    }

  // A sale that claims an insurer's prescription claims what the insurer confirmed, and
  // no more: its lines are priced from that confirmation as the counter prices them.  The
  // work rows priced stay priced, so that a payable changed by it is shown before F1 again.
  const std::optional<dispensing::ClaimOfSale> claim = dispensing::ReadClaimOfSale(conn, edit.number);
  if (claim) {
    db::Transaction pricing(conn);
    std::set<qint64> untagged;
    for (const StoredLine& l : ReadStoredLines(conn, edit.number))
      if (dispensing::LineCodeOf(l.doz1) != dispensing::LineCodeOf(claim->identifier)) untagged.insert(l.cod1);
    const QString refusal = dispensing::PriceLinesFromClaim(conn, h.operatorId, *claim, h.saleType, untagged);
    if (!refusal.isEmpty()) {
      r.status = EditStatus::kRefused;
      r.message = refusal;
      return r;
    }
    pricing.commit();
  }

  db::Transaction tx(conn);
  const StoredHeader stored = ReadStoredHeader(conn, edit.number);
  if (!Current(stored, edit.loadedEditNo, r)) return r;
  r.registered = {stored.saleType, stored.amounts.payable, stored.tillStatus};

  std::vector<WorkLine> all = dispensing::header::ReadWorkLines(conn, h.operatorId, true);
  const bool keep = !all.empty() && KeepsRegisteredAmounts(conn, h, stored.amounts);
  if (keep) {
    // Nothing that makes the amounts changed: they stay as registered, and the payable
    // shown is the registered one.
    r.totals.totals = WithRegisteredAmounts(dispensing::header::Totals{}, stored.amounts);
    r.totals.payable = stored.amounts.payable;
    if (h.shownPayable && *h.shownPayable != r.totals.payable) {
      r.status = EditStatus::kRefused;
      r.totals.status = dispensing::header::RegistrationStatus::kPayableChanged;
      r.totals.message = r.message = dispensing::header::kPayableChangedMessage;
      return r;
    }
  } else if (!dispensing::header::CheckRegistrationTotals(conn, h, all, r.totals)) {
    r.status = EditStatus::kRefused;
    r.message = r.totals.message;
    return r;
  }
  if (!KeepsCardPaidAmount(conn, stored, h.saleType, r.totals.payable, r)) return r;
  const std::vector<qint64> workKeys = dispensing::header::WorkRowKeys(all);
  std::vector<WorkLine> lines;
  for (const WorkLine& l : all)
    if (l.name1 != kPlaceholderName) lines.push_back(l);
  r.totals.lineCount = int(lines.size());

  const std::vector<StoredLine> storedLines = ReadStoredLines(conn, edit.number);
  // What the sale claims now: an insurer's prescription, or else perhaps a typed code (one
  // claim a sale at most).
  dispensing::ClaimsHeld held;
  held.prescription = claim.has_value();
  if (!claim) held.typedCode = dispensing::TypedCodeOfSale(conn, edit.number);
  // The prescription's reference every line carries again (below): the code the sale
  // claims when one was typed for it, else that of its last registered line.
  QString reference;
  if (!storedLines.empty() && !claim) reference = held.typedCode.isEmpty() ? storedLines.back().doz1 : held.typedCode;
  // Its claim of that code follows the sale type and lines as corrected, before any goods
  // row is locked.
  if (!dispensing::header::ClaimTypedCode(conn, h.saleType, lines,
                                          storedLines.empty() || claim ? std::nullopt : std::optional(reference),
                                          edit.number, held, r.totals)) {
    r.status = EditStatus::kRefused;
    r.message = r.totals.message;
    return r;
  }
  const dispensing::header::StockUndo undo = UndoOf(conn, stored, storedLines);
  r.stockMoved = StoredMovedStock(conn, stored);
  dispensing::header::MoveSaleStock(conn, r.stockMoved ? lines : std::vector<WorkLine>{},
                                    IsCustomerReturn(h.saleType), undo);
  AfterStockMoved(conn);
  if (!r.stockMoved) {
    // Nothing moved now: the lines carry no stock figures (those of the first
    // registration's move would tell of a move this registration did not make).
    QStringList sets;
    for (const QString& c : goods::SaleSnapshotColumns())
      sets << db::Dialect::quote(c) + QStringLiteral(" = NULL")
           << db::Dialect::quote(QLatin1Char('1') + c) + QStringLiteral(" = NULL");
    dispensing::header::ForWorkRowKeys(
        conn, QStringLiteral("UPDATE \"C\" SET ") + sets.join(QStringLiteral(", ")) +
                  QStringLiteral(" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"),
        {h.operatorId}, dispensing::header::WorkRowKeys(lines));
  }

  UpdateHeader(conn, edit.number, h, r.totals);
  conn.exec(QStringLiteral("DELETE FROM \"C22\" WHERE \"NUMFA\" = ?"), {edit.number});
  const QString cols = LineColumnList();
  dispensing::header::ForWorkRowKeys(
      conn,
      QStringLiteral("INSERT INTO \"C22\" (\"NUMFA\", \"TARIKH\", \"SAAT\", \"NUMEBK\", \"NUMEBB\", \"TARIK1\", %2) "
                     "SELECT ?, ?, ?, ?, ?, ?, %2 FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)")
          .replace(QStringLiteral("%2"), cols),
      {edit.number, stored.date, stored.time, h.firstName + QStringLiteral(""), h.familyName + QStringLiteral(""),
       stored.dateDigits, h.operatorId},
      dispensing::header::WorkRowKeys(lines));
  // The electronic-prescription references stay those registered: a line keeps the
  // reference of the item as it was registered ("." for an item added), and every line
  // the prescription's reference (that of its last registered line); a claimed sale's
  // lines carry the code their pricing gave them (claimed_lines.h).
  if (!storedLines.empty()) {
    if (claim)
      conn.exec(QStringLiteral("UPDATE \"C22\" SET \"FORM1\" = ? WHERE \"NUMFA\" = ?"), {QStringLiteral("."), edit.number});
    else
      conn.exec(QStringLiteral("UPDATE \"C22\" SET \"FORM1\" = ?, \"DOZ1\" = ? WHERE \"NUMFA\" = ?"),
                {QStringLiteral("."), reference, edit.number});
    std::set<qint64> seen;
    for (const StoredLine& l : storedLines)
      if (seen.insert(l.cod1).second)
        conn.exec(QStringLiteral("UPDATE \"C22\" SET \"FORM1\" = ? WHERE \"NUMFA\" = ? AND \"COD1\" = ?"),
                  {l.form1 + QStringLiteral(""), edit.number, l.cod1});
  }
  dispensing::header::ForWorkRowKeys(conn, QStringLiteral("DELETE FROM \"C\" WHERE \"OPRUID\" = ? AND \"RID\" IN (%1)"),
                                     {h.operatorId}, workKeys);
  db::ClearOperatorRows(conn, QStringLiteral("CC"), h.operatorId);
  tx.commit();
  r.totals.number = edit.number;
  r.totals.stockMoved = r.stockMoved;
  return r;
}

namespace {

// What the dispenser does with a difference of money in (positive) or out.
QString SettleDifference(common::Rials difference) {
  return difference > 0 ? QStringLiteral("%1 ريال از بيمار دريافت کنيد.").arg(common::FormatRials(difference))
                        : QStringLiteral("%1 ريال به بيمار پس بدهيد.").arg(common::FormatRials(-difference));
}

}  // namespace

QString CardPaidCorrectionMessage(qint64 number, common::Rials was, common::Rials is) {
  return QStringLiteral("نسخه %1 با کارت پرداخت شده است (%2 ريال) و مبلغ آن پس از اين اصلاح %3 ريال مي شود؛ اصلاح ثبت "
                        "نشد.\nبراي اصلاح مبلغ، ابتدا در صندوق با F2 نسخه را به انتظار دريافت برگردانيد (پرداخت کارتي "
                        "از آن جدا مي شود)، سپس اصلاح را ثبت کنيد و نسخه را در صندوق دوباره تسويه کنيد.")
      .arg(QString::number(number), common::FormatRials(was), common::FormatRials(is));
}

QString PaidDifferenceMessage(qint64 number, const RegisteredAsWas& before, const QString& saleType,
                              common::Rials payable) {
  if (!Paid(before.tillStatus)) return {};
  const common::Rials difference = PaidAmount(saleType, payable) - PaidAmount(before.saleType, before.payable);
  if (difference == 0) return {};
  return QStringLiteral("نسخه %1 پيش از اصلاح پرداخت شده بود (%2 ريال) و مبلغ آن پس از اصلاح %3 ريال است:\n%4")
      .arg(number)
      .arg(common::FormatRials(before.payable), common::FormatRials(payable), SettleDifference(difference));
}

QString DeletionQuestion(db::Connection& conn, qint64 key) {
  db::Query q(conn, QStringLiteral("SELECT \"DRYFT\", \"GHABEL\", \"NOEFRO\", \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"));
  q.add(key).exec();
  if (!q.next() || !Paid(q.value(0).toString())) return kConfirmDeletion;
  const common::Rials payable = q.value(1).toLongLong();
  const QString saleType = q.value(2).toString();
  const qint64 number = q.value(3).toLongLong();
  const till::HowPaid how = till::ReadHowPaid(conn, key, number);
  const bool moneyOut = common::IsCustomerReturn(saleType);
  QString question =
      QStringLiteral("نسخه %1 پرداخت شده است: %2 ريال %3؛ %4.\nبا حذف آن پولي که %5 برنمي گردد: %6")
          .arg(QString::number(number), common::FormatRials(payable),
               moneyOut ? QStringLiteral("به بيمار پس داده شده") : QStringLiteral("از بيمار گرفته شده"),
               till::HowPaidText(how), moneyOut ? QStringLiteral("پرداخت شده") : QStringLiteral("دريافت شده"),
               SettleDifference(-PaidAmount(saleType, payable)));
  if (how.card)
    question += QStringLiteral("\nبرنامه مبلغ را به کارت برنمي گرداند؛ برگرداندن آن به کارت با پايانه يا بانک است.");
  return question + QLatin1Char('\n') + kConfirmDeletion;
}

EditResult DeletePrescription(db::Connection& conn, const Deletion& d) {
  EditResult r;
  db::Transaction tx(conn);
  const StoredHeader stored = ReadStoredHeader(conn, d.number);
  if (!Current(stored, d.loadedEditNo, r)) return r;
  const std::vector<StoredLine> storedLines = ReadStoredLines(conn, d.number);
  const dispensing::header::StockUndo undo = UndoOf(conn, stored, storedLines);
  r.stockMoved = !undo.empty();
  if (!undo.empty()) {
    dispensing::header::MoveSaleStock(conn, {}, false, undo);
    AfterStockMoved(conn);
  }
  db::LogDeletion(conn, QStringLiteral("C2"), QStringLiteral("ZC2"), QStringLiteral("NUMFA"), d.number,
                  {QStringLiteral("OPRATO"), d.operatorName, QStringLiteral("SAATSV"), d.time, QStringLiteral("TARIKV"),
                   d.date});
  // A card payment booked on it keeps a mark of the deletion beside its booking.
  if (Paid(stored.tillStatus) && stored.tillStatus != till::kReceived)
    till::MarkChargesOfDeletedPrescription(
        conn, conn.scalar(QStringLiteral("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?"), {d.number}).toLongLong(),
        d.date, d.operatorName);
  conn.exec(QStringLiteral("DELETE FROM \"C22\" WHERE \"NUMFA\" = ?"), {d.number});
  conn.exec(QStringLiteral("DELETE FROM \"C2\" WHERE \"NUMFA\" = ?"), {d.number});
  tx.commit();
  return r;
}

}  // namespace dispensing::archive
