// The tab "Calibration" on a copy of the example site with the real libraries:
// observation entries from the bound observations, the calibration command and the
// insertion of its results, the refusals of the command, the fine tuning of the
// exchange constants and the observation markers.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "calibgui/cali_warn_dialog.h"
#include "calibgui/calibration_side.h"
#include "calibgui/initial_state_tab.h"
#include "calibgui/observation_markers.h"
#include "calibgui/recomp_kexc_dialog.h"
#include "results/display_state.h"
#include "testing/window_fixture.h"
#include "studio/edit_data_file.h"
#include "studio/main_window.h"
#include "studio/obs_dialogs.h"
#include "studio/param_sheet.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using calibgui::InitialStateTab;
using studio::TForm1;

namespace {

// Answers the program's own dialogs in order; with no answer left a dialog is cancelled.
class TabDialogs : public ScriptedDialogs {
 public:
  int ExecDialog(QDialog& dialog) override {
    shown.push_back(dialog.objectName().toStdString());
    if (answers.empty()) return QDialog::Rejected;
    auto answer = std::move(answers.front());
    answers.pop_front();
    return answer(dialog);
  }
  std::deque<std::function<int(QDialog&)>> answers;
  std::vector<std::string> shown;
};

int accept(QDialog&) { return QDialog::Accepted; }

// Replaces the lines of the given keys in a site file (CR LF line ends), appends the others.
void replaceSiteLines(const fs::path& site, const std::map<std::string, std::string>& lines) {
  std::ifstream in(site, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  for (const auto& [key, line] : lines) {
    const auto at = text.find("\n" + key + " ");
    if (at == std::string::npos)
      text += line + "\r\n";
    else
      text.replace(at + 1, text.find('\r', at) - at - 1, line);
  }
  std::ofstream(site, std::ios::binary) << text;
}

// The site file's line of a key (followed by a blank or a TAB), without its line
// end; empty when it has none.
std::string siteLine(const fs::path& site, const std::string& key) {
  std::ifstream in(site, std::ios::binary);
  std::string text = "\n";
  text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  for (const char after : {' ', '\t'})
    if (const auto at = text.find("\n" + key + after); at != std::string::npos) {
      std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
  return {};
}

double number(const QLineEdit* edit) { return edit->text().toDouble(); }

// The sheet's edit of a parameter.
studio::ParamEdit* sheetEdit(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

// Counts the refills of the calibratable parameters.
class CountingServices : public shell::CalibrationServices {
 public:
  explicit CountingServices(int& fills) : fills_(fills) {}
  void ShowObservations() override {}
  void FillCalibratableParams() override { ++fills_; }

 private:
  int& fills_;
};

}  // namespace

class InitialStateTabTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void theExampleFillsTheObservationEntries();
  void aNewSiteShowsTheTab();
  void calibrateAndInsertTheCalibratedValues();
  void calibrateRefusesWhatItCannotUse();
  void exchangeConstantsAreCalibratedAndFineTuned();
  void markersBindUnbindAndSurviveSaving();
  void anObservationLineThatCannotBeReadIsKeptUntilReplacedOrDropped();
  void everyObservationLineComesBackWithItsCommentUntilItsBindingGoes();
  void aMarkerOnTheOutputVariablesPageBindsItsVariable_data();
  void aMarkerOnTheOutputVariablesPageBindsItsVariable();
  void aKeptLineShowsItsMarkerAndOneOkDropsNothing();
  void saveObservationsAsksBeforeAnInlineObservationIsReplaced();

 private:
  std::unique_ptr<TForm1> openSite();
  static calibgui::CalibrationSide& side(TForm1& window) { return studio::CalibrationSideOf(window); }
  static InitialStateTab& tab(TForm1& window) { return side(window).InitialState(); }

  TabDialogs dialogs_;
  fs::path dir_;
  fs::path site_;
};

void InitialStateTabTest::init() {
  ResetSettings();
  dialogs_ = TabDialogs();
  dir_ = CopyExampleSite("calib_tab");
  site_ = dir_ / "site" / "spruce_podzol.inp";
}

void InitialStateTabTest::cleanup() { fs::remove_all(dir_); }

std::unique_ptr<TForm1> InitialStateTabTest::openSite() {
  auto window = OpenSiteWindow(dialogs_, site_);
  return window;
}

void InitialStateTabTest::theExampleFillsTheObservationEntries() {
  auto window = openSite();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QVERIFY(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheetCalibrate)));
  InitialStateTab& t = tab(*window);
  QCOMPARE(t.EditCNObs->text().toFloat(), 24.8f);
  QCOMPARE(t.EditCNObsYr->text(), QString("1987"));
  QCOMPARE(t.EditCpoolObs->text().toFloat(), 8150.f);  // its observation of 1995
  QCOMPARE(t.EditEBcObs->text().toFloat(), 0.14f);
  QCOMPARE(t.EditEBcObsYr->text(), QString("1987"));
  QVERIFY(!t.CalibEbcOnly);
  QCOMPARE(t.CheckBoxCaliCN->text(), QString("Calibrate initial C:N ratio"));
  QCOMPARE(t.CheckBoxCaliEBc->text(), QString("Calibrate initial base saturation (EBc)"));
  QVERIFY(!t.ButtonCalibrate->isEnabled());
  QVERIFY(!t.ButtonRecompK->isEnabled());
  QVERIFY(t.ButtonSaveCNObs->isEnabled());

  // Two of ECa, EMg, EK: the message, but the bsat entry is still taken and the file opens.
  std::ofstream(site_, std::ios::app) << "ECaobs      1987  0.1\r\nEKobs       1987  0.02\r\n";
  dialogs_.clear();
  t.EditEBcObs->clear();
  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Define observations for ALL Ca, Mg, K"});
  QCOMPARE(window->Site().OpenedDataFile, site_.string());
  QCOMPARE(tab(*window).EditEBcObs->text().toFloat(), 0.14f);
}

void InitialStateTabTest::aNewSiteShowsTheTab() {
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  const auto windowOwner = studio::CreateStudioWindow(options);
  TForm1& window = *windowOwner;
  const int calibrationTab = window.PageControl1->indexOf(window.TabSheetCalibrate);
  QVERIFY(!window.PageControl1->isTabVisible(calibrationTab));  // hidden until a site is there
  window.NewDataFileClick();
  QVERIFY(window.PageControl1->isTabVisible(calibrationTab));
}

