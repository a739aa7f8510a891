/*
 * Keeps the sale types in "CNOEFR": checks a typed draft, then registers, edits or deletes a row
 * under rules that protect names other tables refer to. Each writing function opens a transaction,
 * takes the table lock, tests the stored rows and commits only at the end, so a refusal returns
 * before anything is committed. A name and the same name with a trailing star count as one name
 * throughout, which StarredTwin defines and the other checks build on. Refusals come back as a
 * ContractOutcome with a message and, where one applies, the field at fault.
 */
#include "dispensing/claims/core/contracts.h"

#include <QRegularExpression>
#include <QSet>

#include "common/core/money.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/query.h"
#include "db/row_edit.h"
#include "db/transaction.h"
#include "dispensing/header/core/header_texts.h"
#include "dispensing/core/sale_types.h"

namespace dispensing::claims {

namespace {

// Names are held without the star; IsBaseSaleType strips it before looking here. A name in this
// set can be neither deleted nor changed beyond its star.
const QSet<QString>& baseNames() {
  static const QSet<QString> names = {
      // The rows the system comes with.
      sale_type::kSocialSecurityOrdinary, sale_type::kSocialSecurityMidwife,
      sale_type::kSocialSecuritySpecial, sale_type::kSocialSecurityKidney,
      sale_type::kSocialSecurityCancer, sale_type::kHealthEmployees,
      sale_type::kHealthSelfEmployed, sale_type::kHealthOthers,
      sale_type::kHealthRural, sale_type::kHealthEmployeesSpecial,
      sale_type::kHealthSelfEmployedSpecial, sale_type::kHealthOthersSpecial,
      sale_type::kHealthRuralSpecial, sale_type::kArmedForces,
      sale_type::kArmedForcesConscripts, sale_type::kReliefOrdinary, sale_type::kReliefSpecial,
      sale_type::kReturn30, sale_type::kReturn100, sale_type::kTrust,
      sale_type::kArmedForcesVeterans, sale_type::kSocialSecurityApproved, sale_type::kVovCompany,
      // The header's categories.
      sale_type::kOtc, sale_type::kCosmeticNoPrescription, sale_type::kFreePrescription,
      sale_type::kCosmeticWithPrescription, sale_type::kReturn70, sale_type::kReturn80};
  return names;
}

ContractOutcome refuse(const QString& message, ContractField field = ContractField::kNone, int ceiling = -1) {
  ContractOutcome o;
  o.message = message;
  o.field = field;
  o.ceilingIndex = ceiling;
  return o;
}

// Accepts Latin digits only, so Persian or Arabic digits must be converted first. The length limit
// also keeps the later toInt() within range.
bool isDigits(const QString& t, int maxLength) {
  static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
  return !t.isEmpty() && t.size() <= maxLength && re.match(t).hasMatch();
}

// Registered prescriptions under the name or its twin.
bool carriedByPrescriptions(db::Connection& conn, const QString& name) {
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM \"C2\" WHERE \"NOEFRO\" = ? OR \"NOEFRO\" = ?"),
                     {name, StarredTwin(name)})
             .toLongLong() > 0;
}

// Another row with this name or its twin.
bool nameTaken(db::Connection& conn, const QString& name, qint64 exceptKey) {
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM \"CNOEFR\" WHERE (\"NOF\" = ? OR \"NOF\" = ?) AND \"COD\" <> ?"),
                     {name, StarredTwin(name), exceptKey})
             .toLongLong() > 0;
}

// On PostgreSQL writers of the table take turns (readers go on); SQLite's write
// transaction already holds the whole database.
void lockSaleTypes(db::Connection& conn) {
  // Must run inside the transaction and before the checks: PostgreSQL holds the lock until the
  // transaction ends, so a tested name or a computed quick code cannot be overtaken by another
  // station before the commit.
  if (conn.dialect().kind() == db::Dialect::PostgreSQL)
    conn.exec(QStringLiteral("LOCK TABLE \"CNOEFR\" IN SHARE ROW EXCLUSIVE MODE"));
}

QString takenMessage(const QString& name) {
  return QStringLiteral("نوع فروش «%1» قبلا ثبت شده است.").arg(name);
}

}  // namespace

// Adds a star or removes one: "X" gives "X*" and "X*" gives "X". Removing it also trims spaces
// left before it.
QString StarredTwin(const QString& name) {
  if (name.endsWith(QLatin1Char('*'))) return name.left(name.size() - 1).trimmed();
  return name + QLatin1Char('*');
}

