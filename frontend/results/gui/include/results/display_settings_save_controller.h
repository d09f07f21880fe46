#pragma once
// Saving the display settings: on "Save display settings", or after the question
// when the window closes and something changed; never for a run. Also "Use
// Defaults", the header choice as a change and the help of the captions of
// "Output settings".
#include <QObject>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "results/results_host.h"
#include "results/results_pages.h"
#include "results/display_settings_save.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace studio {
struct DisplaySettings;
}  // namespace studio

namespace results {

class ResultsController;

class DisplaySettingsSaveController : public QObject {
  Q_OBJECT
 public:
  // Writes the settings; false when they could not be written.
  using Writer = std::function<bool(const std::vector<COutParam*>& records, int count,
                                    const studio::DisplaySettings& settings)>;

  DisplaySettingsSaveController(ResultsHost& host, ResultsController& results);

  // Asks first (AskFirst) and writes when the settings changed; writes without the
  // question (Explicit); before a run (ForRun) it only builds the selection text.
  void SaveMonChanges(DisplaySaveMode mode);
  // "Save display settings": writes without asking.
  void SaveMonFileClick();
  void ButtonDefaultClick();
  void ComboBoxHeaderChange();
  // The caption with this Tag was clicked: its help topic.
  void LabelOutputClick(int tag);
  DisplayChangeFlags Changes() const;

  std::string SelectedVars;  // the selection text last built
  QPushButton* ButtonDefault = nullptr;
  std::array<QLabel*, 14> Captions{};  // by Tag
  Writer Write;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QLineEdit*> trackedEdits() const;
  void clearChanges();
  const OutputFields& fields() const;

  ResultsHost& host_;
  ResultsController& results_;
};

}  // namespace results
