// The library's C edge, loaded with dlopen as the front end and the calibration
// load it: every routine must hand each argument position to the typed core
// unchanged, so a distinct value sits in every position and the results must
// equal those of the typed core called directly.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "korvelp/carbon_nitrogen.h"
#include "korvelp/preparation.h"
#include "korvelp/var_table.h"
#include "korvelp/yearly_run.h"
#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"
#include "site_fixture.h"

namespace {

using namespace korvelp;
using korvelp::testing::SiteFixture;

// GoogleTest builds a new fixture for each test, so each one loads the library and looks its
// routines up again. A failed ASSERT in SetUp keeps the test body from running, which is why the
// tests call the pointers without checking them.
class Edge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib.load("libkorvelp.so", KV_BIN_DIR)) << lib.error();
    korvelp = lib.symbol<kvabi::KORVELP_fn>("KORVELP");
    korvelpRun = lib.symbol<kvabi::KORVELPRUN_fn>("KORVELPRUN");
    prep = lib.symbol<kvabi::KORVELPPREP_fn>("KORVELPPREP");
    steady = lib.symbol<kvabi::CNROTHCSTST_fn>("CNROTHCSTST");
    mdx = lib.symbol<kvabi::MDX_fn>("MDX");
    ASSERT_TRUE(korvelp && korvelpRun && prep && steady && mdx);
  }
  kvabi::DynamicLibrary lib;
  kvabi::KORVELP_fn* korvelp = nullptr;
  kvabi::KORVELPRUN_fn* korvelpRun = nullptr;
  kvabi::KORVELPPREP_fn* prep = nullptr;
  kvabi::CNROTHCSTST_fn* steady = nullptr;
  kvabi::MDX_fn* mdx = nullptr;
};

// A site whose every input differs from every other.
SiteFixture distinctSite() {
  // Most positions in the C calls are plain float pointers, so two swapped arguments would still
  // compile. Only a difference in value can make such a swap visible in the results.
  SiteFixture site;
  site.layer.thickM = 0.45f;
  site.layer.bulkdens = 1.15f;
  site.layer.cec = 55.0f;
  site.layer.so4admax = 0.31f;
  site.layer.so4halfEqPerM3 = 0.07f;
  site.layer.po4admax = 0.21f;
  site.layer.po4halfEqPerM3 = 0.05f;
  site.layer.parentCa = -0.5f;
  site.layer.excmod = 2;
  site.layer.kAlBC = 0.071f;
  site.layer.kHBC = 3.3f;
  site.layer.rcooPars = {4.4f, 0.013f, 0.002f};
  site.npar = {3.7f, 2.9f, 0.91f, 0.02f, 0.03f, 7.0f};
  for (std::size_t i = 0; i < site.prep.size(); ++i) {
    // Grows by one hundredth a year, 1.00 at index 0 and 1.10 at index 10, so a series read from
    // the wrong year gives other numbers.
    const float f = 1.0f + 0.01f * static_cast<float>(i);
    site.prep[i] = {-1.0f, -2.0f, 0.0041f * f, 210.0f * f, -4.0f, 3.0f};
    // Runs through 0.260 to 0.266 and starts again after seven years. Neighbouring years always
    // differ, which keeps theta and the previous year's theta apart in the model-year test.
    site.theta[i] = 0.26f + 0.001f * static_cast<float>(i % 7);
    site.nlf[i] = 4.6f * f;
    site.clf[i] = 240.0f * f;
    // The series without f or a remainder are the same in every year, so they tell arguments apart
    // by value, while the varying ones also tell years apart.
    site.qilf[i] = 0.27f;
    site.rfMiR[i] = 0.55f;
    site.rfNit[i] = 0.95f;
    site.rfDenit[i] = 0.12f;
    site.nfix[i] = 0.002f;
    site.tempC[i] = 6.3f + 0.1f * static_cast<float>(i % 5);
    site.percolation[i] = 0.33f + 0.01f * static_cast<float>(i % 3);
    site.cRCOO[i] = 0.085f;
    // Nine different values, one for each ion, so a record read with a shifted or exchanged ion
    // does not pass unnoticed.
    site.weathering[i] = {0.001f, 0.002f, 0.003f, 0.041f, 0.019f, 0.017f, 0.023f, 0.004f, 0.0005f};
    site.uptake[i] = {0.0031f, 0.21f, 0.23f, 0.021f, 0.0052f, 0.011f, 0.0013f, 0.0014f, 0.0007f};
    site.deposition[i] = {0.061f * f, 0.052f, 0.063f, 0.031f, 0.012f, 0.0083f, 0.033f, 0.037f, 0.0009f};
  }
  site.start.organic.cpoolGPerM2 = 8100.0f;
  site.start.organic.cnRatioSoil = 24.0f;
  return site;
}

