// The clinic switches of a workstation: the radiograph capture file, kept per computer.
#include <gtest/gtest.h>

#include "app/core/clinic_station.h"
#include "db/connection.h"
#include "db/schema.h"
#include "tests/support/test_db.h"
#include "tests/support/long_names.h"

namespace {

// Writes the radiograph capture file's setting for one workstation and reads it back on each
// backend, with only the core migrations applied, so the setting needs no table of the clinic's
// own. Reading falls back to a fixed path whenever nothing, or an empty text, is stored under the
// workstation's key.
class ClinicStationTest : public testsupport::DatabaseTest {
 protected:
  std::vector<db::Migration> migrations() const override { return testsupport::Modules({db::CoreMigrations()}); }
};

TEST_P(ClinicStationTest, CaptureFileIsTheFixedPathUntilAWorkstationSaysOtherwise) {
  EXPECT_EQ(app::ReadClinicStation(conn(), testsupport::kLongWorkstation).captureFile, QStringLiteral("c:/0.jpg"));
  app::WriteClinicFolder(conn(), testsupport::kLongWorkstation, app::ClinicStationSetting::kCaptureFile,
                         QStringLiteral("d:/imaging/last.jpg"));
  EXPECT_EQ(app::ReadClinicStation(conn(), testsupport::kLongWorkstation).captureFile, QStringLiteral("d:/imaging/last.jpg"));
  // The first workstation has its own path by now, so the fixed path here shows that a stored
  // value reaches only the computer it was written for.
  EXPECT_EQ(app::ReadClinicStation(conn(), testsupport::kLongSecondWorkstation).captureFile, QStringLiteral("c:/0.jpg"));
  // Pins the key's spelling, since changing it would leave values already stored under the old key
  // unread.
  EXPECT_EQ(app::ClinicStationKey(testsupport::kLongWorkstation, app::ClinicStationSetting::kCaptureFile),
            QStringLiteral("workstation/%1/radiographCaptureFile").arg(testsupport::kLongWorkstation));
  // Emptied, it falls back to the fixed path rather than to no file at all.
  app::WriteClinicFolder(conn(), testsupport::kLongWorkstation, app::ClinicStationSetting::kCaptureFile, QString());
  EXPECT_EQ(app::ReadClinicStation(conn(), testsupport::kLongWorkstation).captureFile, QStringLiteral("c:/0.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Backends, ClinicStationTest, testsupport::AllBackends(), testsupport::BackendName);

}  // namespace
