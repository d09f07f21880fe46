/*
 * Translates the text and flags of the run's output settings into the fixed-size record that the
 * monitor takes. BuildMonitorSettings first checks the values that can stop the run, then fills
 * the output file, the selected variables, the line and plot settings and finally the comparison
 * files. Errors that make a run pointless are thrown as RunSettingsError, while a bad X interval
 * or an overlong plot file name only adds a note to the result.
 */
#include "results/monitor_settings_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fetools/gentools.h"

namespace results {

namespace {

// Copies a name into a fixed field with its NUL; a name without room is refused, never cut.
template <std::size_t N>
void copyName(char (&field)[N], const std::string& name) {
  // A field of N bytes holds N - 1 characters and the NUL, so a name of exactly N is already too
  // long.
  if (name.size() >= N) throw RunSettingsError("File name too long: " + name);
  std::memcpy(field, name.c_str(), name.size() + 1);
}

std::string absolute(std::string name, const std::string& directory) {
  // An empty name means no file and has to stay empty; joined to the directory it would look like
  // a name.
  if (!name.empty()) MakeAbsolutePath(name, directory);
  return name;
}

struct Selected {
  int variable;  // 1-based
  int position;  // 1-based
  int integrate;
};

}  // namespace

std::string PostScriptNameTooLong(const std::string& name) {
  return "PostScript file name longer than its field of " + std::to_string(kMaxPostScriptName) +
         " characters; the run goes on without the plot file: " + name;
}

int ParseYearsSkipped(const std::string& text, int whenEmpty) {
  if (TrimText(text).empty()) return whenEmpty;
  int skipped = 0;
  char rest = 0;
  // The extra %c catches anything after the number: "3" and "3 " convert one item and pass, while
  // "3x" and "3.5" convert two and are refused.
  if (std::sscanf(text.c_str(), "%d %c", &skipped, &rest) != 1)
    throw RunSettingsError("Number of years skipped: '" + text + "' is not a valid integer value");
  return skipped;
}

std::vector<std::string> ComparisonFileNames(const std::string& compFiles, const std::string& siteDirectory) {
  std::vector<std::string> names;
  for (std::string part : SplitString(compFiles, ";")) {
    // Trimmed before the test, so that "a; ;b" gives two names and the blank part is not turned
    // into a path.
    part = TrimText(part);
    if (!part.empty()) names.push_back(absolute(part, siteDirectory));
  }
  return names;
}

MonitorBuild BuildMonitorSettings(const RunOutputSettings& in, const DisplayRecords& records) {
  MonitorBuild build;
  kvabi::MonitorSettings& s = build.settings;
  // Later steps rely on these zeros: a file entry not filled in stays unused, and nSelected stays
  // 0 for a load run.
  std::memset(&s, 0, sizeof s);  // also the stretches the writers do not read

  if (in.integrationYears < 1) throw RunSettingsError("Integration period (years) must be at least 1 !");
  const int skipped = ParseYearsSkipped(in.nrSkip, 0);
  const std::vector<std::string> comparisons = ComparisonFileNames(in.compFiles, in.siteDirectory);
  if (static_cast<int>(comparisons.size()) > kMaxComparisonFiles)
    throw RunSettingsError("Too many comparison files (max = 9) !");

  // Output file (entry 0).
  kvabi::MonitorFileRecord& out = s.files[0];
  // Without a format of its own the field remains all blanks, not zeros.
  std::memset(out.numberFormat, ' ', sizeof out.numberFormat);
  // A load run has no output file here, so entry 0 stays unused even when a name is set.
  const std::string outFile = in.loadRun ? std::string() : absolute(in.outFile, in.siteDirectory);
  if (!outFile.empty()) {
    out.headerCode = in.standardHeader ? ' ' : 'p';
    copyName(out.fileName, outFile);
    out.used = 1;
    if (!in.outFormat.empty()) {
      if (in.outFormat.size() >= sizeof out.numberFormat) throw RunSettingsError("Number format too long: " + in.outFormat);
      // The size test above leaves room for the NUL, which is copied along; the bytes after it
      // keep their blanks.
      std::memcpy(out.numberFormat, in.outFormat.c_str(), in.outFormat.size() + 1);
    }
  }

  // Selected variables in display order (a normal run only).
  if (!in.loadRun) {
    // Three parallel arrays, one entry per shown variable; they must stay in step through the
    // sort. Merged variables share a position and so appear with equal keys.
    std::vector<int> positions, variables, integrate;
    for (std::size_t j = 0; j < records.size(); ++j)
      if (records[j]->DisplayPos >= 0) {
        positions.push_back(records[j]->DisplayPos + 1);
        variables.push_back(static_cast<int>(j) + 1);
        integrate.push_back(records[j]->Individual ? 1 : 0);
      }
    ShellSortInt2(positions.data(), variables.data(), integrate.data(), static_cast<int>(positions.size()));
    // Cut after the sort, so a selection that is too long loses variables from the end of the
    // display order.
    const int n = std::min(static_cast<int>(positions.size()), kvabi::kMonitorMaxVariables);
    for (int k = 0; k < n; ++k) {
      s.variables[k] = variables[static_cast<std::size_t>(k)];
      s.displayPos[k] = positions[static_cast<std::size_t>(k)];
      s.integrate[k] = integrate[static_cast<std::size_t>(k)];
    }
    s.nSelected = n;
  }

  // Lines.
  for (int k = 0; k < kvabi::kMonitorLines; ++k) {
    const Rgb colour = CodeToColor(in.lineColorCodes[static_cast<std::size_t>(k)]);
    s.lineThickness[k] = in.lineThickness;
    // Colours are stored as three blocks, not as triples: the red of every line, then every green,
    // then every blue.
    s.rgb[k] = colour.Red;
    s.rgb[kvabi::kMonitorLines + k] = colour.Green;
    s.rgb[2 * kvabi::kMonitorLines + k] = colour.Blue;
  }
  s.plotConstant125 = 1.25f;
  s.plotConstant0 = 0;
  s.resultRows = 200;
  s.integrationYears = in.integrationYears;
  s.statistic = in.statistic;
  // A year below 1 means no marker and is passed as -99999.
  s.markerYear = in.markerYear >= 1 ? static_cast<float>(in.markerYear) : -99999.0f;
  if (!TrimText(in.begEnd).empty()) {
    float begin = 0.f, end = 0.f;
    // With a single number in the text, end keeps its 0.
    std::sscanf(in.begEnd.c_str(), "%f %f", &begin, &end);
    s.plotBegin = begin;
    s.plotEnd = end;
  }

  // X-axis intervals.
  s.xIntervals[0] = 2;
  s.xIntervals[1] = 1;
  s.xIntervals[2] = 0;
  if (!TrimText(in.nrIntX).empty()) {
    const std::vector<std::string> numbers = SplitString(in.nrIntX, " \t");
    int values[3] = {2, 1, 0};
    int read = 0;
    // Read into a local array, so a bad text leaves the defaults 2, 1, 0 in the settings. "4 2"
    // reads two of two numbers and gives 4, 2, 0; "4 x" reads one of two and only adds the note,
    // as do more than three numbers.
    if (numbers.size() >= 1 && numbers.size() <= 3)
      read = std::sscanf(in.nrIntX.c_str(), "%d %d %d", &values[0], &values[1], &values[2]);
    if (read == static_cast<int>(numbers.size()) && read > 0)
      for (int k = 0; k < 3; ++k) s.xIntervals[k] = values[k];
    else
      build.notes.push_back("Invalid specification of intervals X axis !");
  }

  s.plotFlag1 = 'y';
  s.plotFlag2 = 'l';
  std::memcpy(s.yearFormat, "(i6)", 5);
  s.plotConstant4 = 4;
  s.plotConstant002 = 0.02f;
  s.yearsSkipped = skipped;

  // The plot file is the one setting the run can do without: a name its field
  // cannot hold leaves the plot out, and the run goes on.
  const std::string psFile = in.loadRun ? in.psFile : absolute(in.psFile, in.siteDirectory);
  // Tested here because copyName would throw, and that would stop the run.
  if (psFile.size() < sizeof s.psFileName)
    copyName(s.psFileName, psFile);
  else
    build.notes.push_back(PostScriptNameTooLong(psFile));

  for (std::size_t k = 0; k < comparisons.size(); ++k) {
    // Entry 0 belongs to the output file, so the first comparison goes to entry 1. Here a name
    // that is too long does stop the run.
    copyName(s.files[k + 1].fileName, comparisons[k]);
    s.files[k + 1].used = 1;
  }
  return build;
}

}  // namespace results
