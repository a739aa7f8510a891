// The rows a hand-back writes for the dispensing screen.
#include "db/transaction.h"
#include "dispensing/core/service_shares.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/hand_back.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

TEST(SocialSecurityHandBack, CouncilNumberBackFromTheServiceForm) {
  const std::pair<const char*, QString> cases[] = {
      {"0000004567", "4567"},  {"000004567*", QStringLiteral("م-4567")}, {"0000000000", "0000000000"},
      {"04567", "04567"},      {"", ""},                                  {"1234567890", "1234567890"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ss::CouncilNumberFromService(QLatin1String(in)), out) << in;
}

class SocialSecurityHandBackRows : public SocialSecurityDb {
 protected:
  QStringList handedBack(const ss::Owner& o) {
    db::Query q(conn(), "SELECT \"ADRES3\", \"ADRES4\", \"ADRES5\", \"ADRES7\", \"ADRES9\", \"ADRES10\", \"ADRES6\" "
                        "FROM \"PADRES\" WHERE \"OPRUID\" = ? ORDER BY \"ADRES\"");
    q.add(o.userId).exec();
    QStringList out;
    while (q.next())
      out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString(), q.value(5).toString()}
                 .join('|');
    return out;
  }
};

TEST_P(SocialSecurityHandBackRows, ItemsByOwnerWithCountsFromTheResultWindow) {
  for (const ss::Owner& o : {alice, bob})
    ASSERT_TRUE(fetch(o, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode).replaced);
  // The organisation pays nothing for the second line; the first has its subsidy.
  conn().exec("UPDATE \"taminc2\" SET \"TTY\" = 0, \"DRTOTA\" = 1");
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 0 WHERE \"COD5\" = '10038'");
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 175000, \"TTY\" = 1500 WHERE \"COD5\" = '10001'");
  EXPECT_EQ(ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, "R-1"), 4);
  // 98000.5 rounds to the even 98000; the uncovered line is marked "1".
  EXPECT_EQ(handedBack(alice).join(' ').toStdString(), QStringList({"10001|2|125000|0|2|", "10038|1|98000|0|1|", "10075|0|40000|1|3|",
                                            "10112|1|210000|0|1|"}).join(' ').toStdString());
  EXPECT_EQ(ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kResultWindow, "R-1"), 4);
  EXPECT_EQ(handedBack(alice).join(' ').toStdString(), QStringList({"10001|2|125000|0|2|1500", "10038|0|98000|0|1|0", "10075|0|40000|1|3|0",
                                            "10112|1|210000|0|1|0"}).join(' ').toStdString());
  // The other user of the same display name keeps nothing of it.
  EXPECT_TRUE(handedBack(bob).isEmpty());
}

TEST_P(SocialSecurityHandBackRows, RequestIdAndInstructionsOnTheSaleLines) {
  const qint64 a = goods("Acetaminophen", "10001", 130000);
  const qint64 b = goods("Amoxicillin", "10038", 99000);
  saleLine(a, "Acetaminophen", "2", "130000", "-", alice);
  saleLine(a, "Acetaminophen", "1", "130000", "-", alice);
  saleLine(b, "Amoxicillin", "1", "99000", "-", alice);
  saleLine(b, "Amoxicillin", "1", "99000", "-", bob);
  ss::OpenWorkLines(conn(), alice);
  const QString longInstruction = QString(990, QChar(0x0628)) + QStringLiteral(" '); --");
  conn().exec("UPDATE \"taminc2\" SET \"DrugInstruction\" = ? WHERE \"COD5\" = '10001'", {longInstruction});
  conn().exec("UPDATE \"taminc2\" SET \"DrugInstruction\" = 'B' WHERE \"COD5\" = '10038'");
  ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, "SIM-R-9");
  db::Query q(conn(), "SELECT \"DOZ1\", \"FORM1\", \"OPRUID\" FROM \"C\" ORDER BY \"RID\"");
  q.exec();
  QStringList rows;
  while (q.next()) rows << q.value(0).toString() + '|' + q.value(1).toString().left(3) + '|' + q.value(2).toString();
  const QString head = longInstruction.left(3);
  EXPECT_EQ(rows, (QStringList{"SIM-R-9|" + head + "|7", "SIM-R-9||7", "SIM-R-9|B|7", "||8"}));
  EXPECT_EQ(field("SELECT \"FORM1\" FROM \"C\" WHERE \"OPRUID\" = 7 ORDER BY \"RID\"").toString(), longInstruction);
  EXPECT_EQ(field("SELECT \"ADRES8\" FROM \"PADRES\" ORDER BY \"ADRES\"").toString(), longInstruction);
}

