/*
 * Moves paths, options, option tables and display settings between memory and a QSettings store.
 * RegistryKey caches nothing: each read or write opens the store anew and addresses a value by
 * version, path and name. The writers set their values one by one and end with Sync(), whose
 * result says whether they were kept; SettingsNotSavedMessage() then looks for the reason. Options
 * pass over a value that cannot be read, while option tables and display settings stop there, with
 * earlier values already replaced.
 */
#include "widgets/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>

#include "femodel/out_param.h"
#include "flib/text_file.h"

namespace studio {

namespace {

// These two names form the folder and the file name of the settings. SettingsFileName() must build
// the same path that QSettings derives from them, or the checks for irregular files would look at
// another file.
constexpr const char* kOrganisation = "Ombrafen";
constexpr const char* kApplication = "KorvelpStudio";
constexpr const char* kDisplayKey = "Display";

// A FIFO or device in the settings file's place would block the start for good or
// never end: then nothing is read and nothing written, as with an unreadable file.
QSettings openStore() {
  // The second store is not bound to the irregular file, so opening it cannot block.
  return flib::irregularFileKind(SettingsFileName()).empty() ? QSettings(kOrganisation, kApplication)
                                                             : QSettings(QString(), QSettings::IniFormat);
}
QString q(const std::string& text) { return QString::fromStdString(text); }

// Positions count from 1, so the first record is kept under "Display/Pars/Y1".
std::string axisRecordKey(int position) { return std::string(kDisplayKey) + "/Pars/Y" + std::to_string(position); }

// Cuts a text to a field of `size` bytes with its terminating NUL.
std::string cutToField(const std::string& text, std::size_t size) {
  // The NUL takes one byte of the field: with a size of 8, a text of 8 bytes already loses its
  // last one.
  return text.size() < size ? text : text.substr(0, size - 1);
}

// Whether a number read for a float field fits it (beyond, it would not convert).
bool fitsFloat(double value) { return std::fabs(value) <= std::numeric_limits<float>::max(); }

}  // namespace

// Qt keeps them under $XDG_CONFIG_HOME, else ~/.config.
std::string SettingsFileName() {
  // The generic location has no organisation or application folder in it, so both are added below.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return (base + "/" + kOrganisation + "/" + kApplication + ".conf").toStdString();
}

std::string GetVersionString(const std::string& versionText) {
  const std::string marker = "Version ";
  const auto start = versionText.find(marker);
  if (start == std::string::npos) return {};
  const auto lineEnd = versionText.find('\n', start);
  // The limit counts from the start of the whole text, not from the marker: a line end at offset
  // 98 is accepted, one at 99 is not.
  if (lineEnd == std::string::npos || lineEnd >= 99) return {};
  // In "\nVersion 5.6.3\nBuilt" the marker starts at 1 and the line ends at 14, so 14 - 1 - 8 = 5
  // characters are taken.
  return versionText.substr(start + marker.size(), lineEnd - start - marker.size());
}

RegistryKey::RegistryKey(std::string version, std::string path) : version_(std::move(version)), path_(std::move(path)) {}

std::string RegistryKey::fullName(const std::string& name) const {
  // The slash is QSettings' group separator: version "5.6.3", path "Display" and name "Xmin" give
  // "5.6.3/Display/Xmin".
  return path_.empty() ? version_ + "/" + name : version_ + "/" + path_ + "/" + name;
}

bool RegistryKey::Exists() const {
  if (path_.empty()) return true;
  QSettings store = openStore();
  store.beginGroup(q(version_ + "/" + path_));
  return !store.childKeys().isEmpty() || !store.childGroups().isEmpty();
}

std::string RegistryKey::ReadString(const std::string& name) const {
  // An absent name gives an invalid QVariant, which converts to an empty text, so a caller cannot
  // tell it from a stored empty one.
  return openStore().value(q(fullName(name))).toString().toStdString();
}

std::optional<int> RegistryKey::ReadInteger(const std::string& name) const {
  const QVariant value = openStore().value(q(fullName(name)));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  // The value is parsed from its text, whatever type the store holds. A fraction or a number
  // beyond int fails, so "2.5" and "3000000000" both read as nothing.
  const int result = value.toString().trimmed().toInt(&ok);
  return ok ? std::optional<int>(result) : std::nullopt;
}

std::optional<bool> RegistryKey::ReadBool(const std::string& name) const {
  const QVariant value = openStore().value(q(fullName(name)));
  if (!value.isValid()) return std::nullopt;
  const QString text = value.toString().trimmed();
  bool ok = false;
  const int number = text.toInt(&ok);
  // Any integer other than 0 is true. This takes the 1 and 0 of WriteBool(); the words below are
  // accepted in any case.
  if (ok) return number != 0;
  if (text.compare("true", Qt::CaseInsensitive) == 0) return true;
  if (text.compare("false", Qt::CaseInsensitive) == 0) return false;
  return std::nullopt;
}

std::optional<double> RegistryKey::ReadFloat(const std::string& name) const {
  const QVariant value = openStore().value(q(fullName(name)));
  if (!value.isValid()) return std::nullopt;
  bool ok = false;
  const double result = value.toString().trimmed().toDouble(&ok);
  // The texts "inf" and "nan" convert successfully, so finiteness needs its own test.
  return ok && std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  // QSettings objects on one file share their changes within the process, so a Sync() that opens
  // another object still covers this write.
  openStore().setValue(q(fullName(name)), q(value));
}
void RegistryKey::WriteInteger(const std::string& name, int value) { openStore().setValue(q(fullName(name)), value); }
void RegistryKey::WriteBool(const std::string& name, bool value) {
  openStore().setValue(q(fullName(name)), value ? 1 : 0);
}
void RegistryKey::WriteFloat(const std::string& name, double value) {
  openStore().setValue(q(fullName(name)), value);
}

bool RegistryKey::Sync() {
  // The substitute store of openStore() is not the settings file, so its own status could not tell
  // that the values were lost.
  if (!flib::irregularFileKind(SettingsFileName()).empty()) return false;  // nothing could be kept
  QSettings store = openStore();
  store.sync();
  // Errors of writing the file show in status() once sync() has run, so this order matters.
  return store.status() == QSettings::NoError && store.isWritable();
}

double StoredBsatAccuracy(float bsatAcc) {
  const double scaled = static_cast<double>(bsatAcc) * 1e4;
  // A float is exact to about 7 digits; a nudge of that size keeps 50 from reading as 49.99999.
  const double nudge = std::fabs(scaled) * 1e-6;
  // For 0.005f, scaled is about 49.9999989; the nudge of 0.00005 lifts it just past 50, and 50 is
  // stored as 0.005. A value of 0.00567 gives 56.7 and is cut to 0.0056. The nudge takes the sign
  // of the value, so negative ones are cut towards zero in the same way.
  return std::trunc(scaled + std::copysign(nudge, scaled)) * 1e-4;
}

bool ReadRegistryPaths(const std::string& version, std::string& lastDataFile, std::string& dataInstallDir) {
  const RegistryKey key(version, "");
  if (!key.Exists()) return false;
  lastDataFile = key.ReadString("LastDataFile");
  dataInstallDir = key.ReadString("DataInstallDir");
  // "/data" becomes "/data/", so a file name can be appended directly; an empty text stays empty,
  // as a lone "/" would mean the root folder.
  if (!dataInstallDir.empty() && dataInstallDir.back() != '/') dataInstallDir += '/';
  return true;
}

bool ReadRegistryOptions(const std::string& version, StoredOptions& options) {
  const RegistryKey key(version, kDisplayKey);
  if (!key.Exists()) return false;
  // These helpers assign only after a successful read, so one bad value does not hold up the
  // options after it.
  auto boolean = [&](const char* name, bool& target) {
    if (auto v = key.ReadBool(name)) target = *v;
  };
  auto integer = [&](const char* name, int& target) {
    if (auto v = key.ReadInteger(name)) target = *v;
  };
  auto real = [&](const char* name, double& target) {
    if (auto v = key.ReadFloat(name)) target = *v;
  };
  // Each name must match the one in WriteRegistryOptions(). A name changed on one side only reads
  // as missing, and its option silently keeps the value it came in with.
  boolean("AutoAxis", options.AutoAxis);
  real("Xmin", options.Xmin);
  real("Xmax", options.Xmax);
  real("Ymin", options.Ymin);
  real("Ymax", options.Ymax);
  integer("NrAngles", options.NrAngles);
  integer("iShft", options.iShft);
  boolean("OnePoint", options.OnePoint);
  integer("minCL", options.minCL);
  integer("kRed", options.kRed);
  boolean("DispPrevRun", options.DispPrevRun);
  boolean("ShowDepWin", options.ShowDepWin);
  // The range is tested while the value is still a double: 1e300 is finite and passes ReadFloat(),
  // but converting it to float would be undefined.
  if (auto v = key.ReadFloat("BsatAcc"); v && fitsFloat(*v)) options.BsatAcc = static_cast<float>(*v);
  boolean("TitleInGraph", options.TitleInGraph);
  integer("Iss", options.Iss);
  integer("GraphRes", options.GraphRes);
  real("LLCov", options.LLCov);
  integer("NrRunBC", options.NrRunBC);
  real("StepSizeBC", options.StepSizeBC);
  real("BurnInBC", options.BurnInBC);
  return true;
}

bool WriteRegistryOptions(const std::string& version, const std::string& lastDataFile, const StoredOptions& o) {
  RegistryKey root(version, "");
  // The data file stands directly under the version key, the options one level below. Both lie in
  // the same store, so the single Sync() at the end answers for both.
  root.WriteString("LastDataFile", lastDataFile);
  RegistryKey key(version, kDisplayKey);
  key.WriteBool("AutoAxis", o.AutoAxis);
  key.WriteFloat("Xmin", o.Xmin);
  key.WriteFloat("Xmax", o.Xmax);
  key.WriteFloat("Ymin", o.Ymin);
  key.WriteFloat("Ymax", o.Ymax);
  key.WriteInteger("NrAngles", o.NrAngles);
  key.WriteInteger("iShft", o.iShft);
  key.WriteBool("OnePoint", o.OnePoint);
  key.WriteInteger("minCL", o.minCL);
  key.WriteInteger("kRed", o.kRed);
  key.WriteBool("DispPrevRun", o.DispPrevRun);
  key.WriteBool("ShowDepWin", o.ShowDepWin);
  // Only the stored value is cut, so an accuracy of 0.00567 is in use until the options are read
  // again as 0.0056.
  key.WriteFloat("BsatAcc", StoredBsatAccuracy(o.BsatAcc));
  key.WriteBool("TitleInGraph", o.TitleInGraph);
  key.WriteInteger("Iss", o.Iss);
  key.WriteInteger("GraphRes", o.GraphRes);
  key.WriteFloat("LLCov", o.LLCov);
  key.WriteInteger("NrRunBC", o.NrRunBC);
  key.WriteFloat("StepSizeBC", o.StepSizeBC);
  key.WriteFloat("BurnInBC", o.BurnInBC);
  return key.Sync();
}

namespace {

// Why the settings file cannot be written, as the system says it: the file or the
// nearest folder of its path that exists is asked for write access, and a
// temporary file is tried beside it, as the settings are saved.
std::string settingsWriteReason(const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code error;
  // symlink_status() looks at the link itself, so a dangling link counts as existing; access()
  // follows it and fails. The errno it leaves must be read before any other call can change it.
  if (fs::exists(fs::symlink_status(fileName, error)) && ::access(fileName.c_str(), W_OK) != 0)
    return std::strerror(errno);
  // Climbs to the nearest existing folder: with ~/.config present but no organisation folder in
  // it, the climb ends at ~/.config. The root is its own parent, which stops the loop there.
  fs::path folder = fs::path(fileName).parent_path();
  while (!folder.empty() && !fs::exists(folder, error) && folder != folder.parent_path()) folder = folder.parent_path();
  if (!fs::is_directory(folder, error)) return std::strerror(ENOTDIR);  // a file where a folder must be
  std::string probe = (folder / ".settings_probe.XXXXXX").string();
  // mkstemp() writes the unique name over the six X in the buffer, so the same string then names
  // the file to remove.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  // Neither attempt failed, so there is no system error to quote.
  return "the settings could not be written";
}

}  // namespace

std::string SettingsNotSavedMessage() {
  const std::string file = SettingsFileName();
  const std::string irregular = flib::irregularFileMessage(file);
  // An irregular file has its own message, and the write attempts are then left out.
  return "Warning: cannot save Studio settings ...\n" +
         (irregular.empty() ? file + ": " + settingsWriteReason(file) : irregular);
}

bool ReadRegistryTable(const std::string& version, const std::string& keyPath, std::vector<OptVec>& table) {
  const RegistryKey key(version, keyPath);
  for (OptVec& entry : table) {
    if (entry.Type == "integer") {
      const auto v = key.ReadInteger(entry.Name);
      if (!v) return false;
      entry.Value = std::to_string(*v);
    } else if (entry.Type == "string") {
      // An absent text is no failure here: the entry becomes empty and reading goes on.
      entry.Value = key.ReadString(entry.Name);
    } else if (entry.Type == "float") {
      const auto v = key.ReadFloat(entry.Name);
      if (!v) return false;
      char text[32];
      // Fifteen digits keep a decimal as it was typed: 0.1 stays "0.1", where seventeen would give
      // "0.10000000000000001".
      std::snprintf(text, sizeof text, "%.15g", *v);
      entry.Value = text;
    } else {
      return false;  // unknown type
    }
  }
  return true;
}

void DefaultDisplaySettings(std::vector<COutParam*>& records, DisplaySettings& settings, int count,
                            const kvabi::VarInfoRecord* table) {
  auto fixed = [](const char* field, std::size_t size) {
    // A name may fill its field without a NUL, so the length is bounded by the field size.
    // Trailing blanks are dropped, so that "pH      " equals "pH" in the search below.
    std::string text(field, strnlen(field, size));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  };
  // Record i belongs to table row i; a null record is passed over without shifting those after it.
  for (int i = 0; i < count && i < static_cast<int>(records.size()); ++i) {
    COutParam* record = records[static_cast<std::size_t>(i)];
    if (!record) continue;
    record->Name = fixed(table[i].name, sizeof table[i].name);
    record->Description = fixed(table[i].description, sizeof table[i].description);
    record->Ymin = table[i].axisMin;
    record->Ymax = table[i].axisMax;
    record->NIntervals = table[i].intervals;
  }
  static constexpr const char* kDefaultVariables[] = {"Sdep", "NOxdep", "NH3dep", "Cpool",   "Npool", "CNrat", "pH",
                                                      "cAl",  "AlBc",   "bsat",   "balance", "cNO3",  "cNH4"};
  settings.SelectedVars.clear();
  for (const char* name : kDefaultVariables) {
    // This search runs over all `count` rows, even with fewer records, so the table must hold that
    // many.
    for (int i = 0; i < count; ++i) {
      // The selection follows the order of the names above, not of the table: with Sdep in row 4
      // and pH in row 2, " 4" comes before " 2". A name found in several rows is selected once, by
      // its first.
      if (fixed(table[i].name, sizeof table[i].name) == name) {
        settings.SelectedVars += ' ';
        settings.SelectedVars += std::to_string(i + 1);
        break;
      }
    }
  }
  settings.OutFile.clear();
  settings.CompFile.clear();
  settings.PSFile.clear();
  settings.DataFormat.clear();
  settings.DataHeader = false;
  settings.XOptions = kDefaultXOptions;
}

bool ReadDisplaySettings(const std::string& version, std::vector<COutParam*>& records, int count,
                         DisplaySettings& settings) {
  const RegistryKey display(version, kDisplayKey);
  if (!display.Exists()) return false;
  settings.OutFile = display.ReadString("OutFile");
  settings.CompFile = display.ReadString("CompFile");
  settings.PSFile = display.ReadString("PSFile");
  settings.SelectedVars = display.ReadString("SelectedVars");
  const auto header = display.ReadBool("DataHeader");
  // Without a readable flag the reading ends here: the four texts above are already replaced,
  // while DataFormat, XOptions and the records keep their contents.
  if (!header) return false;
  settings.DataHeader = *header;
  settings.DataFormat = display.ReadString("DataFormat");
  settings.XOptions = display.ReadString("XOptions");
  for (int i = 1; i <= count && i <= static_cast<int>(records.size()); ++i) {
    const RegistryKey axis(version, axisRecordKey(i));
    // A record with nothing stored keeps its present name and axis and does not count as a
    // failure.
    if (!axis.Exists()) continue;
    COutParam* record = records[static_cast<std::size_t>(i - 1)];
    if (!record) continue;
    // These sizes include the NUL, so at most 7 bytes of the name and 63 of the description
    // remain.
    record->Name = cutToField(axis.ReadString("Name"), 8);
    record->Description = cutToField(axis.ReadString("Descript"), 64);
    const auto ymin = axis.ReadFloat("Ymin");
    // Each number is checked just before it is assigned. If Ymax fails, this record already has
    // its new name, description and Ymin, but its old Ymax and interval count.
    if (!ymin || !fitsFloat(*ymin)) return false;
    record->Ymin = static_cast<float>(*ymin);
    const auto ymax = axis.ReadFloat("Ymax");
    if (!ymax || !fitsFloat(*ymax)) return false;
    record->Ymax = static_cast<float>(*ymax);
    const auto inty = axis.ReadInteger("inty");
    if (!inty) return false;
    record->NIntervals = *inty;
  }
  return true;
}

bool WriteDisplaySettings(const std::string& version, const std::vector<COutParam*>& records, int count,
                          const DisplaySettings& settings) {
  RegistryKey display(version, kDisplayKey);
  display.WriteString("OutFile", settings.OutFile);
  display.WriteString("CompFile", settings.CompFile);
  display.WriteString("PSFile", settings.PSFile);
  display.WriteString("SelectedVars", settings.SelectedVars);
  display.WriteBool("DataHeader", settings.DataHeader);
  display.WriteString("DataFormat", settings.DataFormat);
  display.WriteString("XOptions", settings.XOptions);
  for (int i = 1; i <= count && i <= static_cast<int>(records.size()); ++i) {
    const COutParam* record = records[static_cast<std::size_t>(i - 1)];
    // Nothing is removed from the store, so the key of a null record keeps what an earlier call
    // wrote.
    if (!record) continue;
    RegistryKey axis(version, axisRecordKey(i));
    axis.WriteString("Name", record->Name);
    axis.WriteString("Descript", record->Description);
    axis.WriteFloat("Ymin", record->Ymin);
    axis.WriteFloat("Ymax", record->Ymax);
    axis.WriteInteger("inty", record->NIntervals);
  }
  // The axis keys lie in the same store as `display`, so this one call answers for them too.
  return display.Sync();
}

}  // namespace studio
