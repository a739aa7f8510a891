#include "dispensing/core/sale_claims.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "common/core/money.h"
#include "common/core/sales_lines.h"
#include "dispensing/core/confirmed_items.h"
#include "dispensing/core/rule_values.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

// The widths of the identifier and the codes as the sale lines and the work lines keep them.
constexpr int kIdentifierWidth = 200;  // "C"."DOZ1", "C22"."DOZ1"
constexpr int kCodeWidth = 50;

// An identifier as the lines carry it; never null ("" when there is none).
QString Identifier(const QString& text) { return QStringLiteral("") + text.trimmed().left(kIdentifierWidth); }

// The claim a sale of this sale type makes: an insured sale only (a free sale or a
// customer's return claims nothing of the insurer).
bool SaleTypeClaims(const QString& saleType) {
  return !IsFreeSaleType(saleType) && !common::IsCustomerReturn(saleType);
}

bool Holds(db::Connection& conn, const QString& table) { return db::TableNames(conn).contains(table); }

SaleOfPrescription ReadSale(const db::Query& q) { return {q.value(0).toLongLong(), q.value(1).toString()}; }

// Takes the prescription's turn: its row of "CLAIM_WITHDRAWAL" (JOURNAL_ID 0), made when
// it has none, locked until the caller's transaction ends (PostgreSQL; SQLite's write
// lock already makes every writer wait).  Another workstation taking it meanwhile waits
// here.  Returns the journal rows of the withdrawals sent for it, newest first.
std::vector<qint64> TakeTurn(db::Connection& conn, const QString& service, const QString& identifier) {
  conn.exec(QStringLiteral("INSERT INTO \"CLAIM_WITHDRAWAL\" (\"SERVICE\", \"IDENTIFIER\", \"JOURNAL_ID\") "
                           "VALUES (?, ?, 0) ON CONFLICT (\"SERVICE\", \"IDENTIFIER\", \"JOURNAL_ID\") DO NOTHING"),
            {service, identifier});
  {
    db::Query lock(conn, QStringLiteral("SELECT \"JOURNAL_ID\" FROM \"CLAIM_WITHDRAWAL\" WHERE \"SERVICE\" = ? AND "
                                        "\"IDENTIFIER\" = ? AND \"JOURNAL_ID\" = 0%1")
                             .arg(conn.dialect().lockRowsSuffix()));
    lock.add(service).add(identifier).exec();
  }
  std::vector<qint64> rows;
  db::Query q(conn, QStringLiteral("SELECT \"JOURNAL_ID\" FROM \"CLAIM_WITHDRAWAL\" WHERE \"SERVICE\" = ? AND "
                                   "\"IDENTIFIER\" = ? AND \"JOURNAL_ID\" <> 0 ORDER BY \"JOURNAL_ID\" DESC"));
  q.add(service).add(identifier).exec();
  while (q.next()) rows.push_back(q.value(0).toLongLong());
  return rows;
}

// A withdrawal's journal row: its state, workstation and sending time.
struct WithdrawalRow {
  qint64 id = 0;
  QString state, workstation, sentAt;
};
std::optional<WithdrawalRow> ReadWithdrawalRow(db::Connection& conn, qint64 id) {
  if (!Holds(conn, QStringLiteral("SERVICE_JOURNAL"))) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"STATE\", \"WORKSTATION\", \"SENT_AT\" FROM \"SERVICE_JOURNAL\" "
                                   "WHERE \"ID\" = ?"));
  q.add(id).exec();
  if (!q.next()) return std::nullopt;
  return WithdrawalRow{id, q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// The states of the journal rows of the insurer's confirmation of the prescription that
// still count (accepted, applied, released), written after row afterId: the health
// insurer's electronic one under the tracking code, its paper one with the tracking code
// in its answer; the social-security registration under its request id.
QStringList ConfirmationStates(db::Connection& conn, const QString& service, const QString& id, qint64 afterId) {
  QStringList states;
  db::Query q(conn, QStringLiteral("SELECT \"OPERATION\", \"STATE\", \"ANSWER\" FROM \"SERVICE_JOURNAL\" WHERE "
                                   "\"SERVICE\" = ? AND ((\"OPERATION\" = 'confirmation' AND \"REQUEST_KEY\" = ?) OR "
                                   "(\"OPERATION\" = 'paper_confirmation' AND \"ANSWER\" LIKE ? ESCAPE '\\') OR "
                                   "(\"OPERATION\" = 'registration' AND \"IDENTIFIER\" = ?)) AND \"STATE\" IN "
                                   "('accepted', 'applied', 'released') AND \"ID\" > ?"));
  q.add(service).add(id).add(QStringLiteral("%") + db::Dialect::escapeLike(id) + QStringLiteral("%")).add(id).add(afterId);
  q.exec();
  while (q.next()) {
    if (q.value(0).toString() == QLatin1String("paper_confirmation")) {
      const QJsonValue v =
          QJsonDocument::fromJson(q.value(2).toString().toUtf8()).object().value(QStringLiteral("trackingCode"));
      if (Identifier(v.isDouble() ? QString::number(v.toInteger()) : v.toString()) != id) continue;
    }
    states << q.value(1).toString();
  }
  return states;
}

std::function<void(db::Connection&)>& AfterClaimHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

constexpr const char* kInsertClaimedLine =
    "INSERT INTO \"SALE_CLAIM_LINE\" (\"NUMFA\", \"SERVICE\", \"IDENTIFIER\", \"COD1\", \"GENERIC\", \"NAMBER\", "
    "\"SAHMSA\", \"SAHMBE\", \"TOTAL\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

void InsertClaimedLine(db::Connection& conn, qint64 number, const QString& service, const QString& identifier,
                       const ClaimedLine& l) {
  conn.exec(QString::fromLatin1(kInsertClaimedLine),
            {number, service, identifier, l.goodsCode > 0 ? QVariant(l.goodsCode) : QVariant(QMetaType(QMetaType::LongLong)),
             l.genericCode.trimmed().left(kCodeWidth), l.count.toString(), l.organisation, l.insured, l.total});
}

// The sale claims what the owner's hand-back recorded of each confirmed line, before the
// record is spent.
void KeepClaimedLines(db::Connection& conn, qint64 owner, const QString& service, const QString& identifier,
                      qint64 number) {
  if (!Holds(conn, QStringLiteral("SALE_CLAIM_LINE"))) return;
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"COD5\", \"COVERED\", \"ORGSHARE\", \"INSSHARE\", \"APPROVED\" "
                                   "FROM \"HANDED_BACK_SHARE\" WHERE \"OPRUID\" = ? ORDER BY \"RID\""));
  q.add(owner).exec();
  std::vector<ClaimedLine> lines;
  while (q.next()) {
    ClaimedLine l;
    l.goodsCode = q.value(0).toString().trimmed().toLongLong();
    l.genericCode = q.value(1).toString();
    l.count = common::Quantity::Whole(q.value(2).toLongLong());
    l.organisation = q.value(3).toLongLong();
    l.insured = q.value(4).toLongLong();
    l.total = q.value(5).toLongLong();
    lines.push_back(l);
  }
  for (const ClaimedLine& l : lines) InsertClaimedLine(conn, number, service, identifier, l);
}

