// The call records: the calls found by period and typed prefixes, the "YES" answers of a
// call, and the removal of a call with everything recorded under it.
#include <gtest/gtest.h>

#include <QStringList>

#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/tables.h"
#include "eprescription/healthrecord/core/schema.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"
#include "triage/core/records.h"
#include "triage/core/schema.h"

namespace {

// Each TEST_P of this fixture runs once per backend. The helpers write rows straight through the
// connection, so only the statements and the deletion under test come from the triage code.
class TriageRecords : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), eprescription::healthrecord::HealthRecordMigrations(),
                                 triage::TriageMigrations()});
  }
  void SetUp() override {
    DatabaseTest::SetUp();
    // A return or a skip inside the base SetUp ends only that function, so its outcome is checked
    // here before the connection is used.
    if (HasFatalFailure() || IsSkipped()) return;
    // The follow-up visits; only the key columns matter here.
    conn().exec("CREATE TABLE IF NOT EXISTS \"ANFOLANZA9\" (\"SHOMARH\" BIGINT, \"SHOMAR.AGDAM\" VARCHAR(50))");
  }

  // A stored call; a column left out stays empty (NULL), as a call saved without it.
  void call(qint64 number, const QVariantMap& columns) {
    // The map is copied so that the number can be added; a SHOMARH already among the columns would
    // be replaced by the argument.
    QVariantMap row = columns;
    row.insert("SHOMARH", number);
    db::InsertRow(conn(), "ANFOLANZA4", row);
  }
  // The symptom name is built from the code, so code "11" is stored with a name ending in 11.
  // Tests about periods pass their own date; the others share the default.
  void answer(qint64 call, const char* code, const char* answer, const char* date = "1403/02/05") {
    db::InsertRow(conn(), "ANFOLANZA5",
                  {{"SHOMARH", call}, {"COD", code}, {"javab", answer}, {"TAREKHTAMAS", date},
                   {"NAMEALAEM", QStringLiteral("علامت ") + code}});
  }
  void visit(qint64 call, const char* action) {
    conn().exec("INSERT INTO \"ANFOLANZA9\" (\"SHOMARH\", \"SHOMAR.AGDAM\") VALUES (?, ?)", {call, action});
  }
  // A table name cannot be a bound value, so it is put into the text between quotes, while the
  // call number is bound.
  int count(const char* table, qint64 call) {
    return conn()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"SHOMARH\" = ?").arg(table), {call})
        .toInt();
  }
  // The values of one column of every row the statement lists.
  QStringList run(const triage::RecordsStatement& st, const char* column) {
    // The statement has to be prepared on the dataset before it is opened. Rows are collected in
    // the order they arrive, so comparing the result also checks the sorting, and an empty result
    // gives an empty list.
    db::Dataset ds(&conn());
    triage::Prepare(ds, st);
    ds.open();
    QStringList out;
    for (bool more = ds.first(); more; more = ds.next()) out << ds.text(column);
    return out;
  }
};

