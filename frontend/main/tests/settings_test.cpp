// The settings key: paths, options with their fallbacks, the typed option table,
// the display settings and the stored base-saturation accuracy.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "flib_testing/save_faults.h"

#include "testing/isolated_settings.h"
#include "femodel/out_param.h"
#include "widgets/settings.h"

using namespace studio;

namespace {
// The version is the first part of every key these tests use. Most keys written directly into the
// store spell it out as "5.6.3/...", so this constant and those literals have to change together,
// or the functions under test would look under another group than the one the test filled.
const std::string kVersion = "5.6.3";
// Each call builds a new QSettings. Objects for the same organization and application share their
// data within a process, so a value set through one temporary is seen by the next. QSettings
// cannot be copied; returning it this way relies on the result being constructed in place.
QSettings store() { return QSettings("Ombrafen", "KorvelpStudio"); }
}  // namespace

// Qt Test runs each private slot as a test of its own, with init() before it. The tests therefore
// share nothing but the store, and each one writes the keys it needs.
class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // Empties the whole store before each test, so a key left by one test cannot reach the next,
  // whatever the order or selection in which they run.
  void init() { store().clear(); }
  void settingsAndCacheLiveInFoldersOfTheRunsOwn();
  void versionNumberComesFromTheVersionText();
  void bsatAccuracyIsCutToFourDecimalsWithoutDrift();
  void freshUserReadsEmptyPathsAndNoOptions();
  void dataInstallDirGetsATrailingSlash();
  void optionsRoundTripAndMalformedValuesFallBackOneByOne();
  void typedOptionTable();
  void displaySettingsRoundTripAndStopAtAMissingAxisValue();
  void defaultSelectionFollowsTheNameListNotTheTable();
  void settingsThatCannotBeSavedAreNamedWithTheSystemsReason();
};

void SettingsTest::settingsAndCacheLiveInFoldersOfTheRunsOwn() {
  // Whatever the environment named (ctest a folder per test program, a desktop
  // session the user's own folders), this run keeps its settings and cache apart.
  const QString own = OwnSettingsRoot() + "/";
  const QString settingsFile = store().fileName();
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  // The prefix ends in a slash, so a neighbouring folder whose name merely begins like the run's
  // own root does not pass.
  QVERIFY2(settingsFile.startsWith(own), qPrintable(settingsFile));
  QVERIFY2(cache.startsWith(own), qPrintable(cache));
  // Collects the folders this run must stay out of: the two reported by GivenSettingsFolders(),
  // and the usual defaults under the home folder, which apply when the environment names none.
  const QString given[] = {QFile::decodeName(GivenSettingsFolders().ConfigHome),
                           QFile::decodeName(GivenSettingsFolders().CacheHome), QDir::homePath() + "/.config",
                           QDir::homePath() + "/.cache"};
  for (const QString& folder : given) {
    // An empty entry would become the prefix "/", with which every absolute path begins, and the
    // checks below would fail for no reason.
    if (folder.isEmpty()) continue;
    QVERIFY2(!settingsFile.startsWith(folder + "/"), qPrintable(settingsFile + " in " + folder));
    QVERIFY2(!cache.startsWith(folder + "/"), qPrintable(cache + " in " + folder));
  }
  // Written settings land there too.
  store().setValue(QString::fromStdString(kVersion) + "/Probe", 1);
  // QSettings may hold changes in memory for a while; sync() brings them to disk, so that the
  // check for the file does not depend on timing.
  store().sync();
  QVERIFY(QFile::exists(settingsFile));
}

void SettingsTest::versionNumberComesFromTheVersionText() {
  QCOMPARE(GetVersionString("\nVersion 5.6.3\nBuilt: Sep 22 2017"), std::string("5.6.3"));
  // Text without a version gives an empty string, not an error, so a caller has to test for empty.
  QCOMPARE(GetVersionString("no version here"), std::string());
  QCOMPARE(GetVersionString(std::string(100, ' ') + "Version 1\n"), std::string());  // line end too far
}

