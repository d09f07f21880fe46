/*
 * Calibrates a site's initial C:N ratio and C pool, its initial base saturation or its exchange
 * constants to observed values typed into a page. The ticked boxes choose the targets; the command
 * checks the entries, lets the model calibrate and shows the results, which go into the parameter
 * list at once or when the insert box is ticked later. The two save buttons turn the entries into
 * observation references bound to model outputs, and ShowObservations goes the other way, from
 * bound references to entries. Most commands read widgets directly, so the page itself is the
 * shared state.
 */
#include "calibgui/initial_state_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>
#include <stdexcept>

#include "calib/observation_reference.h"
#include "calib/observation_sds.h"
#include "calib/recomp_kexc.h"
#include "calibgui/cali_warn_dialog.h"
#include "calibgui/recomp_kexc_dialog.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "femodel/site_value_message.h"
#include "fetools/gentools.h"
#include "flib/site_value.h"
#include "widgets/status_bar.h"
#include "widgets/studio_dialogs.h"

namespace calibgui {

namespace {

// Five significant digits: 12.345678 becomes 12.346. SaveCali reads the result fields back as
// text, so this rounding also applies to what is stored.
QString general5(double value) { return QString::number(value, 'g', 5); }

// The platform's conversions of an entry: a text that is not a number fails the command.
double readReal(const QLineEdit* edit) {
  bool ok = false;
  const double value = edit->text().trimmed().toDouble(&ok);
  // The conversion also accepts "inf" and "nan", which must not reach the model, so the value is
  // tested as well. Spaces around the number are allowed; an empty entry fails.
  if (!ok || !std::isfinite(value))
    throw std::runtime_error("'" + edit->text().toStdString() + "' is not a valid floating point value");
  return value;
}

int readInt(const QLineEdit* edit) {
  bool ok = false;
  // Takes whole numbers only: "1995.5" fails just as a word does.
  const int value = edit->text().trimmed().toInt(&ok);
  if (!ok) throw std::runtime_error("'" + edit->text().toStdString() + "' is not a valid integer value");
  return value;
}

// Restores the cursor however the command ends.
class HourGlass {
 public:
  HourGlass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~HourGlass() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time and take off one that was set elsewhere.
  HourGlass(const HourGlass&) = delete;
  HourGlass& operator=(const HourGlass&) = delete;
};

}  // namespace

// The tab is a child of its page, and both dialogs are children of the window, so Qt deletes each
// with its parent.
InitialStateTab::InitialStateTab(const CalibrationContext& context)
    : QObject(&context.InitialStatePage),
      host_(context.Host),
      dialogs_(context.Dialogs),
      pages_(context.Pages),
      page_(context.InitialStatePage) {
  build();
  FormCaliWarn = new TFormCaliWarn(&context.Window);
  FormRecompKexc = new TFormRecompKexc(&context.Window);
}

InitialStateTab::~InitialStateTab() = default;

void InitialStateTab::build() {
  QWidget* page = &page_;
  auto* layout = new QVBoxLayout(page);
  auto* columns = new QHBoxLayout;
  layout->addLayout(columns);

  auto edit = [](QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(120);
    return e;
  };
  auto label = [](const QString& caption, QLineEdit* buddy, QWidget* parent, const char* name) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setBuddy(buddy);
    return l;
  };
  auto button = [](const QString& caption, QWidget* parent, const char* name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
  };
  auto check = [](const QString& caption, QWidget* parent, const char* name) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
  };

  // Observations and targets.
  auto* left = new QVBoxLayout;
  columns->addLayout(left);
  GroupBoxCN = new QGroupBox("C:N ratio", page);
  GroupBoxCN->setObjectName("GroupBoxCN");
  auto* cn = new QFormLayout(GroupBoxCN);
  CheckBoxCaliCN = check("Calibrate initial C:N ratio", GroupBoxCN, "CheckBoxCaliCN");
  cn->addRow(CheckBoxCaliCN);
  EditCNObs = edit(GroupBoxCN, "EditCNObs");
  LabelCNObs = label("Observed C:N ratio (g/g)", EditCNObs, GroupBoxCN, "LabelCNObs");
  cn->addRow(LabelCNObs, EditCNObs);
  EditCNObsYr = edit(GroupBoxCN, "EditCNObsYr");
  LabelCNObsYr = label("Year of observation", EditCNObsYr, GroupBoxCN, "LabelCNObsYr");
  cn->addRow(LabelCNObsYr, EditCNObsYr);
  EditCpoolObs = edit(GroupBoxCN, "EditCpoolObs");
  LabelCpoolObs = label("Observed C pool (g/m2)", EditCpoolObs, GroupBoxCN, "LabelCpoolObs");
  cn->addRow(LabelCpoolObs, EditCpoolObs);
  ButtonSaveCNObs = button("Save observations", GroupBoxCN, "ButtonSaveCNObs");
  cn->addRow(ButtonSaveCNObs);
  left->addWidget(GroupBoxCN);

  GroupBoxEBc = new QGroupBox(" Exchange constants / Base saturation", page);
  GroupBoxEBc->setObjectName("GroupBoxEBc");
  auto* ebc = new QFormLayout(GroupBoxEBc);
  EditEBcObs = edit(GroupBoxEBc, "EditEBcObs");
  LabelEBcObs = label("Observed base saturation", EditEBcObs, GroupBoxEBc, "LabelEBcObs");
  ebc->addRow(LabelEBcObs, EditEBcObs);
  EditEBcObsYr = edit(GroupBoxEBc, "EditEBcObsYr");
  LabelEBcObsYr = label("Year of observation", EditEBcObsYr, GroupBoxEBc, "LabelEBcObsYr");
  ebc->addRow(LabelEBcObsYr, EditEBcObsYr);
  CheckBoxCaliEBc = check("Calibrate initial base saturation (EBc)", GroupBoxEBc, "CheckBoxCaliEBc");
  ebc->addRow(CheckBoxCaliEBc);
  CheckBoxCaliKexc = check("Calibrate exchange constants", GroupBoxEBc, "CheckBoxCaliKexc");
  ebc->addRow(CheckBoxCaliKexc);
  ButtonSaveEbcObs = button("Save observation", GroupBoxEBc, "ButtonSaveEbcObs");
  ebc->addRow(ButtonSaveEbcObs);
  left->addWidget(GroupBoxEBc);

  auto* command = new QHBoxLayout;
  ButtonCalibrate = button("Calibrate", page, "ButtonCalibrate");
  ButtonCalibrate->setEnabled(false);
  command->addWidget(ButtonCalibrate);
  CheckBoxAutoInsCali = check("Insert calibrated values into input data sheet", page, "CheckBoxAutoInsCali");
  command->addWidget(CheckBoxAutoInsCali);
  command->addStretch();
  left->addLayout(command);
  left->addStretch();

  // Results.
  GroupBoxResults = new QGroupBox("Calibration results", page);
  GroupBoxResults->setObjectName("GroupBoxResults");
  auto* results = new QFormLayout(GroupBoxResults);
  // The first argument is a reference to a member, which each call fills in. The label is returned
  // for the sake of Label100, which ShowInitialBaseSaturation hides together with its field.
  auto result = [&](QLineEdit*& target, const char* name, const QString& caption, const char* labelName) {
    target = edit(GroupBoxResults, name);
    target->setReadOnly(true);
    QLabel* l = label(caption, target, GroupBoxResults, labelName);
    results->addRow(l, target);
    return l;
  };
  result(EditCN0, "EditCN0", "Initial C:N ratio (g/g)", "LabelCN0");
  Label100 = result(EditEBc0, "EditEBc0", "Initial base saturation", "Label100");
  result(EditCpool0, "EditCpool0", "Initial C pool (g/m2)", "LabelCpool0");
  result(EditKAlBc, "EditKAlBc", "Calibrated lgKAlBc", "LabelKAlBc");
  result(EditKHBc, "EditKHBc", "Calibrated lgKHBc", "LabelKHBc");
  ButtonRecompK = button("Fine-tune exchange constants", GroupBoxResults, "ButtonRecompK");
  ButtonRecompK->setEnabled(false);
  results->addRow(ButtonRecompK);
  // Says what a result rests on that the site did not give (the exchange constants' start).
  LabelCaliStatus = new QLabel(GroupBoxResults);
  LabelCaliStatus->setObjectName("LabelCaliStatus");
  LabelCaliStatus->setWordWrap(true);
  LabelCaliStatus->setMaximumWidth(320);
  LabelCaliStatus->hide();
  results->addRow(LabelCaliStatus);
  auto* right = new QVBoxLayout;
  right->addWidget(GroupBoxResults);
  right->addStretch();
  columns->addLayout(right);
  columns->addStretch();

  layout->addStretch();
  StatusBar3 = new studio::StatusBar("StatusBar3", 1, page);
  layout->addWidget(StatusBar3);

  // The boxes start unticked, so the entries that depend on them start disabled; the handlers of
  // the boxes enable them.
  for (QWidget* entry : {static_cast<QWidget*>(EditCNObs), static_cast<QWidget*>(EditCNObsYr),
                         static_cast<QWidget*>(EditCpoolObs), static_cast<QWidget*>(LabelCNObs),
                         static_cast<QWidget*>(LabelCNObsYr), static_cast<QWidget*>(LabelCpoolObs),
                         static_cast<QWidget*>(EditEBcObs), static_cast<QWidget*>(EditEBcObsYr),
                         static_cast<QWidget*>(LabelEBcObs), static_cast<QWidget*>(LabelEBcObsYr)})
    entry->setEnabled(false);
  ButtonSaveCNObs->setEnabled(false);
  ButtonSaveEbcObs->setEnabled(false);

  // Connected after the widgets have their first state, so that nothing set above runs a handler.
  connect(CheckBoxCaliCN, &QCheckBox::toggled, this, [this] { CheckBoxCaliCNClick(); });
  connect(CheckBoxCaliEBc, &QCheckBox::toggled, this, [this] { CheckBoxCaliEBcClick(); });
  connect(CheckBoxCaliKexc, &QCheckBox::toggled, this, [this] { CheckBoxCaliKexcClick(); });
  connect(CheckBoxAutoInsCali, &QCheckBox::toggled, this, [this] { CheckBoxAutoInsCaliClick(); });
  for (QLineEdit* e : {EditCNObs, EditCNObsYr, EditCpoolObs, EditEBcObs, EditEBcObsYr})
    connect(e, &QLineEdit::textChanged, this, [this] { EditCNObsChange(); });
  // No exception crosses the event loop: each command shows its own failure.
  auto guarded = [this](void (InitialStateTab::*command)()) {
    return [this, command] {
      try {
        (this->*command)();
      } catch (const std::exception& error) {
        dialogs_.ShowMessage(error.what());
      }
    };
  };
  connect(ButtonCalibrate, &QPushButton::clicked, this, guarded(&InitialStateTab::ButtonCalibrateClick));
  connect(ButtonRecompK, &QPushButton::clicked, this, guarded(&InitialStateTab::ButtonRecompKClick));
  connect(ButtonSaveCNObs, &QPushButton::clicked, this, guarded(&InitialStateTab::ButtonSaveCNObsClick));
  connect(ButtonSaveEbcObs, &QPushButton::clicked, this, guarded(&InitialStateTab::ButtonSaveEbcObsClick));
}

