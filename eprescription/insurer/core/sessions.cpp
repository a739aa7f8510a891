/*
 * Opens and keeps the program's sessions with the insurer's service, and turns the codes in its
 * answers into Persian text. The calls build on one another through a shared Sessions object: the
 * token fills the header, the header opens the user session, and that session's id opens the
 * citizen's. The physician search sends the header and both session ids, then replaces the owner's
 * stored physicians with the answer. Calls to the service report failure as a message, and an
 * empty message means success. The naming functions only look up fixed tables and need no session.
 */
#include "eprescription/insurer/core/sessions.h"

#include <QHash>

#include "db/connection.h"
#include "db/settings.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "eprescription/insurer/core/schema.h"

namespace eprescription::insurer {

// Reading and saving both take their key from here, so a key changed in one place stays the same
// for both. The switch has no default, which lets a compiler warn when a new Setting lacks a case;
// a value outside the cases gives an empty key.
QString SettingKey(Setting s) {
  switch (s) {
    case Setting::kR: return QStringLiteral("APRIN8.R");
    case Setting::kNK: return QStringLiteral("APRIN8.NK");
    case Setting::kB: return QStringLiteral("APRIN8.B");
    case Setting::kN: return QStringLiteral("APRIN8.N");
    case Setting::kP: return QStringLiteral("APRIN8.P");
    case Setting::kTB: return QStringLiteral("APRIN8.TB");
    case Setting::kSB: return QStringLiteral("APRIN8.SB");
  }
  return {};
}

Settings ReadSettings(db::Connection& conn) {
  Settings s;
  s.R = db::ReadSetting(conn, SettingKey(Setting::kR));
  s.NK = db::ReadSetting(conn, SettingKey(Setting::kNK));
  s.B = db::ReadSetting(conn, SettingKey(Setting::kB));
  s.N = db::ReadSetting(conn, SettingKey(Setting::kN));
  s.P = db::ReadSetting(conn, SettingKey(Setting::kP));
  s.TB = db::ReadSetting(conn, SettingKey(Setting::kTB));
  s.SB = db::ReadSetting(conn, SettingKey(Setting::kSB));
  return s;
}

// Writes the stored setting only. A Settings already read keeps its old text, so ReadSettings has
// to run again before the next token call can use the new one.
void SaveSetting(db::Connection& conn, Setting which, const QString& text) {
  db::WriteSetting(conn, SettingKey(which), Fit(text, kSettingWidth));
}

// The object is built on the first call and lives until the program ends, so all callers share one
// token, user and citizen. The language guards its construction between threads, but not later
// changes to it.
Sessions& ProgramSessions() {
  static Sessions sessions;
  return sessions;
}

namespace {
// Surrounding blanks are accepted; empty text, letters or a number beyond int are not. " 123 "
// gives 123, while "12a" and "3000000000" return false and leave out at 0, so the result must be
// checked before out is used.
bool ToInt(const QString& text, int& out) {
  bool ok = false;
  out = text.trimmed().toInt(&ok);
  return ok;
}
}  // namespace

// The first step, since the later calls send the header filled here. A terminal that is no number
// is refused before the service is called, and the sessions stay as they were.
QString FetchToken(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions) {
  int terminal = 0;
  if (!ToInt(s.R, terminal)) return kTerminalNotNumber;
  TToken token;
  const QString m = client.TokenFetch(terminal, s.NK, s.B, sw, token);
  // The token record is replaced whatever the answer, but the header changes only on success, so
  // its four fields always come from the same successful call.
  sessions.token = token;
  if (!m.isEmpty()) return m;
  sessions.header.TerminalId = terminal;
  sessions.header.Token = token.Token;
  sessions.header.ClientIP = s.TB;
  sessions.header.ClientInfo = s.SB;
  return {};
}

// Needs the header from FetchToken. The user session is replaced even after a refusal, so an
// earlier session id does not linger behind a failed call.
QString OpenUser(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions) {
  TUserSession u;
  const QString m = client.OpenUserSession(sessions.header, s.N, s.P, sw, u);
  sessions.user = u;
  return m;
}

// Sends the user's session id, so OpenUser has to come first. As there, the result is stored on
// failure too, so the previous patient's data does not remain as the current citizen.
QString OpenCitizen(Client& client, const QString& nationalCode, const CallSwitches& sw, Sessions& sessions) {
  TCitizenSession c;
  const QString m = client.OpenCitizenSession(sessions.header, sessions.user.sessionId, nationalCode.trimmed(), sw, c);
  sessions.citizen = c;
  return m;
}

// Stops at the first failure, because a user session cannot be opened without the header. The
// number shows how far it came: 20 with the token's message, 30 with the user session's, 100 with
// no message.
StartResult StartSessions(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions) {
  if (QString m = FetchToken(client, s, sw, sessions); !m.isEmpty()) return {20, m};
  if (QString m = OpenUser(client, s, sw, sessions); !m.isEmpty()) return {30, m};
  return {100, QString()};
}

// Picks characters by position and skips the fifth and the eighth, whatever they are: "1402/05/17"
// gives "14020517". The month and day must therefore be padded to two digits.
QString EightDigitDate(const QString& date) {
  QString out;
  // The size check keeps short text from being read past its end; the result is then shorter than
  // eight characters.
  for (int pos : {0, 1, 2, 3, 5, 6, 8, 9})
    if (pos < date.size()) out += date[pos];
  return out;
}

QString SessionCaption(const TUserSession& u) {
  return u.partnerName + QLatin1Char(' ') + u.fullName + QStringLiteral(" HIX ") + QString::number(u.HIX) +
         QStringLiteral(" GLN ") + QString::number(u.GLN);
}

// An id not in the table gives an empty text, unlike the functions below, which give the code
// back. Ids 2 and 1486 share a name, so a name cannot be turned back into its id.
QString FundName(int fundId) {
  static const QHash<int, QString> names = {
      {1, QStringLiteral("بيمه سلامت همگاني")},
      {2, QStringLiteral("کارکنان دولت")},
      {4, QStringLiteral("سايراقشار-بهزيستي")},
      {6, QStringLiteral("ايرانيان")},
      {8, QStringLiteral("روستاييان")},
      {100, QStringLiteral("بيماران خاص")},
      {101, QStringLiteral("تالاسمي[101]")},
      {102, QStringLiteral("هموفيلي[102]")},
      {103, QStringLiteral("ام اس[103]")},
      {104, QStringLiteral("همو دياليزي[104]")},
      {105, QStringLiteral("پيوند کليه[105]")},
      {121, QStringLiteral("سايراقشار-ايثارگران")},
      {140, QStringLiteral("سايراقشار")},
      {160, QStringLiteral("سايراقشار-اتباع خارجي آسيب پذير")},
      {221, QStringLiteral("سايراقشار-طلاب و روحانيون")},
      {222, QStringLiteral("سايراقشار-مجتمع امام خميني(ره)")},
      {241, QStringLiteral("سايراقشار-دانشجويان")},
      {266, QStringLiteral("سايراقشار-سازمان زندانها و اقدامات تاميني")},
      {1200, QStringLiteral("کارکنان دولت - ماده 6")},
      {1242, QStringLiteral("صفاقي[1242]")},
      {1360, QStringLiteral("سايراقشار-کارآموزان قضايي قوه قضائيه")},
      {1362, QStringLiteral("سايراقشار-نظام ارجاع 1")},
      {1400, QStringLiteral("سايراقشار- مجهول الهويه")},
      {1440, QStringLiteral("سايراقشار-اتباع غيرآسيب پذير")},
      {1486, QStringLiteral("کارکنان دولت")},
      {1568, QStringLiteral("روستائيان بيمه پرداز")},
      {1602, QStringLiteral("معرفينامه بستري صندوق ايرانيان")},
      {1604, QStringLiteral("صدور معرفينامه بستري")},
      {1608, QStringLiteral("معرفينامه بستري صندوق کارکنان دولت")},
      {1610, QStringLiteral("معرفينامه بستري صندوق سايراقشار")},
      {1642, QStringLiteral("معرفينامه بستري روستاييان بيمه پرداز")},
      {1644, QStringLiteral("معرفينامه بستري بيمه سلامت همگاني")},
      {1646, QStringLiteral("معرفينامه بستري صندوق روستاييان")},
  };
  return names.value(fundId);
}

// An unknown code is returned unchanged, so the summary shows what the service sent instead of a
// blank. The match is exact, upper case included.
QString IssuingInsurerName(const QString& code) {
  static const QHash<QString, QString> names = {{QStringLiteral("I"), QStringLiteral("بيمه سلامت")},
                                                {QStringLiteral("T"), QStringLiteral("تامين اجتماعي")},
                                                {QStringLiteral("B"), QStringLiteral("بيتسا(آزاد)")},
                                                {QStringLiteral("M"), QStringLiteral("نا مشخص")}};
  return names.value(code, code);
}

// Needs a table of its own because letters are reused: "T" is a sister here but an insurer above,
// and "M" is the mother here but an unknown insurer there.
QString RelationName(const QString& code) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("R"), QStringLiteral("سرپرست")}, {QStringLiteral("C"), QStringLiteral("فرزند")},
      {QStringLiteral("S"), QStringLiteral("همسر")},   {QStringLiteral("T"), QStringLiteral("خواهر")},
      {QStringLiteral("B"), QStringLiteral("برادر")},  {QStringLiteral("F"), QStringLiteral("پدر")},
      {QStringLiteral("M"), QStringLiteral("مادر")},   {QStringLiteral("O"), QStringLiteral("متفرقه")}};
  return names.value(code, code);
}

