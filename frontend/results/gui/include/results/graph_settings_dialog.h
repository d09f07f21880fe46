#pragma once
// TFormGraphSettings ("Graph Settings"): the Y axis of one graph and whether its
// single variable is integrated over the integration period.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace results {

class TFormGraphSettings : public QDialog {
  Q_OBJECT
 public:
  explicit TFormGraphSettings(QWidget* parent = nullptr);

  // Enables the integration period exactly when integration is ticked.
  void CheckBoxInterClick();

  QLineEdit *EditMin = nullptr, *EditMax = nullptr, *EditInt = nullptr, *EditInter = nullptr;
  QCheckBox* CheckBoxInter = nullptr;
  QLabel* LabelInt = nullptr;
  QPushButton *ButtonOK = nullptr, *ButtonCancel = nullptr, *ButtonHelp = nullptr;
  std::function<void()> OnHelp;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace results
