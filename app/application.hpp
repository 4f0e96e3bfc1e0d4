// The application shell: gives the application its title and Qt's Russian texts, shows Form1,
// runs the event loop and ends the program with exit code 0 however the loop ended.
#pragma once

class QApplication;

namespace app {

int runApplication(QApplication& application);

}  // namespace app
