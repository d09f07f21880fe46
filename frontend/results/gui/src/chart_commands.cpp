#include "results/chart_commands.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include "calibgui/bayes_calibration.h"
#include "loads/critical_load_page.h"
#include "results/chart_toolkit.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "studio/main_window.h"
#include "vegui/vegetation_controller.h"

namespace results {

ChartCommands::ChartCommands(studio::TForm1& window, ResultsController& results, loads::CriticalLoadPage* criticalLoads)
    : QObject(&window), window_(window), results_(results), criticalLoads_(criticalLoads) {
  QMenu* file = window.findChild<QMenu*>("MIFile");
  auto action = [&](QAction*& target, const char* name, const char* caption, void (ChartCommands::*handler)(),
                    QToolButton* button) {
    target = new QAction(caption, &window);
    target->setObjectName(name);
    connect(target, &QAction::triggered, this, handler);
    if (file) file->insertAction(window.ExitItem, target);
    if (button) connect(button, &QToolButton::clicked, this, handler);
  };
  action(PrintGraph1, "PrintGraph1", "Print Graph", &ChartCommands::PrintGraph1Click, window.SpeedButtonPrintGraph);
  action(SaveGraph1, "SaveGraph1", "Save Graph", &ChartCommands::SaveGraph1Click, window.SpeedButtonSaveGraph);
  action(ClearGraph1, "ClearGraph1", "Clear Graph", &ChartCommands::ClearGraph1Click, window.SpeedButtonClearGraph);
  if (file) file->insertSeparator(window.ExitItem);
  window.SpeedButtonPrintGraph->setToolTip("Print Graph");
  window.SpeedButtonClearGraph->setToolTip("Clear Graph");
  window.installEventFilter(this);
}

ChartPage ChartCommands::PageInFront() const {
  const QWidget* page = window_.PageControl1->currentWidget();
  if (page == window_.TabSheetCL) return ChartPage::CriticalLoads;
  if (page == window_.TabSheetKorvelout)
    return results_.PageControl3->currentWidget() == results_.TabSheetXY ? ChartPage::XYGraph
                                                                        : ChartPage::TimeDevelopment;
  if (page == window_.TabSheetQuirra) {
    const calibgui::BayesCalibration& bayes = window_.BayesCalibration();
    return bayes.PageControl2 && bayes.PageControl2->currentWidget() == bayes.TabSheetGraphs ? ChartPage::BayesGraphs
                                                                                            : ChartPage::Other;
  }
  if (page == window_.TabSheetVEG) {
    const auto* veg = dynamic_cast<const veg::VegetationController*>(&window_.Vegetation());
    if (!veg || !veg->PageControl4) return ChartPage::Other;
    if (veg->PageControl4->currentWidget() == veg->TabSheetSpeciesCover) return ChartPage::VegetationSpeciesCover;
    if (veg->PageControl4->currentWidget() == veg->TabSheetDiversity) return ChartPage::VegetationDiversity;
  }
  return ChartPage::Other;
}

QChart* ChartCommands::GetActiveChart(bool withMessage) {
  calibgui::BayesCalibration& bayes = window_.BayesCalibration();
  const ActiveChartChoice choice =
      ChooseActiveChart(PageInFront(), bayes.CdfChartSelected, bayes.CorrChartSelected, withMessage);
  if (choice.askToClick) window_.Dialogs().ShowMessage(kClickToPrint);
  const auto* veg = dynamic_cast<const veg::VegetationController*>(&window_.Vegetation());
  switch (choice.chart) {
    case ChartKind::CriticalLoad:
      return criticalLoads_ ? criticalLoads_->ChartCL : window_.ChartCL;
    case ChartKind::XY:
      return results_.XYPage->ChartXY;
    case ChartKind::BayesCdf:
      return bayes.ChartQuirraCDF;
    case ChartKind::BayesCorrelation:
      return bayes.ChartQuirraCorr;
    case ChartKind::VegetationCover:
    case ChartKind::VegetationDiversity:
      return veg ? veg->ActiveChart() : nullptr;
    case ChartKind::None:
      break;
  }
  return nullptr;
}

namespace {

// The left-axis title in the window text colour (a load chart's title may be blinking).
void plainAxisTitle(QChart* chart) {
  for (QAbstractAxis* axis : chart->axes(Qt::Vertical, nullptr))
    axis->setTitleBrush(QApplication::palette().color(QPalette::WindowText));
}

}  // namespace

void ChartCommands::PrintGraph1Click() {
  try {
    window_.Dialogs().ShowMessage(kTryingToPrint);
    const ChartPage page = PageInFront();
    QChart* chart = nullptr;
    if (page != ChartPage::TimeDevelopment && page != ChartPage::XYGraph) {
      chart = GetActiveChart(true);
      if (!chart) return;
    }
    const std::shared_ptr<QPrinter> printer = window_.Dialogs().AskPrinter();
    if (!printer) return;  // the user cancelled the print dialog
    bool printed = false;
    if (page == ChartPage::TimeDevelopment) {
      std::vector<QChart*> charts;
      const int n = std::min(results_.NGraphs, kMaxCharts);
      for (int g = 0; g < kMaxCharts && static_cast<int>(charts.size()) < n; ++g)
        if (QChartView* view = results_.Page->ChartView(g); view && !view->isHidden()) charts.push_back(view->chart());
      QWidget* legend = results_.Page->LabelComp[0]->isHidden() ? nullptr : results_.Page->Panel16;
      printed = PrintChartPanes(*printer, charts, legend, window_.Libs.GETPANES);
    } else if (page == ChartPage::XYGraph) {
      printed = PrintChart(*printer, results_.XYPage->ChartXY);
    } else {
      const bool blinking = window_.Timer1 && window_.Timer1->isActive();
      if (blinking) window_.Timer1->stop();
      plainAxisTitle(chart);
      printed = PrintChart(*printer, chart);
      if (blinking) window_.Timer1->start();
    }
    if (!printed) window_.Dialogs().ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

void ChartCommands::SaveGraph1Click() {
  try {
    QChart* chart = GetActiveChart(true);
    if (!chart) return;
    const bool blinking = window_.Timer1 && window_.Timer1->isActive();
    if (blinking) window_.Timer1->stop();
    plainAxisTitle(chart);
    const std::string name = window_.Dialogs().AskSaveFileName(window_.BrowseDir, kSaveGraphFilter);
    if (!name.empty()) {
      const std::string message = SaveChart(chart, name);
      if (!message.empty()) window_.Dialogs().ShowMessage(message);
    }
    if (blinking) window_.Timer1->start();
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

void ChartCommands::PrintOneChart(QChart& chart) {
  try {
    window_.Dialogs().ShowMessage(kTryingToPrint);
    const std::shared_ptr<QPrinter> printer = window_.Dialogs().AskPrinter();
    if (!printer) return;
    if (!PrintChart(*printer, &chart)) window_.Dialogs().ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

void ChartCommands::SaveOneChart(QChart& chart) {
  try {
    const std::string name = window_.Dialogs().AskSaveFileName(window_.BrowseDir, kSaveGraphFilter);
    if (name.empty()) return;
    const std::string message = SaveChart(&chart, name);
    if (!message.empty()) window_.Dialogs().ShowMessage(message);
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

void ChartCommands::ClearGraph1Click() {
  try {
    if (criticalLoads_) criticalLoads_->ResetSection();  // whatever page is in front
    const ChartPage page = PageInFront();
    if (page == ChartPage::TimeDevelopment) {
      results_.Page->HideCharts();
      return;
    }
    if (page == ChartPage::XYGraph) {
      results_.XYPage->ClearChart();
      return;
    }
    if (GetActiveChart(false) && page == ChartPage::CriticalLoads && criticalLoads_)
      criticalLoads_->ClearLoadChart();
  } catch (const std::exception& error) {
    window_.Dialogs().ShowMessage(error.what());
  }
}

bool ChartCommands::eventFilter(QObject* watched, QEvent* event) {
  // A resize lays the time-development charts out again, also after they were cleared.
  if (watched == &window_ && event->type() == QEvent::Resize && !window_.Closing &&
      window_.PageControl1->currentWidget() == window_.TabSheetKorvelout && window_.LabelNoResYet->isHidden())
    QTimer::singleShot(0, this, [this] {
      if (!window_.Closing && window_.LabelNoResYet->isHidden() && results_.Page->Shown().empty())
        results_.DrawTimeDevelopment();
    });
  return QObject::eventFilter(watched, event);
}

}  // namespace results
