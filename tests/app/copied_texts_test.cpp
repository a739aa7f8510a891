// A text copied from one place into another never meets a narrower place on its way: a
// supplier's name goes from the supplier list into the purchase's and the return's
// supplier field, and from there into the ledger's party.  Each copy's source stops its
// text at no more than its target's width, so nothing is cut and an entry is always found
// by its supplier's name.
#include <gtest/gtest.h>

#include "app/modules.h"
#include "db/column_widths.h"
#include "purchases/core/registration.h"
#include "tests/support/test_db.h"
#include "till/accounts/core/ledger.h"

namespace {

class CopiedTextsTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
};

TEST_P(CopiedTextsTest, EachCopysSourceStopsWithinItsTargetsWidth) {
  const int ledgerParty = db::ColumnWidth(QStringLiteral("HESAAB"), QStringLiteral("NUMEFR"));
  const struct {
    const char* copy;
    int sourceLimit;
    int targetWidth;
  } copies[] = {
      {"the supplier list (FROSHA.FROSHA) -> the purchase's supplier field", accounts::kSupplierNameLength,
       purchases::kMaxSupplierText},
      {"the purchase's supplier field -> the ledger's party (HESAAB.NUMEFR)", purchases::kMaxSupplierText, ledgerParty},
      {"the purchase's supplier field -> the purchase's header (FA2.NUMEFR)", purchases::kMaxSupplierText,
       db::ColumnWidth(QStringLiteral("FA2"), QStringLiteral("NUMEFR"))},
      {"the supplier list (FROSHA.FROSHA) -> the return's supplier field", accounts::kSupplierNameLength,
       purchases::kMaxSupplierText},
      {"the return's supplier field -> the ledger's party (HESAAB.NUMEFR)", purchases::kMaxSupplierText, ledgerParty},
      {"the return's supplier field -> the return's header (BA2.NUMEFR)", purchases::kMaxSupplierText,
       db::ColumnWidth(QStringLiteral("BA2"), QStringLiteral("NUMEFR"))},
      {"the supplier list's name -> its own column (FROSHA.FROSHA)", accounts::kSupplierNameLength,
       db::ColumnWidth(QStringLiteral("FROSHA"), QStringLiteral("FROSHA"))},
  };
  for (const auto& c : copies) {
    ASSERT_GT(c.targetWidth, 0) << c.copy << ": the target's width is known";
    EXPECT_LE(c.sourceLimit, c.targetWidth) << c.copy;
  }
  // No check refuses a name the supplier list keeps: the list takes its column's whole width.
  EXPECT_EQ(accounts::kSupplierNameLength, db::ColumnWidth(QStringLiteral("FROSHA"), QStringLiteral("FROSHA")));
}

INSTANTIATE_TEST_SUITE_P(Backends, CopiedTextsTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
