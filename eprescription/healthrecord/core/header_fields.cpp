/*
 * Holds the header's rules as plain data keyed by control name, plus two small text conversions,
 * so that the window only has to apply them. The two clears share one base list and each adds its
 * own fields. The copy table and the clears belong together: a field that the message fills has to
 * be emptied again by a clear.
 */
#include "eprescription/healthrecord/core/header_fields.h"

namespace eprescription::healthrecord {

namespace {

// Emptied by both clears.
const QStringList kBoth = {
    "Edit52",  "Edit53",  "Edit54",  "Edit55",  "Edit93",  "Edit56",  "Edit57",  "Edit65",  "Edit35",  "Edit59",
    "Edit60",  "Edit89",  "Edit40",  "Edit80",  "Edit81",  "Memo3",   "Edit90",  "Edit99",  "Edit71",  "Edit72",
    "Edit194", "Edit73",  "Edit74",  "Edit196", "Edit75",  "Edit76",  "Edit195", "Edit77",  "Edit78",  "Edit198",
    "Edit61",  "Edit62",  "Edit63",  "Edit67",  "Edit46",  "Edit64",  "Edit68",  "Edit186", "Edit197", "Edit199",
    "Edit200", "Edit201", "Edit69",  "Edit70",  "Edit187", "Edit79",  "Edit84",  "Edit188", "Edit189", "Edit190",
    "Edit82",  "Edit83",  "Edit191", "Edit193", "Edit192", "Edit85",  "Edit86",  "Edit87",  "Edit94",  "Edit95",
    "Edit96",  "Edit91"};

}  // namespace

const QStringList& ResetFields() {
  // Joined on the first call rather than at load time, and kept for later calls, so the returned
  // reference stays valid.
  static const QStringList fields = kBoth + QStringList{"Edit58", "Edit110", "Edit111"};
  return fields;
}

const QStringList& ClearFields() {
  // Some of the added fields, such as Edit217 and Edit239, are filled by HeaderFromMessage and are
  // not among ResetFields.
  static const QStringList fields =
      kBoth + QStringList{"Edit217", "Edit229", "Edit230", "Edit228", "Edit246", "Edit227", "Edit202", "Edit239",
                          "Edit243", "Edit240", "Edit244", "Edit241", "Edit245", "Edit242"};
  return fields;
}

std::optional<QString> GenderCode(const QString& genderText) {
  // The whole text has to match, blanks included; nothing is trimmed.
  if (genderText == QStringLiteral("مرد")) return QStringLiteral("1");
  if (genderText == QStringLiteral("زن")) return QStringLiteral("2");
  if (genderText == QStringLiteral("دوجنسي/ نامشخص")) return QStringLiteral("3");
  return std::nullopt;
}

QString DateWithBlankedZeros(const QString& date) {
  QString out = date;
  // Positions count from 0: "1406/05/09" becomes "1406/ 5/ 9", while "1406/10/20" stays as it is.
  // The size test lets a short or empty text through unchanged.
  for (int at : {5, 8})
    if (at < out.size() && out[at] == QLatin1Char('0')) out[at] = QLatin1Char(' ');
  return out;
}

const QVector<std::pair<QString, QString>>& HeaderFromMessage() {
  // A coded value's text, code and terminology; an identifier's id, assigner, issuer, kind.
  static const QVector<std::pair<QString, QString>> map = {
      {"Edit52", "Edit23"},   {"Edit53", "Edit24"},   {"Edit54", "Edit25"},   {"Edit55", "Edit26"},
      {"Edit93", "Edit92"},   {"Edit56", "Edit117"},  {"Edit57", "Edit27"},   {"Edit65", "Edit138"},
      {"Edit35", "Edit137"},  {"Edit59", "Edit100"},  {"Edit60", "Edit50"},   {"Edit89", "Edit152"},
      {"Edit40", "Edit151"},  {"Edit80", "Edit30"},   {"Edit81", "Edit34"},   {"Edit217", "Edit37"},
      {"Memo3", "Memo4"},     {"Edit71", "Edit120"},  {"Edit72", "Edit144"},  {"Edit194", "Edit143"},
      {"Edit73", "Edit121"},  {"Edit74", "Edit146"},  {"Edit196", "Edit145"}, {"Edit75", "Edit123"},
      {"Edit76", "Edit150"},  {"Edit195", "Edit149"}, {"Edit77", "Edit122"},  {"Edit78", "Edit148"},
      {"Edit198", "Edit147"}, {"Edit61", "Edit118"},  {"Edit62", "Edit124"},  {"Edit63", "Edit125"},
      {"Edit67", "Edit127"},  {"Edit46", "Edit128"},  {"Edit64", "Edit126"},  {"Edit68", "Edit129"},
      {"Edit186", "Edit130"}, {"Edit197", "Edit134"}, {"Edit201", "Edit133"}, {"Edit200", "Edit135"},
      {"Edit199", "Edit136"}, {"Edit229", "Edit48"},  {"Edit230", "Edit119"}, {"Edit69", "Edit49"},
      {"Edit70", "Edit142"},  {"Edit187", "Edit141"}, {"Edit79", "Edit38"},   {"Edit246", "Edit44"},
      {"Edit84", "Edit97"},   {"Edit188", "Edit153"}, {"Edit189", "Edit154"}, {"Edit190", "Edit155"},
      {"Edit82", "Edit39"},   {"Edit83", "Edit45"},   {"Edit191", "Edit98"},  {"Edit193", "Edit158"},
      {"Edit192", "Edit157"}, {"Edit239", "Edit218"}, {"Edit240", "Edit222"}, {"Edit241", "Edit223"},
      {"Edit242", "Edit224"}};
  // No header field occurs twice and none is also a source, so the pairs can be copied in any
  // order. ClearFields empties each header field named here; a new pair needs its field there too,
  // or the old text would outlast the clear.
  return map;
}

}  // namespace eprescription::healthrecord
