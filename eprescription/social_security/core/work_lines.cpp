/*
 * Maintains one operator's working copy of a prescription: lines in "taminc2", the head in
 * "tamintajviz" and pack codes in "taminbarcod". Lines come either from the operator's rows in "C"
 * or from the service's answer. A fetch finishes its service calls before it touches the tables,
 * so a refused call leaves the earlier rows in place. Fetched lines then get their price and share
 * rate from the local catalogue, and the totals are summed from the stored lines. Statements are
 * limited by "OPRUID", which keeps operators' rows apart.
 */
#include "eprescription/social_security/core/work_lines.h"

#include <QVariantMap>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "dispensing/core/sale_types.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

namespace {

const QString kLines = QStringLiteral("taminc2");
const QString kHeads = QStringLiteral("tamintajviz");
const QString kBarcodes = QStringLiteral("taminbarcod");
// Cleared by OpenWorkLines only; the fetches leave this table's rows alone.
const QString kHandBack = QStringLiteral("PADRES");


// Texts are cut to the fixed widths before the insert, the comments to a width of their own;
// shorter texts pass unchanged.
void InsertHead(db::Connection& conn, const Owner& owner, const TPrescHead& h) {
  auto text = [](const QString& s) { return s.left(kHeadTextWidth); };
  db::InsertRow(conn, kHeads,
                {{"oprator", owner.name},           {"OPRUID", owner.userId},
                 {"HeadEprscId", text(h.HeadEprscId)}, {"prescDate", text(h.prescDate)},
                 {"doctorFirstName", text(h.doctorFirstName)}, {"doctorLastName", text(h.doctorLastName)},
                 {"doctorFullName", text(h.doctorFullName)}, {"docId", text(h.docId)},
                 {"docSpec", text(h.docSpec)},      {"patientFirstName", text(h.patientFirstName)},
                 {"patientLastName", text(h.patientLastName)}, {"custName", text(h.custName)},
                 {"IsSpecialPatient", text(h.IsSpecialPatient)}, {"RegStatus", text(h.RegStatus)},
                 {"comments", h.comments.left(kCommentsWidth)}});
}

// Stores one line of the service's answer. The count to deliver starts at the available count for
// a covered line and at 0 for an uncovered one: with AvailableCount "30", status "1" gives 30 and
// status "0" gives 0, which LineTotals then leaves out. The "PhaDrugPrice" written here is
// provisional, since ApplyShares replaces it before the transaction ends.
void InsertLine(db::Connection& conn, const Owner& owner, const TPrescDetail& d) {
  const TDrugInfo& i = d.DrugInfo;
  // Only the text "0", with surrounding spaces ignored, means uncovered; a missing status
  // therefore counts as covered.
  const bool covered = i.InsuranceStatus.trimmed() != QLatin1String("0");
  db::InsertRow(conn, kLines,
                {{"HeadId", d.HeadId.left(kLineCodeWidth)},
                 {"COD5", i.DrugCode.left(kLineCodeWidth)},
                 {"COD1", QStringLiteral("0")},
                 {"NAME1", i.DrugName.left(kDrugTextWidth)},
                 {"FORM", i.DrugForm.left(kDrugTextWidth)},
                 {"MaxDrugPrice", ServiceNumberOrNull(i.MaxDrugPrice)},
                 {"PhaDrugPrice", ServiceWhole(i.PhaDrugPrice)},
                 {"InsuranceStatus", ServiceNumberOrNull(i.InsuranceStatus)},
                 {"IsInDoctorSpecialty", ServiceNumberOrNull(i.IsInDoctorSpecialty)},
                 {"RequiresBarcodeInquiry", ServiceNumberOrNull(i.RequiresBarcodeInquiry)},
                 {"NeededToHaveFile", ServiceNumberOrNull(i.NeededToHaveFile)},
                 {"HospitalDrug", ServiceWhole(i.HospitalDrug)},
                 {"MaxAge", ServiceNumberOrNull(i.MaxAge)},
                 {"MaxCount", ServiceNumberOrNull(i.MaxCount)},
                 {"TotalNumber", ServiceNumberOrNull(d.TotalNumber)},
                 {"AvailableCount", ServiceNumberOrNull(d.AvailableCount)},
                 {"DrugInstruction", d.DrugInstruction.left(kInstructionWidth)},
                 {"RequestedCount", covered ? ServiceNumberOrNull(d.AvailableCount) : QVariant(QStringLiteral("0"))},
                 {"NOEFRO", i.OtpNeeded.left(kLineCodeWidth)},
                 {"AKHTEL", ServiceWhole(i.GovsubsidyPrice)},
                 {"OPRATO", owner.name},
                 {"OPRUID", owner.userId}});
}

// The owner's lines and pack codes replaced by the answer's lines.
void ReplaceLines(db::Connection& conn, const Owner& owner, const TGetDetailsOfPrescOut& details) {
  // Runs inside the caller's transaction, which ApplyShares joins, so the deletions, the new lines
  // and their prices are committed together.
  db::ClearOperatorRows(conn, kBarcodes, owner.userId);
  db::ClearOperatorRows(conn, kLines, owner.userId);
  for (int i = 0; i < details.Items.readable(); ++i) InsertLine(conn, owner, details.Items[i]);
  // Has to come last, because it reads the lines back from the table.
  ApplyShares(conn, owner);
}

}  // namespace

