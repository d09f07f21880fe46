/*
 * Shows the program options on tabs, checks them on OK and converts them to and from
 * StoredOptions. The constructor builds the widgets first and connects their signals last, so
 * starting values trigger no handler. A caller fills the dialog through SetOptions, SetYearRange
 * and SetCLYear, shows it, and then reads the getters or CollectStoredOptions. The widgets hold
 * the values themselves, numbers as text, so numeric getters convert on each call and can throw
 * ConversionError. Showing the dialog takes a snapshot of a set of fields, which Cancel puts back.
 */
#include "widgets/named_controls.h"
#include "studio/options_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdio>

#include "kvabi/quirra.h"
#include "widgets/radio_group.h"
#include "widgets/studio_dialogs.h"

namespace studio {

namespace {

// Accepts whole numbers only: "500" and " 500 " pass, while "0", "12.5", "1e4" and an empty text
// fail. Text too large for an int fails as well, because toInt then clears ok.
bool validRunCount(const QString& text) {
  bool ok = false;
  const int runs = text.trimmed().toInt(&ok);
  return ok && runs >= 1 && runs <= kvabi::kMaxChainSteps;  // the library's chain holds no more
}

// Both ends are allowed, so "0" and "100" pass, and so does "2.5"; "100.1" and an empty text fail.
bool validBurnIn(const QString& text) {
  bool ok = false;
  const double percent = text.trimmed().toDouble(&ok);
  return ok && percent >= 0.0 && percent <= 100.0;  // also refuses nan
}

QCheckBox* makeCheck(const char* name, const QString& caption, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QLabel* makeLabel(const char* name, const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

// The order matters. Pages must exist before the tab builders add to it, and the builders run in
// the order that gives the tabs their indexes: 3 is the target-load tab and 4 the sea-salt tab.
// connectBehaviour uses widgets from all the tabs and from buildButtons, so it comes last.
TFormOptions::TFormOptions(StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormOptions");
  setWindowTitle("Options");
  auto* layout = new QVBoxLayout(this);
  Pages = new QTabWidget(this);
  Pages->setObjectName("PageControlOptions");
  layout->addWidget(Pages);
  buildGeneralTab();
  buildAxesTab();
  buildCLTab();
  buildTLTab();
  buildSeaSaltTab();
  // The target-load and sea-salt options change only through the settings and Default.
  Pages->setTabVisible(3, false);
  // Hiding a tab does not shift the indexes after it, so 4 is still correct here. The widgets on
  // hidden tabs stay alive, and SetOptions and the getters keep using them.
  Pages->setTabVisible(4, false);
  Pages->setCurrentIndex(0);
  buildButtons();
  connectBehaviour();
}

void TFormOptions::buildGeneralTab() {
  // Created without a parent; addTab at the end of the method hands the page to the tab widget,
  // which then owns it.
  auto* page = new QWidget;
  page->setObjectName("TabSheetGeneral");
  auto* layout = new QVBoxLayout(page);
  auto* general = new QGroupBox("General Options", page);
  auto* g = new QFormLayout(general);
  // The item order is relied on elsewhere: GetGraphRes, SetOptions and the Default handler take 0
  // as low and 1 as high.
  RadioGroupGraphRes = new RadioGroup("RadioGroupGraphRes", "Resolution scenario graphs", {"low", "high"}, 2, general);
  RadioGroupGraphRes->SetItemIndex(0);
  g->addRow(RadioGroupGraphRes);
  EditBsatAcc = makeEdit("EditBsatAcc", general, "0.005");
  g->addRow("Accuracy of base saturation calibration", EditBsatAcc);
  CheckBoxTitleInGraph = makeCheck("CheckBoxTitleInGraph", "Show name of input data file in graphs", true, general);
  g->addRow(CheckBoxTitleInGraph);
  layout->addWidget(general);

  auto* bayes = new QGroupBox("Options for Bayesian calibration", page);
  auto* b = new QFormLayout(bayes);
  EditBurnInBC = makeEdit("EditBurnInBC", bayes, "10");
  b->addRow("Burn in percentage", EditBurnInBC);
  EditPercBC = makeEdit("EditPercBC", bayes, "5");
  b->addRow("Stepsize (%) for baysian calibration", EditPercBC);
  EditNrRunBC = makeEdit("EditNrRunBC", bayes, "10000");
  b->addRow("Number of runs for baysian calibration", EditNrRunBC);
  CheckBoxLog = makeCheck("CheckBoxLog", "Likelihood on log transfomed results", false, bayes);
  b->addRow(CheckBoxLog);
  layout->addWidget(bayes);
  layout->addStretch();
  Pages->addTab(page, "General and Calibration Options");
}

void TFormOptions::buildAxesTab() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetAxes");
  auto* layout = new QVBoxLayout(page);
  auto* axes = new QGroupBox("Axes settings for CLF/TLF graphs", page);
  auto* a = new QGridLayout(axes);
  CheckBoxAutoAxis = makeCheck("CheckBoxAutoAxis", "Automatic", true, axes);
  a->addWidget(CheckBoxAutoAxis, 0, 0, 1, 4);
  LabelXmin = makeLabel("LabelXmin", "X axis minimum", axes);
  EditXmin = makeEdit("EditXmin", axes, "0");
  LabelXmax = makeLabel("LabelXmax", "X axis maximum", axes);
  EditXmax = makeEdit("EditXmax", axes, "3000");
  LabelYmin = makeLabel("LabelYmin", "Y axis minimum", axes);
  EditYmin = makeEdit("EditYmin", axes, "0");
  LabelYmax = makeLabel("LabelYmax", "Y axis maximum", axes);
  EditYmax = makeEdit("EditYmax", axes, "3000");
  a->addWidget(LabelXmin, 1, 0);
  a->addWidget(EditXmin, 1, 1);
  a->addWidget(LabelXmax, 1, 2);
  a->addWidget(EditXmax, 1, 3);
  a->addWidget(LabelYmin, 2, 0);
  a->addWidget(EditYmin, 2, 1);
  a->addWidget(LabelYmax, 2, 2);
  a->addWidget(EditYmax, 2, 3);
  // The automatic box starts ticked and its toggled handler is not connected yet, so the matching
  // disabled state is set by hand. The casts give the braced list a single element type, which the
  // loop needs to deduce it.
  for (QWidget* w : {static_cast<QWidget*>(LabelXmin), static_cast<QWidget*>(EditXmin), static_cast<QWidget*>(LabelXmax),
                     static_cast<QWidget*>(EditXmax), static_cast<QWidget*>(LabelYmin), static_cast<QWidget*>(EditYmin),
                     static_cast<QWidget*>(LabelYmax), static_cast<QWidget*>(EditYmax)})
    w->setEnabled(false);
  layout->addWidget(axes);

  auto* dt = new QGroupBox("Y axis settings for Delay Time graph", page);
  auto* d = new QGridLayout(dt);
  CheckBoxAutoYaxisDT = makeCheck("CheckBoxAutoYaxisDT", "Automatic", true, dt);
  d->addWidget(CheckBoxAutoYaxisDT, 0, 0, 1, 4);
  LabelYminDT = makeLabel("LabelYminDT", "Y axis minimum", dt);
  EditYminDT = makeEdit("EditYminDT", dt, "0");
  LabelYmaxDT = makeLabel("LabelYmaxDT", "Y axis maximum", dt);
  EditYmaxDT = makeEdit("EditYmaxDT", dt, "0");
  d->addWidget(LabelYminDT, 1, 0);
  d->addWidget(EditYminDT, 1, 1);
  d->addWidget(LabelYmaxDT, 1, 2);
  d->addWidget(EditYmaxDT, 1, 3);
  // Same starting state as above, for the delay time limits: automatic is ticked, so the manual
  // fields begin disabled.
  for (QWidget* w : {static_cast<QWidget*>(LabelYminDT), static_cast<QWidget*>(EditYminDT),
                     static_cast<QWidget*>(LabelYmaxDT), static_cast<QWidget*>(EditYmaxDT)})
    w->setEnabled(false);
  layout->addWidget(dt);

  RadioGroupXYAxis =
      new RadioGroup("RadioGroupXYAxis", "Axes settings for XY Graphs ", {"Automatic", "User defined"}, 2, page);
  RadioGroupXYAxis->SetItemIndex(0);
  layout->addWidget(RadioGroupXYAxis);
  layout->addStretch();
  Pages->addTab(page, "Axes options");
}

void TFormOptions::buildCLTab() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetCLOptions");
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel("Year in time series (deposition, uptake,...) to be used for CL calculations:", page),
                    0, 0, 1, 2);
  // Starts blank, which GetCLYear reports as -1 until SetCLYear or the user fills in a year.
  EditCLYear = makeEdit("EditCLYear", page, "");
  layout->addWidget(EditCLYear, 1, 0);
  LabelLimitS = makeLabel("LabelLimitS", "LimitS", page);
  EditLimitS = makeEdit("EditLimitS", page, "1");
  LabelLimitN = makeLabel("LabelLimitN", "LimitN", page);
  EditLimitN = makeEdit("EditLimitN", page, "1");
  layout->addWidget(LabelLimitS, 2, 0);
  layout->addWidget(EditLimitS, 2, 1);
  layout->addWidget(LabelLimitN, 3, 0);
  layout->addWidget(EditLimitN, 3, 1);
  // Hidden to match the unticked advanced box below. Hiding does not affect the values: GetLimits
  // reads both edits either way and gets 1 and 1 if nobody changes them.
  for (QWidget* w : {static_cast<QWidget*>(LabelLimitS), static_cast<QWidget*>(EditLimitS),
                     static_cast<QWidget*>(LabelLimitN), static_cast<QWidget*>(EditLimitN)})
    w->setVisible(false);
  CheckBoxAdvancedOptions = makeCheck("CheckBoxAdvancedOptions", "Advanced options", false, page);
  layout->addWidget(CheckBoxAdvancedOptions, 4, 0);
  // The empty row below the last widget takes the spare height, so the fields stay together at the
  // top.
  layout->setRowStretch(5, 1);
  Pages->addTab(page, "CL options");
}

void TFormOptions::buildTLTab() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetTLOptions");
  auto* layout = new QVBoxLayout(page);
  auto* group = new QGroupBox("Target Load Function (TLF)", page);
  auto* g = new QGridLayout(group);
  LabelNrAngles = makeLabel("LabelNrAngles", "Number of angles for TLF", group);
  EditNrAngles = makeEdit("EditNrAngles", group, "7");
  g->addWidget(LabelNrAngles, 0, 0);
  g->addWidget(EditNrAngles, 0, 1);
  CheckBoxOrigin = makeCheck("CheckBoxOrigin", "Angles for TLF start at 0/0", false, group);
  CheckBox1Point = makeCheck("CheckBox1Point", "Compute 1-point TLF parallel to critical load function ", false, group);
  CheckBoxminCL = makeCheck("CheckBoxminCL", "Display minimum with critical load function", false, group);
  CheckBoxkRed = makeCheck("CheckBoxkRed", "Remove 'superfluous' points of TLF", false, group);
  CheckBoxDispPrevRun =
      makeCheck("CheckBoxDispPrevRun", "Display previous run in time development simulation", true, group);
  CheckBoxDepWindow = makeCheck("CheckBoxDepWindow", "Display deposition window in TLF graph", true, group);
  // Row 0 holds the number of angles, so the boxes start at row 1 and each takes the next one,
  // across both columns.
  int row = 1;
  for (QCheckBox* box : {CheckBoxOrigin, CheckBox1Point, CheckBoxminCL, CheckBoxkRed, CheckBoxDispPrevRun,
                         CheckBoxDepWindow})
    g->addWidget(box, row++, 0, 1, 2);
  layout->addWidget(group);
  layout->addStretch();
  Pages->addTab(page, "TL options");
}

