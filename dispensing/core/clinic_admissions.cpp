/*
 * Reads clinic admissions and their fee rows for the dispensing side and sets the hand-over mark
 * on a fee row. The admission searches differ in condition and order and share openList, which
 * leaves the caller's dataset open on the result. Taking an admission over looks up its sale type
 * as a second step and returns a plain struct, so a refusal travels as data and the caller decides
 * what happens to the header. Scanned pages come from image files, apart from the database reads.
 */
#include "dispensing/core/clinic_admissions.h"

#include "clinic/core/pages.h"
#include "clinic/core/receipts.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "dispensing/core/sale_types.h"

namespace dispensing {

namespace {

// The list's columns in the order the panel shows them; the hidden ones last.
const char* const kListColumns =
    "\"PRIMAR\", \"NUMBERPZ\", \"NAMEBEMARB\", \"NAMEBEMAR\", \"NOF\", \"MABLAGHKOL\", \"NUMBARDAFTAR\", "
    "\"RILATION\", \"grohcar\", \"NAMEPZB\", \"NAMEPZ\", \"TAKHASOSPZ\", \"CODMLI\", \"TRIKHP\", \"SAATP\", "
    "\"paziresh\", \"TOZIHAT\", \"CN\", \"VAZEYT\", \"pasword\", \"TAREFE\", \"SHIFT\", \"NAMECO\"";

// `where` and `order` become part of the SQL text, so they must be fixed fragments; what an
// operator typed goes in through `values`, keyed by placeholder name with its colon. The old
// statement is closed and its bindings cleared first because one dataset serves several searches,
// and a ":booklet" left from one has no place in the next.
void openList(db::Dataset& list, const QString& where, const QString& order, const QVariantMap& values) {
  list.close();
  list.clearBindings();
  list.setSql(QStringLiteral("SELECT %1 FROM \"PPDARMANGAH\" WHERE %2 ORDER BY %3")
                  .arg(QLatin1String(kListColumns), where, order));
  for (auto it = values.cbegin(); it != values.cend(); ++it) list.bind(it.key(), it.value());
  list.open();
}

// Blanks around the number are accepted; empty text, stray characters and values beyond 64 bits
// give nullopt. " 12 " yields 12, "12a" yields nothing.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 n = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace

void OpenDayAdmissions(db::Dataset& list, const QString& day, AdmissionListOrder order) {
  // "PRIMAR" as the second sort key gives admissions that share a queue number a fixed order.
  openList(list, QStringLiteral("\"TRIKHP\" = :day"),
           order == AdmissionListOrder::kByKey ? QStringLiteral("\"PRIMAR\"")
                                               : QStringLiteral("\"NUMBERPZ\", \"PRIMAR\""),
           {{QStringLiteral(":day"), day}});
}

void OpenAdmissionsByQueueNumber(db::Dataset& list, const QString& day, const QString& number) {
  // A text that is no number matches no row (-1 is never a queue number).
  openList(list, QStringLiteral("\"TRIKHP\" = :day AND \"NUMBERPZ\" = :n"), QStringLiteral("\"PRIMAR\""),
           {{QStringLiteral(":day"), day}, {QStringLiteral(":n"), wholeNumber(number).value_or(-1)}});
}

// Unlike the queue number, the booklet is bound as text without trimming or conversion, so leading
// zeros remain significant.
void OpenAdmissionsByBooklet(db::Dataset& list, const QString& day, const QString& booklet) {
  openList(list, QStringLiteral("\"TRIKHP\" = :day AND \"NUMBARDAFTAR\" = :booklet"), QStringLiteral("\"PRIMAR\""),
           {{QStringLiteral(":day"), day}, {QStringLiteral(":booklet"), booklet}});
}

void OpenFeeRows(db::Dataset& rows, qint64 admission) {
  rows.close();
  rows.clearBindings();
  rows.setSql(QStringLiteral(
      "SELECT \"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", \"DARYAFT\", \"grohcar\", \"SHOMAR\", "
      "\"NAMEOPRATR\", \"FAMILYOPRATR\", \"SAATS\", \"MABLAGKOL\", \"TAVIL\" FROM \"PDARMANGAH\" "
      "WHERE \"PRIMAR\" = :admission ORDER BY \"PRIM\""));
  rows.bind(QStringLiteral(":admission"), admission);
  rows.open();
}

// Both the admission and its sale type must be found before any header value is filled in; a
// refused result carries just the key, the flag and the message.
AdmissionTakeOver TakeOverAdmission(db::Connection& conn, qint64 admission) {
  AdmissionTakeOver t;
  t.key = admission;
  db::Query a(conn, QStringLiteral("SELECT \"NOF\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"NUMBARDAFTAR\", \"grohcar\", "
                                   "\"SHIFT\", \"NAMECO\", \"pasword\" FROM \"PPDARMANGAH\" WHERE \"PRIMAR\" = ?"));
  a.add(admission).exec();
  if (!a.next()) {
    t.refused = true;
    t.message = QStringLiteral("اين پذيرش در پذيرش درمانگاه يافت نشد");
    return t;
  }
  const QString insurer = a.value(0).toString();
  // The admission's insurer is looked up by name. Should several sale types carry that name, the
  // lowest "COD" wins, since a single row is read.
  db::Query s(conn, QStringLiteral("SELECT \"NOF\", \"PRDAHK\", \"CODBET\", \"NUMEB\", \"S1\" FROM \"CNOEFR\" "
                                   "WHERE \"NOF\" = ? ORDER BY \"COD\""));
  s.add(insurer).exec();
  if (!s.next()) {
    t.refused = true;
    t.message = QStringLiteral("نوع فروش \"%1\" تعريف نشده است؛ پذيرش به نسخه منتقل نگرديد").arg(insurer);
    return t;
  }
  // Filled by position: the column order of the query and the field order of AdmissionSaleType
  // must stay in step.
  t.saleType = {s.value(0).toString(), s.value(1).toString(), s.value(2).toString(), s.value(3).toString(),
                s.value(4).toString()};
  t.firstName = a.value(1).toString();
  t.lastName = a.value(2).toString();
  t.booklet = a.value(3).toString();
  t.workGroup = a.value(4).toString();
  t.shift = a.value(5).toString();
  t.company = a.value(6).toString();
  const QString code = a.value(7).toString();
  const bool noPrescription =
      t.saleType.name == sale_type::kOtc || t.saleType.name == sale_type::kCosmeticNoPrescription;
  if (code != QLatin1String("-") && !noPrescription) t.physicianCode = code;
  return t;
}

AdmissionPages LoadAdmissionPages(const QString& prefix, qint64 admission, const QSize& within) {
  AdmissionPages p;
  const QChar letters[] = {QLatin1Char('A'), QLatin1Char('B'), QLatin1Char('C')};
  for (int i = 0; i < 3; ++i) {
    // A default QSize is invalid and selects the full-size read. `count` is the number of pages
    // found, not the last index: with A and C present it is 2 while pages[1] is null.
    p.pages[i] = within.isValid() ? clinic::LoadPage(prefix, admission, letters[i], within)
                                   : clinic::LoadPage(prefix, admission, letters[i]);
    if (!p.pages[i].isNull()) ++p.count;
  }
  return p;
}

HandOverStatus MarkDrugsHandedOver(db::Connection& conn, qint64 feeRow, bool delivered) {
  if (clinic::MarkDelivered(conn, feeRow, delivered)) return HandOverStatus::kMarked;
  // Asked only after the write has failed, to choose the message; it has no part in deciding
  // whether the mark may be written.
  const QVariant there =
      conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"PDARMANGAH\" WHERE \"PRIM\" = ?"), {feeRow});
  return there.toLongLong() > 0 ? HandOverStatus::kNotReceived : HandOverStatus::kGone;
}

QString HandOverMessage(HandOverStatus status) {
  switch (status) {
    case HandOverStatus::kMarked:
      return {};
    case HandOverStatus::kNotReceived:
      return QStringLiteral("مبلغ اين رديف دريافت نگرديده است؛ تحويل دارو ثبت نشد");
    case HandOverStatus::kGone:
      return QStringLiteral("اين رديف در پذيرش درمانگاه يافت نشد");
  }
  return {};
}

}  // namespace dispensing
