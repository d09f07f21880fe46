#pragma once
// The tests clear and write the program's settings and may write scratch files to
// the per-user cache. Every test program that does calls IsolateSettings() first
// thing in main, before anything reads a setting: it then works in a settings and a
// cache folder of its own, made anew for each run, whatever the environment says.
// So a test program started by hand in a desktop session never touches that
// person's settings or cache, and two runs at once never share a folder.
#include <QByteArray>
#include <QString>

// What the environment named before IsolateSettings() replaced it (empty when unset).
struct SettingsFoldersGiven {
  QByteArray ConfigHome;
  QByteArray CacheHome;
};

SettingsFoldersGiven& GivenSettingsFolders();

// The folder that holds this run's settings ("config") and cache ("cache") folders.
QString OwnSettingsRoot();

void IsolateSettings();

// Numbers read and written as the program does ("C"), set as the program sets it at start.
void UseProgramNumericLocale();

// Forgets every setting the program stored, so that each test starts as a first run.
void ResetSettings();

// Points the cache at another folder for one test and back at the run's own after it,
// also when the test stops early.
class ScopedCacheHome {
 public:
  explicit ScopedCacheHome(const QByteArray& folder);
  ~ScopedCacheHome();
  ScopedCacheHome(const ScopedCacheHome&) = delete;
  ScopedCacheHome& operator=(const ScopedCacheHome&) = delete;

 private:
  QByteArray before_;
};
