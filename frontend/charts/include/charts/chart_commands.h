#pragma once
// "Print Graph", "Save Graph" and "Clear Graph" (File menu and speed buttons) on the
// chart of the page in front, and printing or saving one chart of a window of its
// own as those commands do. Each side registers the pages it draws charts on and
// says there which chart is in front and how the page is printed and cleared; on a
// page nobody registered there is no chart.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "charts/chart_messages.h"
#include "shell/results_commands.h"

class QAction;
class QChart;
class QPrinter;
class QTimer;
class QWidget;

namespace studio {
class StudioDialogs;
}

namespace charts {

// How the commands act on one page of the window.
struct PageCharts {
  // The chart the commands act on; null while the page shows none.
  std::function<QChart*()> ChartInFront;
  // Without a chart in front: whether the page shows charts of which the user is to click one first.
  std::function<bool()> AwaitsClick = {};
  // Prints the page as a whole instead of its chart in front; false when printing failed.
  std::function<bool(QPrinter&)> PrintPage = {};
  // "Clear Graph" on the page; none: nothing is cleared.
  std::function<void()> Clear = {};
};

// What the commands ask of the window.
struct ChartWindow {
  std::function<const QWidget*()> PageInFront;
  std::function<std::string()> BrowseDir;  // where "Save Graph" starts
  // The timer that makes a chart's title blink; null when there is none.
  std::function<QTimer*()> BlinkTimer = [] { return static_cast<QTimer*>(nullptr); };
};

class ChartCommands : public QObject, public shell::ChartCommandsView {
  Q_OBJECT
 public:
  ChartCommands(studio::StudioDialogs& dialogs, ChartWindow window, QObject* parent = nullptr);

  // The page's charts for the commands; registering a page again replaces what it
  // said. With an owner, what it said holds while the owner lives (a side replaced
  // by another leaves no chart behind).
  void Register(const QWidget* page, PageCharts charts, const QObject* owner = nullptr);
  // What "Clear Graph" does first, whatever page is in front.
  void AlsoOnClear(std::function<void()> action);

  // The chart of the page in front; null when there is none (with "Click on the graph
  // to print !" when withMessage is set and the page awaits a click).
  QChart* GetActiveChart(bool withMessage) override;
  void PrintGraph1Click();
  void SaveGraph1Click();
  void ClearGraph1Click();
  void PrintOneChart(QChart& chart) override;
  void SaveOneChart(QChart& chart) override;

  // The File menu's items of the three commands.
  QAction *PrintGraph1 = nullptr, *SaveGraph1 = nullptr, *ClearGraph1 = nullptr;

 private:
  const PageCharts* pageInFront() const;
  // Runs `action` with the blinking title stopped, in the window text colour.
  void withSteadyTitle(QChart* chart, const std::function<void()>& action);

  studio::StudioDialogs& dialogs_;
  ChartWindow window_;
  struct Registration {
    const QWidget* page;
    PageCharts charts;
    bool owned;
    QPointer<const QObject> owner;
  };
  std::vector<Registration> pages_;
  std::vector<std::function<void()>> onClear_;
};

}  // namespace charts