// Steps the typed core and the C routine side by side, each with its own state, and compares
// everything they leave after each year. The second year starts from the state the first one left,
// so it also shows that the caller's variables carry that state completely from call to call.
TEST_F(Edge, ModelYearHandsEveryArgumentToItsPlace) {
  SiteFixture site = distinctSite();
  // The typed core over two years.
  SoilState typed;
  // Minus one has every bit set. The caller's flag starts the same way, and bit 0 must be clear
  // once the two years are done.
  typed.flags = -1;
  typed.organic = site.start.organic;
  typed.exchange = {-1, -1, -1, 0, 0};
  // The edge over the same two years, state in the caller's variables.
  int32_t flag = -1;
  std::array<float, 10> cn{}, pools{};
  cn.fill(10.0f);
  // These have to start where the typed state starts: 8100 and 24 are the pool and C:N set in
  // distinctSite, and the three exchange fractions are -1 as in typed.exchange. A different start
  // would look like a misplaced argument.
  float cpool = 8100.0f, npool = 0, cnrat = 24.0f, immob = 0, nni = 0, nde = 0, deficit = 0, cH = 0, cAl = 0,
        cOrg = 0, cHCO3 = 0, cANC = 0, eCa = -1, eMg = -1, eK = -1, eAl = 0, eH = 0;
  kvabi::IonRecord conc{};
  std::array<float, 30> cpar{};
  // The typed call is given nothing that corresponds to cpar, so if the C routine let these 123s
  // into its calculation the results would differ.
  cpar.fill(123.0f);
  char message[128];
  for (std::size_t i = 0; i < 2; ++i) {
    YearDrivers year;
    year.prep = site.prep[i];
    year.theta = site.theta[i];
    // The first year has no predecessor and uses its own theta twice, 0.260 and 0.260; the second
    // gets 0.261 with 0.260 as the previous one.
    year.thetaPrev = site.theta[i == 0 ? 0 : i - 1];
    year.tempC = site.tempC[i];
    year.percolationMPerYr = site.percolation[i];
    year.cRCOO = site.cRCOO[i];
    year.weatheringEqPerM3PerYr = site.weathering[i];
    year.depositionEqPerM2PerYr = site.deposition[i];
    year.rfMiR = site.rfMiR[i];
    year.rfNit = site.rfNit[i];
    year.rfDenit = site.rfDenit[i];
    year.clfGCPerM2PerYr = site.clf[i];
    year.nlfGNPerM2PerYr = site.nlf[i];
    year.qilf = site.qilf[i];
    year.nfixEqPerM2PerYr = site.nfix[i];
    // Uptake and demand are passed so that the callee can change them. Each side gets its own
    // fresh copy every year, and the copies are compared after the calls.
    kvabi::IonRecord typedUptake = site.uptake[i];
    float typedDemand = 0.44f;
    ASSERT_EQ(computeModelYear(site.layer, site.npar, year, typedUptake, typedDemand, typed), "") << i;

    kvabi::IonRecord uptake = site.uptake[i];
    float demand = 0.44f;
    kvabi::YearPrepRecord prepRecord = site.prep[i];
    const LayerProperties& l = site.layer;
    const NitrogenParameters& n = site.npar;
    // State goes in and comes back through the same pointers, from flag to eH, so those variables
    // must live outside the loop. Records are passed by the address of their first member.
    korvelp(&flag, &prepRecord.reserved0, &l.thickM, &l.bulkdens, &year.theta, &year.thetaPrev, &l.cec, &l.so4admax,
            &l.so4halfEqPerM3, &l.po4admax, &l.po4halfEqPerM3, &l.parentCa, &l.excmod, &l.kAlBC, &l.kHBC, &n.knit,
            &n.kdenit, &year.tempC, &year.percolationMPerYr, &year.cRCOO, l.rcooPars.data(),
            &year.weatheringEqPerM3PerYr.SO4, &uptake.SO4, &year.depositionEqPerM2PerYr.SO4, &year.rfMiR,
            &year.rfNit, &year.rfDenit, &year.clfGCPerM2PerYr, &year.nlfGNPerM2PerYr, &year.qilf, cpar.data(),
            cn.data(), pools.data(), &cpool, &npool, &cnrat, &n.clayPct, &year.nfixEqPerM2PerYr, &demand, &n.nupeff,
            &n.frN2ONit, &n.frN2ODenit, &immob, &nni, &nde, &deficit, &cH, &conc.SO4, &cAl, &cOrg, &cHCO3, &cANC,
            &eCa, &eMg, &eK, &eAl, &eH, message);
    ASSERT_EQ(kvabi::fromCString(message, 128), "") << i;
    EXPECT_EQ(flag, typed.flags);
    // Compares the bytes of all the ions at once. This is stricter than comparing floats, as 0 and
    // -0 would count as different.
    EXPECT_EQ(std::memcmp(&uptake, &typedUptake, sizeof uptake), 0) << i;
    EXPECT_EQ(demand, typedDemand);
    EXPECT_EQ(pools, typed.organic.carbonGPerM2);
    EXPECT_EQ(cn, typed.organic.cnRatio);
    EXPECT_EQ(cpool, typed.organic.cpoolGPerM2);
    EXPECT_EQ(npool, typed.organic.npoolGPerM2);
    EXPECT_EQ(cnrat, typed.organic.cnRatioSoil);
    EXPECT_EQ(deficit, typed.organic.nDeficitEqPerM2PerYr);
    EXPECT_EQ(immob, typed.nitrogen.immobilisationEqPerM2PerYr);
    EXPECT_EQ(nni, typed.nitrogen.nitrifiedEqPerM2PerYr);
    EXPECT_EQ(nde, typed.nitrogen.denitrifiedEqPerM2PerYr);
    EXPECT_EQ(cH, typed.solution.cH);
    EXPECT_EQ(std::memcmp(&conc, &typed.solution.conc, sizeof conc), 0) << i;
    EXPECT_EQ(cAl, typed.solution.cAl);
    EXPECT_EQ(cOrg, typed.solution.cOrg);
    EXPECT_EQ(cHCO3, typed.solution.cHCO3);
    EXPECT_EQ(cANC, typed.solution.cANC);
    EXPECT_EQ(eCa, typed.exchange.eCa);
    EXPECT_EQ(eMg, typed.exchange.eMg);
    EXPECT_EQ(eK, typed.exchange.eK);
    EXPECT_EQ(eAl, typed.exchange.eAl);
    EXPECT_EQ(eH, typed.exchange.eH);
  }
  // The year loop compared flag only with the typed core; this pins down the bit itself, so both
  // sides being wrong in the same way would not pass.
  EXPECT_EQ(flag & 1, 0);
  EXPECT_GT(cpool, 0.0f);

  // The library keeps the constants that passed in the earlier years: a later
  // year that brings another value checks it again, as a year on its own would.
  const LayerProperties& l = site.layer;
  const NitrogenParameters& n = site.npar;
  // Only the bulk density is replaced; the rest is the site's third year on top of the state of
  // the first two. Bit 0 of flag is already clear, so the rejection must come from a check made in
  // a later year.
  const float negativeBulkdens = -1.0f;
  kvabi::YearPrepRecord prepRecord = site.prep[2];
  kvabi::IonRecord uptake = site.uptake[2];
  kvabi::IonRecord weathering = site.weathering[2], deposition = site.deposition[2];
  float demand = 0.44f;
  korvelp(&flag, &prepRecord.reserved0, &l.thickM, &negativeBulkdens, &site.theta[2], &site.theta[1], &l.cec,
          &l.so4admax, &l.so4halfEqPerM3, &l.po4admax, &l.po4halfEqPerM3, &l.parentCa, &l.excmod, &l.kAlBC, &l.kHBC,
          &n.knit, &n.kdenit, &site.tempC[2], &site.percolation[2], &site.cRCOO[2], l.rcooPars.data(),
          &weathering.SO4, &uptake.SO4, &deposition.SO4, &site.rfMiR[2], &site.rfNit[2], &site.rfDenit[2],
          &site.clf[2], &site.nlf[2], &site.qilf[2], cpar.data(), cn.data(), pools.data(), &cpool, &npool, &cnrat,
          &n.clayPct, &site.nfix[2], &demand, &n.nupeff, &n.frN2ONit, &n.frN2ODenit, &immob, &nni, &nde, &deficit,
          &cH, &conc.SO4, &cAl, &cOrg, &cHCO3, &cANC, &eCa, &eMg, &eK, &eAl, &eH, message);
  EXPECT_EQ(kvabi::fromCString(message, 128), "xbulkdens must not be negative (-1)");
}

