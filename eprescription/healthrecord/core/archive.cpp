/*
 * Copies an operator's working prescription into two archive tables and back again. ArchiveFields
 * drives both directions of the header, so BringBack reads exactly the columns ArchivePrescription
 * filled. Lines pass through the detail helpers; the archived copy hangs on its header by
 * HEADER_PRIMAR, the working rows in EHRLINES on their operator by user id. Each operation that
 * writes runs in one db::Transaction, and a return before commit keeps nothing.
 */
#include "eprescription/healthrecord/core/archive.h"

#include <QHash>

#include "db/connection.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/healthrecord/core/lines.h"
#include "eprescription/healthrecord/core/schema.h"

namespace eprescription::healthrecord {

namespace {

// Used for the inserts; the SELECT and DELETE statements below spell the table names out again, so
// a renamed table has to be changed in both places.
const QString kHeaders = QStringLiteral("ANFOLANZA444");
const QString kLines = QStringLiteral("ANFOLANZA44");

// A substitute brought back without the line it replaced points at no line: keys are
// never 0.
const QString kNoLine = QStringLiteral("0");

}  // namespace

const std::vector<ArchiveField>& ArchiveFields() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. A pair added here is written and read back with no other change in this code, but the
  // table must have the column.
  static const std::vector<ArchiveField> fields = [] {
    const char* const pairs[][2] = {
        {"NAME", "Edit52"},          {"NAMEKHANEVADGH", "Edit53"}, {"NAMEFATHER", "Edit54"},
        {"NAMEKHANEVADGHFATHER", "Edit55"}, {"TAVALOD", "Edit56"}, {"SHENASNAME", "Edit93"},
        {"GESYAT", "Edit57"},        {"GESYAT1", "Edit65"},        {"CODMILE", "Edit59"},
        {"MILYAT", "Edit60"},        {"MILYAT1", "Edit89"},        {"PARVANDEH", "Edit79"},
        {"TAHVIL", "Edit91"},        {"PEZESHKNEZAM", "Edit84"},   {"NAMEKHMATHER", "Edit99"},
        {"MessageUID", "Edit111"},   {"SHOMAREBEMH", "Edit61"},    {"HAMRAH", "Edit80"},
        {"TELEFON", "Edit81"},       {"ADRES", "Memo3"},           {"ENGHZA", "Edit62"},
        {"BEMEGAR", "Edit63"},       {"BEMEGAR1", "Edit67"},       {"BEMEGARS", "Edit64"},
        {"BEMEGARS1", "Edit68"},     {"PAZIRESH", "Edit69"},       {"PAZIRESH1", "Edit70"},
        {"NAMEPEZESHK", "Edit82"},   {"NAMEPEZESHKKH", "Edit83"},  {"TAHOL", "Edit71"},
        {"CompositionUID", "Edit58"}, {"TAHOL1", "Edit72"},        {"DEEN", "Edit73"},
        {"DEEN1", "Edit74"},         {"TAHSIL", "Edit75"},         {"TAHSIL1", "Edit76"},
        {"SHOGL", "Edit77"},         {"SHOGL1", "Edit78"},         {"NAMEFANI", "Edit85"},
        {"NAMEKHFANI", "Edit86"},    {"CODFANI", "Edit87"},        {"NAMENOS", "Edit94"},
        {"NAMEKHNOS", "Edit95"},     {"CODNOS", "Edit96"},         {"NAMEMATHER", "Edit90"},
        {"PatientUID", "Edit110"}};
    std::vector<ArchiveField> f;
    for (const auto& p : pairs) f.push_back({QLatin1String(p[0]), QLatin1String(p[1])});
    return f;
  }();
  return fields;
}

qint64 ArchivePrescription(db::Connection& conn, const Owner& owner, const FieldTexts& fields, const QString& hid) {
  QVariantMap header;
  for (const ArchiveField& f : ArchiveFields()) header.insert(f.column, fields.value(f.field));
  // HID is not in ArchiveFields, so it is added by hand here and read by hand in BringBack.
  header.insert(QStringLiteral("HID"), hid);

  db::Transaction tx(conn);
  // The header goes in first because each line needs its generated key for HEADER_PRIMAR. An owner
  // without lines still gets an archived header.
  const qint64 key = db::InsertRow(conn, kHeaders, header, QStringLiteral("PRIMAR")).toLongLong();
  for (const DispensedLineRow& line : OwnerLines(conn, owner)) {
    // References between lines are not translated on the way in; BringBack does that when it
    // matches A1 against AGHDAM.
    QVariantMap v = detail::LineValues(line);
    v.insert(QStringLiteral("HEADER_PRIMAR"), key);
    v.insert(QStringLiteral("HID"), hid);
    v.insert(QStringLiteral("OPRATOR"), owner.name);
    db::InsertRow(conn, kLines, v);
  }
  tx.commit();
  return key;
}

