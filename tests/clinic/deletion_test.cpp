// Deleting and correcting an admission: what is logged, what goes, what refuses, and
// the fee rows each document deletes.
#include <gtest/gtest.h>

#include "clinic/core/admissions.h"
#include "clinic/core/fee_rows.h"
#include "db/query.h"
#include "tests/clinic/clinic_fixture.h"

namespace {

using namespace clinic;
using clinictest::kToday;

// Checks what deleting or correcting an admission does to four tables: the admissions and fee
// rows, and the two logs whose names begin with Z. A test admits a patient, builds a request
// holding the row as it was listed, and compares the returned status with what is left in the
// tables. The listed copy matters as much as the key, since a stored row that differs from it is
// refused. Some tests change rows by direct SQL to stand for work done elsewhere, and whether that
// happens before or after request() decides the outcome.
class Deletion : public clinictest::ClinicTest {
 protected:
  // Takes its copy of the row at the moment of the call. Call it after the test's own changes for
  // a request that matches, or keep an earlier one to get an outdated request. The admission must
  // still exist, because the optional is dereferenced.
  DeletionRequest request(qint64 key) {
    DeletionRequest r;
    r.key = key;
    r.listed = *ReadAdmission(conn(), key);
    r.date = kToday;
    r.time = QStringLiteral("11:20:00");
    r.operatorName = QStringLiteral("حسن موسوي");
    r.jobCode = QStringLiteral("24");
    return r;
  }
  // Inserts straight into the table, so a test can build combinations that registration alone does
  // not produce. Without a document the number is stored as null.
  void addFeeRow(qint64 admission, FeeRowKind kind, qint64 amount, QVariant document = {}) {
    db::InsertRow(conn(), "PDARMANGAH",
                  {{"PRIMAR", admission}, {"KIND", KindCode(kind)}, {"MABLAG", amount}, {"grohcar", "آزمايشگاه"},
                   {"SHOMAR", document}});
  }
  QVariant field(const QString& sql, const QVariantList& values = {}) { return conn().scalar(sql, values); }
};

TEST_P(Deletion, AnAdmissionWithOneFeeRowIsLoggedWithItAndBothGo) {
  AdmissionDraft d = draft();
  d.technicalFee = QStringLiteral("3000");
  const qint64 key = admit(d).key;
  // Read before the deletion, because the log must name this key and the row itself will be gone.
  const qint64 fee = FeeRowsOf(conn(), key).front().key;
  ASSERT_TRUE(DeleteAdmission(conn(), request(key)).ok());

  EXPECT_FALSE(ReadAdmission(conn(), key));
  EXPECT_EQ(count("PPDARMANGAH"), 0);
  EXPECT_EQ(count("PDARMANGAH"), 0);
  db::Query a(conn(), "SELECT \"PRIMAR\", \"NUMBERPZ\", \"NAMEBEMAR\", \"NAMEBEMARB\", \"NUMBARDAFTAR\", \"MABLAGHKOL\", "
                      "\"TAREFE\", \"NOF\", \"CODMLI\", \"medical_id\", \"TOZIHAT\", \"CN\", \"TARIKHHAZF\", \"SAATHAZF\", "
                      "\"OPERATOR\" FROM \"ZPPDARMANGAH\"");
  a.exec();
  ASSERT_TRUE(a.next());
  EXPECT_EQ(a.value(0).toLongLong(), key);
  EXPECT_EQ(a.value(1).toLongLong(), 1);
  EXPECT_EQ(a.value(2).toString(), "سارا");
  EXPECT_EQ(a.value(3).toString(), "کريمي");
  // The log's NUMBARDAFTAR holds the booklet, 1001, and CODMLI further down holds the file number,
  // "-".
  EXPECT_EQ(a.value(4).toString(), "1001");
  EXPECT_EQ(a.value(5).toLongLong(), 20000);
  EXPECT_EQ(a.value(6).toLongLong(), 250000);
  EXPECT_EQ(a.value(7).toString(), "شرکت نفت");
  EXPECT_EQ(a.value(8).toString(), "-");
  EXPECT_EQ(a.value(9).toString(), "12345");
  EXPECT_EQ(a.value(10).toString(), "سرفه");
  EXPECT_EQ(a.value(11).toInt(), 20);
  // Date, time and operator come from the deletion request: 11:20:00 is logged, not the
  // admission's own 09:15:30.
  EXPECT_EQ(a.value(12).toString(), kToday);
  EXPECT_EQ(a.value(13).toString(), "11:20:00");
  EXPECT_EQ(a.value(14).toString(), "حسن موسوي");
  // A second row would mean that the deletion was logged twice.
  EXPECT_FALSE(a.next());

  db::Query f(conn(), "SELECT \"PRIM\", \"PRIMAR\", \"MABLAG\", \"HAGHTANI\", \"grohcar\", \"TARIKHHAZF\", \"SAATHAZF\", "
                      "\"OPERATORHAZF\" FROM \"ZPDARMANGAH\"");
  f.exec();
  ASSERT_TRUE(f.next());
  // PRIM is the key of the deleted fee row and PRIMAR that of its admission; keeping both lets the
  // log be traced to either.
  EXPECT_EQ(f.value(0).toLongLong(), fee);
  EXPECT_EQ(f.value(1).toLongLong(), key);
  EXPECT_EQ(f.value(2).toLongLong(), 20000);
  EXPECT_EQ(f.value(3).toLongLong(), 3000);
  EXPECT_EQ(f.value(4).toString(), "پزشک عمومي");
  EXPECT_EQ(f.value(5).toString(), kToday);
  EXPECT_EQ(f.value(6).toString(), "11:20:00");
  EXPECT_EQ(f.value(7).toString(), "حسن موسوي");
  EXPECT_FALSE(f.next());
}

TEST_P(Deletion, TwoFeeRowsKeepTheAdmissionNoneLogsEmptyFeeColumns) {
  const qint64 several = admit().key;
  // Registration already wrote one fee row, so this makes two, and the deletion has to be refused.
  addFeeRow(several, FeeRowKind::kWorkGroup, 50000);
  EXPECT_EQ(DeleteAdmission(conn(), request(several)).status, DeletionStatus::kSeveralFeeRows);
  EXPECT_TRUE(ReadAdmission(conn(), several));
  // The refusal must leave everything as it was: both fee rows stay and neither log gains a line.
  EXPECT_EQ(FeeRowsOf(conn(), several).size(), 2u);
  EXPECT_EQ(count("ZPPDARMANGAH"), 0);
  EXPECT_EQ(count("ZPDARMANGAH"), 0);

  const qint64 none = admit().key;
  // Removes the row born with the admission, to reach the case of an admission without any fee
  // row.
  conn().exec("DELETE FROM \"PDARMANGAH\" WHERE \"PRIMAR\" = ?", {none});
  ASSERT_TRUE(DeleteAdmission(conn(), request(none)).ok());
  EXPECT_FALSE(ReadAdmission(conn(), none));
  EXPECT_EQ(count("ZPPDARMANGAH"), 1);
  // The fee columns are empty; the row still names the admission deleted.
  EXPECT_EQ(field("SELECT COUNT(*) FROM \"ZPDARMANGAH\" WHERE \"PRIM\" IS NULL AND \"MABLAG\" IS NULL AND "
                  "\"HAGHTANI\" IS NULL AND \"grohcar\" IS NULL AND \"PRIMAR\" = ? AND \"TARIKHHAZF\" = ?",
                  {none, kToday})
                .toInt(),
            1);
  EXPECT_EQ(count("PDARMANGAH"), 2);  // the other admission's rows
}

TEST_P(Deletion, VisitedAndOrgansAdmissionsNeedTheCodeOrTheManager) {
  // A visited admission needs the typed access code, and job code 1 does not replace it. An ORGANS
  // admission needs job code 1, and the typed code does not help there. The last case meets the
  // ORGANS condition but is still held by the visited one.
  const struct {
    const char* insurer;
    QString visitState;
    const char* jobCode;
    bool codeTyped;
    DeletionStatus expected;
  } cases[] = {
      {"شرکت نفت", kVisited, "24", false, DeletionStatus::kVisitedLocked},
      {"شرکت نفت", kVisited, "1", false, DeletionStatus::kVisitedLocked},
      {"شرکت نفت", kVisited, "24", true, DeletionStatus::kDeleted},
      {"شرکت نفت", kCancelled, "24", false, DeletionStatus::kDeleted},
      {"شرکت نفت", kWaiting, "24", false, DeletionStatus::kDeleted},
      {"ORGANS", kWaiting, "24", true, DeletionStatus::kOrgansLocked},
      {"ORGANS", kWaiting, "", false, DeletionStatus::kOrgansLocked},
      {"ORGANS", kWaiting, "1", false, DeletionStatus::kDeleted},
      {"ORGANS", kVisited, "1", false, DeletionStatus::kVisitedLocked},
  };
  int n = 0;
  for (const auto& c : cases) {
    AdmissionDraft d = draft();
    d.insurer = QString::fromUtf8(c.insurer);
    const qint64 key = admit(d).key;
    // Set before request() reads the row, so the listed copy agrees with the stored one and a
    // refusal can come only from the locks under test.
    conn().exec("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = ? WHERE \"PRIMAR\" = ?", {c.visitState, key});
    DeletionRequest r = request(key);
    r.jobCode = QString::fromUtf8(c.jobCode);
    r.accessCodeTyped = c.codeTyped;
    EXPECT_EQ(DeleteAdmission(conn(), r).status, c.expected) << "case " << n;
    const bool deleted = c.expected == DeletionStatus::kDeleted;
    EXPECT_EQ(ReadAdmission(conn(), key).has_value(), !deleted) << "case " << n;
    EXPECT_EQ(FeeRowsOf(conn(), key).size(), deleted ? 0u : 1u) << "case " << n;
    // Filtered by key, because the log keeps the rows of earlier cases in the same loop.
    EXPECT_EQ(field("SELECT COUNT(*) FROM \"ZPPDARMANGAH\" WHERE \"PRIMAR\" = ?", {key}).toInt(), deleted ? 1 : 0)
        << "case " << n;
    ++n;
  }
}

TEST_P(Deletion, AnAdmissionChangedOrDeletedSinceItWasListedIsRefused) {
  const qint64 key = admit().key;
  // Kept unchanged through the whole test, as a reception's list would be that was never
  // refreshed.
  const DeletionRequest listed = request(key);
  // The desk marks it visited meanwhile: the stored row decides, and nothing goes.
  conn().exec("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = ? WHERE \"PRIMAR\" = ?", {kVisited, key});
  // The status is the changed-elsewhere one, not the visited lock: the comparison with the listed
  // copy decides first.
  DeletionResult r = DeleteAdmission(conn(), listed);
  EXPECT_EQ(r.status, DeletionStatus::kChangedElsewhere);
  EXPECT_FALSE(r.message.isEmpty());
  // An amount added for a work group meanwhile.
  conn().exec("UPDATE \"PPDARMANGAH\" SET \"VISITSHOD1\" = '-', \"MABLAGHKOL\" = 70000 WHERE \"PRIMAR\" = ?", {key});
  // The stored total is now 70000 against 20000 in the listed copy.
  EXPECT_EQ(DeleteAdmission(conn(), listed).status, DeletionStatus::kChangedElsewhere);
  EXPECT_TRUE(ReadAdmission(conn(), key));
  EXPECT_EQ(count("ZPPDARMANGAH"), 0);

  // Deleted at another workstation: the second deletion logs nothing more.
  ASSERT_TRUE(DeleteAdmission(conn(), request(key)).ok());
  // The deletion just above used a freshly read request and went through. The outdated one now
  // meets no row at all and gets the same status as a changed row, again with a message.
  r = DeleteAdmission(conn(), listed);
  EXPECT_EQ(r.status, DeletionStatus::kChangedElsewhere);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(count("ZPPDARMANGAH"), 1);
  EXPECT_EQ(count("ZPDARMANGAH"), 1);
}

TEST_P(Deletion, AFailureBeforeTheAdmissionGoesChangesNothing) {
  const qint64 key = admit().key;
  // The hook throws at the step where the deletion has been logged. The empty logs below show that
  // the log rows are undone together with the rest, so no deletion is recorded that did not
  // happen.
  SetAdmissionStepHookForTesting([](db::Connection&, AdmissionStep step) {
    if (step == AdmissionStep::kDeletionLogged) throw std::runtime_error("injected");
  });
  EXPECT_THROW(DeleteAdmission(conn(), request(key)), std::runtime_error);
  // Cleared at once, or later deletions in the same process would throw as well.
  SetAdmissionStepHookForTesting({});
  EXPECT_TRUE(ReadAdmission(conn(), key));
  EXPECT_EQ(FeeRowsOf(conn(), key).size(), 1u);
  EXPECT_EQ(count("ZPPDARMANGAH"), 0);
  EXPECT_EQ(count("ZPDARMANGAH"), 0);
}

TEST_P(Deletion, ADocumentDeletesOnlyItsOwnFeeRows) {
  // Admission n's own row carries n as its number; a services document and a
  // prescription of the same number belong to another admission.
  const qint64 n = admit().key;
  const qint64 other = admit().key;
  // Both rows belong to the other admission but carry n as their document number, so number n now
  // stands on three fee rows of different kinds.
  addFeeRow(other, FeeRowKind::kServices, 7000, n);
  addFeeRow(other, FeeRowKind::kPrescription, 9000, n);
  // The kind and the number must both match, so one of the three rows goes. Repeating the call
  // finds nothing and returns 0 without an error.
  EXPECT_EQ(DeleteFeeRowsOfDocument(conn(), FeeRowKind::kServices, n), 1);
  EXPECT_EQ(DeleteFeeRowsOfDocument(conn(), FeeRowKind::kServices, n), 0);
  // Deleting by number alone would have taken this row as well, and the other admission's
  // prescription with it.
  const std::vector<FeeRow> own = FeeRowsOf(conn(), n);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own.front().kind, FeeRowKind::kAdmission);
  const std::vector<FeeRow> others = FeeRowsOf(conn(), other);
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0].kind, FeeRowKind::kAdmission);
  EXPECT_EQ(others[1].kind, FeeRowKind::kPrescription);
  EXPECT_EQ(others[1].document, n);
}

