#pragma once
// The tests clear and write the program's settings and may write scratch files to
// the per-user cache. Every test program that does calls IsolateSettings() first
// thing in main, before anything reads a setting: it then works in a settings and a
// cache folder of its own, made anew for each run, whatever the environment says.
// So a test program started by hand in a desktop session never touches that
// person's settings or cache, and two runs at once never share a folder.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// What the environment named before IsolateSettings() replaced it (empty when unset).
struct SettingsFoldersGiven {
  QByteArray ConfigHome;
  QByteArray CacheHome;
};

inline SettingsFoldersGiven& GivenSettingsFolders() {
  static SettingsFoldersGiven given;
  return given;
}

// The folder that holds this run's settings ("config") and cache ("cache") folders.
inline QString OwnSettingsRoot() {
  static QTemporaryDir root(QDir::tempPath() + "/korvelpstudio-test-XXXXXX");
  if (!root.isValid()) qFatal("cannot make a settings folder for the test: %s", qPrintable(root.errorString()));
  return root.path();
}

inline void IsolateSettings() {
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

// Points the cache at another folder for one test and back at the run's own after it,
// also when the test stops early.
class ScopedCacheHome {
 public:
  explicit ScopedCacheHome(const QByteArray& folder) : before_(qgetenv("XDG_CACHE_HOME")) {
    qputenv("XDG_CACHE_HOME", folder);
  }
  ~ScopedCacheHome() { qputenv("XDG_CACHE_HOME", before_); }
  ScopedCacheHome(const ScopedCacheHome&) = delete;
  ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;

 private:
  QByteArray before_;
};
