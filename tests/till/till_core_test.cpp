// The till's list, its bookings (one conditional update each), the collection of
// several prescriptions for one card payment, the terminal settings and the payment
// record, on both databases.
#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

#include "db/dataset.h"
#include "db/query.h"
#include "dispensing/header/core/registration.h"
#include "tests/support/listed_row.h"
#include "tests/support/long_names.h"
#include "tests/till/till_fixture.h"
#include "till/core/charge_booking.h"
#include "till/core/collection.h"
#include "till/core/payment_record.h"
#include "till/core/pos_answer.h"
#include "till/core/terminal_settings.h"
#include "till/core/till_booking.h"
#include "till/core/till_list.h"

namespace {

using namespace till;
using tilltest::kToday;

// Shared by the tests that book. CashReceiptStampsTheRow reads its fields back in this order from
// SANDOGTAREKH, SANDOGSAAT, SANDOGOPRATOR, SANDOGSAATEND and SANDOGUID. A test that needs another
// moment or cashier changes a copy, since the expectations here rest on 10:30:00 and 7.
const TillStamp kCashier{kToday, "10:30:00", QStringLiteral("احمدي"), QStringLiteral("مريم"), 7};

// The letters are declared twice, as PaymentKindLetter on the dispensing side and as constants on
// the till side, and nothing but this test ties the two together. A letter changed on one side
// alone would make the till misread how a prescription was paid.
TEST(PaymentKindTest, TheDispensingScreensLettersMeanWhatTheTillReads) {
  using dispensing::header::PaymentKind;
  using dispensing::header::PaymentKindLetter;
  EXPECT_EQ(PaymentKindLetter(PaymentKind::kCash), kReceived) << "cash is received in cash";
  EXPECT_EQ(PaymentKindLetter(PaymentKind::kCard), kNonCash) << "the card terminal is non-cash";
  EXPECT_EQ(PaymentKindLetter(PaymentKind::kMobile), "s");
  EXPECT_EQ(PaymentKindLetter(PaymentKind::kDeposit), "M");
  for (PaymentKind k : {PaymentKind::kCard, PaymentKind::kMobile, PaymentKind::kCash, PaymentKind::kDeposit})
    EXPECT_NE(PaymentKindLetter(k), kWaiting) << "a chosen kind never waits at the till";
}

// Needs no database: the rows are made by hand and go straight into a Collection.
TEST(CollectionTest, SumsOncePerPrescriptionWithReturnsNegative) {
  // The key is passed for both leading fields and the status is waiting. The payable stays
  // positive for a return too, so the minus sign has to come from the sale text.
  auto row = [](qint64 key, common::Rials payable, const QString& sale) {
    return std::optional<TillRow>(TillRow{key, key, "-", 0, payable, sale});
  };
  // The steps build on one another, so their order matters. The sum runs 10000, +5000 = 15000,
  // -2000 = 13000, -700 = 12300. A second key 2 and a missing row leave it at 12300, +1000 gives
  // 13300, and the sixth row is refused because five are held. The two return texts end in
  // different figures, 100 and 70, so a return can't be known by one exact text.
  struct Step {
    std::optional<TillRow> row;
    Collection::AddResult result;
    common::Rials sum;
  } steps[] = {
      {row(1, 10000, QStringLiteral("آزاد")), Collection::AddResult::kAdded, 10000},
      {row(2, 5000, QStringLiteral("OTC")), Collection::AddResult::kAdded, 15000},
      {row(3, 2000, QStringLiteral("مرجوعي100")), Collection::AddResult::kAdded, 13000},
      {row(4, 700, QStringLiteral("مرجوعي70")), Collection::AddResult::kAdded, 12300},
      {row(2, 5000, QStringLiteral("OTC")), Collection::AddResult::kAlreadyCollected, 12300},
      {std::nullopt, Collection::AddResult::kNoPrescription, 12300},
      {row(5, 1000, QStringLiteral("آزاد")), Collection::AddResult::kAdded, 13300},
      {row(6, 9000, QStringLiteral("آزاد")), Collection::AddResult::kFull, 13300},
  };
  Collection c;
  int i = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(c.add(s.row), s.result) << "step " << i;
    EXPECT_EQ(c.sum(), s.sum) << "step " << i;
    // A refusal must always have words for the cashier; an empty message here would be a number
    // silently not collected.
    if (s.result != Collection::AddResult::kAdded) {
      EXPECT_FALSE(Collection::refusalMessage(s.result).isEmpty());
    }
    ++i;
  }
  EXPECT_EQ(c.rows().size(), 5u);
  // Slots count from zero, so slot 2 shows the third row added, number 3. Slot 5 lies past the
  // fifth row and gives an empty text, not an out-of-range read.
  EXPECT_EQ(c.slotText(2), "3");
  EXPECT_EQ(c.slotText(5), "");
}

// Runs each TEST_P once per database backend, through the instantiation at the end. The helpers go
// through the till's own list code, so that the rows and numbers the tests see are those the till
// would see.
class TillCoreTest : public tilltest::TillDb {
 protected:
  // Reads the row anew at each call. A booking compares the row it is given with the stored one,
  // so *rowOf(k) written in the call is a fresh view, while a TillRow kept in a variable plays a
  // list that has gone stale. Most callers dereference the result unchecked, so the key must
  // belong to a stored row.
  std::optional<TillRow> rowOf(qint64 key) {
    db::Dataset ds(&conn());
    OpenTillList(ds, {"SELECT * FROM \"C2\" WHERE \"NUMFA\" = :k", {{":k", key}}});
    return CurrentTillRow(ds);
  }
  // Gives the numbers in the order the list shows them, and the expectations compare that order as
  // well.
  std::vector<qint64> listed(TillQuery q, const TillSearchTexts& t) {
    std::vector<qint64> numbers;
    const std::optional<TillStatement> s = TillListStatement(q, t);
    // No statement means the till leaves its list as it is. The -1 keeps that apart from an empty
    // result, which means a search ran and found nothing.
    if (!s) return {-1};
    db::Dataset ds(&conn());
    OpenTillList(ds, *s);
    for (bool ok = ds.first(); ok; ok = ds.next()) numbers.push_back(ds.value("SHOMAR").toLongLong());
    return numbers;
  }
};

