// A prescription paid by card, then corrected or deleted in the archive.  The rule the
// books keep: a card payment stands booked only on prescriptions whose payables are the
// money it took.  A correction that leaves the payable as it was keeps the booking; one
// that would change it is refused (the money is neither lost nor counted twice) until the
// till sets the prescription back to waiting, which marks the card payment not booked on
// it; a deletion keeps the till status in the log and marks the card payment.  The books'
// audit at the end of every test holds all of it.
#include <gtest/gtest.h>

#include <functional>

#include "dispensing/archive/core/prescription_edit.h"
#include "tests/dispensing/archive/archive_fixture.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/core/pos_answer.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"
#include "till/core/till_schema.h"
#include "tests/support/long_names.h"

namespace {

using namespace archivetest;
using namespace dispensing::archive;

const QString kDay = QStringLiteral("1403/08/20");

// Where the card was charged.
enum class ChargedAt { kCounter, kTill };

class CardPaidCorrection : public ArchiveDb {
 public:
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = ArchiveDb::migrations();
    for (db::Migration& m : till::TillMigrations()) all.push_back(std::move(m));
    return all;
  }

  // A prescription of item a (count 2) paid by a card charged for its payable: at the
  // counter as it is registered, or at the till afterwards.  Returns its key.
  qint64 registerCardPaid(ChargedAt where) {
    addLines(7, {{a, "2"}});
    RegistrationHeader h = header(kInsuredSale);
    if (where == ChargedAt::kCounter) h.paymentKind = PaymentKindLetter(PaymentKind::kCard);
    const RegistrationResult r = RegisterPrescription(conn(), h);
    EXPECT_EQ(r.status, RegistrationStatus::kRegistered) << r.message.toStdString();
    const till::Charge charge{chargeRecord(where == ChargedAt::kCounter ? "dispensing" : "till", r.payable),
                              r.payable, "445566778899"};
    if (where == ChargedAt::kCounter)
      till::RecordRegisteredCharge(conn(), charge, r.number, stamp);
    else
      EXPECT_TRUE(till::BookCharge(conn(), charge, {tillRow(r.number)}, stamp).notBooked.empty());
    record = charge.record;
    return r.number;
  }
  qint64 chargeRecord(const char* origin, common::Rials amount) {
    const qint64 id = till::RecordRequest(
        conn(), {kDay, "10:40:00", testsupport::kLongWorkstation, QStringLiteral("ملت"), 0, QString::fromLatin1(origin), 1, amount, 0, 9});
    till::TPosEventArgs answer(till::AnswerKind::kPayment);
    answer.SetResponse(QStringLiteral("00,0,%1,445566778899").arg(amount));
    till::RecordAnswer(conn(), id, "10:40:09", answer);
    return id;
  }
  till::TillRow tillRow(qint64 key) {
    const std::optional<till::TillRow> r = till::FindTillRowByNumber(
        conn(), kDay, field("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString());
    EXPECT_TRUE(r.has_value());
    return r.value_or(till::TillRow{});
  }
  QStringList marks() {
    QStringList out;
    db::Query q(conn(), QStringLiteral("SELECT \"MARK\" FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? ORDER BY \"MARK\""));
    q.add(record).exec();
    while (q.next()) out << q.value(0).toString();
    return out;
  }
  QVariant header(const char* column, qint64 key) {
    return field(QStringLiteral("SELECT \"%1\" FROM \"C2\" WHERE \"NUMFA\" = ?").arg(QLatin1String(column)), {key});
  }
  using ArchiveDb::header;

  // Opens the prescription for correction as operator 7, applies the change to its
  // work rows and registers it again.
  EditResult correct(qint64 key, const std::function<void(RegistrationHeader&)>& change) {
    const LoadedPrescription p = LoadPrescription(conn(), key, 7, QStringLiteral("رضا کريمي"), LoadMode::kEdit);
    ReRegistration e;
    e.number = p.number;
    e.loadedEditNo = p.editNo;
    e.header = header(kInsuredSale);
    e.header.operatorName = QStringLiteral("مريم احمدي");
    e.header.date = QStringLiteral("1403/08/22");
    e.header.time = QStringLiteral("12:00:05");
    change(e.header);
    return ReRegisterPrescription(conn(), e);
  }

  const till::TillStamp stamp{kDay, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 9};
  qint64 record = 0;
};

void MoreOfA(db::Connection& conn, RegistrationHeader&) {
  conn.exec("UPDATE \"C\" SET \"NAMBER\" = '3', \"SALTOT\" = 30000, \"SAHMSA\" = 21000, \"SAHMBE\" = 9000 "
            "WHERE \"OPRUID\" = 7");
}

struct CorrectionCase {
  const char* name;
  bool waitingFirst;  // set back to waiting at the till (F2) before the correction
  void (*change)(db::Connection&, RegistrationHeader&);
  bool done;
  bool payableChanges;
};

const CorrectionCase kCorrections[] = {
    {"the patient's name only: the card stays booked", false,
     [](db::Connection&, RegistrationHeader& h) { h.familyName = QStringLiteral("رضايي"); }, true, false},
    {"a count changes the payable: refused, nothing written", false, MoreOfA, false, true},
    {"the discount changes the payable: refused", false,
     [](db::Connection&, RegistrationHeader& h) { h.discount = 10; }, false, true},
    {"set back to waiting first: corrected, the card not booked on it", true, MoreOfA, true, true},
};

TEST_P(CardPaidCorrection, ACorrectionNeverLeavesTheCardBookedOnAnotherAmount) {
  for (const ChargedAt where : {ChargedAt::kCounter, ChargedAt::kTill})
    for (const CorrectionCase& c : kCorrections) {
      SCOPED_TRACE(std::string(c.name) + (where == ChargedAt::kCounter ? " (counter)" : " (till)"));
      const qint64 key = registerCardPaid(where);
      ASSERT_EQ(header("DRYFT", key).toString(), till::kNonCash);
      if (c.waitingFirst) ASSERT_TRUE(till::SetWaiting(conn(), tillRow(key), stamp).booked());
      const QString status = header("DRYFT", key).toString();
      const qint64 payable = header("GHABEL", key).toLongLong();
      const int editNo = header("EDITNO", key).toInt();

      const EditResult r = correct(key, [&](RegistrationHeader& h) { c.change(conn(), h); });
      EXPECT_EQ(r.done(), c.done) << r.message.toStdString();
      EXPECT_EQ(header("DRYFT", key).toString(), status) << "the till status stays";
      EXPECT_EQ(header("SANDOGTAREKH", key).toString(), kDay) << "the till's stamp stays";
      if (c.done) {
        EXPECT_EQ(header("EDITNO", key).toInt(), editNo + 1);
        EXPECT_EQ(header("GHABEL", key).toLongLong() != payable, c.payableChanges);
        EXPECT_EQ(marks(), QStringList{c.waitingFirst ? till::kNotBookedMark : till::kBookedMark});
      } else {
        EXPECT_EQ(r.status, EditStatus::kRefused);
        EXPECT_EQ(r.message, CardPaidCorrectionMessage(header("SHOMAR", key).toLongLong(), payable, r.totals.payable));
        EXPECT_NE(r.totals.payable, payable);
        EXPECT_EQ(header("EDITNO", key).toInt(), editNo) << "nothing written";
        EXPECT_EQ(header("GHABEL", key).toLongLong(), payable);
        EXPECT_EQ(marks(), QStringList{till::kBookedMark});
        DiscardEdit(conn(), 7);
      }
    }
}

// Deleted from the archive: the log keeps the till status, the amount and the stamp, and
// the card payment carries the deletion's mark (the money is the patient's to take back
// at the terminal or bank, not the program's).
TEST_P(CardPaidCorrection, ADeletionKeepsTheTillStatusInTheLogAndMarksTheCard) {
  for (const ChargedAt where : {ChargedAt::kCounter, ChargedAt::kTill}) {
    SCOPED_TRACE(where == ChargedAt::kCounter ? "counter" : "till");
    const qint64 key = registerCardPaid(where);
    const qint64 number = header("SHOMAR", key).toLongLong();
    const qint64 payable = header("GHABEL", key).toLongLong();
    const LoadedPrescription p = LoadPrescription(conn(), key, 7, QStringLiteral("رضا کريمي"), LoadMode::kReview);
    const EditResult r = DeletePrescription(conn(), {p.number, p.editNo, QStringLiteral("مدير"), "1403/08/23", "09:30:00"});
    ASSERT_TRUE(r.done()) << r.message.toStdString();
    DiscardEdit(conn(), 7);
    db::Query q(conn(), QStringLiteral("SELECT \"DRYFT\", \"GHABEL\", \"SANDOGTAREKH\" FROM \"ZC2\" WHERE \"SHOMAR\" = ?"));
    q.add(number).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), till::kNonCash);
    EXPECT_EQ(q.value(1).toLongLong(), payable);
    EXPECT_EQ(q.value(2).toString(), kDay);
    EXPECT_EQ(marks(), QStringList{till::kBookedMark});
    EXPECT_TRUE(field("SELECT \"DELETEDMARK\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?", {record})
                    .toString()
                    .contains(QString::number(number)));
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, CardPaidCorrection, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
