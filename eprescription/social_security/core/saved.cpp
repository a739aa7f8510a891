/*
 * Builds the SQL and bind values for searching saved prescriptions, and turns the prescription on
 * the screen into a print staging row or one long text. A saved search takes two calls with the
 * same SavedSearch value, one for the statement and one for its binds, and the names in both must
 * agree. A summary goes from SummaryLines, which reads the owner's working lines, through
 * SummaryText to WriteSummary, which logs it. Nothing is kept here between calls; working rows are
 * told apart by the operator's user id.
 */
#include "eprescription/social_security/core/saved.h"

#include <QDateTime>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/social_security/core/rules.h"

namespace eprescription::social_security {

namespace {
const QString kDashes(185, QLatin1Char('-'));
}  // namespace

// "12345" becomes "0000012345" and "123456789012" becomes "1234567890". An empty text is returned
// as it is, since padding would turn it into a search for ten zeros.
QString CouncilNumberForSearch(const QString& typed) {
  if (typed.isEmpty()) return typed;
  return typed.size() >= 10 ? typed.left(10) : typed.rightJustified(10, QLatin1Char('0'));
}

QString SavedSearchSql(SavedSearch by) {
  // Indexed by the enum's number, so the order must follow SavedSearch; a new search needs its
  // column at the same place. The names are fixed texts and may be put into the statement, while
  // the typed value is bound.
  static const char* const columns[] = {"codmli", "E_RequestId", "EHeadEprscId", "tarekh", "dEocId"};
  const QString column = QLatin1String(columns[int(by)]);
  const QString match = by == SavedSearch::kDatePrefix
                            ? QStringLiteral(">= :v AND \"tarekh\" < :below AND \"tarekh\" LIKE :prefix ESCAPE '\\'")
                            : QStringLiteral("= :v");
  return QStringLiteral("SELECT \"codmli\", \"E_RequestId\", \"EHeadEprscId\", \"tarekh\", \"dEocId\", \"SALTOT\", "
                        "\"SATOTM\", \"NAME3\", \"MOSHAB\", \"DOZ1\", \"PRIMAR\" FROM \"taminc2save\" WHERE \"%1\" %2 "
                        "ORDER BY \"PRIMAR\"")
      .arg(column, match);
}

QVariantMap SavedSearchValues(SavedSearch by, const QString& typedText) {
  const QString typed = common::LatinDigits(typedText);
  switch (by) {
    case SavedSearch::kDatePrefix: {
      // Every text beginning with the prefix lies below the prefix with its last character
      // one higher.
      QString below = typed;
      // For "14039" the bound is "1403:", the colon being the character after 9. An empty prefix
      // has no last character to raise and one at U+FFFF cannot go higher, so U+FFFF is added
      // instead.
      if (below.isEmpty() || below.back().unicode() == 0xFFFF)
        below += QChar(0xFFFF);
      else
        below.back() = QChar(below.back().unicode() + 1);
      // These three names are bound for the date search alone, as its statement has them. The
      // escaping must use the backslash that the statement's ESCAPE clause names.
      return {{QStringLiteral(":v"), typed},
              {QStringLiteral(":below"), below},
              {QStringLiteral(":prefix"), db::Dialect::escapeLike(typed) + QLatin1Char('%')}};
    }
    case SavedSearch::kCouncilNumber:
      return {{QStringLiteral(":v"), CouncilNumberForSearch(typed)}};
    default:
      return {{QStringLiteral(":v"), typed}};
  }
}

QString SavedCodesSql() {
  return QStringLiteral("SELECT \"DrugCode\", \"BarcodeCount\", \"Identifier\", \"s7\", \"primar\" FROM "
                        "\"taminbarcodsave1\" WHERE \"HeadEprscId\" = :head ORDER BY \"primar\"");
}

// A line whose COD5 is NULL is printed too: without COALESCE the comparison would give NULL and
// the line would drop out.
QString PrintLinesSql() {
  return QStringLiteral("SELECT * FROM \"taminc2\" WHERE \"OPRUID\" = :owner AND COALESCE(\"COD5\", '') <> '%1' "
                        "ORDER BY \"PRIMAR\"")
      .arg(kVisitLineCode);
}

void StagePrescriptionPrint(db::Connection& conn, const Owner& owner, const PrintHeader& h) {
  // The old row's removal and the new row are committed together, so a failed insert is not
  // committed as an empty staging table.
  db::Transaction tx(conn);
  db::ClearOperatorRows(conn, QStringLiteral("BPRIN1"), owner.userId);
  // Several column names do not tell their content: NBE holds the first name, TARIKG the last
  // name, JAFARS the date and username the council number. Whatever prints from BPRIN1 depends on
  // this mapping.
  db::InsertRow(conn, QStringLiteral("BPRIN1"),
                {{"NUMFAM", h.speciality},
                 {"NBE", h.firstName},
                 {"TARIKG", h.lastName},
                 {"JAFARS", h.prescriptionDate},
                 {"username", h.councilNumber},
                 {"TARIKH", h.nationalCode},
                 {"OPRATO", owner.name},
                 {"OPRUID", owner.userId}});
  tx.commit();
}

// The result has no line breaks; runs of kDashes part the sections. An empty centre or comment
// shows as "-", while other empty fields leave their label with nothing behind it.
QString SummaryText(const SummaryHead& h, const std::vector<SummaryLine>& lines) {
  QString s = QStringLiteral("تامين اجتماعي                    ") + kDashes;
  s += QStringLiteral(" نام بيمار: ") + h.firstName + QStringLiteral("  ") + h.lastName +
       QStringLiteral("          کد ملي بيمار:   ") + h.nationalCode + QStringLiteral("           تاريخ نسخه:  ") +
       h.prescriptionDate + QStringLiteral("    کد رهگيري:  ") + h.headId + kDashes;
  s += QStringLiteral(" نام پزشک: ") + h.physician + QStringLiteral("      کد نظامپزشکي:   ") + h.councilNumber +
       QStringLiteral("           تخصص:  ") + h.speciality + QStringLiteral("        نام مرکز:  ") +
       (h.centre.isEmpty() ? QStringLiteral("-") : h.centre) + QStringLiteral("             تعداد اقلام در نسخه: ") +
       QString::number(lines.size()) + QLatin1Char(' ') + kDashes;
  for (const SummaryLine& l : lines)
    s += l.name + QStringLiteral("               | ") + l.totalNumber + QStringLiteral(" | ") + l.instruction + kDashes;
  s += QStringLiteral(" توضيحات پزشک: ") + (h.comments.isEmpty() ? QStringLiteral("-") : h.comments) +
       QStringLiteral("      ");
  return s;
}

std::vector<SummaryLine> SummaryLines(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("SELECT \"NAME1\", \"TotalNumber\", \"DrugInstruction\" FROM \"taminc2\" WHERE "
                                   "\"OPRUID\" = ? AND COALESCE(\"COD5\", '') <> ? ORDER BY \"PRIMAR\""));
  q.add(owner.userId).add(kVisitLineCode).exec();
  std::vector<SummaryLine> out;
  while (q.next()) {
    const QString total = q.value(1).toString();
    // A total that ServiceDecimal cannot read is shown as it is stored, so the line is not lost.
    out.push_back({q.value(0).toString(), ServiceDecimal(total).value_or(total), q.value(2).toString()});
  }
  return out;
}

void WriteSummary(db::Connection& conn, const Owner& owner, const QString& insurer, const QString& text) {
  // Each call adds a row. The time is the workstation's local time to the second, without a zone
  // offset.
  db::InsertRow(conn, QStringLiteral("eprescription_summary"),
                {{"INSURER", insurer},
                 {"WRITTEN", QDateTime::currentDateTime().toString(Qt::ISODate)},
                 {"SUMMARY", text},
                 {"OPRATO", owner.name},
                 {"OPRUID", owner.userId}});
}

}  // namespace eprescription::social_security