QString GenderName(const QString& code) {
  if (code == QLatin1String("M")) return QStringLiteral("مرد");
  if (code == QLatin1String("F")) return QStringLiteral("زن");
  return code;
}

// Always gives 19 entries, with empty fields leaving only their label.
QStringList CitizenSummary(const TCitizenSession& c) {
  QString referral = c.referral;
  // Only the exact texts "true" and "false" are translated; anything else is shown as received.
  if (c.referral == QLatin1String("true")) referral = QStringLiteral("دارد");
  else if (c.referral == QLatin1String("false")) referral = QStringLiteral("ندارد");
  // Any text in coverage counts as covered, whatever it says. The fund appears twice, as the
  // service's own text and as the name looked up from fundId, which is blank for an id outside the
  // table.
  return {
      c.coverage.isEmpty() ? QStringLiteral("تحت پوشش بيمه:     نمي باشد") : QStringLiteral("تحت پوشش بيمه:     مي باشد"),
      QStringLiteral("بيمه صادر کننده:") + IssuingInsurerName(c.issuingInsurer),
      QStringLiteral("صندوق بيمه:  ") + c.insuranceFund,
      QStringLiteral("شناسه صندوق: ") + FundName(c.fundId),
      QStringLiteral("نوع بيماري خاص: ") + c.specialDisease,
      QStringLiteral("پذيرش بيمار از مسير ارجاع وجود ") + referral,
      QStringLiteral("نام:   ") + c.firstName,
      QStringLiteral("نام خانوادگي:  ") + c.lastName,
      QStringLiteral("شماره تماس: ") + c.phone,
      QStringLiteral("سن:   ") + QString::number(c.age),
      QStringLiteral("اعتباردفترچه: ") + c.bookletValidity,
      QStringLiteral("نسبت با سرپرست:  ") + RelationName(c.relation),
      QStringLiteral("جنسيت:   ") + GenderName(c.gender),
      QStringLiteral("تعداد افراد موجود در خانوار:   ") + QString::number(c.householdCount),
      QStringLiteral("آدرس:  ") + c.address,
      QStringLiteral("کد پستي: ") + c.postalCode,
      QStringLiteral("نام سرپرست: ") + c.headName,
      QStringLiteral("کد ملي سرپرست:  ") + c.headNationalCode,
      QStringLiteral("پيام:   ") + c.message,
  };
}

