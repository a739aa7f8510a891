/*
 * Reads, writes and indexes Paradox table files through pxlib, moving values between Unicode texts
 * and fixed-width binary records. ReadInfo supplies the field lengths and code page by which
 * ReadRows cuts and decodes each record. In the other direction Writer::append checks and encodes
 * one record into memory, and Writer::finish sorts keyed records, has pxlib build the file in a
 * buffer and saves it in one write. An error kept in the writer makes later append and finish
 * calls fail. The index functions open table files from disk, so a table being written must be
 * finished before they are called.
 */
#include "dispensing/claims/core/paradox_table.h"
#include "platform/log_file.h"

#include <iconv.h>
// pxlib's header has no C++ linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

namespace dispensing::claims::paradox {

namespace {

// pxlib reports through a handler; the last message is kept for the caller.
void KeepMessage(pxdoc_t*, int, const char* msg, void* data) {
  // data points at the message of the Doc that set this handler. A newer message replaces the
  // older one, so it has to be used before further pxlib calls on that document.
  if (data && msg) *static_cast<QString*>(data) = QString::fromLocal8Bit(msg).trimmed();
}

// Owns one pxlib document and the text its error handler writes into. pxlib holds the address of
// message, so a Doc has to stay where it was built; that is one reason copying is deleted, the
// other being that two owners would free px twice.
struct Doc {
  pxdoc_t* px = nullptr;
  QString message;
  // Set by the caller after a successful open or create, and cleared when the caller closes the
  // document itself; the destructor closes only while it is true.
  bool open = false;
  Doc() {
    px = PX_new();
    if (px) {
      px->errorhandler = KeepMessage;
      px->errorhandler_user_data = &message;
    }
  }
  ~Doc() {
    if (!px) return;
    if (open) PX_close(px);
    PX_delete(px);
  }
  Doc(const Doc&) = delete;
  Doc& operator=(const Doc&) = delete;
};

// A file held in memory for pxlib, which seeks and tells around every record it puts: the
// C library's streams cost most of the time of a large file.
struct MemoryFile {
  char* data = nullptr;
  // Fixed for the life of the buffer: nothing here grows it.
  size_t capacity = 0;
  size_t pos = 0;
  size_t end = 0;  // bytes written so far: the file's size
};

size_t MemoryRead(pxdoc_t*, pxstream_t* s, size_t n, void* buffer) {
  auto* m = static_cast<MemoryFile*>(s->s.stream);
  // Near the end the count is cut short: with end at 100 and pos at 90, a request for 20 bytes
  // gives 10. At or past the end it gives 0.
  const size_t take = m->pos >= m->end ? 0 : std::min(n, m->end - m->pos);
  std::memcpy(buffer, m->data + m->pos, take);
  m->pos += take;
  return take;
}

size_t MemoryWrite(pxdoc_t*, pxstream_t* s, size_t n, void* buffer) {
  auto* m = static_cast<MemoryFile*>(s->s.stream);
  // The first test keeps the unsigned subtraction from wrapping around. A block that does not fit
  // is not written in part: the result is 0 and pos stays where it was.
  if (m->pos > m->capacity || n > m->capacity - m->pos) return 0;
  std::memcpy(m->data + m->pos, buffer, n);
  m->pos += n;
  m->end = std::max(m->end, m->pos);
  return n;
}

int MemorySeek(pxdoc_t*, pxstream_t* s, long offset, int whence) {
  auto* m = static_cast<MemoryFile*>(s->s.stream);
  const long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? long(m->pos) : long(m->end);
  // The target may lie past end as long as it is within the capacity; end itself moves only when
  // something is written there. A refused seek leaves pos unchanged.
  if (base + offset < 0 || size_t(base + offset) > m->capacity) return -1;
  m->pos = size_t(base + offset);
  return 0;
}

long MemoryTell(pxdoc_t*, pxstream_t* s) { return long(static_cast<MemoryFile*>(s->s.stream)->pos); }

QString Described(const QString& what, const QString& detail) {
  return detail.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, detail);
}

// Recoding between Unicode and a DOS code page with the C library's iconv.
class Recoder {
 public:
  Recoder(const char* to, const char* from) { cd_ = iconv_open(to, from); }
  ~Recoder() {
    if (ok()) iconv_close(cd_);
  }
  Recoder(const Recoder&) = delete;
  Recoder& operator=(const Recoder&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  std::optional<QByteArray> run(const QByteArray& in) {
    // Resets the conversion state, so that a text that failed halfway cannot affect the next one
    // run through the same descriptor.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Four bytes out for each byte in, plus eight spare: a text of 10 bytes gets room for 48.
    QByteArray out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    // Any conversion error gives up the whole text, so a caller never receives a part of it.
    if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return std::nullopt;
    // A call without input writes out what a stateful encoding still has to add at the end.
    if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == size_t(-1)) return std::nullopt;
    out.truncate(int(out.size() - int(dstLeft)));
    return out;
  }

