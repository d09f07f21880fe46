/*
 * Runs a vegetation library, loaded at run time, over the years of a soil simulation and turns its
 * occurrence probabilities into group means, a ranking and yearly indices. The constructor binds
 * the routines, InitSpecies fills the species tables from a file, and RunVegetation then needs
 * both plus a period. Probabilities sit in one flat table whose rows count from FirstYear; the
 * later steps read that table together with the Selected flags. ComputeIndices is a separate step
 * after the run, which does not fill the suitability, similarity and presence series itself.
 * Library messages and unusable input are raised as VegError.
 */
#include "veg/cveg.h"
#include "veg/species_selection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fetools/gentools.h"
#include "fetools/library_message_notes.h"

namespace veg {

namespace {

constexpr std::size_t kMessageSize = 128;
constexpr int kPrecipitationVariable = 3;  // pH, C:N, N deposition, precipitation, temperature

// The length is bounded by the field size, so a library field filled to its last byte without a
// terminating zero is not read past its end.
std::string trimmedRight(const char* text, std::size_t size) {
  std::string s(text, strnlen(text, size));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A library message is a failure unless it is blank (or empty).
bool isFailure(const std::array<char, kMessageSize>& message) { return message[0] != ' ' && message[0] != '\0'; }

}  // namespace

const char* MaxProbChoiceText(int option) {
  switch (option) {
    case 1: return "Local Maxima 3-D (over pH,Ndep,CN)";
    case 2: return "Absolute Maxima (over all)";
    default: return "Local Maxima 2-D (over pH,Ndep)";
  }
}

CVEG::CVEG(const std::string& /*modelName*/, int /*years*/, const std::string& libraryDirectory) {
  if (!hNimbraLib.load(kLibraryFile, libraryDirectory))
    throw VegError(std::string("Cannot find/load ") + kLibraryFile);
  // The type of the member pointer supplies the signature for the lookup. The first missing
  // routine throws, so a constructed object has all six pointers set.
  auto bind = [this](auto*& slot, const char* exportName, const char* shownName) {
    slot = hNimbraLib.symbol<std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>>(exportName);
    if (!slot) throw VegError(std::string("Cannot find routine ") + shownName + " in " + hNimbraLib.fileName());
  };
  bind(INITNIMBRA, "INITNIMBRA", "initNIMBRA");
  bind(NIMBRACOMP, "NIMBRACOMP", "NIMBRAcomp");
  bind(WRITENIMBRAFILE, "WRITENIMBRAFILE", "WriteNimbraFile");
  bind(ISONIMBRA2S, "ISONIMBRA2S", "isoNIMBRA2s");
  bind(ISONS2S, "ISONS2S", "isoNS2s");
  bind(MAXPROB2S, "MAXPROB2S", "maxprob2s");
  // The names lie end to end in one block of fixed-width fields, which the library fills in a
  // single call; GroupName cuts one field out.
  GroupNames.assign(static_cast<std::size_t>(kMaxGroups) * kvabi::kNimbraGroupNameSize, '\0');
  GroupSize.assign(kMaxGroups, 0);
}

// The library reads a file name in a field of 128 bytes: a longer name is refused
// here, before the call, naming that field and its limit.
void CVEG::checkFileName(const std::string& fileName) const {
  if (fileName.size() > static_cast<std::size_t>(kMaxFileName))
    throw VegError(FileNameTooLong(fileName));
}

std::string CVEG::FileNameTooLong(const std::string& fileName) {
  return "File name longer than the vegetation library's field of " + std::to_string(kMaxFileName) +
         " characters: " + fileName;
}

// Replaces the species and groups with those of a file and leaves no species selected. A name that
// is too long is refused before any member changes, while a library failure comes after the period
// and file name have been taken over.
void CVEG::InitSpecies(int firstYear, int lastYear, const std::string& fileName) {
  checkFileName(fileName);
  FirstYear = firstYear;
  LastYear = lastYear;
  FileName = fileName;
  // The number of species is known only after the call, so the buffer has room for the maximum and
  // the reported part is copied out below.
  std::vector<kvabi::SpeciesRecord> buffer(static_cast<std::size_t>(kMaxSpecies));
  std::int32_t nSpecies = 0, nGroups = 0;
  // Filled apart from the member, so a failed call leaves GroupNames as it was.
  std::vector<char> groupNames(GroupNames.size(), '\0');
  std::array<char, kMessageSize> message{};
  INITNIMBRA(FileName.c_str(), &nSpecies, buffer.data(), &nGroups, groupNames.data(), &Scaling, &Limits,
             message.data());
  if (isFailure(message)) {
    NSpecies = 0;
    NGroups = 0;
    SpeciesTable.clear();
    SpeciesNames.clear();
    sizeTables();
    throw VegError(WithLibraryMessageNotes(trimmedRight(message.data(), message.size()), FileName));
  }
  // The counts come from the library and bound the copy below and many later loops, so they are
  // held within the buffer sizes.
  NSpecies = std::clamp(nSpecies, 0, kMaxSpecies);
  NGroups = std::clamp(nGroups, 0, kMaxGroups);
  SpeciesTable.assign(buffer.begin(), buffer.begin() + NSpecies);
  GroupNames = std::move(groupNames);
  SpeciesNames.clear();
  for (const auto& record : SpeciesTable) {
    std::string name = trimmedRight(record.Species, sizeof record.Species);
    SpeciesNames.push_back(name.substr(0, 63));
  }
  Selected.assign(static_cast<std::size_t>(NSpecies), 0);
  MaxProb.assign(static_cast<std::size_t>(NSpecies), 0.0);
  // Must follow the new NSpecies, which sets the width of the tables.
  sizeTables();
}

// Comparison rows belong to the period they were read for, so another period drops them. Results
// of an earlier run are zeroed even when the period stays the same.
void CVEG::SetPeriod(int firstYear, int lastYear) {
  if (firstYear != FirstYear || lastYear != LastYear) DropComparison();
  FirstYear = firstYear;
  LastYear = lastYear;
  sizeTables();
}

// Sizes the result tables for the current period and species count and zeroes them. Selected and
// MaxProb are left alone, so a new run keeps the user's selection.
void CVEG::sizeTables() {
  const auto years = static_cast<std::size_t>(std::max(0, Years()));
  const auto species = static_cast<std::size_t>(NSpecies);
  prob_.assign(years * species, 0.0);
  groupProb_.assign(years * kMaxGroups, 0.0);
  Present.assign(species, 0);
  RankMax.assign(species, 0.0);
  RankIndex.assign(species, 0.0);
  NRanked = 0;
  for (auto* table : {&CNByYear, &PrecipByYear, &TempByYear}) table->assign(years, 0.f);
  for (auto* table : {&AverageProbByYear, &PresentCountByYear, &BrayCurtisByYear, &HabitatSuitabilityByYear})
    table->assign(years, 0.0);
  // The reference row must exist in the new period: with 10 years an offset of 14 becomes 9, and
  // with no years it becomes 0.
  RefYearOffset = std::clamp(RefYearOffset, 0, std::max(0, Years() - 1));
}

// Gives a text only when no simulated year lies within the limits; a single year inside returns
// the empty text. The array is indexed by calendar year, not by row. A value of 850 entered as if
// in mm counts as 850000 mm/yr here.
std::string CVEG::PrecipitationOutsideLimits(const float* precipitationByYear) const {
  if (NSpecies <= 0 || Years() <= 0 || !precipitationByYear) return {};
  const kvabi::VariableRange& limits = Limits.range[kPrecipitationVariable];  // mm/yr
  float low = precipitationByYear[FirstYear], high = low;
  for (int year = FirstYear; year <= LastYear; ++year) {
    const float metres = precipitationByYear[year];
    const float millimetres = metres * 1000.f;
    if (millimetres >= limits.lower && millimetres <= limits.upper) return {};
    low = std::min(low, metres);
    high = std::max(high, metres);
  }
  // Five significant digits hide float rounding, so 0.85f is shown as 0.85.
  const auto g = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", value);
    return std::string(text);
  };
  return "Precip is " + g(low) + (high > low ? " to " + g(high) : std::string()) +
         " m/yr in the simulated years: outside the species file's precipitation limits, " +
         g(limits.lower / 1000.0) + " to " + g(limits.upper / 1000.0) + " m/yr (" + g(limits.lower) + " to " +
         g(limits.upper) + " mm/yr), for every species. Precip is given in m/yr (850 mm/yr is 0.85).";
}

int CVEG::RunVegetation(const CMOD& model) {
  // The view borrows the model's arrays and captures the model by reference, so it is valid only
  // while the model lives; here it ends with the call.
  SoilRunView soil;
  model.GetOutputIndexSet(soil.indices);
  soil.resultAt = [&model](int row, int year) { return model.ResultAt(row, year); };
  soil.temperatureByYear = model.TempC.data();
  soil.precipitationByYear = model.Precip.data();
  return RunVegetation(soil);
}

// Fills one row of probabilities per year, then the group means and the ranking. Returns the
// number of ranked species, which is the number selected.
int CVEG::RunVegetation(const SoilRunView& soil) {
  if (Years() <= 0 || Years() > kMaxYears) throw VegError("No simulation period for the vegetation model");
  const OutputIndexSet& ix = soil.indices;
  if (ix.cH < 0 || ix.CNrat < 0 || ix.NH3dep < 0 || ix.NOxdep < 0)
    throw VegError("The soil model gives no [H], C:N ratio or N deposition for the vegetation model");
  // Clears what an earlier run left. Present needs this, since the loop below only ever sets its
  // flags.
  sizeTables();
  std::vector<double> row(static_cast<std::size_t>(NSpecies));
  for (int year = FirstYear; year <= LastYear; ++year) {
    const int r = year - FirstYear;
    const auto ur = static_cast<std::size_t>(r);
    const float cH = soil.resultAt(ix.cH, year);  // eq/m3
    // Written as a negation so that NaN is refused along with zero and negative values, none of
    // which has a usable logarithm.
    if (!(cH > 0.f))
      throw VegError("Year " + std::to_string(year) + ": [H] is not positive; no pH for the vegetation model !");
    const float nDeposition = soil.resultAt(ix.NOxdep, year) + soil.resultAt(ix.NH3dep, year);
    CNByYear[ur] = soil.resultAt(ix.CNrat, year);
    PrecipByYear[ur] = soil.precipitationByYear[year] * 1000.f;  // m/yr to mm
    TempByYear[ur] = soil.temperatureByYear[year];
    // The 3 converts eq/m3 to mol/l, a factor of 1000: [H] of 0.1 eq/m3 gives 3 - (-1) = pH 4.
    const float pH = 3.f - std::log10(cH);  // [H] in eq/m3
    const float minimum = kMinProbability;
    double sum = 0.0;
    // Without species the probability table is empty and has no element whose address could be
    // passed.
    if (NSpecies > 0)
      NIMBRACOMP(&NSpecies, SpeciesTable.data(), &TempByYear[ur], &PrecipByYear[ur], &CNByYear[ur], &pH, &nDeposition,
                 &minimum, &Scaling, &prob_[index(r, 0)], &sum);
    double selectedSum = 0.0;
    int counted = 0;
    for (int s = 0; s < NSpecies; ++s) {
      const double p = Prob(r, s);
      // The yearly average covers only selected species above the threshold in that year, so its
      // divisor varies: 0.4, 0.2 and 0 with a threshold of 0.05 average to 0.3. Present is also
      // set for unselected species, and one year above the threshold is enough.
      if (p <= Threshold) continue;
      Present[static_cast<std::size_t>(s)] = 1;
      if (Selected[static_cast<std::size_t>(s)] == 1) {
        selectedSum += p;
        ++counted;
      }
    }
    AverageProbByYear[ur] = counted > 0 ? selectedSum / counted : 0.0;
  }
  return ComputeGroups();
}

// Works from the stored probabilities and the Selected flags alone, so group means and ranking can
// be renewed after a change of selection without calling the library.
int CVEG::ComputeGroups() {
  std::fill(GroupSize.begin(), GroupSize.end(), 0);
  std::fill(groupProb_.begin(), groupProb_.end(), 0.0);
  const int years = std::max(0, Years());
  for (int s = 0; s < NSpecies; ++s) {
    if (Selected[static_cast<std::size_t>(s)] != 1) continue;
    // Group numbers count from 1 in the species records and from 0 in the tables, hence the g - 1
    // below.
    const int g = SpeciesTable[static_cast<std::size_t>(s)].veggrp;
    if (g < 1 || g > kMaxGroups) throw VegError("Invalid species group number");
    ++GroupSize[static_cast<std::size_t>(g - 1)];
    for (int r = 0; r < years; ++r) groupProb_[static_cast<std::size_t>(r) * kMaxGroups + (g - 1)] += Prob(r, s);
  }
  for (int r = 0; r < years; ++r)
    for (int j = 0; j < kMaxGroups; ++j) {
      // Holds the sum until here and the mean afterwards. Each selected species of the group
      // counts in the divisor, including those below the threshold, unlike in the yearly average.
      double& mean = groupProb_[static_cast<std::size_t>(r) * kMaxGroups + j];
      const int size = GroupSize[static_cast<std::size_t>(j)];
      mean = size > 0 ? mean / size : 0.0;
    }

  std::fill(RankMax.begin(), RankMax.end(), 0.0);
  std::fill(RankIndex.begin(), RankIndex.end(), 0.0);
  int k = 0;
  for (int s = 0; s < NSpecies; ++s) {
    if (Selected[static_cast<std::size_t>(s)] != 1) continue;
    double highest = 0.0;
    for (int r = 0; r < years; ++r) highest = std::max(highest, Prob(r, s));
    // Stored as a double because the species number travels through the sort beside its maximum;
    // SpeciesToDraw casts it back.
    RankIndex[static_cast<std::size_t>(k)] = s;
    RankMax[static_cast<std::size_t>(k)] = highest;
    ++k;
  }
  ShellSortDouble(RankMax.data(), RankIndex.data(), k);
  NRanked = k;
  return k;
}

void CVEG::ComputeIndices() {
  for (int r = 0; r < Years(); ++r) {
    const auto ur = static_cast<std::size_t>(r);
    BrayCurtisByYear[ur] = BrayCurtis(r, RefYearOffset);
    PresentCountByYear[ur] = PresentCount(r);
    HabitatSuitabilityByYear[ur] = HabitatSuitability(r);
  }
}

double CVEG::PresentCount(int row) const {
  int count = 0;
  for (int s = 0; s < NSpecies; ++s)
    if (Selected[static_cast<std::size_t>(s)] == 1 && Prob(row, s) > Threshold) ++count;
  return count;
}

// Mean over the selected species above the threshold of probability divided by the species'
// attainable maximum: 0.2 of 0.4 and 0.3 of 0.3 give (0.5 + 1) / 2 = 0.75. MaxProb and HsiCount
// are overwritten on each call, so after ComputeIndices they belong to the last year.
double CVEG::HabitatSuitability(int row) {
  HsiCount = 0;
  if (NSpecies == 0) return 0.0;
  const auto ur = static_cast<std::size_t>(row);
  // A flag of 1 holds that variable at its value of the year. Option 0 leaves pH and N deposition
  // free, option 1 also C:N, and other options leave everything free.
  std::int32_t flags[kvabi::kNimbraVariables] = {0, 0, 0, 0, 0};
  float fixedValues[kvabi::kNimbraVariables] = {0.f, 0.f, 0.f, 0.f, 0.f};
  if (MaxProbOption == 0 || MaxProbOption == 1) {  // precipitation and temperature held
    flags[3] = flags[4] = 1;
    fixedValues[3] = PrecipByYear[ur];
    fixedValues[4] = TempByYear[ur];
  }
  if (MaxProbOption == 0) {  // C:N held as well
    flags[1] = 1;
    fixedValues[1] = CNByYear[ur];
  }
  float sum = 0.f;
  for (int s = 0; s < NSpecies; ++s) {
    const auto us = static_cast<std::size_t>(s);
    if (Selected[us] != 1) continue;
    // Each species starts from a fresh copy, so nothing the call may write into it reaches the
    // next species.
    float values[kvabi::kNimbraVariables];
    std::copy(std::begin(fixedValues), std::end(fixedValues), values);
    double maximum = 0.0;
    MAXPROB2S(&Scaling, &Limits, &SpeciesTable[us], flags, values, &maximum);
    MaxProb[us] = maximum;
    const double p = Prob(row, s);
    // A species that cannot occur at all (maximum 0) says nothing about suitability.
    if (p > Threshold && maximum > 0.0) {
      sum += static_cast<float>(p / maximum);
      ++HsiCount;
    }
  }
  return HsiCount > 0 ? sum / HsiCount : 0.0;
}

// One minus the summed differences over the summed probabilities: 0.6 in the reference year and
// 0.4 now give 1 - 0.2 / 1.0 = 0.8. The threshold is tested on this row only, so swapping the two
// rows can change the result. With no species above it the result is 0.
double CVEG::BrayCurtis(int row, int refRow) {
  BrayCurtisCount = 0;
  double a = 0.0, b = 0.0;
  for (int s = 0; s < NSpecies; ++s) {
    if (Selected[static_cast<std::size_t>(s)] != 1) continue;
    const double p = Prob(row, s);
    if (p <= Threshold) continue;
    const double reference = Prob(refRow, s);
    a += std::fabs(reference - p);
    b += reference + p;
    ++BrayCurtisCount;
  }
  return b > 0.0 ? 1.0 - a / b : 0.0;
}

int CVEG::SelectedCount() const { return static_cast<int>(std::count(Selected.begin(), Selected.end(), 1)); }

void CVEG::ClearSelection() { std::fill(Selected.begin(), Selected.end(), 0); }

// Adds to the selection, so replacing one needs ClearSelection first. A name without a match
// changes nothing.
void CVEG::SelectSpecies(const std::string& name) {
  std::string wanted = name;
  while (!wanted.empty() && wanted.back() == ' ') wanted.pop_back();
  for (int s = 0; s < NSpecies; ++s)
    if (SameSpecies(SpeciesNames[static_cast<std::size_t>(s)], wanted)) Selected[static_cast<std::size_t>(s)] = 1;
}

void CVEG::WriteSpeciesFile(const std::string& fileName, const std::string& versionNumber) {
  checkFileName(fileName);
  // 63 characters and the terminating zero make 64 bytes.
  const std::string header = ("Korvel+ Studio " + versionNumber).substr(0, 63);
  std::array<char, kMessageSize> message{};
  std::vector<std::int32_t> selection(Selected.begin(), Selected.end());
  WRITENIMBRAFILE(fileName.c_str(), header.c_str(), &Scaling, &Limits, &NSpecies, SpeciesTable.data(),
                  selection.data(), message.data());
  if (isFailure(message)) throw VegError("Write failed: " + trimmedRight(message.data(), message.size()));
}

// Walks the ranking from its end and stops at maxCurves species. The flag more is set only when a
// further drawable species turns up: 12 drawable with a limit of 10 set it, exactly 10 do not.
std::vector<int> CVEG::SpeciesToDraw(int maxCurves, bool& more) const {
  std::vector<int> drawn;
  more = false;
  for (int j = NRanked - 1; j >= 0; --j) {
    const auto uj = static_cast<std::size_t>(j);
    const int s = static_cast<int>(RankIndex[uj]);
    // The selection may have changed since the ranking was made, so it is tested again, after the
    // range check that guards the index.
    if (!(RankMax[uj] > Threshold) || s < 0 || s >= NSpecies || Selected[static_cast<std::size_t>(s)] != 1) continue;
    if (static_cast<int>(drawn.size()) == maxCurves) {
      more = true;
      break;
    }
    drawn.push_back(s);
  }
  return drawn;
}

std::string CVEG::GroupName(int group) const {
  if (group < 0 || group >= kMaxGroups) return {};
  return trimmedRight(GroupNames.data() + static_cast<std::size_t>(group) * kvabi::kNimbraGroupNameSize,
                      kvabi::kNimbraGroupNameSize);
}

// Taken from all species of the file, selected or not: group numbers 3, 1, 3 give slots 0 and 2.
std::vector<int> CVEG::GroupSlots() const {
  std::vector<int> slots;
  for (const auto& record : SpeciesTable)
    if (record.veggrp >= 1 && record.veggrp <= kMaxGroups) slots.push_back(record.veggrp - 1);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

void CVEG::DropComparison() {
  comparison_ = VegComparison{};
  hasComparison_ = false;
}

}  // namespace veg
