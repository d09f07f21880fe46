// Critical loads and the critical load function through the library routine,
// as the program calls it: the textbook steady-state mass balance, the nitrogen
// criteria, the calcareous rule, and every failure message.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../src/critload.h"
#include "kvabi/birnel.h"
#include "kvabi/message.h"
#include "steady_state_site.h"

namespace {

using korvelp::testing::criticalLoads;
using korvelp::testing::kUnset;
using korvelp::testing::LoadResult;
using Site = korvelp::testing::UplandSite;

kvabi::DynamicLibrary& library() { return korvelp::testing::korvelpLibrary(); }

// A four-step nitrogen-criterion request for the site, for the tests that call
// the computation with a root search of their own.
korvelp::loads::CriticalLoadRequest nitrogenRequest(const Site& s) {
  korvelp::loads::CriticalLoadRequest req;
  req.criterion = korvelp::loads::kNConc;
  req.criticalValue = 0.02f;
  req.parentCa = s.parentCa;
  req.year.prep = s.prep;
  req.year.thickM = s.thickM;
  req.year.exchangeModel = s.exchangeModel;
  req.year.kAlBc = s.kAlBc;
  req.year.kHBc = s.kHBc;
  req.year.tempC = s.tempC;
  req.year.percolationMPerYr = s.percolationMPerYr;
  req.year.weatheringPerM3 = s.weatheringPerM3;
  req.year.uptake = s.uptake;
  req.year.deposition = s.deposition;
  // Filled by position, so the order here must follow the member order of the nitrogen parameters.
  // A swapped pair would still compile.
  req.nitrogen = {s.kNit, s.kDenit, s.rfNit, s.rfDenit, s.nFixation, s.nUptake, s.nLitterfall};
  // Four steps make five nodes per axis and a grid of 25 values; FourStepOutputs is sized for
  // exactly this number, so the two must change together.
  req.steps = 4;
  return req;
}

// The caller's memory for a four-step request, every output unset.
struct FourStepOutputs {
  // The two limits start with real values, not kUnset, because the computation takes them as the
  // axis ends wanted by the caller and may replace them.
  float anc = kUnset, limitS = 0.5f, limitN = 1.0f, clMaxS = kUnset, clMinN = kUnset, clMaxNOx = kUnset,
        clMaxNH3 = kUnset;
  // axisB is copied from axisA, which works because axisA is declared, and so initialised, before
  // it. The grid holds 5 x 5 values, row by row.
  std::vector<float> axisA = std::vector<float>(5, kUnset), axisB = axisA, grid = std::vector<float>(25, kUnset);
  // Has to stay the last member: members are initialised in declaration order, and the view needs
  // the vectors to have their storage already.
  korvelp::loads::CriticalLoadOutputs view{anc, limitS, limitN, axisA, axisB, grid, clMaxS, clMinN, clMaxNOx, clMaxNH3};

