#pragma once
#include <QString>

namespace db {

class Connection;

// The keyed settings table: options and one-off settings that no screen's clearing of
// its own tables may erase.  Keys read like "AP.NUMEPE" or "workstation/PC1/print".
QString ReadSetting(Connection& conn, const QString& key, const QString& fallback = QString());
bool HasSetting(Connection& conn, const QString& key);
void WriteSetting(Connection& conn, const QString& key, const QString& value);

}  // namespace db
