// The archive of registered returns, the reference purchase invoice and the month totals.
#include <gtest/gtest.h>

#include "purchases/core/entry_rules.h"
#include "purchases/core/purchase_lines.h"
#include "purchases/core/registration.h"
#include "tests/returns/return_fixture.h"

namespace {

using namespace returns;
using returntest::kStore1;

class ReturnArchiveTest : public returntest::ReturnDb {
 protected:
  // A registered return as older data or registration leave it.
  void stored(qint64 number, const QString& date, Rials total, const QString& supplier,
              const QVariant& reference = QVariant(), const QVariant& mark = QVariant()) {
    QVariantMap row = {{"SHOMAR", number}, {"TARIKH", date}, {"TARIK1", QString(date).remove('/')},
                       {"SAAT", "10:00:00"}, {"JAMTOT", total}, {"NUMEFR", supplier}, {"NUMFAM", reference}};
    if (mark.isValid()) row.insert("VRAISH", mark);
    storedReturn(row);
  }
  QList<qint64> numbers(const ArchiveFilter& f) {
    QList<qint64> out;
    for (const ReturnRow& r : ListReturns(conn(), f)) out << r.number;
    return out;
  }
};

TEST_P(ReturnArchiveTest, Filters) {
  stored(1000, "1403/01/05", 1200, QStringLiteral("پخش البرز"), "F-1");
  stored(1001, "1403/02/07", 900, QStringLiteral("پخش مهتاب"));  // no reference: empty column
  stored(1002, "1403/02/20", 4'000'000'000, QStringLiteral("100%_پخش"), "F'2", kEditedMark);
  struct Case {
    const char* name;
    ArchiveFilter filter;
    QList<qint64> expected;
  };
  auto f = [](auto setter) {
    ArchiveFilter filter;
    setter(filter);
    return filter;
  };
  const Case cases[] = {
      {"nothing typed lists every return, the empty reference too", {}, {1000, 1001, 1002}},
      {"supplier prefix", f([](ArchiveFilter& x) { x.supplier = QStringLiteral("پخش م"); }), {1001}},
      {"supplier with a non-joiner for the blank",
       f([](ArchiveFilter& x) { x.supplier = QStringLiteral("پخش\u200Cمهتاب"); }), {1001}},
      {"wildcards are plain text", f([](ArchiveFilter& x) { x.supplier = QStringLiteral("100%_"); }), {1002}},
      {"a percent sign matches only itself", f([](ArchiveFilter& x) { x.supplier = QStringLiteral("%"); }), {}},
      {"a quote", f([](ArchiveFilter& x) { x.reference = QStringLiteral("F'"); }), {1002}},
      {"total's first digits", f([](ArchiveFilter& x) { x.total = "12"; }), {1000}},
      {"total beyond 32 bits", f([](ArchiveFilter& x) { x.total = "4000"; }), {1002}},
      {"number in Persian digits", f([](ArchiveFilter& x) { x.number = QStringLiteral("۱۰۰۱"); }), {1001}},
      {"reference in Persian digits", f([](ArchiveFilter& x) { x.reference = QStringLiteral("F-۱"); }), {1000}},
      {"month of the date", f([](ArchiveFilter& x) { x.date = "1403/02"; }), {1001, 1002}},
      {"from date alone", f([](ArchiveFilter& x) { x.fromDate = "1403/02/07"; }), {1001, 1002}},
      {"to date alone", f([](ArchiveFilter& x) { x.toDate = "14030207"; }), {1000, 1001}},
      {"up to a month: all of it", f([](ArchiveFilter& x) { x.toDate = "1403/02"; }), {1000, 1001, 1002}},
      {"up to a month as the mask leaves it", f([](ArchiveFilter& x) { x.toDate = "1403/01/__"; }), {1000}},
      {"never edited", f([](ArchiveFilter& x) { x.editMark = kNotEditedMark; }), {1000, 1001}},
      {"edited", f([](ArchiveFilter& x) { x.editMark = kEditedMark; }), {1002}},
  };
  for (const Case& c : cases) EXPECT_EQ(numbers(c.filter), c.expected) << c.name;
  EXPECT_EQ(SumOfTotals(ListReturns(conn(), {})), Rials(4'000'002'100));
  EXPECT_EQ(SumOfTotals({}), 0);
}

// A supplier typed in either form of yeh and kaf, or with a non-joiner for a blank, finds
// the return whichever form the stored name carries, and only by the name's start.
TEST_P(ReturnArchiveTest, SupplierInEitherLetterForm) {
  stored(2000, "1403/03/01", 1, QStringLiteral("پخش \u0643\u06CCم\u06CCا"));  // Arabic kaf, Persian yeh
  stored(2001, "1403/03/02", 1, QStringLiteral("پخش\u200Cکيان"));              // a non-joiner
  stored(2002, "1403/03/03", 1, QStringLiteral("پخش کيمياگر"));                // the stored forms
  stored(2003, "1403/03/04", 1, QStringLiteral("داروپخش کيميا"));
  const struct {
    QString typed;
    QList<qint64> expected;
  } cases[] = {
      {QStringLiteral("پخش کيميا"), {2000, 2002}},
      {QStringLiteral("پخش \u0643\u06CCم\u06CCا"), {2000, 2002}},
      {QStringLiteral("پخش \u0643\u0649"), {2000, 2001, 2002}},
      {QStringLiteral("پخش کيمياگ"), {2002}},
      {QStringLiteral("پخش "), {2000, 2001, 2002}},
      {QStringLiteral("پخش\u200C"), {2000, 2001, 2002}},
      {QStringLiteral("پخش\u200Cکيا"), {2001}},
      {QStringLiteral("دارو"), {2003}},
      {QStringLiteral("کيميا"), {}},
  };
  for (const auto& c : cases) {
    ArchiveFilter f;
    f.supplier = c.typed;
    EXPECT_EQ(numbers(f), c.expected) << c.typed.toStdString();
  }
}

// On PostgreSQL both readings of the supplier's name, as stored and folded, are index
// ranges: a typed name that narrows the list reads its own rows alone.
TEST_P(ReturnArchiveTest, SupplierFilterIsAnIndexRangeOnPostgres) {
  if (!conn().dialect().isPostgres()) GTEST_SKIP() << "SQLite reads the archive whole";
  for (int i = 0; i < 30; ++i) stored(3000 + i, "1403/04/01", 1, QStringLiteral("پخش %1").arg(i));
  conn().exec(QStringLiteral("ANALYZE \"BA2\""));
  ArchiveFilter f;
  f.supplier = QStringLiteral("پخش 17");
  const ArchiveStatement st = ArchiveQuery(f);
  QString sql = st.sql;
  for (const auto& [name, value] : st.values) sql.replace(name, QLatin1Char('\'') + value.toString() + QLatin1Char('\''));
  conn().exec(QStringLiteral("SET enable_seqscan = off"));
  conn().exec(QStringLiteral("SET enable_indexscan = off"));
  db::Query q(conn(), QStringLiteral("EXPLAIN ") + sql);
  q.exec();
  QString plan;
  while (q.next()) plan += q.value(0).toString() + QLatin1Char('\n');
  conn().exec(QStringLiteral("RESET enable_seqscan"));
  conn().exec(QStringLiteral("RESET enable_indexscan"));
  EXPECT_TRUE(plan.contains(QLatin1String("BA2_NUMEFR_PREFIX")) && plan.contains(QLatin1String("BA2_NUMEFR_FOLDED")))
      << plan.toStdString();
  EXPECT_EQ(numbers(f), QList<qint64>({3017}));
}

TEST_P(ReturnArchiveTest, MonthTotals) {
  stored(1000, "1403/02/05", 3'000'000'000, "A");
  stored(1001, "1403/02/28", 2'000'000'000, "B");
  stored(1002, "1403/11/01", 700, "A");
  stored(1003, "1402/02/05", 999, "A");  // another year
  const auto months = MonthlyTotals(conn(), "1403");
  ASSERT_EQ(months.size(), 12u);
  for (int m = 0; m < 12; ++m) {
    if (m == 1) EXPECT_EQ(months[m], Rials(5'000'000'000));
    else if (m == 10) EXPECT_EQ(months[m], Rials(700));
    else EXPECT_FALSE(months[m].has_value()) << m;
  }
}

TEST_P(ReturnArchiveTest, ReferenceInvoiceAndReview) {
  // A name of two words, typed below with a non-joiner between them.
  const QString supplier = QStringLiteral("پخش البرز");
  const qint64 cod1 = goodsRow("A", {{"STO1", "5"}});
  referenceInvoice(cod1, supplier);
  const auto found = FindReferenceInvoice(conn(), "77", "1403/0", "");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->supplier, supplier);
  EXPECT_EQ(found->date, "1403/04/02");
  EXPECT_FALSE(FindReferenceInvoice(conn(), "77", "1403/05", ""));
  // The number typed with a Persian or an Arabic keyboard's digits.
  for (const QString& typed : {QStringLiteral("۷۷"), QStringLiteral("٧٧٨٨")})
    EXPECT_TRUE(FindReferenceInvoice(conn(), typed, QStringLiteral("۱۴۰۳"), "")) << typed.toStdString();
  EXPECT_FALSE(FindReferenceInvoice(conn(), "7788", "", QStringLiteral("پخش"), true));
  // The supplier's name typed with a non-joiner, or picked exactly, finds the invoice.
  EXPECT_TRUE(FindReferenceInvoice(conn(), "7788", "", QStringLiteral("پخش\u200Cالب")));
  EXPECT_TRUE(FindReferenceInvoice(conn(), "7788", "", QStringLiteral("پخش\u200Cالبرز"), true));
  const auto lines = ReferenceLines(conn(), found->key);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].count, "5");
  EXPECT_EQ(lines[0].unitPrice, 1000);

  // A review copies exactly the return's lines; stock and ledger stay.
  ASSERT_TRUE(add(cod1, "2", kStore1, QString::number(lines[0].unitPrice)).added());
  const ReturnResult r = registerReturn();
  ASSERT_TRUE(r.done());
  EXPECT_EQ(CopyReturnToWork(conn(), op(9), r.key, false), 1);
  const auto work = OperatorLines(conn(), 9);
  ASSERT_EQ(work.size(), 1u);
  EXPECT_EQ(work[0].count, "2");
  EXPECT_EQ(work[0].amount, 2000);
  EXPECT_EQ(stock(cod1, "STO1"), "8");
  EXPECT_EQ(rows("HESAAB"), 1);
}

// The archive read from documents the program registered: the purchase invoice through
// the purchase service, two returns against it through the return service.  The list's
// sum, the month of the chart and the reference invoice agree with what was registered.
TEST_P(ReturnArchiveTest, ReadsTheReturnsAndInvoiceTheServicesRegistered) {
  const qint64 a = goodsRow("A", {});
  const qint64 b = goodsRow("B", {});
  const purchases::LineOwner buyer{7, QStringLiteral("کاربر 7")};
  for (const auto& [cod1, count] : {std::pair{a, "10"}, std::pair{b, "4"}}) {
    purchases::LineEntry e;
    e.cod1 = cod1;
    e.count = *purchases::ParseCount(QString::fromLatin1(count));
    e.unitPrice = 1500;
    e.lineTotal = purchases::LineTotal(e.count, 1500);
    e.destination = purchases::Destination::kStore1;
    ASSERT_TRUE(purchases::AddLine(conn(), buyer, e).added());
  }
  purchases::PurchaseHeader ph;
  ph.operatorId = buyer.id;
  ph.operatorName = buyer.name;
  ph.reference = QStringLiteral("F-12");
  ph.supplier = returntest::kSupplier;
  ph.date = QStringLiteral("1403/05/01");
  ph.time = QStringLiteral("09:00:00");
  const purchases::PurchaseResult bought = purchases::RegisterPurchase(conn(), ph);
  ASSERT_TRUE(bought.registered()) << bought.message.toStdString();

  // The reference invoice as the return screen finds it: the invoice and its lines.
  const auto invoice = FindReferenceInvoice(conn(), "F-12", "1403/05/01", returntest::kSupplier, true);
  ASSERT_TRUE(invoice);
  EXPECT_EQ(invoice->total, bought.grandTotal);
  const std::vector<ReferenceLine> lines = ReferenceLines(conn(), invoice->key);
  ASSERT_EQ(lines.size(), 2u);
  Rials linesSum = 0;
  for (const ReferenceLine& l : lines) linesSum += l.amount;
  EXPECT_EQ(linesSum, bought.goodsSum);

  ASSERT_TRUE(add(a, "3", kStore1, "1500").added());
  const ReturnResult first = registerReturn();
  ASSERT_TRUE(first.done()) << first.message.toStdString();
  ASSERT_TRUE(add(a, "1", kStore1, "1500").added());
  ASSERT_TRUE(add(b, "2", kStore1, "1500").added());
  const ReturnResult second = registerReturn();
  ASSERT_TRUE(second.done()) << second.message.toStdString();
  EXPECT_EQ(stock(a, "STO1"), "6");
  EXPECT_EQ(stock(b, "STO1"), "2");

  ArchiveFilter month;
  month.date = QStringLiteral("1403/05");
  const std::vector<ReturnRow> listed = ListReturns(conn(), month);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(SumOfTotals(listed), first.total + second.total);
  EXPECT_EQ(first.total + second.total, 6 * 1500);
  for (const ReturnRow& r : listed) EXPECT_EQ(r.reference, QStringLiteral("F-12"));
  const auto months = MonthlyTotals(conn(), "1403");
  EXPECT_EQ(months[4], first.total + second.total);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReturnArchiveTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
