// Takes the README's picture of the window: a detailed run over X = 1 … 30 done, then the window
// saved as PNG.
// Run it under a real X server (xvfb-run), see take_screenshot.sh; not a test.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "tform1.hpp"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot OUTPUT.png\n");
    return 2;
  }
  QApplication::setApplicationName(QStringLiteral("primecheck"));
  TForm1 form;
  form.show();
  if (!QTest::qWaitForWindowExposed(&form)) return 1;
  form.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(true);
  form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("30"));
  QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  QTest::qWait(500);
  if (form.runInProgress() || !form.grab().save(QString::fromLocal8Bit(argv[1]))) return 1;
  return 0;
}