// Rebuilds the working lines from the operator's rows in "C" and returns how many were written.
// Rows whose "ARTICL" begins with kNonInsured are left out; COALESCE is needed because NOT LIKE on
// a NULL yields NULL and would drop the row. ApplyShares is not run here, so the price stays the
// "SALE1" of "C".
int OpenWorkLines(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, kHandBack, owner.userId);
  db::ClearOperatorRows(conn, kLines, owner.userId);
  db::ClearOperatorRows(conn, kBarcodes, owner.userId);
  db::Query q(conn, QStringLiteral("SELECT c.\"NAME1\", c.\"NAMBER\", c.\"SALE1\", d.\"COD1\", d.\"COD5\" FROM \"C\" c "
                                   "LEFT JOIN \"D\" d ON d.\"COD1\" = c.\"COD1\" "
                                   "WHERE c.\"OPRUID\" = ? AND COALESCE(c.\"ARTICL\", '') NOT LIKE ? "
                                   "ORDER BY c.\"RADEF\", c.\"RID\""));
  q.setForwardOnly(false);
  q.add(owner.userId).add(kNonInsured + QLatin1Char('%')).exec();
  int n = 0;
  while (q.next()) {
    // The join compares "COD1", so a NULL here can only mean that no row of "D" matched. Such a
    // line is still kept, with generic code "0", which ApplyShares matches to no goods.
    const bool found = !q.value(3).isNull();
    // A count that cannot be read becomes 0, and LineTotals skips the line until a count is set.
    const QString count = ServiceDecimal(q.value(1).toString()).value_or(QStringLiteral("0"));
    db::InsertRow(conn, kLines,
                  {{"COD5", found ? q.value(4).toString() : QStringLiteral("0")},
                   {"COD1", found ? q.value(3).toString() : QString(QLatin1String(""))},
                   {"NAME1", q.value(0).toString()},
                   {"RequestedCount", count},
                   {"TotalNumber", count},
                   {"PhaDrugPrice", ServiceWhole(q.value(2).toString())},
                   {"InsuranceStatus", 1},
                   {"IsInDoctorSpecialty", 1},
                   {"OPRATO", owner.name},
                   {"OPRUID", owner.userId}});
    ++n;
  }
  tx.commit();
  return n;
}

