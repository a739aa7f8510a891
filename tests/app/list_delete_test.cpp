// Two workstations and a row one of them lists and deletes: every deletion of a row a
// user saw in a list goes through its module only while the row still holds every value
// the list read.  The other workstation changes a column of the row, or deletes it,
// after the list was read and before the deletion starts: the deletion is refused and
// nothing is deleted.  The row unchanged: it is deleted.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/phone_book.h"
#include "app/core/user_admin.h"
#include "app/modules.h"
#include "clinic/core/equipment.h"
#include "clinic/core/patient_files.h"
#include "clinic/core/physician_list.h"
#include "clinic/core/receipts.h"
#include "clinic/core/referrals.h"
#include "clinic/core/services.h"
#include "clinic/core/work_groups.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "dispensing/claims/core/contracts.h"
#include "dispensing/claims/core/coverage_lists.h"
#include "dispensing/core/line_templates.h"
#include "eprescription/healthrecord/core/archive.h"
#include "goods/core/goods_deletion.h"
#include "hospital/admission/core/admission_lists.h"
#include "hospital/admission/core/stays.h"
#include "hospital/lists/core/coverage.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/templates.h"
#include "tests/support/goods_rows.h"
#include "tests/support/listed_row.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"
#include "till/core/attendance.h"
#include "till/core/cash_book.h"
#include "till/core/terminal_settings.h"
#include "triage/core/labels.h"

