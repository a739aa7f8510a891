/*
 * Keeps the device register and its repair history: creates the tables, turns typed drafts into
 * checked column values, writes and deletes rows, and builds the SELECTs the lists run. A device
 * or repair save checks its draft before touching the database; the checker returns either a
 * refusal naming a field or a column map, which goes to an insert or to an edit compared with the
 * row as read. The two FromRow readers go the other way, from stored text back to a draft. No
 * state is kept between calls. What ties the operations together is the TJ1 row, which a new event
 * locks and a device deletion removes first.
 */
#include "clinic/core/equipment.h"

#include <QStringList>
#include <QVariantMap>

#include "common/core/money.h"
#include "common/core/shamsi_date.h"
#include "db/connection.h"
#include "db/dataset.h"
#include "db/row_edit.h"
#include "db/dialect.h"
#include "db/filter_conditions.h"
#include "db/tables.h"
#include "db/transaction.h"

namespace clinic {

namespace {

// Widths of the text columns; a longer text is stored cut to them.
constexpr int kTextWidth = 100;
// Both widths repeat the VARCHAR sizes in EquipmentSql, so a change here needs a migration that
// widens the columns as well.
constexpr int kLongTextWidth = 200;

// The position here is the index in DeviceDraft::accessories, for writing and for reading alike.
// Reordering the names would show stored accessories in other slots.
const char* const kAccessoryColumns[6] = {"TAJHEZATJANBI1", "TAJHEZATJANBI2", "TAJHEZATJANBI3",
                                          "TAJHEZATJANBI4", "TAJHEZATJANBI5", "TAJHEZATJANBI6"};

// Builds one stretch of a CREATE TABLE list: the names AA and AA1 with VARCHAR(50) give "AA"
// VARCHAR(50), "AA1" VARCHAR(50). The names go into the SQL as they are, so pass literals only.
QString Columns(std::initializer_list<const char*> names, const char* type) {
  QStringList c;
  for (const char* n : names) c << QStringLiteral("\"%1\" %2").arg(QLatin1String(n), QLatin1String(type));
  return c.join(QStringLiteral(", "));
}

// The statements are listed in the order they depend on each other: a table stands before the
// indexes built on it. The {ID} mark is not replaced here and stays in the returned text.
QStringList EquipmentSql() {
  // The flag columns are five characters wide, exactly enough for "FALSE". Dates are eight wide
  // because they are stored without separators.
  const QString devices =
      QStringLiteral("CREATE TABLE \"TJ1\" (\"PRIMAR\" {ID}, %1, %2, %3, %4, %5)")
          .arg(Columns({"CODSHENASAE", "NAMDASTGAH", "MODELDASTGAH", "SHOMARHSERIAL", "KESHVARSAZANDH", "SHERKATSAZANDH",
                        "MAHALNASB_D", "CODMAHAL", "SHOMARHAMVAL", "TAJHEZATJANBI1", "TAJHEZATJANBI2", "TAJHEZATJANBI3",
                        "TAJHEZATJANBI4", "TAJHEZATJANBI5", "TAJHEZATJANBI6", "MARKAZDARMANI", "CODMARKAZ",
                        "SERVISDEHITAVASOT", "DORHSERVISDEHI", "SHERCATSERVISDAHANDH", "VAZEATFELIDASTGAH",
                        "MOTEVASETBRKARI"},
                       "VARCHAR(100)"),
               Columns({"MADAREKFANI", "LAVAZEMMASRAFI", "ELATFAAL"}, "VARCHAR(200)"),
               Columns({"SALRAHANDAZI", "GARANTI_AS", "GARANTI_TA"}, "VARCHAR(8)"),
               Columns({"SERVISDEHIMONAZAM", "BEHYAR", "KARDAN", "KARSHENAS", "PARASTAR", "DOKTOR"}, "VARCHAR(5)"),
               Columns({"AA", "AA1", "AA2"}, "VARCHAR(50)"));
  // PRIMAR1 holds the device's key but no foreign key is declared, so the database neither refuses
  // an event without a device nor removes events along with one. RegisterRepair and DeleteDevice
  // keep the two tables in step.
  const QString events =
      QStringLiteral("CREATE TABLE \"TJ2\" (\"PRIMAR\" {ID}, \"PRIMAR1\" BIGINT NOT NULL, %1, %2, %3, %4)")
          .arg(Columns({"CODSHENASAE", "MOJRISERVIS"}, "VARCHAR(100)"),
               Columns({"SHARHKHARABI", "SHARHSERVIS", "GHATAATMASRAFI"}, "VARCHAR(200)"),
               Columns({"GHATAAT", "DASTMOZD"}, "VARCHAR(20)"),
               Columns({"TAREKHKHARABI", "TAREKHSERVIS", "TAREKHMABADSERVIS"}, "VARCHAR(8)"));
  return {
      devices,
      // A centre's devices (the list after a registration, and every search, which
      // always names a centre); the name for a search by its first letters.
      QStringLiteral("CREATE INDEX \"TJ1_CENTRE\" ON \"TJ1\" (\"CODMARKAZ\", \"PRIMAR\")"),
      QStringLiteral("CREATE INDEX \"TJ1_NAME\" ON \"TJ1\" (\"NAMDASTGAH\")"),
      events,
      QStringLiteral("CREATE INDEX \"TJ2_DEVICE\" ON \"TJ2\" (\"PRIMAR1\", \"PRIMAR\")"),
      QStringLiteral("CREATE TABLE \"TJ3\" (\"PRIMAR\" {ID}, \"COD\" VARCHAR(50), \"MAHALNASB\" VARCHAR(100))"),
      QStringLiteral("CREATE TABLE \"TJ4\" (\"PRIMAR\" {ID}, \"COD\" VARCHAR(50), \"NAMEDARMANGH\" VARCHAR(100))"),
  };
}

// Trims before cutting, so leading blanks do not use up the width. A text of 103 characters of
// which the first three are blanks keeps all its other 100.
QString Clean(const QString& text, int width = kTextWidth) { return text.trimmed().left(width); }

// The writing side of FlagTicked. Both use the same two constants, so a flag written here reads
// back as it was set.
const char* Flag(bool on) { return on ? kFlagTrue : kFlagFalse; }

// A date field's digits: empty when nothing was typed.
QString DateDigits(const QString& typed) { return db::TypedDigits(typed); }

// For the Persian messages, which stand in the source as UTF-8 narrow strings.
QString Sentence(const char* utf8) { return QString::fromUtf8(utf8); }

// The device's columns from a draft already checked; dates are their eight digits.
QVariantMap DeviceColumns(const DeviceDraft& d, const QString& installed, const QString& from, const QString& to) {
  // AA, AA1 and AA2 are left out on purpose of this map: an insert gives them no value and an edit
  // leaves what they hold. The place and centre codes are cut to 50, the width SaveListRow gives
  // the same codes, so a picked code is stored exactly as its list has it.
  QVariantMap row{
      {"CODSHENASAE", Clean(d.code)},
      {"NAMDASTGAH", Clean(d.name)},
      {"MODELDASTGAH", Clean(d.model)},
      {"SHOMARHSERIAL", Clean(d.serial)},
      {"KESHVARSAZANDH", Clean(d.country)},
      {"SHERKATSAZANDH", Clean(d.maker)},
      {"SALRAHANDAZI", installed},
      {"MAHALNASB_D", Clean(d.place)},
      {"CODMAHAL", Clean(d.placeCode, 50)},
      {"SHOMARHAMVAL", Clean(d.asset)},
      {"MADAREKFANI", Clean(d.documents, kLongTextWidth)},
      {"LAVAZEMMASRAFI", Clean(d.consumables, kLongTextWidth)},
      {"MARKAZDARMANI", Clean(d.centre)},
      {"CODMARKAZ", Clean(d.centreCode, 50)},
      {"GARANTI_AS", from},
      {"GARANTI_TA", to},
      {"SERVISDEHITAVASOT", Clean(d.servicedBy)},
      {"SERVISDEHIMONAZAM", QString::fromLatin1(Flag(d.regularService))},
      {"DORHSERVISDEHI", Clean(d.servicePeriod)},
      {"SHERCATSERVISDAHANDH", Clean(d.serviceCompany)},
      {"VAZEATFELIDASTGAH", Clean(d.state)},
      {"MOTEVASETBRKARI", Clean(d.workload)},
      {"ELATFAAL", Clean(d.reason, kLongTextWidth)},
      {"BEHYAR", QString::fromLatin1(Flag(d.behyar))},
      {"KARDAN", QString::fromLatin1(Flag(d.kardan))},
      {"KARSHENAS", QString::fromLatin1(Flag(d.karshenas))},
      {"PARASTAR", QString::fromLatin1(Flag(d.parastar))},
      {"DOKTOR", QString::fromLatin1(Flag(d.doktor))},
  };
  for (int i = 0; i < 6; ++i) row.insert(QLatin1String(kAccessoryColumns[i]), Clean(d.accessories[size_t(i)]));
  return row;
}

// The outcome of a check. The columns are filled only when refusal.ok(), so callers must test the
// refusal before using them.
struct CheckedDevice {
  DeviceSave refusal;  // status kSaved when the draft passed
  QVariantMap columns;
};

// Stops at the first fault, since the window can put the focus on one field only. Both lambdas
// fill the shared result and return a copy of it, which lets each check refuse in a single return.
CheckedDevice CheckDevice(const DeviceDraft& d) {
  CheckedDevice c;
  auto missing = [&c](DeviceField f) {
    c.refusal.status = SaveStatus::kMissing;
    c.refusal.field = f;
    return c;
  };
  auto bad = [&c](DeviceField f, const QString& message) {
    c.refusal.status = SaveStatus::kBadValue;
    c.refusal.field = f;
    c.refusal.message = message;
    return c;
  };
  // The required fields, in the order the register has always checked them.
  const std::pair<const QString*, DeviceField> required[] = {
      {&d.code, DeviceField::kCode},   {&d.name, DeviceField::kName},     {&d.serial, DeviceField::kSerial},
      {&d.installed, DeviceField::kInstalled}, {&d.place, DeviceField::kPlace}, {&d.asset, DeviceField::kAsset},
      {&d.centre, DeviceField::kCentre}, {&d.state, DeviceField::kState}, {&d.placeCode, DeviceField::kPlaceCode},
      {&d.centreCode, DeviceField::kCentreCode}};
  // The date is judged by its digits and not by its trimmed text: an untouched date field may
  // still hold its separators, and "/  /" would otherwise pass as filled in.
  for (const auto& [text, field] : required) {
    const bool empty = field == DeviceField::kInstalled ? DateDigits(*text).isEmpty() : text->trimmed().isEmpty();
    if (empty) return missing(field);
  }
  // A partly typed date gets this far, because it has digits. "1402/01" is therefore a bad value
  // with a message, not a missing field.
  const std::optional<QString> installed = EquipmentDate(d.installed);
  if (!installed)
    return bad(DeviceField::kInstalled,
               Sentence("تاريخ راه اندازي (%1) تاريخ درستي نيست (مانند 1402/01/15).").arg(d.installed.trimmed()));
  // These stay empty when no warranty date was typed, and are stored as empty text. A date that
  // was begun must be complete and real.
  QString from, to;
  if (!DateDigits(d.warrantyFrom).isEmpty()) {
    const std::optional<QString> f = EquipmentDate(d.warrantyFrom);
    if (!f)
      return bad(DeviceField::kWarrantyFrom,
                 Sentence("تاريخ شروع گارانتي (%1) تاريخ درستي نيست (مانند 1402/01/15).").arg(d.warrantyFrom.trimmed()));
    from = *f;
  }
  if (!DateDigits(d.warrantyTo).isEmpty()) {
    const std::optional<QString> t = EquipmentDate(d.warrantyTo);
    if (!t)
      return bad(DeviceField::kWarrantyTo,
                 Sentence("تاريخ پايان گارانتي (%1) تاريخ درستي نيست (مانند 1402/01/15).").arg(d.warrantyTo.trimmed()));
    to = *t;
  }
  // Comparing the texts compares the days, because both are eight digits with the year first:
  // "14021229" sorts before "14030101". A warranty that ends on the day it starts passes, and one
  // with a single end given is not compared.
  if (!from.isEmpty() && !to.isEmpty() && to < from)
    return bad(DeviceField::kWarrantyTo, Sentence("پايان گارانتي پيش از شروع آن است."));
  // The refusal is still untouched here, and its default status kSaved is what marks the draft as
  // passed.
  c.columns = DeviceColumns(d, *installed, from, to);
  return c;
}

// Lets the updates tell a deleted row from a changed one, which the refusal of an edit alone does
// not show.
bool RowThere(db::Connection& conn, const char* table, qint64 key) {
  return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"PRIMAR\" = ?").arg(QLatin1String(table)), {key})
             .toInt() > 0;
}