TEST_P(TillCoreTest, ListsAndSearches) {
  // The rows differ in what the filters look at: 10002 is a trust sale, 10003 is already received,
  // 10004 costs nothing, 10005 is of the day before and 1234 has a short number.
  prescription(10001, 10000, QStringLiteral("آزاد"), "-", kToday, "09:00:00");
  prescription(10002, 20000, QStringLiteral("اماني"), "-", kToday, "09:10:00");
  prescription(10003, 30000, QStringLiteral("آزاد"), "$", kToday, "09:20:00");
  prescription(10004, 0, QStringLiteral("OTC"), "-", kToday, "09:30:00");
  prescription(10005, 10000, QStringLiteral("آزاد"), "-", "1403/08/19", "09:40:00");
  prescription(1234, 10000, QStringLiteral("آزاد"), "-", kToday, "09:50:00");

  TillSearchTexts t;
  t.date = kToday;
  // 10002 drops out by its sale, 10003 by its status and 10005 by its date. 10004 stays although
  // its amount is 0. 1234 comes last though it is the smallest number, so the list is not ordered
  // by number.
  const std::vector<qint64> waiting{10001, 10004, 1234};
  EXPECT_EQ(listed(TillQuery::kOpening, t), waiting);
  EXPECT_EQ(listed(TillQuery::kRefresh, t), waiting) << "the refresh leaves out the trust sale too";
  // The searches: every status, never the trust sale.
  EXPECT_EQ(listed(TillQuery::kSearch, t), (std::vector<qint64>{10001, 10003, 10004, 1234}));
  t.status = "$";
  EXPECT_EQ(listed(TillQuery::kSearch, t), (std::vector<qint64>{10003}));
  t.status.clear();
  // The thousands separator is taken out before comparing, so "10,000" finds 10000. 10005 has the
  // same amount but another date, so the date still narrows an amount search.
  t.amount = "10,000";
  EXPECT_EQ(listed(TillQuery::kAmountSearch, t), (std::vector<qint64>{10001, 1234}));
  t.amount = "abc";
  EXPECT_EQ(listed(TillQuery::kAmountSearch, t), (std::vector<qint64>{})) << "not an amount: nothing found";
  t.amount.clear();
  // In the general search the number is a prefix: "1000" fits 10001 to 10005, less the trust sale
  // 10002 and the other day's 10005.
  t.number = "1000";
  EXPECT_EQ(listed(TillQuery::kSearch, t), (std::vector<qint64>{10001, 10003, 10004}));
  EXPECT_EQ(listed(TillQuery::kNumberSearch, t), (std::vector<qint64>{-1})) << "four characters: the list stays";
  t.number = "10002";
  EXPECT_EQ(listed(TillQuery::kNumberSearch, t), (std::vector<qint64>{10002})) << "the exact number finds any sale";
  // A percent sign typed by the cashier counts as a plain character. Passed on as a LIKE wildcard,
  // "1000%" would find the same three rows as "1000" did.
  t.number = "1000%";
  EXPECT_EQ(listed(TillQuery::kSearch, t), (std::vector<qint64>{}));
  // Clearing the texts drops the number and leaves a date prefix that covers both days. Six rows
  // less the trust sale make the five expected.
  t = {};
  t.date = "1403/08";
  t.familyName = QStringLiteral("احم");
  EXPECT_EQ(listed(TillQuery::kSearch, t).size(), 5u);
  // The name as a Persian keyboard types it (Persian yeh) finds the stored Arabic yeh.
  t.familyName = QStringLiteral("احمد\u06CC");
  EXPECT_EQ(listed(TillQuery::kSearch, t).size(), 5u);
  // One letter too many finds nothing, which shows that the two counts of five came from a name
  // filter that was really applied.
  t.familyName = QStringLiteral("احمدو");
  EXPECT_EQ(listed(TillQuery::kSearch, t).size(), 0u);
}

// Figures typed on a Persian keyboard (Persian or Arabic-Indic digits) find what their
// Latin digits find: the stored dates, times, numbers and amounts are Latin.
TEST_P(TillCoreTest, FiguresTypedInPersianOrArabicDigitsFindTheRows) {
  // The two rows differ in hour, leading digits and amount, so a filter that was ignored would
  // show up as a second number in the result.
  prescription(10001, 12500, QStringLiteral("آزاد"), "-", kToday, "09:05:00");
  prescription(20002, 7000, QStringLiteral("آزاد"), "-", kToday, "11:40:00");
  struct Case {
    const char* name;
    TillQuery query;
    TillSearchTexts texts;
    std::vector<qint64> expected;
  };
  auto texts = [](const char* date, const char* time, const char* number, const char* amount) {
    TillSearchTexts t;
    t.date = QString::fromUtf8(date);
    t.time = QString::fromUtf8(time);
    t.number = QString::fromUtf8(number);
    t.amount = QString::fromUtf8(amount);
    return t;
  };
  // The cases take the queries through their text fields one by one. Separators may stay Latin
  // among Persian digits, as in the time "۰۹:" and the amount "۱۲,۵۰۰", which has to arrive as
  // 12500 to find 10001.
  const Case cases[] = {
      {"date in Persian digits", TillQuery::kOpening, texts("۱۴۰۳/۰۸/۲۰", "", "", ""), {10001, 20002}},
      {"date in Arabic-Indic digits", TillQuery::kSearch, texts("١٤٠٣/٠٨/٢٠", "", "", ""), {10001, 20002}},
      {"time prefix", TillQuery::kSearch, texts("1403/08/20", "۰۹:", "", ""), {10001}},
      {"number prefix", TillQuery::kSearch, texts("1403/08/20", "", "۲۰", ""), {20002}},
      {"exact number", TillQuery::kNumberSearch, texts("1403/08/20", "", "۱۰۰۰۱", ""), {10001}},
      {"amount", TillQuery::kAmountSearch, texts("1403/08/20", "", "", "۱۲,۵۰۰"), {10001}},
      {"refresh", TillQuery::kRefresh, texts("۱۴۰۳/۰۸/۲۰", "۱۱", "", ""), {20002}},
  };
  for (const Case& c : cases) EXPECT_EQ(listed(c.query, c.texts), c.expected) << c.name;
  // This lookup does not pass through listed(), so it needs its own check. The date is in Persian
  // digits and the number in Arabic-Indic ones, so both sets must be understood within one call.
  const std::optional<TillRow> found = FindTillRowByNumber(conn(), QString::fromUtf8("۱۴۰۳/۰۸/۲۰"),
                                                           QString::fromUtf8("٢٠٠٠٢"));
  ASSERT_TRUE(found) << "a collected number typed in Arabic-Indic digits";
  EXPECT_EQ(found->number, 20002);
}

// A card payment from the dispensing screen for a registered prescription books it while
// it waits and is refused once its payment was booked.
TEST_P(TillCoreTest, CardPaymentOfARegisteredPrescription) {
  const qint64 waiting = prescription(30001, 9000);
  prescription(30002, 9000, QStringLiteral("آزاد"), "$");
  prescription(30003, 9000, QStringLiteral("آزاد"), "N");
  struct Case {
    const char* number;
    std::vector<qint64> booked;
    bool refused;
  } cases[] = {{"30001", {waiting}, false}, {"30002", {}, true}, {"30003", {}, true}, {"39999", {}, false}};
  for (const Case& c : cases) {
    // Called without a version, an unregistered number such as 39999 gives neither rows nor a
    // refusal, so the payment is not held up. With a version given, as in
    // CardPaymentOfTheVersionTheScreenLoaded, a prescription that is gone is refused instead.
    const RegisteredCardPayment p = CardPaymentOfRegistered(conn(), kToday, c.number);
    std::vector<qint64> keys;
    for (const TillRow& r : p.rows) keys.push_back(r.key);
    EXPECT_EQ(keys, c.booked) << c.number;
    EXPECT_EQ(!p.refusal.isEmpty(), c.refused) << c.number;
  }
}