 private:
  iconv_t cd_;
};

QByteArray CodePageName(int codePage) { return "CP" + QByteArray::number(codePage); }

// The Persian letters the Arabic code pages lack are written as their Arabic twins, as
// Persian Windows does for these tables.
QString ArabicTwins(QString s) {
  s.replace(QChar(0x06CC), QChar(0x064A));  // Persian yeh
  s.replace(QChar(0x06A9), QChar(0x0643));  // keheh
  s.replace(QChar(0x06C0), QChar(0x0647));  // heh with yeh above
  return s;
}

std::optional<QByteArray> Encode(Recoder& r, const QString& text) {
  // The text is tried unchanged first, so a code page that has the Persian letters keeps them.
  // Only on failure are the twins used, and then for all three letters throughout the text, even
  // one the code page could hold.
  if (auto b = r.run(text.toUtf8())) return b;
  return r.run(ArabicTwins(text).toUtf8());
}

QString TypeName(char type) {
  switch (type) {
    case kAlpha: return QStringLiteral("متن");
    case kShort: case kLong: case kAutoInc: return QStringLiteral("عدد صحيح");
    case kNumber: case kCurrency: return QStringLiteral("عدد");
    default: return QStringLiteral("نوع %1").arg(int(static_cast<unsigned char>(type)));
  }
}

// Date and logical fields have no encoder in this module. They may still stand in a table: append
// refuses a value for them but accepts an empty text.
bool Writable(char type) {
  return type == kAlpha || type == kShort || type == kLong || type == kAutoInc || type == kNumber || type == kCurrency;
}

}  // namespace

