// primecheck: the window. Everything happens in Form1; the exit code is always 0.
#include <QApplication>

#include "application.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return app::runApplication(application);
}
