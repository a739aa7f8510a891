// Filing radiograph captures into a document's four slots, in a temporary folder.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <latch>
#include <thread>

#include "clinic/core/radiographs.h"

namespace {

using clinic::FileCapture;
using clinic::FileCaptureStatus;
using clinic::RadiographFile;

// The file name 4815A.jpg is spelled out in the empty-prefix test, so the two have to change
// together.
constexpr qint64 kDocument = 4815;

// A small JPEG, coloured so that two captures can be told apart.
QByteArray Jpeg(QColor colour) {
  QImage image(24, 16, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT, because ASSERT returns without a value and cannot be used in a function that returns
  // one.
  EXPECT_TRUE(image.save(&buffer, "JPG"));
  return bytes;
}

QByteArray Read(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty bytes, so comparing it with a picture fails the
  // expectation and the test goes on.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // A failure here leaves only Write, not the test that called it. The file is closed when f goes
  // out of scope, so the bytes are written out before FileCapture looks for them.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class RadiographsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The folder prefix as typed: the folder with its separator.
  QString prefix() const { return dir_.path() + QLatin1Char('/'); }
  QString capture() const { return dir_.filePath(QStringLiteral("0.jpg")); }
  QString slot(char letter) const { return RadiographFile(prefix(), kDocument, letter); }
  void leaveCapture(QColor colour = Qt::red) { Write(capture(), Jpeg(colour)); }

  // Removed with its contents when the fixture is destroyed. Each test has its own fixture object,
  // so it starts with four free slots.
  QTemporaryDir dir_;
};

// The prefix is plain text put before the key and no separator is added: "neg-" with 7 and D gives
// neg-7D.jpg. A folder therefore has to be typed with its trailing separator.
TEST(RadiographFileName, PrefixKeyLetterAndExtensionJoinedAsTyped) {
  EXPECT_EQ(RadiographFile(QStringLiteral("d:\\neg\\"), 4815, 'A'), QStringLiteral("d:\\neg\\4815A.jpg"));
  EXPECT_EQ(RadiographFile(QString(), 4815, 'A'), QStringLiteral("4815A.jpg"));
  EXPECT_EQ(RadiographFile(QStringLiteral("neg-"), 7, 'D'), QStringLiteral("neg-7D.jpg"));
}

TEST_F(RadiographsTest, FirstFreeLetterTakesTheCaptureBytesAsTheyCameAndRemovesIt) {
  const QByteArray first = Jpeg(Qt::red);
  Write(capture(), first);
  auto r = FileCapture(capture(), prefix(), kDocument);
  ASSERT_EQ(r.status, FileCaptureStatus::kFiled) << r.message.toStdString();
  EXPECT_EQ(r.slot, 'A');
  EXPECT_EQ(Read(slot('A')), first);  // the JPEG as it came, not re-encoded
  EXPECT_FALSE(QFile::exists(capture()));

  const QByteArray second = Jpeg(Qt::blue);
  Write(capture(), second);
  r = FileCapture(capture(), prefix(), kDocument);
  ASSERT_EQ(r.status, FileCaptureStatus::kFiled);
  EXPECT_EQ(r.slot, 'B');
  EXPECT_EQ(Read(slot('B')), second);
  EXPECT_EQ(Read(slot('A')), first);

  // B deleted: the next capture takes B again, the first free letter.
  EXPECT_TRUE(clinic::DeleteRadiograph(prefix(), kDocument, 'B').isEmpty());
  EXPECT_FALSE(QFile::exists(slot('B')));
  leaveCapture(Qt::green);
  r = FileCapture(capture(), prefix(), kDocument);
  ASSERT_EQ(r.status, FileCaptureStatus::kFiled);
  EXPECT_EQ(r.slot, 'B');
  // With A and B taken again, C must still be absent: the letter is the first gap, not the one
  // after the last used.
  EXPECT_FALSE(QFile::exists(slot('C')));
}

TEST_F(RadiographsTest, FourSlotsTakenLeaveTheCaptureWhereItIs) {
  for (const char letter : clinic::kRadiographSlots) {
    // Filing removes the capture, so each pass has to leave a new one.
    leaveCapture();
    ASSERT_EQ(FileCapture(capture(), prefix(), kDocument).slot, letter);
  }
  // Yellow differs from the red default of leaveCapture, so the comparison below would reveal a
  // slot that had been overwritten.
  const QByteArray fifth = Jpeg(Qt::yellow);
  Write(capture(), fifth);
  const auto r = FileCapture(capture(), prefix(), kDocument);
  EXPECT_EQ(r.status, FileCaptureStatus::kAllTaken);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(Read(capture()), fifth);
  for (const char letter : clinic::kRadiographSlots) EXPECT_NE(Read(slot(letter)), fifth) << letter;
  // Another document's slots are its own.
  EXPECT_EQ(FileCapture(capture(), prefix(), kDocument + 1).slot, 'A');
}

TEST_F(RadiographsTest, NoCaptureWritesAndRemovesNothing) {
  leaveCapture();
  ASSERT_EQ(FileCapture(capture(), prefix(), kDocument).status, FileCaptureStatus::kFiled);
  // Listed after the first filing, so the second call meets a folder that holds a filed picture
  // but no capture.
  const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
  const auto r = FileCapture(capture(), prefix(), kDocument);
  EXPECT_EQ(r.status, FileCaptureStatus::kNoCapture);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), before);
}

