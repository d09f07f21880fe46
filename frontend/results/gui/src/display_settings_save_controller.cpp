/*
 * Decides when the display settings of the results pages are written out, gathers them from the
 * form, and resets them to defaults. The tracked edits carry Qt's modified flag, while the header,
 * graph settings and display order have flags in host_.Display; Changes reads both kinds and
 * clearChanges resets both after a successful write. SaveMonChanges builds the list of selected
 * variables, may ask the user, fills a DisplaySettings and passes it to Write. The constructor
 * also turns captions into help links, whose clicks arrive through eventFilter and end in
 * LabelOutputClick.
 */
#include "results/display_settings_save_controller.h"

#include <QWidget>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "femodel/out_param.h"
#include "results/output_var_positions.h"
#include "results/results_controller.h"
#include "widgets/settings.h"
#include "widgets/studio_dialogs.h"

namespace results {

namespace {

std::string s(const QString& text) { return text.toStdString(); }

// Ties a caption to its help topic; the position in the table below is the caption's Tag, so the
// order matters.
struct CaptionTopic {
  const char* objectName;
  const char* topic;
};
// By Tag.
constexpr std::array<CaptionTopic, 14> kCaptionTopics = {{
    {"LabelPsFile", "postscriptfile"},
    {"LabelOutputFile", "outputfile"},
    {"LabelBalanceFile", "balancefile"},
    {"LabelHeader", "headerinoutput"},
    {"LabelOutFormat", "outputformat"},
    {"LabelComparsionFile", "comparisonfile"},
    {"LabelTitle", "title"},
    {"LabelBegEndDisp", "beginandendofdisplay"},
    {"LabelIntervalsX", "numberofintervalsonthexaxis"},
    {"LabelNrSkipped", "numberofyearsskipped"},
    {"LabelStatistics", "statistics"},
    {"LabelIntegrationPeriod", "integrationperiod"},
    {"LabelLineThickness", "linethickness"},
    {"Label163", "linecolors"},
}};

// The caption of a form field, also when the field sits in a row widget of its own.
QLabel* captionOf(QFormLayout* form, QWidget* field) {
  // The form knows the label of the widget placed in the row, not of an edit nested inside it. For
  // an edit wrapped together with a file button the first lookup fails, and its parent, the row
  // widget, finds the label.
  for (QWidget* w = field; w; w = w->parentWidget())
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(w))) return label;
  return nullptr;
}

}  // namespace

DisplaySettingsSaveController::DisplaySettingsSaveController(ResultsHost& host, ResultsController& results)
    : QObject(&results.Pages().Window), host_(host), results_(results) {
  // SaveMonChanges writes through this callable, and the settings version is asked for at each
  // write, not fixed here.
  Write = [this](const std::vector<COutParam*>& records, int count, const studio::DisplaySettings& settings) {
    return studio::WriteDisplaySettings(host_.Files.SettingsVersion(), records, count, settings);
  };
  auto* form = qobject_cast<QFormLayout*>(results.Pages().Fields.SettingsPage.layout());
  ButtonDefault = new QPushButton("Use Defaults", &results.Pages().Fields.SettingsPage);
  ButtonDefault->setObjectName("ButtonDefault");
  ButtonDefault->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  form->addRow(QString(), ButtonDefault);
  connect(ButtonDefault, &QPushButton::clicked, this, &DisplaySettingsSaveController::ButtonDefaultClick);
  // The user's choice only; the loader and the empty-output rule set the box too.
  connect(results.ComboBoxHeader, &QComboBox::activated, this, &DisplaySettingsSaveController::ComboBoxHeaderChange);

  // Must stay in the order of kCaptionTopics, since one index serves both: tag 4 is EditOutFormat
  // here and "outputformat" there. The null at tag 2 stands for the balance file, whose caption
  // comes from host_.Window instead.
  const std::array<QWidget*, 14> captioned = {
      fields().EditPSFile,    fields().EditOutFile,  nullptr,
      results.ComboBoxHeader, results.EditOutFormat, fields().EditCompFile,
      results.EditTitle,    results.EditBegEnd,  results.EditNrIntX,
      results.EditNrSkip,   results.EditAvg,     results.EditModule,
      results.EditLineThick, results.LineColorLabels[0]};
  for (std::size_t tag = 0; tag < captioned.size(); ++tag) {
    QLabel* caption = captioned[tag] ? captionOf(form, captioned[tag]) : host_.Window.BalanceFileCaption();
    if (!caption) continue;
    caption->setObjectName(kCaptionTopics[tag].objectName);
    caption->setProperty("Tag", static_cast<int>(tag));
    caption->setToolTip("Click for help");
    caption->installEventFilter(this);
    Captions[tag] = caption;
  }
}

const OutputFields& DisplaySettingsSaveController::fields() const { return results_.Pages().Fields; }

// A left press on a caption is consumed here after the help call; other events go on to the base
// class.
bool DisplaySettingsSaveController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
    if (auto* label = qobject_cast<QLabel*>(watched)) {
      LabelOutputClick(label->property("Tag").toInt());
      return true;
    }
  return QObject::eventFilter(watched, event);
}

