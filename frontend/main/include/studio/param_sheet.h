#pragma once
// The parameter sheet: eight pairs of panels, a label panel holding the parameter
// names and an edit panel holding their values, the k-th label of a pair belonging
// to its k-th edit. Pairs 1 to 4 lie on the page "Input data", pairs 5 to 8 on
// "Input data (2)". Each edit is coloured by the state of its parameter.
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <vector>

class CModParamList;
class QGridLayout;
class UserDialogs;

namespace studio {

// Colours of an edit by the state of its parameter.
enum class EditColour { Default, Disabled, Missing, Window };
QColor ColourOf(EditColour colour);

// A parameter name: a click asks for help, a right click shows the yearly series.
class ParamLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked(ParamLabel* label);
  void rightClicked(ParamLabel* label);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A parameter value; remembers its colour and reports double clicks. A value wider
// than the edit shows whole in the edit's tool tip; a file reference wider than the
// edit shows its end (the file's name and its column part) while it is not being
// edited, other values their start. From the keyboard: F1 asks
// for the parameter's help, the context-menu key (or Shift+F10) for its yearly
// series, Ctrl+Enter opens the data file it names (as a double click does).
class ParamEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
  void SetColour(EditColour colour);
  EditColour Colour() const { return colour_; }
  // The whole text when the edit is too narrow to show it, else empty.
  QString TipText() const;
  // Scrolls the text to the part worth reading (unless the edit is being edited).
  void ShowReadablePart();
 signals:
  void doubleClicked(ParamEdit* edit);
  void helpRequested(ParamEdit* edit);
  void seriesRequested(ParamEdit* edit);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  EditColour colour_ = EditColour::Window;
};

struct ParameterPanelPair {
  QWidget* LabelPanel = nullptr;  // PanelLab1..8
  QWidget* EditPanel = nullptr;   // PanelEdit1..8
  std::vector<ParamLabel*> Labels;
  std::vector<ParamEdit*> Edits;
};

// What a row shows of one parameter.
struct ParameterRow {
  std::string Name;
  bool Extended = false;
  bool Optional = false;
  bool TimeSeries = false;
  std::string DefaultText;
  bool IsDefault = false;
  bool Editable = false;
  std::string DisplayText;
};

class ParameterSheet {
 public:
  static constexpr int kPairs = 8;
  static constexpr std::array<int, kPairs> kRowsPerPair = {21, 21, 21, 21, 21, 21, 15, 0};

  // Builds the panels: pairs 1 to 4 into `firstPage`, 5 to 8 into `secondPage`.
  // `showSecondPage` is called when a row is placed beyond the first page.
  ParameterSheet(QWidget* firstPage, QWidget* secondPage, std::function<void()> showSecondPage);

  // Hides every row and panel, empties the edits; label captions stay.
  void HideParameterPanels();
  // One row; `firstRow` starts placing at the first pair. `loading` tells whether a
  // file is being loaded (edits are then not marked modified).
  void AddParameterRow(bool firstRow, const ParameterRow& row, bool loading);
  // Rows placed by every parameter of the list (extended ones only when shown).
  void Rebuild(const CModParamList& list, bool showExtended, bool loading);

  // A read-back row: the trimmed name and value of a placed row, the value as the
  // bytes the site file holds: those of the list where the row shows them unchanged,
  // else the typed text in the file's encoding.
  struct ReadBackRow {
    std::string Name;
    std::string Value;
    bool AtDefault;  // the edit shows the default text on the default colour
    bool Modified;
    std::string Unwritable;  // a typed character the file's encoding lacks (the value is then empty)
  };
  // The rows of the first `pairs` pairs whose label was ever placed, for `list`.
  std::vector<ReadBackRow> ReadBack(const CModParamList& list, int pairs) const;
  // Takes those rows into the list: every value but one shown as the default; a value
  // the list refuses, or one its file's encoding cannot hold, is told through `dialogs`
  // and the rest is still taken. True when an edit of those rows is modified.
  bool ReadInto(CModParamList& list, UserDialogs& dialogs, int pairs);
  // The last ReadInto left a value on the sheet that the site file cannot hold.
  bool HoldsUnwritableText() const { return holdsUnwritableText_; }
  void ClearModified(int pairs);

  std::array<ParameterPanelPair, kPairs> Pairs;
  int RowsPlaced() const { return rowsPlaced_; }

 private:
  // Only the value columns of shown pairs share the width of a page.
  void stretchShownColumns();

  std::function<void()> showSecondPage_;
  std::array<QGridLayout*, 2> pageLayouts_{};
  int panelIndex_ = 0;
  int rowIndex_ = 0;
  int rowsPlaced_ = 0;
  bool holdsUnwritableText_ = false;
};

}  // namespace studio
