// Decimal exponents, nice axis ranges and the logical-to-integer routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "flib/nicerange_abi.h"

namespace {

TEST(DecimalExponent, Examples) {
  struct Case {
    float x;
    std::int32_t expected;
  };
  const Case cases[] = {
      {0.001f, -3}, {1.0f, 0}, {9.99f, 0}, {10.0f, 1}, {1000.0f, 3}, {-250.0f, 2}, {0.0f, -999},
      {0.00999999f, -2},  // a little below a power of ten counts as that power
      {0.5f, -1}, {-0.05f, -2}, {1e30f, 30},
      // Non-finite values have no exponent to count; an infinite one must not scale for ever.
      {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DECEXP(&c.x), c.expected) << c.x;
}

TEST(NiceRange, Examples) {
  struct Case {
    float xmin, xmax, lo, hi;
  };
  const Case cases[] = {
      {0.3f, 7.2f, 0.0f, 8.0f},
      {-2.5f, 13.0f, -3.0f, 20.0f},
      {-1.0f, 50.0f, -5.0f, 50.0f},
      {5.0f, 5.0f, 5.0f, 5.0f},   // empty range unchanged
      {7.0f, 2.0f, 7.0f, 2.0f},   // reversed range unchanged
      {0.0f, 0.37f, 0.0f, 0.4f},
      {-70.0f, -3.0f, -70.0f, -3.0f},  // both negative: each bound rounded on its own scale
      {-0.33f, -0.031f, -0.4f, -0.03f},
      // A subnormal bound still has a power of ten to round on (not 0, which made it NaN).
      {std::numeric_limits<float>::denorm_min(), 1.0f, 0.0f, 1.0f},
  };
  for (const Case& c : cases) {
    float lo = -1.0f;
    float hi = -1.0f;
    NICERANGE(&c.xmin, &c.xmax, &lo, &hi);
    EXPECT_FLOAT_EQ(lo, c.lo) << c.xmin << " " << c.xmax;
    EXPECT_FLOAT_EQ(hi, c.hi) << c.xmin << " " << c.xmax;
  }
}

TEST(LogicalToInteger, TrueIsOne) {
  for (std::int32_t flag : {1, -1, 7}) EXPECT_EQ(L2I(&flag), 1);
  const std::int32_t no = 0;
  EXPECT_EQ(L2I(&no), 0);
}

}  // namespace
