// The physician's follow-up visits: registration with the call's action number in one
// transaction, the key refusing a second visit under the same call and action number,
// edits that write every column, real dates and times; over both databases.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <latch>
#include <thread>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/schema.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/dataset.h"
#include "printing/report_renderer.h"
#include "printing/report_request.h"
#include "printing/report_service.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/test_db.h"
#include "triage/core/schema.h"
#include "triage/core/records.h"
#include "triage/core/visits.h"

namespace {

using triage::Visit;
using triage::VisitField;
using triage::VisitStatus;

// Position of a column's tick in Visit::boxes. The name must be one of VisitBoxColumns, since
// indexOf gives -1 for any other and the result is used directly as an index.
int Box(const char* column) { return int(triage::VisitBoxColumns().indexOf(QLatin1String(column))); }

// A complete visit that CheckVisit accepts. Tests copy it and change one thing, so a refusal or a
// difference in the stored row comes from that change.
Visit FirstVisit(qint64 call = 42, const QString& action = QStringLiteral("1")) {
  Visit v;
  v.call = call;
  v.action = action;
  v.date = "1405/09/23";
  v.time = "10:15";
  v.physician = "دکتر احمدي";
  v.fever = "38.5";
  v.heartRate = "96";
  v.boxes[Box("HOSHYAR2")] = true;
  v.boxes[Box("MORAGHBAT10")] = true;
  v.otherDrugs = "استامينوفن";
  // The fields are filled by position, so their order matters: the third is the fever and the last
  // one lands in ZAMAN.SHOROE.BEMARI1. The empty ones in between must come back empty, and the
  // other household rows stay blank.
  v.household[0] = {"زهرا کريمي", "12", "دارد", "دارد", "", "ندارد", "", "", "2"};
  return v;
}

// Each case spoils one field of a valid visit and names the field that must be reported. The
// blanks in the dates and times are what a masked field holds where nothing was typed, so they
// count as missing digits. Midnight is the lower edge of the valid times.
TEST(TriageVisitCheck, TheFirstFieldThatRefusesAVisit) {
  const struct {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(Visit&);
    VisitField refused;
  } cases[] = {
      {"complete", [](Visit&) {}, VisitField::None},
      {"no action number", [](Visit& v) { v.action = " "; }, VisitField::Action},
      {"untouched date", [](Visit& v) { v.date = "    /  /  "; }, VisitField::Date},
      {"day left blank", [](Visit& v) { v.date = "1405/09/  "; }, VisitField::Date},
      {"half-typed day", [](Visit& v) { v.date = "1405/09/2 "; }, VisitField::Date},
      {"month 13", [](Visit& v) { v.date = "1405/13/01"; }, VisitField::Date},
      {"untouched time", [](Visit& v) { v.time = "  :  "; }, VisitField::Time},
      {"half-typed minutes", [](Visit& v) { v.time = "10:3 "; }, VisitField::Time},
      {"hour 24", [](Visit& v) { v.time = "24:00"; }, VisitField::Time},
      {"minute 60", [](Visit& v) { v.time = "09:60"; }, VisitField::Time},
      {"midnight", [](Visit& v) { v.time = "00:00"; }, VisitField::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh visit for each case, so one case's damage doesn't reach the next.
    Visit v = FirstVisit();
    c.change(v);
    EXPECT_EQ(triage::CheckVisit(v), c.refused);
  }
}

// Whether the visit was found decides the edit button for every code in the table. Registering
// needs a visit not yet found and a code other than 8 or 3; for example, 8 with no visit gets
// neither button, while 12 registers just as 1 does.
TEST(TriageVisitCheck, JobCodesEightAndThreeOnlyStoreTheEditOfAFoundVisit) {
  const struct {
    const char* jobCode;
    bool found, registerEnabled, editEnabled;
  } cases[] = {
      {"1", false, true, false}, {"1", true, false, true}, {"8", false, false, false},
      {"8", true, false, true},  {"3", false, false, false}, {"3", true, false, true},
      {"12", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.jobCode) + (c.found ? " found" : " new"));
    const triage::VisitButtons b = triage::VisitButtonsFor(QLatin1String(c.jobCode), c.found);
    EXPECT_EQ(b.registerEnabled, c.registerEnabled);
    EXPECT_EQ(b.editEnabled, c.editEnabled);
  }
}

// Works on the visit functions without a window. Every test starts with call 42 stored and no
// visit.
class TriageVisits : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  void SetUp() override {
    testsupport::DatabaseTest::SetUp();
    // The base set-up can skip or fail without leaving this function, and adding the call needs a
    // working connection.
    if (IsSkipped() || HasFatalFailure()) return;
    addCall(42);
  }
  // Adds a call with no action number, so actionOfCall gives an empty string until a visit is
  // registered for it.
  void addCall(qint64 call) {
    db::InsertRow(conn(), "ANFOLANZA4",
                  {{"SHOMARH", call}, {"NAMEBEMAR", "مريم"}, {"NAMEKHANEVADGIBEMAR", "کريمي"},
                   {"TAREKHTAMAS", "1405/09/22"}, {"SAATTAMAS", "21:30:05"}});
  }
  int visits(qint64 call = 42) {
    return conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA9\" WHERE \"SHOMARH\" = ?", {call}).toInt();
  }
  // Reads one column of a visit of call 42. An identifier can't be bound, so the name is put into
  // the statement, quoted because some names contain dots; the action is bound. The QVariant is
  // returned as it is, so that a test can tell NULL from an empty string.
  QVariant column(const char* name, const QString& action = QStringLiteral("1")) {
    return conn().scalar(QStringLiteral("SELECT \"%1\" FROM \"ANFOLANZA9\" WHERE \"SHOMARH\" = 42 AND "
                                        "\"SHOMAR.AGDAM\" = ?")
                             .arg(QLatin1String(name)),
                         {action});
  }
  QString actionOfCall(qint64 call = 42) {
    return conn().scalar("SELECT \"AGHDAM\" FROM \"ANFOLANZA4\" WHERE \"SHOMARH\" = ?", {call}).toString();
  }
};

