// The steady state behind the critical loads is the one the dynamic model
// reaches: a run with constant deposition at the critical load converges to the
// critical criterion value.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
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

}  // namespace

TEST(CriticalLoadSteadyState, RunAtTheCriticalLoadConvergesToTheCriterion) {
  RunSite site;
  std::vector<float> pco2fac(kYears, 10.0f), lgKAlox(kYears, 8.0f);
  std::vector<float> yearPrep(6 * kYears, 0.0f);
  float eCa = 0.30f, eMg = 0.15f, eK = 0.0f;  // far from the steady state
  float kHBc = 0, kAlBc = 0, bsat0 = -1.0f;
  routine<kvabi::KORVELPPREP_fn>("KORVELPPREP")(&kFirstYear, &kLastYear, &kFirstYear, &kLastYear, pco2fac.data(),
                                               &site.expAl, lgKAlox.data(), &site.exchangeModel, site.lgK,
                                               &site.thickM, &bsat0, &site.deposition.SO4, &site.weathering.SO4,
                                               &site.uptake.SO4, &eCa, &eMg, &eK, yearPrep.data(), &kHBc, &kAlBc);

  // Critical loads of the last year for a molar Al/Bc ratio of 1.
  const auto* lastPrep = reinterpret_cast<const kvabi::YearPrepRecord*>(&yearPrep[6 * (kYears - 1)]);
  int32_t criterion = 1, steps = 30;
  float alBcCrit = 1.0f, zero = 0.0f, anc = 0, limitS = 1, limitN = 1, clMaxS = 0, clMinN = 0, noxMax = 0,
        nh3Max = 0;
  std::vector<float> axisA(31), axisB(31), grid(31 * 31);
  char message[128];
  routine<kvabi::KorvelpSmbFunction>("KORVELPSMB")(
      &criterion, &alBcCrit, lastPrep, &site.thickM, &site.parentCa, &site.exchangeModel, &kAlBc, &kHBc,
      &site.tempC, &site.percolationMPerYr, &site.cRCOO, site.rcooPars, &site.weathering, &site.uptake,
      &site.deposition, &site.kNit, &site.kDenit, &site.rfNit, &site.rfDenit, &anc, &zero, &zero, &zero, &steps,
      &limitS, &limitN, axisA.data(), axisB.data(), grid.data(), &clMaxS, &clMinN, &noxMax, &nh3Max, message);
  ASSERT_EQ(message[0], ' ') << kvabi::message(message);
  ASSERT_GT(clMaxS, 0.0f);

  // The run with the sulphur deposition at CLmaxS every year.
  RunSite atLoad = site;
  atLoad.deposition.SO4 = clMaxS;
  std::vector<float> theta(kYears, site.theta), nlf(kYears, 0.0f), clf(kYears, 0.0f), qilf(kYears, 0.25f);
  std::vector<float> rfMiR(kYears, 0.0f), rfNit(kYears, site.rfNit), rfDenit(kYears, site.rfDenit);
  std::vector<float> nfix(kYears, 0.0f), tempC(kYears, site.tempC), percolation(kYears, site.percolationMPerYr);
  std::vector<float> cRCOO(kYears, site.cRCOO);
  rfMiR[0] = 1e-3f;  // the first year needs some decomposition to build its pools
  std::vector<kvabi::IonRecord> weathering(kYears, site.weathering), uptake(kYears, site.uptake),
      deposition(kYears, atLoad.deposition);
  float cpar[30] = {}, cn[10], pools[10] = {}, cpool = 1000.0f, npool = 0, cnrat = 25.0f;
  std::fill(std::begin(cn), std::end(cn), 10.0f);
  int32_t nrow = kRows, seaSalt = 0;
  std::vector<float> results(static_cast<std::size_t>(kRows) * kYears, 0.0f);
  auto* mdx = routine<kvabi::MDX_fn>("MDX");
  routine<kvabi::KORVELPRUN_fn>("KORVELPRUN")(
      &kFirstYear, &kLastYear, &nrow, &kFirstYear, &kLastYear, yearPrep.data(), &site.thickM, &site.bulkdens,
      theta.data(), &site.cecMeqPerKg, &site.exchangeModel, &kAlBc, &kHBc, &eCa, &eMg, &eK, &site.parentCa,
      &site.kNit, &site.kDenit, nlf.data(), clf.data(), qilf.data(), cpar, cn, pools, &cpool, &npool, &cnrat,
      &site.clayPct, rfMiR.data(), rfNit.data(), rfDenit.data(), &site.frN2ONit, &site.frN2ODenit, nfix.data(),
      &site.nupeff, tempC.data(), percolation.data(), cRCOO.data(), site.rcooPars, &weathering[0].SO4,
      &uptake[0].SO4, &deposition[0].SO4, &site.so4AdMax, &site.so4Half, &site.po4AdMax, &site.po4Half, &seaSalt,
      mdx, results.data(), message);
  ASSERT_EQ(message[0], ' ') << kvabi::message(message);

  const auto series = [&](const char* name) {
    const int32_t row = mdx(name, static_cast<int32_t>(std::string(name).size()));
    EXPECT_GE(row, 1) << name;
    return std::vector<float>(results.begin() + (row - 1) * kYears, results.begin() + row * kYears);
  };
  const std::vector<float> alBc = series("AlBc"), bsat = series("bsat"), nle = series("Nle"), ancConc = series("cANC");
  EXPECT_GT(std::fabs(alBc[0] - 1.0f), 0.05f) << "the run starts away from the critical state";
  EXPECT_NEAR(alBc[kYears - 1], 1.0f, 5e-3f);
  EXPECT_NEAR(alBc[kYears - 1], alBc[kYears - 21], 1e-3f) << "the run has settled";
  EXPECT_NEAR(ancConc[kYears - 1] * site.percolationMPerYr, anc, 5e-3f * std::fabs(anc));
  EXPECT_NEAR(nle[kYears - 1], 0.0f, 1e-4f) << "no nitrogen leaches";

  // The exchanger ends at the base saturation equivalent to the criterion.
  float equivalents[8] = {};
  routine<kvabi::KorvelpEqcrtFunction>("KORVELPEQCRT")(
      &criterion, &alBcCrit, lastPrep, &site.thickM, &site.exchangeModel, &kAlBc, &kHBc, &site.tempC,
      &site.percolationMPerYr, &site.cRCOO, site.rcooPars, &site.weathering, &site.uptake, &site.deposition,
      equivalents, message);
  ASSERT_EQ(message[0], ' ') << kvabi::message(message);
  EXPECT_NEAR(bsat[kYears - 1], equivalents[2], 1e-3f * equivalents[2]);
  EXPECT_NEAR(series("pH")[kYears - 1], equivalents[3], 1e-3f);
}
