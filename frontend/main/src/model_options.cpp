// The handlers of the page "Model options": each reads the sheet back, writes the
// option parameters into the list (often through a small dialog), marks the options
// changed and rebuilds the sheet. While a file loads they do nothing.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>

#include "studio/main_window.h"

#include "studio/model_option_dialogs.h"
#include "widgets/radio_group.h"

namespace studio {

namespace {
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }
}  // namespace

void TForm1::connectModelOptions() {
  connect(ComboBoxOrgAcids, &QComboBox::activated, this, &TForm1::ComboBoxOrgAcidsChange);
  connect(RadioGroupExcmod, &RadioGroup::itemChanged, this, &TForm1::RadioGroupExcmodClick);
  connect(RadioGroupSAds, &RadioGroup::itemChanged, this, &TForm1::RadioGroupSAdsClick);
  connect(RadioGroupPAds, &RadioGroup::itemChanged, this, &TForm1::RadioGroupPAdsClick);
  connect(RadioGroupAlPars, &RadioGroup::itemChanged, this, &TForm1::RadioGroupAlParsClick);
  connect(RadioGroupAlox, &RadioGroup::itemChanged, this, &TForm1::RadioGroupAloxClick);
  connect(RadioGroupParentCa, &RadioGroup::itemChanged, this, &TForm1::RadioGroupParentCaClick);
}

void TForm1::ComboBoxOrgAcidsChange(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  const CModParam* model = ParamList->Find("RCOOmod");
  const int remembered = model && !model->Value.empty() ? std::atoi(model->Value.c_str()) : 0;
  OptionsChanged = true;

  if (item >= 1) {
    FormOrgAcids->Model = item;
    FormOrgAcids->EditRCOOpars->setText(QString::fromStdString(ParamList->GetValue("RCOOpars")));
    FormOrgAcids->EditcRCOO->setText(QString::fromStdString(ParamList->GetValue("cRCOO")));
    if (FormOrgAcids->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("RCOOpars", text(FormOrgAcids->EditRCOOpars), true);
      ParamList->SetValueEditable("cRCOO", text(FormOrgAcids->EditcRCOO), true);
      ParamList->SetValueEditable("RCOOmod", ComboBoxOrgAcids->itemText(item).toStdString(), true);
      OrgAcidModel = item - 1;
    } else {
      const QSignalBlocker quiet(ComboBoxOrgAcids);
      const int back = remembered + 1;
      ComboBoxOrgAcids->setCurrentIndex(back >= 0 && back < ComboBoxOrgAcids->count() ? back : -1);
    }
  } else if (item == 0) {
    // Without organic acids their parameters are no longer required.
    for (const char* name : {"RCOOpars", "cRCOO"}) {
      ParamList->SetValueEditable(name, "", false);
      if (CModParam* p = ParamList->Find(name)) p->IsDefault = true;
    }
    ParamList->SetValueEditable("RCOOmod", "None", false);
    RadioGroupAlPars->setEnabled(false);
  }

  const int shown = ComboBoxOrgAcids->currentIndex();
  if (shown >= 0) ParamList->SetValueEditable("RCOOmod", ComboBoxOrgAcids->currentText().toStdString(), false);
  // The aluminium handler below reads the sheet back first: it must show the list's new values.
  RebuildParameterSheet();
  if (shown > 2) {
    RadioGroupAlPars->setEnabled(true);
  } else {
    RadioGroupAlPars->SetItemIndex(0);
    RadioGroupAlPars->setEnabled(false);
    ParamList->SetValueEditable("AlApars", "", false);
  }
  RebuildParameterSheet();
}

