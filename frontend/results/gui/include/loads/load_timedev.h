#pragma once
// "Show TimeDevelopment" of the tab "Critical Loads": runs the soil model with the
// deposition of the point clicked on the chart held constant from the first
// simulated year to 4999 and shows twelve fixed graphs, so that the approach to the
// steady state of the load function is visible. The site's own period and
// deposition inputs are swapped out for the run and put back afterwards.
#include <QObject>
#include <QPointer>

namespace results {
class ResultsController;
class SiteLoadInputs;
struct ResultsHost;
}
namespace loads {
class CriticalLoadPage;
}

namespace loads {

class PointTimeDevelopment : public QObject {
  Q_OBJECT
 public:
  // Connects the button "Show TimeDevelopment" of the critical-load page.
  PointTimeDevelopment(results::ResultsHost& host, CriticalLoadPage& criticalLoads);

  // The run and output controller that makes the point's run, its year slider and
  // cursor set for it (none: nothing runs).
  void SetRunSide(results::ResultsController* runSide);

  void ButtonShowTimeDevKorvelpClick() { ButtonShowTimeDevClick(); }
  void ButtonShowTimeDevClick();

 private:
  void run();
  // Puts the site's values back, forgets the point and reads the site's inputs again.
  void restoreDepositionInputs(const results::SiteLoadInputs& kept);
  void releaseYearCursor();

  results::ResultsHost& host_;
  CriticalLoadPage& criticalLoads_;
  QPointer<results::ResultsController> runSide_;
};

}  // namespace loads