// The lines the journal keeps with the insurer's applied confirmation of the prescription,
// newest confirmation first; nothing when it keeps none.
std::vector<ClaimedLine> JournalConfirmedLines(db::Connection& conn, const QString& service, const QString& identifier) {
  std::vector<ClaimedLine> out;
  if (!Holds(conn, QStringLiteral("SERVICE_JOURNAL"))) return out;
  const bool health = service == kHealthInsurerService;
  db::Query q(conn, QStringLiteral("SELECT \"OPERATION\", \"REQUEST_KEY\", \"IDENTIFIER\", \"ANSWER\" FROM "
                                   "\"SERVICE_JOURNAL\" WHERE \"SERVICE\" = ? AND \"STATE\" = 'applied' AND "
                                   "\"OPERATION\" IN (?, ?) ORDER BY \"ID\" DESC"));
  q.add(service);
  if (health) q.add(QStringLiteral("confirmation")).add(QStringLiteral("paper_confirmation"));
  else q.add(QStringLiteral("registration")).add(QStringLiteral("registration"));
  q.exec();
  while (q.next()) {
    const QString operation = q.value(0).toString();
    const QJsonObject answer = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
    QString id;
    if (!health) {
      id = q.value(2).toString();
    } else if (operation == QLatin1String("confirmation")) {
      id = q.value(1).toString();
    } else {
      const QJsonValue v = answer.value(QStringLiteral("trackingCode"));
      id = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    }
    if (Identifier(id) != identifier) continue;
    const auto text = [](const QJsonObject& o, const char* name) {
      const QJsonValue v = o.value(QLatin1String(name));
      return v.isDouble() ? QString::number(v.toDouble(), 'f', 4) : v.toString();
    };
    // Where each insurer's answer keeps a line's figures; a total or an insured share it
    // does not give is the count times the unit price, and the total less the organisation's.
    struct Fields {
      const char *lines, *generic, *count, *organisation, *unitPrice, *total, *insured;
    };
    static const Fields kHealth{"lines", "genericCode", "covered", "organisationShare", "unitPrice", "total", "insuredShare"};
    static const Fields kSocialSecurity{"items", "DrugCode", "RequestedCount", "SumIsnotePatient", "UnitItemPrice", nullptr,
                                        nullptr};
    const Fields& f = health ? kHealth : kSocialSecurity;
    const auto given = [&](const QJsonObject& c, const char* name) { return name && !text(c, name).trimmed().isEmpty(); };
    for (const QJsonValue& v : answer.value(QLatin1String(f.lines)).toArray()) {
      const QJsonObject c = v.toObject();
      ClaimedLine l;
      l.genericCode = c.value(QLatin1String(f.generic)).toString();
      const qint64 count = ConfirmedWhole(text(c, f.count));
      l.count = common::Quantity::Whole(count);
      l.organisation = ConfirmedWhole(text(c, f.organisation));
      l.total = given(c, f.total) ? ConfirmedWhole(text(c, f.total)) : count * ConfirmedWhole(text(c, f.unitPrice));
      l.insured = given(c, f.insured) ? ConfirmedWhole(text(c, f.insured)) : std::max<qint64>(0, l.total - l.organisation);
      out.push_back(l);
    }
    return out;
  }
  return out;
}

