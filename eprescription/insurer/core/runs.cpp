/*
 * Runs an owner's prescription lines through the insurer's calls one at a time, and swaps the
 * brand of a single line. start() fixes the list of line keys and arms a single-shot timer. Each
 * step() then handles the line at at_, stores its result and arms the timer for the next, until
 * the list ends or a failure closes the run through finish(). runLine() picks the call by the
 * run's kind, and what a run learns gathers in outcome_. The brand functions work as a pair:
 * OpenBrandChoice() fills the owner's found products, and ChooseBrand() takes the key of one of
 * them.
 */
#include "eprescription/insurer/core/runs.h"

#include <algorithm>

#include "db/connection.h"
#include "db/db_error.h"
#include "db/query.h"
#include "eprescription/insurer/core/lookups.h"
#include "eprescription/insurer/core/paper.h"
#include "eprescription/insurer/core/portal.h"
#include "eprescription/insurer/core/schema.h"

namespace eprescription::insurer {

inline const QString kNoLineCode = QStringLiteral("اين قلم کد ژنريک يا IRC ندارد؛ بررسي نشد.");
inline const QString kNoFamilyProduct =
    QStringLiteral("براي کد ژنريک %1 کالاي قيمت داري يافت نشد؛ اين قلم بررسي نشد.");

namespace {

// The text in extra goes into the SQL as it stands, so it must be fixed SQL that begins with "
// AND"; the combination is bound as a value. It matches as a prefix of "b1": "1" takes groups 1,
// 10 and 15. A line whose "b1" is null is found only when no combination is given.
std::vector<qint64> Keys(db::Connection& conn, const Owner& owner, const QString& combination, const QString& extra) {
  // The rows a comparison with the portal added are no lines of the prescription.
  QString sql = QStringLiteral("SELECT \"PRIMAR\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND ") +
                PrescriptionLineCondition() + extra;
  const QString c = combination.trimmed();
  if (!c.isEmpty()) sql += QStringLiteral(" AND CAST(\"b1\" AS VARCHAR(20)) LIKE ?");
  sql += QStringLiteral(" ORDER BY \"PRIMAR\"");
  db::Query q(conn, sql);
  q.add(owner.userId);
  // Bound under the same condition that added its placeholder, and after the user id, because
  // values go in by position.
  if (!c.isEmpty()) q.add(c + QLatin1Char('%'));
  q.exec();
  // The keys are read to the end here, so a run holds no open query while its calls change the
  // same rows.
  std::vector<qint64> out;
  while (q.next()) out.push_back(q.value(0).toLongLong());
  return out;
}

}  // namespace

std::vector<qint64> RunLines(db::Connection& conn, const Owner& owner, const QString& combination) {
  return Keys(conn, owner, combination, QString());
}

// With 30 prescribed, a count to deliver of 20 is taken, while 30 and 0 are not. A null in either
// column also leaves the line out, since SQL comparisons with null are not true.
std::vector<qint64> PartlyDeliveredLines(db::Connection& conn, const Owner& owner, const QString& combination) {
  return Keys(conn, owner, combination,
              QStringLiteral(" AND \"SALEINTERNET\" <> \"NAMBER\" AND \"SALEINTERNET\" <> 0"));
}

CheckingRun::CheckingRun(RunKind kind, RunContext context, QObject* parent)
    : QObject(parent), kind_(kind), c_(std::move(context)) {
  // Each step arms the timer itself once its line is done, so two lines' calls cannot overlap
  // however long one takes.
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &CheckingRun::step);
}

void CheckingRun::start() {
  if (running_) return;
  outcome_ = {};
  rechecking_ = false;
  at_ = 0;
  running_ = true;
  db::Connection& conn = *c_.conn;
  try {
    // This look covers the owner's prescription lines of every combination, not just those of the
    // one shown.
    if (kind_ == RunKind::kPaper) {
      // Lines with nothing to deliver hold the whole run until they are corrected.
      db::Query q(conn, QStringLiteral("SELECT \"COD5\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"SALEINTERNET\" = 0 "
                                       "AND ") + PrescriptionLineCondition() + QStringLiteral(" ORDER BY \"PRIMAR\""));
      q.add(c_.owner.userId).exec();
      if (q.next()) outcome_.invalidCode = q.value(0).toString();
    }
    if (outcome_.invalidCode.isEmpty()) {
      if (kind_ == RunKind::kPartialRecheck) {
        lines_ = PartlyDeliveredLines(conn, c_.owner, c_.combination);
      } else {
        lines_ = RunLines(conn, c_.owner, c_.combination);
        if (kind_ == RunKind::kGenericSearch && c_.currentLine >= 0) {
          // From the current line to the last, each once.
          const auto from = std::find(lines_.begin(), lines_.end(), c_.currentLine);
          if (from != lines_.end()) lines_.erase(lines_.begin(), from);
        }
      }
    }
  } catch (const db::DbError& e) {
    // A database error is only noted here; the first step() sees the message and ends the run, so
    // finished() comes after start() has returned.
    outcome_.message = e.message();
    lines_.clear();
  }
  outcome_.lines = int(lines_.size());
  timer_.start(0);
}