void InitialStateTabTest::calibrateAndInsertTheCalibratedValues() {
  auto window = openSite();
  InitialStateTab& t = tab(*window);
  t.CheckBoxCaliCN->setChecked(true);
  QVERIFY(t.ButtonCalibrate->isEnabled());
  QVERIFY(t.EditCNObs->isEnabled());

  // Not while a chain runs.
  window->Shared.Calibration.SetRunning(true);
  t.ButtonCalibrate->click();
  QCOMPARE(dialogs_.messages, std::vector<std::string>{studio::CalibrationGuard::kRefusal});
  QVERIFY(t.EditCN0->text().isEmpty());
  window->Shared.Calibration.SetRunning(false);
  dialogs_.clear();

  t.ButtonCalibrate->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QVERIFY(dialogs_.shown.empty());  // no warning with the C:N ratio checked
  const double cn0 = number(t.EditCN0), cpool0 = number(t.EditCpool0);
  QVERIFY(cn0 > 5 && cn0 < 100);
  QVERIFY(cpool0 > 815 && cpool0 < 81500);
  QVERIFY(t.EditEBc0->text().isEmpty());
  QVERIFY(t.EditKAlBc->text().isEmpty());
  QVERIFY(tab(*window).CalibDone && window->Site().Calibrated());
  QCOMPARE(window->ParamList->GetValue("CNrat_0"), std::string("25."));  // not inserted yet
  window->PageControl1->setCurrentWidget(window->TabSheetCalibrate);
  QVERIFY(window->grab().save(ScreenshotFile("calibration_tab.png")));

  t.CheckBoxAutoInsCali->setChecked(true);
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Calibration results saved in parameter-tabsheet"});
  QCOMPARE(window->ParamList->GetValue("CNrat_0"), t.EditCN0->text().toStdString());
  QCOMPARE(window->ParamList->GetValue("Cpool_0"), t.EditCpool0->text().toStdString());
  QVERIFY(window->ParamList->IsCalibrated("CNrat_0"));
  QVERIFY(window->ParamList->IsCalibrated("Cpool_0"));
  QVERIFY(!window->ParamList->IsCalibrated("bsat_0"));
  QCOMPARE(sheetEdit(*window, "CNrat_0")->text(), t.EditCN0->text());
  QCOMPARE(sheetEdit(*window, "Cpool_0")->text(), t.EditCpool0->text());

  // Editing an observation clears the shown results.
  t.EditCNObs->setText("30");
  QVERIFY(t.EditCN0->text().isEmpty());
  QVERIFY(!t.ButtonRecompK->isEnabled());
}

void InitialStateTabTest::calibrateRefusesWhatItCannotUse() {
  struct Case {
    const char* what;
    bool cn, bsat, constants;
    std::map<std::string, std::string> entries;   // object name of an edit -> text
    std::map<std::string, std::string> params;    // parameter -> value on the list
    std::string message;                          // the first message, or a part of it
  };
  const std::string noBsat = "You must specify observed base saturation and year of observation !";
  const Case cases[] = {
      {"C:N without a C pool", true, false, false, {{"EditCpoolObs", ""}}, {},
       "You must specify observed C:N ratio and Cpool and year of observation !"},
      {"base saturation without its year", false, true, false, {{"EditEBcObsYr", ""}}, {}, noBsat},
      {"base saturation 1.2", false, true, false, {{"EditEBcObs", "1.2"}}, {},
       "Base saturation must be between 0.0 and 1.0 !"},
      {"base saturation -0.1", false, false, true, {{"EditEBcObs", "-0.1"}}, {},
       "Base saturation must be between 0.0 and 1.0 !"},
      {"a C:N ratio that is not a number", true, false, false, {{"EditCNObs", "abc"}}, {},
       "'abc' is not a valid floating point value"},
      {"another missing parameter", false, false, true, {}, {{"lgKAlBC", ""}, {"thick", ""}},
       "Mandatory parameter(s) missing : thick"},
      {"a C:N ratio no initial ratio reaches", true, false, false, {{"EditCNObs", "2"}}, {},
       "Calibration of the initial C:N ratio: no initial C:N ratio from 5 to 100"},
  };
  for (const Case& c : cases) {
    auto window = openSite();
    InitialStateTab& t = tab(*window);
    t.CheckBoxCaliCN->setChecked(c.cn);
    t.CheckBoxCaliEBc->setChecked(c.bsat);
    t.CheckBoxCaliKexc->setChecked(c.constants);
    for (const auto& [name, text] : c.entries) window->findChild<QLineEdit*>(QString::fromStdString(name))->setText(QString::fromStdString(text));
    for (const auto& [name, value] : c.params) QVERIFY(window->ParamList->SetValue(name, value));
    window->RebuildParameterSheet();
    dialogs_.clear();
    t.NoCaliWarn = true;
    t.ButtonCalibrate->click();
    QVERIFY2(!dialogs_.messages.empty(), c.what);
    QVERIFY2(dialogs_.messages[0].find(c.message) != std::string::npos, (std::string(c.what) + ": " + dialogs_.messages[0]).c_str());
    for (QLineEdit* result : {t.EditCN0, t.EditCpool0, t.EditEBc0, t.EditKAlBc, t.EditKHBc})
      QVERIFY2(result->text().isEmpty(), c.what);
    QVERIFY2(!tab(*window).CalibDone, c.what);
  }

  {
    // Exchange constants the site does not give: one base-saturation observation calibrates both,
    // from the pair of the site's exchange model, and the result says so.
    auto window = openSite();
    InitialStateTab& t = tab(*window);
    QVERIFY(window->ParamList->SetValue("lgKAlBC", ""));
    QVERIFY(window->ParamList->SetValue("lgKHBC", ""));
    window->RebuildParameterSheet();
    t.CheckBoxCaliKexc->setChecked(true);
    t.NoCaliWarn = true;
    dialogs_.clear();
    t.ButtonCalibrate->click();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
    QVERIFY(!t.EditKAlBc->text().isEmpty());
    QVERIFY(std::fabs(t.EditKHBc->text().toDouble() - t.EditKAlBc->text().toDouble() - 3.0) < 1e-3);
    QVERIFY(!t.LabelCaliStatus->isHidden());
    QVERIFY2(t.LabelCaliStatus->text().contains("Gaines-Thomas"), qPrintable(t.LabelCaliStatus->text()));
    t.EditEBcObs->setText("0.3");  // another observation: the results and their note go
    t.ButtonCalibrate->click();
    t.CheckBoxCaliKexc->setChecked(false);
    t.CheckBoxCaliCN->setChecked(true);
    t.EditCNObs->setText("2");
    dialogs_.clear();
    t.ButtonCalibrate->click();
    QVERIFY(!dialogs_.messages.empty());
    QVERIFY(t.LabelCaliStatus->isHidden());
  }

  {
    // The parameters the C:N calibration fits may be missing.
    auto window = openSite();
    InitialStateTab& t = tab(*window);
    QVERIFY(window->ParamList->SetValue("CNrat_0", ""));
    QVERIFY(window->ParamList->SetValue("Cpool_0", ""));
    window->RebuildParameterSheet();
    t.CheckBoxCaliCN->setChecked(true);
    dialogs_.clear();
    t.ButtonCalibrate->click();
    QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
    QVERIFY(!t.EditCN0->text().isEmpty());
  }

  // Unchecking the C:N ratio keeps the command with the exchange constants checked;
  // the warning comes at every "Calibrate" until its box is ticked.
  auto window = openSite();
  InitialStateTab& t = tab(*window);
  t.CheckBoxCaliKexc->setChecked(true);
  t.CheckBoxCaliCN->setChecked(true);
  t.CheckBoxCaliCN->setChecked(false);
  QVERIFY(t.ButtonCalibrate->isEnabled());
  t.EditEBcObs->setText("1.5");  // refused after the warning: nothing is computed
  dialogs_.shown.clear();
  t.ButtonCalibrate->click();
  t.ButtonCalibrate->click();
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<calibgui::TFormCaliWarn&>(d).CheckBoxNoWarn->setChecked(true);
    return QDialog::Accepted;
  });
  t.ButtonCalibrate->click();
  t.ButtonCalibrate->click();
  QCOMPARE(dialogs_.shown, (std::vector<std::string>{"FormCaliWarn", "FormCaliWarn", "FormCaliWarn"}));
  QCOMPARE(t.FormCaliWarn->StaticText1->text().toStdString(), std::string(InitialStateTab::kCnWarning));
}

