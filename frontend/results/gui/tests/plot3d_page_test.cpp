// The tab "3D Critical Loads" with the real libraries on a copy of the example site:
// the plot after a computation, the slider's angles, "Save graph" as SVG and bitmap,
// and the empty frame of a site without a computed function.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "femodel/korvelp_model.h"
#include "flib_testing/save_faults.h"
#include "loads/critical_load_page.h"
#include "loads/plot3d_page.h"
#include "testing/window_fixture.h"
#include "studio/main_window.h"
#include "widgets/radio_group.h"
#include "studio/studio_app.h"

namespace fs = std::filesystem;
using loads::Plot3DPage;
using studio::TForm1;

namespace {

// Pixels neither white nor grey: the surface's blues.
int bluePixels(const QImage& image) {
  // Both loops step by 2, so one pixel in four is looked at: a limit of 500 here stands for
  // roughly 2000 pixels of the image.
  int count = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      // White and grey have equal red and blue and never pass, for example 255 > 255 + 40 is
      // false. A pixel of red 100 needs a blue of at least 141.
      if (c.blue() > c.red() + 40) ++count;
    }
  return count;
}

}  // namespace

// Qt Test runs the private slots in the order declared, with init() before and cleanup() after
// each test. open() is not a slot, so it is not run as a test.
class Plot3DPageTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void theComputedFunctionIsDrawnAndTurnedByTheSlider();
  void saveGraphWritesSvgOrBitmapByTheExtension();
  void aFailedSaveKeepsTheOldGraphAndSaysWhy();
  void withoutAFunctionOnlyTheFrameIsDrawn();

 private:
  // Gives null when the window is not exposed or does not take its size; callers check this before
  // they use it.
  std::unique_ptr<TForm1> open(bool compute);
  fs::path dir_;
};

void Plot3DPageTest::init() {
  StartTest("results_plot3d");
  // Read after StartTest(), as the folder belongs to the copy that copy_ holds for this test.
  dir_ = copy_->dir;
}

// Qt Test calls this after a failed test as well, so the copy is let go either way.
void Plot3DPageTest::cleanup() {
  copy_.reset();
}

std::unique_ptr<TForm1> Plot3DPageTest::open(bool compute) {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  window->show();
  // QVERIFY returns without a value and cannot stand in a function that returns one; a null
  // pointer carries the failure to the caller instead.
  if (!QTest::qWaitForWindowExposed(window.get()) || !ResizedTo(*window, QSize(1100, 800))) return nullptr;
  if (compute) {
    PartOf<loads::CriticalLoadPage>(*window)->RadioGroupCL->SetItemIndex(0);
    PartOf<loads::CriticalLoadPage>(*window)->CritEdits[0]->setText("1");
    PartOf<loads::CriticalLoadPage>(*window)->ButtonRecompCL->click();
  }
  // Messages from opening and computing are dropped, so a test sees only those its own steps
  // cause.
  dialogs_.clear();
  return window;
}