// Writes an edited row as every list edit is written (db::RowEdit): given the row as read,
// only the columns that differ from it, while they still hold it.  False when the row is
// gone or was changed there meanwhile.
bool WriteEdited(db::Connection& conn, const char* table, qint64 key, const QVariantMap& columns,
                 const db::RowValues* read) {
  // The edit is handed all the columns, and the comparison with the row as read is left to
  // db::RowEdit. Any outcome other than kRefused counts as success.
  db::RowEdit edit(QLatin1String(table), QStringLiteral("PRIMAR"), key, read);
  for (auto it = columns.cbegin(); it != columns.cend(); ++it) edit.set(it.key(), it.value());
  return edit.write(conn) != db::RowEdit::Outcome::kRefused;
}

// The device's identification code, its row locked until the transaction ends; an
// invalid value when there is no such device.
QVariant LockedDevice(db::Connection& conn, qint64 key) {
  // COALESCE keeps a device without a code apart from a device that is not there: its NULL becomes
  // empty text, so a null result can only mean that no row matched. The lock suffix has to end the
  // statement. Call this inside a transaction, or the lock does not last until the event is
  // written.
  const QVariant code = conn.scalar(QStringLiteral("SELECT COALESCE(\"CODSHENASAE\", '') FROM \"TJ1\" WHERE \"PRIMAR\" = ?") +
                                        conn.dialect().lockRowsSuffix(),
                                    {key});
  return code.isNull() ? QVariant() : code;
}

