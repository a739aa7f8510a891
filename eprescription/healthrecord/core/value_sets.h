#pragma once
#include <QString>
#include <vector>

namespace db {
class Connection;
}

// The thirteen value sets (terminologies) of the national health record, each a table
// the installation fills and this program only reads.  A set is opened whole from its
// button; picking a row writes its code and text into two header fields of the
// prescription or into two columns of the current dispensed line.
namespace eprescription::healthrecord {

// The two layouts the sets come in: "ID", "Field1" (code), "Field2" (text), "Field3";
// or "ID", "Code", "Value" (text), "TerminologyID".
enum class ValueSetLayout { kField, kCode };

// Where a pick goes.
enum class PickTarget {
  kNothing,  // a set that is only browsed
  kHeader,   // two header fields, by control name
  kLine,     // two columns of the current line of "EHRLINES"
};

struct ValueSet {
  QString button;   // "Button21" …
  QString caption;  // the button's text
  QString table;    // the table's name, "IRX-SNOMED_Frequency" …
  ValueSetLayout layout = ValueSetLayout::kField;
  PickTarget target = PickTarget::kNothing;
  QString codeInto, textInto;  // header controls or line columns
  // Display widths of the grid's columns in characters (the nationality set sets only
  // the first three).
  std::vector<int> widths;
};

// The thirteen sets in the order of their buttons.
const std::vector<ValueSet>& ValueSets();
// The set with that table name (brackets around it allowed); nullptr for any other.
const ValueSet* FindValueSet(const QString& table);

// The columns of a layout in table order, and their headings in the value-set list.
QStringList LayoutColumns(ValueSetLayout layout);
QStringList LayoutHeadings(ValueSetLayout layout);

// The statement that opens a set whole, in the order of its "ID".
QString OpenValueSetSql(const ValueSet& set);

// One row of a set, whichever its layout.
struct ValueSetRow {
  qint64 id = 0;
  QString code, text, terminology;  // Field1/Code, Field2/Value, Field3/TerminologyID
};
std::vector<ValueSetRow> ReadValueSet(db::Connection& conn, const ValueSet& set);

// What picking a row writes, given the name of the set last opened (empty after
// "بازگشت"): nothing for no set, an unknown one or the birth-date accuracy.
struct ValuePick {
  PickTarget target = PickTarget::kNothing;
  QString codeInto, textInto;
  QString code, text;
};
ValuePick Pick(const QString& openedTable, const ValueSetRow& row);

}  // namespace eprescription::healthrecord
