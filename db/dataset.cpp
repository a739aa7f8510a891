#include "db/dataset.h"

#include <QSqlError>
#include <QRegularExpression>
#include <QSqlRecord>
#include <optional>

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
  plans_.clear();  // worked out for the other database
  plannedFor_.clear();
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

void Dataset::setKeyTable(const QString& table, const QString& keyColumn) {
  table_ = table;
  key_ = keyColumn;
}

const QString Dataset::kRowChangedElsewhere =
    QStringLiteral("اين رديف در ايستگاه ديگري تغيير کرده يا حذف شده است. دوباره نگاه کنيد.");

// The counter's sentences for a list used in a way it does not allow; the technical text
// names the dataset's state, and the statement goes with it, for the log.
const QString Dataset::kListNotEditable = QStringLiteral("اين فهرست فقط براي ديدن است و در آن چيزي تغيير نمي کند.");
const QString Dataset::kListClosed = QStringLiteral("فهرست باز نيست؛ رديفي براي افزودن يا تغيير در آن نيست.");
const QString Dataset::kNoCurrentRow = QStringLiteral("رديفي انتخاب نشده است؛ چيزي براي تغيير نيست.");
const QString Dataset::kRowNotInEdit = QStringLiteral("رديف براي تغيير باز نشده است؛ مقدار نوشته نشد.");

void Dataset::requireTable(const char* what) const {
  if (!writable_)
    throw DbError(kListNotEditable, QStringLiteral("Dataset is read-only for %1").arg(QLatin1String(what)), sql_);
  if (table_.isEmpty() || key_.isEmpty())
    throw DbError(kListNotEditable, QStringLiteral("Dataset has no key table for %1").arg(QLatin1String(what)), sql_);
  if (fieldIndex(key_) < 0)
    throw DbError(kListNotEditable, QStringLiteral("Dataset statement does not select the key %1").arg(key_), sql_);
}

namespace {

// The statement's text cut into its top-level words and the positions where they start:
// nothing inside parentheses, quotes or comments counts.
struct TopWord {
  QString word;  // upper case
  int pos;
};

QVector<TopWord> topLevelWords(const QString& sql, bool* ok) {
  QVector<TopWord> words;
  int depth = 0;
  *ok = true;
  for (int i = 0; i < sql.size();) {
    const QChar c = sql[i];
    if (c == '\'' || c == '"') {
      const int close = sql.indexOf(c, i + 1);
      if (close < 0) {
        *ok = false;
        return words;
      }
      i = close + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      *ok = false;  // comments: not worth understanding here
      return words;
    } else if (c == '(') {
      ++depth, ++i;
    } else if (c == ')') {
      --depth, ++i;
    } else if (c.isLetter() || c == '_') {
      int j = i;
      while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
      if (depth == 0) words.append({sql.mid(i, j - i).toUpper(), i});
      i = j;
    } else {
      ++i;
    }
  }
  if (depth != 0) *ok = false;
  return words;
}

// Splits text at its top-level commas.
QStringList splitTopLevel(const QString& text) {
  QStringList parts;
  int depth = 0, from = 0;
  QChar quote;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts << text.mid(from, i - from).trimmed();
      from = i + 1;
    }
  }
  parts << text.mid(from).trimmed();
  return parts;
}

const QStringList& sqlWords() {
  static const QStringList words = {"AND", "OR",   "NOT",  "IS",      "NULL", "CASE",  "WHEN", "THEN",
                                    "ELSE", "END", "AS",   "IN",      "LIKE", "TRUE",  "FALSE", "BETWEEN",
                                    "CAST", "TEXT", "INTEGER", "BIGINT", "NUMERIC", "REAL", "VARCHAR", "DATE"};
  return words;
}

