// The window and every dialog of the program on a screen 768 pixels high: with its
// frame a window has 1024x740 there. Each fits, and at that size every control of
// every page can be reached (scrolled to where a page needs more room).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <set>
#include <string>
#include <vector>

#include "studio/main_window.h"
#include "testing/window_fixture.h"
#include "testing/window_size.h"
#include "widgets/status_bar.h"

using studio::TForm1;

namespace {

// What a window may take of a 1024x768 screen, its frame and title bar aside.
constexpr QSize kSmallScreen(1024, 740);

QString sizeText(QSize size) { return QString("%1x%2").arg(size.width()).arg(size.height()); }

// The smallest size `window` can be given.
QSize minimumOf(QWidget& window) {
  if (QLayout* layout = window.layout()) layout->activate();
  return window.minimumSizeHint().expandedTo(window.minimumSize());
}

bool fits(QSize size) { return size.width() <= kSmallScreen.width() && size.height() <= kSmallScreen.height(); }

void settle() {
  QApplication::processEvents();
  QTest::qWait(20);
  QApplication::processEvents();
}

// A part of a larger control (the edit of a combo box, the arrows of a tab bar) or
// an item inside a list, which scrolls its own items.
bool partOfAnother(const QWidget* control, const QWidget& window) {
  for (const QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
    if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up) ||
        qobject_cast<const QTabBar*>(up) || qobject_cast<const QAbstractItemView*>(up) ||
        qobject_cast<const QTextEdit*>(up) || qobject_cast<const QScrollBar*>(up))
      return true;
  return qobject_cast<const QScrollBar*>(control) != nullptr;
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const studio::StatusBar*>(w) || qobject_cast<const QChartView*>(w);
}

QString nameOf(const QWidget* control) {
  QString name = control->objectName();
  if (name.isEmpty()) name = control->accessibleName();
  if (name.isEmpty())
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) name = "\"" + button->text() + "\"";
  return QString("%1 %2").arg(control->metaObject()->className(), name);
}

// Empty when the user can see `control` whole within `window`, once every scroll
// area it lies in has scrolled to it; else where it is cut.
QString unreachable(QWidget& window, QWidget* control) {
  std::vector<QScrollArea*> areas;
  for (QWidget* up = control->parentWidget(); up && up != &window; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) areas.push_back(area);
  for (QScrollArea* area : areas) area->ensureWidgetVisible(control, 0, 0);
  if (!areas.empty()) settle();
  for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
    const QRect box(control->mapTo(up, QPoint(0, 0)), control->size());
    if (!up->rect().contains(box))
      return QString("%1 at %2,%3 %4 is cut by %5 %6")
          .arg(nameOf(control))
          .arg(box.x())
          .arg(box.y())
          .arg(sizeText(box.size()), nameOf(up), sizeText(up->size()));
    if (up == &window) break;
  }
  return {};
}

// The controls of `window` shown now that cannot be reached, each once in `faults`.
void collectUnreachable(QWidget& window, const QString& where, std::set<QString>& faults) {
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisible() || control->window() != &window || !isControl(control) || partOfAnother(control, window))
      continue;
    const QString fault = unreachable(window, control);
    if (!fault.isEmpty()) faults.insert(where + ": " + fault);
  }
}

// Every page of `tabs` in front in turn (pages within pages too), with the
// unreachable controls of each; the tab of each page must lie within the tab bar.
void walkPages(QWidget& window, QTabWidget* tabs, const QString& where, std::set<QString>& faults) {
  for (int i = 0; i < tabs->count(); ++i) {
    if (!tabs->isTabVisible(i)) continue;
    tabs->setCurrentIndex(i);
    settle();
    const QString page = where + "/" + tabs->tabText(i);
    if (!tabs->tabBar()->rect().contains(tabs->tabBar()->tabRect(i)))
      faults.insert(page + ": its tab lies outside the tab bar");
    collectUnreachable(window, page, faults);
    for (QTabWidget* inner : tabs->widget(i)->findChildren<QTabWidget*>())
      if (inner->isVisible()) walkPages(window, inner, page, faults);
  }
}

QString joined(const std::set<QString>& faults) {
  QString text;
  for (const QString& fault : faults) text += "\n" + fault;
  return text;
}

}  // namespace

class SmallScreenTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init() { StartTest("small_screen"); }
  void theWindowFitsAndEveryControlOfEveryPageCanBeReached();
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
  QVERIFY2(fits(minimum), qPrintable("the window's minimum is " + sizeText(minimum)));

  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  VERIFY_WINDOW_SIZE(*window, kSmallScreen);
  std::set<QString> faults;
  walkPages(*window, window->PageControl1, "", faults);
  QVERIFY2(faults.empty(), qPrintable(joined(faults)));
  // Screenshots of the pages a small screen is hardest on, each with its first inner page in front.
  for (QTabWidget* inner : window->PageControl1->findChildren<QTabWidget*>()) inner->setCurrentIndex(0);
  for (QWidget* page : {window->TabSheetValues, window->TabSheetKorvelout, window->TabSheetCL, window->TabSheetQuirra,
                        window->TabSheetVEG}) {
    window->PageControl1->setCurrentWidget(page);
    settle();
    QVERIFY(window->grab().save(
        ScreenshotFile(qPrintable(QString("small_screen_%1_%2.png").arg(page->objectName(), sizeText(kSmallScreen))))));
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
  QVERIFY2(fits(minimum), qPrintable("its minimum is " + sizeText(minimum)));
  // As it opens: the size it was given, else the size it asks for.
  const QSize opened = dialog->testAttribute(Qt::WA_Resized) ? dialog->size() : dialog->sizeHint().expandedTo(minimum);
  QVERIFY2(fits(opened), qPrintable("it opens at " + sizeText(opened)));
  // At its smallest (shown, with its contents polished) every control shows whole.
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  const QSize shownMinimum = minimumOf(*dialog);
  QVERIFY2(fits(shownMinimum), qPrintable("shown, its minimum is " + sizeText(shownMinimum)));
  VERIFY_WINDOW_SIZE(*dialog, shownMinimum);
  std::set<QString> faults;
  collectUnreachable(*dialog, name, faults);
  QVERIFY2(faults.empty(), qPrintable(joined(faults)));
  QVERIFY(dialog->grab().save(ScreenshotFile(qPrintable(QString("small_screen_dialog_%1.png").arg(name)))));
  dialog->hide();
}

int main(int argc, char** argv) { return RunWindowTests<SmallScreenTest>(argc, argv); }

#include "small_screen_test.moc"
