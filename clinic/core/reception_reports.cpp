/*
 * Builds the SELECT behind each report selection of a period, reads the admissions it yields, and
 * lists which layout and dataset each report choice uses. SelectionStatement is the centre: it
 * returns the SQL together with its named values, and SelectedAdmissions binds those values and
 * hands the open query to ReadAdmissionRows. PharmacyCostCount asks "C2" directly with the same
 * kind of period test. Dates are compared as text, so a filter must hold the normalised dates
 * CheckReportPeriod returns.
 */
#include "clinic/core/reception_reports.h"

#include "db/connection.h"
#include "db/dialect.h"
#include "db/query.h"

namespace clinic {

namespace {

// Both ends count. Text order follows the calendar because year, month and day have fixed widths:
// "1404/12/29" sorts before "1405/01/15".
const QString kPeriod = QStringLiteral("\"TRIKHP\" >= :from AND \"TRIKHP\" <= :to");

// The insurer left out of the amounts received: names beginning with it, the kaf written
// either way, blanks before the name ignored; an admission without an insurer stays in.
const QString kVovPrefix = QStringLiteral("شرکت vov");

// The typed text is escaped before the "%" is added, so only that last "%" acts as a wildcard. A
// blank field leaves "%" alone, which matches every text and so does not narrow the list.
QString likePrefix(const QString& typed) { return db::Dialect::escapeLike(typed) + QLatin1Char('%'); }

}  // namespace

ReportStatement SelectionStatement(ReportSelection selection, const ReportFilter& f, const QString& columns) {
  ReportStatement st;
  st.table = QStringLiteral("PPDARMANGAH");
  st.key = QStringLiteral("PRIMAR");
  st.values = {{QStringLiteral(":from"), f.from}, {QStringLiteral(":to"), f.to}};
  QString where = kPeriod;
  QString order = QStringLiteral("\"PRIMAR\"");
  switch (selection) {
    case ReportSelection::kByPhysician:
      where += QStringLiteral(" AND \"NAMEPZ\" = :pf AND \"NAMEPZB\" = :pl");
      st.values += {{QStringLiteral(":pf"), f.physicianFirst}, {QStringLiteral(":pl"), f.physicianLast}};
      break;
    // COALESCE lets an admission with no booklet or name still match a blank field; NULL LIKE '%'
    // is not true and would drop the row.
    case ReportSelection::kByPatient:
      where += QStringLiteral(
          " AND COALESCE(\"NAMEBEMAR\", '') LIKE :first ESCAPE '\\' AND COALESCE(\"NAMEBEMARB\", '') LIKE :last ESCAPE '\\'"
          " AND COALESCE(\"NUMBARDAFTAR\", '') LIKE :booklet ESCAPE '\\'");
      st.values += {{QStringLiteral(":first"), likePrefix(f.patientFirst)},
                    {QStringLiteral(":last"), likePrefix(f.patientLast)},
                    {QStringLiteral(":booklet"), likePrefix(f.booklet)}};
      // PRIMAR settles the order of admissions that share a date.
      order = QStringLiteral("\"TRIKHP\", \"PRIMAR\"");
      break;
    // Under NOT, a NULL insurer would make the condition unknown and lose the row, hence the
    // COALESCE.
    case ReportSelection::kReceived: {
      where += QStringLiteral(
          " AND NOT (LOWER(LTRIM(COALESCE(\"NOF\", ''))) LIKE :vov1 ESCAPE '\\'"
          " OR LOWER(LTRIM(COALESCE(\"NOF\", ''))) LIKE :vov2 ESCAPE '\\')");
      // Both spellings of the kaf (the name has no yeh), Latin letters in either case on
      // every database.
      QString persian = kVovPrefix, arabic = kVovPrefix;
      // Each copy is forced to one kaf, so it does not matter which of the two the constant is
      // written with.
      persian.replace(QChar(0x0643), QChar(0x06A9));
      arabic.replace(QChar(0x06A9), QChar(0x0643));
      st.values += {{QStringLiteral(":vov1"), likePrefix(persian)}, {QStringLiteral(":vov2"), likePrefix(arabic)}};
      break;
    }
    // Plain equality, unlike the patient search: an admission whose NOF is NULL is not found,
    // whatever insurer is asked for.
    case ReportSelection::kOnePhysician:
      where += QStringLiteral(" AND \"NAMEPZ\" = :pf AND \"NAMEPZB\" = :pl AND \"NOF\" = :nof");
      st.values += {{QStringLiteral(":pf"), f.physicianFirst},
                    {QStringLiteral(":pl"), f.physicianLast},
                    {QStringLiteral(":nof"), f.insurer}};
      break;
    case ReportSelection::kPharmacyCosts:
      // "C2" dates its rows in TARIKS, so the condition is replaced rather than extended. The
      // names :from and :to stay, and the values set above still fit.
      st.table = QStringLiteral("C2");
      where = QStringLiteral("\"TARIKS\" >= :from AND \"TARIKS\" <= :to");
      break;
    // The period alone selects the rows here; these three loadings differ in the layouts printed
    // from them.
    case ReportSelection::kVisitCounts:
    case ReportSelection::kPhysicians:
    case ReportSelection::kAdmissionCosts:
      break;
  }
  st.sql = QStringLiteral("SELECT %1 FROM \"%2\" WHERE %3 ORDER BY %4").arg(columns, st.table, where, order);
  return st;
}

std::vector<Admission> SelectedAdmissions(db::Connection& conn, ReportSelection selection, const ReportFilter& filter) {
  // AdmissionColumnList names admission columns, which do not apply to "C2", so the database is
  // not asked.
  if (selection == ReportSelection::kPharmacyCosts) return {};
  const ReportStatement st = SelectionStatement(selection, filter, AdmissionColumnList());
  db::Query q(conn, st.sql);
  for (const auto& [name, value] : st.values) q.bind(name, value);
  q.setForwardOnly(true);
  q.exec();
  return ReadAdmissionRows(q);
}

qint64 PharmacyCostCount(db::Connection& conn, const ReportFilter& filter) {
  db::Query q(conn, QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"TARIKS\" >= ? AND \"TARIKS\" <= ?"));
  q.add(filter.from).add(filter.to).exec();
  return q.next() ? q.value(0).toLongLong() : 0;
}