const QString kDeviceGone = QStringLiteral("اين دستگاه در اين فاصله از ايستگاه ديگري حذف شده است.");
const QString kRowGone = QStringLiteral("اين رديف در اين فاصله از ايستگاه ديگري حذف شده است.");

// Same contract as CheckedDevice: the columns count only when the refusal is ok.
struct CheckedRepair {
  RepairSave refusal;
  QVariantMap columns;
};

// Checks in three passes: empty dates, unreal dates, then amounts. The descriptive texts are
// optional and are only trimmed and cut.
CheckedRepair CheckRepair(const RepairDraft& d) {
  CheckedRepair c;
  auto refuse = [&c](SaveStatus s, RepairField f, const QString& message = QString()) {
    c.refusal.status = s;
    c.refusal.field = f;
    c.refusal.message = message;
    return c;
  };
  // Ties a date's text to its field and to the word its message uses. The pointers refer to the
  // caller's draft and are used only during this call.
  struct Date {
    const QString* text;
    RepairField field;
    const char* name;
  };
  const Date dates[] = {{&d.failureDate, RepairField::kFailureDate, "خرابي"},
                        {&d.serviceDate, RepairField::kServiceDate, "سرويس"},
                        {&d.nextService, RepairField::kNextService, "سرويس مابعد"}};
  // Emptiness is checked for all three dates before any of them is parsed. With a failure date of
  // 1402/13/01 and no next service date, the refusal is kMissing on the next service, not
  // kBadValue on the failure date.
  for (const Date& date : dates)
    if (DateDigits(*date.text).isEmpty()) return refuse(SaveStatus::kMissing, date.field);
  // Indexed like the dates array above; the column map below relies on 0 being the failure, 1 the
  // service and 2 the next service.
  QString digits[3];
  for (int i = 0; i < 3; ++i) {
    const std::optional<QString> v = EquipmentDate(*dates[i].text);
    if (!v)
      return refuse(SaveStatus::kBadValue, dates[i].field,
                    Sentence("تاريخ %1 (%2) تاريخ درستي نيست (مانند 1402/01/15).")
                        .arg(Sentence(dates[i].name), dates[i].text->trimmed()));
    digits[i] = *v;
  }
  QString costs[2];
  const std::tuple<const QString*, RepairField, const char*> amounts[] = {
      {&d.partsCost, RepairField::kPartsCost, "هزينه قطعات"}, {&d.labourCost, RepairField::kLabourCost, "هزينه دستمزد"}};
  // An empty amount is skipped and stored as empty text, which keeps "not given" apart from a
  // typed 0. Negative amounts are refused. What is stored is the parsed number written again
  // without separators, so 1,250,000 becomes 1250000.
  for (int i = 0; i < 2; ++i) {
    const auto& [text, field, name] = amounts[i];
    const QString t = common::LatinDigits(text->trimmed());
    if (t.isEmpty()) continue;
    const common::Parsed<common::Rials> r = common::ParseRials(t);
    if (!r || *r < 0)
      return refuse(SaveStatus::kBadValue, field,
                    Sentence("%1 بايد مبلغي به ريال باشد (مانند 1,250,000).").arg(Sentence(name)));
    costs[i] = QString::number(*r);
  }
  // The device's key and code are not among these columns. RegisterRepair adds them, while
  // UpdateRepair does not, so editing an event cannot move it to another device.
  c.columns = {{"TAREKHKHARABI", digits[0]},
               {"SHARHKHARABI", Clean(d.failure, kLongTextWidth)},
               {"TAREKHSERVIS", digits[1]},
               {"MOJRISERVIS", Clean(d.serviceBy)},
               {"SHARHSERVIS", Clean(d.service, kLongTextWidth)},
               {"GHATAATMASRAFI", Clean(d.partsUsed, kLongTextWidth)},
               {"GHATAAT", costs[0]},
               {"DASTMOZD", costs[1]},
               {"TAREKHMABADSERVIS", digits[2]}};
  return c;
}

}  // namespace

