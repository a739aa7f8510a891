#include "eprescription/social_security/core/barcodes.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

InquiryResult InquireBarcode(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                             const Owner& owner, const BarcodeLine& line, const QString& headId,
                             const QString& typed, const QString& count) {
  InquiryResult r;
  // A code or count typed on a Persian keyboard is taken with its digits as the service reads them.
  const std::optional<QString> code = PackCode(common::LatinDigits(typed));
  const QString packs = common::LatinDigits(count).trimmed();
  if (!code) {
    r.ignored = true;
    return r;
  }
  r.code = *code;
  bool whole = false;
  if (packs.toLongLong(&whole) <= 0 || !whole) {
    r.refusal = QStringLiteral("تعداد بسته ها را به صورت عدد صحيح بزرگتر از صفر وارد کنيد.");
    return r;
  }
  TInquiryBarcodeIN in;
  in.DrugCode = line.cod5.trimmed();
  in.BarcodeCount = packs;
  in.Identifier = code->trimmed();
  in.HeadEprscId = headId.trimmed();
  r.status = client.InquiryBarcode(in, token, sw, r.answer);
  if (!r.status.ok()) return r;
  r.identifier = r.answer.section(QLatin1Char('\n'), 0, 0).trimmed();
  r.row = db::InsertRow(conn, QStringLiteral("taminbarcod"),
                        {{"HeadEprscId", headId.trimmed().left(kHeadIdWidth)},
                         {"DrugCode", line.cod5.trimmed()},
                         {"Identifier", code->trimmed()},
                         {"s2", *code},
                         {"BarcodeCount", packs},
                         {"b1", line.key < 0 ? QString() : QString::number(line.key)},
                         {"s7", r.identifier},
                         {"OPRATO", owner.name},
                         {"OPRUID", owner.userId}},
                        QStringLiteral("primar"))
              .toLongLong();
  return r;
}

std::vector<RecordedBarcode> RecordedBarcodes(db::Connection& conn, const Owner& owner, const QString& headId) {
  db::Query q(conn, QStringLiteral("SELECT \"primar\", \"HeadEprscId\", \"DrugCode\", \"Identifier\", \"BarcodeCount\", "
                                   "\"b1\", \"s7\" FROM \"taminbarcod\" WHERE \"OPRUID\" = ? AND \"HeadEprscId\" = ? "
                                   "ORDER BY \"primar\""));
  q.add(owner.userId).add(headId.trimmed().left(kHeadIdWidth)).exec();
  std::vector<RecordedBarcode> out;
  while (q.next())
    out.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
  return out;
}

int CountRecordedBarcodes(db::Connection& conn, const Owner& owner) {
  return db::CountOperatorRows(conn, QStringLiteral("taminbarcod"), owner.userId);
}

namespace {

// Where a releasable code lives: its table and the condition that picks one row by its
// key (and, for the work rows, the owner).  Fixed here, never taken from a caller.
struct CodeRows {
  const char* table;
  const char* row;
};
constexpr CodeRows kRecordedCodes{"taminbarcod", "\"primar\" = ? AND \"OPRUID\" = ?"};
constexpr CodeRows kSavedCodes{"taminbarcodsave1", "\"primar\" = ?"};

std::function<void(db::Connection&)>& SavedCodeHook() {
  static std::function<void(db::Connection&)> hook;
  return hook;
}

// How a release treats a code: asked of the service, or (released before) only its row;
// and whether a database refusal after the service's consent is kept rather than thrown.
struct ReleaseMode {
  const QSet<QString>* releasedBefore = nullptr;
  bool keepRowError = false;
};

// Reads the row's "s7", asks the service to release it and, when the service agrees,
// deletes exactly that row.  The service call holds no transaction open.
ReactivationResult Release(db::Connection& conn, Client& client, const QString& token, const CallSwitches& sw,
                           const CodeRows& at, const QVariantList& key, const ReleaseMode& mode = {}) {
  ReactivationResult r;
  db::Query q(conn, QStringLiteral("SELECT \"s7\" FROM \"%1\" WHERE %2")
                        .arg(QLatin1String(at.table), QLatin1String(at.row)));
  for (const QVariant& v : key) q.add(v);
  q.exec();
  if (!q.next()) {
    r.refusal = kCodeRowGone;
    return r;
  }
  const QString s7 = q.value(0).toString().trimmed();
  r.identifier = s7;
  if (mode.releasedBefore && mode.releasedBefore->contains(s7)) {
    r.status = {1, QString(), QString()};
  } else {
    r.asked = true;
    r.status = client.ReactivationBarcode(s7, token, sw, r.answer);
    if (!r.status.ok()) return r;
  }
  try {
    if (mode.keepRowError && SavedCodeHook()) SavedCodeHook()(conn);
    db::Query del(conn,
                  QStringLiteral("DELETE FROM \"%1\" WHERE %2").arg(QLatin1String(at.table), QLatin1String(at.row)));
    for (const QVariant& v : key) del.add(v);
    del.exec();
    r.deleted = del.rowsAffected() > 0;
  } catch (const db::DbError& e) {
    if (!mode.keepRowError) throw;
    r.rowError = e.message();
    return r;
  }
  if (!r.deleted) r.refusal = kCodeRowGoneAfterRelease;
  return r;
}

}  // namespace

ReactivationResult ReactivateBarcode(db::Connection& conn, Client& client, const QString& token,
                                     const CallSwitches& sw, const Owner& owner, qint64 row) {
  return Release(conn, client, token, sw, kRecordedCodes, {row, owner.userId});
}

ReactivationResult ReactivateSavedBarcode(db::Connection& conn, Client& client, const QString& token,
                                          const CallSwitches& sw, std::optional<qint64> row,
                                          const QSet<QString>& releasedAtInsurer) {
  if (!row) {
    ReactivationResult r;
    r.refusal = kNoCodeToReactivate;
    return r;
  }
  return Release(conn, client, token, sw, kSavedCodes, {*row}, {&releasedAtInsurer, true});
}

void SetBeforeSavedCodeDeletedHookForTesting(std::function<void(db::Connection&)> hook) {
  SavedCodeHook() = std::move(hook);
}

const QStringList& RecordedBarcodeColumns() {
  static const QStringList columns = {QStringLiteral("HeadEprscId"), QStringLiteral("DrugCode"),
                                      QStringLiteral("Identifier"),  QStringLiteral("BarcodeCount"),
                                      QStringLiteral("b1"),          QStringLiteral("s7")};
  return columns;
}

bool SetRecordedBarcodeField(db::Connection& conn, const Owner& owner, qint64 row, const QString& column,
                             const QString& text) {
  if (!RecordedBarcodeColumns().contains(column)) return false;
  conn.exec(QStringLiteral("UPDATE \"taminbarcod\" SET \"%1\" = ? WHERE \"primar\" = ? AND \"OPRUID\" = ?").arg(column),
            {text, row, owner.userId});
  return true;
}

void DeleteRecordedBarcode(db::Connection& conn, const Owner& owner, qint64 row) {
  conn.exec(QStringLiteral("DELETE FROM \"taminbarcod\" WHERE \"primar\" = ? AND \"OPRUID\" = ?"), {row, owner.userId});
}

}  // namespace eprescription::social_security
