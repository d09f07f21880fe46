/*
 * Checks that the concentration LangmuirSorption finds for a given total closes the balance of
 * dissolved, leached and sorbed amounts, from zero capacity to a nearly full sorbent, and pins the
 * values at half saturation and for zero or negative totals.
 */
#include "korvelcore/sorption.h"

#include <gtest/gtest.h>

namespace korvelcore {
namespace {

struct Case {
  double capacity, half, total, water, leach;
};

TEST(LangmuirSorption, ConcentrationClosesTheBalance) {
  const Case cases[] = {
      {3.0, 0.05, 0.5, 0.125, 0.3},  {3.0, 0.05, 5.0, 0.125, 0.3}, {3.0, 5.0, 1e-6, 0.1, 0.3},
      {0.0, 0.05, 0.2, 0.125, 0.3},  {30.0, 1e-3, 29.0, 0.1, 0.1}, {1e-3, 1e3, 2.0, 0.2, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " " << c.half << " " << c.total);
    const LangmuirSorption s{c.capacity, c.half};
    const double conc = s.concentrationFor(c.total, c.water, c.leach);
    EXPECT_GE(conc, 0.0);
    // With zero capacity the answer is plain: 0.2 / (0.125 + 0.3) = 0.47.
    EXPECT_NEAR((c.water + c.leach) * conc + s.sorbed(conc), c.total, 1e-12 * c.total);
  }
}

TEST(LangmuirSorption, HalfTheCapacityAtTheHalfSaturation) {
  const LangmuirSorption s{3.0, 0.05};
  EXPECT_DOUBLE_EQ(s.sorbed(0.05), 1.5);
  EXPECT_EQ(s.sorbed(0.0), 0.0);
  EXPECT_EQ(s.concentrationFor(0.0, 0.1, 0.3), 0.0);
  EXPECT_EQ(s.concentrationFor(-1.0, 0.1, 0.3), 0.0);
}

}  // namespace
}  // namespace korvelcore
