/*
 * Reads an Access database through libmdb and turns its header and line tables into invoices made
 * of plain text. Both tables are first copied whole into memory, each cell passing through
 * ExchangeCellText, and lines are then joined to headers by the trimmed invoice number. Amounts
 * and dates are not checked here; apart from fixed-point values with a zero fraction, texts go on
 * as libmdb gives them.
 */
#include "purchases/core/mdb_exchange_reader.h"

#include <mdbtools.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

namespace purchases {
namespace {

const QString kMissingFile = QStringLiteral("فايل دريافت فاکتور (%1) پيدا نشد.");
const QString kUnreadable = QStringLiteral("فايل دريافت فاکتور (%1) خوانده نشد.");
const QString kNotExchange = QStringLiteral("فايل %1 جدولهاي FA2 و FA3 فاکتورها را ندارد.");

using Row = QHash<QString, QString>;  // column name in capitals → text

// Closes the database on every way out of read, including the early returns; a failed open leaves
// the pointer null and there is nothing to close.
struct Handle {
  MdbHandle* mdb = nullptr;
  ~Handle() {
    if (mdb) mdb_close(mdb);
  }
};

// Every row of a table, or false when the table is missing.
bool ReadTable(MdbHandle* mdb, const char* name, std::vector<Row>* rows) {
  std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(
      mdb_read_table_by_name(mdb, const_cast<gchar*>(name), MDB_TABLE), mdb_free_tabledef);
  if (!table) return false;
  mdb_read_columns(table.get());
  mdb_rewind_table(table.get());
  const unsigned n = table->num_cols;
  // libmdb keeps the addresses of these buffers and of the lengths and writes each fetched row
  // into them, so neither vector may be resized once the columns are bound.
  std::vector<std::vector<char>> values(n, std::vector<char>(MDB_BIND_SIZE + 1));
  std::vector<int> lengths(n, 0);
  QStringList names;
  std::vector<ExchangeColumnKind> kinds;
  for (unsigned i = 0; i < n; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
    // Capitals here let the lookups in read find a column however the file spells its case.
    names << QString::fromUtf8(col->name).toUpper();
    kinds.push_back(col->col_type == MDB_MONEY || col->col_type == MDB_NUMERIC ? ExchangeColumnKind::kFixedPoint
                                                                               : ExchangeColumnKind::kOther);
    // libmdb counts bound columns from 1, so index 0 is bound as column 1.
    mdb_bind_column(table.get(), int(i + 1), values[i].data(), &lengths[i]);
  }
  while (mdb_fetch_row(table.get())) {
    Row row;
    for (unsigned i = 0; i < n; ++i) {
      // Keeps the length within the buffer; a length of 0 gives an empty text.
      const int len = std::clamp(lengths[i], 0, int(MDB_BIND_SIZE));
      row.insert(names[int(i)], ExchangeCellText(kinds[i], QString::fromUtf8(values[i].data(), len)));
    }
    rows->push_back(std::move(row));
  }
  return true;
}

}  // namespace

// Shortens only an optional minus, digits, a point and zeros: "-1200.00" becomes "-1200".
// "12.5000", "1200" and ".00" come back unchanged, with any blanks around them.
QString ExchangeCellText(ExchangeColumnKind kind, const QString& text) {
  if (kind != ExchangeColumnKind::kFixedPoint) return text;
  const QString t = text.trimmed();
  const qsizetype point = t.indexOf(QLatin1Char('.'));
  if (point <= 0) return text;
  const QString whole = t.left(point), fraction = t.mid(point + 1);
  const qsizetype digitsFrom = whole.startsWith(QLatin1Char('-')) ? 1 : 0;
  // A null character stands for any digit 0 to 9, any other for exactly itself. An empty text
  // passes, which is why both parts are tested for emptiness separately.
  auto allOf = [](QStringView s, QChar only) {
    for (QChar c : s)
      if (only.isNull() ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9')) : c != only) return false;
    return true;
  };
  if (whole.size() <= digitsFrom || !allOf(QStringView(whole).mid(digitsFrom), QChar()) || fraction.isEmpty() ||
      !allOf(fraction, QLatin1Char('0')))
    return text;
  return whole;
}

QString DefaultExchangeFile() { return QDir::current().filePath(QStringLiteral("factor.accdb")); }

// On false *error is set and *invoices is left untouched, as it is cleared only after both tables
// were read.
bool MdbExchangeReader::read(std::vector<ExchangeInvoice>* invoices, QString* error) {
  const QString shown = QDir::toNativeSeparators(path_);
  if (!QFileInfo(path_).isFile()) {
    *error = kMissingFile.arg(shown);
    return false;
  }
  Handle h;
  h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
  if (!h.mdb || !mdb_read_catalog(h.mdb, MDB_TABLE)) {
    *error = kUnreadable.arg(shown);
    return false;
  }
  std::vector<Row> headers, lines;
  if (!ReadTable(h.mdb, "FA2", &headers) || !ReadTable(h.mdb, "FA3", &lines)) {
    *error = kNotExchange.arg(shown);
    return false;
  }
  // Holds pointers into lines, which must therefore not change until the invoices are built.
  QHash<QString, std::vector<const Row*>> byInvoice;
  for (const Row& l : lines) byInvoice[l.value(QStringLiteral("NUMFA")).trimmed()].push_back(&l);
  invoices->clear();
  for (const Row& r : headers) {
    ExchangeInvoice inv;
    inv.number = r.value(QStringLiteral("SHOMAR"));
    inv.operatorName = r.value(QStringLiteral("NUMEOP"));
    inv.time = r.value(QStringLiteral("SAAT"));
    inv.date = r.value(QStringLiteral("TARIKH"));
    inv.buyerCode = r.value(QStringLiteral("NUMFAM"));
    inv.buyerName = r.value(QStringLiteral("NUMEFR"));
    inv.total = r.value(QStringLiteral("JAMTOT"));
    // The header's "SHOMAR" is matched with the lines' "NUMFA". A header without lines still gives
    // an invoice, an empty one; lines without a header are dropped.
    for (const Row* l : byInvoice.value(inv.number.trimmed())) {
      auto v = [l](const char* c) { return l->value(QLatin1String(c)); };
      // Filled by position, so this order must follow the fields of the line type. A column the
      // file lacks gives an empty text.
      inv.lines.push_back({v("RADEF"), v("COD1"), v("NAME1"), v("FORM"), v("DOZ"), v("NAMBER"), v("BUYUNI"),
                           v("BUYTOT"), v("DATAAN"), v("TARIKH"), v("SAAT")});
    }
    invoices->push_back(std::move(inv));
  }
  return true;
}

}  // namespace purchases
