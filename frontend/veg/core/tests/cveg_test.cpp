// The vegetation object against the real vegetation model library: binding, species
// file, a run over a made-up soil history, the indices and their edge cases, and the
// results file written and read back as a comparison run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "flib_testing/save_faults.h"
#include "temporary_folder.h"
#include "veg/cveg.h"

namespace fs = std::filesystem;
using veg::CVEG;
using veg::VegError;

namespace {

constexpr const char* kBundledFile = "NIMBRA5d_20-5-2016_2s.csv.csv";

// A made-up soil history: pH falls from 5 to 4 and N deposition rises over the period.
struct FakeSoil {
  // Row numbers of the made-up outputs. view() publishes them as indices and its resultAt switches
  // on the same values, so the two must agree.
  static constexpr int kCH = 0, kCN = 1, kNH3 = 2, kNOx = 3;
  // Indexed by calendar year, not by offset from the first year, hence far more entries than the
  // 51 simulated years.
  std::vector<float> temperature = std::vector<float>(5001, 7.f);
  std::vector<float> precipitation = std::vector<float>(5001, 1.1f);  // m/yr
  int first = 1950, last = 2000;
  // Tests replace this function to shape the pH. The default captures this, so a copied FakeSoil
  // would still read the years of the original.
  std::function<float(int, int)> hOf = [this](int, int year) {
    const float pH = 5.f - static_cast<float>(year - first) / static_cast<float>(last - first);
    // Inverse of pH = 3 - log10([H]) for [H] in eq/m3: pH 5 gives 0.01 and pH 4 gives 0.1.
    return std::pow(10.f, 3.f - pH);  // eq/m3
  };

  // The view borrows this object and its vectors, so the FakeSoil must outlive it and the vectors
  // must not be resized meanwhile.
  veg::SoilRunView view() {
    veg::SoilRunView soil;
    soil.indices.cH = kCH;
    soil.indices.CNrat = kCN;
    soil.indices.NH3dep = kNH3;
    soil.indices.NOxdep = kNOx;
    soil.resultAt = [this](int row, int year) {
      // Runs from 0 in the first year to 1 in the last. In 1975 it is 0.5, which gives a C:N ratio
      // of 24 and a nitrogen deposition of 0.06 + 0.045 = 0.105.
      const float t = static_cast<float>(year - first) / static_cast<float>(last - first);
      switch (row) {
        case kCH: return hOf(row, year);
        case kCN: return 28.f - 8.f * t;
        case kNH3: return 0.02f + 0.08f * t;
        default: return 0.02f + 0.05f * t;
      }
    };
    soil.temperatureByYear = temperature.data();
    soil.precipitationByYear = precipitation.data();
    return soil;
  }
};

class CvegTest : public ::testing::Test {
 protected:
  // 51 is the number of years from 1950 to 2000, both included. The tests start without a species
  // file, so they can also check a failing InitSpecies.
  void SetUp() override { veg_ = std::make_unique<CVEG>("NIMBRA", 51, KV_BIN_DIR); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void initBundled() { veg_->InitSpecies(soil_.first, soil_.last, path(kBundledFile)); }
  void selectAll() { std::fill(veg_->Selected.begin(), veg_->Selected.end(), 1); }
  // Returns -1 for an unknown name; callers that index with the result need a name the file holds.
  int speciesIndex(const std::string& name) const {
    for (int s = 0; s < veg_->NSpecies; ++s)
      if (veg_->SpeciesNames[static_cast<std::size_t>(s)] == name) return s;
    return -1;
  }
  // A species file with the bundled header and the given species lines.
  std::string writeSpecies(const std::string& name, const std::vector<std::string>& speciesLines) {
    std::ifstream bundled(path(kBundledFile));
    std::string line, text;
    // Copies the five header lines. The fourth starts with the species count, and the part before
    // its first comma is replaced so that the count fits the lines written below.
    for (int i = 0; i < 5 && std::getline(bundled, line); ++i) {
      if (i == 3) line = std::to_string(speciesLines.size()) + line.substr(line.find(','));
      text += line + "\n";
    }
    for (const auto& species : speciesLines) text += species + "\n";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path(name)) << text;
    return path(name);
  }

