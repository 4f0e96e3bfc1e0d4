// Takes the picture of the race window for docs/race.md: the classes mod 18 (or the given
// modulus) from 10 to the given end (default 10^13) at 100 points, the pointer's readout at one of
// them, then the window saved as PNG. Run it under a real X server (xvfb-run), see
// take_race_screenshot.sh; not a test.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>

#include "race_window.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: race_screenshot FILE.png [END [MODULUS]]\n");
    return 2;
  }
  app::RaceWindow window;
  window.resize(1100, 720);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  if (argc > 2)
    window.findChildren<QLineEdit*>().at(1)->setText(QString::fromLocal8Bit(argv[2]));
  else
    window.findChildren<QLineEdit*>().at(1)->setText(QStringLiteral("1e13"));
  if (argc > 3) {
    auto* modulus = window.findChild<QComboBox*>();
    modulus->setCurrentIndex(modulus->findText(QString::fromLocal8Bit(argv[3])));
    if (modulus->currentText() != QString::fromLocal8Bit(argv[3])) return 2;
  }
  QSignalSpy finished(&window, &app::RaceWindow::raceFinished);
  window.startRace();
  if (!finished.wait(600000)) return 1;
  // The readout of a point near the right end, as the pointer over it would show.
  app::RaceChart& chart = window.chart();
  const QPointF place = chart.chart()->mapToPosition(
      QPointF(static_cast<double>(chart.points()[90].x), 0), chart.chart()->series().front());
  QTest::mouseMove(chart.viewport(), chart.mapFromScene(chart.chart()->mapToScene(place)));
  QTest::qWait(300);
  if (!window.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) return 1;
  return 0;
}