  // Spelled out because declaring the copy constructor suppresses the implicit default
  // constructor.
  FourStepOutputs() = default;
  FourStepOutputs(const FourStepOutputs&) = delete;  // the view refers to this object's own values
  FourStepOutputs& operator=(const FourStepOutputs&) = delete;
};

// Textbook steady-state mass balance for a Bc/Al criterion with gibbsite
// equilibrium and no organic acids, in double precision.
struct Textbook {
  // clMaxS and ancLeachingCrit are yearly fluxes in eq/m2, hCrit is a concentration in eq/m3, and
  // fde and fni are the denitrified and nitrified fractions between 0 and 1.
  double clMaxS, hCrit, ancLeachingCrit, fde, fni;
};
// Works from the net base cation input to the aluminium the criterion allows, from there to [H]
// and bicarbonate, and closes the charge balance for the sulphur load. [Al] = K [H]^3 is built in,
// so it fits only sites with gibbsite exponent 3.
Textbook textbook(const Site& s, double bcToAl) {
  const double q = s.percolationMPerYr, thick = s.thickM;
  // Weathering is given per m3 of soil, and the thickness turns it into a flux per m2. No lower
  // limit is applied here, so the result is comparable only for sites whose net calcium input
  // stays clear of the library's floor.
  const double ca = s.deposition.Ca - s.uptake.Ca + s.weatheringPerM3.Ca * thick;
  const double mg = s.deposition.Mg - s.uptake.Mg + s.weatheringPerM3.Mg * thick;
  const double k = s.deposition.K - s.uptake.K + s.weatheringPerM3.K * thick;
  // Sodium is no part of the Bc in the criterion and has no uptake term; it enters only the charge
  // balance at the end.
  const double na = s.deposition.Na + s.weatheringPerM3.Na * thick;
  const double bcLeaching = ca + mg + k;
  const double kGibb = s.prep.kGibb;
  // A mole of Al carries 3 eq and a mole of Bc is counted as 2 eq, hence the 1.5. With 0.10 eq of
  // Bc leaching and a ratio of 1 there are 0.05 mol of each, and 0.05 mol of Al is 0.15 eq.
  const double alLeaching = 1.5 * bcLeaching / bcToAl;
  // Gibbsite equilibrium written in fluxes: Alle/q = K (Hle/q)^3, solved for Hle, leaves q^(2/3)
  // in front of the cube root.
  const double hLeaching = std::pow(q, 2.0 / 3.0) * std::cbrt(alLeaching / kGibb);
  const double hCrit = hLeaching / q;
  float tempC = s.tempC;
  // The bicarbonate constant comes from the program's own FKHCO3, so the comparison does not test
  // that constant independently.
  const double hco3 = FKHCO3(&tempC) * static_cast<double>(s.prep.pCO2) / hCrit;
  const double ancLe = -hLeaching - alLeaching + q * hco3;
  // [H] is in eq/m3, a thousandth of a mole per litre, hence the 3: 0.1 eq/m3 is pH 4.
  const double pH = 3 - std::log10(hCrit);
  // The pH term halves the denitrification rate at pH 5 and cuts it further in more acid soil. The
  // nitrification rate below is halved only at pH 2.75.
  const double fde = 1 - std::exp(-(s.kDenit * s.rfDenit) / (1 + std::exp((5 - pH) * 2.5)));
  const double fni = 1 - std::exp(-(s.kNit * s.rfNit) / (1 + std::exp((2.75 - pH) * 4)));
  // Charge balance at the critical state: sulphur may take up what the base cations and sodium
  // leave after chloride and the critical ANC leaching. The ANC leaching is negative in acid
  // solutions and then raises the load.
  return {s.uptake.SO4 + bcLeaching + na - s.deposition.Cl - ancLe, hCrit, ancLe, fde, fni};
}

}  // namespace