// The generic code of the goods, as the goods table keeps it; empty when not known.
QString GenericOfGoods(db::Connection& conn, const QString& goodsCode) {
  if (goodsCode.trimmed().isEmpty() || !Holds(conn, QStringLiteral("D"))) return {};
  return conn
      .scalar(QStringLiteral("SELECT \"COD5\" FROM \"D\" WHERE CAST(\"COD1\" AS VARCHAR(50)) = ?"), {goodsCode.trimmed()})
      .toString()
      .trimmed();
}

// The owner's insured work lines (a line marked non-insured asks the insurer nothing)
// whose goods the hand-back's confirmation holds (an item of the goods' generic code, or
// the item that names goods whose generic code is not known), or, held false, does not
// hold: each its goods' name and its code, in line order.
std::vector<std::pair<QString, QString>> InsuredLinesOfConfirmation(db::Connection& conn, qint64 owner, bool held) {
  const bool goodsKept = Holds(conn, QStringLiteral("D"));
  const std::vector<ConfirmedItem> items = HandedBackItems(conn, owner);
  db::Query q(conn, QStringLiteral("SELECT c.\"NAME1\", c.\"DOZ1\", c.\"COD1\", %1 FROM \"C\" c %2 WHERE c.\"OPRUID\" = ? AND "
                                   "COALESCE(c.\"ARTICL\", '') <> ? ORDER BY c.\"RADEF\", c.\"RID\"")
                        .arg(goodsKept ? QStringLiteral("d.\"COD5\"") : QStringLiteral("''"),
                             goodsKept ? QStringLiteral("LEFT JOIN \"D\" d ON d.\"COD1\" = c.\"COD1\"") : QString()));
  q.add(owner).add(kNonInsured).exec();
  std::vector<std::pair<QString, QString>> out;
  while (q.next()) {
    const qint64 goods = q.value(2).toLongLong();
    const QString generic = q.value(3).toString();
    const bool confirmed = std::any_of(items.begin(), items.end(),
                                       [&](const ConfirmedItem& i) { return ItemHoldsGoods(i, goods, generic); });
    if (confirmed == held) out.emplace_back(q.value(0).toString().trimmed(), q.value(1).toString());
  }
  return out;
}

// The goods of the owner's first insured work line that the hand-back's confirmation holds
// and that does not carry the prescription's identifier: a line entered with the
// prescription's panel put away, priced by the ordinary rules.  Empty when every such
// line is priced from the confirmation; a line marked non-insured (the units beyond the
// confirmed count) is not the insurer's.
QString LineNotPricedFromConfirmation(db::Connection& conn, qint64 owner, const QString& identifier) {
  for (const auto& [name, code] : InsuredLinesOfConfirmation(conn, owner, true))
    if (LineCodeOf(code) != LineCodeOf(identifier)) return name;
  return {};
}

// The goods of the owner's first insured work line that the hand-back's confirmation does
// not hold at all: the insurer never confirmed a share of it, and the sale would claim one.
QString LineNotInConfirmation(db::Connection& conn, qint64 owner) {
  const auto lines = InsuredLinesOfConfirmation(conn, owner, false);
  return lines.empty() ? QString() : lines.front().first;
}

}  // namespace

void SetAfterClaimHookForTesting(std::function<void(db::Connection&)> hook) { AfterClaimHook() = std::move(hook); }

std::vector<db::Migration> HandBackRecordMigrations() {
  return {{"dispensing",
           3,
           {QStringLiteral("CREATE TABLE \"HANDED_BACK\" (\"OPRUID\" BIGINT NOT NULL, \"SERVICE\" VARCHAR(50) NOT NULL, "
                           "\"IDENTIFIER\" VARCHAR(200) NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE UNIQUE INDEX \"HANDED_BACK_OPRUID\" ON \"HANDED_BACK\" (\"OPRUID\")"),
            QStringLiteral("CREATE TABLE \"HANDED_BACK_SHARE\" (\"RID\" {ID}, \"OPRUID\" BIGINT NOT NULL, \"LINEKEY\" "
                           "BIGINT, \"COD5\" VARCHAR(50), \"COD1\" VARCHAR(50), \"COVERED\" BIGINT, \"UNITPRICE\" "
                           "BIGINT, \"ORGSHARE\" BIGINT, \"INSSHARE\" BIGINT, \"APPROVED\" BIGINT)"),
            QStringLiteral("CREATE INDEX \"HANDED_BACK_SHARE_OPRUID\" ON \"HANDED_BACK_SHARE\" (\"OPRUID\", "
                           "\"LINEKEY\")")},
           {}}};
}

QString ServiceOf(PrescriptionOrigin origin) {
  switch (origin) {
    case PrescriptionOrigin::kHealthInsurer:
      return kHealthInsurerService;
    case PrescriptionOrigin::kSocialSecurity:
      return kSocialSecurityService;
    case PrescriptionOrigin::kOther:
      break;
  }
  return {};
}

