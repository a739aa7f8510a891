#pragma once
// Registered sheet headers of a few days, for the archive's tests: numbers not in the
// order of their dates, open and discharged stays, a consumables sheet, a return, side
// lists "1", "10", "15", and family names with a quote, "%" and "_".
#include <QString>
#include <QVariantMap>
#include <vector>

#include "db/connection.h"
#include "db/tables.h"

namespace hospitaltest {

struct ArchiveSheet {
  qint64 numfa;
  const char* tariks;
  const char* saatsa;
  const char* tt;
  const char* leistj;
  const char* marjoo;
  const char* nk;
  int rnoshk;
  const char* p;
};

// In the day's order: 19, 18, 17, 11, 15, 12, 13, 16, 14.
inline const std::vector<ArchiveSheet>& ArchiveSheets() {
  static const std::vector<ArchiveSheet> sheets = {
      {14, "1402/06/01", "10:00:00", "1402/06/05", "2", "عادي", "رضايي", 3, "3140"},
      {11, "1402/05/03", "09:00:00", "-", "1", "عادي", "رضايي", 1, "3110"},
      {19, "1402/04/30", "10:00:00", "-", "غيرجانبي", "عادي", "AXB", 8, "3190"},
      {16, "1402/05/06", "10:00:00", "-", "غيرجانبي", "عادي", "D'Arc%x", 5, "3160"},
      {12, "1402/05/04", "14:30:00", "-", "10", "عادي", "کريمي", 2, "3120"},
      {18, "1402/04/30", "11:00:00", "-", "غيرجانبي", "عادي", "A_B", 7, "3180"},
      {13, "1402/05/05", "08:00:00", "0000/00/00", "15", "عادي", "احمدي", 12, "3130"},
      {17, "1402/05/02", "12:00:00", "-", "غيرجانبي", "عادي", "D'Arcy", 6, "3170"},
      {15, "1402/05/04", "07:59:59", "-", "غيرجانبي", "مرجوعي", "محمدي", 4, "3150"},
  };
  return sheets;
}

// A registered sheet as the archive and the reports read it: the header (its defaults,
// then the columns given) and the one line its amounts come from.  Unless the header says
// otherwise the sheet was registered with the stock-keeping option off ("STKMOV" 0): these
// sheets are for what is listed and summed, not for stock; a test of stock registers
// through the sheet's services.  A payable given alone is the lines' amount and the fee.
inline QVariantMap SheetHeaderRow(const QVariantMap& given) {
  QVariantMap v{{"JAMBAH", 0}, {"HAGHFA", 0}, {"AHKTELAF", 0}, {"STKMOV", 0}};
  for (auto it = given.cbegin(); it != given.cend(); ++it) v[it.key()] = it.value();
  const auto figure = [&](const char* c) { return v.value(QLatin1String(c)).toLongLong(); };
  if (given.contains(QStringLiteral("GHABEL")) && !given.contains(QStringLiteral("JAMBAH")))
    v[QStringLiteral("JAMBAH")] = figure("GHABEL") - figure("HAGHFA") - figure("AHKTELAF");
  if (!given.contains(QStringLiteral("GHABEL")))
    v[QStringLiteral("GHABEL")] = figure("JAMBAH") + figure("HAGHFA") + figure("AHKTELAF");
  return v;
}

// The header alone; the test writes the lines its amounts come from.
inline void InsertSheetHeader(db::Connection& conn, const QVariantMap& header) {
  db::InsertRow(conn, QStringLiteral("AA2"), SheetHeaderRow(header));
}

// amountLine numbers that line, for a test that writes lines of its own beside it.
inline void InsertRegisteredSheet(db::Connection& conn, const QVariantMap& header, int amountLine = 1) {
  const QVariantMap v = SheetHeaderRow(header);
  db::InsertRow(conn, QStringLiteral("AA2"), v);
  const qint64 amount = v.value(QStringLiteral("JAMBAH")).toLongLong();
  db::InsertRow(conn, QStringLiteral("AA22"),
                {{"NUMFA", v.value(QStringLiteral("NUMFA"))}, {"RADEF", amountLine}, {"COD1", 0},
                 {"NAME1", QStringLiteral("سرم قندي نمکي")}, {"FORM", QStringLiteral("SERUM")}, {"NAMBER", 1},
                 {"SALE", amount}, {"SALTOT", amount}, {"AHKTELAF", v.value(QStringLiteral("AHKTELAF"))},
                 {"COD", v.value(QStringLiteral("COD"), 0)}, {"BB", v.value(QStringLiteral("BB"))},
                 {"TARIKH", v.value(QStringLiteral("TARIKS"))}, {"MARJOO", v.value(QStringLiteral("MARJOO"))},
                 {"TAKNOS", v.value(QStringLiteral("TAKNOS"))}, {"KHAREJ", QStringLiteral("-")}});
}

// The archive's header of a sheet; extra columns over the defaults.
inline QVariantMap ArchiveSheetRow(const ArchiveSheet& s, const QVariantMap& extra) {
  const QString date = QString::fromUtf8(s.tariks);
  QVariantMap v{{"NUMFA", s.numfa},
                {"SHOMAR", s.numfa},
                {"TARIKS", date},
                {"TARIK1", QString(date).remove(QLatin1Char('/'))},
                {"SAATSA", QString::fromUtf8(s.saatsa)},
                {"NUMEOP", QStringLiteral("مريم احمدي")},
                {"NBKHSH", QStringLiteral("بخش داخلي")},
                {"NB", QStringLiteral("تامين اجتماعي")},
                {"COD", s.numfa},
                {"NK", QString::fromUtf8(s.nk)},
                {"N", QStringLiteral("علي")},
                {"P", QString::fromUtf8(s.p)},
                {"R", QStringLiteral("1")},
                {"TB", QStringLiteral("1402/04/20")},
                {"T", QStringLiteral("4")},
                {"TT", QString::fromUtf8(s.tt)},
                {"SB", QStringLiteral("10:00:00")},
                {"BB", QString::fromUtf8(s.tt) == QLatin1String("0000/00/00") ? "C" : "A"},
                {"RNOSHK", s.rnoshk},
                {"LEISTJ", QString::fromUtf8(s.leistj)},
                {"MARJOO", QString::fromUtf8(s.marjoo)},
                {"TAKNOS", QStringLiteral("عادي")}};
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
  return v;
}

// The header alone; the test writes the lines its amounts come from.
inline void InsertArchiveSheetHeader(db::Connection& conn, const ArchiveSheet& s, const QVariantMap& extra = {}) {
  InsertSheetHeader(conn, ArchiveSheetRow(s, extra));
}

inline void InsertArchiveSheet(db::Connection& conn, const ArchiveSheet& s, const QVariantMap& extra = {}) {
  InsertRegisteredSheet(conn, ArchiveSheetRow(s, extra));
}

// A registered sheet's line as the reports read it, its amount added to its sheet's (as
// the registration sums them); a line whose sheet is not yet written brings its sheet: the
// header of a sheet registered with the stock-keeping option off, from the line's own
// stay, kind, date and group.
inline void InsertArchiveLine(db::Connection& conn, const QVariantMap& line) {
  db::InsertRow(conn, QStringLiteral("AA22"), line);
  const QVariant numfa = line.value(QStringLiteral("NUMFA"));
  const qint64 amount = line.value(QStringLiteral("SALTOT")).toLongLong();
  const qint64 difference = line.value(QStringLiteral("AHKTELAF")).toLongLong();
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"AA2\" WHERE \"NUMFA\" = ?"), {numfa}).toInt() > 0) {
    conn.exec(QStringLiteral("UPDATE \"AA2\" SET \"JAMBAH\" = \"JAMBAH\" + ?, \"AHKTELAF\" = \"AHKTELAF\" + ?, "
                             "\"GHABEL\" = \"GHABEL\" + ? WHERE \"NUMFA\" = ?"),
              {amount, difference, amount + difference, numfa});
    return;
  }
  const auto text = [&](const char* column, const char* otherwise) {
    const QVariant v = line.value(QLatin1String(column));
    return v.isNull() || v.toString().isEmpty() ? QString::fromUtf8(otherwise) : v.toString();
  };
  const QString date = text("TARIKH", "1402/05/03");
  db::InsertRow(conn, QStringLiteral("AA2"),
                {{"NUMFA", numfa}, {"SHOMAR", numfa}, {"TARIKS", date},
                 {"TARIK1", QString(date).remove(QLatin1Char('/'))}, {"SAATSA", text("SAAT", "10:00:00")},
                 {"NUMEOP", QStringLiteral("مريم احمدي")}, {"NBKHSH", text("NBKHSH", "بخش داخلي")},
                 {"COD", line.value(QStringLiteral("COD")).toLongLong()}, {"NK", text("NK", "-")}, {"N", text("N", "-")},
                 {"P", text("P", "-")}, {"BB", text("BB", "A")}, {"RNOSHK", 1}, {"LEISTJ", QStringLiteral("غيرجانبي")},
                 {"MARJOO", text("MARJOO", "عادي")}, {"TAKNOS", text("TAKNOS", "عادي")}, {"JAMBAH", amount},
                 {"AHKTELAF", difference}, {"HAGHFA", 0}, {"GHABEL", amount + difference}, {"STKMOV", 0}});
}