const std::vector<ReportChoice>& ReportChoices() {
  using S = ReportSelection;
  // The list is built on the first call and the returned reference stays valid afterwards. Choices
  // may share a loading and differ only in layout: RadioButton5 and RadioButton13 both load
  // kReceived but print P/DARNANGH1 and P/DARNANGH1-1.
  static const QString kAdmissions = QStringLiteral("Form97.ADOQuery7");
  static const std::vector<ReportChoice> choices{
      {QStringLiteral("RadioButton1"), QStringLiteral("عمومي"), S::kVisitCounts, QStringLiteral("P/DARNANGH2"), kAdmissions},
      {QStringLiteral("RadioButton7"), QStringLiteral("متخصص"), S::kVisitCounts, QStringLiteral("P/DARNANGH22"), kAdmissions},
      {QStringLiteral("RadioButton3"), QString(), S::kByPhysician, QStringLiteral("P/DARNANGH8"), kAdmissions},
      {QStringLiteral("RadioButton2"), QString(), S::kByPatient, QStringLiteral("P/DARNANGH8"), kAdmissions},
      {QStringLiteral("RadioButton5"), QString(), S::kReceived, QStringLiteral("P/DARNANGH1"), kAdmissions},
      {QStringLiteral("RadioButton13"), QStringLiteral("جمع مبلغ"), S::kReceived, QStringLiteral("P/DARNANGH1-1"), kAdmissions},
      {QStringLiteral("RadioButton4"), QStringLiteral(" پزشک وبيمار"), S::kPhysicians, QStringLiteral("P/DARNANGH88"), kAdmissions},
      {QStringLiteral("RadioButton14"), QStringLiteral("پزشک"), S::kPhysicians, QStringLiteral("P/DARNANGH8"), kAdmissions},
      {QStringLiteral("RadioButton8"), QStringLiteral("تعدادکل"), S::kPhysicians, QStringLiteral("P/DARNANGH8-1"), kAdmissions},
      {QStringLiteral("RadioButton6"), QString(), S::kOnePhysician, QStringLiteral("P/DARNANGH7"), kAdmissions},
      {QStringLiteral("RadioButton9"), QStringLiteral("قراردادي"), S::kPhysicians, QStringLiteral("P/DARNANGH11"), kAdmissions},
      {QStringLiteral("RadioButton10"), QStringLiteral("شرکت نفتي"), S::kPhysicians, QStringLiteral("P/DARNANGH12"), kAdmissions},
      {QStringLiteral("RadioButton11"), QStringLiteral("غير شرکتي"), S::kPhysicians, QStringLiteral("P/DARNANGH13"), kAdmissions},
      {QStringLiteral("RadioButton12"), QStringLiteral("بازنشسته"), S::kPhysicians, QStringLiteral("P/DARNANGH14"), kAdmissions},
      {QStringLiteral("RadioButton15"), QString(), S::kAdmissionCosts, QStringLiteral("P/DARNANGH34"), kAdmissions},
      {QStringLiteral("RadioButton16"), QString(), S::kPharmacyCosts, QStringLiteral("P/DARNANGH34-1"),
       QStringLiteral("Form97.ADOQuery27")},
  };
  return choices;
}

QVariantMap ReceptionReportHeader(const QString& pharmacyName, const QString& today, const QString& from,
                                  const QString& to, const QString& operatorText) {
  return {{QStringLiteral("NBE"), pharmacyName},
          {QStringLiteral("TAREKHP"), today},
          {QStringLiteral("TAREKH1"), from},
          {QStringLiteral("TAREKH2"), to},
          {QStringLiteral("OPERATOR"), operatorText}};
}

}  // namespace clinic
