// The charts of the vegetation tab and of the isoline window read whole at the window
// sizes a user has, with the fonts of the platform the test runs on (ctest runs it
// offscreen and on a real X server): no axis text shortened, none leaving its chart,
// none over another. The example site, a soil-model run and a vegetation run.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <functional>
#include <optional>

#include "testing/chart_texts.h"
#include "testing/window_fixture.h"
#include "femodel/korvelp_model.h"
#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "widgets/radio_group.h"
#include "vegui/iso_lines_window.h"
#include "vegui/vegetation_controller.h"

using studio::TForm1;
using veg::VegetationController;
using veg::VegetationPage;

namespace {

// The page's own controls, each where the layout put it: none may lie over another
// (a layout given less room than its controls need lets them overlap).
std::vector<std::string> OverlappingControls(QWidget& page) {
  std::vector<std::string> faults;
  std::vector<QWidget*> shown;
  for (QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible() && !child->isWindow()) shown.push_back(child);
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->geometry().intersects(shown[j]->geometry()))
        faults.push_back(shown[i]->objectName().toStdString() + " lies over " + shown[j]->objectName().toStdString());
  return faults;
}

// The isoline window is modal: the test looks at it while it is shown.
class ShowingDialogs : public ScriptedDialogs {
 public:
  int ExecDialog(QDialog& dialog) override {
    if (!whileShown) return QDialog::Rejected;
    dialog.show();
    whileShown(dialog);
    dialog.hide();
    return QDialog::Accepted;
  }
  std::function<void(QDialog&)> whileShown;
};

}  // namespace

class VegetationChartsTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void coverDiversityAndIsolineChartsReadWholeAtEverySize();

 private:
  ShowingDialogs dialogs_;
  std::optional<ExampleSiteCopy> copy_;
};

void VegetationChartsTest::init() {
  ResetSettings();
  dialogs_ = ShowingDialogs();
  copy_.emplace("veg_chart_texts");
}

void VegetationChartsTest::cleanup() { copy_.reset(); }

void VegetationChartsTest::coverDiversityAndIsolineChartsReadWholeAtEverySize() {
  auto window = OpenSiteWindow(dialogs_, copy_->site, kWindowSizes[0]);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  window->MIRunModel->trigger();
  QVERIFY(window->Shared.HasResults);
  window->PageControl1->setCurrentWidget(window->TabSheetVEG);
  VegetationController& tab = studio::VegetationOf(*window);
  VegetationPage& vegPage = tab.Page();
  QTest::mouseClick(vegPage.ButtonRunVeg, Qt::LeftButton);
  QVERIFY(tab.VegRun());

  for (const QSize size : kWindowSizes) {
    VERIFY_WINDOW_SIZE(*window, size);
    for (QWidget* page : {vegPage.TabSheetSpeciesCover, vegPage.TabSheetDiversity}) {
      vegPage.PageControl4->setCurrentWidget(page);
      QTest::qWait(30);
      QChartView* view = page == vegPage.TabSheetSpeciesCover ? vegPage.ChartVEG : vegPage.ChartDiversity;
      // The picture first, so that a fault can be looked at.
      QVERIFY(window->grab().save(
          ScreenshotFile(qPrintable(QString("vegetation_%1_%2.png").arg(view->objectName(), ScreenshotSizeName(size))))));
      const std::vector<std::string> faults =
          ChartTextFaults(view->chart(), QString("%1 at %2").arg(view->objectName(), ScreenshotSizeName(size)));
      QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
      const std::vector<std::string> overlaps = OverlappingControls(*page);
      QVERIFY2(overlaps.empty(), (ScreenshotSizeName(size).toStdString() + ": " + JoinFaults(overlaps)).c_str());
    }
  }

  // "Print Graph", "Save Graph" and "Clear Graph" act on the chart of the vegetation page in front.
  for (QWidget* page : {vegPage.TabSheetSpeciesCover, vegPage.TabSheetDiversity}) {
    vegPage.PageControl4->setCurrentWidget(page);
    QCOMPARE(window->GetActiveChart(true),
             (page == vegPage.TabSheetSpeciesCover ? vegPage.ChartVEG : vegPage.ChartDiversity)->chart());
  }
  QVERIFY(dialogs_.messages.empty());

  // The isoline window of one species, at each size, in both planes.
  bool looked = false;
  dialogs_.whileShown = [&](QDialog& dialog) {
    auto& form = static_cast<veg::TFormIsoLines&>(dialog);
    form.ComboBox1->setCurrentIndex(1);
    for (int plane = 0; plane < 2; ++plane) {
      form.RadioGroupIsoType->SetItemIndex(plane);
      for (const QSize size : kWindowSizes) {
        VERIFY_WINDOW_SIZE(form, size);
        const std::vector<std::string> faults =
            ChartTextFaults(form.IsoChart(), QString("isolines, plane %1, at %2").arg(plane).arg(ScreenshotSizeName(size)));
        QVERIFY2(faults.empty(), JoinFaults(faults).c_str());
        QVERIFY(form.grab().save(ScreenshotFile(qPrintable(QString("isolines_%1_%2.png").arg(plane).arg(ScreenshotSizeName(size))))));
      }
    }
    looked = true;
  };
  QTest::mouseClick(vegPage.SpeedButtonIsoLines, Qt::LeftButton);
  QVERIFY(looked);
}

int main(int argc, char** argv) { return RunWindowTests<VegetationChartsTest>(argc, argv); }

#include "vegetation_charts_test.moc"