TEST(CriticalLoads, BcAlCriterionAgreesWithTheTextbookMassBalance) {
  const Site site;
  const LoadResult r = criticalLoads(site, korvelp::loads::kAlBcRatio, 1.0f);
  ASSERT_EQ(r.raw[0], ' ') << r.message;
  // The message buffer has 128 characters and must end in a terminator even when the message is
  // blank.
  EXPECT_EQ(r.raw[127], '\0');
  // The library is given Al/Bc and the textbook Bc/Al. Both are 1 here; for another criterion
  // value one of them has to be the reciprocal of the other.
  const Textbook t = textbook(site, 1.0);
  EXPECT_NEAR(r.clMaxS, t.clMaxS, 1e-3 * t.clMaxS);
  EXPECT_NEAR(r.ancLeachingCrit, t.ancLeachingCrit, 1e-3 * std::fabs(t.ancLeachingCrit));

  // A litterfall of 1 mineralises 0.0713 of nitrogen, which together with fixation covers part of
  // the uptake and lowers CLminN.
  const double clMinN = site.nUptake - site.nLitterfall * 0.713 / 10 - site.nFixation;
  EXPECT_NEAR(r.clMinN, clMinN, 1e-7);
  // Of each equivalent of NOx above CLminN the fraction 1 - fde leaches as nitrate and uses up the
  // sulphur allowance.
  const double clMaxNOx = clMinN + t.clMaxS / (1 - t.fde);
  // Ammonium acidifies by its leached nitrate, fni (1 - fde), less the ammonium left over, 1 -
  // fni, which adds up to fni (2 - fde) - 1. With fni = 0.9 and fde = 0.5 that is 0.35 against 0.5
  // for NOx, so the NH3 maximum is the larger one.
  const double clMaxNH3 = clMinN + t.clMaxS / (t.fni * (2 - t.fde) - 1);
  EXPECT_NEAR(r.clMaxNOx, clMaxNOx, 1e-3 * clMaxNOx);
  EXPECT_NEAR(r.clMaxNH3, clMaxNH3, 1e-3 * clMaxNH3);

  // The nitrogen axes end at the larger of the two maximum nitrogen loads, so the
  // function's corners are CLmaxS at no nitrogen and zero at that load.
  const int n = 30;
  // Rows of the grid follow NOx (axisB) and columns NH3 (axisA); both axes share this one limit,
  // which replaces the value passed in.
  EXPECT_FLOAT_EQ(r.limitN, std::max(r.clMaxNOx, r.clMaxNH3));
  EXPECT_FLOAT_EQ(r.axisA[n], r.limitN);
  EXPECT_FLOAT_EQ(r.axisB[n], r.limitN);
  EXPECT_EQ(r.axisA[0], 0.0f);
  EXPECT_FLOAT_EQ(r.at(0, 0), r.clMaxS);
  EXPECT_NEAR(r.at(0, n), 0.0f, 1e-5f);  // NH3 = CLmaxNH3 > CLmaxNOx
  // Exactly zero, since the load lies beyond CLmaxNOx and negative values are cut off. The NH3
  // corner above sits on the zero itself and needs a tolerance for rounding.
  EXPECT_EQ(r.at(n, 0), 0.0f);
  EXPECT_EQ(r.at(n, n), 0.0f);
  EXPECT_FLOAT_EQ(r.limitS, r.clMaxS);
  // Below CLminN all nitrogen is taken up: the function is flat there.
  EXPECT_FLOAT_EQ(r.at(1, 0), r.clMaxS);
}

// The comparisons allow equal neighbours because the function is flat below CLminN and again where
// it is cut off at zero.
TEST(CriticalLoads, FunctionFallsWithNitrogenAndIsNeverNegative) {
  const LoadResult r = criticalLoads(Site{}, korvelp::loads::kPH, 4.2f);
  ASSERT_EQ(r.raw[0], ' ') << r.message;
  for (int i = 0; i <= 30; ++i) {
    for (int j = 0; j <= 30; ++j) {
      EXPECT_GE(r.at(i, j), 0.0f);
      if (j > 0) {
        EXPECT_LE(r.at(i, j), r.at(i, j - 1));
      }
      if (i > 0) {
        EXPECT_LE(r.at(i, j), r.at(i - 1, j));
      }
    }
  }
}

TEST(CriticalLoads, CriticalNConcentrationGivesTheNitrogenFunction) {
  Site site;
  const float nCrit = 0.02f;
  const LoadResult r = criticalLoads(site, korvelp::loads::kNConc, nCrit, 30, 0.5f, 1.0f);
  ASSERT_EQ(r.raw[0], ' ') << r.message;
  // -99 marks a load that does not exist for the criterion, as opposed to kUnset, which shows that
  // the routine never wrote the value.
  EXPECT_EQ(r.clMaxS, -99.0f);
  EXPECT_FLOAT_EQ(r.axisB[30], 0.5f);
  // Without sulphur and oxidised nitrogen the whole N load is NH3: CLmaxN0.
  // CLmaxN0 = CLminN + Nle,crit / (1 - fde): at least the critical leaching above CLminN.
  EXPECT_GE(r.clMaxNOx, r.clMinN + site.percolationMPerYr * nCrit);
  // For this criterion the clMaxNOx output carries CLmaxN0. The upper bound assumes that the site
  // denitrifies at most half: with fde = 0.5 the load above CLminN is twice the critical leaching.
  EXPECT_LE(r.clMaxNOx, r.clMinN + site.percolationMPerYr * nCrit / (1 - 0.5f));
  float largest = 0;
  for (int i = 0; i <= 30; ++i) {
    for (int j = 0; j <= 30; ++j) {
      const float v = r.at(i, j);
      ASSERT_TRUE(std::isfinite(v)) << i << " " << j;
      EXPECT_GE(v, 0.0f);
      largest = std::max(largest, v);
      if (j > 0) {
        // The grid values come from root searches, so neighbours may differ by the search
        // tolerance in the wrong direction.
        EXPECT_LE(v, r.at(i, j - 1) + 1e-6f) << i << " " << j;
      }
    }
  }
  // Equality is exact because the output is the largest grid value itself, not a separate
  // computation.
  EXPECT_EQ(r.clMaxNH3, largest);
  EXPECT_GE(r.limitN, largest);
}