// The expression with table qualifiers dropped ("D"."NAME1" -> "NAME1"), or an empty
// string when it refers to anything but the given output columns.
QString overColumns(const QString& expr, const QStringList& fields) {
  QString out;
  auto isField = [&](const QString& name) {
    for (const QString& f : fields)
      if (f.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  for (int i = 0; i < expr.size();) {
    const QChar c = expr[i];
    int j = i;
    QString name;
    bool identifier = false;
    if (c == '\'') {
      j = expr.indexOf('\'', i + 1);
      if (j < 0) return {};
      out += expr.mid(i, j + 1 - i);
      i = j + 1;
      continue;
    }
    if (c == '"') {
      j = expr.indexOf('"', i + 1);
      if (j < 0) return {};
      name = expr.mid(i + 1, j - i - 1);
      j += 1;
      identifier = true;
    } else if (c.isLetter() || c == '_') {
      while (j < expr.size() && (expr[j].isLetterOrNumber() || expr[j] == '_')) ++j;
      name = expr.mid(i, j - i);
      identifier = true;
    }
    if (!identifier) {
      out += c;
      ++i;
      continue;
    }
    int k = j;
    while (k < expr.size() && expr[k].isSpace()) ++k;
    if (k < expr.size() && expr[k] == '.') {  // a qualifier: drop it
      ++k;
      while (k < expr.size() && expr[k].isSpace()) ++k;
      i = k;
      continue;
    }
    const bool call = k < expr.size() && expr[k] == '(' && c != '"';
    if (!call && !(c != '"' && sqlWords().contains(name.toUpper())) && !isField(name)) return {};
    out += expr.mid(i, j - i);
    i = j;
  }
  return out.trimmed();
}

}  // namespace

void Dataset::plan() {
  const QString planKey = sql_ + QChar(0) + key_;
  if (planKey == plannedFor_) return;
  const auto known = plans_.constFind(planKey);
  if (known != plans_.constEnd()) {
    keyed_ = known->keyed;
    keyField_ = known->keyField;
    body_ = known->body;
    pageSelect_ = known->pageSelect;
    keysSelect_ = known->keysSelect;
    order_ = known->order;
    plannedFields_ = known->fields;
    plannedFor_ = planKey;
    return;
  }
  planAfresh();
  if (plans_.size() >= 32) plans_.clear();
  plans_.insert(planKey, {keyed_, keyField_, body_, pageSelect_, keysSelect_, order_, plannedFields_});
  plannedFor_ = planKey;
}

void Dataset::planAfresh() {
  plannedFor_.clear();
  keyed_ = false;
  keyField_ = -1;
  body_.clear();
  keysSelect_.clear();
  order_.clear();
  plannedFields_.clear();
  pageSelect_.clear();
  if (key_.isEmpty() || sql_.contains('?')) return;

  bool ok = false;
  const QVector<TopWord> words = topLevelWords(sql_, &ok);
  if (!ok || words.isEmpty() || words.first().word != QLatin1String("SELECT")) return;
  int orderAt = -1;
  for (int i = 0; i < words.size(); ++i) {
    const QString& w = words[i].word;
    if (w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET") || w == QLatin1String("FETCH") ||
        w == QLatin1String("FOR") || w == QLatin1String("INTO"))
      return;
    if (w == QLatin1String("ORDER") && i + 1 < words.size() && words[i + 1].word == QLatin1String("BY"))
      orderAt = i;
  }
  QString body = sql_.trimmed();
  QStringList terms;
  if (orderAt >= 0) {
    body = sql_.left(words[orderAt].pos).trimmed();
    const QString list = sql_.mid(words[orderAt + 1].pos + 2).trimmed();
    terms = splitTopLevel(list.endsWith(';') ? list.chopped(1) : list);
  }
  if (body.endsWith(';')) body.chop(1);

  // The statement's output columns, without running it.
  Query probe(*conn_, QStringLiteral("SELECT * FROM (") + body + QStringLiteral(") AS \"dataset_p\" WHERE 1 = 0"));
  for (const auto& b : bindings_) probe.bind(b.first, b.second);
  try {
    probe.exec();
  } catch (const DbError&) {
    keyed_ = false;  // worked out again at the next open
    throw;
  }
  const QSqlRecord rec = probe.raw().record();
  for (int i = 0; i < rec.count(); ++i) plannedFields_ << rec.fieldName(i);
  probe.raw().finish();
  int keyAt = -1;
  for (int i = 0; i < plannedFields_.size(); ++i) {
    if (plannedFields_[i].compare(key_, Qt::CaseInsensitive) != 0) continue;
    if (keyAt >= 0) return;  // selected twice: which one is the key?
    keyAt = i;
  }
  if (keyAt < 0) return;
  keyField_ = keyAt;

  const bool postgres = conn_->dialect().isPostgres();
  for (QString t : terms) {
    if (t.isEmpty()) return;
    OrderTerm term;
    auto takeTail = [&t](const char* tail) {
      static const QRegularExpression space(QStringLiteral("\\s+"));
      const QString w = QString::fromLatin1(tail);
      QString norm = t;
      norm.replace(space, QStringLiteral(" "));
      if (!norm.endsWith(QLatin1Char(' ') + w, Qt::CaseInsensitive)) return false;
      t = norm.left(norm.size() - w.size() - 1).trimmed();
      return true;
    };
    std::optional<bool> nullsFirst;
    if (takeTail("NULLS FIRST")) nullsFirst = true;
    else if (takeTail("NULLS LAST")) nullsFirst = false;
    if (takeTail("DESC")) term.descending = true;
    else takeTail("ASC");
    static const QRegularExpression collate(QStringLiteral("\\s+COLLATE\\s+(\"[^\"]+\"|\\w+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = collate.match(t);
    if (m.hasMatch()) {
      term.collate = QStringLiteral(" COLLATE ") + m.captured(1);
      t = t.left(m.capturedStart()).trimmed();
    }
    bool number = false;
    const int position = t.toInt(&number);
    if (number) {
      if (position < 1 || position > plannedFields_.size()) return;
      term.expr = Dialect::quote(plannedFields_[position - 1]);
    } else {
      term.expr = overColumns(t, plannedFields_);
      if (term.expr.isEmpty()) return;
    }
    // Where each database puts nulls unless told: SQLite before every value, PostgreSQL
    // after (in ascending order).
    term.nullsFirst = nullsFirst.value_or(postgres ? term.descending : !term.descending);
    order_.append(term);
    if (term.collate.isEmpty() && term.expr.compare(Dialect::quote(plannedFields_[keyAt]), Qt::CaseInsensitive) == 0)
      break;  // the key itself: the order is total already
  }
  if (order_.isEmpty() || order_.last().expr.compare(Dialect::quote(plannedFields_[keyAt]), Qt::CaseInsensitive) != 0 ||
      !order_.last().collate.isEmpty()) {
    OrderTerm key;
    key.expr = Dialect::quote(plannedFields_[keyAt]);
    key.nullsFirst = !postgres;
    order_.append(key);
  }

  // The order values of the last row read are bound again to find the rows after it, so
  // they must come back exactly.  PostgreSQL hands decimals over as binary doubles, which
  // can fall short of the stored value (a quotient, a long figure): read them as their
  // text, which the comparison turns back into the value itself.  The key ends the order
  // and is read as it is.
  QStringList extra;
  for (int i = 0; i < order_.size(); ++i) {
    const bool asText = postgres && i + 1 < order_.size();
    const QString value = asText ? QStringLiteral("CAST((") + order_[i].expr + QStringLiteral(") AS TEXT)") : order_[i].expr;
    extra << value + QStringLiteral(" AS \"dataset_o%1\"").arg(i);
  }
  body_ = body;
  pageSelect_ = QStringLiteral("SELECT \"dataset_p\".*, ") + extra.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM (") + body + QStringLiteral(") AS \"dataset_p\"");
  keysSelect_ = QStringLiteral("SELECT ") + extra.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + body +
                QStringLiteral(") AS \"dataset_p\"");
  keyed_ = true;
}

void Dataset::open() {
  if (!conn_) throw DbError(DbError::kFailedReading, QStringLiteral("Dataset has no connection"), sql_);
  close();
  rows_.clear();
  stub_.clear();
  lastOrder_.clear();
  plan();
  exhausted_ = false;
  if (keyed_) {
    fields_ = plannedFields_;
    // The first page as keys, its rows' values read by key when shown: a search whose order
    // an index covers then reads only the index and the rows on screen.
    fetchKeyed(pageSize_, true);
  } else {
    readWhole();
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
  postRefused_ = false;
  if (state_ == Inactive && exhausted_) return;
  exhausted_ = true;
  rows_.clear();
  stub_.clear();
  fields_.clear();
  dirty_.clear();
  lastOrder_.clear();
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
  QVariant key;
  const int k0 = fieldIndex(key_);
  if (cur_ >= 0 && !key_.isEmpty() && k0 >= 0) key = rows_[cur_][k0];
  open();
  if (key.isNull()) return;
  const int k = fieldIndex(key_);
  if (k < 0) return;
  // Look through the rows read so far, then read on in ever larger pages: the row is
  // found in a few statements wherever it is.
  int chunk = pageSize_;
  for (int r = 0;; ++r) {
    if (r >= rows_.size()) {
      if (!fetchRows(chunk)) break;
      chunk = qMin(chunk * 4, 1 << 20);
    }
    if (rows_[r][k] == key) {
      setCurrent(r);
      return;
    }
  }
  setCurrent(rows_.isEmpty() ? -1 : 0);
}

int Dataset::execute() {
  if (!conn_) throw DbError(DbError::kFailedReading, QStringLiteral("Dataset has no connection"), sql_);
  close();
  Query q(*conn_, sql_);
  for (const auto& b : bindings_) q.bind(b.first, b.second);
  q.exec();
  return q.rowsAffected();
}

bool Dataset::canFetchMore() const { return state_ != Inactive && !exhausted_; }

void Dataset::readWhole() {
  // The whole result in one statement, finished before anything else runs: nothing
  // holds a read lock or a snapshot while the rows are on screen.
  Query q(*conn_, sql_);
  q.setForwardOnly(!conn_->dialect().isPostgres());
  for (const auto& b : bindings_) q.bind(b.first, b.second);
  q.exec();
  const QSqlRecord rec = q.raw().record();
  fields_.clear();
  for (int i = 0; i < rec.count(); ++i) fields_ << rec.fieldName(i);
  const int n = fields_.size();
  while (q.next()) {
    Row row(n);
    for (int i = 0; i < n; ++i) row[i] = q.value(i);
    rows_.append(std::move(row));
  }
  stub_ = QVector<bool>(rows_.size(), false);
  // A statement that ended in an error has not given all its rows: say so rather than
  // show a shortened list as if it were whole.
  const QSqlError error = q.raw().lastError();
  if (error.isValid() && error.type() != QSqlError::NoError) throw DbError(error.text(), sql_);
  exhausted_ = true;
  if (!rows_.isEmpty()) emit rowsFetched(0, rows_.size() - 1);
}

bool Dataset::fetchRows(int limit) {
  if (exhausted_ || !keyed_) return false;
  // Far ahead, only the keys: a row's values are read when it is looked at.
  return fetchKeyed(limit, limit <= 0 || limit > pageSize_);
}

bool Dataset::fetchKeyed(int limit, bool keysOnly) {
  if (exhausted_) return false;
  // The rows after the last one read, in the statement's order made total by the key:
  // for terms t1..tn and the last row's values v1..vn,
  //   (t1 after v1) OR (t1 = v1 AND t2 after v2) OR ...
  // with nulls placed where the database's own ORDER BY puts them.
  QString sql = keysOnly ? keysSelect_ : pageSelect_;
  QVector<QPair<QString, QVariant>> values;
  if (!lastOrder_.isEmpty()) {
    QStringList any;
    QStringList equalSoFar;
    for (int i = 0; i < order_.size(); ++i) {
      const OrderTerm& t = order_[i];
      const QString e = QStringLiteral("(") + t.expr + QStringLiteral(")") + t.collate;
      const QVariant& v = lastOrder_[i];
      const QString ph = QStringLiteral(":dataset_k%1").arg(i);
      QString after, equal;
      if (v.isNull()) {
        after = t.nullsFirst ? e + QStringLiteral(" IS NOT NULL") : QString();
        equal = e + QStringLiteral(" IS NULL");
      } else {
        after = e + (t.descending ? QStringLiteral(" < ") : QStringLiteral(" > ")) + ph;
        if (!t.nullsFirst) after = QStringLiteral("(") + after + QStringLiteral(" OR ") + e + QStringLiteral(" IS NULL)");
        equal = e + QStringLiteral(" = ") + ph;
        values.append({ph, v});
      }
      if (!after.isEmpty()) {
        QStringList conj = equalSoFar;
        conj << after;
        any << QStringLiteral("(") + conj.join(QStringLiteral(" AND ")) + QStringLiteral(")");
      }
      equalSoFar << equal;
    }
    if (any.isEmpty()) {
      exhausted_ = true;
      return false;
    }
    sql += QStringLiteral(" WHERE ") + any.join(QStringLiteral(" OR "));
  }
  QStringList by;
  for (const OrderTerm& t : order_) {
    QString b = t.expr + t.collate + (t.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    if (conn_->dialect().isPostgres()) b += t.nullsFirst ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
    by << b;
  }
  sql += QStringLiteral(" ORDER BY ") + by.join(QStringLiteral(", "));
  if (limit > 0) sql += QStringLiteral(" LIMIT :dataset_limit");

  const int first = rows_.size();
  int got = 0;
  {
    Query q(*conn_, sql);
    q.setForwardOnly(!conn_->dialect().isPostgres());
    for (const auto& b : bindings_) q.bind(b.first, b.second);
    for (const auto& b : values) q.bind(b.first, b.second);
    if (limit > 0) q.bind(QStringLiteral(":dataset_limit"), limit);
    q.exec();
    const int n = fields_.size();
    const int m = order_.size();
    const int skip = keysOnly ? 0 : n;  // where the order values start
    QVariantList last;
    last.reserve(m);
    while (q.next()) {
      // A row read as its key alone holds the values up to the key, the rest once it is
      // looked at: a catalogue read far ahead would otherwise take a whole empty row of
      // every column for each of its keys (a gigabyte for 200,000 goods).
      Row row(keysOnly ? keyField_ + 1 : n);
      if (keysOnly) {
        row[keyField_] = q.value(m - 1);  // the key ends the order
      } else {
        for (int i = 0; i < n; ++i) row[i] = q.value(i);
      }
      rows_.append(std::move(row));
      stub_.append(keysOnly);
      ++got;
      last.clear();
      for (int i = 0; i < m; ++i) last << q.value(skip + i);
    }
    const QSqlError error = q.raw().lastError();
    if (error.isValid() && error.type() != QSqlError::NoError) throw DbError(error.text(), sql);
    if (got > 0) lastOrder_ = last;
  }  // the statement ends here: no read stays open between pages
  if (limit <= 0 || got < limit) exhausted_ = true;
  if (got > 0) emit rowsFetched(first, rows_.size() - 1);
  return got > 0;
}

void Dataset::ensureLoaded(int row) {
  if (row < 0 || row >= stub_.size() || !stub_[row]) return;
  // The row and its neighbours that are only keys yet, read by key in one statement.
  const int from = qMax(0, row - pageSize_ / 2);
  const int to = qMin(int(rows_.size()), row + pageSize_);
  QHash<QString, int> wanted;
  QStringList marks;
  QVariantList keys;
  for (int r = from; r < to; ++r) {
    if (!stub_[r]) continue;
    wanted.insert(rows_[r][keyField_].toString(), r);
    marks << QStringLiteral(":dataset_i%1").arg(keys.size());
    keys << rows_[r][keyField_];
  }
  const QString sql = QStringLiteral("SELECT * FROM (") + body_ + QStringLiteral(") AS \"dataset_p\" WHERE ") +
                      Dialect::quote(fields_[keyField_]) + QStringLiteral(" IN (") + marks.join(',') + QStringLiteral(")");
  Query q(*conn_, sql);
  for (const auto& b : bindings_) q.bind(b.first, b.second);
  for (int i = 0; i < keys.size(); ++i) q.bind(marks[i], keys[i]);
  q.exec();
  const int n = fields_.size();
  for (int r = from; r < to; ++r)
    if (stub_[r]) rows_[r].resize(n);  // a key read alone holds only the values up to it
  while (q.next()) {
    const auto it = wanted.constFind(q.value(keyField_).toString());
    if (it == wanted.constEnd()) continue;
    Row& target = rows_[it.value()];
    for (int i = 0; i < n; ++i) target[i] = q.value(i);
  }
  // A row removed meanwhile keeps only its key: it shows empty until the next refresh.
  for (int r = from; r < to; ++r) stub_[r] = false;
}

bool Dataset::fetchUntil(int row) {
  if (row < rows_.size()) return true;
  if (!exhausted_ && keyed_) {
    const int missing = row + 1 - rows_.size();
    fetchRows(((missing + pageSize_ - 1) / pageSize_) * pageSize_);
  }
  return row < rows_.size();
}

void Dataset::fetchMore() { fetchPage(); }

int Dataset::recordCount() {
  fetchRows(0);  // the rest in one statement
  return rows_.size();
}

bool Dataset::isEmpty() { return rows_.isEmpty() && !fetchPage(); }

void Dataset::setCurrent(int row) {
  ensureLoaded(row);
  if (row == cur_) return;
  cur_ = row;
  emit currentChanged(cur_);
}

void Dataset::setState(State s) {
  if (s != Edit && s != Insert) postRefused_ = false;
  if (s == state_) return;
  state_ = s;
  emit stateChanged(s);
}

bool Dataset::moveTo(int row) {
  if (state_ == Edit || state_ == Insert) post();
  fetchUntil(row);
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
  if (i < 0) throw DbError(DbError::kFailedReading, QStringLiteral("No column %1").arg(column), sql_);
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
  fetchUntil(row);
  ensureLoaded(row);
  if (row < 0 || row >= rows_.size() || column < 0 || column >= fields_.size()) return {};
  return rows_[row][column];
}

void Dataset::setValue(const QString& column, const QVariant& value) {
  if (state_ != Edit && state_ != Insert)
    throw DbError(kRowNotInEdit, QStringLiteral("Dataset is not in edit or insert mode"), sql_);
  const int i = fieldIndex(column);
  if (i < 0) throw DbError(kRowNotInEdit, QStringLiteral("No column %1").arg(column), sql_);
  rows_[cur_][i] = value;
  dirty_[i] = true;
  emit rowValuesChanged(cur_);
}

QVariantList Dataset::keyOf(int row) const { return {rows_[row][fieldIndex(key_)]}; }

void Dataset::append() {
  if (state_ == Inactive) throw DbError(kListClosed, QStringLiteral("Dataset is closed"), sql_);
  if (state_ == Edit || state_ == Insert) post();
  requireTable("append");
  recordCount();
  rows_.append(Row(fields_.size()));
  stub_.append(false);
  dirty_ = QVector<bool>(fields_.size(), false);
  before_.clear();
  eof_ = bof_ = false;
  setState(Insert);
  emit rowsFetched(rows_.size() - 1, rows_.size() - 1);
  setCurrent(rows_.size() - 1);
}

void Dataset::edit() {
  if (state_ == Edit || state_ == Insert) return;
  if (state_ == Inactive) throw DbError(kListClosed, QStringLiteral("Dataset is closed"), sql_);
  requireTable("edit");
  if (cur_ < 0) throw DbError(kNoCurrentRow, QStringLiteral("Dataset has no current row"), sql_);
  before_ = rows_[cur_];
  dirty_ = QVector<bool>(fields_.size(), false);
  setState(Edit);
}

QVariant Dataset::readValue(const QString& column) const {
  const int i = fieldIndex(column);
  if (i < 0 || state_ != Edit) return {};
  return before_.value(i);
}

RowValues Dataset::readRow() const {
  RowValues read;
  if (state_ != Edit) return read;
  for (int i = 0; i < fields_.size(); ++i) read.set(fields_[i], before_.value(i));
  return read;
}

RowValues Dataset::currentValues() const {
  RowValues row;
  for (const QString& column : fields_) row.set(column, value(column));
  return row;
}

bool Dataset::post() {
  emit aboutToPost();
  if (state_ != Edit && state_ != Insert) return false;
  postRefused_ = true;  // until the row is written (setState(Browse))
  const int k = fieldIndex(key_);
  if (postHandler_) {
    const QVariant key = postHandler_(*this);
    if (state_ == Insert && k >= 0) rows_[cur_][k] = key;
    dirty_.clear();
    before_.clear();
    setState(Browse);
    emit rowValuesChanged(cur_);
    return true;
  }
  if (state_ == Insert) {
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < fields_.size(); ++i) {
      if (dirty_.value(i) && !(i == k && rows_[cur_][i].isNull())) {
        cols << fields_[i];
        vals << rows_[cur_][i];
      }
    }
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
    if (!q.next()) throw DbError(DbError::kFailedWriting, QStringLiteral("Insert returned no key"), sql);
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
  } else {
    // The columns this edit changed, only while they still hold what was read: otherwise
    // another workstation's change would be overwritten unseen.  The edit stays pending,
    // so the user can cancel and look again.
    RowValues read;
    for (int i = 0; i < fields_.size(); ++i)
      if (dirty_.value(i)) read.set(fields_[i], before_.value(i));
    RowEdit edit(table_, key_, before_.value(k, rows_[cur_][k]), &read);
    for (int i = 0; i < fields_.size(); ++i)
      if (dirty_.value(i)) edit.set(fields_[i], rows_[cur_][i]);
    if (edit.write(*conn_) == RowEdit::Outcome::kRefused) throw RowRefused(kRowChangedElsewhere);
  }
  dirty_.clear();
  before_.clear();
  setState(Browse);
  emit rowValuesChanged(cur_);
  return true;
}

void Dataset::cancel() {
  if (state_ == Insert) {
    rows_.removeAt(cur_);
    stub_.removeAt(cur_);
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
  // Only while the row still holds every value the list shows: a row changed or deleted
  // meanwhile elsewhere stays listed as read, for the screen to say so and read again.
  RowDelete deletion(table_, key_, rows_[cur_][fieldIndex(key_)], currentValues());
  if (deletion.run(*conn_) == RowDelete::Outcome::kRefused) throw RowRefused(kRowChangedElsewhere);
  rows_.removeAt(cur_);
  stub_.removeAt(cur_);
  emit rowsReset();
  const int row = rows_.isEmpty() ? -1 : qMin(cur_, int(rows_.size()) - 1);
  eof_ = rows_.isEmpty();
  cur_ = -2;
  setCurrent(row);
}

}  // namespace db
