#pragma once
// The window's pages the results side builds into, handed to its controllers beside
// the host, and the fields the side builds first on the output page and on "Output
// settings": the notes shown until a run's charts exist, the output page's status
// bar and the names of the output, comparison and PostScript files.
#include <QObject>

class QLabel;
class QLineEdit;
class QWidget;

namespace studio {
class StatusBar;
}

namespace results {

inline constexpr const char* kNoResultsNote = "No Results Yet ; run the model !";

// A child of the output page, as its fields are.
class OutputFields : public QObject {
 public:
  // Builds the fields into the output page (TabSheetKorvelout) and the output-settings page (TabSheetGen).
  OutputFields(QWidget& outputPage, QWidget& settingsPage);

  // Another site, or a run that failed: the notes that no results are shown yet.
  void ShowNoResults();
  // Whether a run's charts are shown instead of the note.
  bool ResultsShown() const;
  // Another site: its file names go.
  void ClearFileNames();

  QWidget& OutputPage;
  QWidget& SettingsPage;
  QLabel *LabelNoResYet = nullptr, *LabelNoResYetXY = nullptr;
  studio::StatusBar* StatusBar5 = nullptr;
  QLineEdit *EditOutFile = nullptr, *EditCompFile = nullptr, *EditPSFile = nullptr;
};

struct ResultsPages {
  QWidget& Window;        // the parent of the side's commands and dialogs
  QWidget& Variables;     // "Output variables" (TabSheetVars)
  OutputFields& Fields;   // with the output page and "Output settings"
};

}  // namespace results
