// The program users' work groups: the department buttons' look-up, the copy of a staff
// row by "ثبت گروهي" (one row per person), and the lists the panels browse.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "clinic/core/schema.h"
#include "clinic/core/work_groups.h"
#include "db/connection.h"
#include "db/tables.h"
#include "dispensing/core/dispensing_schema.h"
#include "tests/support/test_db.h"

namespace {

using clinic::AddGroupStatus;
using clinic::Department;

// Checks the look-up, copying, listing and deletion of work group rows against a real database,
// once for each backend the suite is instantiated with. The fixture supplies the migrations of
// three modules, and the tests then write rows directly, through the demo seed or through the
// clinic functions under test. Results are mostly read back through those same functions, so a
// stored row and its look-up are checked together. Within a test the steps share one database, and
// later expectations rest on the rows earlier steps left.
class WorkGroups : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override {
    return testsupport::Modules({db::CoreMigrations(), dispensing::DispensingMigrations(), clinic::ClinicMigrations()});
  }
  // Counts the table itself rather than going through the clinic lists, so a duplicate row cannot
  // be hidden by how a list is read.
  int rows() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM \"pgroh\"")).toInt(); }
};

TEST_P(WorkGroups, TheUsersRowGivesItsCouncilNumberAndNoRowTheDepartmentsWarning) {
  // Inserted directly, not through AddUserWorkGroup, so the look-up is tested apart from the code
  // that normally fills the table.
  db::InsertRow(conn(), "pgroh", {{"name", "مريم"}, {"nameb", "احمدي"}, {"grohkari", "اورژانس"}, {"cod1", "12345"}});
  EXPECT_EQ(clinic::DepartmentCode(conn(), "مريم", "احمدي"), QString("12345"));
  const auto row = clinic::UserWorkGroupOf(conn(), " مريم", "احمدي ");
  ASSERT_TRUE(row.has_value()) << "the user's names as stored, without outer blanks";
  EXPECT_EQ(row->workGroup, "اورژانس");
  // Given and family name are matched each to its own column, and typed text is a value.
  EXPECT_FALSE(clinic::DepartmentCode(conn(), "احمدي", "مريم").has_value());
  // Spliced into the SQL, this text would add a condition that is true for the stored row and find
  // it; no result shows it was compared as one name.
  EXPECT_FALSE(clinic::DepartmentCode(conn(), "مريم", "x' OR '1'='1").has_value());

  const struct {
    Department department;
    const char* warning;
  } warnings[] = {
      {Department::kDentist, "نام دکتردندانپزشک اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد"},
      {Department::kPhysiotherapy, "نام فيزيوتراپ اعتبارسنجي نمي شود بامديرسيستم تماس بگيريد"},
      {Department::kEmergency, "نام اپراتوراورژانس اعتبارسنجي نمي شود بامديرسيستم تماس بگيريد"},
      {Department::kImaging, "نام اپراتورتصويربرداري اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد"},
      {Department::kLaboratory, "نام اپراتورآزمايشگاه اعتبارسنجي نمي شودبامديرسيستم تماس بگيريد"},
  };
  // The comparison is exact, spacing included: some sentences have a blank before "بامديرسيستم"
  // and others run the words together, so tidying one in the code alone fails here.
  for (const auto& w : warnings) EXPECT_EQ(clinic::DepartmentWarning(w.department), QString::fromUtf8(w.warning));
}