void TFormOptions::buildSeaSaltTab() {
  auto* page = new QWidget;
  page->setObjectName("TabSheetSeaSalts");
  auto* layout = new QVBoxLayout(page);
  // The item index is itself the option value: 0 for none, 1 for chloride, 2 for sodium. GetIss
  // and SetOptions pass it through unchanged, so the order must stay.
  RadioGroupIss = new RadioGroup("RadioGroupIss", "Use sea salt correction",
                                 {"No", "Use chloride (Cl) as tracer", "Use sodium (Na) as tracer"}, 1, page);
  RadioGroupIss->SetItemIndex(0);
  layout->addWidget(RadioGroupIss);
  layout->addStretch();
  Pages->addTab(page, "Sea Salts");
}

void TFormOptions::buildButtons() {
  auto* row = new QHBoxLayout;
  CheckBoxDefault = makeCheck("CheckBoxDefault", "Default", false, this);
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("ButtonOk");
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("ButtonCancel");
  auto* help = new QPushButton("Help", this);
  help->setObjectName("ButtonHelp");
  row->addWidget(CheckBoxDefault);
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout. The
  // row lands below the tabs because Pages was added first.
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TFormOptions::ButtonOkClick);
  connect(cancel, &QPushButton::clicked, this, &TFormOptions::ButtonCancelClick);
  // Keeps Enter in an edit field from pressing one of these buttons, for instance accepting the
  // dialog while a number is still being typed.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  help->setAutoDefault(false);
}

