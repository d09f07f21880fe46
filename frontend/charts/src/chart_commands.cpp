/*
 * Menu commands are routed to the chart of the page in front, looked up among the registered pages
 * at each click. Printing and saving go through GetActiveChart and withSteadyTitle to the chart
 * toolkit, unless the page prints itself as a whole. Clearing runs the shared actions before the
 * page's own. Each command handler catches standard exceptions and shows their text, so that none
 * of these leaves a Qt slot.
 */
#include "charts/chart_commands.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QPalette>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "charts/chart_file_kind.h"
#include "charts/chart_toolkit.h"
#include "widgets/studio_dialogs.h"

namespace charts {

// The dialogs are held by reference and must outlive this object. The three actions are its
// children, so Qt deletes them with it.
ChartCommands::ChartCommands(studio::StudioDialogs& dialogs, ChartWindow window, QObject* parent)
    : QObject(parent), dialogs_(dialogs), window_(std::move(window)) {
  setObjectName("ChartCommands");
  auto action = [this](QAction*& target, const char* name, const char* caption, void (ChartCommands::*handler)()) {
    target = new QAction(caption, this);
    target->setObjectName(name);
    connect(target, &QAction::triggered, this, handler);
  };
  action(PrintGraph1, "PrintGraph1", "Print Graph", &ChartCommands::PrintGraph1Click);
  action(SaveGraph1, "SaveGraph1", "Save Graph", &ChartCommands::SaveGraph1Click);
  action(ClearGraph1, "ClearGraph1", "Clear Graph", &ChartCommands::ClearGraph1Click);
}

void ChartCommands::Register(const QWidget* page, PageCharts charts, const QObject* owner) {
  // Whether an owner was given is stored apart from the pointer: the QPointer turns null when the
  // owner dies, and would then look like a registration that never had one.
  Registration registration{page, std::move(charts), owner != nullptr, owner};
  const auto known =
      std::find_if(pages_.begin(), pages_.end(), [page](const Registration& entry) { return entry.page == page; });
  if (known != pages_.end())
    *known = std::move(registration);
  else
    pages_.push_back(std::move(registration));
}

void ChartCommands::AlsoOnClear(std::function<void()> action) { onClear_.push_back(std::move(action)); }

// The result points into pages_, so it holds only until the next Register, which may replace the
// entry or move the vector's storage.
const PageCharts* ChartCommands::pageInFront() const {
  const QWidget* page = window_.PageInFront ? window_.PageInFront() : nullptr;
  if (!page) return nullptr;
  // An entry whose owner has died counts as no registration, though it stays in the list until the
  // page is registered again.
  for (const Registration& registration : pages_)
    if (registration.page == page) return registration.owned && !registration.owner ? nullptr : &registration.charts;
  return nullptr;
}

QChart* ChartCommands::GetActiveChart(bool withMessage) {
  const PageCharts* page = pageInFront();
  if (!page || !page->ChartInFront) return nullptr;
  QChart* chart = page->ChartInFront();
  // The message needs both a missing chart and a page that says it awaits a click; otherwise the
  // caller just gets null.
  if (!chart && withMessage && page->AwaitsClick && page->AwaitsClick()) dialogs_.ShowMessage(kClickToPrint);
  return chart;
}

// The chart must not be null here. The action runs synchronously, so callers may capture their
// locals by reference.
void ChartCommands::withSteadyTitle(QChart* chart, const std::function<void()>& action) {
  QTimer* timer = window_.BlinkTimer ? window_.BlinkTimer() : nullptr;
  const bool blinking = timer && timer->isActive();
  // Stopped before the brush is set, so that no timer tick recolours the title while the chart is
  // being drawn.
  if (blinking) timer->stop();
  // The left-axis title in the window text colour (a load chart's title may be blinking).
  for (QAbstractAxis* axis : chart->axes(Qt::Vertical, nullptr))
    axis->setTitleBrush(QApplication::palette().color(QPalette::WindowText));
  action();
  // Only a timer that was running starts again; one that was idle stays idle.
  if (blinking) timer->start();
}

void ChartCommands::PrintGraph1Click() {
  try {
    dialogs_.ShowMessage(kTryingToPrint);
    const PageCharts* page = pageInFront();
    // PrintPage takes precedence over the chart in front, so such a page is printed even when
    // ChartInFront would give null.
    if (page && page->PrintPage) {
      const std::shared_ptr<QPrinter> printer = dialogs_.AskPrinter();
      if (!printer) return;  // the user cancelled the print dialog
      if (!page->PrintPage(*printer)) dialogs_.ShowMessage(kPrintFailed);
      return;
    }
    // The chart is settled before the printer is asked for, so that no print dialog opens when
    // there is nothing to print.
    QChart* chart = GetActiveChart(true);
    if (!chart) return;
    const std::shared_ptr<QPrinter> printer = dialogs_.AskPrinter();
    if (!printer) return;
    bool printed = false;
    withSteadyTitle(chart, [&] { printed = PrintChart(*printer, chart); });
    if (!printed) dialogs_.ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

void ChartCommands::SaveGraph1Click() {
  try {
    QChart* chart = GetActiveChart(true);
    if (!chart) return;
    // The file dialog is inside the action too, so the title stays steady from the question until
    // the file is written.
    withSteadyTitle(chart, [&] {
      const std::string name = dialogs_.AskSaveFileName(window_.BrowseDir(), kSaveGraphFilter);
      // An empty name means no file was chosen, and ends the command without a message.
      if (name.empty()) return;
      const std::string message = SaveChart(chart, name);
      if (!message.empty()) dialogs_.ShowMessage(message);
    });
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

void ChartCommands::ClearGraph1Click() {
  try {
    // These run even when the page in front is unregistered or has no Clear of its own.
    for (const auto& action : onClear_) action();
    if (const PageCharts* page = pageInFront(); page && page->Clear) page->Clear();
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

// The chart comes from the caller, so neither the page lookup nor the blink timer is involved.
void ChartCommands::PrintOneChart(QChart& chart) {
  try {
    dialogs_.ShowMessage(kTryingToPrint);
    const std::shared_ptr<QPrinter> printer = dialogs_.AskPrinter();
    if (!printer) return;
    if (!PrintChart(*printer, &chart)) dialogs_.ShowMessage(kPrintFailed);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

void ChartCommands::SaveOneChart(QChart& chart) {
  try {
    const std::string name = dialogs_.AskSaveFileName(window_.BrowseDir(), kSaveGraphFilter);
    if (name.empty()) return;
    const std::string message = SaveChart(&chart, name);
    if (!message.empty()) dialogs_.ShowMessage(message);
  } catch (const std::exception& error) {
    dialogs_.ShowMessage(error.what());
  }
}

}  // namespace charts
