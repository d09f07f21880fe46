#include "studio/unattended_close.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace studio {

namespace {
// How often the boxes still open are looked at once the time is up.
constexpr int kPollMs = 20;
}  // namespace

UnattendedClose::UnattendedClose(QWidget& window, StudioDialogs& dialogs, std::ostream& log)
    : QObject(&window), window_(&window), dialogs_(dialogs), log_(log) {}

void UnattendedClose::Start(int milliseconds) {
  QTimer::singleShot(milliseconds, this, [this] { timeUp(); });
}

bool UnattendedClose::AnswerOpenBox(std::ostream& log) {
  QWidget* top = QApplication::activeModalWidget();
  if (!top) return false;
  if (auto* box = qobject_cast<QMessageBox*>(top)) {
    std::string text = box->text().toStdString();
    if (!box->informativeText().isEmpty()) text.append("\n").append(box->informativeText().toStdString());
    LogAnswered(log, text, "Escape");
    // The box's own Escape handling picks its Escape button (OK, No or Cancel).
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    if (box->isVisible()) box->reject();  // a box without an Escape button
    return true;
  }
  LogAnswered(log, top->windowTitle().toStdString(), "Escape");
  if (auto* dialog = qobject_cast<QDialog*>(top))
    dialog->reject();
  else
    top->close();
  return true;
}

void UnattendedClose::timeUp() {
  dialogs_.AnswerAtOnce(AutoAnswer::Escape, log_);
  closeWhenNoBoxIsOpen();
}

void UnattendedClose::closeWhenNoBoxIsOpen() {
  // A box answered returns to the code that opened it, which may open another
  // (answered at once now) or still run: the window closes once none is open.
  if (AnswerOpenBox(log_)) {
    QTimer::singleShot(kPollMs, this, [this] { closeWhenNoBoxIsOpen(); });
    return;
  }
  if (!window_) return;
  dialogs_.AnswerAtOnce(AutoAnswer::EscapeSavingNothing, log_);
  window_->close();
  if (window_ && window_->isVisible()) {
    QTimer::singleShot(kPollMs, this, [this] { closeWhenNoBoxIsOpen(); });
    return;
  }
  // Windows of their own (help, modeless dialogs) must not keep the program running.
  QCoreApplication::quit();
}

}  // namespace studio
