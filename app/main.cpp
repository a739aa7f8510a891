#include <QApplication>

#include "app/start.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  return app::RunProgram();
}
