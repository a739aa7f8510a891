/*
 * Keeps the "CKHARG" rows that tie a goods item to an insurer: registering them, editing them
 * singly or for several insurers, and deleting a row, a group or a whole list. Changes to several
 * rows share one transaction that is committed last, so an early return or an exception leaves
 * nothing stored. Edits pass CheckCoverageValues before stored() converts the text, and that order
 * is required. Single edits and the deletions compare the database with what the list showed and
 * give up on a difference; the group edit makes no such comparison.
 */
#include "dispensing/claims/core/coverage_lists.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/settings.h"
#include "db/transaction.h"
#include "dispensing/core/rule_values.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::claims {

namespace {

// Blank text becomes kInsured, the same mark that "KHAREJ" carries for a commitment; other text is
// passed on untrimmed.
QString orDash(const QString& t) { return t.trimmed().isEmpty() ? kInsured : t; }

bool listed(db::Connection& conn, qint64 code, const QString& insurer) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"),
                     {code, insurer})
             .toLongLong() > 0;
}

}  // namespace

const QStringList& GroupInsurers() {
  static const QStringList names = {sale_type::kHealthEmployees, sale_type::kHealthSelfEmployed,
                                    sale_type::kHealthOthers, sale_type::kHealthRural,
                                    sale_type::kArmedForces};
  return names;
}

// Checks the whole entry first, then inserts insurer by insurer. An insurer that already has the
// goods is reported in alreadyListed and does not stop the others, so an outcome can be ok() with
// nothing registered.
CoverageOutcome RegisterCoverage(db::Connection& conn, const CoverageGoods& goods, const CoverageEntry& entry,
                                 const QStringList& insurers) {
  CoverageOutcome out;
  if (insurers.isEmpty()) {
    out.message = kChooseInsurerMessage;
    return out;
  }
  if (goods.code <= 0) {
    out.message = QStringLiteral("ابتدا کالا را انتخاب کنيد.");
    return out;
  }
  // A typed NULL, kept when a commitment has no price. For an out-of-coverage entry the typed
  // price is neither checked nor stored.
  QVariant price{QMetaType(QMetaType::LongLong)};
  if (entry.commitment && !entry.price.trimmed().isEmpty()) {
    // Zero is accepted as a price; text that does not parse and negative amounts are refused
    // before anything is written.
    const auto p = common::ParseRials(entry.price.trimmed());
    if (!p || *p < 0) {
      out.message = QStringLiteral("قيمت فروش مصوبه بيمه گر بايد مبلغي به ريال باشد.");
      return out;
    }
    price = *p;
  }
  db::Transaction tx(conn);
  for (const QString& insurer : insurers) {
    // Listed already: told without a failed statement.  Two workstations passing this
    // look-up together are still kept apart by the unique index below.
    if (listed(conn, goods.code, insurer)) {
      // An insurer given twice also ends here the second time, because the look-up sees the row
      // inserted earlier in this transaction.
      out.alreadyListed << insurer;
      continue;
    }
    // A transaction of its own for each insert, so that a refused one can be taken back without
    // losing the rows of the insurers before it.
    db::Transaction one(conn);
    try {
      // "KHAREJ" tells the two kinds of row apart: kInsured for a commitment, kNonInsured for
      // goods out of coverage. The latter get NULL in "SALE1" and "TAKHAS".
      conn.exec(QStringLiteral("INSERT INTO \"CKHARG\" (\"COD1\", \"COD2\", \"NAME1\", \"NAME2\", \"NAME3\", \"FORM\", "
                               "\"DOZ\", \"NUMEBE\", \"KHAREJ\", \"SALE1\", \"TAKHAS\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {goods.code, orDash(goods.optionalCode), orDash(goods.tradeName), orDash(goods.genericName),
                 orDash(goods.persianName), orDash(goods.form), orDash(goods.dose), insurer,
                 entry.commitment ? kInsured : kNonInsured, entry.commitment ? price : QVariant(QMetaType(QMetaType::LongLong)),
                 entry.commitment ? QVariant(orDash(entry.condition)) : QVariant(QMetaType(QMetaType::QString))});
      one.commit();
      out.registered << insurer;
    } catch (const db::DbError&) {
      // Has to come before the look-up below: after a failed statement PostgreSQL refuses further
      // ones until the failure is rolled back. If the pair is still not listed, the error had
      // another cause and is thrown on, leaving the outer transaction uncommitted.
      one.rollback();
      // The unique pair: another registration (here or on another workstation) was first.
      if (!listed(conn, goods.code, insurer)) throw;
      out.alreadyListed << insurer;
    }
  }
  tx.commit();
  return out;
}

