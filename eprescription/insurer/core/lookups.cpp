/*
 * Searches the insurer's product service by generic code and keeps what it finds on "CINTERNET"
 * rows, each addressed by the owner's user id and its "PRIMAR" key. A line's code is read from
 * "COD5"; a substitution changes that code and then runs the line lookup again, so the product
 * data follow the new code. The family and accessory searches write to no table and return their
 * choice, from which a new accessory line can be inserted. A non-empty message from the client
 * means the search was refused.
 */
#include "eprescription/insurer/core/lookups.h"

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/schema.h"
#include "eprescription/insurer/core/searches.h"

namespace eprescription::insurer {

namespace {

// The column name becomes part of the statement text, since a placeholder can bind only values, so
// pass a fixed name from the code here. No row for this owner gives nullopt, while a NULL column
// gives an empty string.
std::optional<QString> LineText(db::Connection& conn, const Owner& owner, qint64 line, const char* column) {
  db::Query q(conn, QStringLiteral("SELECT \"%1\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?")
                        .arg(QLatin1String(column)));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) return std::nullopt;
  return q.value(0).toString();
}

}  // namespace

// Once the line has been found, its row is written whether the search succeeds or is refused. A
// missing line returns before the search and writes nothing.
LookupResult LookUpLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                        const Owner& owner, qint64 line) {
  LookupResult r;
  const std::optional<QString> code = LineText(conn, owner, line, "COD5");
  if (!code) {
    r.message = kLineGone;
    r.failed = true;
    return r;
  }
  TProducts out;
  r.message = client.SearchIrcProductByGenericCode(sessions.header, sessions.user.sessionId,
                                                   sessions.citizen.sessionId, code->trimmed(), sw, out);
  if (!r.message.isEmpty()) {
    r.failed = true;
    // The row receives the fixed kNoProductForGeneric text, while the service's own words go back
    // to the caller in r.message.
    conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = '0', \"SALE1\" = 0, \"a1\" = '0', \"SALE1T\" = '0', "
                             "\"SALEINTERNET\" = 0, \"a7\" = 0, \"a5\" = 'TRUE', \"NAME3\" = ? "
                             "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
              {kNoProductForGeneric, owner.userId, line});
    return r;
  }
  // An accepted search can still list no product. Then first keeps its default values, and the
  // update below writes those without setting failed.
  TProduct first;
  if (out.products.readable() > 0) first = out.products[0];
  conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = ?, \"SALE1\" = ?, \"a1\" = ?, \"a5\" = ? "
                           "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
            {Fit(first.ircCode, width::kShort), qint64(first.basePrice), Fit(first.shape, width::kShort),
             first.covered ? QStringLiteral("-1") : QStringLiteral("0"), owner.userId, line});
  return r;
}

