/*
 * Finds persons by booklet number or national code and turns a found row into the words and colour
 * shown for it. Both searches bring the typed text into one form, give up early on unusable input,
 * and then go through the same reader, which differs only in its condition. One constant column
 * table drives the SELECT, the values kept per person, the column names and the titles, so a
 * position means the same column in each of them. The reader sorts by relation code, and the
 * booklet search relies on that when it takes the employment names from the first row.
 */
#include "clinic/core/personnel_search.h"

#include <limits>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace clinic {

namespace {

// Each list column with the column it is read from ("p" the person, "e" the employment
// record) and its title in the person list.
struct ListColumn {
  // The key columnOf looks for, which must be unique in the table. It differs from the column in
  // `source` where both records have one of the same name, as with "IDPerson_1" for the employment
  // record's "IDPerson".
  const char* name;
  // Pasted into the SELECT as it stands, so it needs its alias and its quotes.
  const char* source;
  // UTF-8 bytes, turned into a QString by PersonnelColumnTitle.
  const char* title;
};
// The order is binding: entry i is result column i of the query, entry i of
// PersonnelRow::listColumns and title i. An entry moved here moves in all of them together.
const ListColumn kListColumns[] = {
    {"Firstname", "p.\"Firstname\"", "نام"},
    {"Lastname", "p.\"Lastname\"", "نام خانوادگي"},
    {"FatherName", "p.\"FatherName\"", "نام پدر"},
    {"primar", "p.\"primar\"", "رديف"},
    {"IDPerson", "p.\"IDPerson\"", "شناسه شخص"},
    {"IDPersonold", "p.\"IDPersonold\"", "شناسه پيشين"},
    {"PersonnelNo", "p.\"PersonnelNo\"", "شماره دفترچه"},
    {"RelationOrderNo", "p.\"RelationOrderNo\"", "ترتيب نسبت"},
    {"IDRelation", "p.\"IDRelation\"", "کد نسبت"},
    {"NationalCode", "p.\"NationalCode\"", "کد ملي"},
    {"Sex", "p.\"Sex\"", "جنسيت"},
    {"BirthDate", "p.\"BirthDate\"", "تاريخ تولد"},
    {"IDBirthPlace", "p.\"IDBirthPlace\"", "کد محل تولد"},
    {"IdentityNo", "p.\"IdentityNo\"", "شماره شناسنامه"},
    {"IdentityDate", "p.\"IdentityDate\"", "تاريخ صدور شناسنامه"},
    {"IdentityPlace", "p.\"IdentityPlace\"", "کد محل صدور"},
    {"IDMaritalStatus", "p.\"IDMaritalStatus\"", "وضعيت تاهل"},
    {"HomePhone", "p.\"HomePhone\"", "تلفن منزل"},
    {"PostCode", "p.\"PostCode\"", "کد پستي"},
    {"EMail", "p.\"EMail\"", "پست الکترونيک"},
    {"Note", "p.\"Note\"", "توضيحات"},
    {"IDValidCenterCity", "p.\"IDValidCenterCity\"", "شهر مرکز اعتبار"},
    {"IDValidCenter", "p.\"IDValidCenter\"", "کد مرکز اعتبار"},
    {"EntryDate", "p.\"EntryDate\"", "تاريخ ورود"},
    {"ExpDate", "p.\"ExpDate\"", "تاريخ اعتبار"},
    {"IDEduDegree", "p.\"IDEduDegree\"", "مدرک تحصيلي"},
    {"AlertCount", "p.\"AlertCount\"", "تعداد هشدار"},
    {"IDHomeCity", "p.\"IDHomeCity\"", "کد شهر سکونت"},
    {"HomeFax", "p.\"HomeFax\"", "دورنگار منزل"},
    {"HomeAdress", "p.\"HomeAdress\"", "نشاني منزل"},
    {"IDOpr1", "p.\"IDOpr1\"", "ثبت کننده"},
    {"OprDate1", "p.\"OprDate1\"", "تاريخ ثبت"},
    {"OprTime1", "p.\"OprTime1\"", "ساعت ثبت"},
    {"IDOpr2", "p.\"IDOpr2\"", "ويرايش کننده"},
    {"OprDate2", "p.\"OprDate2\"", "تاريخ ويرايش"},
    {"OprTime2", "p.\"OprTime2\"", "ساعت ويرايش"},
    {"TBirthPlace", "p.\"TBirthPlace\"", "محل تولد"},
    {"TIdentityPlace", "p.\"TIdentityPlace\"", "محل صدور"},
    {"TIdHomeCity", "p.\"TIdHomeCity\"", "شهر سکونت"},
    {"Deleted", "p.\"Deleted\"", "حذف شده"},
    {"KindPeople", "p.\"KindPeople\"", "نوع شخص"},
    {"IDEmployeeInfo", "e.\"IDEmployeeInfo\"", "شناسه استخدام"},
    {"IDPerson_1", "e.\"IDPerson\"", "شناسه شخص در استخدام"},
    {"IDManagement", "e.\"IDManagement\"", "کد مديريت"},
    {"IDCompany", "e.\"IDCompany\"", "کد شرکت"},
    {"IDSubCompany", "e.\"IDSubCompany\"", "کد زيرمجموعه"},
    {"IDUnit", "e.\"IDUnit\"", "کد واحد"},
    {"IDEmployeeType", "e.\"IDEmployeeType\"", "کد نوع استخدام"},
    {"IDEduField", "e.\"IDEduField\"", "رشته تحصيلي"},
    {"IDValidCenter2", "e.\"IDValidCenter\"", "مرکز اعتبار استخدام"},
    {"EmpStatuschangeDate", "e.\"EmpStatuschangeDate\"", "تاريخ تغيير وضعيت"},
    {"IDEmpolyeeStatus", "e.\"IDEmpolyeeStatus\"", "وضعيت استخدام"},
    {"IDExitReason", "e.\"IDExitReason\"", "کد علت خروج"},
    {"ExitDate", "e.\"ExitDate\"", "تاريخ خروج"},
    {"ShiftStatus", "e.\"ShiftStatus\"", "نوبت کاري"},
    {"IDGrade", "e.\"IDGrade\"", "کد رده"},
    {"IDWorkCity", "e.\"IDWorkCity\"", "کد محل خدمت"},
    {"WorkPhon", "e.\"WorkPhon\"", "تلفن محل کار"},
    {"WorkPostCode", "e.\"WorkPostCode\"", "کد پستي محل کار"},
    {"WorkFax", "e.\"WorkFax\"", "دورنگار محل کار"},
    {"WorkAdress", "e.\"WorkAdress\"", "نشاني محل کار"},
    {"AccountCode", "e.\"AccountCode\"", "شماره حساب"},
    {"mobile", "e.\"mobile\"", "تلفن همراه"},
    {"StatusCode", "e.\"StatusCode\"", "کد وضعيت خدمت"},
    {"RetierDate", "e.\"RetierDate\"", "تاريخ بازنشستگي"},
    {"salaried", "e.\"salaried\"", "حقوق بگير"},
    {"Expr1", "p.\"IDPerson\"", "شناسه پرونده شخص"},
    {"Expr2", "e.\"IDPerson\"", "شناسه پرونده استخدام"},
};
constexpr int kListColumnCount = int(std::size(kListColumns));
// Adding or dropping an entry stops the build until this count is changed as well, a reminder that
// callers may count on the number of columns.
static_assert(kListColumnCount == 68);

// The names of the codes, after the list columns.  Through sub-selects, so that a look-up
// table holding a key twice never lists a person twice.
const char* const kNames[] = {
    "(SELECT r.\"Name\" FROM \"NTbl_Relation\" r WHERE r.\"IDSJ\" = p.\"IDRelation\" ORDER BY r.\"Name\" LIMIT 1)",
    "(SELECT t.\"Name\" FROM \"NTbl_EmployeeType\" t WHERE t.\"IDGrade\" = e.\"IDGrade\" AND "
    "t.\"IDSJ\" = e.\"IDEmployeeType\" ORDER BY t.\"Name\" LIMIT 1)",
    "(SELECT c.\"Name\" FROM \"NTbl_Company\" c WHERE c.\"IDCo\" = e.\"IDManagement\" AND "
    "c.\"IDMg\" = e.\"IDCompany\" ORDER BY c.\"Name\" LIMIT 1)",
    "(SELECT x.\"Name\" FROM \"NTbl_ExitReason\" x WHERE x.\"IDGrade\" = e.\"IDGrade\" AND "
    "x.\"IDExitReason\" = e.\"IDExitReason\" ORDER BY x.\"Name\" LIMIT 1)",
    "(SELECT m.\"Name\" FROM \"NTbl_ManageMent\" m WHERE m.\"IDCo\" = e.\"IDManagement\" ORDER BY m.\"Name\" LIMIT 1)",
    "(SELECT w.\"Name\" FROM \"NTbl_City\" w WHERE w.\"IDCity\" = e.\"IDWorkCity\" ORDER BY w.\"Name\" LIMIT 1)",
    "(SELECT v.\"Name\" FROM \"NTbl_ValidCenter\" v WHERE v.\"IDValidCenter\" = p.\"IDValidCenter\" "
    "ORDER BY v.\"Name\" LIMIT 1)",
};

// Compares with case. The result for an unknown name, -1, is no valid index, and readPersons uses
// the positions unchecked; an entry renamed in the table must be renamed there too.
int columnOf(const char* name) {
  for (int i = 0; i < kListColumnCount; ++i)
    if (qstrcmp(kListColumns[i].name, name) == 0) return i;
  return -1;
}

// The one reader of persons: the list columns and the names, for one condition on "p".
std::vector<PersonnelRow> readPersons(db::Connection& conn, const char* condition, const QVariant& value) {
  QString sql = QStringLiteral("SELECT ");
  for (const ListColumn& c : kListColumns) sql += QLatin1String(c.source) + QLatin1String(", ");
  for (const char* n : kNames) sql += QLatin1String(n) + QLatin1String(", ");
  // Takes off the ", " left after the last name, which would otherwise stand before FROM.
  sql.chop(2);
  // The LEFT JOIN keeps a person without an employment record; the "e" columns are then NULL and
  // become empty texts. A person with two such records is listed twice. The condition is program
  // text holding one placeholder, and the searched value is bound to it below.
  sql += QStringLiteral(" FROM \"NPersonTbl\" p LEFT JOIN \"NEmployeeInfoTbl\" e ON e.\"IDPerson\" = p.\"IDPerson\" "
                        "WHERE %1 ORDER BY p.\"IDRelation\", p.\"primar\"")
             .arg(QLatin1String(condition));
  db::Query q(conn, sql);
  q.add(value).exec();
  // Looked up once, on the first call; the positions cannot change because the table is constant.
  static const int personnelNo = columnOf("PersonnelNo"), first = columnOf("Firstname"), last = columnOf("Lastname"),
                   father = columnOf("FatherName"), national = columnOf("NationalCode"),
                   relation = columnOf("IDRelation"), sex = columnOf("Sex"), birth = columnOf("BirthDate"),
                   status = columnOf("StatusCode"), grade = columnOf("IDGrade"), exit = columnOf("IDExitReason"),
                   type = columnOf("IDEmployeeType"), expiry = columnOf("ExpDate");
  std::vector<PersonnelRow> rows;
  while (q.next()) {
    PersonnelRow r;
    r.listColumns.reserve(kListColumnCount);
    for (int i = 0; i < kListColumnCount; ++i)
      r.listColumns << (q.value(i).isNull() ? QString() : q.value(i).toString());
    // A reference to the list just filled: the named fields below repeat some of its values, so
    // both always agree within a row.
    const QStringList& v = r.listColumns;
    r.personnelNo = v[personnelNo];
    r.firstName = v[first];
    r.lastName = v[last];
    r.fatherName = v[father];
    r.nationalCode = v[national];
    r.relationCode = v[relation];
    r.sexCode = v[sex];
    r.birthDate = v[birth];
    r.statusCode = v[status];
    r.gradeCode = v[grade];
    r.exitReasonCode = v[exit];
    r.employeeTypeCode = v[type];
    r.expiryDate = v[expiry];
    // Must stay in the order of kNames, since the two are matched by position alone. A name
    // swapped in one of them would put, say, the company into the exit reason.
    QString* names[] = {&r.relationName, &r.employeeTypeName, &r.companyName, &r.exitReasonName,
                        &r.managementName, &r.cityName,        &r.centreName};
    for (int i = 0; i < int(std::size(names)); ++i) {
      // The names follow the 68 list columns, so they sit at positions 68 to 74.
      const QVariant n = q.value(kListColumnCount + i);
      *names[i] = n.isNull() ? QString() : n.toString();
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid.
const QStringList& PersonnelListColumns() {
  static const QStringList names = [] {
    QStringList n;
    for (const ListColumn& c : kListColumns) n << QLatin1String(c.name);
    return n;
  }();
  return names;
}

// A column outside the table, negative ones included, gets an empty title.
QString PersonnelColumnTitle(int column) {
  if (column >= 0 && column < kListColumnCount) return QString::fromUtf8(kListColumns[column].title);
  return {};
}

PersonnelSearch SearchByBooklet(db::Connection& conn, const QString& booklet) {
  const QString typed = common::LatinDigits(booklet.trimmed());
  // Ten digits are the length of the largest 32-bit number, 2147483647, and can never overflow the
  // 64-bit conversion below. Leading zeros count towards the ten: "0000012345" searches for 12345,
  // while the same number written with eleven digits finds nobody.
  if (typed.isEmpty() || typed.size() > 10) return {};
  for (QChar c : typed)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  const qint64 number = typed.toLongLong();
  // Ten digits can still be too large: 2147483647 passes, 2147483648 is turned away here, before
  // the narrowing to qint32 could change its value.
  if (number > std::numeric_limits<qint32>::max()) return {};
  PersonnelSearch found;
  found.persons = readPersons(conn, "p.\"PersonnelNo\" = ?", qint32(number));
  if (!found.persons.empty()) {
    const PersonnelRow& f = found.persons.front();
    // Filled by position, so the order must be that of the fields of EmploymentNames. The names
    // are copied and do not depend on the list afterwards.
    found.first = {f.managementName, f.companyName, f.cityName, f.centreName, f.employeeTypeName};
  }
  return found;
}

// The code stays a text, unlike the booklet number, so its leading zeros take part in the
// comparison. The empty check comes after trimming, so blanks alone do not start a query.
std::vector<PersonnelRow> PersonsByNationalCode(db::Connection& conn, const QString& nationalCode) {
  const QString code = common::LatinDigits(nationalCode.trimmed());
  if (code.isEmpty()) return {};
  return readPersons(conn, "p.\"NationalCode\" = ?", code);
}

// Works from the row alone, without a query, since readPersons has already fetched the names. An
// unknown status code gives no status word but still shows the exit reason, as only the word for
// an employed person holds it back.
PersonWords WordsOf(const PersonnelRow& person, const QString& workingDate) {
  PersonWords w;
  w.relation = person.relationName;
  w.status = StatusWord(person.statusCode);
  // An employed person has left nothing: no reason is looked up for "شاغل".
  if (w.status != QStringLiteral("شاغل")) w.exitReason = person.exitReasonName;
  w.sex = SexWord(person.sexCode);
  if (const auto age = AgeInYears(workingDate, person.birthDate)) w.age = QString::number(*age);
  w.expiry = person.expiryDate;
  return w;
}

std::optional<Rgb> RelationColour(const QString& relationCode) {
  bool ok = false;
  const int code = common::LatinDigits(relationCode.trimmed()).toInt(&ok);
  // toInt gives 0 on failure, and 0 is a code with a colour of its own; without this test an empty
  // or unreadable code would be shown in grey.
  if (!ok) return std::nullopt;
  switch (code) {
    case 1: return Rgb{184, 168, 56};
    case 2: return Rgb{215, 138, 152};
    case 3: return Rgb{12, 182, 211};
    case 4: case 5: case 6: case 7: return Rgb{57, 176, 61};
    case 0: case 8: return Rgb{190, 190, 190};
    default: return std::nullopt;
  }
}

}  // namespace clinic
