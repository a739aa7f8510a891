#include "hospital/lists/core/coverage.h"

#include <limits>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace hospital {

namespace {

const QString kInsurers = QStringLiteral("ABEMEH");

// A goods column as the coverage row copies it: "-" where the goods row has nothing.
QString CopiedColumn(const char* column) {
  return QStringLiteral("CASE WHEN \"%1\" IS NULL OR TRIM(\"%1\") = '' THEN '-' ELSE \"%1\" END")
      .arg(QLatin1String(column));
}

ListSave CheckInsurerName(const QString& typed, QString& name) {
  ListSave s;
  name = typed.trimmed();
  if (name.isEmpty())
    s.message = QStringLiteral("نام بيمه را وارد کنيد؛ نام خالي ثبت نمي شود.");
  else if (name.size() > kListNameWidth)
    s.message = QStringLiteral("نام بيش از %1 حرف است؛ آن را کوتاه کنيد.").arg(kListNameWidth);
  return s;
}

// The condition "this register row may change": no coverage row names it, or another row
// of the register has the same name, which keeps those rows named (an insurer typed twice
// can be taken away again).
const char* const kWithoutRows =
    "(NOT EXISTS (SELECT 1 FROM \"AKHARG\" WHERE \"AKHARG\".\"NUMEBE\" = \"ABEMEH\".\"NUMEBE\") "
    "OR EXISTS (SELECT 1 FROM \"ABEMEH\" o WHERE o.\"NUMEBE\" = \"ABEMEH\".\"NUMEBE\" AND o.\"RID\" <> \"ABEMEH\".\"RID\"))";

// Why a rename or deletion of a register row changed nothing: it has coverage rows, or it
// is gone.
// With the row as a list read it, a name changed meanwhile elsewhere is said as well.
ListSave Refusal(db::Connection& conn, qint64 rid, const db::RowValues* read = nullptr) {
  ListSave s;
  db::Query q(conn, QStringLiteral("SELECT \"NUMEBE\" FROM \"ABEMEH\" WHERE \"RID\" = ?"));
  q.add(rid).exec();
  const bool there = q.next();
  const bool changed = there && read && read->contains(QStringLiteral("NUMEBE")) &&
                       !db::SameShown(q.value(0), read->value(QStringLiteral("NUMEBE")));
  s.message = there && !changed ? kInsurerHasRowsMessage : db::Dataset::kRowChangedElsewhere;
  return s;
}

// The insurer's register row held while a coverage row is written for it, and taken for
// writing before it is renamed or deleted: a rename or deletion on another workstation
// waits for the new row and then sees it (one writer at a time on SQLite).
QString ShareSuffix(db::Connection& conn) {
  return conn.dialect().isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
}
void LockInsurer(db::Connection& conn, qint64 rid) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\" FROM \"ABEMEH\" WHERE \"RID\" = ?") + conn.dialect().lockRowsSuffix());
  q.add(rid).exec();
}

}  // namespace

QString CoverageMarkText(CoverageKind kind) {
  return kind == CoverageKind::kOutOfCoverage ? QStringLiteral("KH") : QStringLiteral("-");
}

goods::GoodsStatement CoverageGoodsStatement(const db::Dialect& dialect, const CoverageGoodsSearch& f) {
  goods::GoodsQueryBuilder b(dialect);
  b.prefix("FORM", f.form);
  b.prefix("NAME1", f.name1);
  b.prefix("DOZ", f.doz);
  b.prefix("NAME2", f.name2);
  b.prefix("NAME3", f.name3);
  b.numberPrefix("COD1", f.cod1);
  b.prefix("COD2", f.cod2);
  b.prefix("USABLE", f.usable);
  return b.finish(false);
}

std::optional<common::Rials> ParseCoveragePrice(const QString& typed) {
  if (typed.trimmed().isEmpty()) return common::Rials(0);
  const common::Parsed<common::Rials> p = common::ParseRials(typed);
  if (!p || *p < 0 || *p > std::numeric_limits<qint32>::max()) return std::nullopt;
  return *p;
}

CoverageSave RegisterCoverage(db::Connection& conn, const QString& insurer, qint64 cod1, CoverageKind kind,
                              const QString& typedPrice) {
  CoverageSave s;
  if (insurer.isEmpty()) {
    s.status = CoverageSaveStatus::kNoInsurer;
    return s;
  }
  const std::optional<common::Rials> price = ParseCoveragePrice(typedPrice);
  if (!price) {
    s.status = CoverageSaveStatus::kBadPrice;
    s.message = kBadPriceMessage;
    return s;
  }
  // One statement: the goods row copied while the insurer is in the register; a second row
  // of the pair (typed here before, or by another workstation at the same moment) is
  // refused by the unique index and nothing is written.
  db::Query q(conn, QStringLiteral("INSERT INTO \"AKHARG\" (\"COD1\", \"COD2\", \"NAME1\", \"FORM\", \"DOZ\", \"NAME2\", "
                                   "\"NAME3\", \"KHAREJ\", \"NUMEBE\", \"SAL\") "
                                   "SELECT \"COD1\", %1, %2, %3, %4, %5, %6, CAST(? AS VARCHAR(50)), CAST(? AS VARCHAR(300)), "
                                   "CAST(? AS BIGINT) FROM \"D\" WHERE \"COD1\" = ? "
                                   "AND EXISTS (SELECT 1 FROM \"ABEMEH\" WHERE \"NUMEBE\" = ?%7) "
                                   "ON CONFLICT (\"COD1\", \"NUMEBE\") DO NOTHING RETURNING \"PRIMAR\"")
                        .arg(CopiedColumn("COD2"), CopiedColumn("NAME1"), CopiedColumn("FORM"), CopiedColumn("DOZ"),
                             CopiedColumn("NAME2"), CopiedColumn("NAME3"), ShareSuffix(conn)));
  q.add(CoverageMarkText(kind)).add(insurer).add(*price).add(cod1).add(insurer).exec();
  if (q.next()) {
    s.primar = q.value(0).toLongLong();
    return s;
  }
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"),
                  {cod1, insurer})
          .toLongLong() > 0) {
    s.status = CoverageSaveStatus::kAlreadyListed;
    s.message = kAlreadyListedMessage;
  } else if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ABEMEH\" WHERE \"NUMEBE\" = ?"), {insurer})
                 .toLongLong() == 0) {
    s.status = CoverageSaveStatus::kInsurerGone;
    s.message = QStringLiteral("اين بيمه ديگر در فهرست بيمه هاي طرف قرارداد نيست؛ بيمه را دوباره انتخاب کنيد.");
  } else {
    s.status = CoverageSaveStatus::kItemGone;
    s.message = QStringLiteral("اين کالا ديگر در فهرست کالاها نيست.");
  }
  return s;
}

