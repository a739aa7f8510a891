#include "hospital/archive/core/drug_usage.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/text_fold.h"

namespace hospital {

namespace {

// The open lines: the same text in the statement and in the index's condition, so that the
// database knows the index holds every line the statement can list.
const char* const kOpenLine = "\"STAR\" LIKE '*%'";

}  // namespace

DrugUsageStatement DrugUsageLines(const db::Dialect& dialect, const DrugUsageFilter& f) {
  DrugUsageStatement s;
  const db::Binder bind = [&s](const QVariant& value) {
    const QString name = QStringLiteral(":d%1").arg(s.values.size());
    s.values.append({name, value});
    return name;
  };
  QStringList where{QLatin1String(kOpenLine)};
  const auto name = [&](const char* column, const QString& text) {
    if (!text.isEmpty()) where << db::FoldedPrefix(dialect, db::Dialect::quote(QLatin1String(column)), text, bind);
  };
  name("NAME1", f.name1);
  name("FORM", f.form);
  name("DOZ", f.doz);
  name("NAME3", f.name3);
  if (!f.date.isEmpty()) {
    // The date's digits, its slashes and other characters left out; a text without digits
    // is the start of no date.
    const QString digits = db::TypedDigits(f.date);
    if (digits.isEmpty())
      where << QStringLiteral("1 = 0");
    else
      where << QStringLiteral("\"TARIK1\" LIKE %1").arg(bind(digits + QLatin1Char('%')));
  }
  name("NBKHSH", f.ward);
  // The count as a decimal with two places ("2.50").
  const QString count = dialect.isPostgres() ? QStringLiteral("TO_CHAR(\"NAMBER\", 'FM999999999990.00')")
                                             : QStringLiteral("PRINTF('%.2f', \"NAMBER\")");
  s.sql = QStringLiteral(
              "SELECT \"PRIMAR\", \"NAME1\", \"FORM\", \"DOZ\", "
              "CASE WHEN \"NAMBER\" IS NULL THEN NULL ELSE %2 END AS \"NAMBER\", \"ANTGAL\", \"N\", \"NK\", \"P\", "
              "\"NBKHSH\", \"R\", \"MARJOO\", \"STAR\", \"TB\" FROM \"AA22\" WHERE %1 ORDER BY \"TB\", \"PRIMAR\"")
              .arg(where.join(QStringLiteral(" AND ")), count);
  return s;
}

// The open lines in their listed order with the columns the filters read, so that a
// keystroke reads the open lines alone, never the discharged ones; and the open lines by
// the folded trade name, Persian name and ward (the names as the filters compare them),
// so that a prefix few lines begin with is found in that range instead of by reading
// every open line.
std::vector<db::Migration> DrugUsageMigrations() {
  return {{"hospital_drug_usage", 1, {}, [](db::Connection& conn) {
             const db::Dialect& d = conn.dialect();
             const QString open = QLatin1String(kOpenLine);
             conn.exec(QStringLiteral("CREATE INDEX \"AA22_OPEN_LINES\" ON \"AA22\" (\"TB\", \"PRIMAR\", \"NAME1\", \"FORM\", "
                                      "\"DOZ\", \"NAME3\", \"TARIK1\", \"NBKHSH\") WHERE %1")
                           .arg(open));
             for (const char* column : {"NAME1", "NAME3", "NBKHSH"})
               conn.exec(QStringLiteral("CREATE INDEX \"AA22_OPEN_%1\" ON \"AA22\" (%2%3, \"TB\", \"PRIMAR\") WHERE %4")
                             .arg(QLatin1String(column), db::FoldedColumn(d, QLatin1String(column)),
                                  d.isPostgres() ? QStringLiteral(" text_pattern_ops") : QString(), open));
           }}};
}

}  // namespace hospital
