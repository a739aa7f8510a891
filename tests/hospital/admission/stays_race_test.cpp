// Workstations admitting, discharging and reopening at the same moment on the shared
// PostgreSQL database: every file number goes to one stay only, one patient is admitted
// once, an empty pool refuses without writing, and a stay is discharged or reopened once.
// (SQLite has one writer at a time: these run on PostgreSQL only.)
#include <gtest/gtest.h>

#include <QSet>
#include <atomic>
#include <functional>
#include <latch>
#include <thread>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/goods_schema.h"
#include "hospital/admission/core/stays.h"
#include "hospital/sheet/core/schema.h"
#include "tests/support/test_db.h"

namespace hospital {
namespace {

const QString kToday = QStringLiteral("1403/09/20");

class StayRaceTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), HospitalMigrations()});
  }
  void SetUp() override {
    if (GetParam() != db::Dialect::PostgreSQL) GTEST_SKIP() << "one writer at a time on SQLite";
    DatabaseTest::SetUp();
  }

  // File numbers 1 … count, inserted out of order so that neither the order of the rows
  // nor the order of the texts ("10" before "2") gives the lowest number.
  void pool(int count) {
    db::Transaction tx(conn());
    for (int i = 0; i < count; ++i) {
      const int n = 1 + (i * 7 + 3) % count;  // a permutation: no pool size here is a multiple of 7
      db::InsertRow(conn(), "ATAKHT", {{"A1", QString::number(n)}, {"A2", "-"}});
    }
    tx.commit();
  }

  static AdmissionDraft patient(int record) {
    AdmissionDraft d;
    d.nk = QStringLiteral("احمدي%1").arg(record);
    d.n = QStringLiteral("علي");
    d.p = QString::number(record);
    d.nb = QStringLiteral("تامين اجتماعي");
    d.tb = kToday;
    d.sb = QStringLiteral("10:15:00");
    d.np = QStringLiteral("1");
    return d;
  }

  int count(const QString& sql, const QVariantList& args = {}) { return conn().scalar(sql, args).toInt(); }

  QStringList column(const QString& sql) {
    QStringList out;
    db::Query q(conn(), sql);
    q.exec();
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  // Runs each body on its own connection, all released together; an exception is a
  // failure of the test (a workstation must be told, not thrown at).
  void atOnce(const std::vector<std::function<void(db::Connection&)>>& bodies) {
    std::latch start(std::ptrdiff_t(bodies.size()));
    std::vector<std::thread> threads;
    for (const auto& body : bodies)
      threads.emplace_back([&, body] {
        auto cn = testdb_->connect();
        start.arrive_and_wait();
        try {
          body(*cn);
        } catch (const std::exception& e) {
          ADD_FAILURE() << e.what();
        }
      });
    for (auto& t : threads) t.join();
  }

  // A stay with `sheets` sheets of `lines` lines each, as the sheet registration leaves them.
  qint64 stayWithSheets(int record, int sheets, int lines, qint64 firstSheet) {
    const AdmissionResult r = Admit(conn(), patient(record), kToday);
    EXPECT_EQ(r.status, AdmissionResult::kAdmitted);
    db::Transaction tx(conn());
    for (int s = 0; s < sheets; ++s) {
      const qint64 numfa = firstSheet + s;
      db::InsertRow(conn(), "AA2",
                    {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"COD", r.cod}, {"BB", "A"}, {"R", r.fileNumber},
                     {"P", QString::number(record)}, {"NBKHSH", QStringLiteral("بخش داخلي")}, {"GHABEL", 1000 * (s + 1)},
                     {"JAMBAH", 1000 * (s + 1)}, {"TAKNOS", "-"}, {"MARJOO", "-"}, {"STKMOV", 0}});
      // The sheet's amount on its first line; registered with the stock-keeping option off.
      for (int l = 1; l <= lines; ++l)
        db::InsertRow(conn(), "AA22", {{"NUMFA", numfa}, {"RADEF", l}, {"COD", r.cod}, {"STAR", "*"}, {"COD1", l},
                                       {"SALTOT", l == 1 ? 1000 * (s + 1) : 0}});
    }
    tx.commit();
    return r.cod;
  }
};