void InitialStateTab::ShowForSoil(bool calcareous) { pages_.setTabVisible(pages_.indexOf(&page_), !calcareous); }

void InitialStateTab::ResetInputs() {
  // With the flag down, ticking the insert box later stores nothing, as the result fields are
  // about to be emptied.
  CalibDone = false;
  for (QLineEdit* e : {EditCNObs, EditCNObsYr, EditCpoolObs, EditEBcObs, EditEBcObsYr, EditCN0, EditCpool0, EditEBc0,
                       EditKAlBc, EditKHBc})
    e->clear();
  // Unticking runs the handlers, which disable the entries and the Calibrate button, so that is
  // not repeated here. The insert box keeps the user's choice.
  for (QCheckBox* c : {CheckBoxCaliCN, CheckBoxCaliEBc, CheckBoxCaliKexc}) c->setChecked(false);
}

void InitialStateTab::ShowInitialBaseSaturation(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(CheckBoxCaliEBc), static_cast<QWidget*>(EditEBc0),
                     static_cast<QWidget*>(Label100)})
    w->setVisible(shown);
}

void InitialStateTab::enableCommand() {
  ButtonCalibrate->setEnabled(CheckBoxCaliCN->isChecked() || CheckBoxCaliEBc->isChecked() ||
                              CheckBoxCaliKexc->isChecked());
}

