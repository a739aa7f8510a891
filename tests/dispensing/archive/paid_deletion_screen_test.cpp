// F3 on a prescription paid at the till: the question names the amount, how it was paid
// and which way the money goes, "خير" its default; the deletion log keeps the till status
// and stamps, and the card payment that booked it is marked with the deletion.
#include <gtest/gtest.h>

#include <QApplication>

#include "common/message_window.h"
#include "dispensing/archive/archive_panel.h"
#include "dispensing/archive/core/archive_texts.h"
#include "tests/dispensing/archive/screen_fixture.h"
#include "till/core/charge_booking.h"
#include "till/core/payment_record.h"
#include "till/core/pos_answer.h"
#include "till/core/till_list.h"
#include "till/core/till_schema.h"
#include "tests/support/long_names.h"

namespace {

using namespace archivetest;

// Books three of four prescriptions through the till's own functions, a sale and a return in cash
// and another sale by card, then deletes all four from the archive. Each round checks the question
// F3 asks, answers it once with Enter, which must delete nothing, and once with the yes button,
// then reads the status kept in "ZC2". The rounds rely on the order of registration and on a
// running count of log rows. The last checks read the till's stamp in the log and the mark on the
// card payment.
const QString kDay = QStringLiteral("1403/08/20");

class PaidDeletionScreen : public DispensingScreenDb {
 public:
  // The till's migrations follow the dispensing ones, so that booking and deletion work on one
  // database holding the tables of both.
  std::vector<db::Migration> migrations() const override {
    std::vector<db::Migration> all = DispensingScreenDb::migrations();
    for (db::Migration& m : till::TillMigrations()) all.push_back(std::move(m));
    return all;
  }