void InitialStateTabTest::exchangeConstantsAreCalibratedAndFineTuned() {
  auto window = openSite();
  InitialStateTab& t = tab(*window);
  t.CheckBoxCaliKexc->setChecked(true);
  t.NoCaliWarn = true;
  t.ButtonCalibrate->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(t.EditEBc0->text(), QString("-1"));
  QVERIFY(t.ButtonRecompK->isEnabled());
  const QString kAl = t.EditKAlBc->text(), kH = t.EditKHBc->text();
  QVERIFY(std::abs(number(t.EditKHBc) - number(t.EditKAlBc) - 3.0) < 1e-3);  // shifted together

  // Cancel changes nothing.
  int maximum = 0;
  dialogs_.answers.push_back([&](QDialog& d) {
    maximum = static_cast<calibgui::TFormRecompKexc&>(d).TrackBar1->maximum();
    return QDialog::Rejected;
  });
  t.ButtonRecompK->click();
  QCOMPARE(maximum, 8599);  // EBC 0.14
  QCOMPARE(t.EditKAlBc->text(), kAl);
  QCOMPARE(t.EditKHBc->text(), kH);

  // OK after a move, without insertion: only the tab changes.
  dialogs_.answers.push_back([](QDialog& d) {
    auto& dialog = static_cast<calibgui::TFormRecompKexc&>(d);
    dialog.TrackBar1->setValue(dialog.TrackBar1->maximum() / 2);
    dialog.resize(dialog.sizeHint());
    dialog.grab().save(ScreenshotFile("fine_tuning_dialog.png"));
    return QDialog::Accepted;
  });
  t.ButtonRecompK->click();
  QVERIFY(t.EditKAlBc->text() != kAl);
  QCOMPARE(window->ParamList->GetValue("lgKAlBC"), std::string("0.0"));
  QCOMPARE(window->ParamList->GetValue("lgKHBC"), std::string("3.0"));

  // EBC 0.4 gives the scale 1 to 5999; OK without a move returns the split shown.
  t.EditEBcObs->setText("0.4");
  int minimum = -1;
  QString shownAl;
  dialogs_.answers.push_back([&](QDialog& d) {
    auto& dialog = static_cast<calibgui::TFormRecompKexc&>(d);
    minimum = dialog.TrackBar1->minimum();
    maximum = dialog.TrackBar1->maximum();
    shownAl = dialog.EditKAlBc->text();
    return QDialog::Accepted;
  });
  t.ButtonRecompKClick();
  QCOMPARE(minimum, 1);
  QCOMPARE(maximum, 5999);
  QCOMPARE(t.EditKAlBc->text(), shownAl);

  // With insertion on, OK sets the constants on the list (not marked calibrated).
  t.CheckBoxAutoInsCali->setChecked(true);
  dialogs_.answers.push_back(accept);
  t.ButtonRecompKClick();
  QCOMPARE(window->ParamList->GetValue("lgKAlBC"), t.EditKAlBc->text().toStdString());

  // Concentrations that are not positive are refused before the dialog shows.
  window->Model->Calibration.cAl = 0.f;
  dialogs_.clear();
  dialogs_.shown.clear();
  t.ButtonRecompKClick();
  QVERIFY(dialogs_.shown.empty());
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY(dialogs_.messages[0].find("[Al]") != std::string::npos);
}