void InitialStateTab::CheckBoxCaliCNClick() {
  const bool on = CheckBoxCaliCN->isChecked();
  for (QWidget* wdg : {static_cast<QWidget*>(LabelCNObs), static_cast<QWidget*>(EditCNObs),
                       static_cast<QWidget*>(LabelCNObsYr), static_cast<QWidget*>(EditCNObsYr),
                       static_cast<QWidget*>(LabelCpoolObs), static_cast<QWidget*>(EditCpoolObs)})
    wdg->setEnabled(on);
  enableCommand();
}

void InitialStateTab::CheckBoxCaliEBcClick() {
  // Base saturation and exchange constants exclude each other. Unticking the other box runs its
  // handler at once; that one finds its own box unticked and changes no box, so the two do not
  // call each other endlessly.
  if (CheckBoxCaliEBc->isChecked()) CheckBoxCaliKexc->setChecked(false);
  // Both targets use the same observed value and year, so the entries stay enabled while either
  // box is ticked.
  const bool on = CheckBoxCaliEBc->isChecked() || CheckBoxCaliKexc->isChecked();
  for (QWidget* wdg : {static_cast<QWidget*>(LabelEBcObs), static_cast<QWidget*>(EditEBcObs),
                       static_cast<QWidget*>(LabelEBcObsYr), static_cast<QWidget*>(EditEBcObsYr)})
    wdg->setEnabled(on);
  enableCommand();
}

