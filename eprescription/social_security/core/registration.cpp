/*
 * Turns an operator's open lines into a registration request for the social-security insurer and
 * carries the answer back into the database. BuildPostRequest collects the lines and barcodes.
 * Once an answer is there, PlanWriteBack matches it to the lines, and SaveRegistration writes
 * shares, saved copy and barcode copies in one transaction. The answer also travels as JSON
 * through the service journal: RegistrationJournalText writes it, WaitingRegistration reads it
 * back, and the journal id it carries lets SaveRegistration settle that entry. The request id ties
 * it together: one id stands for one registration of one head, checked before saving and backed by
 * a unique index.
 */
#include "eprescription/social_security/core/registration.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/tables.h"
#include "db/transaction.h"
#include <QDebug>
#include <QJsonArray>

#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

namespace {

// Returned by reference, so that the setter at the end of the file and SaveRegistration work on
// the same function object. It starts empty, and the caller tests it before calling.
std::function<void(db::Connection&)>& SavedHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// A stored number as the service writes it ("2", "98000.5"); other texts as they stand.
QString ServiceText(const QVariant& v) {
  const QString t = v.toString();
  return ServiceDecimal(t).value_or(t);
}

}  // namespace

// Rounds a decimal text to a whole number, with an exact half going to the even neighbour: "2.5"
// gives 2, "3.5" gives 4, "2.51" gives 3 and "-2.5" gives -2. It works on the digits and not on a
// double, so large amounts lose nothing. A text that is no number, or one beyond qint64, gives
// nullopt.
std::optional<qint64> ServiceWholeEven(const QString& text) {
  const std::optional<QString> d = ServiceDecimal(text);
  if (!d) return std::nullopt;
  // The sign is set aside and put back at the end, so that negative amounts round by their size
  // exactly as positive ones do.
  const bool negative = d->startsWith(QLatin1Char('-'));
  const QString abs = negative ? d->mid(1) : *d;
  const qsizetype dot = abs.indexOf(QLatin1Char('.'));
  bool ok = false;
  qint64 whole = (dot < 0 ? abs : abs.left(dot)).toLongLong(&ok);
  if (!ok) return std::nullopt;
  if (dot >= 0) {
    const QString fraction = abs.mid(dot + 1);  // no trailing zeros
    const QChar first = fraction.at(0);
    // A first digit above 5 rounds up. With a 5, any further digit means more than half, which
    // holds only because trailing zeros are gone: "2.50" would otherwise become 3. A lone 5 rounds
    // up only from an odd whole.
    const bool up = first > QLatin1Char('5') || (first == QLatin1Char('5') && (fraction.size() > 1 || whole % 2 == 1));
    if (up) {
      // Rounding up from the largest qint64 would overflow, so such a value is refused like any
      // other that does not fit.
      if (whole == std::numeric_limits<qint64>::max()) return std::nullopt;
      ++whole;
    }
  }
  return negative ? -whole : whole;
}

// An empty result means the held-back registration may go on. That takes a temporary code and a
// head id that, trimmed, equals the one on the screen; a held answer of another prescription is
// refused just as a missing one is.
QString WithoutWarningsRefusal(const std::optional<HeldBackRegistration>& held, const QString& headId) {
  if (!held || held->temporaryCode.trimmed().isEmpty() || held->headId.trimmed().isEmpty() ||
      held->headId.trimmed() != headId.trimmed())
    return kNothingHeldBack;
  return {};
}

QString WithSlashDecimal(const QString& text) { return text.trimmed().replace(QLatin1Char('.'), QLatin1Char('/')); }

