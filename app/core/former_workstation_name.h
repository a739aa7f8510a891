#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

// A workstation whose site file names it (PHARMACY_WORKSTATION) was, before the program
// read that file, keyed by its host name: its card terminals, its clinic switches and its
// calls to outside services still open were stored under that name.  They are not moved
// (two workstations of one host name could not be told apart), and not left unsaid: the
// first start under the new name lists them once.
namespace app {

struct FormerNameRows {
  QString former;    // the name the host name gives
  QString current;   // the name the workstation has now
  QStringList rows;  // what is kept under the former name, one line each
};
// What is kept under the former name; nothing when the two names are one, when nothing is
// kept under the former name, or when the list was shown before under this name.
std::optional<FormerNameRows> RowsUnderFormerName(db::Connection& conn, const QString& current, const QString& former);
// The list shown: remembered in the keyed settings, so that it is shown once.
void MarkFormerNameListed(db::Connection& conn, const FormerNameRows& r);
// The message that lists them.
QString FormerNameMessage(const FormerNameRows& r);

}  // namespace app
