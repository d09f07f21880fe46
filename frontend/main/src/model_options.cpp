// The page "Model options" and its handlers: each handler reads the sheet back, writes the
// option parameters into the list (often through a small dialog), marks the options
// changed and rebuilds the sheet. While a file loads they do nothing.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "fetools/gentools.h"
#include "widgets/named_controls.h"
#include "studio/main_window.h"

#include "studio/model_option_dialogs.h"
#include "widgets/radio_group.h"
#include "widgets/status_bar.h"

namespace studio {

namespace {
std::string text(const QLineEdit* edit) { return edit->text().toStdString(); }

// A parameter's value as a dialog's number field shows it: none where the site has no value.
std::optional<float> numberOf(const CModParamList& list, const char* name) {
  // Trimming first makes a blank value count as absent instead of turning into 0. Text starting
  // with "Missing" is treated the same way, while "-2.5" gives -2.5.
  const std::string value = TrimText(list.GetValue(name));
  if (value.empty() || value.starts_with("Missing")) return std::nullopt;
  return std::strtof(value.c_str(), nullptr);
}
}  // namespace

// Only creates the widgets and their layout; the handlers are attached separately in
// connectModelOptions. The order of the captions in each radio group matters, because the handlers
// work with the item's index.
void TForm1::buildModelOptionsPage() {
  auto* page = new QHBoxLayout(TabSheetModel);
  auto* column = new QVBoxLayout;
  page->addLayout(column);
  page->addStretch(1);
  GroupBoxOrgAcids = new QGroupBox("Organic acids", TabSheetModel);
  GroupBoxOrgAcids->setObjectName("GroupBoxOrgAcids");
  auto* org = new QFormLayout(GroupBoxOrgAcids);
  ComboBoxOrgAcids = new QComboBox(GroupBoxOrgAcids);
  ComboBoxOrgAcids->setObjectName("ComboBoxOrgAcids");
  org->addRow("Organic acid dissociation", ComboBoxOrgAcids);
  ComboBoxOrgAcids->setAccessibleName("Organic acid dissociation");  // not its current value
  column->addWidget(GroupBoxOrgAcids);

  // Item 0 corresponds to Excmod 1 and item 1 to Excmod 2, so reordering these captions would
  // change the meaning of stored values.
  RadioGroupExcmod = new RadioGroup("RadioGroupExcmod", "Cation Exchange model", {"Gaines Thomas", "Gapon"}, 1,
                                    TabSheetModel);
  column->addWidget(RadioGroupExcmod);
  RadioGroupParentCa = new RadioGroup("RadioGroupParentCa", "Soil type", {"Non-calcareous soil", "Calcareous soil"},
                                      1, TabSheetModel);
  column->addWidget(RadioGroupParentCa);
  auto* parent = new QWidget(TabSheetModel);
  auto* parentLayout = new QHBoxLayout(parent);
  parentLayout->setContentsMargins(0, 0, 0, 0);
  LabelparentCa = new QLabel("parentCa", parent);
  LabelparentCa->setObjectName("LabelparentCa");
  EditparentCa = makeEdit("EditparentCa", parent);
  LabelparentCa->setBuddy(EditparentCa);  // a screen reader names the field by its label
  parentLayout->addWidget(LabelparentCa);
  parentLayout->addWidget(EditparentCa);
  // Label and field stay hidden until the soil is calcareous, either by the user's choice or
  // through a positive parentCa in the list.
  LabelparentCa->hide();
  EditparentCa->hide();
  column->addWidget(parent);
  RadioGroupSAds = new RadioGroup("RadioGroupSAds", "Sulphate adsorption",
                                  {"No Sulphate adsorption", "Sulphate Adsorption with Langmuir function"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupSAds);
  RadioGroupPAds = new RadioGroup("RadioGroupPAds", "Phosphate adsorption",
                                  {"No Phosphate adsorption", "Phosphate Adsorption with Langmuir function"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupPAds);
  RadioGroupAlPars = new RadioGroup("RadioGroupAlPars", "Aluminium complexation",
                                    {"No aluminium complexation", "Aluminium complexation with organic acids"}, 1,
                                    TabSheetModel);
  column->addWidget(RadioGroupAlPars);
  RadioGroupAlox = new RadioGroup("RadioGroupAlox", "Aluminium oxides",
                                  {"Infinite pool of Alox", "Finite pool of Alox at beginning of simulation"}, 1,
                                  TabSheetModel);
  column->addWidget(RadioGroupAlox);

  auto* balance = new QWidget(TabSheetModel);
  auto* balanceLayout = new QHBoxLayout(balance);
  balanceLayout->setContentsMargins(0, 0, 0, 0);
  LabelBalanceFile = new QLabel("Balance file", balance);
  LabelBalanceFile->setObjectName("LabelBalanceFile");
  EditBalFile = makeEdit("EditBalFile", balance);
  SpeedButtonBalFile = makeSpeedButton("SpeedButtonBalFile", "...", "Balance file", balance);
  SpeedButtonBalFile->setAccessibleName("Choose the balance file");
  balanceLayout->addWidget(LabelBalanceFile);
  balanceLayout->addWidget(EditBalFile);
  balanceLayout->addWidget(SpeedButtonBalFile);
  column->addWidget(balance);
  column->addStretch(1);
  StatusBar4 = new StatusBar("StatusBar4", 1, TabSheetModel);
  column->addWidget(StatusBar4);
  // The casts give the braced list a single element type; with mixed pointer types the loop would
  // not compile.
  for (QWidget* w : {static_cast<QWidget*>(GroupBoxOrgAcids), static_cast<QWidget*>(RadioGroupExcmod),
                     static_cast<QWidget*>(RadioGroupParentCa), static_cast<QWidget*>(RadioGroupSAds),
                     static_cast<QWidget*>(RadioGroupPAds), static_cast<QWidget*>(RadioGroupAlPars),
                     static_cast<QWidget*>(RadioGroupAlox)})
    w->setMinimumWidth(420);
}

void TForm1::connectModelOptions() {
  // QComboBox emits activated only when the user picks an entry, so setCurrentIndex in the code
  // does not start the handler. The radio groups differ: setting their index from code can run the
  // handler, which is why those handlers need guards.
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
  // Edits still sitting in the sheet must reach the list first, or the rebuild at the end would
  // discard them.
  SheetToParamList();
  const CModParam* model = ParamList->Find("RCOOmod");
  const int remembered = model && !model->Value.empty() ? std::atoi(model->Value.c_str()) : 0;
  site_->NoteOptionsChanged();

  if (item >= 1) {
    // Set before exec, because the dialog takes from it both its label on showing and the number
    // of values it demands on OK.
    FormOrgAcids->Model = item;
    FormOrgAcids->EditRCOOpars->setText(QString::fromStdString(ParamList->GetValue("RCOOpars")));
    FormOrgAcids->EditcRCOO->setText(QString::fromStdString(ParamList->GetValue("cRCOO")));
    if (FormOrgAcids->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("RCOOpars", text(FormOrgAcids->EditRCOOpars), true);
      ParamList->SetValueEditable("cRCOO", text(FormOrgAcids->EditcRCOO), true);
      ParamList->SetValueEditable("RCOOmod", ComboBoxOrgAcids->itemText(item).toStdString(), true);
      // Model numbers run one below the combo index: item 1 is model 0 and item 2 is model 1.
      OrgAcidModel = item - 1;
    } else {
      const QSignalBlocker quiet(ComboBoxOrgAcids);
      // The same shift in the other direction: a remembered -1 returns to index 0 and a remembered
      // 1 to index 2. An index outside the box leaves nothing selected.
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

  // Read from the box and not from item, since a cancelled dialog has just moved the selection
  // back.
  const int shown = ComboBoxOrgAcids->currentIndex();
  if (shown >= 0) ParamList->SetValueEditable("RCOOmod", ComboBoxOrgAcids->currentText().toStdString(), false);
  // The aluminium handler below reads the sheet back first: it must show the list's new values.
  RebuildParameterSheet();
  if (shown > 2) {
    RadioGroupAlPars->setEnabled(true);
  } else {
    RadioGroupAlPars->SetItemIndex(0);
    RadioGroupAlPars->setEnabled(false);
    // Cleared directly as well, so that the result does not depend on whether setting the group's
    // index ran its handler.
    ParamList->SetValueEditable("AlApars", "", false);
  }
  RebuildParameterSheet();
}

void TForm1::RadioGroupExcmodClick(int item) {
  // restoringExcmod_ is set while the cancel branch below puts the old choice back; without it
  // that step would enter this handler again and could reopen the dialog.
  if (LoadingSheet || restoringExcmod_ || !ParamList) return;
  SheetToParamList();
  // After a list has supplied the model, the last choice is set to 0. No radio item maps to 0, so
  // the next click opens the dialog and loads its constants from the list.
  if (ExcModFromList) {
    lastExcmod_ = 0;
    ExcModFromList = false;
  }
  const int chosen = item + 1;
  FormExcMod->SetModel(chosen);
  if (chosen != lastExcmod_) {
    // Constants are loaded from the list only when no choice has been accepted yet. Later openings
    // keep what the fields already hold.
    if (lastExcmod_ == 0)
      FormExcMod->SetConstants(numberOf(*ParamList, "lgKHBC"), numberOf(*ParamList, "lgKAlBC"));
    if (FormExcMod->exec() == QDialog::Accepted) {
      // A field left empty leaves its parameter missing (an empty value is no default).
      ParamList->SetValueEditable("expH", text(FormExcMod->EditexpH), true);
      ParamList->SetValueEditable("lgKAlBC", text(FormExcMod->EditlgKAlBC), true);
      ParamList->SetValueEditable("lgKHBC", text(FormExcMod->EditlgKHBC), true);
      char value[16];
      std::snprintf(value, sizeof value, "%d", chosen);
      ParamList->SetFromFile("Excmod", value, "");
      // Reached only after acceptance. A cancel leaves lastExcmod_ alone, so picking the other
      // model again asks again.
      site_->NoteOptionsChanged();
      lastExcmod_ = chosen;
      results_->LoadDisplaySettings();
    } else {
      // Back to the model in force; that is no new choice.
      restoringExcmod_ = true;
      const CModParam* excmod = ParamList->Find("Excmod");
      // An absent, empty or zero Excmod counts as 1. A stored 2 therefore selects item 1, and no
      // value at all selects item 0.
      const int inForce = excmod ? std::max(std::atoi(excmod->Value.c_str()), 1) : 1;
      RadioGroupExcmod->SetItemIndex(inForce - 1);
      restoringExcmod_ = false;
    }
  }
  RebuildParameterSheet();
}

// Shared by sulphate and phosphate; maximum and half name the two list parameters to write. The
// caller reads the sheet back beforehand, gives the dialog its substance and rebuilds the sheet
// afterwards.
void TForm1::adsorptionClick(RadioGroup* group, const char* substance, const char* maximum, const char* half,
                             int item) {
  if (item == 1) {
    if (FormSAds->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable(maximum, text(FormSAds->EditSO4Ads), true);
      ParamList->SetValueEditable(half, text(FormSAds->EditSO4Half), true);
      site_->NoteOptionsChanged();
    } else {
      // That nested run empties both parameters and marks the options changed, so nothing more is
      // needed here after a cancel.
      group->SetItemIndex(0);  // runs this handler again with item 0
    }
  } else {
    ParamList->SetValueEditable(maximum, "", false);
    ParamList->SetValueEditable(half, "", false);
    site_->NoteOptionsChanged();
  }
  (void)substance;
}

void TForm1::RadioGroupSAdsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  // The dialog is shared with phosphate, so its wording must be set before it opens.
  if (item == 1) FormSAds->SetSubstance("S");
  adsorptionClick(RadioGroupSAds, "S", "SO4admax", "SO4half", item);
  RebuildParameterSheet();
}

void TForm1::RadioGroupPAdsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  // With item 0 no dialog opens, and this merely rewords the labels; the sulphate handler sets its
  // own wording before it uses the dialog.
  FormSAds->SetSubstance("P");
  adsorptionClick(RadioGroupPAds, "P", "PO4admax", "PO4half", item);
  RebuildParameterSheet();
}

// Choosing complexation asks for the constants and stores them as a single text; choosing none
// empties AlApars.
void TForm1::RadioGroupAlParsClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  if (item == 1) {
    if (FormAlApars->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("AlApars", text(FormAlApars->Edit), true);
      site_->NoteOptionsChanged();
    } else {
      // Setting the index back runs this handler again with item 0, which empties AlApars and
      // marks the options changed before the outer call rebuilds the sheet.
      RadioGroupAlPars->SetItemIndex(0);
    }
  } else {
    ParamList->SetValueEditable("AlApars", "", false);
    site_->NoteOptionsChanged();
  }
  RebuildParameterSheet();
}

void TForm1::RadioGroupAloxClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  if (item == 1) {
    if (FormAlox->exec() == QDialog::Accepted) {
      ParamList->SetValueEditable("Alox_0", text(FormAlox->Edit), true);
      site_->NoteOptionsChanged();
    } else {
      // LoadingSheet makes the nested handler return at once, so going back to the infinite pool
      // is not recorded as a change. The value then has to be written here. The flag was false on
      // entry, so resetting it to false is right.
      LoadingSheet = true;
      RadioGroupAlox->SetItemIndex(0);
      ParamList->SetValueEditable("Alox_0", "INFINITE", false);
      LoadingSheet = false;
    }
  } else {
    // strtof reads the leading "INF" of this word as infinity, which is how showOptionsOfList
    // later tells it from a finite pool.
    ParamList->SetValueEditable("Alox_0", "INFINITE", false);
    site_->NoteOptionsChanged();
  }
  RebuildParameterSheet();
}

// Switches between calcareous and non-calcareous soil, which affects the parentCa field, the
// visible tabs and the list's calcareous flag together. Change these in step, or the pages will
// disagree with the list.
void TForm1::RadioGroupParentCaClick(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCL), true);
  if (item == 1) {
    LabelparentCa->show();
    EditparentCa->show();
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheetCalibrate), false);
    // Takes over the text already in the field before the parameter is disabled in the list.
    takeParentCa();
    ParamList->Disable("parentCa");
    ParamList->SetCalcareous(true);
    RebuildParameterSheet();
  } else {
    LabelparentCa->hide();
    EditparentCa->hide();
    calibrationPages_->ShowForSoil(false);
    // This text parses as 0, so showOptionsOfList finds no positive fraction and keeps the
    // non-calcareous item.
    ParamList->SetValueEditable("parentCa", "Non-Calc.", false);
    ParamList->SetCalcareous(false);
  }
  site_->NoteOptionsChanged();
  RebuildParameterSheet();
  // Runs last, when the list already has its new calcareous flag and parentCa value.
  calibration_->FillCalibratableParams();
}