void InitialStateTabTest::markersBindUnbindAndSurviveSaving() {
  auto window = openSite();
  InitialStateTab& t = tab(*window);
  calibgui::ObservationMarkers& markers = side(*window).Markers();
  std::map<int, std::string> markerTexts;
  t.SetMarkerText = [&](int variable, const std::string& text) { markerTexts[variable] = text; };
  int fills = 0;
  window->SetCalibrationServices(
      std::make_unique<calibgui::InitialStateServices>(t, std::make_unique<CountingServices>(fills)));
  const int cAl = window->Model->IndexOfOutput("cAl");
  const int cNO3 = window->Model->IndexOfOutput("cNO3");
  const int pH = window->Model->IndexOfOutput("pH");

  // A new file written in the editor.
  const fs::path written = dir_ / "site" / "obs" / "cal.obs";
  dialogs_.saveNames.push_back(written.string());
  dialogs_.answers.push_back([](QDialog& d) {
    auto& dialog = static_cast<studio::TFormNewObs&>(d);
    dialog.RadioGroup1->SetItemIndex(1);
    dialog.CheckBox1->setChecked(false);
    return QDialog::Accepted;
  });
  dialogs_.answers.push_back([](QDialog& d) {
    auto& editor = static_cast<studio::TFormNewDataFile&>(d);
    editor.Memo->appendPlainText("1990  0.12");
    editor.ButtonSaveClick();
    return editor.result();
  });
  QCOMPARE(markers.MarkerClicked(cAl), std::string("\u00d7"));
  QCOMPARE(markerTexts[cAl], std::string("\u00d7"));
  // A file in the site's folder is named relative to it.
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cAl)].Reference, std::string("obs/cal.obs;\\1"));
  QVERIFY(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(cAl)]->HasObs);
  QVERIFY(window->Site().ObsChanged());
  QCOMPARE(fills, 1);

  // An existing file.
  const fs::path existing = dir_ / "site" / "obs" / "no3.obs";
  std::ofstream(existing) << "!Year     Observed_Value\n1991  0.3\n1995  0.2\n";
  dialogs_.openNames.push_back(existing.string());
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
    return QDialog::Accepted;
  });
  QCOMPARE(markers.MarkerClicked(cNO3), std::string("x"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cNO3)].Reference, std::string("obs/no3.obs/x;\\1"));

  // A file the reader cannot read is not bound.
  const int cNH4 = window->Model->IndexOfOutput("cNH4");
  dialogs_.clear();
  dialogs_.openNames.push_back((dir_ / "site" / "none.obs").string());
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
    return QDialog::Accepted;
  });
  QCOMPARE(markers.MarkerClicked(cNH4), std::string());
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"error reading data from observation file !"});
  QVERIFY(window->ParamList->ObsLines()[static_cast<std::size_t>(cNH4)].Reference.empty());

  // Editing a bound inline observation of the C pool: saved, the entries follow and
  // the recalibration warning comes until its box is ticked; a text that is not an
  // observation is refused.
  const int cpoolVar = window->IdxCpool;
  auto openThis = [](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(0);
    return QDialog::Accepted;
  };
  auto editTo = [](const char* text) {
    return [text](QDialog& d) {
      static_cast<studio::TFormEditObs&>(d).SetObsText(text);
      return QDialog::Accepted;
    };
  };
  dialogs_.shown.clear();
  dialogs_.answers = {openThis, editTo("1987 8300. 500."), [](QDialog& d) {
                        static_cast<calibgui::TFormCaliWarn&>(d).CheckBoxNoWarn->setChecked(true);
                        return QDialog::Accepted;
                      }};
  QCOMPARE(markers.MarkerClicked(cpoolVar), std::string("\u00d7"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cpoolVar)].Reference, std::string("1987 8300. 500."));
  QCOMPARE(t.EditCpoolObs->text(), QString("8300"));
  QCOMPARE(dialogs_.shown, (std::vector<std::string>{"FormOpenObs", "FormEditObs", "FormCaliWarn"}));
  dialogs_.shown.clear();
  dialogs_.answers = {openThis, editTo("1988 8200.")};
  markers.MarkerClicked(cpoolVar);
  QCOMPARE(dialogs_.shown, (std::vector<std::string>{"FormOpenObs", "FormEditObs"}));  // box ticked: no warning
  dialogs_.clear();
  dialogs_.answers = {openThis, editTo("8200 t/ha")};
  markers.MarkerClicked(cpoolVar);
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cpoolVar)].Reference, std::string("1988 8200."));
  dialogs_.answers = {openThis, editTo("1995   8150.000  600.")};
  markers.MarkerClicked(cpoolVar);

  // Inline observations from the tab: only numbers are stored.
  const int cnRat = window->IdxCNrat, cpool = window->IdxCpool, bsat = window->IdxBsat;
  t.EditCNObsYr->setText("1995");
  t.EditCNObs->setText("23.5");
  t.EditCpoolObs->setText("8400");
  // The C:N ratio is bound to a file: one question first that names both observations the
  // save would store, and "No" stores neither.
  const std::string cnFile = (dir_ / "site" / "obs" / "cn.obs").string();
  const std::string bothQuestion = "The C:N ratio is bound to " + cnFile + " (4 observations).\n"
                                   "The C pool is bound to the single observation 1995 8150.000 600. (standard "
                                   "deviation 600.).\n"
                                   "Store the single observations 1995 23.500 (C:N ratio, in place of its file) "
                                   "and 1995 8400.000 (C pool, in place of 1995 8150.000 600.)?\n\"No\" stores none "
                                   "of them: the C:N ratio stays bound to its file and the C pool keeps its "
                                   "observation \"1995 8150.000 600.\". | Save observations";
  dialogs_.clear();
  dialogs_.yesNo.push_back(false);
  t.ButtonSaveCNObs->click();
  QCOMPARE(dialogs_.questions, std::vector<std::string>{bothQuestion});
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cnRat)].Reference, std::string("obs/cn.obs;#2 #3"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cpool)].Reference, std::string("1995   8150.000  600."));
  QVERIFY(t.ButtonSaveCNObs->isEnabled());
  // Only the C:N ratio typed: the question is about it alone.
  t.EditCpoolObs->setText("0");
  dialogs_.clear();
  dialogs_.yesNo.push_back(true);
  t.ButtonSaveCNObs->click();
  QCOMPARE(dialogs_.questions,
           std::vector<std::string>{"The C:N ratio is bound to " + cnFile +
                                    " (4 observations). Replace it by the single observation 1995 23.500? \"No\" "
                                    "keeps it bound to its file. | Save observations"});
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cnRat)].Reference, std::string("1995   23.500"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cpool)].Reference, std::string("1995   8150.000  600."));
  QCOMPARE(markerTexts[cnRat], std::string("\u00d7"));
  t.EditEBcObsYr->setText("2001");
  t.EditEBcObs->setText("0,45");
  dialogs_.clear();
  t.ButtonSaveEbcObs->click();
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(bsat)].Reference, std::string("obs/bsat.obs;\\1 \\2"));
  t.EditEBcObs->setText("0.45");
  dialogs_.clear();
  dialogs_.yesNo.push_back(true);
  t.ButtonSaveEbcObs->click();
  QCOMPARE(dialogs_.questions,
           std::vector<std::string>{"The base saturation is bound to " + (dir_ / "site" / "obs" / "bsat.obs").string() +
                                    " (4 observations). Replace it by the single observation 2001 0.45? \"No\" "
                                    "keeps it bound to its file. | Save observation"});
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(bsat)].Reference, std::string("2001     0.45"));
  dialogs_.clear();
  t.ButtonSaveEbcObs->click();  // the same observation again: nothing to ask
  QVERIFY(dialogs_.questions.empty());

  // Opening a bound file edits that file (the marker kind "/x" is not part of its name).
  std::string editedFile;
  dialogs_.answers = {openThis, [&](QDialog& d) {
                        editedFile = static_cast<studio::TFormEditDataFile&>(d).FileName;
                        return QDialog::Rejected;
                      }};
  window->Site().ForgetChanges();
  QCOMPARE(markers.MarkerClicked(pH), std::string());
  QCOMPARE(editedFile, (dir_ / "site" / "obs" / "ph.obs").string());
  QVERIFY(!window->Site().ObsChanged());

  // Unbinding shows "-" and refills the calibratable parameters.
  fills = 0;
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);
    return QDialog::Accepted;
  });
  QCOMPARE(markers.MarkerClicked(pH), std::string("-"));
  QCOMPARE(markerTexts[pH], std::string("-"));
  QVERIFY(window->ParamList->ObsLines()[static_cast<std::size_t>(pH)].Reference.empty());
  QVERIFY(!studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(pH)]->HasObs);
  QCOMPARE(fills, 1);

  // The references survive save and reopen.
  const fs::path saved = dir_ / "site" / "saved.inp";
  dialogs_.saveNames.push_back(saved.string());
  window->SaveDataFileClick();
  dialogs_.openNames.push_back(saved.string());
  window->OpenDataFileClick();
  std::vector<std::string> obs;
  for (const auto& line : window->ParamList->ObsLines()) obs.push_back(line.Reference);
  QCOMPARE(obs[static_cast<std::size_t>(cnRat)], std::string("1995   23.500"));
  QCOMPARE(obs[static_cast<std::size_t>(bsat)], std::string("2001     0.45"));
  QCOMPARE(obs[static_cast<std::size_t>(cAl)], written.string() + ";\\1");
  QCOMPARE(obs[static_cast<std::size_t>(cNO3)], existing.string() + "/x;\\1");
  QVERIFY(obs[static_cast<std::size_t>(pH)].empty());
  QCOMPARE(tab(*window).EditCNObs->text().toFloat(), 23.5f);
  QCOMPARE(tab(*window).EditEBcObs->text().toFloat(), 0.45f);

  // A reference whose absolute form is too long for the reader is refused.
  dialogs_.clear();
  const std::string longName = (dir_ / "site").string() + "/" + std::string(250, 'n') + ".obs";
  dialogs_.openNames.push_back(longName);
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
    return QDialog::Accepted;
  });
  QCOMPARE(side(*window).Markers().MarkerClicked(cNH4), std::string());
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  QVERIFY(dialogs_.messages[0].find("longer than 255") != std::string::npos);
}

