// Registration with the insurer: the request, the answer written back onto the lines and
// the saved copy.
#include "eprescription/social_security/core/registration.h"

#include <QSet>
#include <atomic>
#include <latch>
#include <thread>

#include "eprescription/social_security/core/barcodes.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/removal_eligibility.h"
#include "eprescription/social_security/core/rules.h"
#include "eprescription/social_security/core/work_lines.h"
#include "tests/eprescription/social_security_fixture.h"

namespace sstest {
namespace {

TEST(SocialSecurityWriteBack, AnswerAmountsAsStored) {
  struct Case {
    const char *franshiz, *isNote, *subsidy, *sum, *count, *price;
    const char* asd;
    qint64 sahmsa, tty, drtota, saltot, sahmbe;
  } cases[] = {
      {"30.0", "10.5", "2464.5", "700.5", "2", "500", "30/0", 10, 2464, 700, 1000, 300},
      {" 30 ", "11.5", "2465.5", "701.5", "2.5", "99.5", "30", 12, 2466, 702, 200, -502},
      {"", "", "", "", "1", "3000000000", "", 0, 0, 0, 3000000000, 3000000000},
      {"0", "-1.5", "2464.51", "5000000000.5", "3", "3000000000", "0", -2, 2465, 5000000000, 9000000000,
       4000000000},
  };
  for (const Case& c : cases) {
    ss::TPostPrescItem a;
    a.Franshiz = c.franshiz;
    a.ItemIsnotePatient = c.isNote;
    a.ItemsubsidyPrice = c.subsidy;
    a.SumIsnotePatient = c.sum;
    a.Withoutfranshiz = " 1200.5 ";
    const std::optional<ss::LineShares> s = ss::SharesFromAnswer(a, c.count, c.price);
    ASSERT_TRUE(s) << c.subsidy;
    EXPECT_EQ(s->asd, QLatin1String(c.asd));
    EXPECT_EQ(s->sahmsa, c.sahmsa) << c.isNote;
    EXPECT_EQ(s->tty, c.tty) << c.subsidy;
    EXPECT_EQ(s->drtota, c.drtota) << c.sum;
    EXPECT_EQ(s->saltot, c.saltot) << c.count << " x " << c.price;
    EXPECT_EQ(s->sahmbe, c.sahmbe);
    EXPECT_EQ(s->antgal, "1200.5");
  }
  ss::TPostPrescItem bad;
  bad.SumIsnotePatient = "12,5";
  EXPECT_FALSE(ss::SharesFromAnswer(bad, "1", "1"));
  EXPECT_FALSE(ss::ServiceWholeEven("99999999999999999999"));
}

class SocialSecurityRegistration : public SocialSecurityDb {
 protected:
  void SetUp() override {
    SocialSecurityDb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const ss::Owner& o : {alice, bob}) {
      const ss::FetchResult f = fetch(o, ss::DemoPatients()[0].nationalCode, ss::DemoPatients()[0].trackingCode);
      ASSERT_TRUE(f.replaced);
    }
  }
  void TearDown() override {
    ss::SetAfterRegistrationSavedHookForTesting({});
    SocialSecurityDb::TearDown();
  }
  QString column(const char* col, const QString& cod5, int nth = 0) {
    db::Query q(conn(), QStringLiteral("SELECT \"%1\" FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"COD5\" = ? "
                                       "ORDER BY \"PRIMAR\"").arg(QLatin1String(col)));
    q.add(alice.userId).add(cod5).exec();
    for (int i = 0; i <= nth; ++i)
      if (!q.next()) return QStringLiteral("<none>");
    return q.value(0).toString();
  }
  void barcode(const ss::Owner& o, const QString& code) {
    ASSERT_TRUE(ss::InquireBarcode(conn(), sim, token(), {}, o, {1, "10038"}, kHead, code, "1").status.ok());
  }
  int count(const QString& sql, const QVariantList& v = {}) { return field(sql, v).toInt(); }
  // The owner's lines' columns written from an answer, one text per line in key order.
  std::string shares(const ss::Owner& o) {
    db::Query q(conn(), QStringLiteral("SELECT \"COD5\", \"ASD\", \"SAHMSA\", \"TTY\", \"ANTGAL\", \"DRTOTA\", "
                                       "\"SAHMBE\", \"SALTOT\" FROM \"taminc2\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(o.userId).exec();
    QStringList out;
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < 8; ++i) l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
      out << l.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
  }
  ss::SavedRegistration saved(const QString& requestId) {
    ss::SavedRegistration s;
    s.headId = kHead;
    s.requestId = requestId;
    s.nationalCode = ss::DemoPatients()[0].nationalCode;
    s.patientAmount = "45.25";
    s.phaRequestPrice = "1000";
    s.log = "RequestId:" + requestId;
    return s;
  }
  const QString kHead = QStringLiteral("SIM-1001");
};

TEST_P(SocialSecurityRegistration, ALineNeedingTheOneTimeCodeStopsTheRequest) {
  // The demonstration's fourth drug needs the patient's code.
  ss::PostRequest r = ss::BuildPostRequest(conn(), alice, " SIM-1001 ", QString());
  EXPECT_EQ(r.refusal, ss::kOtpNeeded);
  r = ss::BuildPostRequest(conn(), alice, " SIM-1001 ", "1234");
  EXPECT_TRUE(r.refusal.isEmpty());
  EXPECT_EQ(r.in.HeadEprscId, kHead);
  EXPECT_EQ(r.in.OtpCode, "1234");
  EXPECT_EQ(ss::BuildPostRequest(conn(), alice, kHead, QStringLiteral("۱۲۳۴")).in.OtpCode, "1234");
  // Lines but no prescription fetched: nothing to register them under, nothing sent.
  for (const QString& none : {QString(), QStringLiteral("  ")})
    EXPECT_EQ(ss::BuildPostRequest(conn(), alice, none, "1234").refusal, ss::kNoHeadToRegister);
  // Ascorbic acid is not covered and goes with count 0: not sent.
  ASSERT_EQ(r.in.Items.Count, 3);
  EXPECT_EQ(r.in.Items[1].DrugCode, "10038");
  EXPECT_EQ(r.in.Items[1].MaxDrugPrice, "98000.5");
  EXPECT_EQ(r.in.Items[0].RequestedCount, "2");
  // With the line needing the code at count 0 the code is not asked for.
  conn().exec("UPDATE \"taminc2\" SET \"RequestedCount\" = 0 WHERE \"COD5\" = '10112'");
  EXPECT_TRUE(ss::BuildPostRequest(conn(), alice, kHead, QString()).refusal.isEmpty());
  conn().exec("UPDATE \"taminc2\" SET \"RequestedCount\" = 0");
  EXPECT_TRUE(ss::BuildPostRequest(conn(), alice, kHead, QString()).empty);
}

TEST_P(SocialSecurityRegistration, EachAnswerLineUpdatesItsOwnLine) {
  // A second line of the first drug, and an answer line for a drug not on the list.
  conn().exec("UPDATE \"taminc2\" SET \"COD5\" = '10001' WHERE \"COD5\" = '10038' AND \"OPRUID\" = ?", {alice.userId});
  ss::TPostPrescOut out;
  auto line = [&](const char* code, const char* sum) {
    ss::TPostPrescItem i;
    i.DrugCode = code;
    i.SumIsnotePatient = sum;
    i.Franshiz = "30.0";
    out.Items.append(i);
  };
  line("10001", "100");
  line("10001", "200.5");
  line("99999", "300");
  const ss::WriteBack wb = ss::WriteBackAnswer(conn(), alice, out);
  ASSERT_EQ(wb.lines.size(), 3u);
  EXPECT_TRUE(wb.lines[0].updated);
  EXPECT_TRUE(wb.lines[1].updated);
  EXPECT_FALSE(wb.lines[2].updated);
  EXPECT_EQ(wb.lines[0].instruction, QStringLiteral("هر 8 ساعت يک عدد"));
  EXPECT_EQ(column("DRTOTA", "10001", 0).toDouble(), 100);
  EXPECT_EQ(column("DRTOTA", "10001", 1).toDouble(), 200);
  EXPECT_EQ(column("ASD", "10001", 1), "30/0");
  // 1 × 98000.5 rounds to 98000 (half to even).
  EXPECT_EQ(column("SALTOT", "10001", 1).toDouble(), 98000);
  EXPECT_EQ(column("SAHMBE", "10001", 1).toLongLong(), 98000 - 200);
  // Nobody else's lines move.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"DRTOTA\" IS NOT NULL", {bob.userId}), 0);
}

TEST_P(SocialSecurityRegistration, TheSaveKeepsExactlyTheCodesSent) {
  barcode(alice, QStringLiteral("AAAAAAAAAA0000000001"));
  barcode(bob, QStringLiteral("BBBBBBBBBB0000000002"));
  const ss::PostRequest r = ss::BuildPostRequest(conn(), alice, kHead, "1234");
  ASSERT_EQ(r.in.Barcodes.Count, 1);
  EXPECT_EQ(r.in.Barcodes[0], "AAAAAAAAAA0000000001");
  ASSERT_EQ(ss::SaveRegistration(conn(), alice, {}, saved("R-1"), r.barcodeRows), ss::SaveOutcome::kSaved);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\""), 1);
  EXPECT_EQ(field("SELECT \"SATOTM\" FROM \"taminc2save\"").toDouble(), 45.25);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminbarcodsave1\""), 1);
  EXPECT_EQ(field("SELECT \"Identifier\" FROM \"taminbarcodsave1\"").toString(), "AAAAAAAAAA0000000001");
  EXPECT_EQ(field("SELECT \"b1\" FROM \"taminbarcodsave1\"").toLongLong(), 1);
  EXPECT_EQ(rows("taminbarcod", alice), 0);
  EXPECT_EQ(rows("taminbarcod", bob), 1);
}