void SettingsTest::bsatAccuracyIsCutToFourDecimalsWithoutDrift() {
  // Pairs a single-precision input with the decimal expected in double precision.
  struct Case {
    float value;
    double stored;
  };
  // The digits are cut, not rounded: 0.00567 gives 0.0056 and not 0.0057. The case 0.005f guards
  // the edge, because the nearest float is about 0.00499999989; a plain cut of that would give
  // 0.0049 and lose a step each time the value is stored.
  const Case cases[] = {{0.00567f, 0.0056}, {0.123456f, 0.1234}, {0.005f, 0.005}, {0.0049f, 0.0049}, {1.f, 1.0}};
  for (const Case& c : cases) {
    // Floats near 0.005 lie about 5e-10 apart, so a tolerance of 1e-12 asks for the decimal value
    // in double precision; a float merely widened to double would generally miss it.
    QVERIFY2(std::fabs(StoredBsatAccuracy(c.value) - c.stored) < 1e-12, std::to_string(c.value).c_str());
    // Stored, read back as single precision and stored again: the same value.
    const double again = StoredBsatAccuracy(static_cast<float>(StoredBsatAccuracy(c.value)));
    QVERIFY(std::fabs(again - c.stored) < 1e-12);
  }
}

void SettingsTest::freshUserReadsEmptyPathsAndNoOptions() {
  // Both strings start filled, so the checks show that the read replaces them with empty text and
  // does not just leave them alone.
  std::string last = "x", dir = "y";
  QVERIFY(ReadRegistryPaths(kVersion, last, dir));
  QCOMPARE(last, std::string());
  QCOMPARE(dir, std::string());
  StoredOptions options;
  // 99 serves as a marker: the failed read below has to leave the caller's options as they were.
  options.NrAngles = 99;
  QVERIFY(!ReadRegistryOptions(kVersion, options));
  QCOMPARE(options.NrAngles, 99);  // untouched
}

void SettingsTest::dataInstallDirGetsATrailingSlash() {
  struct Case {
    const char* stored;
    const char* read;
  };
  // An empty folder stays empty. Adding the slash there would turn "no folder stored" into the
  // root folder "/".
  const Case cases[] = {{"/data/sites", "/data/sites/"}, {"/data/sites/", "/data/sites/"}, {"", ""}};
  for (const Case& c : cases) {
    // Each case overwrites the same key, so nothing has to be cleared between the rounds.
    store().setValue("5.6.3/DataInstallDir", c.stored);
    std::string last, dir;
    QVERIFY(ReadRegistryPaths(kVersion, last, dir));
    QCOMPARE(dir, std::string(c.read));
  }
}

void SettingsTest::optionsRoundTripAndMalformedValuesFallBackOneByOne() {
  StoredOptions written;
  written.AutoAxis = false;
  written.Xmin = 10;
  written.Ymax = 2500;
  // Differs from the 7 that a malformed entry falls back to further down, so reading 9 proves that
  // the stored value was used.
  written.NrAngles = 9;
  written.iShft = 0;
  written.OnePoint = true;
  written.kRed = 1;
  written.DispPrevRun = false;
  written.BsatAcc = 0.00567f;
  written.Iss = 2;
  written.GraphRes = 120;
  written.NrRunBC = 777;
  written.StepSizeBC = 3.5;
  // The site's path is saved together with the options and comes back through ReadRegistryPaths()
  // as the last file, not through ReadRegistryOptions().
  QVERIFY(WriteRegistryOptions(kVersion, "/data/site.inp", written));

  StoredOptions read;
  QVERIFY(ReadRegistryOptions(kVersion, read));
  QCOMPARE(read.AutoAxis, false);
  QCOMPARE(read.Xmin, 10.0);
  QCOMPARE(read.Ymax, 2500.0);
  QCOMPARE(read.NrAngles, 9);
  QCOMPARE(read.iShft, 0);
  QCOMPARE(read.OnePoint, true);
  QCOMPARE(read.kRed, 1);
  QCOMPARE(read.DispPrevRun, false);
  // Written as 0.00567 and read as 0.0056, because the accuracy is cut to four decimals on its way
  // into the store.
  QCOMPARE(read.BsatAcc, 0.0056f);
  QCOMPARE(read.Iss, 2);
  QCOMPARE(read.GraphRes, 120);
  QCOMPARE(read.NrRunBC, 777);
  QCOMPARE(read.StepSizeBC, 3.5);
  std::string last, dir;
  QVERIFY(ReadRegistryPaths(kVersion, last, dir));
  QCOMPARE(last, std::string("/data/site.inp"));

  // A malformed and a missing value fall back alone; the others are still read.
  store().setValue("5.6.3/Display/NrAngles", "seven");
  store().remove("5.6.3/Display/BsatAcc");
  // A new struct, so that no value from the earlier read can pass for a fallback.
  StoredOptions fallback;
  QVERIFY(ReadRegistryOptions(kVersion, fallback));
  QCOMPARE(fallback.NrAngles, 7);
  QCOMPARE(fallback.BsatAcc, 0.005f);
  // An accuracy beyond what its float field holds is malformed too.
  store().setValue("5.6.3/Display/BsatAcc", "1e300");
  // 1e300 is a valid double but lies far above the largest float, about 3.4e38, so converting it
  // without a range check would not give a usable accuracy.
  StoredOptions beyond;
  QVERIFY(ReadRegistryOptions(kVersion, beyond));
  QCOMPARE(beyond.BsatAcc, 0.005f);
  QCOMPARE(fallback.NrRunBC, 777);
  QCOMPARE(fallback.GraphRes, 120);
}

