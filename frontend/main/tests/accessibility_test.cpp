// The main window as a screen reader and a keyboard user meet it: every visible
// edit, combo box and button of "Input data" and of the sheet's dialogs has a
// name, each field of the model options' dialogs is named by its label, hidden tabs
// are not announced, and the sheet's mouse commands have keys.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <filesystem>
#include <optional>

#include "testing/window_fixture.h"
#include "studio/edit_data_file.h"
#include "studio/help_window.h"
#include "studio/main_window.h"
#include "studio/model_option_dialogs.h"
#include "studio/param_sheet.h"
#include "studio/studio_app.h"
#include "widgets/radio_group.h"

namespace fs = std::filesystem;
using studio::ParamEdit;
using studio::ParamLabel;
using studio::TForm1;

namespace {

bool isControl(QAccessible::Role role) {
  return role == QAccessible::EditableText || role == QAccessible::ComboBox || role == QAccessible::PushButton ||
         role == QAccessible::Button || role == QAccessible::CheckBox || role == QAccessible::RadioButton ||
         role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree;
}

// The text of the first label that the interface is labelled by.
QString labelOf(QAccessibleInterface* iface) {
  for (const auto& [label, relation] : iface->relations(QAccessible::Label))
    if (label && !label->text(QAccessible::Name).trimmed().isEmpty()) return label->text(QAccessible::Name);
  return {};
}

// Walks the accessibility tree under `iface` and lists each control shown under
// `top` whose name is empty or says nothing ("..."), and each combo box
// without a label.
void collectUnnamed(QAccessibleInterface* iface, const QWidget* top, QStringList& unnamed, int depth = 0) {
  if (!iface || depth > 60) return;
  auto* widget = qobject_cast<QWidget*>(iface->object());
  if (widget && isControl(iface->role()) && widget->isVisibleTo(top) && !iface->state().invisible) {
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QString what = widget->objectName() + " (" + widget->metaObject()->className() + ")";
    if (name.isEmpty()) unnamed << what + " has no name";
    if (name == "...") unnamed << what + " does not say what it chooses";
    // A combo box's name is its value on this platform; its label reaches the
    // screen reader through the "labelled by" relation.
    if (qobject_cast<QComboBox*>(widget) && labelOf(iface).isEmpty()) unnamed << what + " has no label";
  }
  for (int i = 0; i < iface->childCount(); ++i) collectUnnamed(iface->child(i), top, unnamed, depth + 1);
}

// Each field of `dialog` whose name a screen reader gives is not the text of its
// row's label; `walked` counts the fields looked at.
QStringList fieldsNotNamedByLabel(QDialog* dialog, int& walked) {
  if (!dialog) return {"a dialog of the model options is not there"};
  QStringList wrong;
  for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
    ++walked;
    auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    auto* label = form ? qobject_cast<QLabel*>(form->labelForField(field)) : nullptr;
    const QString name = QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
    if (!label || name != label->text())
      wrong << dialog->objectName() + "." + field->objectName() + " is named \"" + name + "\" beside the label \"" +
                   (label ? label->text() : QString()) + "\"";
  }
  return wrong;
}

QStringList unnamedControls(QWidget* top) {
  QStringList unnamed;
  collectUnnamed(QAccessible::queryAccessibleInterface(top), top, unnamed);
  return unnamed;
}

// The tabs of a tab bar that the accessibility tree reports as shown.
int announcedTabs(QTabBar* bar) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar);
  int shown = 0;
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* tab = iface->child(i);
    if (tab && tab->role() == QAccessible::PageTab && !tab->state().invisible) ++shown;
  }
  return shown;
}

class QuietSeriesView : public shell::InputSeriesView {
 public:
  void ShowSeries(int, int, const float*, const std::string&, float, float) override {}
};

}  // namespace

