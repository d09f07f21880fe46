// The steady state behind the critical loads is the one the dynamic model
// reaches: a run with constant deposition at the critical load converges to the
// critical criterion value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"

namespace {

constexpr int32_t kFirstYear = 1, kLastYear = 400, kRows = 200;
constexpr int32_t kYears = kLastYear - kFirstYear + 1;

// A small-capacity site without potassium (so the molar Al/Bc ratio of the run and
// of the criterion count the same ions) and without a nitrogen cycle: no nitrogen
// deposition, uptake, fixation or litterfall, and organic matter that stops
// decomposing after the first year.
struct RunSite {
  float thickM = 0.5f, bulkdens = 1.0f, cecMeqPerKg = 5.0f, parentCa = -1.0f;
  int32_t exchangeModel = 1;
  float lgK[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4.0f, -1.0f};  // elements 13, 14: lgKHBC, lgKAlBC
  float expAl = 3.0f, rcooPars[3] = {4.5f, 0, 0};
  float kNit = 4.0f, kDenit = 3.0f, frN2ONit = 0, frN2ODenit = 0, clayPct = 8.0f, nupeff = 0.92f;
  float so4AdMax = 0, so4Half = 0, po4AdMax = 0, po4Half = 0;
  kvabi::IonRecord weathering{0, 0, 0, 0.06f, 0.02f, 0.0f, 0.01f, 0, 0};
  kvabi::IonRecord uptake{0, 0, 0, 0.02f, 0.005f, 0.0f, 0, 0, 0};
  kvabi::IonRecord deposition{0.0f, 0, 0, 0.03f, 0.01f, 0.0f, 0.02f, 0.025f, 0};
  float theta = 0.25f, tempC = 8.0f, percolationMPerYr = 0.3f, cRCOO = 0.05f;
  float rfNit = 1.0f, rfDenit = 0.1f;
};

kvabi::DynamicLibrary& library() {
  static kvabi::DynamicLibrary lib("libkorvelp.so", KV_BIN_DIR);
  return lib;
}

template <class F>
F* routine(const char* name) {
  F* f = library().symbol<F>(name);
  EXPECT_NE(f, nullptr) << name << ": " << library().error();
  return f;
}

// Preparation, critical loads and the run of a RunSite through the library routines.
class SteadyStateRun {
 public:
  explicit SteadyStateRun(const RunSite& site) : site_(site) {
    std::vector<float> pco2fac(kYears, 10.0f), lgKAlox(kYears, 8.0f);
    float eCa = -1, eMg = -1, eK = -1, bsat0 = -1.0f;
    routine<kvabi::KORVELPPREP_fn>("KORVELPPREP")(&kFirstYear, &kLastYear, &kFirstYear, &kLastYear, pco2fac.data(),
                                                 &site_.expAl, lgKAlox.data(), &site_.exchangeModel, site_.lgK,
                                                 &site_.thickM, &bsat0, &site_.deposition.SO4, &site_.weathering.SO4,
                                                 &site_.uptake.SO4, &eCa, &eMg, &eK, yearPrep_.data(), &kHBc_, &kAlBc_);
  }

  const kvabi::YearPrepRecord* lastPrep() const {
    return reinterpret_cast<const kvabi::YearPrepRecord*>(&yearPrep_[6 * (kYears - 1)]);
  }

