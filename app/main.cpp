// primecheck: the window. Everything happens in Form1; the exit code is always 0. Asked for its
// help or its version, it prints them and ends without a window.
#include <QApplication>
#include <cstdio>

#include "application.hpp"
#include "command_line.hpp"

int main(int argc, char** argv) {
  if (const auto answer = app::commandLineAnswer(argc, argv)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  QApplication application(argc, argv);
  return app::runApplication(application);
}