namespace list_deletions {

// The deletion of a listed row by its module: given the row as the list read it, whether
// the row was deleted.
using Remover = std::function<bool(db::Connection&, qint64 key, const db::RowValues& listed)>;

// One kind of listed row and its deletion, written as data so that a single test can put each kind
// through the same three cases. A new family needs a way to add a row, the module's deletion
// folded into a bool, and one change for the other workstation to make. That change must differ
// from what add stores; otherwise the changed case would leave the row as listed and the deletion
// would rightly succeed.
struct DeletionFamily {
  const char* name;
  const char* table;
  // The column that add's result is looked up by. Similar names differ between tables: PRIMAR1 is
  // the key of ACT2, while in TJ2 the key is PRIMAR and PRIMAR1 is an ordinary column.
  const char* key;
  // Called once per case, each time on an emptied table, and returns the new row's key. Other
  // tables it writes to keep their rows from the runs before, so it must cope with finding them. A
  // result of 0 means that the setup failed, and the test stops there.
  std::function<qint64(db::Connection&)> add;
  // True only when the module reports the deletion as done; every other outcome, whatever the
  // module calls it, has to come back as false.
  Remover remove;
  // A column another workstation changes, and its value there.
  const char* column;
  // Used twice: bound into the other workstation's UPDATE, then compared with the row that must
  // have survived.
  QVariant value;
};

// Gives a column in its display form, for the modules that take a record of texts instead of the
// raw row.
QString Text(const db::RowValues& row, const char* column) {
  return db::Dataset::displayText(row.value(QLatin1String(column)));
}

// Adds a row directly, without the module's own checks, and returns the value of the named key
// column. Something that is no number converts to 0, which the test refuses as a key.
qint64 Insert(db::Connection& conn, const char* table, const QVariantMap& values, const char* key) {
  return db::InsertRow(conn, QLatin1String(table), values, QLatin1String(key)).toLongLong();
}

// The removers come in two shapes. Some modules take the listed values as they are; others take a
// record of their own, which the lambda rebuilds from those values. In the second shape the column
// that the other workstation changes must be among those copied, or the module would have no old
// value to notice the change by.
const DeletionFamily kFamilies[] = {
    {"phone book", "T", "RID",
     [](db::Connection& c) {
       return Insert(c, "T", {{"N", QStringLiteral("علي")}, {"NSH", QStringLiteral("پخش البرز")}, {"TLOFN1", "021555"}},
                     "RID");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       app::Contact shown;
       shown.id = key;
       // Fields and column names are paired by index alone, so ContactColumns must keep the order
       // of Contact::fields.
       for (int i = 0; i < app::kContactFieldCount; ++i) shown.fields[size_t(i)] = Text(listed, app::ContactColumns()[size_t(i)]);
       return app::DeleteContact(c, shown);
     },
     "TLOFN1", "021666"},
    {"users", "u", "id",
     [](db::Connection& c) {
       // Added through the module, which takes the password as a separate argument; the record
       // rebuilt for the deletion carries no password either.
       app::UserRow u;
       u.username = "31";
       u.userType = "2";
       u.family = QStringLiteral("مريم");
       u.name = QStringLiteral("کريمي");
       return app::AddUser(c, u, QStringLiteral("pw")).id;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       app::UserRow shown;
       shown.id = key;
       shown.family = Text(listed, "family");
       shown.name = Text(listed, "name");
       shown.username = Text(listed, "username");
       shown.userType = Text(listed, "user_type");
       return app::DeleteUser(c, shown, -1).done();
     },
     "name", QStringLiteral("کريم زاده")},
    {"suppliers", "FROSHA", "RID",
     [](db::Connection& c) { return Insert(c, "FROSHA", {{"COD", "7"}, {"FROSHA", QStringLiteral("پخش البرز")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // Positional: key, code, name. Any result but kDone counts as a refusal.
       return accounts::RemoveSupplier(c, {key, Text(listed, "COD"), Text(listed, "FROSHA")}) == accounts::SupplierEdit::kDone;
     },
     "FROSHA", QStringLiteral("پخش البرز غرب")},
    {"ledger entries", "HESAAB", "PRIMAR",
     [](db::Connection& c) {
       // The key comes from the entry that the module itself wrote, so the row has the shape that
       // RemoveEntry meets in use.
       return accounts::AddTypedEntry(c, {accounts::entry_kind::kSale, "a", "R-5", "7", "1403/05/02", "900", "09:00:00"})
           .key;
     },
     // The entry as the window's list showed it, whatever was read again at F6.
     [](db::Connection& c, qint64, const db::RowValues& listed) { return accounts::RemoveEntry(c, listed).ok(); },
     "NUMFAM", "R-6"},
    {"ledger payments", "HESSA1", "RID",
     [](db::Connection& c) {
       accounts::LedgerEntry e;
       e.kind = accounts::entry_kind::kPurchase;
       e.partyName = QStringLiteral("پخش البرز");
       accounts::AddSupplier(c, "", e.partyName);  // listed already after the first run: kNameListed
       e.date = "1403/05/10";
       e.total = 5000;
       // A payment needs an entry to belong to. Only HESSA1 is emptied between cases, so each run
       // appends an entry of its own and pays 1000 of its 5000.
       const qint64 entry = accounts::AppendLedgerEntry(c, e);
       if (!accounts::RecordPayment(c, entry, {1000, 0, {}, QStringLiteral("نقد")}).ok()) return qint64(0);
       // HESSA1 was emptied just before, so the highest RID belongs to the payment recorded above.
       return c.scalar(QStringLiteral("SELECT MAX(\"RID\") FROM \"HESSA1\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       return accounts::DeletePayment(c, key, listed).ok();
     },
     "TOZCHK", QStringLiteral("نقد صندوق")},
    {"hospital wards", "ABKHSH", "RID",
     [](db::Connection& c) { return Insert(c, "ABKHSH", {{"NBKHSH", QStringLiteral("بخش قلب")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The enum value must stand for the list kept in ABKHSH, because the row is added and
       // looked up there directly.
       return hospital::DeleteListEntry(c, hospital::HospitalList::kWards, key, listed);
     },
     "NBKHSH", QStringLiteral("بخش کودکان")},
    {"hospital insurers", "ABEMEH", "RID",
     [](db::Connection& c) { return Insert(c, "ABEMEH", {{"NUMEBE", QStringLiteral("تامين")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return hospital::DeleteInsurer(c, key, listed).ok(); },
     "NUMEBE", QStringLiteral("تامين اجتماعي")},
    {"hospital coverage prices", "AKHARG", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "AKHARG", {{"COD1", 1200}, {"NUMEBE", QStringLiteral("تامين")}, {"SAL", 150000}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return hospital::DeleteCoverageRow(c, key, listed); },
     "SAL", 160000},
    {"admission physicians", "AP", "RID",
     [](db::Connection& c) { return Insert(c, "AP", {{"NUMEPE", QStringLiteral("دکتر رضايي")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return hospital::DeletePhysician(c, key, listed); },
     "NUMEPE", QStringLiteral("دکتر کريمي")},
    {"hospital stays", "A", "COD",
     [](db::Connection& c) {
       // TOTAL is left out, so the listed row carries whatever the table gives a stay without one.
       return Insert(c, "A", {{"R", "12"}, {"P", "1001"}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                              {"T", "5"}, {"PZ", QStringLiteral("دکتر رضايي")}, {"NB", QStringLiteral("آزاد")},
                              {"B", QStringLiteral("بخش قلب")}, {"TB", "1403/07/15"}, {"SB", "10:00:00"},
                              {"TT", "-"}, {"ST", "-"}, {"NP", "1"}, {"STAR", "*"}},
                     "COD");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       hospital::Stay shown;
       shown.cod = key;
       // Pairs each text column with the member it fills, so one loop copies all fourteen. A
       // column added to the comparison in DeleteStay needs its pair here, or the unchanged stay
       // would no longer match.
       const std::pair<const char*, QString hospital::Stay::*> texts[] = {
           {"R", &hospital::Stay::r},   {"P", &hospital::Stay::p},   {"NK", &hospital::Stay::nk},
           {"N", &hospital::Stay::n},   {"T", &hospital::Stay::t},   {"PZ", &hospital::Stay::pz},
           {"NB", &hospital::Stay::nb}, {"B", &hospital::Stay::b},   {"TB", &hospital::Stay::tb},
           {"SB", &hospital::Stay::sb}, {"TT", &hospital::Stay::tt}, {"ST", &hospital::Stay::st},
           {"NP", &hospital::Stay::np}, {"STAR", &hospital::Stay::star}};
       for (const auto& [column, field] : texts) shown.*field = Text(listed, column);
       // TOTAL is a number and so stands outside the table of texts; an empty value becomes 0.
       shown.total = listed.value(QStringLiteral("TOTAL")).toLongLong();
       return hospital::DeleteStay(c, shown) == hospital::StayDeletion::kDeleted;
     },
     "PZ", QStringLiteral("دکتر کريمي")},
    {"coverage lists", "CKHARG", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "CKHARG", {{"COD1", 7}, {"NUMEBE", QStringLiteral("بيمه دانا")}, {"KHAREJ", "-"}, {"SALE1", 1000}},
                     "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       return dispensing::claims::DeleteCoverageRow(c, key, listed);
     },
     "SALE1", 1200},
    {"coverage lists, the goods from every insurer ticked", "CKHARG", "PRIMAR",
     [](db::Connection& c) {
       // A second row for the same goods under another insurer. Its key is dropped: the list
       // stands on the row added next, and this one is reached only through the ticked insurers.
       Insert(c, "CKHARG", {{"COD1", 7}, {"NUMEBE", QStringLiteral("بيمه ما")}, {"KHAREJ", "-"}}, "PRIMAR");
       // PRODUC is not given here, so the other workstation's change fills a column that the row
       // was added without. Such a column counts in the comparison like those that were filled.
       return Insert(c, "CKHARG", {{"COD1", 7}, {"NUMEBE", QStringLiteral("بيمه دانا")}, {"KHAREJ", "-"}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       const std::optional<int> gone = dispensing::claims::DeleteCoverageGroup(
           c, key, listed, {QStringLiteral("بيمه ما"), QStringLiteral("بيمه دانا")});
       // No value means that the deletion was refused. With both insurers ticked, success is one
       // row for each, 1 + 1 = 2; the count is what shows that the companion row went too, since
       // the test looks up only the listed one.
       return gone.has_value() && *gone == 2;
     },
     "PRODUC", QStringLiteral("سازنده")},
    {"sale types", "CNOEFR", "COD",
     [](db::Connection& c) {
       return Insert(c, "CNOEFR", {{"NOF", QStringLiteral("بيمه دانا")}, {"S", "70"}, {"S1", "30"},
                                   {"PRDAHK", QStringLiteral("سازمان")}, {"CODB", "5501"}, {"CODAKH", 9}},
                     "COD");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       return dispensing::claims::DeleteContract(c, key, listed).ok;
     },
     "CODB", "5502"},
    {"sheet template names", "ACT1", "PRIMAR",
     [](db::Connection& c) { return dispensing::CreateTemplate(c, hospital::kSheetTemplates, QStringLiteral("نسخه 1")); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // One module serves two sets of templates: kSheetTemplates directs it to the sheet's set,
       // and the Ct1 family below uses the overloads without that argument.
       return dispensing::DeleteTemplate(c, hospital::kSheetTemplates, key, listed);
     },
     "NAMENOSKHH", QStringLiteral("نسخه داخلي")},
    {"sheet template lines", "ACT2", "PRIMAR1",
     [](db::Connection& c) { return Insert(c, "ACT2", {{"PRIMAR", 1}, {"COD1", 1200}, {"TEDAD", "2"}}, "PRIMAR1"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // PRIMAR1 identifies the line. The PRIMAR value of 1 is ordinary data here, and no template
       // row is added for it.
       return dispensing::DeleteTemplateLine(c, hospital::kSheetTemplates, key, listed);
     },
     "TEDAD", "3"},
    {"line entry templates", "Ct1", "PRIMAR",
     [](db::Connection& c) { return dispensing::CreateTemplate(c, QStringLiteral("نسخه سرماخوردگي")); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return dispensing::DeleteTemplate(c, key, listed); },
     "NAMENOSKHH", QStringLiteral("نسخه آنفلوانزا")},
    {"goods", "D", "COD1",
     [](db::Connection& c) { return testsupport::InsertGoodsRow(c, QStringLiteral("AMOXI"), {}); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The status tells the refusals apart, but for this test only kDeleted is a deletion.
       return goods::DeleteGoodsItem(c, key, listed).status == goods::DeleteGoodsStatus::kDeleted;
     },
     "NAME1", QStringLiteral("AMOXICILLIN")},
    {"clinic physicians", "ppezeshk", "primar",
     [](db::Connection& c) {
       return Insert(c, "ppezeshk", {{"NAMEPZB", QStringLiteral("احمدي")}, {"NAMEPZ", QStringLiteral("علي")}, {"TARIFH", 400000}},
                     "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // NAMEPZB holds the last name and NAMEPZ the first. Swapping them would make even an
       // unchanged physician look changed, and the first case would fail.
       clinic::Physician shown;
       shown.key = key;
       shown.first = Text(listed, "NAMEPZ");
       shown.last = Text(listed, "NAMEPZB");
       shown.speciality = Text(listed, "TAKHASOS");
       shown.workGroup = Text(listed, "GROHKAR");
       shown.personalCode = Text(listed, "pasword");
       shown.specialityCode = Text(listed, "MOJAVEZ");
       shown.councilNumber = Text(listed, "NEZAMPEZESHKI");
       // Read as a number, unlike the fields above. It is also the column that changes: listed as
       // 400000, stored as 450000 when the deletion starts.
       shown.tariff = listed.value(QStringLiteral("TARIFH")).toLongLong();
       return clinic::DeletePhysician(c, shown);
     },
     "TARIFH", 450000},
    {"clinic work groups", "PGROHCAR", "primar",
     [](db::Connection& c) { return Insert(c, "PGROHCAR", {{"grohcar", QStringLiteral("بينايي سنجي")}}, "primar"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       return clinic::DeleteWorkGroup(c, {key, Text(listed, "grohcar")});
     },
     "grohcar", QStringLiteral("شنوايي سنجي")},
    {"users' work groups", "pgroh", "primar",
     [](db::Connection& c) {
       return Insert(c, "pgroh", {{"grohkari", QStringLiteral("آزمايشگاه")}, {"name", QStringLiteral("مريم")},
                                  {"nameb", QStringLiteral("کريمي")}, {"cod1", "1234"}},
                     "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The key alone would find the row, but the four texts are what lets the module see that it
       // is still the row shown.
       clinic::UserWorkGroup shown;
       shown.key = key;
       shown.workGroup = Text(listed, "grohkari");
       shown.firstName = Text(listed, "name");
       shown.lastName = Text(listed, "nameb");
       shown.councilNumber = Text(listed, "cod1");
       return clinic::DeleteUserWorkGroup(c, shown);
     },
     "grohkari", QStringLiteral("تصويربرداري")},
    {"services catalogue", "PPSAYRKALA", "primar",
     [](db::Connection& c) {
       return Insert(c, "PPSAYRKALA", {{"NAME", QStringLiteral("ترميم")}, {"BAHAUONIT", 150000}, {"b1", 200000},
                                       {"GROHKAREI", QStringLiteral("دندانپزشکي")}}, "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The module reports how many rows it changed; exactly 1 means that the listed service is
       // gone.
       return clinic::DeleteService(c, key, listed, QStringLiteral("1")).changed == 1;
     },
     "BAHAUONIT", 160000},
    {"referral kinds", "PZ1", "PRIMAR",
     [](db::Connection& c) { return Insert(c, "PZ1", {{"MOAREFI", QStringLiteral("سرپايي")}}, "PRIMAR"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The lookup lists share one deletion function, and kKinds must select the one stored in
       // PZ1, where the row was added.
       return clinic::DeleteLookup(c, clinic::ReferralList::kKinds, key, listed);
     },
     "MOAREFI", QStringLiteral("بستري")},
    {"referral letters", "PZ4", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "PZ4", {{"TOZIHAT", QStringLiteral("ارجاع به متخصص")}, {"TRIKHA", "1403/05/10"}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return clinic::DeleteLetter(c, key, listed); },
     "TOZIHAT", QStringLiteral("ارجاع به جراح")},
    {"equipment places", "TJ3", "PRIMAR",
     [](db::Connection& c) { return Insert(c, "TJ3", {{"COD", "3"}, {"MAHALNASB", QStringLiteral("اتاق")}}, "PRIMAR"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       return clinic::DeleteListRow(c, clinic::EquipmentList::kPlaces, key, listed);
     },
     "MAHALNASB", QStringLiteral("اتاق عمل")},
    {"equipment devices", "TJ1", "PRIMAR",
     [](db::Connection& c) {
       // Registered through the module, so the row is stored in the module's own form. The listed
       // values are read back from the table afterwards, so the draft's formats, such as the date
       // without slashes, need not match them.
       clinic::DeviceDraft d;
       d.code = "101";
       d.name = QStringLiteral("الکتروکارديوگراف");
       d.serial = "SN-77";
       d.installed = "14020115";
       d.place = QStringLiteral("اتاق معاينه");
       d.placeCode = "3";
       d.asset = "A-500";
       d.centre = QStringLiteral("درمانگاه مرکزي");
       d.centreCode = "10";
       d.state = QStringLiteral("فعال");
       return clinic::RegisterDevice(c, d).key;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return clinic::DeleteDevice(c, key, listed); },
     "SHOMARHSERIAL", "SN-78"},
    {"equipment events", "TJ2", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "TJ2", {{"PRIMAR1", 1}, {"SHARHSERVIS", QStringLiteral("تعويض فيوز")}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return clinic::DeleteRepair(c, key, listed); },
     "SHARHSERVIS", QStringLiteral("تعويض کابل")},
    {"patient files", "PARVANDEH", "PRIMAR",
     [](db::Connection& c) {
       // The file is opened by the module too, and its returned key is used; a registration that
       // gives no positive key ends the test before anything is listed.
       clinic::PatientFile f;
       f.number = "100";
       f.openedOn = "1402/05/10";
       f.firstName = QStringLiteral("علي");
       f.lastName = QStringLiteral("رضايي");
       f.insurer = QStringLiteral("تامين اجتماعي");
       f.booklet = "55443";
       f.sex = clinic::kMan;
       return clinic::RegisterFile(c, f, false).key;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return clinic::DeleteFile(c, key, listed); },
     "A1", QStringLiteral("حساسيت به پني سيلين")},
    {"an admission's fee rows", "PDARMANGAH", "PRIM",
     [](db::Connection& c) {
       // The fee row hangs on an admission in another table that the test does not empty, so every
       // run makes a new one and uses its key instead of assuming a number.
       const qint64 admission = Insert(c, "PPDARMANGAH", {{"MABLAGHKOL", 100000}}, "PRIMAR");
       return Insert(c, "PDARMANGAH",
                     {{"PRIMAR", admission}, {"KIND", clinic::KindCode(clinic::FeeRowKind::kWorkGroup)},
                      {"MABLAG", 60000}, {"grohcar", QStringLiteral("آزمايشگاه")}},
                     "PRIM");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // Unlike the plain deletions, this removal takes two things: the fee row as listed, and the
       // circumstances of its removal.
       clinic::FeeRowRemoval r;
       r.listed.key = key;
       // In this table PRIMAR is the admission that the row belongs to; the row's own key is PRIM.
       r.listed.admission = listed.value(QStringLiteral("PRIMAR")).toLongLong();
       // Fixed rather than decoded from KIND, because add writes this same kind.
       r.listed.kind = clinic::FeeRowKind::kWorkGroup;
       // The listed amount, 60000 from add. In the changed case the table holds 90000 by then, and
       // this old figure is what gives the change away.
       r.listed.amount = listed.value(QStringLiteral("MABLAG")).toLongLong();
       r.listed.technicalFee = listed.value(QStringLiteral("HAGHTANI")).toLongLong();
       r.listed.documentTotal = listed.value(QStringLiteral("MABLAGKOL")).toLongLong();
       r.listed.workGroup = Text(listed, "grohcar");
       r.listed.document = listed.value(QStringLiteral("SHOMAR")).toLongLong();
       r.listed.time = Text(listed, "SAATS");
       r.listed.operatorFirst = Text(listed, "NAMEOPRATR");
       r.listed.operatorFamily = Text(listed, "FAMILYOPRATR");
       r.listed.received = Text(listed, "DARYAFT");
       r.listed.delivered = Text(listed, "TAVIL");
       // From here on the values describe the removal, not the row, so they do not come from the
       // listed values.
       r.jobCode = QStringLiteral("1");
       r.date = "1403/05/10";
       r.time = "10:30:00";
       r.operatorName = QStringLiteral("حسن موسوي");
       return clinic::RemoveFeeRow(c, r).ok();
     },
     "MABLAG", 90000},
    {"cash titles", "SANDOG1", "PRIMAR",
     [](db::Connection& c) {
       // The table is empty at this point, so -1 matches no stored title and the save has to
       // insert one, returning its key.
       return till::SaveCashTitle(c, {-1, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")});
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return till::DeleteCashTitle(c, key, listed); },
     "ONVAN", QStringLiteral("اجاره مغازه")},
    {"cash entries", "SANDOG", "PRIMAR",
     [](db::Connection& c) {
       // TOZIHAT is left out, so the change made elsewhere adds a note to an entry that was saved
       // without one, while its amount and title stay the same.
       return Insert(c, "SANDOG", {{"TAREKH", "1403/05/10"}, {"MBLAGDARYAFT", 5000}, {"ONVAN", QStringLiteral("فروش")},
                                   {"COD", 120}},
                     "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return till::DeleteCashEntry(c, key, listed); },
     "TOZIHAT", QStringLiteral("فروش نقدي")},
    {"staff", "HOZOR1", "PRIMAR",
     [](db::Connection& c) {
       // As with the cash titles, -1 marks a person not stored yet; the new key is taken from the
       // result.
       return till::attendance::SaveStaff(c, {-1, QStringLiteral("رضا کريمي"), "0012345678", "1111", "0"}).key;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return till::attendance::DeleteStaff(c, key, listed); },
     "GROH1", QStringLiteral("رضا کريم زاده")},
    {"attendance events", "HOZOR", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "HOZOR", {{"TAREKH", "1403/05/12"}, {"GHRO1", "08:00:00"}, {"GHRO3", "0012345678"},
                                  {"C", till::attendance::kEntryMark}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // As the list shows it: the marker in words.
       const QString mark = Text(listed, "C") == till::attendance::kEntryMark ? till::attendance::kEntryWord : Text(listed, "C");
       // Positional, so the order must follow Event's members. GHRO2 and B are passed although add
       // leaves them unset, because an event without them must still match its stored row.
       const till::attendance::Event shown{key, Text(listed, "TAREKH"), Text(listed, "GHRO1"), Text(listed, "GHRO2"),
                                           Text(listed, "GHRO3"), Text(listed, "B"), mark};
       // The table holds the mark and the record holds the word. The unchanged event has to be
       // deleted, so DeleteEvent must treat the two as equal.
       return till::attendance::DeleteEvent(c, shown);
     },
     "GHRO1", "08:05:00"},
    {"card terminal companies", "POSCOMPANY", "primar",
     [](db::Connection& c) {
       // A failed registration returns 0, which stops the test at its key check instead of letting
       // it list a row that is not there.
       if (!till::RegisterCompany(c, testsupport::kLongWorkstation, QStringLiteral("به پرداخت"), "1").ok()) return qint64(0);
       // The table held no rows before the registration, so the highest key is the new company's.
       return c.scalar(QStringLiteral("SELECT MAX(\"primar\") FROM \"POSCOMPANY\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return till::DeleteCompany(c, key, listed); },
     "NAMEPZ", QStringLiteral("سداد")},
    {"card terminals", "POSTERMINAL", "primar",
     [](db::Connection& c) {
       // The test empties only POSTERMINAL. Without this line the companies of the family above
       // and of earlier cases would still be there, and the same company would be registered again
       // beside them.
       c.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\""));
       if (!till::RegisterCompany(c, testsupport::kLongWorkstation, QStringLiteral("به پرداخت"), "1").ok()) return qint64(0);
       if (!till::RegisterTerminal(c, testsupport::kLongWorkstation, 1, QStringLiteral("ملت"), "192.168.1.11", "1", "17000", "10").ok())
         return qint64(0);
       // Again the highest key in a table emptied beforehand, hence the terminal just registered.
       return c.scalar(QStringLiteral("SELECT MAX(\"primar\") FROM \"POSTERMINAL\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return till::DeleteTerminal(c, key, listed); },
     "a3", "10.0.0.5"},
    {"triage symptoms", "ANFOLANZA1", "PRIMAR",
     [](db::Connection& c) { return Insert(c, "ANFOLANZA1", {{"COD", "12"}, {"NAMEALAEM", QStringLiteral("تب")}}, "PRIMAR"); },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) { return triage::DeleteReferenceRecord(c, key, listed); },
     "NAMEALAEM", QStringLiteral("تب بالا")},
    {"health record archive", "ANFOLANZA444", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "ANFOLANZA444", {{"NAME", QStringLiteral("زهرا")}, {"NAMEKHANEVADGH", QStringLiteral("احمدي")},
                                         {"CODMILE", "0012345678"}},
                     "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& listed) {
       // The listed values go to the module untouched, so a change to NAME is found without the
       // person's number or key having changed.
       return eprescription::healthrecord::DeleteArchived(c, key, listed);
     },
     "NAME", QStringLiteral("زينب")},
};

// What the other workstation does between the reading of the list and the deletion. The failure
// trace prints the number, so "suppliers / 1" is the supplier whose row was changed.
enum class Elsewhere { kNothing, kChanged, kDeleted };

class ListDeletionTest : public testsupport::DatabaseTest {
 protected:
  // The families reach across the tables of many modules, so the schema needs all of their
  // migrations.
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }
};

// Runs each family through the three cases, in every one adding a row, listing it, letting the
// other workstation act and then calling the module with the old values. The answer and the table
// are checked separately, since a module could report a refusal and still have removed the row. A
// failed ASSERT ends the whole test, so the families after it do not run.
TEST_P(ListDeletionTest, ARowChangedOrDeletedElsewhereSinceItWasListedIsNotDeleted) {
  // A separate connection to the same test database, so the module meets the change as stored data
  // and not through anything its own connection remembers.
  auto other = testdb_->connect();
  for (const DeletionFamily& f : kFamilies) {
    const Remover& remove = f.remove;
    for (const Elsewhere e : {Elsewhere::kNothing, Elsewhere::kChanged, Elsewhere::kDeleted}) {
      SCOPED_TRACE(testing::Message() << f.name << " / " << int(e));
      const QString table = QLatin1String(f.table), keyColumn = QLatin1String(f.key);
      // The changed case leaves its row behind, and several add functions take the highest key as
      // their own, so each case starts from an empty table. The name is quoted because PostgreSQL
      // folds unquoted names to lower case and would not find "Ct1".
      conn().exec(QStringLiteral("DELETE FROM %1").arg(db::Dialect::quote(table)));
      const qint64 key = f.add(conn());
      // Catches an add that failed before a key of 0 is used to look anything up.
      ASSERT_GT(key, 0);
      // The list is read.
      const db::RowValues listed = testsupport::ListedRow(conn(), table, keyColumn, key);
      // Without a listed row the deleted case would pass for the wrong reason: nothing to delete,
      // and nothing found afterwards.
      ASSERT_FALSE(listed.isEmpty());
      // Then the other workstation, before the deletion starts.
      if (e == Elsewhere::kChanged)
        other->exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(db::Dialect::quote(table), db::Dialect::quote(QLatin1String(f.column)), db::Dialect::quote(keyColumn)),
                    {f.value, key});
      // Takes the row away under the same key that the module is about to use.
      if (e == Elsewhere::kDeleted)
        other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(db::Dialect::quote(table), db::Dialect::quote(keyColumn)),
                    {key});

      // The values passed are those read before the other workstation acted; reading them again
      // here would hide the very change that the module must detect.
      const bool deleted = remove(conn(), key, listed);
      // Looked up by key, whatever the module answered.
      const db::RowValues now = testsupport::ListedRow(conn(), table, keyColumn, key);
      switch (e) {
        // The control case: without it, a remover that refused everything would pass the other
        // two.
        case Elsewhere::kNothing:
          EXPECT_TRUE(deleted) << "the row as listed is deleted";
          EXPECT_TRUE(now.isEmpty());
          break;
        case Elsewhere::kChanged:
          EXPECT_FALSE(deleted) << "a row changed since it was listed is refused";
          // An ASSERT, because the next check reads a column of this row and means nothing if the
          // row is gone.
          ASSERT_FALSE(now.isEmpty()) << "and stays";
          // Compared as shown rather than by type, since a number such as 160000 may come back
          // from the database as another type than the one written here. It also proves that the
          // refused deletion did not put the listed value back.
          EXPECT_TRUE(db::SameShown(now.value(QLatin1String(f.column)), f.value)) << "with the other workstation's change";
          break;
        case Elsewhere::kDeleted:
          // The row is gone, but not by this call: a deletion that matches no row must not be
          // reported as done.
          EXPECT_FALSE(deleted);
          EXPECT_TRUE(now.isEmpty()) << "nothing brought back";
          break;
      }
    }
  }
}

// Repeats the whole table of families on each backend, since the comparison with the stored row
// depends on how each one returns its values.
INSTANTIATE_TEST_SUITE_P(Backends, ListDeletionTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace list_deletions