TEST_P(StayRaceTest, EightWorkstationsShareOutThePool) {
  constexpr int kWorkstations = 8, kEach = 50, kPool = 450;
  pool(kPool);
  std::atomic<int> refused{0};
  std::vector<std::function<void(db::Connection&)>> bodies;
  for (int w = 0; w < kWorkstations; ++w)
    bodies.push_back([&, w](db::Connection& cn) {
      for (int i = 0; i < kEach; ++i)
        if (Admit(cn, patient(1000 * (w + 1) + i), kToday).status != AdmissionResult::kAdmitted) ++refused;
    });
  atOnce(bodies);
  EXPECT_EQ(refused.load(), 0);

  constexpr int kAll = kWorkstations * kEach;
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"A\" WHERE \"STAR\" = '*' AND \"TT\" = '-'"), kAll);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT \"R\") FROM \"A\""), kAll);
  // The pool rows held are exactly the stays' numbers, and they are the lowest ones.
  const QStringList held = column("SELECT \"A1\" FROM \"ATAKHT\" WHERE \"A2\" = '*'");
  const QStringList given = column("SELECT \"R\" FROM \"A\"");
  EXPECT_EQ(QSet<QString>(held.begin(), held.end()), QSet<QString>(given.begin(), given.end()));
  QSet<QString> lowest;
  for (int n = 1; n <= kAll; ++n) lowest.insert(QString::number(n));
  EXPECT_EQ(QSet<QString>(held.begin(), held.end()), lowest);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '-'"), kPool - kAll);
  EXPECT_EQ(FirstFreeFileNumber(conn()), QString::number(kAll + 1));
}

TEST_P(StayRaceTest, TwoWorkstationsAdmittingOnePatientAdmitHimOnce) {
  constexpr int kRounds = 10;
  pool(30);
  for (int round = 0; round < kRounds; ++round) {
    std::atomic<int> admitted{0}, alreadyAdmitted{0};
    const auto admit = [&](db::Connection& cn) {
      switch (Admit(cn, patient(500 + round), kToday).status) {
        case AdmissionResult::kAdmitted: ++admitted; break;
        case AdmissionResult::kAlreadyAdmitted: ++alreadyAdmitted; break;
        default: ADD_FAILURE() << "neither admitted nor told the patient is";
      }
    };
    atOnce({admit, admit});
    EXPECT_EQ(admitted.load(), 1) << round;
    EXPECT_EQ(alreadyAdmitted.load(), 1) << round;
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"A\" WHERE \"P\" = ?", {QString::number(500 + round)}), 1) << round;
  }
  // One number per stay: the refused admission gave its number back.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*'"), kRounds);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" t JOIN \"A\" s ON s.\"R\" = t.\"A1\" WHERE t.\"A2\" = '*'"), kRounds);
  EXPECT_EQ(FirstFreeFileNumber(conn()), QString::number(kRounds + 1));
}

TEST_P(StayRaceTest, AnEmptyPoolRefusesTheLateAdmissionsWhole) {
  pool(3);
  std::atomic<int> admitted{0}, noNumber{0};
  std::vector<std::function<void(db::Connection&)>> bodies;
  for (int w = 0; w < 5; ++w)
    bodies.push_back([&, w](db::Connection& cn) {
      const AdmissionResult r = Admit(cn, patient(700 + w), kToday);
      if (r.status == AdmissionResult::kAdmitted) {
        ++admitted;
      } else if (r.status == AdmissionResult::kNoFreeNumber) {
        ++noNumber;
        EXPECT_EQ(r.message, QString::fromUtf8(kNoFreeFileNumber));
      } else {
        ADD_FAILURE() << "status " << r.status;
      }
    });
  atOnce(bodies);
  EXPECT_EQ(admitted.load(), 3);
  EXPECT_EQ(noNumber.load(), 2);
  // Only the admitted stays were written, each with a number of its own from the pool.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"A\""), 3);
  EXPECT_EQ(count("SELECT COUNT(DISTINCT \"R\") FROM \"A\" WHERE \"R\" IN ('1', '2', '3')"), 3);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*'"), 3);
  EXPECT_FALSE(FirstFreeFileNumber(conn()));
}

