// KORVELCORE's refusals as its callers see them: the whole message text of each,
// and a failed year hands nothing back (every output keeps the caller's value and
// the first-year flag stays set), so no NaN can pass as the year's solution. Valid
// inputs next to each refusal give a year whose outputs are all numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "core_call.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Net inputs of a base-rich year: little sulphate and nitrate, so the base cations,
// sodium and ammonium exceed the strong anions and need bicarbonate to balance them.
void baseRichInputs(CoreCall& c) {
  c.net[0] = 0.01f;   // SO4
  c.net[1] = 0.005f;  // NO3
}

const std::string kNoWaterFlux = "xKORVELCORE: no water flux (percolation must be above 0)";

struct Refusal {
  const char* name;
  void (*spoil)(CoreCall&);
  std::string message;
};

const Refusal kRefusals[] = {
    // Inputs that are not numbers, named in the message.
    {"temperature NaN", [](CoreCall& c) { c.temp = kNaN; }, "xKORVELCORE: temperature is not a finite number"},
    {"percolation NaN", [](CoreCall& c) { c.percol = kNaN; }, "xKORVELCORE: percolation is not a finite number"},
    {"thickness infinite", [](CoreCall& c) { c.thick = kInf; }, "xKORVELCORE: thick is not a finite number"},
    {"CEC infinite", [](CoreCall& c) { c.cec = kInf; }, "xKORVELCORE: CEC is not a finite number"},
    {"previous water content NaN", [](CoreCall& c) { c.thetaPrev = kNaN; },
     "xKORVELCORE: previous Theta is not a finite number"},
    {"SO4 half-saturation NaN", [](CoreCall& c) { c.so4Half = kNaN; },
     "xKORVELCORE: SO4half is not a finite number"},
    {"CO2 pressure NaN", [](CoreCall& c) { c.prep.pCO2 = kNaN; },
     "xKORVELCORE: KHCO3 * pCO2 is not a finite number"},
    {"gibbsite exponent NaN", [](CoreCall& c) { c.prep.expAl = kNaN; },
     "xKORVELCORE: expAl is not a finite number"},
    {"pK parameter NaN with organic acids", [](CoreCall& c) { c.rcooPars[2] = kNaN; },
     "xKORVELCORE: RCOOpars is not a finite number"},
    {"KAlBC infinite", [](CoreCall& c) { c.kAlBc = kInf; }, "xKORVELCORE: KAlBC is not a finite number"},
    {"chloride input NaN", [](CoreCall& c) { c.net[7] = kNaN; },
     "xKORVELCORE: net input of Cl is not a finite number"},
    {"later year, exchangeable Mg NaN",
     [](CoreCall& c) {
       c.laterYear();
       c.eMg = kNaN;
     },
     "xKORVELCORE: exchangeable fraction is not a finite number"},
    {"later year, starting K concentration NaN",
     [](CoreCall& c) {
       c.laterYear();
       c.conc[5] = kNaN;
     },
     "xKORVELCORE: concentration of K at the start of the year is not a finite number"},
    // No water leaves the layer.
    {"no percolation", [](CoreCall& c) { c.percol = 0.0f; }, kNoWaterFlux},
    {"upward water flux", [](CoreCall& c) { c.percol = -0.1f; }, kNoWaterFlux},
    {"later year, no percolation",
     [](CoreCall& c) {
       c.laterYear();
       c.percol = 0.0f;
     },
     kNoWaterFlux},
    // No [H+] of the search range balances the solution: without soil CO2 there is
    // no bicarbonate, and nothing else can carry a surplus of cations.
    {"first year without soil CO2, base-rich inputs",
     [](CoreCall& c) {
       baseRichInputs(c);
       c.prep.pCO2 = 0.0f;
     },
     "xKORVELCORE: no [H+] between 1e-13 and 1e5 eq/m3 gives a steady solution of the year's inputs"},
    {"later year without soil CO2, sodium above the strong anions",
     [](CoreCall& c) {
       c.laterYear();
       c.net[6] = 0.5f;  // Na
       c.prep.pCO2 = 0.0f;
     },
     "xKORVELCORE: no [H+] between 1e-13 and 1e5 eq/m3 balances the base cations of the year"},
};

