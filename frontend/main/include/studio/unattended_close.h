#pragma once
// The end of an unattended run (KORVELPSTUDIO_CLOSE_AFTER_MS): when the time is up
// the window closes as File, Exit would, whatever box is open then. Every open
// message box and dialog is answered with its Escape button and every later one at
// once the same way, except the closing question to save the site's changes, which
// is answered No; each box answered so is written to the log (stderr).
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <ostream>

#include "widgets/studio_dialogs.h"

namespace studio {

class UnattendedClose : public QObject {
  Q_OBJECT
 public:
  UnattendedClose(QWidget& window, StudioDialogs& dialogs, std::ostream& log);
  // Closes the window this many milliseconds after the message loop runs.
  void Start(int milliseconds);

  // The open box on top answered with its Escape button; false when none is open.
  static bool AnswerOpenBox(std::ostream& log);

 private:
  void timeUp();
  void closeWhenNoBoxIsOpen();

  QPointer<QWidget> window_;
  StudioDialogs& dialogs_;
  std::ostream& log_;
};

}  // namespace studio
