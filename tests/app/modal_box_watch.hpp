// ModalBoxWatch: a test fixture that closes every modal window opening while a test runs and
// remembers what it showed. A test that expects a box reads it afterwards; a box nobody expected
// fails the test in cleanup() instead of leaving the test hanging in a nested event loop.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons standardButtons;
  qsizetype buttonCount = 0;
  Qt::TextFormat textFormat = Qt::AutoText;
  bool textFits = false;  // the box's text needs no more width than its label has
};

class ModalBoxWatch : public QObject {
 public:
  ModalBoxWatch();
  // The boxes seen since the last call, oldest first.
  QList<SeenBox> takeSeen();

 private:
  void closeActiveModal();

  QTimer poll_;
  QList<SeenBox> seen_;
};
