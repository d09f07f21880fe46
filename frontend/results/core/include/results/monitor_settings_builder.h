#pragma once
// Builds the output settings of a model run (kvabi::MonitorSettings) that the
// model object hands to the model output writer and the plot writer: the output
// file, the selected variables in display order, the comparison files, the plot
// period and the line colours.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "kvabi/monitor.h"
#include "results/output_var_positions.h"

namespace results {

// A setting the run cannot use; the message is what the user sees.
class RunSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The output-settings controls as the run reads them, already converted where the
// run needs a number.
struct RunOutputSettings {
  bool loadRun = false;        // mode 1: no output file, no selected variables
  std::string siteDirectory;   // relative names resolve against it (ends with "/")
  std::string outFile;         // EditOutFile
  std::string outFormat;       // EditOutFormat
  bool standardHeader = false; // ComboBoxHeader on "Standard header"
  std::string psFile;          // EditPSFile
  std::string compFiles;       // EditCompFile, names separated by ";"
  std::string begEnd;          // EditBegEnd
  std::string nrIntX;          // EditNrIntX
  std::string nrSkip;          // EditNrSkip
  int integrationYears = 100000;  // EditModule
  int statistic = -2;             // EditAvg
  float lineThickness = 1.f;      // EditLineThick
  std::array<int, 9> lineColorCodes = kDefaultLineColorCodes;
  int markerYear = 0;
};

struct MonitorBuild {
  kvabi::MonitorSettings settings;
  // Messages that do not stop the run ("Invalid specification of intervals X axis !").
  std::vector<std::string> notes;
};

inline constexpr int kMaxComparisonFiles = kvabi::kMonitorFiles - 1;

// The longest PostScript file name the plot writer's field takes (and a NUL).
inline constexpr std::size_t kMaxPostScriptName = sizeof(kvabi::MonitorSettings::psFileName) - 1;

// Throws RunSettingsError for more than nine comparison files ("Too many comparison
// files (max = 9) !"), an output or comparison file name longer than its field ("File
// name too long: " + the name), a skip count that is no whole number or an integration
// period below 1. A PostScript name longer than its field leaves the plot file out
// with a note (PostScriptNameTooLong). Only the first kMonitorMaxVariables selected
// variables in display order are handed on.
MonitorBuild BuildMonitorSettings(const RunOutputSettings& input, const DisplayRecords& records);

// The note of a PostScript file name the plot writer's field cannot hold.
std::string PostScriptNameTooLong(const std::string& name);

// The number of "Number of years skipped": `whenEmpty` for an empty text; throws
// RunSettingsError naming the field when the text is no whole number.
int ParseYearsSkipped(const std::string& text, int whenEmpty);

// The comparison names of EditCompFile, made absolute against the site directory.
std::vector<std::string> ComparisonFileNames(const std::string& compFiles, const std::string& siteDirectory);

}  // namespace results
