// Searches, bisection, nearest element, drops, index/subscript conversion,
// shuffles and colour codes, through the library edge (1-based positions).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

#include "flib/random.h"
#include "flib/vecsearch_abi.h"

namespace {

TEST(Find, IntegerSearchesInARange) {
  const std::vector<std::int32_t> vec = {7, 8, 9, 7, 9, 7};
  struct Case {
    // The bounds are inclusive and count from 1. The position found counts from the start of the
    // vector, not of the range: searching 4 to 6 for 7 gives 4, not 1.
    std::int32_t first, last, value;
    bool found;
    std::int32_t pos;
  };
  const Case cases[] = {
      {3, 5, 9, true, 3},
      {3, 5, 8, false, 0},   // 8 stands before the range
      {1, 6, 7, true, 1},
      {4, 6, 7, true, 4},
      {5, 4, 9, false, 0},   // empty range
  };
  for (const Case& c : cases) {
    // Starting from -1 shows that a failed search really writes 0.
    std::int32_t pos = -1;
    EXPECT_EQ(FINDINT(&c.first, &c.last, vec.data(), &c.value, &pos), c.found);
    EXPECT_EQ(pos, c.pos);
  }
}

TEST(Find, PairsAndAllMatches) {
  const std::vector<std::int32_t> a = {1, 2, 1, 2};
  const std::vector<std::int32_t> b = {5, 5, 6, 6};
  const std::int32_t n = 4;
  std::int32_t pos = -1;
  const std::int32_t one = 1, two = 2, five = 5, six = 6, nine = 9;
  // Both values must match at the same position: the pairs are (1,5), (2,5), (1,6), (2,6), so
  // (1,6) is found at 3 although 1 alone occurs at 1.
  EXPECT_TRUE(FINDINT2(&n, a.data(), b.data(), &one, &six, &pos));
  EXPECT_EQ(pos, 3);
  EXPECT_FALSE(FINDINT2(&n, a.data(), b.data(), &nine, &six, &pos));
  // The 3 left by the search before must be replaced by 0 when nothing matches.
  EXPECT_EQ(pos, 0);

  const std::vector<float> ra = {1, 2, 1, 2};
  const std::vector<float> rb = {5, 5, 6, 6};
  const float r2 = 2, r5 = 5, r7 = 7;
  EXPECT_TRUE(FINDREA2(&n, ra.data(), rb.data(), &r2, &r5, &pos));
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(FINDREAL(&n, ra.data(), &r2, &pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(FINDREAL(&n, ra.data(), &r7, &pos));
  EXPECT_EQ(pos, 0);

  const std::vector<std::int32_t> v = {2, 1, 2, 2};
  std::int32_t count = -1;
  // Room for n positions, since every element may match. Only the first `count` entries are
  // compared.
  std::vector<std::int32_t> positions(4, 0);
  EXPECT_TRUE(FINDINTS(&n, v.data(), &two, &count, positions.data()));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::vector<std::int32_t>(positions.begin(), positions.begin() + 3), (std::vector<std::int32_t>{1, 3, 4}));
  EXPECT_FALSE(FINDINTS(&n, v.data(), &five, &count, positions.data()));
  EXPECT_EQ(count, 0);

  const std::vector<float> rv = {2, 1, 2, 2};
  EXPECT_TRUE(FINDREAS(&n, rv.data(), &r2, &count, positions.data()));
  EXPECT_EQ(count, 3);
  (void)one;
}

TEST(Locate, AscendingAndDescending) {
  const std::vector<float> up = {1, 2, 3, 4};
  const std::vector<float> down = {4, 3, 2, 1};
  const std::vector<float> flat = {2, 2, 2};
  struct Case {
    const std::vector<float>* vec;
    float value;
    std::int32_t expected;
  };
  // In an ascending vector the result is the number of elements not above the value: 2.5 and 2.0
  // both give 2. In a descending one it is the number of elements greater than the value, so 3.5
  // gives 1 but 4.0, equal to the first element, gives 0.
  const Case cases[] = {
      {&up, 0.5f, 0}, {&up, 2.0f, 2}, {&up, 2.5f, 2}, {&up, 4.0f, 4}, {&up, 9.0f, 4},
      {&down, 9.0f, 0}, {&down, 3.5f, 1}, {&down, 0.0f, 4}, {&down, 4.0f, 0},
      {&flat, 2.0f, 0}, {&flat, 1.0f, 3},  // a constant vector counts as descending
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int32_t>(c.vec->size());
    EXPECT_EQ(VLOCATE(&c.value, &n, c.vec->data()), c.expected) << c.value;
  }
  const std::int32_t zero = 0;
  const float v = 1.0f;
  EXPECT_EQ(VLOCATE(&v, &zero, nullptr), 0);  // an empty vector is not read
}

TEST(Nearest, HalfwayGoesUp) {
  const std::vector<float> vec = {0, 10, 20, 30};
  struct Case {
    // firstIndex is the number given to the first element, and start, end and the result all use
    // that numbering. So 14 is nearest to 10, which is 2 when counting from 1 and 1 when counting
    // from 0.
    std::int32_t firstIndex, start, end;
    float value;
    std::int32_t expected;
  };
  // 15 lies halfway between 10 and 20 and goes to the 20 at 3. Values outside the vector give its
  // nearest end. With section 2 to 3, 29 gives 3 although the 30 at 4 is closer.
  const Case cases[] = {
      {1, 1, 4, 14.0f, 2}, {1, 1, 4, 15.0f, 3}, {1, 1, 4, 35.0f, 4}, {1, 1, 4, -5.0f, 1},
      {0, 0, 3, 14.0f, 1},   // the same vector numbered from 0
      {1, 2, 3, 29.0f, 3},   // only the section start..end counts
      {1, 3, 3, 0.0f, 3},    // start >= end gives end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NEARIDX(&c.firstIndex, &c.start, &c.end, vec.data(), &c.value), c.expected) << c.value;
  }
}

TEST(Drop, RemovesAboveLimitKeepingOrder) {
  std::vector<std::int32_t> vec = {1, 7, 3, 9};
  std::int32_t n = 4;
  const std::int32_t limit = 5;
  // 7 and 9 exceed the limit of 5. The 1 and 3 move to the front in their order, n shrinks to 2,
  // and the freed places are set to 0.
  EXPECT_EQ(IVECDROP(&limit, &n, vec.data()), 2);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(vec, (std::vector<std::int32_t>{1, 3, 0, 0}));
}

TEST(Subscripts, ExamplesAndRoundTrip) {
  struct Case {
    // The first subscript runs fastest. For extents 3, 4, 5 the index is 1 + (s1-1) + 3*(s2-1) +
    // 12*(s3-1), so 3, 4, 5 gives 1 + 2 + 9 + 48 = 60.
    std::vector<std::int32_t> extents;
    std::int32_t linear;
    std::vector<std::int32_t> subscripts;
  };
  const Case cases[] = {
      {{3, 4, 5}, 1, {1, 1, 1}},
      {{3, 4, 5}, 4, {1, 2, 1}},
      {{3, 4, 5}, 60, {3, 4, 5}},
      {{3, 4}, 7, {1, 3}},
      {{6}, 5, {5}},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int32_t>(c.extents.size());
    std::vector<std::int32_t> sub(c.extents.size(), -1);
    IND2SUB(&c.linear, &n, c.extents.data(), sub.data());
    EXPECT_EQ(sub, c.subscripts);
    EXPECT_EQ(SUB2IND(&n, c.subscripts.data(), c.extents.data()), c.linear);
  }
  // Every index of a 4-dimensional array round-trips.
  const std::vector<std::int32_t> extents = {2, 3, 4, 5};
  const std::int32_t n = 4;
  // 120 is 2 * 3 * 4 * 5, the last valid index.
  for (std::int32_t k = 1; k <= 120; ++k) {
    std::vector<std::int32_t> sub(4);
    IND2SUB(&k, &n, extents.data(), sub.data());
    for (std::size_t d = 0; d < 4; ++d) {
      // Together with the round trip, the bounds rule out subscripts that lie outside their extent
      // yet still add up to the right index.
      ASSERT_GE(sub[d], 1);
      ASSERT_LE(sub[d], extents[d]);
    }
    ASSERT_EQ(SUB2IND(&n, sub.data(), extents.data()), k);
  }
  // A zero extent cannot divide: subscripts come back 0 instead of a crash.
  const std::vector<std::int32_t> bad = {0, 4};
  const std::int32_t two = 2, seven = 7;
  std::vector<std::int32_t> sub(2, -1);
  IND2SUB(&seven, &two, bad.data(), sub.data());
  EXPECT_EQ(sub, (std::vector<std::int32_t>{0, 0}));
}

TEST(Shuffle, GivesAPermutation) {
  // Puts the generator back to its reset state, so the shuffles do not depend on numbers drawn by
  // tests that ran earlier.
  flib::resetUniformGeneratorForTesting();
  for (std::int32_t n : {0, 1, 2, 10, 257}) {
    std::vector<std::int32_t> vec(static_cast<std::size_t>(n));
    std::iota(vec.begin(), vec.end(), 1);
    SHUFFLI(&n, vec.data());
    // Sorting a copy keeps the shuffled order for the check that it changed. If the sorted values
    // equal 1..n, none was lost or repeated.
    std::vector<std::int32_t> sorted = vec;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::int32_t> identity(static_cast<std::size_t>(n));
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(sorted, identity);
    // Short vectors may rightly come back unchanged: with 0 or 1 elements there is only one order,
    // and with 2 only two.
    if (n >= 10) {
      EXPECT_NE(vec, identity);
    }

    // Whole numbers up to 257 are exact in a float, so the sorted values can be compared for
    // equality.
    std::vector<float> rv(identity.begin(), identity.end());
    SHUFFLR(&n, rv.data());
    std::sort(rv.begin(), rv.end());
    EXPECT_EQ(rv, std::vector<float>(identity.begin(), identity.end()));
  }
}

TEST(Colour, CodesToLevels) {
  struct Case {
    std::int32_t code;
    std::array<std::int32_t, 3> rgb;
  };
  // Each of the three decimal digits times 51 gives a level: 123 becomes 51, 102, 153. The code
  // 1000 is a case of its own and gives 255 three times. Digits above 5 are not capped, so 99,
  // read as 0, 9, 9, gives 0, 459, 459.
  const Case cases[] = {
      {505, {255, 0, 255}}, {1000, {255, 255, 255}}, {0, {0, 0, 0}}, {123, {51, 102, 153}}, {99, {0, 459, 459}},
  };
  for (const Case& c : cases) {
    std::array<std::int32_t, 3> rgb{};
    CODE2RGB(&c.code, rgb.data());
    EXPECT_EQ(rgb, c.rgb) << c.code;
  }
}

}  // namespace