// Equal names are not twins. The empty checks matter because the twin of a lone "*" would
// otherwise be the empty name.
bool AreTwins(const QString& a, const QString& b) { return !a.isEmpty() && !b.isEmpty() && StarredTwin(a) == b; }

bool IsBaseSaleType(const QString& name) {
  QString base = name;
  if (base.endsWith(QLatin1Char('*'))) base = StarredTwin(base);
  return baseNames().contains(base);
}

// The insured person's share is what remains of 100: "70" gives "30" and "0" gives "100". An empty
// result means the input was no whole number from 0 to 100, and CheckContract uses it as its
// validity test.
QString InsuredPercentText(const QString& organisationPercent) {
  const QString t = common::LatinDigits(organisationPercent.trimmed());
  if (!isDigits(t, 3)) return {};
  const int s = t.toInt();
  return s <= 100 ? QString::number(100 - s) : QString();
}

namespace {

// Shares and ceilings typed on a Persian or Arabic keyboard are the same numbers.
ContractDraft withLatinDigits(ContractDraft d) {
  d.organisationPercent = common::LatinDigits(d.organisationPercent);
  for (QString& c : d.ceilings) c = common::LatinDigits(c);
  return d;
}

}  // namespace

// Stops at the first fault, in the order of the tests below, and does not touch the database. It
// converts digits itself, so it can be called on the text as typed.
ContractOutcome CheckContract(const ContractDraft& typed) {
  const ContractDraft d = withLatinDigits(typed);
  if (d.name.trimmed().isEmpty()) return refuse(QStringLiteral("نام نوع فروش را وارد کنيد."), ContractField::kName);
  // Names are compared exactly in the queries, so an outer space would make a second name that
  // looks the same; it is refused rather than trimmed.
  if (d.name.trimmed() != d.name)
    return refuse(QStringLiteral("نام نوع فروش با فاصله شروع يا تمام نمي شود."), ContractField::kName);
  if (d.organisationPercent.trimmed().isEmpty())
    return refuse(QStringLiteral("درصد سهم سازمان را وارد کنيد."), ContractField::kOrganisationPercent);
  if (InsuredPercentText(d.organisationPercent).isEmpty())
    return refuse(QStringLiteral("درصد سهم سازمان عددي از 0 تا 100 است."), ContractField::kOrganisationPercent);
  if (d.pharmacyCode.trimmed().isEmpty())
    return refuse(QStringLiteral("كدشناسايي داروخانه را وارد کنيد."), ContractField::kPharmacyCode);
  if (d.reportFamily.trimmed().isEmpty())
    return refuse(QStringLiteral("نام فايل گزارش بيمه را وارد کنيد."), ContractField::kReportFamily);
  if (d.feePayer != header::payer::kOrganisation && d.feePayer != header::payer::kInsured &&
      d.feePayer != header::payer::kShared)
    return refuse(QStringLiteral("پرداخت حق فني توسط را از فهرست انتخاب کنيد."), ContractField::kFeePayer);
  // A blank ceiling is allowed and means none was entered. The index goes into the outcome so that
  // the caller can tell which of the four was refused.
  for (int i = 0; i < 4; ++i) {
    const QString c = d.ceilings[i].trimmed();
    if (!c.isEmpty() && !isDigits(c, 7))
      return refuse(QStringLiteral("مرز ريالي جمع نسخه عددي تا هفت رقم است."), ContractField::kCeiling, i);
  }
  ContractOutcome ok;
  ok.ok = true;
  return ok;
}

namespace {

// Blank text is passed on as a null QString, other text trimmed.
QVariant optionalText(const QString& t) { return t.trimmed().isEmpty() ? QVariant(QString()) : QVariant(t.trimmed()); }

}  // namespace

