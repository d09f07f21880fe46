// Observations read from definitions and files, and the log-likelihood and
// goodness-of-fit statistics of a model run against them.
#include "korvelpquirra/likelihood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kvabi/fixed_text.h"
#include "kvabi/message.h"
#include "failure_text.h"
#include "scratch.h"

namespace quirra {
namespace {

using testing::failureOf;
using testing::ScratchDir;

// The position gives the matrix row, counted from 1: ps is row 1 and bsat row 3. A definition
// belongs to the name at its own position.
const std::vector<std::string> kNames = {"ps", "pH", "bsat", "cAl"};

// Everything not set here is zero. The year is in the first column of the test files, the value in
// the second and the sd in the third; sdItem 0 means that the file has no sd column.
kvabi::ObsDefRecord fileDef(const std::string& file, int valueItem = 2, int sdItem = 3, float scale = 1.0f) {
  kvabi::ObsDefRecord d;
  std::memset(&d, 0, sizeof d);
  d.inUse = 1;
  kvabi::toFixed(d.fileName, sizeof d.fileName, file);
  d.valueItem = valueItem;
  d.sdItem = sdItem;
  d.scale = scale;
  return d;
}

// The file name 1obsonly marks an observation whose year, value and sd are in the definition
// itself, so no file is read.
kvabi::ObsDefRecord inlineDef(float year, float value, float sd) {
  kvabi::ObsDefRecord d = fileDef("1obsonly");
  d.inlineYear = year;
  d.inlineValue = value;
  d.inlineSd = sd;
  return d;
}

// Stands for a model run that writes every row, for tests that are not about that check.
const auto kAllRows = [](int) { return true; };

// The text mixes what the reader must accept: a header starting with "!", an empty line, CRLF
// endings, and commas and tabs between items. 1899 and 2001 fall outside the period, -999 is the
// missing-value marker, and 1900 and 1960 remain; the first year of the period belongs to it.
TEST(ObservationFile, DropsMarkersAndYearsOutsideThePeriod) {
  ScratchDir dir("quirra_lik");
  const std::string f = dir.write("a.obs",
                                  "!Year value sd\r\n\r\n"
                                  "1899 1 0.1\n"
                                  "1900, 2, 0.1\n"
                                  "1950.5\t-999 0.1\n"
                                  "1960 3 0.2\n"
                                  "2001 4 0.1\n");
  const auto obs = readObservationFile(f, fileDef(f), kMissingObservation, {1900, 2000});
  ASSERT_EQ(obs.size(), 2u);
  EXPECT_EQ(obs[0].year, 1900.0f);
  EXPECT_EQ(obs[0].value, 2.0f);
  EXPECT_EQ(obs[1].sd, 0.2f);
}

// 0x10, nan and inf are all texts the C library's number conversion accepts, and 1e39 exceeds the
// largest float, about 3.4e38. The reader has to refuse each, naming the line and the text where
// the expected part includes them.
TEST(ObservationFile, RefusesWhatItCannotRead) {
  ScratchDir dir("quirra_lik");
  struct Case {
    std::string text;
    int sdItem;
    const char* contains;
  } cases[] = {
      {"1900 2\n", 3, ": Not enough columns"},
      {"1900 2 0.1\n1901 2\n", 3, "line 2: not enough columns"},
      {"1900 two 0.1\n", 3, "not a number"},
      {"1900 0x10 0.1\n", 3, "line 1: \"0x10\" is not a number"},
      {"1900 2 0.1\n1e39 2 0.1\n", 3, "line 2: \"1e39\" is not a number"},
      {"1900 nan 0.1\n", 3, "\"nan\" is not a number"},
      {"1900 2 inf\n", 3, "\"inf\" is not a number"},
      // Decimal commas would weigh the value 4 by the deviation 2.
      {"!Year Value Sd\n1988\t4,02\t0,15\n", 3, ": line 2: \"1988 4,02 0,15\": \"4,02\" is a number with a decimal comma"},
  };
  for (const Case& c : cases) {
    const std::string f = dir.write("bad.obs", c.text);
    const std::string msg =
        failureOf([&] { readObservationFile(f, fileDef(f, 2, c.sdItem), kMissingObservation, {1800, 2100}); });
    EXPECT_EQ(msg.substr(0, 7), "xFile  ");
    EXPECT_NE(msg.find(c.contains), std::string::npos) << msg;
  }
  std::string many;
  // Ninety valid lines, all within the period, to exceed the limit of 80 observations.
  for (int y = 1900; y < 1990; ++y) many += std::to_string(y) + " 1 0.1\n";
  const std::string f = dir.write("many.obs", many);
  EXPECT_NE(failureOf([&] { readObservationFile(f, fileDef(f), kMissingObservation, {1800, 2100}); })
                .find("more than 80"),
            std::string::npos);
  // Only regular files: a device never ends, a FIFO would block the chain for good.
  for (const std::string& irregular : {std::string("/dev/null"), dir.path()}) {
    const std::string msg =
        failureOf([&] { readObservationFile(irregular, fileDef(irregular), kMissingObservation, {1800, 2100}); });
    EXPECT_NE(msg.find(", not a regular file"), std::string::npos) << irregular << ": " << msg;
  }
}

// One definition per case, with the failure expected while loading, before any model run is
// compared. In mode 2 an sd of exactly 1 is refused, its logarithm being 0.
TEST(Likelihood, LoadRefusesObservationsItCannotUse) {
  ScratchDir dir("quirra_lik");
  const std::string noSd = dir.write("nosd.obs", "1950 1\n");
  const std::string ok = dir.write("ok.obs", "1950 1 1\n");
  struct Case {
    const char* what;
    kvabi::ObsDefRecord def;
    int mode;
    bool rowWritten;
    const char* expected;  // prefix of the message
  } cases[] = {
      {"missing file", fileDef(dir.file("none.obs")), 0, true, "Cannot find the observation file:"},
      {"file without sd column", fileDef(noSd, 2, 0), 0, true, "No standard deviation for observation(s) on ps      "},
      {"inline without sd", inlineDef(1950, 1, 0), 0, true, "No standard deviation for observation(s) on ps"},
      {"negative sd", inlineDef(1950, 1, -1), 0, true, "xstandard deviation <= 0 for observation(s) on ps"},
      {"row the run does not write", fileDef(ok), 0, false, "xobservations of ps cannot be compared"},
      {"log mode with sd 1", fileDef(ok), 2, true, "xlog-transformed likelihood"},
  };
  for (const Case& c : cases) {
    Likelihood lik;
    const std::string msg = failureOf([&] {
      // A span of length 1 over the case's own definition, so it takes the first name, ps.
      lik.load(std::span<const kvabi::ObsDefRecord>(&c.def, 1), kNames, {1900, 2000}, c.mode,
               [&](int) { return c.rowWritten; }, dir.path());
    });
    EXPECT_EQ(msg.substr(0, std::strlen(c.expected)), c.expected) << c.what << ": " << msg;
  }
}

TEST(Likelihood, ObservationLogLikelihoodByMode) {
  // Half of ln(2 pi), so it is subtracted once per observation.
  const double ln2pi = 0.9189385471184401;
  struct Case {
    int mode;
    bool untransformed;
    float m, o, s;
    double expected;
  } cases[] = {
      {0, false, 6, 5, 1, -0.5 - ln2pi},
      {0, false, 5, 5, 2, -ln2pi - std::log(2.0)},
      {1, false, 5.5f, 5, 1, -0.693147},
      {1, false, 6.5f, 5, 1, -1e9},
      {-1, false, 100, 5, 1, 0.0},
      {2, true, 6, 5, 2, -0.125 - ln2pi - std::log(2.0)},
      {2, false, std::exp(1.0f) - 1e-5f, 1.0f - 1e-5f, std::exp(1.0f), -0.5 - ln2pi - 1.0},
      {3, false, 6, 5, 1, std::log(1 - std::exp(-0.5)) - 0.0 - ln2pi},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(observationLogLikelihood(c.mode, c.untransformed, c.m, c.o, c.s), c.expected,
                1e-4 * std::max(1.0, std::fabs(c.expected)))
        << "mode " << c.mode;
  // Equal model and observation: the clamp keeps the log-transformed and robust forms finite.
  EXPECT_TRUE(std::isfinite(observationLogLikelihood(2, false, 5, 5, 2)));
  // With a difference of 0 the robust form would take the logarithm of 1 - exp(0) = 0.
  EXPECT_TRUE(std::isfinite(observationLogLikelihood(3, false, 5, 5, 2)));
}

TEST(Likelihood, EvaluatesFractionalYearsAndFitStatistics) {
  ScratchDir dir("quirra_lik");
  // ps: two observations, the first at a fractional year (compared with 1950).
  const std::string f = dir.write("ps.obs", "1950.7 2 1\n1960 4 1\n");
  // The middle definition is not in use. The third must still be matched with bsat, the third
  // name, although it becomes the second loaded variable.
  kvabi::ObsDefRecord defs[3] = {fileDef(f), fileDef(f), inlineDef(1955, 0, 1)};
  defs[1].inUse = 0;
  Likelihood lik;
  lik.load(defs, kNames, {1900, 2000}, 0, kAllRows, dir.path());
  ASSERT_EQ(lik.variables().size(), 2u);
  EXPECT_EQ(lik.variables()[1].name, "bsat");

  std::vector<float> values(kvabi::kCalOutputSize, 0.0f);
  const OutputMatrix out{values};
  out.at(1, 1950) = 3.0f;  // d = +1
  // A trap for rounding: 1950.7 is compared with the model year 1950, although the year recorded
  // for output is 1951. Taking 1951 here would give a difference of 97.
  out.at(1, 1951) = 99.0f;
  out.at(1, 1960) = 2.0f;  // d = -2
  out.at(3, 1955) = 1.0f;
  FitTable fits{};
  // The differences +1, -2 and +1 with sd 1 contribute -0.5, -2 and -0.5, each less 0.9189,
  // together about -5.757.
  const float ll = lik.evaluate(0, {1900, 2000}, out, fits);
  const double ln2pi = 0.9189385471184401;
  EXPECT_NEAR(ll, (-0.5 - ln2pi) + (-2.0 - ln2pi) + (-0.5 - ln2pi), 1e-5);
  // The observed values sum to 2 + 4 = 6. The differences sum to -1, their absolute values to 3
  // and their squares to 5, which gives -1/6, 3/6 and sqrt(2 * 5) / 6. With an observed sum of 0
  // there is nothing to divide by.
  EXPECT_FLOAT_EQ(fits[0].nme, -1.0f / 6.0f);
  EXPECT_FLOAT_EQ(fits[0].nmae, 3.0f / 6.0f);
  EXPECT_FLOAT_EQ(fits[0].nrmse, std::sqrt(2.0f * 5.0f) / 6.0f);
  EXPECT_EQ(fits[1].nme, kNoStatistic);  // observed values sum to 0
  EXPECT_EQ(lik.compared()[0][0].year, 1951);  // recorded rounded
  EXPECT_EQ(lik.compared()[0][0].model, 3.0f);

  // A period that leaves an inline observation out: not compared, statistics left as they were.
  fits[1] = {7, 8, 9};
  lik.evaluate(0, {1900, 1954}, out, fits);
  EXPECT_EQ(fits[1].nme, 7.0f);
}

// A failed year must make the step practically unacceptable without turning into NaN or infinity,
// which would upset the comparison of likelihoods.
TEST(Likelihood, FailedRunMarkerGivesAVeryLowLikelihood) {
  kvabi::ObsDefRecord def = inlineDef(1950, 5, 1);
  Likelihood lik;
  lik.load(std::span<const kvabi::ObsDefRecord>(&def, 1), kNames, {1900, 2000}, 0, kAllRows, "");
  std::vector<float> values(kvabi::kCalOutputSize, 0.0f);
  const OutputMatrix out{values};
  out.at(1, 1950) = kvabi::kFailedRunMarker;
  FitTable fits{};
  EXPECT_LT(lik.evaluate(0, {1900, 2000}, out, fits), -1e7f);
  // Floats near 1e9 are 64 apart, so subtracting 0.693147 changes nothing and the exact comparison
  // holds.
  EXPECT_EQ(lik.evaluate(1, {1900, 2000}, out, fits), -1e9f - 0.693147f);
}

}  // namespace
}  // namespace quirra
