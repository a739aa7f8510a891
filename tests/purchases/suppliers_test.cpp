// Suppliers added, changed and removed from the supplier list, and a row changed or
// removed on another workstation since it was read.
#include <gtest/gtest.h>

#include "db/connection.h"
#include "tests/purchases/purchase_fixture.h"
#include "till/accounts/core/ledger.h"

namespace {

using accounts::SupplierEdit;

// Drives the supplier calls of the accounts ledger through one connection and checks both the
// result they return and what a new read by code then finds. A supplier is changed or removed by
// passing back the row as it was read, so a test has to read again after a successful change
// before it can edit further. The table must start empty, since one test counts its rows, and the
// suite runs on each backend it is instantiated with.
class SupplierListTest : public purchasetest::PurchaseDb {};

TEST_P(SupplierListTest, AddChangeRemove) {
  qint64 key = 0;
  // The blanks around both values are dropped before storing: " 77 " is found below as "77".
  ASSERT_EQ(accounts::AddSupplier(conn(), " 77 ", QStringLiteral(" پخش سينا "), &key), SupplierEdit::kDone);
  std::optional<accounts::Supplier> s = accounts::SupplierByCode(conn(), "77");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->key, key);
  EXPECT_EQ(s->name, QStringLiteral("پخش سينا"));

  EXPECT_EQ(accounts::ChangeSupplier(conn(), *s, "78", QStringLiteral("پخش سينا نو")), SupplierEdit::kDone);
  EXPECT_FALSE(accounts::SupplierByCode(conn(), "77"));
  ASSERT_TRUE(accounts::SupplierByCode(conn(), "78"));
  EXPECT_EQ(accounts::SupplierByCode(conn(), "78")->name, QStringLiteral("پخش سينا نو"));

  // The row as first read is stale now: neither changed nor removed.
  EXPECT_EQ(accounts::ChangeSupplier(conn(), *s, "79", "X"), SupplierEdit::kChangedElsewhere);
  EXPECT_EQ(accounts::RemoveSupplier(conn(), *s), SupplierEdit::kChangedElsewhere);
  EXPECT_TRUE(accounts::SupplierByCode(conn(), "78"));

  const accounts::Supplier fresh = *accounts::SupplierByCode(conn(), "78");
  EXPECT_EQ(accounts::RemoveSupplier(conn(), fresh), SupplierEdit::kDone);
  EXPECT_FALSE(accounts::SupplierByCode(conn(), "78"));
  // A row already removed gives the same result as one altered since the read; there is no
  // separate "not found" here.
  EXPECT_EQ(accounts::RemoveSupplier(conn(), fresh), SupplierEdit::kChangedElsewhere);
  EXPECT_EQ(accounts::ChangeSupplier(conn(), fresh, "78", "Y"), SupplierEdit::kChangedElsewhere);
}

TEST_P(SupplierListTest, BadValuesWriteNothing) {
  struct Case {
    QString code, name;
    SupplierEdit result;
  };
  // A name of blanks alone counts as empty.
  const Case cases[] = {
      {"1", "", SupplierEdit::kEmptyName},
      {"1", "   ", SupplierEdit::kEmptyName},
      {QString(51, '9'), "N", SupplierEdit::kTooLong},
      {"1", QString(201, QChar(0x0628)), SupplierEdit::kTooLong},
  };
  ASSERT_EQ(accounts::AddSupplier(conn(), "5", "N"), SupplierEdit::kDone);
  // This row stays current through the loop because refused changes write nothing, so each result
  // comes from the bad values and not from a stale read.
  const accounts::Supplier read = *accounts::SupplierByCode(conn(), "5");
  for (const Case& c : cases) {
    // Five characters of each value keep the trace short: the 51 nines show as "99999/N".
    SCOPED_TRACE((c.code.left(5) + "/" + c.name.left(5)).toStdString());
    EXPECT_EQ(accounts::AddSupplier(conn(), c.code, c.name), c.result);
    EXPECT_EQ(accounts::ChangeSupplier(conn(), read, c.code, c.name), c.result);
    EXPECT_FALSE(accounts::SupplierEditMessage(c.result).isEmpty());
  }
  // Only supplier "5" is there: four refused adds left no row.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"FROSHA\"").toLongLong(), 1);
  EXPECT_EQ(accounts::SupplierByCode(conn(), "5")->name, "N");
}

INSTANTIATE_TEST_SUITE_P(Backends, SupplierListTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