// Each return before the update leaves the row as it was. With substituted true, lookup.failed can
// still be true: the line then has its new code, but LookUpLine has marked it as not found.
SubstituteResult SubstituteCode(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                                const Owner& owner, qint64 line) {
  SubstituteResult r;
  const std::optional<QString> code = LineText(conn, owner, line, "COD5");
  if (!code) return r;
  TProducts out;
  r.message = client.QuickSearchIRCProduct(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                           code->trimmed(), 1, sw, out);
  if (!r.message.isEmpty() || out.products.readable() == 0) return r;
  const QString generic = out.products[0].genericCode.trimmed();
  if (generic.isEmpty()) return r;
  // The message and the count are reset before the new lookup because a successful LookUpLine
  // touches neither. Without this, a line refused earlier would keep its not-found text and a
  // count of 0.
  db::Query u(conn, QStringLiteral("UPDATE \"CINTERNET\" SET \"COD5\" = ?, \"NAME3\" = '', \"SALEINTERNET\" = \"NAMBER\" "
                                   "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  u.add(Fit(generic, width::kCod5)).add(owner.userId).add(line).exec();
  // No affected row means the line went away while the search was running, so no second search is
  // made.
  if (u.rowsAffected() == 0) return r;
  r.substituted = true;
  r.genericCode = generic;
  r.lookup = LookUpLine(conn, client, sw, sessions, owner, line);
  return r;
}

// The length is measured before trimming, so blanks count towards the ten. "-12345678" has nine
// characters and gives "1234567", dropping the last digit. An empty text gives an empty string,
// not nullopt.
std::optional<QString> GenericCodeOfLine(const QString& a2) {
  if (a2.size() >= 10) return std::nullopt;
  QString t = a2;
  if (t.startsWith(QLatin1Char('-'))) t = t.mid(1, 7);
  return t.trimmed();
}

FamilyResult CheapestOfFamily(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& genericCode) {
  FamilyResult r;
  TProducts out;
  r.message = client.FetchIrcCofamilyByGeneric(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId,
                                               genericCode.trimmed(), sw, out);
  if (!r.message.isEmpty()) return r;
  qint64 lowest = 1000000000;
  for (int i = 0; i < out.products.readable(); ++i) {
    const TProduct& p = out.products[i];
    // The strict comparison keeps the first of equal prices. Prices 0, 500, 300 and 300 select the
    // third product: 0 is skipped, 500 is taken, 300 replaces it, and the last 300 is not lower.
    if (p.basePrice > 0 && p.basePrice < lowest) {
      lowest = p.basePrice;
      r.irc = p.ircCode;
    }
  }
  return r;
}

AccessoryResult AccessoryProduct(Client& client, const CallSwitches& sw, Sessions& sessions, const QString& code) {
  AccessoryResult r;
  // The converted and trimmed text is both compared with the known codes and sent to the service.
  const QString c = common::LatinDigits(code).trimmed();
  int which = -1;  // the product taken, from 0
  if (c == kSerumSetCode) which = 0;
  if (c == kDistilledWaterCode) which = 5;
  if (which < 0) {
    r.message = kNotAnAccessory.arg(c);
    return r;
  }
  TProducts out;
  r.message = client.SearchIrcProductByGenericCode(sessions.header, sessions.user.sessionId,
                                                   sessions.citizen.sessionId, c, sw, out);
  if (!r.message.isEmpty()) return r;
  // The index counts from 0, so index 5 needs six readable products. With four, the message is
  // given the code, 4 and 6.
  if (out.products.readable() <= which) {
    r.message = kTooFewProducts.arg(c).arg(out.products.readable()).arg(which + 1);
    return r;
  }
  const TProduct& p = out.products[which];
  r.irc = p.ircCode;
  r.name = p.fullName;
  r.shape = p.shape;
  return r;
}

// The count is checked and the product searched before the transaction opens, so the transaction
// does not stay open during the service call.
AddedLine AddAccessoryLine(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                           const Owner& owner, const AccessoryEntry& entry) {
  AddedLine r;
  const std::optional<qint64> count = ReadCount(entry.count);
  if (!count) {
    r.message = kBadProductCount.arg(entry.count.trimmed());
    return r;
  }
  // An empty or unreadable amount leaves this variant invalid. The column is then left out of the
  // insert, and the line is still added.
  QVariant perPeriod;
  if (const QString t = common::LatinDigits(entry.perPeriod).trimmed(); !t.isEmpty()) {
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) perPeriod = v;
  }
  const AccessoryResult a = AccessoryProduct(client, sw, sessions, entry.code);
  if (!a.message.isEmpty()) {
    r.message = a.message;
    return r;
  }
  db::Transaction tx(conn);
  // The added 1 stands for the line about to be inserted. The count is taken in the same
  // transaction as the insert, and r.line stays -1 on refusal.
  if (QString limit = RequestLimitMessage(db::CountOperatorRows(conn, QStringLiteral("CINTERNET"), owner.userId) + 1);
      !limit.isEmpty()) {
    r.message = limit;
    return r;
  }
  QVariantMap v{{"COD5", Fit(common::LatinDigits(entry.code).trimmed(), width::kCod5)},
                {"NAME1", Fit(a.name, width::kName1)},
                {"NAMBER", *count},
                {"SALEINTERNET", *count},
                {"a1", Fit(a.shape, width::kShort)},
                {"a12", QStringLiteral("true")},
                {"OPRATO", Fit(owner.name, width::kOperator)},
                {"OPRUID", owner.userId},
                {"a2", Fit(a.irc, width::kShort)},
                {"b5", Fit(entry.frequency.trimmed(), width::kShort)}};
  if (perPeriod.isValid()) v.insert(QStringLiteral("TEDADROZE"), perPeriod);
  r.line = db::InsertRow(conn, QStringLiteral("CINTERNET"), v, QStringLiteral("PRIMAR")).toLongLong();
  tx.commit();
  return r;
}

}  // namespace eprescription::insurer
