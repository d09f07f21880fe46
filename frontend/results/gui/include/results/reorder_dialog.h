#pragma once
// TFormReorderPars: the dialog of the menu "Variables" that lists the graphs, one
// row each, to reorder them by dragging, to merge or split them, or to open the
// graph settings of one. It works directly on the display records.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "results/output_var_positions.h"

class QListWidget;
class QPushButton;
class QWidget;

namespace studio {
class StudioDialogs;
}

namespace results {

class TFormGraphSettings;

class TFormReorderPars : public QDialog {
  Q_OBJECT
 public:
  TFormReorderPars(studio::StudioDialogs& dialogs, QWidget* parent = nullptr);

  void Setup(const std::string& mode, DisplayRecords records, const std::string& integrationPeriod,
             int mergeCounter);
  // Fills the list shown with one row per graph.
  void FillList(QListWidget* list);
  // The rows of the reorder list in their current order.
  std::vector<std::string> ReorderedRows() const;
  // Moves a row of the reorder list (what a drag does).
  void MoveRow(int from, int to);

  void ListBox1Click();
  void ButtonMergeClick();
  void ButtonSplitClick();
  void ButtonSettingsClick();
  // Opens the help of the dialogs; set by the window.
  std::function<void()> OnHelp;

  std::string Mode;
  DisplayRecords Records;
  int MergeCounter = 0;
  bool SettingsChanged = false;
  std::string IntegrationPeriod;

  QListWidget* ListBox1 = nullptr;  // multi-selection
  QListWidget* ListBox2 = nullptr;  // rows moved by dragging
  QWidget *Panel2 = nullptr, *Panel3 = nullptr;
  QPushButton *ButtonMerge = nullptr, *ButtonSplit = nullptr, *ButtonSettings = nullptr, *ButtonOK = nullptr,
              *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  TFormGraphSettings* FormGraphSettings = nullptr;

 private:
  std::vector<std::string> selectedRows() const;
  studio::StudioDialogs& dialogs_;
};

}  // namespace results