  // The examples copied into this folder include the bundled species file that initBundled reads.
  TemporaryFolder dir_{"veg_cveg", TemporaryFolder::Contents::kExamples};
  FakeSoil soil_;
  std::unique_ptr<CVEG> veg_;
};

TEST_F(CvegTest, TheBundledFileHoldsFortyTwoSpeciesInFiveGroups) {
  initBundled();
  EXPECT_EQ(veg_->NSpecies, 42);
  EXPECT_EQ(veg_->NGroups, 5);
  EXPECT_EQ(veg_->SpeciesNames.front(), "Picea_abies");
  EXPECT_EQ(veg_->SpeciesNames.back(), "Sphagnum_girgensohnii");
  EXPECT_EQ(veg_->GroupName(0), "Trees");
  EXPECT_EQ(veg_->GroupName(4), "Bryophytes");
  // Reading a file selects nothing; tests that need species must select them before the run.
  EXPECT_EQ(veg_->SelectedCount(), 0);
  for (const auto& name : veg_->SpeciesNames) EXPECT_EQ(name.find_first_of(" ,/"), std::string::npos) << name;
  // Every response is single-peaked (negative quadratic terms) with its optimum inside the limits.
  for (const auto& s : veg_->SpeciesTable) {
    // The order pH, C:N, N deposition, precipitation, temperature has to match the indices of
    // Scaling and Limits used below.
    const double quad[] = {s.QadpH, s.QadCN, s.QadNdep, s.QadP, s.QadT};
    const double lin[] = {s.LinpH, s.LinCN, s.LinNdep, s.eLinP, s.eLinT};
    for (int i = 0; i < 5; ++i) {
      // An assertion that stops the test, because the next step divides by this term and takes the
      // result for a maximum.
      ASSERT_LT(quad[i], 0.0) << s.Species;
      // The response a*z*z + b*z peaks at z = -b / (2a). With a = -0.5 and b = 1 the peak is at z
      // = 1, one standard deviation above the mean.
      const double z = -lin[i] / (2 * quad[i]);
      double t = z * veg_->Scaling.stdDev[i] + veg_->Scaling.mean[i];
      // Undoes the transformation of the variable: pH and temperature are used as they are, C:N
      // and N deposition as logarithms, precipitation as the logarithm of 1 + P.
      double value = i == 0 || i == 4 ? t : (i == 3 ? std::exp(t) - 1 : std::exp(t));
      EXPECT_GT(value, veg_->Limits.range[i].lower) << s.Species << " variable " << i;
      EXPECT_LT(value, veg_->Limits.range[i].upper) << s.Species << " variable " << i;
    }
  }
}

TEST_F(CvegTest, PrecipitationOutsideTheFilesLimitsInEveryYearIsNamedBeforeARun) {
  initBundled();  // the file's precipitation limits: 300 to 2500 mm/yr
  struct Case {
    float metres;        // every year
    float oneYear;       // 1975, when above 0
    std::string message;  // empty: the run goes ahead
  } cases[] = {
      {1.1f, 0.f, ""},
      {0.3f, 0.f, ""},  // on the limit
      {850.f, 0.f,
       "Precip is 850 m/yr in the simulated years: outside the species file's precipitation limits, 0.3 to 2.5 "
       "m/yr (300 to 2500 mm/yr), for every species. Precip is given in m/yr (850 mm/yr is 0.85)."},
      {0.f, 0.f,
       "Precip is 0 m/yr in the simulated years: outside the species file's precipitation limits, 0.3 to 2.5 "
       "m/yr (300 to 2500 mm/yr), for every species. Precip is given in m/yr (850 mm/yr is 0.85)."},
      {850.f, 0.9f, ""},  // one year within the limits
  };
  for (const Case& c : cases) {
    std::vector<float> precipitation(5001, c.metres);
    // 1975 lies inside the period, so this one value is enough to let the run go ahead although
    // the other years are far outside.
    if (c.oneYear > 0.f) precipitation[1975] = c.oneYear;
    EXPECT_EQ(veg_->PrecipitationOutsideLimits(precipitation.data()), c.message) << c.metres;
  }
  // Years outside the period do not count.
  std::vector<float> precipitation(5001, 1.1f);
  // Years before 1950 and after 2000 keep 1.1 m/yr, which is within the limits. The message must
  // appear all the same.
  for (int year = soil_.first; year <= soil_.last; ++year) precipitation[static_cast<std::size_t>(year)] = 1200.f;
  EXPECT_NE(veg_->PrecipitationOutsideLimits(precipitation.data()).find("Precip is 1200 m/yr"), std::string::npos);
}

TEST_F(CvegTest, FailuresOfBindingAndReadingNameTheFile) {
  try {
    // The temporary folder holds no model library, so the constructor itself has to throw.
    CVEG missing("NIMBRA", 10, dir_.path.string());
    ADD_FAILURE();
  } catch (const VegError& e) {
    EXPECT_STREQ(e.what(), "Cannot find/load libnimbra2s.so");
  }
  // A library of that name without the model's routines.
  fs::create_directories(dir_ / "other");
  // Another library under the expected name loads without trouble, which moves the failure on to
  // the first routine looked up.
  fs::copy_file(fs::path(KV_BIN_DIR) / "libMorvix.so", dir_ / "other" / "libnimbra2s.so");
  try {
    CVEG wrong("NIMBRA", 10, (dir_ / "other").string());
    ADD_FAILURE();
  } catch (const VegError& e) {
    EXPECT_STREQ(e.what(), "Cannot find routine initNIMBRA in libnimbra2s.so");
  }
  // The name alone has 130 characters, above the limit of 127 even before the folder is added. No
  // such file exists, so the expected message also shows that the length is checked before the
  // file is opened.
  const std::string longName = path(std::string(130, 'a'));
  try {
    veg_->InitSpecies(1950, 2000, longName);
    ADD_FAILURE();
  } catch (const VegError& e) {
    EXPECT_EQ(e.what(), "File name longer than the vegetation library's field of 127 characters: " + longName);
  }
  EXPECT_THROW(veg_->InitSpecies(1950, 2000, path("absent.csv")), VegError);
  // Neither failed call may leave a species count behind.
  EXPECT_EQ(veg_->NSpecies, 0);
}

// The library counts an empty line at the end as a species and says only that the
// number is wrong: its message stands as it is, the note after it names the file,
// both numbers and the empty line.
TEST_F(CvegTest, AWrongSpeciesCountKeepsTheLibrarysMessageAndNamesTheLineAtTheEnd) {
  const std::string file = path("extra_line.csv");
  fs::copy_file(path(kBundledFile), file);
  // Appended in binary mode, so exactly one line feed follows the last species line and forms the
  // empty line.
  std::ofstream(file, std::ios::app | std::ios::binary) << "\n";
  try {
    veg_->InitSpecies(1950, 2000, file);
    ADD_FAILURE();
  } catch (const VegError& e) {
    const std::string told = e.what();
    // The leading 'x' of the library's text is expected here, since the message has to stand
    // unchanged.
    EXPECT_TRUE(told.starts_with("xINITGRNDVEG: Wrong number of species given!\n" + file + " announces ")) << told;
    EXPECT_NE(told.find(" species on line 4; "), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with(" Of them the last line is empty: remove it.")) << told;
  }
  EXPECT_EQ(veg_->NSpecies, 0);
}

TEST_F(CvegTest, ProbabilitiesAreThoseOfTheLibraryForEveryYear) {
  initBundled();
  selectAll();
  auto soil = soil_.view();
  // The return value is the number of selected species, here all 42.
  EXPECT_EQ(veg_->RunVegetation(soil), 42);

  // Opens the library a second time and calls its routine directly, so the expected values do not
  // pass through CVEG's own preparation of the inputs.
  kvabi::DynamicLibrary library(CVEG::kLibraryFile, KV_BIN_DIR);
  auto* nimbracomp = library.symbol<kvabi::NimbraCompFn>("NIMBRACOMP");
  ASSERT_NE(nimbracomp, nullptr);
  std::vector<double> expected(42);
  for (int year = soil_.first; year <= soil_.last; ++year) {
    const int r = year - soil_.first;
    // Must repeat the constants of FakeSoil, with precipitation converted from 1.1 m to 1100 mm.
    const float temperature = 7.f, precipitation = 1.1f * 1000.f;
    const float cn = soil.resultAt(FakeSoil::kCN, year);
    // In 1950 [H] is 0.01 eq/m3, so this gives 3 - (-2) = 5.
    const float pH = 3.f - std::log10(soil.resultAt(FakeSoil::kCH, year));
    const float nDep = soil.resultAt(FakeSoil::kNOx, year) + soil.resultAt(FakeSoil::kNH3, year);
    const float minimum = 0.00001f;
    double sum = 0;
    const std::int32_t n = 42;
    nimbracomp(&n, veg_->SpeciesTable.data(), &temperature, &precipitation, &cn, &pH, &nDep, &minimum,
               &veg_->Scaling, expected.data(), &sum);
    // Compared for exact equality, not within a tolerance. That holds only while the inputs above
    // are computed in float with the same operations as in the run.
    for (int s = 0; s < 42; ++s) ASSERT_EQ(veg_->Prob(r, s), expected[static_cast<std::size_t>(s)]) << year;
    EXPECT_FLOAT_EQ(veg_->PrecipByYear[static_cast<std::size_t>(r)], 1100.f);
  }
  // The ranking holds the selected species by their maximum, ascending.
  ASSERT_EQ(veg_->NRanked, 42);
  for (int k = 1; k < 42; ++k) EXPECT_LE(veg_->RankMax[static_cast<std::size_t>(k - 1)], veg_->RankMax[static_cast<std::size_t>(k)]);
  // Group means are the means of the selected species of each group.
  double trees = 0;
  // The first six species of the file form the first group, as the size check below confirms. Row
  // 10 is the year 1960.
  for (int s = 0; s < 6; ++s) trees += veg_->Prob(10, s);
  EXPECT_NEAR(veg_->GroupProb(10, 0), trees / 6, 1e-15);
  EXPECT_EQ(veg_->GroupSize[0], 6);
}

TEST_F(CvegTest, IndexEdgeCases) {
  initBundled();
  auto soil = soil_.view();
  const int myrtillus = speciesIndex("Vaccinium_myrtillus");

  // No species selected: every index is 0.
  EXPECT_EQ(veg_->RunVegetation(soil), 0);
  veg_->ComputeIndices();
  for (int r = 0; r < veg_->Years(); ++r) {
    const auto ur = static_cast<std::size_t>(r);
    EXPECT_EQ(veg_->AverageProbByYear[ur], 0.0);
    EXPECT_EQ(veg_->BrayCurtisByYear[ur], 0.0);
    EXPECT_EQ(veg_->HabitatSuitabilityByYear[ur], 0.0);
    EXPECT_EQ(veg_->PresentCountByYear[ur], 0.0);
  }

  veg_->Selected[static_cast<std::size_t>(myrtillus)] = 1;
  veg_->RunVegetation(soil);
  veg_->ComputeIndices();
  // The first year is its own reference.
  EXPECT_DOUBLE_EQ(veg_->BrayCurtisByYear[0], 1.0);
  // A group without selected species has mean 0; the dwarf shrubs have one.
  EXPECT_EQ(veg_->GroupProb(5, 0), 0.0);
  EXPECT_EQ(veg_->GroupProb(5, 1), veg_->Prob(5, myrtillus));
  // A probability equal to the threshold does not count as present.
  veg_->Threshold = veg_->Prob(5, myrtillus);
  EXPECT_EQ(veg_->PresentCount(5), 0.0);
  veg_->Threshold = std::nextafter(veg_->Prob(5, myrtillus), 0.0);
  EXPECT_EQ(veg_->PresentCount(5), 1.0);
  // Puts a tiny threshold back before the next part, which would otherwise start from the value
  // borrowed from the bilberry.
  veg_->Threshold = 1e-6;

  // A selected species absent in year r does not enter that year's sums, even when
  // present in the reference year.
  // A species that recedes over the period while the bilberry stays above it.
  int receding = -1;
  // Takes the first species that is still above 0 in the last year, lower there than in the first
  // year, and lower than the bilberry. One threshold can then separate the two in the last year.
  for (int k = 0; k < veg_->NSpecies && receding < 0; ++k)
    if (k != myrtillus && veg_->Prob(50, k) > 0.0 && veg_->Prob(0, k) > veg_->Prob(50, k) &&
        veg_->Prob(50, myrtillus) > veg_->Prob(50, k))
      receding = k;
  ASSERT_GE(receding, 0);
  veg_->Selected[static_cast<std::size_t>(receding)] = 1;
  // Run again because the selection has changed since the last results.
  veg_->RunVegetation(soil);
  const double pRef = veg_->Prob(0, myrtillus), pRow = veg_->Prob(50, myrtillus);
  veg_->Threshold = veg_->Prob(50, receding);  // counts as absent in the last year
  ASSERT_GT(pRow, veg_->Threshold);
  // With one species left, the index is 1 - |a - b| / (a + b). Probabilities of 0.2 and 0.3 would
  // give 1 - 0.1 / 0.5 = 0.8.
  EXPECT_DOUBLE_EQ(veg_->BrayCurtis(50, 0), 1.0 - std::fabs(pRef - pRow) / (pRef + pRow));
  // Confirms that the receding species was left out of the sums, not merely that its share was
  // small.
  EXPECT_EQ(veg_->BrayCurtisCount, 1);
}

TEST_F(CvegTest, GroupNumbersOutsideTheTableAreRefused) {
  initBundled();
  selectAll();
  veg_->RunVegetation(soil_.view());
  struct Case {
    int group;
    bool accepted;
  } cases[] = {{40, true}, {0, false}, {41, false}};
  for (const Case& c : cases) {
    // Changes the table after the run and calls ComputeGroups directly, so the refusal comes from
    // that method and not from reading the file.
    veg_->SpeciesTable[0].veggrp = c.group;
    if (c.accepted) {
      EXPECT_NO_THROW(veg_->ComputeGroups());
      // Group 40 uses slot 39 and holds just the one species moved there.
      EXPECT_EQ(veg_->GroupSize[39], 1);
    } else {
      try {
        veg_->ComputeGroups();
        ADD_FAILURE() << c.group;
      } catch (const VegError& e) {
        EXPECT_STREQ(e.what(), "Invalid species group number");
      }
    }
  }
}

TEST_F(CvegTest, AYearWithoutPositiveHydrogenStopsTheRun) {
  initBundled();
  selectAll();
  // Zero in a single year has no logarithm and so no pH. The other years, at 0.05, give about pH
  // 4.3, so the message must name 1960.
  soil_.hOf = [](int, int year) { return year == 1960 ? 0.f : 0.05f; };
  try {
    veg_->RunVegetation(soil_.view());
    ADD_FAILURE();
  } catch (const VegError& e) {
    EXPECT_STREQ(e.what(), "Year 1960: [H] is not positive; no pH for the vegetation model !");
  }
}

TEST_F(CvegTest, ASpeciesThatCannotOccurWithinTheLimitsAddsNothingToSuitability) {
  // Probability 0.5 at pH 2 (below the file's limit 3), a logit of about -220 at
  // pH 3: its maximum within the limits comes out as 0.
  const double z = (2.0 - 4.8) / 0.9;
  const double lin = -200.0;
  // The constant -lin * z is about -622. At pH 2 the slope term cancels it, giving logit 0 and
  // probability 0.5; at pH 3 it adds 400, leaving about -222.
  const std::string line = "1,Odd,1,Acidophile,0,0.0000," + std::to_string(-lin * z) + "," + std::to_string(lin) +
                           ",0,0,0,0,0,0,0,0,0";
  veg_->InitSpecies(soil_.first, soil_.last, writeSpecies("odd.csv", {line}));
  selectAll();
  veg_->MaxProbOption = 2;
  soil_.hOf = [](int, int) { return std::pow(10.f, 3.f - 2.f); };  // pH 2
  veg_->RunVegetation(soil_.view());
  // Makes sure the species does occur in the run, so that the zero index below comes from its zero
  // maximum and not from a zero probability.
  ASSERT_GT(veg_->Prob(0, 0), 0.4);
  const double index = veg_->HabitatSuitability(0);
  EXPECT_EQ(veg_->MaxProb[0], 0.0);
  EXPECT_EQ(index, 0.0);
  // The species is left out of the count as well, so it does not pull down the average of others.
  EXPECT_EQ(veg_->HsiCount, 0);
}

TEST_F(CvegTest, ASpeciesNameWithBlanksIsWrittenWithUnderscoresAndFoundAgain) {
  // The file's only group is number 2: its slot is written, not the empty slot 1.
  veg_->InitSpecies(soil_.first, soil_.last,
                    writeSpecies("blank.csv", {"1,'Dwarf shrubs',2,'Vaccinium myrtillus',0,0,0.5,0,0,0,0,0,0,0,0,0,0"}));
  // Reading strips the quotes and keeps the blank; the underscore appears only when results are
  // written.
  ASSERT_EQ(veg_->SpeciesNames[0], "Vaccinium myrtillus");
  veg_->SelectSpecies("Vaccinium myrtillus");
  veg_->RunVegetation(soil_.view());
  veg_->ComputeIndices();
  veg_->WriteVegResults(path("blank.veg"), false);
  std::ifstream in(path("blank.veg"));
  std::stringstream text;
  text << in.rdbuf();
  // The leading line break makes sure the name stands at the start of a line, and the blank after
  // it that the name ends there.
  EXPECT_NE(text.str().find("\nVaccinium_myrtillus "), std::string::npos);
  EXPECT_NE(text.str().find("\nDwarf_shrubs "), std::string::npos);
  veg_->ReadVegComparison(path("blank.veg"));
  EXPECT_EQ(veg_->FindCompSpecies("Vaccinium myrtillus"), 0);
  // The group sits in slot 1 of the object but is the first one in the file, so its position in
  // the comparison is 0.
  EXPECT_EQ(veg_->FindCompGroup(veg_->GroupName(1)), 0);
  EXPECT_TRUE(veg_->SelectionMatchesComparison());
}

TEST_F(CvegTest, AtMostTheRequestedCurvesAreDrawnHighestFirst) {
  initBundled();
  auto soil = soil_.view();
  struct Case {
    int selected;
    int curves;
    bool more;
  } cases[] = {{29, 29, false}, {30, 30, false}, {31, 30, true}, {42, 30, true}};
  for (const Case& c : cases) {
    veg_->ClearSelection();
    for (int s = 0; s < c.selected; ++s) veg_->Selected[static_cast<std::size_t>(s)] = 1;
    // With a zero threshold the limit on the number of curves is what decides, not the species'
    // maxima.
    veg_->Threshold = 0.0;
    veg_->RunVegetation(soil);
    bool more = false;
    const std::vector<int> drawn = veg_->SpeciesToDraw(30, more);
    EXPECT_EQ(static_cast<int>(drawn.size()), c.curves) << c.selected;
    EXPECT_EQ(more, c.more) << c.selected;
    // The ranking ascends, so its last entry has the highest maximum and must be drawn first.
    EXPECT_EQ(drawn.front(), static_cast<int>(veg_->RankIndex[static_cast<std::size_t>(veg_->NRanked - 1)]));
  }
  // A species whose maximum equals the threshold is not drawn.
  veg_->ClearSelection();
  veg_->Selected[0] = 1;
  veg_->RunVegetation(soil);
  // Set after the run, because it needs the maximum the run has just found.
  veg_->Threshold = veg_->RankMax[0];
  bool more = false;
  EXPECT_TRUE(veg_->SpeciesToDraw(30, more).empty());
}

TEST_F(CvegTest, SelectionByNameAndSpeciesFileOfTheSelection) {
  initBundled();
  // The trailing blanks must not keep the name from being found.
  veg_->SelectSpecies("Picea_abies  ");
  veg_->SelectSpecies("Calluna_vulgaris");
  EXPECT_EQ(veg_->SelectedCount(), 2);
  veg_->WriteSpeciesFile(path("selection.csv"), "5.6.3");
  // A fresh object reads the written file, so the check rests on the file's content and not on
  // state left in the first object.
  CVEG other("NIMBRA", 51, KV_BIN_DIR);
  other.InitSpecies(1950, 2000, path("selection.csv"));
  ASSERT_EQ(other.NSpecies, 2);
  // Species keep the order of the original file, where the spruce comes first.
  EXPECT_EQ(other.SpeciesNames[1], "Calluna_vulgaris");
  EXPECT_THROW(veg_->WriteSpeciesFile(path("no/such/dir/selection.csv"), "5.6.3"), VegError);
  veg_->ClearSelection();
  EXPECT_EQ(veg_->SelectedCount(), 0);
}

class CvegResultsFileTest : public CvegTest {
 protected:
  // Prepares a full run with species 3 unselected and 1960 as reference year, offset 10 from 1950.
  // The offset is set before ComputeIndices, which uses it for the Bray-Curtis values.
  void SetUp() override {
    CvegTest::SetUp();
    initBundled();
    selectAll();
    veg_->Selected[3] = 0;
    veg_->RefYearOffset = 10;
    veg_->RunVegetation(soil_.view());
    veg_->ComputeIndices();
  }
};

TEST_F(CvegResultsFileTest, AWrittenRunReadsBackToSixDecimals) {
  const std::string file = path("run.veg");
  veg_->WriteVegResults(file, true);
  // A finished write leaves no scratch file next to the result.
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Bray_Curtis reference year: 1960");
  int lines = 1;
  while (std::getline(in, line)) ++lines;
  // 148 lines in all: 51 are for the years, 42 for the species in each of two blocks and 5 for the
  // groups; the rest are the lines around them.
  EXPECT_EQ(lines, 4 + 51 + 1 + 42 + 1 + 5 + 2 + 42);

  veg_->ReadVegComparison(file);
  const veg::VegComparison& c = veg_->Comparison();
  EXPECT_EQ(c.refYear, 1960);
  ASSERT_EQ(c.species.size(), 42u);
  ASSERT_EQ(c.groups.size(), 5u);
  EXPECT_EQ(c.species[3].selected, 0);  // listed with the all-species flag
  for (int r = 0; r < 51; ++r) {
    const auto ur = static_cast<std::size_t>(r);
    // Half a unit of the sixth decimal, the largest error that rounding on writing can cause.
    EXPECT_NEAR(c.habitatSuitability[ur], veg_->HabitatSuitabilityByYear[ur], 5e-7);
    EXPECT_NEAR(c.brayCurtis[ur], veg_->BrayCurtisByYear[ur], 5e-7);
    for (int s = 0; s < 42; ++s) EXPECT_NEAR(c.species[static_cast<std::size_t>(s)].byYear[ur], veg_->Prob(r, s), 5e-7);
    EXPECT_NEAR(c.groups[2].byYear[ur], veg_->GroupProb(r, 2), 5e-7);
  }
  EXPECT_EQ(veg_->FindCompSpecies("Rubus_idaeus"), speciesIndex("Rubus_idaeus"));
  EXPECT_EQ(veg_->FindCompGroup("Forbs"), 3);
  EXPECT_EQ(veg_->FindCompSpecies("Rubus idaeus"), speciesIndex("Rubus_idaeus"));  // blanks as '_'
  EXPECT_TRUE(veg_->SelectionMatchesComparison());  // species 3 is unselected in both
  // Changes the object's selection alone; the comparison still lists species 3 as unselected, so
  // the two no longer match.
  veg_->Selected[3] = 1;
  EXPECT_FALSE(veg_->SelectionMatchesComparison());
}

TEST_F(CvegResultsFileTest, OnlySelectedSpeciesWithoutTheAllFlagAndProbabilityOneReadsBackAsOne) {
  // Three fields of the file: written from the object's tables as they stand.
  veg_->HabitatSuitabilityByYear[0] = 0.99999999;
  veg_->WriteVegResults(path("selected.veg"), false);
  veg_->ReadVegComparison(path("selected.veg"));
  EXPECT_EQ(veg_->Comparison().species.size(), 41u);
  EXPECT_EQ(veg_->Comparison().habitatSuitability[0], 1.0);
  // Without the flag the unselected species is missing from the file, so the search finds nothing.
  EXPECT_EQ(veg_->FindCompSpecies(veg_->SpeciesNames[3]), -1);
}

TEST_F(CvegResultsFileTest, AFileThatFailsAnyCheckLeavesTheComparisonAsItWas) {
  veg_->WriteVegResults(path("good.veg"), false);
  // This comparison has to survive the failing reads below.
  veg_->ReadVegComparison(path("good.veg"));

  CVEG other("NIMBRA", 41, KV_BIN_DIR);
  other.InitSpecies(1960, 2000, path(kBundledFile));
  std::fill(other.Selected.begin(), other.Selected.end(), 1);
  other.RunVegetation(soil_.view());
  // Gives this file the reference year 1965, so even a partial takeover would show in the check
  // for 1960.
  other.RefYearOffset = 5;
  other.WriteVegResults(path("other_period.veg"), false);

  std::ifstream in(path("good.veg"));
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string text = whole.str();
  // Cut in the middle, so the beginning is still well formed and the failure comes after some of
  // the file has been read.
  std::ofstream(path("short.veg")) << text.substr(0, text.size() / 2);
  std::string unreadable = text;
  // Spoils the first number after the species heading. The parts before it stay readable, which
  // shows that a late failure changes nothing either.
  unreadable.replace(unreadable.find("0.", unreadable.find("Occurrence probability of individual")), 2, "x.");
  std::ofstream(path("unreadable.veg")) << unreadable;

  struct Case {
    const char* file;
    const char* message;  // empty: any message
  } cases[] = {{"other_period.veg", "Error: simulation periods do not match !"},
               {"short.veg", ""},
               {"unreadable.veg", ""},
               {"absent.veg", "Cannot open VEG results file !"}};
  for (const Case& c : cases) {
    try {
      veg_->ReadVegComparison(path(c.file));
      ADD_FAILURE() << c.file;
    } catch (const VegError& e) {
      if (*c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
    // Checked after each file, so the test names the one that altered the comparison.
    EXPECT_EQ(veg_->Comparison().refYear, 1960) << c.file;
    EXPECT_EQ(veg_->Comparison().species.size(), 41u) << c.file;
  }
}

TEST_F(CvegResultsFileTest, AFileThatCannotBeWrittenIsReportedAndNotLeftBehind) {
  // Returns the error text, or "saved" when the write succeeds, so both outcomes can be compared
  // as strings.
  auto failure = [&](const std::string& file) {
    try {
      veg_->WriteVegResults(file, false);
    } catch (const VegError& e) {
      return std::string(e.what());
    }
    return std::string("saved");
  };
  EXPECT_EQ(failure(path("no/such/dir/run.veg")),
            "Cannot open output file " + path("no/such/dir/run.veg") + " (its folder does not exist) !");
  // The name is taken by a directory: no file can become it.
  fs::create_directories(dir_ / "taken" / "inside");
  EXPECT_EQ(failure(path("taken")), "Cannot open output file " + path("taken") + " (it is a folder) !");
  EXPECT_TRUE(fs::is_directory(path("taken")));

  // An earlier results file stays whole when a write is cut short (as on a full
  // disk) or its folder allows no new file; a user's file named like a fixed
  // scratch name is left alone.
  std::ofstream(path("run.veg")) << "old results\n";
  std::ofstream(path("run.veg.tmp")) << "a user's file\n";
  {
    // The limit of 100 bytes lets the write begin and then fail. It applies within this block, so
    // the checks after it run without it.
    flib_testing::FileSizeLimit limit(100);
    EXPECT_EQ(failure(path("run.veg")), "Cannot write file " + path("run.veg") + " (File too large) !");
  }
  EXPECT_EQ(flib_testing::contentOf(path("run.veg")), "old results\n");
  fs::create_directories(dir_ / "ro");
  std::ofstream(dir_ / "ro" / "run.veg") << "old results\n";
  flib_testing::makeReadOnlyFolder(dir_.path, "ro");
  {
    // Folder permissions do not bind a privileged user, so the write is tried under an account
    // they do apply to.
    flib_testing::ActingAsNobody nobody;
    EXPECT_EQ(failure(path("ro/run.veg")),
              "Cannot open output file " + path("ro/run.veg") + " (its folder does not allow a new file) !");
  }
  // Write access is given back so that the temporary folder can be removed after the test.
  flib_testing::makeWritable(dir_ / "ro");
  EXPECT_EQ(flib_testing::contentOf(dir_ / "ro" / "run.veg"), "old results\n");
  // The same target can be written once the limit is gone, and the user's file beside it still
  // keeps its content.
  EXPECT_EQ(failure(path("run.veg")), "saved");
  EXPECT_EQ(flib_testing::contentOf(path("run.veg.tmp")), "a user's file\n");
}

TEST_F(CvegResultsFileTest, AnotherPeriodKeepsSpeciesAndSelectionAndDropsAComparisonOfTheOld) {
  veg_->WriteVegResults(path("run.veg"), false);
  veg_->ReadVegComparison(path("run.veg"));
  // Setting the same period again is no change, so the comparison stays.
  veg_->SetPeriod(soil_.first, soil_.last);
  EXPECT_TRUE(veg_->HasComparison());
  // The comparison covers 51 years from 1950 and no longer fits the 41 years from 1960.
  veg_->SetPeriod(1960, 2000);
  EXPECT_FALSE(veg_->HasComparison());
  EXPECT_EQ(veg_->NSpecies, 42);
  // 41 of the 42 species, since SetUp left species 3 unselected.
  EXPECT_EQ(veg_->SelectedCount(), 41);
  EXPECT_EQ(veg_->Years(), 41);
  // The tables must have been resized for the new period, so a run works without reading the
  // species file again.
  EXPECT_NO_THROW(veg_->RunVegetation(soil_.view()));
}

}  // namespace
