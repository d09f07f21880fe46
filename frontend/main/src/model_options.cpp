// The handlers of the page "Model options".
#include <QComboBox>

#include "studio/main_window.h"
#include "studio/radio_group.h"

namespace studio {

void TForm1::ComboBoxOrgAcidsChange(int item) {
  if (LoadingSheet || !ParamList) return;
  SheetToParamList();
  OptionsChanged = true;
  if (item <= 0) {
    ParamList->SetValueEditable("RCOOpars", "", false);
    ParamList->SetValueEditable("cRCOO", "", false);
    ParamList->SetValueEditable("RCOOmod", "None", false);
    RadioGroupAlPars->setEnabled(false);
  }
  if (item >= 0) ParamList->SetValueEditable("RCOOmod", ComboBoxOrgAcids->itemText(item).toStdString(), false);
  if (item > 2) {
    RadioGroupAlPars->setEnabled(true);
  } else {
    RadioGroupAlPars->SetItemIndex(0);
    RadioGroupAlPars->setEnabled(false);
    ParamList->SetValueEditable("AlApars", "", false);
  }
  RebuildParameterSheet();
}

void TForm1::ShowHelpContext(int) {}

}  // namespace studio
