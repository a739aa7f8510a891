#include "clinic/core/personnel_search.h"

#include <limits>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/query.h"

namespace clinic {

namespace {

// Each list column with the column it is read from: "p" the person, "e" the employment record.
struct ListColumn {
  const char* name;
  const char* source;
};
const ListColumn kListColumns[] = {
    {"Firstname", "p.\"Firstname\""}, {"Lastname", "p.\"Lastname\""}, {"FatherName", "p.\"FatherName\""},
    {"primar", "p.\"primar\""}, {"IDPerson", "p.\"IDPerson\""}, {"IDPersonold", "p.\"IDPersonold\""},
    {"PersonnelNo", "p.\"PersonnelNo\""}, {"RelationOrderNo", "p.\"RelationOrderNo\""},
    {"IDRelation", "p.\"IDRelation\""}, {"NationalCode", "p.\"NationalCode\""}, {"Sex", "p.\"Sex\""},
    {"BirthDate", "p.\"BirthDate\""}, {"IDBirthPlace", "p.\"IDBirthPlace\""}, {"IdentityNo", "p.\"IdentityNo\""},
    {"IdentityDate", "p.\"IdentityDate\""}, {"IdentityPlace", "p.\"IdentityPlace\""},
    {"IDMaritalStatus", "p.\"IDMaritalStatus\""}, {"HomePhone", "p.\"HomePhone\""}, {"PostCode", "p.\"PostCode\""},
    {"EMail", "p.\"EMail\""}, {"Note", "p.\"Note\""}, {"IDValidCenterCity", "p.\"IDValidCenterCity\""},
    {"IDValidCenter", "p.\"IDValidCenter\""}, {"EntryDate", "p.\"EntryDate\""}, {"ExpDate", "p.\"ExpDate\""},
    {"IDEduDegree", "p.\"IDEduDegree\""}, {"AlertCount", "p.\"AlertCount\""}, {"IDHomeCity", "p.\"IDHomeCity\""},
    {"HomeFax", "p.\"HomeFax\""}, {"HomeAdress", "p.\"HomeAdress\""}, {"IDOpr1", "p.\"IDOpr1\""},
    {"OprDate1", "p.\"OprDate1\""}, {"OprTime1", "p.\"OprTime1\""}, {"IDOpr2", "p.\"IDOpr2\""},
    {"OprDate2", "p.\"OprDate2\""}, {"OprTime2", "p.\"OprTime2\""}, {"TBirthPlace", "p.\"TBirthPlace\""},
    {"TIdentityPlace", "p.\"TIdentityPlace\""}, {"TIdHomeCity", "p.\"TIdHomeCity\""}, {"Deleted", "p.\"Deleted\""},
    {"KindPeople", "p.\"KindPeople\""},
    {"IDEmployeeInfo", "e.\"IDEmployeeInfo\""}, {"IDPerson_1", "e.\"IDPerson\""},
    {"IDManagement", "e.\"IDManagement\""}, {"IDCompany", "e.\"IDCompany\""}, {"IDSubCompany", "e.\"IDSubCompany\""},
    {"IDUnit", "e.\"IDUnit\""}, {"IDEmployeeType", "e.\"IDEmployeeType\""}, {"IDEduField", "e.\"IDEduField\""},
    {"IDValidCenter2", "e.\"IDValidCenter\""}, {"EmpStatuschangeDate", "e.\"EmpStatuschangeDate\""},
    {"IDEmpolyeeStatus", "e.\"IDEmpolyeeStatus\""}, {"IDExitReason", "e.\"IDExitReason\""},
    {"ExitDate", "e.\"ExitDate\""}, {"ShiftStatus", "e.\"ShiftStatus\""}, {"IDGrade", "e.\"IDGrade\""},
    {"IDWorkCity", "e.\"IDWorkCity\""}, {"WorkPhon", "e.\"WorkPhon\""}, {"WorkPostCode", "e.\"WorkPostCode\""},
    {"WorkFax", "e.\"WorkFax\""}, {"WorkAdress", "e.\"WorkAdress\""}, {"AccountCode", "e.\"AccountCode\""},
    {"mobile", "e.\"mobile\""}, {"StatusCode", "e.\"StatusCode\""}, {"RetierDate", "e.\"RetierDate\""},
    {"salaried", "e.\"salaried\""}, {"Expr1", "p.\"IDPerson\""}, {"Expr2", "e.\"IDPerson\""},
};
constexpr int kListColumnCount = int(std::size(kListColumns));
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
  sql.chop(2);
  sql += QStringLiteral(" FROM \"NPersonTbl\" p LEFT JOIN \"NEmployeeInfoTbl\" e ON e.\"IDPerson\" = p.\"IDPerson\" "
                        "WHERE %1 ORDER BY p.\"IDRelation\", p.\"primar\"")
             .arg(QLatin1String(condition));
  db::Query q(conn, sql);
  q.add(value).exec();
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
    QString* names[] = {&r.relationName, &r.employeeTypeName, &r.companyName, &r.exitReasonName,
                        &r.managementName, &r.cityName,        &r.centreName};
    for (int i = 0; i < int(std::size(names)); ++i) {
      const QVariant n = q.value(kListColumnCount + i);
      *names[i] = n.isNull() ? QString() : n.toString();
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

const QStringList& PersonnelListColumns() {
  static const QStringList names = [] {
    QStringList n;
    for (const ListColumn& c : kListColumns) n << QLatin1String(c.name);
    return n;
  }();
  return names;
}

QString PersonnelColumnTitle(int column) {
  static const char* const titles[] = {"نام", "نام خانوادگي", "نام پدر"};
  if (column >= 0 && column < int(std::size(titles))) return QString::fromUtf8(titles[column]);
  if (column >= 0 && column < kListColumnCount) return QLatin1String(kListColumns[column].name);
  return {};
}

PersonnelSearch SearchByBooklet(db::Connection& conn, const QString& booklet) {
  const QString typed = common::LatinDigits(booklet.trimmed());
  if (typed.isEmpty() || typed.size() > 10) return {};
  for (QChar c : typed)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return {};
  const qint64 number = typed.toLongLong();
  if (number > std::numeric_limits<qint32>::max()) return {};
  PersonnelSearch found;
  found.persons = readPersons(conn, "p.\"PersonnelNo\" = ?", qint32(number));
  if (!found.persons.empty()) {
    const PersonnelRow& f = found.persons.front();
    found.first = {f.managementName, f.companyName, f.cityName, f.centreName, f.employeeTypeName};
  }
  return found;
}

std::vector<PersonnelRow> PersonsByNationalCode(db::Connection& conn, const QString& nationalCode) {
  const QString code = common::LatinDigits(nationalCode.trimmed());
  if (code.isEmpty()) return {};
  return readPersons(conn, "p.\"NationalCode\" = ?", code);
}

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