// The mirror image of CheckBoxCaliEBcClick. Each handler looks at both boxes after settling the
// conflict, so the entries end up right whichever of the two finishes last.
void InitialStateTab::CheckBoxCaliKexcClick() {
  if (CheckBoxCaliKexc->isChecked()) CheckBoxCaliEBc->setChecked(false);
  const bool on = CheckBoxCaliEBc->isChecked() || CheckBoxCaliKexc->isChecked();
  for (QWidget* wdg : {static_cast<QWidget*>(LabelEBcObs), static_cast<QWidget*>(EditEBcObs),
                       static_cast<QWidget*>(LabelEBcObsYr), static_cast<QWidget*>(EditEBcObsYr)})
    wdg->setEnabled(on);
  enableCommand();
}

// Runs on a change in any of the five observation entries, whether typed or set by
// ShowObservations.
void InitialStateTab::EditCNObsChange() {
  for (QLineEdit* e : {EditCN0, EditEBc0, EditCpool0}) e->clear();
  ButtonRecompK->setEnabled(false);
  auto filled = [](std::initializer_list<QLineEdit*> edits) {
    for (QLineEdit* e : edits)
      if (e->text().isEmpty()) return false;
    return true;
  };
  // The C:N ratio and the C pool share a year, so all three entries are needed; base saturation
  // needs its two. Only their presence is tested here, and whether they are numbers shows when the
  // button is pressed.
  ButtonSaveCNObs->setEnabled(filled({EditCNObs, EditCpoolObs, EditCNObsYr}));
  ButtonSaveEbcObs->setEnabled(filled({EditEBcObs, EditEBcObsYr}));
}

void InitialStateTab::clearResults() {
  for (QLineEdit* e : {EditCN0, EditCpool0, EditKAlBc, EditKHBc, EditEBc0}) e->clear();
  LabelCaliStatus->clear();
  LabelCaliStatus->hide();
}