// Links the widgets to each other and keeps the Default box honest: when a watched option moves
// away from its default, its handler calls leaveDefaults(true), which unticks the box.
void TFormOptions::connectBehaviour() {
  // The slots capture this lambda by copy, which they need because they run long after this method
  // has returned.
  auto enableAll = [](std::initializer_list<QWidget*> widgets, bool enabled) {
    for (QWidget* w : widgets) w->setEnabled(enabled);
  };
  connect(CheckBoxAutoAxis, &QCheckBox::toggled, this, [=, this](bool automatic) {
    enableAll({EditXmin, EditXmax, EditYmin, EditYmax, LabelXmin, LabelXmax, LabelYmin, LabelYmax}, !automatic);
    leaveDefaults(!automatic);
  });
  // The delay time axis is not among the values that Default sets, so changing it leaves that box
  // alone.
  connect(CheckBoxAutoYaxisDT, &QCheckBox::toggled, this, [=, this](bool automatic) {
    enableAll({EditYminDT, EditYmaxDT, LabelYminDT, LabelYmaxDT}, !automatic);
  });
  // With a 1-point function the angle settings are disabled but keep their values, and their
  // getters still return them.
  connect(CheckBox1Point, &QCheckBox::toggled, this, [=, this](bool onePoint) {
    enableAll({EditNrAngles, LabelNrAngles, CheckBoxOrigin, CheckBoxkRed}, !onePoint);
    leaveDefaults(onePoint);
  });
  connect(CheckBoxAdvancedOptions, &QCheckBox::toggled, this, [=, this](bool advanced) {
    for (QWidget* w : {static_cast<QWidget*>(EditLimitS), static_cast<QWidget*>(EditLimitN),
                       static_cast<QWidget*>(LabelLimitS), static_cast<QWidget*>(LabelLimitN)})
      w->setVisible(advanced);
  });
  // These boxes are unticked by default, so ticking one leaves the defaults.
  for (QCheckBox* box : {CheckBoxOrigin, CheckBoxminCL, CheckBoxkRed})
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { leaveDefaults(checked); });
  // These are ticked by default, hence the reversed test: unticking one leaves the defaults.
  for (QCheckBox* box : {CheckBoxDispPrevRun, CheckBoxDepWindow, CheckBoxTitleInGraph})
    connect(box, &QCheckBox::toggled, this, [this](bool checked) { leaveDefaults(!checked); });
  connect(RadioGroupGraphRes, &RadioGroup::itemChanged, this, [this](int item) { leaveDefaults(item == 1); });
  connect(EditNrAngles, &QLineEdit::textChanged, this, &TFormOptions::nrAnglesChanged);
  // Unticking does nothing, so values remain when leaveDefaults clears the box. Ticking writes the
  // defaults, and the handlers this sets off all see default values, call leaveDefaults(false) and
  // so leave the box ticked. A default changed here must also be changed in the handler that tests
  // for it, such as the 7 in nrAnglesChanged.
  connect(CheckBoxDefault, &QCheckBox::toggled, this, [this](bool checked) {
    if (!checked) return;
    CheckBoxAutoAxis->setChecked(true);
    EditNrAngles->setText("7");
    for (QCheckBox* box : {CheckBoxOrigin, CheckBox1Point, CheckBoxminCL, CheckBoxkRed}) box->setChecked(false);
    for (QCheckBox* box : {CheckBoxDispPrevRun, CheckBoxDepWindow, CheckBoxTitleInGraph}) box->setChecked(true);
    // These are not the starting texts of the tab: ticking Default replaces 10000 runs with 5000
    // and a step size of 5 with 2.5.
    EditNrRunBC->setText("5000");
    EditPercBC->setText("2.5");
    EditBurnInBC->setText("10");
    RadioGroupGraphRes->SetItemIndex(0);
  });
}