TEST_P(SocialSecurityRegistration, AFailedSaveChangesNothingAndMayBeRepeated) {
  barcode(alice, QStringLiteral("AAAAAAAAAA0000000001"));
  const ss::PostRequest r = ss::BuildPostRequest(conn(), alice, kHead, "1234");
  ss::TPostPrescOut out;
  eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, kHead);
  ASSERT_TRUE(sim.PostPresc(r.in, token(), {}, out).ok());
  const std::string before = shares(alice);
  ss::SetAfterRegistrationSavedHookForTesting([](db::Connection&) { throw db::DbError("injected"); });
  EXPECT_THROW(ss::SaveRegistration(conn(), alice, out, saved(out.RequestId), r.barcodeRows), db::DbError);
  EXPECT_EQ(shares(alice), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\""), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminbarcodsave1\""), 0);
  EXPECT_EQ(rows("taminbarcod", alice), 1);
  ss::SetAfterRegistrationSavedHookForTesting({});
  EXPECT_EQ(ss::SaveRegistration(conn(), alice, out, saved(out.RequestId), r.barcodeRows), ss::SaveOutcome::kSaved);
  const std::string after = shares(alice);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2\" WHERE \"OPRUID\" = ? AND \"DRTOTA\" IS NOT NULL", {alice.userId}),
            r.in.Items.Count);
  // The same shares as the answer written straight onto the same lines of another operator.
  ss::WriteBackAnswer(conn(), bob, out);
  EXPECT_EQ(shares(bob), after);
  // Once saved, a repeat writes nothing.
  EXPECT_EQ(ss::SaveRegistration(conn(), alice, out, saved(out.RequestId), r.barcodeRows),
            ss::SaveOutcome::kRequestIdSaved);
  EXPECT_EQ(shares(alice), after);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\""), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminbarcodsave1\""), 1);
}