// A card success that came after the prescription it paid was registered books that
// prescription by its key while it waits; one booked meanwhile, or gone, is told.
TEST_P(TillCoreTest, ALateCardSuccessBooksThePrescriptionByItsKey) {
  // The three cases are a waiting row, one already received in cash and a key that no row has. The
  // cash row must keep "$": a card success that comes late may not overwrite the receipt.
  const qint64 waiting = prescription(31001, 9000);
  const qint64 cash = prescription(31002, 9000, QStringLiteral("آزاد"), "$");
  struct Case {
    qint64 key;
    const char* status;  // afterwards
    bool told;
  } cases[] = {{waiting, "N", false}, {cash, "$", true}, {99999, "", true}};
  for (const Case& c : cases) {
    const SplitResult r = BookCardPaymentOfKey(conn(), c.key, kCashier);
    EXPECT_EQ(column(c.key, "DRYFT"), c.status) << c.key;
    // The booked list and the message go together: one entry and no message, or no entry and a
    // message. For the key 99999, column() gives an empty text, which is the status expected
    // there.
    EXPECT_EQ(r.booked.size(), c.status == QLatin1String("N") ? 1u : 0u) << c.key;
    EXPECT_EQ(!r.message.isEmpty(), c.told) << c.key;
  }
  EXPECT_EQ(column(waiting, "SANDOGUID"), "7");
  // The message names the number the cashier knows, 31002, although the call was made with the
  // key.
  EXPECT_TRUE(BookCardPaymentOfKey(conn(), cash, kCashier).message.contains("31002"));
}

TEST_P(TillCoreTest, CashReceiptStampsTheRow) {
  // With a payable of 45000, the receipt writes "45000" to SEFR3 and "0" to both SEFR2 and aas,
  // besides the status and the five stamp columns.
  const qint64 k = prescription(20001, 45000);
  ASSERT_TRUE(BookReceived(conn(), *rowOf(k), kCashier).booked());
  EXPECT_EQ(column(k, "DRYFT"), "$");
  EXPECT_EQ(column(k, "SEFR2"), "0");
  EXPECT_EQ(column(k, "SEFR3"), "45000");
  EXPECT_EQ(column(k, "aas"), "0");
  EXPECT_EQ(column(k, "SANDOGTAREKH"), kToday);
  EXPECT_EQ(column(k, "SANDOGSAAT"), "10:30:00");
  EXPECT_EQ(column(k, "SANDOGOPRATOR"), QStringLiteral("احمدي"));
  EXPECT_EQ(column(k, "SANDOGSAATEND"), QStringLiteral("مريم"));
  EXPECT_EQ(column(k, "SANDOGUID"), "7");
  // Back to waiting with the stamps of that action; a note is kept.
  conn().exec("UPDATE \"C2\" SET \"aas\" = 'edited' WHERE \"NUMFA\" = ?", {k});
  // Only the time and the cashier id differ from kCashier, so 11:00:00 and 8 in the row prove that
  // setting it back to waiting overwrote the stamps of the receipt.
  TillStamp later = kCashier;
  later.time = "11:00:00";
  later.cashierId = 8;
  ASSERT_TRUE(SetWaiting(conn(), *rowOf(k), later).booked());
  EXPECT_EQ(column(k, "DRYFT"), "-");
  EXPECT_EQ(column(k, "SANDOGSAAT"), "11:00:00");
  EXPECT_EQ(column(k, "SANDOGUID"), "8");
  // The first receipt wrote "0" to aas, and this one finds 'edited' there and must leave it. The
  // row is read again first, because the earlier view of it had another status.
  ASSERT_TRUE(BookReceived(conn(), *rowOf(k), later).booked());
  EXPECT_EQ(column(k, "aas"), "edited");
}

// A prescription a card paid, booked again at the till: set back to waiting or received in
// cash, the card no longer pays it and its charge is marked not booked on it (so that the
// money is counted once, and a new charge of it asks first); booked non-cash again, the
// card still pays it.  The other prescription the same charge paid stays booked.
TEST_P(TillCoreTest, ACardPaidPrescriptionBookedAgainOtherwiseIsNoLongerPaidByTheCard) {
  // Each case books the first of two prescriptions once more after the card has paid both. The
  // functions take the row as an argument because it can only be read once the card booking is
  // done.
  const struct {
    const char* name;
    std::function<BookingResult(const TillRow&)> book;
    const char* status;
    bool stillPaidByCard;
  } cases[] = {
      {"back to waiting", [&](const TillRow& r) { return SetWaiting(conn(), r, kCashier); }, "-", false},
      {"received in cash", [&](const TillRow& r) { return BookReceived(conn(), r, kCashier); }, "$", false},
      {"non-cash again", [&](const TillRow& r) { return BookNonCash(conn(), r, kCashier); }, "N", true},
  };
  qint64 number = 32000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round takes two new numbers, 32001 and 32002 in the first, so that the bookings of one
    // case are not counted in the next. The two payables, 17500 and 2500, add up to the 20000
    // charged.
    const qint64 first = prescription(++number, 17500), second = prescription(++number, 2500);
    const qint64 charge =
        RecordRequest(conn(), {kToday, "10:10:00", testsupport::kLongWorkstation, "ملت", 0, "till", 1, 20000, 0, 7});
    // RecordRequest alone leaves a request without an answer. This writes the accepted answer
    // straight into the record: code 0, the time and the reference number that BookCharge is then
    // given.
    conn().exec("UPDATE \"POSPAYMENT\" SET \"CODE\" = '0', \"ANSWERED\" = '10:10:09', \"RRN\" = '445566778899' "
                "WHERE \"PRIMAR\" = ?",
                {charge});
    ASSERT_EQ(BookCharge(conn(), {charge, 20000, "445566778899"}, {*rowOf(first), *rowOf(second)}, kCashier).booked.size(),
              2u);
    // The row is read after the card booking, so its status is already "N" and the booking is
    // accepted. The condition is that the row is still as it was read, not that it waits; a row
    // read before BookCharge would be refused here.
    ASSERT_TRUE(c.book(*rowOf(first)).booked());
    EXPECT_EQ(column(first, "DRYFT"), c.status);
    // Counts the rows of this charge for one prescription number and one mark. The number is
    // bound, not the key, since SHOMAR is what the booking rows hold.
    const auto rows = [&](qint64 n, const char* mark) {
      return conn()
          .scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"SHOMAR\" = ? AND \"MARK\" = ?",
                  {charge, n, QString::fromLatin1(mark)})
          .toInt();
    };
    // A column name can't be a bound value, so it is put into the statement text; the callers pass
    // literals.
    const auto text = [&](const char* column) {
      return conn()
          .scalar(QStringLiteral("SELECT \"%1\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(column)),
                  {charge})
          .toString();
    };
    // The number was raised twice in this round, so it now belongs to the second prescription and
    // the one before it to the first.
    const qint64 firstNumber = number - 1;
    EXPECT_EQ(CardBookingOf(conn(), firstNumber).has_value(), c.stillPaidByCard);
    // The mark has to move, not be added to: the first prescription has exactly one row, either
    // booked or notbooked. Both at once would count the same money as used and as left over.
    EXPECT_EQ(rows(firstNumber, "booked"), c.stillPaidByCard ? 1 : 0);
    EXPECT_EQ(rows(firstNumber, "notbooked"), c.stillPaidByCard ? 0 : 1);
    EXPECT_EQ(rows(number, "booked"), 1) << "the other prescription it paid";
    // The texts of the record must say the same as its rows. After "back to waiting", BOOKED
    // shrinks from "32001 32002" to "32002" and NOTBOOKED becomes "32001"; after "non-cash again",
    // BOOKED keeps both numbers and NOTBOOKED stays empty.
    EXPECT_EQ(text("BOOKED"), c.stillPaidByCard ? QStringLiteral("%1 %2").arg(firstNumber).arg(number) : QString::number(number));
    EXPECT_EQ(text("NOTBOOKED"), c.stillPaidByCard ? QString() : QString::number(firstNumber));
    EXPECT_EQ(EarlierChargesNotBooked(conn(), {*rowOf(first)}).size(), c.stillPaidByCard ? 0u : 1u)
        << "charged again, the cashier is asked first";
  }
}