class AccessibilityTest : public WindowTestFixture {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void everyControlOfInputDataHasAName();
  void hiddenTabsAreNotAnnounced();
  void theSitesPagesNameTheirControls();
  void theSheetsDialogsNameTheirControls();
  void theModelOptionDialogsNameEachFieldByItsLabel();
  void theSheetsMouseCommandsHaveKeys();

 private:
  std::unique_ptr<TForm1> openExample();
  ParamEdit* editOf(TForm1& window, const QString& name);

  fs::path dir_;
};

void AccessibilityTest::init() {
  StartTest("studio_a11y");
  dir_ = copy_->dir;
}

void AccessibilityTest::cleanup() {
  copy_.reset();
}

std::unique_ptr<TForm1> AccessibilityTest::openExample() {
  auto window = OpenSiteWindow(dialogs_, (dir_ / "site" / "spruce_podzol.inp"));
  window->show();
  window->PageControl1->setCurrentWidget(window->TabSheetValues);
  return window;
}

ParamEdit* AccessibilityTest::editOf(TForm1& window, const QString& name) {
  for (auto& pair : window.Sheet->Pairs)
    for (std::size_t k = 0; k < pair.Labels.size(); ++k)
      if (!pair.Labels[k]->isHidden() && pair.Labels[k]->text() == name) return pair.Edits[k];
  return nullptr;
}

void AccessibilityTest::everyControlOfInputDataHasAName() {
  auto window = openExample();
  const QStringList unnamed = unnamedControls(window->TabSheetValues);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
  QAccessibleInterface* cec = QAccessible::queryAccessibleInterface(editOf(*window, "CEC"));
  QCOMPARE(cec->text(QAccessible::Name), QString("CEC"));
}

void AccessibilityTest::theSitesPagesNameTheirControls() {
  // The pages of the site and its model options, and every other page shown: output
  // variables and settings, results, loads, calibration and vegetation; and the
  // model options again with the field a calcareous soil shows.
  auto window = openExample();
  QStringList unnamed;
  window->PageControl1->setTabVisible(window->PageControl1->indexOf(Named<QWidget>(*window, "TabSheetValues2")), true);
  for (int i = 0; i < window->PageControl1->count(); ++i) {
    if (!window->PageControl1->isTabVisible(i)) continue;
    QWidget* page = window->PageControl1->widget(i);
    window->PageControl1->setCurrentWidget(page);
    for (const QString& u : unnamedControls(page)) unnamed << page->objectName() + ": " + u;
  }
  QWidget* modelOptions = Named<QWidget>(*window, "TabSheetModel");
  window->PageControl1->setCurrentWidget(modelOptions);
  Named<studio::RadioGroup>(*window, "RadioGroupParentCa")->SetItemIndex(1);
  QVERIFY(Named<QLineEdit>(*window, "EditparentCa")->isVisible());
  for (const QString& u : unnamedControls(modelOptions)) unnamed << "calcareous soil: " + u;
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));

  // Named by the label beside them.
  struct Case {
    const char* control;
    const char* label;
  };
  const Case cases[] = {{"EditparentCa", "parentCa"},
                        {"ListBoxCalPars", "Available parameters"},
                        {"StringGridCalPars", "Parameters selected for calibration"}};
  for (const Case& c : cases)
    QCOMPARE(QAccessible::queryAccessibleInterface(Named<QWidget>(*window, c.control))->text(QAccessible::Name),
             QString(c.label));
}

void AccessibilityTest::hiddenTabsAreNotAnnounced() {
  auto window = openExample();
  QTabBar* bar = window->PageControl1->tabBar();
  int visible = 0;
  for (int i = 0; i < bar->count(); ++i) visible += bar->isTabVisible(i) ? 1 : 0;
  QVERIFY(visible < bar->count());  // the example hides some pages
  QCOMPARE(announcedTabs(bar), visible);
}