int TableInfo::indexOf(const QString& name) const {
  for (int i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

std::optional<TableInfo> ReadInfo(const QString& path, QString* error) {
  if (!QFile::exists(path)) {
    if (error) *error = QStringLiteral("فايل %1 نيست.").arg(path);
    return std::nullopt;
  }
  Doc doc;
  if (!doc.px || PX_open_file(doc.px, QFile::encodeName(path).constData()) < 0) {
    if (error) *error = Described(QStringLiteral("%1 جدول پارادوکس خوانا نيست").arg(path), doc.message);
    return std::nullopt;
  }
  doc.open = true;
  // Everything wanted is copied out of pxlib's structures, because the document is freed on
  // return.
  const pxhead_t* h = doc.px->px_head;
  TableInfo info;
  info.codePage = h->px_doscodepage;
  info.primaryKeyFields = h->px_primarykeyfields;
  info.tableName = QString::fromLocal8Bit(h->px_tablename ? h->px_tablename : "");
  info.records = PX_get_num_records(doc.px);
  const int n = PX_get_num_fields(doc.px);
  for (int i = 0; i < n; ++i) {
    const pxfield_t* f = PX_get_field(doc.px, i);
    info.fields.append({QString::fromLatin1(f->px_fname), f->px_ftype, f->px_flen, f->px_fdc});
  }
  return info;
}

std::optional<QList<QStringList>> ReadRows(const QString& path, QString* error) {
  // ReadInfo uses and closes a document of its own, so the table is opened a second time below.
  const auto info = ReadInfo(path, error);
  if (!info) return std::nullopt;
  Doc doc;
  if (!doc.px || PX_open_file(doc.px, QFile::encodeName(path).constData()) < 0) {
    if (error) *error = Described(path, doc.message);
    return std::nullopt;
  }
  doc.open = true;
  Recoder toUnicode("UTF-8", CodePageName(info->codePage).constData());
  QByteArray record(PX_get_recordsize(doc.px), '\0');
  QList<QStringList> rows;
  for (int r = 0; r < info->records; ++r) {
    if (PX_get_record(doc.px, r, record.data()) == nullptr) {
      if (error) *error = Described(QStringLiteral("رديف %1 خوانده نشد").arg(r + 1), doc.message);
      return std::nullopt;
    }
    QStringList row;
    // Fields lie back to back in the record: lengths of 10, 2 and 8 start at 0, 10 and 12. The
    // offset moves on even for a type that is not decoded, whose text stays empty.
    int offset = 0;
    for (const Field& f : info->fields) {
      char* p = record.data() + offset;
      QString text;
      switch (f.type) {
        case kAlpha: {
          // A short text is padded with zero bytes, but one that fills its field has no
          // terminator, so the search for the end must stop at the field length.
          const QByteArray raw(p, int(strnlen(p, size_t(f.length))));
          if (!raw.isEmpty()) {
            // An unknown code page or undecodable bytes do not stop the reading: that text is
            // taken as Latin-1, one character per byte.
            const auto u = toUnicode.ok() ? toUnicode.run(raw) : std::nullopt;
            text = u ? QString::fromUtf8(*u) : QString::fromLatin1(raw);
          }
          break;
        }
        case kShort: {
          short v = 0;
          // Only a positive result means that a value was there; otherwise the text stays empty.
          // The other number types follow the same rule.
          if (PX_get_data_short(doc.px, p, f.length, &v) > 0) text = QString::number(v);
          break;
        }
        case kLong: case kAutoInc: {
          long v = 0;
          if (PX_get_data_long(doc.px, p, f.length, &v) > 0) text = QString::number(v);
          break;
        }
        case kNumber: case kCurrency: {
          double v = 0;
          // Fifteen significant digits hide the binary rounding of a double: 0.1 comes out as 0.1
          // and not with a tail of stray digits.
          if (PX_get_data_double(doc.px, p, f.length, &v) > 0) text = QString::number(v, 'g', 15);
          break;
        }
        default: break;
      }
      row << text;
      offset += f.length;
    }
    rows.append(row);
  }
  return rows;
}

// ---- Writer
//
// pxlib reads and seeks its file many times for every record it puts, which on a disk
// file costs some milliseconds a record.  The records are therefore kept, and the file is
// built in memory once their number is known, then written out in one piece.

struct Writer::Impl {
  Doc scratch;  // for pxlib's value encoders; never opened
  TableInfo info;
  std::unique_ptr<Recoder> encoder;
  int recordSize = 0;
  // A keyed table must hold its records in key order: they are sorted at the end.
  using KeyPart = std::variant<double, QByteArray>;
  // One encoded record beside its key. The key keeps plain numbers and encoded text bytes, so
  // sorting does not depend on how pxlib lays out numbers; without a primary key it stays empty.
  struct Pending {
    std::vector<KeyPart> key;
    QByteArray record;
  };
  std::vector<Pending> pending;
};

Writer::Writer(const QString& path, const TableInfo& info) : d_(std::make_unique<Impl>()), path_(path) {
  d_->info = info;
  // An older file at this path goes at once, even when the setup below fails.
  QFile::remove(path);
  if (!d_->scratch.px) {
    error_ = QStringLiteral("کتابخانه جدولهاي پارادوکس آماده نشد.");
    return;
  }
  d_->encoder = std::make_unique<Recoder>(CodePageName(info.codePage).constData(), "UTF-8");
  if (!d_->encoder->ok()) {
    error_ = QStringLiteral("صفحه کد %1 جدول شناخته نيست.").arg(info.codePage);
    return;
  }
  // The sum must equal the layout append uses, since each record is allocated with this size and
  // filled field by field.
  for (const Field& f : info.fields) d_->recordSize += f.length;
}

Writer::~Writer() {
  if (!finished_) QFile::remove(path_);
}

bool Writer::append(const QStringList& values) {
  if (!ok()) return false;
  pxdoc_t* px = d_->scratch.px;
  // Zero bytes stand for null in a Paradox record, so an empty value needs no writing at all.
  QByteArray record(d_->recordSize, '\0');
  std::vector<Impl::KeyPart> key;
  int offset = 0;
  for (int i = 0; i < d_->info.fields.size(); ++i) {
    const Field& f = d_->info.fields[i];
    char* p = record.data() + offset;
    // Moved on before any continue, so that a skipped empty field still takes up its place.
    offset += f.length;
    const QString text = i < values.size() ? values[i].trimmed() : QString();
    const bool keyField = i < d_->info.primaryKeyFields;
    if (text.isEmpty()) {
      // Each key field adds exactly one part, even when empty; otherwise later parts would be
      // compared with the wrong field of another record.
      if (keyField) key.emplace_back(QByteArray());
      continue;
    }
    // Setting error_ makes ok() false, so one refused value ends the writer's work: the record is
    // not kept, and finish will not write the file.
    const auto refuse = [&](const QString& why) {
      error_ = QStringLiteral("مقدار \"%1\" در ستون %2 جدول %3 جا نمي گيرد: %4")
                   .arg(text, f.name, d_->info.tableName.isEmpty() ? path_ : d_->info.tableName, why);
      return false;
    };
    if (!Writable(f.type)) return refuse(QStringLiteral("ستون از %1 است.").arg(TypeName(f.type)));
    bool good = true;
    switch (f.type) {
      case kAlpha: {
        const auto bytes = Encode(*d_->encoder, text);
        if (!bytes) return refuse(QStringLiteral("حرفي دارد که صفحه کد %1 ندارد.").arg(d_->info.codePage));
        // Measured after recoding, because the field length counts bytes of the code page and not
        // Unicode characters.
        if (bytes->size() > f.length) return refuse(QStringLiteral("بلندتر از %1 حرف است.").arg(f.length));
        std::memcpy(p, bytes->constData(), size_t(bytes->size()));
        if (keyField) key.emplace_back(*bytes);
        break;
      }
      case kShort: {
        const int v = text.toInt(&good);
        // The text is parsed as an int first so that the range can be tested: 40000 parses, but is
        // refused for being above 32767.
        if (!good || v < std::numeric_limits<short>::min() || v > std::numeric_limits<short>::max())
          return refuse(TypeName(f.type) + QStringLiteral(" کوچک مي خواهد."));
        PX_put_data_short(px, p, f.length, short(v));
        if (keyField) key.emplace_back(double(v));
        break;
      }
      case kLong: case kAutoInc: {
        // Parsed with 64 bits and then held to the 32-bit range, so 3000000000 is refused instead
        // of wrapping to a negative number.
        const qlonglong v = text.toLongLong(&good);
        if (!good || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
          return refuse(TypeName(f.type) + QStringLiteral(" مي خواهد."));
        PX_put_data_long(px, p, f.length, int(v));
        if (keyField) key.emplace_back(double(v));
        break;
      }
      default: {
        // Only number and currency fields get here, as Writable has turned the other types away.
        // The conversion uses the C locale: 12.5 is accepted, 12,5 is not.
        const double v = text.toDouble(&good);
        if (!good) return refuse(TypeName(f.type) + QStringLiteral(" مي خواهد."));
        PX_put_data_double(px, p, f.length, v);
        if (keyField) key.emplace_back(v);
        break;
      }
    }
  }
  d_->pending.push_back({std::move(key), std::move(record)});
  ++written_;
  return true;
}

// To be called once, after the last append, because the kept records are dropped here. The
// destination file is opened only when the whole image stands in memory, so a failure before that
// leaves nothing on disk.
bool Writer::finish() {
  if (!ok()) return false;
  if (d_->info.primaryKeyFields > 0) {
    // Keys compare part by part from the first field: (1, 9) comes before (2, 1). Texts compare by
    // their encoded bytes, not by any language's alphabet.
    std::stable_sort(d_->pending.begin(), d_->pending.end(),
                     [](const Impl::Pending& a, const Impl::Pending& b) { return a.key < b.key; });
    // After sorting, equal keys are neighbours, so one pass finds every duplicate.
    for (size_t i = 1; i < d_->pending.size(); ++i) {
      if (d_->pending[i].key == d_->pending[i - 1].key) {
        error_ = QStringLiteral("دو رديف کليد يکسان دارند و جدول %1 کليددار است.").arg(d_->info.tableName);
        return false;
      }
    }
  }
  // Room for the file: a block holds at least half its size in records, plus the header
  // and two spare blocks of the largest size.
  const size_t room = 2 * d_->pending.size() * size_t(d_->recordSize) + 256 * 1024;
  QByteArray buffer(qsizetype(room), '\0');
  // PX_create_fp wants a C stream, so one is laid over the buffer just long enough for pxlib to
  // create the file.
  FILE* fp = fmemopen(buffer.data(), room, "w+");
  if (!fp) {
    error_ = QStringLiteral("حافظه براي فايل %1 کافي نيست.").arg(path_);
    return false;
  }
  // Points into buffer, which is therefore declared outside the block below and must not be
  // resized while the document is in use.
  MemoryFile memory{buffer.data(), room, 0, 0};
  size_t size = 0;
  {
    Doc doc;
    pxdoc_t* px = doc.px;
    const int n = int(d_->info.fields.size());
    // The field array and its names come from pxlib's own allocator because the document takes
    // them over and frees them.
    auto* fields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(n), "fields"));
    for (int i = 0; i < n; ++i) {
      const QByteArray name = d_->info.fields[i].name.toLatin1();
      fields[i].px_fname = static_cast<char*>(px->malloc(px, size_t(name.size()) + 1, "field name"));
      std::memcpy(fields[i].px_fname, name.constData(), size_t(name.size()) + 1);
      fields[i].px_ftype = d_->info.fields[i].type;
      fields[i].px_flen = d_->info.fields[i].length;
      fields[i].px_fdc = d_->info.fields[i].decimals;
    }
    const int type = d_->info.primaryKeyFields > 0 ? pxfFileTypIndexDB : pxfFileTypNonIndexDB;
    if (PX_create_fp(px, fields, n, fp, type) < 0) {
      fclose(fp);
      error_ = Described(QStringLiteral("فايل %1 ساخته نشد").arg(path_), doc.message);
      return false;
    }
    doc.open = true;
    // From here the file lives in memory: what pxlib wrote so far is in the buffer.
    fflush(fp);
    // The stream's position after the flush is the number of bytes pxlib has put down, and writing
    // goes on from there. Closing the stream leaves the buffer itself in place.
    memory.pos = memory.end = size_t(ftell(fp));
    fclose(fp);
    fp = nullptr;
    pxstream_t* stream = px->px_stream;
    stream->s.stream = &memory;
    // The callbacks are replaced on the stream and on the document alike, so that no path in pxlib
    // still treats the MemoryFile as a C stream.
    stream->read = px->read = MemoryRead;
    stream->write = px->write = MemoryWrite;
    stream->seek = px->seek = MemorySeek;
    stream->tell = px->tell = MemoryTell;
    // There is no C stream left to close: fp is closed already, and the pointer now leads to a
    // local object.
    stream->close = px_false;
    if (d_->info.primaryKeyFields > 0) PX_set_value(px, "numprimkeys", float(d_->info.primaryKeyFields));
    if (d_->info.codePage > 0) PX_set_value(px, "codepage", float(d_->info.codePage));
    // Without a name from the model table, the header gets the file's own name.
    const QString name = d_->info.tableName.isEmpty() ? QFileInfo(path_).fileName() : d_->info.tableName;
    PX_set_parameter(px, "tablename", name.toLocal8Bit().constData());
    PX_set_parameter(px, "warning", "false");
    int pos = 0;
    for (Impl::Pending& row : d_->pending) {
      if (PX_put_recordn(px, row.record.data(), pos++) < 0) {
        error_ = Described(QStringLiteral("رديف در %1 نوشته نشد").arg(path_), doc.message);
        // Cleared so that the destructor does not close the document a second time.
        doc.open = false;
        PX_close(px);
        return false;
      }
    }
    PX_close(px);
    doc.open = false;
    // Taken after PX_close, so that anything pxlib writes while closing is counted.
    size = memory.end;
  }
  d_->pending.clear();
  if (size > room) {
    error_ = QStringLiteral("فايل %1 در حافظه جا نشد.").arg(path_);
    return false;
  }
  QFile out(path_);
  // Only the bytes in use are written, not the whole buffer. A short write or a failed flush
  // counts as failure, and the partial file is removed.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(buffer.constData(), qint64(size)) != qint64(size) ||
      !out.flush()) {
    error_ = platform::LoggedBehind(QStringLiteral("فايل %1 نوشته نشد.").arg(path_), out.errorString());
    out.close();
    QFile::remove(path_);
    return false;
  }
  out.close();
  // From here on the destructor leaves the file alone.
  finished_ = true;
  return true;
}

