#pragma once
// Registered prescriptions deleted as the archive deletes them (F3, answered «بله»): the
// stock each moved comes back, its claim goes and its log row is written.  For tests that
// start a case afresh on the same database.  A test that uses this links the archive's
// core library and has its tables.
#include <gtest/gtest.h>

#include <vector>

#include "db/connection.h"
#include "db/query.h"
#include "dispensing/archive/core/prescription_edit.h"

namespace testsupport {

inline void DeleteRegisteredPrescriptions(db::Connection& conn) {
  std::vector<qint64> numbers;
  db::Query q(conn, QStringLiteral("SELECT \"NUMFA\" FROM \"C2\" ORDER BY \"NUMFA\""));
  q.exec();
  while (q.next()) numbers.push_back(q.value(0).toLongLong());
  for (qint64 n : numbers) {
    const dispensing::archive::LoadedPrescription p = dispensing::archive::ReadPrescription(conn, n);
    const dispensing::archive::EditResult r = dispensing::archive::DeletePrescription(
        conn, {p.number, p.editNo, QStringLiteral("مدير"), QStringLiteral("1403/08/23"), QStringLiteral("09:30:00")});
    ASSERT_TRUE(r.done()) << r.message.toStdString();
  }
}

}  // namespace testsupport
