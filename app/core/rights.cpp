/*
 * Turns a job code into the main window entries, clinic buttons and extra screens it opens, by
 * looking it up in one constant table. The flag strings are read by position, so their character
 * order and the order of the MainEntry and ClinicButton enums must change together. The public
 * functions share one lookup and answer an unknown code with no rights or an empty title. The
 * titles are more than captions: the right to the hospital screen is found by searching them for a
 * phrase.
 */
#include "app/core/rights.h"

#include <QStringList>

namespace app {
namespace {

// RightsFor indexes both flag strings without checking their length, so entries needs 11
// characters and clinic 12. A value added to either enum needs one more character in each row.
struct Row {
  const char* code;
  const char* title;
  const char* entries;  // F1 F2 F3 F4 F5 F6 F7 F8 F10 F11 F12: 'y' enabled, '-' disabled
  const char* clinic;   // dentist physician monitor equipment group physio emergency imaging lab 6 7 8
};

// clang-format off
const Row kRows[] = {
    {"1",  "مديريت",                                                              "yyyyyyyyyyy", "yyyyyyyyyyyy"},
    {"2",  "نسخه پيچ سرپايي",                                                     "y--------y-", "--y---------"},
    {"3",  "نسخه پيچ سرپايي محدود",                                               "y--------y-", "--y---------"},
    {"4",  "صندوق دار",                                                           "-----y---y-", "--y---------"},
    {"5",  "انباردار",                                                            "--yyy----y-", "--y---------"},
    {"6",  "نسخه پيچ سرپايي و  نسخه پيچ بيمارستاني و صندوق دار و انباردار",         "yyyyyy-y-y-", "--y---------"},
    {"7",  "نسخه پيچ سرپايي و انباردار",                                          "y-yyy--yyy-", "--y---------"},
    {"8",  "نسخه پيچ بيمارستاني و انباردار و صندوق دار",                            "-yyyyy-yyy-", "--y---------"},
    {"9",  "صندوق دار و انباردار",                                                "--yyyy-yyy-", "--y---------"},
    {"10", "مالي",                                                                "-------y-yy", "--y---------"},
    {"11", "نسخه پيچ سرپايي ومالي",                                               "y------yyyy", "--y---------"},
    {"12", "نسخه پيچ بيمارستاني ومالي",                                           "-y-----yyyy", "--y---------"},
    {"13", "صندوق دار ومالي",                                                     "-----y---yy", "--y---------"},
    {"14", "انباردار ومالي",                                                      "--yyy--yyyy", "--y---------"},
    {"15", "نسخه پيچ سرپايي و  نسخه پيچ بيمارستاني و صندوق دار و انباردار ومالي",   "yyyyyy-yyyy", "--y---------"},
    {"16", "نسخه پيچ سرپايي و انباردار و صندوق دار   ومالي",                        "y-yyyy-yyyy", "--y---------"},
    {"17", "نسخه پيچ بيمارستاني و انباردار و صندوق دار مالي",                       "-yyyyy-yyyy", "--y---------"},
    {"18", "صندوق دار و انباردار  مالي",                                          "--yyyy-yyyy", "--y---------"},
    {"19", "گروه ها+پزشک",                                                        "---------y-", "yy----------"},
    {"20", "مانيتور",                                                             "-----------", "--y---------"},
    {"21", "تجهيزات",                                                             "---------y-", "---y--------"},
    {"22", "گروه ها",                                                             "---------y-", "y----yyyy---"},
    {"23", "پزشک",                                                                "---------y-", "-yy---------"},
    {"24", "صندوق درمانگاه",                                                      "-y-------y-", "--y---------"},
    {"25", "امکان نسخه زني وويرايش",                                               "y-------yy-", "--y---------"},
    {"26", "",                                                                    "---------y-", "----y-------"},
};
// clang-format on

const Row* find(const QString& code) {
  // The whole text must match: "01" or "1 " finds no row.
  for (const Row& r : kRows)
    if (code == QLatin1String(r.code)) return &r;
  return nullptr;
}
}  // namespace

Rights RightsFor(const QString& jobCode) {
  Rights rights;
  const Row* row = find(jobCode);
  // A default Rights has each flag off, so an unknown code leaves here with validJobCode false and
  // nothing enabled.
  if (!row) return rights;
  rights.validJobCode = true;
  // For code "4" the string "-----y---y-" has its y at 5 and 9, which are kF6 and kF11: the enum
  // has no F9, so positions from 8 on are not the key number less one.
  for (int i = 0; i < kMainEntryCount; ++i) rights.entries[i] = row->entries[i] == 'y';
  for (int i = 0; i < kClinicButtonCount; ++i) rights.clinic[i] = row->clinic[i] == 'y';
  // This right has no column in the table; another job that needs it must be added here by code.
  rights.clinicReception = jobCode == QLatin1String("1") || jobCode == QLatin1String("24");
  rights.hospitalScreen = OpensHospitalScreen(jobCode);
  return rights;
}

bool OpensHospitalScreen(const QString& jobCode) {
  const Row* row = find(jobCode);
  if (!row) return false;
  // Besides "1", the phrase picks codes 6, 8, 12, 15 and 17, so rewording or respelling a title
  // can give or take the right. Code 24 has F2 enabled but lacks the phrase, and gets false.
  return jobCode == QLatin1String("1") || QString::fromUtf8(row->title).contains(QStringLiteral("نسخه پيچ بيمارستاني"));
}

QString JobTitle(const QString& jobCode) {
  const Row* row = find(jobCode);
  // Code "26" has a row with an empty title, so an empty result does not prove a code unknown;
  // Rights::validJobCode tells the two apart.
  return row ? QString::fromUtf8(row->title) : QString();
}

}  // namespace app