// A refused text is reported and the list keeps the value it had; the caller carries on either
// way.
void TForm1::takeParentCa() {
  if (const std::string refusal = DecimalCommaRefusal("parentCa", EditparentCa->text()); !refusal.empty()) {
    dialogs_->ShowMessage(refusal);
    return;
  }
  ParamList->SetValueEditable("parentCa", text(EditparentCa), true);
}

// Sets the page's controls from the parameter list, which must exist. Setting a radio index can
// run its click handler, and with item 1 that may open a dialog, so LoadingSheet has to be set
// meanwhile. That is also why the parentCa field is shown and filled here directly.
void TForm1::showOptionsOfList() {
  // Turns the extended parameters on for an area above the tiny threshold, but does not turn them
  // off for a list without one.
  if (std::strtof(ParamList->GetValue("Area_c").c_str(), nullptr) > 1e-6f) ShowExtendedParams = true;

  const CModParam* rcoo = ParamList->Find("RCOOmod");
  int orgItem = -1;
  if (rcoo && !rcoo->Value.empty()) {
    // Stored -1, 0 and 1 become combo indexes 0, 1 and 2. A stored 2 gives 3, which is refused and
    // reset to -1 with index 0. Values below -1 end at index -1, meaning no selection.
    orgItem = std::max(std::atoi(rcoo->Value.c_str()) + 1, -1);
    if (orgItem > 2) {
      dialogs_->ShowMessage("Invalid organic acid model; RCOO must be in [-1,0,1]");
      ParamList->SetFromFile("RCOOmod", "-1", "None");
      orgItem = 0;
    }
    RadioGroupAlPars->setEnabled(true);
  } else if (!ParamList->GetValue("cRCOO").empty()) {
    orgItem = -1;
  } else {
    // With neither a model nor a concentration in the list, the present selection stays.
    orgItem = ComboBoxOrgAcids->currentIndex();
  }
  {
    const QSignalBlocker quiet(ComboBoxOrgAcids);
    ComboBoxOrgAcids->setCurrentIndex(orgItem);
  }

  // Excmod 1 selects item 0 and 2 selects item 1. An empty value parses as 0 and gives index -1.
  RadioGroupExcmod->SetItemIndex(std::atoi(ParamList->GetValue("Excmod").c_str()) - 1);
  RadioGroupParentCa->SetItemIndex(0);
  const std::string parentCa = ParamList->GetValue("parentCa");
  // Text such as "Non-Calc." parses as 0 and fails this test, while "0.3" selects the calcareous
  // item.
  if (!parentCa.empty() && std::strtof(parentCa.c_str(), nullptr) > 0.f) {
    RadioGroupParentCa->SetItemIndex(1);
    LabelparentCa->show();
    EditparentCa->show();
    EditparentCa->setText(QString::fromStdString(parentCa));
    ParamList->Disable("parentCa");
  }
  // Placed after both possible settings of the soil group, since it reads the final choice from
  // it.
  calibrationPages_->ShowForSoil(RadioGroupParentCa->ItemIndex() == 1);
  // One of the two values is enough to count as adsorption being in use.
  if (!ParamList->GetValue("SO4admax").empty() || !ParamList->GetValue("SO4half").empty())
    RadioGroupSAds->SetItemIndex(1);
  if (!ParamList->GetValue("AlApars").empty()) RadioGroupAlPars->SetItemIndex(1);
  const std::string alox = ParamList->GetValue("Alox_0");
  // A value of 120 selects the finite pool. "INFINITE" parses as infinity, and it and anything
  // from 1e9 up leave the group as it is.
  if (!alox.empty() && std::strtof(alox.c_str(), nullptr) < 1e9f) RadioGroupAlox->SetItemIndex(1);
}

}  // namespace studio
