/*
 * Describes the value-set tables in one static list and derives the rest from it: look-up by name,
 * columns and headings, the SELECT, and what a picked row writes. Data runs from a ValueSet
 * through OpenValueSetSql and ReadValueSet to rows of one shape, and Pick joins a row with the
 * set's targets. The column order is the contract between these steps.
 */
#include "eprescription/healthrecord/core/value_sets.h"

#include <QStringList>

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace eprescription::healthrecord {

namespace {

// The default widths suit the four columns of either layout; a set passes its own list to differ.
ValueSet set(const char* button, const QString& caption, const char* table, ValueSetLayout layout, PickTarget target,
             const char* codeInto, const char* textInto, std::vector<int> widths = {3, 10, 60, 20}) {
  return {QLatin1String(button), caption,  QLatin1String(table), layout,
          target,                QLatin1String(codeInto), QLatin1String(textInto), std::move(widths)};
}

}  // namespace

const std::vector<ValueSet>& ValueSets() {
  using L = ValueSetLayout;
  using T = PickTarget;
  // Built once, on the first call, and never changed afterwards, so the pointers FindValueSet
  // returns stay valid while the program runs.
  static const std::vector<ValueSet> sets = {
      set("Button21", QStringLiteral("SNOMED_Frequency تواتر مصرف"), "IRX-SNOMED_Frequency", L::kField, T::kLine,
          "NAMEBEMAR", "NAMEKHANEVADGITAMAS"),
      set("Button22", QStringLiteral("SNOMED_Route طرز مصرف"), "IRX-SNOMED_Route", L::kField, T::kLine, "SAATTAMAS",
          "NESBAT"),
      set("Button23", QStringLiteral("SNOMEDCT_DrugShape شکل"), "IRX-SNOMEDCT_DrugShape", L::kField, T::kLine,
          "NAMETAMAS", "TRYAJ"),
      set("Button24", QStringLiteral("SNOMEDCT_Religion  دين"), "IRX-SNOMEDCT_Religion", L::kField, T::kHeader,
          "Edit74", "Edit73"),
      set("Button25", QStringLiteral("thritaEHR-admissionType  نوع پذيرش"), "IRX-thritaEHR-admissionType", L::kCode,
          T::kHeader, "Edit70", "Edit69"),
      set("Button26", QStringLiteral("thritaEHR-birthDateAccuracy فرمت تاريخ"), "IRX-thritaEHR-birthDateAccuracy",
          L::kField, T::kNothing, "", ""),
      set("Button27", QStringLiteral("thritaEHR-educationLevel رتبه تحصيلي"), "IRX-thritaEHR-educationLevel", L::kCode,
          T::kHeader, "Edit76", "Edit75"),
      set("Button28", QStringLiteral("thritaEHR-gender  جنسيت"), "IRX-thritaEHR-gender", L::kCode, T::kHeader, "Edit65",
          "Edit57"),
      set("Button29", QStringLiteral("thritaEHR-insuranceBox  گروه بيمه"), "IRX-thritaEHR-insuranceBox", L::kField,
          T::kHeader, "Edit68", "Edit64"),
      set("Button30", QStringLiteral("thritaEHR-insurer  نام بيمه "), "IRX-thritaEHR-insurer", L::kCode, T::kHeader,
          "Edit67", "Edit63"),
      set("Button31", QStringLiteral("thritaEHR-Job  شغل"), "IRX-thritaEHR-Job", L::kField, T::kHeader, "Edit78",
          "Edit77"),
      set("Button32", QStringLiteral("thritaEHR-maritalStatus وضعيت تاهل"), "IRX-thritaEHR-maritalStatus", L::kCode,
          T::kHeader, "Edit72", "Edit71"),
      set("Button41", QStringLiteral(" Nationality  مليت "), "IRX-ISO_3166-1", L::kField, T::kHeader, "Edit89", "Edit60",
          {3, 10, 60}),
  };
  return sets;
}

const ValueSet* FindValueSet(const QString& table) {
  QString name = table;
  // Strips the brackets only as a pair: "[IRX-SNOMED_Route]" has 18 characters, and mid(1, 16)
  // leaves the bare name. The comparison below is exact, including case.
  if (name.startsWith('[') && name.endsWith(']')) name = name.mid(1, name.size() - 2);
  for (const ValueSet& s : ValueSets())
    if (s.table == name) return &s;
  return nullptr;
}

// Both layouts put id, code, text and extra column in the same positions, which lets ReadValueSet
// read by index without knowing the layout. Reordering one list would mix up the fields.
QStringList LayoutColumns(ValueSetLayout layout) {
  if (layout == ValueSetLayout::kField)
    return {QStringLiteral("ID"), QStringLiteral("Field1"), QStringLiteral("Field2"), QStringLiteral("Field3")};
  return {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Value"), QStringLiteral("TerminologyID")};
}

// Must stay parallel to LayoutColumns; the layouts differ in the fourth heading alone.
QStringList LayoutHeadings(ValueSetLayout layout) {
  if (layout == ValueSetLayout::kField)
    return {QStringLiteral("شناسه"), QStringLiteral("کد"), QStringLiteral("عنوان"), QStringLiteral("توضيح")};
  return {QStringLiteral("شناسه"), QStringLiteral("کد"), QStringLiteral("عنوان"), QStringLiteral("شناسه ترمينولوژي")};
}

// Names are quoted because the table names contain hyphens, which plain SQL identifiers may not.
// The two-argument arg() fills both places in one pass, so a percent sign in a name would not be
// taken for a placeholder.
QString OpenValueSetSql(const ValueSet& set) {
  QStringList cols;
  for (const QString& c : LayoutColumns(set.layout)) cols << db::Dialect::quote(c);
  return QStringLiteral("SELECT %1 FROM %2 ORDER BY \"ID\"").arg(cols.join(QStringLiteral(", ")), db::Dialect::quote(set.table));
}

std::vector<ValueSetRow> ReadValueSet(db::Connection& conn, const ValueSet& set) {
  std::vector<ValueSetRow> rows;
  db::Query q(conn, OpenValueSetSql(set));
  q.exec();
  while (q.next())
    rows.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
  return rows;
}

// An empty name, an unknown set and a browse-only set all give a default ValuePick, whose target
// kNothing tells the caller to write nothing. For "IRX-thritaEHR-gender" and a row with code "2",
// the result is kHeader with "2" meant for Edit65 and the row's text for Edit57.
ValuePick Pick(const QString& openedTable, const ValueSetRow& row) {
  const ValueSet* s = openedTable.isEmpty() ? nullptr : FindValueSet(openedTable);
  if (!s || s->target == PickTarget::kNothing) return {};
  return {s->target, s->codeInto, s->textInto, row.code, row.text};
}

}  // namespace eprescription::healthrecord