void RecordHandBack(db::Connection& conn, qint64 owner, const HandBackRecord& record) {
  db::Transaction tx(conn);
  DropHandBack(conn, owner);
  const QString service = ServiceOf(record.origin);
  if (!service.isEmpty()) {
    db::InsertRow(conn, QStringLiteral("HANDED_BACK"),
                  {{"OPRUID", owner}, {"SERVICE", service}, {"IDENTIFIER", Identifier(record.identifier)}});
    for (const ConfirmedShare& s : record.shares)
      db::InsertRow(conn, QStringLiteral("HANDED_BACK_SHARE"),
                    {{"OPRUID", owner},
                     {"LINEKEY", s.line},
                     {"COD5", s.genericCode.trimmed().left(kCodeWidth)},
                     {"COD1", s.goodsCode.trimmed().left(kCodeWidth)},
                     {"COVERED", s.covered},
                     {"UNITPRICE", s.unitPrice},
                     {"ORGSHARE", s.organisation},
                     {"INSSHARE", s.insured},
                     {"APPROVED", s.approved}});
  }
  tx.commit();
}

std::optional<ConfirmedShare> HandedBackShare(db::Connection& conn, qint64 owner, PrescriptionOrigin origin,
                                              qint64 line, const QString& genericCode) {
  const QString service = ServiceOf(origin);
  if (service.isEmpty()) return std::nullopt;
  const bool byLine = line > 0;
  db::Query q(conn, QStringLiteral("SELECT s.\"LINEKEY\", s.\"COD5\", s.\"COD1\", s.\"COVERED\", s.\"UNITPRICE\", "
                                   "s.\"ORGSHARE\", s.\"INSSHARE\", s.\"APPROVED\" FROM \"HANDED_BACK_SHARE\" s "
                                   "JOIN \"HANDED_BACK\" h ON h.\"OPRUID\" = s.\"OPRUID\" WHERE s.\"OPRUID\" = ? AND "
                                   "h.\"SERVICE\" = ? AND %1 ORDER BY s.\"RID\"")
                        .arg(byLine ? QStringLiteral("s.\"LINEKEY\" = ?") : QStringLiteral("s.\"COD5\" = ?")));
  q.add(owner).add(service);
  if (byLine) q.add(line);
  else q.add(genericCode.trimmed());
  q.exec();
  if (!q.next()) return std::nullopt;
  ConfirmedShare s;
  s.line = q.value(0).toLongLong();
  s.genericCode = q.value(1).toString();
  s.goodsCode = q.value(2).toString();
  s.covered = q.value(3).toLongLong();
  s.unitPrice = q.value(4).toLongLong();
  s.organisation = q.value(5).toLongLong();
  s.insured = q.value(6).toLongLong();
  s.approved = q.value(7).toLongLong();
  return s;
}

std::optional<PrescriptionInHand> HandedBackPrescriptionInHand(db::Connection& conn, qint64 owner) {
  db::Query q(conn, QStringLiteral("SELECT \"SERVICE\", \"IDENTIFIER\" FROM \"HANDED_BACK\" WHERE \"OPRUID\" = ?"));
  q.add(owner).exec();
  if (!q.next()) return std::nullopt;
  PrescriptionInHand h{q.value(0).toString(), Identifier(q.value(1).toString())};
  if (h.identifier.isEmpty()) return std::nullopt;
  return h;
}

std::optional<PrescriptionInHand> HandBackGivenUpBy(db::Connection& conn, qint64 owner, const QString& saleType) {
  std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner);
  if (inHand && SaleTypeOfService(inHand->service, saleType)) return std::nullopt;
  return inHand;
}

bool PricedFromConfirmation(db::Connection& conn, qint64 owner, const QString& lineCode, const QString& goodsCode) {
  const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner);
  if (!inHand || LineCodeOf(lineCode) != inHand->identifier || goodsCode.trimmed().isEmpty()) return false;
  const qint64 goods = goodsCode.trimmed().toLongLong();
  const QString generic = GenericOfGoods(conn, goodsCode);
  const std::vector<ConfirmedItem> items = HandedBackItems(conn, owner);
  return std::any_of(items.begin(), items.end(), [&](const ConfirmedItem& i) { return ItemHoldsGoods(i, goods, generic); });
}

void DropHandBack(db::Connection& conn, qint64 owner) {
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QStringLiteral("HANDED_BACK"), owner);
  db::ClearOperatorRows(conn, QStringLiteral("HANDED_BACK_SHARE"), owner);
  tx.commit();
}

std::optional<PrescriptionInHand> OtherPrescriptionOnLines(db::Connection& conn, qint64 owner,
                                                           const QString& identifier) {
  const std::optional<PrescriptionInHand> inHand = HandedBackPrescriptionInHand(conn, owner);
  if (!inHand) return std::nullopt;
  const QString own = LineCodeOf(inHand->identifier);
  if (own.isEmpty() || own == LineCodeOf(identifier)) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = ?"));
  q.add(owner).exec();
  while (q.next())
    if (LineCodeOf(q.value(0).toString()) == own) return inHand;
  return std::nullopt;
}

QString LineCodeOf(const QString& text) {
  const QString code = common::LatinDigits(text.trimmed());
  return code == QLatin1String(".") ? QString() : code;
}