TEST_P(SocialSecurityRegistration, AHeadIdLongerThanItsColumnsNeitherFailsACodeNorTheSavedCopy) {
  // Wider than the recorded codes' column (100) and the saved copy's (200).
  const QString head = QStringLiteral("H-") + QString(248, QLatin1Char('7'));
  ASSERT_TRUE(ss::InquireBarcode(conn(), sim, token(), {}, alice, {1, "10038"}, head,
                                 QStringLiteral("AAAAAAAAAA0000000001"), "1")
                  .status.ok());
  EXPECT_EQ(sim.lastInquiry.HeadEprscId, head);
  const ss::PostRequest r = ss::BuildPostRequest(conn(), alice, head, "1234");
  EXPECT_EQ(r.in.HeadEprscId, head);  // the service gets it whole
  ASSERT_EQ(r.in.Barcodes.Count, 1);
  ss::SavedRegistration s = saved(QStringLiteral("R-") + QString(240, QLatin1Char('9')));
  s.headId = head;
  s.councilNumber = QString(60, QLatin1Char('1'));
  ASSERT_EQ(ss::SaveRegistration(conn(), alice, {}, s, r.barcodeRows), ss::SaveOutcome::kSaved);
  const QString stored = field("SELECT \"EHeadEprscId\" FROM \"taminc2save\"").toString();
  EXPECT_EQ(stored, head.left(200));
  // The saved codes still belong to their prescription in the saved list.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminbarcodsave1\" WHERE \"HeadEprscId\" = ?", {stored}), 1);
  // The saved copy of a request id as long is found and removed by it.
  const ss::RemovalResult removed = ss::DeleteSavedCopy(conn(), s.requestId);
  EXPECT_TRUE(removed.savedCopyError.isEmpty()) << removed.savedCopyError.toStdString();
  EXPECT_TRUE(removed.deleted);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\""), 0);
}