void CheckingRun::stop() {
  if (!running_) return;
  // Set before finish(), which works out completed from it.
  outcome_.stopped = true;
  finish(false);
}

void CheckingRun::next(int pauseMs) {
  // at_ has already moved past the line just done, so as a count it equals that line's position
  // from 1. The pause is recorded as asked for, even when length_ shortens the real wait.
  if (pauseMs > 0) outcome_.pauses.push_back({int(at_), pauseMs});
  timer_.start(length_ ? std::max(0, length_(pauseMs)) : pauseMs);
}

void CheckingRun::finish(bool computeTotals) {
  timer_.stop();
  // If this throws, running_ is still true and finished() has not been emitted; step() catches the
  // error and closes the run with finish(false).
  if (computeTotals) outcome_.totals = ComputeTotals(*c_.conn, c_.owner);
  outcome_.completed = !outcome_.stopped && outcome_.message.isEmpty() && outcome_.invalidCode.isEmpty() &&
                       at_ >= lines_.size();
  // Cleared before the signal, so that a slot of finished() can start the run again.
  running_ = false;
  emit finished();
}

void CheckingRun::startPartialRechecks() {
  rechecking_ = true;
  // Queried again rather than filtered from the first list, so the counts as they stand after the
  // checks decide. The results go on in the same outcome_, whose lines keeps the number of the
  // first part.
  lines_ = PartlyDeliveredLines(*c_.conn, c_.owner, c_.combination);
  at_ = 0;
  timer_.start(0);
}

void CheckingRun::step() {
  if (!running_) return;
  try {
    if (!outcome_.invalidCode.isEmpty() || !outcome_.message.isEmpty()) {
      finish(false);
      return;
    }
    if (at_ >= lines_.size()) {
      switch (kind_) {
        case RunKind::kElectronic:
          if (!rechecking_) {
            // Computed before the re-checks, so totals exist even when no line was delivered in
            // part.
            outcome_.totals = ComputeTotals(*c_.conn, c_.owner);
            startPartialRechecks();
            return;
          }
          finish(false);  // each re-check recomputed them
          return;
        case RunKind::kPaper:
        case RunKind::kPaperPrice:
        case RunKind::kElectronicPrice:
          finish(true);
          return;
        case RunKind::kGenericSearch:
        case RunKind::kPartialRecheck:
          finish(false);
          return;
      }
    }
    const qint64 line = lines_[at_];
    const int position = int(at_) + 1;
    emit lineStarted(line, position);
    const RunLine r = runLine(line, position);
    outcome_.results.push_back(r);
    // Moved on before lineFinished, so a slot that stops the run leaves this line counted as done.
    ++at_;
    emit lineFinished(line, r.message);
    if (!running_) return;  // stopped from a slot of the signal
    switch (kind_) {
      case RunKind::kPaper:
      case RunKind::kGenericSearch:
        // In the price and electronic runs a line's message stays in its result and the run goes
        // on, so such a run can complete with messages on some lines.
        if (!r.message.isEmpty()) {
          // A refused check or search stops the run; the totals stay as they were.
          outcome_.message = r.message;
          finish(false);
          return;
        }
        // The pause follows the last line too; the step after it finds the list used up and closes
        // the run.
        next(kPauseAfterCallMs);
        return;
      case RunKind::kElectronic:
        next(!rechecking_ && position % 4 == 0 && position <= 12 ? kPauseAfterGroupMs : 0);
        return;
      default:
        next(0);
        return;
    }
  } catch (const db::DbError& e) {
    // A line whose call threw has no entry in results, because the error came before it was
    // stored.
    outcome_.message = e.message();
    finish(false);
  }
}

