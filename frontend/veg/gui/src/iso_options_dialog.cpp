/*
 * Edits the axis limits, the isoline levels with their colours, and the way maxima are taken.
 * Levels and colours live in the fields and labels themselves, where the getters read them back.
 * Axis limits are stored in three sets, for C/N ratio, for N deposition and for the deposition
 * plane. choice_ and depositionPlane_ select the set on show; changing either refills the fields,
 * and OK writes the typed limits back to that set.
 */
#include "vegui/iso_options_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "widgets/radio_group.h"
#include "vegui/veg_options_dialog.h"

namespace veg {

namespace {

// Fifteen significant digits keep typed values readable: 0.1 shows as 0.1 and not as
// 0.10000000000000001.
QString numberText(double value) { return QString::number(value, 'g', 15); }

}  // namespace

TFormIsoOptions::TFormIsoOptions(studio::StudioDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormIsoOptions");
  setWindowTitle("Isolines options");
  setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);

  auto* axes = new QGroupBox("Axis minima and maxima", this);
  axes->setObjectName("GroupBoxAxes");
  auto* axisGrid = new QGridLayout(axes);
  const char* axisNames[4] = {"EditXmin", "EditXmax", "EditYmin", "EditYmax"};
  const char* axisCaptions[4] = {"X minimum", "X maximum", "Y minimum", "Y maximum"};
  for (int i = 0; i < 4; ++i) {
    auto* label = new QLabel(axisCaptions[i], axes);
    AxisEdits[static_cast<std::size_t>(i)] = new QLineEdit(axes);
    AxisEdits[static_cast<std::size_t>(i)]->setObjectName(axisNames[i]);
    label->setBuddy(AxisEdits[static_cast<std::size_t>(i)]);
    // Two limits share a row: i = 3 gives row 1, with the label in column 2 and the field in
    // column 3.
    axisGrid->addWidget(label, i / 2, (i % 2) * 2);
    axisGrid->addWidget(AxisEdits[static_cast<std::size_t>(i)], i / 2, (i % 2) * 2 + 1);
  }
  layout->addWidget(axes);

  auto* isolines = new QGroupBox("Isolines", this);
  isolines->setObjectName("GroupBoxIsolines");
  auto* isoGrid = new QGridLayout(isolines);
  for (std::size_t i = 0; i < LabelIso.size(); ++i) {
    LabelIso[i] = new QLabel(QString("Level %1").arg(i + 1), isolines);
    LabelIso[i]->setObjectName(QString("LabelIso%1").arg(i + 1));
    // The label fills its background with the palette colour only when this is on, and that
    // background shows the colour of the level.
    LabelIso[i]->setAutoFillBackground(true);
    LabelIso[i]->setMinimumWidth(60);
    LabelIso[i]->setToolTip("Click to choose the colour of this level");
    // A QLabel has no clicked signal, so eventFilter picks up the mouse release.
    LabelIso[i]->installEventFilter(this);
    EditIso[i] = new QLineEdit(isolines);
    EditIso[i]->setObjectName(QString("EditIso%1").arg(i + 1));
    LabelIso[i]->setBuddy(EditIso[i]);
    isoGrid->addWidget(LabelIso[i], static_cast<int>(i), 0);
    isoGrid->addWidget(EditIso[i], static_cast<int>(i), 1);
    // Rows from kLevels on exist but stay hidden; the getters and SetLevelsAndColours stop at
    // kLevels too.
    if (i >= kLevels) {
      LabelIso[i]->hide();
      EditIso[i]->hide();
    }
  }
  SpeedButton1 = new QToolButton(isolines);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("Use defaults");
  isoGrid->addWidget(SpeedButton1, static_cast<int>(LabelIso.size()), 0, 1, 2);
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  layout->addWidget(isolines);

  RadioGroupMax = new studio::RadioGroup("RadioGroupMax", "Maximum probabilities for species",
                                         {"Local Maxima 2-D (over pH,Ndep)", "Local Maxima 3-D (over pH,Ndep,CN)",
                                          "Absolute Maxima (over all)"},
                                         1, this);
  RadioGroupMax->SetItemIndex(1);
  layout->addWidget(RadioGroupMax);

  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  // Only OK stores the typed limits; closing the dialog in another way leaves the stored sets
  // alone.
  connect(Button1, &QPushButton::clicked, this, [this] {
    storeTypedLimits();
    accept();
  });
  layout->addWidget(Button1);
  fillAxisEdits();
}

void TFormIsoOptions::SetAxisDefaults(const std::array<double, 8>& table) {
  axisTable_ = table;
  fillAxisEdits();
}

void TFormIsoOptions::SetNChoice(int choice) {
  // Any value but 1 becomes 0, which keeps the index into axisTable_ within its eight entries.
  choice_ = choice == 1 ? 1 : 0;
  fillAxisEdits();
}