TEST_P(SocialSecurityRegistration, ALongInstructionIsKept) {
  const QString longText(1000, QChar(0x0628));
  db::InsertRow(conn(), "PADRES", {{"ADRES8", longText}, {"ADRES6", alice.name}, {"OPRUID", alice.userId}});
  EXPECT_EQ(field("SELECT \"ADRES8\" FROM \"PADRES\"").toString(), longText);
}

// Two counters saving the same registration (one request id) at once, each with its own
// journal row: one saved copy, marked with its counter; the other counter's save writes
// nothing, says so, and its journal row is released so that nothing offers it again.
TEST_P(SocialSecurityRegistration, TwoCountersSavingOneRequestIdAtOnceSaveItOnce) {
  namespace journal = eprescription::journal;
  ss::TPostPrescOut out;
  ss::TPostPrescItem item;
  item.DrugCode = "10001";
  item.SumIsnotePatient = "100";
  out.Items.append(item);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    out.RequestId = QStringLiteral("R-RACE-%1").arg(round);
    struct Counter {
      ss::Owner owner;
      qint64 entry = -1;
      ss::SaveOutcome outcome = ss::SaveOutcome::kNotWaiting;
      std::string linesBefore;
    };
    Counter counters[] = {{alice}, {bob}};
    for (Counter& c : counters) {
      ss::AcceptedRegistration a{out, saved(out.RequestId), {}, -1};
      c.entry = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kRegistration,
                               QStringLiteral("%1/%2/%3").arg(kHead).arg(c.owner.userId).arg(round), c.owner.userId);
      journal::Accept(conn(), c.entry, out.RequestId, ss::RegistrationJournalText(a));
      c.linesBefore = shares(c.owner);
    }
    std::latch start(2);
    std::vector<std::thread> threads;
    for (Counter& c : counters)
      threads.emplace_back([&, counter = &c] {
        auto cn = testdb_->connect();
        const ss::SavedRegistration s = saved(out.RequestId);
        start.arrive_and_wait();
        try {
          counter->outcome = ss::SaveRegistration(*cn, counter->owner, out, s, {}, counter->entry);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    for (auto& t : threads) t.join();
    ASSERT_NE(counters[0].outcome, counters[1].outcome);
    for (const Counter& c : counters) {
      const std::optional<journal::Entry> e = journal::Find(conn(), c.entry);
      ASSERT_TRUE(e);
      if (c.outcome == ss::SaveOutcome::kSaved) {
        EXPECT_EQ(e->state, journal::State::kApplied);
        EXPECT_EQ(field("SELECT \"OPRUID\" FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {out.RequestId})
                      .toLongLong(),
                  c.owner.userId);
      } else {
        EXPECT_EQ(c.outcome, ss::SaveOutcome::kRequestIdSaved);
        EXPECT_EQ(e->state, journal::State::kReleased);
        EXPECT_EQ(shares(c.owner), c.linesBefore);
        EXPECT_FALSE(ss::WaitingRegistration(conn(), c.owner));
      }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {out.RequestId}), 1);
  }
}

// A database saved before one copy per request id held: a request id saved twice is kept
// and reported, never dropped; a withdrawal by one of the two counters takes its own copy,
// and then the key stands.  Saves without a request id are not keyed.
TEST_P(SocialSecurityRegistration, ARequestIdSavedTwiceBeforeIsKeptUntilAWithdrawalSettlesIt) {
  ss::TPostPrescOut out;
  eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, kHead);
  ASSERT_TRUE(sim.PostPresc(ss::BuildPostRequest(conn(), alice, kHead, "1234").in, token(), {}, out).ok());
  conn().exec("DROP INDEX \"taminc2save_one_request\"");
  for (const ss::Owner& o : {bob, alice})
    db::InsertRow(conn(), "taminc2save", {{"E_RequestId", out.RequestId}, {"EHeadEprscId", kHead}, {"OPRUID", o.userId}});
  const QString ofId = QStringLiteral("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"E_RequestId\" = ?");
  EXPECT_EQ(ss::KeepOneSavedRowPerRequestId(conn()), QStringList{out.RequestId});
  EXPECT_EQ(count(ofId, {out.RequestId}), 2);
  // Still one registration: a save of it writes nothing.
  EXPECT_EQ(ss::SaveRegistration(conn(), alice, out, saved(out.RequestId), {}), ss::SaveOutcome::kRequestIdSaved);
  EXPECT_EQ(count(ofId, {out.RequestId}), 2);

  const ss::RemovalResult r = ss::RemoveRegistration(conn(), sim, token(), {}, out.RequestId, std::nullopt, alice);
  ASSERT_TRUE(r.status.ok());
  EXPECT_TRUE(r.deleted);
  EXPECT_EQ(field("SELECT \"OPRUID\" FROM \"taminc2save\" WHERE \"E_RequestId\" = ?", {out.RequestId}).toLongLong(),
            bob.userId);
  EXPECT_TRUE(ss::KeepOneSavedRowPerRequestId(conn()).isEmpty());
  EXPECT_THROW(db::InsertRow(conn(), "taminc2save", {{"E_RequestId", out.RequestId}}), db::DbError);
  for (int i = 0; i < 2; ++i) db::InsertRow(conn(), "taminc2save", {{"E_RequestId", QString()}, {"OPRUID", alice.userId}});
  EXPECT_EQ(count(ofId, {out.RequestId}), 1);
}

