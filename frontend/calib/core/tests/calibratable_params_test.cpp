// Which parameters the Bayesian calibration offers for the observations bound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "calib/calibratable_params.h"
#include "calib/observation_sds.h"
#include "femodel/korvelp_params.h"
#include "femodel/mod_param.h"
#include "femodel/out_param.h"
#include "flib_testing/scratch_base.h"
#include "kvabi/dynamic_library.h"

using namespace calib;

namespace {

// Output variables with observation counts per bound reference ("ref:<name>").
struct Site {
  // Owns the records, while pointers below is the plain array that the tested functions take.
  // Tests can drop entries from pointers without destroying a record.
  std::vector<std::unique_ptr<COutParam>> records;
  std::vector<const COutParam*> pointers;
  std::map<std::string, int> counts;  // per variable bound; -1: the reference cannot be read
  int reads = 0;

  explicit Site(std::map<std::string, int> bound) : counts(std::move(bound)) {
    for (const char* name : {"pH", "cAl", "bsat", "ECa", "EMg", "EK", "CNrat", "Cpool", "Npool", "cBc", "ANC"}) {
      auto record = std::make_unique<COutParam>();
      record->Name = name;
      // A count of 0 still binds the variable, which lets the cases tell "bound without
      // observations" from "not bound".
      if (counts.count(name)) {
        record->HasObs = true;
        record->ObsRef = std::string("ref:") + name;
      }
      pointers.push_back(record.get());
      records.push_back(std::move(record));
    }
  }
  ObservationCounter counter() {
    // Captures this, so the counter must not outlive the Site.
    return [this](const std::string& reference) {
      ++reads;
      // Drops the four characters "ref:" to get the variable's name. at() throws for a reference
      // that was not bound, so an unexpected read does not pass unnoticed as 0.
      const int n = counts.at(reference.substr(4));
      if (n < 0) throw std::runtime_error("xFile not found: " + reference);
      return n;
    };
  }
  bool can(const std::string& parameter) {
    return CanCalibrate(parameter, pointers.data(), static_cast<int>(pointers.size()), counter());
  }
};

}  // namespace

TEST(CanCalibrate, EveryRule) {
  struct Case {
    const char* parameter;
    std::map<std::string, int> bound;
    bool expected;
  };
  // Several rows differ only by a count of 0. lgKHBC is offered with EMg alone, but not with ECa 2
  // and EK 0: a bound variable without observations blocks the parameter instead of being passed
  // over. The same holds for K_we when pH is bound with 0 beside a filled cBc.
  const Case cases[] = {
      {"lgKAlox", {{"pH", 3}, {"cAl", 2}}, true},
      {"lgKAlox", {{"pH", 3}}, false},
      {"lgKAlox", {{"pH", 3}, {"cAl", 0}}, false},
      {"lgKHBC", {{"bsat", 4}}, true},
      {"lgKAlBC", {{"bsat", 4}}, true},
      {"lgKAlBC", {{"bsat", 0}, {"ECa", 3}}, false},  // bsat bound: no fall-back
      {"lgKHBC", {{"EMg", 2}}, true},
      {"lgKHBC", {{"ECa", 2}, {"EK", 0}}, false},
      {"lgKHBC", {}, false},
      {"CNrat_0", {{"CNrat", 1}}, true},
      {"CNrat_0", {{"Cpool", 1}}, false},
      {"CNrat_0", {{"Cpool", 1}, {"Npool", 1}}, true},
      {"CNrat_0", {{"Cpool", 1}, {"Npool", 0}}, false},
      {"Cpool_0", {{"Cpool", 1}}, true},
      {"Cpool_0", {{"Cpool", 0}}, false},
      {"Ca_we", {{"pH", 2}}, true},
      {"Mg_we", {{"cBc", 2}}, true},
      {"K_we", {{"cBc", 2}, {"pH", 0}}, false},
      {"K_we", {}, false},
      {"kmin_fe", {}, true},
      {"CN_rt", {}, true},
      {"percol", {{"pH", 2}, {"bsat", 3}}, false},
      {"lgkalbc", {{"bsat", 4}}, false},  // names compare case-sensitively
  };
  for (const Case& c : cases) {
    Site site(c.bound);
    EXPECT_EQ(site.can(c.parameter), c.expected) << c.parameter << " with " << c.bound.size() << " bound";
  }
}