void TForm1::RadioGroupExcmodClick(int item) {
  if (LoadingSheet || restoringExcmod_ || !ParamList) return;
  SheetToParamList();
  if (ExcModFromList) {
    lastExcmod_ = 0;
    ExcModFromList = false;
  }
  const int chosen = item + 1;
  FormExcMod->SetModel(chosen);
  if (chosen != lastExcmod_) {
    if (lastExcmod_ == 0)
      FormExcMod->SetConstants(std::strtof(ParamList->GetValue("lgKHBC").c_str(), nullptr),
                               std::strtof(ParamList->GetValue("lgKAlBC").c_str(), nullptr));
    if (FormExcMod->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("expH", text(FormExcMod->EditexpH), true);
      ParamList->SetValueEditable("lgKAlBC", text(FormExcMod->EditlgKAlBC), true);
      ParamList->SetValueEditable("lgKHBC", text(FormExcMod->EditlgKHBC), true);
      char value[16];
      std::snprintf(value, sizeof value, "%d", chosen);
      ParamList->SetFromFile("Excmod", value, "");
      OptionsChanged = true;
      lastExcmod_ = chosen;
      results_->LoadDisplaySettings();
    } else {
      // Back to the model in force; that is no new choice.
      restoringExcmod_ = true;
      const CModParam* excmod = ParamList->Find("Excmod");
      const int inForce = excmod ? std::max(std::atoi(excmod->Value.c_str()), 1) : 1;
      RadioGroupExcmod->SetItemIndex(inForce - 1);
      restoringExcmod_ = false;
    }
  }
  RebuildParameterSheet();
}

void TForm1::adsorptionClick(RadioGroup* group, const char* substance, const char* maximum, const char* half,
                             int item) {
  if (item == 1) {
    if (FormSAds->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable(maximum, text(FormSAds->EditSO4Ads), true);
      ParamList->SetValueEditable(half, text(FormSAds->EditSO4Half), true);
      OptionsChanged = true;
    } else {
      group->SetItemIndex(0);  // runs this handler again with item 0
    }
  } else {
    ParamList->SetValueEditable(maximum, "", false);
    ParamList->SetValueEditable(half, "", false);
    OptionsChanged = true;
  }
  (void)substance;
}

void TForm1::RadioGroupSAdsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  if (item == 1) FormSAds->SetSubstance("S");
  adsorptionClick(RadioGroupSAds, "S", "SO4admax", "SO4half", item);
  RebuildParameterSheet();
}

void TForm1::RadioGroupPAdsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  FormSAds->SetSubstance("P");
  adsorptionClick(RadioGroupPAds, "P", "PO4admax", "PO4half", item);
  RebuildParameterSheet();
}

void TForm1::RadioGroupAlParsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  if (item == 1) {
    if (FormAlApars->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("AlApars", text(FormAlApars->EditAlApars), true);
      OptionsChanged = true;
    } else {
      RadioGroupAlPars->SetItemIndex(0);
    }
  } else {
    ParamList->SetValueEditable("AlApars", "", false);
    OptionsChanged = true;
  }
  RebuildParameterSheet();
}

void TForm1::RadioGroupAloxClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  if (item == 1) {
    if (FormAlox->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("Alox_0", text(FormAlox->EditAlox_0), true);
      OptionsChanged = true;
    } else {
      LoadingSheet = true;
      RadioGroupAlox->SetItemIndex(0);
      ParamList->SetValueEditable("Alox_0", "INFINITE", false);
      LoadingSheet = false;
    }
  } else {
    ParamList->SetValueEditable("Alox_0", "INFINITE", false);
    OptionsChanged = true;
  }
  RebuildParameterSheet();
}

void TForm1::RadioGroupParentCaClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCL), true);
  if (item == 1) {
    LabelparentCa->show();
    EditparentCa->show();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCalibrate), false);
    ParamList->SetValueEditable("parentCa", text(EditparentCa), true);
    ParamList->Disable("parentCa");
    ParamList->SetCalcareous(true);
    RebuildParameterSheet();
  } else {
    LabelparentCa->hide();
    EditparentCa->hide();
    calibrationPages_->ShowForSoil(false);
    ParamList->SetValueEditable("parentCa", "Non-Calc.", false);
    ParamList->SetCalcareous(false);
  }
  OptionsChanged = true;
  RebuildParameterSheet();
  calibration_->FillCalibratableParams();
}

}  // namespace studio
