#pragma once
// What the whole-window tests share: settings of the run's own, a fresh copy of the
// example site, the window opened on it answering through scripted dialogs, and
// where screenshots go.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTest>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/main_window.h"
#include "studio/studio_app.h"
#include "testing/example_site.h"
#include "testing/isolated_settings.h"
#include "testing/screenshots.h"
#include "testing/window_size.h"
#include "testing/scripted_dialogs.h"

// The main window on the built libraries, answering through `dialogs`, with `site`
// opened as File, Open would; `size` (when given) is set before the site opens, and
// the test fails when the window does not have it once the site is open.
std::unique_ptr<studio::TForm1> OpenSiteWindow(ScriptedDialogs& dialogs, const std::filesystem::path& site,
                                               QSize size = {}, std::vector<std::string> arguments = {});

namespace calibgui {
class BayesCalibration;
}

// The Bayesian calibration's first prior as a user adds it: `parameter` taken from the
// list of calibratable ones, uniform over -1..1. False when the list does not offer it.
bool AddUniformPrior(calibgui::BayesCalibration& bayes, const QString& parameter);

// The state of a whole-window test class: its scripted dialogs and a fresh copy of
// the example site for each test function.
class WindowTestFixture : public QObject {
 protected:
  // For init(): settings as at a first start, no answers scripted, a new site copy.
  void StartTest(const std::string& tag) {
    ResetSettings();
    dialogs_ = ScriptedDialogs();
    copy_.emplace(tag);
  }

  ScriptedDialogs dialogs_;
  std::optional<ExampleSiteCopy> copy_;
};

// The one part of type Part the capabilities put on the window (a page, a command
// set); null when there is none.
template <class Part>
Part* PartOf(QObject& window) {
  return window.findChild<Part*>();
}

// A control of the window by its objectName, whichever side builds it; null when there is none.
template <class Control>
Control* Named(QObject& window, const char* name) {
  return window.findChild<Control*>(name);
}

// The main() of a window test program: its own settings before anything reads one,
// the application with the program's numeric locale, then the QTest slots of Test.
template <class Test>
int RunWindowTests(int argc, char** argv) {
  IsolateSettings();
  QApplication app(argc, argv);
  studio::UseCNumericLocale();
  Test test;
  return QTest::qExec(&test, argc, argv);
}