// A prescription booked at a till while another workstation's deletion question is open
// is deleted only after a question naming how it is paid now: the deletion compares the
// till status and the card payment its question named with the row under its lock.
TEST_P(TillCoreTest, ADeletionDeletesOnlyAPrescriptionPaidAsItsQuestionNamed) {
  qint64 number = 33000;
  // Sets the row back to waiting and then books an answered charge on it. The ASSERT macros need a
  // function returning void, and on failure they leave this lambda only, so the case goes on with
  // the failure recorded.
  const auto cardBooking = [&](qint64 key) {
    const qint64 charge =
        RecordRequest(conn(), {kToday, "10:10:00", testsupport::kLongWorkstation, "ملت", 0, "till", 1, 17500, 0, 7});
    conn().exec("UPDATE \"POSPAYMENT\" SET \"CODE\" = '0', \"ANSWERED\" = '10:10:09', \"RRN\" = '445566778899' "
                "WHERE \"PRIMAR\" = ?",
                {charge});
    ASSERT_TRUE(SetWaiting(conn(), *rowOf(key), kCashier).booked());
    ASSERT_EQ(BookCharge(conn(), {charge, 17500, "445566778899"}, {*rowOf(key)}, kCashier).booked.size(), 1u);
  };
  // In the last case the status is "N" both when asked and afterwards, and only the card payment
  // behind it is new. A deletion that compared the status alone would delete a prescription the
  // customer has just paid by card.
  const struct {
    const char* name;
    QString status;                        // when the question was asked
    std::function<void(qint64 key)> then;  // at the till meanwhile
    QString named;                         // what the question asked again names ("": deleted)
  } cases[] = {
      {"nothing meanwhile", "-", [](qint64) {}, {}},
      {"received in cash meanwhile", "-",
       [&](qint64 key) { ASSERT_TRUE(BookReceived(conn(), *rowOf(key), kCashier).booked()); },
       QStringLiteral("نقدي دريافت شده")},
      {"a cash receipt set back to waiting", "$",
       [&](qint64 key) { ASSERT_TRUE(SetWaiting(conn(), *rowOf(key), kCashier).booked()); }, {}},
      {"non-cash, then paid by card", "N", cardBooking, QStringLiteral("445566778899")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 key = prescription(++number, 17500, QStringLiteral("آزاد"), c.status);
    // The number and edit number are taken before the till acts, as on a screen left open. The
    // question fills in how the prescription is paid at that moment, and this is handed back with
    // the deletion.
    const dispensing::archive::LoadedPrescription p = dispensing::archive::ReadPrescription(conn(), key);
    till::HowPaid asked;
    dispensing::archive::DeletionQuestion(conn(), key, &asked);
    ASSERT_EQ(asked.status, c.status);
    c.then(key);
    const QString now = column(key, "DRYFT");
    const dispensing::archive::EditResult r = dispensing::archive::DeletePrescription(
        conn(), {p.number, p.editNo, QStringLiteral("مدير"), kToday, QStringLiteral("12:00:00"), asked});
    // An empty name occurs in two cases, so the status decides between them. With nothing done
    // meanwhile it is still "-" and the deletion goes through. The cash receipt set back went from
    // "$" to "-", so it is refused like the others, and only the check of the message wording is
    // skipped.
    if (c.named.isEmpty() && now == c.status) {
      EXPECT_TRUE(r.done()) << r.message.toStdString();
      EXPECT_EQ(column(key, "DRYFT"), QString()) << "deleted";
      continue;
    }
    EXPECT_EQ(r.status, dispensing::archive::EditStatus::kPaidSince);
    EXPECT_EQ(column(key, "DRYFT"), now) << "not deleted";
    if (!c.named.isEmpty()) EXPECT_TRUE(r.message.contains(c.named)) << r.message.toStdString();
    // Asked again, naming how it is paid now: "بله" deletes it.
    dispensing::archive::DeletionQuestion(conn(), key, &asked);
    // The same number and edit number serve again, because a booking at the till does not make a
    // new version. What had to be renewed is the answer on how it is paid.
    EXPECT_TRUE(dispensing::archive::DeletePrescription(
                    conn(), {p.number, p.editNo, QStringLiteral("مدير"), kToday, QStringLiteral("12:05:00"), asked})
                    .done());
    // The deletion log keeps the till status the prescription had when it was deleted, not the one
    // of the first question. After the cash receipt, for instance, it is "$" and not "-".
    EXPECT_EQ(conn().scalar("SELECT \"DRYFT\" FROM \"ZC2\" WHERE \"SHOMAR\" = ?", {number}).toString().trimmed(), now);
  }
}

// A list read before another till booked, or before the prescription was corrected:
// the booking is refused and says so.
TEST_P(TillCoreTest, AStaleListBooksNothing) {
  const qint64 k = prescription(20002, 12000);
  // Both bookings below use this one view, as two tills would that loaded the list at the same
  // time. The first turns the status to "N", so the second no longer finds the "-" it saw.
  const TillRow seen = *rowOf(k);
  ASSERT_TRUE(BookNonCash(conn(), seen, kCashier).booked());
  const BookingResult again = BookReceived(conn(), seen, kCashier);
  EXPECT_FALSE(again.booked());
  EXPECT_TRUE(again.message.contains("20002"));
  EXPECT_EQ(column(k, "DRYFT"), "N");
  // A refused receipt leaves no part of itself behind: had its figures been written, 12000 would
  // stand here.
  EXPECT_EQ(column(k, "SEFR3"), "");

  const qint64 k2 = prescription(20003, 12000);
  const TillRow before = *rowOf(k2);
  // The status stays "-", so a check of the status alone would let the booking through. The till
  // would then take the 12000 it shows for a prescription that now costs 15000.
  conn().exec("UPDATE \"C2\" SET \"EDITNO\" = 1, \"GHABEL\" = 15000 WHERE \"NUMFA\" = ?", {k2});
  EXPECT_FALSE(BookReceived(conn(), before, kCashier).booked());
  EXPECT_EQ(column(k2, "DRYFT"), "-");
}

// Before a card is charged the prescriptions are read again under the booking's rule:
// one taken in cash, set non-cash, registered again or deleted since the list was read
// refuses the payment, naming the first; nothing is written.
TEST_P(TillCoreTest, TheRereadBeforeAChargeRefusesAChangedPrescription) {
  // Only the second of two prescriptions is changed, so the check has to go through the whole list
  // and still name the right one. The change has one placeholder, for the key; "deleted" has none
  // because deleteElsewhere does it.
  struct Case {
    const char* name;
    const char* change;  // done to the second prescription after the list was read; empty: none
    bool refused;
  } cases[] = {
      {"unchanged", "", false},
      {"taken in cash", "UPDATE \"C2\" SET \"DRYFT\" = '$' WHERE \"NUMFA\" = ?", true},
      {"set non-cash", "UPDATE \"C2\" SET \"DRYFT\" = 'N' WHERE \"NUMFA\" = ?", true},
      {"registered again", "UPDATE \"C2\" SET \"EDITNO\" = \"EDITNO\" + 1 WHERE \"NUMFA\" = ?", true},
      {"deleted", "", true},
  };
  qint64 number = 21000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 a = prescription(++number, 10000);
    const qint64 b = prescription(++number, 5000);
    const std::vector<TillRow> read = {*rowOf(a), *rowOf(b)};
    if (*c.change) conn().exec(QString::fromLatin1(c.change), {b});
    if (c.name == std::string("deleted")) deleteElsewhere(b);
    // Read after the change and before the check, so that comparing it afterwards shows the check
    // wrote nothing. For a deleted row it is empty both times.
    const QString statusOfB = column(b, "DRYFT");
    const ChargeCheck check = RereadBeforeCharge(conn(), read);
    EXPECT_EQ(!check.ok(), c.refused);
    if (c.refused) {
      // The number was last raised for the second prescription, so it is the one expected. The
      // unchanged first one must not be listed.
      EXPECT_EQ(check.changed, std::vector<qint64>{number});
      EXPECT_TRUE(check.refusal.contains(QString::number(number)));
    }
    EXPECT_EQ(column(a, "DRYFT"), "-");
    EXPECT_EQ(column(b, "DRYFT"), statusOfB);
  }
  EXPECT_TRUE(RereadBeforeCharge(conn(), {}).ok()) << "a payment of no prescription has nothing to re-read";
}