  // CLmaxS and the critical ANC leaching of the last year for a criterion.
  std::pair<float, float> criticalLoad(int32_t criterion, float value) {
    int32_t steps = 30;
    float zero = 0.0f, anc = 0, limitS = 1, limitN = 1, clMaxS = 0, clMinN = 0, noxMax = 0, nh3Max = 0;
    std::vector<float> axisA(31), axisB(31), grid(31 * 31);
    char message[128];
    routine<kvabi::KorvelpSmbFunction>("KORVELPSMB")(
        &criterion, &value, lastPrep(), &site_.thickM, &site_.parentCa, &site_.exchangeModel, &kAlBc_, &kHBc_,
        &site_.tempC, &site_.percolationMPerYr, &site_.cRCOO, site_.rcooPars, &site_.weathering, &site_.uptake,
        &site_.deposition, &site_.kNit, &site_.kDenit, &site_.rfNit, &site_.rfDenit, &anc, &zero, &zero, &zero,
        &steps, &limitS, &limitN, axisA.data(), axisB.data(), grid.data(), &clMaxS, &clMinN, &noxMax, &nh3Max,
        message);
    EXPECT_EQ(message[0], ' ') << kvabi::message(message);
    return {clMaxS, anc};
  }

  std::vector<float> equivalents(int32_t criterion, float value) {
    std::vector<float> values(8, 0.0f);
    char message[128];
    routine<kvabi::KorvelpEqcrtFunction>("KORVELPEQCRT")(
        &criterion, &value, lastPrep(), &site_.thickM, &site_.exchangeModel, &kAlBc_, &kHBc_, &site_.tempC,
        &site_.percolationMPerYr, &site_.cRCOO, site_.rcooPars, &site_.weathering, &site_.uptake, &site_.deposition,
        values.data(), message);
    EXPECT_EQ(message[0], ' ') << kvabi::message(message);
    return values;
  }

  // Runs every year with the sulphur deposition sDep from the given exchangeable
  // fractions (negative: the first year finds them as its steady state).
  void run(float sDep, float eCa, float eMg, float eK) {
    RunSite atLoad = site_;
    atLoad.deposition.SO4 = sDep;
    std::vector<float> theta(kYears, site_.theta), nlf(kYears, 0.0f), clf(kYears, 0.0f), qilf(kYears, 0.25f);
    std::vector<float> rfMiR(kYears, 0.0f), rfNit(kYears, site_.rfNit), rfDenit(kYears, site_.rfDenit);
    std::vector<float> nfix(kYears, 0.0f), tempC(kYears, site_.tempC), percolation(kYears, site_.percolationMPerYr);
    std::vector<float> cRCOO(kYears, site_.cRCOO);
    rfMiR[0] = 1e-3f;  // the first year needs some decomposition to build its pools
    std::vector<kvabi::IonRecord> weathering(kYears, site_.weathering), uptake(kYears, site_.uptake),
        deposition(kYears, atLoad.deposition);
    float cpar[30] = {}, cn[10], pools[10] = {}, cpool = 1000.0f, npool = 0, cnrat = 25.0f;
    std::fill(std::begin(cn), std::end(cn), 10.0f);
    int32_t nrow = kRows, seaSalt = 0;
    results_.assign(static_cast<std::size_t>(kRows) * kYears, 0.0f);
    std::vector<float> yearPrep = yearPrep_;
    char message[128];
    routine<kvabi::KORVELPRUN_fn>("KORVELPRUN")(
        &kFirstYear, &kLastYear, &nrow, &kFirstYear, &kLastYear, yearPrep.data(), &site_.thickM, &site_.bulkdens,
        theta.data(), &site_.cecMeqPerKg, &site_.exchangeModel, &kAlBc_, &kHBc_, &eCa, &eMg, &eK, &site_.parentCa,
        &site_.kNit, &site_.kDenit, nlf.data(), clf.data(), qilf.data(), cpar, cn, pools, &cpool, &npool, &cnrat,
        &site_.clayPct, rfMiR.data(), rfNit.data(), rfDenit.data(), &site_.frN2ONit, &site_.frN2ODenit, nfix.data(),
        &site_.nupeff, tempC.data(), percolation.data(), cRCOO.data(), site_.rcooPars, &weathering[0].SO4,
        &uptake[0].SO4, &deposition[0].SO4, &site_.so4AdMax, &site_.so4Half, &site_.po4AdMax, &site_.po4Half,
        &seaSalt, routine<kvabi::MDX_fn>("MDX"), results_.data(), message);
    EXPECT_EQ(message[0], ' ') << kvabi::message(message);
  }

