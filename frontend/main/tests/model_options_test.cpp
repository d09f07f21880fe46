// The model-option handlers and their dialogs on a copy of the example site,
// checked through the parameter list and the sheet afterwards.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/model_option_dialogs.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using studio::EditColour;
using studio::ParamEdit;
using studio::TForm1;

namespace {

// Runs `act` once the next modal dialog is up (inside its event loop).
void whenDialogShows(std::function<void()> act) { QTimer::singleShot(0, qApp, std::move(act)); }

// A missing button fails the test with its object name and returns before the pointer is used. The
// click runs the connected handler at once, so on return the dialog has either closed or refused
// the input. QAbstractButton::click() does nothing on a disabled button.
void click(QDialog* dialog, const char* buttonName) {
  auto* button = dialog->findChild<QPushButton*>(buttonName);
  QVERIFY2(button, buttonName);
  button->click();
}

}  // namespace

// Qt Test runs the private slots below as tests, with init() before and cleanup() after each one,
// so no test depends on what another left behind. A new test must be declared under "private
// slots" to run. As a Q_OBJECT class defined in a .cpp file, it also needs the .moc include at the
// end of the file.
class ModelOptionsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void organicAcidDialogNeedsTheModelsPkCountAndAConcentration();
  void cancellingTheOrganicAcidDialogReturnsTheComboBox();
  void pkCountsAndLabelsByModel();
  void noneClearsTheOrganicAcidParametersAndTheirRequiredMarks();
  void gaponShowsTheFilesConstantsAndCancelReturnsToGainesThomas();
  void gaponAcceptedSetsTheExchangeModelAndConstants();
  void organicAcidOkCountsThePkValuesOfEachModel();
  void exchangeConstantsShowFifteenDigitsAndExpHFollowsTheModel();
  void exchangeDialogIsFilledFromTheListOnlyAtTheFirstChange();
  void calcareousSoilDisablesTheExchangeParameters();
  void cancelledAdsorptionDialogsReturnTheirGroup();
  void aluminiumDialogsCheckTheirInput();
  void oneValueDialogsOfferCancelAndWaitForAValueAsAsked();
  void aDecimalCommaIsRefusedInEveryNumberField();
  void aNewSiteShowsANonCalcareousSoil();
  void aNewSitesMissingConstantsStayMissingThroughTheExchangeDialog();

 private:
  // These helpers sit outside the slots section, since Qt Test would take a private slot without
  // arguments for a test.
  std::unique_ptr<TForm1> openSite(const fs::path& site);
  static ParamEdit* editOf(TForm1& window, const QString& name);
  void chooseOrganicAcidModel(TForm1& window, int item);

  // Holds the scripted answers and collects the messages shown. The windows and dialogs of the
  // tests get a reference or pointer to it, so it has to outlive them; they are locals of the test
  // functions, which end first.
  ScriptedDialogs dialogs_;
  fs::path dir_;
  fs::path site_;
};

// Each test gets cleared settings, an empty dialog script and its own copy of the site, so edits,
// queued answers and messages cannot carry over.
void ModelOptionsTest::init() {
  ResetSettings();
  dialogs_ = ScriptedDialogs();
  dir_ = CopyExampleSite("studio_options");
  site_ = dir_ / "site" / "spruce_podzol.inp";
}

// Qt Test calls this after a failed test too. By then the test's local window is gone, so nothing
// of it is still using the directory.
void ModelOptionsTest::cleanup() { fs::remove_all(dir_); }

std::unique_ptr<TForm1> ModelOptionsTest::openSite(const fs::path& site) {
  auto window = OpenSiteWindow(dialogs_, site);
  return window;
}

// Finds an edit by the label text shown beside it, skipping labels that were hidden explicitly.
// isHidden() rather than isVisible() is tested because a label on a page that is not in front is
// invisible without being hidden. The result is null if no shown label matches, and the sheet
// keeps ownership; the tests look the edit up again at each use instead of keeping it across
// changes.
ParamEdit* ModelOptionsTest::editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

// setCurrentIndex() does not emit activated(), which QComboBox keeps for choices made by the user,
// so the signal is emitted by hand. For a model that asks for values, the dialog action must be
// queued before this call, because the call returns only when the modal dialog has closed.
void ModelOptionsTest::chooseOrganicAcidModel(TForm1& window, int item) {
  Named<QComboBox>(window, "ComboBoxOrgAcids")->setCurrentIndex(item);
  emit Named<QComboBox>(window, "ComboBoxOrgAcids")->activated(item);  // as the user's choice
}

