#include "modal_box_watch.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <utility>

ModalBoxWatch::ModalBoxWatch() {
  // The timer also fires inside the nested event loop of a box's exec().
  poll_.setInterval(10);
  connect(&poll_, &QTimer::timeout, this, &ModalBoxWatch::closeActiveModal);
  poll_.start();
}

QList<SeenBox> ModalBoxWatch::takeSeen() { return std::exchange(seen_, {}); }

void ModalBoxWatch::closeActiveModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr || !modal->isVisible()) return;
  SeenBox seen;
  seen.title = modal->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    seen.text = box->text();
    seen.icon = box->icon();
    seen.standardButtons = box->standardButtons();
    seen.buttonCount = box->buttons().size();
    seen.textFormat = box->textFormat();
    // A label that wraps needs the width of its longest part that cannot be broken.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
      seen.textFits = label->minimumSizeHint().width() <= label->width();
    }
    seen_ << seen;
    // As the user would: the box's first button.
    if (!box->buttons().isEmpty()) {
      box->buttons().front()->click();
      return;
    }
  } else {
    seen_ << seen;
  }
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}