// Observation lines whose file the opening cannot find: a missing file (one of that
// name in other case beside it), files that exist but that the split at the first
// ";" does not name, and an absolute reference through a folder "o;x". The box says
// so once; the lines are neither drawn nor read by a run, stay in the user's file at
// a save, and the marker replaces or drops them.
void InitialStateTabTest::anObservationLineThatCannotBeReadIsKeptUntilReplacedOrDropped() {
  const fs::path siteDir = dir_ / "site";
  fs::copy_file(siteDir / "obs" / "bsat.obs", siteDir / "obs" / "p;h.obs");
  fs::copy_file(siteDir / "obs" / "cn.obs", siteDir / "obs" / "peter's.obs");
  fs::create_directories(dir_ / "o;x");
  std::ofstream(dir_ / "o;x" / "cpool.obs") << "1995 8150.\n";
  struct Line {
    const char* variable;
    std::string written;  // the reference as the site file holds it
  };
  const Line lines[] = {
      {"bsat", "obs/p;h.obs;\\1 \\2"},
      {"pH", "obs/PH.OBS;\\1 \\2"},  // the file is obs/ph.obs
      {"CNrat", "obs/peter's.obs;\\1 \\2"},
      {"Cpool", (dir_ / "o;x" / "cpool.obs").string() + ";\\1"},
  };
  {
    std::ifstream in(site_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const Line& line : lines) {
      const std::string key = std::string(line.variable) + "obs";
      const auto at = text.find("\n" + key + " ");
      QVERIFY(at != std::string::npos);
      text.replace(at + 1, text.find('\r', at) - at - 1, key + " " + line.written);
    }
    std::ofstream(site_, std::ios::binary) << text;
  }

  auto window = openSite();
  const auto slotOf = [&](const Line& line) { return static_cast<std::size_t>(window->Model->IndexOfOutput(line.variable)); };
  QCOMPARE(dialogs_.messages.size(), std::size_t(4));
  const auto boxOf = [&](const Line& line) {
    const std::string kept = "\nThe line " + std::string(line.variable) + "obs stays in " + site_.string() +
                             " as it is written, but is not read.";
    for (const std::string& message : dialogs_.messages)
      if (message.find(kept) != std::string::npos) return message;
    return std::string();
  };
  for (std::size_t k = 0; k < 4; ++k) {
    const Line& line = lines[k];
    const std::string box = boxOf(line);
    QVERIFY2(!box.empty(), line.variable);
    QVERIFY2(box.find("\nObservation file ignored !\n") != std::string::npos, box.c_str());
    QVERIFY2(box.find("Do no longer use this observations file") != std::string::npos, box.c_str());
    // Where a character of the reference was taken for syntax, the line says which.
    const bool syntax = k != 1;
    QVERIFY2((box.find(" reads \"" + std::string(line.variable) + "obs " + line.written + "\": the readers took the ") !=
              std::string::npos) == syntax, box.c_str());
    QCOMPARE(window->ParamList->ObsLines()[slotOf(line)].Reference, line.written);
    QVERIFY(!window->ParamList->ObsLines()[slotOf(line)].Read);
    QVERIFY(!studio::DisplayOf(*window).OutPars[slotOf(line)]->HasObs);
  }
  QVERIFY2(boxOf(lines[2]).find("the \"'\" after \"peter\" for the start of a quotation") != std::string::npos,
           boxOf(lines[2]).c_str());
  const std::string otherCase = "\n" + (siteDir / "obs" / "ph.obs").string() +
                                " exists there: file names that differ only by case are different names on this system.";
  QVERIFY2(boxOf(lines[1]).find("Observation file ignored !" + otherCase) != std::string::npos, boxOf(lines[1]).c_str());
  QVERIFY(tab(*window).EditEBcObs->text().isEmpty());  // nothing of them fills the tab

  // Loaded again, as when the exchange model changes: no second box.
  dialogs_.clear();
  window->Results().LoadDisplaySettings();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());

  // A value changed and saved: every line is still in the file; a run reads none of them.
  const auto lineOf = [](const fs::path& file, const std::string& key) -> std::optional<std::string> {
    std::ifstream in(file, std::ios::binary);
    std::string text = "\n";
    text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto at = text.find("\n" + key + " ");
    if (at == std::string::npos) return std::nullopt;
    std::string line = text.substr(at + 1, text.find('\n', at + 1) - at - 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
  };
  const std::string folder = siteDir.string() + "/";
  const auto keptAsWritten = [&](const Line& line) {
    const std::optional<std::string> saved = lineOf(site_, std::string(line.variable) + "obs");
    if (!saved) return false;
    const std::string value = saved->substr(saved->find_first_of(' '));
    const std::string trimmed = value.substr(value.find_first_not_of(' '));
    return trimmed == line.written || trimmed == folder + line.written;  // the same file either way
  };
  studio::ParamEdit* thick = sheetEdit(*window, "thick");
  thick->selectAll();
  QTest::keyClicks(thick, "0.55");
  dialogs_.saveNames.push_back(site_.string());
  window->SaveDataFileClick();
  QCOMPARE(lineOf(site_, "thick").value_or(""), std::string("thick       0.55         ! rooting zone (m)"));
  for (const Line& line : lines) QVERIFY2(keptAsWritten(line), line.variable);
  dialogs_.clear();
  window->MIRunModelClick();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());

  // The marker of bsat: "Open this observation file" has nothing to open, so a file
  // chosen now replaces the line.
  calibgui::ObservationMarkers& markers = side(*window).Markers();
  const int bsat = window->IdxBsat, pH = window->Model->IndexOfOutput("pH");
  dialogs_.openNames.push_back((siteDir / "obs" / "bsat.obs").string());
  dialogs_.answers = {[](QDialog& d) {
                        static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(0);
                        return QDialog::Accepted;
                      },
                      [](QDialog& d) {
                        static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
                        return QDialog::Accepted;
                      }};
  QCOMPARE(markers.MarkerClicked(bsat), std::string("x"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(bsat)].Reference, std::string("obs/bsat.obs/x;\\1"));
  QVERIFY(window->ParamList->ObsLines()[static_cast<std::size_t>(bsat)].Read);
  QVERIFY(studio::DisplayOf(*window).OutPars[static_cast<std::size_t>(bsat)]->HasObs);
  QCOMPARE(tab(*window).EditEBcObs->text().toFloat(), 0.14f);

  // The marker of pH: "Do no longer use this observations file" drops the line.
  dialogs_.answers = {[](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);
    return QDialog::Accepted;
  }};
  QCOMPARE(markers.MarkerClicked(pH), std::string("-"));
  QVERIFY(window->ParamList->ObsLines()[static_cast<std::size_t>(pH)].Reference.empty());
  QVERIFY(window->Site().ObsChanged());

  dialogs_.saveNames.push_back(site_.string());
  window->SaveDataFileClick();
  QCOMPARE(lineOf(site_, "bsatobs").value_or(""), std::string("bsatobs     " + folder + "obs/bsat.obs/x;\\1"));
  QVERIFY(!lineOf(site_, "pHobs"));
  QVERIFY(keptAsWritten(lines[2]));
  QVERIFY(keptAsWritten(lines[3]));
}