// Gives the text of a PDF through the pdftotext program, which must be installed. The -layout
// option keeps a caption and its value on the same line, and the last argument sends the text to
// standard output.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  // A program that can't start also ends the wait with false. The failure is recorded without
  // stopping the test, and the empty text then fails the caller's searches.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext failed (poppler-utils)";
    return {};
  }
  // The shaped letters as plain ones, either form of yeh as one, no direction marks.
  QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
  // U+06CC becomes U+064A, the form of yeh in which the expected captions are written.
  text.replace(QChar(0x06CC), QChar(0x064A));
  // Invisible direction marks inside a phrase would make contains() miss it.
  text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
  return text;
}

// The visit's print (report A5): a page for each visit row, the fields under the visit
// window's captions, a ticked box as "بله" and any other as "خير", the dates as typed, the
// patient's name from the call and the call's time under a time caption; read back from
// the PDF.
TEST_P(TriageVisits, TheVisitPrintsAPageForEachVisitInWords) {
  ASSERT_EQ(triage::RegisterVisit(conn(), FirstVisit(), "21:30:05").status, VisitStatus::kStored);
  // The second visit has its own date, so the two pages can be told apart, and no ticks or
  // household rows, so a page with blanks is laid out too.
  Visit second = FirstVisit(42, QStringLiteral("2"));
  second.date = "1405/09/26";
  second.boxes = {};
  second.household = {};
  ASSERT_EQ(triage::RegisterVisit(conn(), second, "1405/09/26").status, VisitStatus::kStored);

  db::Dataset one(&conn());
  // The dataset gets its statement before it is opened, and must be open before the report is
  // built from it. The statement selects only action 1, so the second visit must not add a page.
  triage::Prepare(one, triage::VisitStatement(42, QStringLiteral("1")));
  one.open();
  const printing::ReportDocument doc = printing::BuildReport("ANFOLANZA/A5", printing::ReportRequest(), &one, &conn());
  EXPECT_EQ(doc.rowCount, 1);
  ASSERT_EQ(doc.pages.size(), 1);
  EXPECT_FALSE(doc.landscape);
  // The folder and the PDF in it are removed when the test ends.
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("visit.pdf"));
  ASSERT_TRUE(printing::WriteReportPdf(doc, pdf));
  const QString text = PdfText(pdf);
  const QStringList lines = text.split(QLatin1Char('\n'));
  // A caption and its value on one line of the page.
  auto shown = [&](const QString& caption, const QString& value) {
    // Both texts must be on the same line; a value printed under another caption further down the
    // page doesn't count.
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.contains(caption) && l.contains(value); });
  };
  // Both states of a tick are covered: HOSHYAR2 and MORAGHBAT10 are set in FirstVisit and print as
  // yes, and the other two boxes print as no. The last pair isn't a caption with its value: it
  // checks that the household member's name shares a line with a household caption.
  const std::pair<QString, QString> expected[] = {
      {QStringLiteral("تاريخ ويزيت"), QStringLiteral("1405/09/23")},
      {QStringLiteral("ساعت ويزيت"), QStringLiteral("10:15")},
      {QStringLiteral("ساعت تماس"), QStringLiteral("21:30:05")},
      {QStringLiteral("نام بيمار"), QStringLiteral("مريم")},
      {QStringLiteral("نام خانوادگي بيمار"), QStringLiteral("کريمي")},
      {QStringLiteral("شماره تماس"), QStringLiteral("42")},
      {QStringLiteral("تب"), QStringLiteral("38.5")},
      {QStringLiteral("تعداد ضربان قلب"), QStringLiteral("96")},
      {QStringLiteral("هوشيار"), QStringLiteral("بله")},
      {QStringLiteral("پاسخ به صدا"), QStringLiteral("خير")},
      {QStringLiteral("مراقبت در منزل"), QStringLiteral("بله")},
      {QStringLiteral("ارجاع اورژانس به بيمارستان"), QStringLiteral("خير")},
      {QStringLiteral("ساير داروها"), QStringLiteral("استامينوفن")},
      {QStringLiteral("زهرا کريمي"), QStringLiteral("زمان شروع بيماري به روز")},
  };
  for (const auto& [caption, value] : expected)
    EXPECT_TRUE(shown(caption, value)) << caption.toStdString() << " / " << value.toStdString() << "\n" << text.toStdString();
  // A tick is stored as the word TRUE, which must be turned into words before it is printed.
  EXPECT_FALSE(text.contains(QStringLiteral("TRUE"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("HOSHYAR2"))) << "no column names";

  // Both visits of the call: a page each, numbered through.
  db::Dataset both(&conn());
  // Sorting by action number fixes the page order, so page index 0 is action 1 and index 1 is
  // action 2.
  both.setSql(QStringLiteral("SELECT * FROM \"ANFOLANZA9\" WHERE \"SHOMARH\" = 42 ORDER BY \"SHOMAR.AGDAM\""));
  both.open();
  const printing::ReportDocument two = printing::BuildReport("ANFOLANZA/A5", printing::ReportRequest(), &both, &conn());
  EXPECT_EQ(two.rowCount, 2);
  ASSERT_EQ(two.pages.size(), 2);
  // These checks read the built document and not a PDF. Its pages count from 0 while the printed
  // footer counts from 1, so index 1 reads page 2 of 2.
  EXPECT_TRUE(two.texts(0, printing::ReportText::FieldValue).contains(QStringLiteral("1405/09/23")));
  EXPECT_TRUE(two.texts(1, printing::ReportText::FieldValue).contains(QStringLiteral("1405/09/26")));
  EXPECT_EQ(two.texts(1, printing::ReportText::Footer), QStringList{QStringLiteral("صفحه 2 از 2")});
}

