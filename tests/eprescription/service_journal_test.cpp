// The journal of outside calls as a claim on each request: one row at a time holds a
// request, from any workstation; a second Begin is refused with the holder named.
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <latch>
#include <optional>
#include <thread>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "db/schema.h"
#include "db/transaction.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/insurer/core/delivery.h"
#include "eprescription/insurer/core/journal_call.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"

namespace {

namespace journal = eprescription::journal;

// The workstation the journal names, as each program reads it from its environment.
class Workstation {
 public:
  explicit Workstation(const QString& name) : old_(qgetenv("PHARMACY_WORKSTATION")), had_(qEnvironmentVariableIsSet("PHARMACY_WORKSTATION")) {
    qputenv("PHARMACY_WORKSTATION", name.toUtf8());
  }
  ~Workstation() {
    if (had_)
      qputenv("PHARMACY_WORKSTATION", old_);
    else
      qunsetenv("PHARMACY_WORKSTATION");
  }
  static void set(const QString& name) { qputenv("PHARMACY_WORKSTATION", name.toUtf8()); }

 private:
  QByteArray old_;
  bool had_;
};

class JournalClaim : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), journal::JournalMigrations()});
  }
  void TearDown() override { journal::SetBeginHookForTesting({}); }
  int rows(const char* sql, const QVariantList& args = {}) { return conn().scalar(QLatin1String(sql), args).toInt(); }
};