TEST_P(StayRaceTest, AStayIsDischargedAndReopenedOnce) {
  pool(20);
  const qint64 cod = stayWithSheets(900, 3, 4, 1);
  const QString number = ReadStay(conn(), cod)->r;
  const auto sheets = [this, cod](const char* where) {
    return count(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ? AND %1").arg(QLatin1String(where)), {cod});
  };
  const auto lines = [this, cod](const char* star) {
    return count("SELECT COUNT(*) FROM \"AA22\" WHERE \"COD\" = ? AND \"STAR\" = ?", {cod, QLatin1String(star)});
  };

  // Two discharges of one stay.
  std::atomic<int> discharged{0}, toldNot{0};
  const auto discharge = [&](db::Connection& cn) {
    const DischargeResult r = Discharge(cn, cod, QStringLiteral("1403/09/25"), QStringLiteral("12:00:00"), kToday);
    if (r.status == DischargeResult::kDischarged) ++discharged;
    else if (r.status == DischargeResult::kNotAdmitted) ++toldNot;
    else ADD_FAILURE() << "status " << r.status;
  };
  atOnce({discharge, discharge});
  EXPECT_EQ(discharged.load(), 1);
  EXPECT_EQ(toldNot.load(), 1);
  std::optional<Stay> s = ReadStay(conn(), cod);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->tt, "1403/09/25");
  EXPECT_EQ(s->star, "-");
  EXPECT_EQ(s->total, 6000);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*'"), 0);
  // Stamped once: each sheet's edition went up by one, not two.
  EXPECT_EQ(sheets("\"TT\" = '1403/09/25' AND \"EDITNO\" = 1"), 3);
  EXPECT_EQ(lines("-"), 12);

  // Another stay takes the lowest number meanwhile; two reopenings of the discharged one.
  ASSERT_EQ(Admit(conn(), patient(901), kToday).fileNumber, number);
  std::atomic<int> reopened{0}, toldNotDischarged{0};
  const auto reopen = [&](db::Connection& cn) {
    const ReopenResult r = ReopenStay(cn, cod);
    if (r.status == ReopenResult::kReopened) ++reopened;
    else if (r.status == ReopenResult::kNotDischarged) ++toldNotDischarged;
    else ADD_FAILURE() << "status " << r.status;
  };
  atOnce({reopen, reopen});
  EXPECT_EQ(reopened.load(), 1);
  EXPECT_EQ(toldNotDischarged.load(), 1);
  s = ReadStay(conn(), cod);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->admitted());
  EXPECT_EQ(s->star, "*");
  EXPECT_NE(s->r, number);
  // Two stays, two numbers held: the reopened stay's and the other one's, no third.
  EXPECT_EQ(column("SELECT \"A1\" FROM \"ATAKHT\" WHERE \"A2\" = '*' ORDER BY \"RID\"").size(), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*' AND \"A1\" = ?", {s->r}), 1);
  EXPECT_EQ(sheets("\"TT\" = '-' AND \"EDITNO\" = 2"), 3);
  EXPECT_EQ(lines("*"), 12);
}

TEST_P(StayRaceTest, DischargeAndReopenOfOneStayAtOnceLeaveItWhole) {
  // One workstation discharges an admitted stay while another reopens it: the reopening
  // finds it admitted (or, coming second, discharged), never half of each.
  pool(20);
  for (int round = 0; round < 5; ++round) {
    const qint64 cod = stayWithSheets(950 + round, 2, 3, 100 + 10 * round);
    std::atomic<int> discharged{0}, reopened{0};
    atOnce({[&](db::Connection& cn) {
              if (Discharge(cn, cod, kToday, QStringLiteral("12:00:00"), kToday).status == DischargeResult::kDischarged)
                ++discharged;
            },
            [&](db::Connection& cn) {
              if (ReopenStay(cn, cod).status == ReopenResult::kReopened) ++reopened;
            }});
    EXPECT_EQ(discharged.load(), 1) << round;
    const std::optional<Stay> s = ReadStay(conn(), cod);
    ASSERT_TRUE(s);
    const bool admitted = reopened.load() == 1;
    EXPECT_EQ(s->admitted(), admitted) << round;
    EXPECT_EQ(s->star, admitted ? "*" : "-") << round;
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*' AND \"A1\" = ?", {s->r}), admitted ? 1 : 0) << round;
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA2\" WHERE \"COD\" = ? AND \"TT\" = ?", {cod, admitted ? QStringLiteral("-") : kToday}), 2)
        << round;
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"AA22\" WHERE \"COD\" = ? AND \"STAR\" = ?", {cod, QString::fromLatin1(admitted ? "*" : "-")}), 6)
        << round;
    if (admitted) ASSERT_EQ(Discharge(conn(), cod, kToday, QStringLiteral("12:00:00"), kToday).status, DischargeResult::kDischarged);
  }
  // Every stay discharged at the end: the whole pool free.
  EXPECT_EQ(count("SELECT COUNT(*) FROM \"ATAKHT\" WHERE \"A2\" = '*'"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, StayRaceTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
}  // namespace hospital
