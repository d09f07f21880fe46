// The window on a desktop: an X display that openbox manages, which frames the window
// (title bar and borders) and on a laptop's screen keeps a panel's band free at the
// top. The window opens whole inside the screen's work area, frame and all, where
// the screen leaves room for it at its preferred 1280x800 as before; it stays inside
// when maximized and restored; and every control of every page, the status bars
// among them, can be brought inside the work area.
//
// Runs through tools/run-with-window-manager.sh (see frontend/main/CMakeLists.txt):
// KV_TEST_SCREEN names the screen in pixels ("1366x768"), KV_TEST_TOP_BAND the
// height of the band kept free at its top; QT_SCALE_FACTOR may scale the window.
#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <set>

#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "testing/reachable_controls.h"
#include "testing/window_fixture.h"
#include "widgets/radio_group.h"

using studio::TForm1;

namespace {

// The size the window asks for where the screen has room for it.
constexpr QSize kPreferredSize(1280, 800);
constexpr int kWaitMs = 10000;  // for the window manager to act; never reached when it does

QString placeText(QRect box) { return QString("%1 at %2,%3").arg(SizeText(box.size())).arg(box.x()).arg(box.y()); }

// The screen this run was started with, as tools/run-with-window-manager.sh made it.
struct TestScreen {
  QSize pixels;
  int topBand = 0;
  QString name;  // for the screenshots' names
};

TestScreen testScreen() {
  TestScreen screen;
  const QStringList size = qEnvironmentVariable("KV_TEST_SCREEN").split('x');
  if (size.size() == 2) screen.pixels = QSize(size[0].toInt(), size[1].toInt());
  screen.topBand = qEnvironmentVariableIntValue("KV_TEST_TOP_BAND");
  screen.name = SizeText(screen.pixels);
  if (screen.topBand > 0) screen.name += QString("_band%1").arg(screen.topBand);
  const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR");
  if (!scale.isEmpty() && scale != "1") screen.name += "_scale" + scale;
  return screen;
}

QScreen& screenOf(const QWidget& window) {
  QScreen* screen = window.screen();
  return screen ? *screen : *QGuiApplication::primaryScreen();
}

// The window with the frame the window manager gives it now. (QWidget::frameGeometry
// may keep the frame of an earlier state, e.g. the borders a maximized window lost.)
QRect frameOf(const QWidget& window) {
  return window.windowHandle() ? window.windowHandle()->frameGeometry() : window.frameGeometry();
}

// Empty when the window, frame and all, lies inside its screen's work area; else
// where it lies.
QString outsideWorkArea(const QWidget& window) {
  const QScreen& screen = screenOf(window);
  const QRect area = screen.availableGeometry();
  const QRect frame = frameOf(window);
  if (area.contains(frame)) return {};
  return QString("frame %1 on a %2 screen, whose work area is %3")
      .arg(placeText(frame), SizeText(screen.geometry().size()), placeText(area));
}

// Whether the window manager has framed the window: its frame is larger than the window.
bool framed(const QWidget& window) { return frameOf(window).size() != window.size(); }

// Whether the window manager has laid the window out maximized: its frame fills the
// work area (to a pixel lost in scaling).
bool maximizedByTheWindowManager(const QWidget& window) {
  const QRect area = screenOf(window).availableGeometry();
  const QRect frame = frameOf(window);
  const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
  return window.isMaximized() && framed(window) && near(frame.left(), area.left()) &&
         near(frame.top(), area.top()) && near(frame.right(), area.right()) && near(frame.bottom(), area.bottom());
}

// Whether the window manager has brought the window back from maximized: no longer
// of the maximized size, and framed.
bool restoredFrom(const QWidget& window, QSize maximized) {
  return !window.isMaximized() && window.size() != maximized && framed(window);
}

void saveScreen(const QWidget& window, const QString& name) {
  const QPixmap shot = screenOf(window).grabWindow(0);  // the whole screen, the frame with it
  QVERIFY(shot.save(ScreenshotFile(qPrintable(name))));
}

}  // namespace

class WindowManagerTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init() { StartTest("window_manager"); }
  void theWindowOpensStaysAndRestoresInsideTheWorkArea();

 private:
  TestScreen screen_ = testScreen();
};

