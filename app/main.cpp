/*
 * Prepares the environment before QApplication exists, then runs the program.
 */
#include <QApplication>

#include "app/start.h"

int main(int argc, char** argv) {
  app::PrepareRuntimeEnvironment();
  QApplication application(argc, argv);
  app::PrepareApplication();
  return app::RunProgram();
}
