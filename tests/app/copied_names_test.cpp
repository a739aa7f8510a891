// A name copied from where it is kept into a document's column (the user's display name
// into every record of who did it, the user's name and family into the till's stamps,
// the pharmacy's name into the print headers, a supplier's name into the purchases and
// the ledger, a patient's names into the sheets and the customer list) is stored whole on
// both databases, and a message about such a column names it in Persian.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "app/core/copied_names.h"
#include "app/modules.h"
#include "db/column_widths.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"
#include "tests/support/registered_day.h"
#include "tests/support/test_db.h"

namespace {

struct Column {
  QString table, column;
};

class CopiedNamesTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }

  // Every column of every table, with the width PostgreSQL itself keeps (0 on SQLite and
  // for a column without one).
  std::vector<std::pair<Column, int>> allColumns() {
    std::vector<std::pair<Column, int>> out;
    if (conn().dialect().isPostgres()) {
      db::Query q(conn(), QStringLiteral("SELECT table_name, column_name, COALESCE(character_maximum_length, 0) "
                                         "FROM information_schema.columns WHERE table_schema = current_schema()"));
      q.exec();
      while (q.next()) out.push_back({{q.value(0).toString(), q.value(1).toString()}, q.value(2).toInt()});
      return out;
    }
    for (const QString& t : db::TableNames(conn())) {
      db::Query q(conn(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(t));
      q.exec();
      while (q.next()) out.push_back({{t, q.value(1).toString()}, 0});
    }
    return out;
  }

  // Stores text into table.column in a row of its own, the other columns that need a
  // value given the plainest one, and reads it back; nothing is kept.
  QString storeAndRead(const Column& c, const QString& text) {
    struct Required {
      QString name;
      bool number;
    };
    std::vector<Required> required;
    if (conn().dialect().isPostgres()) {
      db::Query q(conn(), QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE "
                                         "table_schema = current_schema() AND table_name = ? AND is_nullable = 'NO' "
                                         "AND column_default IS NULL AND is_identity = 'NO'"));
      q.add(c.table).exec();
      while (q.next()) {
        const QString type = q.value(1).toString();
        required.push_back({q.value(0).toString(), !type.contains(QLatin1String("char")) && type != QLatin1String("text")});
      }
    } else {
      db::Query q(conn(), QStringLiteral("PRAGMA table_info(\"%1\")").arg(c.table));
      q.exec();
      while (q.next()) {
        const bool notNull = q.value(3).toInt() != 0, key = q.value(5).toInt() != 0;
        const QString type = q.value(2).toString().toUpper();
        if (notNull && q.value(4).isNull() && !key)
          required.push_back({q.value(1).toString(), !type.contains(QLatin1String("CHAR")) && type != QLatin1String("TEXT")});
      }
    }
    QStringList cols{db::Dialect::quote(c.column)}, marks{QStringLiteral("?")};
    QVariantList values{text};
    for (const Required& r : required) {
      if (r.name == c.column) continue;
      cols << db::Dialect::quote(r.name);
      marks << QStringLiteral("?");
      values << (r.number ? QVariant(0) : QVariant(QStringLiteral("")));
    }
    db::Transaction tx(conn());
    conn().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(db::Dialect::quote(c.table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                values);
    return conn()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(db::Dialect::quote(c.column), db::Dialect::quote(c.table)),
                {text})
        .toString();
  }

  // A text of exactly this many letters.
  static QString Letters(int n) {
    const QString letters = QStringLiteral("آبپتثجچحخدذرزژسشصضطظعغفقکگلمنوهي");
    QString s;
    for (int i = 0; i < n; ++i) s += letters[i % letters.size()];
    return s;
  }
  static bool Persian(const QString& caption) {
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    return !caption.isEmpty() && !caption.contains(latin);
  }
  // Walks every column of a display name, in whatever table, expecting each as wide as the
  // widest display name in the widths the program checks and, on PostgreSQL, in the table
  // itself; returns how many it walked.
  int walkDisplayNameColumns() {
    QStringList names;
    for (const char* n : app::OperatorNameColumns()) names << QString::fromLatin1(n).toUpper();
    int walked = 0;
    for (const auto& [c, physical] : allColumns()) {
      if (!names.contains(c.column.toUpper())) continue;
      ++walked;
      const int known = db::ColumnWidth(c.table, c.column);
      const std::string where = (c.table + '.' + c.column).toStdString();
      EXPECT_TRUE(known == 0 || known >= app::kDisplayNameWidth) << where << " is " << known;
      EXPECT_TRUE(physical == 0 || physical >= app::kDisplayNameWidth) << where << " is " << physical << " in the table";
    }
    return walked;
  }
  int width(const char* table, const char* column) { return db::ColumnWidth(QLatin1String(table), QLatin1String(column)); }
  int displayNameWidth() { return width("u", "family") + 1 + width("u", "name"); }
};