TEST_P(TriageVisits, ARegisteredVisitReopensAndAnEditEmptiesWhatWasEmptied) {
  const Visit given = FirstVisit();
  EXPECT_EQ(triage::RegisterVisit(conn(), given, "1405/09/24").status, VisitStatus::kStored);
  EXPECT_EQ(visits(), 1);
  // The call had no action number before; registering wrote it there together with the visit row.
  EXPECT_EQ(actionOfCall(), "1");
  // The registration date, not the call's time.
  EXPECT_EQ(column("TARIKHSABT").toString(), "1405/09/24");
  // A set tick is stored as TRUE and an unset one as NULL. The column check of the edit further
  // down relies on the same rule.
  EXPECT_EQ(column("HOSHYAR2").toString(), "TRUE");
  EXPECT_TRUE(column("PNOMONI3").isNull());
  EXPECT_TRUE(column("NOE.TANAFOS1").isNull());
  // The digit at the end of a household column counts from 1, so household[0] is in the columns
  // ending in 1.
  EXPECT_EQ(column("ZAMAN.SHOROE.BEMARI1").toString(), "2");
  EXPECT_EQ(column("NAME2").toString(), "");  // household rows always written

  auto stored = triage::FindVisit(conn(), 42, "1");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->registered, "1405/09/24");
  EXPECT_EQ(stored->date, given.date);
  EXPECT_EQ(stored->time, given.time);
  EXPECT_EQ(stored->physician, given.physician);
  EXPECT_EQ(stored->fever, "38.5");
  EXPECT_EQ(stored->heartRate, "96");
  EXPECT_EQ(stored->otherDrugs, given.otherDrugs);
  // Ticks and household rows are compared as a whole, so a value that slipped into a neighbouring
  // column would be caught.
  EXPECT_EQ(stored->boxes, given.boxes);
  EXPECT_EQ(stored->household, given.household);

  // Untick "هوشيار", empty the heart rate, the other drugs and a household field.
  Visit edit = *stored;
  edit.boxes[Box("HOSHYAR2")] = false;
  edit.boxes[Box("PNOMONI3")] = true;
  edit.heartRate.clear();
  edit.otherDrugs.clear();
  edit.household[0].fever.clear();
  edit.time = "11:40";
  EXPECT_EQ(triage::StoreVisitEdit(conn(), edit).status, VisitStatus::kStored);
  // Read again from the database, since the edit's own copy would prove nothing about what was
  // written.
  stored = triage::FindVisit(conn(), 42, "1");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->boxes[Box("HOSHYAR2")]);
  EXPECT_TRUE(stored->boxes[Box("PNOMONI3")]);
  EXPECT_TRUE(stored->boxes[Box("MORAGHBAT10")]);
  EXPECT_EQ(stored->heartRate, "");
  EXPECT_EQ(stored->otherDrugs, "");
  EXPECT_EQ(stored->household[0].fever, "");
  EXPECT_EQ(stored->time, "11:40");
  // An untick and an emptied field must go back to NULL, the same state as a value never given,
  // and not keep the old value.
  EXPECT_TRUE(column("HOSHYAR2").isNull());
  EXPECT_TRUE(column("TEDAD.ZARABAN.GHALB1").isNull());
  // An edit leaves the registration date and the call's action number as they were, and adds no
  // row.
  EXPECT_EQ(stored->registered, "1405/09/24");
  EXPECT_EQ(visits(), 1);
  EXPECT_EQ(actionOfCall(), "1");
}