// The fallback applies only here; CitizenSummary lists the field itself and shows a blank where
// this gives "14201111".
QString BookletValidity(const TCitizenSession& c) {
  return c.bookletValidity.isEmpty() ? QStringLiteral("14201111") : c.bookletValidity;
}

namespace {
// Each kind as shown, paired with the type word sent to the service. The order is the order
// PhysicianKinds lists them in, and the Persian texts are decoded as UTF-8, so the source must
// stay in that encoding.
const std::pair<const char*, const char*> kKinds[] = {
    {"ماما", "midwife"},           {"پزشک", "doctor"},
    {"متخصص", "expert"},           {"فوق تخصص", "specialty"},
    {"فلو شيپ متخصص", "expert fellowship"}, {"فلوشيپ فوق تخصص", "subspecialty fellowship"}};
}

QStringList PhysicianKinds() {
  QStringList out;
  for (const auto& [kind, type] : kKinds) out << QString::fromUtf8(kind);
  return out;
}

// The kind must match the table exactly, inner blanks included, so it is best taken from
// PhysicianKinds. An unknown kind gives an empty type.
QString PartnerType(const QString& kind) {
  for (const auto& [k, type] : kKinds)
    if (kind == QString::fromUtf8(k)) return QLatin1String(type);
  return {};
}

