/*
 * Fills "IRX" and "DAROO" with sample rows built on the generic codes found in "D", so the goods
 * have to be stored before it runs. The codes are read first, then each gets its list entries and
 * its monograph inside one transaction.
 */
#include "goods/core/upkeep_demo.h"

#include <QStringList>

#include "db/connection.h"
#include "db/query.h"
#include "db/transaction.h"

namespace goods {

void SeedUpkeepDemo(db::Connection& conn) {
  // Only "DAROO" decides: a single row there stops the run, whatever "IRX" holds. With no codes in
  // "D" nothing is written, and the next call tries again.
  if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM \"DAROO\"")).toLongLong() > 0) return;
  db::Transaction tx(conn);
  // The demo goods' generic codes that come first.
  QStringList codes;
  {
    db::Query q(conn, QStringLiteral("SELECT DISTINCT \"COD5\" FROM \"D\" WHERE \"COD5\" <> ? ORDER BY \"COD5\" LIMIT 5"));
    q.add(QString("")).exec();
    while (q.next()) codes << q.value(0).toString();
  }
  int n = 0;
  for (const QString& code : codes) {
    ++n;
    // Two entries share each generic code and brand name, told apart by k: code 123 gives IRC1231
    // with RX123-1, and IRC1232 with RX123-2.
    for (int k = 1; k <= 2; ++k)
      conn.exec(QStringLiteral("INSERT INTO \"IRX\" (\"IRC\", \"RxCode\", \"GenericCode\", \"FullEnBrandName\", "
                               "\"PackageCount\", \"ConsumerPrice\", \"FaName\", \"NationalId\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("IRC%1%2").arg(code).arg(k), QStringLiteral("RX%1-%2").arg(code).arg(k), code,
                 QStringLiteral("DEMO BRAND %1").arg(n), QStringLiteral("30"), QStringLiteral("125000"),
                 QStringLiteral("داروي نمونه %1").arg(n), QStringLiteral("%1%2").arg(code).arg(k)});
    conn.exec(QStringLiteral("INSERT INTO \"DAROO\" (\"NAME1\", \"COD5\", \"STO3\", \"DR1\", \"DR2\", \"DR3\", \"DR4\", "
                             "\"DR5\", \"DR6\", \"DR7\", \"STO1\", \"STO2\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {QStringLiteral("داروي نمونه %1").arg(n), code, QStringLiteral("قرص 500 ميلي گرم؛ شربت 250 ميلي گرم در 5 ميلي ليتر"),
               QStringLiteral("هر 8 ساعت يک عدد پس از غذا."), QStringLiteral("حساسيت به دارو."),
               QStringLiteral("تهوع، سردرد."), QStringLiteral("در بارداري با احتياط مصرف شود."),
               QStringLiteral("با داروهاي ضد انعقاد تداخل دارد."), QStringLiteral("مهار سنتز پروستاگلاندين."),
               QStringLiteral("دوره درمان را کامل کنيد."), QStringLiteral("نيمه عمر 2 تا 3 ساعت."),
               QStringLiteral("دور از نور و رطوبت نگه داري شود.")});
  }
  // One commit covers both tables, so the "DAROO" row that stops later runs cannot be stored
  // without its "IRX" entries.
  tx.commit();
}

}  // namespace goods