std::vector<db::Migration> EquipmentMigrations() { return {{kEquipmentModule, 1, EquipmentSql(), {}}}; }

// The comparison is exact, including case.
bool FlagTicked(const QString& stored) { return stored != QLatin1String(kFlagFalse); }

// Keeps the digits, requires eight of them, and puts the slashes back only for the calendar check.
// "1402/01/15" becomes "14020115" and is returned so; "1402/1/5" leaves six digits and gives
// nothing, so month and day need their leading zeros.
std::optional<QString> EquipmentDate(const QString& typed) {
  const QString digits = DateDigits(typed);
  if (digits.size() != 8) return std::nullopt;
  const QString text = digits.left(4) + QLatin1Char('/') + digits.mid(4, 2) + QLatin1Char('/') + digits.mid(6, 2);
  if (!common::ParseShamsiDate(text)) return std::nullopt;
  return digits;
}

// The length alone would not do: "1402/1/5" is also eight characters long, and the digit
// comparison is what returns it unchanged. The calendar is not consulted. For a valid stored date
// the result passes EquipmentDate again and yields the same digits, so a draft read from a row can
// be saved back.
QString ShownEquipmentDate(const QString& stored) {
  const QString s = stored.trimmed();
  if (s.size() != 8 || DateDigits(s) != s) return s;
  return s.left(4) + QLatin1Char('/') + s.mid(4, 2) + QLatin1Char('/') + s.mid(6, 2);
}