// A failure must reach the caller as text in the 128-character buffer. The thickness of 0 is the
// input the expected message names.
TEST_F(Edge, ModelYearReportsFailuresInTheMessage) {
  int32_t flag = -1;
  // The shared zero and one serve many input positions at once, which works because nothing is
  // compared by position here. Outputs get storage of their own: out[0] to out[13] and conc.
  float zero = 0, one = 1, thick = 0;  // a layer without thickness
  std::array<float, 10> cn{}, pools{};
  std::array<float, 30> cpar{};
  std::array<float, 6> prepRecord{};
  kvabi::IonRecord ions{}, uptake{}, conc{};
  float rcoo[3] = {4, 0, 0};
  float cpool = 8000, npool = 0, cnrat = 25, demand = 0, out[20] = {};
  int32_t excmod = 1;
  char message[128];
  // Filled with Z so that the text and the closing zero byte found below must have been written by
  // the call and cannot be left over in the buffer.
  std::memset(message, 'Z', sizeof message);
  korvelp(&flag, prepRecord.data(), &thick, &one, &one, &one, &one, &zero, &zero, &zero, &zero, &zero, &excmod, &one,
          &one, &one, &one, &one, &one, &zero, rcoo, &ions.SO4, &uptake.SO4, &ions.SO4, &one, &one, &one, &zero,
          &zero, &zero, cpar.data(), cn.data(), pools.data(), &cpool, &npool, &cnrat, &zero, &zero, &demand, &one,
          &zero, &zero, &out[0], &out[1], &out[2], &out[3], &out[4], &conc.SO4, &out[5], &out[6], &out[7], &out[8],
          &out[9], &out[10], &out[11], &out[12], &out[13], message);
  EXPECT_EQ(kvabi::fromCString(message, 128), "xthick must be above 0");
  EXPECT_EQ(message[127], '\0');
}