QString ClaimableLineCode(const QString& text) {
  const QString code = LineCodeOf(text);
  return code == QLatin1String("0") ? QString() : code;
}

QString CodeNotConfirmed(const PrescriptionInHand& inHand, const QStringList& lineCodes) {
  const QString own = LineCodeOf(inHand.identifier);
  for (const QString& l : lineCodes) {
    const QString code = LineCodeOf(l);
    if (!code.isEmpty() && code != own) return code;
  }
  return {};
}

std::optional<SaleOfPrescription> SaleClaiming(db::Connection& conn, const QString& service,
                                               const QString& identifier) {
  const QString id = Identifier(identifier);
  if (id.isEmpty() || !Holds(conn, QStringLiteral("SALE_CLAIM"))) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT c.\"NUMFA\", h.\"TARIKS\" FROM \"SALE_CLAIM\" c JOIN \"C2\" h ON "
                                   "h.\"NUMFA\" = c.\"NUMFA\" WHERE c.\"SERVICE\" = ? AND c.\"IDENTIFIER\" = ?"));
  q.add(service).add(id).exec();
  if (!q.next()) return std::nullopt;
  return ReadSale(q);
}

std::vector<SaleOfPrescription> SalesOfPrescription(db::Connection& conn, const QString& service,
                                                    const QString& identifier) {
  std::vector<SaleOfPrescription> out;
  const QString id = Identifier(identifier);
  if (id.isEmpty() || !Holds(conn, QStringLiteral("C22"))) return out;
  QSet<qint64> seen;
  if (const std::optional<SaleOfPrescription> claim = SaleClaiming(conn, service, id)) {
    out.push_back(*claim);
    seen.insert(claim->number);
  }
  db::Query q(conn, QStringLiteral("SELECT DISTINCT h.\"NUMFA\", h.\"TARIKS\", h.\"NOEFRO\" FROM \"C22\" l JOIN "
                                   "\"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"DOZ1\" = ? ORDER BY h.\"NUMFA\""));
  q.add(id).exec();
  while (q.next())
    if (SaleTypeClaims(q.value(2).toString()) && !seen.contains(q.value(0).toLongLong())) {
      seen.insert(q.value(0).toLongLong());
      out.push_back(ReadSale(q));
    }
  std::sort(out.begin(), out.end(),
            [](const SaleOfPrescription& a, const SaleOfPrescription& b) { return a.number < b.number; });
  return out;
}

QString SaleNumbersText(const std::vector<SaleOfPrescription>& sales) {
  QStringList numbers;
  for (const SaleOfPrescription& s : sales) numbers << QString::number(s.number);
  return numbers.join(QStringLiteral("، "));
}

SaleClaimResult ClaimHandedBackPrescription(db::Connection& conn, qint64 owner,
                                           const std::optional<PrescriptionInHand>& inHand, const QString& saleType,
                                           const QStringList& lineIdentifiers, qint64 number) {
  SaleClaimResult r;
  if (!inHand) return r;
  const QString service = inHand->service;
  r.identifier = inHand->identifier;
  // The lines are priced from what this insurer confirmed: a sale of another sale type
  // (a free one, another insurer's) would carry those shares under a contract that never
  // claims them, or claim nothing at all.
  if (!SaleTypeOfService(service, saleType)) {
    r.wrongSaleType = true;
    return r;
  }
  // Lines priced from what the insurer confirmed of this prescription carry its identifier
  // or no code (a line added with the prescription's panel put away); any other code would
  // take the confirmed shares out of the claim.
  r.notConfirmed = CodeNotConfirmed(*inHand, lineIdentifiers);
  if (!r.notConfirmed.isEmpty()) return r;
  r.notPriced = LineNotPricedFromConfirmation(conn, owner, r.identifier);
  if (!r.notPriced.isEmpty()) return r;
  r.notInConfirmation = LineNotInConfirmation(conn, owner);
  if (!r.notInConfirmation.isEmpty()) return r;
  // Together the lines of a confirmed item claim no more than it: the count, the
  // organisation's share and the total the insurer confirmed.
  r.beyondConfirmation = HandBackLinesBeyondConfirmation(conn, owner);
  if (!r.beyondConfirmation.isEmpty()) return r;
  // The sale registered with the prescription in hand claims it, whatever its lines carry:
  // what the insurer confirmed is sold once.
  // A withdrawal of it at the insurer, sent from any workstation, and this sale take turns.
  if (Holds(conn, QStringLiteral("CLAIM_WITHDRAWAL"))) {
    for (const qint64 row : TakeTurn(conn, service, r.identifier)) {
      const std::optional<WithdrawalRow> w = ReadWithdrawalRow(conn, row);
      if (!w || (w->state != QLatin1String("sent") && w->state != QLatin1String("accepted"))) continue;
      // A confirmation the insurer accepted after the withdrawal was sent is of the
      // prescription fetched and confirmed anew: that withdrawal no longer holds it,
      // whatever its row still says (an answer that could not be written leaves it "sent").
      const QStringList since = ConfirmationStates(conn, service, r.identifier, w->id);
      if (since.contains(QStringLiteral("accepted")) || since.contains(QStringLiteral("applied"))) continue;
      // Withdrawn there and its confirmations given up here, its row not written: withdrawn.
      if (w->state == QLatin1String("accepted") || ConfirmationWithdrawn(conn, service, r.identifier))
        r.withdrawn = true;
      else
        r.withdrawing = WithdrawalSent{w->workstation, w->sentAt};
      return r;
    }
  }
  if (ConfirmationWithdrawn(conn, service, r.identifier)) {
    r.withdrawn = true;
    return r;
  }
  // Its tracking code typed by hand on a sale before: that sale holds the prescription.
  if (std::optional<SaleOfPrescription> typed = SaleClaiming(conn, kTypedCodeService, LineCodeOf(r.identifier))) {
    r.held = typed;
    return r;
  }
  db::Query claim(conn, QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") "
                                       "VALUES (?, ?, ?) ON CONFLICT (\"SERVICE\", \"IDENTIFIER\") DO NOTHING"));
  claim.add(service).add(r.identifier).add(number).exec();
  if (claim.rowsAffected() == 0) {
    r.held = SaleClaiming(conn, service, r.identifier);
    // A claim whose sale cannot be read (never the case while the key holds) still refuses.
    if (!r.held) r.held = SaleOfPrescription{};
    return r;
  }
  r.claimed = true;
  KeepClaimedLines(conn, owner, service, r.identifier, number);
  if (AfterClaimHook()) AfterClaimHook()(conn);
  DropHandBack(conn, owner);
  return r;
}

