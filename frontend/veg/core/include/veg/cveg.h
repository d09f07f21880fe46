#pragma once
// CVEG: the vegetation model object. It binds the vegetation model library by name,
// holds the species of one species file and the user's selection of them, runs the
// model over the years of the last soil-model run and keeps what follows from that
// run: the occurrence probability of every species in every year, the group means,
// the ranking of the selected species, the habitat suitability and Bray-Curtis
// indices. It writes a run to a vegetation results file and reads one back as a
// comparison run (cveg_results.cpp).
//
// The tables are sized by the species file and the period; the capacities below
// are limits. Units: [H] in eq/m3, C:N in g/g, N deposition in eq/m2/yr,
// precipitation in m/yr from the soil model (passed to the library in mm), oC.
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "femodel/model.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/nimbra.h"
#include "veg/isoline_set.h"

namespace veg {

// A failure of the vegetation object; its text is what the user sees.
class VegError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a vegetation run reads of the last soil-model run.
struct SoilRunView {
  OutputIndexSet indices;                       // cH, CNrat, NH3dep, NOxdep
  std::function<float(int row, int year)> resultAt;  // results by output row and calendar year
  const float* temperatureByYear = nullptr;     // oC, indexed by calendar year
  const float* precipitationByYear = nullptr;   // m/yr, indexed by calendar year
};

// The three choices of the maximum probability behind the habitat suitability.
enum class MaxProbChoice { Local2D = 0, Local3D = 1, Absolute = 2 };
const char* MaxProbChoiceText(int option);

// A run read back from a vegetation results file.
struct VegComparison {
  struct Line {
    std::string name;              // blanks written as '_'
    int selected = 0;              // species only
    std::vector<double> byYear;
  };
  int refYear = 0;
  std::vector<double> habitatSuitability, brayCurtis;  // by year row
  std::vector<Line> species;
  std::vector<Line> groups;
};

class CVEG {
 public:
  static constexpr const char* kLibraryFile = "libnimbra2s.so";
  static constexpr int kMaxYears = 2001;
  static constexpr int kMaxSpecies = kvabi::kNimbraMaxSpecies;
  static constexpr int kMaxGroups = kvabi::kNimbraGroupSlots;
  static constexpr int kMaxFileName = 127;  // what the library takes
  static constexpr int kMaxComparisonSpecies = 7000;
  static constexpr int kMaxComparisonGroups = 40;
  static constexpr float kMinProbability = 0.00001f;  // the library returns less as 0

  // Loads the library from `libraryDirectory` and binds its routines; throws
  // "Cannot find/load libnimbra2s.so" or "Cannot find routine <name> in libnimbra2s.so".
  // The model name and the period length change nothing that is built.
  CVEG(const std::string& modelName, int years,
       const std::string& libraryDirectory = kvabi::DynamicLibrary::programDirectory());

  // Sets the period and reads the species file; throws the library's message or
  // FileNameTooLong(name). Nothing is selected afterwards.
  void InitSpecies(int firstYear, int lastYear, const std::string& fileName);
  // The refusal of a file name longer than the library's field (kMaxFileName).
  static std::string FileNameTooLong(const std::string& fileName);
  // Another period for the next run, keeping species and selection; the tables of
  // the last run and a comparison run of another period are dropped.
  void SetPeriod(int firstYear, int lastYear);

  // Empty when the precipitation (m/yr, by calendar year) of some year of the period
  // lies within the species file's precipitation limits; else what a run says
  // before it starts: every species would be evaluated outside its data.
  std::string PrecipitationOutsideLimits(const float* precipitationByYear) const;

  // Runs the model for every year of the period; returns the number of selected species.
  int RunVegetation(const SoilRunView& soil);
  int RunVegetation(const CMOD& model);
  int ComputeGroups();
  void ComputeIndices();
  double PresentCount(int row) const;
  double HabitatSuitability(int row);
  double BrayCurtis(int row, int refRow);

  int SelectedCount() const;
  void ClearSelection();
  void SelectSpecies(const std::string& name);
  // Writes the selected species to a species file; throws "Write failed: <message>".
  void WriteSpeciesFile(const std::string& fileName, const std::string& versionNumber);

  // The species to draw: the selected species whose maximum over the period exceeds
  // the threshold, highest first, at most `maxCurves`; `more` tells whether more count.
  std::vector<int> SpeciesToDraw(int maxCurves, bool& more) const;

