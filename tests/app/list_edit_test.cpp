// Two workstations editing one row of a list, through the modules the lists' own post
// handlers write with: each writes only the columns its operator changed, and only while
// they still hold what its list read.  So changes to different columns of a stale row
// are both kept; the second change to the same column, or an edit of a row deleted
// meanwhile, is refused with nothing written.
#include <gtest/gtest.h>

#include <QSqlRecord>
#include <functional>

#include "app/core/phone_book.h"
#include "app/core/user_admin.h"
#include "app/modules.h"
#include "clinic/core/admissions.h"
#include "clinic/core/equipment.h"
#include "clinic/core/patient_files.h"
#include "clinic/core/physician_list.h"
#include "clinic/core/referrals.h"
#include "clinic/core/services.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "dispensing/claims/core/contracts.h"
#include "dispensing/core/line_templates.h"
#include "dispensing/header/core/customers.h"
#include "dispensing/header/core/physicians.h"
#include "eprescription/healthrecord/core/lines.h"
#include "goods/core/price_imports.h"
#include "hospital/admission/core/stays.h"
#include "hospital/lists/core/coverage.h"
#include "hospital/lists/core/lists.h"
#include "hospital/sheet/core/templates.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"
#include "till/accounts/core/ledger.h"
#include "till/accounts/core/ledger_book.h"
#include "till/core/attendance.h"
#include "till/core/cash_book.h"
#include "till/core/terminal_settings.h"
#include "triage/core/records.h"
#include "triage/core/visits.h"