void ModelOptionsTest::organicAcidDialogNeedsTheModelsPkCountAndAConcentration() {
  auto window = openSite(site_);
  QCOMPARE(Named<QComboBox>(*window, "ComboBoxOrgAcids")->currentText(), QString("Monoprotic"));
  studio::TFormOrgAcids* dialog = Named<studio::TFormOrgAcids>(*window, "FormOrgAcids");
  QString shownPars, shownLabel;
  // Queued before the choice is made: the zero timer fires inside the dialog's own event loop
  // while chooseOrganicAcidModel() is still waiting. The texts are copied here because the dialog
  // is up now, and are compared after it has closed.
  whenDialogShows([&] {
    shownPars = dialog->EditRCOOpars->text();
    shownLabel = dialog->LabelRCOOpars->text();
    dialog->EditcRCOO->clear();
    click(dialog, "ButtonOk");  // no concentration: stays open
    QVERIFY(dialog->isVisible());
    dialog->EditcRCOO->setText("0.05");
    click(dialog, "ButtonOk");
  });
  chooseOrganicAcidModel(*window, 1);  // Oliver
  // The blank at the end belongs to the text that the dialog fills in for Oliver.
  QCOMPARE(shownPars, QString("0.96 0.90 -0.039 "));
  QCOMPARE(shownLabel, QString("3 pK values for DOC dissociation"));
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"No RCOO concentration given"});
  const CModParam* model = window->ParamList->Find("RCOOmod");
  // The code in the list is one less than the item of the combo box: item 1 (Oliver) is stored as
  // RCOOmod 0, and the example's Monoprotic, item 2, is RCOOmod 1.
  QCOMPARE(model->Value, std::string("0"));
  QCOMPARE(editOf(*window, "RCOOmod")->text(), QString("Oliver"));
  QCOMPARE(window->ParamList->GetValue("cRCOO"), std::string("0.05"));
  // rfind() with position 0 tests for a prefix, so whatever follows the three constants, such as
  // the trailing blank, does not matter.
  QVERIFY(window->ParamList->GetValue("RCOOpars").rfind("0.96 0.90 -0.039", 0) == 0);
  QVERIFY(window->Site().OptionsChanged());
  QCOMPARE(window->OrganicAcidModel(), 0);
}

// Enters a wrong number of pK values, sees OK refused, then cancels. A refused OK must leave the
// dialog open, and the cancel must leave the parameter list as the file filled it.
void ModelOptionsTest::cancellingTheOrganicAcidDialogReturnsTheComboBox() {
  auto window = openSite(site_);
  studio::TFormOrgAcids* dialog = Named<studio::TFormOrgAcids>(*window, "FormOrgAcids");
  whenDialogShows([&] {
    dialog->EditRCOOpars->setText("4.5 5.5");  // two values for a monoprotic acid
    click(dialog, "ButtonOk");
    QVERIFY(dialog->isVisible());
    click(dialog, "ButtonCancel");
  });
  // Moves the box to "None" without emitting activated(), so no handler for a user's choice runs
  // and the list still holds RCOOmod 1.
  Named<QComboBox>(*window, "ComboBoxOrgAcids")->setCurrentIndex(0);
  chooseOrganicAcidModel(*window, 2);  // Monoprotic again, from "None" shown
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Number of pK values incorrect"});
  // Back to the model of the list: RCOOmod 1 is item 2; the parameters are unchanged.
  QCOMPARE(Named<QComboBox>(*window, "ComboBoxOrgAcids")->currentIndex(), 2);
  // The file's own three numbers, untouched by the "4.5 5.5" typed into the dialog.
  QCOMPARE(window->ParamList->GetValue("RCOOpars"), std::string("4.5 0. 0."));
  QCOMPARE(window->ParamList->GetValue("cRCOO"), std::string("0.08"));
}

void ModelOptionsTest::pkCountsAndLabelsByModel() {
  struct Case {
    int model;
    int count;
    const char* label;
    const char* pars;
  };
  // Oliver comes first on purpose for the order of the checks: the one dialog is shown again for
  // the other models, so its three constants have to give way to the single blank that those
  // models start with.
  const Case cases[] = {{1, 3, "3 pK values for DOC dissociation", "0.96 0.90 -0.039 "},
                        {2, 1, "pK value for DOC dissociation", " "},
                        {3, 2, "2 pK values for DOC dissociation", " "},
                        {4, 3, "3 pK values for DOC dissociation", " "}};
  // 0 is the item "None", and 7 lies beyond the last item; both need no pK values instead of being
  // an error.
  QCOMPARE(studio::PkValueCount(0), 0);
  QCOMPARE(studio::PkValueCount(7), 0);
  studio::TFormOrgAcids dialog(dialogs_);
  for (const Case& c : cases) {
    QCOMPARE(studio::PkValueCount(c.model), c.count);
    // Model has to be set before show(), since showing the dialog is what derives the label and
    // the pK text from it. show() does not wait as exec() does, so the checks can follow directly.
    dialog.Model = c.model;
    dialog.show();
    QCOMPARE(dialog.LabelRCOOpars->text(), QString(c.label));
    QCOMPARE(dialog.EditRCOOpars->text(), QString(c.pars));
    dialog.hide();
  }
}

