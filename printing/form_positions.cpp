/*
 * Overlays the places stored in the database on a form's default layout, and writes such places
 * back. WithStoredPlaces works on a copy, so the layout passed in stays as it was and can serve
 * again as the default. Alignment travels as a word, which AlignmentName writes and
 * AlignmentFromName reads back.
 */
#include "printing/form_positions.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/transaction.h"

namespace printing {

// Flags are tested in turn, so a value with neither left nor horizontal centre, even one with no
// horizontal flag, is stored as "right".
QString AlignmentName(Qt::Alignment align) {
  if (align & Qt::AlignLeft) return QStringLiteral("left");
  if (align & Qt::AlignHCenter) return QStringLiteral("center");
  return QStringLiteral("right");
}

Qt::Alignment AlignmentFromName(const QString& name, Qt::Alignment fallback) {
  // Blanks and letter case do not count, so " Center " is understood; an unknown or empty word
  // gives the fallback.
  const QString n = name.trimmed().toLower();
  if (n == QLatin1String("left")) return Qt::AlignLeft;
  if (n == QLatin1String("right")) return Qt::AlignRight;
  if (n == QLatin1String("center")) return Qt::AlignHCenter;
  return fallback;
}

ReportLayout WithStoredPlaces(const ReportLayout& layout, db::Connection& conn) {
  ReportLayout out = layout;
  // A layout that is not a form is returned before any query is made.
  if (!layout.isForm()) return out;
  // Only the table name is put into the text, quoted by the dialect; the layout's id is bound to
  // the placeholder.
  db::Query q(conn, QStringLiteral("SELECT \"FIELD\", \"X_MM\", \"Y_MM\", \"WIDTH_MM\", \"HEIGHT_MM\", \"FONT_PT\", "
                                   "\"ALIGN\" FROM %1 WHERE \"LAYOUT\" = ?")
                        .arg(db::Dialect::quote(QString::fromLatin1(kPositionTable))));
  q.add(layout.id).exec();
  while (q.next()) {
    const QString field = q.value(0).toString();
    for (PlacedField& f : out.placed) {
      // Names match without regard to case, and the first field that matches takes the row. A row
      // that matches none changes nothing.
      if (f.name.compare(field, Qt::CaseInsensitive) != 0) continue;
      const double width = q.value(3).toDouble(), font = q.value(5).toDouble();
      // The row is checked whole before anything is assigned, so a field never mixes a stored
      // position with a default width or font size.
      if (q.value(1).isNull() || q.value(2).isNull() || width <= 0 || font <= 0) break;
      f.xMm = q.value(1).toDouble();
      f.yMm = q.value(2).toDouble();
      f.widthMm = width;
      // A negative stored height becomes 0, unlike a bad width or font size, which rejects the
      // row.
      f.heightMm = qMax(0.0, q.value(4).toDouble());
      f.pointSize = font;
      // f.align still holds the layout's own alignment here, so an unknown word keeps it.
      f.align = AlignmentFromName(q.value(6).toString(), f.align);
      break;
    }
  }
  return out;
}

void StorePlace(db::Connection& conn, const QString& layoutId, const PlacedField& field) {
  const QString table = db::Dialect::quote(QString::fromLatin1(kPositionTable));
  // The delete and the insert share one transaction, committed after both, so that the old place
  // is not given up without the new one. The delete may find no row, which makes a first store and
  // a replacement the same.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM %1 WHERE \"LAYOUT\" = ? AND \"FIELD\" = ?").arg(table), {layoutId, field.name});
  conn.exec(QStringLiteral("INSERT INTO %1 (\"LAYOUT\", \"FIELD\", \"X_MM\", \"Y_MM\", \"WIDTH_MM\", \"HEIGHT_MM\", "
                           "\"FONT_PT\", \"ALIGN\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table),
            {layoutId, field.name, field.xMm, field.yMm, field.widthMm, field.heightMm, field.pointSize,
             AlignmentName(field.align)});
  tx.commit();
}

}  // namespace printing
