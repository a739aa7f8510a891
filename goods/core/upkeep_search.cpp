/*
 * Builds the SELECT text and bound values of lists over "D" and "IRX"; the caller runs them, as no
 * database is touched here. Values travel under named placeholders, while a column chosen by the
 * caller is quoted into the text. The dialect decides how names are ordered and how case is
 * ignored. Each list has a fixed order that ends in the row's own number or code.
 */
#include "goods/core/upkeep_search.h"

#include <QStringList>

#include "db/dialect.h"
#include "goods/core/goods_schema.h"

namespace goods {

namespace {

GoodsStatement statement(const QString& sql, QList<QPair<QString, QVariant>> values) {
  GoodsStatement s;
  s.sql = sql;
  s.values = std::move(values);
  return s;
}

// Upper and lower case sort together, and "COD1" settles equal names so that their order does not
// change between runs. SQLite's NOCASE folds ASCII letters only.
QString byName(const db::Dialect& dialect) {
  return dialect.isPostgres() ? QStringLiteral(" ORDER BY lower(\"NAME1\"), \"COD1\"")
                              : QStringLiteral(" ORDER BY \"NAME1\" COLLATE NOCASE, \"COD1\"");
}

// Compared as whole text with "ARTICL", so it must match the stored spelling to the character,
// here in list 0 as in lists 1 and 2.
const QString kNonInsured = QStringLiteral("غيربيمه اي");

}  // namespace

GoodsStatement MarkedGoods() {
  return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"MARKED\" = :m ORDER BY \"COD1\""), {{":m", QStringLiteral("1")}});
}

GoodsStatement GoodsWithoutDosage(const db::Dialect& dialect) {
  return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"STAGE\" = :s") + byName(dialect), {{":s", QStringLiteral("-")}});
}

// The comparison is strict, so passing the last code shown continues with the one after it. The
// group is escaped before the % is added, which leaves that % as the only wildcard.
GoodsStatement DrugsAfter(qint64 cod1, const QString& group) {
  GoodsStatement s = statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"COD1\" > :c AND \"GROHKA\" LIKE :g ESCAPE '\\' "
                                              "ORDER BY \"COD1\""),
                               {{":c", cod1}, {":g", db::Dialect::escapeLike(group) + '%'}});
  return s;
}

GoodsStatement ControlCodeSearch(const db::Dialect& dialect, const QString& prefix) {
  GoodsStatement s;
  // The statement itself is passed along so that the value for :b can be added to it beside the
  // condition text.
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE ") + PrefixCondition(dialect, QStringLiteral("BARCOD"), QStringLiteral(":b"), prefix, s) +
          QStringLiteral(" ORDER BY \"COD1\"");
  return s;
}

GoodsStatement ConditionList(const db::Dialect& dialect, const ConditionListFilter& f, bool matched) {
  GoodsStatement s;
  QStringList where;
  // Numbers the placeholders, so that the seven prefixes bound into one statement keep separate
  // names, :p1 to :p7.
  int n = 0;
  auto prefix = [&](const char* column, const QString& text) {
    return PrefixCondition(dialect, QLatin1String(column), QStringLiteral(":p%1").arg(++n), text, s);
  };
  // The code is a number: its prefix is that of its digits.
  where << prefix("COD1", f.cod1).replace(QStringLiteral("\"COD1\""), QStringLiteral("CAST(\"COD1\" AS TEXT)"))
        << prefix("COD2", f.cod2);
  // Kept apart from the others because only this condition is turned round by matched; the other
  // six narrow the list either way.
  const QString condition = prefix("ARTICL", f.articl);
  where << (matched ? condition : QStringLiteral("NOT ") + condition);
  where << prefix("USABLE", f.usable) << prefix("GROHKA", f.grohka) << prefix("COD5", f.cod5) << prefix("COD6", f.cod6);
  s.sql = QStringLiteral("SELECT * FROM \"D\" WHERE ") + where.join(QStringLiteral(" AND ")) + byName(dialect);
  return s;
}

// The two conditions on "BARCOD10" are exact opposites, so a row whose "COD5" is not "0" falls
// into one list or the other: a "-" puts it in the list without codes. A change to one condition
// needs the same change in the other.
GoodsStatement NationalCoded(bool withCodes) {
  return statement(withCodes ? QStringLiteral("SELECT * FROM \"D\" WHERE \"COD5\" <> :z AND \"BARCOD10\" <> :n "
                                              "AND \"BARCOD10\" <> :e ORDER BY \"COD1\"")
                             : QStringLiteral("SELECT * FROM \"D\" WHERE \"COD5\" <> :z AND (\"BARCOD10\" = :n "
                                              "OR \"BARCOD10\" = :e) ORDER BY \"COD1\""),
                   {{":z", QStringLiteral("0")}, {":n", QStringLiteral("-")}, {":e", QString("")}});
}

// A placeholder can stand for a value but not for a column, hence the quoted name in the text. The
// value must match whole, not as a prefix.
GoodsStatement GoodsByColumn(const QString& column, const QString& value) {
  return statement(QStringLiteral("SELECT * FROM \"D\" WHERE %1 = :v ORDER BY \"COD1\"").arg(db::Dialect::quote(column)),
                   {{":v", value}});
}

// List 0 does not look at "USABLE", unlike 1 and 2. List 1 leaves out one group and list 2 takes
// another, so every row of list 2 is in list 1 as well. Any other number gives the last list.
GoodsStatement ConditionCountList(int which) {
  switch (which) {
    case 0:
      return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"ARTICL\" <> :a ORDER BY \"COD1\""), {{":a", kNonInsured}});
    case 1:
      return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"ARTICL\" = :a AND \"GROHKA\" <> :g AND \"USABLE\" = :u "
                                      "ORDER BY \"COD1\""),
                       {{":a", kNonInsured}, {":g", QStringLiteral("لوازم آرايشي-بهداشتي")}, {":u", kUsableYes}});
    case 2:
      return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"ARTICL\" = :a AND \"GROHKA\" = :g AND \"USABLE\" = :u "
                                      "ORDER BY \"COD1\""),
                       {{":a", kNonInsured}, {":g", QStringLiteral("تجهيزات پزشکي")}, {":u", kUsableYes}});
    default:
      // Bound as a number, unlike the text values above; a negative stock is listed too.
      return statement(QStringLiteral("SELECT * FROM \"D\" WHERE \"DR7\" <> :z ORDER BY \"COD1\""), {{":z", 0}});
  }
}

GoodsStatement NationalListAll() { return statement(QStringLiteral("SELECT * FROM \"IRX\" ORDER BY \"ID\""), {}); }

GoodsStatement NationalListBy(const QString& column, const QString& value) {
  return statement(QStringLiteral("SELECT * FROM \"IRX\" WHERE %1 = :v ORDER BY \"ID\"").arg(db::Dialect::quote(column)),
                   {{":v", value}});
}

GoodsStatement NationalListByBrand(const db::Dialect& dialect, const QString& prefix) {
  // The dialect supplies only the operator that ignores case; the prefix stays a bound value with
  // its own wildcards escaped.
  return statement(QStringLiteral("SELECT * FROM \"IRX\" WHERE \"FullEnBrandName\" %1 :b ESCAPE '\\' ORDER BY \"ID\"")
                       .arg(dialect.likeNoCase()),
                   {{":b", db::Dialect::escapeLike(prefix) + '%'}});
}

}  // namespace goods
