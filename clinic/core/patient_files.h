#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "db/schema.h"

namespace db {
class Connection;
class RowValues;
}

// The clinic's patient files: one row of "PARVANDEH" per patient, numbered by hand or
// from the one-row counter "parvandehnumber" ("primar" the last number given, "primar1"
// "true" while numbering is automatic).  Registration, the search by the first letters
// of twelve fields, correction, deletion and the values handed to the reception.
// Widget-free; the window hands the typed texts.
namespace clinic {

inline constexpr const char* kFilesModule = "clinic_files";
std::vector<db::Migration> PatientFileMigrations();

inline const QString kFileTable = QStringLiteral("PARVANDEH");
inline const QString kFileCounter = QStringLiteral("parvandehnumber");

// The sexes a file holds ("JANS").
inline const QString kWoman = QStringLiteral("زن");
inline const QString kMan = QStringLiteral("مرد");

// The refusal of a file number another file has.
inline const QString kFileNumberTaken = QStringLiteral(" شماره درخواستي قبلارزرو گرديده است");

// One file.  Dates are "yyyy/mm/dd" here and eight digits yyyymmdd in the table; the
// birth date may be empty.
struct PatientFile {
  qint64 key = 0;          // PRIMAR
  QString number;          // SHOMARHPARVANDEH  (Edit1)
  QString firstName;       // NAME              (Edit2)
  QString lastName;        // FAMILI            (Edit3)
  QString insurer;         // NOEFROSH          (Edit7: a sale type's name)
  QString openedOn;        // TAREKHPARVANDEH   (MaskEdit1)
  QString booklet;         // SEREAL            (Edit4)
  QString sex;             // JANS              (ComboBox1)
  QString nationalCode;    // CODMELI           (Edit6)
  QString certificateNo;   // SHOMARESHENASNAME (Edit5)
  QString father;          // FATHER            (Edit9)
  QString birthDate;       // TAVALOD           (MaskEdit2)
  QString phone;           // TELEFON           (Edit8)
  QString mobile;          // HAMRA             (Edit10)
  QString email;           // EMAIL             (Edit11)
  QString address;         // ADRES             (Memo1)
  QString other;           // A1                (Edit12)
};

// ---- Numbering ----
struct FileNumbering {
  qint64 last = 0;         // primar
  bool automatic = true;   // primar1
};
FileNumbering ReadFileNumbering(db::Connection& conn);
// Stores the automatic-numbering switch (the window lets only the manager do it).
void StoreAutomaticNumbering(db::Connection& conn, bool automatic);
// Stores the last file number typed (digits, Persian ones too, blanks around them); any
// other text is refused with a message and nothing changes.  Empty message: stored.
QString StoreLastFileNumber(db::Connection& conn, const QString& typed);

// ---- Registration and correction ----
enum class FileStatus {
  kDone,
  kMissingField,   // a required field is empty: `field` turns red and takes the focus
  kBadValue,       // a date that is no real day, a sex not in the list, a text too long: `message`, `field`
  kNumberTaken,    // another file has the number (`number`): kFileNumberTaken, the focus on "Edit1"
  kGone,           // the file being corrected was deleted meanwhile: `message`
};
struct FileResult {
  FileStatus status = FileStatus::kDone;
  QString field;    // the control: "Edit1", "MaskEdit1", "Edit2", "Edit3", "Edit7", "Edit4", "ComboBox1", ...
  QString message;  // Persian; empty for kMissingField
  qint64 key = 0;   // the file's PRIMAR
  QString number;   // its number as stored
  bool ok() const { return status == FileStatus::kDone; }
};

// Registers a new file.  Required in this order: the number (typed numbering only), the
// opening date, first and last name, insurer, booklet serial, sex.  With automatic
// numbering the number is the counter's next, taken inside the insert's transaction:
// when a file already has it (typed by hand earlier) the registration is refused and the
// counter keeps its value.  A typed number is the text typed, its digits in Latin.
FileResult RegisterFile(db::Connection& conn, const PatientFile& typed, bool automaticNumbering);

// Writes the typed fields into the file `key` (the one loaded for correction).  Required:
// number, opening date, first and last name.  Another file's number is refused.  Given the
// file's row as it was loaded (ReadFile's asRead), only the fields that differ from it are
// written, while they still hold it (db::RowEdit): a file changed on those fields or
// deleted meanwhile is kGone with db::Dataset::kRowChangedElsewhere, nothing written.
FileResult CorrectFile(db::Connection& conn, qint64 key, const PatientFile& typed, const db::RowValues* read = nullptr);

// Removes a file as the list showed it, only while it still holds every value listed
// (db::RowDelete); false when it was changed or deleted elsewhere.  The counter is not
// touched.
bool DeleteFile(db::Connection& conn, qint64 key, const db::RowValues& listed);

// asRead, when given, gets the row's columns as stored, for a correction (CorrectFile).
std::optional<PatientFile> ReadFile(db::Connection& conn, qint64 key, db::RowValues* asRead = nullptr);

// ---- Lists ----
// A statement of the list and the values of its placeholders.
struct FileList {
  QString sql;
  QList<QPair<QString, QVariant>> values;
};
// Files whose number, opening date, names, insurer, booklet serial, sex, national code,
// father's name, birth date, phone and mobile begin with what is typed in each; an empty
// field sets no condition.  Dates take part by the digits typed so far (a year alone
// finds the year).  Every typed character is plain text.
FileList SearchFiles(const PatientFile& typed);
FileList AllFiles();
FileList FileWithNumber(const QString& number);
// The rows of a list, for a caller that wants them all (tests, small lists).
std::vector<PatientFile> ReadFiles(db::Connection& conn, const FileList& list);

// The sale types a file can name as its insurer: all but the over-the-counter sale and
// the two cosmetic sales.
FileList InsurerChoices();

// ---- Hand-over to the reception ----
struct PatientFileHandOver {
  QString number, firstName, lastName, insurer, booklet, sex;
  QString age;  // whole years, or empty when the birth date has no year
};
// The values the reception takes from a file: the age is the year of the working date
// ("yyyy/mm/dd") less the year of birth.
PatientFileHandOver HandOverValues(const PatientFile& file, const QString& workingDate);

}  // namespace clinic
