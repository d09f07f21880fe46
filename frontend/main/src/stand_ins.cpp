#include "studio/stand_ins.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cstdio>

#include "studio/options_dialog.h"
#include "studio/settings.h"

namespace studio {

void StandInResults::AllocOutParams() {
  for (auto* records : {&window_.OutPars, &window_.OutParsPrev}) {
    records->clear();
    for (int i = 0; i < window_.NOutParams; ++i) records->push_back(std::make_unique<COutParam>());
  }
  for (auto& record : window_.OutPars) record->MergeGroup = -1;
  window_.OutVarChecked.assign(static_cast<std::size_t>(window_.NOutParams), 0);
  window_.XYVarList.assign(static_cast<std::size_t>(window_.NOutParams), 0);
}

int StandInResults::LoadDisplaySettings() {
  std::vector<COutParam*> records = window_.OutParamPointers();
  DisplaySettings settings;
  if (!ReadDisplaySettings(window_.SettingsVersion, records, window_.NOutParams, settings) && window_.Model)
    DefaultDisplaySettings(records, settings, window_.NOutParams, window_.Model->OutVarTable.data());
  window_.PageControl1->show();
  for (QToolButton* b : {window_.SpeedButtonReorder, window_.SpeedButtonSettings, window_.SpeedButtonMergeOrSplit,
                         window_.SpeedButtonPrintGraph, window_.SpeedButtonSaveGraph, window_.SpeedButtonClearGraph,
                         window_.SpeedButtonHelp})
    b->show();
  return 0;
}

void StandInResults::PeriodToOptions() {
  TFormOptions& options = *window_.FormOptions;
  if (options.GetCLYear() != -1) return;
  window_.SheetToParamList();
  const std::string period = window_.ParamList ? window_.ParamList->GetValue("period") : std::string();
  int first = 0, last = 0;
  if (period.empty() || period.rfind("Missing", 0) == 0 || std::sscanf(period.c_str(), "%d %d", &first, &last) != 2)
    first = last = 0;
  options.SetYearRange(first, last);
  options.SetCLYear(last);
}

void StandInVegetation::CreateVegModel(const std::string&, int) {
  auto library = std::make_unique<kvabi::DynamicLibrary>("libnimbra2s.so", directory_);
  if (!library->isLoaded()) throw std::runtime_error("Cannot find libnimbra2s.so");
  library_ = std::move(library);
}

TFormTS::TFormTS(QWidget* parent) : QDialog(parent) {
  setObjectName("FormTS");
  setWindowTitle("Input time series");
  auto* layout = new QVBoxLayout(this);
  view_ = new QChartView(new QChart, this);
  view_->setObjectName("ChartTS");
  view_->chart()->legend()->hide();
  view_->setMinimumSize(520, 340);
  layout->addWidget(view_);
  auto* close = new QPushButton("Close", this);
  close->setObjectName("ButtonClose");
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormTS::ShowSeries(int firstYear, int lastYear, const float* seriesByYear, const std::string& title, float yMin,
                         float yMax) {
  QChart* chart = view_->chart();
  chart->removeAllSeries();
  for (QAbstractAxis* axis : chart->axes()) chart->removeAxis(axis);
  auto* series = new QLineSeries;
  QPen pen = series->pen();
  pen.setWidth(2);
  series->setPen(pen);
  points_ = 0;
  for (int year = firstYear; year <= lastYear; ++year, ++points_) series->append(year, seriesByYear[year]);
  chart->addSeries(series);
  chart->setTitle(QString::fromStdString(title));
  auto* x = new QValueAxis;
  x->setTitleText("Simulation year");
  x->setLabelFormat("%.0f");
  x->setRange(firstYear, lastYear);
  auto* y = new QValueAxis;
  y->setRange(yMin, yMax);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  series->attachAxis(x);
  series->attachAxis(y);
}

}  // namespace studio