TEST_P(SocialSecurityHandBackRows, ALineNameOrGenericCodeWiderThanTheItemsColumnsIsCut) {
  ASSERT_TRUE(fetch(alice, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode).replaced);
  saleLine(goods("Acetaminophen", "10001", 130000), "Acetaminophen", "2", "130000", "-", alice);
  const QString name = QString(300, QChar(0x0628));
  conn().exec("UPDATE \"taminc2\" SET \"NAME1\" = ?, \"COD5\" = '100010000000' WHERE \"COD5\" = '10001'", {name});
  EXPECT_EQ(ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, QString(250, QLatin1Char('R'))), 4);
  db::Query q(conn(), "SELECT \"ADRES2\", \"ADRES3\" FROM \"PADRES\" WHERE \"OPRUID\" = ? ORDER BY \"ADRES\"");
  q.add(alice.userId).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), name.left(200));
  EXPECT_EQ(q.value(1).toString(), "1000100000");
  // A request id as long is noted on the sale lines as wide as the saved copy keeps it.
  EXPECT_EQ(field("SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(),
            QString(200, QLatin1Char('R')));
}

// The shares the dispensing screen reads for a handed-back item: the operator's own row of
// the item's code, as whole rials; a row not priced yet gives empty shares.
TEST_P(SocialSecurityHandBackRows, TheServicesSharesOfAnItemAreTheOperatorsOwnRow) {
  for (const ss::Owner& o : {alice, bob})
    ASSERT_TRUE(fetch(o, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode).replaced);
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 175000, \"SAHMBE\" = 75000, \"SALTOT\" = 250000 "
              "WHERE \"COD5\" = '10001' AND \"OPRUID\" = ?",
              {alice.userId});
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 1, \"SAHMBE\" = 2, \"SALTOT\" = 3 WHERE \"OPRUID\" = ?",
              {bob.userId});
  // The items name their own line.
  EXPECT_EQ(ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, "R-1"), 4);
  dispensing::DbServiceShareLookup lookup(conn(), alice.userId);
  auto itemOf = [&](const char* cod5) {
    dispensing::PrescribedItem item;
    item.origin = "T";
    item.adres3 = cod5;
    item.line = field("SELECT \"LINEKEY\" FROM \"PADRES\" WHERE \"OPRUID\" = ? AND \"ADRES3\" = ?",
                      {alice.userId, cod5})
                    .toLongLong();
    return item;
  };
  const std::optional<dispensing::ServiceShares> s = lookup.socialSecurity(itemOf("10001"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->organisation, "175000");
  EXPECT_EQ(s->insured, "75000");
  EXPECT_EQ(s->approved, "250000");
  const std::optional<dispensing::ServiceShares> unpriced = lookup.socialSecurity(itemOf("10038"));
  ASSERT_TRUE(unpriced);
  EXPECT_EQ(unpriced->organisation, "");
  dispensing::PrescribedItem unknown;
  unknown.adres3 = "99999";
  EXPECT_FALSE(lookup.socialSecurity(unknown));
}

// A registration withdrawn at the insurer (its journal row released by the removal) is
// not handed back until it is registered again; one still open, saved, refused or never
// sent is not withdrawn.
TEST_P(SocialSecurityHandBackRows, OnlyARegistrationWithdrawnAndNotSentSinceCountsAsWithdrawn) {
  namespace journal = eprescription::journal;
  enum class Then { kNothing, kAccepted, kApplied, kRefused, kWithdrawn, kWithdrawnThenSent };
  const struct {
    const char* what;
    Then then;
    bool withdrawn;
  } cases[] = {{"sent", Then::kNothing, false},         {"accepted", Then::kAccepted, false},
               {"saved", Then::kApplied, false},        {"refused", Then::kRefused, false},
               {"withdrawn", Then::kWithdrawn, true},   {"withdrawn, sent again", Then::kWithdrawnThenSent, false}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString head = QStringLiteral("HEAD-%1").arg(++n);
    const QString requestId = QStringLiteral("REQ-%1").arg(n);
    const qint64 row = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kRegistration, head, alice.userId);
    if (c.then == Then::kRefused) journal::Refuse(conn(), row);
    if (c.then != Then::kNothing && c.then != Then::kRefused) journal::Accept(conn(), row, requestId, "{}");
    if (c.then == Then::kApplied || c.then == Then::kWithdrawn || c.then == Then::kWithdrawnThenSent) {
      db::Transaction tx(conn());
      journal::MarkApplied(conn(), row);
      tx.commit();
    }
    if (c.then == Then::kWithdrawn || c.then == Then::kWithdrawnThenSent)
      journal::ReleaseByIdentifier(conn(), ss::kJournalService, ss::journal_op::kRegistration, requestId);
    if (c.then == Then::kWithdrawnThenSent)
      journal::Begin(conn(), ss::kJournalService, ss::journal_op::kRegistration, head, bob.userId);
    EXPECT_EQ(ss::RegistrationWithdrawn(conn(), {head}), c.withdrawn);
    EXPECT_EQ(ss::RegistrationWithdrawn(conn(), {QString(), QStringLiteral(" ") + head}), c.withdrawn);
  }
  EXPECT_FALSE(ss::RegistrationWithdrawn(conn(), {QStringLiteral("NEVER-SENT")}));
  EXPECT_FALSE(ss::RegistrationWithdrawn(conn(), {QString()}));
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityHandBackRows, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
