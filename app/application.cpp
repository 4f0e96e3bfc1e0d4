#include "application.hpp"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "application_title.hpp"
#include "qt_translations.hpp"
#include "tform1.hpp"

namespace app {

int runApplication(QApplication& application) {
  QApplication::setApplicationName(applicationTitle(QCoreApplication::applicationFilePath()));
  QGuiApplication::setDesktopFileName(QStringLiteral("primecheck"));
  // The window speaks Russian whatever the locale, so Qt's own texts in it do too.
  if (!installRussianQtTranslations(application)) {
    qWarning("Qt's Russian translations (qtbase_ru.qm) not found: Qt's own texts stay English");
  }

  TForm1 form;
  QApplication::setWindowIcon(form.windowIcon());
  form.show();
  // PRIMECHECK_CLOSE_AFTER_MS: the window closes itself that many milliseconds after it shows,
  // as if its frame's close button were pressed; smoke tests of an installed program use it.
  bool closeAfterSet = false;
  const int closeAfter = qEnvironmentVariableIntValue("PRIMECHECK_CLOSE_AFTER_MS", &closeAfterSet);
  if (closeAfterSet && closeAfter >= 0) QTimer::singleShot(closeAfter, &form, &QWidget::close);
  application.exec();
  // A protocol being saved is written whole before the program ends.
  form.waitForReportSave();

  // Ended during a run (ВЫХОД or the frame's close button): the program ends at once, without
  // waiting for the run's threads to notice a stop.
  if (form.runInProgress()) {
    std::fflush(nullptr);
    std::_Exit(0);
  }
  return 0;
}

}  // namespace app
