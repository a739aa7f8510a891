#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>
#include <utility>

// The rules of the health-record window's prescription header that need no widgets: which
// fields each clear empties, the gender code of a gender text, the dispensing date's shown
// form, and which header field each field of the fetched message fills.
namespace eprescription::healthrecord {

// The fields "Reset" empties, and those the second clear empties ("Memo3" the address).
const QStringList& ResetFields();
const QStringList& ClearFields();

// The gender code of a gender text: "مرد" 1, "زن" 2, "دوجنسي/ نامشخص" 3; none for any other
// text (the code then stays as it was).
std::optional<QString> GenderCode(const QString& genderText);

// The dispensing date with a blank for a "0" at the tens of the month (the 6th character)
// and of the day (the 9th); every other character as it was.
QString DateWithBlankedZeros(const QString& date);

// (header field, fetched message's field) for every header field the message fills.
const QVector<std::pair<QString, QString>>& HeaderFromMessage();

}  // namespace eprescription::healthrecord