// Starts from a file whose model is out of range and whose organic-acid parameters are absent, so
// both are marked as missing. Choosing "None" must then remove the marks, because without organic
// acids the values are no longer required.
void ModelOptionsTest::noneClearsTheOrganicAcidParametersAndTheirRequiredMarks() {
  const fs::path site = dir_ / "site" / "diprotic.inp";
  {
    // The inner block closes both streams at its end, so the new file is completely written before
    // the window opens it.
    std::ifstream in(site_);
    std::ofstream out(site);
    std::string line;
    while (std::getline(in, line)) {
      // Rewrites the model line to 2, one above the largest code allowed, and drops the two
      // parameter lines; the other lines are copied as they are. The tests match prefixes, so the
      // spacing and values after the names do not matter.
      if (line.rfind("RCOOmod", 0) == 0) line = "RCOOmod 2";
      if (line.rfind("RCOOpars", 0) == 0 || line.rfind("cRCOO", 0) == 0) continue;
      out << line << "\n";
    }
  }
  auto window = openSite(site);
  // Looks at the first message alone; others may follow it. at() throws if there is none, where
  // operator[] would read past the end.
  QCOMPARE(dialogs_.messages.at(0), std::string("Invalid organic acid model; RCOO must be in [-1,0,1]"));
  QCOMPARE(Named<QComboBox>(*window, "ComboBoxOrgAcids")->currentText(), QString("None"));
  QCOMPARE(editOf(*window, "cRCOO")->text(), QString("Missing !"));
  QCOMPARE(editOf(*window, "RCOOpars")->Colour(), EditColour::Missing);

  // No dialog action is queued, as "None" has no values to ask for. The box already showed "None"
  // for the invalid code, so it is the activated() signal that makes this a choice.
  chooseOrganicAcidModel(*window, 0);
  for (const char* name : {"cRCOO", "RCOOpars"}) {
    ParamEdit* edit = editOf(*window, name);
    QVERIFY2(edit->Colour() != EditColour::Missing, name);
    QVERIFY(!edit->isEnabled());
  }
  std::vector<std::string> missing;
  std::string joined;
  window->ParamList->ListMissing(0, missing, joined);
  // "RCOO" is part of both cRCOO and RCOOpars, so one search of the joined text covers both names.
  QVERIFY2(joined.find("RCOO") == std::string::npos, joined.c_str());
  QCOMPARE(editOf(*window, "RCOOmod")->text(), QString("None"));
  // With no organic acid chosen, the choice about the Al-organic acid complexation has nothing to
  // apply to and is disabled.
  QVERIFY(!Named<studio::RadioGroup>(*window, "RadioGroupAlPars")->isEnabled());
}

void ModelOptionsTest::gaponShowsTheFilesConstantsAndCancelReturnsToGainesThomas() {
  auto window = openSite(site_);
  studio::TFormExcMod* dialog = Named<studio::TFormExcMod>(*window, "FormExcMod");
  int shown = 0;
  QString kAl, kH, expH, status;
  bool expHEnabled = true;
  whenDialogShows([&] {
    ++shown;
    kAl = dialog->EditlgKAlBC->text();
    kH = dialog->EditlgKHBC->text();
    expH = dialog->EditexpH->text();
    expHEnabled = dialog->EditexpH->isEnabled();
    status = dialog->Status->PanelText(0);
    click(dialog, "ButtonCancel");
  });
  // Items count from 0 and the Excmod codes from 1: item 0 is Gaines Thomas (1) and item 1 is
  // Gapon (2). The call opens the dialog and comes back after the cancel.
  window->RadioGroupExcmod->SetItemIndex(1);
  QCOMPARE(shown, 1);  // the return to the model in force shows no second dialog
  QCOMPARE(kAl, QString("0"));
  QCOMPARE(kH, QString("3"));
  // Gapon fixes expH at 2 and locks the field, so this value comes from the model, unlike the two
  // constants above.
  QCOMPARE(expH, QString("2"));
  QVERIFY(!expHEnabled);
  QCOMPARE(status, QString("Exchange Model: Gapon"));
  QCOMPARE(window->RadioGroupExcmod->ItemIndex(), 0);
  QCOMPARE(window->ParamList->Find("Excmod")->Value, std::string("1"));
  // The index went to 1 and back to 0, but a cancelled choice must not mark the site as changed,
  // or the user would be asked to save nothing.
  QVERIFY(!window->Site().OptionsChanged());
}

void ModelOptionsTest::gaponAcceptedSetsTheExchangeModelAndConstants() {
  auto window = openSite(site_);
  studio::TFormExcMod* dialog = Named<studio::TFormExcMod>(*window, "FormExcMod");
  whenDialogShows([&] {
    // One constant is typed and the other stays as the dialog filled it. OK stores the values in
    // the parameter list together with the new model code.
    dialog->EditlgKAlBC->setText("-1.5");
    click(dialog, "ButtonOK");
  });
  window->RadioGroupExcmod->SetItemIndex(1);
  QCOMPARE(window->ParamList->Find("Excmod")->Value, std::string("2"));
  QCOMPARE(window->ParamList->GetValue("lgKAlBC"), std::string("-1.5"));
  QCOMPARE(editOf(*window, "Excmod")->text(), QString("Gapon"));
  QVERIFY(window->Site().OptionsChanged());
}