// Sets the price and share rate of each of the operator's lines from the local catalogue,
// overwriting the price the service sent. It can run alone or within a caller's transaction.
// Taking MIN("COD1") ties a line to a single goods row even when several share its generic code.
void ApplyShares(db::Connection& conn, const Owner& owner) {
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  // The first goods row of each generic code, and its social-security coverage row.  An
  // empty code or "0" is the catalogue's "no generic code": such a line matches no goods.
  db::Query q(conn, QStringLiteral("SELECT t.\"PRIMAR\", d.\"COD1\", d.\"SALE1\", d.\"ARTICL\", k.\"PRODUC\", "
                                   "k.\"PRIMAR\" FROM \"taminc2\" t "
                                   "LEFT JOIN \"D\" d ON d.\"COD1\" = (SELECT MIN(d2.\"COD1\") FROM \"D\" d2 "
                                   "WHERE d2.\"COD5\" = t.\"COD5\" AND t.\"COD5\" <> '' AND t.\"COD5\" <> '0') "
                                   "LEFT JOIN \"CKHARG\" k ON k.\"COD1\" = d.\"COD1\" AND k.\"NUMEBE\" = ? "
                                   "WHERE t.\"OPRUID\" = ? ORDER BY t.\"PRIMAR\""));
  q.setForwardOnly(false);
  // Values bind in the order of the placeholders: the sale type belongs to the coverage join,
  // which stands before the operator's condition.
  q.add(dispensing::sale_type::kSocialSecurityOrdinary).add(owner.userId).exec();
  // Results are gathered first, so the updates to "taminc2" start only after the query reading it
  // has been walked to its end.
  struct Share {
    qint64 key, price;
    QString rate;
  };
  std::vector<Share> shares;
  while (q.next()) {
    SharesGoods g;
    g.found = !q.value(1).isNull();
    g.articl = q.value(3).toString();
    // The coverage row is detected by its key, not by "PRODUC", so a row that exists with an empty
    // "PRODUC" still counts as found.
    if (!q.value(5).isNull()) g.produc = q.value(4).toString();
    // A line without matching goods gets price 0, while its rate still comes from ShareRate with
    // found false.
    shares.push_back({q.value(0).toLongLong(), g.found ? q.value(2).toLongLong() : 0, ShareRate(g)});
  }
  for (const Share& s : shares)
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"PhaDrugPrice\" = ?, \"ASD\" = ? WHERE \"PRIMAR\" = ? AND "
                             "\"OPRUID\" = ?"),
              {s.price, s.rate, s.key, owner.userId});
  tx.commit();
}

// The first total takes every line with a non-zero requested count, the other three only lines
// with "InsuranceStatus" 1. Lines with "SALTOT" 1000 at status 1 and 500 at status 0 give a first
// total of 1500, while the second line adds nothing to the rest. The outer COALESCE turns the NULL
// sum of no lines into 0.
Totals LineTotals(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral(
                        "SELECT COALESCE(SUM(\"SALTOT\"), 0), "
                        "COALESCE(SUM(CASE WHEN \"InsuranceStatus\" = 1 THEN \"DRTOTA\" END), 0), "
                        "COALESCE(SUM(CASE WHEN \"InsuranceStatus\" = 1 THEN \"SAHMBE\" END), 0), "
                        "COALESCE(SUM(CASE WHEN \"InsuranceStatus\" = 1 THEN \"TTY\" END), 0) "
                        "FROM \"taminc2\" WHERE \"OPRUID\" = ? AND COALESCE(\"RequestedCount\", 0) <> 0"));
  q.add(owner.userId).exec();
  // An aggregate without GROUP BY yields exactly one row, even when no line matches.
  q.next();
  auto whole = [&](int i) { return ServiceWhole(q.value(i).toString()); };
  return {whole(0), whole(1), whole(2), whole(3)};
}

