#include "db/dataset.h"

#include <QSqlError>
#include <QSqlRecord>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/dialect.h"
#include "db/query.h"

namespace db {

Dataset::Dataset(Connection* conn, QObject* parent) : QObject(parent), conn_(conn) {}
Dataset::~Dataset() = default;

void Dataset::setConnection(Connection* conn) {
  close();
  conn_ = conn;
}

void Dataset::setSql(const QString& sql) {
  close();
  sql_ = sql;
  bindings_.clear();
}

void Dataset::bind(const QString& placeholder, const QVariant& value) {
  for (auto& b : bindings_) {
    if (b.first == placeholder) {
      b.second = value;
      return;
    }
  }
  bindings_.append({placeholder, value});
}

void Dataset::clearBindings() { bindings_.clear(); }

void Dataset::setUpdateTable(const QString& table, const QString& keyColumn) {
  table_ = table;
  key_ = keyColumn;
}

void Dataset::requireTable(const char* what) const {
  if (table_.isEmpty() || key_.isEmpty())
    throw DbError(QStringLiteral("Dataset has no update table for %1: %2").arg(QLatin1String(what), sql_));
  if (fieldIndex(key_) < 0)
    throw DbError(QStringLiteral("Dataset statement does not select the key %1: %2").arg(key_, sql_));
}

bool Dataset::isPageable(const QString& sql) {
  const QString t = sql.trimmed();
  if (!t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) return false;
  if (t.contains('?') || t.contains(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive)) return false;
  if (t.contains(QLatin1String(" LIMIT "), Qt::CaseInsensitive)) return false;
  return true;
}

void Dataset::readRecordLayout() {
  fields_.clear();
  const QSqlRecord rec = query_->raw().record();
  for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
}

void Dataset::open() {
  if (!conn_) throw DbError(QStringLiteral("Dataset has no connection"), sql_);
  close();
  rows_.clear();
  offset_ = 0;
  // SQLite streams the rows of one statement page by page.  PostgreSQL would hand the
  // client a statement's whole result at once (and end a streamed one as soon as
  // another statement runs), so there a plain query is read in pages of its own.
  paged_ = conn_->dialect().isPostgres() && isPageable(sql_);
  if (paged_) {
    exhausted_ = false;
    fetchPage();
  } else {
    auto q = std::make_unique<Query>(*conn_, sql_);
    q->setForwardOnly(!conn_->dialect().isPostgres());
    for (const auto& b : bindings_) q->bind(b.first, b.second);
    q->exec();
    query_ = std::move(q);
    exhausted_ = false;
    readRecordLayout();
    fetchPage();
  }
  state_ = Browse;
  setCurrent(rows_.isEmpty() ? -1 : 0);
  eof_ = rows_.isEmpty();
  bof_ = true;
  emit opened();
  emit rowsReset();
  emit stateChanged(state_);
  emit currentChanged(cur_);
}

void Dataset::close() {
  if (state_ == Inactive && !query_ && !paged_) return;
  query_.reset();
  paged_ = false;
  exhausted_ = true;
  rows_.clear();
  fields_.clear();
  dirty_.clear();
  cur_ = -1;
  eof_ = bof_ = true;
  const bool wasOpen = state_ != Inactive;
  state_ = Inactive;
  if (wasOpen) {
    emit closed();
    emit rowsReset();
    emit stateChanged(state_);
    emit currentChanged(cur_);
  }
}

void Dataset::refresh() {
  QVariantList key;
  if (cur_ >= 0 && !key_.isEmpty() && fieldIndex(key_) >= 0) key = keyOf(cur_);
  open();
  if (key.isEmpty()) return;
  const int k = fieldIndex(key_);
  for (int r = 0;; ++r) {
    if (r >= rows_.size() && !fetchPage()) break;
    if (r < rows_.size() && rows_[r][k] == key.first()) {
      setCurrent(r);
      return;
    }
  }
  setCurrent(rows_.isEmpty() ? -1 : 0);
}

int Dataset::execute() {
  if (!conn_) throw DbError(QStringLiteral("Dataset has no connection"), sql_);
  close();
  Query q(*conn_, sql_);
  for (const auto& b : bindings_) q.bind(b.first, b.second);
  q.exec();
  return q.rowsAffected();
}

bool Dataset::canFetchMore() const { return (paged_ || query_) && !exhausted_; }

bool Dataset::fetchPage() {
  if (paged_) return fetchSqlPage();
  if (!query_ || exhausted_) return false;
  const int first = rows_.size();
  const int n = fields_.size();
  int got = 0;
  while (got < pageSize_ && query_->next()) {
    Row row(n);
    for (int i = 0; i < n; ++i) row[i] = query_->value(i);
    rows_.append(std::move(row));
    ++got;
  }
  if (got < pageSize_) {
    // A statement that ended in an error has not given all its rows: say so rather
    // than show a shortened list as if it were whole.
    const QString error = query_->raw().lastError().isValid() ? query_->raw().lastError().text() : QString();
    query_.reset();  // frees the statement, so it holds no lock on the database
    if (!error.isEmpty()) throw DbError(error, sql_);
    exhausted_ = true;
  }
  if (got > 0) emit rowsFetched(first, rows_.size() - 1);
  return got > 0;
}

bool Dataset::fetchSqlPage() {
  if (exhausted_) return false;
  // The statement's rows in its own order, one page at a time.
  Query q(*conn_, QStringLiteral("SELECT * FROM (") + sql_ +
                      QStringLiteral(") AS \"dataset_page\" LIMIT :dataset_limit OFFSET :dataset_offset"));
  for (const auto& b : bindings_) q.bind(b.first, b.second);
  q.bind(QStringLiteral(":dataset_limit"), pageSize_);
  q.bind(QStringLiteral(":dataset_offset"), offset_);
  q.exec();
  if (fields_.isEmpty()) {
    const QSqlRecord rec = q.raw().record();
    for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
  }
  const int first = rows_.size();
  const int n = fields_.size();
  int got = 0;
  while (q.next()) {
    Row row(n);
    for (int i = 0; i < n; ++i) row[i] = q.value(i);
    rows_.append(std::move(row));
    ++got;
  }
  offset_ += got;
  if (got < pageSize_) exhausted_ = true;
  if (got > 0) emit rowsFetched(first, rows_.size() - 1);
  return got > 0;
}

void Dataset::fetchMore() { fetchPage(); }

int Dataset::recordCount() {
  while (fetchPage()) {
  }
  return rows_.size();
}

bool Dataset::isEmpty() { return rows_.isEmpty() && !fetchPage(); }

void Dataset::setCurrent(int row) {
  if (row == cur_) return;
  cur_ = row;
  emit currentChanged(cur_);
}

void Dataset::setState(State s) {
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

bool Dataset::moveTo(int row) {
  if (state_ == Edit || state_ == Insert) post();
  while (row >= rows_.size() && fetchPage()) {
  }
  if (row < 0 || row >= rows_.size()) return false;
  eof_ = bof_ = false;
  setCurrent(row);
  return true;
}

bool Dataset::first() {
  const bool ok = moveTo(0);
  bof_ = true;
  eof_ = !ok;
  return ok;
}

bool Dataset::last() {
  recordCount();
  const bool ok = moveTo(rows_.size() - 1);
  eof_ = !ok;
  return ok;
}

bool Dataset::next() {
  if (cur_ + 1 < rows_.size() || fetchPage()) {
    if (cur_ + 1 < rows_.size()) return moveTo(cur_ + 1);
  }
  eof_ = true;
  return false;
}

bool Dataset::prior() {
  if (cur_ > 0) return moveTo(cur_ - 1);
  bof_ = true;
  return false;
}

int Dataset::fieldIndex(const QString& column) const {
  for (int i = 0; i < fields_.size(); ++i)
    if (fields_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QVariant Dataset::value(const QString& column) const {
  const int i = fieldIndex(column);
  if (i < 0) throw DbError(QStringLiteral("No column %1 in: %2").arg(column, sql_));
  if (cur_ < 0 || cur_ >= rows_.size()) return {};
  return rows_[cur_][i];
}

QString Dataset::text(const QString& column) const { return displayText(value(column)); }

QString Dataset::displayText(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QString();
  if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) return v.toString();
  const double d = v.toDouble();
  const double magnitude = d < 0 ? -d : d;
  int intDigits = 1;
  for (double m = magnitude; m >= 10.0 && intDigits < 20; m /= 10.0) ++intDigits;
  QString t = QString::number(d, 'f', qMax(0, 15 - intDigits));
  if (t.contains('.')) {
    while (t.endsWith('0')) t.chop(1);
    if (t.endsWith('.')) t.chop(1);
  }
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  return t;
}

QVariant Dataset::valueAt(int row, int column) {
  while (row >= rows_.size() && fetchPage()) {
  }
  if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size()) return {};
  return rows_[row][column];
}

void Dataset::setValue(const QString& column, const QVariant& value) {
  if (state_ != Edit && state_ != Insert)
    throw DbError(QStringLiteral("Dataset is not in edit or insert mode: %1").arg(sql_));
  const int i = fieldIndex(column);
  if (i < 0) throw DbError(QStringLiteral("No column %1 in: %2").arg(column, sql_));
  rows_[cur_][i] = value;
  dirty_[i] = true;
  emit rowValuesChanged(cur_);
}

QVariantList Dataset::keyOf(int row) const { return {rows_[row][fieldIndex(key_)]}; }

void Dataset::append() {
  if (state_ == Inactive) throw DbError(QStringLiteral("Dataset is closed: %1").arg(sql_));
  if (state_ == Edit || state_ == Insert) post();
  requireTable("append");
  recordCount();
  rows_.append(Row(fields_.size()));
  dirty_ = QVector<bool>(fields_.size(), false);
  before_.clear();
  eof_ = bof_ = false;
  setState(Insert);
  emit rowsFetched(rows_.size() - 1, rows_.size() - 1);
  setCurrent(rows_.size() - 1);
}

void Dataset::edit() {
  if (state_ == Edit || state_ == Insert) return;
  if (state_ == Inactive) throw DbError(QStringLiteral("Dataset is closed: %1").arg(sql_));
  requireTable("edit");
  if (cur_ < 0) throw DbError(QStringLiteral("Dataset has no current row: %1").arg(sql_));
  before_ = rows_[cur_];
  dirty_ = QVector<bool>(fields_.size(), false);
  setState(Edit);
}

void Dataset::post() {
  if (state_ != Edit && state_ != Insert) return;
  const int k = fieldIndex(key_);
  QStringList cols;
  QVariantList vals;
  for (int i = 0; i < fields_.size(); ++i) {
    if (dirty_.value(i) && !(state_ == Insert && i == k && rows_[cur_][i].isNull())) {
      cols << fields_[i];
      vals << rows_[cur_][i];
    }
  }
  if (state_ == Insert) {
    QString sql;
    if (cols.isEmpty()) {
      sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2").arg(Dialect::quote(table_), Dialect::quote(key_));
    } else {
      QStringList quoted, marks;
      for (const QString& c : cols) {
        quoted << Dialect::quote(c);
        marks << QStringLiteral("?");
      }
      sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(Dialect::quote(table_), quoted.join(','), marks.join(','), Dialect::quote(key_));
    }
    Query q(*conn_, sql);
    for (const QVariant& v : vals) q.add(v);
    q.exec();
    if (!q.next()) throw DbError(QStringLiteral("Insert returned no key"), sql);
    const QVariant key = q.value(0);
    q.raw().finish();
    // Read back the whole row, so defaults the database filled in are seen.
    Query back(*conn_, QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(Dialect::quote(table_), Dialect::quote(key_)));
    back.add(key).exec();
    if (back.next()) {
      const QSqlRecord rec = back.raw().record();
      for (int i = 0; i < fields_.size(); ++i) {
        const int j = rec.indexOf(fields_[i]);
        if (j >= 0) rows_[cur_][i] = back.value(j);
      }
    } else {
      rows_[cur_][k] = key;
    }
  } else if (!cols.isEmpty()) {
    QStringList sets;
    for (const QString& c : cols) sets << Dialect::quote(c) + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(Dialect::quote(table_), sets.join(','), Dialect::quote(key_));
    Query q(*conn_, sql);
    for (const QVariant& v : vals) q.add(v);
    q.add(before_.value(k, rows_[cur_][k]));
    q.exec();
  }
  dirty_.clear();
  before_.clear();
  setState(Browse);
  emit rowValuesChanged(cur_);
}

void Dataset::cancel() {
  if (state_ == Insert) {
    rows_.removeAt(cur_);
    dirty_.clear();
    setState(Browse);
    emit rowsReset();
    const int row = rows_.isEmpty() ? -1 : qMin(cur_, int(rows_.size()) - 1);
    cur_ = -2;  // force the signal
    setCurrent(row);
  } else if (state_ == Edit) {
    rows_[cur_] = before_;
    before_.clear();
    dirty_.clear();
    setState(Browse);
    emit rowValuesChanged(cur_);
  }
}

void Dataset::remove() {
  if (state_ == Insert) {
    cancel();
    return;
  }
  if (state_ == Edit) cancel();
  requireTable("delete");
  if (cur_ < 0) return;
  Query q(*conn_, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Dialect::quote(table_), Dialect::quote(key_)));
  q.add(rows_[cur_][fieldIndex(key_)]).exec();
  rows_.removeAt(cur_);
  if (paged_ && !exhausted_ && offset_ > 0) --offset_;  // the rows after it moved up by one
  emit rowsReset();
  const int row = rows_.isEmpty() ? -1 : qMin(cur_, int(rows_.size()) - 1);
  eof_ = rows_.isEmpty();
  cur_ = -2;
  setCurrent(row);
}

}  // namespace db
