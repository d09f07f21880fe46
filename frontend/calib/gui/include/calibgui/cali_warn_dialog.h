#pragma once
// The warning that a calibration of the initial state needs recalibrating, with
// "Don't show this message again". Created once and reused.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;

namespace calibgui {

class TFormCaliWarn : public QDialog {
  Q_OBJECT
 public:
  explicit TFormCaliWarn(QWidget* parent = nullptr);
  void SetText(const std::string& text);
  bool GetNoWarn() const;

  QLabel* StaticText1 = nullptr;
  QCheckBox* CheckBoxNoWarn = nullptr;
};

}  // namespace calibgui
