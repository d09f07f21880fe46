/*
 * Puts questions and messages to the user through Qt's modal boxes and hands the answers back as
 * plain strings, flags and enum values. File questions send their filter through QtFilter first,
 * and a cancelled one returns an empty string. OncePerCommandDialogs stands before another dialogs
 * object and holds back repeated messages while it is active.
 */
#include "studio/studio_dialogs.h"

#include <algorithm>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace studio {

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
QString applicationTitle() { return QApplication::applicationName(); }
}  // namespace

int StudioDialogs::ExecDialog(QDialog& dialog) { return dialog.exec(); }

void OncePerCommandDialogs::ShowMessage(const std::string& text) {
  if (active_) {
    // Compared with the whole list, not just the last text: while active, A, B, A shows A and B
    // once each. While not active, nothing is held back or remembered.
    if (std::find(seen_.begin(), seen_.end(), text) != seen_.end()) return;
    // Noted before the box opens, so the same text raised while the box is still open is already
    // held back.
    seen_.push_back(text);
  }
  shown_.ShowMessage(text);
}

// For example, "Site (*.inp)|*.inp;*.dat|All|*.*" becomes "Site (*.inp *.dat);;All (*)".
std::string QtFilter(const std::string& filter) {
  // "Description|pattern|Description|pattern": Qt lists the files by the patterns in
  // the parentheses that end each entry, so they are built from the pattern parts
  // (a description may name its patterns differently, or not at all).
  if (filter.empty()) return {};  // no filter: every file
  const QStringList parts = q(filter).split('|');
  QStringList filters;
  for (int i = 0; i < parts.size(); i += 2) {
    QString description = parts[i].trimmed();
    // Cuts only the last parenthesis group, so "Data (old) (*.dat)" keeps "Data (old)". Without
    // the cut, the patterns would stand there twice.
    if (description.endsWith(')') && description.contains('('))
      description = description.left(description.lastIndexOf('(')).trimmed();
    QStringList patterns = i + 1 < parts.size() ? parts[i + 1].split(';', Qt::SkipEmptyParts) : QStringList();
    for (QString& pattern : patterns) {
      pattern = pattern.trimmed();
      // Taken as a wildcard, "*.*" needs a dot in the name and would leave out files without an
      // extension.
      if (pattern == "*.*") pattern = "*";
    }
    // A description with no pattern part after it, such as a lone "Text", becomes "Text (*)".
    if (patterns.isEmpty()) patterns << "*";
    filters << description + " (" + patterns.join(' ') + ")";
  }
  return filters.join(";;").toStdString();
}

void QtDialogs::ShowMessage(const std::string& text) {
  QMessageBox::information(parent_, applicationTitle(), q(text));
}

void QtDialogs::ShowCaptionedMessage(const std::string& caption, const std::string& text) {
  QMessageBox::warning(parent_, q(caption), q(text));
}

bool QtDialogs::AskYesNo(const std::string& question, const std::string& caption) {
  return QMessageBox::question(parent_, q(caption), q(question), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

std::string QtDialogs::AskOpenFileName(const std::string& startDirectory, const std::string& filter) {
  return QFileDialog::getOpenFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter))).toStdString();
}

std::string QtDialogs::AskSaveFileName(const std::string& startDirectory, const std::string& filter) {
  return QFileDialog::getSaveFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter))).toStdString();
}

std::string QtDialogs::AskFileToWrite(const std::string& startDirectory, const std::string& filter) {
  // The file is written at the next run: overwriting it is what the user chooses it for.
  return QFileDialog::getSaveFileName(parent_, QString(), q(startDirectory), q(QtFilter(filter)), nullptr,
                                      QFileDialog::DontConfirmOverwrite)
      .toStdString();
}

SaveAnswer QtDialogs::AskSaveDiscardCancel(const std::string& question, const std::string& caption) {
  const auto answer = QMessageBox::question(parent_, q(caption), q(question),
                                            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                            QMessageBox::Save);
  // Enter picks Save, the default button. Escape or closing the box falls through to Cancel, so
  // leaving without a choice does not discard anything.
  if (answer == QMessageBox::Save) return SaveAnswer::Save;
  if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

// The three values are both the starting colour and the result. On cancel the dialog returns an
// invalid colour and they stay untouched.
bool QtDialogs::AskColor(int& red, int& green, int& blue) {
  const QColor chosen = QColorDialog::getColor(QColor(red, green, blue), parent_);
  if (!chosen.isValid()) return false;
  red = chosen.red();
  green = chosen.green();
  blue = chosen.blue();
  return true;
}

std::shared_ptr<QPrinter> QtDialogs::AskPrinter() {
  // Created before the dialog, which holds only a raw pointer to it and stores the user's choices
  // in it. The caller shares ownership of the result, or gets null on cancel.
  auto printer = std::make_shared<QPrinter>();
  QPrintDialog dialog(printer.get(), parent_);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return printer;
}

}  // namespace studio