namespace {

using Writer = std::function<bool(db::Connection&, qint64 key, const db::RowValues& read, const QString& column,
                                  const QString& value)>;

// A list as its post handler writes it: the table, a row of it, and the handler's module
// taking the typed row (the row as read with one cell typed over) and the row as read.
struct ListFamily {
  // Names the family in the failure trace, so each text must be different from the others. The
  // same table may serve two families, as ppezeshk does.
  const char* name;
  // Emptied before each scenario and read back after it, so it must be the table the module writes
  // the typed column to.
  const char* table;
  // The column ReadRow finds the row by. Its spelling differs from table to table (PRIMAR, primar,
  // RID, COD, id), and it is quoted in the query, so it has to be given exactly as the schema has
  // it.
  const char* key;
  // Stores one row in the emptied table and returns its key. A step that fails inside returns 0,
  // which the test's check for a key above 0 turns into a failure before any edit is tried.
  std::function<qint64(db::Connection&)> add;
  // Returns true when the module reports the edit as stored and false when it refuses. The modules
  // report this in different ways (a status, a flag, an exception), and each writer reduces its
  // own to this one answer.
  Writer write;
  // Two columns the operator types into, with a value for each that the module stores
  // as typed; the second is absent where the handler writes one column alone.
  const char* column;
  // Workstation A's value. It has to differ from what add stored: a value equal to the stored one
  // would be no change, and B's later edit of the same cell would then have nothing to collide
  // with.
  const char* value;
  // Has to differ from both the stored value and A's value. If it equalled A's, the final check of
  // the cell could not tell a refused write from one that went through.
  const char* value2;  // the other workstation's value for the same column
  // Null where the handler writes a single column. The scenario of two different columns is then
  // skipped for the family.
  const char* otherColumn;
  // Typed by B while its row still carries the old value of the first column, so a module that
  // wrote the row whole would undo A's change and fail the test.
  const char* otherValue;
};

// Gives the text the list shows for a stored value. Both the row as read and the untouched cells
// of the typed row go through here, so a number or a null yields the same text on both sides and
// does not look like a change.
QString Shown(const db::RowValues& read, const char* column) {
  return db::Dataset::displayText(read.value(QLatin1String(column)));
}
// The row's cell as typed: the value typed into the column, else what the list shows.
QString Cell(const db::RowValues& read, const QString& typedColumn, const QString& typed, const char* column) {
  // Gives the typed value for one column and the read text for the others. For a cash title with
  // COD typed as 316, asking for COD gives 316, and asking for ONVAN gives the title as it was
  // read. Names are compared without case, so a different spelling of the typed column still
  // matches.
  return typedColumn.compare(QLatin1String(column), Qt::CaseInsensitive) == 0 ? typed : Shown(read, column);
}

// Adds a row directly, without the module's own rules, and returns the key the insert reports. A
// key that is not a number converts to 0, which the test rejects for a row under test.
qint64 Insert(db::Connection& conn, const char* table, const QVariantMap& values, const char* key) {
  return db::InsertRow(conn, QLatin1String(table), values, QLatin1String(key)).toLongLong();
}

// One owner both marks the stored health-record line, through OPRUID, and makes the edits of both
// workstations. A refusal in that family therefore cannot come from the two sides being different
// operators.
const eprescription::healthrecord::Owner kOperator{7, QStringLiteral("مريم")};

// A date column's eight digits as the patient file's window shows them.
QString Slashed(const QString& digits) {
  // Cuts the text by position: 14020510 becomes 1402/05/10 from characters 0 to 3, 4 to 5 and 6 to
  // 7. An empty date stays empty, since cutting it would leave two bare slashes that no longer
  // match a blank field.
  return digits.isEmpty() ? QString() : digits.left(4) + '/' + digits.mid(4, 2) + '/' + digits.mid(6, 2);
}
// Builds the complete patient file that CorrectFile takes, with one cell typed over and the rest
// as read. A field left out here would reach the module empty and could pass for one the operator
// cleared.
clinic::PatientFile FileAsTyped(const db::RowValues& read, const QString& col, const QString& v) {
  clinic::PatientFile f;
  f.number = Cell(read, col, v, "SHOMARHPARVANDEH");
  f.firstName = Cell(read, col, v, "NAME");
  f.lastName = Cell(read, col, v, "FAMILI");
  f.insurer = Cell(read, col, v, "NOEFROSH");
  // The date comes from the row as read and ignores the typed column, so the patient files family
  // cannot use TAREKHPARVANDEH as a column under test. The same holds for TAVALOD below.
  f.openedOn = Slashed(Shown(read, "TAREKHPARVANDEH"));
  f.booklet = Cell(read, col, v, "SEREAL");
  f.sex = Cell(read, col, v, "JANS");
  f.nationalCode = Cell(read, col, v, "CODMELI");
  f.certificateNo = Cell(read, col, v, "SHOMARESHENASNAME");
  f.father = Cell(read, col, v, "FATHER");
  f.birthDate = Slashed(Shown(read, "TAVALOD"));
  f.phone = Cell(read, col, v, "TELEFON");
  f.mobile = Cell(read, col, v, "HAMRA");
  f.email = Cell(read, col, v, "EMAIL");
  f.address = Cell(read, col, v, "ADRES");
  f.other = Cell(read, col, v, "A1");
  return f;
}

// A club member as the club's list read and typed it.
const std::pair<const char*, QString dispensing::header::Customer::*> kClubColumns[] = {
    {"FORM1", &dispensing::header::Customer::subscription}, {"NB", &dispensing::header::Customer::nationalCode},
    {"KHAREJ", &dispensing::header::Customer::familyName},  {"SB", &dispensing::header::Customer::givenName},
    {"TARKEB", &dispensing::header::Customer::mobile},      {"MARJOO", &dispensing::header::Customer::landline},
    {"NAME1", &dispensing::header::Customer::address},      {"TB", &dispensing::header::Customer::postcode},
    {"TAKNOS", &dispensing::header::Customer::other1},      {"P", &dispensing::header::Customer::other2},
    {"DOZ1", &dispensing::header::Customer::birthDate},     {"STAR", &dispensing::header::Customer::certificate},
    {"R", &dispensing::header::Customer::fatherName},       {"FORM", &dispensing::header::Customer::notes},
    {"NK", &dispensing::header::Customer::registeredOn},    {"N", &dispensing::header::Customer::operatorName}};

// A sale type as its correction shows it.
dispensing::claims::ContractDraft SaleTypeAs(const std::function<QString(const char*)>& cell) {
  // Takes the way of reading a cell as a parameter, so one mapping builds both the sale type as
  // loaded and the one as typed. With two separate mappings, a column paired with the wrong field
  // in one of them would show up as a change nobody typed.
  dispensing::claims::ContractDraft d;
  d.name = cell("NOF");
  d.organisationPercent = cell("S");
  d.pharmacyCode = cell("CODB");
  d.reportFamily = cell("NUMEB");
  d.insurerCode = cell("CODBET");
  d.feePayer = cell("PRDAHK");
  const char* ceilings[] = {"MRDP", "MRPMM", "MRPOMO", "MRPMTK"};
  // The position in the list of names decides the slot: MRDP goes to 0, MRPMM to 1, MRPOMO to 2
  // and MRPMTK to 3. Reordering the names moves the values to other ceilings.
  for (int i = 0; i < 4; ++i) d.ceilings[size_t(i)] = cell(ceilings[i]);
  return d;
}

// The test walks this table from top to bottom, and a new list is covered by adding an entry. In
// each writer, the cells that are not typed must come from the row as read, because any other
// value would count as a change and could be refused or overwrite the other workstation's work.
const ListFamily kFamilies[] = {
    // Every column from the row: the catalogue, the equipment lists, the template lines,
    // the physicians.
    {"services catalogue", "PPSAYRKALA", "primar",
     [](db::Connection& c) {
       // COD2 is not given a value here although the edit carries it. It reaches the module as
       // whatever Shown makes of the stored value, the same text on both sides.
       return Insert(c, "PPSAYRKALA", {{"NAME", QStringLiteral("ترميم")}, {"BAHAUONIT", 150000}, {"b1", 200000},
                                       {"GROHKAREI", QStringLiteral("دندانپزشکي")}}, "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The edit carries all four columns even though one was typed. When B types 260000 into b1,
       // its NAME is still the old one, and the module has to see from the row as read that this
       // is no change.
       const clinic::ServiceEdit e{Cell(read, col, v, "NAME"), Cell(read, col, v, "BAHAUONIT"), Cell(read, col, v, "b1"),
                                   Cell(read, col, v, "COD2")};
       return clinic::EditService(c, key, e, QStringLiteral("1"), &read).status == clinic::ServiceUpkeepStatus::kDone;
     },
     "NAME", "ترميم کامپوزيت", "ترميم آمالگام", "b1", "260000"},
    {"equipment places", "TJ3", "PRIMAR",
     [](db::Connection& c) { return Insert(c, "TJ3", {{"COD", "3"}, {"MAHALNASB", QStringLiteral("اتاق")}}, "PRIMAR"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The list's kind selects the table, here TJ3. The result covers both columns together, so
       // a refused cell means the whole save is reported as not done.
       return clinic::SaveListRow(c, clinic::EquipmentList::kPlaces, key, Cell(read, col, v, "COD"),
                                  Cell(read, col, v, "MAHALNASB"), &read)
           .ok();
     },
     "MAHALNASB", "اتاق عمل", "اتاق 2", "COD", "4"},
    {"sheet template lines", "ACT2", "PRIMAR1",
     [](db::Connection& c) { return Insert(c, "ACT2", {{"PRIMAR", 1}, {"COD1", 1200}, {"TEDAD", "2"}}, "PRIMAR1"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The template code is shared, and kSheetTemplates directs it to this list's tables, ACT1
       // for the names and ACT2 for the lines. The key passed is the line's own, PRIMAR1; PRIMAR
       // in ACT2 is an ordinary column, set to 1 when the row is added.
       return dispensing::ChangeTemplateLine(c, hospital::kSheetTemplates, key, Cell(read, col, v, "COD1"),
                                             Cell(read, col, v, "TEDAD"), &read) == dispensing::TemplateEdit::kWritten;
     },
     "TEDAD", "3", "5", "COD1", "1300"},
    {"physicians", "ppezeshk", "primar",
     [](db::Connection& c) {
       return Insert(c, "ppezeshk", {{"NAMEPZB", QStringLiteral("احمدي")}, {"NAMEPZ", QStringLiteral("علي")}}, "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // This module compares against a physician record and not against the raw row, so the row
       // as read is first turned into one. Each field of the draft below needs its counterpart
       // here, taken from the same column.
       clinic::Physician seen;
       seen.key = key;
       seen.first = Shown(read, "NAMEPZ");
       seen.last = Shown(read, "NAMEPZB");
       seen.speciality = Shown(read, "TAKHASOS");
       seen.workGroup = Shown(read, "GROHKAR");
       seen.personalCode = Shown(read, "pasword");
       seen.specialityCode = Shown(read, "MOJAVEZ");
       seen.councilNumber = Shown(read, "NEZAMPEZESHKI");
       // The record holds the tariff as a number while the draft holds typed text, so this field
       // takes the stored value directly. A null tariff reads as 0.
       seen.tariff = read.value(QStringLiteral("TARIFH")).toLongLong();
       // The draft takes the same columns through Cell, so it differs from the record above in the
       // typed cell alone. The key makes this an edit of the stored physician.
       clinic::PhysicianDraft d;
       d.key = key;
       d.workGroup = Cell(read, col, v, "GROHKAR");
       d.speciality = Cell(read, col, v, "TAKHASOS");
       d.tariff = Cell(read, col, v, "TARIFH");
       d.lastName = Cell(read, col, v, "NAMEPZB");
       d.firstName = Cell(read, col, v, "NAMEPZ");
       d.personalCode = Cell(read, col, v, "pasword");
       d.specialityCode = Cell(read, col, v, "MOJAVEZ");
       d.councilNumber = Cell(read, col, v, "NEZAMPEZESHKI");
       return clinic::SavePhysician(c, d, &seen).ok();
     },
     "TARIFH", "500000", "450000", "NAMEPZ", "رضا"},
    // One cell at a time: the health-record lines, the referral and hospital lists.
    {"health-record lines", "EHRLINES", "PRIMAR",
     [](db::Connection& c) {
       // The line is stored under the same user number that later edits it. CN is left unset, so
       // B's edit in the scenario of two columns fills a cell that add did not.
       return Insert(c, "EHRLINES", {{"OPRUID", kOperator.userId}, {"NAMEBEMAR", QStringLiteral("زهرا")}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // Hands over a map with the typed cell alone, so unlike the writers above it cannot send
       // B's old values for other columns. The row as read goes along for the check that the cell
       // still holds what was shown.
       return eprescription::healthrecord::EditLine(c, kOperator, key, {{col, v}}, read).ok;
     },
     "NAMEBEMAR", "زينب", "زهره", "CN", "0012345678"},
    {"referral kinds", "PZ1", "PRIMAR",
     [](db::Connection& c) { return Insert(c, "PZ1", {{"MOAREFI", QStringLiteral("سرپايي")}}, "PRIMAR"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // A list with one typed column. Collisions on the cell and on a deleted row are tested; the
       // two-column scenario has no second column to use.
       return clinic::SaveLookup(c, clinic::ReferralList::kKinds, key, Cell(read, col, v, "MOAREFI"), &read).ok();
     },
     "MOAREFI", "بستري", "اورژانس", nullptr, nullptr},
    {"hospital wards", "ABKHSH", "RID",
     [](db::Connection& c) { return Insert(c, "ABKHSH", {{"NBKHSH", QStringLiteral("بخش قلب")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       return hospital::RenameListEntry(c, hospital::HospitalList::kWards, key, Cell(read, col, v, "NBKHSH"), &read).ok();
     },
     "NBKHSH", "بخش کودکان", "بخش زنان", nullptr, nullptr},
    {"insurers", "ABEMEH", "RID",
     [](db::Connection& c) { return Insert(c, "ABEMEH", {{"NUMEBE", QStringLiteral("تامين")}}, "RID"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       return hospital::RenameInsurer(c, key, Cell(read, col, v, "NUMEBE"), &read).ok();
     },
     "NUMEBE", "تامين اجتماعي", "خدمات درماني", nullptr, nullptr},
    {"sheet template names", "ACT1", "PRIMAR",
     [](db::Connection& c) { return dispensing::CreateTemplate(c, hospital::kSheetTemplates, QStringLiteral("نسخه 1")); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The dispensing module's rename, applied to ACT1 through kSheetTemplates. Any outcome
       // other than kWritten counts as a refusal.
       return dispensing::RenameTemplate(c, hospital::kSheetTemplates, key, Cell(read, col, v, "NAMENOSKHH"), &read) ==
              dispensing::TemplateEdit::kWritten;
     },
     "NAMENOSKHH", "نسخه داخلي", "نسخه جراحي", nullptr, nullptr},
    // The till's, which wrote every column while every value read held.
    {"cash titles", "SANDOG1", "PRIMAR",
     [](db::Connection& c) {
       // A key of -1 stands for a title not stored yet, and the call returns the key of the new
       // row. The values follow the record's order: 315 is the code and the last text is the
       // title.
       return till::SaveCashTitle(c, {-1, QStringLiteral("هزينه"), "", "", "315", QStringLiteral("اجاره")});
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The records are filled by position, so the columns must stand in the same order here and
       // in the typed record below. Swapping two in one of them would make both look changed.
       const till::CashTitle seen{key, Shown(read, "GROH1"), Shown(read, "GROH2"), Shown(read, "GROH3"),
                                  Shown(read, "COD"), Shown(read, "ONVAN")};
       const till::CashTitle typed{key, Cell(read, col, v, "GROH1"), Cell(read, col, v, "GROH2"),
                                   Cell(read, col, v, "GROH3"), Cell(read, col, v, "COD"), Cell(read, col, v, "ONVAN")};
       // Here a refusal arrives as an exception and not as a result. Only RowRefused is turned
       // into false; any other error escapes and fails the test, so a database fault cannot pass
       // for the expected refusal.
       try {
         till::SaveCashTitle(c, typed, &seen);
         return true;
       } catch (const db::RowRefused&) {
         return false;
       }
     },
     "ONVAN", "اجاره مغازه", "اجاره انبار", "COD", "316"},
    {"staff", "HOZOR1", "PRIMAR",
     [](db::Connection& c) {
       // Key -1 again adds a row. The result object is asked for its key alone, so a save that
       // gave no usable key is noticed by the test's own check of the key.
       return till::attendance::SaveStaff(c, {-1, QStringLiteral("رضا کريمي"), "0012345678", "1111", "0"}).key;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // GROH1 is the name, GROH2 the ten-digit number, GROH3 and COD the two short codes, in the
       // order add stores them. The typed record below must keep that order.
       const till::attendance::StaffMember seen{key, Shown(read, "GROH1"), Shown(read, "GROH2"), Shown(read, "GROH3"),
                                                Shown(read, "COD")};
       const till::attendance::StaffMember typed{key, Cell(read, col, v, "GROH1"), Cell(read, col, v, "GROH2"),
                                                 Cell(read, col, v, "GROH3"), Cell(read, col, v, "COD")};
       return till::attendance::SaveStaff(c, typed, &seen).saved();
     },
     "GROH1", "رضا کريم زاده", "رضا کريمي نيا", "COD", "1"},
    {"attendance events", "HOZOR", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "HOZOR", {{"TAREKH", "1403/05/12"}, {"GHRO1", "08:00:00"}, {"GHRO3", "0012345678"},
                                  {"C", till::attendance::kEntryMark}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // Three members are left empty here and in the typed event alike, so the two records still
       // differ in the typed cell alone. GHRO3, which add fills, is not carried by either.
       const till::attendance::Event seen{key, Shown(read, "TAREKH"), Shown(read, "GHRO1"), {}, {}, {}, Shown(read, "C")};
       const till::attendance::Event typed{key, Cell(read, col, v, "TAREKH"), Cell(read, col, v, "GHRO1"), {}, {}, {},
                                           Cell(read, col, v, "C")};
       return till::attendance::SaveEvent(c, typed, {}, &seen).saved();
     },
     "GHRO1", "07:55:00", "08:05:00", "TAREKH", "1403/05/13"},
    // Rows typed into lists and forms of their own: the phone book, the supplier list,
    // the reception's work groups and a physician's group, the clinic's patient files.
    {"phone book", "T", "RID",
     [](db::Connection& c) {
       return Insert(c, "T", {{"N", QStringLiteral("علي")}, {"NSH", QStringLiteral("پخش البرز")}, {"TLOFN1", "021555"}},
                     "RID");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The phone book's record is an array of fields, and ContactColumns gives the column for
       // each position. Filling both contacts in one loop keeps them aligned whatever the number
       // of fields.
       app::Contact seen, typed;
       seen.id = typed.id = key;
       for (int i = 0; i < app::kContactFieldCount; ++i) {
         seen.fields[size_t(i)] = Shown(read, app::ContactColumns()[size_t(i)]);
         typed.fields[size_t(i)] = Cell(read, col, v, app::ContactColumns()[size_t(i)]);
       }
       // As with the cash titles, RowRefused is the module's way of refusing and becomes false,
       // while other errors are left to fail the test.
       try {
         app::SaveContact(c, typed, &seen);
         return true;
       } catch (const db::RowRefused&) {
         return false;
       }
     },
     "N", "رضا", "حسن", "TLOFN1", "021666"},
    {"suppliers", "FROSHA", "RID",
     [](db::Connection& c) {
       return Insert(c, "FROSHA", {{"COD", "7"}, {"FROSHA", QStringLiteral("پخش البرز")}}, "RID");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The supplier as read carries both the key and the old values, and the typed ones follow
       // as plain texts. With COD typed as 8, the old name is passed again and must not overwrite
       // A's new name.
       const accounts::Supplier seen{key, Shown(read, "COD"), Shown(read, "FROSHA")};
       return accounts::ChangeSupplier(c, seen, Cell(read, col, v, "COD"), Cell(read, col, v, "FROSHA")) ==
              accounts::SupplierEdit::kDone;
     },
     "FROSHA", "پخش البرز غرب", "پخش البرز شرق", "COD", "8"},
    {"work groups", "PGROHCAR", "primar",
     [](db::Connection& c) { return Insert(c, "PGROHCAR", {{"grohcar", QStringLiteral("بينايي سنجي")}}, "primar"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The module takes the old name by pointer, so the text needs a variable that lives until
       // the call returns. One text is enough as the baseline, since the list has one typed
       // column.
       const QString seen = Shown(read, "grohcar");
       return clinic::SaveWorkGroup(c, key, Cell(read, col, v, "grohcar"), &seen).ok();
     },
     "grohcar", "بينايي", "شنوايي", nullptr, nullptr},
    {"a physician's work group", "ppezeshk", "primar",
     [](db::Connection& c) {
       return Insert(c, "ppezeshk", {{"NAMEPZB", QStringLiteral("احمدي")}, {"GROHKAR", QStringLiteral("پزشک")}}, "primar");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The same table as the physicians family, but another writer that sets the group alone.
       // Its baseline is the one text and not a physician record.
       const QString seen = Shown(read, "GROHKAR");
       return clinic::SetPhysicianWorkGroup(c, key, Cell(read, col, v, "GROHKAR"), &seen).ok();
     },
     "GROHKAR", "اورژانس", "دندانپزشک", nullptr, nullptr},
    {"payment descriptions", "HESSA1", "RID",
     [](db::Connection& c) {
       // A payment belongs to a ledger entry, so a purchase of 5000 is added first and the payment
       // recorded against it. The test empties HESSA1 alone between scenarios; the purchases stay
       // in the ledger until its own family empties it.
       accounts::LedgerEntry e;
       e.kind = accounts::entry_kind::kPurchase;
       e.partyName = QStringLiteral("پخش البرز");
       e.date = "1403/05/10";
       e.total = 5000;
       const qint64 entry = accounts::AppendLedgerEntry(c, e);
       // Without a payment there is no row to edit, and 0 stops the test at its key check.
       if (!accounts::RecordPayment(c, entry, {1000, 0, {}, QStringLiteral("نقد")}).ok()) return qint64(0);
       // RecordPayment's result is not asked for a key, so the key is looked up. The highest RID
       // is the new payment's because HESSA1 was emptied just before.
       return c.scalar(QStringLiteral("SELECT MAX(\"RID\") FROM \"HESSA1\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       const QString seen = Shown(read, "TOZCHK");
       return accounts::ChangePaymentDescription(c, key, Cell(read, col, v, "TOZCHK"), &seen).ok();
     },
     "TOZCHK", "نقد صندوق", "نقد بانک", nullptr, nullptr},
    {"admission corrections", "PPDARMANGAH", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "PPDARMANGAH", {{"TOZIHAT", QStringLiteral("نوبت صبح")}, {"NUMBARDAFTAR", "12345"}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // Only the key and the two correctable fields are filled; the rest of the admission keeps
       // its defaults. The baseline is therefore limited to what this correction can change.
       clinic::Admission seen;
       seen.key = key;
       seen.notes = Shown(read, "TOZIHAT");
       seen.booklet = Shown(read, "NUMBARDAFTAR");
       return clinic::CorrectAdmission(c, key, Cell(read, col, v, "TOZIHAT"), Cell(read, col, v, "NUMBARDAFTAR"), &seen)
           .ok;
     },
     "TOZIHAT", "نوبت عصر", "نوبت شب", "NUMBARDAFTAR", "54321"},
    {"referral letter corrections", "PZ4", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "PZ4", {{"TOZIHAT", QStringLiteral("ارجاع به متخصص")}, {"TRIKHA", "1403/05/10"}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The typed values go in by position, the notes before the date, while the row as read is
       // passed whole.
       return clinic::CorrectLetter(c, key, Cell(read, col, v, "TOZIHAT"), Cell(read, col, v, "TRIKHA"), &read).ok;
     },
     "TOZIHAT", "ارجاع به جراح", "ارجاع به داخلي", "TRIKHA", "1403/05/11"},
    {"equipment devices", "TJ1", "PRIMAR",
     [](db::Connection& c) {
       // The device is registered through the module, so the row holds what the module stores and
       // not raw column values.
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
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // DeviceFromRow asks for each column by name, and the lambda answers with the typed value
       // or the shown text. It repeats what Cell does because the names arrive here as QString and
       // Cell takes a plain literal.
       const clinic::DeviceDraft typed = clinic::DeviceFromRow([&](const QString& column) {
         return column.compare(col, Qt::CaseInsensitive) == 0 ? v : db::Dataset::displayText(read.value(column));
       });
       return clinic::UpdateDevice(c, key, typed, &read).ok();
     },
     "NAMDASTGAH", "الکتروکارديوگراف 12 کاناله", "الکتروکارديوگراف 3 کاناله", "SHOMARHSERIAL", "SN-78"},
    {"patient files", "PARVANDEH", "PRIMAR",
     [](db::Connection& c) {
       // The opening date is given with slashes, the form FileAsTyped also hands back when the
       // file is corrected.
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
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The module gets the complete file and the raw row it was built from. An edit of A1
       // therefore also carries the old NAME, which must not undo A's change.
       return clinic::CorrectFile(c, key, FileAsTyped(read, col, v), &read).ok();
     },
     "NAME", "رضا", "حسن", "A1", "حساسيت به پني سيلين"},
    // Forms showing one stored row: the hospital stay's correction, the coverage price, the
    // triage call's contact and the triage visit's edit.
    {"hospital stays", "A", "COD",
     [](db::Connection& c) {
       return Insert(c, "A", {{"R", "12"}, {"P", "1001"}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                              {"T", "5"}, {"PZ", QStringLiteral("دکتر رضايي")}, {"NB", QStringLiteral("آزاد")},
                              {"B", QStringLiteral("بخش قلب")}, {"TB", "1403/07/15"}, {"SB", "10:00:00"},
                              {"TT", "-"}, {"ST", "-"}, {"NP", "1"}, {"STAR", "*"}},
                     "COD");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The stay as read and the stay as typed are different types, so each needs its own table
       // of columns and members below.
       hospital::Stay seen;
       hospital::StayEdit typed;
       seen.cod = typed.cod = key;
       const std::pair<const char*, QString hospital::StayEdit::*> fields[] = {
           {"NK", &hospital::StayEdit::nk}, {"N", &hospital::StayEdit::n},   {"P", &hospital::StayEdit::p},
           {"T", &hospital::StayEdit::t},   {"PZ", &hospital::StayEdit::pz}, {"NB", &hospital::StayEdit::nb},
           {"B", &hospital::StayEdit::b},   {"TB", &hospital::StayEdit::tb}, {"SB", &hospital::StayEdit::sb},
           {"NP", &hospital::StayEdit::np}};
       // Has the ten columns of the edit plus TT, which the typed stay has no pair for. TT is thus
       // part of what was read but cannot be typed here.
       const std::pair<const char*, QString hospital::Stay::*> shown[] = {
           {"NK", &hospital::Stay::nk}, {"N", &hospital::Stay::n},   {"P", &hospital::Stay::p},
           {"T", &hospital::Stay::t},   {"PZ", &hospital::Stay::pz}, {"NB", &hospital::Stay::nb},
           {"B", &hospital::Stay::b},   {"TB", &hospital::Stay::tb}, {"SB", &hospital::Stay::sb},
           {"NP", &hospital::Stay::np}, {"TT", &hospital::Stay::tt}};
       for (const auto& [column, field] : fields) typed.*field = Cell(read, col, v, column);
       for (const auto& [column, field] : shown) seen.*field = Shown(read, column);
       // The date is a fixed text, later than the 1403/07/15 the row was added with, so this
       // argument is the same on every run.
       return hospital::SaveStayEdit(c, typed, QStringLiteral("1403/08/01"), &seen).status ==
              hospital::StayEditResult::kSaved;
     },
     "T", "7", "9", "PZ", "دکتر کريمي"},
    {"coverage prices", "AKHARG", "PRIMAR",
     [](db::Connection& c) {
       return Insert(c, "AKHARG", {{"COD1", 1200}, {"NUMEBE", QStringLiteral("تامين")}, {"SAL", 150000}}, "PRIMAR");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The old price is passed as the stored value and not as its shown text, while the new one
       // is typed text. A holds 150000 and types 160000; B also holds 150000, finds 160000 stored
       // and has to be refused.
       const QVariant price = read.value(QStringLiteral("SAL"));
       return hospital::ChangeCoveragePrice(c, key, Cell(read, col, v, "SAL"), &price).ok();
     },
     "SAL", "160000", "170000", nullptr, nullptr},
    {"triage call contacts", "ANFOLANZA4", "SHOMARH",
     [](db::Connection& c) {
       // The key is chosen here and not generated, so it can simply be returned. Reusing 42 in
       // each scenario works because the table is emptied first.
       c.exec(QStringLiteral("INSERT INTO \"ANFOLANZA4\" (\"SHOMARH\", \"NAMEBEMAR\", \"SHOMARHTAMAS\", \"ADRES\") "
                             "VALUES (42, ?, '0912', ?)"),
              {QStringLiteral("مريم"), QStringLiteral("تهران، خيابان آزادي")});
       return qint64(42);
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // This module already answers with a plain true or false, so the result is passed on as it
       // is.
       return triage::StoreCallContact(c, key, Cell(read, col, v, "SHOMARHTAMAS"), Cell(read, col, v, "ADRES"), &read);
     },
     "SHOMARHTAMAS", "0913", "0914", "ADRES", "تهران، خيابان انقلاب"},
    {"triage visits", "ANFOLANZA9", "SHOMARH",
     [](db::Connection& c) {
       // One column name contains a dot and must stay inside quotes, or it would be parsed as a
       // column of a table called SHOMAR.
       c.exec(QStringLiteral("INSERT INTO \"ANFOLANZA9\" (\"SHOMARH\", \"SHOMAR.AGDAM\", \"TAREIKHVIZIT\", "
                             "\"OPRATOR\", \"SAATVIZT\", \"TAB\") VALUES (42, '1', '1403/07/15', ?, '10:30', '38')"),
              {QStringLiteral("دکتر رضايي")});
       return qint64(42);
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The visit as read carries the whole row in its stored member; its other members are left
       // at their defaults, unlike the records filled field by field elsewhere.
       triage::Visit seen;
       seen.stored = read;
       triage::Visit typed;
       typed.call = key;
       // Not taken through Cell: both workstations send the same 1 that the row was added with in
       // SHOMAR.AGDAM, so it is no change.
       typed.action = QStringLiteral("1");
       typed.date = Cell(read, col, v, "TAREIKHVIZIT");
       typed.physician = Cell(read, col, v, "OPRATOR");
       typed.time = Cell(read, col, v, "SAATVIZT");
       typed.fever = Cell(read, col, v, "TAB");
       return triage::StoreVisitEdit(c, typed, &seen).status == triage::VisitStatus::kStored;
     },
     "TAB", "39", "37", "OPRATOR", "دکتر کريمي"},
    // Rows written whole while every value read held, now by the changed values alone:
    // the users, the sale types, the club, the prescription's physicians, the list prices,
    // the ledger's entries, the card terminals' companies and terminals.
    {"users", "u", "id",
     [](db::Connection& c) {
       app::UserRow u;
       u.username = "31";
       u.userType = "2";
       u.family = QStringLiteral("مريم");
       u.name = QStringLiteral("کريمي");
       return app::AddUser(c, u, QStringLiteral("pw")).id;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       app::UserRow seen, typed;
       seen.id = typed.id = key;
       // One table of columns and members fills both records, so a column cannot be paired with
       // one member in the row as read and another in the typed one.
       const std::pair<const char*, QString app::UserRow::*> cells[] = {{"family", &app::UserRow::family},
                                                                          {"name", &app::UserRow::name},
                                                                          {"username", &app::UserRow::username},
                                                                          {"user_type", &app::UserRow::userType}};
       for (const auto& [column, field] : cells) {
         seen.*field = Shown(read, column);
         typed.*field = Cell(read, col, v, column);
       }
       // The third argument is null in each edit, so the two users differ in nothing but the typed
       // cell.
       return app::EditUser(c, typed, QString(), seen).done();
     },
     "family", "زهرا", "زينب", "username", "32"},
    {"sale types", "CNOEFR", "COD",
     [](db::Connection& c) {
       // S1 and CODAKH are stored although SaleTypeAs does not read them, so the row holds more
       // than the correction carries.
       return Insert(c, "CNOEFR", {{"NOF", QStringLiteral("بيمه دانا")}, {"S", "70"}, {"S1", "30"},
                                   {"PRDAHK", QStringLiteral("سازمان")}, {"CODB", "5501"}, {"NUMEB", "NOS1"},
                                   {"CODBET", "103"}, {"CODAKH", 9}},
                     "COD");
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // Both drafts come from the same mapping with a different reader: the first gives the shown
       // text for each column, the second puts the typed value over one of them. With CODB typed
       // as 5502 they differ in pharmacyCode alone.
       const auto loaded = SaleTypeAs([&](const char* column) { return Shown(read, column); });
       const auto typed = SaleTypeAs([&](const char* column) { return Cell(read, col, v, column); });
       // The sale type's name as loaded is passed beside its key, so a typed name must not be used
       // in its place.
       return dispensing::claims::EditContract(c, key, loaded.name, typed, &loaded).ok;
     },
     "CODB", "5502", "5503", "NUMEB", "NOS2"},
    {"club members", "AAA", "RID",
     [](db::Connection& c) {
       // The member is registered through the module, with one number serving as both subscription
       // and national code.
       dispensing::header::Customer m;
       m.subscription = m.nationalCode = "0012345679";
       m.givenName = QStringLiteral("علي");
       m.familyName = QStringLiteral("رضايي");
       m.birthDate = "1370/03/15";
       return dispensing::header::RegisterCustomer(c, m, "1403/05/10").rid;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       dispensing::header::Customer seen, typed;
       seen.rid = typed.rid = key;
       // Goes through the club's table of columns, so a column added there is at once part of both
       // the record as read and the typed one.
       for (const auto& [column, field] : kClubColumns) {
         seen.*field = Shown(read, column);
         typed.*field = Cell(read, col, v, column);
       }
       return dispensing::header::ChangeCustomer(c, seen, typed, "1403/05/10").result ==
              dispensing::header::CustomerEdit::kDone;
     },
     "SB", "حسن", "حسين", "TARKEB", "09121234567"},
    {"prescription physicians", "CNEZAM", "RID",
     [](db::Connection& c) {
       // The physician added below uses speciality 10. The test empties CNEZAM between scenarios
       // but not CNEZAT, so the speciality is still there the second time, and the count keeps it
       // from being added twice.
       if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNEZAT\" WHERE \"Spec_Code\" = '10'")).toInt() == 0)
         Insert(c, "CNEZAT", {{"Spec_Code", "10"}, {"Desc", QStringLiteral("عمومي")}}, "Spec_Code");
       return dispensing::header::AddPhysician(c, {"12345", "07", QStringLiteral("دکتر احمدي"), "10"}).rid;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The record as read includes the stored group from NAMEFA, which is not among the four
       // typed cells. It is passed as it was read and cannot be edited here.
       dispensing::header::Physician shown;
       shown.rid = key;
       shown.councilNumber = Shown(read, "CODNEZ");
       shown.quickCode = Shown(read, "CODAKH");
       shown.name = Shown(read, "NAMEPE");
       shown.storedGroup = Shown(read, "NAMEFA");
       shown.specialtyCode = Shown(read, "TakCode");
       return dispensing::header::UpdatePhysician(c, shown,
                                                  {Cell(read, col, v, "CODNEZ"), Cell(read, col, v, "CODAKH"),
                                                   Cell(read, col, v, "NAMEPE"), Cell(read, col, v, "TakCode")})
           .saved();
     },
     "NAMEPE", "دکتر احمدي نژاد", "دکتر احمد زاده", "CODAKH", "09"},
    {"list prices", "AA", "primar",
     [](db::Connection& c) { return Insert(c, "AA", {{"NAME3", "00085"}, {"SALTOT", 1000}}, "primar"); },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // Needs no row as read, since the old price itself is the baseline. B passes 1000 as the
       // price it saw and 1300 as the new one; the stored price is by then 1200, so the edit has
       // to be refused.
       return goods::CorrectListPrice(c, key, Shown(read, "SALTOT"), Cell(read, col, v, "SALTOT")).ok;
     },
     "SALTOT", "1200", "1300", nullptr, nullptr},
    {"ledger entries", "HESAAB", "PRIMAR",
     [](db::Connection& c) {
       return accounts::AddTypedEntry(c, {accounts::entry_kind::kSale, "a", "R-1", "7", "1403/05/02", "900", "09:00:00"})
           .key;
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       accounts::LedgerRow seen;
       seen.key = key;
       seen.kind = Shown(read, "NOEFAC");
       seen.partyName = Shown(read, "NUMEFR");
       seen.reference = Shown(read, "NUMFAM");
       // The record holds the number as an integer, while the typed draft below passes the same
       // column as text. Add stores 7, which reads back here as 7.
       seen.documentNumber = Shown(read, "SHOMAR").toLongLong();
       seen.date = Shown(read, "TARIKH");
       // Matches how the row came about: add uses AddTypedEntry, so the entry is given to
       // ChangeEntry as one typed on the window.
       seen.typedOnWindow = true;
       return accounts::ChangeEntry(c, seen,
                                    {Cell(read, col, v, "NUMEFR"), Cell(read, col, v, "NUMFAM"),
                                     Cell(read, col, v, "SHOMAR"), Cell(read, col, v, "TARIKH")})
           .ok();
     },
     "NUMEFR", "b", "c", "NUMFAM", "R-2"},
    {"card terminal companies", "POSCOMPANY", "primar",
     [](db::Connection& c) {
       // A failed registration gives 0, which fails the test's key check. Without this, the lookup
       // below would find no row and hide the cause.
       if (!till::RegisterCompany(c, testsupport::kLongWorkstation, QStringLiteral("به پرداخت"), "1").ok()) return qint64(0);
       return c.scalar(QStringLiteral("SELECT MAX(\"primar\") FROM \"POSCOMPANY\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The company's number is kept as an integer in the record, while ChangeCompany takes the
       // typed one as text. The row as read must therefore be converted, and the typed cell must
       // not.
       const till::TerminalCompany asRead{key, Shown(read, "NAMEPZB"), Shown(read, "NAMEPZ"),
                                          Shown(read, "TARIFH").toInt(), false};
       return till::ChangeCompany(c, key, Cell(read, col, v, "NAMEPZ"), Cell(read, col, v, "TARIFH"), asRead).ok();
     },
     "NAMEPZ", "سداد", "آسان", "TARIFH", "2"},
    {"card terminals", "POSTERMINAL", "primar",
     [](db::Connection& c) {
       // The test empties POSTERMINAL alone, so companies from the family above or from an earlier
       // scenario are still stored. Clearing them lets each scenario register its company afresh.
       c.exec(QStringLiteral("DELETE FROM \"POSCOMPANY\""));
       if (!till::RegisterCompany(c, testsupport::kLongWorkstation, QStringLiteral("به پرداخت"), "1").ok()) return qint64(0);
       // The terminal is registered under 1, the same number given to the company just above, so
       // the two calls have to stay in this order and keep the same number.
       if (!till::RegisterTerminal(c, testsupport::kLongWorkstation, 1, QStringLiteral("ملت"), "192.168.1.11", "1", "17000", "10").ok())
         return qint64(0);
       return c.scalar(QStringLiteral("SELECT MAX(\"primar\") FROM \"POSTERMINAL\"")).toLongLong();
     },
     [](db::Connection& c, qint64 key, const db::RowValues& read, const QString& col, const QString& v) {
       // The company from b1 is part of the record as read but not of the five typed values, so a
       // terminal cannot be moved to another company through this writer.
       till::Terminal asRead;
       asRead.key = key;
       asRead.company = Shown(read, "b1").toInt();
       asRead.bankName = Shown(read, "a2");
       asRead.ipAddress = Shown(read, "a3");
       asRead.bank = Shown(read, "b2").toInt();
       asRead.port = Shown(read, "COD1");
       asRead.invoiceNumber = Shown(read, "NAME2");
       return till::ChangeTerminal(c, key, Cell(read, col, v, "a2"), Cell(read, col, v, "a3"), Cell(read, col, v, "b2"),
                                   Cell(read, col, v, "COD1"), Cell(read, col, v, "NAME2"), asRead)
           .ok();
     },
     "a3", "10.0.0.5", "10.0.0.6", "COD1", "17001"},
};

// What has happened to the row between B's reading and B's writing. The trace prints the value as
// a number, 0 to 2 in this order.
enum class Elsewhere { kOtherColumn, kSameColumn, kDeleted };

// Supplies the database for each backend and the raw reading of a row, which goes around the
// modules so that their own loading code cannot colour the result.
class ListEditTest : public testsupport::DatabaseTest {
 protected:
  // The families reach into tables of many modules, so the schema is built from the application's
  // full list of migrations.
  std::vector<db::Migration> migrations() const override { return app::AllMigrations(); }

  // Returns all columns of one row by key, or an empty set if there is none. The test relies on
  // that empty result to see that a deleted row was not brought back.
  static db::RowValues ReadRow(db::Connection& c, const QString& table, const QString& key, qint64 k) {
    // Table and column names cannot be bound as parameters, so they are put into the text quoted.
    // Quoting also keeps their case, which matters with keys spelled both primar and PRIMAR.
    db::Query q(c, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(db::Dialect::quote(table), db::Dialect::quote(key)));
    q.add(k).exec();
    db::RowValues row;
    if (!q.next()) return row;
    // The field names come from the result itself, so the row holds whatever columns the table has
    // and the families need not list them.
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) row.set(rec.fieldName(i), q.value(i));
    return row;
  }
};

// Runs each family through the scenarios in turn. An edit counts as right only if both the
// module's answer and the stored row agree, so a module that refuses but still writes, or claims a
// write it did not make, is caught.
TEST_P(ListEditTest, TwoWorkstationsKeepTheirChangesToDifferentColumnsAndTheSecondOfOneCellIsRefused) {
  // The second connection is workstation B. With a connection of its own, it works on what A has
  // stored and not on anything A's connection holds.
  auto other = testdb_->connect();
  for (const ListFamily& f : kFamilies) {
    if (!f.column) continue;
    for (const Elsewhere e : {Elsewhere::kOtherColumn, Elsewhere::kSameColumn, Elsewhere::kDeleted}) {
      // Also keeps the null name of a missing second column from reaching the code below.
      if (e == Elsewhere::kOtherColumn && !f.otherColumn) continue;
      SCOPED_TRACE(testing::Message() << f.name << " / " << int(e));
      // Each scenario starts from an empty table. The fixed key 42 and the lookups of the highest
      // key depend on it, as do modules that might refuse a duplicate of the last scenario's row.
      conn().exec(QStringLiteral("DELETE FROM %1").arg(db::Dialect::quote(QLatin1String(f.table))));
      const qint64 key = f.add(conn());
      // An ASSERT ends the whole test, because the steps after it make no sense without a row. The
      // EXPECT checks further down let the remaining families run.
      ASSERT_GT(key, 0);
      // Both lists read the row before either writes.
      const db::RowValues readHere = ReadRow(conn(), QLatin1String(f.table), QLatin1String(f.key), key);
      // Kept unchanged until B writes. Reading it after A's step would give B a fresh row and
      // there would be nothing stale to test.
      const db::RowValues readThere = ReadRow(*other, QLatin1String(f.table), QLatin1String(f.key), key);
      // An empty row would mean a wrong key column or a row B cannot see, and B's edit would then
      // be refused for the wrong reason.
      ASSERT_FALSE(readThere.isEmpty());

      // Workstation A first.
      if (e == Elsewhere::kDeleted) {
        // Deletes directly and not through a module, so the scenario tests the edit alone. The
        // table held what add put there.
        conn().exec(QStringLiteral("DELETE FROM %1").arg(db::Dialect::quote(QLatin1String(f.table))));
      } else {
        // A's edit starts from a row that is still current, so it must succeed; otherwise the
        // checks on B would prove nothing. The values are decoded as UTF-8 because many are
        // Persian, while the column names are plain ASCII.
        ASSERT_TRUE(f.write(conn(), key, readHere, QLatin1String(f.column), QString::fromUtf8(f.value)));
      }
      // Then B, from its stale list.
      const bool sameCell = e != Elsewhere::kOtherColumn;
      const QString column = QLatin1String(sameCell ? f.column : f.otherColumn);
      const QString typed = QString::fromUtf8(sameCell ? f.value2 : f.otherValue);
      // B's answer is kept and judged only after the row has been read back, so both are available
      // to the checks of the scenario.
      const bool written = f.write(*other, key, readThere, column, typed);
      // Read through A's connection, so a change by B shows up only if it was really stored and is
      // visible to others.
      const db::RowValues now = ReadRow(conn(), QLatin1String(f.table), QLatin1String(f.key), key);
      switch (e) {
        case Elsewhere::kOtherColumn:
          EXPECT_TRUE(written);
          // For an equipment place, A stored a new MAHALNASB and B then saved COD as 4 with the
          // old MAHALNASB still in its row. A module that wrote both columns would put the old
          // place name back and fail here.
          EXPECT_EQ(Shown(now, f.column), QString::fromUtf8(f.value)) << "A's change is kept";
          EXPECT_EQ(Shown(now, f.otherColumn), typed) << "B's change is kept";
          break;
        case Elsewhere::kSameColumn:
          EXPECT_FALSE(written) << "the second change of one cell is refused";
          // Checks the stored cell as well as the answer, since a module could report a refusal
          // after it had already written.
          EXPECT_EQ(Shown(now, f.column), QString::fromUtf8(f.value)) << "A's change stays";
          break;
        case Elsewhere::kDeleted:
          EXPECT_FALSE(written);
          // An edit that fell back to inserting the row when none was found would show up here as
          // a row under the old key.
          EXPECT_TRUE(now.isEmpty()) << "nothing brought back";
          break;
      }
    }
  }
}

// Repeats the test once for each backend the test support offers, since the check on old values
// runs as SQL and must hold on all of them. BackendName labels the runs.
INSTANTIATE_TEST_SUITE_P(Backends, ListEditTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