// Takes the patient's and subsidy amounts from the answer but computes the line total and the
// insurer's part here. Count and price are each rounded before they are multiplied: count "2" and
// price "98000.5" give 2 * 98000 = 196000 in saltot, and with a SumIsnotePatient of 60000 sahmbe
// becomes 136000. One unreadable amount refuses the whole line, so no half-filled shares come
// back.
std::optional<LineShares> SharesFromAnswer(const TPostPrescItem& answer, const QString& requestedCount,
                                           const QString& maxDrugPrice) {
  // An empty amount counts as 0, as an empty field does on the screen.
  auto whole = [](const QString& t) -> std::optional<qint64> {
    // Blank has to be caught here, since ServiceWholeEven is for texts that hold a number and the
    // caller reads nullopt as a refusal.
    if (t.trimmed().isEmpty()) return 0;
    return ServiceWholeEven(t);
  };
  const auto sahmsa = whole(answer.ItemIsnotePatient), tty = whole(answer.ItemsubsidyPrice),
             drtota = whole(answer.SumIsnotePatient), count = whole(requestedCount), price = whole(maxDrugPrice);
  if (!sahmsa || !tty || !drtota || !count || !price) return std::nullopt;
  LineShares s;
  s.asd = WithSlashDecimal(answer.Franshiz);
  s.sahmsa = *sahmsa;
  s.tty = *tty;
  s.antgal = answer.Withoutfranshiz.trimmed();
  s.drtota = *drtota;
  // Both builtins return true on overflow. The product is made first because the subtraction uses
  // it, and the || skips the subtraction when the product did not fit.
  if (__builtin_mul_overflow(*count, *price, &s.saltot) || __builtin_sub_overflow(s.saltot, s.drtota, &s.sahmbe))
    return std::nullopt;
  return s;
}

// Has three ways out besides a full request: empty when no line has a count, refusal with a
// message, and in both cases r.in holds no lines or barcodes. Lines are gathered in a local vector
// first, and move into the request only after every check has passed.
PostRequest BuildPostRequest(db::Connection& conn, const Owner& owner, const QString& headId, const QString& otpCode) {
  PostRequest r;
  r.in.HeadEprscId = headId.trimmed();
  // A NULL count is treated as 0 and leaves the line out. The column order matters, because the
  // values are read by position below; PlanWriteBack uses the same filter and order, so the answer
  // is matched against the same set of lines.
  db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"NAME1\", \"FORM\", \"RequestedCount\", \"MaxDrugPrice\", "
                                   "\"PhaDrugPrice\", \"InsuranceStatus\", \"IsInDoctorSpecialty\", "
                                   "\"RequiresBarcodeInquiry\", \"NeededToHaveFile\", \"HospitalDrug\", \"MaxAge\", "
                                   "\"MaxCount\", \"NOEFRO\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND "
                                   "COALESCE(\"RequestedCount\", 0) <> 0 ORDER BY \"PRIMAR\""));
  q.add(owner.userId).exec();
  std::vector<TDrugInfo> items;
  while (q.next()) {
    TDrugInfo d;
    d.DrugCode = q.value(0).toString();
    d.DrugName = q.value(1).toString();
    d.DrugForm = q.value(2).toString();
    // These ten pointers follow columns 3 to 12 of the query in order: RequestedCount is column 3
    // and MaxCount column 12. A column added or moved in the SELECT must be moved here too, or
    // values land in the wrong fields.
    QString* numbers[] = {&d.RequestedCount, &d.MaxDrugPrice, &d.PhaDrugPrice, &d.InsuranceStatus,
                          &d.IsInDoctorSpecialty, &d.RequiresBarcodeInquiry, &d.NeededToHaveFile, &d.HospitalDrug,
                          &d.MaxAge, &d.MaxCount};
    for (int i = 0; i < 10; ++i) *numbers[i] = ServiceText(q.value(3 + i));
    // A single line marked "1" is enough to require the patient's code for the whole prescription,
    // so the first one found without a code ends the building.
    if (q.value(13).toString().trimmed() == QLatin1String("1") && otpCode.isEmpty()) {
      r.refusal = kOtpNeeded;
      return r;
    }
    items.push_back(d);
  }
  if (items.empty()) {
    r.empty = true;
    return r;
  }
  // The registration is claimed by the head it registers: without one it is about nothing.
  if (r.in.HeadEprscId.isEmpty()) {
    r.refusal = kNoHeadToRegister;
    return r;
  }
  // The limits are checked on the plain counts before anything is appended. Bounded::append drops
  // an entry once the array is full, and its result is not looked at below, so an oversized
  // prescription would otherwise be sent cut short.
  const std::vector<RecordedBarcode> codes = RecordedBarcodes(conn, owner, headId.trimmed());
  r.refusal = RequestLimitMessage(int(items.size()), int(codes.size()));
  if (!r.refusal.isEmpty()) return r;
  for (TDrugInfo& d : items) r.in.Items.append(std::move(d));
  for (const RecordedBarcode& c : codes) {
    r.in.Barcodes.append(c.identifier.trimmed());
    // Kept in step with the identifiers, so that SaveRegistration copies exactly the barcode rows
    // that were sent.
    r.barcodeRows.push_back(c.key);
  }
  // The code the patient reads out may be typed with the Persian digits of the keyboard.
  r.in.OtpCode = common::LatinDigits(otpCode);
  return r;
}