// The dispensing screen's card payment of a registered prescription is read for the
// version the screen loaded: registered again since, it is refused.
TEST_P(TillCoreTest, CardPaymentOfTheVersionTheScreenLoaded) {
  const qint64 k = prescription(30011, 9000);
  // The last argument is the edit number the screen loaded. Version 0 is accepted until the row
  // moves to 1; then 0 is refused and 1 is accepted.
  EXPECT_EQ(CardPaymentOfRegistered(conn(), kToday, "30011", 0).rows.size(), 1u);
  conn().exec("UPDATE \"C2\" SET \"EDITNO\" = 1, \"GHABEL\" = 12000 WHERE \"NUMFA\" = ?", {k});
  const RegisteredCardPayment stale = CardPaymentOfRegistered(conn(), kToday, "30011", 0);
  EXPECT_TRUE(stale.rows.empty());
  EXPECT_TRUE(stale.refusal.contains("30011"));
  EXPECT_EQ(CardPaymentOfRegistered(conn(), kToday, "30011", 1).rows.size(), 1u);
  // Deleted elsewhere since the screen loaded it: nothing to book on, so not charged.
  deleteElsewhere(k);
  const RegisteredCardPayment gone = CardPaymentOfRegistered(conn(), kToday, "30011", 1);
  EXPECT_TRUE(gone.rows.empty());
  EXPECT_TRUE(gone.refusal.contains("30011"));
}

// Two tills book the same prescription at once: one booking, the other told.
TEST_P(TillCoreTest, TwoTillsAtOnceBookOnce) {
  const qint64 k = prescription(20004, 30000);
  // Read once and given to both threads, so that both bookings start from the same waiting row and
  // only the condition in the update can stop the second.
  const TillRow seen = *rowOf(k);
  for (int round = 0; round < 3; ++round) {
    // Puts the row back to what was read at the start; otherwise both bookings would be refused
    // from the second round on. Several rounds give either till a chance to come first.
    conn().exec("UPDATE \"C2\" SET \"DRYFT\" = '-' WHERE \"NUMFA\" = ?", {k});
    std::latch go(2);
    std::atomic<int> booked{0}, refused{0};
    auto till = [&](bool cash) {
      // Each thread opens its own connection before it waits at the latch, so the time to connect
      // doesn't separate the two bookings.
      auto c = testdb_->connect();
      go.arrive_and_wait();
      const BookingResult r = cash ? BookReceived(*c, seen, kCashier) : BookNonCash(*c, seen, kCashier);
      (r.booked() ? booked : refused)++;
    };
    std::thread a(till, true), b(till, false);
    a.join();
    b.join();
    EXPECT_EQ(booked.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    const QString status = column(k, "DRYFT");
    EXPECT_TRUE(status == "$" || status == "N");
    EXPECT_EQ(column(k, "SEFR3") == "30000", status == "$") << "only the cash receipt writes its figures";
    // A round won by the cash receipt leaves 30000 here. If it stayed, a later round won by the
    // non-cash booking would fail the check above.
    conn().exec("UPDATE \"C2\" SET \"SEFR3\" = '' WHERE \"NUMFA\" = ?", {k});
  }
}

// The collected prescriptions are booked by key (four-digit numbers too); one booked
// elsewhere meanwhile is named, the others are booked.
TEST_P(TillCoreTest, SplitBookingByKey) {
  const qint64 a = prescription(1201, 10000);
  const qint64 b = prescription(1202, 5000);
  const qint64 c = prescription(1203, 2000, QStringLiteral("مرجوعي100"));
  Collection col;
  for (qint64 k : {a, b, c}) ASSERT_EQ(col.add(rowOf(k)), Collection::AddResult::kAdded);
  // The return counts against the sum: 10000 + 5000 - 2000 = 13000.
  EXPECT_EQ(col.sum(), 13000);
  // Done after collecting, so the collection still holds 1202 as waiting. The booking below must
  // refuse that one row and still book the two around it.
  ASSERT_TRUE(BookReceived(conn(), *rowOf(b), kCashier).booked());
  const SplitResult r = BookNonCashTogether(conn(), col.rows(), kCashier);
  EXPECT_EQ(r.booked, (std::vector<qint64>{1201, 1203}));
  EXPECT_EQ(r.notBooked, (std::vector<qint64>{1202}));
  EXPECT_TRUE(r.message.contains("1202"));
  // F3 books without a card: its refusal never says a card was charged.
  EXPECT_FALSE(r.message.contains(QStringLiteral("کارت"))) << r.message.toStdString();
  EXPECT_EQ(column(a, "DRYFT"), "N");
  EXPECT_EQ(column(b, "DRYFT"), "$");
  EXPECT_EQ(column(c, "DRYFT"), "N");
}

TEST_P(TillCoreTest, TerminalChoiceLeavesOneActive) {
  const QString ws = testsupport::kLongWorkstation;
  // The second workstation uses company number 1 as well and is accepted, so a number has to be
  // unique only within its workstation. The refusals after it are for a number taken, one out of
  // range and one that is no number.
  ASSERT_TRUE(RegisterCompany(conn(), ws, QStringLiteral("به پرداخت"), "1").ok());
  ASSERT_TRUE(RegisterCompany(conn(), ws, QStringLiteral("سداد"), "2").ok());
  ASSERT_TRUE(RegisterCompany(conn(), testsupport::kLongSecondWorkstation, QStringLiteral("سداد"), "1").ok());
  EXPECT_FALSE(RegisterCompany(conn(), ws, "x", "1").ok()) << "company numbers are unique per workstation";
  EXPECT_FALSE(RegisterCompany(conn(), ws, "x", "4").ok());
  EXPECT_FALSE(RegisterCompany(conn(), ws, "x", "a").ok());
  // The last part of the address is company * 10 + bank, so company 1 with bank 2 has
  // 192.168.1.12. The address alone then tells which of the four terminals became active.
  for (int company : {1, 2})
    for (int bank : {1, 2})
      ASSERT_TRUE(RegisterTerminal(conn(), ws, company, QStringLiteral("ملت"),
                                   QStringLiteral("192.168.1.%1").arg(company * 10 + bank), QString::number(bank),
                                   "17000", "10")
                      .ok());
  ASSERT_TRUE(RegisterTerminal(conn(), testsupport::kLongSecondWorkstation, 1, "x", "10.0.0.1", "2", "17000", "10").ok());
  // Each refusal has a single cause: a bank number taken within the company, an address of three
  // parts, a port above 65535 and a company that was never registered.
  EXPECT_FALSE(RegisterTerminal(conn(), ws, 1, "x", "192.168.1.9", "2", "17000", "10").ok()) << "bank 2 again";
  EXPECT_FALSE(RegisterTerminal(conn(), ws, 1, "x", "192.168.1", "3", "17000", "10").ok());
  EXPECT_FALSE(RegisterTerminal(conn(), ws, 1, "x", "192.168.1.9", "3", "70000", "10").ok());
  EXPECT_FALSE(RegisterTerminal(conn(), ws, 3, "x", "192.168.1.9", "3", "17000", "10").ok()) << "no company 3";

  // A bank is looked up within the active company, so the company has to be chosen first.
  EXPECT_FALSE(ChooseBank(conn(), ws, 1)) << "no active company yet";
  ASSERT_TRUE(ChooseCompany(conn(), ws, 2));
  ASSERT_TRUE(ChooseBank(conn(), ws, 1));
  // Changing from company 2 to company 1 must clear the earlier marks. The two counts below look
  // for leftovers, as a second active row would leave open which terminal gets charged.
  ASSERT_TRUE(ChooseCompany(conn(), ws, 1));
  ASSERT_TRUE(ChooseBank(conn(), ws, 2));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"GROHKAR\" = '1'", {ws}).toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b3\" = 1", {ws}).toInt(), 1);
  const std::optional<Terminal> t = ActiveTerminal(conn(), ws);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->company, 1);
  EXPECT_EQ(t->bank, 2);
  EXPECT_EQ(t->ipAddress, "192.168.1.12");
  EXPECT_EQ(ActiveCompany(conn(), ws)->number, 1);
  // A bank the company lacks leaves no terminal active.
  EXPECT_FALSE(ChooseBank(conn(), ws, 3));
  EXPECT_FALSE(ActiveTerminal(conn(), ws));
  // Deleting this workstation's rows leaves the others'.
  DeleteTerminals(conn(), ws);
  DeleteCompanies(conn(), ws);
  // Counted over the whole table: the one row left in each is that of the second workstation.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\"").toInt(), 1);
}

