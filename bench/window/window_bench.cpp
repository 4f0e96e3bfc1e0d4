// window_bench: a detailed run of X = 1 … N through Form1 on the offscreen platform (N = 10^6
// unless given). It measures the time from the click until every line is in Memo1, the process's
// peak memory, the longest gap of the event loop while the run lasts (a 1 ms timer that notes
// how late it fires), and the time Очистить окно then takes. The same run into a sink that only
// counts lines, in the same process, gives the engine's own time for the ratio.
//
// With --to-limit the report area keeps its own line limit, so a run longer than the limit
// ends with the error box; the box's text is printed and the box closed.
//
//   window_bench [N] [--no-engine] [--to-limit]
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "series/calculation_run.hpp"
#include "tform1.hpp"

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long statusKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

double engineSeconds(long long numbers) {
  series::RunInputs inputs;
  inputs.endText = std::to_string(numbers);
  inputs.detailedReport = true;
  long long lines = 0;
  QElapsedTimer clock;
  clock.start();
  series::calculationRun(inputs, [&lines](std::string_view) { ++lines; });
  return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  long long numbers = 1'000'000;
  bool withEngine = true;
  bool toLimit = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-engine") == 0) {
      withEngine = false;
    } else if (std::strcmp(argv[i], "--to-limit") == 0) {
      toLimit = true;
    } else {
      numbers = std::atoll(argv[i]);
    }
  }
  // Header, one line per number, summary; or at most the limit when the run is to reach it.
  const long long expectedLines =
      toLimit ? static_cast<long long>(TForm1::kReportLineLimit) : numbers + 6;

  const double engine = withEngine ? engineSeconds(numbers) : 0;

  TForm1 form;
  if (!toLimit) {
    form.setReportLineLimit(static_cast<std::uint64_t>(
        std::max<long long>(expectedLines, static_cast<long long>(TForm1::kReportLineLimit))));
  }
  form.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
  form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QString::number(numbers));
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  const long rssBefore = statusKilobytes("VmRSS");

  // The probe: how late does a 1 ms timer fire while the run lasts?
  QElapsedTimer sinceProbe;
  qint64 longestGapNs = 0;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (sinceProbe.isValid()) longestGapNs = std::max(longestGapNs, sinceProbe.nsecsElapsed());
    sinceProbe.start();
  });

  QElapsedTimer run;
  double windowSeconds = 0;
  QString boxText;
  QTimer watch;
  watch.setInterval(1);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxText = box->text();
      box->accept();
      return;
    }
    if (form.runInProgress()) return;
    windowSeconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    probe.stop();
    watch.stop();
    application.quit();
  });
  QTimer::singleShot(0, [&] {
    probe.start();
    run.start();
    form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    watch.start();
  });
  application.exec();

  auto* memo = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  const long long linesInMemo =
      memo->document()->blockCount() - 1;  // the text ends with a line end
  const long peakKilobytes = statusKilobytes("VmHWM");

  QElapsedTimer clearing;
  clearing.start();
  form.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
  QApplication::processEvents();
  const double clearMs = static_cast<double>(clearing.nsecsElapsed()) / 1e6;

  std::printf("numbers                     %lld\n", numbers);
  std::printf("lines in Memo1              %lld (expected %lld)\n", linesInMemo, expectedLines);
  if (withEngine) std::printf("engine alone, counting sink %.2f s\n", engine);
  std::printf("window, click to last line  %.2f s", windowSeconds);
  if (withEngine) std::printf("  (%.2f x the engine alone)", windowSeconds / engine);
  std::printf("\npeak memory (VmHWM)         %.0f MB (%.0f MB before the run)\n",
              peakKilobytes / 1024.0, rssBefore / 1024.0);
  std::printf("longest event-loop gap      %.1f ms\n", static_cast<double>(longestGapNs) / 1e6);
  std::printf("Очистить окно afterwards    %.0f ms\n", clearMs);
  if (!boxText.isEmpty()) std::printf("error box                   %s\n", qPrintable(boxText));
  if (toLimit) return !boxText.isEmpty() && linesInMemo <= expectedLines ? 0 : 1;
  return linesInMemo == expectedLines ? 0 : 1;
}
