/*
 * Turns one owner's "CINTERNET" rows into the steps that fill the insurer portal's entry form, and
 * sets the portal's answer against those rows. CollectPrescriptionInfo reads the rows into a
 * PrescriptionInfo, and FillSteps lays that out as an ordered list of sets, scripts, clicks and
 * waits; the script builders here make the matching JavaScript text. ComparePortalResult takes
 * such a record back, marks each row and adds rows for what the portal alone holds. The two
 * directions share the marks "CONTOROL1" and "a14": PrescriptionLineCondition reads them to keep
 * added rows out of the next filling.
 */
#include "eprescription/insurer/core/portal.h"

#include <QMetaType>

#include "db/connection.h"
#include "db/query.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/schema.h"

namespace eprescription::insurer {

namespace {

// A column's value as a whole number: a fraction rounded, nothing as 0.
qint64 Whole(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return 0;
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return qRound64(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: return qRound64(v.toString().trimmed().toDouble());
    default: return v.toLongLong();
  }
}

// The window or document of a frame, as a script expression.
QString FrameWindow(int frame) { return frame >= 0 ? QStringLiteral("window.frames[%1]").arg(frame) : QStringLiteral("window"); }

// Frame 0 and "txtDrugCode" give window.frames[0].document.getElementById("txtDrugCode"); a
// negative frame addresses the top document.
QString ElementScript(const QString& id, int frame) {
  return FramePrefix(frame) + QStringLiteral("document.getElementById(") + ScriptString(id) + QLatin1Char(')');
}

// The mark left on a document; a new document does not carry it.
const QString kDocumentMark = QStringLiteral("__pharmacyPortalMark");

}  // namespace

QStringList PrescriptionTypes() {
  return {QStringLiteral("نسخ تحت وب عادي"),          QStringLiteral("نسخ تحت وب خاص"),
          QStringLiteral("نسخ تحت وب ماما"),          QStringLiteral("نسخ تحت وب بيماران پيوندي"),
          QStringLiteral("نسخ تحت وب MS"),            QStringLiteral("نسخ تحت وب شيمي درماني"),
          QStringLiteral("وب عادي مراکز معين")};
}

QString CustomerTypeCode(int custType) {
  // The codes skip 3023, so they cannot be computed from the type: type 3 gives 3022, type 4 gives
  // 3024.
  static const char* const codes[] = {"3020", "3021", "3022", "3024", "3025", "3026", "3027"};
  // Guards the index below; PortalRefusal turns away the same range before an opening.
  if (custType < 1 || custType > 7) return {};
  return QLatin1String(codes[custType - 1]);
}

QString ScriptString(const QString& value) {
  QString out;
  out.reserve(value.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '"': out += QStringLiteral("\\\""); break;
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      default:
        // Other control characters, and the two separators that end a line in a script.
        if (c.unicode() < 0x20 || c.unicode() == 0x2028 || c.unicode() == 0x2029 || c.unicode() == 0x7f)
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
          out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

QString FramePrefix(int frame) { return frame >= 0 ? QStringLiteral("window.frames[%1].").arg(frame) : QString(); }

// Assigning value from a script raises no change event, so the page's own handlers do not run;
// that is why FillSteps calls the page's lookup functions itself. A missing element makes the
// script throw.
QString SetValueScript(const QString& id, int frame, const QString& value) {
  return ElementScript(id, frame) + QStringLiteral(".value = ") + ScriptString(value);
}

QString ClickScript(const QString& id, int frame) { return ElementScript(id, frame) + QStringLiteral(".click()"); }

QString ClosePortalDialogScript(const QString& id) {
  return QStringLiteral("aspxPWCBClick(event, ") + ScriptString(id) + QStringLiteral(", -1)");
}

// A missing element, a null value and a script error all read as '', so the caller cannot tell
// them from an empty field.
QString ReadValueScript(const QString& id, int frame) {
  return QStringLiteral("(function () { try { var e = ") + ElementScript(id, frame) +
         QStringLiteral("; return e && e.value != null ? String(e.value) : ''; } catch (x) { return ''; } })()");
}

QString MarkDocumentScript(int frame) {
  return QStringLiteral("(function () { try { %1.%2 = true; return true; } catch (x) { return false; } })()")
      .arg(FrameWindow(frame), kDocumentMark);
}

// Needs MarkDocumentScript run on the same frame beforehand: a loaded page that was never marked
// answers true at once. The old document still has the mark, and a new one that is half loaded is
// not yet 'complete', so both answer false, as does a script error.
QString DocumentReplacedScript(int frame) {
  return QStringLiteral("(function () { try { var w = %1; return !w.%2 && w.document.readyState === 'complete'; } "
                        "catch (x) { return false; } })()")
      .arg(FrameWindow(frame), kDocumentMark);
}

QString ReadPortalAddress(db::Connection& conn) { return db::ReadSetting(conn, kPortalAddressKey).trimmed(); }

void SavePortalAddress(db::Connection& conn, const QString& address) {
  db::WriteSetting(conn, kPortalAddressKey, address.trimmed());
}

QUrl LoginPage(const QString& base) { return QUrl(base + QStringLiteral("/captchaCheck.aspx?pagename=")); }

QUrl EntryPage(const QString& base) {
  return QUrl(base + QStringLiteral("//Forms/DrugStore/ApplyPrescDrug_1P.aspx?pagename=hdpApplyPrescDrug_1P"));
}

// The whole address is compared, double slash and query included; only letter case is ignored.
bool IsEntryPage(const QUrl& address, const QString& base) {
  return address.toString().compare(EntryPage(base).toString(), Qt::CaseInsensitive) == 0;
}

QString PortalRefusal(const PortalOpening& o) {
  if (o.prescriptionType < 1 || o.prescriptionType > 7) return kNoPrescriptionType;
  if (o.mobile.trimmed().isEmpty()) return kNoMobile;
  if (o.user.isEmpty()) return kNoPortalUser;
  if (o.password.isEmpty()) return kNoPortalPassword;
  // Without the patient's number the portal would get whatever an earlier opening sent,
  // another patient's prescription.
  if (o.insuredNumber.trimmed().isEmpty()) return kNoInsuredNumber;
  return {};
}

// COALESCE matters because ComparePortalResult and RemovePortalOnlyRows use this condition and its
// negation: with a bare null a row could satisfy neither. The 3 has to stay equal to kPortalOnly,
// or the rows added by a comparison would be sent as prescription lines.
QString PrescriptionLineCondition() {
  // Both: "a14" alone is a column of the grid an operator may type 1 into.
  return QStringLiteral("NOT (COALESCE(\"a14\", 0) = 1 AND COALESCE(\"CONTOROL1\", 0) = 3)");
}

PrescriptionInfo CollectPrescriptionInfo(db::Connection& conn, const PortalOpening& o) {
  PrescriptionInfo info;
  info.bletSerial = o.insuredNumber.trimmed();
  info.doctorId = o.councilNumber.trimmed();
  info.prescDate = o.visitDate.trimmed();
  info.mobile = o.mobile.trimmed();
  info.custType = o.prescriptionType;
  // The column order fills PrescriptionDetail by position: code, number, times a day, dose, price.
  db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"NAMBER\", \"TEDADROZE\", \"TEDADJAM\", \"SALE\" FROM "
                                   "\"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                        PrescriptionLineCondition() + QStringLiteral(" ORDER BY \"PRIMAR\""));
  q.add(o.owner.userId).exec();
  while (q.next())
    info.details.push_back(
        {q.value(0).toString(), Whole(q.value(1)), Whole(q.value(2)), Whole(q.value(3)), Whole(q.value(4))});
  return info;
}

// Gives the first match, or -1. Repeated codes are told apart only because ComparePortalResult
// renames each entry once it is taken.
int FindPrescriptionDrug(const PrescriptionInfo& info, const QString& code) {
  const QString wanted = code.trimmed();
  for (size_t i = 0; i < info.details.size(); ++i)
    if (info.details[i].drugCode.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

int RemovePortalOnlyRows(db::Connection& conn, const Owner& owner) {
  db::Query q(conn, QStringLiteral("DELETE FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND NOT (") +
                        PrescriptionLineCondition() + QLatin1Char(')'));
  q.add(owner.userId).exec();
  return q.rowsAffected();
}

// The record is taken by value because matched entries are overwritten while pairing. Removal,
// marks and added rows share one transaction.
PortalComparison ComparePortalResult(db::Connection& conn, const Owner& owner, PrescriptionInfo info) {
  PortalComparison r;
  db::Transaction tx(conn);
  // Must come before the rows are read: portal-only rows of an earlier comparison would otherwise
  // count as lines and pile up.
  RemovePortalOnlyRows(conn, owner);
  struct Line {
    qint64 key;
    QString code;
    qint64 num, timesADay, dose, price;
  };
  std::vector<Line> lines;
  {
    db::Query q(conn, QStringLiteral("SELECT \"PRIMAR\", \"COD5\", \"NAMBER\", \"TEDADROZE\", \"TEDADJAM\", \"SALE\" "
                                     "FROM \"CINTERNET\" WHERE \"OPRUID\" = ? ORDER BY \"PRIMAR\""));
    q.add(owner.userId).exec();
    while (q.next())
      lines.push_back({q.value(0).toLongLong(), q.value(1).toString(), Whole(q.value(2)), Whole(q.value(3)),
                       Whole(q.value(4)), Whole(q.value(5))});
  }
  for (const Line& l : lines) {
    int mark = kPortalMissing;
    const int i = FindPrescriptionDrug(info, l.code);
    if (i >= 0) {
      PrescriptionDetail& d = info.details[size_t(i)];
      // Takes the entry out of further matching. With two rows of one code and one such entry at
      // the portal, the first row pairs and the second is marked missing. Pairing follows key
      // order, not best fit: rows of 10 and 20 against entries of 20 and 10 both differ.
      d.drugCode = kMatchedDrugCode;
      // The row's numbers were rounded by Whole, so 2.5 in the table equals 3 at the portal.
      mark = l.num == d.drugNum && l.timesADay == d.timesADay && l.dose == d.dose && l.price == d.price
                 ? kPortalSame
                 : kPortalDiffers;
    }
    (mark == kPortalSame ? r.same : mark == kPortalDiffers ? r.differing : r.missing)++;
    conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"CONTOROL1\" = ? WHERE \"PRIMAR\" = ? AND \"OPRUID\" = ?"),
              {mark, l.key, owner.userId});
  }
  // Entries still carrying their own code were matched by no row. They are stored with both marks,
  // which keeps them out of CollectPrescriptionInfo and lets the next comparison delete them.
  for (const PrescriptionDetail& d : info.details) {
    if (d.drugCode == kMatchedDrugCode) continue;
    db::InsertRow(conn, QStringLiteral("CINTERNET"),
                  {{"OPRATO", Fit(owner.name, width::kOperator)},
                   {"OPRUID", owner.userId},
                   {"COD5", Fit(d.drugCode, width::kCod5)},
                   {"NAMBER", d.drugNum},
                   {"TEDADROZE", d.timesADay},
                   {"TEDADJAM", d.dose},
                   {"SALE", d.price},
                   {"CONTOROL1", int(kPortalOnly)},
                   {"a14", 1}});
    ++r.onlyAtPortal;
  }
  tx.commit();
  return r;
}

QStringList ColumnsEditableAfterComparison() { return {QStringLiteral("TEDADROZE"), QStringLiteral("TEDADJAM")}; }

// The list ends with both fields filled; no step submits the form.
std::vector<PortalStep> LoginSteps(const QString& base, const QString& user, const QString& password) {
  using S = PortalStep;
  return {{S::kLoad, {}, -1, QStringLiteral("about:blank")},
          {S::kLoad, {}, -1, LoginPage(base).toString()},
          {S::kSet, kPortalUserField, -1, user},
          {S::kSet, kPortalPasswordField, -1, password}};
}

std::vector<PortalStep> EntrySteps() {
  return {{PortalStep::kEnterPage, {}, -1, {}}, {PortalStep::kStartDialogCloser, {}, -1, {}}};
}

// Begins with EntrySteps, so the caller need not put them in front. The order is binding: each
// lookup script is followed by a wait for the name it fills in, before further fields are set. The
// list has 11 steps plus 11 for each drug, 33 for two drugs.
std::vector<PortalStep> FillSteps(const PrescriptionInfo& info) {
  using S = PortalStep;
  const auto set = [](const char* id, int frame, const QString& v) { return S{S::kSet, QLatin1String(id), frame, v}; };
  const auto script = [](const char* text) { return S{S::kScript, {}, -1, QLatin1String(text)}; };
  const auto waitValue = [](const char* id, int frame) { return S{S::kWaitValue, QLatin1String(id), frame, {}}; };
  std::vector<S> out = EntrySteps();
  const std::vector<S> head = {
      set("ctl00_ContentPlaceHolder1_txtBletSerial", -1, info.bletSerial),
      script("javascript:callGetBletInfo()"),
      waitValue("ctl00_ContentPlaceHolder1_txtLastName", -1),
      set("ctl00_ContentPlaceHolder1_txtMobile", -1, info.mobile),
      set("ctl00_ContentPlaceHolder1_txtPrescDate", -1, info.prescDate),
      set("ctl00_ContentPlaceHolder1_cmbCustType", -1, CustomerTypeCode(info.custType)),
      set("ctl00_ContentPlaceHolder1_docid", -1, info.doctorId),
      script("javascript:callGetDoctorInfo()"),
      waitValue("ctl00_ContentPlaceHolder1_txtSpecLastName", -1),
  };
  out.insert(out.end(), head.begin(), head.end());
  for (const PrescriptionDetail& d : info.details) {
    out.push_back(set("txtDrugCode", 0, d.drugCode));
    // Script steps carry frame -1, so the text itself has to name frame 0.
    out.push_back(script("javascript:window.frames[0].callGetDrugInfo()"));
    out.push_back(waitValue("txtDrugName", 0));
    // Set after the wait, so that the lookup's answer does not arrive on top of the price.
    out.push_back(set("txtDrugPrice", 0, QString::number(d.price)));
    out.push_back(set("txtdrugNum", 0, QString::number(d.drugNum)));
    out.push_back(script("javascript:window.frames[0].calcSum();"));
    out.push_back(set("txtdrugTimesADay", 0, QString::number(d.timesADay)));
    out.push_back(set("txtdrugDose", 0, QString::number(d.dose)));
    // The mark has to precede the click: without it the wait below would accept the page still on
    // show, and the next drug would be typed into a document about to be replaced.
    out.push_back({S::kMarkPage, {}, 0, {}});
    out.push_back({S::kClick, QStringLiteral("imgbtnAdd"), 0, {}});
    out.push_back({S::kWaitPage, {}, 0, {}});
  }
  return out;
}

}  // namespace eprescription::insurer
