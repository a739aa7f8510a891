// The header row a purchase invoice's print stages: what is always written, what is left
// out when empty, and the total in words up to its limit.
#include <gtest/gtest.h>

#include "printing/amount_words.h"
#include "purchases/core/invoice_edit.h"
#include "purchases/invoice_print.h"

namespace {

using namespace purchases;

const PrintStamp kStamp{QStringLiteral("رضا کريمي"), QStringLiteral("داروخانه نمونه"), "1403/07/08", "reza"};

TEST(InvoicePrintHeader, TheInvoiceBeingEnteredHasAnEmptyNumberAndLeavesEmptyValuesOut) {
  PrintedInvoice p;
  p.date = "1403/07/08";
  p.reference = "R-7";
  p.total = "1200";
  const InvoicePrintHeader h = MakeInvoicePrintHeader(p, kStamp);
  ASSERT_TRUE(h.ok());
  // Always there, empty or not.
  for (const char* c : {"TARIKH", "NBE", "TARIKG", "JAFARS", "username", "SHOMAR"})
    EXPECT_TRUE(h.row.contains(QLatin1String(c))) << c;
  EXPECT_EQ(h.row.value("SHOMAR").toString(), QString());
  EXPECT_EQ(h.row.value("TARIKH").toString(), "1403/07/08");
  EXPECT_EQ(h.row.value("TARIKG").toString(), "1403/07/08");
  EXPECT_EQ(h.row.value("OPRATO").toString(), kStamp.operatorKey);
  EXPECT_EQ(h.row.value("NUMFAM").toString(), "R-7");
  EXPECT_EQ(h.row.value("JAFARS").toString(), printing::AmountInWords(1200, true));
  // Left out when empty.
  for (const char* c : {"SAAT", "NUMEOP", "NUMEFR", "JAMBAH", "TAKHFI", "AVAREZ", "KHDAMA", "TOZIHT"})
    EXPECT_FALSE(h.row.contains(QLatin1String(c))) << c;
}

TEST(InvoicePrintHeader, AStoredInvoicePrintsItsOwnValues) {
  StoredInvoice s;
  s.number = 10007;
  s.date = "1390/01/01";
  s.time = "08:00:00";
  s.operatorName = QStringLiteral("مريم احمدي");
  s.reference = "R-1";
  s.supplier = QStringLiteral("پخش البرز");
  s.goodsSum = 1000;
  s.grandTotal = 1000;
  s.notes = QStringLiteral("يادداشت");
  const InvoicePrintHeader h = MakeInvoicePrintHeader(PrintedFromStored(s), kStamp);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h.row.value("SHOMAR").toString(), "10007");
  EXPECT_EQ(h.row.value("TARIKH").toString(), "1390/01/01");
  EXPECT_EQ(h.row.value("SAAT").toString(), "08:00:00");
  EXPECT_EQ(h.row.value("NUMEOP").toString(), s.operatorName);
  EXPECT_EQ(h.row.value("OPRATO").toString(), kStamp.operatorKey);
  EXPECT_EQ(h.row.value("TARIKG").toString(), "1403/07/08");
  EXPECT_EQ(h.row.value("TAKHFI").toString(), "0");
  EXPECT_EQ(h.row.value("TOZIHT").toString(), s.notes);
}

// The total in words: none for an empty total or one of 10^12 rials or more; a total
// that is not a number prints nothing.
TEST(InvoicePrintHeader, TotalInWords) {
  struct Case {
    const char* total;
    bool printed;
    bool words;
  } cases[] = {
      {"", true, false},
      {"999999999999", true, true},
      {"1000000000000", true, false},
      {"12x", false, false},
  };
  for (const Case& c : cases) {
    PrintedInvoice p;
    p.total = QString::fromLatin1(c.total);
    const InvoicePrintHeader h = MakeInvoicePrintHeader(p, kStamp);
    EXPECT_EQ(h.ok(), c.printed) << c.total;
    if (!c.printed) {
      EXPECT_TRUE(h.row.isEmpty());
      continue;
    }
    const QString words = h.row.value("JAFARS").toString();
    EXPECT_EQ(!words.isEmpty(), c.words) << c.total;
    if (c.words) EXPECT_TRUE(words.contains(QStringLiteral("ريال"))) << c.total;
  }
}

}  // namespace