// A site whose observation lines hold comments, a line whose file is missing with a
// comment, a "!" inside an observation file's name and a parameter's: saved over
// itself, reopened, and saved into another folder, every line is there with its
// text and its comment. A binding replaced (a marker, "Save observations") or
// dropped takes its comment with it.
void InitialStateTabTest::everyObservationLineComesBackWithItsCommentUntilItsBindingGoes() {
  const fs::path siteDir = dir_ / "site";
  fs::copy_file(siteDir / "obs" / "ph.obs", siteDir / "obs" / "ph!2.obs");
  fs::copy_file(siteDir / "climate.txt", siteDir / "climate!x.txt");
  const std::map<std::string, std::string> lines = {
      {"bsatobs", "bsatobs\tobs/bsat.obs;\\1 \\2 ! surveys 1987-2015, lab X"},
      {"pHobs", "pHobs       obs/ph!2.obs;\\1 \\2"},
      {"CNratobs", "CNratobs    obs/cn.obs;#2 #3   ! 1995 survey"},
      {"cAlobs", "cAlobs obs/gone.obs;\\1 ! lab Y"},
      {"TempC", "TempC climate!x.txt;Tanom+6.5"},
  };
  {
    std::ifstream in(site_, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    for (const auto& [key, line] : lines) {
      const auto at = text.find("\n" + key + " ");
      if (at == std::string::npos)
        text += line + "\r\n";
      else
        text.replace(at + 1, text.find('\r', at) - at - 1, line);
    }
    std::ofstream(site_, std::ios::binary) << text;
  }
  auto window = openSite();
  const int pH = window->Model->IndexOfOutput("pH"), cAl = window->Model->IndexOfOutput("cAl");
  const auto boxFor = [&](const std::string& key) {
    for (const std::string& message : dialogs_.messages)
      if (message.find("\nThe line " + key + " stays in") != std::string::npos) return message;
    return std::string();
  };
  QVERIFY2(boxFor("pHobs").find("this program's own reading of the site file ends a value at any \"!\"") !=
               std::string::npos,
           boxFor("pHobs").c_str());
  QVERIFY(!boxFor("cAlobs").empty());
  // A screen reader hears that pH's line is not read, not that it has no observations.
  const auto* pHMarker = window->findChild<QLabel*>(QString("LabelObsVar%1").arg(pH + 1));
  QVERIFY(pHMarker);
  QCOMPARE(pHMarker->text(), QString("!"));
  QVERIFY2(pHMarker->accessibleName().endsWith(" observation line not read"), qPrintable(pHMarker->accessibleName()));

  // A value changed and saved over the file: every line as read, a read one for its file.
  const std::string folder = siteDir.string() + "/";
  studio::ParamEdit* thick = sheetEdit(*window, "thick");
  thick->selectAll();
  QTest::keyClicks(thick, "0.55");
  dialogs_.saveNames.push_back(site_.string());
  window->SaveDataFileClick();
  QCOMPARE(siteLine(site_, "bsatobs"), "bsatobs     " + folder + "obs/bsat.obs;\\1 \\2 ! surveys 1987-2015, lab X");
  QCOMPARE(siteLine(site_, "CNratobs"), "CNratobs    " + folder + "obs/cn.obs;#2 #3   ! 1995 survey");
  QCOMPARE(siteLine(site_, "pHobs"), lines.at("pHobs"));
  QCOMPARE(siteLine(site_, "cAlobs"), lines.at("cAlobs"));
  QCOMPARE(siteLine(site_, "TempC"), "TempC       " + folder + "climate!x.txt;Tanom+6.5");

  // Reopened: the lines come back alike; then cAl's line is replaced by a file chosen
  // with its marker, CNrat's by "Save observations", and bsat's dropped.
  dialogs_.clear();
  dialogs_.openNames.push_back(site_.string());
  window->OpenDataFileClick();
  QVERIFY(!boxFor("pHobs").empty());
  calibgui::ObservationMarkers& markers = side(*window).Markers();
  dialogs_.openNames.push_back((siteDir / "obs" / "cn.obs").string());
  dialogs_.answers = {[](QDialog& d) {
                        static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(0);
                        return QDialog::Accepted;
                      },
                      [](QDialog& d) {
                        static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
                        return QDialog::Accepted;
                      },
                      [](QDialog& d) {
                        static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);
                        return QDialog::Accepted;
                      }};
  QCOMPARE(markers.MarkerClicked(cAl), std::string("x"));
  QCOMPARE(markers.MarkerClicked(window->IdxBsat), std::string("-"));
  InitialStateTab& t = tab(*window);
  t.EditCNObsYr->setText("1995");
  t.EditCNObs->setText("23.5");
  t.EditCpoolObs->setText("0");
  dialogs_.yesNo.push_back(true);
  t.ButtonSaveCNObs->click();

  // Saved into another folder, beside files named as the site's: the lines name the site's files.
  const fs::path other = dir_ / "other";
  fs::create_directories(other / "obs");
  for (const char* name : {"obs/ph", "obs/ph!2.obs", "obs/bsat.obs"}) std::ofstream(other / name) << "1990 9\n";
  const fs::path moved = other / "moved.inp";
  dialogs_.saveNames.push_back(moved.string());
  window->SaveDataFileClick();
  QCOMPARE(siteLine(moved, "pHobs"), "pHobs       " + folder + "obs/ph!2.obs;\\1 \\2");
  QCOMPARE(siteLine(moved, "cAlobs"), "cAlobs      " + folder + "obs/cn.obs/x;\\1");
  QCOMPARE(siteLine(moved, "CNratobs"), std::string("CNratobs    1995   23.500"));
  QCOMPARE(siteLine(moved, "bsatobs"), std::string());
  QCOMPARE(siteLine(moved, "TempC"), "TempC       " + folder + "climate!x.txt;Tanom+6.5");
  std::ifstream in(moved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* comment : {"lab X", "lab Y", "1995 survey"}) QVERIFY2(text.find(comment) == std::string::npos, comment);
}

