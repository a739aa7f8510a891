/*
 * Sets up each test with a migrated, seeded database and an insurer service that answers in
 * process. A test writes goods and sale lines with the insert helpers, runs a fetch or a
 * registration through the core functions against the simulator, and reads the stored rows back.
 * The simulator and its token are shared by the whole test, while work rows are told apart by the
 * owner's user id. Helpers that take a connection use the fixture's own unless given another,
 * which lets a test act as a second counter.
 */
#pragma once
// A database with the goods, dispensing and social-security tables, and the simulator
// with a token, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include "tests/support/goods_rows.h"
#include "db/connection.h"
#include "db/query.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "dispensing/core/sale_types.h"
#include "eprescription/core/service_journal.h"
#include "eprescription/social_security/core/eprescription_schema.h"
#include "eprescription/social_security/core/journaled.h"
#include "eprescription/social_security/core/registration.h"
#include "eprescription/social_security/core/rules.h"
#include "eprescription/social_security/core/simulator.h"
#include "eprescription/social_security/core/token.h"
#include "eprescription/social_security/core/work_lines.h"
#include "goods/core/goods_schema.h"
#include "tests/support/long_names.h"
#include "tests/support/test_db.h"

namespace sstest {

namespace ss = eprescription::social_security;

class SocialSecurityDb : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(), dispensing::DispensingMigrations(),
                                 ss::EprescriptionMigrations(), eprescription::journal::JournalMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so without this
    // check the seeding would run on a database that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    ss::SeedEprescriptionDemo(conn());
    // An empty text means the token was fetched. This call counts at the simulator, so a test that
    // counts token calls starts from one.
    ASSERT_TRUE(token_.fetch(sim, ss::ReadCredentials(conn()), {}).isEmpty());
  }

  // Returns the generated COD1, which the coverage and sale-line helpers take as their key.
  qint64 goods(const QString& name, const QString& cod5, qint64 sale1, const QString& articl = QStringLiteral("-")) {
    return testsupport::InsertGoods(conn(),
                         {{"NAME1", name}, {"COD5", cod5}, {"SALE1", sale1}, {"ARTICL", articl},
                          {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}},
                         QStringLiteral("COD1"))
        .toLongLong();
  }
  void coverage(qint64 cod1, const QString& produc) {
    db::InsertRow(conn(), QStringLiteral("CKHARG"),
                  {{"COD1", cod1}, {"NUMEBE", dispensing::sale_type::kSocialSecurityOrdinary}, {"PRODUC", produc}});
  }
  void saleLine(qint64 cod1, const QString& name, const QString& count, const QString& sale1, const QString& articl,
                const ss::Owner& o) {
    db::InsertRow(conn(), QStringLiteral("C"),
                  {{"COD1", cod1}, {"NAME1", name}, {"NAMBER", count}, {"SALE1", sale1}, {"ARTICL", articl},
                   {"RADEF", db::NextLineNumber(conn(), QStringLiteral("C"), o.userId)},
                   {"OPRATO", o.name}, {"OPRUID", o.userId}});
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
  // The table name goes into the SQL text because an identifier cannot be bound. Counting by user
  // id keeps alice and bob apart although they share a display name.
  int rows(const QString& table, const ss::Owner& o) {
    return field(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"OPRUID\" = ?").arg(table), {o.userId}).toInt();
  }
  // The owner's lines as "COD5:count" in key order.
  QStringList lines(const ss::Owner& o) {
    db::Query q(conn(), QStringLiteral("SELECT \"COD5\", \"RequestedCount\" FROM \"taminc2\" WHERE \"OPRUID\" = ? "
                                       "ORDER BY \"PRIMAR\""));
    q.add(o.userId).exec();
    QStringList out;
    while (q.next()) out << q.value(0).toString() + QLatin1Char(':') + QString::number(q.value(1).toDouble());
    return out;
  }
  const QString& token() const { return token_.token(); }
  // The owner's lines registered with the service as F1 registers them: the journal's row
  // before the call, the answer written into it, then the shares and the saved copy
  // (the journal row applied).  The answer.
  ss::TPostPrescOut registerLines(const ss::Owner& o, const QString& headId, db::Connection* on = nullptr) {
    namespace journal = eprescription::journal;
    db::Connection& cn = on ? *on : conn();
    const ss::PostRequest request = ss::BuildPostRequest(cn, o, headId, QStringLiteral("1234"));
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(request.refusal.isEmpty() && !request.empty);
    const qint64 entry =
        journal::Begin(cn, ss::kJournalService, ss::journal_op::kRegistration, headId.trimmed(), o.userId);
    ss::TPostPrescOut out;
    EXPECT_TRUE(sim.PostPresc(request.in, token(), {}, out).ok());
    ss::SavedRegistration saved;
    saved.headId = headId;
    saved.requestId = out.RequestId;
    saved.regDate = out.Regdate;
    saved.phaRequestPrice = out.PhaRequestPrice;
    saved.patientAmount = out.IsNotePatient;
    // The journal text carries the answer, the saved fields and the pack-code rows, so the save
    // below could be finished from it without asking the service again.
    journal::Accept(cn, entry, out.RequestId, ss::RegistrationJournalText({out, saved, request.barcodeRows, entry}));
    EXPECT_EQ(ss::SaveRegistration(cn, o, out, saved, request.barcodeRows, entry), ss::SaveOutcome::kSaved);
    return out;
  }
  ss::FetchResult fetch(const ss::Owner& o, const QString& national, const QString& tracking,
                        db::Connection* on = nullptr) {
    return ss::FetchByTrackingCode(on ? *on : conn(), sim, token(), {}, o, national, tracking);
  }

  ss::Owner alice{7, testsupport::kLongOperatorName};
  ss::Owner bob{8, testsupport::kLongOperatorName};  // the same display name, another user
  ss::Simulator sim;

 private:
  // Separate from ss::ProgramToken(), which the screen uses, so a fresh token here does not spare
  // the screen its own fetch.
  ss::AccessToken token_;
};

}  // namespace sstest
