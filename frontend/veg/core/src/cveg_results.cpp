// The vegetation results file: written from the last run, read back as a comparison run.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "flib/file_save.h"
#include "flib/text_file.h"
#include "veg/cveg.h"

namespace veg {

namespace {

// Makes a name a single word that stream extraction reads back whole: "Calluna vulgaris " becomes
// "Calluna_vulgaris". Trailing blanks go first, or they would turn into underscores.
std::string underscored(std::string name) {
  while (!name.empty() && name.back() == ' ') name.pop_back();
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string timeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// printf into a std::string.
template <class... Args>
std::string format(const char* pattern, Args... args) {
  // The first pass only measures the text and the second writes it. The extra byte in the second
  // call is for the terminating zero, which falls on the string's own; a formatting error gives an
  // empty text.
  const int n = std::snprintf(nullptr, 0, pattern, args...);
  std::string text(static_cast<std::size_t>(std::max(n, 0)), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, args...);
  return text;
}

// Reads the results file line by line and keeps count, so that an error can name a place in the
// file.
class ComparisonReader {
 public:
  ComparisonReader(std::istream& in, std::string fileName) : in_(in), fileName_(std::move(fileName)) {}

  // For lines that must be there: the end of the file is an error here, while next reports it as
  // an ordinary end.
  std::string line() {
    std::string text;
    if (!flib::readTextLine(in_, text)) fail();
    ++number_;
    // Accepts files with Windows line ends.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return text;
  }
  bool next(std::string& text) {
    if (!flib::readTextLine(in_, text)) return false;
    ++number_;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
  }
  [[noreturn]] void fail() const {
    throw VegError("Cannot read VEG results file " + fileName_ + " (line " + std::to_string(number_ + 1) + ") !");
  }
  // `count` values after `skip` leading items of a line.
  VegComparison::Line values(const std::string& text, bool withFlag, int count) {
    std::istringstream items(text);
    VegComparison::Line result;
    // Extraction stops at blanks, which is why names are written with underscores. Too few values
    // fail; anything after the expected count is ignored.
    if (!(items >> result.name)) fail();
    if (withFlag && !(items >> result.selected)) fail();
    result.byYear.resize(static_cast<std::size_t>(count));
    for (double& value : result.byYear)
      if (!(items >> value)) fail();
    return result;
  }

 private:
  std::istream& in_;
  std::string fileName_;
  int number_ = 0;
};

}  // namespace

// Builds the whole text in memory and saves it in one step. ReadVegComparison finds its way by the
// order of the sections and the wording of their headings, so a change here needs the same change
// there.
void CVEG::WriteVegResults(const std::string& fileName, bool allSpecies) const {
  std::string text;
  text += format("Bray_Curtis reference year: %d\n", FirstYear + RefYearOffset);
  text += format("%s results; %s; Vegetation data file: %s\nSimulation period: %d %d\nYear Habitat_SI Bray_Curtis\n",
                 "NIMBRA", timeOfDay().c_str(), FileName.c_str(), FirstYear, LastYear);
  // Needs ComputeIndices to have run for the current results, since sizeTables sets both series to
  // zero.
  for (int r = 0; r < Years(); ++r)
    text += format("%4d %lf %lf\n", FirstYear + r, HabitatSuitabilityByYear[static_cast<std::size_t>(r)],
                   BrayCurtisByYear[static_cast<std::size_t>(r)]);
  text += "Occurrence probability of individual species:\n";
  for (int s = 0; s < NSpecies; ++s) {
    const int selected = Selected[static_cast<std::size_t>(s)];
    if (!allSpecies && selected != 1) continue;
    // The blank after the padded name keeps name and flag apart even when the name fills the
    // field.
    text += format("%-64s %1d ", underscored(SpeciesNames[static_cast<std::size_t>(s)]).c_str(), selected);
    for (int r = 0; r < Years(); ++r) text += format("%lf ", Prob(r, s));
    text += "\n";
  }
  text += "Occurrence probability for groups:\n";
  for (int j : GroupSlots()) {  // never a slot without a group: it could not be read back
    text += format("%-32s ", underscored(GroupName(j)).c_str());
    for (int r = 0; r < Years(); ++r) text += format("%lf ", GroupProb(r, j));
    text += "\n";
  }
  text += "Maximum probability of individual species:\n";
  text += format("Maximum: %-35s\n", MaxProbChoiceText(MaxProbOption));
  for (int s = 0; s < NSpecies; ++s) {
    const int selected = Selected[static_cast<std::size_t>(s)];
    if (!allSpecies && selected != 1) continue;
    text += format("%-64s %1d %12lf\n", underscored(SpeciesNames[static_cast<std::size_t>(s)]).c_str(), selected,
                   MaxProb[static_cast<std::size_t>(s)]);
  }
  // Saved whole or not at all: a file that cannot be written completely never stands as saved.
  const flib::SaveResult saved = flib::saveFile(fileName, text);
  // A file that could not be created and one that could not be completed get different messages.
  if (saved.stage == flib::SaveResult::Stage::NotCreated)
    throw VegError("Cannot open output file " + saved.describe(fileName) + " !");
  if (!saved.saved()) throw VegError("Cannot write file " + saved.describe(fileName) + " !");
}

// Reads a results file of the same period as a comparison run. An exception at any point leaves an
// earlier comparison in place.
void CVEG::ReadVegComparison(const std::string& fileName) {
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) throw VegError(refusal);
  std::ifstream in(fileName);
  if (!in) throw VegError("Cannot open VEG results file !");
  ComparisonReader reader(in, fileName);
  const int n = Years();
  VegComparison read;  // becomes the comparison run only when the whole file passed