// Runs all years once through the typed core and once through the C routine, then compares the
// whole matrix, the final state and the uptake that both write back.
TEST_F(Edge, YearlyRunHandsEveryArgumentToItsPlace) {
  SiteFixture site = distinctSite();
  const int32_t nrow = 70;
  const std::size_t n = site.years.heldYears();
  // Typed core.
  SiteFixture typedSite = site;
  // Both matrices start at -3, so comparing them whole also covers the cells a run leaves alone: a
  // cell written by only one side shows up.
  std::vector<float> typedMatrix(nrow * n, -3.0f);
  RunState typedState = site.start;
  // The same three starting fractions are given to the C call below as eCa, eMg and eK.
  typedState.eCa = 0.05f;
  typedState.eMg = 0.02f;
  typedState.eK = 0.01f;
  RunSettings settings;
  // The typed run finds its rows through variableIndex and the C run through the library's MDX, so
  // equal matrices also need both to give the same row for each name written.
  settings.rowOf = [](std::string_view name) { return variableIndex(name); };
  OutputMatrix typedOut{typedMatrix, nrow, n};
  const std::string typedMessage =
      runYears(typedSite.years, typedSite.layer, typedSite.npar, typedSite.series(), typedState, settings, typedOut);
  ASSERT_EQ(typedMessage, "");

  // Edge.
  std::vector<float> matrix(nrow * n, -3.0f);
  std::array<float, 30> cpar{};
  std::array<float, 10> cn{}, pools{};
  cn.fill(10.0f);
  float eCa = 0.05f, eMg = 0.02f, eK = 0.01f, cpool = site.start.organic.cpoolGPerM2, npool = 0,
        cnrat = site.start.organic.cnRatioSoil;
  int32_t seaSalt = 0;
  char message[128];
  const YearSpan& y = site.years;
  const LayerProperties& l = site.layer;
  const NitrogenParameters& p = site.npar;
  korvelpRun(&y.iy0, &y.iy1h, &nrow, &y.iy1, &y.iy2, &site.prep[0].reserved0, &l.thickM, &l.bulkdens,
             site.theta.data(), &l.cec, &l.excmod, &l.kAlBC, &l.kHBC, &eCa, &eMg, &eK, &l.parentCa, &p.knit, &p.kdenit,
             site.nlf.data(), site.clf.data(), site.qilf.data(), cpar.data(), cn.data(), pools.data(), &cpool, &npool,
             &cnrat, &p.clayPct, site.rfMiR.data(), site.rfNit.data(), site.rfDenit.data(), &p.frN2ONit,
             &p.frN2ODenit, site.nfix.data(), &p.nupeff, site.tempC.data(), site.percolation.data(),
             site.cRCOO.data(), l.rcooPars.data(), &site.weathering[0].SO4, &site.uptake[0].SO4,
             &site.deposition[0].SO4, &l.so4admax, &l.so4halfEqPerM3, &l.po4admax, &l.po4halfEqPerM3, &seaSalt, mdx,
             matrix.data(), message);
  ASSERT_EQ(kvabi::fromCString(message, 128), "");
  EXPECT_EQ(matrix, typedMatrix);
  EXPECT_EQ(eCa, typedState.eCa);
  EXPECT_EQ(eMg, typedState.eMg);
  EXPECT_EQ(eK, typedState.eK);
  EXPECT_EQ(pools, typedState.organic.carbonGPerM2);
  EXPECT_EQ(cn, typedState.organic.cnRatio);
  EXPECT_EQ(cpool, typedState.organic.cpoolGPerM2);
  EXPECT_EQ(npool, typedState.organic.npoolGPerM2);
  EXPECT_EQ(cnrat, typedState.organic.cnRatioSoil);
  // Nitrate and ammonium uptake are compared year by year in the caller's own series, since the C
  // routine works on site.uptake directly.
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(site.uptake[i].NO3, typedSite.uptake[i].NO3) << i;
    EXPECT_EQ(site.uptake[i].NH4, typedSite.uptake[i].NH4) << i;
  }
  // The sulphate and phosphate sorption rows are filled: both maxima are above 0.
  EXPECT_GT(matrix[56 * n], 0.0f);
  // Rows count from 1 and lie n floats apart, so 55 * n is the first column of row 56 and 56 * n
  // that of row 57.
  EXPECT_GT(matrix[55 * n], 0.0f);
}