// One "name:value" text for each head field, in a fixed order. The temporary submitting code is
// not among them.
QStringList AnswerHeadLog(const TPostPrescOut& out) {
  return {QStringLiteral("RequestId:") + out.RequestId,
          QStringLiteral("RequestPrice:") + out.RequestPrice,
          QStringLiteral("Regdate:") + out.Regdate,
          QStringLiteral("PhaRequestPrice:") + out.PhaRequestPrice,
          QStringLiteral("IsNotePatient:") + out.IsNotePatient,
          QStringLiteral("CustServiceType:") + out.CustServiceType,
          QStringLiteral("CustServiceName:") + out.CustServiceName};
}

WriteBack PlanWriteBack(db::Connection& conn, const Owner& owner, const TPostPrescOut& out) {
  struct Line {
    qint64 key;
    QString cod5, count, price, instruction;
    bool taken = false;
  };
  std::vector<Line> lines;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"COD5\", \"RequestedCount\", \"MaxDrugPrice\", "
                                     "\"DrugInstruction\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND "
                                     "COALESCE(\"RequestedCount\", 0) <> 0 ORDER BY \"PRIMAR\""));
    q.add(owner.userId).exec();
    while (q.next())
      lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), ServiceText(q.value(2)),
                       ServiceText(q.value(3)), q.value(4).toString()});
  }
  WriteBack wb;
  for (int i = 0; i < out.Items.readable(); ++i) {
    const TPostPrescItem& a = out.Items[i];
    AnswerLine result;
    // Without the taken flag, two answers for the same code would both land on the first line and
    // the second line would stay without shares.
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const Line& l) { return !l.taken && l.cod5 == a.DrugCode; });
    if (it != lines.end()) {
      const std::optional<LineShares> s = SharesFromAnswer(a, it->count, it->price);
      // The line is not marked as taken here, so a later answer entry of the same code can still
      // use it. An answer whose code has no line at all is not listed in refusedCodes.
      if (!s) {
        wb.refusedCodes << a.DrugCode;
      } else {
        it->taken = true;
        result.updated = true;
        result.instruction = it->instruction;
        result.line = it->key;
        result.shares = *s;
      }
    }
    wb.lines.push_back(result);
  }
  return wb;
}

namespace {

// Opens no transaction of its own; both callers run it inside theirs, so the lines are updated
// together or not at all. The operator's id in the WHERE keeps a line key from reaching another
// operator's row.
void ApplyWriteBack(db::Connection& conn, const Owner& owner, const WriteBack& wb) {
  for (const AnswerLine& l : wb.lines) {
    if (!l.updated) continue;
    const LineShares& s = l.shares;
    conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"ASD\" = ?, \"SAHMSA\" = ?, \"TTY\" = ?, \"ANTGAL\" = ?, "
                             "\"DRTOTA\" = ?, \"SAHMBE\" = ?, \"SALTOT\" = ? WHERE \"PRIMAR\" = ? AND "
                             "\"OPRUID\" = ?"),
              {s.asd, s.sahmsa, s.tty, s.antgal, s.drtota, s.sahmbe, s.saltot, l.line, owner.userId});
  }
}

}  // namespace

// Reading the lines and updating them share one transaction, so the plan returned to the caller is
// the one that was written. Neither the saved copy nor the journal is touched.
WriteBack WriteBackAnswer(db::Connection& conn, const Owner& owner, const TPostPrescOut& out) {
  db::Transaction tx(conn);
  const WriteBack wb = PlanWriteBack(conn, owner, out);
  ApplyWriteBack(conn, owner, wb);
  tx.commit();
  return wb;
}