namespace {

// The message is what makes ok() false, so it must not be empty; the field stays kNone when no
// single entry is at fault.
CoverageEditOutcome refuseEdit(const QString& message, CoverageField field = CoverageField::kNone) {
  CoverageEditOutcome o;
  o.message = message;
  o.field = field;
  return o;
}

// The values as stored: the price a whole number or NULL, the percent its digits or
// NULL, the condition trimmed ("" lets the row's kind decide).
struct StoredValues {
  QVariant price{QMetaType(QMetaType::LongLong)};
  QVariant share{QMetaType(QMetaType::QString)};
  QString condition;
};

// Only for values that CheckCoverageValues has accepted: the parsed price is used without testing
// that there is one.
StoredValues stored(const CoverageValues& typed) {
  StoredValues v;
  const QString price = common::LatinDigits(typed.price).trimmed();
  if (!price.isEmpty()) v.price = *common::ParseRials(price);
  const QString share = common::LatinDigits(typed.share).trimmed();
  // Going through a number drops leading zeros, so "050" is stored as "50" and "00" as "0".
  if (!share.isEmpty()) v.share = QString::number(share.toInt());
  v.condition = typed.condition.trimmed();
  return v;
}

// An empty condition: "-" on a commitment, nothing on an out-of-coverage row.
const QString kSetValues = QStringLiteral(
    "UPDATE \"CKHARG\" SET \"SALE1\" = ?, \"PRODUC\" = ?, "
    "\"TAKHAS\" = CASE WHEN ? <> '' THEN ? WHEN \"KHAREJ\" = '-' THEN '-' ELSE NULL END WHERE ");

}  // namespace

// Blank values pass, since an empty price or percent is stored as NULL. The condition is free text
// and is not checked.
CoverageEditOutcome CheckCoverageValues(const CoverageValues& typed) {
  const QString price = common::LatinDigits(typed.price).trimmed();
  if (!price.isEmpty()) {
    const auto p = common::ParseRials(price);
    if (!p || *p < 0) return refuseEdit(QStringLiteral("قيمت فروش مصوبه بيمه گر بايد مبلغي به ريال باشد."),
                                        CoverageField::kPrice);
  }
  const QString share = common::LatinDigits(typed.share).trimmed();
  if (!share.isEmpty()) {
    // The length is limited first, so the conversion below cannot overflow. "100" passes, "101"
    // fails on its value, "1000" on its length, and "+5" or "5.5" on a character that is not a
    // digit.
    bool number = share.size() <= 3;
    for (QChar c : share) number = number && c >= u'0' && c <= u'9';
    if (!number || share.toInt() > 100)
      return refuseEdit(QStringLiteral("سهم سازمان عددي از 0 تا 100 است."), CoverageField::kShare);
  }
  return {};
}

CoverageEditOutcome EditCoverageRow(db::Connection& conn, qint64 key, const CoverageValues& loaded,
                                    const CoverageValues& typed) {
  CoverageEditOutcome out = CheckCoverageValues(typed);
  if (!out.ok()) return out;
  const StoredValues v = stored(typed);
  db::Transaction tx(conn);
  // Reads the row with the dialect's locking suffix, inside the transaction that also writes it,
  // so that where the lock applies no other workstation can change the row between the comparison
  // and the update.
  db::Query row(conn, QStringLiteral("SELECT \"SALE1\", \"PRODUC\", \"TAKHAS\" FROM \"CKHARG\" WHERE \"PRIMAR\" = ?") +
                          conn.dialect().lockRowsSuffix());
  row.add(key).exec();
  // NULL reads as the list shows it, "".
  auto shown = [&row](int i) { return row.value(i).isNull() ? QString() : row.value(i).toString(); };
  // next() must come first: it moves to the row, and it fails when the row is gone, which gives
  // the same refusal as a changed one. The comparison is text against text, so loaded must hold
  // the values exactly as they were read, not tidied.
  if (!row.next() || shown(0) != loaded.price || shown(1) != loaded.share || shown(2) != loaded.condition)
    return refuseEdit(QStringLiteral("اين رديف در ايستگاه ديگري تغيير کرده يا حذف شده است؛ فهرست دوباره خوانده شد."));
  // The condition is bound twice, once for the CASE test and once as the value to store. The
  // shared text ends in WHERE, so each user has to add its own row condition.
  conn.exec(kSetValues + QStringLiteral("\"PRIMAR\" = ?"), {v.price, v.share, v.condition, v.condition, key});
  tx.commit();
  out.updated = 1;
  return out;
}