// The table is only read; its header tells how many leading fields make the key, and a table
// without a key is refused before an existing index is removed. The index starts as an empty file
// with those fields, and pxlib then fills it from the table's blocks.
bool WritePrimaryIndex(const QString& dbPath, const QString& indexPath, QString* error) {
  Doc table;
  if (!table.px || PX_open_file(table.px, QFile::encodeName(dbPath).constData()) < 0) {
    if (error) *error = Described(dbPath, table.message);
    return false;
  }
  table.open = true;
  const int keys = table.px->px_head->px_primarykeyfields;
  if (keys <= 0) {
    if (error) *error = QStringLiteral("جدول %1 کليد ندارد.").arg(dbPath);
    return false;
  }
  QFile::remove(indexPath);
  Doc index;
  pxdoc_t* px = index.px;
  // The index names the key fields; pxlib adds the block number, the records in the
  // block and a spare short to each of its records.
  const int n = keys;
  // As in Writer::finish, the definitions must come from the allocator of the document that takes
  // them over, here the index and not the table.
  auto* fields = static_cast<pxfield_t*>(px->malloc(px, sizeof(pxfield_t) * size_t(n), "index fields"));
  for (int i = 0; i < n; ++i) {
    const pxfield_t* k = PX_get_field(table.px, i);
    const QByteArray name(k->px_fname);
    fields[i].px_fname = static_cast<char*>(px->malloc(px, size_t(name.size()) + 1, "index field name"));
    std::memcpy(fields[i].px_fname, name.constData(), size_t(name.size()) + 1);
    fields[i].px_ftype = k->px_ftype;
    fields[i].px_flen = k->px_flen;
    fields[i].px_fdc = k->px_fdc;
  }
  if (PX_create_file(px, fields, n, QFile::encodeName(indexPath).constData(), pxfFileTypPrimIndex) < 0) {
    if (error) *error = Described(QStringLiteral("فايل %1 ساخته نشد").arg(indexPath), index.message);
    QFile::remove(indexPath);
    return false;
  }
  index.open = true;
  PX_set_value(px, "numprimkeys", float(keys));
  // pxlib makes every new file a table; this one is the index.
  px->px_head->px_filetype = pxfFileTypPrimIndex;
  if (PX_write_primary_index(table.px, px) < 0) {
    if (error) *error = Described(QStringLiteral("فهرست %1 ساخته نشد").arg(indexPath), index.message);
    // Closed before the removal, so that the half-made file is no longer in use when it is
    // deleted.
    PX_close(px);
    index.open = false;
    QFile::remove(indexPath);
    return false;
  }
  PX_close(px);
  index.open = false;
  return true;
}