// The row holding a request, left in each state, and a second workstation's Begin: refused
// while the state holds the claim (an applied row only for the operations whose applied
// write stands at the other side), taken over otherwise.
TEST_P(JournalClaim, ASecondBeginIsRefusedWhileTheFirstRowHoldsTheRequest) {
  enum class Leave { kSent, kAccepted, kApplied, kRefused, kDropped, kReleased, kReleasedAfterApplied, kRemovedAfterApplied };
  struct Case {
    const char* name;
    Leave leave;
    const char* service;
    const char* operation;
    bool refused;
  } cases[] = {
      {"sent", Leave::kSent, "health_insurer", "pack_code", true},
      {"accepted", Leave::kAccepted, "social_security", "registration", true},
      {"applied report", Leave::kApplied, "hix", "report", true},
      {"applied save", Leave::kApplied, "healthrecord", "save", true},
      {"applied confirmation", Leave::kApplied, "health_insurer", "confirmation", true},
      {"applied paper confirmation", Leave::kApplied, "health_insurer", "paper_confirmation", true},
      {"applied registration", Leave::kApplied, "social_security", "registration", true},
      {"registration removed at the insurer", Leave::kRemovedAfterApplied, "social_security", "registration", false},
      {"applied delivery", Leave::kApplied, "health_insurer", "delivery", false},
      {"refused", Leave::kRefused, "hix", "report", false},
      {"dropped", Leave::kDropped, "healthrecord", "save", false},
      {"released", Leave::kReleased, "social_security", "registration", false},
      {"withdrawn after applied", Leave::kReleasedAfterApplied, "health_insurer", "confirmation", false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString key = QStringLiteral("K%1").arg(++n);
    qint64 first = -1;
    {
      Workstation a(testsupport::kLongWorkstation);
      first = journal::Begin(conn(), c.service, c.operation, key, 7);
    }
    switch (c.leave) {
      case Leave::kSent: break;
      case Leave::kAccepted: journal::Accept(conn(), first, key, "{}"); break;
      case Leave::kApplied:
      case Leave::kReleasedAfterApplied:
      case Leave::kRemovedAfterApplied: {
        journal::Accept(conn(), first, key, "{}");
        db::Transaction tx(conn());
        ASSERT_TRUE(journal::MarkApplied(conn(), first));
        tx.commit();
        if (c.leave == Leave::kReleasedAfterApplied) journal::MarkReleased(conn(), first);
        // A removal at the insurer releases the registration by its request id.
        if (c.leave == Leave::kRemovedAfterApplied) journal::ReleaseByIdentifier(conn(), c.service, c.operation, key);
        break;
      }
      case Leave::kRefused: journal::Refuse(conn(), first); break;
      case Leave::kDropped: {
        // Set aside where it was sent (after a restart): another workstation may not while
        // the call may still be waiting.
        Workstation a(testsupport::kLongWorkstation);
        ASSERT_TRUE(journal::Drop(conn(), first));
        break;
      }
      case Leave::kReleased:
        journal::Accept(conn(), first, key, "{}");
        journal::ReleaseByIdentifier(conn(), c.service, c.operation, key);
        break;
    }
    const std::optional<journal::Entry> held = journal::Find(conn(), first);
    ASSERT_TRUE(held);
    Workstation b(testsupport::kLongSecondWorkstation);
    auto other = testdb_->connect();
    std::optional<qint64> second;
    std::optional<journal::Entry> holder;
    try {
      second = journal::Begin(*other, c.service, c.operation, key, 8);
    } catch (const journal::Claimed& e) {
      holder = e.holder();
      // Said in Persian with the workstation and the Solar Hijri sending time.
      EXPECT_TRUE(e.message().contains(testsupport::kLongWorkstation)) << e.message().toStdString();
      EXPECT_TRUE(e.message().contains(journal::SentAtShown(held->sentAt))) << e.message().toStdString();
      EXPECT_TRUE(journal::SentAtShown(held->sentAt).startsWith(QStringLiteral("14")));
    }
    EXPECT_EQ(holder.has_value(), c.refused);
    EXPECT_EQ(second.has_value(), !c.refused);
    if (holder) {
      EXPECT_EQ(holder->id, first);
      EXPECT_EQ(holder->workstation, testsupport::kLongWorkstation);
      // Nothing of the refused Begin is left.
      EXPECT_EQ(rows("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\" WHERE \"REQUEST_KEY\" = ?", {key}), 1);
      EXPECT_EQ(journal::Holder(conn(), c.service, c.operation, key)->id, first);
    } else {
      EXPECT_EQ(journal::Holder(conn(), c.service, c.operation, key)->id, *second);
      EXPECT_EQ(journal::Find(conn(), *second)->workstation, testsupport::kLongSecondWorkstation);
    }
  }
}

// The operator's "بله" to sending again: the earlier row's claim passes to the new one in
// the same transaction; any other row still refuses, and so does a second go over the
// same earlier row once the new one holds.
TEST_P(JournalClaim, SendingAgainOverAnAppliedRowTakesItsClaim) {
  const qint64 first = journal::Begin(conn(), "healthrecord", "save", "HID|1", 7);
  journal::Accept(conn(), first, "C-1", "{}");
  {
    db::Transaction tx(conn());
    journal::MarkApplied(conn(), first);
    tx.commit();
  }
  EXPECT_THROW(journal::Begin(conn(), "healthrecord", "save", "HID|1", 7, first + 1000), journal::Claimed);
  const qint64 again = journal::Begin(conn(), "healthrecord", "save", "HID|1", 7, first);
  EXPECT_EQ(journal::Holder(conn(), "healthrecord", "save", "HID|1")->id, again);
  EXPECT_EQ(journal::Find(conn(), first)->state, journal::State::kApplied);  // its record stays
  try {
    journal::Begin(conn(), "healthrecord", "save", "HID|1", 7, first);
    ADD_FAILURE() << "a second go over the same earlier row went";
  } catch (const journal::Claimed& e) {
    EXPECT_EQ(e.holder().id, again);
  }
}

// Two workstations begin one request at once: the second's Begin runs while the first's
// claim is written but not committed; it waits, then is refused.  The stand-in service is
// called once.
TEST_P(JournalClaim, TwoWorkstationsBeginningAtOnceSendOnce) {
  Workstation a(testsupport::kLongWorkstation);
  std::atomic<int> calls{0};
  std::atomic<bool> secondRefused{false};
  QString refusal;
  std::optional<std::thread> second;
  std::latch secondStarted(1);
  journal::SetBeginHookForTesting([&](db::Connection&, qint64) {
    if (second) return;
    Workstation::set(testsupport::kLongSecondWorkstation);
    second.emplace([&] {
      auto cn = testdb_->connect();
      secondStarted.count_down();
      try {
        journal::Begin(*cn, "social_security", "registration", "H-1", 8);
        ++calls;
      } catch (const journal::Claimed& e) {
        secondRefused = true;
        refusal = e.message();
      }
    });
    secondStarted.wait();
    QThread::msleep(400);  // the second is now waiting for this transaction
  });
  const qint64 first = journal::Begin(conn(), "social_security", "registration", "H-1", 7);
  ++calls;
  second->join();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(secondRefused.load());
  EXPECT_TRUE(refusal.contains(testsupport::kLongWorkstation)) << refusal.toStdString();
  EXPECT_EQ(journal::Find(conn(), first)->workstation, testsupport::kLongWorkstation);
  EXPECT_EQ(rows("SELECT COUNT(*) FROM \"SERVICE_JOURNAL\""), 1);
}

// A database whose journal holds two open or applied rows of one request (sent from two
// workstations before requests were claimed) is upgraded keeping every row as it was; the
// newest holds the request.
TEST_P(JournalClaim, TheUpgradeKeepsRowsAlreadySentTwice) {
  auto fresh = std::make_unique<testsupport::TestDatabase>(GetParam());
  PHARMACY_REQUIRE_DB(*fresh);
  auto cn = fresh->connect();
  std::vector<db::Migration> before = journal::JournalMigrations();
  before.resize(1);
  db::UpgradeSchema(*cn, testsupport::Modules({db::CoreMigrations(), before}));
  const char* insert =
      "INSERT INTO \"SERVICE_JOURNAL\" (\"SERVICE\", \"OPERATION\", \"REQUEST_KEY\", \"WORKSTATION\", \"OPRUID\", "
      "\"STATE\", \"SENT_AT\") VALUES (?, ?, ?, ?, ?, ?, ?)";
  const QVariantList stored[] = {
      {"hix", "report", "5", testsupport::kLongWorkstation, 0, "applied", "2026-12-14 10:00:00"},
      {"hix", "report", "5", testsupport::kLongSecondWorkstation, 0, "applied", "2026-12-14 10:00:01"},
      {"healthrecord", "save", "HID|9", testsupport::kLongWorkstation, 7, "sent", "2026-12-14 10:00:02"},
      {"healthrecord", "save", "HID|9", testsupport::kLongSecondWorkstation, 8, "accepted", "2026-12-14 10:00:03"},
      {"hix", "report", "6", testsupport::kLongWorkstation, 0, "refused", "2026-12-14 10:00:04"},
  };
  for (const QVariantList& r : stored) cn->exec(QLatin1String(insert), r);
  const auto snapshot = [&] {
    QStringList out;
    db::Query q(*cn, QStringLiteral("SELECT \"ID\", \"REQUEST_KEY\", \"WORKSTATION\", \"STATE\", \"SENT_AT\" FROM "
                                    "\"SERVICE_JOURNAL\" ORDER BY \"ID\""));
    q.exec();
    while (q.next())
      out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()}
                 .join('|');
    return out;
  };
  const QStringList was = snapshot();
  db::UpgradeSchema(*cn, testsupport::Modules({db::CoreMigrations(), journal::JournalMigrations()}));
  EXPECT_EQ(snapshot(), was);
  EXPECT_EQ(journal::Holder(*cn, "hix", "report", "5")->workstation, testsupport::kLongSecondWorkstation);
  EXPECT_EQ(journal::Holder(*cn, "healthrecord", "save", "HID|9")->workstation, testsupport::kLongSecondWorkstation);
  EXPECT_FALSE(journal::Holder(*cn, "hix", "report", "6"));
  EXPECT_THROW(journal::Begin(*cn, "hix", "report", "5", 0), journal::Claimed);
  EXPECT_THROW(journal::Begin(*cn, "healthrecord", "save", "HID|9", 7), journal::Claimed);
  EXPECT_NO_THROW(journal::Begin(*cn, "hix", "report", "6", 0));
}