void TFormIsoOptions::SetDepositionPlane(bool deposition) {
  depositionPlane_ = deposition;
  fillAxisEdits();
}

void TFormIsoOptions::fillAxisEdits() {
  if (depositionPlane_) {
    const double limits[4] = {depositionAxes_.xMin, depositionAxes_.xMax, depositionAxes_.yMin, depositionAxes_.yMax};
    for (std::size_t i = 0; i < 4; ++i) AxisEdits[i]->setText(numberText(limits[i]));
    return;
  }
  // Each N variable has four entries in a row: choice_ 1 and i = 2 read entry 6, the y minimum for
  // N deposition.
  for (std::size_t i = 0; i < 4; ++i)
    AxisEdits[i]->setText(numberText(axisTable_[static_cast<std::size_t>(choice_) * 4 + i]));
}

// The limits confirmed with OK stay those of their plane (and N variable) until changed.
void TFormIsoOptions::storeTypedLimits() {
  // The texts are parsed into a local first, so one that fails cannot leave a stored set half
  // changed.
  IsoAxisLimits typed;
  try {
    typed = GetAxisLimits();
  } catch (const std::exception&) {
    return;  // the window reports the text that is not a number
  }
  if (depositionPlane_) {
    depositionAxes_ = typed;
    return;
  }
  const std::size_t first = static_cast<std::size_t>(choice_) * 4;
  axisTable_[first] = typed.xMin;
  axisTable_[first + 1] = typed.xMax;
  axisTable_[first + 2] = typed.yMin;
  axisTable_[first + 3] = typed.yMax;
}

IsoAxisLimits TFormIsoOptions::GetAxisLimits() const {
  IsoAxisLimits limits;
  limits.xMin = FloatOfText(AxisEdits[0]->text().toStdString());
  limits.xMax = FloatOfText(AxisEdits[1]->text().toStdString());
  limits.yMin = FloatOfText(AxisEdits[2]->text().toStdString());
  limits.yMax = FloatOfText(AxisEdits[3]->text().toStdString());
  return limits;
}

void TFormIsoOptions::paintLabel(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  // The text must stay readable on its colour: (0, 0, 200) has lightness 100 and gets white text,
  // (200, 200, 100) has 150 and gets black.
  palette.setColor(QPalette::WindowText, colour.lightness() < 128 ? Qt::white : Qt::black);
  label->setPalette(palette);
}

void TFormIsoOptions::SetLevelsAndColours(const std::vector<double>& levels, const std::vector<QColor>& colours) {
  // The shorter list and kLevels set the end; rows beyond it keep their content.
  for (std::size_t i = 0; i < levels.size() && i < colours.size() && i < kLevels; ++i) {
    paintLabel(LabelIso[i], colours[i]);
    EditIso[i]->setText(numberText(levels[i]));
  }
}

void TFormIsoOptions::SetDefaults(const std::vector<double>& levels, const std::vector<QColor>& colours) {
  defaultLevels_ = levels;
  defaultColours_ = colours;
}

std::vector<double> TFormIsoOptions::GetLevels() const {
  std::vector<double> levels;
  // The first text that fails to parse ends the call with an exception, so a caller gets all
  // levels or none.
  for (std::size_t i = 0; i < kLevels; ++i) levels.push_back(FloatOfText(EditIso[i]->text().toStdString()));
  return levels;
}

std::vector<QColor> TFormIsoOptions::GetColours() const {
  std::vector<QColor> colours;
  // The label background is the only place where a chosen colour is kept, so paintLabel and this
  // getter must use the same palette role.
  for (std::size_t i = 0; i < kLevels; ++i) colours.push_back(LabelIso[i]->palette().color(QPalette::Window));
  return colours;
}

int TFormIsoOptions::GetMaxChoice() const { return RadioGroupMax->ItemIndex(); }

void TFormIsoOptions::SpeedButton1Click() { SetLevelsAndColours(defaultLevels_, defaultColours_); }

void TFormIsoOptions::LabelIsoClick(int index) {
  QLabel* label = LabelIso.at(static_cast<std::size_t>(index));
  const QColor start = label->palette().color(QPalette::Window);
  int red = start.red(), green = start.green(), blue = start.blue();
  // AskColor starts from the current colour and returns the new one through the same three
  // variables; on false the label keeps its colour.
  if (dialogs_.AskColor(red, green, blue)) paintLabel(label, QColor(red, green, blue));
}

bool TFormIsoOptions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease)  // also each click of a double click
    for (int i = 0; i < kLevels; ++i)
      if (watched == LabelIso[static_cast<std::size_t>(i)]) {
        LabelIsoClick(i);
        // True ends the handling here, so the label itself does not see the release.
        return true;
      }
  return QDialog::eventFilter(watched, event);
}

}  // namespace veg