RunLine CheckingRun::runLine(qint64 line, int) {
  db::Connection& conn = *c_.conn;
  Client& client = *c_.client;
  Sessions& sessions = *c_.sessions;
  const Owner& owner = c_.owner;
  RunLine r;
  r.line = line;
  // Tested before the kind, because the electronic run keeps its kind during its second part.
  if (rechecking_ || kind_ == RunKind::kPartialRecheck) {
    const RecheckResult rc =
        RecheckLine(conn, client, c_.sw, sessions, owner, line, paper_ ? &paper_ : nullptr, std::nullopt);
    r.message = rc.message;
    r.checked = rc.checked;
    // Replaced only when the re-check brought totals, so the last ones known are kept.
    if (rc.totals) outcome_.totals = rc.totals;
    return r;
  }
  switch (kind_) {
    case RunKind::kPaper: {
      r.checked = true;
      PaperCheckResult checked = CheckPaperLine(conn, client, c_.sw, sessions, owner, line, lines_);
      r.message = checked.message;
      // Overwritten by each line, so the answer of the last line checked is what remains.
      outcome_.lastPaperRule = std::move(checked.answer);
      return r;
    }
    case RunKind::kPaperPrice: {
      r.checked = true;
      PaperCheckResult priced = PricePaperLine(conn, client, c_.sw, sessions, owner, line);
      r.message = priced.message;
      outcome_.lastPaperPrice = std::move(priced.answer);
      return r;
    }
    case RunKind::kElectronicPrice:
      r.checked = true;
      r.message = PriceLine(conn, client, c_.sw, sessions, owner, line);
      return r;
    case RunKind::kGenericSearch:
      r.checked = true;
      r.message = LookUpLine(conn, client, c_.sw, sessions, owner, line).message;
      return r;
    case RunKind::kElectronic: {
      const QString a2 = conn.scalar(QStringLiteral("SELECT \"a2\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
                                     {owner.userId, line})
                             .toString();
      // Three cases: no value means "a2" is checked as it stands, an empty one means the line has
      // no code at all, and a text is the generic code to replace.
      if (const std::optional<QString> generic = GenericCodeOfLine(a2)) {
        if (generic->isEmpty()) {
          r.message = kNoLineCode;  // a family search of nothing would answer every product
          return r;
        }
        // A generic code: the cheapest product of its family, for this line alone.  When
        // none comes the line keeps its code and is not checked.
        const FamilyResult family = CheapestOfFamily(client, c_.sw, sessions, *generic);
        if (!family.message.isEmpty()) {
          r.message = family.message;
          return r;
        }
        if (!family.irc) {
          r.message = kNoFamilyProduct.arg(*generic);
          return r;
        }
        // CheckLine() is given only the line's key, so the product must be in the row before the
        // call. The new code stays there even if the check is then refused.
        conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = ?, \"a7\" = 0 WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
                  {Fit(*family.irc, width::kShort), owner.userId, line});
      }
      r.checked = true;
      r.message = CheckLine(conn, client, c_.sw, sessions, owner, line);
      return r;
    }
    case RunKind::kPartialRecheck:
      break;
  }
  return r;
}

BrandList OpenBrandChoice(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                          const Owner& owner, qint64 line) {
  BrandList b;
  db::Query q(conn, QStringLiteral("SELECT \"COD5\", \"a2\" FROM \"CINTERNET\" WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"));
  q.add(owner.userId).add(line).exec();
  if (!q.next()) {
    b.message = kLineGone;
    return b;
  }
  const QString code = q.value(0).toString().trimmed();
  const QString irc = q.value(1).toString();
  // The search replaces the owner's found products, so the list read next is this answer's. After
  // a refusal that list is empty, but the pharmacy's goods are still read.
  b.message = SearchByGenericCode(conn, client, sw, sessions, owner, code, ListedIn::kResultText).message;
  // Read back from the table because ChooseBrand() needs the stored keys.
  b.products = FoundProducts(conn, owner);
  for (size_t i = 0; i < b.products.size(); ++i)
    if (b.products[i].irc == irc) {
      b.current = int(i);
      break;
    }
  db::Query d(conn, QStringLiteral("SELECT \"COD5\", \"NAME1\", \"SALE1\", \"SALE\" FROM \"D\" WHERE \"COD5\" = ? "
                                   "ORDER BY \"COD1\""));
  d.add(code).exec();
  while (d.next())
    b.pharmacy.push_back({d.value(0).toString(), d.value(1).toString(), d.value(2).toString(), d.value(3).toString()});
  return b;
}

BrandResult ChooseBrand(db::Connection& conn, Client& client, const CallSwitches& sw, Sessions& sessions,
                        const Owner& owner, qint64 line, qint64 product, const PaperChecker* paper) {
  BrandResult r;
  const std::optional<FoundProduct> p = FoundProductOf(conn, owner, product);
  if (!p) {
    r.message = kNoProductChosen;
    return r;
  }
  // Taken before the update below, so the re-check receives the line as it was before the new
  // brand.
  const std::optional<LineSnapshot> before = SnapshotOf(conn, owner, line);
  if (!before) {
    r.message = kLineGone;
    return r;
  }
  conn.exec(QStringLiteral("UPDATE \"CINTERNET\" SET \"a2\" = ?, \"SALE1\" = ?, \"SALE\" = ? "
                           "WHERE \"OPRUID\" = ? AND \"PRIMAR\" = ?"),
            {Fit(p->irc, width::kShort), p->basePrice, p->basePrice, owner.userId, line});
  const RecheckResult rc = RecheckLine(conn, client, sw, sessions, owner, line, paper, before);
  r.message = rc.message;
  r.checked = rc.checked;
  r.totals = rc.totals;
  return r;
}

}  // namespace eprescription::insurer