// Two workstations' simulators on one database never give one request id twice (nor one
// temporary code, pack-code identifier or paper head): their numbers come from the
// database's counter.
TEST_P(SocialSecurityRegistration, TwoWorkstationsSimulatorsGiveEveryNumberOnce) {
  auto other = testdb_->connect();
  ss::Simulator a(&conn()), b(other.get());
  QStringList given;
  for (ss::Simulator* sim : {&a, &b, &a, &b}) {
    ss::AccessToken t;
    ASSERT_TRUE(t.fetch(*sim, ss::ReadCredentials(conn()), {}).isEmpty());
    ss::TPostPrescIN in;
    in.HeadEprscId = kHead;
    ss::TPostPrescOut out;
    eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, kHead);
    ASSERT_TRUE(sim->PostPresc(in, t.token(), {}, out).ok());
    ASSERT_TRUE(out.RequestId.startsWith(QLatin1String("SIM-R-")));
    given << out.RequestId.section(QLatin1Char('-'), -1);
    sim->warnNextPost(QStringLiteral("w"));
    ss::TPostPrescOut held;
    eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, kHead);
    EXPECT_FALSE(sim->PostPresc(in, t.token(), {}, held).ok());
    given << held.TemporarySubmittingCode.section(QLatin1Char('-'), -1);
  }
  EXPECT_EQ(QSet<QString>(given.begin(), given.end()).size(), given.size()) << given.join(' ').toStdString();
}