TEST_P(WorkGroups, AStaffRowIsAddedOnlyWhenCompleteAndOnlyOncePerPerson) {
  // The order matters: the six refused cases must leave no row, or "complete" would not be kAdded,
  // and the last two need the row that "complete" stores. The council number " - " shows that
  // blanks are dropped before "-" is taken as no number.
  const struct {
    const char* name;
    const char *first, *last, *group, *council, *jobCode;
    AddGroupStatus status;
  } cases[] = {
      {"no given name", "", "احمدي", "اورژانس", "12345", "1", AddGroupStatus::kIncomplete},
      {"blank family name", "مريم", "  ", "اورژانس", "12345", "1", AddGroupStatus::kIncomplete},
      {"no work group", "مريم", "احمدي", "", "12345", "1", AddGroupStatus::kIncomplete},
      {"no council number", "مريم", "احمدي", "اورژانس", "", "1", AddGroupStatus::kIncomplete},
      {"council number \"-\"", "حسن", "موسوي", "مسول پذيرش", " - ", "1", AddGroupStatus::kIncomplete},
      {"users row without job code", "مريم", "احمدي", "اورژانس", "12345", " ", AddGroupStatus::kNoJobCode},
      {"complete", "مريم ", "احمدي", "اورژانس", "12345", "24", AddGroupStatus::kAdded},
      {"the same person again", "مريم", "احمدي", "اورژانس", "12345", "1", AddGroupStatus::kAlreadyThere},
      {"the same person in another group", "مريم", "احمدي", "آزمايشگاه", "999", "1", AddGroupStatus::kAlreadyThere},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const clinic::AddGroupResult r = clinic::AddUserWorkGroup(conn(), c.first, c.last, c.group, c.council, c.jobCode);
    EXPECT_EQ(r.status, c.status);
    // Only kAlreadyThere carries a message; for the other statuses the text must be empty.
    EXPECT_EQ(r.message.isEmpty(), c.status != AddGroupStatus::kAlreadyThere) << r.message.toStdString();
  }
  const std::vector<clinic::UserWorkGroup> all = clinic::UserWorkGroups(conn());
  // Nine calls leave one row. It keeps the first group and 12345, not the 999 of the last case, so
  // a repeated add does not overwrite.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].firstName, "مريم") << "stored without outer blanks";
  EXPECT_EQ(all[0].workGroup, "اورژانس");
  EXPECT_EQ(all[0].councilNumber, "12345");
  EXPECT_EQ(clinic::DepartmentCode(conn(), "مريم", "احمدي"), QString("12345"));
}

TEST_P(WorkGroups, TwoWorkstationsAddingOnePersonAtOnceLeaveOneRow) {
  // Both threads connect before they meet at the latch, so the time taken to connect does not
  // space the two adds apart.
  std::latch start(2);
  AddGroupStatus status[2];
  std::thread t[2];
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value because the loop changes it while the threads run. Each
    // thread writes only its own status element, read after the joins, so no lock is needed.
    t[i] = std::thread([&, i] {
      auto conn = testdb_->connect();
      start.arrive_and_wait();
      status[i] = clinic::AddUserWorkGroup(*conn, "علي", "رضايي", "پزشک عمومي", "23456", "1").status;
    });
  }
  for (auto& th : t) th.join();
  EXPECT_EQ(rows(), 1);
  // Either thread may win, so the sums fix one kAdded and one kAlreadyThere without saying which;
  // an error status in either would fail one of them.
  EXPECT_EQ(int(status[0] == AddGroupStatus::kAdded) + int(status[1] == AddGroupStatus::kAdded), 1);
  EXPECT_EQ(int(status[0] == AddGroupStatus::kAlreadyThere) + int(status[1] == AddGroupStatus::kAlreadyThere), 1);
}

TEST_P(WorkGroups, ThePanelsListsInKeyOrderAndADeletionRemovesOneRow) {
  clinic::SeedClinicDemo(conn(), "1405/09/22");
  const std::vector<clinic::UserWorkGroup> staff = clinic::StaffWorkGroups(conn());
  ASSERT_EQ(staff.size(), 4u);
  EXPECT_EQ(staff[0].firstName, "مريم");
  EXPECT_EQ(staff[0].lastName, "احمدي");
  EXPECT_EQ(staff[0].workGroup, "پزشک عمومي");
  EXPECT_EQ(staff[0].councilNumber, "12345");
  const std::vector<QString> names = clinic::WorkGroupNames(conn());
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "داروخانه");

  // Four staff rows are offered and the statuses ignored; the count of three below shows that one
  // was turned down.
  for (const auto& s : staff)
    clinic::AddUserWorkGroup(conn(), s.firstName, s.lastName, s.workGroup, s.councilNumber, "1");
  std::vector<clinic::UserWorkGroup> groups = clinic::UserWorkGroups(conn());
  ASSERT_EQ(groups.size(), 3u) << "the receptionist has no council number";
  // The middle of three rows is deleted, so the first and last must remain, in order. The second
  // call passes the same values from the list read earlier and returns false because no row
  // matches any more.
  EXPECT_TRUE(clinic::DeleteUserWorkGroup(conn(), groups[1]));
  EXPECT_FALSE(clinic::DeleteUserWorkGroup(conn(), groups[1])) << "gone already";
  groups = clinic::UserWorkGroups(conn());
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].lastName, "احمدي");
  EXPECT_EQ(groups[1].lastName, "نوري");
}

INSTANTIATE_TEST_SUITE_P(Backends, WorkGroups, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
