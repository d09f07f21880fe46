// The window and every dialog of the program on a screen 768 pixels high: with its
// frame a window has 1024x740 there. Each fits, and at that size every control of
// every page can be reached (scrolled to where a page needs more room). The row of
// tabs, once it overflows, scrolls so that every tab can be reached.
#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "studio/main_window.h"
#include "testing/reachable_controls.h"
#include "testing/window_fixture.h"
#include "testing/window_size.h"
#include "widgets/radio_group.h"

using studio::TForm1;

namespace {

// What a window may take of a 1024x768 screen, its frame and title bar aside.
constexpr QSize kSmallScreen(1024, 740);

// The smallest size `window` can be given.
QSize minimumOf(QWidget& window) {
  if (QLayout* layout = window.layout()) layout->activate();
  return window.minimumSizeHint().expandedTo(window.minimumSize());
}

bool fits(QSize size) { return size.width() <= kSmallScreen.width() && size.height() <= kSmallScreen.height(); }

// What the user sees of a tab row: the bar less the scroll arrows at its ends.
QRect visiblePartOf(const QTabBar& bar) {
  QRect part = bar.rect();
  for (const QToolButton* arrow : bar.findChildren<QToolButton*>()) {
    if (!arrow->isVisible()) continue;
    const QRect box = arrow->geometry();
    if (box.center().x() > part.center().x())
      part.setRight(std::min(part.right(), box.left() - 1));
    else
      part.setLeft(std::max(part.left(), box.right() + 1));
  }
  return part;
}

QToolButton* arrowOf(const QTabBar& bar, Qt::ArrowType direction) {
  for (QToolButton* arrow : bar.findChildren<QToolButton*>())
    if (arrow->arrowType() == direction) return arrow;
  return nullptr;
}

bool canStep(const QToolButton* arrow) { return arrow && arrow->isVisible() && arrow->isEnabled(); }

// Where the tab row of `tabs` fails its user: an empty stretch before its first tab
// (or after its last one while tabs lie beyond the left end), the current tab out
// of sight, a tab that the arrows never bring wholly into sight.
QStringList tabRowFaults(QTabWidget& tabs) {
  const QTabBar& bar = *tabs.tabBar();
  std::vector<int> shown;
  for (int i = 0; i < tabs.count(); ++i)
    if (tabs.isTabVisible(i)) shown.push_back(i);
  if (shown.empty()) return {"no tab is shown"};
  const auto title = [&](int i) { return "\"" + tabs.tabText(i) + "\""; };
  const auto inSight = [&](int i) { return visiblePartOf(bar).contains(bar.tabRect(i)); };
  const auto place = [&] {
    return QString(" (first tab from x=%1, last to x=%2, in sight x=%3..%4)")
        .arg(bar.tabRect(shown.front()).left())
        .arg(bar.tabRect(shown.back()).right())
        .arg(visiblePartOf(bar).left())
        .arg(visiblePartOf(bar).right());
  };
  QStringList faults;
  if (bar.tabRect(shown.front()).left() > 0)
    faults << "an empty stretch lies before the first tab " + title(shown.front()) + place();
  if (bar.tabRect(shown.front()).left() < 0 && bar.tabRect(shown.back()).right() < visiblePartOf(bar).right())
    faults << "an empty stretch lies after the last tab " + title(shown.back()) + place();
  if (!inSight(tabs.currentIndex())) faults << "the current tab " + title(tabs.currentIndex()) + " is out of sight" + place();

  // The arrows: all the way to the left, then to the right one step at a time.
  QToolButton* left = arrowOf(bar, Qt::LeftArrow);
  QToolButton* right = arrowOf(bar, Qt::RightArrow);
  for (std::size_t step = 0; step <= shown.size() && canStep(left); ++step) {
    left->click();
    SettleEvents();
  }
  std::set<int> seen;
  for (std::size_t step = 0; step <= shown.size(); ++step) {
    for (int i : shown)
      if (inSight(i)) seen.insert(i);
    if (!canStep(right)) break;
    right->click();
    SettleEvents();
  }
  for (int i : shown)
    if (!seen.count(i)) faults << "the arrows never bring the tab " + title(i) + " wholly into sight" + place();
  return faults;
}

}  // namespace

class SmallScreenTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("small_screen"); }
  void theWindowFitsAndEveryControlOfEveryPageCanBeReached();
  void theTabRowReachesEveryTabOnceCriticalLoadsJoinIt();
  void everyDialogFits_data();
  void everyDialogFits();

 private:
  // The example open and run, so that every page shows its controls.
  std::unique_ptr<TForm1> openAndRun();
};

std::unique_ptr<TForm1> SmallScreenTest::openAndRun() {
  auto window = OpenSiteWindow(dialogs_, copy_->site);
  window->MIRunModelClick();
  if (!window->Shared.HasResults) return nullptr;
  dialogs_.clear();
  return window;
}

