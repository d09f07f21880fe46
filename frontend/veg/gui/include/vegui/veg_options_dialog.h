#pragma once
// TFormVegOptions: the vegetation tab's "Model Options": the left-axis range of its
// charts, the presence threshold, which species the results file lists and which
// maximum probability the habitat suitability divides by. Values live for the run
// of the program; Cancel or the close box puts back what the dialog showed before.
#include <QDialog>
#include <optional>
#include <string>

#include "femodel/user_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace studio {
class RadioGroup;
}

namespace veg {

class TFormVegOptions : public QDialog {
  Q_OBJECT
 public:
  TFormVegOptions(UserDialogs& dialogs, QWidget* parent = nullptr);

  struct AxisSettings {
    bool automatic = true;
    std::optional<double> lower, upper;  // an empty edit gives no value
  };

  // "File Output options" back to its first item (each time a species file is loaded).
  void Prepare();
  // Throw std::invalid_argument with the conversion message for a text that is not a number.
  AxisSettings GetAxisSettings() const;
  void SetAxisSettings(bool automatic, double upper, double lower);
  double GetLowerLimit() const;
  int GetFileOutputOption() const;
  int GetMaxOption() const;
  // Shows the dialog modally; true for OK. Any other close restores the earlier values.
  bool ShowModal();

  QCheckBox* CheckBox1 = nullptr;
  QLineEdit *EditYLow = nullptr, *EditYUp = nullptr, *EditLLCov = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label8 = nullptr;
  studio::RadioGroup *RadioGroup1 = nullptr, *RadioGroupMax = nullptr;
  QPushButton *ButtonOK = nullptr, *Button1 = nullptr;

 private:
  struct Snapshot {
    bool automatic;
    QString lower, upper, llcov;
    int fileOutput, maximum;
  };
  Snapshot snapshot() const;
  void restore(const Snapshot& s);
  void CheckBox1Click();
  void ButtonOKClick();

  UserDialogs& dialogs_;
};

// The value of a number text ("C" locale, blanks around allowed); throws
// std::invalid_argument("'<text>' is not a valid floating point value").
double FloatOfText(const std::string& text);

}  // namespace veg