namespace {

// The heads saved under a request id as its column keeps it, trimmed; an empty request id
// names no registration.
QStringList HeadsSavedUnder(db::Connection& conn, const QString& requestId) {
  QStringList heads;
  if (requestId.isEmpty()) return heads;
  db::Query q(conn, QStringLiteral("SELECT \"EHeadEprscId\" FROM \"taminc2save\" WHERE \"E_RequestId\" = ? "
                                   "ORDER BY \"PRIMAR\""));
  q.add(requestId).exec();
  while (q.next()) heads << q.value(0).toString().trimmed();
  return heads;
}

// A request id the insurer gave for one head that the saved copies hold for another: the
// two are never taken for one registration.  Nothing is written; the log keeps both.
SaveOutcome OfAnotherHead(const QString& requestId, const QString& head, const QStringList& savedHeads) {
  qWarning().noquote() << "social security: request id" << requestId << "answered for head" << head
                       << "is saved for head" << savedHeads.join(QStringLiteral(", ")) << "- not saved";
  return SaveOutcome::kRequestIdOfAnotherHead;
}

// An entry that is not found counts as no longer accepted, the same as one already settled.
bool StillAccepted(db::Connection& conn, qint64 journalId) {
  const std::optional<journal::Entry> e = journal::Find(conn, journalId);
  return e && e->state == journal::State::kAccepted;
}

}  // namespace

// Saves a registration once, however often it is called. In one transaction it checks the journal
// entry, looks for an earlier copy of the request id, marks the entry applied, writes the lines,
// inserts the saved copy and moves the barcodes. A negative journalId means there is no journal
// entry, and its steps are skipped. The early returns without a commit leave the database as it
// was.
SaveOutcome SaveRegistration(db::Connection& conn, const Owner& owner, const TPostPrescOut& answer,
                             const SavedRegistration& saved, const std::vector<qint64>& barcodeRows,
                             qint64 journalId) {
  // Each text as wide as its column: once the service has registered the prescription a
  // long answer must not make the saved copy fail.
  const QString requestId = saved.requestId.left(kRequestIdWidth);
  // Cut to the column's width and then trimmed, because the saved heads it is compared with were
  // cut on insert and are trimmed on reading. Comparing the full text would take a long head id
  // for a different one.
  const QString head = saved.headId.left(kHeadIdWidth).trimmed();
  try {
    db::Transaction tx(conn);
    // Checked first, so that an answer settled elsewhere in the meantime is reported as such and
    // neither lines nor copies are touched.
    if (journalId >= 0 && !StillAccepted(conn, journalId)) return SaveOutcome::kNotWaiting;
    // This comes before MarkApplied because a registration saved earlier must end as released, not
    // applied. An empty request id finds no heads and goes on to be saved.
    if (const QStringList heads = HeadsSavedUnder(conn, requestId); !heads.isEmpty()) {
      if (!heads.contains(head)) return OfAnotherHead(requestId, head, heads);
      // The registration is saved already; this answer has nothing left to write.
      if (journalId >= 0) journal::MarkReleased(conn, journalId);
      tx.commit();
      return SaveOutcome::kRequestIdSaved;
    }
    // The mark belongs to the same transaction as the rows below: if any of them fails, the entry
    // is accepted again and can be written later. A false result means the entry could not be
    // claimed, and nothing is written.
    if (journalId >= 0 && !journal::MarkApplied(conn, journalId)) return SaveOutcome::kNotWaiting;
    // The lines are matched again inside the transaction: a repeated save writes the same
    // answer onto the lines as they stand.
    ApplyWriteBack(conn, owner, PlanWriteBack(conn, owner, answer));
    db::InsertRow(conn, QStringLiteral("taminc2save"),
                  {{"EHeadEprscId", saved.headId.left(kHeadIdWidth)},
                   {"dEocId", saved.councilNumber.left(kSavedCodeWidth)},
                   {"E_RequestId", requestId},
                   {"codmli", saved.nationalCode.left(kSavedCodeWidth)},
                   {"NAME3", saved.trackingCode.left(kTrackingCodeWidth)},
                   {"tarekh", saved.regDate.left(kSavedCodeWidth)},
                   {"SALTOT", ServiceNumberOrNull(saved.phaRequestPrice)},
                   {"SATOTM", ServiceNumberOrNull(saved.patientAmount)},
                   {"MOSHAB", saved.temporaryCode.left(kSavedCodeWidth)},
                   {"DOZ1", saved.log},
                   {"OPRUID", owner.userId}},
                  QStringLiteral("PRIMAR"));
    // Copies each sent barcode into the saved table. A row that is gone, or belongs to another
    // operator, is skipped and does not stop the save.
    for (qint64 row : barcodeRows) {
      db::Query q(conn, QStringLiteral("SELECT \"HeadEprscId\", \"DrugCode\", \"Identifier\", \"BarcodeCount\", "
                                       "\"b1\", \"s7\", \"OPRATO\" FROM \"taminbarcod\" WHERE \"primar\" = ? AND "
                                       "\"OPRUID\" = ?"));
      q.add(row).add(owner.userId).exec();
      if (!q.next()) continue;
      bool isLine = false;
      // The line key is read as text and stored as a number; an empty or non-numeric one is saved
      // as NULL, not as 0, which would look like a real key.
      const qint64 line = q.value(4).toString().toLongLong(&isLine);
      db::InsertRow(conn, QStringLiteral("taminbarcodsave1"),
                    {{"HeadEprscId", q.value(0)},
                     {"DrugCode", q.value(1)},
                     {"Identifier", q.value(2)},
                     {"BarcodeCount", ServiceNumberOrNull(q.value(3).toString())},
                     {"b1", isLine ? QVariant(line) : QVariant()},
                     {"s7", q.value(5)},
                     {"OPRATO", q.value(6)}},
                    QStringLiteral("primar"));
    }
    // Runs after the copies are written and before the commit, so a DbError thrown here goes
    // through the same rollback and catch as a real database failure.
    if (SavedHook()) SavedHook()(conn);
    // Must follow the copying loop, which reads these very rows.
    db::ClearOperatorRows(conn, QStringLiteral("taminbarcod"), owner.userId);
    tx.commit();
    return SaveOutcome::kSaved;
  } catch (const db::DbError&) {
    // Another counter's copy of the same request id committed first and the key refused
    // this one (the transaction is rolled back by now): the same outcome as found above.
    const QStringList heads = HeadsSavedUnder(conn, requestId);
    // No copy under this request id means the failure had another cause, so the error goes on to
    // the caller. With an empty request id this is what happens for every database error.
    if (heads.isEmpty()) throw;
    if (!heads.contains(head)) return OfAnotherHead(requestId, head, heads);
    if (journalId >= 0) {
      // The first transaction is gone, so releasing the entry needs a new one. The lines are left
      // alone, as in the case where the copy was found at the start.
      db::Transaction tx(conn);
      journal::MarkReleased(conn, journalId);
      tx.commit();
    }
    return SaveOutcome::kRequestIdSaved;
  }
}