// Mirrors DeviceColumns. A column added to only one of the two would either never be shown or be
// overwritten from an empty draft field at the next edit.
DeviceDraft DeviceFromRow(const ColumnText& text) {
  DeviceDraft d;
  auto t = [&text](const char* c) { return text(QLatin1String(c)); };
  d.code = t("CODSHENASAE");
  d.name = t("NAMDASTGAH");
  d.model = t("MODELDASTGAH");
  d.serial = t("SHOMARHSERIAL");
  d.country = t("KESHVARSAZANDH");
  d.maker = t("SHERKATSAZANDH");
  d.installed = ShownEquipmentDate(t("SALRAHANDAZI"));
  d.place = t("MAHALNASB_D");
  d.placeCode = t("CODMAHAL");
  d.asset = t("SHOMARHAMVAL");
  for (int i = 0; i < 6; ++i) d.accessories[size_t(i)] = t(kAccessoryColumns[i]);
  d.documents = t("MADAREKFANI");
  d.consumables = t("LAVAZEMMASRAFI");
  d.centre = t("MARKAZDARMANI");
  d.centreCode = t("CODMARKAZ");
  d.warrantyFrom = ShownEquipmentDate(t("GARANTI_AS"));
  d.warrantyTo = ShownEquipmentDate(t("GARANTI_TA"));
  d.servicedBy = t("SERVISDEHITAVASOT");
  d.regularService = FlagTicked(t("SERVISDEHIMONAZAM"));
  d.servicePeriod = t("DORHSERVISDEHI");
  d.serviceCompany = t("SHERCATSERVISDAHANDH");
  d.state = t("VAZEATFELIDASTGAH");
  d.workload = t("MOTEVASETBRKARI");
  d.reason = t("ELATFAAL");
  d.behyar = FlagTicked(t("BEHYAR"));
  d.kardan = FlagTicked(t("KARDAN"));
  d.karshenas = FlagTicked(t("KARSHENAS"));
  d.parastar = FlagTicked(t("PARASTAR"));
  d.doktor = FlagTicked(t("DOKTOR"));
  return d;
}