TEST_P(TriageRecords, CallFiltersAreBoundPrefixesAndEmptyFieldsSetNoCondition) {
  // The dates run against the insertion order: by date the calls are 4, 1, 2, 5, 3.
  call(1, {{"SHOMAREPERSONELY", "123"}, {"TRYAJ", "D"}, {"NAMEBEMAR", "علي"}, {"TAREKHTAMAS", "1403/02/01"}, {"GENSIT", "مرد"}});
  call(2, {{"SHOMAREPERSONELY", "129"}, {"TRYAJ", "D1"}, {"NAMEKHANEVADGIBEMAR", "O'Neil"}, {"TAREKHTAMAS", "1403/02/10"}});
  call(3, {{"SHOMAREPERSONELY", "50%1"}, {"TRYAJ", "D2"}, {"TAREKHTAMAS", "1403/03/01"}, {"GENSIT", "زن"}});
  // Calls 3 and 4 are a pair: "50%1" and "5012" would both match if a typed percent or underscore
  // worked as a wildcard. Likewise "ONeil" here stands against "O'Neil" in call 2.
  call(4, {{"SHOMAREPERSONELY", "5012"}, {"TRYAJ", "A"}, {"NAMEKHANEVADGIBEMAR", "ONeil"}, {"TAREKHTAMAS", "1403/01/20"}});
  // A pattern matching everything would still drop this call, because LIKE on NULL is not true. It
  // is listed only when an empty field adds no condition at all.
  call(5, {{"TAREKHTAMAS", "1403/02/15"}});  // saved without a personnel number or a class
  const QString blank = "    /  /  ";

  struct Case {
    const char* what;
    // Filled by position: from date, to date, personnel number, class, name, family name, sex.
    triage::CallFilter filter;
    QStringList calls;  // by date
  };
  // Both date limits are inclusive: 1403/02/10 keeps call 2 as a start and as an end. Stored dates
  // use ASCII digits, so the Persian ones must be converted before the comparison to find call 3.
  const Case cases[] = {
      {"all empty", {blank, blank, "", "", "", "", ""}, {"4", "1", "2", "5", "3"}},
      {"personnel prefix", {blank, blank, "12", "", "", "", ""}, {"1", "2"}},
      {"class D lists D, D1, D2", {blank, blank, "", "D", "", "", ""}, {"1", "2", "3"}},
      {"percent typed literally", {blank, blank, "50%", "", "", "", ""}, {"3"}},
      {"underscore typed literally", {blank, blank, "50_", "", "", "", ""}, {}},
      {"apostrophe typed literally", {blank, blank, "", "", "", "O'Neil", ""}, {"2"}},
      {"name and sex", {blank, blank, "", "", "علي", "", "مرد"}, {"1"}},
      {"from date only", {"1403/02/10", blank, "", "", "", "", ""}, {"2", "5", "3"}},
      {"to date only", {blank, "1403/02/10", "", "", "", "", ""}, {"4", "1", "2"}},
      {"both dates and a prefix", {"1403/02/01", "1403/02/28", "", "D", "", "", ""}, {"1", "2"}},
      {"Persian digits in a date", {QStringLiteral("۱۴۰۳/۰۳/۰۱"), blank, "", "", "", "", ""}, {"3"}},
  };
  for (const Case& c : cases) {
    // A filter that is not ready stops the whole test here, whereas a wrong list below is reported
    // and the next case still runs.
    ASSERT_TRUE(triage::FilterIsReady(c.filter)) << c.what;
    EXPECT_EQ(run(triage::CallsStatement(c.filter), "SHOMARH"), c.calls) << c.what;
  }
}

TEST(TriageRecordDates, AHalfTypedDateIsNotApplied) {
  struct Case {
    const char* typed;
    triage::TypedDate kind;
    const char* date;
  };
  // A single missing digit is enough for Partial: "1403/02/0 " ends in a space where the last
  // digit belongs.
  const Case cases[] = {{"    /  /  ", triage::TypedDate::Blank, ""},
                        {"", triage::TypedDate::Blank, ""},
                        {"1403/  /  ", triage::TypedDate::Partial, ""},
                        {"1403/02/0 ", triage::TypedDate::Partial, ""},
                        {"1403/02/05", triage::TypedDate::Whole, "1403/02/05"}};
  for (const Case& c : cases) {
    // A fresh string for each case shows that a blank or partial date hands nothing back.
    QString date;
    EXPECT_EQ(triage::ReadTypedDate(c.typed, &date), c.kind) << c.typed;
    EXPECT_EQ(date, QString(c.date)) << c.typed;
  }
  // One partial date holds back the whole filter even though the other is complete; a blank one
  // does not.
  EXPECT_FALSE(triage::FilterIsReady({"1403/02/01", "1403/0 /  ", "", "", "", "", ""}));
  EXPECT_TRUE(triage::FilterIsReady({"1403/02/01", "    /  /  ", "", "", "", "", ""}));
}

TEST_P(TriageRecords, TheAnswersListShowsTheYesRowsOfTheCallOnly) {
  call(1, {{"TAREKHTAMAS", "1403/02/05"}});
  call(2, {{"TAREKHTAMAS", "1403/02/05"}});
  answer(1, "11", "YES");
  // The negative answer is spelled with the digit zero, "N0", in these tests.
  answer(1, "12", "N0");
  answer(1, "13", "YES");
  answer(2, "11", "YES");
  // Call 2 also has a YES on code 11, so a list not limited to the call would show that code
  // twice.
  EXPECT_EQ(run(triage::YesAnswersStatement(1), "COD"), QStringList({"11", "13"}));
  EXPECT_EQ(run(triage::CallAnswersStatement(1), "COD"), QStringList({"11", "12", "13"}));
  EXPECT_TRUE(run(triage::YesAnswersStatement(99), "COD").isEmpty());
}