void AccessibilityTest::theSheetsDialogsNameTheirControls() {
  auto window = openExample();
  // The help of a parameter (a click on its name, F1 on its value).
  studio::THelpWindow help(std::string(KV_BIN_DIR) + "/help");
  help.show();
  QStringList unnamedInHelp = unnamedControls(&help);
  QVERIFY2(unnamedInHelp.isEmpty(), qPrintable(unnamedInHelp.join("; ")));
  QCOMPARE(QAccessible::queryAccessibleInterface(help.Browser)->text(QAccessible::Name), QString("Help text"));
  // The About box's picture says what it shows.
  studio::TFormAbout about([] { return std::pair<std::string, std::string>("5.6.3", "1.0"); });
  auto* logo = about.findChild<QLabel*>("Image1");
  QVERIFY(logo);
  QCOMPARE(QAccessible::queryAccessibleInterface(logo)->text(QAccessible::Name), QString("Korvel+ Studio logo"));
  // The data-file editor of a file reference.
  QStringList unnamed;
  QTimer::singleShot(0, window.get(), [&] {
    unnamed = unnamedControls(window->FormEditDataFile);
    window->FormEditDataFile->ButtonCancelClick();
  });
  window->EditParDoubleClick(editOf(*window, "SO2_dep"));
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("; ")));
}

void AccessibilityTest::theModelOptionDialogsNameEachFieldByItsLabel() {
  auto window = openExample();
  QStringList wrong;
  int walked = 0;
  // The organic acids' pK label says how many values the model needs: shown for each model.
  auto* organicAcids = Named<studio::TFormOrgAcids>(*window, "FormOrgAcids");
  auto* adsorption = Named<studio::TFormSAds>(*window, "FormSAds");
  QVERIFY(organicAcids && adsorption);
  for (int model = 1; model <= 4; ++model) {
    organicAcids->Model = model;
    organicAcids->show();
    wrong << fieldsNotNamedByLabel(organicAcids, walked);
    organicAcids->hide();
  }
  for (const char* substance : {"P", "S"}) {
    adsorption->SetSubstance(substance);
    wrong << fieldsNotNamedByLabel(adsorption, walked);
  }
  for (const char* name : {"FormExcMod", "FormAlApars", "FormAlox", "FormParentCa"})
    wrong << fieldsNotNamedByLabel(Named<QDialog>(*window, name), walked);
  wrong.removeDuplicates();
  QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join("; ")));
  // Organic acids 4 x 2, adsorption 2 x 2, exchange constants 3 and one field each for the other three.
  QCOMPARE(walked, 18);
}

void AccessibilityTest::theSheetsMouseCommandsHaveKeys() {
  auto window = openExample();
  window->SetInputSeriesView(std::make_unique<QuietSeriesView>());
  ParamEdit* so2 = editOf(*window, "SO2_dep");
  int help = 0, series = 0, editor = 0;
  connect(so2, &ParamEdit::helpRequested, this, [&] { ++help; });
  connect(so2, &ParamEdit::seriesRequested, this, [&] { ++series; });
  connect(so2, &ParamEdit::doubleClicked, this, [&] { ++editor; });
  QTimer::singleShot(0, window.get(), [&] { window->FormEditDataFile->ButtonCancelClick(); });
  so2->setFocus();
  QTest::keyClick(so2, Qt::Key_F1);
  QTest::keyClick(so2, Qt::Key_Menu);
  QTest::keyClick(so2, Qt::Key_F10, Qt::ShiftModifier);
  QTest::keyClick(so2, Qt::Key_Return, Qt::ControlModifier);
  QCOMPARE(help, 1);
  QCOMPARE(series, 2);
  QCOMPARE(editor, 1);
  // Typing still types.
  const QString before = so2->text();
  QTest::keyClick(so2, Qt::Key_End);
  QTest::keyClicks(so2, "x");
  QCOMPARE(so2->text(), before + "x");
}

int main(int argc, char** argv) { return RunWindowTests<AccessibilityTest>(argc, argv); }

#include "accessibility_test.moc"
#include "named_control.h"