// A single insert, so no transaction is opened here. A refusal is returned before the database is
// touched.
DeviceSave RegisterDevice(db::Connection& conn, const DeviceDraft& draft) {
  const CheckedDevice c = CheckDevice(draft);
  if (!c.refusal.ok()) return c.refusal;
  DeviceSave s;
  s.key = db::InsertRow(conn, QStringLiteral("TJ1"), c.columns, QStringLiteral("PRIMAR")).toLongLong();
  return s;
}

// The draft is checked before the transaction opens, so a refused draft holds nothing up. Each
// refusal after that returns before commit().
DeviceSave UpdateDevice(db::Connection& conn, qint64 key, const DeviceDraft& draft, const db::RowValues* read) {
  const CheckedDevice c = CheckDevice(draft);
  if (!c.refusal.ok()) return c.refusal;
  DeviceSave s;
  s.key = key;
  db::Transaction tx(conn);
  // Both refusals below are kGone and differ only in their message: here the row no longer exists,
  // further down it exists but was not written.
  if (!RowThere(conn, "TJ1", key)) {
    s.status = SaveStatus::kGone;
    s.message = kDeviceGone;
    return s;
  }
  if (!WriteEdited(conn, "TJ1", key, c.columns, read)) {
    s.status = SaveStatus::kGone;
    s.message = db::Dataset::kRowChangedElsewhere;
    return s;
  }
  tx.commit();
  return s;
}

