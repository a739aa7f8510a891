#pragma once
// Paradox table files (".DB", with the primary index ".PX" beside a keyed table), read and
// written through pxlib.  The exchange tables are made by the other side; this module reads
// their field definitions and code page and writes new files with the same ones, so the
// structure is never changed.  Texts are recoded from Unicode into the table's DOS code
// page here, so a value that the code page cannot hold or that is too long for its field is
// refused instead of being cut or garbled.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace dispensing::claims::paradox {

// Field types as Paradox numbers them (those this module writes and reads).
enum FieldType : char {
  kAlpha = 0x01,
  kDate = 0x02,
  kShort = 0x03,
  kLong = 0x04,
  kCurrency = 0x05,
  kNumber = 0x06,
  kLogical = 0x09,
  kAutoInc = 0x16,
};

struct Field {
  QString name;
  char type = kAlpha;
  int length = 0;  // bytes in the record
  int decimals = 0;
  bool operator==(const Field&) const = default;
};

// What a table file's header says.
struct TableInfo {
  QList<Field> fields;
  int codePage = 0;          // DOS code page of the alpha fields (1256 Arabic Windows, 864 ...)
  int primaryKeyFields = 0;  // the first N fields make the primary key
  QString tableName;         // as stored in the header
  int records = 0;
  int indexOf(const QString& name) const;  // case-insensitive; -1 when absent
};

// Reads the header of the table file at path; nothing with *error set when the file is
// missing or not a Paradox table.
std::optional<TableInfo> ReadInfo(const QString& path, QString* error);

// Every record of the table as texts, fields in the table's order (empty for null).
std::optional<QList<QStringList>> ReadRows(const QString& path, QString* error);

// A new table file being written, record after record.  Nothing is left behind unless
// finish() succeeds: the destructor of an unfinished writer removes its file.
class Writer {
 public:
  // Creates path with the fields, code page, key count and header name of info.
  Writer(const QString& path, const TableInfo& info);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  // Appends one record: values[i] goes into the field i of info (a missing or empty
  // text is null).  False with error() set when a value does not fit its field.
  bool append(const QStringList& values);
  // Closes the file; false with error() set when it could not be completed.
  bool finish();
  int written() const { return written_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QString path_;
  QString error_;
  int written_ = 0;
  bool finished_ = false;
};

// Writes a fresh primary index for the keyed table dbPath into indexPath.  False with
// *error set when pxlib cannot build it.
bool WritePrimaryIndex(const QString& dbPath, const QString& indexPath, QString* error);

// Whether the primary index at indexPath describes the table dbPath as it stands; false
// with *error set (pxlib's reason) when it is stale or unreadable.
bool PrimaryIndexMatches(const QString& dbPath, const QString& indexPath, QString* error);

// Makes an empty table (for tests and the demonstration only: the program never creates
// the exchange tables).
bool CreateTable(const QString& path, const QList<Field>& fields, int codePage, int primaryKeyFields, QString* error);

}  // namespace dispensing::claims::paradox