TEST(KorvelcoreRefusals, WholeMessageAndNothingWritten) {
  for (const Refusal& r : kRefusals) {
    SCOPED_TRACE(r.name);
    CoreCall c;
    c.previousYearSolution();
    r.spoil(c);
    const int32_t flags = c.flags;
    const std::array<float, 19> before = c.outputs();
    c.run();
    EXPECT_EQ(c.message(), r.message);
    EXPECT_EQ(c.flags, flags) << "a refused first year is not done";
    const std::array<float, 19> after = c.outputs();
    for (std::size_t i = 0; i < after.size(); ++i) {
      // NaN inputs compare unequal to themselves: compare bit for bit.
      EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(float)), 0) << "output " << i;
    }
  }
}

// Valid inputs beside the refusals: a little percolation, no soil CO2 where the
// strong anions carry the charge, the base-rich year with CO2, unset pK values
// without organic acids. The year is done and every output is a number.
TEST(KorvelcoreRefusals, ValidNeighboursGiveFiniteYears) {
  struct Case {
    const char* name;
    void (*set)(CoreCall&);
  } cases[] = {
      {"percolation 1 mm/yr", [](CoreCall& c) { c.percol = 0.001f; }},
      {"later year, percolation 1 mm/yr",
       [](CoreCall& c) {
         c.laterYear();
         c.percol = 0.001f;
       }},
      {"no soil CO2 with acid inputs", [](CoreCall& c) { c.prep.pCO2 = 0.0f; }},
      {"base-rich inputs with soil CO2", baseRichInputs},
      {"later year, sodium above the strong anions with soil CO2",
       [](CoreCall& c) {
         c.laterYear();
         c.net[6] = 0.5f;
       }},
      {"pK parameters NaN without organic acids",
       [](CoreCall& c) {
         c.cRCOO = 0.0f;
         c.rcooPars.fill(kNaN);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CoreCall c;
    c.previousYearSolution();
    k.set(c);
    c.run();
    EXPECT_EQ(c.msg[0], ' ') << c.message();
    EXPECT_EQ(c.flags & 1, 0);
    for (const float v : c.outputs()) EXPECT_TRUE(std::isfinite(v)) << v;
  }
}

}  // namespace

// A run's constants are checked in its first year and not again while they
// stay the same; a later year whose constant changed to an unusable value is
// refused as a first year would be, whatever the work record carries.
TEST(KorvelcoreRefusals, ALaterYearRefusesAConstantThatChanged) {
  const Refusal changed[] = {
      {"CEC negative", [](CoreCall& c) { c.cec = -1.0f; }, "xKORVELCORE: CEC must not be negative"},
      {"bulk density NaN", [](CoreCall& c) { c.bulkdens = kNaN; }, "xKORVELCORE: bulkdens is not a finite number"},
      {"KHBC infinite", [](CoreCall& c) { c.kHBc = kInf; }, "xKORVELCORE: KHBC is not a finite number"},
      {"SO4 half-saturation 0 with sorption", [](CoreCall& c) { c.so4Half = 0.0f; },
       "xKORVELCORE: SO4half must be above 0 when SO4admax is above 0"},
      {"thickness 0", [](CoreCall& c) { c.thick = 0.0f; }, "xKORVELCORE: layer thickness must be above 0"},
  };
  for (const Refusal& r : changed) {
    SCOPED_TRACE(r.name);
    CoreCall c;
    c.run();
    ASSERT_EQ(c.message(), "");
    c.laterYear();
    c.run();
    ASSERT_EQ(c.message(), "") << "the same constants in a later year";
    r.spoil(c);
    c.run();
    EXPECT_EQ(c.message(), r.message);
  }
}

// The pK parameters are only read with organic acids: unset ones pass a year
// without them, and are refused in the first later year that has organic acids.
TEST(KorvelcoreRefusals, UnsetPkParametersAreRefusedOnceOrganicAcidsAppear) {
  CoreCall c;
  c.cRCOO = 0.0f;
  c.rcooPars.fill(kNaN);
  c.run();
  ASSERT_EQ(c.message(), "");
  c.laterYear();
  c.run();
  ASSERT_EQ(c.message(), "");
  c.cRCOO = 0.08f;
  c.run();
  EXPECT_EQ(c.message(), "xKORVELCORE: RCOOpars is not a finite number");
}