TEST(CriticalLoads, NitrogenAvailabilityIsLinearAndIndependentOfSulphur) {
  Site site;
  site.nLitterfall = 1.0f;  // mineralisation 0.0713
  site.nFixation = 0.01f;
  const LoadResult r = criticalLoads(site, korvelp::loads::kNAvailability, 0.2f, 30, 0.6f, 1.0f);
  ASSERT_EQ(r.raw[0], ' ') << r.message;
  // 0.2 - 0.0713 - 0.01 = 0.1187: mineralisation and fixation use up part of the critical
  // availability, and the rest may be deposited.
  const float cln = 0.2f - 1.0f * 0.713f / 10.0f - 0.01f;
  EXPECT_FLOAT_EQ(r.clMaxNOx, cln);
  EXPECT_FLOAT_EQ(r.clMaxNH3, cln);
  EXPECT_FLOAT_EQ(r.limitN, cln);
  EXPECT_EQ(r.clMaxS, -99.0f);
  EXPECT_FLOAT_EQ(r.axisB[30], 0.6f);
  // Each value is the NH3 load left beside the NOx load of its column, so the rows, which follow
  // sulphur, are all alike and the last column reaches zero.
  for (int i = 0; i <= 30; ++i)
    for (int j = 0; j <= 30; ++j) EXPECT_FLOAT_EQ(r.at(i, j), cln - r.axisA[j]);
}

TEST(CriticalLoads, CalcareousMeansAParentCalciumFractionAboveZero) {
  Site site;
  site.parentCa = 0.0f;  // not calcareous
  EXPECT_EQ(criticalLoads(site, 1, 1.0f).raw[0], ' ');
  site.parentCa = 0.3f;
  EXPECT_EQ(criticalLoads(site, 1, 1.0f).message, "xKorvelpSMB: No acidification CLs for calcareous soils!");

  // The nitrogen criterion on a calcareous soil solves the calcite solution.
  const LoadResult calcareous = criticalLoads(site, korvelp::loads::kNConc, 0.02f);
  ASSERT_EQ(calcareous.raw[0], ' ') << calcareous.message;
  site.parentCa = -1.0f;
  const LoadResult acid = criticalLoads(site, korvelp::loads::kNConc, 0.02f);
  ASSERT_EQ(acid.raw[0], ' ') << acid.message;
  for (float v : calcareous.grid) EXPECT_TRUE(std::isfinite(v));
}

TEST(CriticalLoads, CalciumStarvedSiteLeachesTheFloorConcentration) {
  Site site;
  site.deposition.Ca = 0.01f;
  site.weatheringPerM3.Ca = 0.0f;
  site.uptake.Ca = 0.05f;
  site.deposition.Mg = 0.0f;
  site.weatheringPerM3.Mg = 0.0f;
  // Net calcium is 0.01 - 0.05 = -0.04, so the floor takes over. Magnesium has no input left and
  // counts as zero instead of getting a floor of its own.
  const LoadResult starved = criticalLoads(site, korvelp::loads::kAlBcRatio, 1.0f);
  ASSERT_EQ(starved.raw[0], ' ') << starved.message;
  // Ca = 0.001 eq/m3 * Q, Mg = 0, K and Na as usual.
  const float bcLeach = 0.001f * site.percolationMPerYr + (site.deposition.K - site.uptake.K + site.weatheringPerM3.K * site.thickM);
  const float na = site.deposition.Na + site.weatheringPerM3.Na * site.thickM;
  // The ANC leaching is taken from the result, so only the base cation side is tested. Sulphur
  // uptake is left out of the sum, which holds only while the site has none.
  EXPECT_NEAR(starved.clMaxS, bcLeach + na - site.deposition.Cl - starved.ancLeachingCrit, 1e-6f);
}