goods::GoodsStatement CoverageRowsStatement(const QString& insurer) {
  goods::GoodsStatement s;
  s.sql = QStringLiteral(
      "SELECT \"PRIMAR\", \"COD1\", \"NAME1\", \"FORM\", \"DOZ\", \"NAME2\", \"NAME3\", \"KHAREJ\", \"SAL\", "
      "\"NUMEBE\", \"COD2\" FROM \"AKHARG\" WHERE \"NUMEBE\" = :insurer ORDER BY \"NAME1\", \"PRIMAR\"");
  s.values.append({QStringLiteral(":insurer"), insurer});
  return s;
}

CoverageSave ChangeCoveragePrice(db::Connection& conn, qint64 primar, const QString& typedPrice,
                                 const QVariant* readPrice) {
  CoverageSave s;
  s.primar = primar;
  const std::optional<common::Rials> price = ParseCoveragePrice(typedPrice);
  if (!price) {
    s.status = CoverageSaveStatus::kBadPrice;
    s.message = kBadPriceMessage;
    return s;
  }
  db::RowValues seen;
  if (readPrice) seen.set(QStringLiteral("SAL"), *readPrice);
  db::RowEdit edit(QStringLiteral("AKHARG"), QStringLiteral("PRIMAR"), primar, readPrice ? &seen : nullptr);
  edit.set(QStringLiteral("SAL"), QVariant::fromValue(qint64(*price)));
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
    s.status = CoverageSaveStatus::kItemGone;
    s.message = db::Dataset::kRowChangedElsewhere;
  }
  return s;
}

bool DeleteCoverageRow(db::Connection& conn, qint64 primar, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("AKHARG"), QStringLiteral("PRIMAR"), primar, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

int CoverageRowCount(db::Connection& conn, const QString& insurer) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AKHARG\" WHERE \"NUMEBE\" = ?"), {insurer}).toInt();
}

bool InsurerFreeToChange(db::Connection& conn, qint64 rid) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"ABEMEH\" WHERE \"RID\" = ? AND %1").arg(QLatin1String(kWithoutRows)),
                     {rid})
             .toLongLong() > 0;
}

std::vector<ListEntry> ReadInsurers(db::Connection& conn) {
  db::Query q(conn, QStringLiteral("SELECT \"RID\", \"NUMEBE\" FROM \"ABEMEH\" ORDER BY \"RID\""));
  q.exec();
  std::vector<ListEntry> rows;
  while (q.next()) rows.push_back({q.value(0).toLongLong(), q.value(1).toString()});
  return rows;
}

ListSave AddInsurer(db::Connection& conn, const QString& typed) {
  QString name;
  ListSave s = CheckInsurerName(typed, name);
  if (!s.ok()) return s;
  s.rid = db::InsertRow(conn, kInsurers, {{QStringLiteral("NUMEBE"), name}}, QStringLiteral("RID")).toLongLong();
  return s;
}

ListSave RenameInsurer(db::Connection& conn, qint64 rid, const QString& typed, const db::RowValues* read) {
  QString name;
  ListSave s = CheckInsurerName(typed, name);
  if (!s.ok()) return s;
  // The check and the change are one statement after the row is locked: rows registered
  // meanwhile elsewhere refuse it as well.  The name written back unchanged is no rename.
  db::Transaction tx(conn);
  LockInsurer(conn, rid);
  db::RowEdit edit(kInsurers, QStringLiteral("RID"), rid, read);
  edit.set(QStringLiteral("NUMEBE"), name)
      .where(QStringLiteral("\"NUMEBE\" = ? OR %1").arg(QLatin1String(kWithoutRows)), {name});
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) return Refusal(conn, rid, read);
  tx.commit();
  s.rid = rid;
  return s;
}

ListSave DeleteInsurer(db::Connection& conn, qint64 rid, const db::RowValues& listed) {
  db::Transaction tx(conn);
  LockInsurer(conn, rid);
  db::RowDelete deletion(kInsurers, QStringLiteral("RID"), rid, listed);
  if (deletion.where(QLatin1String(kWithoutRows)).run(conn) == db::RowDelete::Outcome::kRefused)
    return Refusal(conn, rid, &listed);
  tx.commit();
  ListSave s;
  s.rid = rid;
  return s;
}

}  // namespace hospital
