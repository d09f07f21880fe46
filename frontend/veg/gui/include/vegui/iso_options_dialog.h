#pragma once
// TFormIsoOptions, "Isolines options": the isoline window's axis limits for either N
// variable, its seven levels and their colours, and which maximum probability the
// habitat suitability divides by.
#include <QColor>
#include <QDialog>
#include <array>
#include <vector>

#include "widgets/studio_dialogs.h"
#include "veg/iso_conditions.h"

class QLabel;
class QLineEdit;
class QToolButton;
class QPushButton;

namespace studio {
class RadioGroup;
}

namespace veg {

class TFormIsoOptions : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kLevels = 7;

  TFormIsoOptions(studio::StudioDialogs& dialogs, QWidget* parent = nullptr);

  // The axis table: x minimum, x maximum, y minimum, y maximum for N variable 0
  // (C:N ratio), then the same for 1 (N deposition); the edits show the current choice.
  void SetAxisDefaults(const std::array<double, 8>& table);
  void SetNChoice(int choice);
  // The deposition plane has limits of its own (kDepositionPlaneAxes until the user
  // types others); while it is set the edits show and take those.
  void SetDepositionPlane(bool deposition);
  // The four edits; throws std::invalid_argument with the conversion message.
  IsoAxisLimits GetAxisLimits() const;
  // Colour labels and level edits; the first `count` also become the defaults.
  void SetLevelsAndColours(const std::vector<double>& levels, const std::vector<QColor>& colours);
  void SetDefaults(const std::vector<double>& levels, const std::vector<QColor>& colours);
  // Throws std::invalid_argument with the conversion message for a level that is not a number.
  std::vector<double> GetLevels() const;
  std::vector<QColor> GetColours() const;
  int GetMaxChoice() const;

  void SpeedButton1Click();
  void LabelIsoClick(int index);

  std::array<QLineEdit*, 4> AxisEdits{};  // EditXmin, EditXmax, EditYmin, EditYmax
  std::array<QLabel*, 9> LabelIso{};      // LabelIso1..9; 8 and 9 hidden
  std::array<QLineEdit*, 9> EditIso{};    // EditIso1..9; 8 and 9 hidden
  QToolButton* SpeedButton1 = nullptr;
  studio::RadioGroup* RadioGroupMax = nullptr;
  QPushButton* Button1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fillAxisEdits();
  void storeTypedLimits();
  static void paintLabel(QLabel* label, const QColor& colour);

  studio::StudioDialogs& dialogs_;
  std::array<double, 8> axisTable_{8, 60, 3, 9, 0, 40, 3, 9};
  int choice_ = 0;
  bool depositionPlane_ = false;
  IsoAxisLimits depositionAxes_ = kDepositionPlaneAxes;
  std::vector<double> defaultLevels_;
  std::vector<QColor> defaultColours_;
};

}  // namespace veg