void ModelOptionsTest::organicAcidOkCountsThePkValuesOfEachModel() {
  struct Case {
    int model;  // item of the combo box: 1 Oliver, 2 Monoprotic, 3 Diprotic, 4 Triprotic
    const char* pars;
    const char* concentration;
    const char* message;  // "" = accepted
  };
  // The refused cases have one flaw each, either the count or the concentration, so the message
  // expected does not depend on which is checked first. A lone blank counts as no value at all.
  const Case cases[] = {{1, "0.96 0.90 -0.039", "0.1", ""},
                        {1, "0.96 0.90", "0.1", "Number of pK values incorrect"},
                        {2, "4.5", "0.1", ""},
                        {2, "  4.5   ", "0.1", ""},  // runs of blanks count once
                        {2, "4.5 5.5", "0.1", "Number of pK values incorrect"},
                        {2, "4.5", "", "No RCOO concentration given"},
                        {3, "4.5 5.5", "0.1", ""},
                        {3, "4.5", "0.1", "Number of pK values incorrect"},
                        {4, "3 4.5 5.5", "0.1", ""},
                        {4, "3 4.5 5.5 6", "0.1", "Number of pK values incorrect"},
                        {4, " ", "0.1", "Number of pK values incorrect"}};
  studio::TFormOrgAcids dialog(dialogs_);
  for (const Case& c : cases) {
    dialogs_.clear();
    dialog.Model = c.model;
    bool accepted = false;
    // The texts are typed after the dialog is up because showing it overwrites the pK text for the
    // model. A text set before exec() would be lost.
    whenDialogShows([&] {
      dialog.EditRCOOpars->setText(c.pars);
      dialog.EditcRCOO->setText(c.concentration);
      click(&dialog, "ButtonOk");
      accepted = !dialog.isVisible();
      // A refused OK leaves the modal loop running, so the dialog is cancelled here; otherwise
      // exec() below would not return.
      if (!accepted) click(&dialog, "ButtonCancel");
    });
    const int result = dialog.exec();
    const std::string where = std::to_string(c.model) + " '" + c.pars + "'";
    // An empty expected message stands for acceptance. The check is made twice, from the
    // visibility right after OK and from the result of exec(), so that closing without accepting
    // would show up.
    QVERIFY2(accepted == (*c.message == 0), where.c_str());
    QVERIFY2((result == QDialog::Accepted) == accepted, where.c_str());
    if (*c.message) QCOMPARE(dialogs_.messages, std::vector<std::string>{c.message});
    else QVERIFY(dialogs_.messages.empty());
  }
}

void ModelOptionsTest::exchangeConstantsShowFifteenDigitsAndExpHFollowsTheModel() {
  studio::TFormExcMod dialog(dialogs_);
  // The first argument goes to lgKHBC and the second to lgKAlBC. The float nearest to -2.3 is
  // about -2.2999999523, and 15 significant digits make that visible: one before the point and 14
  // after it.
  dialog.SetConstants(-2.3f, 0.f);
  QCOMPARE(dialog.EditlgKHBC->text(), QString("-2.29999995231628"));
  QCOMPARE(dialog.EditlgKAlBC->text(), QString("0"));
  // Typed before the model is set, to tell the two cases apart: Gaines Thomas (1) keeps the 0.5,
  // while Gapon (2) replaces it with 2 and locks the field. Returning to 1 unlocks it again.
  dialog.EditexpH->setText("0.5");
  dialog.SetModel(1);
  QCOMPARE(dialog.Status->PanelText(0), QString("Exchange Model: Gaines Thomas"));
  QVERIFY(dialog.EditexpH->isEnabled() && dialog.LabelexpH->isEnabled());
  QCOMPARE(dialog.EditexpH->text(), QString("0.5"));
  dialog.SetModel(2);
  QCOMPARE(dialog.Status->PanelText(0), QString("Exchange Model: Gapon"));
  QCOMPARE(dialog.EditexpH->text(), QString("2"));
  QVERIFY(!dialog.EditexpH->isEnabled() && !dialog.LabelexpH->isEnabled());
  dialog.SetModel(1);
  QVERIFY(dialog.EditexpH->isEnabled());
  QCOMPARE(dialog.windowTitle(), QString("Exchange constants"));
}

