// The calibration of the initial state with the real libraries on a copy of the
// example site: observations made by runs at known initial values are recovered,
// a run at the results reproduces them, and unreachable targets are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>


#include "example_site_model.h"
#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"

namespace fs = std::filesystem;

namespace {

// A parameter text that reads back as the same single-precision value.
std::string exact(float value) {
  char text[32];
  // Nine significant digits are enough for every float; with fewer, a run at the calibrated values
  // could start from a slightly different number and miss the close tolerances below.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

// Holds the example site for one test. The raw pointers refer to objects that belong to site_, so
// they are valid only while it lives. The tests change inputs through list_, run or calibrate
// through model_, and then read the outputs or the member Calibration from the model.
class InitialStateCalibrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so the pointers that are
    // still null are not used.
    if (!fs::exists(fs::path(KV_BIN_DIR) / "libkorvelp.so")) GTEST_SKIP() << "libkorvelp.so not built";
    site_ = std::make_unique<ExampleSiteModel>("calib_initial_state");
    dir_ = site_->dir;
    list_ = site_->list.get();
    model_ = site_->model.get();
  }

  // Output `name` in `year` of a run with the given parameter values; the list is
  // put back afterwards.
  float observe(const char* name, int year, std::initializer_list<std::pair<const char*, const char*>> values) {
    // The old texts are collected key by key before each change, so that the loop after the run
    // can write them back. Without that, Calibrate would start from the very values it is meant to
    // find.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& [key, value] : values) {
      saved.emplace_back(key, list_->GetValue(key));
      EXPECT_TRUE(list_->SetValue(key, value)) << key;
    }
    EXPECT_TRUE(model_->Run());
    // The result is read before the list is put back. Putting it back does not start a run, and
    // the tests count on the outputs of this run being there for output() afterwards.
    const float result = model_->ResultAt(model_->IndexOfOutput(name), year);
    for (const auto& [key, value] : saved) list_->SetValue(key, value);
    return result;
  }

  // Reads from the latest run and starts none, so it belongs directly after the observe call whose
  // run is meant.
  float output(const char* name, int year) { return model_->ResultAt(model_->IndexOfOutput(name), year); }

  std::unique_ptr<ExampleSiteModel> site_;  // removes its copy at the end
  CModParamList* list_ = nullptr;
  CKorvelp* model_ = nullptr;
  fs::path dir_;
};

TEST_F(InitialStateCalibrationTest, RecoversTheInitialCNRatioAndCpool) {
  // The targets come from runs at known initial values, so an exact solution exists. When
  // Calibrate starts, the list is back at the site's own 25 and 8100, away from that solution.
  const float cn = observe("CNrat", 1987, {{"CNrat_0", "31.5"}, {"Cpool_0", "9400"}});
  const float cpool = observe("Cpool", 1987, {{"CNrat_0", "31.5"}, {"Cpool_0", "9400"}});
  CalibrationTargets targets;
  targets.cnRatioAndCpool = true;
  targets.cnYear = 1987;
  targets.observedCNrat = cn;
  targets.observedCpool = cpool;
  model_->Calibrate(targets);
  const CalibrationResults r = model_->Calibration;
  // Half a percent leaves about 0.16 on the ratio and 47 on the pool.
  EXPECT_NEAR(r.CNrat_0, 31.5, 0.005 * 31.5);
  EXPECT_NEAR(r.Cpool_0, 9400, 0.005 * 9400);
  EXPECT_FLOAT_EQ(r.bsat_0, 0.40f);  // not calibrated: the site's own
  EXPECT_FLOAT_EQ(r.lgKAlBC, 0.f);
  EXPECT_FLOAT_EQ(r.lgKHBC, 3.f);
  // The list is as it was; a run at the results meets both observations.
  EXPECT_EQ(list_->GetValue("CNrat_0"), "25.");
  EXPECT_EQ(list_->GetValue("Cpool_0"), "8100.");
  // observe receives pointers to the characters, so the strings are named here to outlive the
  // calls.
  const std::string cnText = exact(r.CNrat_0), cpoolText = exact(r.Cpool_0);
  EXPECT_NEAR(observe("CNrat", 1987, {{"CNrat_0", cnText.c_str()}, {"Cpool_0", cpoolText.c_str()}}), cn, 2e-4 * cn);
  // This reads the run made by the observe call just above, as do the three concentrations below,
  // which must equal those kept by the calibration.
  EXPECT_NEAR(output("Cpool", 1987), cpool, 2e-4 * cpool);
  EXPECT_FLOAT_EQ(output("cH", 1987), r.cH);
  EXPECT_FLOAT_EQ(output("cAl", 1987), r.cAl);
  EXPECT_FLOAT_EQ(output("cBc", 1987), r.cBc);
}