void SettingsTest::typedOptionTable() {
  store().setValue("5.6.3/Count", 12);
  store().setValue("5.6.3/Ratio", 0.25);
  store().setValue("5.6.3/Name", "species.csv");
  // An entry holds a name, a type and a value as text, whatever the type. The last one starts with
  // "old" to show that a missing string is overwritten with empty text while the read as a whole
  // still succeeds.
  std::vector<OptVec> table = {{"Count", "integer", ""}, {"Ratio", "float", ""}, {"Name", "string", ""},
                               {"Absent", "string", "old"}};
  QVERIFY(ReadRegistryTable(kVersion, "", table));
  QCOMPARE(table[0].Value, std::string("12"));
  QCOMPARE(table[1].Value, std::string("0.25"));
  QCOMPARE(table[2].Value, std::string("species.csv"));
  QCOMPARE(table[3].Value, std::string());  // a missing text reads empty

  struct Case {
    OptVec entry;
  };
  const Case failing[] = {{{"Count", "Integer", ""}},  // the type is compared exactly
                          {{"Absent", "integer", ""}},
                          {{"Absent", "float", ""}},
                          {{"Name", "integer", ""}}};  // not a number
  for (const Case& c : failing) {
    // The return value covers the whole table, so each failing entry is read in a table of its
    // own; together, one failure would hide whether the others fail as well.
    std::vector<OptVec> one = {c.entry};
    QVERIFY2(!ReadRegistryTable(kVersion, "", one), c.entry.Name.c_str());
  }
}

void SettingsTest::displaySettingsRoundTripAndStopAtAMissingAxisValue() {
  // The records are passed as pointers into this vector. It gets its full size at once, because
  // growing it later would move the elements and leave the pointers dangling.
  std::vector<COutParam> storage(4);
  std::vector<COutParam*> records;
  for (std::size_t i = 0; i < storage.size(); ++i) {
    storage[i].Name = "var" + std::to_string(i + 1);
    storage[i].Description = std::string(80, 'd');  // longer than its field
    storage[i].Ymin = static_cast<float>(i);
    storage[i].Ymax = 10.f + static_cast<float>(i);
    storage[i].NIntervals = 5;
    records.push_back(&storage[i]);
  }
  DisplaySettings settings{"out.txt", "a.out;b.out", "plot.ps", " 3 4", true, "F10.3", kDefaultXOptions};
  QVERIFY(WriteDisplaySettings(kVersion, records, 4, settings));

  // Reading goes into separate, empty records, so what is compared below can only have come from
  // the store.
  std::vector<COutParam> readStorage(4);
  std::vector<COutParam*> readRecords;
  for (auto& r : readStorage) readRecords.push_back(&r);
  DisplaySettings read;
  QVERIFY(ReadDisplaySettings(kVersion, readRecords, 4, read));
  QCOMPARE(read.CompFile, settings.CompFile);
  QCOMPARE(read.SelectedVars, settings.SelectedVars);
  QCOMPARE(read.DataHeader, true);
  QCOMPARE(read.XOptions, std::string(kDefaultXOptions));
  QCOMPARE(readStorage[2].Name, std::string("var3"));
  // The 80 letters written above come back as 63, so a description that is too long is shortened
  // and does not make the read fail.
  QCOMPARE(readStorage[2].Description.size(), std::size_t{63});
  QCOMPARE(readStorage[3].Ymax, 13.f);

  // An axis value beyond what its float field holds cannot be read.
  store().setValue("5.6.3/Display/Pars/Y2/Ymax", "1e39");
  // 1e39 exceeds the largest float, about 3.4e38, and makes the whole read fail, whereas a
  // malformed option falls back by itself.
  QVERIFY(!ReadDisplaySettings(kVersion, readRecords, 4, read));
  // Puts back the value Y2 had, 10 + 1, so that the next failure can only come from the entry
  // removed below.
  store().setValue("5.6.3/Display/Pars/Y2/Ymax", "11");

  // The keys count from one, the vector from zero: Y3 belongs to index 2. Y2, at index 1, is
  // therefore complete before the failure, and Y4, at index 3, comes after it.
  store().remove("5.6.3/Display/Pars/Y3/Ymin");
  std::vector<COutParam> partial(4);
  std::vector<COutParam*> partialRecords;
  for (auto& r : partial) partialRecords.push_back(&r);
  QVERIFY(!ReadDisplaySettings(kVersion, partialRecords, 4, read));
  QCOMPARE(partial[1].Name, std::string("var2"));  // read before the failure
  QCOMPARE(partial[3].Name, std::string());         // never reached
}

