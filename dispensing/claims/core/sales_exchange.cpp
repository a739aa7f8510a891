/*
 * Copies the registered prescriptions of a date range from the database into two existing Paradox
 * tables, one for headers and one for lines. SendSalesExchange locates both tables, lets Prepare
 * map source columns to table fields, holds the headers in memory and merges the ordered lines
 * into them while two writers fill .new files beside the originals. Primary indexes are then
 * rebuilt and checked against those files, and Place swaps the whole set in by renaming. The
 * originals are not touched before that last step, so the order of check, write, index and place
 * must be kept.
 */
#include "dispensing/claims/core/sales_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/claims/core/paradox_table.h"

namespace dispensing::claims {

// Positions matter here: SendSalesExchange ties lines to their header through value 0 (NUMFA) and
// reports value 2 (SHOMAR), so a column inserted before these shifts both.
const QStringList& ExchangeHeaderColumns() {
  static const QStringList columns = {
      "NUMFA",  "NUMEOP", "SHOMAR", "NOEFRO", "NUMEBK", "NUMEBB", "NUMBEM", "NUMSAF", "TARIWW", "TARIAT",
      "AKHTEP", "NUNZAM", "NUMEPZ", "NUMEPB", "TAKHAS", "JAMBAH", "SAHMBE", "SAHMSA", "GHABEL", "AKHTEL",
      "HAGHFA", "TARIW1", "TARIA1", "TAKHFI", "JAMTOT", "MAAZAD", "TARIK1", "JAMBEM"};
  return columns;
}

// NUMFA has to stay first, because the merge compares value 0 of a line with value 0 of its
// header.
const QStringList& ExchangeLineColumns() {
  static const QStringList columns = {
      "NUMFA",  "RADEF",  "COD1",   "NAME1",  "NAME3",  "FORM",   "DOZ",    "FORM1",  "DOZ1",   "TARIKH",
      "SAAT",   "NUMEBK", "NUMEBB", "NAMBER", "SALE",   "SALTOT", "SATOTM", "SALE1",  "SALE1T", "GROHKA",
      "ARTICL", "SAHMSA", "SAHMBE", "AKHTEL", "MOSHAB", "NOEFRO", "TARKEB", "TAGHAZ", "TARIK1"};
  return columns;
}

QString ExchangeTablePath(const QString& folder, const QString& fileName) {
  const QDir dir(folder);
  // The folder is listed instead of opening the name directly, so a file stored as a1.db is found
  // for A1.DB on a case-sensitive file system too. The returned path keeps the spelling on disk.
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(fileName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}

namespace {

using paradox::TableInfo;

// A value as the text the tables take: counts without trailing zeros ("2.00" → "2").
QString Text(const QVariant& v) {
  if (v.isNull()) return {};
  if (v.typeId() == QMetaType::Double) {
    // Four decimals are written and then cut back: 2.5 becomes 2.5000 and then 2.5, while 2.0 ends
    // as "2." and loses its point as well. Anything past the fourth decimal is rounded away.
    QString s = QString::number(v.toDouble(), 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
  }
  QString s = v.toString();
  // Decimals that arrive as strings get the same trimming, but only when the whole text is digits,
  // a point and digits. A code such as 100 has no point and keeps its zeros.
  static const QRegularExpression decimal(QStringLiteral("^-?\\d+\\.\\d+$"));
  if (decimal.match(s).hasMatch()) {
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
  }
  return s;
}

// One exchange table with what lies beside it.
struct Target {
  QString name;       // "A1.DB"
  QString path;       // the table in the folder
  QString indexPath;  // its primary index, when keyed or present
  TableInfo info;
  std::vector<int> columnOf;  // source column i → the table's field
  QString newPath, newIndexPath;
};

// The files of a table's secondary indexes (".X01", ".Y01", ".XG0", ".YG0" ...), which
// this program cannot rebuild.
QStringList SecondaryIndexes(const QString& tablePath) {
  const QFileInfo fi(tablePath);
  // Accepts X or Y, an optional G and one or two hexadecimal digits in either case. PX does not
  // match, so the primary index is not mistaken for a secondary one.
  static const QRegularExpression ext(QStringLiteral("^(X|Y)(G?)[0-9A-F]{1,2}$"),
                                      QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  for (const QString& entry : fi.dir().entryList(QDir::Files)) {
    const QFileInfo e(entry);
    // The base name has to match as well, so that an index of some other table in the folder does
    // not block this one.
    if (e.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0 &&
        ext.match(e.suffix()).hasMatch())
      found << entry;
  }
  return found;
}

// Returns an empty path when no index file is there; Prepare then decides from the key fields
// whether one has to be created.
QString PrimaryIndexBeside(const QString& tablePath) {
  const QFileInfo fi(tablePath);
  for (const QString& entry : fi.dir().entryList(QDir::Files)) {
    const QFileInfo e(entry);
    if (e.completeBaseName().compare(fi.completeBaseName(), Qt::CaseInsensitive) == 0 &&
        e.suffix().compare(QLatin1String("PX"), Qt::CaseInsensitive) == 0)
      return fi.dir().filePath(entry);
  }
  return {};
}

// Appends to each reason the sentence that nothing was sent, so use it only where the old tables
// are still, or again, in place.
SalesExchangeOutcome Refused(const QString& why) {
  SalesExchangeOutcome o;
  o.status = SalesExchangeOutcome::Status::kRefused;
  o.message = why + QStringLiteral(" چيزي ارسال نشد.");
  return o;
}

// Checks one table; the reason it cannot take the send, or empty.
QString Prepare(Target& t, const QStringList& columns) {
  QString error;
  const auto info = paradox::ReadInfo(t.path, &error);
  if (!info) return error;
  t.info = *info;
  // Each source column needs a field in the table, and the field positions are stored in source
  // order. Fields the source does not know are allowed.
  for (const QString& c : columns) {
    const int i = t.info.indexOf(c);
    if (i < 0) return QStringLiteral("جدول %1 ستون %2 را ندارد.").arg(t.name, c);
    t.columnOf.push_back(i);
  }
  const QStringList secondary = SecondaryIndexes(t.path);
  if (!secondary.isEmpty())
    return QStringLiteral("کنار جدول %1 فهرست %2 هست که اين برنامه نمي تواند از نو بسازد.")
        .arg(t.name, secondary.join(QStringLiteral("، ")));
  t.indexPath = PrimaryIndexBeside(t.path);
  // An index file beside a table without key fields is refused, whereas a keyed table that lacks
  // its index file gets a path for a new one.
  if (!t.indexPath.isEmpty() && t.info.primaryKeyFields <= 0)
    return QStringLiteral("کنار جدول %1 فهرست %2 هست ولي جدول کليد ندارد.")
        .arg(t.name, QFileInfo(t.indexPath).fileName());
  if (t.info.primaryKeyFields > 0 && t.indexPath.isEmpty())
    t.indexPath = QFileInfo(t.path).dir().filePath(QFileInfo(t.path).completeBaseName() + QStringLiteral(".PX"));
  // The suffix follows the full name, as in A1.DB.new, which keeps the working file in the same
  // folder so that it can later be renamed into place.
  t.newPath = t.path + QStringLiteral(".new");
  if (!t.indexPath.isEmpty()) t.newIndexPath = t.indexPath + QStringLiteral(".new");
  return {};
}

// Drops the finished files of a send that does not go through.
void DropNewFiles(const std::vector<Target>& targets) {
  for (const Target& t : targets) {
    // Removing a file that does not exist just returns false, so this may run before all the files
    // have been created.
    QFile::remove(t.newPath);
    if (!t.newIndexPath.isEmpty()) QFile::remove(t.newIndexPath);
  }
}

bool Rename(const QString& from, const QString& to) {
  std::error_code ec;
  // The overload with an error code reports a failed rename as a result; an exception here would
  // skip the undo in Place.
  std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
  return !ec;
}

// Puts the finished files in place: the old ones are moved aside first and come back when
// any step fails, so the folder holds either the old set or the new one.
QString Place(std::vector<Target>& targets, const SalesExchangeHooks& hooks) {
  std::vector<std::pair<QString, QString>> moves;  // new → final
  for (const Target& t : targets) {
    moves.emplace_back(t.newPath, t.path);
    if (!t.newIndexPath.isEmpty()) moves.emplace_back(t.newIndexPath, t.indexPath);
  }
  std::vector<std::pair<QString, QString>> asideDone;  // final → aside
  std::vector<QString> placed;
  // The order matters: new files already in place go first to free their names, then the old ones
  // come back, then the remaining .new files are dropped. Only steps recorded in placed and
  // asideDone are reversed, so it serves a failure in either loop.
  const auto undo = [&] {
    for (const QString& p : placed) QFile::remove(p);
    for (auto it = asideDone.rbegin(); it != asideDone.rend(); ++it) Rename(it->second, it->first);
    for (const auto& m : moves) QFile::remove(m.first);
  };
  for (const auto& m : moves) {
    // A final path without a file, such as a newly created index, has nothing to set aside.
    if (!QFile::exists(m.second)) continue;
    const QString aside = m.second + QStringLiteral(".old");
    QFile::remove(aside);
    if (!Rename(m.second, aside)) {
      undo();
      return QStringLiteral("فايل %1 کنار گذاشته نشد.").arg(QFileInfo(m.second).fileName());
    }
    asideDone.emplace_back(m.second, aside);
  }
  // Starts once all the old files are aside, so undo can restore the complete set whichever file
  // fails here.
  for (const auto& m : moves) {
    if ((hooks.beforePlacing && !hooks.beforePlacing(m.second)) || !Rename(m.first, m.second)) {
      undo();
      return QStringLiteral("فايل %1 جايگزين نشد؛ فايلهاي قبلي برگردانده شدند.").arg(QFileInfo(m.second).fileName());
    }
    placed.push_back(m.second);
  }
  // The old copies are needed by undo until the last new file is in place, so they are deleted
  // last.
  for (const auto& a : asideDone) QFile::remove(a.second);
  return {};
}

}  // namespace

SalesExchangeOutcome SendSalesExchange(db::Connection& conn, const QString& folder, const QString& from,
                                       const QString& to, const SalesExchangeHooks& hooks) {
  std::vector<Target> targets(2);
  targets[0].name = QString::fromLatin1(kExchangeHeaderTable);
  targets[1].name = QString::fromLatin1(kExchangeLineTable);
  QStringList missing;
  // Both tables are looked up before refusing, so that one message names all that are missing.
  for (Target& t : targets) {
    t.path = ExchangeTablePath(folder, t.name);
    if (t.path.isEmpty()) missing << t.name;
  }
  if (!missing.isEmpty())
    return Refused(QStringLiteral("جدول %1 در پوشه %2 نيست.")
                       .arg(missing.join(QStringLiteral(" و ")), QDir::toNativeSeparators(folder)));
  for (int i = 0; i < 2; ++i) {
    const QString why = Prepare(targets[size_t(i)], i == 0 ? ExchangeHeaderColumns() : ExchangeLineColumns());
    if (!why.isEmpty()) return Refused(why);
  }

  // The period's prescriptions, then all their lines in one pass in the same order.
  const QStringList& hc = ExchangeHeaderColumns();
  const QStringList& lc = ExchangeLineColumns();
  const auto quoted = [](const QStringList& cols, const QString& alias) {
    QStringList q;
    for (const QString& c : cols) q << QStringLiteral("%1\"%2\"").arg(alias, c);
    return q.join(QStringLiteral(", "));
  };
  std::vector<QStringList> headers;
  {
    db::Query q(conn, QStringLiteral("SELECT %1 FROM \"C2\" WHERE \"TARIWW\" >= ? AND \"TARIWW\" <= ? "
                                     "ORDER BY \"TARIWW\", \"SHOMAR\", \"NUMFA\"")
                          .arg(quoted(hc, QString())));
    q.add(from).add(to).exec();
    while (q.next()) {
      QStringList row;
      row.reserve(hc.size());
      for (int i = 0; i < hc.size(); ++i) row << Text(q.value(i));
      headers.push_back(std::move(row));
    }
  }
  // The empty period ends before any writer exists; going on would replace the reception's tables
  // with empty ones.
  if (headers.empty()) {
    SalesExchangeOutcome o;
    o.status = SalesExchangeOutcome::Status::kEmptyPeriod;
    o.message = QStringLiteral("در اين دوره نسخه اي ثبت نشده است؛ جدولهاي %1 و %2 دست نخوردند.")
                    .arg(targets[0].name, targets[1].name);
    return o;
  }

  SalesExchangeOutcome o;
  {
    // The writers live in this block so that they are gone before the index step reads their files
    // and Place renames them.
    paradox::Writer headerWriter(targets[0].newPath, targets[0].info);
    paradox::Writer lineWriter(targets[1].newPath, targets[1].info);
    for (const paradox::Writer* w : {&headerWriter, &lineWriter})
      if (!w->ok()) return Refused(w->error());
    const auto row = [](const Target& t, const QStringList& values) {
      QStringList out(t.info.fields.size());
      // Values go by field position: if NUMFA is the sixth field of the table, columnOf[0] is 5
      // and values[0] lands in out[5]. Fields without a source column stay empty.
      for (size_t i = 0; i < t.columnOf.size(); ++i) out[t.columnOf[i]] = values[int(i)];
      return out;
    };
    // The order repeats that of the header query and adds RADEF, which is what permits a single
    // forward pass. Changing one ORDER BY without the other would leave lines unmatched.
    db::Query q(conn, QStringLiteral("SELECT %1 FROM \"C22\" l JOIN \"C2\" h ON h.\"NUMFA\" = l.\"NUMFA\" "
                                     "WHERE h.\"TARIWW\" >= ? AND h.\"TARIWW\" <= ? "
                                     "ORDER BY h.\"TARIWW\", h.\"SHOMAR\", h.\"NUMFA\", l.\"RADEF\"")
                          .arg(quoted(lc, QStringLiteral("l."))));
    q.add(from).add(to).exec();
    // Tells whether q stands on a line not yet written. A header without lines leaves it standing,
    // for example on a line of prescription 8 while 7 is written, until its own header comes.
    bool haveLine = q.next();
    for (const QStringList& h : headers) {
      if (!headerWriter.append(row(targets[0], h))) return Refused(headerWriter.error());
      o.numbers << h[2];
      // The lines of this prescription come next in the joined result.
      while (haveLine && Text(q.value(0)) == h[0]) {
        QStringList line;
        line.reserve(lc.size());
        for (int i = 0; i < lc.size(); ++i) line << Text(q.value(i));
        if (!lineWriter.append(row(targets[1], line))) return Refused(lineWriter.error());
        haveLine = q.next();
      }
      if (hooks.progress) hooks.progress(headerWriter.written(), lineWriter.written());
    }
    if (!headerWriter.finish()) return Refused(headerWriter.error());
    if (!lineWriter.finish()) {
      // The header file is already complete at this point, so a failure of the line file has to
      // remove it too.
      DropNewFiles(targets);
      return Refused(lineWriter.error());
    }
    o.prescriptions = headerWriter.written();
    o.lines = lineWriter.written();
  }
  for (Target& t : targets) {
    // An empty path here means that the table has neither key fields nor an index file.
    if (t.newIndexPath.isEmpty()) continue;
    QString error;
    // The index is read back against its table before it may replace the old one.
    if (!paradox::WritePrimaryIndex(t.newPath, t.newIndexPath, &error) ||
        !paradox::PrimaryIndexMatches(t.newPath, t.newIndexPath, &error)) {
      DropNewFiles(targets);
      return Refused(QStringLiteral("فهرست جدول %1 از نو ساخته نشد: %2").arg(t.name, error));
    }
  }
  const QString placing = Place(targets, hooks);
  if (!placing.isEmpty()) return Refused(placing);
  o.status = SalesExchangeOutcome::Status::kSent;
  o.message = QStringLiteral("%1 نسخه با %2 رديف دارو به جدولهاي پذيرش فرستاده شد.").arg(o.prescriptions).arg(o.lines);
  return o;
}

QStringList ExchangeHeaderNumbers(const QString& folder, QString* error) {
  const QString path = ExchangeTablePath(folder, QString::fromLatin1(kExchangeHeaderTable));
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("جدول %1 در پوشه %2 نيست.").arg(QLatin1String(kExchangeHeaderTable), folder);
    return {};
  }
  const auto info = paradox::ReadInfo(path, error);
  if (!info) return {};
  const int shomar = info->indexOf(QStringLiteral("SHOMAR"));
  const auto rows = paradox::ReadRows(path, error);
  if (!rows) return {};
  QStringList out;
  // A table without the SHOMAR column still gives one entry for each row, each of them empty, so
  // the list length matches the table.
  for (const QStringList& r : *rows) out << (shomar >= 0 ? r.value(shomar) : QString());
  return out;
}

}  // namespace dispensing::claims
