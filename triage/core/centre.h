#pragma once
#include <QString>
#include <array>

namespace db {
class Connection;
}

// The centre's details ("ANFOLANZA3", its first row) and the advice texts of the twelve
// result panels ("ANFOLANZA8", the row with RID = 1, columns a1 … a12).
namespace triage {

struct Centre {
  QString name;         // NAMEMARKAZ
  QString code;         // CODMARCAZ
  QString service;      // NAMEBEHDARY
  QString serviceCode;  // CODBEHDARY
};

Centre LoadCentre(db::Connection& conn);
// Stores the centre's details in its one row (made on first use).
void StoreCentre(db::Connection& conn, const Centre& c);

// The advice text of a column "a1" … "a12"; empty when unset.
QString LoadAdvice(db::Connection& conn, const QString& column);
void StoreAdvice(db::Connection& conn, const QString& column, const QString& text);

}  // namespace triage