// Works one way: true unticks Default, false changes nothing. Returning every option to its
// default by hand therefore does not tick the box again.
void TFormOptions::leaveDefaults(bool leave) {
  if (leave) CheckBoxDefault->setChecked(false);
}

// Runs on each change of the text, whether typed or set by SetOptions, Default or Cancel. Text
// that does not convert is reported and stays in the edit, and the Default box is left as it was.
void TFormOptions::nrAnglesChanged() {
  const QString text = EditNrAngles->text();
  int value = 0;
  try {
    value = TextToInt(text);
  } catch (const ConversionError& error) {
    dialogs_.ShowMessage(error.what());
    return;
  }
  if (value > 100) {
    dialogs_.ShowMessage("Maxium number of angles =100 !");
    // Typing 250 shows the message and sets "100"; the nested run then accepts 100, which differs
    // from 7, and unticks Default. The outer run returns because that work is done.
    EditNrAngles->setText("100");  // runs this handler again
    return;
  }
  leaveDefaults(value != 7);
}

// The snapshot is taken as the dialog appears, so it holds what the caller set beforehand and
// nothing the user typed afterwards.
void TFormOptions::showEvent(QShowEvent* event) {
  takeSnapshot();
  QDialog::showEvent(event);
}

// Values are stored by position, not by name. ButtonCancelClick walks the same widgets in the same
// order, so a widget added, removed or moved in one list must be changed in the other too.
void TFormOptions::takeSnapshot() {
  // Clearing first matters when the dialog is shown again: otherwise the new values would be
  // appended and Cancel would restore those of the first showing.
  snapshot_.texts.clear();
  for (QLineEdit* e : {EditXmin, EditXmax, EditYmin, EditYmax, EditCLYear, EditNrRunBC, EditPercBC, EditBurnInBC,
                       EditNrAngles})
    snapshot_.texts.push_back(e->text());
  snapshot_.checks.clear();
  for (QCheckBox* c : {CheckBoxOrigin, CheckBox1Point, CheckBoxminCL, CheckBoxkRed, CheckBoxDispPrevRun,
                       CheckBoxDepWindow, CheckBoxTitleInGraph})
    snapshot_.checks.push_back(c->isChecked());
  snapshot_.graphRes = RadioGroupGraphRes->ItemIndex();
}