TEST_F(InitialStateCalibrationTest, RecoversTheInitialBaseSaturation) {
  const float bsat = observe("bsat", 1987, {{"bsat_0", "0.55"}});
  CalibrationTargets targets;
  targets.initialBsat = true;
  targets.bsatYear = 1987;
  targets.observedBsat = bsat;
  targets.bsatAccuracy = 0.005f;
  model_->Calibrate(targets);
  const CalibrationResults r = model_->Calibration;
  // The accuracy of 0.005 is applied to the base saturation of 1987, not to the initial value,
  // which therefore gets twice the room: 0.54 to 0.56.
  EXPECT_NEAR(r.bsat_0, 0.55, 2 * 0.005);
  EXPECT_FLOAT_EQ(r.CNrat_0, 25.f);
  const std::string b0 = exact(r.bsat_0);
  EXPECT_NEAR(observe("bsat", 1987, {{"bsat_0", b0.c_str()}}), bsat, 0.005);
  EXPECT_FLOAT_EQ(output("cH", 1987), r.cH);
  EXPECT_FLOAT_EQ(output("cAl", 1987), r.cAl);
  EXPECT_FLOAT_EQ(output("cBc", 1987), r.cBc);
  EXPECT_GT(r.cH, 0.f);
  EXPECT_GT(r.cAl, 0.f);
  EXPECT_GT(r.cBc, 0.f);
}

TEST_F(InitialStateCalibrationTest, RecoversAShiftOfTheExchangeConstants) {
  // The observation is made with bsat_0 at -1, and the results of this calibration carry -1 as
  // well, although the site itself has 0.40. The two constants are the site's 0 and 3, both
  // lowered by 1.5.
  const float bsat = observe("bsat", 1995, {{"bsat_0", "-1"}, {"lgKAlBC", "-1.5"}, {"lgKHBC", "1.5"}});
  CalibrationTargets targets;
  targets.exchangeConstants = true;
  targets.bsatYear = 1995;
  targets.observedBsat = bsat;
  targets.bsatAccuracy = 0.005f;
  model_->Calibrate(targets);
  const CalibrationResults r = model_->Calibration;
  EXPECT_NEAR(r.lgKAlBC, -1.5, 0.05);
  // One observation can settle only one unknown, so both constants are moved by the same shift: 0
  // and 3 become about -1.5 and 1.5, still 3 apart.
  EXPECT_NEAR(r.lgKHBC - r.lgKAlBC, 3.0, 1e-5);  // the difference is kept
  EXPECT_FLOAT_EQ(r.bsat_0, -1.f);
  const std::string al = exact(r.lgKAlBC), h = exact(r.lgKHBC);
  // bsat_0 has to be -1 again, as in the run that made the observation; with the site's own value
  // this would be a different run.
  EXPECT_NEAR(observe("bsat", 1995, {{"bsat_0", "-1"}, {"lgKAlBC", al.c_str()}, {"lgKHBC", h.c_str()}}), bsat,
              0.001);
  EXPECT_FLOAT_EQ(output("cH", 1995), r.cH);
  EXPECT_FLOAT_EQ(output("cAl", 1995), r.cAl);
  EXPECT_FLOAT_EQ(output("cBc", 1995), r.cBc);
}