// The id is cut as SaveRegistration cuts it, or a long one would never match its stored form. If
// several rows share the id, the one with the lowest PRIMAR answers.
std::optional<QString> SavedHeadOf(db::Connection& conn, const QString& requestId) {
  const QStringList heads = HeadsSavedUnder(conn, requestId.left(kRequestIdWidth));
  if (heads.isEmpty()) return std::nullopt;
  return heads.first();
}

namespace {

// Used both to look for the index and to create it; the two must agree, or the search for
// duplicates would run on every call.
const QString kOneRowPerRequestId = QStringLiteral("taminc2save_one_request");

}  // namespace

// Returns the request ids that still block the unique index, or an empty list once it exists. It
// can be called again and again: with the index present it stops after one catalogue query.
// SaveRegistration relies on this index to refuse a second copy when two counters save at the same
// moment.
QStringList KeepOneSavedRowPerRequestId(db::Connection& conn) {
  // Each database lists its indexes in a catalogue of its own, so the query depends on the
  // dialect; both take the index name as their one parameter.
  const QString present =
      conn.dialect().isPostgres()
          ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'taminc2save' AND indexname = ?")
          : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
  if (conn.scalar(present, {kOneRowPerRequestId}).toInt() > 0) return {};
  db::Query q(conn, QStringLiteral("SELECT \"E_RequestId\" FROM \"taminc2save\" WHERE \"E_RequestId\" IS NOT NULL "
                                   "AND \"E_RequestId\" <> '' GROUP BY \"E_RequestId\" HAVING COUNT(*) > 1 "
                                   "ORDER BY \"E_RequestId\""));
  q.exec();
  QStringList twice;
  while (q.next()) twice << q.value(0).toString();
  if (!twice.isEmpty()) {
    // Nothing is deleted here: the pharmacist withdraws or deletes the extra copy from the
    // saved list, and the key is made at the next deletion.
    qWarning().noquote() << "taminc2save: request ids saved more than once, unique key not made yet:"
                         << twice.join(QStringLiteral(", "));
    return twice;
  }
  // The index is partial, so any number of rows may have a NULL or empty request id. The query
  // above leaves out the same rows, so whatever it lets through the index accepts as well.
  conn.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS \"%1\" ON \"taminc2save\" (\"E_RequestId\") "
                           "WHERE \"E_RequestId\" IS NOT NULL AND \"E_RequestId\" <> ''")
                .arg(kOneRowPerRequestId));
  return {};
}