// The dialog takes its constants from the list at the first change of model after a file is
// opened; later it shows what it held itself. Here lgKAlBC goes from 0 to -1.5 by the dialog and
// to -4 by the sheet, and the second OK puts -1.5 back into the list.
void ModelOptionsTest::exchangeDialogIsFilledFromTheListOnlyAtTheFirstChange() {
  auto window = openSite(site_);
  studio::TFormExcMod* dialog = Named<studio::TFormExcMod>(*window, "FormExcMod");
  std::vector<QString> shownKAl;
  auto accept = [&](const char* kAl) {
    // kAl is captured by value because it is a parameter of accept(), which has returned by the
    // time the timer fires. A null kAl means pressing OK on the values as shown.
    whenDialogShows([&, kAl] {
      shownKAl.push_back(dialog->EditlgKAlBC->text());
      if (kAl) dialog->EditlgKAlBC->setText(kAl);
      click(dialog, "ButtonOK");
    });
  };
  accept("-1.5");
  window->RadioGroupExcmod->SetItemIndex(1);  // Gapon: filled from the list (0.0)
  QCOMPARE(window->ParamList->Find("Excmod")->Value, std::string("2"));

  // The sheet changes lgKAlBC; the next change of model shows what the dialog held.
  editOf(*window, "lgKAlBC")->selectAll();
  // Key events go through the edit as a user's typing does; the text was selected first, so "-4"
  // replaces it instead of being added.
  QTest::keyClicks(editOf(*window, "lgKAlBC"), "-4");
  accept(nullptr);
  window->RadioGroupExcmod->SetItemIndex(0);  // back to Gaines Thomas
  QCOMPARE(shownKAl, (std::vector<QString>{"0", "-1.5"}));
  QCOMPARE(window->ParamList->Find("Excmod")->Value, std::string("1"));
  QCOMPARE(editOf(*window, "Excmod")->text(), QString("Gaines Thomas"));
  // The -4 of the sheet is overwritten, since OK stores the dialog's own value even when nothing
  // was typed there.
  QCOMPARE(window->ParamList->GetValue("lgKAlBC"), std::string("-1.5"));
  QVERIFY(dialog->EditexpH->isEnabled());

  // Opening a file starts over: the list fills the dialog again.
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  // Opening asks whether to save the changed site and then for a file name, so both answers have
  // to be queued before the click.
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  accept(nullptr);
  // The reopened file is back at Gaines Thomas, so item 1 is again a real change and opens the
  // dialog.
  window->RadioGroupExcmod->SetItemIndex(1);
  QCOMPARE(shownKAl.back(), QString("0"));
}

void ModelOptionsTest::calcareousSoilDisablesTheExchangeParameters() {
  auto window = openSite(site_);
  // A hidden tab keeps its index in a QTabWidget, so this index still holds after the page has
  // been hidden and shown again.
  const int calibrationTab = window->PageControl1->indexOf(window->TabSheetCalibrate);
  QVERIFY(window->PageControl1->isTabVisible(calibrationTab));  // the example is not calcareous
  // The fraction has to be in the field before the choice is made, because the choice takes it
  // from there. It then belongs to the option controls, and the parameter is no longer editable in
  // the sheet.
  Named<QLineEdit>(*window, "EditparentCa")->setText("0.3");
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(1);
  const CModParam* parentCa = window->ParamList->Find("parentCa");
  QCOMPARE(parentCa->Value, std::string("0.3"));
  QVERIFY(!parentCa->Editable);
  QVERIFY(!Named<QLineEdit>(*window, "EditparentCa")->isHidden());
  QVERIFY(!window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheetCalibrate)));
  const char* exchange[] = {"CEC", "bsat_0", "ECa_0", "EMg_0", "EK_0", "lgKAlBC", "lgKHBC"};
  for (const char* name : exchange) QVERIFY2(editOf(*window, name)->Colour() == EditColour::Disabled, name);

  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(0);
  QVERIFY(window->PageControl1->isTabVisible(calibrationTab));
  QCOMPARE(editOf(*window, "parentCa")->text(), QString("Non-Calc."));
  // A non-calcareous soil is stored as -1, which the sheet shows as "Non-Calc.".
  QCOMPARE(window->ParamList->Find("parentCa")->Value, std::string("-1"));
  for (const char* name : exchange) {
    QVERIFY2(editOf(*window, name)->Colour() == EditColour::Window, name);
    QVERIFY(editOf(*window, name)->isEnabled());
  }
  QVERIFY(window->Site().OptionsChanged());
}

