// Takes pictures of the window: by default the README's, a detailed run over X = 1 … 30 done,
// then the window saved as PNG. "menu" shows Memo1's menu open over it, "progress" a long run's
// bar with the time left; both for checking by eye, taken from the screen.
// Run it under a real X server (xvfb-run), see take_screenshot.sh; not a test.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "qt_translations.hpp"
#include "tform1.hpp"

namespace {

// The screen's pixels under the window and whatever pops up over it.
QPixmap screenAround(const QRect& area) {
  return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                      area.height());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const char* mode = argc == 3 ? argv[2] : "";
  if (argc < 2 || argc > 3 ||
      (argc == 3 && std::strcmp(mode, "menu") != 0 && std::strcmp(mode, "progress") != 0)) {
    std::fprintf(stderr, "usage: window_screenshot OUTPUT.png [menu|progress]\n");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  QApplication::setApplicationName(QStringLiteral("primecheck"));
  app::installRussianQtTranslations(application);
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;

  if (std::strcmp(mode, "progress") == 0) {
    form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("1E15"));
    form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("1.0001E15"));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
    QTest::qWait(2000);
    const bool saved = form.grab().save(output);
    form.findChild<QPushButton*>(QStringLiteral("StopButton"))->click();
    QTest::qWait(500);
    return saved ? 0 : 1;
  }

  form.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
  form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("30"));
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  QTest::qWait(500);
  if (form.runInProgress()) return 1;
  if (std::strcmp(mode, "menu") == 0) {
    QWidget* viewport = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->viewport();
    const QPoint place(120, 150);
    QContextMenuEvent click(QContextMenuEvent::Mouse, place, viewport->mapToGlobal(place));
    QApplication::sendEvent(viewport, &click);
    QTest::qWait(500);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return 1;
    return screenAround(form.frameGeometry().united(menu->geometry())).save(output) ? 0 : 1;
  }
  return form.grab().save(output) ? 0 : 1;
}
