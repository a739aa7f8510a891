#include "goods/core/bulk_rows.h"

#include <algorithm>

#include "db/connection.h"
#include "db/query.h"

namespace goods {

void LockGoodsRows(db::Connection& conn, const QString& condition, const QVariantList& values) {
  if (!conn.dialect().isPostgres()) return;
  db::Query q(conn, QStringLiteral("SELECT \"COD1\" FROM \"D\" WHERE %1 ORDER BY \"COD1\"%2")
                        .arg(condition, conn.dialect().lockRowsSuffix()));
  for (const QVariant& v : values) q.add(v);
  q.exec();
}

namespace {

// Rows per statement on SQLite: the values stay well under its limit of bound values.
constexpr size_t kBatch = 250;

}  // namespace

void InsertInOrder(db::Connection& conn, const QString& table, const QStringList& columns, const QStringList& types,
                   const std::vector<QVariantList>& rows) {
  if (rows.empty()) return;
  QStringList quoted;
  for (const QString& c : columns) quoted << db::Dialect::quote(c);
  const QString insert =
      QStringLiteral("INSERT INTO %1 (%2) ").arg(db::Dialect::quote(table), quoted.join(QStringLiteral(", ")));
  if (conn.dialect().isPostgres()) {
    // The arrays are unnested side by side in the select list, numbered by a series of
    // their length: the server streams them row by row, where unnest(...) WITH
    // ORDINALITY in FROM first stored every row of them in a scratch store of its own.
    QStringList unnested, names;
    for (qsizetype c = 0; c < columns.size(); ++c) {
      unnested << QStringLiteral("unnest(CAST(? AS %1[])) AS v%2").arg(types[c]).arg(c);
      names << QStringLiteral("r.v%1").arg(c);
    }
    db::Query q(conn, insert + QStringLiteral("SELECT %1 FROM (SELECT %2, generate_series(1, CAST(? AS INTEGER)) AS n) "
                                              "AS r ORDER BY r.n")
                                   .arg(names.join(QStringLiteral(", ")), unnested.join(QStringLiteral(", "))));
    for (qsizetype c = 0; c < columns.size(); ++c) {
      QStringList column;
      column.reserve(qsizetype(rows.size()));
      for (const QVariantList& row : rows) {
        // Null as the drivers bind it (no value, or a null text) stays null; any other
        // value is its text, an empty one included.
        const QVariant& v = row[c];
        QString text = v.toString();
        if (v.isNull() || (v.typeId() == QMetaType::QString && text.isNull())) text = QString();
        else if (text.isNull()) text = QStringLiteral("");
        column << text;
      }
      q.add(db::Dialect::arrayText(column));
    }
    q.add(int(rows.size()));
    q.exec();
    return;
  }
  const QString one = QStringLiteral("(") + QStringLiteral("?, ").repeated(columns.size() - 1) + QStringLiteral("?)");
  for (size_t start = 0; start < rows.size(); start += kBatch) {
    const size_t end = std::min(rows.size(), start + kBatch);
    QStringList tuples;
    for (size_t i = start; i < end; ++i) tuples << one;
    db::Query q(conn, insert + QStringLiteral("VALUES ") + tuples.join(QStringLiteral(", ")));
    for (size_t i = start; i < end; ++i)
      for (const QVariant& v : rows[i]) q.add(v);
    q.exec();
  }
}

ScratchTable::ScratchTable(db::Connection& conn, const QString& name, const QStringList& columns)
    : conn_(conn), name_(name), columnCount_(int(columns.size())) {
  conn_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(this->name()));
  conn_.exec(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(this->name(), columns.join(QStringLiteral(", "))));
}

ScratchTable::~ScratchTable() {
  // Gone with a rollback; after a commit (or outside a transaction) dropped here.
  try {
    if (!conn_.isLost()) conn_.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name()));
  } catch (...) {
  }
}

QString ScratchTable::name() const { return db::Dialect::quote(name_); }

void ScratchTable::insert(const std::vector<QVariantList>& rows, Statistics statistics) {
  QString one = QStringLiteral("(") + QStringLiteral("?, ").repeated(columnCount_ - 1) + QStringLiteral("?)");
  for (size_t start = 0; start < rows.size(); start += kBatch) {
    const size_t end = std::min(rows.size(), start + kBatch);
    QStringList tuples;
    for (size_t i = start; i < end; ++i) tuples << one;
    db::Query q(conn_, QStringLiteral("INSERT INTO %1 VALUES %2").arg(name(), tuples.join(QStringLiteral(", "))));
    for (size_t i = start; i < end; ++i)
      for (const QVariant& v : rows[i]) q.add(v);
    q.exec();
  }
  // The run joins this table next: let the planner know how many rows it now holds.
  if (statistics == Statistics::Skip) return;
  const QString refresh = conn_.dialect().refreshStatistics(name());
  if (!refresh.isEmpty()) conn_.exec(refresh);
}

}  // namespace goods