TEST_P(TriageVisits, ARefusedVisitWritesNothing) {
  for (const char* date : {"    /  /  ", "1405/09/2 "}) {
    SCOPED_TRACE(date);
    Visit v = FirstVisit();
    v.date = QLatin1String(date);
    // A refusal comes back as a status and the field at fault, not as an exception, so the caller
    // can send the user to that field.
    const triage::VisitResult r = triage::RegisterVisit(conn(), v, "1405/09/24");
    EXPECT_EQ(r.status, VisitStatus::kRefused);
    EXPECT_EQ(r.field, VisitField::Date);
  }
  Visit v = FirstVisit();
  // The hour has one digit and a blank, so the time is refused although its minutes are complete.
  v.time = "1 :15";
  EXPECT_EQ(triage::RegisterVisit(conn(), v, "1405/09/24").field, VisitField::Time);
  EXPECT_EQ(visits(), 0);
  // Still empty, so the refused visits didn't reach the call's row either.
  EXPECT_EQ(actionOfCall(), "");
  ASSERT_EQ(triage::RegisterVisit(conn(), FirstVisit(), "1405/09/24").status, VisitStatus::kStored);
  // The edit carries a valid new heart rate beside a half-typed day. The rate must stay at 96,
  // because a refused edit may not store even its good fields.
  v = FirstVisit();
  v.date = "1405/09/2 ";
  v.heartRate = "120";
  EXPECT_EQ(triage::StoreVisitEdit(conn(), v).field, VisitField::Date);
  EXPECT_EQ(column("TEDAD.ZARABAN.GHALB1").toString(), "96");
}

TEST_P(TriageVisits, OneVisitPerActionNumberAndTheCallKeepsTheLastRegistered) {
  ASSERT_EQ(triage::RegisterVisit(conn(), FirstVisit(), "1405/09/24").status, VisitStatus::kStored);
  // The repeat differs only in its heart rate, so the 96 found afterwards shows that the first row
  // was neither replaced nor updated.
  Visit again = FirstVisit();
  again.heartRate = "130";
  EXPECT_EQ(triage::RegisterVisit(conn(), again, "1405/09/25").status, VisitStatus::kAlreadyStored);
  EXPECT_EQ(visits(), 1);
  EXPECT_EQ(column("TEDAD.ZARABAN.GHALB1").toString(), "96");

  // A second action number under the same call is a new visit, and the call's row now follows it.
  EXPECT_EQ(triage::RegisterVisit(conn(), FirstVisit(42, "2"), "1405/09/25").status, VisitStatus::kStored);
  EXPECT_EQ(visits(), 2);
  EXPECT_EQ(actionOfCall(), "2");
  // The refused repeat of action 1 leaves the call's action number alone.
  EXPECT_EQ(triage::RegisterVisit(conn(), FirstVisit(42, "1"), "1405/09/26").status, VisitStatus::kAlreadyStored);
  EXPECT_EQ(actionOfCall(), "2");
  // Another call's visit under the same action number is its own.
  addCall(43);
  EXPECT_EQ(triage::RegisterVisit(conn(), FirstVisit(43, "1"), "1405/09/26").status, VisitStatus::kStored);
  EXPECT_EQ(actionOfCall(43), "1");
  // An action number with no visit gives an empty result, not an error.
  EXPECT_FALSE(triage::FindVisit(conn(), 42, "3"));
}