// The expected addition comes from SEASALTS in libBirnel, called with the same option and the same
// deposition record, so the two libraries must agree on the sea salt share.
TEST_F(Edge, YearlyRunAddsTheSiteReadersSeaSaltSulphate) {
  kvabi::DynamicLibrary birnel("libBirnel.so", KV_BIN_DIR);
  auto* seaSalts = birnel.symbol<kvabi::SEASALTS_fn>("SEASALTS");
  ASSERT_NE(seaSalts, nullptr) << birnel.error();
  SiteFixture site;
  const std::size_t n = site.years.heldYears();
  const int32_t nrow = 57;
  std::vector<float> matrix(nrow * n, 0.0f);
  std::array<float, 30> cpar{};
  std::array<float, 10> cn{}, pools{};
  float eCa = -1, eMg = -1, eK = -1, cpool = site.start.organic.cpoolGPerM2, npool = 0,
        cnrat = site.start.organic.cnRatioSoil;
  // A copy from before the first run, used both to work out the expected sum and to show that the
  // caller's deposition keeps its value.
  const auto given = site.deposition;
  for (int32_t option : {1, 2}) {
    char message[128];
    const YearSpan& y = site.years;
    const LayerProperties& l = site.layer;
    const NitrogenParameters& p = site.npar;
    korvelpRun(&y.iy0, &y.iy1h, &nrow, &y.iy1, &y.iy2, &site.prep[0].reserved0, &l.thickM, &l.bulkdens,
               site.theta.data(), &l.cec, &l.excmod, &l.kAlBC, &l.kHBC, &eCa, &eMg, &eK, &l.parentCa, &p.knit,
               &p.kdenit, site.nlf.data(), site.clf.data(), site.qilf.data(), cpar.data(), cn.data(), pools.data(),
               &cpool, &npool, &cnrat, &p.clayPct, site.rfMiR.data(), site.rfNit.data(), site.rfDenit.data(),
               &p.frN2ONit, &p.frN2ODenit, site.nfix.data(), &p.nupeff, site.tempC.data(), site.percolation.data(),
               site.cRCOO.data(), l.rcooPars.data(), &site.weathering[0].SO4, &site.uptake[0].SO4,
               &site.deposition[0].SO4, &l.so4admax, &l.so4halfEqPerM3, &l.po4admax, &l.po4halfEqPerM3, &option, mdx,
               matrix.data(), message);
    ASSERT_EQ(kvabi::fromCString(message, 128), "") << option;
    float seaSalt = 0;
    seaSalts(&option, &given[0], &seaSalt);
    // Without this a sea salt share of 0 would let the next comparison pass even if the run added
    // nothing.
    EXPECT_GT(seaSalt, 0.0f);
    EXPECT_FLOAT_EQ(matrix[2 * n], given[0].SO4 + seaSalt) << option;  // Sdep, row 3
    EXPECT_EQ(site.deposition[0].SO4, given[0].SO4);  // the caller's series unchanged
    // The run writes these variables back, so they are set to their starting values again before
    // the second option.
    eCa = eMg = eK = -1;
    cpool = site.start.organic.cpoolGPerM2;
    cnrat = site.start.organic.cnRatioSoil;
  }
}