TEST_F(InitialStateCalibrationTest, FitsTheCarbonFirstAndThenTheBaseSaturationWithIt) {
  const std::initializer_list<std::pair<const char*, const char*>> truth = {
      {"CNrat_0", "31.5"}, {"Cpool_0", "9400"}, {"bsat_0", "0.55"}};
  const float cn = observe("CNrat", 1987, truth);
  // observe has just run the model with all three values, so the other two observations are taken
  // from that same run.
  const float cpool = output("Cpool", 1987);
  const float bsat = output("bsat", 2006);
  CalibrationTargets targets;
  targets.cnRatioAndCpool = true;
  targets.cnYear = 1987;
  targets.observedCNrat = cn;
  targets.observedCpool = cpool;
  targets.initialBsat = true;
  targets.bsatYear = 2006;
  targets.observedBsat = bsat;
  targets.bsatAccuracy = 0.002f;
  // The base saturation of 2006 was made with the changed carbon values. Fitting bsat_0 while the
  // carbon still stood at 25 and 8100 could therefore miss 0.55, which is why the order of the two
  // fits matters.
  model_->Calibrate(targets);
  const CalibrationResults r = model_->Calibration;
  EXPECT_NEAR(r.CNrat_0, 31.5, 0.005 * 31.5);
  EXPECT_NEAR(r.Cpool_0, 9400, 0.005 * 9400);
  EXPECT_NEAR(r.bsat_0, 0.55, 2 * 0.002);
  // With both fits chosen, the concentrations belong to the year of the base saturation and not to
  // cnYear, so cBc is compared with the output of 2006 below.
  EXPECT_EQ(r.concentrationYear, 2006);
  const std::string cnText = exact(r.CNrat_0), cpoolText = exact(r.Cpool_0), b0 = exact(r.bsat_0);
  // All three results go into one run, since the fitted bsat_0 holds only together with the fitted
  // carbon values.
  EXPECT_NEAR(observe("bsat", 2006, {{"CNrat_0", cnText.c_str()}, {"Cpool_0", cpoolText.c_str()}, {"bsat_0", b0.c_str()}}),
              bsat, 0.002);
  EXPECT_FLOAT_EQ(output("cBc", 2006), r.cBc);
}

TEST_F(InitialStateCalibrationTest, UnreachableTargetsAreRefusedAndKeepTheResults) {
  CalibrationResults previous;
  // A mark to look for after each case: if the ratio is still 12, the refused calibration has left
  // the earlier results in place.
  previous.CNrat_0 = 12.f;
  model_->Calibration = previous;
  struct Case {
    const char* what;
    CalibrationTargets targets;
    const char* messagePart;
  };
  auto cn = [](int year, float ratio, float cpool) {
    CalibrationTargets t;
    t.cnRatioAndCpool = true;
    t.cnYear = year;
    t.observedCNrat = ratio;
    t.observedCpool = cpool;
    return t;
  };
  auto base = [](bool constants, int year, float bsat) {
    CalibrationTargets t;
    // The flag selects exactly one of the two base-saturation fits, so no case asks for both at
    // once.
    t.initialBsat = !constants;
    t.exchangeConstants = constants;
    t.bsatYear = year;
    t.observedBsat = bsat;
    t.bsatAccuracy = 0.005f;
    return t;
  };
  // Two cases fail on the year, two on a target that no run reaches, one on an observed value of 0
  // and one on an empty request. Each is matched by a part of its message only, so the rest of the
  // wording may change.
  const Case cases[] = {
      {"C:N year before the period", cn(1700, 25.f, 8000.f), "outside the simulated period 1880-2100"},
      {"base-saturation year after the period", base(false, 2200, 0.2f), "outside the simulated period"},
      {"C:N ratio no initial ratio reaches", cn(1987, 400.f, 8000.f), "initial C:N ratio"},
      {"base saturation above every run", base(false, 1987, 0.999f), "initial base saturation"},
      {"no observed C pool", cn(1987, 25.f, 0.f), "must be above 0"},
      {"nothing chosen", CalibrationTargets{}, "Nothing to calibrate"},
  };
  for (const Case& c : cases) {
    try {
      model_->Calibrate(c.targets);
      // Reached only if Calibrate returns normally. An exception of another type than ModelError
      // is not caught here and fails the whole test.
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const ModelError& error) {
      EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << c.what << ": " << error.what();
    }
    EXPECT_FLOAT_EQ(model_->Calibration.CNrat_0, 12.f) << c.what;
  }

}

