// The one rule of how a sales line counts, in C++ and in SQL: both halves give the same
// answer for every sale type and sheet kind, on both databases.
#include <gtest/gtest.h>

#include "common/core/sales_lines.h"
#include "db/query.h"
#include "tests/support/test_db.h"

namespace sales_lines_test {

using common::Quantity;

// Sale types and whether each is a customer return.
const struct {
  // Every return here begins with the same word, whatever follows it. The last entries are near
  // misses: a leading space, the word cut short and a percent sign in front all count as ordinary
  // sales.
  const char* saleType;
  bool gives;
} kSaleTypes[] = {
    {"مرجوعي100", true}, {"مرجوعي30", true},  {"مرجوعي20", true}, {"مرجوعي50", true}, {"مرجوعي", true},
    {"مرجوعي100 ويژه", true}, {"آزاد", false}, {"OTC", false},     {"نسخه آزاد", false},
    {"خدمات درماني -كاركنان دولت", false},   {"", false},         {" مرجوعي100", false}, {"مرجو", false},
    {"%مرجوعي", false},
};

// Sheet kinds and whether each is a return sheet.
const struct {
  // Spaces around the word are ignored here, unlike in a sale type, but a trailing digit makes the
  // kind ordinary, so the whole trimmed text has to match, not just its beginning.
  const char* kind;
  bool gives;
} kSheetKinds[] = {{"مرجوعي", true}, {" مرجوعي ", true}, {"عادي", false}, {"", false}, {"مرجوعي1", false}};

TEST(SalesLines, TheCppRuleOfSaleTypesAndSheetKinds) {
  for (const auto& c : kSaleTypes) {
    const QString type = QString::fromUtf8(c.saleType);
    EXPECT_EQ(common::IsCustomerReturn(type), c.gives) << c.saleType;
    EXPECT_EQ(common::SignedBySaleType(type, Quantity::Whole(3)), c.gives ? -Quantity::Whole(3) : Quantity::Whole(3))
        << c.saleType;
    EXPECT_EQ(common::SignedBySaleType(type, common::Rials(482500)), c.gives ? -482500 : 482500) << c.saleType;
    // The rule reads the row through a column lookup. This one answers for NOEFRO alone and gives
    // a null value for other columns, so the result can come only from the sale type.
    EXPECT_EQ(common::RowGivesBack([&](const QString& col) { return col == "NOEFRO" ? QVariant(type) : QVariant(); }),
              c.gives)
        << c.saleType;
  }
  for (const auto& c : kSheetKinds) {
    const QString kind = QString::fromUtf8(c.kind);
    EXPECT_EQ(common::IsReturnSheet(kind), c.gives) << c.kind;
    EXPECT_EQ(common::SignedBySheetKind(kind, common::Rials(1000)), c.gives ? -1000 : 1000) << c.kind;
    EXPECT_EQ(common::RowGivesBack([&](const QString& col) { return col == "MARJOO" ? QVariant(kind) : QVariant(); }),
              c.gives)
        << c.kind;
  }
  EXPECT_FALSE(common::RowGivesBack([](const QString&) { return QVariant(); })) << "a row of neither";
}

TEST(SalesLines, ASheetKindFilterTakesBothKindsOnlyWhenEmpty) {
  const struct {
    const char* typed;
    // True only for empty text; a single typed letter already narrows the filter, even one that
    // begins neither kind, such as x.
    bool both;
  } cases[] = {{"", true}, {"ع", false}, {"عادي", false}, {"م", false}, {"مرجوعي", false}, {"x", false}};
  for (const auto& c : cases) EXPECT_EQ(common::SheetKindTakesBoth(QString::fromUtf8(c.typed)), c.both) << c.typed;
}

TEST(SalesLines, AStatementBindsOnlyThePlaceholdersItUses) {
  common::SalesLinesSql none;
  EXPECT_TRUE(none.values().isEmpty());
  common::SalesLinesSql sales;
  const QString sql = sales.signedLine(QStringLiteral("l"), QStringLiteral("NAMBER"));
  EXPECT_EQ(sales.values().size(), 1);
  // ValuesFor works from the finished SQL text alone, so it has to find the same values that the
  // object gathered while building it.
  EXPECT_EQ(common::SalesLinesSql::ValuesFor(sql), sales.values());
  common::SalesLinesSql sheets;
  EXPECT_EQ(common::SalesLinesSql::ValuesFor(sheets.signedSheet(QString(), QStringLiteral("GHABEL"))).size(), 1);
  EXPECT_EQ(common::SalesLinesSql::raw(QStringLiteral("s"), QStringLiteral("NAMBER")), QStringLiteral("s.\"NAMBER\""));
}

// The SQL half over prescriptions, their lines and sheets of every kind: each signed
// figure is the C++ half's.
class SalesLinesSqlTest : public ::testing::TestWithParam<db::Dialect::Kind> {
 protected:
  void SetUp() override {
    testdb_ = std::make_unique<testsupport::TestDatabase>(GetParam());
    PHARMACY_REQUIRE_DB(*testdb_);
    conn_ = testdb_->connect();
    conn_->exec(QStringLiteral("CREATE TABLE \"C2\" (\"NUMFA\" BIGINT NOT NULL, \"NOEFRO\" VARCHAR(200) NOT NULL, "
                               "\"GHABEL\" BIGINT NOT NULL)"));
    conn_->exec(QStringLiteral("CREATE TABLE \"C22\" (\"NUMFA\" BIGINT NOT NULL, \"NAMBER\" NUMERIC(19,2))"));
    conn_->exec(QStringLiteral("CREATE TABLE \"AA2\" (\"NUMFA\" BIGINT NOT NULL, \"MARJOO\" VARCHAR(50), "
                               "\"GHABEL\" BIGINT NOT NULL)"));
  }
  db::Connection& conn() { return *conn_; }

