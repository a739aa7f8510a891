#include "app/core/copied_names.h"

namespace app {

const std::vector<const char*>& OperatorNameColumns() {
  static const std::vector<const char*> names = {"OPRATO", "OPRATOR", "OPERATOR", "OPERATORHAZF", "NUMEOP", "NUMEOV"};
  return names;
}

std::vector<db::Migration> CopiedNameMigrations() {
  // Each module now widens its own columns in a step of its own, so that a module's
  // tables hold the names wherever they are created; this step, recorded by databases
  // that took it, has nothing left to do.
  return {{QString::fromLatin1(kCopiedNamesModule), 1, {}, {}}};
}

}  // namespace app