// A stay as the admission writes it, with one sheet of the given payable; discharged on
// tt ("-": still admitted), its bill that payable.  Returns the stay's "COD".
inline qint64 InsertStayWithSheet(db::Connection& conn, const char* p, const char* tt, qint64 sheetNumber,
                                  qint64 payable) {
  const bool discharged = QString::fromLatin1(tt) != QLatin1String("-");
  const qint64 cod = db::InsertRow(conn, QStringLiteral("A"),
                                   {{"R", "1"}, {"P", p}, {"NK", QStringLiteral("احمدي")}, {"N", QStringLiteral("علي")},
                                    {"TB", "1404/12/01"}, {"SB", "08:00:00"}, {"TT", tt},
                                    {"ST", discharged ? "12:00:00" : "-"}, {"STAR", discharged ? "-" : "*"},
                                    {"TOTAL", discharged ? payable : 0}},
                                   QStringLiteral("COD"))
                         .toLongLong();
  InsertRegisteredSheet(conn, {{"NUMFA", sheetNumber}, {"SHOMAR", sheetNumber}, {"BB", "A"}, {"COD", cod}, {"P", p},
                               {"GHABEL", payable}, {"MARJOO", QStringLiteral("عادي")}, {"TAKNOS", QStringLiteral("عادي")}});
  return cod;
}

inline void InsertArchiveSheets(db::Connection& conn) {
  for (const ArchiveSheet& s : ArchiveSheets()) {
    QVariantMap extra;
    if (s.numfa == 12) extra = {{"VRAISH", QStringLiteral("ويرايش")}, {"EDITNO", 2}};
    if (s.numfa == 11) extra = {{"TAKNOS", QStringLiteral("تک نسخه اي")}};
    InsertArchiveSheet(conn, s, extra);
  }
}

}  // namespace hospitaltest
