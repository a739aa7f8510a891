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

// The header as registration writes it; extra columns over the defaults.
inline void InsertArchiveSheet(db::Connection& conn, const ArchiveSheet& s, QVariantMap extra = {}) {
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
                {"TAKNOS", QStringLiteral("عادي")},
                {"STKMOV", 1}};
  for (auto it = extra.cbegin(); it != extra.cend(); ++it) v[it.key()] = it.value();
  db::InsertRow(conn, QStringLiteral("AA2"), v);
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
