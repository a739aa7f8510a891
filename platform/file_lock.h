#pragma once
#include <QString>
#include <QtGlobal>

namespace platform {

// An exclusive advisory lock on a file, held while the object lives.  The operating
// system releases it when the process ends, however it ends, so a crashed program
// never leaves it behind.  Two objects of the same process exclude each other too.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // Takes the lock without waiting; false when another holder has it or the file
  // cannot be opened.
  bool tryLock(const QString& path);
  // Takes one byte of the file, at offset, without waiting: many holders share one file,
  // each its own byte (so one file serves any number of keys).  False when another
  // holder has that byte or the file cannot be opened.
  bool tryLockByte(const QString& path, qint64 offset);
  void unlock();
  bool isLocked() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  QString path_;
};

}  // namespace platform