TEST_P(TillCoreTest, TheDemonstrationTerminalIsChosenForTheWorkstationOnly) {
  const QString ws = testsupport::kLongWorkstation;
  SeedDemoTerminal(conn(), ws);
  const std::optional<Terminal> t = ActiveTerminal(conn(), ws);
  ASSERT_TRUE(t) << "the till's card payment finds a terminal on the demonstration pharmacy";
  EXPECT_EQ(t->company, 1);
  EXPECT_EQ(t->bank, 1);
  EXPECT_EQ(ActiveCompany(conn(), ws)->number, 1);
  EXPECT_FALSE(ActiveTerminal(conn(), testsupport::kLongSecondWorkstation));
  // Seeding again adds nothing; a workstation with its own company keeps it as it is.
  SeedDemoTerminal(conn(), ws);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ?", {ws}).toInt(), 1);
  // This workstation has a company but no terminal, and none chosen. The company alone is enough
  // to keep the seeding away: no terminal is added and the company isn't made active.
  const QString own = testsupport::kLongSecondWorkstation;
  ASSERT_TRUE(RegisterCompany(conn(), own, QStringLiteral("سداد"), "1").ok());
  SeedDemoTerminal(conn(), own);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\" WHERE \"NAME\" = ?", {own}).toInt(), 0);
  EXPECT_FALSE(ActiveCompany(conn(), own));
  // Without a workstation name nothing is stored, so no company turns up under an empty name.
  SeedDemoTerminal(conn(), "");
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ''").toInt(), 0);
}

// Settings typed on a Persian keyboard are taken as their Latin figures; names longer than
// the settings hold are refused on both databases alike.
TEST_P(TillCoreTest, TerminalSettingsAsTyped) {
  const QString ws = testsupport::kLongWorkstation;
  const QString tooLong(51, QChar(0x0628));
  EXPECT_FALSE(RegisterCompany(conn(), ws, tooLong, "1").ok());
  ASSERT_TRUE(RegisterCompany(conn(), ws, QStringLiteral("به پرداخت"), QStringLiteral("۱")).ok());
  // The order matters: the third case registers bank 2 from a Persian digit, and only then is the
  // Arabic-Indic ٢ in the fourth a number already taken. Were the digits stored as typed, the two
  // would look different.
  struct Case {
    const char* name;
    QString bank, ip, bankNumber, port, invoice;
    bool ok;
  } cases[] = {
      {"bank name too long", tooLong, "192.168.1.20", "1", "17000", "10", false},
      {"invoice number too long", QStringLiteral("ملت"), "192.168.1.20", "1", "17000", QString(51, '7'), false},
      {"Persian digits", QStringLiteral("ملت"), QStringLiteral("۱۹۲.۱۶۸.۱.۲۰"), QStringLiteral("۲"),
       QStringLiteral("۱۷۰۰۰"), QStringLiteral("۱۰"), true},
      {"Arabic-Indic bank number taken already", QStringLiteral("ملت"), "192.168.1.21", QStringLiteral("٢"), "17000",
       "10", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RegisterTerminal(conn(), ws, 1, c.bank, c.ip, c.bankNumber, c.port, c.invoice).ok(), c.ok) << c.name;
  ASSERT_TRUE(ChooseCompany(conn(), ws, 1));
  ASSERT_TRUE(ChooseBank(conn(), ws, 2));
  const std::optional<Terminal> t = ActiveTerminal(conn(), ws);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ipAddress, "192.168.1.20");
  EXPECT_EQ(t->port, "17000");
  EXPECT_EQ(t->invoiceNumber, "10");
}