void SettingsTest::defaultSelectionFollowsTheNameListNotTheTable() {
  const char* names[] = {"cNH4", "pH", "bsat", "Sdep", "other"};
  std::vector<kvabi::VarInfoRecord> table(5);
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The name fields have a fixed width and are padded with blanks. The copy below takes strlen()
    // bytes, so no terminating zero gets into the field.
    std::memset(table[i].name, ' ', sizeof table[i].name);
    std::memcpy(table[i].name, names[i], std::strlen(names[i]));
    std::memset(table[i].description, ' ', sizeof table[i].description);
    table[i].axisMin = 0.f;
    table[i].axisMax = 1.f;
    table[i].intervals = 4;
  }
  std::vector<COutParam> storage(5);
  std::vector<COutParam*> records;
  for (auto& r : storage) records.push_back(&r);
  DisplaySettings settings;
  DefaultDisplaySettings(records, settings, 5, table.data());
  // Each number takes two characters and is the variable's one-based place in the table. The order
  // is that of the selection list, and "other", which is not on that list, is left out.
  QCOMPARE(settings.SelectedVars, std::string(" 4 2 3 1"));  // Sdep, pH, bsat, cNH4
  // The records keep the table's order, whatever the order of the selection: pH is second here as
  // in the table.
  QCOMPARE(storage[1].Name, std::string("pH"));
  QCOMPARE(settings.XOptions, std::string(kDefaultXOptions));
}

// The message says what failed in its first line, then the settings file and why.
void SettingsTest::settingsThatCannotBeSavedAreNamedWithTheSystemsReason() {
  namespace fs = std::filesystem;
  // QSettings keeps its file in a folder named after the organization below this location. The
  // test deletes that folder, so the location must already be the run's own.
  const fs::path folder =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Ombrafen";
  const std::string file = (folder / "KorvelpStudio.conf").string();
  struct Case {
    const char* what;
    std::function<void()> prepare;
    bool asNobody;
    std::string secondLine;
  };
  const Case cases[] = {
      {"a file where the folder must be",
       [&] {
         // What init() or an earlier case left at this path has to go first, or the plain file
         // could not take the folder's name.
         fs::remove_all(folder);
         std::ofstream(folder) << "not a folder\n";
       },
       false, file + ": Not a directory"},
      {"a settings file and folder the user may not write",
       [&] {
         fs::remove_all(folder);
         fs::create_directories(folder);
         std::ofstream(file) << "[5.6.3]\n";
         // Both the file and its folder are made read-only: in a writable folder, a file that
         // cannot be written can still be replaced by a new one.
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         flib_testing::makeReadOnlyFolder(folder.parent_path(), "Ombrafen");
       },
       true, file + ": Permission denied"},
  };
  for (const Case& c : cases) {
    c.prepare();
    bool written = true;
    std::string message;
    {
      // The optional lives only in this block, so the changed identity ends before the clean-up
      // below, which needs the rights of the test itself. It is set only for the case that depends
      // on permissions.
      std::optional<flib_testing::ActingAsNobody> nobody;
      if (c.asNobody) nobody.emplace();
      written = WriteRegistryOptions(kVersion, "/data/site.inp", StoredOptions());
      message = SettingsNotSavedMessage();
    }
    // The clean-up comes before the checks, because a failing QVERIFY2 leaves the function at once
    // and would leave a read-only folder behind. In the first case the path is a plain file, so
    // there is no folder to make writable.
    if (fs::is_directory(folder)) flib_testing::makeWritable(folder);
    fs::remove_all(folder);
    QVERIFY2(!written, c.what);
    QCOMPARE(message, "Warning: cannot save Studio settings ...\n" + c.secondLine);
  }
}

int main(int argc, char** argv) {
  // Has to come before anything opens the store: init() clears it, and without the isolation that
  // would wipe the settings of whoever runs the test.
  IsolateSettings();
  QCoreApplication app(argc, argv);
  SettingsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "settings_test.moc"
