// The model-run bridge on the bundled example site: every input check, the
// calibrated names, repeatable runs and failed model years.
#include "korvelpquirra/bridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>

#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "kvabi/message.h"
#include "../../korvelp/tests/front_end_run.h"
#include "site_fixture.h"

namespace quirra {
namespace {

using testing::exampleSite;
using testing::ScratchDir;
using testing::SiteEdit;

// The result counts from 1, as out.at() expects. Code that indexes the flat vector directly has to
// subtract 1.
int rowOf(const char* name) { return MDX(name, static_cast<int32_t>(std::strlen(name))); }

// Fills in just the name and the current value; the other members of CalParameter keep their
// defaults.
CalParameter named(const std::string& name, float value) {
  CalParameter p;
  p.name = name;
  p.current = value;
  return p;
}

// One bridge together with the buffers it writes to. They live as long as the object, so a second
// run() meets the previous run's outputs, which is what the tests of repeated and failed runs rely
// on.
struct BridgeRun {
  SoilModelBridge bridge;
  std::vector<float> values = std::vector<float>(kvabi::kCalOutputSize, 0.0f);
  // A view of values, not a copy: what the bridge writes through out shows up in values. Members
  // are initialised in declaration order, so values has to stay above it.
  OutputMatrix out{values};
  std::vector<kvabi::ObsDefRecord> obsDefs = std::vector<kvabi::ObsDefRecord>(kvabi::kObsDefCount);
  YearRange years;

