#pragma once
// Sequences nobody wrote: a money area's actions generated at random, run against the
// program and a small model of what was chosen, typed and confirmed, checked after every
// action, and shrunk to a shortest sequence that still fails.  RapidCheck generates,
// shrinks and replays; this file is the glue to GoogleTest, the databases and the
// workstations that every area's property shares.
//
// A property is a TEST_P over AllBackends():
//
//   TEST_P(TillProperty, TheCashiersActions) {
//     PHARMACY_REQUIRE_PROPERTY_DB(GetParam());
//     testsupport::prop::Check([kind = GetParam()] {
//       TillSut sut(kind);               // a fresh database, the windows, the workstations
//       prop::Sequences(TillModel{}, sut, rc::state::gen::execOneOfWithArgs<...>());
//       sut.finish();                    // the audit in full, nothing excused
//     });
//   }
//
// Each command derives from prop::Command<Model, Sut>: apply() updates the model before the
// program runs; act() drives the program (its screens, or its services where no window is
// involved) and may use GoogleTest's EXPECT/ASSERT; the harness turns what they report into
// a failure of the sequence and then runs the Sut's checkAfter(model).  RC_ASSERT throws: it
// is never used inside a Qt handler or a dialog's event loop (Qt ends the program on an
// exception there), only in checkAfter() and outside the program's calls.
//
// Replaying: a failure prints RapidCheck's RC_PARAMS="reproduce=..." line at the end of the
// test program, which runs the shrunk sequence alone; RC_PARAMS="seed=N" runs a whole run
// again.  Both replay only because no command waits on the wall clock: the terminal's
// answers are ordered through the simulator, and the clock is fixed.
//
// Budget: without RC_PARAMS a property runs kSequences sequences of at most kLength actions
// per database, from a fixed seed (the normal test run, where every property together adds
// at most a few minutes).  A soak sets the count: RC_PARAMS="max_success=2000 seed=7".
#include <gtest/gtest.h>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/core/session.h"
#include "db/connection.h"
#include "tests/support/test_db.h"

namespace testsupport::prop {

// The normal run's budget, per database, unless RC_PARAMS says otherwise.
struct Budget {
  int sequences = 12;
  int length = 25;
  std::uint64_t seed = 20261216;  // named to RapidCheck as the program's first property starts
};

// The outcome of a property, for Check and for the harness's own tests.
struct Outcome {
  bool passed = false;
  std::string message;                 // RapidCheck's account: the shrunk sequence, the reason
  std::vector<std::string> sequence;   // the failing sequence after shrinking, an action a line
};

// Runs `property` as RapidCheck does, identified by the running test's full name (the
// database included), so each database's failures replay on their own.  A failure's
// replay line is printed as the test program ends; `quiet` leaves it out (the harness's
// own tests fail properties on purpose).
Outcome Run(const std::function<void()>& property, const Budget& budget = {}, bool quiet = false);

// Run, failing the running test with RapidCheck's account when the property fails.
void Check(const std::function<void()>& property, const Budget& budget = {});

// The sequences of a property: rc::state::check with every action's own choices made over
// their whole ranges.  RapidCheck scales a range by the run's size, and the budget keeps the
// size to the sequence's length, so that an action chosen at that size would take only the
// first values of its ranges (one workstation of two, one spelling, a few digits).  The
// sequence's length still follows the size.  A container an action generates bounds its
// own length (gen::container(n, ...) or gen::resize).  Every property runs its sequences
// through here.
template <typename Model, typename Sut, typename GenFunc>
void Sequences(const Model& initial, Sut& sut, GenFunc actions) {
  rc::state::check(initial, sut, [actions = std::move(actions)](const Model& model) {
    return rc::gen::resize(rc::kNominalSize, actions(model));
  });
}

// Runs `f` with GoogleTest's failures caught; when it reported any, the sequence fails
// (RC_FAIL) with their texts, so that RapidCheck sees them and shrinks.
void Checked(const std::function<void()>& f);

// One database for one sequence: a copy of the prepared one, with the migrations and the
// seed's rows; the harness audits it after every action, so the copy is not audited again
// when it goes.
class SequenceDatabase {
 public:
  SequenceDatabase(db::Dialect::Kind kind, const std::vector<db::Migration>& migrations, const Seed& seed = {});
  TestDatabase& database() { return db_; }
  std::unique_ptr<db::Connection> connect() const { return db_.connect(); }

 private:
  TestDatabase db_;
  // The audit's own connection: no window or service of the sequence ever uses it, so the
  // audit reads only what was committed.
  std::unique_ptr<db::Connection> auditConn_;
  friend void Audit(SequenceDatabase& db, const std::function<bool(const QString&)>& excused);
};

// The books' audit of the sequence's database, on a connection of its own.  Fails the
// sequence on a finding that `excused` does not accept, and whenever an invariant could
// not run.
void Audit(SequenceDatabase& db, const std::function<bool(const QString&)>& excused = {});

// A workstation of the site: its name (the longest the program keeps), the user logged in
// there and its own connection to the sequence's database.
struct Workstation {
  QString name;
  qint64 userId = -1;
  QString userCode;
  QString operatorName;
  QString jobCode = QStringLiteral("1");
  std::unique_ptr<db::Connection> conn;
};

// A user of the site, added by a sequence's seed to the users list, and logged in at a
// workstation by LogIn: its id, name and job then come from that list, as at a real login.
struct SiteUser {
  QString code;
  QString given;
  QString family;
  QString jobCode = QStringLiteral("1");
};
void AddSiteUser(db::Connection& conn, const SiteUser& user);
// Fails the sequence when the list has no user of this code.
void LogIn(Workstation& w, db::Connection& conn, const QString& userCode);

// For one action, the process is this workstation: the session the screens read and the
// workstation name the program keys its rows by.  Events queued by the action run before
// the other workstation's session is put back.
class Acting {
 public:
  explicit Acting(const Workstation& ws);
  ~Acting();
  Acting(const Acting&) = delete;
  Acting& operator=(const Acting&) = delete;

 private:
  common::SessionState session_;
  QByteArray workstation_;
  bool hadWorkstation_;
};

// Lets every queued event and deferred deletion run.
void Drain();

// Between sequences: every message window taken away unanswered and every other window
// of the program closed (hidden, when its close asks first), so that the next sequence
// starts from windows just opened.
void EndSequence();

// A pharmacist's action.  run() is the harness's: the action (given the model as it stood
// before it), its GoogleTest failures made the sequence's, then the Sut's own check against
// the model as the action left it (the area's model and the audit).  The Sut provides
// `void checkAfter(const Model&)`.
template <typename Model, typename Sut>
struct Command : rc::state::Command<Model, Sut> {
  void run(const Model& model, Sut& sut) const final {
    Checked([&] { act(model, sut); });
    sut.checkAfter(this->nextState(model));
  }
  virtual void act(const Model& model, Sut& sut) const = 0;
};

}  // namespace testsupport::prop

// In a property's TEST_P: skips (or, when ./test demands PostgreSQL, fails) before the
// property starts when the database kind is not at hand: not configured, or its server
// not answering.
#define PHARMACY_REQUIRE_PROPERTY_DB(kind)                  \
  do {                                                      \
    ::testsupport::TestDatabase reachable_((kind));         \
    reachable_.skipAuditAtEnd();                            \
    PHARMACY_REQUIRE_DB(reachable_);                        \
  } while (0)