// The table above expects true for the same Cpool and Npool counts. The difference is that there
// the record CNrat exists unbound, while here it is taken out of the list altogether.
TEST(CanCalibrate, WithoutAVariableCNratNothingConstrainsTheInitialCN) {
  Site site({{"Cpool", 1}, {"Npool", 1}});
  std::erase_if(site.pointers, [](const COutParam* r) { return r->Name == "CNrat"; });
  EXPECT_FALSE(site.can("CNrat_0"));
}

// The count of -1 makes the counter throw, and CanCalibrate has to let that through instead of
// answering false.
TEST(CanCalibrate, AnUnreadableReferenceFailsWithItsMessage) {
  Site site({{"bsat", -1}});
  EXPECT_THROW(site.can("lgKHBC"), std::runtime_error);
}

class AvailableParams : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so a value set on params in one test does not reach
  // the next.
  void SetUp() override { RegisterKorvelpParams(params); }
  // Names in chosen are those that already have a prior; by default there are none.
  calib::CalibratableList list(Site& site, bool extended, const std::vector<std::string>& chosen = {}) {
    return ListCalibratableParams(params, site.pointers.data(), static_cast<int>(site.pointers.size()), extended,
                                  site.counter(), chosen);
  }
  CModParamList params;
};

TEST_F(AvailableParams, ObservationsDecideOutsideExtendedMode) {
  // Nothing bound gives an empty list, although CanCalibrate accepts kmin_fe and CN_rt without
  // observations, so outside extended mode the list is narrower than that rule alone.
  Site none({});
  EXPECT_TRUE(list(none, false).Names.empty());

  // bsat brings the two exchange constants, Cpool and CNrat bring their initial values, and pH
  // brings the three names ending in _we. The comparison also fixes the order of the names.
  Site example({{"bsat", 4}, {"pH", 6}, {"CNrat", 3}, {"Cpool", 1}});
  EXPECT_EQ(list(example, false).Names,
            (std::vector<std::string>{"lgKAlBC", "lgKHBC", "Cpool_0", "CNrat_0", "Ca_we", "Mg_we", "K_we"}));
  // Extended mode lists 12 names for the site that gave 7 above.
  EXPECT_EQ(list(example, true).Names.size(), 12u);
}

TEST_F(AvailableParams, ACalcareousSoilOffersNoExchangeConstantsOutsideExtendedMode) {
  Site site({{"bsat", 4}});
  // The bsat observations would allow both exchange constants, so the empty list below comes from
  // this value alone.
  params.SetValue("parentCa", "0.5");
  EXPECT_TRUE(list(site, false).Names.empty());
  const auto extended = list(site, true).Names;
  EXPECT_EQ(extended.front(), "lgKAlBC");
  // Setting the value back to a negative one brings the constants back, which shows that the list
  // is worked out afresh on each call.
  params.SetValue("parentCa", "-1");
  EXPECT_EQ(list(site, false).Names, (std::vector<std::string>{"lgKAlBC", "lgKHBC"}));
}

// Without priors this site would offer five names: two constants from bsat and three from pH. Two
// are taken, so three remain in their usual order. In extended mode one prior takes the 12 names
// down to 11.
TEST_F(AvailableParams, NamesWithAPriorAreLeftOut) {
  Site site({{"bsat", 4}, {"pH", 6}});
  EXPECT_EQ(list(site, false, {"lgKHBC", "Ca_we"}).Names,
            (std::vector<std::string>{"lgKAlBC", "Mg_we", "K_we"}));
  EXPECT_EQ(list(site, true, {"lgKHBC"}).Names.size(), 11u);
}