// Checks the year, then the run count, then the burn-in. The first failure shows its message and
// returns without accepting, so the user can correct the field; later fields are not checked until
// the next press.
void TFormOptions::ButtonOkClick() {
  int year = 0;
  try {
    year = TextToInt(EditCLYear->text());
  } catch (const ConversionError& error) {
    dialogs_.ShowMessage(error.what());
    return;
  }
  // Both limits belong to the range: with 1900 and 2050 set through SetYearRange, 1900 and 2050
  // pass and 2051 is refused.
  if (year < firstYear_ || year > lastYear_) {
    dialogs_.ShowMessage("Year must be in " + GeneralFormat(firstYear_, 5).toStdString() + " - " +
                         GeneralFormat(lastYear_, 5).toStdString());
    return;
  }
  // A calibration cannot run with these: the dialog stays open, the stored values stay.
  if (!validRunCount(EditNrRunBC->text())) {
    dialogs_.ShowMessage(RunCountRefusal());
    return;
  }
  if (!validBurnIn(EditBurnInBC->text())) {
    dialogs_.ShowMessage("Burn in percentage must be a number within 0 to 100");
    return;
  }
  accept();
}

// Restores the snapshot and then rejects. If the dialog has not been shown there is no snapshot,
// and the fields are left as they are. Restoring fires the same handlers as user edits, so it can
// untick Default.
void TFormOptions::ButtonCancelClick() {
  if (!snapshot_.texts.empty()) {
    std::size_t i = 0;
    for (QLineEdit* e : {EditXmin, EditXmax, EditYmin, EditYmax, EditCLYear, EditNrRunBC, EditPercBC, EditBurnInBC,
                         EditNrAngles})
      e->setText(snapshot_.texts[i++]);
    // The second list has its own vector, so the index starts again from 0.
    i = 0;
    for (QCheckBox* c : {CheckBoxOrigin, CheckBox1Point, CheckBoxminCL, CheckBoxkRed, CheckBoxDispPrevRun,
                         CheckBoxDepWindow, CheckBoxTitleInGraph})
      c->setChecked(snapshot_.checks[i++]);
    RadioGroupGraphRes->SetItemIndex(snapshot_.graphRes);
  }
  reject();
}