int main(int argc, char** argv) { return RunWindowTests<InitialStateTabTest>(argc, argv); }

// The marker is the results page's widget; the binding is the calibration side's.
// Also for a site in "<w>/x;y/" with a file "<w>/x" beside it: its observations
// open without a message, and a file chosen in its folder is named relative to it.
void InitialStateTabTest::aMarkerOnTheOutputVariablesPageBindsItsVariable_data() {
  QTest::addColumn<QString>("folder");
  QTest::newRow("plain") << "site";
  QTest::newRow("semicolon beside a file of its first part") << "x;y";
}

void InitialStateTabTest::aMarkerOnTheOutputVariablesPageBindsItsVariable() {
  QFETCH(QString, folder);
  const fs::path siteDir = dir_ / folder.toStdString();
  if (folder != "site") {
    fs::rename(dir_ / "site", siteDir);
    std::ofstream(dir_ / "x") << "!Year Other\n1990 5\n";
    site_ = siteDir / "spruce_podzol.inp";
  }
  auto window = openSite();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(tab(*window).EditCNObs->text().toFloat(), 24.8f);
  const int cNO3 = window->Model->IndexOfOutput("cNO3");
  auto* marker = window->findChild<QLabel*>(QString("LabelObsVar%1").arg(cNO3 + 1));
  QVERIFY(marker);
  QCOMPARE(marker->text(), QString("-"));
  // A screen reader hears what each marker shows, at opening and after binding.
  const auto heardAsShown = [](const QLabel* m) {
    return m->accessibleName().endsWith(m->text() == "-" ? " no observations" : " observations bound");
  };
  const int pH = window->Model->IndexOfOutput("pH");
  const auto* pHMarker = window->findChild<QLabel*>(QString("LabelObsVar%1").arg(pH + 1));
  QVERIFY(pHMarker && pHMarker->text() != "-");
  QVERIFY2(heardAsShown(pHMarker), qPrintable(pHMarker->accessibleName()));
  QVERIFY2(heardAsShown(marker), qPrintable(marker->accessibleName()));
  const fs::path existing = siteDir / "obs" / "no3.obs";
  std::ofstream(existing) << "!Year     Observed_Value\n1991  0.3\n";
  dialogs_.openNames.push_back(existing.string());
  dialogs_.answers.push_back([](QDialog& d) {
    static_cast<studio::TFormNewObs&>(d).RadioGroup1->SetItemIndex(0);
    return QDialog::Accepted;
  });
  QTest::mouseClick(marker, Qt::LeftButton);
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  QCOMPARE(marker->text(), QString("x"));
  QCOMPARE(window->ParamList->ObsLines()[static_cast<std::size_t>(cNO3)].Reference, std::string("obs/no3.obs/x;\\1"));
  QVERIFY2(heardAsShown(marker), qPrintable(marker->accessibleName()));
}