// The draft is checked before the transaction opens, so a typing mistake never takes the lock. On
// success the outcome carries the new quick code.
ContractOutcome RegisterContract(db::Connection& conn, const ContractDraft& typed, const QString& programCode) {
  const ContractDraft d = withLatinDigits(typed);
  ContractOutcome check = CheckContract(d);
  if (!check.ok) return check;
  db::Transaction tx(conn);
  lockSaleTypes(conn);
  // A new row has no key yet, so -1 stands for no row to leave out.
  if (nameTaken(conn, d.name, -1)) return refuse(takenMessage(d.name), ContractField::kName);
  // One above the highest code in use: 12 gives 13, and an empty table gives 1. Two stations could
  // get the same number without the lock taken above.
  const int quick = conn.scalar(QStringLiteral("SELECT COALESCE(MAX(\"CODAKH\"), 0) FROM \"CNOEFR\"")).toInt() + 1;
  // The share is stored as a plain number, so "070" becomes "70", and "S1" is derived from the
  // same text so that the two add up to 100.
  conn.exec(QStringLiteral("INSERT INTO \"CNOEFR\" (\"NOF\", \"S\", \"S1\", \"PRDAHK\", \"CODB\", \"NUMEB\", "
                           "\"CODBET\", \"CODAKH\", \"MRDP\", \"MRPMM\", \"MRPOMO\", \"MRPMTK\", \"CODBAR\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {d.name, QString::number(d.organisationPercent.trimmed().toInt()),
             InsuredPercentText(d.organisationPercent), d.feePayer, d.pharmacyCode.trimmed(),
             d.reportFamily.trimmed(), optionalText(d.insurerCode), quick, optionalText(d.ceilings[0]),
             optionalText(d.ceilings[1]), optionalText(d.ceilings[2]), optionalText(d.ceilings[3]), programCode});
  tx.commit();
  ContractOutcome o;
  o.ok = true;
  o.quickCode = quick;
  return o;
}

// loadedName is the name shown when the row was picked, and loaded, when given, holds its other
// fields as shown. Both are compared with the stored row to notice a change made at another
// station.
ContractOutcome EditContract(db::Connection& conn, qint64 key, const QString& loadedName,
                             const ContractDraft& typed, const ContractDraft* loaded) {
  const ContractDraft d = withLatinDigits(typed);
  ContractOutcome check = CheckContract(d);
  if (!check.ok) return check;
  const QString changedElsewhere =
      QStringLiteral("اين نوع فروش در ايستگاه ديگري تغيير کرده يا حذف شده است؛ دوباره انتخاب کنيد.");
  // Removed, or its name corrected, elsewhere meanwhile: refused, the typing kept on screen.
  const auto refuseChangedElsewhere = [&changedElsewhere] {
    ContractOutcome o = refuse(changedElsewhere);
    o.changedElsewhere = true;
    return o;
  };
  db::Transaction tx(conn);
  lockSaleTypes(conn);
  db::Query row(conn, QStringLiteral("SELECT \"NOF\", \"CODAKH\" FROM \"CNOEFR\" WHERE \"COD\" = ?"));
  row.add(key).exec();
  if (!row.next()) return refuseChangedElsewhere();
  // Rows with quick codes up to 4, or with none, are closed to editing whatever field was changed.
  if (row.value(1).isNull() || row.value(1).toInt() <= 4)
    return refuse(QStringLiteral("اين نوع فروش قابل ويرايش نيست."));
  const QString old = row.value(0).toString();
  const bool renamed = d.name != loadedName;
  // A rename is judged against the name the user saw. If the stored name has moved on since, the
  // checks below would be judging a different name.
  if (renamed && old != loadedName) return refuseChangedElsewhere();
  // Adding or dropping the star skips these checks, since prescriptions are looked up under both
  // forms: "X" may become "X*" even when prescriptions carry it. Any other new name must pass all
  // three.
  if (renamed && !AreTwins(old, d.name)) {
    if (IsBaseSaleType(old))
      return refuse(QStringLiteral("نام «%1» را سيستم مي شناسد و تغيير نمي کند.").arg(old), ContractField::kName);
    if (carriedByPrescriptions(conn, old))
      return refuse(QStringLiteral("نسخه هاي ثبت شده با نوع فروش «%1» وجود دارد؛ نام آن تغيير نمي کند.").arg(old),
                    ContractField::kName);
    if (nameTaken(conn, d.name, key)) return refuse(takenMessage(d.name), ContractField::kName);
  }
  // The row as it was shown: only the fields corrected here are written, each while it
  // still holds what was shown, so a correction made meanwhile elsewhere to another field
  // is kept.  Without the row as shown, the name alone tells a row changed meanwhile.
  db::RowValues read;
  read.set(QStringLiteral("NOF"), loadedName);
  if (loaded) {
    // The shown values go in unconverted, because they are compared with what the row holds;
    // normalising them here could make an untouched row look changed.
    read.set(QStringLiteral("S"), loaded->organisationPercent);
    read.set(QStringLiteral("S1"), InsuredPercentText(loaded->organisationPercent));
    read.set(QStringLiteral("PRDAHK"), loaded->feePayer);
    read.set(QStringLiteral("CODB"), loaded->pharmacyCode);
    read.set(QStringLiteral("NUMEB"), loaded->reportFamily);
    read.set(QStringLiteral("CODBET"), loaded->insurerCode);
    // The order must match the ceiling indexes used in the writes below and in RegisterContract;
    // swapping two would compare a ceiling with another column.
    const char* ceilings[] = {"MRDP", "MRPMM", "MRPOMO", "MRPMTK"};
    for (int i = 0; i < 4; ++i) read.set(QLatin1String(ceilings[i]), loaded->ceilings[i]);
  }
  db::RowEdit edit(QStringLiteral("CNOEFR"), QStringLiteral("COD"), key, &read);
  if (!loaded) edit.where(QStringLiteral("\"NOF\" = ?"), {loadedName});
  edit.set(QStringLiteral("NOF"), d.name)
      .set(QStringLiteral("S"), QString::number(d.organisationPercent.trimmed().toInt()))
      .set(QStringLiteral("S1"), InsuredPercentText(d.organisationPercent))
      .set(QStringLiteral("PRDAHK"), d.feePayer)
      .set(QStringLiteral("CODB"), d.pharmacyCode.trimmed())
      .set(QStringLiteral("NUMEB"), d.reportFamily.trimmed())
      .set(QStringLiteral("CODBET"), optionalText(d.insurerCode))
      .set(QStringLiteral("MRDP"), optionalText(d.ceilings[0]))
      .set(QStringLiteral("MRPMM"), optionalText(d.ceilings[1]))
      .set(QStringLiteral("MRPOMO"), optionalText(d.ceilings[2]))
      .set(QStringLiteral("MRPMTK"), optionalText(d.ceilings[3]));
  // Written before the coverage rows, so a refusal leaves "CKHARG" untouched as well.
  const db::RowEdit::Outcome written = edit.write(conn);
  if (written == db::RowEdit::Outcome::kRefused) return refuseChangedElsewhere();
  // The coverage rows go with the name.
  if (renamed) conn.exec(QStringLiteral("UPDATE \"CKHARG\" SET \"NUMEBE\" = ? WHERE \"NUMEBE\" = ?"), {d.name, old});
  // The row and its coverage rows are committed together, so coverage is not left under the old
  // name.
  tx.commit();
  ContractOutcome o;
  o.ok = true;
  return o;
}

