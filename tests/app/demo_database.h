#pragma once
// The demonstration pharmacy's database for the tests that drive the whole program: the
// tables of every module and the demonstration's rows as the clock's moment seeds them,
// prepared once per test program and moment and copied for each test.
#include "app/modules.h"
#include "platform/clock.h"
#include "tests/support/test_db.h"

namespace apptest {

inline testsupport::Seed DemoSeed() {
  return {QStringLiteral("demonstration at ") + platform::Now().toString(Qt::ISODate),
          [](db::Connection& c) { app::SeedDemo(c); }};
}

}  // namespace apptest
