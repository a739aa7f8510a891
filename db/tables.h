#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace db {

class Connection;

// Routines shared by the document table families.
//
// Work tables (the lines being entered: "C", "FA", "BA", "M", "AA" ...) are shared by
// every workstation and partitioned by operator.  Beside the display name in "OPRATO"
// each row carries the owner's user id in "OPRUID", and an operator's own rows are
// always found by equality on that id.
inline constexpr const char* kOwnerColumn = "OPRUID";

// Deletes the operator's rows of a work table (or of a print staging table); returns
// how many went.
int ClearOperatorRows(Connection& conn, const QString& table, qint64 ownerId);

// The operator's number of rows in a work table.
int CountOperatorRows(Connection& conn, const QString& table, qint64 ownerId);

// The next line number of the operator's rows: the largest "RADEF" plus one (1 when
// there are none).
qint64 NextLineNumber(Connection& conn, const QString& table, qint64 ownerId,
                      const QString& lineColumn = QStringLiteral("RADEF"));

// Inserts one row from column → value pairs and returns the key the database gave it
// (keyColumn), or a null value when keyColumn is empty.
QVariant InsertRow(Connection& conn, const QString& table, const QVariantMap& values,
                   const QString& keyColumn = QString());

// Columns of a table, as the database reports them.
QStringList TableColumns(Connection& conn, const QString& table);

// Deletion log: copies the header row(s) of headerTable whose keyColumn equals key into
// logTable (every column the two tables share), adding who deleted it and when in the
// given log columns.  Returns the number of rows logged.
struct DeletionStamp {
  QString operatorColumn, operatorName;
  QString timeColumn, time;
  QString dateColumn, date;
};
int LogDeletion(Connection& conn, const QString& headerTable, const QString& logTable, const QString& keyColumn,
                const QVariant& key, const DeletionStamp& stamp);

// Print staging: the caller's rows of a staging table are replaced by one header row.
// For a staging table that belongs to no operator, pass ownerId < 0: every row goes.
QVariant StagePrintHeader(Connection& conn, const QString& table, qint64 ownerId, const QVariantMap& header);

}  // namespace db