TEST_F(InitialStateCalibrationTest, ExchangeConstantsMissingFromTheSiteStartFromTheExchangeModelsPair) {
  // Made once, before the loop changes Excmod, so all cases have to meet the same number, the
  // Gapon ones included.
  const float bsat = observe("bsat", 1995, {{"bsat_0", "-1"}, {"lgKAlBC", "-1.5"}, {"lgKHBC", "1.5"}});
  auto targets = [&] {
    CalibrationTargets t;
    t.exchangeConstants = true;
    t.bsatYear = 1995;
    t.observedBsat = bsat;
    t.bsatAccuracy = 0.005f;
    return t;
  };
  struct Case {
    const char* what;
    const char* excmod;
    const char* lgKAlBC;  // "" missing
    const char* lgKHBC;
    const char* model;   // named in the note; nullptr: the site gave both, no note
    float difference;    // lgKHBC - lgKAlBC of the result
  };
  // The difference shows which start was used. With -2 given and the partner missing, the results
  // end 3 apart, as from a start at 1; the pair -1 and 1 given by the site stays 2 apart, and its
  // note stays empty.
  const Case cases[] = {
      {"both missing, Gaines-Thomas", "Gaines Thomas", "", "", "Gaines-Thomas", 3.0f},
      {"both missing, Gapon", "Gapon", "", "", "Gapon", 3.0f},
      {"lgKHBC missing, lgKAlBC given", "Gaines Thomas", "-2", "", "Gaines-Thomas", 3.0f},
      {"lgKAlBC missing, lgKHBC given", "Gaines Thomas", "", "2", "Gaines-Thomas", 3.0f},
      {"both given", "Gaines Thomas", "-1", "1", nullptr, 2.0f},
      {"both given as the Gapon pair", "Gapon", "-0.5", "2.5", nullptr, 3.0f},
  };
  std::map<std::string, CalibrationResults> results;
  for (const Case& c : cases) {
    // Every case sets all three texts, because the changes of the case before are still in the
    // list.
    ASSERT_TRUE(list_->SetValue("Excmod", c.excmod)) << c.what;
    ASSERT_TRUE(list_->SetValue("lgKAlBC", c.lgKAlBC)) << c.what;
    ASSERT_TRUE(list_->SetValue("lgKHBC", c.lgKHBC)) << c.what;
    try {
      model_->Calibrate(targets());
    } catch (const std::exception& error) {
      ADD_FAILURE() << c.what << ": " << error.what();
      // A failed case has no new results to check; going on lets the remaining cases report as
      // well.
      continue;
    }
    const CalibrationResults r = model_->Calibration;
    results[c.what] = r;
    EXPECT_NEAR(r.lgKHBC - r.lgKAlBC, c.difference, 1e-4) << c.what;
    if (c.model) {
      EXPECT_NE(r.ExchangeStartNote.find(c.model), std::string::npos) << c.what << ": " << r.ExchangeStartNote;
    } else {
      EXPECT_TRUE(r.ExchangeStartNote.empty()) << c.what << ": " << r.ExchangeStartNote;
    }
    // The site keeps what it gave: a missing constant stays missing until the results are inserted.
    EXPECT_EQ(list_->GetValue("lgKAlBC"), std::string(c.lgKAlBC)) << c.what;
    EXPECT_EQ(list_->GetValue("lgKHBC"), std::string(c.lgKHBC)) << c.what;
    // One base-saturation observation calibrates both: a run at the results meets it,
    // on a Gapon site as on a Gaines-Thomas one.
    const std::string al = exact(r.lgKAlBC), h = exact(r.lgKHBC);
    // observe writes the calibrated pair and then restores the texts of the case, empty ones
    // included. It leaves Excmod alone, so the run uses the exchange model of the case. The limit
    // lies slightly above the accuracy of 0.005 asked for.
    EXPECT_NEAR(observe("bsat", 1995, {{"bsat_0", "-1"}, {"lgKAlBC", al.c_str()}, {"lgKHBC", h.c_str()}}), bsat, 0.006)
        << c.what;
  }
  // A Gapon site without the constants is read with a stand-in pair; it must calibrate
  // as the same site stating the Gapon pair the search starts from.
  const CalibrationResults& missing = results["both missing, Gapon"];
  // If one of the two cases failed, operator[] adds an entry with default results. The reference
  // taken before stays valid, since std::map does not move its elements when another is inserted.
  const CalibrationResults& stated = results["both given as the Gapon pair"];
  EXPECT_FLOAT_EQ(missing.lgKAlBC, stated.lgKAlBC);
  EXPECT_FLOAT_EQ(missing.lgKHBC, stated.lgKHBC);
  EXPECT_FLOAT_EQ(missing.bsat_0, stated.bsat_0);
  EXPECT_FLOAT_EQ(missing.cH, stated.cH);
  EXPECT_FLOAT_EQ(missing.cAl, stated.cAl);
  EXPECT_FLOAT_EQ(missing.cBc, stated.cBc);
}

}  // namespace
