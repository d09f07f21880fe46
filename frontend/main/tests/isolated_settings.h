#pragma once
// The tests clear and write the program's settings. ctest gives each test program
// its own XDG_CONFIG_HOME; a test program started by hand without one gets a
// temporary directory instead, so that it never touches the user's own settings.
#include <QTemporaryDir>
#include <QtGlobal>

inline void IsolateSettingsUnlessGiven() {
  if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) return;
  static QTemporaryDir settingsHome;
  qputenv("XDG_CONFIG_HOME", settingsHome.path().toLocal8Bit());
}