// Finds the sale made from an earlier registration of this head by following the request id from
// the saved copy to DOZ1 of the sale. Of several sales the one with the highest NUMFA is returned;
// nullopt means none was found.
std::optional<EarlierSale> RegisteredAndSold(db::Connection& conn, const QString& headId) {
  const QString head = headId.trimmed().left(kHeadIdWidth);
  // A database without registered sales has sold nothing.
  if (head.isEmpty() || !db::TableNames(conn).contains(QStringLiteral("C22"))) return std::nullopt;
  db::Query q(conn, QStringLiteral("SELECT s.\"E_RequestId\", l.\"NUMFA\", l.\"TARIKH\" FROM \"taminc2save\" s "
                                   "JOIN \"C22\" l ON l.\"DOZ1\" = s.\"E_RequestId\" WHERE s.\"EHeadEprscId\" = ? "
                                   "AND s.\"E_RequestId\" <> '' ORDER BY l.\"NUMFA\" DESC"));
  q.add(head).exec();
  if (!q.next()) return std::nullopt;
  return EarlierSale{q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toString()};
}

// Empties exactly the seven columns ApplyWriteBack fills, on all of the operator's lines, and
// leaves count and price as they are. A share column added there has to be added here as well, or
// old amounts stay behind.
void ClearRegistrationShares(db::Connection& conn, const Owner& owner) {
  conn.exec(QStringLiteral("UPDATE \"taminc2\" SET \"ASD\" = NULL, \"SAHMSA\" = NULL, \"TTY\" = NULL, "
                           "\"ANTGAL\" = NULL, \"DRTOTA\" = NULL, \"SAHMBE\" = NULL, \"SALTOT\" = NULL "
                           "WHERE \"OPRUID\" = ?"),
            {owner.userId});
}

namespace {

// Fields and ReadFields are driven by the same tables of key and member, so what one writes the
// other reads back.
template <class T>
QJsonObject Fields(const T& v, std::initializer_list<std::pair<const char*, QString T::*>> fields) {
  QJsonObject o;
  for (const auto& [name, member] : fields) o.insert(QLatin1String(name), v.*member);
  return o;
}
template <class T>
void ReadFields(const QJsonObject& o, T& v, std::initializer_list<std::pair<const char*, QString T::*>> fields) {
  // A key that is missing or holds no string gives an empty text, so an incomplete journal entry
  // still reads without an error.
  for (const auto& [name, member] : fields) v.*member = o.value(QLatin1String(name)).toString();
}

// The keys are the stored format of the journal. Renaming one makes entries already written read
// back with that field empty; a new member is lost on the way through the journal until it is
// listed here.
const std::initializer_list<std::pair<const char*, QString TPostPrescOut::*>> kOutFields = {
    {"RequestId", &TPostPrescOut::RequestId},
    {"RequestPrice", &TPostPrescOut::RequestPrice},
    {"Regdate", &TPostPrescOut::Regdate},
    {"PhaRequestPrice", &TPostPrescOut::PhaRequestPrice},
    {"IsNotePatient", &TPostPrescOut::IsNotePatient},
    {"CustServiceType", &TPostPrescOut::CustServiceType},
    {"CustServiceName", &TPostPrescOut::CustServiceName},
    {"TemporarySubmittingCode", &TPostPrescOut::TemporarySubmittingCode}};
const std::initializer_list<std::pair<const char*, QString TPostPrescItem::*>> kItemFields = {
    {"DrugCode", &TPostPrescItem::DrugCode},
    {"UnitPhaItemPrice", &TPostPrescItem::UnitPhaItemPrice},
    {"UnitItemPrice", &TPostPrescItem::UnitItemPrice},
    {"RequestedCount", &TPostPrescItem::RequestedCount},
    {"Franshiz", &TPostPrescItem::Franshiz},
    {"ItemIsnotePatient", &TPostPrescItem::ItemIsnotePatient},
    {"ItemsubsidyPrice", &TPostPrescItem::ItemsubsidyPrice},
    {"Withoutfranshiz", &TPostPrescItem::Withoutfranshiz},
    {"SumIsnotePatient", &TPostPrescItem::SumIsnotePatient}};
const std::initializer_list<std::pair<const char*, QString SavedRegistration::*>> kSavedFields = {
    {"headId", &SavedRegistration::headId},
    {"councilNumber", &SavedRegistration::councilNumber},
    {"requestId", &SavedRegistration::requestId},
    {"nationalCode", &SavedRegistration::nationalCode},
    {"trackingCode", &SavedRegistration::trackingCode},
    {"regDate", &SavedRegistration::regDate},
    {"phaRequestPrice", &SavedRegistration::phaRequestPrice},
    {"patientAmount", &SavedRegistration::patientAmount},
    {"temporaryCode", &SavedRegistration::temporaryCode},
    {"log", &SavedRegistration::log}};

}  // namespace

