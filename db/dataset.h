#pragma once
#include <QHash>
#include <functional>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

#include "db/row_edit.h"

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
//   ds.setKeyTable("D", "COD1");   // pages by key, refresh() finds the row again
//   ds.setWritable(true);           // only the screen that owns the rows: append, edit, post, delete
//   ds.open();
//
// With a key table, rows are fetched in pages as they are needed (moving past the
// fetched rows, a grid scrolling, recordCount()), so a large result is never read whole
// just to show its first screen.  A page is read by key: the statement's order, made
// total by the key, continues after the last row read; no statement stays open between
// pages, and a row that is there throughout is seen exactly once however other
// workstations insert and delete meanwhile.  This needs a SELECT that selects the key
// (unique among its rows), names every value by a bound placeholder (":name") and
// orders by expressions over its own output columns, without LIMIT or FOR UPDATE.
// Going far ahead (last(), recordCount()) reads only the keys of the rows passed over;
// the other values of a row are read by key when it is looked at (the current row, a
// grid's cell).  Any other statement, or one without a key table, is read whole when
// opened.
// Column names are matched without regard to letter case.
class Dataset : public QObject {
  Q_OBJECT
 public:
  enum State { Inactive, Browse, Edit, Insert };
  // The refusal of a post whose row another workstation changed or removed.
  static const QString kRowChangedElsewhere;
  // The refusals of a list used in a way it does not allow: one that only shows rows
  // (append, edit, post, remove), a closed one (append, edit), one with no current row
  // (edit), a value written outside an edit.
  static const QString kListNotEditable;
  static const QString kListClosed;
  static const QString kNoCurrentRow;
  static const QString kRowNotInEdit;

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

  // The table the rows come from and its key column (which the statement must select):
  // pages are read by it, refresh() returns to the row with the same key, and a
  // writable dataset writes that table by it.  Takes effect at the next open().
  void setKeyTable(const QString& table, const QString& keyColumn);
  const QString& keyTable() const { return table_; }
  const QString& keyColumn() const { return key_; }
  // Whether append/edit/post/remove write the key table; off unless the screen that
  // owns the rows turns it on.  A read-only dataset refuses to start an edit.
  void setWritable(bool on) { writable_ = on; }
  bool isWritable() const { return writable_; }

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
  int recordCount();              // counts every remaining row (their values are read when looked at)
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
  // Writes the row; throws DbError (the row stays in its state).  An edit writes only
  // the columns it changed, and only while the row is there and those columns still hold
  // what was read (RowEdit): a row deleted, or changed on those columns, meanwhile
  // elsewhere is refused with kRowChangedElsewhere (RowRefused).  First asks the
  // controls bound to the rows to put what is still being typed into the row
  // (aboutToPost).  Returns whether there was a pending row to write.
  bool post();
  void cancel();   // drops the pending change
  // The pending row's last post failed (it is still being edited or inserted, as typed).
  bool postRefused() const { return postRefused_; }
  // A row whose writing follows rules of its own: post() hands the pending row to the
  // handler, which checks and writes it (through its module) and returns the row's key,
  // or throws DbError with the refusal (the row stays pending).  The row keeps the values
  // typed; the handler reads them with value() and the values as read with readValue().
  using PostHandler = std::function<QVariant(const Dataset&)>;
  void setPostHandler(PostHandler handler) { postHandler_ = std::move(handler); }
  // A column of the current row as it was read, before the pending edit (null for a new row).
  QVariant readValue(const QString& column) const;
  // Every column of the current row as it was read, before the pending edit (none for a
  // new row): what a post handler hands its module, which writes under the same rule.
  RowValues readRow() const;
  // Every column of the current row as it stands: what a screen keeps when it starts a
  // correction of its own, to write it later under the same rule.
  RowValues currentValues() const;
  // The current row as the list showed it, what a deletion of it is conditioned on
  // (RowDelete): as read while a change of it is being typed, else as it stands.
  RowValues listedRow() const { return state_ == Edit ? readRow() : currentValues(); }
  // Deletes the current row from the table, only while it still holds every value the
  // list read (RowDelete): a row changed or deleted elsewhere meanwhile is refused with
  // kRowChangedElsewhere (RowRefused) and stays listed as read; the screen reads the list
  // again once the operator has seen the message.
  void remove();

 signals:
  void opened();
  void closed();
  void rowsReset();                       // rows replaced (open, refresh, remove)
  void rowsFetched(int first, int last);  // more rows read
  void currentChanged(int row);
  void stateChanged(State state);
  void rowValuesChanged(int row);         // a post or setValue changed this row
  // A post begins: a control still typing a value of the current row writes it now.
  void aboutToPost();

 private:
  using Row = QVector<QVariant>;
  void requireTable(const char* what) const;
  struct OrderTerm {
    QString expr;     // over the statement's output columns
    QString collate;  // " COLLATE x" or ""
    bool descending = false;
    bool nullsFirst = false;
  };
  void plan();
  void planAfresh();
  bool fetchPage() { return fetchRows(pageSize_); }
  bool fetchRows(int limit);  // limit <= 0: every remaining row
  bool fetchKeyed(int limit, bool keysOnly);
  void ensureLoaded(int row);
  void readWhole();
  bool fetchUntil(int row);
  void setCurrent(int row);
  void setState(State s);
  QVariantList keyOf(int row) const;

  Connection* conn_ = nullptr;
  QString sql_;
  QVector<QPair<QString, QVariant>> bindings_;
  QString table_, key_;
  bool writable_ = false;
  bool postRefused_ = false;
  PostHandler postHandler_;
  int pageSize_ = 100;

  // How the statement is read, worked out once per statement and key.
  QString plannedFor_;
  bool keyed_ = false;
  QString body_;              // the statement without its ORDER BY
  QString pageSelect_;        // the statement wrapped, with its order values as extra columns
  QString keysSelect_;        // the same, its order values alone (they end in the key)
  QVector<OrderTerm> order_;  // the statement's order, ending in the key
  QStringList plannedFields_;
  struct Plan {
    bool keyed;
    int keyField;
    QString body, pageSelect, keysSelect;
    QVector<OrderTerm> order;
    QStringList fields;
  };
  QHash<QString, Plan> plans_;  // the statements this dataset ran, as a search tries one after another
  QVariantList lastOrder_;    // order values of the last row read; empty before the first page
  int keyField_ = -1;
  // Rows read far ahead (recordCount(), last()) are at first only their key; the rest of
  // their values are read by key when they are looked at.
  QVector<bool> stub_;

  bool exhausted_ = true;
  QStringList fields_;
  QVector<Row> rows_;
  Row before_;            // the row as it was when Edit began
  QVector<bool> dirty_;   // columns written since Edit/Insert began
  int cur_ = -1;
  bool eof_ = true, bof_ = true;
  State state_ = Inactive;
};

}  // namespace db