  // Declared before conn_, so the connection is destroyed first and the database it came from
  // last.
  std::unique_ptr<testsupport::TestDatabase> testdb_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(SalesLinesSqlTest, EverySaleTypeAndSheetKindCountsAsInCpp) {
  qint64 n = 0;
  for (const auto& c : kSaleTypes) {
    ++n;
    // NUMFA ties the header to its line, and the amounts grow with n, so a single wrong sign moves
    // the header sum by twice that row's amount: 2000 for row 1.
    conn().exec(QStringLiteral("INSERT INTO \"C2\" VALUES (?, ?, ?)"), {n, QString::fromUtf8(c.saleType), 1000 * n});
    conn().exec(QStringLiteral("INSERT INTO \"C22\" VALUES (?, ?)"), {n, QStringLiteral("2.5")});
  }
  common::SalesLinesSql rule;
  // C22 has no sale type of its own, so the fragments must reach NOEFRO in C2 through NUMFA. All
  // three come from one object, so a single bind covers their placeholders.
  db::Query lines(conn(), QStringLiteral("SELECT l.\"NUMFA\", %1, CASE WHEN %2 THEN 1 ELSE 0 END, "
                                         "%3 * 10 FROM \"C22\" l ORDER BY l.\"NUMFA\"")
                              .arg(rule.signedLine(QStringLiteral("l"), QStringLiteral("NAMBER")),
                                   rule.lineIsReturn(QStringLiteral("l")), rule.lineSign(QStringLiteral("l"))));
  rule.bind(lines);
  lines.exec();
  int read = 0;
  while (lines.next()) {
    // The query orders by NUMFA, which was numbered in table order from 1, so row k matches entry
    // k - 1.
    const auto& c = kSaleTypes[read++];
    EXPECT_EQ(*Quantity::FromVariant(lines.value(1)), *Quantity::ParseStored(c.gives ? u"-2.5" : u"2.5")) << c.saleType;
    EXPECT_EQ(lines.value(2).toInt(), c.gives ? 1 : 0) << c.saleType;
    EXPECT_EQ(lines.value(3).toInt(), c.gives ? -10 : 10) << c.saleType;
  }
  // Without this count an empty result would pass, since the loop would check nothing.
  EXPECT_EQ(read, int(std::size(kSaleTypes)));

  common::SalesLinesSql headers;
  db::Query sum(conn(), QStringLiteral("SELECT SUM(%1) FROM \"C2\" h")
                            .arg(headers.signedHeader(QStringLiteral("h"), QStringLiteral("GHABEL"))));
  headers.bind(sum);
  sum.exec();
  ASSERT_TRUE(sum.next());
  common::Rials expected = 0;
  // Restarts the count so that the amounts match the inserted rows. Entries 1 to 6 are returns and
  // 7 to 14 are not, so the total is 84000 - 21000 = 63000.
  n = 0;
  for (const auto& c : kSaleTypes)
    expected += common::SignedBySaleType(QString::fromUtf8(c.saleType), common::Rials(1000 * ++n));
  EXPECT_EQ(sum.value(0).toLongLong(), expected);

  n = 0;
  // Values in a braced list are evaluated left to right, so ++n takes effect before 100 * n: the
  // first row gets 1 and 100.
  for (const auto& c : kSheetKinds)
    conn().exec(QStringLiteral("INSERT INTO \"AA2\" VALUES (?, ?, ?)"), {++n, QString::fromUtf8(c.kind), 100 * n});
  conn().exec(QStringLiteral("INSERT INTO \"AA2\" VALUES (?, NULL, ?)"), {++n, 100 * n});  // no kind: ordinary
  common::SalesLinesSql sheets;
  // For a NULL kind the condition must be false, not NULL: NOT NULL is NULL in SQL, the CASE would
  // fall to 0 and the count would be 3 instead of 4.
  db::Query kinds(conn(), QStringLiteral("SELECT SUM(%1), SUM(CASE WHEN NOT %2 THEN 1 ELSE 0 END) FROM \"AA2\"")
                              .arg(sheets.signedSheet(QString(), QStringLiteral("GHABEL")), sheets.sheetIsReturn(QString())));
  sheets.bind(kinds);
  kinds.exec();
  ASSERT_TRUE(kinds.next());
  // 100 and 200 given back, 300, 400, 500 and 600 ordinary.
  EXPECT_EQ(kinds.value(0).toLongLong(), -100 - 200 + 300 + 400 + 500 + 600);
  EXPECT_EQ(kinds.value(1).toInt(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, SalesLinesSqlTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace sales_lines_test