TEST_P(Deletion, TheCorrectionWritesNotesAndBookletOfAnAdmissionStillThere) {
  const qint64 key = admit().key;
  // The notes contain a line break, which must come back unchanged.
  CorrectionResult r = CorrectAdmission(conn(), key, QStringLiteral("تب\nسرفه"), QStringLiteral("2002"));
  EXPECT_TRUE(r.ok);
  const Admission a = *ReadAdmission(conn(), key);
  EXPECT_EQ(a.notes, "تب\nسرفه");
  EXPECT_EQ(a.booklet, "2002");
  // Notes of 301 characters are refused, and the read below shows that the earlier notes were
  // neither cut nor replaced.
  EXPECT_FALSE(CorrectAdmission(conn(), key, QString(301, QLatin1Char('x')), "2002").ok);
  EXPECT_EQ(ReadAdmission(conn(), key)->notes, "تب\nسرفه");
  ASSERT_TRUE(DeleteAdmission(conn(), request(key)).ok());
  // The values are valid, so this refusal is due only to the admission being gone; the message
  // tells the user instead of the correction being lost silently.
  r = CorrectAdmission(conn(), key, QStringLiteral("x"), QStringLiteral("1"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
}

// Repeats these tests for each database backend, including the rollback and the null columns of
// the log.
INSTANTIATE_TEST_SUITE_P(Backends, Deletion, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
