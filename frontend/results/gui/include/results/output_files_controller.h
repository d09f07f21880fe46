#pragma once
// The four file fields of "Output settings" and the model tab: their file dialogs,
// adding comparison files, the rule that the output file is no comparison file,
// the header and format controls that follow the output file, and "Take output file".
#include <QObject>
#include <string>

#include "results/results_host.h"
#include "results/results_pages.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace results {

class ResultsController;

class OutputFilesController : public QObject {
  Q_OBJECT
 public:
  OutputFilesController(ResultsHost& host, ResultsController& results);

  void SpeedButtonOutFileClick();
  void SpeedButtonPsFileClick();
  void SpeedButtonBalFileClick();
  void SpeedButtonCompFileClick();
  // After a change of the output or comparison field: the same-name rule, then
  // (output field) the header and format controls.
  void EditOutFileChange();
  void EditCompFileChange();
  void ButtonTakeOutClick();

  QToolButton *SpeedButtonOutFile = nullptr, *SpeedButtonCompFile = nullptr, *SpeedButtonPsFile = nullptr;
  QPushButton* ButtonTakeOut = nullptr;
  QLabel *LabelHeader = nullptr, *LabelOutFormat = nullptr;

 private:
  // Puts a file button beside an edit of the output settings form.
  QToolButton* addFileButton(QLineEdit* edit, const char* name, const QString& what);
  void outputControlsFollow();
  void enableOutputControls(bool enabled);
  // The chosen name into the edit, marked modified; a cancelled dialog leaves it.
  static void takeChosen(QLineEdit* edit, const std::string& chosen);
  bool clash() const;
  // The name of a file the run writes (it need not exist yet); empty when cancelled.
  std::string askFileToWrite(const char* filter);

  const OutputFields& fields() const;

  ResultsHost& host_;
  ResultsController& results_;
};

}  // namespace results