void Plot3DPageTest::theComputedFunctionIsDrawnAndTurnedByTheSlider() {
  auto window = open(true);
  QVERIFY(window);
  Plot3DPage& plot = *PartOf<loads::Plot3DPage>(*window);
  QVERIFY(window->PageControl1->isTabVisible(window->PageControl1->indexOf(window->TabSheet3DCL)));
  window->PageControl1->setCurrentWidget(window->TabSheet3DCL);
  QCOMPARE(plot.TrackBar1->minimum(), -90);
  QCOMPARE(plot.TrackBar1->maximum(), 90);
  QCOMPARE(plot.TrackBar1->value(), -40);
  // QCOMPARE wants one type on both sides, and buddy() gives a QWidget pointer.
  QCOMPARE(plot.LabelViewAngle->buddy(), static_cast<QWidget*>(plot.TrackBar1));

  const results::Plot3DScene scene = plot.Scene(800, 600);
  QCOMPARE(scene.patches.size(), std::size_t(30 * 30));
  QCOMPARE(scene.axisLabels[0].text, std::string("NH3dep"));
  QCOMPARE(scene.axisLabels[2].text, std::string("Sdep"));
  QCOMPARE(scene.legend.text, PartOf<loads::CriticalLoadPage>(*window)->LoadFunctionTitle);
  // QString::number writes at most six significant digits, so the label is compared as rounded
  // text, not as the exact number.
  QCOMPARE(QString::fromStdString(scene.tickLabels[5].text), QString::number(window->Model->LimitS * 1e4));
  QTest::qWait(20);
  const QImage at40 = plot.PaintBox1->grab().toImage();
  QVERIFY(at40.save(ScreenshotFile("plot3d_minus40.png")));
  QVERIFY(window->grab().save(ScreenshotFile("plot3d_tab_minus40.png")));
  QVERIFY(bluePixels(at40) > 500);

  // One angle inside the range, then both ends. Each differs from the value before it (-40, 60,
  // -90, 90), so each setValue() is a real change; the second angle has to stay at 20 throughout.
  for (int angle : {60, -90, 90}) {
    plot.TrackBar1->setValue(angle);
    QCOMPARE(PartOf<loads::Plot3DPage>(*window)->View3DAngleA, static_cast<double>(angle));
    QCOMPARE(PartOf<loads::Plot3DPage>(*window)->View3DAngleB, 20.0);
    QTest::qWait(10);
    if (angle == 60) {
      const QImage at60 = plot.PaintBox1->grab().toImage();
      QVERIFY(at60.save(ScreenshotFile("plot3d_60.png")));
      QVERIFY(at60 != at40);
    }
  }

  // Choosing a nitrogen criterion alone keeps the plot of the grid held.
  PartOf<loads::CriticalLoadPage>(*window)->RadioGroupCL->SetItemIndex(7);
  PartOf<loads::CriticalLoadPage>(*window)->CritEdits[7]->setText("0.2");
  QCOMPARE(plot.Scene(800, 600).axisLabels[0].text, std::string("NH3dep"));
  // Computed, it labels the axes NOx, S and NH3.
  PartOf<loads::CriticalLoadPage>(*window)->ButtonRecompCLClick();
  // The conditional keeps messages[0] from being read on an empty list, since the text may be
  // evaluated even when the check holds.
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages[0].c_str());
  const results::Plot3DScene nitrogen = plot.Scene(800, 600);
  QVERIFY(!nitrogen.patches.empty());
  // The loop above left the slider at 90; the screenshot is taken at the starting angle again.
  plot.TrackBar1->setValue(-40);
  QTest::qWait(10);
  QVERIFY(plot.PaintBox1->grab().save(ScreenshotFile("plot3d_nitrogen.png")));
  QCOMPARE(nitrogen.axisLabels[0].text, std::string("NOxdep"));
  QCOMPARE(nitrogen.axisLabels[1].text, std::string("Sdep"));
  QCOMPARE(nitrogen.axisLabels[2].text, std::string("NH3dep"));
}

void Plot3DPageTest::saveGraphWritesSvgOrBitmapByTheExtension() {
  auto window = open(true);
  QVERIFY(window);
  Plot3DPage& plot = *PartOf<loads::Plot3DPage>(*window);
  // The third name differs from the first only in the case of its extension, which is enough to
  // have it refused.
  const std::string svg = (dir_ / "plot.svg").string(), bmp = (dir_ / "plot.bmp").string(),
                    other = (dir_ / "plot.SVG").string();
  // One name for each of the three clicks below, used in this order.
  dialogs_.saveNames = {svg, bmp, other};
  plot.Button3->click();
  plot.Button3->click();
  plot.Button3->click();
  // A single message for three saves: the first two went through silently and only the capital
  // extension was refused.
  QCOMPARE(dialogs_.messages, std::vector<std::string>{"Unknown file type (has to be .bmp or .svg !)"});
  QCOMPARE(dialogs_.saveStarts.front(), window->Site().BrowseDir);
  // Both files are read back by Qt's own readers, so a file that merely exists is not enough.
  QSvgRenderer renderer(QString::fromStdString(svg));
  QVERIFY(renderer.isValid());
  QImage bitmap(QString::fromStdString(bmp));
  QVERIFY(!bitmap.isNull());
  QVERIFY(bluePixels(bitmap) > 500);
  QVERIFY(!fs::exists(other));
  // Cancelled: nothing.
  dialogs_.clear();
  plot.Button3->click();
  QVERIFY(dialogs_.messages.empty());
}

