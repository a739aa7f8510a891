#pragma once
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace db {

class Connection;
class Query;

// A statement's rows with a current row, in the manner the screens work with tables:
// open a statement with bound values, move through the rows, read and write fields by
// column name, append or edit then post, delete, count.
//
//   Dataset ds(conn);
//   ds.setSql("SELECT * FROM \"D\" WHERE \"NAME1\" LIKE :p ESCAPE '\\'");
//   ds.bind(":p", Dialect::escapeLike(text) + "%");
//   ds.open();
//   ds.setUpdateTable("D", "COD1");   // to append, edit, post and delete
//
// Rows are fetched in pages as they are needed (moving past the fetched rows, a grid
// scrolling, recordCount()), so a large result is never read whole just to show its
// first screen.  Column names are matched without regard to letter case.
class Dataset : public QObject {
  Q_OBJECT
 public:
  enum State { Inactive, Browse, Edit, Insert };

  explicit Dataset(Connection* conn = nullptr, QObject* parent = nullptr);
  ~Dataset() override;

  void setConnection(Connection* conn);
  Connection* connection() const { return conn_; }

  // The statement, with placeholders for every value.  Setting it closes the dataset
  // and forgets the bound values.
  void setSql(const QString& sql);
  const QString& sql() const { return sql_; }
  void bind(const QString& placeholder, const QVariant& value);
  void clearBindings();

  // The table that append/edit/post/remove write, and its key column (which the
  // statement must select).  Without it the dataset is read-only.
  void setUpdateTable(const QString& table, const QString& keyColumn);
  const QString& updateTable() const { return table_; }
  const QString& keyColumn() const { return key_; }

  // How many rows a fetch reads at a time.
  void setPageSize(int rows) { pageSize_ = rows > 0 ? rows : 1; }
  int pageSize() const { return pageSize_; }

  void open();       // runs the statement; throws DbError
  void close();
  void refresh();    // runs the statement again and returns to the row with the same key
  bool isOpen() const { return state_ != Inactive; }
  State state() const { return state_; }

  // Runs the statement as a command (no rows); returns the number of rows affected.
  int execute();

  // Rows.
  int recordCount();              // reads every remaining row
  bool isEmpty();
  int fetchedCount() const { return rows_.size(); }
  bool canFetchMore() const;
  void fetchMore();               // one more page
  int recNo() const { return cur_; }  // 0-based; -1 when empty
  bool moveTo(int row);
  bool first();
  bool last();
  bool next();   // false (and eof) past the last row
  bool prior();  // false (and bof) before the first row
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }

  // Fields of the current row.
  const QStringList& fieldNames() const { return fields_; }
  int fieldIndex(const QString& column) const;  // -1 when absent
  bool hasField(const QString& column) const { return fieldIndex(column) >= 0; }
  QVariant value(const QString& column) const;
  QString text(const QString& column) const;  // null reads as "", numbers without exponent
  // A value as the screens show it: null as "", a floating number in plain decimals with
  // at most 15 significant digits (PostgreSQL hands NUMERIC columns over as doubles).
  static QString displayText(const QVariant& value);
  QVariant valueAt(int row, int column);
  // Writes into the current row's buffer; the row must be in Edit or Insert.
  void setValue(const QString& column, const QVariant& value);

  // Editing.
  void append();   // a new empty row at the end, state Insert
  void edit();     // state Edit for the current row
  void post();     // writes the row; throws DbError (the row stays in its state)
  void cancel();   // drops the pending change
  void remove();   // deletes the current row from the table

 signals:
  void opened();
  void closed();
  void rowsReset();                       // rows replaced (open, refresh, remove)
  void rowsFetched(int first, int last);  // more rows read
  void currentChanged(int row);
  void stateChanged(State state);
  void rowValuesChanged(int row);         // a post or setValue changed this row

 private:
  using Row = QVector<QVariant>;
  void requireTable(const char* what) const;
  void readRecordLayout();
  bool fetchPage();
  bool fetchSqlPage();
  static bool isPageable(const QString& sql);
  void setCurrent(int row);
  void setState(State s);
  QVariantList keyOf(int row) const;

  Connection* conn_ = nullptr;
  QString sql_;
  QVector<QPair<QString, QVariant>> bindings_;
  QString table_, key_;
  int pageSize_ = 100;

  std::unique_ptr<Query> query_;
  bool exhausted_ = true;
  bool paged_ = false;  // rows read by LIMIT/OFFSET pages of the statement
  int offset_ = 0;
  QStringList fields_;
  QVector<Row> rows_;
  Row before_;            // the row as it was when Edit began
  QVector<bool> dirty_;   // columns written since Edit/Insert began
  int cur_ = -1;
  bool eof_ = true, bof_ = true;
  State state_ = Inactive;
};

}  // namespace db