// Copies stored options into the widgets. The signals are already connected, so this also enables
// or disables dependent fields and can untick Default.
void TFormOptions::SetOptions(const StoredOptions& o) {
  char text[32];
  // Four decimals are kept, so 0.00512 is shown, and later read back by GetBsatAcc, as 0.0051.
  std::snprintf(text, sizeof text, "%6.4f", static_cast<double>(o.BsatAcc));
  EditBsatAcc->setText(QString::fromLatin1(text));
  CheckBoxAutoAxis->setChecked(o.AutoAxis);
  EditXmin->setText(GeneralFormat(o.Xmin));
  EditYmin->setText(GeneralFormat(o.Ymin));
  EditXmax->setText(GeneralFormat(o.Xmax));
  EditYmax->setText(GeneralFormat(o.Ymax));
  EditNrAngles->setText(QString::number(o.NrAngles));
  // The meaning is reversed: iShft 0 ticks the box and any other value clears it. GetIShft applies
  // the same reversal on the way back.
  CheckBoxOrigin->setChecked(o.iShft == 0);
  // Any non-zero value ticks this box, but GetMinCL returns just 0 or 1, so a stored 2 comes back
  // as 1.
  CheckBoxminCL->setChecked(o.minCL != 0);
  CheckBox1Point->setChecked(o.OnePoint);
  CheckBoxkRed->setChecked(o.kRed == 1);
  CheckBoxDispPrevRun->setChecked(o.DispPrevRun);
  CheckBoxDepWindow->setChecked(o.ShowDepWin);
  CheckBoxTitleInGraph->setChecked(o.TitleInGraph);
  RadioGroupIss->SetItemIndex(o.Iss);
  // Values from 100 up count as high. GetGraphRes returns fixed numbers, so a stored 90 or 120
  // survives the round trip while 100 comes back as 120.
  RadioGroupGraphRes->SetItemIndex(o.GraphRes >= 100 ? 1 : 0);
  EditNrRunBC->setText(QString::number(o.NrRunBC));
  EditPercBC->setText(GeneralFormat(o.StepSizeBC));
  EditBurnInBC->setText(GeneralFormat(o.BurnInBC));
  // Not taken from the stored options: each call resets the likelihood choice to unticked, and
  // CollectStoredOptions does not save it.
  CheckBoxLog->setChecked(false);
}

void TFormOptions::SetYearRange(int firstYear, int lastYear) {
  firstYear_ = firstYear;
  lastYear_ = lastYear;
}

// The year is not compared with the range here; that happens when OK is pressed.
void TFormOptions::SetCLYear(int year) { EditCLYear->setText(QString::number(year)); }

// Starts from a copy of the stored options, so fields not assigned below keep their stored values.
// The axis settings and llcov come from the arguments, not from the edits in this dialog.
StoredOptions TFormOptions::CollectStoredOptions(const StoredOptions& stored, double xmin, double ymin, double xmax,
                                                 double ymax, bool autoAxis, double llcov) const {
  StoredOptions o = stored;
  // The value of a getter that reads an edit, or the stored one when the edit holds no number.
  auto orStored = [](auto getter, auto& target) {
    try {
      target = getter();
    } catch (const ConversionError&) {
    }
  };
  o.AutoAxis = autoAxis;
  o.Xmin = xmin;
  o.Ymin = ymin;
  o.Xmax = xmax;
  o.Ymax = ymax;
  // A blank edit does not fall back to the stored number, because GetNrAngles turns blank into 10
  // without throwing.
  orStored([this] { return GetNrAngles(); }, o.NrAngles);
  o.iShft = GetIShft();
  o.OnePoint = GetOnePoint();
  o.minCL = GetMinCL();
  o.kRed = GetKRed();
  o.DispPrevRun = GetDispPrevRun();
  o.ShowDepWin = GetShowDepWin();
  orStored([this] { return GetBsatAcc(); }, o.BsatAcc);
  o.TitleInGraph = GetTitleInGraph();
  o.Iss = GetIss();
  o.GraphRes = GetGraphRes();
  o.LLCov = llcov;
  // Being a number is not enough here: "0" converts but is out of range, so the stored count
  // stays. The check also ensures that GetNrRuns gets convertible text.
  if (validRunCount(EditNrRunBC->text())) o.NrRunBC = GetNrRuns();
  orStored([this] { return GetStepSize(); }, o.StepSizeBC);
  // Guarded in the same way: "150" is a number but not a valid percentage, so the stored burn-in
  // is kept.
  if (validBurnIn(EditBurnInBC->text())) o.BurnInBC = GetBurnIn();
  return o;
}