// A row changed from the navigators keeps the checks of a registration and its
// workstation and active mark; a company's terminals follow its number and name.
TEST_P(TillCoreTest, ChangesOfOneRow) {
  const QString ws = testsupport::kLongWorkstation;
  ASSERT_TRUE(RegisterCompany(conn(), ws, QStringLiteral("به پرداخت"), "1").ok());
  ASSERT_TRUE(RegisterCompany(conn(), ws, QStringLiteral("سداد"), "2").ok());
  ASSERT_TRUE(RegisterTerminal(conn(), ws, 1, QStringLiteral("ملت"), "192.168.1.11", "1", "17000", "10").ok());
  ASSERT_TRUE(RegisterTerminal(conn(), ws, 1, QStringLiteral("ملي"), "192.168.1.12", "2", "17000", "10").ok());
  ASSERT_TRUE(ChooseCompany(conn(), ws, 1));
  // Bank 2 is made active while the changes below are made to bank 1 and to the company, so the
  // end of the test can tell whether the mark stayed on an untouched terminal.
  ASSERT_TRUE(ChooseBank(conn(), ws, 2));
  auto key = [&](const char* sql) { return conn().scalar(QString::fromUtf8(sql), {ws}).toLongLong(); };
  const qint64 first = key("SELECT \"primar\" FROM \"POSCOMPANY\" WHERE \"NAMEPZB\" = ? AND \"TARIFH\" = 1");
  const qint64 bank1 = key("SELECT \"primar\" FROM \"POSTERMINAL\" WHERE \"NAME\" = ? AND \"b2\" = 1");
  // The cases act on the same two rows one after another. The company goes from 1 to 3 and bank 1
  // becomes bank 4 with port 17001; the last two cases rely on this, as what they claim to have
  // read is the state from before.
  struct Case {
    const char* name;
    std::function<SettingsResult()> change;
    bool ok;
  } cases[] = {
      {"company number taken", [&] { return ChangeCompany(conn(), first, "x", "2"); }, false},
      {"company number 4", [&] { return ChangeCompany(conn(), first, "x", "4"); }, false},
      {"company renumbered", [&] { return ChangeCompany(conn(), first, QStringLiteral("آسان"), QStringLiteral("۳")); }, true},
      {"bank number taken", [&] { return ChangeTerminal(conn(), bank1, "x", "192.168.1.11", "2", "17000", "10"); }, false},
      {"bad address", [&] { return ChangeTerminal(conn(), bank1, "x", "192.168.1", "1", "17000", "10"); }, false},
      {"bank moved", [&] { return ChangeTerminal(conn(), bank1, QStringLiteral("تجارت"), "10.0.0.5", "4", "17001", "12"); }, true},
      {"removed elsewhere", [&] { return ChangeTerminal(conn(), 99999, "x", "10.0.0.5", "3", "17001", "12"); }, false},
      {"terminal changed since read",
       [&] {
         // Agrees with the stored row in all but the port, 17000 against 17001. The new values
         // keep bank number 4, so the refusal comes from the comparison and not from a number
         // already taken.
         Terminal asRead;
         asRead.company = 3;
         asRead.bankName = QStringLiteral("تجارت");
         asRead.ipAddress = "10.0.0.5";
         asRead.bank = 4;
         asRead.port = "17000";  // another workstation stored 17001 meanwhile
         asRead.invoiceNumber = "12";
         return ChangeTerminal(conn(), bank1, "x", "10.0.0.9", "4", "17001", "12", asRead);
       },
       false},
      {"company changed since read",
       [&] { return ChangeCompany(conn(), first, "y", "3", TerminalCompany{first, ws, QStringLiteral("آسان"), 1, true}); },
       false},
  };
  for (const Case& c : cases) {
    const SettingsResult r = c.change();
    EXPECT_EQ(r.ok(), c.ok) << c.name;
    // A message is present exactly when the change was refused.
    EXPECT_EQ(r.message.isEmpty(), c.ok) << c.name;
  }
  const std::optional<Terminal> active = ActiveTerminal(conn(), ws);
  ASSERT_TRUE(active);
  EXPECT_EQ(active->company, 3) << "the terminals followed their company";
  EXPECT_EQ(active->companyName, QStringLiteral("آسان"));
  EXPECT_EQ(active->bank, 2);
  EXPECT_EQ(ActiveCompany(conn(), ws)->number, 3) << "the active mark stayed";
  EXPECT_EQ(conn().scalar("SELECT \"a3\" FROM \"POSTERMINAL\" WHERE \"primar\" = ?", {bank1}).toString(), "10.0.0.5");
  EXPECT_TRUE(DeleteTerminal(conn(), bank1, testsupport::ListedRow(conn(), "POSTERMINAL", "primar", bank1)));
  // The terminal of bank 2 still belongs to this company and stays: the count of one below is that
  // terminal, so deleting a company doesn't take its terminals along.
  EXPECT_TRUE(DeleteCompany(conn(), first, testsupport::ListedRow(conn(), "POSCOMPANY", "primar", first)));
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSTERMINAL\"").toInt(), 1);
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"POSCOMPANY\"").toInt(), 1);
}