// Changes and clearChanges both walk this list, so an edit added here is both noticed and reset.
std::vector<QLineEdit*> DisplaySettingsSaveController::trackedEdits() const {
  return {fields().EditCompFile,  fields().EditPSFile, fields().EditOutFile, results_.EditBegEnd,
          results_.EditNrIntX,   results_.EditAvg,   results_.EditNrSkip, results_.EditModule,
          results_.EditLineThick, results_.EditOutFormat};
}

DisplayChangeFlags DisplaySettingsSaveController::Changes() const {
  DisplayChangeFlags flags;
  for (const QLineEdit* edit : trackedEdits()) flags.EditModified = flags.EditModified || edit->isModified();
  flags.HeaderChanged = host_.Display.HeaderChanged;
  flags.GraphSettingsChanged = host_.Display.GraphSettingsChanged;
  flags.DisplayOrderChanged = host_.Display.DisplayOrderChanged;
  return flags;
}

void DisplaySettingsSaveController::clearChanges() {
  for (QLineEdit* edit : trackedEdits()) edit->setModified(false);
  host_.Display.GraphSettingsChanged = host_.Display.DisplayOrderChanged = host_.Display.HeaderChanged = false;
}

void DisplaySettingsSaveController::SaveMonChanges(DisplaySaveMode mode) {
  const SaveStep step = DecideSaveStep(mode, Changes());
  if (step == SaveStep::Nothing || host_.Display.OutPars.empty()) return;
  const std::vector<COutParam*> records = host_.Display.Pointers();
  // Built before the question is asked, so SelectedVars is up to date even when the step is
  // BuildOnly or the user declines.
  SelectedVars = BuildSelectedVarsText(records);
  if (step == SaveStep::BuildOnly) return;
  // Declining leaves the change marks set, so a later call still sees the changes.
  if (step == SaveStep::Ask &&
      !host_.Dialogs.AskYesNo("Save display settings ?", "Display settings changed.."))
    return;

  studio::DisplaySettings settings;
  settings.OutFile = s(fields().EditOutFile->text());
  settings.CompFile = s(fields().EditCompFile->text());
  settings.PSFile = s(fields().EditPSFile->text());
  settings.SelectedVars = SelectedVars;
  settings.DataHeader = results_.ComboBoxHeader->currentIndex() == 1;
  settings.DataFormat = s(results_.EditOutFormat->text());
  // Passed in a fixed order without names. With the values of ButtonDefaultClick they are "0 0",
  // "5", "0", "-2", "100000" and "1".
  settings.XOptions = BuildOptionsText({s(results_.EditBegEnd->text()), s(results_.EditNrIntX->text()),
                                        s(results_.EditNrSkip->text()), s(results_.EditAvg->text()),
                                        s(results_.EditModule->text()), s(results_.EditLineThick->text())});
  if (!Write(records, host_.Display.NOutputVars, settings)) {
    host_.Dialogs.ShowMessage("Cannot save display settings !");  // the changes stay marked
    return;
  }
  clearChanges();
}

void DisplaySettingsSaveController::SaveMonFileClick() { SaveMonChanges(DisplaySaveMode::Explicit); }

void DisplaySettingsSaveController::ButtonDefaultClick() {
  // setText clears the modified flag, so it is set again afterwards; a field that already holds
  // the default is left alone and does not become marked.
  auto setDefault = [](QLineEdit* edit, const char* text) {
    if (edit->text() == text) return;
    edit->setText(text);
    edit->setModified(true);
  };
  setDefault(fields().EditOutFile, "");
  setDefault(fields().EditCompFile, "");
  setDefault(fields().EditPSFile, "");
  setDefault(results_.EditOutFormat, "");
  // Comes after the output file is emptied, because that makes OutputFilesController move the box
  // to index 1. setCurrentIndex does not emit activated, so ComboBoxHeaderChange is not called and
  // the flag is set by hand.
  if (results_.ComboBoxHeader->currentIndex() != 0) {
    results_.ComboBoxHeader->setCurrentIndex(0);
    host_.Display.HeaderChanged = true;
  }
  setDefault(results_.EditBegEnd, "0 0");
  setDefault(results_.EditNrIntX, "5");
  setDefault(results_.EditNrSkip, "0");
  setDefault(results_.EditAvg, "-2");
  setDefault(results_.EditModule, "100000");
  setDefault(results_.EditLineThick, "1");
  // The codes and their labels; the lines drawn keep their colours until chosen again.
  results_.LineColorCodes = kDefaultLineColorCodes;
  for (std::size_t k = 0; k < results_.LineColorLabels.size(); ++k) {
    const Rgb c = CodeToColor(kDefaultLineColorCodes[k]);
    QLabel* label = results_.LineColorLabels[k];
    // Without this a label does not paint its palette's Window colour.
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(c.Red, c.Green, c.Blue));
    label->setPalette(palette);
  }
}

void DisplaySettingsSaveController::ComboBoxHeaderChange() {
  if (!host_.Site.LoadingSheet()) host_.Display.HeaderChanged = true;
}

void DisplaySettingsSaveController::LabelOutputClick(int tag) {
  // Guards the table index: valid tags run from 0 to 13.
  if (tag < 0 || tag >= static_cast<int>(kCaptionTopics.size())) return;
  const int context = host_.Window.FindHelpTopic(kCaptionTopics[static_cast<std::size_t>(tag)].topic);
  if (context <= 0) {
    host_.Dialogs.ShowMessage("No such topic in help file !");
    return;
  }
  host_.Window.ShowHelpContext(context);
}

}  // namespace results
