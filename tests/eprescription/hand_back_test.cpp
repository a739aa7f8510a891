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

// Before a registration the top strip hands the lines back as they stand, and the shares a
// refused answer left on them are not the insurer's: nothing prices an item by them, and the
// result window hands nothing back.  Registered, the result window hands back what the
// insurer registered: each line's count (0 where the organisation pays nothing) and subsidy
// from the registration the journal keeps, its request id on the sale lines.
TEST_P(SocialSecurityHandBackRows, TheResultWindowHandsBackWhatTheInsurerRegistered) {
  ss::FetchResult fetched;
  for (const ss::Owner& o : {alice, bob}) {
    fetched = fetch(o, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode);
    ASSERT_TRUE(fetched.replaced);
  }
  const QString head = fetched.head.HeadEprscId;
  // The organisation pays nothing for the second line; the first has its subsidy: the
  // figures of an answer that registered nothing.
  conn().exec("UPDATE \"taminc2\" SET \"TTY\" = 0, \"DRTOTA\" = 1");
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 0 WHERE \"COD5\" = '10038'");
  conn().exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 175000, \"TTY\" = 1500 WHERE \"COD5\" = '10001'");
  const ss::HandBackResult top = ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, head, "R-1");
  EXPECT_EQ(top.items, 4);
  EXPECT_FALSE(top.registered);
  EXPECT_EQ(top.requestId, "R-1");
  // 98000.5 rounds to the even 98000; the uncovered line is marked "1".
  EXPECT_EQ(handedBack(alice), QStringList({"10001|2|125000|0|2|", "10038|1|98000|0|1|", "10075|0|40000|1|3|",
                                            "10112|1|210000|0|1|"}));
  dispensing::DbServiceShareLookup lookup(conn(), alice.userId);
  dispensing::PrescribedItem item;
  item.origin = "T";
  item.adres3 = "10001";
  EXPECT_FALSE(lookup.socialSecurity(item));
  const ss::HandBackResult refused = ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kResultWindow, head, "R-1");
  EXPECT_EQ(refused.refusal, ss::kNotRegisteredNotHandedBack);
  EXPECT_EQ(refused.items, 0);
  EXPECT_EQ(handedBack(alice).size(), 4);

  const ss::TPostPrescOut out = registerLines(alice, head);
  // After a restart the screen holds no request id: the journal's registration gives it.
  const ss::HandBackResult r = ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kResultWindow, head, QString());
  ASSERT_TRUE(r.refusal.isEmpty()) << r.refusal.toStdString();
  EXPECT_TRUE(r.registered);
  EXPECT_EQ(r.requestId, out.RequestId);
  EXPECT_EQ(r.registrationDate, out.Regdate);
  QStringList expected;
  qint64 organisation = 0;
  for (const char* code : {"10001", "10038", "10075", "10112"}) {
    const ss::TPostPrescItem* registered = nullptr;
    for (int i = 0; i < out.Items.readable(); ++i)
      if (out.Items[i].DrugCode == QLatin1String(code)) registered = &out.Items[i];
    const QString row = handedBack(alice).filter(QLatin1String(code) + QLatin1Char('|')).value(0);
    if (!registered) {
      EXPECT_EQ(row.section('|', 1, 1), "0") << code;  // not registered: nothing to deliver
      continue;
    }
    const qint64 share = ss::ServiceWholeEven(registered->SumIsnotePatient).value_or(-1);
    organisation += share;
    EXPECT_EQ(row.section('|', 1, 1),
              share == 0 ? QString("0") : QString::number(*ss::ServiceWholeEven(registered->RequestedCount)))
        << code;
    EXPECT_EQ(row.section('|', 5, 5), QString::number(*ss::ServiceWholeEven(registered->ItemsubsidyPrice))) << code;
  }
  EXPECT_EQ(r.organisationShare, organisation);
  EXPECT_GT(organisation, 0);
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
  ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, QString(), "SIM-R-9");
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
  EXPECT_EQ(ss::WriteHandBack(conn(), alice, ss::HandBackFrom::kTopStrip, QString(), QString(250, QLatin1Char('R'))).items, 4);
  db::Query q(conn(), "SELECT \"ADRES2\", \"ADRES3\" FROM \"PADRES\" WHERE \"OPRUID\" = ? ORDER BY \"ADRES\"");
  q.add(alice.userId).exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toString(), name.left(200));
  EXPECT_EQ(q.value(1).toString(), "1000100000");
  // A request id as long is noted on the sale lines as wide as the saved copy keeps it.
  EXPECT_EQ(field("SELECT \"DOZ1\" FROM \"C\" WHERE \"OPRUID\" = ?", {alice.userId}).toString(),
            QString(200, QLatin1Char('R')));
}