// Every column that keeps a user's display name, in whatever table (one added later too),
// is as wide as the widest display name, in the widths the program checks and, on
// PostgreSQL, in the table itself.
TEST_P(CopiedNamesTest, EveryColumnOfADisplayNameHoldsTheWidestOne) {
  ASSERT_EQ(displayNameWidth(), app::kDisplayNameWidth);
  EXPECT_GT(walkDisplayNameColumns(), 60) << "the walk found the operator columns";
}

// Each copy, as the program makes it: the source's full width stored in the document's
// column and read back whole, and the column named in Persian for a message about it.
TEST_P(CopiedNamesTest, EachCopyStoresItsSourcesFullWidth) {
  struct Copy {
    const char* source;  // "table.column", or "display name"
    std::vector<const char*> targets;
  };
  const Copy copies[] = {
      // The till's stamps and the clinic's fee rows take the user's name and family apart.
      {"u.name", {"C2.SANDOGOPRATOR", "PDARMANGAH.FAMILYOPRATR"}},
      {"u.family", {"C2.SANDOGSAATEND", "PDARMANGAH.NAMEOPRATR"}},
      // The customer list keeps the operator who added the customer.
      {"display name", {"AAA.N"}},
      {"N.NAME", {"DPRIN1.NBE", "DPRIN3.NBE", "DPRIN4.NBE", "FPRIN1.NBE", "FPRIN2.NBE", "BPRIN1.NBE", "BPRIN2.NBE",
                  "MPRIN1.NBE", "MPRIN2.NBE"}},
      {"FROSHA.FROSHA", {"FA2.NUMEFR", "BA2.NUMEFR", "ZFA2.NUMEFR", "ZBA2.NUMEFR", "FPRIN1.NUMEFR", "BPRIN1.NUMEFR",
                         "HESAAB.NUMEFR", "HESSA1.NUMEFR", "HBANK.NUMEFR"}},
      {"A.N", {"AA.N", "AA2.N", "AA22.N", "ZAA2.N"}},
      {"A.NK", {"AA.NK", "AA2.NK", "AA22.NK", "ZAA2.NK"}},
      {"A.P", {"AA.P", "AA2.P", "AA22.P", "ZAA2.P"}},
      {"A.NB", {"AA.NB", "AA2.NB", "AA22.NB", "ZAA2.NB"}},
      {"C2.NUMEBK", {"C22.NUMEBK", "ZC2.NUMEBK", "AAA.SB"}},
      {"C2.NUMEBB", {"C22.NUMEBB", "ZC2.NUMEBB", "AAA.KHAREJ"}},
      {"PPDARMANGAH.NAMEBEMAR", {"PP2.NAMEBEMAR", "PZ4.NAMEBEMAR", "ZPPDARMANGAH.NAMEBEMAR"}},
      {"PPDARMANGAH.NAMEBEMARB", {"PP2.NAMEBEMARB", "PZ4.NAMEBEMARB", "ZPPDARMANGAH.NAMEBEMARB"}},
  };
  std::vector<std::pair<Column, QString>> pairs;
  for (const Copy& copy : copies)
    for (const char* t : copy.targets) {
      const QStringList target = QString::fromLatin1(t).split(QLatin1Char('.'));
      pairs.push_back({{target[0], target[1]}, QString::fromLatin1(copy.source)});
    }
  // Every column of a display name, found by the walk above.
  QStringList names;
  for (const char* n : app::OperatorNameColumns()) names << QString::fromLatin1(n).toUpper();
  for (const auto& [c, physical] : allColumns())
    if (names.contains(c.column.toUpper()) && db::ColumnWidth(c.table, c.column) > 0)
      pairs.push_back({c, QStringLiteral("display name")});

  for (const auto& [target, source] : pairs) {
    const std::string where = (target.table + '.' + target.column + " <- " + source).toStdString();
    SCOPED_TRACE(where);
    int full = 0;
    if (source == QLatin1String("display name")) {
      full = displayNameWidth();
    } else {
      const QStringList s = source.split(QLatin1Char('.'));
      full = db::ColumnWidth(s[0], s[1]);
    }
    ASSERT_GT(full, 0) << "the source's width is known";
    EXPECT_TRUE(Persian(db::ColumnCaption(target.table, target.column)))
        << db::ColumnCaption(target.table, target.column).toStdString();
    const QString text = Letters(full);
    QString read;
    try {
      read = storeAndRead(target, text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    EXPECT_EQ(read, text);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CopiedNamesTest, testsupport::AllBackends(), testsupport::BackendName);

// A database of some modules only, as a site without the others has it (the registered
// day's: goods, dispensing, purchases, the till, the ledger, the hospital and the clinic):
// each module's own steps make its columns of a display name hold the widest one.
class ModulesOwnNamesTest : public CopiedNamesTest {
 protected:
  std::vector<db::Migration> migrations() const override { return testsupport::RegisteredDayMigrations(); }
};

TEST_P(ModulesOwnNamesTest, EachModuleWidensItsOwnColumnsOfADisplayName) {
  EXPECT_GT(walkDisplayNameColumns(), 20) << "the walk found the operator columns";
}

INSTANTIATE_TEST_SUITE_P(Backends, ModulesOwnNamesTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