  // One output variable of the last run, year by year.
  std::vector<float> series(const char* name) const {
    const int32_t row = routine<kvabi::MDX_fn>("MDX")(name, static_cast<int32_t>(std::string(name).size()));
    EXPECT_GE(row, 1) << name;
    if (row < 1) return std::vector<float>(kYears, 0.0f);
    return std::vector<float>(results_.begin() + (row - 1) * kYears, results_.begin() + row * kYears);
  }

 private:
  RunSite site_;
  std::vector<float> yearPrep_ = std::vector<float>(6 * kYears, 0.0f);
  float kHBc_ = 0, kAlBc_ = 0;
  std::vector<float> results_;
};

}  // namespace

TEST(CriticalLoadSteadyState, RunAtTheCriticalLoadConvergesToTheCriterion) {
  const RunSite site;
  SteadyStateRun model(site);
  const auto [clMaxS, ancLeachingCrit] = model.criticalLoad(1, 1.0f);  // molar Al/Bc = 1
  ASSERT_GT(clMaxS, 0.0f);

  model.run(clMaxS, 0.30f, 0.15f, 0.0f);  // from exchangeable fractions far from the steady state
  const std::vector<float> alBc = model.series("AlBc"), bsat = model.series("bsat"), nle = model.series("Nle"),
                           ancConc = model.series("cANC");
  EXPECT_GT(std::fabs(alBc[0] - 1.0f), 0.05f) << "the run starts away from the critical state";
  EXPECT_NEAR(alBc[kYears - 1], 1.0f, 5e-3f);
  EXPECT_NEAR(alBc[kYears - 1], alBc[kYears - 21], 1e-3f) << "the run has settled";
  EXPECT_NEAR(ancConc[kYears - 1] * site.percolationMPerYr, ancLeachingCrit, 5e-3f * std::fabs(ancLeachingCrit));
  EXPECT_NEAR(nle[kYears - 1], 0.0f, 1e-4f) << "no nitrogen leaches";

  // The exchanger ends at the base saturation equivalent to the criterion.
  const std::vector<float> equivalents = model.equivalents(1, 1.0f);
  EXPECT_NEAR(bsat[kYears - 1], equivalents[2], 1e-3f * equivalents[2]);
  EXPECT_NEAR(model.series("pH")[kYears - 1], equivalents[3], 1e-3f);
}

// Where uptake takes more calcium than comes in, each computation has its own
// floor: the critical loads leach at least 0.001 eq/m3, the equivalent criteria
// take [Ca] = 1e-4 eq/m3, and the first year of a run without given fractions
// takes a net input of 0.001 eq/m2/yr, leached with the percolation.
TEST(CriticalLoadSteadyState, CalciumStarvedSiteFloorsCalciumPerComputation) {
  RunSite site;
  site.weathering.Ca = 0.0f;
  site.uptake.Ca = 0.05f;
  SteadyStateRun model(site);
  const float clMaxS = model.criticalLoad(1, 1.0f).first;
  ASSERT_GT(clMaxS, 0.0f);
  const std::vector<float> equivalents = model.equivalents(1, 1.0f);
  const float caConcOfEquivalents = equivalents[1] / (1.5f * equivalents[7]);  // [Al] / (1.5 Al/Ca)
  EXPECT_NEAR(caConcOfEquivalents, 1e-4f, 1e-7f);
  // The critical loads: an Al/Ca criterion is an [Al] criterion at 0.001 eq/m3 of calcium.
  EXPECT_NEAR(model.criticalLoad(8, 100.0f).first, model.criticalLoad(2, 1.5f * 100.0f * 0.001f).first, 1e-4f);

  model.run(clMaxS, -1.0f, -1.0f, -1.0f);  // the first year finds its own steady state
  EXPECT_NEAR(model.series("cCa")[0], 0.001f / site.percolationMPerYr, 1e-6f);
}
