#pragma once
// The small modal dialogs of the page "Model options": organic acids, exchange
// constants, sulphate/phosphate adsorption, aluminium complexation, aluminium
// buffering and the (unused) calcareous-soil dialog. Each is created once and
// reused; its checks keep it open with a message.
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace studio {

class StatusBar;
class StudioDialogs;

// The number of pK values an organic-acid model needs: None 0, Oliver 3,
// Monoprotic 1, Diprotic 2, Triprotic 3 (models numbered as the combo box's items).
int PkValueCount(int model);

// A comma in a field that takes numbers: "4,5" would be read as two values, 4 and 5.
// The message names the field and says that "." is the decimal separator; empty
// when the value holds no comma.
std::string DecimalCommaRefusal(const QString& field, const QString& value);

class TFormOrgAcids : public QDialog {
  Q_OBJECT
 public:
  TFormOrgAcids(StudioDialogs& dialogs, QWidget* parent = nullptr);
  void ButtonOkClick();

  int Model = 0;  // item of the organic-acid combo box, 1..4
  QLineEdit* EditcRCOO = nullptr;
  QLineEdit* EditRCOOpars = nullptr;
  QLabel* LabelRCOOpars = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  StudioDialogs& dialogs_;
};

class TFormExcMod : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExcMod(StudioDialogs& dialogs, QWidget* parent = nullptr);
  void SetModel(int model);  // 1 Gaines Thomas, 2 Gapon
  // A constant the site has no value for shows an empty field.
  void SetConstants(std::optional<float> lgKHBC, std::optional<float> lgKAlBC);
  void ButtonOkClick();

  QLineEdit* EditlgKAlBC = nullptr;
  QLineEdit* EditlgKHBC = nullptr;
  QLineEdit* EditexpH = nullptr;
  QLabel* LabelexpH = nullptr;
  StatusBar* Status = nullptr;

 private:
  StudioDialogs& dialogs_;
};

class TFormSAds : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSAds(StudioDialogs& dialogs, QWidget* parent = nullptr);
  void SetSubstance(const std::string& substance);  // "S" or "P"
  void ButtonOkClick();
  std::string Substance = "S";

  QLineEdit* EditSO4Ads = nullptr;
  QLineEdit* EditSO4Half = nullptr;
  QLabel* LabelSO4Ads = nullptr;
  QLabel* LabelSO4Half = nullptr;
  QPushButton* ButtonOK = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void updateOk();
  StudioDialogs& dialogs_;
};

// What a dialog that asks for one value shows and how it checks the value.
struct OneValueQuestion {
  const char* name;      // the dialog's object name
  QString title;         // its window title
  QString caption;       // the caption of the group around the edit
  QString label;         // the edit's label
  const char* editName;  // the edit's object name
  bool cancellable;      // with a button "Cancel" beside "OK"
  bool needsValue;       // "OK" enabled only once the edit holds text
  // The message that keeps the dialog open, empty when the value will do; none: any value will do.
  std::function<std::string(const std::string& value)> check;
};

// The questions of the model options that ask for one value.
OneValueQuestion AlAparsQuestion();   // the two pK values of aluminium complexation
OneValueQuestion AloxQuestion();      // the initial aluminium buffer capacity
OneValueQuestion ParentCaQuestion();  // the fraction of Ca in parent material (unused)

// A dialog asking one question: a captioned group with one labelled edit, and
// "OK" (and "Cancel" where offered) under it. A failed check keeps it open with its message.
class OneValueDialog : public QDialog {
  Q_OBJECT
 public:
  OneValueDialog(OneValueQuestion question, StudioDialogs& dialogs, QWidget* parent = nullptr);
  void ButtonOkClick();

  QLineEdit* Edit = nullptr;
  QPushButton* ButtonOK = nullptr;

 private:
  std::function<std::string(const std::string&)> check_;
  StudioDialogs& dialogs_;
};

}  // namespace studio
