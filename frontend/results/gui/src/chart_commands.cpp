/*
 * Prints, saves and clears whichever chart belongs to the page in front, from the File menu or the
 * tool buttons. PageInFront turns the current tabs into a page kind, and GetActiveChart turns that
 * into one chart, or null when there is none to act on. The time-development page holds many
 * charts, so printing and clearing handle it apart, while saving goes through GetActiveChart on
 * every page. An event filter on the window also redraws the time-development page after a resize.
 * Exceptions in the commands end as a message to the user.
 */
#include "results/chart_commands.h"

#include <QWidget>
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

#include "loads/critical_load_page.h"
#include "charts/chart_toolkit.h"
#include "results/results_controller.h"
#include "results/time_development_page.h"
#include "results/xy_graph_page.h"
#include "widgets/studio_dialogs.h"

namespace results {

ChartCommands::ChartCommands(ResultsHost& host, ResultsController& results, loads::CriticalLoadPage* criticalLoads)
    : QObject(host.Controls.Window), host_(host), results_(results), criticalLoads_(criticalLoads) {
  QMenu* file = host.Controls.Window->findChild<QMenu*>("MIFile");
  auto action = [&](QAction*& target, const char* name, const char* caption, void (ChartCommands::*handler)(),
                    QToolButton* button) {
    target = new QAction(caption, host.Controls.Window);
    target->setObjectName(name);
    connect(target, &QAction::triggered, this, handler);
    // Each action goes in just before the exit item, so the menu reads Print, Save, Clear in the
    // order of the calls below. Without a menu named MIFile the actions and buttons are still
    // connected.
    if (file) file->insertAction(host_.Controls.ExitItem, target);
    if (button) connect(button, &QToolButton::clicked, this, handler);
  };
  action(PrintGraph1, "PrintGraph1", "Print Graph", &ChartCommands::PrintGraph1Click, host_.Controls.SpeedButtonPrintGraph);
  action(SaveGraph1, "SaveGraph1", "Save Graph", &ChartCommands::SaveGraph1Click, host_.Controls.SpeedButtonSaveGraph);
  action(ClearGraph1, "ClearGraph1", "Clear Graph", &ChartCommands::ClearGraph1Click, host_.Controls.SpeedButtonClearGraph);
  if (file) file->insertSeparator(host_.Controls.ExitItem);
  host_.Controls.SpeedButtonPrintGraph->setToolTip("Print Graph");
  host_.Controls.SpeedButtonClearGraph->setToolTip("Clear Graph");
  host.Controls.Window->installEventFilter(this);
}

// Two levels of tabs decide: the output page counts as X-Y only while TabSheetXY is its inner tab,
// and as time development otherwise. The two pages of the other charts are told apart by
// OtherCharts itself.
ChartPage ChartCommands::PageInFront() const {
  const QWidget* page = host_.Controls.PageControl1->currentWidget();
  if (page == host_.Controls.TabSheetCL) return ChartPage::CriticalLoads;
  if (page == host_.Controls.TabSheetKorvelout)
    return results_.PageControl3->currentWidget() == results_.TabSheetXY ? ChartPage::XYGraph
                                                                        : ChartPage::TimeDevelopment;
  if (page == host_.Controls.TabSheetQuirra || page == host_.Controls.TabSheetVEG) return host_.OtherCharts.PageOf(page);
  return ChartPage::Other;
}

// Returns null when the choice names no chart, so callers must test the result. withMessage is
// passed into the choice, which decides whether the user is asked to click a chart first; clearing
// passes false to stay quiet.
QChart* ChartCommands::GetActiveChart(bool withMessage) {
  const OtherChartPages& others = host_.OtherCharts;
  const ActiveChartChoice choice =
      ChooseActiveChart(PageInFront(), others.CdfChartSelected(), others.CorrChartSelected(), withMessage);
  if (choice.askToClick) host_.Dialogs.ShowMessage(kClickToPrint);
  switch (choice.chart) {
    case ChartKind::CriticalLoad:
      // Without a critical-load page the window's own load chart stands in, so the result may come
      // from either owner.
      return criticalLoads_ ? criticalLoads_->ChartCL : host_.Window.LoadChart();
    case ChartKind::XY:
      return results_.XYPage->ChartXY;
    case ChartKind::BayesCdf:
    case ChartKind::BayesCorrelation:
    case ChartKind::VegetationCover:
    case ChartKind::VegetationDiversity:
      return others.ChartOf(choice.chart);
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
    host_.Dialogs.ShowMessage(kTryingToPrint);
    const ChartPage page = PageInFront();
    QChart* chart = nullptr;
    // These two pages pick their charts further down. For the others the chart is settled before
    // the printer dialog, so that the user is not asked for a printer when there is nothing to
    // print.
    if (page != ChartPage::TimeDevelopment && page != ChartPage::XYGraph) {
      chart = GetActiveChart(true);
      if (!chart) return;
    }
    const std::shared_ptr<QPrinter> printer = host_.Dialogs.AskPrinter();
    if (!printer) return;  // the user cancelled the print dialog
    bool printed = false;
    if (page == ChartPage::TimeDevelopment) {
      std::vector<QChart*> shown;
      // Takes the first n views that are not hidden, n being capped at kMaxCharts. With NGraphs =
      // 3 and view 1 hidden, views 0, 2 and 3 are taken if 2 and 3 are not hidden. isHidden tells
      // a view's own hidden state, whatever its parents' visibility.
      const int n = std::min(results_.NGraphs, kMaxCharts);
      for (int g = 0; g < kMaxCharts && static_cast<int>(shown.size()) < n; ++g)
        if (QChartView* view = results_.Page->ChartView(g); view && !view->isHidden()) shown.push_back(view->chart());
      // The first comparison label stands for the whole legend: while it is hidden, no legend
      // panel is passed to the printer.
      QWidget* legend = results_.Page->LabelComp[0]->isHidden() ? nullptr : results_.Page->Panel16;
      printed = charts::PrintChartPanes(*printer, shown, legend, host_.Window.Routines().GETPANES);
    } else if (page == ChartPage::XYGraph) {
      printed = charts::PrintChart(*printer, results_.XYPage->ChartXY);
    } else {
      // The timer has to stop before the title is recoloured, or its next tick could change the
      // colour again while the chart is drawn. It is started again only if it was running, so
      // printing does not set a still title blinking.
      const bool blinking = host_.Window.BlinkTimer() && host_.Window.BlinkTimer()->isActive();
      if (blinking) host_.Window.BlinkTimer()->stop();
      plainAxisTitle(chart);
      printed = charts::PrintChart(*printer, chart);
      if (blinking) host_.Window.BlinkTimer()->start();
    }
    if (!printed) host_.Dialogs.ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

void ChartCommands::SaveGraph1Click() {
  try {
    QChart* chart = GetActiveChart(true);
    if (!chart) return;
    const bool blinking = host_.Window.BlinkTimer() && host_.Window.BlinkTimer()->isActive();
    if (blinking) host_.Window.BlinkTimer()->stop();
    plainAxisTitle(chart);
    const std::string name = host_.Dialogs.AskSaveFileName(host_.Files.BrowseDir(), kSaveGraphFilter);
    if (!name.empty()) {
      // An empty string from SaveChart means success; any other text is shown as it is.
      const std::string message = charts::SaveChart(chart, name);
      if (!message.empty()) host_.Dialogs.ShowMessage(message);
    }
    if (blinking) host_.Window.BlinkTimer()->start();
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

// For a caller that already has its chart: the page in front plays no part, and the blink timer
// and axis title are left as they are.
void ChartCommands::PrintOneChart(QChart& chart) {
  try {
    host_.Dialogs.ShowMessage(kTryingToPrint);
    const std::shared_ptr<QPrinter> printer = host_.Dialogs.AskPrinter();
    if (!printer) return;
    if (!charts::PrintChart(*printer, &chart)) host_.Dialogs.ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

void ChartCommands::SaveOneChart(QChart& chart) {
  try {
    const std::string name = host_.Dialogs.AskSaveFileName(host_.Files.BrowseDir(), kSaveGraphFilter);
    if (name.empty()) return;
    const std::string message = charts::SaveChart(&chart, name);
    if (!message.empty()) host_.Dialogs.ShowMessage(message);
  } catch (const std::exception& error) {
    host_.Dialogs.ShowMessage(error.what());
  }
}

// The page kind decides what is emptied: time-development charts are hidden, the X-Y chart and the
// load chart are cleared. On the remaining pages nothing happens beyond the section reset.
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
    host_.Dialogs.ShowMessage(error.what());
  }
}

bool ChartCommands::eventFilter(QObject* watched, QEvent* event) {
  // A resize lays the time-development charts out again, also after they were cleared.
  if (watched == host_.Controls.Window && event->type() == QEvent::Resize && !host_.Window.Closing() &&
      host_.Controls.PageControl1->currentWidget() == host_.Controls.TabSheetKorvelout && host_.Controls.LabelNoResYet->isHidden())
    QTimer::singleShot(0, this, [this] {
      if (!host_.Window.Closing() && host_.Controls.LabelNoResYet->isHidden() && results_.Page->Shown().empty())
        results_.DrawTimeDevelopment();
    });
  return QObject::eventFilter(watched, event);
}

}  // namespace results