TEST_P(TriageVisits, AVisitOfADeletedCallOrAnEditOfADeletedVisitIsRefused) {
  // Call 77 was never added, so there is no call row to hold the action number, and no visit may
  // be left without its call.
  EXPECT_EQ(triage::RegisterVisit(conn(), FirstVisit(77), "1405/09/24").status, VisitStatus::kCallGone);
  EXPECT_EQ(visits(77), 0);
  // Call 42 exists but has no visit. An edit must report that and not insert one.
  EXPECT_EQ(triage::StoreVisitEdit(conn(), FirstVisit()).status, VisitStatus::kVisitGone);
  EXPECT_EQ(visits(), 0);
}

TEST_P(TriageVisits, AFailedVisitRowLeavesTheCallsActionNumber) {
  // The call starts with action 1 and the visit to register has action 2, so a change that escaped
  // the rollback would be seen as 2.
  conn().exec("UPDATE \"ANFOLANZA4\" SET \"AGHDAM\" = '1' WHERE \"SHOMARH\" = 42");
  conn().exec("DROP TABLE \"ANFOLANZA9\"");
  // With its table gone the visit row can't be written. Such a failure is thrown, unlike a
  // refusal, which is returned as a status.
  EXPECT_THROW(triage::RegisterVisit(conn(), FirstVisit(42, "2"), "1405/09/24"), db::DbError);
  // The transaction must be closed even when an exception leaves it, or later work on this
  // connection would still run inside it.
  EXPECT_EQ(conn().transactionDepth(), 0);
  EXPECT_EQ(actionOfCall(), "1");
}

TEST_P(TriageVisits, TwoWorkstationsRegisteringTheSameVisitAtOnceStoreOneRow) {
  // The latch holds each thread until both have a connection and a visit ready, so that the two
  // registrations overlap as closely as possible.
  std::latch start(2);
  std::atomic<int> stored{0}, refused{0}, failed{0};
  auto workstation = [&](const QString& heartRate) {
    // Each thread has a connection of its own, as two workstations would.
    auto c = testdb_->connect();
    Visit v = FirstVisit();
    v.heartRate = heartRate;
    start.arrive_and_wait();
    try {
      const VisitStatus s = triage::RegisterVisit(*c, v, "1405/09/24").status;
      if (s == VisitStatus::kStored) ++stored;
      if (s == VisitStatus::kAlreadyStored) ++refused;
    } catch (...) {
      // An exception leaving a thread function would end the whole process, so it is counted here
      // and checked after the join.
      ++failed;
    }
  };
  std::thread a(workstation, QStringLiteral("90")), b(workstation, QStringLiteral("110"));
  // Both threads must have ended before the counts and the table are read.
  a.join();
  b.join();
  // The slower workstation must be told that the visit is already stored; a database error raised
  // by the clash would be counted here instead.
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(stored.load(), 1);
  EXPECT_EQ(refused.load(), 1);
  EXPECT_EQ(visits(), 1);
  EXPECT_EQ(actionOfCall(), "1");
}

TEST_P(TriageVisits, TheTillsOptionAndAVisitRowAreIndependent) {
  // The option is written before the visit and changed after it, so each is checked against a
  // write of the other: the visit leaves it true, and the later change leaves the visit's row
  // alone.
  db::WriteSetting(conn(), "till/focus-number", "true");
  ASSERT_EQ(triage::RegisterVisit(conn(), FirstVisit(), "1405/09/24").status, VisitStatus::kStored);
  EXPECT_EQ(db::ReadSetting(conn(), "till/focus-number"), "true");
  db::WriteSetting(conn(), "till/focus-number", "false");
  EXPECT_EQ(column("OPRATOR").toString(), "دکتر احمدي");
  EXPECT_EQ(visits(), 1);
  // Counts the whole table without a call number, so a row that writing the option might have
  // added would show.
  EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM \"ANFOLANZA9\"").toInt(), 1);
  EXPECT_EQ(db::ReadSetting(conn(), "till/focus-number"), "false");
}

// Only the TEST_P tests are run per backend; the two TriageVisitCheck tests need no database and
// run once.
INSTANTIATE_TEST_SUITE_P(Backends, TriageVisits, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