// Everything that can refuse comes before the model runs: another chain at work, bad entries,
// missing parameters. The old results are cleared before the entries are checked, so after such a
// refusal no result is shown.
void InitialStateTab::ButtonCalibrateClick() {
  UserDialogs& dialogs = dialogs_;
  if (!host_.AllowWhileNoChain()) return;
  CKorvelp* model = host_.Model();
  CModParamList* params = host_.ParamList();
  if (!model || !params) return;
  clearResults();
  ButtonRecompK->setEnabled(false);
  model->SeaSaltOption = host_.SeaSaltOption();
  // Takes over what stands in the sheet, so that the search for missing parameters below and the
  // calibration work with its present values.
  host_.SheetToParamList();

  CalibrationTargets targets;
  const bool cn = CheckBoxCaliCN->isChecked();
  const bool initialBsat = CheckBoxCaliEBc->isChecked();
  const bool constants = CheckBoxCaliKexc->isChecked();
  if (cn) {
    if (EditCNObs->text().isEmpty() || EditCNObsYr->text().isEmpty() || EditCpoolObs->text().isEmpty()) {
      dialogs.ShowMessage("You must specify observed C:N ratio and Cpool and year of observation !");
      return;
    }
    targets.cnYear = readInt(EditCNObsYr);
    targets.observedCNrat = static_cast<float>(readReal(EditCNObs));
    targets.observedCpool = static_cast<float>(readReal(EditCpoolObs));
    targets.cnRatioAndCpool = true;
  } else if (!NoCaliWarn) {
    // Leaving out the C:N ratio brings up a warning but does not stop the calibration. The answer
    // is kept in NoCaliWarn, so once the box has been ticked the warning stays away for as long as
    // this tab exists.
    FormCaliWarn->SetText(kCnWarning);
    dialogs_.ExecDialog(*FormCaliWarn);
    NoCaliWarn = FormCaliWarn->GetNoWarn();
  }
  if (initialBsat || constants) {
    if (CalibEbcOnly) dialogs.ShowMessage("Note: calibration only to ECa+EMg+EK !");
    if (EditEBcObs->text().isEmpty() || EditEBcObsYr->text().isEmpty()) {
      dialogs.ShowMessage("You must specify observed base saturation and year of observation !");
      return;
    }
    const double bsat = readReal(EditEBcObs);
    // Base saturation is a fraction, so 85 % is entered as 0.85; the limits 0 and 1 themselves are
    // accepted.
    if (bsat < 0.0 || bsat > 1.0) {
      dialogs.ShowMessage("Base saturation must be between 0.0 and 1.0 !");
      return;
    }
    targets.observedBsat = static_cast<float>(bsat);
    targets.bsatYear = readInt(EditEBcObsYr);
    targets.initialBsat = initialBsat;
    // At least one of the two boxes is ticked here and they exclude each other, so not the one
    // means the other.
    targets.exchangeConstants = !initialBsat;
  }

  // Mandatory parameters, except those the chosen targets calibrate.
  std::vector<std::string> missing;
  std::string joined;
  if (params->ListMissing(0, missing, joined) > 0) {
    std::vector<std::string> calibrated;
    if (cn) calibrated = {"Cpool_0", "CNrat_0"};
    // The initial base saturation may be missing when it is calibrated itself, or when the
    // constants are calibrated together with the C:N ratio. Calibrating the constants alone still
    // needs it.
    if (initialBsat || (cn && constants)) calibrated.push_back("bsat_0");
    if (constants) {
      calibrated.push_back("lgKAlBC");
      calibrated.push_back("lgKHBC");
    }
    std::string remaining;
    // Only names that no chosen target supplies are reported. If CNrat_0 and bsat_0 are missing
    // and only the C:N box is ticked, the message names bsat_0 alone and the calibration does not
    // start.
    for (const std::string& name : missing) {
      if (std::find(calibrated.begin(), calibrated.end(), name) != calibrated.end()) continue;
      remaining += (remaining.empty() ? "" : ",") + name;
    }
    if (!remaining.empty()) {
      dialogs.ShowMessage("Mandatory parameter(s) missing : " + remaining);
      return;
    }
  }
  targets.bsatAccuracy = host_.BsatAccuracy();

  // Created only after the last question, so the messages above appear with the normal cursor.
  HourGlass hourGlass;
  try {
    model->Calibrate(targets);
    const CalibrationResults& r = model->Calibration;
    if (cn) {
      EditCN0->setText(general5(r.CNrat_0));
      EditCpool0->setText(general5(r.Cpool_0));
    }
    if (initialBsat) EditEBc0->setText(general5(r.bsat_0));
    if (constants) {
      EditKAlBc->setText(general5(r.lgKAlBC));
      EditKHBc->setText(general5(r.lgKHBC));
      // The field gets a fixed -1 instead of r.bsat_0, and SaveCali stores that text as bsat_0
      // along with the constants.
      EditEBc0->setText("-1");
      ButtonRecompK->setEnabled(true);
      LabelCaliStatus->setText(QString::fromStdString(r.ExchangeStartNote));
      LabelCaliStatus->setVisible(!r.ExchangeStartNote.empty());
    }
    // With the insert box ticked the results are stored at once. Otherwise CalibDone marks them as
    // waiting, and ticking the box later stores them.
    if (CheckBoxAutoInsCali->isChecked())
      SaveCali();
    else
      CalibDone = true;
    host_.Site().NoteCalibrated();
  } catch (const std::exception& error) {
    // The failure may come after some fields have been filled, so all are emptied; no
    // half-finished set can then be stored or fine-tuned.
    CalibDone = false;
    clearResults();
    ButtonRecompK->setEnabled(false);
    dialogs.ShowMessage(error.what());
  }
}

