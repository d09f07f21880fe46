// The Metropolis sampler on made-up models: posterior and prior quantiles, the
// correlation of a ridge, the chain, status and goodness-of-fit files, and
// everything refused before the chain runs.
#include "korvelpquirra/sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "korvelpquirra/chain_files.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "scratch.h"

namespace quirra {
namespace {

using testing::readLines;
using testing::ScratchDir;

// Rows count from 1 in the output matrix, while the observation definitions are a span counted
// from 0; row 2 therefore has its definition at index 1.
constexpr int kRow = 2;  // the test model's output row
constexpr int kFirst = 2000, kLast = 2010;

// A model whose output row 2 is f(parameter values) in every year, observed
// through an observation file (or nothing).
class TestModel : public ModelRunner {
 public:
  // Tests replace this to give the model another response. By default the output is the current
  // value of the first parameter, so observations of the output constrain that parameter directly.
  std::function<float(std::span<const CalParameter>)> f = [](auto p) { return p.empty() ? 0.0f : p[0].current; };
  std::string observationFile;  // empty: no observations
  float marker = 0.0f;          // written into row 1 (the failure marker test)
  // Counted at the start of run(), so f already sees the number of the run it belongs to.
  int runs = 0;

  bool run(const ModelRunRequest& request, YearRange& years, const OutputMatrix& out,
           std::span<kvabi::ObsDefRecord> obsDefs) override {
    ++runs;
    years = {kFirst, kLast};
    // The observation definition is filled in on the first run only. A test must therefore set
    // observationFile before the chain starts.
    if (request.firstRun && !observationFile.empty()) {
      kvabi::ObsDefRecord& d = obsDefs[kRow - 1];
      std::memset(&d, 0, sizeof d);
      d.inUse = 1;
      kvabi::toFixed(d.fileName, sizeof d.fileName, observationFile);
      // Items of an observation line count from 1: in "2001 5.0 1" the year is item 1, the value
      // item 2 and its standard deviation item 3.
      d.valueItem = 2;
      d.sdItem = 3;
      d.scale = 1.0f;
    }
    // Evaluated before anything is written, so a failure thrown by f leaves the output matrix as
    // it was.
    const float v = f(request.parameters);
    for (int y = kFirst; y <= kLast; ++y) {
      out.at(kRow, y) = v;
      out.at(1, y) = marker;
    }
    return true;
  }
  bool writesRow(int row) const override { return row == 1 || row == kRow; }
};

// Holds what one chain needs. A test writes the parameter list, and observations if it wants them,
// adjusts the settings and then calls run(). The directory's name depends on tag and process only,
// and creating it empties it, so keep just one fixture alive at a time.
struct ChainFixture {
  ScratchDir dir{"quirra_sampler"};
  ChainSettings settings;
  TestModel model;
  ChainResults results;