// The last column records how far the routine got: the cases with false are refused before CLminN
// is computed, the others after it. The calcareous case with criterion 9 also fixes the order of
// two checks, as the soil is rejected before the unknown criterion.
TEST(CriticalLoadFailures, EveryMessageOfTheRoutine) {
  struct Case {
    const char* what;
    int32_t criterion;
    float value;
    void (*adjust)(Site&);
    const char* message;
    bool clMinNWritten;
  } cases[] = {
      {"criterion value 0", 1, 0.0f, [](Site&) {}, "xKorvelSMB: criterion has to be > 0!", false},
      {"negative pH", 4, -1.0f, [](Site&) {}, "xKorvelSMB: criterion has to be > 0!", false},
      {"criterion 9", 9, 1.0f, [](Site&) {}, "xKorvelSMB: Unknown chemical criterion.", true},
      {"criterion 0", 0, 1.0f, [](Site&) {}, "xKorvelSMB: Unknown chemical criterion.", true},
      {"criterion 12", 12, 1.0f, [](Site&) {}, "xKorvelSMB: Unknown chemical criterion.", true},
      {"criterion 9 on a calcareous soil", 9, 1.0f, [](Site& s) { s.parentCa = 0.2f; },
       "xKorvelpSMB: No acidification CLs for calcareous soils!", true},
      {"base saturation 1", 3, 1.0f, [](Site&) {}, "xKorvelSMB: Base saturation has to be < 1!", true},
      {"exchange model 3", 3, 0.2f, [](Site& s) { s.exchangeModel = 3; }, "xUnknown option for exchange model.", true},
      {"chloride above the base cations", 1, 1.0f, [](Site& s) { s.deposition.Cl = 2.0f; },
       "xCritical Load  CLmaxS < 0", true},
      {"nitrogen fixation above [N]crit leaching", 10, 0.02f, [](Site& s) { s.nFixation = 1.0f; },
       "xN fixation too high: [N] > [N]crit", true},
      {"N availability below mineralisation", 11, 0.05f, [](Site& s) { s.nLitterfall = 1.0f; },
       "xCritical N availability < N mineralisation + fixation", true},
      {"everything denitrified", 1, 1.0f, [](Site& s) { s.kDenit = 1e4f; }, "xKorvelSMB: fde>=1 => No CL calcs",
       true},
      {"everything denitrified, nitrogen criterion", 10, 0.02f, [](Site& s) { s.kDenit = 1e4f; },
       "xKorvelSMB: fde>=1 => No CL calcs", true},
      {"no percolation", 1, 1.0f, [](Site& s) { s.percolationMPerYr = 0.0f; },
       "xKorvelSMB: percolation has to be > 0!", false},
      {"no percolation, nitrogen criterion", 10, 0.02f, [](Site& s) { s.percolationMPerYr = 0.0f; },
       "xKorvelSMB: percolation has to be > 0!", false},
      {"ANC target out of reach", 5, 1e6f, [](Site&) {}, "EchbalKORVEROOTIO: root not bracketed.", true},
      {"no gibbsite constant", 1, 1.0f, [](Site& s) { s.prep.kGibb = 0.0f; },
       "xKorvelSMB: CLmaxS is not a finite number!", true},
  };
  for (const Case& c : cases) {
    Site site;
    c.adjust(site);
    const LoadResult r = criticalLoads(site, c.criterion, c.value);
    EXPECT_EQ(r.message, c.message) << c.what;
    // Tests both directions: a CLminN written too early fails as well as one that is missing.
    EXPECT_EQ(r.clMinN != kUnset, c.clMinNWritten) << c.what;
    EXPECT_EQ(r.grid[0], kUnset) << c.what << ": no function after a failure";
  }
}