// Stores the texts of the result fields, chosen by the boxes as they stand at the time of saving.
// The parameter list must exist; both callers have tested for it.
void InitialStateTab::SaveCali() {
  CModParamList& list = *host_.ParamList();
  auto set = [&](const char* name, const QLineEdit* edit) {
    list.SetCalibratedValue(name, edit->text().toStdString());
  };
  if (CheckBoxCaliCN->isChecked()) {
    set("CNrat_0", EditCN0);
    set("Cpool_0", EditCpool0);
  }
  if (CheckBoxCaliEBc->isChecked()) {
    set("bsat_0", EditEBc0);
  } else if (CheckBoxCaliKexc->isChecked()) {
    set("lgKAlBC", EditKAlBc);
    set("lgKHBC", EditKHBc);
    set("bsat_0", EditEBc0);
  }
  host_.Site().NoteParamsChanged();  // the site data file asks to be saved
  // Comes after the list has its new values, because the sheet is built from the list.
  host_.RebuildParameterSheet();
}

void InitialStateTab::CheckBoxAutoInsCaliClick() {
  // Unticking does nothing, and neither does a tick without waiting results. The flag stays up
  // after saving, so a second tick stores the fields again.
  if (!CheckBoxAutoInsCali->isChecked() || !CalibDone || !host_.ParamList()) return;
  SaveCali();
  dialogs_.ShowMessage("Calibration results saved in parameter-tabsheet");
}

// Starts from the constants now in the fields and from the concentrations the last calibration
// left in the model. The button is enabled only after the constants have been calibrated, so both
// are there. A second tuning goes on from the result of the first.
void InitialStateTab::ButtonRecompKClick() {
  CKorvelp* model = host_.Model();
  if (!model) return;
  calib::ExchangeTuningInputs inputs;
  inputs.ebc = static_cast<float>(readReal(EditEBcObs));
  inputs.lgKAlBc = static_cast<float>(readReal(EditKAlBc));
  inputs.lgKHBc = static_cast<float>(readReal(EditKHBc));
  inputs.exchangeOption = model->Excmod;
  const CalibrationResults& r = model->Calibration;
  inputs.cH = r.cH;
  inputs.cAl = r.cAl;
  inputs.cBc = r.cBc;
  try {
    // If the setup fails, the command ends before the dialog opens and the fields keep their
    // constants.
    FormRecompKexc->Setup(inputs, {model->EFROMLOG, model->LOGFROME});
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
    return;
  }
  // Only an accepted dialog changes anything.
  if (dialogs_.ExecDialog(*FormRecompKexc) != QDialog::Accepted) return;
  EditKAlBc->setText(general5(FormRecompKexc->ResultKAlBc()));
  EditKHBc->setText(general5(FormRecompKexc->ResultKHBc()));
  // Only the two constants are written; bsat_0 is left alone. With the insert box unticked the
  // tuned values stay in the fields.
  if (CModParamList* params = host_.ParamList(); CheckBoxAutoInsCali->isChecked() && params) {
    params->SetValue("lgKAlBC", EditKAlBc->text().toStdString());
    params->SetValue("lgKHBC", EditKHBc->text().toStdString());
    host_.RebuildParameterSheet();
  }
}

// Returns an empty text in three cases: there is no parameter list, the index lies outside the
// observation slots, or the line was not read. Callers can therefore pass the index of an output
// without testing it first.
std::string InitialStateTab::ReferenceOf(int outputVariable) const {
  const CModParamList* params = host_.ParamList();
  if (!params || outputVariable < 0 || outputVariable >= CModParamList::kObsSlots) return {};
  const CModParamList::ObservationLine& line = params->ObsLine(outputVariable);
  return line.Read ? line.Reference : std::string();
}

// ReferenceOf gives an empty text both for no line and for one that could not be read; this tells
// the two apart, so that the user can be asked before an unread line is replaced.
bool InitialStateTab::HoldsUnreadableReference(int outputVariable) const {
  const CModParamList* params = host_.ParamList();
  if (!params || outputVariable < 0 || outputVariable >= CModParamList::kObsSlots) return false;
  return params->ObsLine(outputVariable).KeptUnread();
}