  // Results file (cveg_results.cpp).
  void WriteVegResults(const std::string& fileName, bool allSpecies) const;
  void ReadVegComparison(const std::string& fileName);
  int FindCompSpecies(const std::string& name) const;
  int FindCompGroup(const std::string& name) const;
  bool SelectionMatchesComparison() const;
  bool HasComparison() const { return hasComparison_; }
  const VegComparison& Comparison() const { return comparison_; }
  void DropComparison();

  // Accessors of the tables.
  int Years() const { return LastYear - FirstYear + 1; }
  double Prob(int row, int species) const { return prob_[index(row, species)]; }
  double GroupProb(int row, int group) const { return groupProb_[static_cast<std::size_t>(row) * kMaxGroups + group]; }
  std::string GroupName(int group) const;  // slot group (0-based), trailing blanks removed
  // The slots of the groups the species file uses, ascending: 0 .. NGroups - 1 when the
  // file numbers its groups from 1 without gaps.
  std::vector<int> GroupSlots() const;

  // Isolines (cveg_isolines.cpp): set 0 all selected species together, set k the k-th
  // selected species in species order; `onlySet` >= 0 computes that set alone and
  // leaves the others named but not computed. Throws the library's message.
  // Temperature in oC, precipitation in mm, N deposition in eq/m2/yr.
  void ComputePhIsolines(int nVariable, int cutoff, int probabilityOption, int maximumOption, float temperature,
                         float precipitation, float nDeposition, float cnRatio, const std::vector<double>& levels,
                         int onlySet = -1);
  void ComputeDepositionIsolines(int cutoff, int maximumOption, const DepositionYearInputs& inputs, float cnRatio,
                                 float temperature, float precipitation, const std::vector<double>& levels,
                                 int onlySet = -1);
  static constexpr float kDepositionAxisEnd = 0.4f;  // eq/m2/yr, both axes of the deposition plane
  std::vector<std::string> LevelLabels;              // "%lf" of each level of the last computation
  std::vector<IsolineSet> PhIsolines, DepIsolines;

  std::string FileName;
  int FirstYear = 0;
  int LastYear = -1;
  int NSpecies = 0;
  int NGroups = 0;
  std::vector<kvabi::SpeciesRecord> SpeciesTable;
  std::vector<std::string> SpeciesNames;
  std::vector<char> GroupNames;  // kMaxGroups slots of 32 bytes
  kvabi::ScalingRecord Scaling{};
  kvabi::LimitsRecord Limits{};
  std::vector<int> Selected;
  std::vector<int> GroupSize;
  std::vector<int> Present;
  std::vector<float> CNByYear, PrecipByYear, TempByYear;  // PrecipByYear in mm
  std::vector<double> AverageProbByYear, PresentCountByYear, BrayCurtisByYear, HabitatSuitabilityByYear;
  std::vector<double> MaxProb;
  std::vector<double> RankMax, RankIndex;
  int NRanked = 0;
  int HsiCount = 0;
  int BrayCurtisCount = 0;
  int MaxProbOption = 0;
  double Threshold = 1e-6;
  int RefYearOffset = 0;

 private:
  std::size_t index(int row, int species) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(NSpecies) + static_cast<std::size_t>(species);
  }
  void sizeTables();
  void checkFileName(const std::string& fileName) const;
  using IsoCall = std::function<void(std::int32_t count, const kvabi::SpeciesRecord* species, double level,
                                     std::int32_t& recompute, std::int32_t& lines, std::int32_t* ends, double* x,
                                     double* y, char* message)>;
  std::vector<IsolineSet> prepareSets(const std::vector<double>& levels, std::vector<int>& members);
  void computeSets(std::vector<IsolineSet>& sets, const std::vector<int>& members, const std::vector<double>& levels,
                   int onlySet, const IsoCall& call);

  kvabi::DynamicLibrary hNimbraLib;
  kvabi::InitNimbraFn* INITNIMBRA = nullptr;
  kvabi::NimbraCompFn* NIMBRACOMP = nullptr;
  kvabi::WriteNimbraFileFn* WRITENIMBRAFILE = nullptr;
  kvabi::IsoNimbra2sFn* ISONIMBRA2S = nullptr;
  kvabi::IsoNs2sFn* ISONS2S = nullptr;
  kvabi::MaxProb2sFn* MAXPROB2S = nullptr;

  std::vector<double> prob_;       // Years() rows of NSpecies
  std::vector<double> groupProb_;  // Years() rows of kMaxGroups
  VegComparison comparison_;
  bool hasComparison_ = false;
};

}  // namespace veg