// Takes the code from the lowest-keyed row that has one, so the answer stays the same while that
// row does; the fixed code serves when no row has any.
QString InstallationProgramCode(db::Connection& conn) {
  const QString code = conn.scalar(QStringLiteral("SELECT \"CODBAR\" FROM \"CNOEFR\" WHERE \"CODBAR\" <> '' "
                                                  "ORDER BY \"COD\" LIMIT 1"))
                           .toString();
  return code.isEmpty() ? QStringLiteral("PHX001") : code;
}

// listed holds the row as the caller's list showed it. The refusals run from a missing row through
// base type, coverage and prescriptions to a changed row, and the first that applies is returned.
ContractOutcome DeleteContract(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  db::Transaction tx(conn);
  lockSaleTypes(conn);
  const QVariant name = conn.scalar(QStringLiteral("SELECT \"NOF\" FROM \"CNOEFR\" WHERE \"COD\" = ?"), {key});
  if (name.isNull()) {
    ContractOutcome o = refuse(QStringLiteral("اين نوع فروش در ايستگاه ديگري حذف شده است."));
    o.changedElsewhere = true;
    return o;
  }
  const QString n = name.toString();
  if (IsBaseSaleType(n))
    return refuse(QStringLiteral("نوع فروش «%1» از انواع پايه سيستم است و حذف نمي شود.").arg(n));
  // Coverage is counted under the exact stored name, while prescriptions below are counted under
  // the twin too. hasCoverage lets the caller tell this refusal from the others.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"CKHARG\" WHERE \"NUMEBE\" = ?"), {n}).toLongLong() > 0) {
    ContractOutcome o = refuse(kCoverageFirstMessage);
    o.hasCoverage = true;
    return o;
  }
  if (carriedByPrescriptions(conn, n))
    return refuse(QStringLiteral("نسخه هاي ثبت شده با نوع فروش «%1» وجود دارد؛ حذف آن ادعاي بيمه اين نسخه ها را "
                                 "از دسترس خارج مي کند.")
                      .arg(n));
  // The delete compares the row with listed, so one corrected elsewhere since it was listed is
  // kept and reported as changed.
  if (db::RowDelete(QStringLiteral("CNOEFR"), QStringLiteral("COD"), key, listed).run(conn) ==
      db::RowDelete::Outcome::kRefused) {
    ContractOutcome o = refuse(db::Dataset::kRowChangedElsewhere);
    o.changedElsewhere = true;
    return o;
  }
  tx.commit();
  ContractOutcome o;
  o.ok = true;
  return o;
}

}  // namespace dispensing::claims