std::vector<ArchivedPatient> FindArchived(db::Connection& conn, const QString& firstName, const QString& familyName) {
  const QString like = conn.dialect().likeNoCase();
  // COALESCE keeps rows whose name is null: null LIKE '%' is not true, so without it an empty
  // search text would miss them. The one arg call fills both %1 places with the same operator.
  db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"NAME\", \"NAMEKHANEVADGH\", \"CODMILE\", \"HID\" FROM \"ANFOLANZA444\" "
                                   "WHERE COALESCE(\"NAME\", '') %1 ? ESCAPE '\\' "
                                   "AND COALESCE(\"NAMEKHANEVADGH\", '') %1 ? ESCAPE '\\' ORDER BY \"PRIMAR\"")
                        .arg(like));
  // The wildcard is added after escaping, so "al" becomes "al%" while a typed percent sign stays
  // an ordinary character.
  q.add(db::Dialect::escapeLike(firstName) + '%').add(db::Dialect::escapeLike(familyName) + '%').exec();
  std::vector<ArchivedPatient> found;
  while (q.next())
    found.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
  return found;
}

std::vector<DispensedLineRow> ArchivedLines(db::Connection& conn, qint64 headerKey) {
  db::Query q(conn, QStringLiteral("SELECT %1 FROM \"ANFOLANZA44\" WHERE \"HEADER_PRIMAR\" = ? ORDER BY \"PRIMAR\"")
                        .arg(detail::LineColumns()));
  q.add(headerKey).exec();
  std::vector<DispensedLineRow> lines;
  while (q.next()) lines.push_back(detail::ReadLine(q));
  return lines;
}

int OwnerLineCount(db::Connection& conn, const Owner& owner) {
  // Counts by user id, the same key BringBack clears and renumbers by; the owner's name plays no
  // part.
  return db::CountOperatorRows(conn, QStringLiteral("EHRLINES"), owner.userId);
}

std::optional<BroughtBack> BringBack(db::Connection& conn, const Owner& owner, qint64 headerKey, bool replaceExisting) {
  db::Transaction tx(conn);
  BroughtBack back;
  {
    db::Query q(conn, QStringLiteral("SELECT * FROM \"ANFOLANZA444\" WHERE \"PRIMAR\" = ?"));
    q.add(headerKey).exec();
    // Nothing has been changed yet at this point, so a vanished header leaves the operator's
    // present lines as they were.
    if (!q.next()) return std::nullopt;
    for (const ArchiveField& f : ArchiveFields()) back.fields.insert(f.field, q.value(f.column).toString());
    back.hid = q.value(QStringLiteral("HID")).toString();
  }
  // Read completely into memory before the working rows are cleared and rewritten.
  const std::vector<DispensedLineRow> lines = ArchivedLines(conn, headerKey);
  if (replaceExisting) db::ClearOperatorRows(conn, QStringLiteral("EHRLINES"), owner.userId);

  // Each line gets a new key; a substitute then points at the new key of its line.
  QHash<QString, qint64> newKeyOf;  // archived "AGHDAM" → new "PRIMAR"
  std::vector<std::pair<qint64, QString>> substitutes;  // new key, archived "A1"
  for (const DispensedLineRow& line : lines) {
    QVariantMap v = detail::LineValues(line);
    v.insert(QStringLiteral("OPRATOR"), owner.name);
    v.insert(QStringLiteral("OPRUID"), owner.userId);
    const qint64 key = db::InsertRow(conn, QStringLiteral("EHRLINES"), v, QStringLiteral("PRIMAR")).toLongLong();
    // Should two archived lines carry the same AGHDAM, the later one wins. A line with an empty
    // AGHDAM cannot be pointed at.
    if (!line.AGHDAM.isEmpty()) newKeyOf.insert(line.AGHDAM, key);
    if (!line.A1.isEmpty()) substitutes.emplace_back(key, line.A1);
  }
  // A second pass, because a substitute may come before the line it replaced and that line's new
  // key is then not known yet. If the line archived with AGHDAM "7" was inserted as 41 and its
  // substitute with A1 "7" as 42, row 42 gets A1 "41"; with no "7" among the archived lines it
  // gets "0".
  for (const auto& [key, replaced] : substitutes) {
    const auto it = newKeyOf.constFind(replaced);
    conn.exec(QStringLiteral("UPDATE \"EHRLINES\" SET \"A1\" = ? WHERE \"PRIMAR\" = ?"),
              {it == newKeyOf.cend() ? kNoLine : QString::number(*it), key});
  }
  // Runs after the last insert so that kept and returned lines are numbered together, and before
  // commit so that nobody sees them half numbered.
  detail::NumberLines(conn, owner.userId);
  tx.commit();
  // Counts the lines brought back, not those the operator already had.
  back.lines = int(lines.size());
  return back;
}

bool DeleteArchived(db::Connection& conn, qint64 headerKey, const db::RowValues& listed) {
  db::Transaction tx(conn);
  // The header as listed first; its lines go with it.
  if (db::RowDelete(QStringLiteral("ANFOLANZA444"), QStringLiteral("PRIMAR"), headerKey, listed).run(conn) ==
      db::RowDelete::Outcome::kRefused)
    return false;
  // Reached only when the header delete was not refused, otherwise a header that stays would lose
  // its lines. A failure here takes the header delete back too, since both share the transaction.
  conn.exec(QStringLiteral("DELETE FROM \"ANFOLANZA44\" WHERE \"HEADER_PRIMAR\" = ?"), {headerKey});
  tx.commit();
  return true;
}

}  // namespace eprescription::healthrecord
