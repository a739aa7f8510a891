/*
 * Keeps a process-wide list of living holds and uses it to take again, on one reopened connection,
 * whatever each of them held. Constructing a hold lists it and destroying it removes it, both
 * under one mutex. RetakeSessionHolds picks out the connection's holds under that mutex, then
 * calls retake() on each with the mutex released.
 */
#include "db/session_hold.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "db/connection.h"

namespace db {
namespace {

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

// Plain pointers, owned elsewhere; read or change the list only with registryMutex() locked.
std::vector<SessionHold*>& registry() {
  static std::vector<SessionHold*> holds;
  return holds;
}

}  // namespace

SessionHold::SessionHold(Connection& conn) : conn_(conn) {
  std::lock_guard<std::mutex> lock(registryMutex());
  registry().push_back(this);
}

SessionHold::~SessionHold() {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& holds = registry();
  holds.erase(std::remove(holds.begin(), holds.end(), this), holds.end());
}

// pg_locks shows each key half as an unsigned number, so a negative key is compared in that form:
// -1 is looked up as 4294967295.
bool SessionHold::AdvisoryLockHeld(Connection& conn, int lockClass, qint64 key) {
  // A two-key advisory lock shows its keys in classid and objid, with objsubid 2.
  return conn
             .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                    "AND pid = pg_backend_pid() AND objsubid = 2 AND classid::bigint = ? "
                                    "AND objid::bigint = ?"),
                     {qint64(quint32(lockClass)), qint64(quint32(int(key)))})
             .toLongLong() > 0;
}

QString HoldLostMessage(const QString& refusal) {
  return QStringLiteral("ارتباط با بانک اطلاعاتي قطع شده بود و در اين فاصله سند در ايستگاه ديگري براي ويرايش باز شد.\n%1\n"
                        "آنچه وارد کرده ايد روي صفحه مانده است، ولي تا آن ايستگاه سند را نبندد ثبت نمي شود.")
      .arg(refusal);
}

int RetakeSessionHolds(Connection& conn) {
  std::vector<SessionHold*> mine;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (SessionHold* h : registry())
      if (&h->conn_ == &conn) mine.push_back(h);
  }
  int lost = 0;
  for (SessionHold* h : mine) {
    // A call that follows a failed one asks every hold again, so retake() must recognise a lock
    // the session already has: PostgreSQL counts repeated locks, and a single unlock would not
    // free it.
    const QString refusal = h->retake();
    if (!refusal.isEmpty()) {
      h->lost_ = refusal;
      ++lost;
    }
  }
  return lost;
}

Reconnections& Reconnections::instance() {
  static Reconnections* r = new Reconnections;  // lives as long as the program
  return *r;
}

}  // namespace db