// Opens both files and lets pxlib judge: reading the index shows whether it can be parsed, and
// attaching it to the table whether the two agree. Neither file is rebuilt here.
bool PrimaryIndexMatches(const QString& dbPath, const QString& indexPath, QString* error) {
  Doc table, index;
  if (!table.px || PX_open_file(table.px, QFile::encodeName(dbPath).constData()) < 0) {
    if (error) *error = Described(dbPath, table.message);
    return false;
  }
  table.open = true;
  if (!index.px || PX_open_file(index.px, QFile::encodeName(indexPath).constData()) < 0) {
    if (error) *error = Described(indexPath, index.message);
    return false;
  }
  index.open = true;
  if (PX_read_primary_index(index.px) < 0 || PX_add_primary_index(table.px, index.px) < 0) {
    // Either document may have reported the failure, so the table's message is used when the index
    // has none.
    if (error) *error = Described(indexPath, index.message.isEmpty() ? table.message : index.message);
    return false;
  }
  // The table now owns the index document.
  index.open = false;
  // With px null the index's destructor does nothing; otherwise the document would be freed twice,
  // once here and once with the table.
  index.px = nullptr;
  return true;
}

// A Writer finished without any append: the file gets its header and no records. The header name
// is the part of the path after the last slash, so data/T.DB is stored as T.DB.
bool CreateTable(const QString& path, const QList<Field>& fields, int codePage, int primaryKeyFields, QString* error) {
  TableInfo info;
  info.fields = fields;
  info.codePage = codePage;
  info.primaryKeyFields = primaryKeyFields;
  info.tableName = path.section(QLatin1Char('/'), -1);
  Writer w(path, info);
  if (!w.finish()) {
    if (error) *error = w.error();
    return false;
  }
  return true;
}

}  // namespace dispensing::claims::paradox