// A save cut short (as on a full disk) or into a folder that allows no new file
// leaves the graph saved before as it was, and the message names the file and why.
void Plot3DPageTest::aFailedSaveKeepsTheOldGraphAndSaysWhy() {
  auto window = open(true);
  QVERIFY(window);
  Plot3DPage& plot = *PartOf<loads::Plot3DPage>(*window);
  fs::create_directories(dir_ / "ro");
  const std::string svg = (dir_ / "plot.svg").string(), bmp = (dir_ / "plot.bmp").string(),
                    locked = (dir_ / "ro" / "plot.svg").string();
  // The old files are written before the folder is locked and before the size limit holds, as both
  // would get in the way of later writing.
  for (const std::string& file : {svg, bmp, locked}) std::ofstream(file) << "old\n";
  flib_testing::makeReadOnlyFolder(dir_, "ro");
  dialogs_.saveNames = {svg, bmp, locked};
  {
    // Four bytes of old content fit into 100, a graph does not. The limit ends with the block, so
    // the third save can fail only because of its folder.
    flib_testing::FileSizeLimit limit(100);
    plot.Button3->click();
    plot.Button3->click();
  }
  {
    // Permission bits do not stop root, so this save runs under another user, for this one click.
    flib_testing::ActingAsNobody nobody;
    plot.Button3->click();
  }
  // Undone before the first check, because a failing QCOMPARE leaves the function at once and
  // would leave the folder locked.
  flib_testing::makeWritable(dir_ / "ro");
  // The extra parentheses are needed: the preprocessor would take the commas within the braces as
  // separators of macro arguments.
  QCOMPARE(dialogs_.messages, (std::vector<std::string>{"Cannot write file " + svg + " (File too large)",
                                                        "Cannot write file " + bmp + " (File too large)",
                                                        "Cannot write file " + locked +
                                                            " (its folder does not allow a new file)"}));
  for (const std::string& file : {svg, bmp, locked}) QCOMPARE(flib_testing::contentOf(file), std::string("old\n"));
}

void Plot3DPageTest::withoutAFunctionOnlyTheFrameIsDrawn() {
  auto window = open(false);
  QVERIFY(window);
  Plot3DPage& plot = *PartOf<loads::Plot3DPage>(*window);
  QVERIFY(plot.Scene(800, 600).patches.empty());
  // A function computed, then the site opened again: its function is gone.
  PartOf<loads::CriticalLoadPage>(*window)->RadioGroupCL->SetItemIndex(0);
  PartOf<loads::CriticalLoadPage>(*window)->CritEdits[0]->setText("1");
  PartOf<loads::CriticalLoadPage>(*window)->ButtonRecompCLClick();
  // Shows that there was a plot to lose; without this the empty scene after reopening would prove
  // nothing.
  QVERIFY(!plot.Scene(800, 600).patches.empty());
  window->OpenDataFileNamed((dir_ / "site" / "spruce_podzol.inp").string());
  const results::Plot3DScene scene = plot.Scene(800, 600);
  QVERIFY(scene.patches.empty());
  // The frame is drawn without the surface, so not one sampled pixel may count as blue.
  const QImage image = plot.Render(800, 600);
  QCOMPARE(bluePixels(image), 0);
  QVERIFY(image.save(ScreenshotFile("plot3d_empty.png")));
}

int main(int argc, char** argv) { return RunWindowTests<Plot3DPageTest>(argc, argv); }

#include "plot3d_page_test.moc"
