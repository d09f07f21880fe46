#pragma once
// The program's per-user settings: one key per program version under the
// organisation "Ombrafen" and the application "KorvelpStudio" (QSettings), holding
// the last site data file, the data installation directory, the species file, the
// application options and the display settings of the model output.
//
// RegistryKey keeps the rules the stored settings were written under: a missing
// text reads as an empty text, while a missing or malformed number or flag is a
// read failure that the caller handles.
#include <optional>
#include <string>
#include <vector>

#include "kvabi/korvelp.h"

struct COutParam;

namespace studio {

// The version number in the program's version text ("\nVersion 5.6.3\nBuilt: ...")
// : what follows "Version " up to the line end, "5.6.3". Empty when the text has
// no "Version " or its line end lies beyond the first 99 characters.
std::string GetVersionString(const std::string& versionText);

// One key (a group path below the version key, "" for the version key itself).
class RegistryKey {
 public:
  RegistryKey(std::string version, std::string path);

  // Whether the key holds any value or subkey. The version key always exists: the
  // start-up creates it.
  bool Exists() const;

  std::string ReadString(const std::string& name) const;  // empty when absent
  std::optional<int> ReadInteger(const std::string& name) const;
  std::optional<bool> ReadBool(const std::string& name) const;
  std::optional<double> ReadFloat(const std::string& name) const;

  void WriteString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  void WriteBool(const std::string& name, bool value);
  void WriteFloat(const std::string& name, double value);
  // False when the backing store refused the last writes.
  bool Sync();

 private:
  std::string fullName(const std::string& name) const;
  std::string version_;
  std::string path_;
};

// The options the settings key stores for the options dialog, with the values that
// apply when the "Display" subkey or a value in it is missing.
struct StoredOptions {
  bool AutoAxis = true;
  double Xmin = 0.0, Ymin = 0.0, Xmax = 3000.0, Ymax = 3000.0;  // callers seed these with their own
  int NrAngles = 7;
  int iShft = 1;
  bool OnePoint = false;
  int minCL = 0;
  int kRed = 0;
  bool DispPrevRun = true;
  bool ShowDepWin = true;
  float BsatAcc = 0.005f;
  bool TitleInGraph = true;
  int Iss = 0;
  int GraphRes = 90;
  double LLCov = 0.001;
  int NrRunBC = 5000;
  double StepSizeBC = 2.5;
  double BurnInBC = 10.0;
};

// The base-saturation accuracy as it is stored: cut to four decimals. The value
// is rounded to float precision first, so 0.005 (held as 0.0049999999) stays 0.005.
double StoredBsatAccuracy(float bsatAcc);

// The file the settings are kept in. DataInstallDir is set there by hand: no dialog writes it.
std::string SettingsFileName();

// LastDataFile and DataInstallDir (a "/" appended to a non-empty directory that
// lacks one). False when the key does not exist; the outputs are then untouched.
bool ReadRegistryPaths(const std::string& version, std::string& lastDataFile, std::string& dataInstallDir);

// The options of "Display". False, `options` untouched, when "Display" does not
// exist. A value that is missing or malformed keeps the value `options` held.
bool ReadRegistryOptions(const std::string& version, StoredOptions& options);

// LastDataFile into the version key and the options into "Display".
// False when the settings could not be written.
bool WriteRegistryOptions(const std::string& version, const std::string& lastDataFile, const StoredOptions& options);

// What the user is told when the settings could not be written: the line
// "Warning: cannot save Studio settings ...", then the settings file and the
// system's reason ("<file>: Permission denied", "File <file> is a FIFO, not a
// regular file").
std::string SettingsNotSavedMessage();

// One entry of a typed option table read from a key.
struct OptVec {
  std::string Name;
  std::string Type;  // "integer", "string" or "float" (exactly)
  std::string Value;
};

// Reads each entry by its type; false when an integer or real is missing or
// malformed, or a type is unknown. Entries read before a failure keep their values.
bool ReadRegistryTable(const std::string& version, const std::string& keyPath, std::vector<OptVec>& table);

// The display settings of the model output.
struct DisplaySettings {
  std::string OutFile;
  std::string CompFile;
  std::string PSFile;
  std::string SelectedVars;
  bool DataHeader = false;
  std::string DataFormat;
  std::string XOptions;
};

inline constexpr const char* kDefaultXOptions = " 0  0 5  0  -2  100000  1";

// Names, descriptions and axes of the records from the output-variable table, and
// the default selection: Sdep, NOxdep, NH3dep, Cpool, Npool, CNrat, pH, cAl, AlBc,
// bsat, balance, cNO3 and cNH4, each as " <1-based table index>" when the table has it.
void DefaultDisplaySettings(std::vector<COutParam*>& records, DisplaySettings& settings, int count,
                            const kvabi::VarInfoRecord* table);
// False when "Display" is absent (nothing changed) or a number of an axis record
// cannot be read (records read before keep their new contents).
bool ReadDisplaySettings(const std::string& version, std::vector<COutParam*>& records, int count,
                         DisplaySettings& settings);
bool WriteDisplaySettings(const std::string& version, const std::vector<COutParam*>& records, int count,
                          const DisplaySettings& settings);

}  // namespace studio
