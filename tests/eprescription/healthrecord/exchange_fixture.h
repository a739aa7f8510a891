#pragma once
// The registered prescriptions, goods and exchange log of the health-information exchange
// tests, and a stand-in exchange on loopback.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>

#include "tests/support/goods_rows.h"
#include "eprescription/core/service_journal.h"
#include "db/connection.h"
#include "db/tables.h"
#include "db/transaction.h"
#include "goods/core/stock.h"
#include "dispensing/header/core/header_schema.h"
#include "eprescription/healthrecord/core/exchange_log.h"
#include "goods/core/goods_schema.h"
#include "tests/support/test_db.h"

namespace exchangetest {

inline const QString kInsuredSale = QStringLiteral("خدمات درماني -كاركنان دولت");
inline const QString kNotInsured = QStringLiteral("غيربيمه اي");

// A registered prescription's header as the tests vary it.
struct Header {
  qint64 number = 1;
  QString date = QStringLiteral("1402/01/20");
  QString time = QStringLiteral("09:30:00");
  QString saleType = kInsuredSale;
  QString speciality = QStringLiteral("عمومي");
  QString pageNumber = QStringLiteral("12");
  QString validity = QStringLiteral("1402/06/31");
};

inline std::vector<db::Migration> ExchangeModules() {
  return testsupport::Modules({db::CoreMigrations(), goods::GoodsMigrations(),
                               dispensing::header::DispensingHeaderMigrations(),
                               eprescription::journal::JournalMigrations(),
                               eprescription::healthrecord::exchange::ExchangeMigrations()});
}

inline qint64 InsertGoods(db::Connection& conn, const QString& cod5, const QString& articl = QString()) {
  QVariantMap row = {{"NAME1", QStringLiteral("DRUG %1").arg(cod5)}, {"COD5", cod5},
                     {"GROHKA", QStringLiteral("دارو")}, {"USABLE", QStringLiteral("دارد")}};
  if (!articl.isEmpty()) row.insert("ARTICL", articl);  // else the column's default, empty
  return testsupport::InsertGoods(conn, row, "COD1").toLongLong();
}

// A text the NOT NULL columns take: an empty text, never a null one.
inline QString Stored(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

inline void InsertHeader(db::Connection& conn, const Header& h) {
  db::InsertRow(conn, "C2",
                {{"NUMFA", h.number}, {"SHOMAR", h.number}, {"TARIKS", Stored(h.date)},
                 {"TARIK1", QString(h.date).remove(QLatin1Char('/'))}, {"SAATSA", h.time}, {"NOEFRO", h.saleType},
                 {"NUNZAM", QStringLiteral("12345")}, {"TAKHAS", h.speciality}, {"NUMBEM", QStringLiteral("0012345678")},
                 {"TARIW1", Stored(h.validity)}, {"NUMSAF", Stored(h.pageNumber)}, {"JAMBEM", 150000}, {"HAGHFA", 20000},
                 {"SAHMBE", 45000}});
}

// A line of two units, which left the pharmacy's shelf as the sale's registration takes them.
inline void InsertLine(db::Connection& conn, qint64 number, int line, qint64 cod1, const QString& articl = QString(),
                       const QString& group = QStringLiteral("دارو")) {
  constexpr qint64 kCount = 2;
  QVariantMap row = {{"NUMFA", number}, {"RADEF", line}, {"COD1", cod1}, {"GROHKA", group}, {"NAMBER", kCount},
                     {"SALE1T", QStringLiteral("100000")}, {"SAHMSA", 70000}, {"SAHMBE", 30000}};
  if (!articl.isEmpty()) row.insert("ARTICL", articl);
  db::Transaction tx(conn, db::Transaction::JoinOuter);
  db::InsertRow(conn, "C22", row);
  testsupport::MoveStockAsDocument(conn, cod1, {goods::StockMove::Take(goods::Location::kPharmacy, common::Quantity::Whole(kCount))});
  tx.commit();
}

// Runs events until done() holds; false after the time limit.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 15000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// The exchange on loopback: each request gets the next answer of the queue (the last one
// again when the queue runs out).  A silent answer never comes; a dropped one closes the
// connection without a word.
class StandIn : public QObject {
 public:
  struct Answer {
    int status = 200;
    QByteArray body;
    bool silent = false;
    bool dropped = false;
  };
  struct Request {
    QByteArray head;
    QByteArray body;
  };

  StandIn() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/dispatch").arg(server_.serverPort()); }
  std::deque<Answer> answers;
  Answer always{200, QByteArrayLiteral("{\"TYPE\":\"ORDINARY\",\"result\":\"ok\"}")};
  QList<Request> requests;

 private:
  void read(QTcpSocket* s) {
    QByteArray& buffer = buffers_[s];
    buffer += s->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    int length = 0;
    for (const QByteArray& line : head.split('\n'))
      if (line.trimmed().toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toInt();
    if (buffer.size() < end + 4 + length) return;
    requests.push_back({head, buffer.mid(end + 4, length)});
    buffer.remove(0, end + 4 + length);
    Answer a = always;
    if (!answers.empty()) {
      a = answers.front();
      answers.pop_front();
    }
    if (a.silent) return;
    if (a.dropped) {
      s->abort();
      return;
    }
    const QByteArray reason = a.status == 200 ? "OK" : "Internal Server Error";
    s->write("HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason + "\r\nContent-Type: application/json\r\n"
             "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body);
    s->flush();
  }
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
};

}  // namespace exchangetest