// One dialog serves both phosphate and sulphate, with labels that follow the substance. The test
// cancels it for phosphate and then accepts it for sulphate, so a value or label left from the
// first use would be noticed.
void ModelOptionsTest::cancelledAdsorptionDialogsReturnTheirGroup() {
  auto window = openSite(site_);
  studio::TFormSAds* dialog = Named<studio::TFormSAds>(*window, "FormSAds");
  bool okEnabledEmpty = true;
  QString label;
  whenDialogShows([&] {
    dialog->EditSO4Ads->clear();
    dialog->EditSO4Half->clear();
    // With both fields empty OK must be disabled, so the state is read right after clearing them
    // and checked once the dialog is closed.
    okEnabledEmpty = dialog->ButtonOK->isEnabled();
    label = dialog->LabelSO4Ads->text();
    click(dialog, "ButtonCancel");
  });
  Named<studio::RadioGroup>(*window, "RadioGroupPAds")->SetItemIndex(1);
  QVERIFY(!okEnabledEmpty);
  QCOMPARE(label, QString("Maximum Phosphate adsorption capacity (meq/kg)"));
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupPAds")->ItemIndex(), 0);
  // "0." is the text from the file; the cancelled phosphate dialog wrote neither to the sulphate
  // parameter nor to its own.
  QCOMPARE(window->ParamList->GetValue("SO4admax"), std::string("0."));  // sulphate untouched
  QCOMPARE(window->ParamList->Find("PO4admax")->Value, std::string());

  // The file has sulphate adsorption values.
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupSAds")->ItemIndex(), 1);
  // Item 0 means no adsorption: it clears the value without asking, so no dialog action is queued.
  // It also makes the later choice of item 1 a change.
  Named<studio::RadioGroup>(*window, "RadioGroupSAds")->SetItemIndex(0);
  QCOMPARE(window->ParamList->Find("SO4admax")->Value, std::string());
  whenDialogShows([&] {
    dialog->EditSO4Ads->setText("5");
    dialog->EditSO4Half->setText("0.1");
    click(dialog, "ButtonOK");
  });
  Named<studio::RadioGroup>(*window, "RadioGroupSAds")->SetItemIndex(1);
  QCOMPARE(dialog->Substance, std::string("S"));
  QCOMPARE(window->ParamList->GetValue("SO4admax"), std::string("5"));
  QCOMPARE(window->ParamList->GetValue("SO4half"), std::string("0.1"));
  QVERIFY(window->ParamList->Find("SO4admax")->Editable);
}

void ModelOptionsTest::aluminiumDialogsCheckTheirInput() {
  auto window = openSite(site_);
  studio::OneValueDialog* alApars = Named<studio::OneValueDialog>(*window, "FormAlApars");
  QVERIFY(!alApars->ButtonOK->isEnabled());
  whenDialogShows([&] {
    // The pK question wants two values. "3.5" is one, so OK gives the message and stays open; "3.5
    // 4.5" is accepted within the same dialog run.
    alApars->Edit->setText("3.5");
    click(alApars, "ButtonOK");
    QVERIFY(alApars->isVisible());
    alApars->Edit->setText("3.5 4.5");
    click(alApars, "ButtonOK");
  });
  Named<studio::RadioGroup>(*window, "RadioGroupAlPars")->SetItemIndex(1);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Incorrect number of PK values "});
  // The soil model registers no "AlApars" or "Alox_0": the choices stay on the option controls.
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupAlPars")->ItemIndex(), 1);
  QVERIFY(window->Site().OptionsChanged());

  // Resets the mark left by the accepted choice above, so that the next check speaks of the
  // cancelled Alox dialog alone.
  window->Site().ForgetChanges();
  studio::OneValueDialog* alox = Named<studio::OneValueDialog>(*window, "FormAlox");
  whenDialogShows([&] { click(alox, "ButtonCancel"); });
  Named<studio::RadioGroup>(*window, "RadioGroupAlox")->SetItemIndex(1);
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupAlox")->ItemIndex(), 0);
  QVERIFY(!window->Site().OptionsChanged());  // a cancelled choice is no change

  whenDialogShows([&] {
    alox->Edit->setText("40");
    click(alox, "ButtonOK");
  });
  Named<studio::RadioGroup>(*window, "RadioGroupAlox")->SetItemIndex(1);
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupAlox")->ItemIndex(), 1);
  QVERIFY(window->Site().OptionsChanged());
}