// Follows the order of the checks: years outside the held span, then a span with nothing to
// simulate, then the index routine.
TEST_F(Edge, YearlyRunChecksItsYearsAndIndexRoutine) {
  int32_t iy0 = 1900, iy1h = 1950, nrow = 10, iy1 = 1890, iy2 = 1950, option = 0;
  // One small array stands in for every float argument. The matrix would need 10 rows of 51 years,
  // 510 floats, so none of these calls may get as far as writing results.
  float dummy[64] = {};
  char message[128];
  const auto call = [&](kvabi::IndexRoutine* index) {
    korvelpRun(&iy0, &iy1h, &nrow, &iy1, &iy2, dummy, dummy, dummy, dummy, dummy, &option, dummy, dummy, dummy,
               dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy,
               dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy, dummy,
               dummy, dummy, dummy, dummy, dummy, &option, index, dummy, message);
    return kvabi::fromCString(message, 128);
  };
  // The first simulated year, 1890, lies before the first held one, 1900. The index routine is
  // valid here, so only the years can be the cause.
  EXPECT_EQ(call(mdx), "xKorvelrun: simulated years lie outside the years held by the series");
  iy1 = 1920;
  // With 1920 the years are within the held span, and the null index routine is the only thing
  // left to report.
  EXPECT_EQ(call(nullptr), "xKorvelrun: no index routine for the output variables");
  iy2 = 1919;
  // The last year now precedes the first. The index routine is still null, yet the message is
  // empty, so an empty span returns before that check.
  EXPECT_EQ(call(nullptr), "");  // nothing to simulate
}

