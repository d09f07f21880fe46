// Equivalent criteria: the values of the other chemical criteria in the same
// steady-state soil solution, checked against the critical loads they give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kvabi/dynamic_library.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"
#include "steady_state_site.h"

namespace {

// The upland site with a monoprotic organic acid (pK 4.5), no nitrogen fixation
// and no litterfall.
struct Site : korvelp::testing::UplandSite {
  Site() {
    organicAcidConc = 0.05f;
    rcooPars[0] = 4.5f;
    kDenit = 4.0f;
    nFixation = 0.0f;
    nLitterfall = 0.0f;
  }
};

using korvelp::testing::kUnset;

kvabi::DynamicLibrary& library() { return korvelp::testing::korvelpLibrary(); }

// Result of one call. Values start at kUnset, so a position the routine leaves alone can be told
// from a computed one.
struct Equivalents {
  std::vector<float> values = std::vector<float>(8, kUnset);
  std::string message;
  char raw[128];
  // Positions are criterion numbers counted from 1: at(3) reads values[2].
  float at(int position) const { return values[static_cast<std::size_t>(position - 1)]; }
};

// Calls the routine through its exported symbol, with every argument passed by address. The
// message buffer is prefilled with '#', so a blank first character, which the tests take as
// success, can only have been written by the routine.
Equivalents equivalents(const Site& s, int32_t criterion, float value) {
  auto* eqcrt = library().symbol<kvabi::KorvelpEqcrtFunction>("KORVELPEQCRT");
  EXPECT_NE(eqcrt, nullptr) << library().error();
  Equivalents e;
  std::fill(std::begin(e.raw), std::end(e.raw), '#');
  eqcrt(&criterion, &value, &s.prep, &s.thickM, &s.exchangeModel, &s.kAlBc, &s.kHBc, &s.tempC, &s.percolationMPerYr,
        &s.organicAcidConc, s.rcooPars, &s.weatheringPerM3, &s.uptake, &s.deposition, e.values.data(), e.raw);
  e.message = kvabi::message(e.raw);
  return e;
}

// CLmaxS and the critical ANC leaching for a criterion.
std::pair<float, float> clMaxS(const Site& s, int32_t criterion, float value) {
  // A failure is recorded with EXPECT because ASSERT macros need a function returning void; the
  // caller still gets the pair and must judge it itself.
  const korvelp::testing::LoadResult r = korvelp::testing::criticalLoads(s, criterion, value);
  EXPECT_EQ(r.raw[0], ' ') << "criterion " << criterion << ": " << r.message;
  return {r.clMaxS, r.ancLeachingCrit};
}

struct ExchangeCase {
  const char* name;
  int32_t model;
  float kAlBc, kHBc, expAl;
};

class EquivalentCriteria : public testing::TestWithParam<ExchangeCase> {
 protected:
  // Calls GetParam, so it works only inside a TEST_P body. Everything but the exchange model, its
  // two constants and the aluminium exponent stays as in Site.
  Site site() const {
    Site s;
    s.exchangeModel = GetParam().model;
    s.kAlBc = GetParam().kAlBc;
    s.kHBc = GetParam().kHBc;
    s.prep.expAl = GetParam().expAl;
    return s;
  }
};

}  // namespace

// Every equivalent of an Al/Bc ratio of 1 describes the same soil solution, so
// each gives the same critical sulphur load when used as the criterion.
TEST_P(EquivalentCriteria, EachEquivalentGivesTheSameCriticalLoad) {
  const Site s = site();
  const Equivalents e = equivalents(s, 1, 1.0f);
  ASSERT_EQ(e.raw[0], ' ') << e.message;
  // The criterion's own position must return the input bit for bit, hence no tolerance.
  EXPECT_EQ(e.at(1), 1.0f);
  EXPECT_EQ(e.at(7), kUnset) << "Al leaching has no equivalent";
  EXPECT_GT(e.at(3), 0.0f);
  EXPECT_LT(e.at(3), 1.0f);

  const auto [reference, referenceAnc] = clMaxS(s, 1, 1.0f);
  ASSERT_GT(reference, 0.0f);
  // Criterion 7 is a leaching flux and has no position of its own in the equivalents, so its value
  // is derived here: the concentration at position 2 (eq/m3) times percolation (m/yr) gives
  // eq/m2/yr.
  struct Case {
    int32_t criterion;
    float value;
  } cases[] = {{2, e.at(2)}, {3, e.at(3)}, {4, e.at(4)}, {5, e.at(5)},
               {6, e.at(6)}, {7, e.at(2) * s.percolationMPerYr}, {8, e.at(8)}};
  for (const Case& c : cases) {
    const auto [load, anc] = clMaxS(s, c.criterion, c.value);
    EXPECT_NEAR(load, reference, 2e-4f * reference) << "criterion " << c.criterion << " value " << c.value;
    // The tolerance is relative to the size of the reference. Without fabs a negative ANC leaching
    // would make it negative, and no value could pass.
    EXPECT_NEAR(anc, referenceAnc, 2e-4f * std::fabs(referenceAnc)) << "criterion " << c.criterion;
  }
}