void ModelOptionsTest::oneValueDialogsOfferCancelAndWaitForAValueAsAsked() {
  // A check returns the message to show, and an empty string accepts the value. The second case
  // below passes an empty std::function, which means that there is no check.
  const auto mustBeTwo = [](const std::string& value) { return value == "2" ? std::string() : std::string("Not 2"); };
  struct Case {
    bool cancellable, needsValue;
    std::function<std::string(const std::string&)> check;
    std::vector<std::string> messages;  // after OK on "1", then on "2"
    bool acceptedOnFirstOk;
  };
  const Case cases[] = {{true, true, mustBeTwo, {"Not 2"}, false},
                        {false, false, {}, {}, true},
                        {true, false, mustBeTwo, {"Not 2"}, false}};
  for (const Case& c : cases) {
    dialogs_.clear();
    studio::OneValueDialog dialog({.name = "FormAsk",
                                   .title = "Asking",
                                   .caption = "The question",
                                   .label = "The value (unit)",
                                   .editName = "EditAsk",
                                   .cancellable = c.cancellable,
                                   .needsValue = c.needsValue,
                                   .check = c.check},
                                  dialogs_);
    QCOMPARE(dialog.objectName(), QString("FormAsk"));
    QCOMPARE(dialog.windowTitle(), QString("Asking"));
    QCOMPARE(dialog.Edit->objectName(), QString("EditAsk"));
    QCOMPARE(dialog.findChild<QPushButton*>("ButtonCancel") != nullptr, c.cancellable);
    // needsValue ties OK to the field having text; without it OK is available from the start, and
    // again after the field is cleared at the end.
    QCOMPARE(dialog.ButtonOK->isEnabled(), !c.needsValue);
    QVERIFY(dialog.findChild<QLabel*>());
    QCOMPARE(dialog.findChild<QLabel*>()->text(), QString("The value (unit)"));
    int accepted = 0;
    // Counts the accepted() signals, since the dialog is not shown here and its visibility would
    // tell nothing.
    connect(&dialog, &QDialog::accepted, [&accepted] { ++accepted; });
    dialog.Edit->setText("1");
    QVERIFY(dialog.ButtonOK->isEnabled());
    dialog.ButtonOK->click();
    QCOMPARE(accepted == 1, c.acceptedOnFirstOk);
    dialog.Edit->setText("2");
    dialog.ButtonOK->click();
    // Where "1" was accepted already, the click on "2" may accept a second time, so the count is
    // at least 1 and not exactly 1.
    QVERIFY(accepted >= 1);
    QCOMPARE(dialogs_.messages, c.messages);
    dialog.Edit->clear();
    QCOMPARE(dialog.ButtonOK->isEnabled(), !c.needsValue);
  }
}

// "4,5" would be read as two values, 4 and 5: OK refuses it, naming the field, and the
// dialog stays open until the comma is gone.
void ModelOptionsTest::aDecimalCommaIsRefusedInEveryNumberField() {
  studio::TFormOrgAcids orgAcids(dialogs_);
  // One pK value is right for this model, so "4.5" passes the count and the comma is the sole
  // reason for a refusal.
  orgAcids.Model = 2;  // Monoprotic
  studio::TFormExcMod exchange(dialogs_);
  studio::TFormSAds adsorption(dialogs_);
  studio::OneValueDialog alApars(studio::AlAparsQuestion(), dialogs_);
  studio::OneValueDialog alox(studio::AloxQuestion(), dialogs_);
  // Builds the whole message expected, for example: parentCa: "0,3" holds a comma, followed by the
  // explanation. The dialogs name the field by its label, the page by the parameter.
  const auto refusal = [](const std::string& field, const std::string& value) {
    return field + ": \"" + value + "\" holds a comma (a comma separates values; \".\" is the decimal separator)";
  };
  // Each row types a valid value into the other field, where there is one, so that a refusal can
  // come from the comma alone.
  struct Case {
    QDialog* dialog;
    const char* ok;
    std::vector<std::pair<QLineEdit*, const char*>> typed;  // the last one holds the comma
    std::string field;
  } cases[] = {
      {&orgAcids, "ButtonOk", {{orgAcids.EditcRCOO, "0.08"}, {orgAcids.EditRCOOpars, "4,5"}},
       "pK value for DOC dissociation"},
      {&orgAcids, "ButtonOk", {{orgAcids.EditRCOOpars, "4.5"}, {orgAcids.EditcRCOO, "0,08"}}, "cRCOO (mol/m3)"},
      {&exchange, "ButtonOK", {{exchange.EditlgKHBC, "3.0"}, {exchange.EditlgKAlBC, "-1,5"}}, "log10 of KAlBC"},
      {&exchange, "ButtonOK", {{exchange.EditlgKAlBC, "-1.5"}, {exchange.EditlgKHBC, "3,0"}}, "log10 of KHBC"},
      {&adsorption, "ButtonOK", {{adsorption.EditSO4Half, "0.1"}, {adsorption.EditSO4Ads, "5,5"}},
       "Maximum Sulphate adsorption capacity (meq/kg)"},
      {&adsorption, "ButtonOK", {{adsorption.EditSO4Ads, "5.5"}, {adsorption.EditSO4Half, "0,1"}},
       "Half-saturation constant for Sulphate adsorption (eq/m3)"},
      {&alApars, "ButtonOK", {{alApars.Edit, "3,5 4,5"}}, "pK's for Al-organic acid complexation (2 values)"},
      {&alox, "ButtonOK", {{alox.Edit, "40,5"}}, "initial Al buffer capacity (meq/kg)"},
  };
  for (const Case& c : cases) {
    dialogs_.clear();
    c.dialog->show();  // as at activation: the organic-acid dialog sets its label and pK text
    for (const auto& [edit, text] : c.typed) edit->setText(text);
    click(c.dialog, c.ok);
    QVERIFY2(c.dialog->isVisible(), c.field.c_str());
    QCOMPARE(dialogs_.messages, std::vector<std::string>{refusal(c.field, c.typed.back().second)});
    QLineEdit* withComma = c.typed.back().first;
    // Replaces all commas in the field, so "3,5 4,5" becomes the two values "3.5 4.5" that the
    // dialog asks for.
    withComma->setText(withComma->text().replace(',', '.'));
    click(c.dialog, c.ok);
    QVERIFY2(!c.dialog->isVisible(), c.field.c_str());  // accepted once the comma is gone
  }

  // The calcareous soil's fraction, typed on the page itself, is refused when it is taken.
  auto window = openSite(site_);
  dialogs_.clear();
  Named<QLineEdit>(*window, "EditparentCa")->setText("0,3");
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(1);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{refusal("parentCa", "0,3")});
  // The refused text must not get into the list, where the comma would split it into two values.
  QVERIFY(window->ParamList->Find("parentCa")->Value != "0,3");
}