// The insurer's calls go through the claim: a second workstation confirming the same
// prescription while the first's claim is not yet committed calls nothing and is told who
// sent it.  A withdrawal at the insurer (by the check code the confirmation's answer holds)
// releases the confirmation, and a new confirmation may go.
TEST_P(JournalClaim, AnInsurerConfirmationGoesOnceFromTwoWorkstations) {
  namespace hi = eprescription::insurer;
  Workstation a(testsupport::kLongWorkstation);
  std::atomic<int> calls{0};
  const auto service = [&](QString& identifier, QString& answer) {
    ++calls;
    identifier = QStringLiteral("5001");
    answer = QStringLiteral(R"({"sequenceNumber":5001,"checkCode":"CC-1"})");
    return QString();
  };
  std::optional<std::thread> second;
  std::latch started(1);
  hi::JournaledCall b;
  journal::SetBeginHookForTesting([&](db::Connection&, qint64) {
    if (second) return;
    Workstation::set(testsupport::kLongSecondWorkstation);
    second.emplace([&] {
      auto cn = testdb_->connect();
      started.count_down();
      b = hi::CallThroughJournal(*cn, hi::kJournalConfirmation, "HI1001", 8, service);
    });
    started.wait();
    QThread::msleep(400);
  });
  const hi::JournaledCall first = hi::CallThroughJournal(conn(), hi::kJournalConfirmation, "HI1001", 7, service);
  second->join();
  journal::SetBeginHookForTesting({});
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(first.outcome, hi::JournaledCall::Outcome::kAccepted);
  EXPECT_EQ(b.outcome, hi::JournaledCall::Outcome::kRefused);
  ASSERT_TRUE(b.claimedBy);
  EXPECT_EQ(b.claimedBy->workstation, testsupport::kLongWorkstation);
  EXPECT_TRUE(hi::NotAnswered(b, QString()).contains(testsupport::kLongWorkstation));

  // Confirmed and written: a later confirmation from anywhere is refused, until withdrawn.
  hi::WriteMarkingApplied(conn(), first.entry, true, [] {});
  EXPECT_EQ(hi::CallThroughJournal(conn(), hi::kJournalConfirmation, "HI1001", 8, service).outcome,
            hi::JournaledCall::Outcome::kRefused);
  EXPECT_EQ(calls.load(), 1);
  hi::ReleaseWithdrawnConfirmations(conn(), QStringLiteral("CC-1"));
  EXPECT_EQ(journal::Find(conn(), first.entry)->state, journal::State::kReleased);
  EXPECT_EQ(hi::CallThroughJournal(conn(), hi::kJournalConfirmation, "HI1001", 8, service).outcome,
            hi::JournaledCall::Outcome::kAccepted);
  EXPECT_EQ(calls.load(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, JournalClaim, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