TEST_F(RadiographsTest, WhatIsNoPictureIsRefusedAndKept) {
  // The name still ends in .jpg, so the refusal has to come from the content.
  Write(capture(), QByteArray("not a picture at all"));
  const auto r = FileCapture(capture(), prefix(), kDocument);
  EXPECT_EQ(r.status, FileCaptureStatus::kFailed);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_TRUE(QFile::exists(capture()));
  EXPECT_FALSE(QFile::exists(slot('A')));
}

TEST_F(RadiographsTest, AMissingFolderIsAFailureNotAFullDocument) {
  leaveCapture();
  // No slot is taken in a folder that does not exist, yet none can be written either. The result
  // has to be kFailed, since kAllTaken would wrongly say the document is full.
  const QString missing = dir_.filePath(QStringLiteral("no-such-folder/"));
  const auto r = FileCapture(capture(), missing, kDocument);
  EXPECT_EQ(r.status, FileCaptureStatus::kFailed);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_TRUE(QFile::exists(capture()));
}

TEST_F(RadiographsTest, EmptyPrefixFilesInTheWorkingFolder) {
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  leaveCapture();
  const auto r = FileCapture(capture(), QString(), kDocument);
  // The working folder belongs to the whole process. It is restored before the ASSERT below, which
  // could otherwise leave the test early and strand later ones in a deleted folder.
  QDir::setCurrent(before);
  ASSERT_EQ(r.status, FileCaptureStatus::kFiled);
  EXPECT_TRUE(QFile::exists(dir_.filePath(QStringLiteral("4815A.jpg"))));
}

TEST_F(RadiographsTest, DeletingAnEmptySlotIsQuiet) {
  EXPECT_TRUE(clinic::DeleteRadiograph(prefix(), kDocument, 'C').isEmpty());
}

// Two workstations filing their captures for one document at the same moment take two
// letters; neither overwrites the other.
TEST_F(RadiographsTest, TwoWorkstationsFilingAtOnceTakeTwoLetters) {
  // A clash depends on how the threads interleave, so it is tried 20 times. Each round has its own
  // document, 100 to 119, and so begins with its slots free.
  for (int round = 0; round < 20; ++round) {
    const qint64 document = 100 + round;
    const QString captures[2] = {dir_.filePath(QStringLiteral("one.jpg")), dir_.filePath(QStringLiteral("two.jpg"))};
    const QByteArray pictures[2] = {Jpeg(Qt::red), Jpeg(Qt::blue)};
    for (int i = 0; i < 2; ++i) Write(captures[i], pictures[i]);
    clinic::FileCaptureResult results[2];
    // Holds both threads until the second has arrived, so that the two calls overlap as closely as
    // possible.
    std::latch start(2);
    std::thread workers[2];
    for (int i = 0; i < 2; ++i)
      workers[i] = std::thread([&, i] {
        start.arrive_and_wait();
        // i is captured by value because the loop goes on changing it. Each thread writes only its
        // own element of results, and these are read after the joins, so no lock is needed.
        results[i] = FileCapture(captures[i], prefix(), document);
      });
    for (auto& w : workers) w.join();
    ASSERT_EQ(results[0].status, FileCaptureStatus::kFiled) << results[0].message.toStdString();
    ASSERT_EQ(results[1].status, FileCaptureStatus::kFiled) << results[1].message.toStdString();
    ASSERT_NE(results[0].slot, results[1].slot);
    // Different letters alone would not rule out mixed-up contents, so each slot is compared with
    // the picture its own thread filed.
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(Read(RadiographFile(prefix(), document, results[i].slot)), pictures[i]) << "round " << round;
  }
}

}  // namespace
