// Root searches of the critical loads and of the equivalent criteria that find no
// bracket, from site data a user can enter. The message is checked whole: the kind
// 'E', the search's label in characters 2 to 11 (cut to ten characters), the root
// finder's text from character 12; and nothing the routine had still to compute
// after the failed search is handed back as a result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "../src/critload_chemistry.h"
#include "kvabi/korvelp_loads.h"
#include "kvabi/message.h"
#include "steady_state_site.h"

namespace {

using korvelp::testing::criticalLoads;
using korvelp::testing::kUnset;
using korvelp::testing::LoadResult;
using korvelp::testing::UplandSite;
using namespace korvelp::loads;  // criterion numbers

// Exchange constants left at 0: the exchanger holds neither H nor Al, so no [H]
// gives the critical base saturation (a [H]^n + b [H] - c = -c everywhere).
void withoutExchangeConstants(UplandSite& s) {
  s.kAlBc = 0.0f;
  s.kHBc = 0.0f;
}

// A semi-arid calcareous soil on sodic parent material with soil air close to the
// atmosphere's CO2: sodium far above chloride makes a soda solution, so the
// solution at the critical [N] is more alkaline than pH 9.
void calcareousSodaSoil(UplandSite& s) {
  s.parentCa = 0.3f;
  s.prep.pCO2 = 0.0004f;  // atm
  s.weatheringPerM3.Na = 1.0f;
  s.percolationMPerYr = 0.02f;  // 20 mm/yr
}

// A semi-arid non-calcareous sodic soil without nitrification: ammonium left in
// solution as a cation carries the pH at the critical [N] beyond 9.
void alkalineSoilWithoutNitrification(UplandSite& s) {
  s.prep.pCO2 = 0.0004f;
  s.weatheringPerM3.Na = 0.72f;
  s.percolationMPerYr = 0.05f;
  s.kNit = 0.0f;
}

constexpr const char* kHcritNotBracketed = "EfHcrit    ROOTIO: root not bracketed.";
constexpr const char* kCarbonateNotBracketed = "EfCarb#1   ROOTIO: root not bracketed.";
constexpr const char* kNitrogenNotBracketed = "EchbalN_KORROOTIO: root not bracketed.";
constexpr const char* kGainesThomasNotBracketed = "EfGTn      ROOTIO: root not bracketed.";

constexpr float kDrinkingWaterNConc = 0.8f;  // eq/m3, about 50 mg NO3 per litre

struct LoadCase {
  const char* what;
  int32_t criterion;
  float value;
  void (*adjust)(UplandSite&);
  const char* message;
};

const LoadCase kLoadCases[] = {
    {"base saturation, Gaines-Thomas without exchange constants", kBaseSaturation, 0.2f,
     withoutExchangeConstants, kHcritNotBracketed},
    {"base saturation, Gapon with gibbsite exponent 2.7 without exchange constants", kBaseSaturation, 0.2f,
     [](UplandSite& s) {
       withoutExchangeConstants(s);
       s.exchangeModel = 2;
       s.prep.expAl = 2.7f;
     },
     kHcritNotBracketed},
    {"critical [N] on a calcareous soil whose year has no CO2 pressure", kNConc, 0.02f,
     [](UplandSite& s) {
       s.parentCa = 0.3f;
       s.prep.pCO2 = 0.0f;
     },
     kCarbonateNotBracketed},
    {"critical [N] on the calcareous soda soil with 5 mm percolation: above pH 10", kNConc, 0.02f,
     [](UplandSite& s) {
       calcareousSodaSoil(s);
       s.percolationMPerYr = 0.005f;
     },
     kCarbonateNotBracketed},
    {"critical [N] on the calcareous soda soil: between pH 9 and 10", kNConc, 0.02f, calcareousSodaSoil,
     kNitrogenNotBracketed},
    {"critical [N] at the drinking-water limit, sodic soil without nitrification", kNConc, kDrinkingWaterNConc,
     alkalineSoilWithoutNitrification, kNitrogenNotBracketed},
};

TEST(CriticalLoadSearchFailures, MessageNamesTheSearchAndNoFunctionIsReturned) {
  for (const LoadCase& c : kLoadCases) {
    SCOPED_TRACE(c.what);
    UplandSite site;
    c.adjust(site);
    const LoadResult r = criticalLoads(site, c.criterion, c.value);
    EXPECT_EQ(r.message, c.message);
    EXPECT_TRUE(std::all_of(r.grid.begin(), r.grid.end(), [](float v) { return v == kUnset; }))
        << "no grid value of the function";
    EXPECT_EQ(r.clMaxS, kUnset);
    EXPECT_EQ(r.clMaxNH3, kUnset);
  }
}

// The same sites one step back from the end of the search range compute: more soil
// CO2 lowers the soda soil's pH, nitrification turns the ammonium into nitrate.
TEST(CriticalLoadSearchFailures, NeighbouringSitesInsideTheSearchRangeCompute) {
  struct Case {
    const char* what;
    void (*adjust)(UplandSite&);
    float nCrit;
  } cases[] = {
      {"calcareous soda soil with soil CO2",
       [](UplandSite& s) {
         calcareousSodaSoil(s);
         s.prep.pCO2 = 0.004f;
       },
       0.02f},
      {"sodic soil with nitrification",
       [](UplandSite& s) {
         alkalineSoilWithoutNitrification(s);
         s.kNit = 4.0f;
       },
       kDrinkingWaterNConc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UplandSite site;
    c.adjust(site);
    const LoadResult r = criticalLoads(site, kNConc, c.nCrit);
    EXPECT_EQ(r.raw[0], ' ') << r.message;
    EXPECT_TRUE(std::none_of(r.grid.begin(), r.grid.end(), [](float v) { return v == kUnset; }));
  }
}

// KORVELPEQCRT's values by criterion position; position 7 is never written.
struct Equivalents {
  std::vector<float> values = std::vector<float>(8, kUnset);
  std::string message;
  char raw[kvabi::kMessageSize];
};

Equivalents equivalents(const UplandSite& s, int32_t criterion, float value) {
  auto* eqcrt = korvelp::testing::korvelpLibrary().symbol<kvabi::KorvelpEqcrtFunction>("KORVELPEQCRT");
  EXPECT_NE(eqcrt, nullptr) << korvelp::testing::korvelpLibrary().error();
  Equivalents e;
  std::fill(std::begin(e.raw), std::end(e.raw), '#');
  eqcrt(&criterion, &value, &s.prep, &s.thickM, &s.exchangeModel, &s.kAlBc, &s.kHBc, &s.tempC, &s.percolationMPerYr,
        &s.organicAcidConc, s.rcooPars, &s.weatheringPerM3, &s.uptake, &s.deposition, e.values.data(), e.raw);
  e.message = kvabi::message(e.raw);
  return e;
}

TEST(EquivalentCriteriaSearchFailures, MessageNamesTheSearchAndLaterValuesStayUnwritten) {
  struct Case {
    const char* what;
    int32_t criterion;
    float value;
    void (*adjust)(UplandSite&);
    const char* message;
    int writtenBefore;  // positions 1 .. writtenBefore hold values computed before the search
  } cases[] = {
      {"base saturation without exchange constants", kBaseSaturation, 0.2f, withoutExchangeConstants,
       kHcritNotBracketed, 0},
      // Without a gibbsite constant an aluminium criterion puts [H] at infinity, and
      // the Gaines-Thomas base saturation of such a solution is no number.
      {"Al/Bc ratio without a gibbsite constant, Gaines-Thomas", kAlBcRatio, 1.0f,
       [](UplandSite& s) { s.prep.kGibb = 0.0f; }, kGainesThomasNotBracketed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UplandSite site;
    c.adjust(site);
    const Equivalents e = equivalents(site, c.criterion, c.value);
    EXPECT_EQ(e.message, c.message);
    for (int position = 1; position <= 8; ++position) {
      const float v = e.values[static_cast<std::size_t>(position - 1)];
      if (position <= c.writtenBefore) {
        EXPECT_NE(v, kUnset) << "position " << position;
      } else {
        EXPECT_EQ(v, kUnset) << "position " << position;
      }
    }
  }
}

}  // namespace