// The caller must pass the row as its list showed it, since a row that differs from it is refused.
bool DeleteDevice(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  db::Transaction tx(conn);
  // The device row first, as listed: an event being written for it waits, and is deleted
  // with the others once written, or finds the device gone.
  if (db::RowDelete(QStringLiteral("TJ1"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
      db::RowDelete::Outcome::kRefused)
    return false;
  // Reached only after the device row is deleted. Sharing its transaction means a failure here
  // cannot leave the device gone and its events behind.
  conn.exec(QStringLiteral("DELETE FROM \"TJ2\" WHERE \"PRIMAR1\" = ?"), {key});
  tx.commit();
  return true;
}

// Refuses in order: no current device, a faulty draft, then a device that has vanished. Only the
// last needs the database.
RepairSave RegisterRepair(db::Connection& conn, qint64 deviceKey, const RepairDraft& draft) {
  RepairSave s;
  if (deviceKey < 0) {
    s.status = SaveStatus::kMissing;
    s.field = RepairField::kDevice;
    return s;
  }
  const CheckedRepair c = CheckRepair(draft);
  if (!c.refusal.ok()) return c.refusal;
  db::Transaction tx(conn);
  // Held until commit, the lock keeps DeleteDevice from removing the device between this check and
  // the insert, which would leave an event that belongs to no device.
  const QVariant code = LockedDevice(conn, deviceKey);
  if (!code.isValid()) {
    s.status = SaveStatus::kGone;
    s.field = RepairField::kDevice;
    s.message = kDeviceGone;
    return s;
  }
  QVariantMap row = c.columns;
  row.insert(QStringLiteral("PRIMAR1"), deviceKey);
  // The code comes from the locked row and not from the window, which may show an older one. It is
  // a copy: a later change of the device's code does not reach events already written.
  row.insert(QStringLiteral("CODSHENASAE"), code.toString());
  s.key = db::InsertRow(conn, QStringLiteral("TJ2"), row, QStringLiteral("PRIMAR")).toLongLong();
  tx.commit();
  return s;
}

// Follows UpdateDevice step by step on TJ2. The device itself is neither read nor locked, because
// the event's link to it does not change.
RepairSave UpdateRepair(db::Connection& conn, qint64 key, const RepairDraft& draft, const db::RowValues* read) {
  const CheckedRepair c = CheckRepair(draft);
  if (!c.refusal.ok()) return c.refusal;
  RepairSave s;
  s.key = key;
  db::Transaction tx(conn);
  if (!RowThere(conn, "TJ2", key)) {
    s.status = SaveStatus::kGone;
    s.message = kRowGone;
    return s;
  }
  if (!WriteEdited(conn, "TJ2", key, c.columns, read)) {
    s.status = SaveStatus::kGone;
    s.message = db::Dataset::kRowChangedElsewhere;
    return s;
  }
  tx.commit();
  return s;
}

// Mirrors the columns of CheckRepair. The amounts come back as stored, bare digits or empty, and
// both forms pass the check when the draft is saved again.
RepairDraft RepairFromRow(const ColumnText& text) {
  RepairDraft d;
  auto t = [&text](const char* c) { return text(QLatin1String(c)); };
  d.failureDate = ShownEquipmentDate(t("TAREKHKHARABI"));
  d.failure = t("SHARHKHARABI");
  d.serviceDate = ShownEquipmentDate(t("TAREKHSERVIS"));
  d.serviceBy = t("MOJRISERVIS");
  d.service = t("SHARHSERVIS");
  d.partsUsed = t("GHATAATMASRAFI");
  d.partsCost = t("GHATAAT");
  d.labourCost = t("DASTMOZD");
  d.nextService = ShownEquipmentDate(t("TAREKHMABADSERVIS"));
  return d;
}

// Nothing else is removed with an event, so unlike DeleteDevice this opens no transaction of its
// own.
bool DeleteRepair(db::Connection& conn, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(QStringLiteral("TJ2"), QStringLiteral("PRIMAR"), key, listed).run(conn) ==
         db::RowDelete::Outcome::kDeleted;
}

// Conditions and their values are gathered together in one object, so the text and the bound
// values in the returned statement belong to each other.
EquipmentStatement SearchDevices(const DeviceSearch& s) {
  db::FilterConditions w;
  // The place and the centre are picked from their lists, never typed: their codes are
  // compared whole, so that centre "1" does not list the devices of centre "10".
  const std::pair<const char*, QString> picked[] = {{"CODMARKAZ", s.centreCode.trimmed()},
                                                    {"CODMAHAL", s.placeCode.trimmed()}};
  // An empty code must be skipped here: compared as equal, it would list only the devices whose
  // code is empty.
  for (const auto& [column, code] : picked)
    if (!code.isEmpty()) w.compare(db::Dialect::quote(QLatin1String(column)), QStringLiteral("="), code);
  // The date is searched by its digits, which match the stored form. As a prefix, "1402" finds the
  // devices installed in that year and "1402/01" becomes "140201", those of its first month.
  const std::pair<const char*, QString> typed[] = {
      {"CODSHENASAE", s.code.trimmed()},
      {"NAMDASTGAH", s.name.trimmed()},
      {"MODELDASTGAH", s.model.trimmed()},
      {"SHOMARHSERIAL", s.serial.trimmed()},
      {"SALRAHANDAZI", DateDigits(s.installed)},
      {"SHOMARHAMVAL", s.asset.trimmed()},
      {"VAZEATFELIDASTGAH", s.state.trimmed()},
  };
  for (const auto& [column, text] : typed) w.prefix(db::Dialect::quote(QLatin1String(column)), text);
  return {QStringLiteral("SELECT * FROM \"TJ1\"") + w.where() + QStringLiteral(" ORDER BY \"PRIMAR\""), w.values()};
}

// Unlike in SearchDevices, an empty code is not skipped: it selects the devices whose stored
// centre code is empty. Trimming matches the way Clean stored the code.
EquipmentStatement DevicesOfCentre(const QString& centreCode) {
  return {QStringLiteral("SELECT * FROM \"TJ1\" WHERE \"CODMARKAZ\" = :c ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":c"), centreCode.trimmed()}}};
}

// The index on (PRIMAR1, PRIMAR) covers both the condition and the order.
EquipmentStatement RepairsOfDevice(qint64 deviceKey) {
  return {QStringLiteral("SELECT * FROM \"TJ2\" WHERE \"PRIMAR1\" = :d ORDER BY \"PRIMAR\""),
          {{QStringLiteral(":d"), deviceKey}}};
}

// Whatever is not kPlaces is taken as the centres, here and in ListNameColumn. A third list would
// need both functions changed, since a table paired with the other list's name column does not
// exist in the database.
QString ListTable(EquipmentList list) {
  return list == EquipmentList::kPlaces ? QStringLiteral("TJ3") : QStringLiteral("TJ4");
}

QString ListNameColumn(EquipmentList list) {
  return list == EquipmentList::kPlaces ? QStringLiteral("MAHALNASB") : QStringLiteral("NAMEDARMANGH");
}

// A table name cannot be a bound value, so it is put into the text; it comes from the two literals
// of ListTable.
EquipmentStatement ListRows(EquipmentList list) {
  return {QStringLiteral("SELECT * FROM \"%1\" ORDER BY \"PRIMAR\"").arg(ListTable(list)), {}};
}

// ListSave::ok() looks only at the message, so each refusal here has to set one.
ListSave SaveListRow(db::Connection& conn, EquipmentList list, qint64 key, const QString& code, const QString& name,
                     const db::RowValues* read) {
  ListSave s;
  // Cleaned before the check, so a code or name made of blanks counts as missing.
  const QString c = Clean(code, 50), n = Clean(name);
  if (c.isEmpty() || n.isEmpty()) {
    s.message = list == EquipmentList::kPlaces ? Sentence("کد و نام محل نصب هر دو لازم است.")
                                               : Sentence("کد و نام مرکز درماني هر دو لازم است.");
    return s;
  }
  const QString table = ListTable(list), column = ListNameColumn(list);
  if (key < 0) {
    s.key = db::InsertRow(conn, table, {{QStringLiteral("COD"), c}, {column, n}}, QStringLiteral("PRIMAR")).toLongLong();
    return s;
  }
  db::RowEdit edit(table, QStringLiteral("PRIMAR"), key, read);
  edit.set(QStringLiteral("COD"), c).set(column, n);
  // With the row as read, a refusal may mean a changed or a removed row, and the message covers
  // both. Without it there was nothing to compare, and the message says the row was deleted.
  if (edit.write(conn) == db::RowEdit::Outcome::kRefused) {
    s.message = read ? db::Dataset::kRowChangedElsewhere : kRowGone;
    return s;
  }
  s.key = key;
  return s;
}

// The table follows from the list, and the key is unique only within that table, so a key read
// from the places must not be passed with kCentres.
bool DeleteListRow(db::Connection& conn, EquipmentList list, qint64 key, const db::RowValues& listed) {
  return db::RowDelete(ListTable(list), QStringLiteral("PRIMAR"), key, listed).run(conn) == db::RowDelete::Outcome::kDeleted;
}

}  // namespace clinic