void WindowManagerTest::initTestCase() {
  QVERIFY2(QGuiApplication::platformName() == "xcb",
           "this test runs on an X display that a window manager manages: tools/run-with-window-manager.sh starts "
           "one with the test");
  QVERIFY2(screen_.pixels.isValid(), "KV_TEST_SCREEN names no screen size (e.g. 1366x768)");
  // The display is the screen the test was asked for, its band kept free by the window manager.
  const QScreen& screen = *QGuiApplication::primaryScreen();
  const qreal ratio = screen.devicePixelRatio();
  const QSize pixels(qRound(screen.geometry().width() * ratio), qRound(screen.geometry().height() * ratio));
  QCOMPARE(SizeText(pixels), SizeText(screen_.pixels));
  QCOMPARE(qRound(screen.availableGeometry().top() * ratio), screen_.topBand);
}

void WindowManagerTest::theWindowOpensStaysAndRestoresInsideTheWorkArea() {
  // As the program starts: the window shown, then the site opened in it.
  studio::StartOptions options;
  options.ProgramDir = KV_BIN_DIR;
  options.Dialogs = &dialogs_;
  std::unique_ptr<TForm1> window = studio::CreateStudioWindow(options);
  window->show();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTRY_VERIFY2_WITH_TIMEOUT(framed(*window), "no window manager framed the window", kWaitMs);
  // The window settles where the window manager and the window place it.
  QTRY_VERIFY2_WITH_TIMEOUT(outsideWorkArea(*window).isEmpty(), qPrintable("opened: " + outsideWorkArea(*window)),
                            kWaitMs);
  const QSize room = screenOf(*window).availableGeometry().size().shrunkBy(window->windowHandle()->frameMargins());
  if (room.width() >= kPreferredSize.width() && room.height() >= kPreferredSize.height())
    QCOMPARE(SizeText(window->size()), SizeText(kPreferredSize));  // where it fits, as it always opened
  saveScreen(*window, "window_manager_" + screen_.name + "_opened.png");

  // The example site opened and run, its critical loads computed: every page shows.
  dialogs_.openNames.push_back(copy_->site.string());
  window->OpenDataFileClick();
  window->MIRunModelClick();
  QVERIFY(window->Shared.HasResults);
  Named<studio::RadioGroup>(*window, "RadioGroupCL")->SetItemIndex(0);
  Named<QLineEdit>(*window, "EditBcAl")->setText("1");
  Named<QAbstractButton>(*window, "ButtonRecompCL")->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  SettleEvents();
  const QString afterRun = outsideWorkArea(*window);
  QVERIFY2(afterRun.isEmpty(), qPrintable("with the site open: " + afterRun));
  std::set<QString> faults;
  WalkPagesForControlsOutOfReach(*window, window->PageControl1, screen_.name, faults,
                                 screenOf(*window).availableGeometry());
  QVERIFY2(faults.empty(), qPrintable(JoinedFaults(faults)));
  for (QWidget* page : {window->TabSheetValues, window->TabSheetCL, window->TabSheet3DCL, window->TabSheetVEG}) {
    window->PageControl1->setCurrentWidget(page);
    SettleEvents();
    saveScreen(*window, "window_manager_" + screen_.name + "_" + page->objectName() + ".png");
  }

  // Maximized, and back: the window comes back as it was, inside the work area.
  const QSize normal = window->size();
  window->showMaximized();
  // A window that fills the work area already is maximized once its size changes
  // (openbox takes the borders off a maximized window).
  QTRY_VERIFY_WITH_TIMEOUT(maximizedByTheWindowManager(*window) && window->size() != normal, kWaitMs);
  QVERIFY2(outsideWorkArea(*window).isEmpty(), qPrintable("maximized: " + outsideWorkArea(*window)));
  const QSize maximized = window->size();
  window->showNormal();
  QTRY_VERIFY_WITH_TIMEOUT(restoredFrom(*window, maximized), kWaitMs);
  QTRY_VERIFY2_WITH_TIMEOUT(outsideWorkArea(*window).isEmpty(), qPrintable("restored: " + outsideWorkArea(*window)),
                            kWaitMs);
  QCOMPARE(SizeText(window->size()), SizeText(normal));
  saveScreen(*window, "window_manager_" + screen_.name + "_restored.png");

  dialogs_.saveAnswers.push_back(studio::SaveAnswer::Discard);
  window->close();
}

int main(int argc, char** argv) { return RunWindowTests<WindowManagerTest>(argc, argv); }

#include "window_manager_test.moc"