// Overwrites whatever the rows hold now, as there is no loaded state to compare with. The outcome
// is ok() even when no insurer lists the goods; updated is then 0.
CoverageEditOutcome EditCoverageGroup(db::Connection& conn, qint64 goodsCode, const QStringList& insurers,
                                      const CoverageValues& typed) {
  if (insurers.isEmpty()) return refuseEdit(kChooseInsurerMessage);
  CoverageEditOutcome out = CheckCoverageValues(typed);
  if (!out.ok()) return out;
  const StoredValues v = stored(typed);
  db::Transaction tx(conn);
  for (const QString& insurer : insurers) {
    db::Query q(conn, kSetValues + QStringLiteral("\"COD1\" = ? AND \"NUMEBE\" = ?"));
    q.add(v.price).add(v.share).add(v.condition).add(v.condition).add(goodsCode).add(insurer).exec();
    // An insurer without the goods adds 0 here, and one with them adds 1, as the pair is unique.
    out.updated += q.rowsAffected();
  }
  tx.commit();
  return out;
}

bool DeleteCoverageRow(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("CKHARG"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

std::optional<int> DeleteCoverageGroup(db::Connection& conn, qint64 key, const db::RowValues& listed,
                                       const QStringList& insurers) {
  db::Transaction tx(conn);
  // Tested before the loop because the shown row may itself be among those deleted there.
  // Returning here leaves the transaction without a commit.
  if (!db::RowDelete(QStringLiteral("CKHARG"), QStringLiteral("PRIMAR"), key, listed).held(conn)) return std::nullopt;
  // Taken from the listed values only after the check above has found that the row still holds
  // them.
  const qint64 goodsCode = listed.value(QStringLiteral("COD1")).toLongLong();
  int n = 0;
  for (const QString& insurer : insurers) {
    // Counted just before the delete in the same transaction; insurers that do not list the goods
    // add nothing.
    n += conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"),
                     {goodsCode, insurer})
             .toInt();
    conn.exec(QStringLiteral("DELETE FROM \"CKHARG\" WHERE \"COD1\" = ? AND \"NUMEBE\" = ?"), {goodsCode, insurer});
  }
  tx.commit();
  return n;
}

// The count and the row-by-row deletion complete each other. With three rows shown, one added
// elsewhere makes four and stops at the count; one added and one deleted still makes three, but
// the missing row then fails its own deletion. An empty list that is still empty returns 0, which
// is not the same as nothing.
std::optional<int> DeleteCoverageList(db::Connection& conn, const QString& insurer,
                                      const std::vector<ListedCoverageRow>& listed) {
  db::Transaction tx(conn);
  // A row added since the list was read is a change too: the list is not the one shown.
  if (CountCoverageRows(conn, insurer) != int(listed.size())) return std::nullopt;
  for (const ListedCoverageRow& row : listed) {
    // Each of the insurer's rows, and only while it holds what was read; the first that
    // does not undoes the rest.
    db::RowDelete gone(QStringLiteral("CKHARG"), QStringLiteral("PRIMAR"), row.key, row.values);
    // Ties the deletion to this insurer too, so a key from another insurer's list does not match.
    gone.where(QStringLiteral("\"NUMEBE\" = ?"), {insurer});
    // Leaves before the commit, so the rows already deleted in this loop are kept.
    if (gone.run(conn) != db::RowDelete::Outcome::kDeleted) return std::nullopt;
  }
  tx.commit();
  return int(listed.size());
}

bool ListDeletionCodeMatches(db::Connection& conn, const QString& typed) {
  // An empty field never matches, whatever the setting holds, and the setting is not read for it.
  if (typed.isEmpty()) return false;
  return common::CodeMatches(db::ReadSetting(conn, kListDeletionCodeKey, kListDeletionDefaultCode), typed);
}

int CountCoverageRows(db::Connection& conn, const QString& insurer) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"NUMEBE\" = ?"), {insurer}).toInt();
}

QString ConfirmRowDeletion(const QString& goodsName, const QString& insurer) {
  // Both names are filled in by one call, so a "%2" inside a goods name stays as text and is not
  // replaced by the insurer.
  return QStringLiteral("«%1» از فهرست «%2» حذف شود؟").arg(goodsName, insurer);
}

QString ConfirmGroupDeletion(const QString& goodsName, const QStringList& insurers) {
  // The insurers stand one to a line under the question, in the order given.
  return QStringLiteral("«%1» از فهرست اين بيمه ها حذف شود؟\n%2").arg(goodsName, insurers.join(QStringLiteral("\n")));
}

QString ConfirmListDeletion(const QString& insurer, int rows) {
  // The number goes in first because it cannot contain a place marker; the insurer's name, which
  // is free text, is filled in last.
  return QStringLiteral("همه %1 رديف فهرست «%2» حذف شود؟").arg(rows).arg(insurer);
}

}  // namespace dispensing::claims
