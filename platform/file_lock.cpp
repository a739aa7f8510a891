/*
 * Holds a file lock through an open descriptor: fd_ is -1 while nothing is held, and a descriptor
 * is stored there only once its lock has succeeded. Both ways of locking first drop the lock held
 * so far, so a failed attempt leaves the object unlocked. Moving hands the descriptor over and
 * leaves -1 behind, so that one object alone closes it.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace platform {

FileLock::~FileLock() { unlock(); }

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  // Without this test a self-move would release the very lock it is meant to keep.
  if (this != &other) {
    unlock();
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool FileLock::tryLock(const QString& path) {
  unlock();
  const QByteArray p = path.toLocal8Bit();
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor, which could hold the
  // lock on after this process ends.
  const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

bool FileLock::tryLockByte(const QString& path, qint64 offset) {
  unlock();
  const QByteArray p = path.toLocal8Bit();
  const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // A lock of the open file (not of the process): two holders in one process exclude
  // each other too, and closing the descriptor releases it.
  struct flock range {};
  // F_OFD_SETLK requires l_pid to be 0, which the empty initialiser has set.
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = off_t(offset);
  range.l_len = 1;
  if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  path_ = path;
  return true;
}

void FileLock::unlock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