// Returns an error text and stores nothing when the count is unreadable or negative; an empty
// result means it was accepted. Persian digits are converted first, so ۱۲ is stored as 12. Zero is
// allowed and takes the line out of LineTotals.
QString SetRequestedCount(db::Connection& conn, const Owner& owner, qint64 line, const QString& count) {
  const std::optional<QString> n = ServiceDecimal(common::LatinDigits(count));
  if (!n || n->startsWith(QLatin1Char('-'))) return QStringLiteral("تعداد تحويل بايد عدد صفر يا بيشتر باشد.");
  conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"RequestedCount\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"),
            {*n, line, owner.userId});
  return {};
}

// The operator's id is part of the condition, so the key of another operator's line deletes
// nothing.
void DeleteLine(db::Connection& conn, const Owner& owner, qint64 line) {
  conn.exec(QStringLiteral("DELETE FROM \"taminc2\" WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"), {line, owner.userId});
}

// Returns false and leaves h untouched when the operator has no stored head.
bool StoredHead(db::Connection& conn, const Owner& owner, TPrescHead& h) {
  db::Query q(conn, QStringLiteral("SELECT \"HeadEprscId\", \"prescDate\", \"docId\", \"docSpec\", \"doctorFirstName\", "
                                   "\"doctorLastName\", \"doctorFullName\", \"patientFirstName\", \"patientLastName\", "
                                   "\"custName\", \"IsSpecialPatient\", \"comments\", \"RegStatus\" FROM \"tamintajviz\" "
                                   "WHERE \"OPRUID\" = ? ORDER BY \"primar\""));
  q.add(owner.userId).exec();
  if (!q.next()) return false;
  // The pointers follow the order of the SELECT list; a new column means changing the list, this
  // array and the loop bound together.
  QString* fields[] = {&h.HeadEprscId,      &h.prescDate,       &h.docId,    &h.docSpec,          &h.doctorFirstName,
                       &h.doctorLastName,   &h.doctorFullName,  &h.patientFirstName, &h.patientLastName, &h.custName,
                       &h.IsSpecialPatient, &h.comments,        &h.RegStatus};
  for (int i = 0; i < 13; ++i) *fields[i] = q.value(i).toString();
  return true;
}

// Makes two service calls, first for the head and then for its lines, and replaces the stored rows
// only when both succeed. The status returned is that of the last call made, and "replaced" tells
// the caller whether the tables changed.
FetchResult FetchByTrackingCode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                                const Owner& owner, const QString& nationalCode, const QString& trackingCode) {
  FetchResult r;
  TGetHeadPrescsOut heads;
  // Digits typed on a Persian keyboard go out as the service reads them; nothing else changes.
  r.status = client.GetHeadPrescsAddTrackingCode(common::LatinDigits(nationalCode), common::LatinDigits(trackingCode),
                                                 token, sw, heads);
  if (!r.status.ok()) return r;
  // Only the first head is used. With none, the second call still goes out with the unfilled
  // head's id, and on success the old head row is removed without a successor.
  if (heads.Heads.readable() > 0) {
    r.head = heads.Heads[0];
    r.hasHead = true;
  }
  TGetDetailsOfPrescOut details;
  r.status = client.GetDetailsOfPresc(r.head.HeadEprscId, token, sw, details);
  if (!r.status.ok()) return r;
  // Opened only now, so no transaction is held while waiting for the service.
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, kHeads, owner.userId);
  if (r.hasHead) InsertHead(conn, owner, r.head);
  ReplaceLines(conn, owner, details);
  tx.commit();
  r.replaced = true;
  r.lines = details.Items.readable();
  return r;
}

// Fetches the lines again for a head id already known. The row in "tamintajviz" is kept and the
// result's head is not filled in.
FetchResult FetchLines(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                       const Owner& owner, const QString& headId) {
  FetchResult r;
  TGetDetailsOfPrescOut details;
  r.status = client.GetDetailsOfPresc(headId, token, sw, details);
  if (!r.status.ok()) return r;
  db::Transaction tx(conn);
  ReplaceLines(conn, owner, details);
  tx.commit();
  r.replaced = true;
  r.lines = details.Items.readable();
  return r;
}

}  // namespace eprescription::social_security