// Puts everything SaveRegistration needs into one JSON object: the answer's head under "answer",
// its lines under "items", the saved copy's fields under "saved" and the barcode row keys under
// "codes". Only readable entries are written, so a count larger than the array does no harm.
QString RegistrationJournalText(const AcceptedRegistration& r) {
  QJsonObject o;
  o.insert(QStringLiteral("answer"), Fields(r.answer, kOutFields));
  QJsonArray items;
  for (int i = 0; i < r.answer.Items.readable(); ++i) items.append(Fields(r.answer.Items[i], kItemFields));
  o.insert(QStringLiteral("items"), items);
  o.insert(QStringLiteral("saved"), Fields(r.saved, kSavedFields));
  QJsonArray rows;
  for (qint64 row : r.barcodeRows) rows.append(row);
  o.insert(QStringLiteral("codes"), rows);
  return JournalText(o);
}

// The reverse of RegistrationJournalText. It also takes over the entry's id, which is not part of
// the text and which SaveRegistration needs to mark the entry applied or released.
AcceptedRegistration RegistrationFromJournal(const journal::Entry& entry) {
  const QJsonObject o = JournalObject(entry.answer);
  AcceptedRegistration r;
  r.journalId = entry.id;
  ReadFields(o.value(QStringLiteral("answer")).toObject(), r.answer, kOutFields);
  for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray()) {
    TPostPrescItem item;
    ReadFields(v.toObject(), item, kItemFields);
    // Going through append rebuilds Count along with the entries, so the array is readable without
    // the count having been stored.
    r.answer.Items.append(item);
  }
  ReadFields(o.value(QStringLiteral("saved")).toObject(), r.saved, kSavedFields);
  // Row keys come back through a double, which holds whole numbers exactly up to 2^53.
  for (const QJsonValue& v : o.value(QStringLiteral("codes")).toArray()) r.barcodeRows.push_back(qint64(v.toDouble()));
  return r;
}

// Picks up an operator's registration that the journal still holds, so it can be passed to
// SaveRegistration without asking the insurer again. nullopt means nothing is waiting.
std::optional<AcceptedRegistration> WaitingRegistration(db::Connection& conn, const Owner& owner) {
  const std::optional<journal::Entry> e =
      journal::Waiting(conn, kJournalService, journal_op::kRegistration, owner.userId);
  if (!e) return std::nullopt;
  return RegistrationFromJournal(*e);
}

// The hook stays set until replaced; an empty function removes it. It is reached only when a new
// copy is being written, not when the request id was found saved already.
void SetAfterRegistrationSavedHookForTesting(std::function<void(db::Connection&)> hook) { SavedHook() = std::move(hook); }

}  // namespace eprescription::social_security