// Both lgKAlBC and lgKHBC depend on the bsat reference that fails, yet one message is expected,
// and the names that rest on pH are still listed.
TEST_F(AvailableParams, AnUnreadableReferenceIsReportedOnceAndTheOthersAreListed) {
  Site site({{"bsat", -1}, {"pH", 6}});
  const auto result = list(site, false);
  EXPECT_EQ(result.Names, (std::vector<std::string>{"Ca_we", "Mg_we", "K_we"}));
  EXPECT_EQ(result.Messages, std::vector<std::string>{"xFile not found: ref:bsat"});
}

// A site in "<w>/x;y/" with a file "<w>/x" beside it: the observation references
// bound as written are read through Morvix with the site's folder apart, so the
// site's observations offer their parameters and "<w>/x" is never read.
TEST(SiteObservations, AFolderHoldingASemicolonBesideAFileOfItsFirstPartReadsItsObservations) {
  namespace fs = std::filesystem;
  if (!fs::exists(fs::path(KV_BIN_DIR) / "libMorvix.so")) GTEST_SKIP() << "libraries not built";
  // Must stay in scope as long as reader is used, since the routine lives in this library.
  kvabi::DynamicLibrary morvix("libMorvix.so", KV_BIN_DIR);
  ASSERT_TRUE(morvix.isLoaded()) << morvix.error();
  auto* reader = morvix.symbol<kvabi::FREADOBSDIR_fn>("FREADOBSDIR");
  ASSERT_NE(reader, nullptr);

  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path root = flib_testing::scratchBase() / ("calib_site_obs_" + std::to_string(::getpid()));
  fs::create_directories(root / "x;y");
  // A decoy with a single data line; the counts of 4 expected below would not fit it.
  std::ofstream(root / "x") << "!Year Other\n1990 5\n";
  fs::copy(fs::path(KV_EXAMPLES_DIR) / "obs", root / "x;y" / "obs", fs::copy_options::recursive);
  // The folder is passed with a closing "/" and apart from the references, so its ";" is not mixed
  // up with the one that begins a column pattern.
  const std::string folder = (root / "x;y").string() + "/";

  // Starts with nothing bound, because the constructor would write "ref:" names where this test
  // needs real references.
  Site site({});
  const std::map<std::string, std::string> bound = {
      {"bsat", "obs/bsat.obs;\\1 \\2"}, {"pH", "obs/ph.obs/x;\\1 \\2"}, {"CNrat", "obs/cn.obs;#2 #3"}};
  // Goes through records because pointers holds pointers to const, which cannot be changed.
  for (const auto& record : site.records) {
    if (!bound.count(record->Name)) continue;
    record->HasObs = true;
    record->ObsRef = bound.at(record->Name);
  }
  const int n = static_cast<int>(site.pointers.size());
  const ObservationCounter counter = MorvixObservationCounter(reader, folder);
  EXPECT_EQ(counter("obs/cn.obs;#2 #3"), 4);
  EXPECT_EQ(counter("obs/bsat.obs;\\1 \\2"), 4);
  // By the rules tested above, the first two rest on bsat, CNrat_0 on CNrat and Ca_we on pH, so
  // each of the three references has to be readable.
  for (const char* parameter : {"lgKHBC", "lgKAlBC", "CNrat_0", "Ca_we"})
    EXPECT_TRUE(CanCalibrate(parameter, site.pointers.data(), n, counter)) << parameter;
  // An empty list means that the observations read for the three references all have deviations
  // above 0.
  EXPECT_TRUE(ObservationsWithoutStdDev(site.pointers.data(), n, MorvixSpreadReader(reader, folder)).empty());
  // The checks made after the folder was created use EXPECT, not ASSERT, so a failed one still
  // reaches this removal.
  fs::remove_all(root);
}

