#pragma once
// What a side's tests on its bare host share: settings of the run's own and the
// program's numeric locale, without the window.
#include <QApplication>
#include <QTest>

#include "testing/isolated_settings.h"
#include "testing/scripted_dialogs.h"

// The main() of a bare-host test program: its own settings before anything reads
// one, the application with the program's numeric locale, then the QTest slots of Test.
template <class Test>
int RunSideTests(int argc, char** argv) {
  IsolateSettings();
  QApplication app(argc, argv);
  UseProgramNumericLocale();
  Test test;
  return QTest::qExec(&test, argc, argv);
}