  // The prescription of this key as the till's list reads it.
  till::TillRow tillRow(qint64 key) {
    const std::optional<till::TillRow> r = till::FindTillRowByNumber(
        conn(), kDay, field("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toString());
    EXPECT_TRUE(r.has_value());
    // EXPECT_TRUE does not end the test, so a missing row is reported there and an empty one is
    // returned in place of reading an empty optional.
    return r.value_or(till::TillRow{});
  }
  // The question is expected to show the two names joined as "مريم احمدي", while "SANDOGOPRATOR"
  // in the log holds "احمدي" alone.
  const till::TillStamp stamp{kDay, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 9};
};

TEST_P(PaidDeletionScreen, TheQuestionNamesThePaymentAndTheLogKeepsIt) {
  const qint64 sale = registerLines(kInsuredSale, {{a, "2"}});
  const qint64 back = registerLines(kReturn30, {{b, "1"}});
  const qint64 card = registerLines(kInsuredSale, {{c, "1"}});
  const qint64 waiting = registerLines(kInsuredSale, {{a, "1"}});
  ASSERT_TRUE(till::BookReceived(conn(), tillRow(sale), stamp).booked());
  ASSERT_TRUE(till::BookReceived(conn(), tillRow(back), stamp).booked());
  // Read before the booking and kept: its payable goes into the request, the answer and the
  // charge, and its number is still needed at the end, when the prescription's own row is gone.
  const till::TillRow cardRow = tillRow(card);
  // The request is stored first, because the answer and the charge both refer to it by the key
  // returned here.
  const qint64 record =
      till::RecordRequest(conn(), {kDay, "10:40:00", testsupport::kLongWorkstation, QStringLiteral("ملت"), 0, "till", 1, cardRow.payable, 0, 9});
  till::TPosEventArgs answer(till::AnswerKind::kPayment);
  answer.SetResponse(QStringLiteral("00,0,%1,445566778899").arg(cardRow.payable));
  till::RecordAnswer(conn(), record, "10:40:09", answer);
  ASSERT_TRUE(till::BookCharge(conn(), {record, cardRow.payable, "445566778899"}, {cardRow}, stamp).notBooked.empty());
  const auto payable = [&](qint64 key) {
    return common::FormatRials(field("SELECT \"GHABEL\" FROM \"C2\" WHERE \"NUMFA\" = ?", {key}).toLongLong());
  };
  openScreen();

  // Deleted latest first: F4 lists the day with the latest current.
  const struct {
    const char* name;
    qint64 key;
    // Empty for the prescription that was not paid: its question must then be the bare
    // confirmation text, with no amount.
    QStringList named;  // besides the payable
    QString status;     // kept in the log
  } cases[] = {
      {"waiting", waiting, {}, "-"},
      {"paid by card", card,
       {QStringLiteral("از بيمار گرفته شده"), QStringLiteral("با کارت"), "445566778899", QStringLiteral("به بيمار پس بدهيد"),
        QStringLiteral("برنامه مبلغ را به کارت برنمي گرداند")},
       "N"},
      {"a return paid back in cash", back,
       {QStringLiteral("به بيمار پس داده شده"), QStringLiteral("نقدي دريافت شده"), QStringLiteral("از بيمار دريافت کنيد")},
       "$"},
      {"received in cash", sale,
       {QStringLiteral("از بيمار گرفته شده"), QStringLiteral("نقدي دريافت شده"), kDay, "10:30:00",
        QStringLiteral("مريم احمدي"), QStringLiteral("به بيمار پس بدهيد")},
       "$"},
  };
  // Also the number of "ZC2" rows expected at each point, as each confirmed deletion adds one.
  int deleted = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    key(Qt::Key_F4);
    // F3 works on the current prescription, so with another one current the round would delete the
    // wrong row and upset the rounds after it.
    ASSERT_EQ(archive()->currentNumber(), c.key);
    // The amount and the number are read while the "C2" row exists; after the deletion the log can
    // be searched only by this number.
    const QString amount = payable(c.key);
    const qint64 number = field("SELECT \"SHOMAR\" FROM \"C2\" WHERE \"NUMFA\" = ?", {c.key}).toLongLong();
    key(Qt::Key_F3);
    common::MessageWindow* asked = message();
    ASSERT_NE(asked, nullptr);
    const QString question = asked->Label1->text();
    EXPECT_TRUE(question.endsWith(dispensing::archive::kConfirmDeletion)) << question.toStdString();
    if (c.named.isEmpty()) EXPECT_EQ(question, dispensing::archive::kConfirmDeletion);
    else EXPECT_TRUE(question.contains(amount)) << question.toStdString();
    for (const QString& n : c.named) EXPECT_TRUE(question.contains(n)) << n.toStdString() << "\n" << question.toStdString();
    EXPECT_EQ(asked->defaultButton(), asked->BitBtn2) << "\"خير\" the default";
    // Enter as the question opens: nothing deleted.
    QApplication::setActiveWindow(asked);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter goes to the focused widget if it belongs to the question, as a key press would, and
    // otherwise to the question itself.
    QWidget* focused = QApplication::focusWidget();
    QApplication::sendEvent(focused && focused->window() == asked ? focused : asked, &enter);
    QApplication::processEvents();
    ASSERT_EQ(message(), nullptr);
    EXPECT_EQ(rows("ZC2"), deleted);
    key(Qt::Key_F3);
    ASSERT_NE(message(), nullptr);
    message()->BitBtn1->click();  // "بله"
    ++deleted;
    // Fatal on failure, since the next round expects this prescription to be gone from the list.
    ASSERT_EQ(rows("ZC2"), deleted);
    EXPECT_EQ(field("SELECT \"DRYFT\" FROM \"ZC2\" WHERE \"SHOMAR\" = ?", {number}).toString(), c.status);
  }
  // Two log rows carry '$', the cash sale and the return. The smaller payable picks one, and as
  // both were booked with the same stamp, either gives the same name.
  EXPECT_EQ(field("SELECT \"SANDOGOPRATOR\" FROM \"ZC2\" WHERE \"DRYFT\" = '$' AND \"GHABEL\" = ?",
                  {field("SELECT MIN(\"GHABEL\") FROM \"ZC2\" WHERE \"DRYFT\" = '$'")})
                .toString(),
            QStringLiteral("احمدي"));
  // The payment's row outlives the prescription, and its mark names the deleted number, the day
  // and the operator who deleted it.
  EXPECT_EQ(field("SELECT \"DELETEDMARK\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?", {record}).toString(),
            QStringLiteral("نسخه %1 در %2 توسط %3 حذف شد").arg(QString::number(cardRow.number), kDay,
                                                                 testsupport::kLongOperatorName));
}

INSTANTIATE_TEST_SUITE_P(Backends, PaidDeletionScreen, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