void SmallScreenTest::theWindowFitsAndEveryControlOfEveryPageCanBeReached() {
  auto window = openAndRun();
  QVERIFY(window);
  // The pages shown only in some modes count too: the window's minimum holds them all.
  for (int i = 0; i < window->PageControl1->count(); ++i) window->PageControl1->setTabVisible(i, true);
  const QSize minimum = minimumOf(*window);
  QVERIFY2(fits(minimum), qPrintable("the window's minimum is " + SizeText(minimum)));

  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, kSmallScreen);
  std::set<QString> faults;
  WalkPagesForControlsOutOfReach(*window, window->PageControl1, "", faults);
  QVERIFY2(faults.empty(), qPrintable(JoinedFaults(faults)));
  // Screenshots of the pages a small screen is hardest on, each with its first inner page in front.
  for (QTabWidget* inner : window->PageControl1->findChildren<QTabWidget*>()) inner->setCurrentIndex(0);
  for (QWidget* page : {window->TabSheetValues, window->TabSheetKorvelout, window->TabSheetCL, window->TabSheetQuirra,
                        window->TabSheetVEG}) {
    window->PageControl1->setCurrentWidget(page);
    SettleEvents();
    QVERIFY(window->grab().save(
        ScreenshotFile(qPrintable(QString("small_screen_%1_%2.png").arg(page->objectName(), SizeText(kSmallScreen))))));
  }
}

void SmallScreenTest::theTabRowReachesEveryTabOnceCriticalLoadsJoinIt() {
  auto window = openAndRun();
  QVERIFY(window);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, kSmallScreen);
  // Critical loads computed with the window shown: "3D Critical Loads" joins the row.
  QTabWidget& tabs = *window->PageControl1;
  const int plot3D = tabs.indexOf(window->TabSheet3DCL);
  QVERIFY(!tabs.isTabVisible(plot3D));
  Named<studio::RadioGroup>(*window, "RadioGroupCL")->SetItemIndex(0);
  Named<QLineEdit>(*window, "EditBcAl")->setText("1");
  Named<QAbstractButton>(*window, "ButtonRecompCL")->click();
  QVERIFY2(dialogs_.messages.empty(), dialogs_.messages.empty() ? "" : dialogs_.messages.front().c_str());
  QVERIFY(tabs.isTabVisible(plot3D));
  SettleEvents();

  const int narrowest = minimumOf(*window).width();
  for (const QSize size : {kSmallScreen, QSize(narrowest, kSmallScreen.height())}) {
    VERIFY_WINDOW_SIZE(*window, size);
    SettleEvents();
    QVERIFY(window->grab().save(ScreenshotFile(qPrintable("small_screen_tab_row_" + SizeText(size) + ".png"))));
    const QStringList faults = tabRowFaults(tabs);
    QVERIFY2(faults.isEmpty(), qPrintable("at " + SizeText(size) + ":\n" + faults.join("\n")));
    // Each tab brought to the front shows in the row.
    for (int i = 0; i < tabs.count(); ++i) {
      if (!tabs.isTabVisible(i)) continue;
      tabs.setCurrentIndex(i);
      SettleEvents();
      const QStringList shown = tabRowFaults(tabs);
      QVERIFY2(shown.isEmpty(), qPrintable("at " + SizeText(size) + " with \"" + tabs.tabText(i) + "\" in front:\n" +
                                           shown.join("\n")));
    }
  }
}

void SmallScreenTest::everyDialogFits_data() {
  QTest::addColumn<QString>("name");
  for (const char* name :
       {"FormOptions", "FormGraphSettings", "FormReorderPars", "FormSelSpecies", "FormAddSpecies", "FormVegOptions",
        "FormIsoLines", "FormIsoOptions", "FormTS", "FormEditDataFile", "FormOrgAcids", "FormExcMod", "FormSAds",
        "FormAlApars", "FormAlox", "FormParentCa", "FormOpenObs", "FormNewObs", "FormEditObs", "FormNewDataFile",
        "FormAbout", "HelpWindow", "FormCaliWarn", "FormRecompKexc"})
    QTest::newRow(name) << QString(name);
}

void SmallScreenTest::everyDialogFits() {
  QFETCH(QString, name);
  auto window = openAndRun();
  QVERIFY(window);
  auto* dialog = window->findChild<QWidget*>(name);
  QVERIFY2(dialog && dialog->isWindow(), qPrintable(name));
  const QSize minimum = minimumOf(*dialog);
  QVERIFY2(fits(minimum), qPrintable("its minimum is " + SizeText(minimum)));
  // As it opens: the size it was given, else the size it asks for.
  const QSize opened = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint().expandedTo(minimum);
  QVERIFY2(fits(opened), qPrintable("it opens at " + SizeText(opened)));
  // At its smallest (shown, with its contents polished) every control shows whole.
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QSize shownMinimum = minimumOf(*dialog);
  QVERIFY2(fits(shownMinimum), qPrintable("shown, its minimum is " + SizeText(shownMinimum)));
  VERIFY_WINDOW_SIZE(*dialog, shownMinimum);
  std::set<QString> faults;
  CollectControlsOutOfReach(*dialog, name, faults);
  QVERIFY2(faults.empty(), qPrintable(JoinedFaults(faults)));
  QVERIFY(dialog->grab().save(ScreenshotFile(qPrintable(QString("small_screen_dialog_%1.png").arg(name)))));
  dialog->hide();
}

int main(int argc, char** argv) { return RunWindowTests<SmallScreenTest>(argc, argv); }

#include "small_screen_test.moc"
