// The graphs of the Bayesian calibration (the distribution of a parameter with its
// prior, the scatter graph of two) read whole at the window sizes a user has, with
// the fonts of the platform the test runs on (ctest runs it offscreen and on a real
// X server): no axis text shortened, none leaving its chart, none over another.
// A short chain of two exchange constants on the example site.
#include <QApplication>
#include <QChart>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <optional>

#include "calib/prior_grid.h"
#include "calibgui/bayes_calibration.h"
#include "testing/chart_texts.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "studio/options_dialog.h"
#include "studio/studio_app.h"

using calibgui::BayesCalibration;
using studio::TForm1;

namespace {

// A uniform prior of `name` from `minimum` to `maximum`, added through the list and the grid.
void addUniformPrior(BayesCalibration& tab, const QString& name, const QString& minimum, const QString& maximum) {
  const auto items = tab.ListBoxCalPars->findItems(name, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(name));
  tab.ListBoxCalPars->setCurrentItem(items.front());
  tab.ButtonAddPar->click();
  int row = 1;
  for (; row < tab.StringGridCalPars->rowCount(); ++row)
    if (tab.StringGridCalPars->item(row, calib::kColName)->text() == name) break;
  tab.StringGridCalPars->item(row, calib::kColDistribution)->setText("uniform");
  tab.StringGridCalPars->item(row, calib::kColMinimum)->setText(minimum);
  tab.StringGridCalPars->item(row, calib::kColMaximum)->setText(maximum);
}

}  // namespace

class BayesChartsTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void distributionAndScatterGraphsReadWholeAtEverySize();
};

void BayesChartsTest::init() {
  StartTest("calib_chart_texts");
}

void BayesChartsTest::cleanup() { copy_.reset(); }

void BayesChartsTest::distributionAndScatterGraphsReadWholeAtEverySize() {
  auto window = OpenSiteWindow(dialogs_, copy_->site, kWindowSizes[0]);
  window->PageControl1->setCurrentWidget(window->TabSheetQuirra);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  BayesCalibration& tab = studio::BayesCalibrationOf(*window);
  addUniformPrior(tab, "lgKAlBC", "-1", "1");
  addUniformPrior(tab, "lgKHBC", "1", "5");
  window->FormOptions->EditNrRunBC->setText("400");
  tab.ButtonRunQuirra->click();
  QTRY_VERIFY_WITH_TIMEOUT(tab.ButtonRunQuirra->isEnabled(), 120000);
  QVERIFY(tab.Run().Results.HasChainResults);
  QVERIFY(tab.Run().Results.ChainBuffers.Length() > 0);

  tab.PageControl2->setCurrentWidget(tab.Charts().TabSheetGraphs);
  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    for (int parameter = 0; parameter < 2; ++parameter) {
      for (const auto& [chart, name] :
           {std::pair{tab.Charts().ChartQuirraCDF, "distribution"}, std::pair{tab.Charts().ChartQuirraCorr, "scatter"}}) {
        const std::vector<std::string> faults =
            ChartTextFaults(chart, QString("%1 graph of parameter %2 at %3").arg(name).arg(parameter).arg(ScreenshotSizeName(size)));
        QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
      }
      if (parameter == 0)
        QVERIFY(window->grab().save(ScreenshotFile(qPrintable("bayesian_graphs_" + ScreenshotSizeName(size) + ".png"))));
      tab.Charts().ButtonNextCDFClick();
      QApplication::processEvents();
    }
  }
}

int main(int argc, char** argv) { return RunWindowTests<BayesChartsTest>(argc, argv); }

#include "bayes_charts_test.moc"