QString PrescriptionBeingWithdrawnText(const QString& identifier, const WithdrawalSent& w) {
  const QDateTime t = QDateTime::fromString(w.sentAt.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString when =
      t.isValid() ? common::MiladiToShamsi(t.date()) + QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"))
                  : w.sentAt;
  return kPrescriptionBeingWithdrawn.arg(Identifier(identifier),
                                         w.workstation.isEmpty() ? QStringLiteral("نامعلوم") : w.workstation, when);
}

std::optional<SaleOfPrescription> HoldForWithdrawal(db::Connection& conn, const QString& service,
                                                    const QStringList& identifiers, qint64 journalEntry) {
  QStringList ids;
  for (const QString& i : identifiers)
    if (const QString id = Identifier(i); !id.isEmpty() && id != QLatin1String("0") && !ids.contains(id)) ids << id;
  // In one order on every workstation, so that two withdrawals never wait on each other.
  std::sort(ids.begin(), ids.end());
  const bool turns = Holds(conn, QStringLiteral("CLAIM_WITHDRAWAL"));
  // A database without the turns has no registered sales' claims to take turns with.
  if (turns)
    for (const QString& id : ids) TakeTurn(conn, service, id);
  for (const QString& id : ids)
    if (std::optional<SaleOfPrescription> sale = SaleClaiming(conn, service, id)) return sale;
  if (turns)
    for (const QString& id : ids)
      conn.exec(QStringLiteral("INSERT INTO \"CLAIM_WITHDRAWAL\" (\"SERVICE\", \"IDENTIFIER\", \"JOURNAL_ID\") "
                               "VALUES (?, ?, ?) ON CONFLICT (\"SERVICE\", \"IDENTIFIER\", \"JOURNAL_ID\") DO NOTHING"),
                {service, id, journalEntry});
  return std::nullopt;
}

bool ConfirmationWithdrawn(db::Connection& conn, const QString& service, const QString& identifier) {
  const QString id = Identifier(identifier);
  if (id.isEmpty() || !Holds(conn, QStringLiteral("SERVICE_JOURNAL"))) return false;
  bool released = false;
  for (const QString& state : ConfirmationStates(conn, service, id, 0)) {
    if (state != QLatin1String("released")) return false;
    released = true;
  }
  return released;
}

QStringList ClaimEarlierSales(db::Connection& conn) {
  const QStringList tables = db::TableNames(conn);
  if (!tables.contains(QStringLiteral("SERVICE_JOURNAL")) || !tables.contains(QStringLiteral("C22"))) return {};
  // The prescriptions the insurers confirmed, as the journal keeps them: the health
  // insurer's electronic confirmation under its tracking code, its paper confirmation with
  // the tracking code in its answer, the social-security registration under its request id.
  std::vector<std::pair<QString, QString>> confirmed;
  {
    db::Query q(conn, QStringLiteral("SELECT \"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", \"IDENTIFIER\", \"ANSWER\" "
                                     "FROM \"SERVICE_JOURNAL\" WHERE \"STATE\" = 'applied' AND ((\"SERVICE\" = ? AND "
                                     "\"OPERATION\" IN ('confirmation', 'paper_confirmation')) OR (\"SERVICE\" = ? AND "
                                     "\"OPERATION\" = 'registration')) ORDER BY \"ID\""));
    q.add(kHealthInsurerService).add(kSocialSecurityService).exec();
    QSet<QString> seen;
    while (q.next()) {
      const QString service = q.value(0).toString(), operation = q.value(1).toString();
      QString id;
      if (service == kSocialSecurityService)
        id = q.value(3).toString();
      else if (operation == QLatin1String("confirmation"))
        id = q.value(2).toString();
      else {
        const QJsonValue v =
            QJsonDocument::fromJson(q.value(4).toString().toUtf8()).object().value(QStringLiteral("trackingCode"));
        id = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
      }
      id = Identifier(id);
      if (id.isEmpty() || id == QLatin1String("0") || seen.contains(service + QLatin1Char('|') + id)) continue;
      seen.insert(service + QLatin1Char('|') + id);
      confirmed.emplace_back(service, id);
    }
  }
  QStringList twice;
  for (const auto& [service, id] : confirmed) {
    std::vector<qint64> sales;
    db::Query q(conn, QStringLiteral("SELECT DISTINCT h.\"NUMFA\", h.\"NOEFRO\" FROM \"C22\" l JOIN \"C2\" h ON "
                                     "h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"DOZ1\" = ? ORDER BY h.\"NUMFA\""));
    q.add(id).exec();
    while (q.next())
      if (SaleTypeClaims(q.value(1).toString())) sales.push_back(q.value(0).toLongLong());
    if (sales.empty()) continue;
    conn.exec(QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") VALUES (?, ?, ?) "
                             "ON CONFLICT DO NOTHING"),
              {service, id, sales.front()});
    if (sales.size() > 1) {
      QStringList numbers;
      for (qint64 n : sales) numbers << QString::number(n);
      // Nothing is deleted: the first sale claims the prescription, the others stay as
      // they were registered for the pharmacist to look into.
      qWarning().noquote() << "SALE_CLAIM:" << service << id << "was sold more than once, claimed by the first:"
                           << numbers.join(QStringLiteral(", "));
      twice << id;
    }
  }
  return twice;
}

