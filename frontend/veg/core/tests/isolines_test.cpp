// The isolines of the vegetation object against the real vegetation model library:
// which sets are computed, that every segment and point the library returns is kept,
// that a message of either routine ends the computation, and that the lines lie where
// fixture species with a known response put them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kvabi/dynamic_library.h"
#include "temporary_folder.h"
#include "veg/cveg.h"
#include "veg/iso_conditions.h"

namespace fs = std::filesystem;
using veg::CVEG;
using veg::VegError;

namespace {

// The bundled species file, looked up in the example folder that each test sets up. It also
// supplies the header for the files that initWith writes.
constexpr const char* kBundledFile = "NIMBRA5d_20-5-2016_2s.csv.csv";
// Seven levels, and tests below rely on that number: they expect seven labels, seven empty levels
// when nothing is selected, and more than seven segments in the comparison with the library.
const std::vector<double> kLevels = {0.01, 0.05, 0.1, 0.2, 0.4, 0.6, 0.8};

// A podzolic forest site in one year of its run.
veg::DepositionYearInputs siteYear() {
  veg::DepositionYearInputs inputs;
  inputs.baseCationInput = 0.08f;
  inputs.nRemoval = 0.05f;
  inputs.waterFlux = 0.3f;
  inputs.yearPrep = {0.f, 0.f, 0.004f, 300.f, 0.f, 3.f};
  return inputs;
}

// A species line whose logit is con - (z of the named variable)^2.
std::string onePeakSpecies(int number, const std::string& name, double con, bool onPH) {
  // Builds 17 comma-separated fields. The constant is the seventh, and the -1 goes into the
  // thirteenth field for pH or the fifteenth for N deposition, leaving the other terms zero. With
  // con 2 the probability peaks at z = 0 at 1 / (1 + exp(-2)), about 0.881.
  std::ostringstream line;
  line << number << ",Trees,1," << name << ",0,0.0," << con << ",0,0,0,0,0," << (onPH ? -1 : 0) << ",0,"
       << (onPH ? 0 : -1) << ",0,0";
  return line.str();
}

// Each test gets a new vegetation object without a species list, so it must call initBundled or
// initWith before it selects species or computes lines.
class IsolinesTest : public ::testing::Test {
 protected:
  void SetUp() override { veg_ = std::make_unique<CVEG>("NIMBRA", 51, KV_BIN_DIR); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void initBundled() { veg_->InitSpecies(1950, 2000, path(kBundledFile)); }
  // A species file with the bundled header and the given species lines, loaded.
  void initWith(const std::vector<std::string>& speciesLines) {
    std::ifstream bundled(path(kBundledFile));
    std::string line, text;
    // The first five lines are the header. The fourth starts with the number of species, so the
    // text before its first comma is replaced by the count of the fixture lines; the comma and the
    // rest stay. A fourth line without a comma would make substr throw.
    for (int i = 0; i < 5 && std::getline(bundled, line); ++i) {
      if (i == 3) line = std::to_string(speciesLines.size()) + line.substr(line.find(','));
      text += line + "\n";
    }
    for (const auto& species : speciesLines) text += species + "\n";
    // The stream is a temporary that closes at the end of this statement, so the text is fully
    // written before InitSpecies opens the file.
    std::ofstream(path("fixture.csv")) << text;
    veg_->InitSpecies(1950, 2000, path("fixture.csv"));
  }
  // Sets flags by zero-based position in the species list and clears none, so repeated calls add
  // up. The index is unchecked: the list must be loaded first. The set of a selected species sits
  // one place after its rank among the selected ones, because set zero is for all of them
  // together.
  void select(std::initializer_list<int> species) {
    for (int s : species) veg_->Selected[static_cast<std::size_t>(s)] = 1;
  }
  // With onlySet at -1 all sets are computed. A set number from 0 up computes that set alone, and
  // the others stay in the list with computed false and no points.
  void phIsolines(int mode, const std::vector<double>& levels = kLevels, int onlySet = -1) {
    veg_->ComputePhIsolines(0, 1, mode, 1, 7.5f, 850.f, 0.1f, 22.f, levels, onlySet);
  }

  // Declared before the vegetation object, so it is destroyed after it and the folder outlives the
  // object that reads from it.
  TemporaryFolder dir_{"veg_isolines", TemporaryFolder::Contents::kExamples};
  std::unique_ptr<CVEG> veg_;
};

// Compares coordinates exactly, without a tolerance, since both sets should come from the same
// calculation. The size checks are assertions because the loops index b with the bounds of a.
void expectSameLines(const veg::IsolineSet& a, const veg::IsolineSet& b) {
  ASSERT_EQ(a.levels.size(), b.levels.size());
  for (std::size_t l = 0; l < a.levels.size(); ++l) {
    ASSERT_EQ(a.levels[l].size(), b.levels[l].size()) << "level " << l;
    for (std::size_t s = 0; s < a.levels[l].size(); ++s) {
      EXPECT_EQ(a.levels[l][s].x, b.levels[l][s].x);
      EXPECT_EQ(a.levels[l][s].y, b.levels[l][s].y);
    }
  }
}

// With one species selected, the joint response is that species' own response, so the two sets
// must agree point for point. The point counts are checked first because two empty sets would also
// compare equal.
TEST_F(IsolinesTest, OneSelectedSpeciesGivesSetZeroEqualToItsOwnSetInBothPlanes) {
  initBundled();
  select({0});
  phIsolines(3);
  ASSERT_EQ(veg_->PhIsolines.size(), 2u);
  EXPECT_EQ(veg_->PhIsolines[0].name, "All selected species");
  EXPECT_EQ(veg_->PhIsolines[1].name, "Picea_abies");
  EXPECT_GT(veg_->PhIsolines[1].PointCount(), 0u);
  expectSameLines(veg_->PhIsolines[0], veg_->PhIsolines[1]);

  veg_->ComputeDepositionIsolines(1, 1, siteYear(), 22.f, 7.5f, 850.f, kLevels);
  ASSERT_EQ(veg_->DepIsolines.size(), 2u);
  EXPECT_GT(veg_->DepIsolines[1].PointCount(), 0u);
  expectSameLines(veg_->DepIsolines[0], veg_->DepIsolines[1]);
  ASSERT_EQ(veg_->LevelLabels.size(), 7u);
  // Labels carry six decimals, as in 0.01 becoming 0.010000.
  EXPECT_EQ(veg_->LevelLabels[0], "0.010000");
  EXPECT_EQ(veg_->LevelLabels[6], "0.800000");
}

// Without a selection there is still one set, marked as computed and with an entry for each level,
// so that readers can index levels without a special case.
TEST_F(IsolinesTest, NoSelectedSpeciesComputesOnlyAnEmptySetZero) {
  initBundled();
  for (int plane = 0; plane < 2; ++plane) {
    if (plane == 0)
      phIsolines(3);
    else
      veg_->ComputeDepositionIsolines(1, 1, siteYear(), 22.f, 7.5f, 850.f, kLevels);
    const auto& sets = plane == 0 ? veg_->PhIsolines : veg_->DepIsolines;
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(sets[0].computed);
    ASSERT_EQ(sets[0].levels.size(), 7u);
    for (int l = 0; l < 7; ++l) EXPECT_EQ(sets[0].SegmentCount(l), 0);
  }
}

// Every segment holds exactly the points the library returned for its level, however
// many segments and points that is.
TEST_F(IsolinesTest, EverySegmentIsWhatTheLibraryReturnedForItsLevel) {
  initBundled();
  select({0, 5, 11, 20, 33});
  phIsolines(1);
  kvabi::DynamicLibrary library(CVEG::kLibraryFile, KV_BIN_DIR);
  auto* iso = library.symbol<kvabi::IsoNimbra2sFn>("ISONIMBRA2S");
  ASSERT_NE(iso, nullptr);
  std::vector<kvabi::SpeciesRecord> records;
  // The records go in ascending list order, matching the order of the selected flags, so that the
  // library gets the same species as in the computation under test.
  for (int s : {0, 5, 11, 20, 33}) records.push_back(veg_->SpeciesTable[static_cast<std::size_t>(s)]);
  // These values and the ones below must match what phIsolines(1) passes on. A different climate,
  // deposition or C/N value would give other lines and a false failure.
  const std::int32_t mode = 1, axis = 0, clamp = 1, count = 5, maximum = 1;
  const float cnEnd = 50.f, cn = 22.f, temperature = 7.5f, precipitation = 850.f, nDep = 0.1f;
  // Declared outside the loop and passed by address, so whatever the library leaves in it carries
  // over from one level to the next.
  std::int32_t recompute = 1;
  std::size_t segmentsSeen = 0;
  for (std::size_t l = 0; l < kLevels.size(); ++l) {
    std::int32_t lines = 0;
    std::vector<std::int32_t> ends(kvabi::kNimbraIsoLineEndCapacity);
    std::vector<double> x(kvabi::kNimbraIsoPointCapacity), y(kvabi::kNimbraIsoPointCapacity);
    char message[kvabi::kNimbraIsoMessageSize];
    // The message is filled with blanks beforehand, so a first character that is still blank after
    // the call means that the library reported nothing.
    std::fill(std::begin(message), std::end(message), ' ');
    iso(&mode, &axis, &clamp, &count, &veg_->Scaling, &veg_->Limits, records.data(), &maximum, &cnEnd, &cn,
        &temperature, &precipitation, &nDep, &kLevels[l], &recompute, &lines, ends.data(), x.data(), y.data(),
        message);
    ASSERT_EQ(message[0], ' ');
    const auto& stored = veg_->PhIsolines[0].levels[l];
    ASSERT_EQ(static_cast<int>(stored.size()), lines) << "level " << l;
    for (int k = 0; k < lines; ++k) {
      const auto& segment = stored[static_cast<std::size_t>(k)];
      // Segment k takes the points from ends[k] up to but excluding ends[k + 1]; ends of 0, 1, 4
      // would mean one point followed by three.
      ASSERT_EQ(static_cast<int>(segment.x.size()), ends[k + 1] - ends[k]);
      EXPECT_TRUE(std::equal(segment.x.begin(), segment.x.end(), x.begin() + ends[k]));
      EXPECT_TRUE(std::equal(segment.y.begin(), segment.y.end(), y.begin() + ends[k]));
      ++segmentsSeen;
    }
  }
  // More than seven segments over seven levels means that at least one level has several, so the
  // splitting into segments is really exercised.
  EXPECT_GT(segmentsSeen, 7u);
}

TEST_F(IsolinesTest, ALevelAboveTheSurfaceHasNoSegments) {
  initBundled();
  select({0});
  phIsolines(3, {0.5, 1.5});  // the scaled suitability never exceeds 1
  // The reachable level 0.5 must give lines, which shows that the missing lines at 1.5 come from
  // the level and not from a computation that produced nothing.
  EXPECT_GT(veg_->PhIsolines[1].SegmentCount(0), 0);
  EXPECT_EQ(veg_->PhIsolines[1].SegmentCount(1), 0);
  EXPECT_EQ(veg_->PhIsolines[0].SegmentCount(1), 0);
}

// Every species in the list has a set of its own, beyond a hundred.
TEST_F(IsolinesTest, EverySelectedSpeciesHasItsOwnSetBeyondAHundred) {
  std::vector<std::string> lines;
  for (int i = 0; i < 120; ++i) lines.push_back(onePeakSpecies(i + 1, "Species_" + std::to_string(i), 2.0, true));
  initWith(lines);
  std::fill(veg_->Selected.begin(), veg_->Selected.end(), 1);
  // Species_114 is the 115th species and so has set 115. Asking for that set alone avoids tracing
  // the other 120.
  phIsolines(1, {0.5}, 115);
  ASSERT_EQ(veg_->PhIsolines.size(), 121u);
  EXPECT_EQ(veg_->PhIsolines[115].name, "Species_114");
  EXPECT_TRUE(veg_->PhIsolines[115].computed);
  // The response depends on pH alone and has one peak, so the level is crossed once on each side
  // of it: two lines.
  EXPECT_EQ(veg_->PhIsolines[115].SegmentCount(0), 2);
  EXPECT_FALSE(veg_->PhIsolines[0].computed);
  EXPECT_FALSE(veg_->PhIsolines[1].computed);
  EXPECT_EQ(veg_->PhIsolines[1].PointCount(), 0u);
  // The whole list together: 120 identical responses summed.
  phIsolines(1, {60.0}, 0);
  EXPECT_TRUE(veg_->PhIsolines[0].computed);
  EXPECT_FALSE(veg_->PhIsolines[120].computed);
  EXPECT_EQ(veg_->PhIsolines[0].SegmentCount(0), 2);
}

// A species that responds to pH alone: logit 2 - z^2, so probability 0.5 at z = +-sqrt 2.
TEST_F(IsolinesTest, PhPlaneLinesLieAtTheAnalyticPh) {
  initWith({onePeakSpecies(1, "Ph_only", 2.0, true)});
  select({0});
  // Both choices of horizontal axis must give the same pH lines, as the species ignores the other
  // variable; only the x range differs.
  for (int nVariable = 0; nVariable < 2; ++nVariable) {
    veg_->ComputePhIsolines(nVariable, 0, 1, 1, 7.5f, 850.f, 0.1f, 22.f, {0.5});
    const auto& set = veg_->PhIsolines[1];
    ASSERT_EQ(set.SegmentCount(0), 2);
    const double z = std::sqrt(2.0), mean = veg_->Scaling.mean[0], sd = veg_->Scaling.stdDev[0];
    for (const auto& segment : set.levels[0]) {
      ASSERT_FALSE(segment.y.empty());
      for (std::size_t i = 0; i < segment.y.size(); ++i) {
        const double pH = segment.y[i];
        // Undoing the scaling puts the lines at mean - z * sd and mean + z * sd. The 0.06 allows
        // for interpolation between grid points.
        EXPECT_LE(std::min(std::fabs(pH - (mean - z * sd)), std::fabs(pH - (mean + z * sd))), 0.06) << pH;
        const double xMax = nVariable == 0 ? 50.0 : 40.0, xMin = nVariable == 0 ? 9.0 : 0.0;
        EXPECT_GE(segment.x[i], xMin - 1e-9);
        EXPECT_LE(segment.x[i], xMax + 1e-3);
      }
    }
  }
}

// A species that responds to N deposition alone: its suitability (probability over
// its maximum) crosses the level within one grid step of every line point.
TEST_F(IsolinesTest, DepositionPlaneLinesBackEvaluateToTheirLevel) {
  initWith({onePeakSpecies(1, "N_only", 2.0, false)});
  select({0});
  const std::vector<double> levels = {0.2, 0.5, 0.8};
  veg_->ComputeDepositionIsolines(0, 2, siteYear(), 22.f, 7.5f, 850.f, levels);
  const double mean = veg_->Scaling.mean[2], sd = veg_->Scaling.stdDev[2];
  // The peak lies at z = 0, where the logit is 2. Level 0.5 therefore stands for a probability of
  // about 0.440, a logit of about -0.24 and z of about +-1.50.
  const double maximum = 1.0 / (1.0 + std::exp(-2.0));
  auto suitability = [&](double nDeposition) {  // eq/m2/yr
    const double z = (std::log(nDeposition) - mean) / sd;
    return 1.0 / (1.0 + std::exp(-(2.0 - z * z))) / maximum;
  };
  const double step = 0.004;
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const auto& set = veg_->DepIsolines[1];
    ASSERT_GT(set.SegmentCount(static_cast<int>(l)), 0) << "level " << levels[l];
    for (const auto& segment : set.levels[l])
      for (std::size_t i = 0; i < segment.x.size(); ++i) {
        // One equivalent of N is 14 g, and 1 g/m2 is 10 kg/ha, hence the factor 140. The step of
        // 0.004 eq corresponds to 0.56 kg N/ha/yr.
        const double n = segment.x[i] / 140.0;  // kg N/ha/yr to eq/m2/yr
        // The lower bound keeps the argument of the logarithm positive when the point lies within
        // one step of zero.
        const double below = suitability(std::max(1e-4, n - step)), above = suitability(n + step);
        // Taking the smaller and the larger of the two neighbours makes the check hold on the
        // rising as well as the falling side of the peak.
        EXPECT_LE(std::min(below, above), levels[l] + 1e-9) << n;
        EXPECT_GE(std::max(below, above), levels[l] - 1e-9) << n;
        EXPECT_GE(segment.y[i], -1e-9);
        EXPECT_LE(segment.y[i], 64.0 + 1e-3);
      }
  }
}

// A flat surface at the level is the tracing's failure: its message ends the
// computation in both planes and nothing of it is kept.
TEST_F(IsolinesTest, ALibraryMessageEndsTheComputation) {
  // With all coefficients zero the logit is 0 and the probability 0.5 everywhere, which is exactly
  // the level asked for. Divided by its maximum of 0.5 it becomes 1, hence level 1.0 in the
  // deposition plane.
  initWith({"1,Trees,1,Flat,0,0.0,0,0,0,0,0,0,0,0,0,0,0"});
  select({0});
  try {
    phIsolines(1, {0.5});
    ADD_FAILURE() << "no message";
  } catch (const VegError& e) {
    EXPECT_STREQ(e.what(), "xISOLINE: Function is horizontal plane!");
  }
  EXPECT_TRUE(veg_->PhIsolines.empty());
  try {
    veg_->ComputeDepositionIsolines(0, 2, siteYear(), 22.f, 7.5f, 850.f, {1.0});
    ADD_FAILURE() << "no message";
  } catch (const VegError& e) {
    EXPECT_STREQ(e.what(), "xISOLINE: Function is horizontal plane!");
  }
  EXPECT_TRUE(veg_->DepIsolines.empty());
}

// The table needs one more entry than there are segments, may not decrease and may not pass the
// end of the arrays. An end of 4 is accepted for four points, as it is exclusive; 5 is refused, as
// are a step back from 2 to 1, three segments with only three entries, and a negative count.
TEST(IsolineSegments, ALineTableOutsideTheArraysIsRefused) {
  const std::vector<double> x(4, 1.0), y(4, 2.0);
  EXPECT_EQ(veg::SegmentsOf(2, {0, 1, 4}, x, y).size(), 2u);
  EXPECT_THROW(veg::SegmentsOf(2, {0, 3, 5}, x, y), VegError);
  EXPECT_THROW(veg::SegmentsOf(1, {2, 1}, x, y), VegError);
  EXPECT_THROW(veg::SegmentsOf(3, {0, 1, 2}, x, y), VegError);
  EXPECT_THROW(veg::SegmentsOf(-1, {0}, x, y), VegError);
}

}  // namespace

namespace {

// Trailing blanks of the name are dropped, and the last argument 0, 1 or 2 selects 2-D, 3-D or
// 5-D.
TEST(IsolineTitle, NamesTheSetTheYearAndTheMaximum) {
  EXPECT_EQ(veg::IsolineTitle("Picea_abies  ", 1990, 0), "Picea_abies in 1990 (Maximum probalities from 2-D)");
  EXPECT_EQ(veg::IsolineTitle("All selected species", 2010, 1),
            "All selected species in 2010 (Maximum probalities from 3-D)");
  EXPECT_EQ(veg::IsolineTitle("X", 1880, 2), "X in 1880 (Maximum probalities from 5-D)");
}

}  // namespace