  ChainFixture() {
    settings.outputNames = {"ps", "x", "y"};
    settings.siteFile = dir.file("site.inp");
    settings.statusDirectory = dir.path();
    settings.steps = 20000;
    settings.burnIn = 0.1f;
  }
  void parameters(const std::string& list) { settings.parameterListFile = dir.write("calpar.lst", list); }
  void observations(const std::string& text) { model.observationFile = dir.write("x.obs", text); }
  // The message of the run, empty when it went through.
  std::string run() {
    // Only kvabi::Failure becomes a returned message; another exception type passes through and
    // fails the test.
    try {
      runChain(settings, model, results);
    } catch (const kvabi::Failure& f) {
      return f.what();
    }
    return "";
  }
  // p runs from 1 to 100 and is stored at p - 1.
  float percentile(std::size_t parameter, int p) const { return results.parameters[parameter].percentiles[p - 1]; }
};

TEST(Sampler, PosteriorOfFourObservationsAroundFive) {
  ChainFixture c;
  c.parameters("x 0 0 10\n");
  c.observations("2001 5.0 1\n2002 5.0 1\n2003 5.0 1\n2004 5.0 1\n");
  // The proposal variance is (0.1 x 10)^2 = 1, a step of twice the posterior's standard deviation.
  // That keeps the acceptance well away from both 0 and 100 percent.
  c.settings.stepFactor = 0.1f;
  ASSERT_EQ(c.run(), "");
  // Posterior N(5, 0.5): median 5, 16th and 84th percentiles 4.5 and 5.5.
  EXPECT_NEAR(c.percentile(0, 50), 5.0f, 0.05f);
  EXPECT_NEAR(c.percentile(0, 16), 4.5f, 0.1f);
  EXPECT_NEAR(c.percentile(0, 84), 5.5f, 0.1f);
  // The chain has rows 1 to 19999, one less than its steps. The burn-in count is 0.1 x 20000 + 1 =
  // 2001, and rows 2001 to 19999 are 17999 states.
  EXPECT_EQ(c.results.parameters[0].keptStates, 19999 - 2000);
  EXPECT_NEAR(c.results.parameters[0].valueAtBest, 5.0f, 0.05f);
  EXPECT_GT(c.results.acceptancePercent, 20.0f);
  EXPECT_LT(c.results.acceptancePercent, 90.0f);
  // Four observations of sd 1 give the mean an sd of 1 / sqrt(4) = 0.5, hence a variance of 0.25.
  // The prior's bounds lie 10 such sds away and do not cut the posterior.
  EXPECT_NEAR(c.results.covariance[0], 0.25f, 0.03f);
  EXPECT_EQ(c.results.correlation[0], 1.0f);
  EXPECT_EQ(c.results.correlation[1], -1.0f);  // outside the 1 x 1 block
}

TEST(Sampler, PriorOnlySamplingReturnsThePriorQuantiles) {
  // The expected quantiles follow from the priors: 16, 50 and 84 percent of the range 0 to 10; 3 -
  // 0.5, 3 and 3 + 0.5; and exp(-0.5), 1 and exp(0.5), where the prior is normal in ln(x).
  struct Case {
    const char* list;
    float stepFactor;
    float p16, p50, p84, tolerance;
  } cases[] = {
      {"x 0 0 10\n", 0.3f, 1.6f, 5.0f, 8.4f, 0.25f},
      {"x 1 3 0.5 -99 -99\n", 2.0f, 2.5f, 3.0f, 3.5f, 0.06f},
      {"x 2 0 0.5 -99 -99\n", 2.0f, std::exp(-0.5f), 1.0f, std::exp(0.5f), 0.06f},
  };
  for (const Case& k : cases) {
    ChainFixture c;
    c.parameters(k.list);
    c.settings.likelihoodMode = -1;  // observations enter only the statistics
    c.settings.stepFactor = k.stepFactor;
    ASSERT_EQ(c.run(), "") << k.list;
    EXPECT_NEAR(c.percentile(0, 16), k.p16, k.tolerance) << k.list;
    EXPECT_NEAR(c.percentile(0, 50), k.p50, k.tolerance) << k.list;
    EXPECT_NEAR(c.percentile(0, 84), k.p84, k.tolerance) << k.list;
  }
}

TEST(Sampler, ParametersConstrainedOnlyByTheirSumAreAntiCorrelated) {
  ChainFixture c;
  c.parameters("a 0 0 10\nb 0 0 10\n");
  // Four observations of sd 0.2 hold the sum to about 10 with an sd of 0.1, while a and b can each
  // move along the whole range 0 to 10. The spread is nearly all along a + b = 10, so the
  // correlation comes close to -1.
  c.observations("2001 10 0.2\n2002 10 0.2\n2003 10 0.2\n2004 10 0.2\n");
  c.model.f = [](std::span<const CalParameter> p) { return p[0].current + p[1].current; };
  c.settings.stepFactor = 0.02f;
  ASSERT_EQ(c.run(), "");
  EXPECT_LT(c.results.correlation[1], -0.98f);
  // The matrix is stored 80 wide whatever the number of parameters, so index 80 is the mirror
  // element of index 1. Index 2 is already outside the 2 x 2 block and keeps the fill value -1.
  EXPECT_EQ(c.results.correlation[1], c.results.correlation[80]);
  EXPECT_EQ(c.results.correlation[2], -1.0f);
  // As b is nearly 10 - a, the two medians add up to about 10 even if the chain has covered the
  // ridge unevenly.
  EXPECT_NEAR(c.percentile(0, 50) + c.percentile(1, 50), 10.0f, 1.0f);
}

TEST(Sampler, RefusedBeforeAnyModelRun) {
  // The limits are tested at their edges: 100001 is one step too many, and a burn-in of 1 is
  // refused because the allowed range excludes it.
  struct Case {
    const char* what;
    std::string list;
    int steps;
    float burnIn;
    int sites;
    const char* expected;  // prefix
  } cases[] = {
      {"too many steps", "x 0 0 10\n", 100001, 0.1f, 1, "xat most 100000 steps"},
      {"no parameters", "! nothing\n", 100, 0.1f, 1, "xthe parameter list"},
      {"uniform min = max", "x 0 5 5\n", 100, 0.1f, 1, "xprior of x: minimum must be below maximum"},
      {"normal sd 0", "x 1 5 0 -99 -99\n", 100, 0.1f, 1, "xprior of x: standard deviation must be above 0"},
      {"unknown code", "x 4 5 1\n", 100, 0.1f, 1, "xprior of x: unknown distribution code"},
      {"burn-in 1", "x 0 0 10\n", 100, 1.0f, 1, "pBurnIn must be: 0 <= pBurnIn < 1 !!"},
      {"burn-in negative", "x 0 0 10\n", 100, -0.1f, 1, "pBurnIn must be: 0 <= pBurnIn < 1 !!"},
      {"two sites", "x 0 0 10\n", 100, 0.1f, 2, "Trying to run multiple sites for a one-site quirra.obj !"},
      {"correlations not valid", "x 0 0 10\ny 0 0 10\ncorrelations\n1 2 1.5\n", 100, 0.1f, 1, "xcholup failed."},
  };
  for (const Case& k : cases) {
    ChainFixture c;
    c.parameters(k.list);
    c.settings.steps = k.steps;
    c.settings.burnIn = k.burnIn;
    c.settings.sites = k.sites;
    c.settings.chainFile = c.dir.file("chain.out");
    const std::string msg = c.run();
    // Only the start of the message is compared, so its remaining text may change without breaking
    // the test.
    EXPECT_EQ(msg.substr(0, std::strlen(k.expected)), k.expected) << k.what << ": " << msg;
    EXPECT_EQ(c.model.runs, 0) << k.what;
    // The status file already exists with its initial line when a run is refused, so it has to be
    // written before the checks.
    EXPECT_EQ(readLines(statusFileName(c.settings.statusDirectory, 0)).at(0), "  0  steps done") << k.what;
  }
  ChainFixture missing;
  missing.settings.parameterListFile = missing.dir.file("none.lst");
  EXPECT_EQ(missing.run(), "parameter file does not exist !");
}

TEST(Sampler, RunsThatCannotSucceed) {
  {
    ChainFixture c;  // every run carries the failure marker
    c.parameters("x 0 0 10\n");
    // The marker goes into row 1 for all years of a run, so neither the start point nor a later
    // one can be taken as valid.
    c.model.marker = kFailedRunMarker;
    c.settings.steps = 50;
    EXPECT_EQ(c.run(), "No point in parameter space found that yields valid model results !");
    EXPECT_FALSE(c.results.acceptanceWritten);
    // The results still hold the fill value -1, since the chain ended before any statistics.
    EXPECT_EQ(c.results.correlation[0], -1.0f);
  }
  {
    ChainFixture c;  // one step evaluates the start point only
    c.parameters("x 0 0 10\n");
    c.settings.steps = 1;
    EXPECT_EQ(c.run(), "Not a single run accepted !");
    EXPECT_EQ(c.results.acceptancePercent, 0.0f);
  }
  {
    ChainFixture c;  // two steps with half of them burnt in keep no state: no statistics
    c.parameters("x 0 0 10\n");
    c.settings.likelihoodMode = -1;
    c.settings.steps = 2;
    // The burn-in count is 0.5 x 2 + 1 = 2, but two steps yield row 1 only, so no row is left to
    // evaluate.
    c.settings.burnIn = 0.5f;
    EXPECT_NE(c.run().find("no state kept after the burn-in"), std::string::npos);
    EXPECT_EQ(c.results.covariance[0], -1.0f);
  }
  {
    ChainFixture c;  // a model run's own message ends the chain
    c.parameters("x 0 0 10\n");
    c.settings.steps = 10;
    c.model.f = [&c](std::span<const CalParameter>) -> float {
      // The third run is past the start point, so the failure comes from within the chain and not
      // from its preparation.
      if (c.model.runs == 3) kvabi::fail("model failed");
      return 1.0f;
    };
    EXPECT_EQ(c.run(), "xmodel failed");
  }
}

// A chain of two steps without burn-in keeps one state, the start point: it is
// every percentile.
TEST(Sampler, OneKeptStateIsEveryPercentile) {
  ChainFixture c;
  c.parameters("x 0 0 10\ny 1 2 0.5 -99 -99\n");
  c.settings.likelihoodMode = -1;
  c.settings.steps = 2;
  // The burn-in count is 0 + 1 = 1 and two steps yield row 1 only, so exactly this row is kept.
  c.settings.burnIn = 0.0f;
  std::vector<float> start;
  c.model.f = [&start](std::span<const CalParameter> p) {
    // Filled on the first model run only; later runs belong to proposed points and must not
    // overwrite the start point.
    if (start.empty())
      for (const CalParameter& q : p) start.push_back(q.current);
    return 1.0f;
  };
  ASSERT_EQ(c.run(), "");
  ASSERT_EQ(start.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(c.results.parameters[i].keptStates, 1);
    for (int j = 1; j <= 100; ++j) ASSERT_EQ(c.percentile(i, j), start[i]) << i << " " << j;
  }
  // One state has no spread: covariances 0, the correlations of unchanging parameters.
  EXPECT_EQ(c.results.covariance[0], 0.0f);
  EXPECT_EQ(c.results.covariance[1], 0.0f);
  // With a row width of kMaxParameters, this index is the second diagonal element.
  EXPECT_EQ(c.results.covariance[kMaxParameters + 1], 0.0f);
  EXPECT_EQ(c.results.correlation[0], 1.0f);
  // Dividing a covariance by zero variances would give NaN, so constant parameters get 0 off the
  // diagonal and 1 on it.
  EXPECT_EQ(c.results.correlation[1], 0.0f);
  EXPECT_EQ(c.results.correlation[kMaxParameters + 1], 1.0f);
}

TEST(Sampler, ChainTenNeverAcceptsAndRepeatsTheStart) {
  ChainFixture c;
  c.parameters("x 0 0 10\ny 1 2 0.5 -99 -99\n");
  c.settings.chain = kNeverAcceptingChain;
  c.settings.steps = 30;
  c.settings.burnIn = 0.0f;
  c.settings.chainFile = c.dir.file("chain.out");
  c.settings.likelihoodMode = -1;
  ASSERT_EQ(c.run(), "");
  // For this chain the percentage is -1 and not 0, which tells it apart from a normal chain that
  // accepted nothing.
  EXPECT_EQ(c.results.acceptancePercent, -1.0f);
  EXPECT_EQ(c.results.covariance[0], 0.0f);
  EXPECT_EQ(c.results.correlation[1], 0.0f);  // no variance, no NaN
  const auto lines = readLines(c.settings.chainFile);
  ASSERT_EQ(lines.size(), 1u + 29u);  // header, steps 2..30
  EXPECT_EQ(lines[0], "! Parameters:x y ");
  // A record has the number in 8 columns, a blank, the acceptance flag, a blank, then 14 columns
  // per value. The values are the prior means, (0 + 10) / 2 = 5 and 2.
  EXPECT_EQ(lines[1], "       1 0     5.00000000    2.00000000");
  EXPECT_EQ(lines[29], "      29 0     5.00000000    2.00000000");
  EXPECT_TRUE(std::filesystem::exists(c.dir.file("bcrunstat_10.tmp")));
}

TEST(Sampler, ChainFileRecordsStatusAndBurnIn) {
  ChainFixture c;
  c.parameters("x 0 0 10\n");
  c.observations("2001 5.0 1\n");
  c.settings.steps = 50;
  c.settings.burnIn = 0.1f;  // burn-in count nint(5) + 1 = 6
  c.settings.chainFile = c.dir.file("bcChain_00.out");
  ASSERT_EQ(c.run(), "");
  const auto lines = readLines(c.settings.chainFile);
  // Rows 6 to 49 are written, 44 records after the header; rows of the burn-in do not appear.
  ASSERT_EQ(lines.size(), 1u + 44u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    ASSERT_EQ(l.size(), 11u + 14u) << l;
    // Records are numbered anew from 1 after the burn-in, so the first one, row 6 of the chain,
    // carries number 1.
    EXPECT_EQ(std::stoi(l.substr(0, 8)), static_cast<int>(i));
    EXPECT_TRUE(l[9] == '0' || l[9] == '1');
    EXPECT_EQ(l[10], ' ');
    // Asterisks are what Fortran formats print for a number too wide for its field.
    EXPECT_EQ(l.find('*'), std::string::npos);
  }
  // Statistics use rows 6..49: 44 states.
  EXPECT_EQ(c.results.parameters[0].keptStates, 44);
  EXPECT_EQ(readLines(c.dir.file("bcrunstat_00.tmp")).at(0), "          50 steps done");
}

TEST(Sampler, StatusFileRewrittenEveryTwentyFifthOfTheChain) {
  // A chain of 24 steps is too short for a 25th part of at least one step, so its initial line
  // stays. The other two end on a multiple of their interval, 1 and 4 steps, and thus show the
  // full count.
  struct Case {
    int steps;
    const char* last;
  } cases[] = {{24, "  0  steps done"}, {25, "          25 steps done"}, {100, "         100 steps done"}};
  for (const Case& k : cases) {
    ChainFixture c;
    c.parameters("x 0 0 10\n");
    c.settings.likelihoodMode = -1;
    c.settings.steps = k.steps;
    ASSERT_EQ(c.run(), "");
    // Comparing the whole file shows that it is replaced and not appended to.
    EXPECT_EQ(readLines(c.dir.file("bcrunstat_00.tmp")), std::vector<std::string>{k.last}) << k.steps;
  }
}

TEST(Sampler, GoodnessOfFitTablesOfTheStartBestAndMeanStates) {
  ChainFixture c;
  c.parameters("x 0 0 10\n");
  c.observations("2001 4.0 1\n2002 4.0 1\n");
  c.settings.steps = 200;
  c.settings.gofFile = c.dir.file("gof.out");
  ASSERT_EQ(c.run(), "");
  const auto lines = readLines(c.settings.gofFile);
  // Each of the two tables has a title line, a column line and one row for the single observed
  // output.
  ASSERT_EQ(lines.size(), 6u) << ::testing::PrintToString(lines);
  const std::string pad25(25, ' ');
  EXPECT_EQ(lines[0], "!" + pad25 + "at mean of priors" + std::string(18, ' ') + "at MAP");
  EXPECT_EQ(lines[1], "!" + pad25 + "NME      NMAE    NRMSE         NME       NMAE       NRMSE");
  EXPECT_EQ(lines[3], "!" + pad25 + "at mean of priors" + std::string(18, ' ') + "mean over chain");
  // Start point 5 against 4: NME = NMAE = 2/8, NRMSE = sqrt(2 x 2)/8.
  EXPECT_EQ(lines[2].substr(0, 53), "x                      0.25000   0.25000   0.25000   ") << ::testing::PrintToString(lines);
  // A row is the name in 20 columns, three values of 10, a gap of 3 and three more values of 10,
  // 83 in all. Only the first group is compared as text, because the second depends on the course
  // of the chain.
  EXPECT_EQ(lines[2].size(), 20u + 30u + 3u + 30u);
  // The column titles of the second table are spaced differently from those of the first, so the
  // two lines cannot share one expected text.
  EXPECT_EQ(lines[4], "!" + pad25 + "NME       NMAE     NRMSE         NME       NMAE       NRMSE");
  EXPECT_EQ(lines[5].substr(0, 50), lines[2].substr(0, 50));  // the start point in both tables
}

TEST(ChainFiles, ValuesThatDoNotFitUseAnExponentForm) {
  // The field is 14 wide with 8 decimals, which leaves 14 - 8 - 1 = 5 characters for sign and
  // integer part. 99999.5 just fits, -12345.5 needs six and switches to the exponent form of the
  // same width.
  struct Case {
    float value;
    const char* field;
  } cases[] = {
      {0.5f, "    0.50000000"},
      {-0.25f, "   -0.25000000"},
      {1234.5f, " 1234.50000000"},
      {-123.5f, " -123.50000000"},
      {-1234.5f, "-1234.50000000"},  // an integer part of five characters still fits
      {99999.5f, "99999.50000000"},
      {-12345.5f, " -1.234550E+04"},
      {123456.0f, "  1.234560E+05"},
      {-123456.0f, " -1.234560E+05"},
      {3.0e30f, "  3.000000E+30"},
  };
  for (const Case& k : cases) EXPECT_EQ(chainValueField(k.value), k.field) << k.value;
  // This field is 10 wide with 5 decimals, so sign and integer part have 4 characters: -999 fits,
  // 12345 does not.
  EXPECT_EQ(fitValueField(-99.0f), " -99.00000");
  EXPECT_EQ(fitValueField(-999.5f), "-999.50000");
  EXPECT_EQ(fitValueField(12345.0f), "  1.23E+04");
}

TEST(ChainFiles, HeaderContinuesAfterFiftyNames) {
  ScratchDir dir("quirra_files");
  std::vector<std::string> names;
  for (int i = 1; i <= 52; ++i) names.push_back(std::string("p").append(std::to_string(i)));
  {
    // The inner block destroys the ChainFile before the file is read back, so that no record is
    // still waiting in a buffer.
    ChainFile f(dir.file("c.out"), names);
    std::vector<float> values(52, 1.0f);
    f.writeRecord(1, 1, values);
  }
  const auto lines = readLines(dir.file("c.out"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].substr(0, 19), "! Parameters:p1 p2 ");
  // Names 51 and 52 go to a second line that starts with an exclamation mark too, so a reader can
  // skip it as a comment.
  EXPECT_EQ(lines[1], "!p51 p52 ");
  EXPECT_EQ(lines[2].size(), 11u + 52u * 14u);  // one wide record: value i at 11 + 14 i
  // The directory does not exist, and the constructor itself must report that the file cannot be
  // opened.
  EXPECT_THROW(ChainFile(dir.file("no/such/dir/c.out"), names), kvabi::Failure);
}

}  // namespace
}  // namespace quirra
