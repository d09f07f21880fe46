/*
 * Points the settings and cache variables at a temporary folder that lasts as long as the process,
 * and keeps the values found before. IsolateSettings must come before ResetSettings, which clears
 * whichever store is then in force, the user's own included.
 */
#include "testing/isolated_settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtGlobal>
#include <clocale>

SettingsFoldersGiven& GivenSettingsFolders() {
  static SettingsFoldersGiven given;
  return given;
}

QString OwnSettingsRoot() {
  static QTemporaryDir root(QDir::tempPath() + "/korvelpstudio-test-XXXXXX");
  if (!root.isValid()) qFatal("cannot make a settings folder for the test: %s", qPrintable(root.errorString()));
  return root.path();
}

void IsolateSettings() {
  // The initialiser of a static runs once, so a second call cannot record the temporary folders as
  // the given ones.
  static const bool done = [] {
    GivenSettingsFolders() = {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_CACHE_HOME")};
    const QString config = OwnSettingsRoot() + "/config";
    const QString cache = OwnSettingsRoot() + "/cache";
    if (!QDir().mkpath(config) || !QDir().mkpath(cache)) qFatal("cannot make the test's settings folders");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    return true;
  }();
  (void)done;
}

void ResetSettings() { QSettings("Ombrafen", "KorvelpStudio").clear(); }

ScopedCacheHome::ScopedCacheHome(const QByteArray& folder) : before_(qgetenv("XDG_CACHE_HOME")) {
  qputenv("XDG_CACHE_HOME", folder);
}

ScopedCacheHome::~ScopedCacheHome() { qputenv("XDG_CACHE_HOME", before_); }

void UseProgramNumericLocale() {
  // The C library and Qt hold separate locales; with both set, 0.5 has a decimal point in either.
  std::setlocale(LC_NUMERIC, "C");
  QLocale::setDefault(QLocale::c());
}