std::optional<ClaimOfSale> ReadClaimOfSale(db::Connection& conn, qint64 number) {
  ClaimOfSale claim;
  {
    db::Query q(conn, QStringLiteral("SELECT \"SERVICE\", \"IDENTIFIER\" FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ? AND "
                                     "\"SERVICE\" <> ?"));
    q.add(number).add(kTypedCodeService).exec();
    if (!q.next()) return std::nullopt;
    claim.service = q.value(0).toString();
    claim.identifier = Identifier(q.value(1).toString());
  }
  db::Query q(conn, QStringLiteral("SELECT \"COD1\", \"GENERIC\", \"NAMBER\", \"SAHMSA\", \"SAHMBE\", \"TOTAL\" FROM "
                                   "\"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ? ORDER BY \"COD1\", \"GENERIC\", \"NAMBER\""));
  q.add(number).exec();
  while (q.next()) {
    ClaimedLine l;
    l.goodsCode = q.value(0).toLongLong();
    l.genericCode = q.value(1).toString().trimmed();
    l.count = common::Quantity::FromVariant(q.value(2)).valueOr(common::Quantity());
    l.organisation = q.value(3).toLongLong();
    l.insured = q.value(4).toLongLong();
    l.total = q.value(5).toLongLong();
    claim.lines.push_back(l);
  }
  return claim;
}

TypedCodeClaim ClaimTypedTrackingCode(db::Connection& conn, const QString& saleType,
                                      const std::vector<CodedLine>& lines, qint64 number, const ClaimsHeld& held) {
  TypedCodeClaim r;
  // A sale that claims an insurer's prescription claims nothing more, nor does a free sale
  // or a customer's return.
  if (SaleTypeClaims(saleType) && !held.prescription)
    for (const CodedLine& l : lines) {
      const QString code = ClaimableLineCode(l.code);
      if (code.isEmpty() || code == r.code) continue;
      if (!r.code.isEmpty()) {
        r.secondCode = code;
        return r;
      }
      r.code = code;
    }
  // The sale's earlier claim, when it has one, is replaced by the one its lines make now.
  if (!held.typedCode.isEmpty()) {
    conn.exec(QStringLiteral("DELETE FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ? AND \"SERVICE\" = ?"),
              {number, kTypedCodeService});
    conn.exec(QStringLiteral("DELETE FROM \"SALE_CLAIM_LINE\" WHERE \"NUMFA\" = ? AND \"SERVICE\" = ?"),
              {number, kTypedCodeService});
  }
  if (r.code.isEmpty()) return r;
  const QString id = Identifier(r.code);
  // Claimed by another sale under any service (an insurer's prescription of the same
  // code), or carried by the lines of an insured sale registered before claims were kept.
  {
    db::Query q(conn, QStringLiteral("SELECT c.\"NUMFA\", h.\"TARIKS\" FROM \"SALE_CLAIM\" c JOIN \"C2\" h ON "
                                     "h.\"NUMFA\" = c.\"NUMFA\" WHERE c.\"IDENTIFIER\" = ? AND c.\"NUMFA\" <> ? "
                                     "ORDER BY c.\"NUMFA\""));
    q.add(id).add(number).exec();
    if (q.next()) {
      r.held = ReadSale(q);
      return r;
    }
  }
  {
    db::Query q(conn, QStringLiteral("SELECT DISTINCT h.\"NUMFA\", h.\"TARIKS\", h.\"NOEFRO\" FROM \"C22\" l JOIN "
                                     "\"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" WHERE l.\"DOZ1\" = ? AND h.\"NUMFA\" <> ? "
                                     "ORDER BY h.\"NUMFA\""));
    q.add(id).add(number).exec();
    while (q.next())
      if (SaleTypeClaims(q.value(2).toString())) {
        r.held = ReadSale(q);
        return r;
      }
  }
  // A workstation claiming the same code at this moment waits here for this transaction
  // (PostgreSQL on the unique key, SQLite on its write lock) and then finds it held.
  db::Query claim(conn, QStringLiteral("INSERT INTO \"SALE_CLAIM\" (\"SERVICE\", \"IDENTIFIER\", \"NUMFA\") "
                                       "VALUES (?, ?, ?) ON CONFLICT (\"SERVICE\", \"IDENTIFIER\") DO NOTHING"));
  claim.add(kTypedCodeService).add(id).add(number).exec();
  if (claim.rowsAffected() == 0) {
    r.held = SaleClaiming(conn, kTypedCodeService, id);
    if (!r.held) r.held = SaleOfPrescription{};
    return r;
  }
  r.claimed = true;
  for (const CodedLine& l : lines)
    if (LineCodeOf(l.code) == r.code) InsertClaimedLine(conn, number, kTypedCodeService, id, l.line);
  return r;
}