CouncilNumber ReadCouncilNumber(const QString& text, const QString& marker) {
  // The test for an empty marker is needed because every text contains the empty string, which
  // would make each number a midwife's. With marker "M", "M1234" gives "1234" and the midwife
  // pair; "1234" gives the doctor pair.
  if (!marker.isEmpty() && text.contains(marker)) {
    QString number = text;
    number.remove(marker);
    return {number, QStringLiteral("ماما"), QStringLiteral("midwife")};
  }
  return {text, QStringLiteral("پزشک"), QStringLiteral("doctor")};
}

// Both numbers are checked before the call, so bad input reaches neither the service nor the
// table. The visit date must be digits only: "14020517" passes, "1402/05/17" is refused.
PhysicianSearch FindPhysicians(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                               const Owner& owner, const QString& councilNumber, const QString& visitDate,
                               const QString& partnerType) {
  PhysicianSearch r;
  int council = 0, date = 0;
  if (!ToInt(councilNumber, council)) return {kCouncilNotNumber, 0};
  if (!ToInt(visitDate, date)) return {kVisitDateNotNumber, 0};
  TPartnerInfo partners;
  r.message = client.PartnerInfo(sessions.header, sessions.user.sessionId, sessions.citizen.sessionId, council, date,
                                 partnerType, sw, partners);
  // The answer is kept in the sessions even after a refusal, while the owner's stored rows then
  // stay as they were.
  sessions.partners = partners;
  if (!r.message.isEmpty()) return r;
  // Begun only after the service has answered, so no transaction stays open during the call. The
  // delete and the inserts are committed together, and a successful answer without physicians
  // leaves the owner with no rows.
  db::Transaction tx(conn);
  conn.exec(QStringLiteral("DELETE FROM \"insurer_physician\" WHERE \"OPRUID\" = ?"), {owner.userId});
  for (int i = 0; i < partners.partners.readable(); ++i) {
    const TPartner& p = partners.partners[i];
    // Names and texts are fitted to a width before storing, and phone and address share one
    // column. Rows belong to the owner by "OPRUID", the column the delete goes by; the operator's
    // name is only stored beside it.
    db::InsertRow(conn, QStringLiteral("insurer_physician"),
                  {{"NOESAN", Fit(p.name + QLatin1Char(' ') + p.lastName, 200)},
                   {"NBE", Fit(p.licenseType, 200)},
                   {"NOEB", QString::number(p.nomedicalSystem)},
                   {"NOER", Fit(p.cellphoneNumber + QLatin1Char(' ') + p.address, 500)},
                   {"TAKNOS", QString::number(p.partnerContractingPartyId)},
                   {"OPRATO", Fit(owner.name, width::kOperator)},
                   {"OPRUID", owner.userId}});
  }
  tx.commit();
  r.found = partners.partners.readable();
  return r;
}

}  // namespace eprescription::insurer
