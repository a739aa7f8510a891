#pragma once
#include <QString>
#include <QStringList>

#include "dispensing/core/line_store.h"
#include "eprescription/insurer/core/client.h"

namespace db {
class Connection;
}

// The insurer's settings (in the keyed settings table), the access token, the user and
// citizen sessions every later call needs, the citizen's summary and the physician search.
namespace eprescription::insurer {

using Owner = dispensing::LineOwner;

// The seven settings, under their historical names.
enum class Setting { kR, kNK, kB, kN, kP, kTB, kSB };
struct Settings {
  QString R;   // terminal number, an integer
  QString NK;  // user name for the token
  QString B;   // password for the token
  QString N;   // pharmacy user name for the user session
  QString P;   // pharmacy password
  QString TB;  // client address text of the header
  QString SB;  // client description text of the header
};
// The keyed settings table's key of a setting ("APRIN8.R" ...).
QString SettingKey(Setting s);
Settings ReadSettings(db::Connection& conn);
// Stores one setting, cut to kSettingWidth characters.
inline constexpr int kSettingWidth = 200;
void SaveSetting(db::Connection& conn, Setting which, const QString& text);
// The service access code that unlocks the seven settings for editing.
inline const QString kSettingsAccessCode = QStringLiteral("52948316");

// The program's header, token, sessions and physicians found, replaced by each call of
// the operation that fills them.
struct Sessions {
  THeader header;
  TToken token;
  TUserSession user;
  TCitizenSession citizen;
  TPartnerInfo partners;
};
Sessions& ProgramSessions();

inline const QString kTerminalNotNumber = QStringLiteral("شماره ترمينال بيمه سلامت بايد عدد صحيح باشد.");
inline const QString kCouncilNotNumber = QStringLiteral("شماره نظام پزشکي بايد عدد صحيح باشد.");
inline const QString kVisitDateNotNumber = QStringLiteral("تاريخ ويزيت بايد هشت رقم باشد.");

// The token: the answer replaces the program's token whatever the outcome; on success the
// header takes the terminal, the token and the two client texts.  Returns the message.
QString FetchToken(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions);
QString OpenUser(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions);
QString OpenCitizen(Client& client, const QString& nationalCode, const CallSwitches& sw, Sessions& sessions);

// The start of the window: token, then user session.  progress is where the progress
// strip stays (20 after a refused token, 30 after a refused user session, 100 done).
struct StartResult {
  int progress = 0;
  QString message;
  bool ok() const { return progress == 100; }
};
StartResult StartSessions(Client& client, const Settings& s, const CallSwitches& sw, Sessions& sessions);

// A "yyyy/mm/dd" date as the eight digits the insurer takes: characters 1 to 4, 6, 7, 9
// and 10 (positions past the text's end add nothing).
QString EightDigitDate(const QString& date);

// The window's caption once a user session is open.
QString SessionCaption(const TUserSession& u);

// The citizen's summary, line by line, and the names of its codes (an unknown code is
// shown as received; an unknown fund gives an empty name).
QString FundName(int fundId);
QString IssuingInsurerName(const QString& code);
QString RelationName(const QString& code);
QString GenderName(const QString& code);
QStringList CitizenSummary(const TCitizenSession& c);
// The booklet validity the dispensing screen takes ("14201111" when none came).
QString BookletValidity(const TCitizenSession& c);

// The physician kinds of the search and the partner type each sends.
QStringList PhysicianKinds();
// Empty for a text that is no kind.
QString PartnerType(const QString& kind);

// A council number as the dispensing screen holds it: with the marker ("م-" unless the
// screen's field says otherwise) it is a midwife's, the marker removed.
struct CouncilNumber {
  QString number, kind, partnerType;
};
inline const QString kMidwifeMarker = QStringLiteral("م-");
CouncilNumber ReadCouncilNumber(const QString& text, const QString& marker = kMidwifeMarker);

// The physician search: the program's partner list replaced by the answer, and on success
// the owner's found physicians ("insurer_physician") replaced in one transaction.  A
// council number or visit date that is no integer is refused before any call.
struct PhysicianSearch {
  QString message;
  int found = 0;
};
PhysicianSearch FindPhysicians(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                               const Owner& owner, const QString& councilNumber, const QString& visitDate,
                               const QString& partnerType);

}  // namespace eprescription::insurer