TEST_P(TriageRecords, DeletingACallRemovesItWithAllItsAnswersAndVisits) {
  call(1, {{"TAREKHTAMAS", "1403/02/05"}});
  call(2, {{"TAREKHTAMAS", "1403/02/05"}});
  answer(1, "11", "YES");
  answer(1, "12", "N0");
  answer(2, "11", "YES");
  visit(1, "1");
  visit(1, "2");
  visit(2, "1");
  // The row is read before the deletion, because DeleteCall is given the call's listed values
  // along with its number.
  const db::RowValues listed = testsupport::ListedRow(conn(), "ANFOLANZA4", "SHOMARH", 1);
  EXPECT_TRUE(triage::DeleteCall(conn(), 1, listed));
  // Counts cannot be negative, so a sum of zero means each of the three tables is empty for call
  // 1.
  EXPECT_EQ(count("ANFOLANZA4", 1) + count("ANFOLANZA5", 1) + count("ANFOLANZA9", 1), 0);
  // The other call keeps everything.
  EXPECT_EQ(count("ANFOLANZA4", 2), 1);
  EXPECT_EQ(count("ANFOLANZA5", 2), 1);
  EXPECT_EQ(count("ANFOLANZA9", 2), 1);
  // The same listed row a second time gives false rather than an exception, since the call is
  // already gone.
  EXPECT_FALSE(triage::DeleteCall(conn(), 1, listed));
}

TEST_P(TriageRecords, AFailedDeletionLeavesTheCallWhole) {
  call(1, {{"TAREKHTAMAS", "1403/02/05"}});
  answer(1, "11", "YES");
  answer(1, "12", "N0");
  visit(1, "1");
  visit(1, "2");
  // The call's own row is refused, after its answers and visits went.
  if (conn().dialect().isPostgres()) {
    // A PostgreSQL trigger has to call a function, so the refusal lives in one; the other branch
    // raises it inside the trigger body.
    conn().exec("CREATE FUNCTION refuse_delete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ "
                "LANGUAGE plpgsql");
    conn().exec("CREATE TRIGGER refuse BEFORE DELETE ON \"ANFOLANZA4\" FOR EACH ROW EXECUTE FUNCTION refuse_delete()");
  } else {
    conn().exec("CREATE TRIGGER refuse BEFORE DELETE ON \"ANFOLANZA4\" BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  // The error must reach the caller, and the counts below must equal what was stored, so a partial
  // removal has to be undone.
  EXPECT_THROW(triage::DeleteCall(conn(), 1, testsupport::ListedRow(conn(), "ANFOLANZA4", "SHOMARH", 1)), db::DbError);
  EXPECT_EQ(count("ANFOLANZA4", 1), 1);
  EXPECT_EQ(count("ANFOLANZA5", 1), 2);
  EXPECT_EQ(count("ANFOLANZA9", 1), 2);
}

TEST_P(TriageRecords, ReportStatementsCoverThePeriodWhateverTheTextFilters) {
  call(1, {{"TRYAJ", "D"}, {"TAREKHTAMAS", "1403/02/05"}});
  call(2, {{"TRYAJ", "A"}, {"TAREKHTAMAS", "1403/02/01"}});
  call(3, {{"TRYAJ", "A"}, {"TAREKHTAMAS", "1403/04/01"}});
  answer(1, "11", "YES", "1403/02/05");
  answer(2, "12", "N0", "1403/02/01");
  answer(3, "13", "YES", "1403/04/01");
  // Call 2 is stored second but dated earlier, so it comes first; classes D and A are both listed,
  // and call 3 in month 04 falls outside.
  EXPECT_EQ(run(triage::PeriodCallsStatement("1403/02/01", "1403/02/30"), "SHOMARH"), QStringList({"2", "1"}));
  EXPECT_EQ(run(triage::PeriodAnswersStatement("1403/02/01", "1403/02/30"), "COD"), QStringList({"12", "11"}));
  // Two blank dates set no limits, so the answers of all three calls are listed.
  EXPECT_EQ(run(triage::PeriodAnswersStatement("    /  /  ", "    /  /  "), "COD").size(), 3);
  visit(3, "2");
  // A visit is found by call number and action together: action "2" is stored for call 3, so "1"
  // finds nothing.
  EXPECT_EQ(run(triage::VisitStatement(3, "2"), "SHOMARH"), QStringList({"3"}));
  EXPECT_TRUE(run(triage::VisitStatement(3, "1"), "SHOMARH").isEmpty());
}

// The backends are supplied here as the parameter; the TEST_P bodies have none to run with
// otherwise.
INSTANTIATE_TEST_SUITE_P(Backends, TriageRecords, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