// The shares the dispensing screen reads for a handed-back item are those the insurer
// registered, as the journal keeps them, also after a restart: a new connection, the head
// fetched again (its lines carry no shares), handed back from the top strip with no request
// id on the screen.  Never the lines' own figures, never another user's.
TEST_P(SocialSecurityHandBackRows, TheSharesOfAnItemAreThoseTheInsurerRegisteredAlsoAfterARestart) {
  const ss::FetchResult fetched = fetch(alice, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode);
  ASSERT_TRUE(fetched.replaced);
  const QString head = fetched.head.HeadEprscId;
  const ss::TPostPrescOut out = registerLines(alice, head);

  auto restarted = testdb_->connect();
  ASSERT_TRUE(fetch(alice, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode, restarted.get())
                  .replaced);
  ASSERT_EQ(field("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"DRTOTA\" IS NOT NULL",
                  {alice.userId})
                .toInt(),
            0);
  // Figures a later refused answer would leave on the lines are not taken either.
  restarted->exec("UPDATE \"taminc2\" SET \"DRTOTA\" = 1, \"SAHMBE\" = 2, \"SALTOT\" = 3");
  const ss::HandBackResult r = ss::WriteHandBack(*restarted, alice, ss::HandBackFrom::kTopStrip, head, QString());
  ASSERT_TRUE(r.registered);
  EXPECT_EQ(r.requestId, out.RequestId);
  dispensing::DbServiceShareLookup lookup(*restarted, alice.userId);
  int priced = 0;
  struct Item {
    QString code, price;
    qint64 line;
  };
  std::vector<Item> padres;
  {
    db::Query q(*restarted, "SELECT \"ADRES3\", \"LINEKEY\", \"ADRES5\" FROM \"PADRES\" WHERE \"OPRUID\" = ? "
                            "ORDER BY \"ADRES\"");
    q.add(alice.userId).exec();
    while (q.next()) padres.push_back({q.value(0).toString(), q.value(2).toString(), q.value(1).toLongLong()});
  }
  ASSERT_EQ(padres.size(), 4u);
  for (const Item& handed : padres) {
    dispensing::PrescribedItem item;
    item.origin = "T";
    item.adres3 = handed.code;
    item.line = handed.line;
    SCOPED_TRACE(item.adres3.toStdString());
    const ss::TPostPrescItem* registered = nullptr;
    for (int i = 0; i < out.Items.readable(); ++i)
      if (out.Items[i].DrugCode == item.adres3) registered = &out.Items[i];
    const std::optional<dispensing::ServiceShares> s = lookup.socialSecurity(item);
    ASSERT_EQ(s.has_value(), registered != nullptr);
    if (!s) continue;
    const std::optional<ss::LineShares> want =
        ss::SharesFromAnswer(*registered, registered->RequestedCount, handed.price);
    ASSERT_TRUE(want);
    EXPECT_EQ(s->organisation, QString::number(want->drtota));
    EXPECT_EQ(s->insured, QString::number(want->sahmbe));
    EXPECT_EQ(s->approved, QString::number(want->saltot));
    ++priced;
  }
  EXPECT_EQ(priced, out.Items.readable());
  dispensing::PrescribedItem unknown;
  unknown.origin = "T";
  unknown.adres3 = "99999";
  EXPECT_FALSE(lookup.socialSecurity(unknown));
  dispensing::PrescribedItem health;
  health.origin = "K";
  health.adres3 = "10001";
  EXPECT_FALSE(lookup.healthInsurer(health));  // the last hand-back was social security's
  EXPECT_FALSE(dispensing::DbServiceShareLookup(*restarted, bob.userId).socialSecurity(unknown));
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