TEST_P(TillCoreTest, PaymentRecordKeepsRequestAnswerAndBooking) {
  const qint64 id = RecordRequest(conn(), {kToday, "10:00:00", testsupport::kLongWorkstation, "ملت 192.168.1.12:17000", 0, "till", 3,
                                           15000, 0, 7});
  TPosEventArgs a(AnswerKind::kPayment);
  // The answer is parsed from comma-separated fields: response 00, error code 0, the amount and
  // the reference number. CODE gets the 0 and RRN the last field, while SUMMARY begins with both
  // codes written out.
  a.SetResponse("00,0,15000,987654321098");
  RecordAnswer(conn(), id, "10:00:09", a);
  RecordBooking(conn(), id, {1201, 1203}, {1202});
  db::Query q(conn(), "SELECT \"AMOUNT\", \"CODE\", \"RRN\", \"BOOKED\", \"NOTBOOKED\", \"ANSWERED\", \"SUMMARY\" "
                      "FROM \"POSPAYMENT\"");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toLongLong(), 15000);
  EXPECT_EQ(q.value(1).toString(), "0");
  EXPECT_EQ(q.value(2).toString(), "987654321098");
  EXPECT_EQ(q.value(3).toString(), "1201 1203");
  EXPECT_EQ(q.value(4).toString(), "1202");
  EXPECT_EQ(q.value(5).toString(), "10:00:09");
  EXPECT_TRUE(q.value(6).toString().startsWith("Response = 00;ErrorCode = 0;"));
  // Each prescription a row of its own; written again, still one each.
  RecordBooking(conn(), id, {1201, 1203}, {1202});
  db::Query rows(conn(), "SELECT \"SHOMAR\", \"MARK\" FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? ORDER BY \"SHOMAR\"");
  rows.add(id).exec();
  QStringList kept;
  while (rows.next()) kept << rows.value(0).toString() + ' ' + rows.value(1).toString();
  // Ordered by number, not by mark, so 1202 stands between the two booked ones. A second writing
  // that only added rows would show each line twice.
  EXPECT_EQ(kept, (QStringList{"1201 booked", "1202 notbooked", "1203 booked"}));
  // The record alone, written for numbers no prescription carries here.
  testdb_->expectAuditFindings(
      {QStringLiteral("POSPAYMENT PRIMAR 1: the count of prescriptions 1201 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 1: the count of prescriptions 1203 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("ZC2 SHOMAR 1201: deleted after POSPAYMENT PRIMAR 1 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 1203: deleted after POSPAYMENT PRIMAR 1 booked it, logged without its till status")});
}

// The payments recorded before their bookings were rows: the upgrade reads the numbers
// from the texts; a mark in words is a charge booked on none; a number the 200 characters
// cut is taken only when such a prescription is registered.
TEST_P(TillCoreTest, TheUpgradeReadsTheBookingsFromTheTexts) {
  prescription(77001, 1000);
  // Texts of the full 200 characters: the last number may have been cut.
  const QString whole = QStringLiteral("12 ") + QStringLiteral("12345 ").repeated(32) + QStringLiteral("77001");
  // 8 + 31 * 6 + 6 = 200 characters, ending in a number nobody registered. It begins with the
  // registered 77001, which must not be taken in its place.
  const QString cut = QStringLiteral("1234567 ") + QStringLiteral("12345 ").repeated(31) + QStringLiteral("770019");
  ASSERT_EQ(whole.size(), 200);
  ASSERT_EQ(cut.size(), 200);
  // The rows are expected by mark and then by number. 12345 has no prescription either and is
  // still taken, because only the last number of a full text can have been cut. Two empty texts
  // give no row at all.
  const struct {
    QString booked, notBooked;
    QStringList rows;
  } cases[] = {
      {"1201 1203", "1202", {"1201 booked", "1203 booked", "1202 notbooked"}},
      {"", kNoPrescriptionMark, {"none notbooked"}},
      {whole, "", {"12 booked", "12345 booked", "77001 booked"}},  // the last number registered
      {cut, "", {"12345 booked", "1234567 booked"}},                // no such prescription: cut
      {"", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.booked.right(20).toStdString());
    const qint64 id = RecordRequest(conn(), {kToday, "10:00:00", testsupport::kLongWorkstation, "ملت", 0, "till", 3, 1000, 0, 7});
    // Writes the texts directly and not through RecordBooking, so the record has no booking rows
    // until the upgrade makes them.
    conn().exec("UPDATE \"POSPAYMENT\" SET \"CODE\" = '0', \"BOOKED\" = ?, \"NOTBOOKED\" = ? WHERE \"PRIMAR\" = ?",
                {c.booked, c.notBooked, id});
    FillBookingRows(conn());
    // The text repeats 12345 some thirty times, and DISTINCT lists it once. A row without a number
    // is shown as "none".
    db::Query rows(conn(), "SELECT DISTINCT \"SHOMAR\", \"MARK\" FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? "
                           "ORDER BY \"MARK\", \"SHOMAR\"");
    rows.add(id).exec();
    QStringList kept;
    while (rows.next())
      kept << (rows.value(0).isNull() ? QStringLiteral("none") : rows.value(0).toString()) + ' ' + rows.value(1).toString();
    EXPECT_EQ(kept, c.rows);
  }
  // Records of before the bookings were rows, naming numbers no prescription carries here
  // and one registered prescription that waits.
  testdb_->expectAuditFindings(
      {QStringLiteral("C2 SHOMAR 77001: booked by POSPAYMENT PRIMAR 3 without its till status and booking stamp"),
       QStringLiteral("POSPAYMENT PRIMAR 1: the count of prescriptions 1201 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 1: the count of prescriptions 1203 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 3: the count of prescriptions 12 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 3: the count of prescriptions 12345 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 4: the count of prescriptions 12345 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 4: the count of prescriptions 1234567 it booked (no deletion marked) is 0, expected 1"),
       QStringLiteral("POSPAYMENT PRIMAR 5: the count of its booking rows (a charge of 1000) is 0, expected at least 1"),
       QStringLiteral("ZC2 SHOMAR 1201: deleted after POSPAYMENT PRIMAR 1 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 1203: deleted after POSPAYMENT PRIMAR 1 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 1234567: deleted after POSPAYMENT PRIMAR 4 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 12345: deleted after POSPAYMENT PRIMAR 3 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 12345: deleted after POSPAYMENT PRIMAR 4 booked it, logged without its till status"),
       QStringLiteral("ZC2 SHOMAR 12: deleted after POSPAYMENT PRIMAR 3 booked it, logged without its till status")});
}

// At login: the user's charges with neither mark and the requests accepted and never
// answered are marked not booked, logged and told, once; another user's, a booked one, a
// refused request and a bill payment are left as they are.
TEST_P(TillCoreTest, TheLoginMarksTheUsersChargesLeftUnbooked) {
  // Kind 0 is a charge and 1 a bill payment, and a result other than 0 is a request that was
  // refused. The reference number is filled in only along with a code, as an unanswered request
  // has none.
  const auto request = [&](qint64 user, int kind, int result, const char* code, const char* answered, qint64 amount) {
    const qint64 id = RecordRequest(conn(), {kToday, "09:15:00", testsupport::kLongWorkstation, "ملت", kind, "till", 1, amount, result, user});
    conn().exec("UPDATE \"POSPAYMENT\" SET \"CODE\" = ?, \"ANSWERED\" = ?, \"RRN\" = ? WHERE \"PRIMAR\" = ?",
                {QString::fromLatin1(code), QString::fromLatin1(answered), *code ? "556677889900" : "", id});
    return id;
  };
  // Only the first two are to be found: one answered with success and one never answered, both
  // with no booking. Each of the others misses by one thing: it is booked, refused, a bill payment
  // or another user's.
  const qint64 charged = request(7, 0, 0, "0", "09:15:09", 675000);
  const qint64 unknown = request(7, 0, 0, "", "", 140250);
  const qint64 booked = request(7, 0, 0, "0", "09:16:00", 1000);
  ASSERT_TRUE(BookCharge(conn(), {booked, 1000, "556677889900"}, {*rowOf(prescription(1201, 1000))}, kCashier)
                  .notBooked.empty());
  const qint64 refused = request(7, 0, 9, "", "", 2000);
  const qint64 bill = request(7, 1, 0, "0", "09:17:00", 0);
  const qint64 otherUsers = request(8, 0, 0, "0", "09:18:00", 3000);
  // The message handler is a plain function pointer, so its lambda can't capture anything and
  // needs a static list. It is emptied first because the test runs once per backend and the list
  // may outlive a run.
  static QStringList logged;
  logged.clear();
  const QtMessageHandler before =
      qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
  const std::vector<LeftRequest> left = MarkRequestsLeftByEndedSession(conn(), 7);
  // Put back before the first assertion, since a failing ASSERT leaves the test at once and the
  // handler would go on catching the messages of later tests.
  qInstallMessageHandler(before);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].record, charged);
  EXPECT_FALSE(left[0].answerUnknown);
  EXPECT_EQ(left[1].record, unknown);
  EXPECT_TRUE(left[1].answerUnknown);
  const QString told = LeftRequestsMessage(left);
  // The cashier's message shows amounts with separators, while the log below has the bare figures.
  // The text asking to look at the terminal's receipt is for the charge whose answer is unknown.
  for (const QString& part : {QStringLiteral("675,000"), QStringLiteral("556677889900"), QStringLiteral("140,250"),
                              QStringLiteral("رسيد پايانه را نگاه کنيد"), QStringLiteral("09:15:00")})
    EXPECT_TRUE(told.contains(part)) << part.toStdString();
  EXPECT_EQ(logged.filter("675000").size(), 1) << logged.join('\n').toStdString();
  EXPECT_EQ(logged.filter("140250").size(), 1) << logged.join('\n').toStdString();
  // Joins the text mark and the count of rows without a number, as these charges belong to no
  // prescription. A marked record reads as its mark with "/1", an untouched one as "/0".
  const auto marks = [&](qint64 id) {
    return conn().scalar("SELECT \"NOTBOOKED\" FROM \"POSPAYMENT\" WHERE \"PRIMAR\" = ?", {id}).toString() + '/' +
           conn().scalar("SELECT COUNT(*) FROM \"POSPAYMENT_BOOKING\" WHERE \"PAYMENT\" = ? AND \"MARK\" = 'notbooked' "
                         "AND \"SHOMAR\" IS NULL", {id}).toString();
  };
  EXPECT_EQ(marks(charged), kSessionEndedMark + "/1");
  EXPECT_EQ(marks(unknown), kAnswerUnknownMark + "/1");
  for (qint64 untouched : {booked, refused, bill, otherUsers}) EXPECT_EQ(marks(untouched), "/0") << untouched;
  EXPECT_TRUE(MarkRequestsLeftByEndedSession(conn(), 7).empty()) << "told once";
  // The call for user 7 must have left this charge unmarked, or it would not be found now.
  EXPECT_EQ(MarkRequestsLeftByEndedSession(conn(), 8).size(), 1u) << "user 8's own login marks it";
}

// Applies to the TEST_P cases alone; the two plain tests at the top use no database and run once.
INSTANTIATE_TEST_SUITE_P(Backends, TillCoreTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