  // The message of the run, empty when it ran.
  std::string run(const std::string& site, std::vector<CalParameter> params, bool first = true) {
    // firstRun starts a new chain; later runs of the same chain pass false.
    ModelRunRequest request;
    request.firstRun = first;
    request.siteFile = site;
    request.parameters = params;
    try {
      bridge.run(request, years, out, obsDefs);
    } catch (const kvabi::Failure& f) {
      return f.what();
    }
    return "";
  }
  float at(const char* name, int year) const { return out.at(rowOf(name), year); }
};

// Each case puts one fault into an otherwise complete site: an empty text removes the key's line,
// any other text replaces it. Messages are compared whole, so the trailing blank of "No percol "
// and the capital P in "RCOOPars" count.
TEST(Bridge, EveryInputCheckHasItsMessage) {
  struct Case {
    SiteEdit edit;
    const char* message;
  } cases[] = {
      {{"thick", ""}, "No thick"},
      {{"bulkdens", ""}, "No bulkdens"},
      {{"Theta", ""}, "No Theta"},
      {{"pCO2fac", ""}, "No pCO2fac"},
      {{"CEC", ""}, "No CEC"},
      {{"lgKHBC", ""}, "No lgKHBC"},
      {{"lgKAlBC", ""}, "No lgKAlBC"},
      {{"lgKAlox", ""}, "No lgKAlox"},
      {{"CNrat_0", ""}, "No CNrat_0"},
      {{"RCOOpars", ""}, "No RCOOPars "},
      {{"percol", ""}, "No percol "},
      {{"percol", "percol 0."}, "Zero or negative runoff!"},
      {{"bsat_0", "bsat_0 1.2"}, "Initial base saturation > 1!"},
  };
  for (const Case& c : cases) {
    ScratchDir dir("quirra_bridge");
    const std::string site = exampleSite(dir, c.edit);
    // A new bridge for each case, so nothing read from an earlier site can hide a missing key.
    BridgeRun r;
    EXPECT_EQ(r.run(site, {}), c.message) << c.edit.key;
  }
}

// These refusals come from the readers the bridge calls, and the bridge hands them on. Just the
// beginning is compared, and the full text is printed when it differs.
TEST(Bridge, SiteReaderMessagesPassThrough) {
  struct Case {
    SiteEdit edit;
    const char* message;  // prefix
  } cases[] = {
      // The site-input reader refuses a file without a period before the
      // bridge's own check could say "No simulation period" (see SiteCheck below).
      {{"period", ""}, "xno simulation period "},
      // A series only the soil model's own reader reads.
      {{"rf_nit", "rf_nit      missing.txt;2"}, "xFile  "},
      {{"Cl_dep", "Cl_dep      -0.01\nAddSO4ss    1"}, "xrunKorvel: Sdep from sea salts < 0!"},
  };
  for (const Case& c : cases) {
    ScratchDir dir("quirra_bridge");
    BridgeRun r;
    const std::string msg = r.run(exampleSite(dir, c.edit), {});
    EXPECT_EQ(msg.substr(0, std::strlen(c.message)), c.message) << c.edit.key << ": " << msg;
  }
}

// A dictionary as the site reader leaves it: these keys found in the file.
std::unique_ptr<kvabi::ParDictRecord> dictionaryWith(const std::vector<std::string>& keys,
                                                     const std::string& defaultedKey = "") {
  auto d = std::make_unique<kvabi::ParDictRecord>();
  // Blanks suit the text fields but leave every integer at 0x20202020, so the count and both flag
  // arrays must be set to zero afterwards, in this order.
  std::memset(d.get(), ' ', sizeof *d);
  d->NPAR = 0;
  std::fill(std::begin(d->GOT), std::end(d->GOT), 0);
  std::fill(std::begin(d->DEF), std::end(d->DEF), 0);
  // NPAR serves as the index of the new entry and is then raised to the new count. A defaulted key
  // has both GOT and DEF set, so GOT alone does not tell whether the file contained it.
  auto add = [&](const std::string& key, bool defaulted) {
    const auto i = static_cast<std::size_t>(d->NPAR++);
    kvabi::toFixed(d->KEY[i], sizeof d->KEY[i], key);
    kvabi::toFixed(d->LINE[i], sizeof d->LINE[i], "1");
    d->GOT[i] = 1;
    d->DEF[i] = defaulted ? 1 : 0;
  };
  for (const std::string& k : keys) add(k, false);
  if (!defaultedKey.empty()) add(defaultedKey, true);
  return d;
}

// Calls siteCheckMessage directly, without a model run, and so reaches cases the site reader would
// stop earlier. With thick and CEC both missing, the message names thick: the first failing check
// decides.
TEST(SiteCheck, FirstMissingKeyOrFactInOrder) {
  const std::vector<std::string> all = {"period", "thick", "bulkdens", "Theta", "pCO2fac", "CEC", "lgKHBC",
                                        "lgKAlBC", "lgKAlox", "CNrat_0", "RCOOpars", "percol"};
  // Facts that pass every check; each case below changes one or a few of them. The members are
  // given by position, so a reordering of SiteCheckFacts would change what the cases test.
  const SiteCheckFacts sane{8100.0f, 1, true, 0.4f, -1.0f, -1.0f, -1.0f};
  // Returns the full key list without the given ones, in the original order.
  auto without = [&](std::initializer_list<std::string> gone) {
    std::vector<std::string> keys;
    for (const std::string& k : all)
      if (std::find(gone.begin(), gone.end(), k) == gone.end()) keys.push_back(k);
    return keys;
  };
  // Some keys are needed only under a condition: with the first fact 0 a missing CNrat_0 is
  // accepted, and with the second fact -1 a missing RCOOpars is. In the second base saturation
  // case the 0.9 is itself below 1, but the three values after it add up to 0.5 + 0.3 + 0.3 = 1.1.
  struct Case {
    std::vector<std::string> keys;
    std::string defaulted;
    SiteCheckFacts facts;
    const char* message;
  } cases[] = {
      {all, "", sane, ""},
      {without({"period"}), "", sane, "No simulation period"},
      {without({"period"}), "period", sane, "No simulation period"},  // a reader's default is not the file's
      {without({"thick", "CEC"}), "", sane, "No thick"},
      {without({"lgKAlox"}), "", sane, "No lgKAlox"},
      {without({"CNrat_0"}), "", sane, "No CNrat_0"},
      {without({"CNrat_0"}), "", {0.0f, 1, true, 0.4f, -1, -1, -1}, ""},
      {without({"RCOOpars"}), "", sane, "No RCOOPars "},
      {without({"RCOOpars"}), "", {8100.0f, -1, true, 0.4f, -1, -1, -1}, ""},
      {without({"percol"}), "", sane, "No percol "},
      {all, "", {8100.0f, 1, false, 0.4f, -1, -1, -1}, "Zero or negative runoff!"},
      {all, "", {8100.0f, 1, true, 1.01f, -1, -1, -1}, "Initial base saturation > 1!"},
      {all, "", {8100.0f, 1, true, 0.9f, 0.5f, 0.3f, 0.3f}, "Initial base saturation > 1!"},
      {all, "", {8100.0f, 1, true, 0.4f, -1, -1, -1, 1900, 50.0f},
       "rf_miR 50 in year 1900 lies outside 0 to 5.5: the carbon pools would not stay finite"},
  };
  for (const Case& c : cases) {
    auto d = dictionaryWith(c.keys, c.defaulted);
    EXPECT_EQ(siteCheckMessage(*d, c.facts), c.message);
  }
}

// Both sides of the upper limit: 5.5 still runs, 5.6 does not. The message names 1880, the first
// year of the example's period, because the rate given here applies from the start.
TEST(Bridge, DecompositionRatesThatWouldNotStayFiniteAreRefused) {
  struct Case {
    const char* line;
    const char* message;  // empty: the run's carbon pool stays finite
  } cases[] = {
      {"rf_miR 5.5", ""},
      {"rf_miR 5.6", "rf_miR 5.6 in year 1880 lies outside 0 to 5.5: the carbon pools would not stay finite"},
      {"rf_miR 50", "rf_miR 50 in year 1880 lies outside 0 to 5.5: the carbon pools would not stay finite"},
      {"rf_miR -1", "rf_miR -1 in year 1880 lies outside 0 to 5.5: the carbon pools would not stay finite"},
  };
  for (const Case& c : cases) {
    ScratchDir dir("quirra_bridge");
    const std::string site = exampleSite(dir, {"rf_miR", c.line});
    BridgeRun r;
    EXPECT_EQ(r.run(site, {}), c.message) << c.line;
    // An empty expected message means that the model ran, so its pool can be checked: finite in
    // every year, and not grown out of bounds by the last.
    if (*c.message == '\0') {
      for (int y = r.years.first; y <= r.years.last; ++y) ASSERT_TRUE(std::isfinite(r.at("Cpool", y))) << y;
      EXPECT_LT(r.at("Cpool", r.years.last), 9999.0f);
    }
  }
}

// The same two conditions as in the site check, now through real site files: no CNrat_0 is needed
// when Cpool_0 is 0, and no RCOOpars when RCOOmod is -1.
TEST(Bridge, NoMessageWhereTheCheckDoesNotApply) {
  struct Case {
    std::vector<SiteEdit> edits;
  } cases[] = {
      {{{"Cpool_0", "Cpool_0 0."}, {"CNrat_0", ""}}},
      {{{"RCOOmod", "RCOOmod -1"}, {"RCOOpars", ""}}},
  };
  for (const Case& c : cases) {
    ScratchDir dir("quirra_bridge");
    std::string site = exampleSite(dir, c.edits[0]);
    // Apply the second edit on the edited file.
    std::string text;
    // A line is dropped when it starts with the key followed by a blank or a tab, so a longer key
    // with the same beginning stays.
    for (const std::string& line : testing::readLines(site))
      if (line.rfind(c.edits[1].key + " ", 0) != 0 && line.rfind(c.edits[1].key + "\t", 0) != 0) text += line + "\n";
    // Overwrites the edited file under its own name; the run below still uses the path exampleSite
    // returned, so both must mean the same file.
    dir.write("site.inp", text);
    BridgeRun r;
    EXPECT_EQ(r.run(site, {}), "") << c.edits[1].key;
  }
}

// One bridge goes through all of these refusals in turn, so each also shows that a refused run
// leaves it able to take the next request.
TEST(Bridge, NamesAndPeriodsItCannotUseAreRefused) {
  ScratchDir dir("quirra_bridge");
  BridgeRun r;
  EXPECT_EQ(r.run(" \t", {}), "No such input file");
  EXPECT_NE(r.run(dir.file("none.inp"), {}), "");
  const std::string site = exampleSite(dir);
  EXPECT_EQ(r.run(site, {named("Clay_ct", 5)}),
            "xthe model run cannot set the calibrated parameter Clay_ct");
  ScratchDir late("quirra_bridge_late");
  // The message must name the offending year 2600, so that the user can find it in the site file.
  const std::string msg = r.run(exampleSite(late, {"period", "period 1880 2600"}), {});
  EXPECT_EQ(msg.substr(0, 1), "x");
  EXPECT_NE(msg.find("2600"), std::string::npos) << msg;
}

TEST(Bridge, RunsTheExampleSiteRepeatably) {
  ScratchDir dir("quirra_bridge");
  const std::string site = exampleSite(dir);
  BridgeRun r;
  ASSERT_EQ(r.run(site, {named("CEC", 65.0f)}), "");
  EXPECT_EQ(r.years.first, 1880);
  EXPECT_EQ(r.years.last, 2100);
  int inUse = 0;
  // Tests the lowest bit, so a true value counts once whether it is stored as 1 or as -1.
  for (const auto& d : r.obsDefs) inUse += d.inUse & 1;
  EXPECT_EQ(inUse, 4);  // bsat, pH, CNrat, Cpool
  const float bsat1990 = r.at("bsat", 1990);
  EXPECT_GT(bsat1990, 0.0f);
  EXPECT_LT(bsat1990, 1.0f);
  // The 3 converts from mol per cubic metre to mol per litre: cH = 0.1 gives 3 - (-1) = pH 4.
  EXPECT_NEAR(r.at("pH", 1990), 3.0f - std::log10(r.at("cH", 1990)), 1e-5);
  EXPECT_EQ(r.at("ps", 1880), 0.55f);
  EXPECT_EQ(r.out.at(1, 1879), 0.0f);  // years outside the period untouched
  int written = 0;
  for (int row = 1; row <= kOutputRows; ++row) written += r.bridge.writesRow(row) ? 1 : 0;
  EXPECT_EQ(written, 51);  // every main output variable: any bound observation can be compared
  for (const char* name : {"Nni", "Temp", "ECa", "cNH4", "Nin"}) EXPECT_TRUE(r.bridge.writesRow(rowOf(name))) << name;
  // writesRow has to be false for a row the run leaves alone; loading observations of such a row
  // is refused.
  EXPECT_FALSE(r.bridge.writesRow(rowOf("Psoil")));

  // A copy, because the next runs overwrite values in place.
  const std::vector<float> first = r.values;
  ASSERT_EQ(r.run(site, {named("CEC", 65.0f)}, false), "");
  EXPECT_EQ(r.values, first);  // every run starts from the same initial state
  // The run at CEC 90 must change the result, or the equality checks around it would also pass for
  // a bridge that ignores its parameters. The return to 65 then shows that nothing of the 90 run
  // stays behind.
  ASSERT_EQ(r.run(site, {named("CEC", 90.0f)}, false), "");
  EXPECT_NE(r.at("bsat", 2000), first[static_cast<std::size_t>(rowOf("bsat") - 1) + 80 * 2000]);
  ASSERT_EQ(r.run(site, {named("CEC", 65.0f)}, false), "");
  EXPECT_EQ(r.values, first);
}

// Sets one calibrated name at a time and looks at the output it should move. Where the result is
// known it is compared with a number, otherwise with base, the same site without calibrated
// values.
TEST(Bridge, CalibratedNamesChangeWhatTheyName) {
  ScratchDir dir("quirra_bridge");
  const std::string site = exampleSite(dir);
  BridgeRun base;
  ASSERT_EQ(base.run(site, {}), "");
  struct Case {
    const char* name;
    float value;
    const char* row;
    std::function<void(const BridgeRun& r)> check;
  } cases[] = {
      {"ps", 0.3f, "ps", [](const BridgeRun& r) { EXPECT_EQ(r.at("ps", 1900), 0.3f); }},
      {"percol", 0.3f, "ps", [](const BridgeRun& r) { EXPECT_EQ(r.at("ps", 1900), 0.3f); }},
      {"Ca_we", 0.1f, "Bcwe", [](const BridgeRun& r) { EXPECT_NEAR(r.at("Bcwe", 1950), 0.1f + 0.02f + 0.02f, 1e-6); }},
      {"Cpool_0", 9000.0f, "Cpool", [&](const BridgeRun& r) { EXPECT_GT(r.at("Cpool", 1880), base.at("Cpool", 1880)); }},
      {"lgKAlox", 8.5f, "cAl", [&](const BridgeRun& r) { EXPECT_NE(r.at("cAl", 1950), base.at("cAl", 1950)); }},
  };
  for (const Case& c : cases) {
    // A new bridge for each name, so a value set by the previous case cannot take part.
    BridgeRun r;
    ASSERT_EQ(r.run(site, {named(c.name, c.value)}), "") << c.name;
    c.check(r);
  }
  // Two entries of one name: the first one counts.
  BridgeRun twice;
  ASSERT_EQ(twice.run(site, {named("ps", 0.3f), named("ps", 0.9f)}), "");
  EXPECT_EQ(twice.at("ps", 2000), 0.3f);
}

}  // namespace
}  // namespace quirra
namespace quirra {
namespace {

TEST(Bridge, FailedYearMarksItAndEveryLaterYear) {
  ScratchDir dir("quirra_bridge");
  const std::string site = exampleSite(dir);
  BridgeRun r;
  // A good run first, so the matrix holds real outputs that the failing run has to replace.
  ASSERT_EQ(r.run(site, {named("ps", 0.5f)}), "");
  ASSERT_NE(r.at("pH", 2050), kFailedRunMarker);
  // No percolation: the model fails in its first year; no year may keep the previous run's outputs.
  ASSERT_EQ(r.run(site, {named("ps", 0.0f)}, false), "");
  for (int y = 1880; y <= 2100; ++y) {
    EXPECT_EQ(r.at("pH", y), kFailedRunMarker) << y;
    EXPECT_EQ(r.at("ps", y), kFailedRunMarker) << y;
  }
  // Marking stops at the end of the period; the year after it keeps its initial 0.
  EXPECT_EQ(r.out.at(1, 2101), 0.0f);
  // And the next good run writes every year again.
  ASSERT_EQ(r.run(site, {named("ps", 0.5f)}, false), "");
  EXPECT_NE(r.at("pH", 2050), kFailedRunMarker);
}

}  // namespace
}  // namespace quirra
namespace quirra {
namespace {

// The same site run by the soil model library's own yearly run, as the front end does it.
TEST(Bridge, MatchesTheSoilModelsOwnRun) {
  // Runs the bundled site in its unedited form through the other library, and compares the
  // bridge's run without calibrated values against it.
  korvelp::testing::FrontEndRun own;
  ASSERT_EQ(own.load(KV_BIN_DIR), "");
  const std::string site = std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp";
  ASSERT_EQ(own.readAndPrepare(site), "");
  ASSERT_EQ(own.run(), "");
  BridgeRun r;
  ASSERT_EQ(r.run(site, {}), "");
  // Not "Acidep": the calibration leaves ammonium out of it, the model's own run does not.
  for (const char* name : {"bsat", "pH", "CNrat", "Cpool", "Npool", "cAl", "Nle", "Bcpool", "AlBc", "HUM", "Nni", "Sdep",
                           "Temp", "NH3dep", "ECa", "EMg", "EK", "Clf", "Nlf", "cNH4", "cCa", "cMg", "cK", "balance",
                           "Nin"})
    for (int y = 1880; y <= 2100; y += 11)
      EXPECT_NEAR(r.at(name, y), own.row(name, y), 1e-5f * std::max(1.0f, std::fabs(own.row(name, y))))
          << name << " " << y;
  const float nh3 = own.deposition[1950].NH4;
  // The bridge's value is the model's own plus that year's NH4 deposition, so the difference is
  // checked instead of being left out.
  EXPECT_NEAR(r.at("Acidep", 1950), own.row("Acidep", 1950) + nh3, 1e-6f);
}

// The sea salt share is added to the deposition series when the chain starts. Were it added again
// on each later run, Sdep would grow from step to step, so the second run, with first = false,
// must give exactly the same value.
TEST(Bridge, SeaSaltSulphateIsAddedOncePerChain) {
  ScratchDir dir("quirra_bridge");
  const std::string plain = exampleSite(dir);
  BridgeRun without;
  ASSERT_EQ(without.run(plain, {}), "");
  // A second directory, so that the salted site does not overwrite the plain one.
  ScratchDir dir2("quirra_bridge2");
  const std::string salted = exampleSite(dir2, {"SO4half", "SO4half 0.\nAddSO4ss 2"});
  BridgeRun with;
  ASSERT_EQ(with.run(salted, {}), "");
  EXPECT_GT(with.at("Sdep", 1950), without.at("Sdep", 1950));
  // Copied before the second run, which writes to the same matrix.
  const float once = with.at("Sdep", 1950);
  ASSERT_EQ(with.run(salted, {}, false), "");
  EXPECT_EQ(with.at("Sdep", 1950), once);
}

}  // namespace
}  // namespace quirra
