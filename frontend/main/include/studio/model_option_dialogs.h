#pragma once
// The small modal dialogs of the page "Model options": organic acids, exchange
// constants, sulphate/phosphate adsorption, aluminium complexation, aluminium
// buffering and the (unused) calcareous-soil dialog. Each is created once and
// reused; its checks keep it open with a message.
#include <QDialog>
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
  explicit TFormExcMod(QWidget* parent = nullptr);
  void SetModel(int model);  // 1 Gaines Thomas, 2 Gapon
  void SetConstants(float lgKHBC, float lgKAlBC);

  QLineEdit* EditlgKAlBC = nullptr;
  QLineEdit* EditlgKHBC = nullptr;
  QLineEdit* EditexpH = nullptr;
  QLabel* LabelexpH = nullptr;
  StatusBar* Status = nullptr;
};

class TFormSAds : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSAds(QWidget* parent = nullptr);
  void SetSubstance(const std::string& substance);  // "S" or "P"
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
};

class TFormAlApars : public QDialog {
  Q_OBJECT
 public:
  TFormAlApars(StudioDialogs& dialogs, QWidget* parent = nullptr);
  void ButtonOkClick();
  QLineEdit* EditAlApars = nullptr;
  QPushButton* ButtonOK = nullptr;

 private:
  StudioDialogs& dialogs_;
};

class TFormAlox : public QDialog {
  Q_OBJECT
 public:
  explicit TFormAlox(QWidget* parent = nullptr);
  QLineEdit* EditAlox_0 = nullptr;
  QPushButton* ButtonOK = nullptr;
};

class TFormParentCa : public QDialog {
  Q_OBJECT
 public:
  explicit TFormParentCa(QWidget* parent = nullptr);
  QLineEdit* EditParentCa = nullptr;
};

}  // namespace studio
