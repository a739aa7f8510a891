#pragma once
// The longest names the program accepts, for the fixtures: each fills its column whole,
// in Persian letters with a blank inside, so that a column too narrow for a copy of it, or
// a copy cut short, shows up in whatever test writes it.  The demonstration pharmacy keeps
// its readable names; the fixtures use these.
#include <QString>

namespace testsupport {

// A text of exactly `length` characters: the words repeated, a blank between them, and
// never a blank at either end (a name is stored trimmed).
inline QString LongName(int length, const QString& words) {
  QString s;
  while (s.size() < length) s += words + QLatin1Char(' ');
  s.truncate(length);
  if (s.endsWith(QLatin1Char(' '))) s[length - 1] = words.front();
  return s;
}

// The users' list keeps a given name and a family of 60 letters each (app::UserRow's
// "family" and "name" columns); the operator's display name is the given name, a blank
// and the family (app::UserRow::displayName).
inline constexpr int kUserNamePartLength = 60;
inline const QString kLongOperatorGiven = LongName(kUserNamePartLength, QStringLiteral("محمدرضا اميرحسين"));
inline const QString kLongOperatorFamily = LongName(kUserNamePartLength, QStringLiteral("حسيني نژاد طباطبايي"));
inline const QString kLongOperatorName = kLongOperatorGiven + QLatin1Char(' ') + kLongOperatorFamily;

// The pharmacy's name ("N"."NAME", 120 letters).
inline const QString kLongPharmacyName = LongName(120, QStringLiteral("داروخانه شبانه روزي دکتر"));

// A supplier as the supplier list keeps it ("FROSHA"."FROSHA", 200 letters).
inline const QString kLongSupplierName = LongName(200, QStringLiteral("شرکت پخش سراسري داروگستر"));

// A patient as the dispensing screen's header keeps one ("C2"."NUMEBK" and "NUMEBB", 200
// letters each).
inline const QString kLongPatientGiven = LongName(200, QStringLiteral("سيده فاطمه زهرا"));
inline const QString kLongPatientFamily = LongName(200, QStringLiteral("موسوي خوانساري"));

// Two workstations named as long as the program keeps a workstation's name (15
// characters, upper case, the key of every per-workstation row).
inline const QString kLongWorkstation = QStringLiteral("PHARMACY-DESK-1");
inline const QString kLongSecondWorkstation = QStringLiteral("PHARMACY-DESK-2");

}  // namespace testsupport