// The sheet of a new site says "Non-Calc.": so does the soil type, also after a calcareous site.
void ModelOptionsTest::aNewSiteShowsANonCalcareousSoil() {
  {
    studio::StartOptions options;  // no site before: neither button was checked
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    auto fresh = studio::CreateStudioWindow(options);
    fresh->NewDataFileClick();
    QCOMPARE(Named<studio::RadioGroup>(*fresh, "RadioGroupParentCa")->ItemIndex(), 0);
  }
  auto window = openSite(site_);
  // Makes the site calcareous first, so that the new site has to reset the soil type, hide the
  // fraction's field and bring the calibration page back.
  Named<QLineEdit>(*window, "EditparentCa")->setText("0.3");
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(1);
  // The choice above changed the site, so the question about saving is answered in advance.
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  window->NewDataFileClick();
  QCOMPARE(window->Site().OpenedDataFile, std::string("file1.inp"));
  QCOMPARE(Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->ItemIndex(), 0);
  QVERIFY(Named<QLineEdit>(*window, "EditparentCa")->isHidden());
  QCOMPARE(editOf(*window, "parentCa")->text(), QString("Non-Calc."));
  QVERIFY(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheetCalibrate)));
}

// A new site has no exchange constants: the dialog shows none, and OK with a field
// left empty keeps that constant missing instead of making it 0.
void ModelOptionsTest::aNewSitesMissingConstantsStayMissingThroughTheExchangeDialog() {
  struct Case {
    const char* what;
    const char* typedKH;  // "" leaves the field empty
    std::vector<std::string> missing;
  } cases[] = {
      {"both left empty", "", {"lgKAlBC", "lgKHBC"}},
      {"one typed", "3.5", {"lgKAlBC"}},
  };
  for (const Case& c : cases) {
    studio::StartOptions options;
    options.ProgramDir = KV_BIN_DIR;
    options.Dialogs = &dialogs_;
    auto window = studio::CreateStudioWindow(options);
    window->NewDataFileClick();
    studio::TFormExcMod* dialog = Named<studio::TFormExcMod>(*window, "FormExcMod");
    // The placeholder text shows that the action ran: if the dialog never came up, the strings
    // would not be empty and the check below would fail.
    QString kAl = "unset", kH = "unset";
    whenDialogShows([&] {
      kAl = dialog->EditlgKAlBC->text();
      kH = dialog->EditlgKHBC->text();
      dialog->EditlgKHBC->setText(c.typedKH);
      click(dialog, "ButtonOK");
    });
    window->RadioGroupExcmod->SetItemIndex(1);  // Gapon
    QVERIFY2(kAl.isEmpty() && kH.isEmpty(), c.what);
    QCOMPARE(window->ParamList->Find("Excmod")->Value, std::string("2"));
    // The typed text itself is stored, so an empty field gives an empty value, which counts as
    // missing, and not "0".
    QCOMPARE(window->ParamList->Find("lgKHBC")->Value, std::string(c.typedKH));
    QCOMPARE(window->ParamList->Find("lgKAlBC")->Value, std::string());
    std::vector<std::string> missing;
    std::string joined;
    window->ParamList->ListMissing(0, missing, joined);
    for (const char* name : {"lgKAlBC", "lgKHBC"}) {
      const bool listed = std::find(missing.begin(), missing.end(), name) != missing.end();
      // lgKAlBC is left empty in both cases, so it is listed in both; lgKHBC drops out once 3.5 is
      // typed. The sheet has to agree with the list, with "Missing !" for a listed name and the
      // typed text otherwise.
      const bool expected = std::find(c.missing.begin(), c.missing.end(), name) != c.missing.end();
      QVERIFY2(listed == expected, (std::string(c.what) + ": " + name).c_str());
      QCOMPARE(editOf(*window, name)->text(), expected ? QString("Missing !") : QString(c.typedKH));
    }
  }
}

int main(int argc, char** argv) { return RunWindowTests<ModelOptionsTest>(argc, argv); }

#include "model_options_test.moc"
#include "named_control.h"
