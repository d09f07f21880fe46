#include "widgets/studio_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace studio {

namespace {
QString q(const std::string& text) { return QString::fromStdString(DisplayableText(text)); }
QString applicationTitle() { return QApplication::applicationName(); }

// Length of the valid UTF-8 sequence that starts at `at`, 0 when there is none.
std::size_t utf8SequenceLength(const std::string& bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned int lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  unsigned int code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values beyond Unicode are no text either.
  if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}
}  // namespace

std::string DisplayableText(const std::string& bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8SequenceLength(bytes, at);
    if (length == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(bytes[at]));
      shown += escaped;
      ++at;
    } else {
      shown.append(bytes, at, length);
      at += length;
    }
  }
  return shown;
}

std::string MissingInputFileMessage(const std::string& chosen) {
  const std::string replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  const std::filesystem::path path(chosen);
  const std::string wanted = path.filename().string();
  if (wanted.find(replacement) == std::string::npos) return "Input data file does not exists !";
  // The folder's entries whose names read as the dialog showed them.
  std::string real = chosen;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    if (QString::fromStdString(name).toStdString() == wanted) {
      real = entry.path().string();
      break;
    }
  }
  return "The file name " + DisplayableText(real) +
         " is not UTF-8 text, so the file dialog cannot open it; name the file on the command line instead.";
}

void LogAnswered(std::ostream& log, const std::string& text, const std::string& answer) {
  log << "korvelpstudio: answered " << answer << " for nobody: " << DisplayableText(text) << std::endl;
}

int StudioDialogs::ExecDialog(QDialog& dialog) { return dialog.exec(); }

bool QtDialogs::answeredAtOnce(const std::string& text, const char* answer) const {
  if (autoAnswer_ == AutoAnswer::None || !answerLog_) return false;
  LogAnswered(*answerLog_, text, answer);
  return true;
}

int QtDialogs::ExecDialog(QDialog& dialog) {
  if (answeredAtOnce(dialog.windowTitle().toStdString(), "Escape")) return QDialog::Rejected;
  return dialog.exec();
}

void OncePerCommandDialogs::ShowMessage(const std::string& text) {
  if (active_) {
    if (std::find(seen_.begin(), seen_.end(), text) != seen_.end()) return;
    seen_.push_back(text);
  }
  shown_.ShowMessage(text);
}

std::string QtFilter(const std::string& filter) {
  // "Description|pattern|Description|pattern": Qt lists the files by the patterns in
  // the parentheses that end each entry, so they are built from the pattern parts
  // (a description may name its patterns differently, or not at all).
  if (filter.empty()) return {};  // no filter: every file
  const QStringList parts = q(filter).split('|');
  QStringList filters;
  for (int i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    if (description.endsWith(')') && description.contains('('))
      description = description.left(description.lastIndexOf('(')).trimmed();
    QStringList patterns = i + 1 < parts.size() ? parts[i + 1].split(';', Qt::SkipEmptyParts) : QStringList();
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      if (pattern == "*.*") pattern = "*";
    }
    if (patterns.isEmpty()) patterns << "*";
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters.join(";;").toStdString();
}

namespace {

// The window a box belongs to: the one the user works in (a modal dialog, else the
// active window), else the service's own parent, else the program's visible main
// window. A box without one is a window of its own, which a window manager may
// stack behind the main window, where it swallows clicks unseen.
QWidget* ownerOfBox(QWidget* parent) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (parent) return parent->window();
  for (QWidget* top : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(top) && top->isVisible()) return top;
  return nullptr;
}

// A message box in front of its window and active, until it is answered.
QMessageBox::StandardButton execBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
  QMessageBox box(icon, caption, text, buttons, ownerOfBox(parent));
  box.setObjectName("StudioMessageBox");
  if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
  box.setWindowModality(Qt::ApplicationModal);
  // Once shown: raised above every window of the program and given the focus.
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  const int answer = box.exec();
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : static_cast<QMessageBox::StandardButton>(answer);
}

}  // namespace

void QtDialogs::ShowMessage(const std::string& text) {
  if (answeredAtOnce(text, "OK")) return;
  execBox(parent_, QMessageBox::Information, applicationTitle(), q(text), QMessageBox::Ok);
}

void QtDialogs::ShowCaptionedMessage(const std::string& caption, const std::string& text) {
  if (answeredAtOnce(caption + ": " + text, "OK")) return;
  execBox(parent_, QMessageBox::Warning, q(caption), q(text), QMessageBox::Ok);
}

bool QtDialogs::AskYesNo(const std::string& question, const std::string& caption) {
  if (answeredAtOnce(caption + ": " + question, "No")) return false;
  return execBox(parent_, QMessageBox::Question, q(caption), q(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::string QtDialogs::AskOpenFileName(const std::string& startDirectory, const std::string& filter) {
  if (answeredAtOnce("Open file in " + startDirectory, "Cancel")) return {};
  return QFileDialog::getOpenFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter))).toStdString();
}

std::string QtDialogs::AskSaveFileName(const std::string& startDirectory, const std::string& filter) {
  if (answeredAtOnce("Save file in " + startDirectory, "Cancel")) return {};
  return QFileDialog::getSaveFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter))).toStdString();
}

std::string QtDialogs::AskFileToWrite(const std::string& startDirectory, const std::string& filter) {
  if (answeredAtOnce("Save file in " + startDirectory, "Cancel")) return {};
  // The file is written at the next run: overwriting it is what the user chooses it for.
  return QFileDialog::getSaveFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter)), nullptr,
                                      QFileDialog::DontConfirmOverwrite)
      .toStdString();
}

SaveAnswer QtDialogs::AskSaveDiscardCancel(const std::string& question, const std::string& caption) {
  if (autoAnswer_ == AutoAnswer::EscapeSavingNothing) {
    answeredAtOnce(caption + ": " + question, "No");
    return SaveAnswer::Discard;
  }
  if (answeredAtOnce(caption + ": " + question, "Cancel")) return SaveAnswer::Cancel;
  const auto answer = execBox(parent_, QMessageBox::Question, q(caption), q(question),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
  if (answer == QMessageBox::Save) return SaveAnswer::Save;
  if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

bool QtDialogs::AskColor(int& red, int& green, int& blue) {
  if (answeredAtOnce("Colour", "Cancel")) return false;
  const QColor chosen = QColorDialog::getColor(QColor(red, green, blue), parent_);
  if (!chosen.isValid()) return false;
  red = chosen.red();
  green = chosen.green();
  blue = chosen.blue();
  return true;
}

std::shared_ptr<QPrinter> QtDialogs::AskPrinter() {
  if (answeredAtOnce("Print", "Cancel")) return nullptr;
  auto printer = std::make_shared<QPrinter>();
  QPrintDialog dialog(printer.get(), parent_);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

}  // namespace studio
