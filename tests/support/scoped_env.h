#pragma once
// One environment variable set (or removed, given nullptr) for a scope, and put back after it.
#include <QByteArray>
#include <QtGlobal>

namespace testsupport {

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray* value)
      : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

}  // namespace testsupport