TEST_F(Edge, PreparationHandsEveryArgumentToItsPlace) {
  int32_t iy0 = 1880, last = 2100, iy1 = 1890, iy2 = 1892, excmod = 1;
  // The held years 1880 to 2100 make 2100 - 1880 + 1 = 221 entries. The simulated years 1890 to
  // 1892 are at indexes 10 to 12.
  std::vector<float> pco2(221, 0.0f), lgKAlox(221, 0.0f);
  for (int i = 0; i < 221; ++i) {
    pco2[i] = 1.0f + static_cast<float>(i);
    lgKAlox[i] = 8.0f + 0.01f * static_cast<float>(i);
  }
  float expAl = 2.5f, thick = 0.4f, bsat0 = 0.6f;
  float lgK[14] = {};
  lgK[12] = 1.0f;  // lgKHBC
  lgK[13] = 2.0f;  // lgKAlBC
  // Weathering is multiplied by the thickness before it joins the deposition: 0.05 * 0.4 = 0.02
  // for calcium. Potassium is 0.02 deposited less 0.01 taken up.
  kvabi::IonRecord dep{0, 0, 0, 0.03f, 0.01f, 0.02f, 0, 0, 0}, we{0, 0, 0, 0.05f, 0, 0, 0, 0, 0},
      upt{0, 0, 0, 0.01f, 0, 0.01f, 0, 0, 0};
  float eCa = -1, eMg = -1, eK = -1, kHBC = 0, kAlBC = 0;
  // The sevens mark records that have not been written. Indexes 9 and 13, the years 1889 and 1893,
  // must still hold them afterwards.
  std::vector<kvabi::YearPrepRecord> records(221, kvabi::YearPrepRecord{7, 7, 7, 7, 7, 7});
  prep(&iy0, &last, &iy1, &iy2, pco2.data(), &expAl, lgKAlox.data(), &excmod, lgK, &thick, &bsat0, &dep.SO4, &we.SO4,
       &upt.SO4, &eCa, &eMg, &eK, &records[0].reserved0, &kHBC, &kAlBC);
  // The factor at index 10 is 1 + 10 = 11, giving 0.0044. Reading it by simulated year instead of
  // held year would take the factor 1 from index 0.
  EXPECT_FLOAT_EQ(records[10].pCO2, 0.0004f * 11.0f);
  EXPECT_FLOAT_EQ(records[12].pCO2, 0.0004f * 13.0f);
  EXPECT_EQ(records[13].pCO2, 7.0f);
  EXPECT_EQ(records[9].pCO2, 7.0f);
  EXPECT_EQ(records[11].expAl, 2.5f);
  // At index 11 lgKAlox is 8.11, so the exponent is 3.61 and the result about 12221. At that size
  // neighbouring floats are about 0.001 apart, so the tolerance leaves hardly more than rounding.
  EXPECT_NEAR(records[11].kGibb, 3.0f * std::pow(10.0f, 8.11f + 3.0f - 7.5f), 1e-3f);
  // The two constants are compared with what the typed routine makes of the same logarithms, 1 and
  // 2, which differ so that exchanging them would show.
  ExchangeSetup expected;
  PreparationInputs in;
  in.excmod = 1;
  in.lgKHBC = 1.0f;
  in.lgKAlBC = 2.0f;
  prepareExchange(in, expected);
  EXPECT_EQ(kHBC, expected.kHBC);
  EXPECT_EQ(kAlBC, expected.kAlBC);
  // Net inputs Ca 0.03 + 0.02 - 0.01 = 0.04, Mg 0.01, K 0.01: bsat 0.6 split 4:1:1.
  EXPECT_FLOAT_EQ(eCa, 0.4f);
  EXPECT_FLOAT_EQ(eMg, 0.1f);
  EXPECT_FLOAT_EQ(eK, 0.1f);
}

// Compares the C call with the typed function exactly, then checks three pools against formulas
// written out here, so an error common to both calls would still be seen.
TEST_F(Edge, SteadyStatePoolsHandEveryArgumentToItsPlace) {
  float total = 2000.0f, clf = 100.0f, qilf = 0.8f, rate = 1.3f, clay = 5.0f, sum = 0;
  std::array<float, 10> pools{};
  steady(&total, &clf, &qilf, &rate, &clay, pools.data(), &sum);
  std::array<float, 10> expected{};
  const float expectedSum = steadyStatePools(2000.0f, 100.0f, 0.8f, 1.3f, 5.0f, expected);
  EXPECT_EQ(pools, expected);
  EXPECT_EQ(sum, expectedSum);
  // Each pool is its yearly carbon input divided by its decay rate. The litter splits 0.8 to 1, so
  // this pool gets 44.4 of the 100 and settles at 44.4 / 7.8, about 5.7.
  EXPECT_NEAR(pools[kDPM], 100.0f * 0.8f / 1.8f / (6.0f * 1.3f), 1e-3f);
  // The other 55.6 of the litter decays at 0.18 * 1.3 = 0.234 a year, which gives about 237.
  EXPECT_NEAR(pools[kRPM], 100.0f / 1.8f / (0.18f * 1.3f), 1e-2f);
  // Depends only on the total carbon: 20 is the 2000 passed in divided by 100, and the pool comes
  // to about 149.
  EXPECT_NEAR(pools[kIOM], 4.9f * std::pow(20.0f, 1.139f), 1e-2f);
}

}  // namespace