// Binds a reference to an output and brings the parameter list, the display record and the marker
// text into line with it. False means that nothing was changed. True means that the slot was
// bound, even if its new line could not be read.
bool InitialStateTab::BindReference(int outputVariable, const std::string& reference, calib::ObsMarker marker) {
  CModParamList* params = host_.ParamList();
  CKorvelp* model = host_.Model();
  if (!params || !model || outputVariable < 0 || outputVariable >= CModParamList::kObsSlots) return false;
  const std::string siteDir = model->ReferenceDir();
  // Tested before the first change, so a refused reference leaves the old observation in place.
  if (auto refusal = calib::ReferenceTooLong(reference, siteDir)) {
    dialogs_.ShowMessage(*refusal);
    return false;
  }
  const auto i = static_cast<std::size_t>(outputVariable);
  // The line it replaces goes, with its comment; the site judges the new one.
  params->BindObservation(outputVariable, reference, siteDir);
  const bool read = params->ObsLine(outputVariable).Read;
  const std::vector<COutParam*> records = host_.DisplayRecords();
  // The list of records may be shorter than the number of slots and may have gaps, so both are
  // tested.
  if (i < records.size() && records[i]) {
    records[i]->ObsRef = read ? reference : std::string();  // as written; read with the model's ReferenceDir beside it
    records[i]->HasObs = read;
  }
  // An empty reference takes the marker away, whatever kind the caller asked for. Without a
  // receiver for marker texts the binding still goes through.
  if (SetMarkerText) SetMarkerText(outputVariable, calib::MarkerText(reference.empty() ? calib::ObsMarker::None : marker));
  host_.Site().NoteObsChanged();
  return true;
}

std::string InitialStateTab::FileOfReference(const std::string& reference) const {
  CKorvelp* model = host_.Model();
  if (!model) return {};
  // The file the observation reader reads for a reference as written, with the site's
  // folder apart: split as it stands, without the marker kind it takes off the name.
  return flib::readSiteReference(reference).observationFileIn(model->ReferenceDir()).fileName;
}

// Tells whether a save may go ahead, and asks only if it would replace observations. Without a
// model or parameter list it agrees at once, since BindReference then binds nothing.
bool InitialStateTab::mayReplaceObservations(const std::vector<InlineBinding>& bindings, const QPushButton& button) {
  const CKorvelp* model = host_.Model();
  const CModParamList* params = host_.ParamList();
  if (!model || !params) return true;
  const calib::ObservationSpreadReader observations =
      calib::MorvixSpreadReader(host_.ObservationReader(), model->ReferenceDir());
  // The question names every observation the save would store: "No" stores none of them.
  std::vector<calib::StoredObservation> stored;
  bool replaces = false;
  for (const InlineBinding& binding : bindings) {
    const std::string reference = ReferenceOf(binding.OutputVariable);
    calib::StoredObservation& o = stored.emplace_back();
    o.Variable = binding.Variable;
    o.Replacement = binding.Reference;
    // What stands in the slot decides what the question can say: the text of an unread line, a
    // reference that is empty or holds its value inline, or a file with its name and number of
    // observations.
    if (HoldsUnreadableReference(binding.OutputVariable)) {
      // The test above has also checked the list and the index, so the line can be read directly.
      o.UnreadLine = LineForMessage(params->ObsLine(binding.OutputVariable).Text);
    } else if (reference.empty() || calib::IsInlineObservation(reference)) {
      o.Kept = reference;
    } else {
      try {
        // Reading the file may throw. The count then keeps its initial value and the file is still
        // named, so an unreadable file does not stop the question.
        o.Count = observations(reference).Count;
      } catch (const std::exception&) {
        // the question says that its observations cannot be read
      }
      o.File = FileOfReference(reference);
    }
    // One replaced observation is enough to ask, but the loop goes on, because the question lists
    // them all.
    replaces = replaces || calib::ReplacesObservations(o);
  }
  return !replaces || dialogs_.AskYesNo(calib::ReplaceObservationsQuestion(stored), button.text().toStdString());
}

