// The saved-invoice browser's searches: filter by example, the sum, the year by month and
// one goods item's purchase history.
#include <gtest/gtest.h>

#include "purchases/core/invoice_browser.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/core/purchase_texts.h"
#include "tests/purchases/purchase_fixture.h"

namespace {

using namespace purchases;

// Runs the saved-invoice searches against small hand-written invoices on each database backend and
// compares the rows, sums and order that come back. The tests write straight into FA2 and FA2-2
// through header() and line(), then search over the same connection. Lines that matter to a test
// have to be written before their header, because header() takes its line sum from what is already
// stored. Sorting is checked apart, on rows built in memory.
class InvoiceBrowserTest : public purchasetest::PurchaseDb {
 protected:
  // An invoice as its registration leaves it: its supplier in the supplier list (none for
  // an imported one) and its header's sum that of its lines, one line of the whole
  // amount when none was written before.  The lines brought nothing into stock, as an
  // imported invoice's do, so that no goods row holds their figures.
  void header(qint64 number, const QString& date, const QString& time, const QString& supplier, const QString& reference,
              qint64 total, const QString& edited, const QString& notes = QStringLiteral(""),
              const QString& op = purchasetest::kOperator) {
    // Several invoices of one test share a supplier, so the name is added only the first time. An
    // empty name adds nothing.
    if (!supplier.isEmpty() && !accounts::SupplierListed(conn(), supplier))
      ASSERT_EQ(accounts::AddSupplier(conn(), "", supplier), accounts::SupplierEdit::kDone);
    // SUM over no rows gives NULL, which tells an invoice without lines from one whose lines add
    // up to 0. The query runs again for JAMBAH, after the filler line below may have been added.
    const auto lineSum = [&] {
      return conn().scalar(QStringLiteral("SELECT SUM(\"BUYTOT\") FROM \"FA2-2\" WHERE \"NUMFA\" = ?"), {number});
    };
    if (lineSum().isNull()) line(number, 1, 1, "ITEM", "1", date, supplier, total);
    // JAMBAH comes from the lines and JAMTOT from the argument, so the two can differ: in
    // GoodsHistory invoice 2 has two lines of 10, hence JAMBAH 20 beside a JAMTOT of 40. TARIK1 is
    // the date without slashes, 1402/01/15 becoming 14020115.
    db::InsertRow(conn(), QStringLiteral("FA2"),
                  {{"NUMFA", number}, {"SHOMAR", number}, {"TARIKH", date}, {"TARIK1", QString(date).remove('/')},
                   {"SAAT", time}, {"NUMEFR", supplier}, {"NUMFAM", reference}, {"JAMBAH", lineSum().toLongLong()},
                   {"JAMTOT", total}, {"VRAISH", edited}, {"TOZIHT", notes}, {"NUMEOP", op},
                   // One without a supplier was read in from the exchange file, which keys it.
                   {"FILEKEY", supplier.isEmpty() ? QVariant(QStringLiteral("exchange-%1").arg(number)) : QVariant()}});
  }
  void line(qint64 number, int radef, qint64 cod1, const QString& name, const char* count, const QString& date,
            const QString& supplier, qint64 lineTotal = 10) {
    db::InsertRow(conn(), QStringLiteral("FA2-2"),
                  {{"NUMFA", number}, {"RADEF", radef}, {"COD1", cod1}, {"NAME1", name}, {"NAMBER", count},
                   {"BUYUNI", 10}, {"BUYTOT", lineTotal}, {"TARIKH", date}, {"SAAT", "10:00:00"}, {"NUMEFR", supplier},
                   {"ANTGAL", kPharmacyName}, {"STOCKED", 0}});
  }
  // Joins the numbers in the order the search returned them, so a comparison with "1,3" checks the
  // order as well as the members.
  static QString numbers(const std::vector<InvoiceRow>& rows) {
    QStringList out;
    for (const InvoiceRow& r : rows) out << QString::number(r.number);
    return out.join(',');
  }
};

TEST_P(InvoiceBrowserTest, FilterAsOneTable) {
  // The stored texts use the Arabic yeh, U+064A, while some searches below type the Persian one,
  // U+06CC; those cases pass only if both letters compare equal.
  const QString albors = QStringLiteral("پخش البرز"), razi = QStringLiteral("پخش رازي");
  header(1, "1402/01/15", "08:00:00", albors, "A-1", 1500, kNotEdited, QStringLiteral("تحويل فوري"));
  header(2, "1402/09/30", "09:00:00", razi, "B'2", 2500, kEdited);
  header(3, "1402/10/01", "10:00:00", albors, "50%", 300, kNotEdited, QStringLiteral("فوري"), QStringLiteral("مريم"));
  header(4, "1403/02/01", "11:30:00", QStringLiteral("پخش_ري"), "A-12", 15, kEdited);
  header(15, "1403/03/01", "12:00:00", razi, "C", 150000, kNotEdited);

  struct Case {
    const char* name;
    InvoiceFilter f;
    const char* expected;
  };
  auto f = [](auto set) {
    InvoiceFilter x;
    set(x);
    return x;
  };
  // Typed text is matched from the start of the field, except the description, which is found
  // anywhere: total 15 finds 1500, 15 and 150000, and date 1402/0 finds 1402/09/30 but not
  // 1402/10/01. Both ends of a date range count, so 14020930 to 14030201 keeps invoices 2 and 4.
  // As a pattern character the underscore would also match the space in the other suppliers'
  // names.
  const Case cases[] = {
      {"nothing typed lists all", {}, "1,2,3,4,15"},
      {"supplier prefix", f([&](InvoiceFilter& x) { x.supplier = QStringLiteral("پخش ا"); }), "1,3"},
      {"supplier with the Persian yeh", f([&](InvoiceFilter& x) { x.supplier = QStringLiteral("پخش راز\u06CC"); }), "2,15"},
      {"supplier with a non-joiner", f([&](InvoiceFilter& x) { x.supplier = QStringLiteral("پخش\u200Cا"); }), "1,3"},
      {"operator with the Persian yeh", f([](InvoiceFilter& x) { x.operatorName = QStringLiteral("مر\u06CC"); }), "3"},
      {"description with the Persian yeh", f([](InvoiceFilter& x) { x.description = QStringLiteral("فور\u06CC"); }), "1,3"},
      {"underscore is a letter", f([](InvoiceFilter& x) { x.supplier = QStringLiteral("پخش_"); }), "4"},
      {"percent is a letter", f([](InvoiceFilter& x) { x.reference = "50%"; }), "3"},
      {"apostrophe is a letter", f([](InvoiceFilter& x) { x.reference = "B'"; }), "2"},
      {"first nine months by date prefix", f([](InvoiceFilter& x) { x.date = "1402/0"; }), "1,2"},
      {"total prefix", f([](InvoiceFilter& x) { x.total = "15"; }), "1,4,15"},
      {"number prefix", f([](InvoiceFilter& x) { x.number = "1"; }), "1,15"},
      {"time prefix", f([](InvoiceFilter& x) { x.time = "11:3"; }), "4"},
      {"operator", f([](InvoiceFilter& x) { x.operatorName = QStringLiteral("مري"); }), "3"},
      {"edited", f([](InvoiceFilter& x) { x.edited = kEdited; }), "2,4"},
      {"never edited", f([](InvoiceFilter& x) { x.edited = kNotEdited; }), "1,3,15"},
      {"date range", f([](InvoiceFilter& x) { x.fromDate = "14020930"; x.toDate = "14030201"; }), "2,3,4"},
      {"from date alone", f([](InvoiceFilter& x) { x.fromDate = "14030101"; }), "4,15"},
      {"number in Persian digits", f([](InvoiceFilter& x) { x.number = QStringLiteral("۱"); }), "1,15"},
      {"total in Arabic digits", f([](InvoiceFilter& x) { x.total = QStringLiteral("١٥"); }), "1,4,15"},
      {"date and time in Persian digits",
       f([](InvoiceFilter& x) { x.date = QStringLiteral("۱۴۰۳/۰"); x.time = QStringLiteral("۱۱"); }), "4"},
      {"range in Persian digits",
       f([](InvoiceFilter& x) { x.fromDate = QStringLiteral("۱۴۰۲۰۹۳۰"); x.toDate = QStringLiteral("۱۴۰۳۰۲۰۱"); }),
       "2,3,4"},
      {"description anywhere", f([](InvoiceFilter& x) { x.description = QStringLiteral("فوري"); }), "1,3"},
      {"description with another field",
       f([&](InvoiceFilter& x) { x.description = QStringLiteral("فوري"); x.supplier = albors; x.reference = "5"; }), "3"},
  };
  // The list and the sum are separate calls that take the same filter, so the count and total are
  // worked out from the listed rows and compared; a condition applied in only one of them shows up
  // here.
  for (const Case& c : cases) {
    EXPECT_EQ(numbers(FindInvoices(conn(), c.f)).toStdString(), c.expected) << c.name;
    const InvoiceSum s = SumInvoices(conn(), c.f);
    qint64 total = 0;
    for (const InvoiceRow& r : FindInvoices(conn(), c.f)) total += r.total;
    EXPECT_EQ(s.count, int(FindInvoices(conn(), c.f).size())) << c.name;
    EXPECT_EQ(s.total, total) << c.name;
  }
  EXPECT_EQ(SumInvoices(conn(), f([](InvoiceFilter& x) { x.supplier = "nobody"; })).total, 0);
}

// A year with invoices in month 03 only: one bar; the years around it and other date
// forms count nowhere; a year of other than four digits is refused.
TEST_P(InvoiceBrowserTest, YearChartByMonth) {
  header(1, "1403/03/01", "08:00:00", "s", "a", 1000, kNotEdited);
  header(2, "1403/03/31", "08:00:00", "s", "b", 2500, kNotEdited);
  header(3, "1402/03/10", "08:00:00", "s", "c", 7, kNotEdited);
  header(4, "1404/03/10", "08:00:00", "s", "d", 9, kNotEdited);
  // Invoice 4 now carries the year 1403 but no month, so it would match on the year alone; its 9
  // must not reach any bar.
  conn().exec("UPDATE \"FA2\" SET \"TARIK1\" = '1403' WHERE \"NUMFA\" = 4");
  const std::optional<MonthTotals> m = YearPurchases(conn(), "1403");
  ASSERT_TRUE(m);
  // Index 2 is month 03, where 1000 and 2500 make 3500. The other months must hold no value at
  // all, which a caller can tell from a sum of 0.
  for (int i = 0; i < 12; ++i) {
    if (i == 2) EXPECT_EQ((*m)[2], 3500);
    else EXPECT_FALSE((*m)[size_t(i)].has_value()) << i;
  }
  EXPECT_EQ(YearPurchases(conn(), QStringLiteral("۱۴۰۳")), m);
  EXPECT_FALSE(YearPurchases(conn(), "403"));
  EXPECT_FALSE(YearPurchases(conn(), "14o3"));
  EXPECT_FALSE(YearPurchases(conn(), "14031"));
}

// History: by name prefix or by exact code within real dates, with the total count of the
// list as searched (imported lines without a supplier included).
TEST_P(InvoiceBrowserTest, GoodsHistory) {
  // The lines go in before the headers, which would otherwise add a filler line of their own. The
  // second line of invoice 2 has code 123 and a name with the same prefix, so that the name search
  // and the code search give different results.
  line(1, 1, 12, "AMOXI 500", "2.5", "1403/01/10", QStringLiteral("پخش البرز"));
  line(2, 1, 12, "AMOXI 500", "4", "1403/05/10", QStringLiteral(""));
  line(2, 2, 123, "AMOXICLAV", "1", "1403/05/10", QStringLiteral(""));
  line(3, 1, 12, "AMOXI 500", "9", "1404/01/01", QStringLiteral("پخش البرز"));
  header(1, "1403/01/10", "10:00:00", QStringLiteral("پخش البرز"), "y", 10, kNotEdited);
  header(2, "1403/05/10", "10:00:00", "", "x", 40, kNotEdited, QStringLiteral("دريافتي"));
  header(3, "1404/01/01", "10:00:00", QStringLiteral("پخش البرز"), "z", 10, kNotEdited);

  // Small letters find the capitals: amox matches AMOXI 500 twice and AMOXICLAV once in 1403, and
  // 2.5 + 4 + 1 gives 7.5. The 9 of 1404 lies outside the range.
  History h = PurchaseHistory(conn(), {"1403/01/01", "1403/12/29", "amox", std::nullopt});
  ASSERT_TRUE(h.valid);
  ASSERT_EQ(h.lines.size(), 3u);
  EXPECT_EQ(h.lines[0].date, "1403/01/10");
  EXPECT_EQ(h.totalCount.toString(), "7.5");

  h = PurchaseHistory(conn(), {"1403/01/01", "1403/12/29", "", qint64(12)});
  ASSERT_EQ(h.lines.size(), 2u);  // never 123
  EXPECT_EQ(h.totalCount.toString(), "6.5");
  EXPECT_EQ(InvoiceNotes(conn(), h.lines[1].number), QStringLiteral("دريافتي"));

  h = PurchaseHistory(conn(), {QStringLiteral("۱۴۰۳/۰۱/۰۱"), QStringLiteral("۱۴۰۳/۱۲/۲۹"), "amox", std::nullopt});
  ASSERT_TRUE(h.valid) << h.message.toStdString();
  EXPECT_EQ(h.lines.size(), 3u);

  h = PurchaseHistory(conn(), {"1403/01/01", "    /  /  ", "amox", std::nullopt});
  EXPECT_FALSE(h.valid);
  EXPECT_FALSE(h.message.isEmpty());
  EXPECT_TRUE(PurchaseHistory(conn(), {"1403/01/01", "1403/13/01", "", std::nullopt}).lines.empty());
}

// Totals and numbers in numeric order, not as text; equal keys keep the listed order.
TEST(InvoiceSort, ByColumn) {
  // As text the totals would run 15, 1500, 300 and give 10, 100, 9 instead. Two rows share a date,
  // and two share an operator and a supplier, which shows that ties stay as listed. The reference
  // is ordered as text: R-1, R-10, R-9.
  const std::vector<InvoiceRow> listed = {
      {9, 300, "1403/02/01", "11:00:00", "b", "s2", "R-10"},
      {10, 15, "1402/12/29", "09:00:00", "a", "s1", "R-9"},
      {100, 1500, "1403/02/01", "08:00:00", "a", "s1", "R-1"},
  };
  struct Case {
    InvoiceOrder order;
    std::vector<qint64> expected;
  };
  const Case cases[] = {
      {InvoiceOrder::kTotal, {10, 9, 100}},    {InvoiceOrder::kNumber, {9, 10, 100}},
      {InvoiceOrder::kDate, {10, 9, 100}},     {InvoiceOrder::kTime, {100, 10, 9}},
      {InvoiceOrder::kOperator, {10, 100, 9}}, {InvoiceOrder::kSupplier, {10, 100, 9}},
      {InvoiceOrder::kReference, {100, 9, 10}},
  };
  for (const Case& c : cases) {
    std::vector<InvoiceRow> rows = listed;
    SortInvoices(rows, c.order);
    std::vector<qint64> got;
    for (const InvoiceRow& r : rows) got.push_back(r.number);
    EXPECT_EQ(got, c.expected) << int(c.order);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceBrowserTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