// The way back: equivalents of an equivalent return the value given first.
TEST_P(EquivalentCriteria, EquivalentsRoundTrip) {
  const Site s = site();
  const Equivalents first = equivalents(s, 1, 0.5f);
  ASSERT_EQ(first.raw[0], ' ') << first.message;
  // Criterion 7 is left out because the routine gives it no equivalent, and 1 because it is the
  // starting point.
  for (const int32_t criterion : {2, 3, 4, 5, 6, 8}) {
    const Equivalents back = equivalents(s, criterion, first.at(criterion));
    ASSERT_EQ(back.raw[0], ' ') << criterion << back.message;
    EXPECT_NEAR(back.at(1), 0.5f, 1e-3f) << "from criterion " << criterion;
  }
}

// Runs both tests above for each exchange model with an aluminium exponent of 3 and of 2.8. The
// lambda turns the case name into the test name suffix, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(ExchangeModels, EquivalentCriteria,
                         testing::Values(ExchangeCase{"GainesThomas", 1, 88.9f, 20.0f, 3.0f},
                                         ExchangeCase{"GainesThomasExpAl28", 1, 88.9f, 20.0f, 2.8f},
                                         ExchangeCase{"Gapon", 2, 3.1f, 1.4f, 3.0f},
                                         ExchangeCase{"GaponExpAl28", 2, 3.1f, 1.4f, 2.8f}),
                         [](const testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

TEST(EquivalentCriteriaValues, FollowTheirDefinitions) {
  Site s;
  s.organicAcidConc = 0.0f;
  const Equivalents e = equivalents(s, 2, 0.3f);  // [Al] = 0.3 eq/m3
  ASSERT_EQ(e.raw[0], ' ') << e.message;
  const float q = s.percolationMPerYr;
  // Steady-state concentration: deposition minus uptake plus weathering over the soil thickness,
  // all in eq/m2/yr, divided by percolation in m/yr, gives eq/m3.
  const float ca = (s.deposition.Ca - s.uptake.Ca + s.weatheringPerM3.Ca * s.thickM) / q;
  const float bc = ca + (s.deposition.Mg - s.uptake.Mg + s.weatheringPerM3.Mg * s.thickM) / q +
                   (s.deposition.K - s.uptake.K + s.weatheringPerM3.K * s.thickM) / q;
  // Gibbsite equilibrium, [Al] = kGibb * [H]^3, solved for [H].
  const float h = std::cbrt(0.3f / s.prep.kGibb);
  // The ratio is molar while the concentrations are in equivalents: (Al/3) / (Bc/2) = Al / (1.5
  // Bc). With [Al] = 0.3 and Bc = 0.2 eq/m3 it would be 1.
  EXPECT_NEAR(e.at(1), 0.3f / (1.5f * bc), 1e-5f);
  EXPECT_EQ(e.at(2), 0.3f);
  // The 3 converts from mol/m3 to mol/l: [H] = 0.1 mol/m3 is 1e-4 mol/l, so pH 4.
  EXPECT_NEAR(e.at(4), 3.0f - std::log10(h), 1e-5f);
  // Halving turns the divalent equivalents into moles; [H] is the same in both units.
  EXPECT_NEAR(e.at(6), 0.5f * bc / h, 1e-3f);
  EXPECT_NEAR(e.at(8), 0.3f / (1.5f * ca), 1e-5f);
}

TEST(EquivalentCriteriaValues, GaponWithLinearAluminiumNeedsNoSearchAndKeepsTheBaseSaturation) {
  Site s;
  s.exchangeModel = 2;
  s.kAlBc = 3.1f;
  s.kHBc = 1.4f;
  const Equivalents e = equivalents(s, 3, 0.15f);
  ASSERT_EQ(e.raw[0], ' ') << e.message;
  EXPECT_EQ(e.at(3), 0.15f);
  // Feeding the Al/Bc result back must recover the base saturation to 1e-5, a tighter bound than
  // the 1e-3 of the round trip above.
  const Equivalents back = equivalents(s, 1, e.at(1));
  EXPECT_NEAR(back.at(3), 0.15f, 1e-5f);
}

// A site short of base cations: [Ca] is floored at 1e-4 eq/m3 (ten times below
// the critical loads' floor), [Mg] and [K] at 0; [Al] is given, so Al/Ca and
// Al/Bc show the concentrations used.
TEST(EquivalentCriteriaValues, BaseCationStarvedSitesUseTheirOwnFloors) {
  // The second row shows the floor is not 1e-3: an input of 0.00012 eq/m2/yr over 0.3 m/yr of
  // percolation gives 4e-4 eq/m3, which must be used unchanged. In the other rows net Ca is
  // negative, so the floor of 1e-4 applies.
  struct Case {
    const char* what;
    float caDeposition, caUptake, mgUptake;
    float ca, mg;  // eq/m3 expected
  } cases[] = {
      {"Ca uptake beyond the input", 0.01f, 0.05f, 0.005f, 1e-4f, 0.05f},
      {"Ca input between the two floors", 0.00012f, 0.0f, 0.005f, 4e-4f, 0.05f},
      {"Ca and Mg uptake beyond the input", 0.01f, 0.05f, 0.2f, 1e-4f, 0.0f},
  };
  for (const Case& c : cases) {
    Site s;
    s.organicAcidConc = 0.0f;
    s.deposition.Ca = c.caDeposition;
    // With no Ca weathering, deposition and uptake alone decide [Ca].
    s.weatheringPerM3.Ca = 0.0f;
    s.uptake.Ca = c.caUptake;
    s.uptake.Mg = c.mgUptake;
    const float k = (s.deposition.K - s.uptake.K + s.weatheringPerM3.K * s.thickM) / s.percolationMPerYr;
    const Equivalents e = equivalents(s, 2, 0.2f);  // [Al] = 0.2 eq/m3
    ASSERT_EQ(e.raw[0], ' ') << c.what << ": " << e.message;
    // Tolerances scale with the result because the floor makes the ratios large: 0.2 / (1.5 *
    // 1e-4) is about 1333.
    EXPECT_NEAR(e.at(8), 0.2f / (1.5f * c.ca), 1e-4f * e.at(8)) << c.what;
    EXPECT_NEAR(e.at(1), 0.2f / (1.5f * (c.ca + c.mg + k)), 1e-4f * e.at(1)) << c.what;
    EXPECT_NEAR(e.at(6), 0.5f * (c.ca + c.mg + k) / std::cbrt(0.2f / s.prep.kGibb), 1e-3f * e.at(6)) << c.what;
  }
}

TEST(EquivalentCriteriaFailures, EveryMessageOfTheRoutine) {
  // Each row starts from a fresh Site and breaks one thing, through the criterion, the value or
  // adjust. The last row expects a message with another prefix, so an error from the root search
  // must reach the caller unchanged.
  struct Case {
    const char* what;
    int32_t criterion;
    float value;
    void (*adjust)(Site&);
    const char* message;
  } cases[] = {
      {"pH 0", 4, 0.0f, [](Site&) {}, "xKorvelpEQCRT: criterion has to be > 0!"},
      {"Al leaching", 7, 0.1f, [](Site&) {}, "xKorvelpEQCRT: Unknown/unsuitable chemical criterion."},
      {"criterion 9", 9, 0.1f, [](Site&) {}, "xKorvelpEQCRT: Unknown/unsuitable chemical criterion."},
      {"nitrogen criterion", 10, 0.1f, [](Site&) {}, "xKorvelpEQCRT: Unknown/unsuitable chemical criterion."},
      {"base saturation above 1", 3, 1.2f, [](Site&) {}, "xKorvelpEQCRT: Base saturation has to be < 1!"},
      {"exchange model 0", 3, 0.2f, [](Site& s) { s.exchangeModel = 0; }, "xKorvelpEQCRT: Unknown exchange model."},
      {"no percolation", 1, 1.0f, [](Site& s) { s.percolationMPerYr = 0.0f; },
       "xKorvelpEQCRT: percolation has to be > 0!"},
      {"ANC out of reach", 5, 1e6f, [](Site&) {}, "EchbalKORVEROOTIO: root not bracketed."},
  };
  for (const Case& c : cases) {
    Site s;
    c.adjust(s);
    const Equivalents e = equivalents(s, c.criterion, c.value);
    EXPECT_EQ(e.message, c.message) << c.what;
    // A failed call must leave all eight positions untouched, not just report the message.
    for (float v : e.values) EXPECT_EQ(v, kUnset) << c.what;
  }
  // No gibbsite constant leaves no [H] for an aluminium criterion: no number passes as a result.
  Site noGibbsite;
  noGibbsite.exchangeModel = 2;
  noGibbsite.prep.kGibb = 0.0f;
  EXPECT_EQ(equivalents(noGibbsite, 1, 1.0f).message, "xKorvelpEQCRT: equivalent values are not finite numbers!");

  // A negative ANC is a criterion like any other.
  const Equivalents negativeAnc = equivalents(Site{}, 5, -0.05f);
  // The check for a value above 0 that rejects pH 0 must therefore not apply to criterion 5.
  EXPECT_EQ(negativeAnc.raw[0], ' ') << negativeAnc.message;
  EXPECT_EQ(negativeAnc.at(5), -0.05f);
}