  const std::string first = reader.line();
  // The scan returns the number of values converted, so a line with other wording gives 0 and is
  // refused.
  if (std::sscanf(first.c_str(), "Bray_Curtis reference year: %d", &read.refYear) != 1) reader.fail();
  // The title line holds the time of day and the species file name, which differ between runs, so
  // it is passed over.
  reader.line();
  int firstYear = 0, lastYear = 0;
  if (std::sscanf(reader.line().c_str(), "Simulation period: %d %d", &firstYear, &lastYear) != 2) reader.fail();
  // Rows are matched by position and each line is read for n values, so only an identical period
  // can be compared.
  if (firstYear != FirstYear || lastYear != LastYear) throw VegError("Error: simulation periods do not match !");
  reader.line();
  read.habitatSuitability.resize(static_cast<std::size_t>(n));
  read.brayCurtis.resize(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    int year = 0;
    const std::string text = reader.line();
    if (std::sscanf(text.c_str(), "%d %lf %lf", &year, &read.habitatSuitability[static_cast<std::size_t>(r)],
                    &read.brayCurtis[static_cast<std::size_t>(r)]) != 3)
      reader.fail();
  }
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  if (reader.line().rfind("Occurrence probability of individual species", 0) != 0) reader.fail();
  std::string text;
  bool groups = false;
  // The file does not state its number of species; the group heading ends the list.
  while (reader.next(text)) {
    if (text.rfind("Occurrence probability for groups", 0) == 0) {
      groups = true;
      break;
    }
    VegComparison::Line species = reader.values(text, true, n);
    // Species beyond the limit are still parsed, so a damaged line is reported, but they are not
    // kept.
    if (read.species.size() < static_cast<std::size_t>(kMaxComparisonSpecies)) read.species.push_back(std::move(species));
  }
  // Reaching the end of the file without the group heading means it was cut short.
  if (!groups) reader.fail();
  while (reader.next(text)) {
    // The maxima are not needed for a comparison, so reading stops here; a file that ends after
    // the groups is accepted as well.
    if (text.rfind("Maximum probability of individual species", 0) == 0) break;
    VegComparison::Line group = reader.values(text, false, n);
    if (read.groups.size() < static_cast<std::size_t>(kMaxComparisonGroups)) read.groups.push_back(std::move(group));
  }
  comparison_ = std::move(read);
  hasComparison_ = true;
}

// Returns the position in the comparison's species, or -1. The name is brought to the form used in
// the file first; after that letter case counts, and the first of equal names wins.
int CVEG::FindCompSpecies(const std::string& name) const {
  const std::string wanted = underscored(name);
  for (std::size_t i = 0; i < comparison_.species.size(); ++i)
    if (comparison_.species[i].name == wanted) return static_cast<int>(i);
  return -1;
}

int CVEG::FindCompGroup(const std::string& name) const {
  const std::string wanted = underscored(name);
  for (std::size_t i = 0; i < comparison_.groups.size(); ++i)
    if (comparison_.groups[i].name == wanted) return static_cast<int>(i);
  return -1;
}

// Tests one direction only: each species selected now must be selected in the comparison, but the
// comparison may have more. With A selected here and A and B there the result is true, the other
// way round false. An empty selection matches.
bool CVEG::SelectionMatchesComparison() const {
  for (int s = 0; s < NSpecies; ++s) {
    if (Selected[static_cast<std::size_t>(s)] != 1) continue;
    const std::string wanted = underscored(SpeciesNames[static_cast<std::size_t>(s)]);
    const bool found = std::any_of(comparison_.species.begin(), comparison_.species.end(),
                                   [&](const VegComparison::Line& c) { return c.name == wanted && c.selected == 1; });
    if (!found) return false;
  }
  return true;
}

}  // namespace veg