void InitialStateTab::ButtonSaveCNObsClick() {
  // An empty entry becomes -99, which the test for a value above zero in add drops. A typed 0 or
  // negative number is left out in the same way, without a message.
  const double cn = EditCNObs->text().isEmpty() ? -99.0 : readReal(EditCNObs);
  const double cpool = EditCpoolObs->text().isEmpty() ? -99.0 : readReal(EditCpoolObs);
  const std::string year = EditCNObsYr->text().toStdString();
  const ObservedOutputs observed = host_.Observed();
  std::vector<InlineBinding> bindings;
  auto add = [&](const char* variable, int outputVariable, double value) {
    if (!(value > 0.0)) return;
    const auto reference = calib::InlineValueReference(year, value);
    // The value has already been read as a number, so a refusal is put down to the year.
    if (!reference) throw std::runtime_error("'" + year + "' is not a valid integer value");
    bindings.push_back({variable, outputVariable, *reference});
  };
  add("C:N ratio", observed.CNrat, cn);
  add("C pool", observed.Cpool, cpool);
  // One question covers both observations and comes before the first is bound, so "No" leaves both
  // as they were.
  if (!mayReplaceObservations(bindings, *ButtonSaveCNObs)) return;
  for (const InlineBinding& binding : bindings)
    BindReference(binding.OutputVariable, binding.Reference, calib::ObsMarker::Made);
  host_.RefillCalibratableParams();  // the observations decide what can be calibrated
}

void InitialStateTab::ButtonSaveEbcObsClick() {
  const std::string year = EditEBcObsYr->text().toStdString();
  const std::string value = EditEBcObs->text().toStdString();
  // Works on the texts as typed, where the C:N command passes on a converted number.
  const auto reference = calib::InlineTextReference(year, value);
  if (!reference) {
    // Called for their exceptions only: the first entry that is not a number gets a message naming
    // it. If both can be read after all, the general message below is used.
    readInt(EditEBcObsYr);  // names the entry that is not a number
    readReal(EditEBcObs);
    throw std::runtime_error("The year and value of an observation must be numbers !");
  }
  const InlineBinding binding{"base saturation", host_.Observed().Bsat, *reference};
  if (!mayReplaceObservations({binding}, *ButtonSaveEbcObs)) return;
  BindReference(binding.OutputVariable, binding.Reference, calib::ObsMarker::Made);
  host_.RefillCalibratableParams();  // the observations decide what can be calibrated
}

// Fills the entries from the references bound to the outputs. An entry without an observation
// keeps its present text. Each text that changes runs EditCNObsChange, so this also clears results
// and updates the save buttons.
void InitialStateTab::ShowObservations() {
  if (!host_.Model() || !host_.ParamList()) return;
  CMOD& model = *host_.Model();
  auto referenceOf = [&](const char* name) { return ReferenceOf(model.IndexOfOutput(name)); };
  calib::CalibrationObservationRefs refs;
  refs.CNrat = referenceOf("CNrat");
  refs.Cpool = referenceOf("Cpool");
  refs.ECa = referenceOf("ECa");
  refs.EMg = referenceOf("EMg");
  refs.EK = referenceOf("EK");
  refs.bsat = referenceOf("bsat");
  auto* reader = host_.ObservationReader();
  const std::string folder = model.ReferenceDir();
  // The reading function holds references to the local folder and the model, so it may be used
  // only during this call.
  const calib::ObservationEntries entries = calib::CollectObservationEntries(
      refs, folder, [&model, &folder, reader](const std::string& reference) {
        // There is room for 100 observations; the reader sets count, and only that many are passed
        // on.
        std::vector<int> years(100);
        std::vector<double> values(100);
        int count = 0;
        model.ReadObservations(folder, reference, years, values, count, reader);
        std::vector<calib::Observation> observations;
        for (int k = 0; k < count; ++k)
          observations.push_back({years[static_cast<std::size_t>(k)], values[static_cast<std::size_t>(k)]});
        return observations;
      });
  auto text = [](double value) { return QString::fromStdString(calib::ObservationText(value)); };
  if (entries.cnRatio) {
    EditCNObs->setText(text(entries.cnRatio->value));
    EditCNObsYr->setText(QString::number(entries.cnRatio->year));
  }
  // The C pool has no year entry of its own: EditCNObsYr serves both, as it does when they are
  // saved.
  if (entries.cpool) EditCpoolObs->setText(text(*entries.cpool));
  if (entries.baseSaturation) {
    EditEBcObs->setText(text(entries.baseSaturation->value));
    EditEBcObsYr->setText(QString::number(entries.baseSaturation->year));
  }
  // Without a finding the earlier setting stays. The flag decides whether ButtonCalibrateClick
  // shows its note about ECa+EMg+EK.
  if (entries.ebcOnly) CalibEbcOnly = *entries.ebcOnly;
  // Shown last, so the entries are already filled in when the user reads the messages.
  for (const std::string& message : entries.messages) dialogs_.ShowMessage(message);
}

}  // namespace calibgui