QString TypedCodeOfSale(db::Connection& conn, qint64 number) {
  return conn
      .scalar(QStringLiteral("SELECT \"IDENTIFIER\" FROM \"SALE_CLAIM\" WHERE \"NUMFA\" = ? AND \"SERVICE\" = ?"),
              {number, kTypedCodeService})
      .toString();
}

bool SaleTypeOfService(const QString& service, const QString& saleType) {
  if (service == kHealthInsurerService) return IsHealthInsurerFamily(saleType);
  if (service == kSocialSecurityService) return IsSocialSecurityFamily(saleType);
  return false;
}

common::Rials ConfirmedWhole(const QString& text) {
  const common::Parsed<common::Quantity> q = common::Quantity::ParseStored(text.trimmed());
  return q ? common::MultiplyHalfEven(*q, 1) : 0;
}

void KeepClaimedLinesOfEarlierSales(db::Connection& conn) {
  const QStringList tables = db::TableNames(conn);
  if (!tables.contains(QStringLiteral("SALE_CLAIM")) || !tables.contains(QStringLiteral("C22"))) return;
  struct Claim {
    QString service, identifier;
    qint64 number;
  };
  std::vector<Claim> claims;
  {
    db::Query q(conn, QStringLiteral("SELECT \"SERVICE\", \"IDENTIFIER\", \"NUMFA\" FROM \"SALE_CLAIM\" ORDER BY \"NUMFA\""));
    q.exec();
    while (q.next()) claims.push_back({q.value(0).toString(), Identifier(q.value(1).toString()), q.value(2).toLongLong()});
  }
  const bool goodsKept = tables.contains(QStringLiteral("D"));
  for (const Claim& c : claims) {
    // The sale's insured lines that carry the prescription, with their goods' generic code.
    struct SaleLine {
      ClaimedLine line;
      bool taken = false;
    };
    std::vector<SaleLine> sale;
    db::Query q(conn, QStringLiteral("SELECT l.\"COD1\", %1, l.\"NAMBER\", l.\"SAHMSA\", l.\"SAHMBE\", l.\"SALTOT\", "
                                     "l.\"ARTICL\", l.\"DOZ1\" FROM \"C22\" l %2 WHERE l.\"NUMFA\" = ? ORDER BY l.\"RADEF\"")
                          .arg(goodsKept ? QStringLiteral("d.\"COD5\"") : QStringLiteral("''"),
                               goodsKept ? QStringLiteral("LEFT JOIN \"D\" d ON d.\"COD1\" = l.\"COD1\"") : QString()));
    q.add(c.number).exec();
    while (q.next()) {
      if (q.value(6).toString() == kNonInsured || LineCodeOf(q.value(7).toString()) != LineCodeOf(c.identifier)) continue;
      ClaimedLine l;
      l.goodsCode = q.value(0).toLongLong();
      l.genericCode = q.value(1).toString().trimmed();
      l.count = common::Quantity::FromVariant(q.value(2)).valueOr(common::Quantity());
      l.organisation = q.value(3).toLongLong();
      l.insured = q.value(4).toLongLong();
      l.total = q.value(5).toLongLong();
      sale.push_back({l});
    }
    std::vector<ClaimedLine> confirmed = JournalConfirmedLines(conn, c.service, c.identifier);
    if (confirmed.empty()) {
      for (const SaleLine& s : sale) InsertClaimedLine(conn, c.number, c.service, c.identifier, s.line);
      continue;
    }
    for (ClaimedLine& l : confirmed) {
      for (SaleLine& s : sale)
        if (!s.taken && !l.genericCode.trimmed().isEmpty() && s.line.genericCode == l.genericCode.trimmed()) {
          s.taken = true;
          l.goodsCode = s.line.goodsCode;
          break;
        }
      InsertClaimedLine(conn, c.number, c.service, c.identifier, l);
    }
  }
}

}  // namespace dispensing
