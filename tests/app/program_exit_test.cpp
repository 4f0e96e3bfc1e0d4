// How the program ends, seen from outside: each case starts this test program again as a child
// process, which runs the window's start-up code and acts on the window as a user would (ВЫХОД,
// or the window system's close), idle or in the middle of a long run. The parent checks that the
// child ended on its own, promptly, with exit code 0. The program itself is also started once.
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>

#include "application.hpp"
#include "tform1.hpp"

namespace {

const char kChildFlag[] = "--child";
const char kActedMarker[] = "acted";

TForm1* findForm() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* form = qobject_cast<TForm1*>(widget)) return form;
  }
  return nullptr;
}

// The child's part: once the window is up, optionally start a long detailed run and wait until
// it shows its stop button, then end the program the way the scenario names.
void act(const QString& scenario) {
  TForm1* form = findForm();
  if (form == nullptr) {
    std::fprintf(stderr, "no window\n");
    std::_Exit(3);
  }
  const bool duringRun = scenario.endsWith(QLatin1String("-during-run"));
  if (duringRun && !form->runInProgress()) {
    form->findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
    form->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("1000000000000"));
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  }
  if (duringRun && !form->findChild<QPushButton*>(QStringLiteral("StopButton"))->isVisible()) {
    QTimer::singleShot(20, [scenario] { act(scenario); });
    return;
  }
  std::printf("title %s\n", qPrintable(QCoreApplication::applicationName()));
  std::printf("%s\n", kActedMarker);
  std::fflush(stdout);
  if (scenario.startsWith(QLatin1String("exit-button"))) {
    QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  } else {
    // What the frame's close button does: the window system asks the window to close.
    form->windowHandle()->close();
  }
}

int childMain(int argc, char** argv, const QString& scenario) {
  QApplication application(argc, argv);
  QTimer::singleShot(0, [scenario] { act(scenario); });
  return app::runApplication(application);
}

struct ChildResult {
  bool finished = false;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int exitCode = -1;
  QByteArray output;
  qint64 millisecondsAfterActing = -1;
};

ChildResult runChild(const QString& scenario) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationFilePath());
  child.setArguments({QString::fromLatin1(kChildFlag), scenario});
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start();
  ChildResult result;
  QElapsedTimer sinceActing;
  QElapsedTimer total;
  total.start();
  while (total.elapsed() < 60000 && !result.finished) {
    result.finished = child.waitForFinished(10);
    result.output += child.readAllStandardOutput();
    if (!sinceActing.isValid() && result.output.contains(kActedMarker)) sinceActing.start();
  }
  if (!result.finished) {
    child.kill();
    child.waitForFinished();
    return result;
  }
  result.status = child.exitStatus();
  result.exitCode = child.exitCode();
  if (sinceActing.isValid()) result.millisecondsAfterActing = sinceActing.elapsed();
  return result;
}

}  // namespace

class ProgramExitTest : public QObject {
  Q_OBJECT

 private slots:
  void endsWithExitCodeZero_data();
  void endsWithExitCodeZero();
  void programStartsAndKeepsRunning();
  void programClosesItselfWhenAsked();
  void helpAndVersionPrintAndEnd_data();
  void helpAndVersionPrintAndEnd();
};

void ProgramExitTest::endsWithExitCodeZero_data() {
  QTest::addColumn<QString>("scenario");
  QTest::newRow("ВЫХОД") << QStringLiteral("exit-button");
  QTest::newRow("window closed") << QStringLiteral("close-window");
  QTest::newRow("ВЫХОД during a run") << QStringLiteral("exit-button-during-run");
  QTest::newRow("window closed during a run") << QStringLiteral("close-window-during-run");
}

void ProgramExitTest::endsWithExitCodeZero() {
  QFETCH(QString, scenario);
  const ChildResult result = runChild(scenario);
  QVERIFY2(result.finished, "the program did not end");
  QVERIFY2(result.output.contains(kActedMarker), result.output.constData());
  // The start-up code named the application after its program file.
  QVERIFY2(result.output.contains("title program_exit_test\n"), result.output.constData());
  QCOMPARE(result.status, QProcess::NormalExit);
  QCOMPARE(result.exitCode, 0);
  // "At once": no waiting for a run to wind down (the bound is loose for slow sanitizer builds).
  QVERIFY2(result.millisecondsAfterActing < 3000,
           qPrintable(QString::number(result.millisecondsAfterActing)));
}

void ProgramExitTest::programStartsAndKeepsRunning() {
  QProcess program;
  program.setProgram(QStringLiteral(PRIMECHECK_PROGRAM));
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start();
  QVERIFY(program.waitForStarted());
  QVERIFY2(!program.waitForFinished(1500), "the program ended by itself");
  program.kill();
  program.waitForFinished();
}

// The smoke-test hook: the program shows its window, then closes it and ends with 0 on its own.
void ProgramExitTest::programClosesItselfWhenAsked() {
  QProcess program;
  program.setProgram(QStringLiteral(PRIMECHECK_PROGRAM));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PRIMECHECK_CLOSE_AFTER_MS"), QStringLiteral("300"));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start();
  QVERIFY(program.waitForStarted());
  QVERIFY2(program.waitForFinished(30000), "the program did not end");
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
}

void ProgramExitTest::helpAndVersionPrintAndEnd_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QByteArray>("outputStart");
  QTest::newRow("--version") << QStringLiteral("--version")
                             << QByteArray("primecheck " PRIMECHECK_VERSION "\n");
  QTest::newRow("--help") << QStringLiteral("--help")
                          << QByteArray("Usage: primecheck [--help | --version]\n");
}

// Asked for its help or version, the program prints it and ends, opening no window.
void ProgramExitTest::helpAndVersionPrintAndEnd() {
  QFETCH(QString, argument);
  QFETCH(QByteArray, outputStart);
  QProcess program;
  program.setProgram(QStringLiteral(PRIMECHECK_PROGRAM));
  program.setArguments({argument});
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start();
  QVERIFY(program.waitForStarted());
  QVERIFY2(program.waitForFinished(30000), "the program did not end");
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  const QByteArray output = program.readAllStandardOutput();
  QVERIFY2(output.startsWith(outputStart), output.constData());
  if (argument == QLatin1String("--help")) QVERIFY(output.contains("  --version  "));
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
    int childArgc = 1;
    return childMain(childArgc, argv, QString::fromLocal8Bit(argv[2]));
  }
  QCoreApplication application(argc, argv);
  ProgramExitTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "program_exit_test.moc"