float TFormOptions::GetBsatAcc() const { return static_cast<float>(TextToDouble(EditBsatAcc->text())); }
// Blank gives -1 as a marker for no year, which callers must test before using the result.
int TFormOptions::GetCLYear() const {
  return EditCLYear->text().trimmed().isEmpty() ? -1 : TextToInt(EditCLYear->text());
}
int TFormOptions::GetNrAngles() const {
  return EditNrAngles->text().trimmed().isEmpty() ? 10 : TextToInt(EditNrAngles->text());
}
int TFormOptions::GetMinCL() const { return CheckBoxminCL->isChecked() ? 1 : 0; }
bool TFormOptions::GetOnePoint() const { return CheckBox1Point->isChecked(); }
bool TFormOptions::GetShowDepWin() const { return CheckBoxDepWindow->isChecked(); }
bool TFormOptions::GetDispPrevRun() const { return CheckBoxDispPrevRun->isChecked(); }
int TFormOptions::GetIShft() const { return CheckBoxOrigin->isChecked() ? 0 : 1; }
int TFormOptions::GetKRed() const { return CheckBoxkRed->isChecked() ? 1 : 0; }
bool TFormOptions::GetTitleInGraph() const { return CheckBoxTitleInGraph->isChecked(); }

// Returns false and leaves the arguments untouched when the axes are automatic. Note the order:
// ymax comes before xmax, unlike in CollectStoredOptions, and since all four are doubles the
// compiler cannot catch a swap. If a later edit fails to convert, the earlier arguments have
// already been overwritten.
bool TFormOptions::GetAxisLimits(double& xmin, double& ymin, double& ymax, double& xmax) const {
  if (CheckBoxAutoAxis->isChecked()) return false;
  xmin = TextToDouble(EditXmin->text());
  ymin = TextToDouble(EditYmin->text());
  ymax = TextToDouble(EditYmax->text());
  xmax = TextToDouble(EditXmax->text());
  return true;
}

// A negative index, as when no item is selected, is returned as 0, which means no correction.
int TFormOptions::GetIss() const { return std::max(RadioGroupIss->ItemIndex(), 0); }
// Builds its upper limit from the constant that validRunCount tests, so the message and the check
// stay in step.
std::string TFormOptions::RunCountRefusal() {
  return "Number of runs for baysian calibration must be a whole number from 1 to " +
         std::to_string(kvabi::kMaxChainSteps);
}

// Converts without a range check; ButtonOkClick and CollectStoredOptions run validRunCount
// beforehand.
int TFormOptions::GetNrRuns() const { return TextToInt(EditNrRunBC->text()); }
double TFormOptions::GetStepSize() const { return TextToDouble(EditPercBC->text()); }
double TFormOptions::GetBurnIn() const { return TextToDouble(EditBurnInBC->text()); }
// The result is 2 or 0, not 1 or 0, so it must not be compared with 1.
int TFormOptions::GetLogLikelihood() const { return CheckBoxLog->isChecked() ? 2 : 0; }
int TFormOptions::GetGraphRes() const { return RadioGroupGraphRes->ItemIndex() == 1 ? 120 : 90; }
// Turns the item index into a flag: item 0, automatic, gives 1 and user defined gives 0.
int TFormOptions::GetXYAxisAuto() const { return RadioGroupXYAxis->ItemIndex() == 0 ? 1 : 0; }
// If the second text does not convert, limitS has already been assigned when the exception leaves.
void TFormOptions::GetLimits(float& limitS, float& limitN) const {
  limitS = static_cast<float>(TextToDouble(EditLimitS->text()));
  limitN = static_cast<float>(TextToDouble(EditLimitN->text()));
}

}  // namespace studio