// The prescription's total the insurer answers is the sum of the totals its lines' shares
// are taken from: a unit price with a half ("98000.5") is rounded once, as the pharmacy
// rounds it, so that the total shown (558,000) is the shares' (not 558,001).
TEST_P(SocialSecurityRegistration, TheTotalIsTheSumOfTheLinesSharesWithAHalfPriceRoundedOnce) {
  ss::PostRequest r = ss::BuildPostRequest(conn(), alice, kHead, "1234");
  ASSERT_TRUE(r.refusal.isEmpty());
  ASSERT_EQ(r.in.Items[1].MaxDrugPrice, "98000.5");
  ss::AccessToken t;
  ASSERT_TRUE(t.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  eprescription::journal::GrantPassForTesting(ss::kJournalService, ss::journal_op::kRegistration, kHead);
  ss::TPostPrescOut out;
  ASSERT_TRUE(sim.PostPresc(r.in, t.token(), {}, out).ok());
  ss::WriteBackAnswer(conn(), alice, out);
  const ss::Totals totals = ss::LineTotals(conn(), alice);
  EXPECT_EQ(out.PhaRequestPrice, QStringLiteral("558000"));
  EXPECT_EQ(totals.total, 558000);
  EXPECT_EQ(totals.organisation + totals.insured, totals.total) << "the shares make the total";
  EXPECT_EQ(ss::ServiceWhole(out.PhaRequestPrice), totals.total) << "the insurer's total is the lines'";
}

// A request id the insurer gave for one head that is saved for another is never taken as
// this head's registration: nothing is written, the journal keeps the registration
// waiting, and the screen says which head holds the number.
TEST_P(SocialSecurityRegistration, ARequestIdSavedForAnotherHeadIsRefusedNotTaken) {
  namespace journal = eprescription::journal;
  ss::TPostPrescOut out;
  ss::TPostPrescItem item;
  item.DrugCode = "10001";
  item.SumIsnotePatient = "100";
  out.Items.append(item);
  out.RequestId = QStringLiteral("SIM-R-2");
  ss::SavedRegistration other = saved(out.RequestId);
  other.headId = QStringLiteral("SIM-2002");
  ASSERT_EQ(ss::SaveRegistration(conn(), bob, out, other, {}), ss::SaveOutcome::kSaved);
  const std::string before = shares(alice);
  const qint64 entry = journal::Begin(conn(), ss::kJournalService, ss::journal_op::kRegistration, kHead, alice.userId);
  const ss::AcceptedRegistration a{out, saved(out.RequestId), {}, entry};
  journal::Accept(conn(), entry, out.RequestId, ss::RegistrationJournalText(a));
  EXPECT_EQ(ss::SaveRegistration(conn(), alice, out, saved(out.RequestId), {}, entry),
            ss::SaveOutcome::kRequestIdOfAnotherHead);
  EXPECT_EQ(shares(alice), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"taminc2save\" WHERE \"EHeadEprscId\" = ?", {kHead}), 0);
  EXPECT_EQ(journal::Find(conn(), entry)->state, journal::State::kAccepted);
  EXPECT_EQ(ss::SavedHeadOf(conn(), out.RequestId), QStringLiteral("SIM-2002"));
  // The same head saved under it is the same registration, as before.
  ss::SavedRegistration same = saved(out.RequestId);
  same.headId = QStringLiteral("SIM-2002");
  EXPECT_EQ(ss::SaveRegistration(conn(), alice, out, same, {}), ss::SaveOutcome::kRequestIdSaved);
}

INSTANTIATE_TEST_SUITE_P(Backends, SocialSecurityRegistration, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace sstest