// Values that are no numbers, or out of any range, are refused with a message:
// a blank message always comes with finite loads and a finite function.
TEST(CriticalLoadFailures, UnusableInputsGiveMessagesNotNumbers) {
  struct Case {
    const char* what;
    int32_t criterion;
    float value;
    void (*adjust)(Site&);
    const char* message;
  } cases[] = {
      {"knit not a number", 1, 1.0f, [](Site& s) { s.kNit = NAN; }, "xKorvelSMB: knit is not a finite number!"},
      {"kdenit not a number", 10, 0.02f, [](Site& s) { s.kDenit = NAN; }, "xKorvelSMB: kdenit is not a finite number!"},
      {"negative knit", 1, 1.0f, [](Site& s) { s.kNit = -1e30f; }, "xKorvelSMB: knit must not be negative!"},
      {"negative rf_nit", 4, 4.2f, [](Site& s) { s.rfNit = -1.0f; }, "xKorvelSMB: rf_nit must not be negative!"},
      {"negative rf_denit", 1, 1.0f, [](Site& s) { s.rfDenit = -1.0f; }, "xKorvelSMB: rf_denit must not be negative!"},
      {"infinite fixation", 1, 1.0f, [](Site& s) { s.nFixation = INFINITY; }, "xKorvelSMB: Nfix is not a finite number!"},
      {"uptake not a number", 5, 0.0f, [](Site& s) { s.nUptake = NAN; }, "xKorvelSMB: N uptake is not a finite number!"},
      {"litterfall not a number", 11, 0.1f, [](Site& s) { s.nLitterfall = NAN; },
       "xKorvelSMB: Nlf is not a finite number!"},
      {"negative gibbsite constant, Gapon", 3, 0.2f,
       [](Site& s) {
         // The expected message names no input: this constant passes the input checks and is
         // caught only when the finished loads are tested for being finite.
         s.exchangeModel = 2;
         s.prep.kGibb = -1.0f;
       },
       "xKorvelSMB: critical loads are not finite numbers!"},
      {"negative exchange constant, Gapon", 3, 0.2f,
       [](Site& s) {
         s.exchangeModel = 2;
         s.kHBc = -1e30f;
       },
       "xKorvelSMB: critical loads are not finite numbers!"},
  };
  for (const Case& c : cases) {
    Site site;
    c.adjust(site);
    const LoadResult r = criticalLoads(site, c.criterion, c.value);
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

// The step count is tested before anything is written, so the axes and CLminN both keep their
// unset values.
TEST(CriticalLoadFailures, AFunctionNeedsAtLeastOneStep) {
  const LoadResult r = criticalLoads(Site{}, 1, 1.0f, 0);
  EXPECT_EQ(r.message, "xKorvelSMB: number of steps has to be > 0!");
  EXPECT_EQ(r.axisA[0], kUnset);
  EXPECT_EQ(r.clMinN, kUnset);
}

TEST(CriticalLoadFailures, NegativeCLmaxSIsReturnedWithoutTheNitrogenLoads) {
  Site site;
  site.deposition.Cl = 2.0f;
  const LoadResult r = criticalLoads(site, 1, 1.0f);
  // The negative load is handed back together with the message, so a caller must look at the
  // message before using the number.
  EXPECT_LT(r.clMaxS, 0.0f);
  EXPECT_NE(r.ancLeachingCrit, kUnset);
  EXPECT_EQ(r.clMaxNOx, kUnset);
  EXPECT_EQ(r.clMaxNH3, kUnset);
  // Still the limit that went in; it is replaced only once the maximum nitrogen loads are known.
  EXPECT_EQ(r.limitN, 1.0f);
}

// Two calls in one process: the first ends in a failure, and the second must compute as if it had
// not happened.
TEST(CriticalLoadFailures, ANearTotalDenitrificationDoesNotLockLaterCalls) {
  Site site;
  site.kDenit = 1e4f;
  EXPECT_EQ(criticalLoads(site, 1, 1.0f).message, "xKorvelSMB: fde>=1 => No CL calcs");
  site.kDenit = 4.0f;
  const LoadResult next = criticalLoads(site, 1, 1.0f);
  EXPECT_EQ(next.raw[0], ' ') << next.message;
  EXPECT_GT(next.clMaxS, 0.0f);
}

TEST(CriticalLoadFailures, ThinNitrogenAvailabilityWarnsWithACompleteFunction) {
  Site site;
  site.nUptake = 0.3f;  // CLminN above CLN
  const LoadResult r = criticalLoads(site, 11, 0.1f);
  // The small w marks a warning. Unlike the x messages, it comes with a complete grid and valid
  // loads.
  EXPECT_EQ(r.message, "wCritical N deposition too low to sustain required uptake");
  for (float v : r.grid) EXPECT_NE(v, kUnset);
  EXPECT_FLOAT_EQ(r.clMaxNOx, 0.1f - site.nLitterfall * 0.713f / 10.0f - site.nFixation);
}

TEST(CriticalLoadFailures, ANCOfZeroAndBelowIsACriterion) {
  for (const float anc : {0.0f, -0.05f}) {
    const LoadResult r = criticalLoads(Site{}, 5, anc);
    EXPECT_EQ(r.raw[0], ' ') << anc << r.message;
    // The criterion is a concentration and the output a flux: -0.05 eq/m3 with a percolation of
    // 0.2 m/yr would be -0.01 eq/m2/yr.
    EXPECT_FLOAT_EQ(r.ancLeachingCrit, anc * Site{}.percolationMPerYr);
  }
}

// A root search that runs out of iterations still gives a usable estimate: the
// function is completed and the message is the warning.
TEST(CriticalLoadRootSearch, IterationLimitFinishesTheFunctionWithAWarning) {
  namespace ld = korvelp::loads;
  int calls = 0;
  // Runs the real bisection and changes only the reported status, so the fifth root is accurate
  // and the test sees nothing but the handling of the status.
  ld::RootSearch roots([&](const std::function<float(float)>& f, float x1, float x2, float tol) {
    flib::RootResult result = flib::bisectRoot(f, x1, x2, tol);
    if (++calls == 5) result.status = flib::RootStatus::IterationLimit;
    return result;
  });
  FourStepOutputs out;
  // Called directly, the computation returns a warning as a string and throws a kvabi::Failure for
  // an error, so reaching the next line already shows that the limit was not treated as an error.
  const std::string message = ld::criticalLoads(nitrogenRequest(Site{}), out.view, roots);
  // Proves that searches went on after the one that reported the limit.
  EXPECT_GT(calls, 5);
  ASSERT_FALSE(message.empty());
  EXPECT_EQ(message[0], 'W');
  EXPECT_NE(message.find("ROOTIO: exceeding maximum iterations."), std::string::npos) << message;
  for (float v : out.grid) EXPECT_TRUE(std::isfinite(v) && v != kUnset);
}

TEST(CriticalLoads, WithoutNetNitrificationThereIsNoMaximumNH3Load) {
  Site site;
  site.kNit = 0.0f;  // fni = 0: g = fni (2 - fde) - 1 < 0
  const LoadResult r = criticalLoads(site, korvelp::loads::kAlBcRatio, 1.0f, 30, 1.0f, 0.7f);
  ASSERT_EQ(r.raw[0], ' ') << r.message;
  EXPECT_EQ(r.clMaxNH3, -99.0f);
  // Without an NH3 maximum there is nothing to end the axis at, so the caller's 0.7 stays. Columns
  // 20 and 30 compared below then lie at about 0.47 and 0.7.
  EXPECT_EQ(r.limitN, 0.7f);
  EXPECT_GT(r.clMaxNOx, 0.0f);
  // Along the NH3 axis beyond CLminN the critical S grows again with g < 0.
  EXPECT_GT(r.at(0, 30), r.at(0, 20));
}

TEST(CriticalLoadFailures, AFailedSearchKeepsTheRowsWrittenBeforeIt) {
  namespace ld = korvelp::loads;
  int outerSearches = 0;
  ld::RootSearch roots([&](const std::function<float(float)>& f, float x1, float x2, float tol) {
    flib::RootResult result = flib::bisectRoot(f, x1, x2, tol);
    // The outer search is recognised by its upper bound of 10, compared exactly. It runs once per
    // sulphur node, so the second one belongs to row 1. If that bound changes in the computation,
    // nothing is made to fail here and the test reports that no exception came.
    if (x2 == 10.0f && ++outerSearches == 2) result.status = flib::RootStatus::NotBracketed;  // at sulphur node 1
    return result;
  });
  FourStepOutputs out;
  try {
    ld::criticalLoads(nitrogenRequest(Site{}), out.view, roots);
    ADD_FAILURE() << "the failed search must end the computation";
  } catch (const kvabi::Failure& f) {
    // The label is cut to ten characters, so the root finder's text follows it without a space.
    EXPECT_EQ(std::string(f.what()), "EchbalKORVEROOTIO: root not bracketed.");
  }
  for (int j = 0; j < 5; ++j) {
    EXPECT_NE(out.grid[j], kUnset) << "row 0 is complete";
    EXPECT_EQ(out.grid[5 + j], kUnset) << "row 1 is not written";
  }
  // The largest NH3 load is known only after the last row, so a search that fails earlier leaves
  // it unset.
  EXPECT_EQ(out.clMaxNH3, kUnset);
}

TEST(CriticalLoads, ExceedanceOfTheComputedFunction) {
  auto* exceed = library().symbol<kvabi::ExceedKorvelpFunction>("EXCEEDKORVELP");
  ASSERT_NE(exceed, nullptr);
  struct Case {
    int32_t criterion;
    float value;
  } functions[] = {{korvelp::loads::kAlBcRatio, 1.0f}, {korvelp::loads::kNConc, 0.02f}};
  for (const Case& fn : functions) {
    const LoadResult r = criticalLoads(Site{}, fn.criterion, fn.value, 30, 0.5f, 1.0f);
    ASSERT_EQ(r.raw[0], ' ') << r.message;
    // Criteria below 10 give critical sulphur over NOx rows and NH3 columns; 10 and 11 give
    // critical NH3 over sulphur rows and NOx columns. The same node therefore has to be read
    // differently for each kind.
    const bool sulphurFunction = fn.criterion < 10;
    // A deposition on a node of the function, one well below it and one well above it.
    const int i = 3, j = 4;
    float s, nh3, nox;
    if (sulphurFunction) {
      s = r.at(i, j);
      nh3 = r.axisA[j];
      nox = r.axisB[i];
    } else {
      s = r.axisB[i];
      nh3 = r.at(i, j);
      nox = r.axisA[j];
    }
    struct Deposition {
      float s, nh3, nox;
      // The first deposition lies exactly on the function and must count as not exceeded; the
      // third adds 0.3 of NH3 to it.
      bool exceeded;
    } depositions[] = {{s, nh3, nox, false}, {0.5f * s, 0.5f * nh3, 0.5f * nox, false}, {s, nh3 + 0.3f, nox, true}};
    for (const Deposition& d : depositions) {
      // The step count must be the one the function was computed with, because the routine gets
      // bare pointers to the axes and the grid.
      int32_t criterion = fn.criterion, n = 30;
      float exS = kUnset, exNH3 = kUnset, exNOx = kUnset;
      char message[128];
      exceed(&criterion, &d.s, &d.nh3, &d.nox, &n, r.axisA.data(), r.axisB.data(), r.grid.data(), &exS, &exNH3,
             &exNOx, message);
      ASSERT_EQ(message[0], ' ') << kvabi::message(message);
      // Only the sum is tested for an exceedance, which leaves open how the excess is divided
      // among the three compounds.
      const float total = exS + exNH3 + exNOx;
      if (d.exceeded) {
        EXPECT_GT(total, 0.1f) << fn.criterion;
      } else {
        EXPECT_EQ(exS, 0.0f) << fn.criterion;
        EXPECT_EQ(exNH3, 0.0f) << fn.criterion;
        EXPECT_EQ(exNOx, 0.0f) << fn.criterion;
      }
    }
  }
}