// A line the opening could not read (an inline observation with an item that is no
// number) shows a marker of its own, not the "-" of no observations, and its dialog
// starts at "Open this observation file" even after "Do no longer use this
// observations file" was chosen for another variable: one OK keeps the line.
void InitialStateTabTest::aKeptLineShowsItsMarkerAndOneOkDropsNothing() {
  const std::string kept = "Cpoolobs    1995 8'150.0 600.";
  replaceSiteLines(site_, {{"Cpoolobs", kept}});
  auto window = openSite();
  const int cpool = window->IdxCpool, pH = window->Model->IndexOfOutput("pH");
  // The box of the opening says what the line looks like.
  QCOMPARE(dialogs_.messages.size(), std::size_t(1));
  const std::string& box = dialogs_.messages[0];
  QVERIFY2(box.starts_with("Cannot find observation file: " + (dir_ / "site").string() + "/1995 8'150.0 600.\n"),
           box.c_str());
  QVERIFY2(box.find("\n\"1995 8'150.0 600.\" looks like an inline observation") != std::string::npos, box.c_str());
  QVERIFY2(box.find("its item \"8'150.0\" is not a number, so the line was taken for a file's name") !=
               std::string::npos,
           box.c_str());

  auto* marker = window->findChild<QLabel*>(QString("LabelObsVar%1").arg(cpool + 1));
  QVERIFY(marker);
  QCOMPARE(marker->text(), QString("!"));
  QVERIFY2(marker->accessibleName().endsWith(" observation line not read"), qPrintable(marker->accessibleName()));
  QVERIFY(!marker->toolTip().isEmpty());

  // pH's file dropped with its marker: the dialog's last choice is "Do no longer use".
  dialogs_.clear();
  dialogs_.answers = {[](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);
    return QDialog::Accepted;
  }};
  QTest::mouseClick(window->findChild<QLabel*>(QString("LabelObsVar%1").arg(pH + 1)), Qt::LeftButton);
  QVERIFY(window->ParamList->ObsLine(pH).Reference.empty());

  // The kept line's marker, OK as the dialog shows: nothing is dropped, and with no
  // file chosen the line stays as it is.
  int choiceShown = -1;
  dialogs_.answers = {[&](QDialog& d) {
    choiceShown = static_cast<studio::TFormOpenObs&>(d).GetChoice();
    return QDialog::Accepted;
  }};
  dialogs_.shown.clear();
  QTest::mouseClick(marker, Qt::LeftButton);
  QCOMPARE(choiceShown, 0);
  QCOMPARE(dialogs_.shown, (std::vector<std::string>{"FormOpenObs", "FormNewObs"}));
  QCOMPARE(window->ParamList->ObsLine(cpool).Text, kept);
  QVERIFY(window->ParamList->ObsLine(cpool).KeptUnread());
  QCOMPARE(marker->text(), QString("!"));
  dialogs_.saveNames.push_back(site_.string());
  window->SaveDataFileClick();
  QCOMPARE(siteLine(site_, "Cpoolobs"), kept);

  // Dropped on purpose, the marker shows no observations.
  dialogs_.answers = {[](QDialog& d) {
    static_cast<studio::TFormOpenObs&>(d).RadioGroup1->SetItemIndex(1);
    return QDialog::Accepted;
  }};
  QTest::mouseClick(marker, Qt::LeftButton);
  QCOMPARE(marker->text(), QString("-"));
  QVERIFY2(marker->accessibleName().endsWith(" no observations"), qPrintable(marker->accessibleName()));
}

// "Save observations" over an inline observation asks first, naming it and its
// standard deviation; "No" keeps it, "Yes" stores the one typed. A line kept unread
// is asked about the same way.
void InitialStateTabTest::saveObservationsAsksBeforeAnInlineObservationIsReplaced() {
  replaceSiteLines(site_, {{"CNratobs", "CNratobs    2004 18.2 1.0"}, {"Cpoolobs", "Cpoolobs    1995 NaN 600."}});
  auto window = openSite();
  InitialStateTab& t = tab(*window);
  const int cnRat = window->IdxCNrat, cpool = window->IdxCpool;
  QTest::mouseClick(t.CheckBoxCaliCN, Qt::LeftButton);  // the entries open with it
  QVERIFY(t.EditCNObs->isEnabled());
  t.EditCNObs->clear();
  QTest::keyClicks(t.EditCNObs, "19.5");
  t.EditCNObsYr->clear();
  QTest::keyClicks(t.EditCNObsYr, "2005");
  t.EditCpoolObs->setText("0");
  const std::string question =
      "The C:N ratio is bound to the single observation 2004 18.2 1.0 (standard deviation 1.0). Replace it by the "
      "single observation 2005 19.500, without a standard deviation? \"No\" keeps its observation "
      "\"2004 18.2 1.0\". | Save observations";
  dialogs_.clear();
  dialogs_.yesNo.push_back(false);
  QTest::mouseClick(t.ButtonSaveCNObs, Qt::LeftButton);
  QCOMPARE(dialogs_.questions, std::vector<std::string>{question});
  QCOMPARE(window->ParamList->ObsLine(cnRat).Reference, std::string("2004 18.2 1.0"));
  dialogs_.clear();
  dialogs_.yesNo.push_back(true);
  QTest::mouseClick(t.ButtonSaveCNObs, Qt::LeftButton);
  QCOMPARE(dialogs_.questions, std::vector<std::string>{question});
  QCOMPARE(window->ParamList->ObsLine(cnRat).Reference, std::string("2005   19.500"));

  // The C pool's line is kept unread: storing a C pool asks before it goes.
  t.EditCpoolObs->setText("8150");
  dialogs_.clear();
  dialogs_.yesNo.push_back(false);
  QTest::mouseClick(t.ButtonSaveCNObs, Qt::LeftButton);
  QCOMPARE(dialogs_.questions.size(), std::size_t(1));
  QVERIFY2(dialogs_.questions[0].starts_with("The site file's line \"Cpoolobs    1995 NaN 600.\" for the C pool is "
                                             "kept but not read.\nStore the single observations 2005 19.500 (C:N "
                                             "ratio) and 2005 8150.000 (C pool, in place of its line)?"),
           dialogs_.questions[0].c_str());
  QVERIFY(window->ParamList->ObsLine(cpool).KeptUnread());
}

#include "initial_state_tab_test.moc"
