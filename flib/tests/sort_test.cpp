// Index sorts, heapsorts, rank tables and the smallest repeated value, through
// the library edge (1-based tables) where the permutation is the point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "flib/random.h"
#include "flib/sort.h"
#include "flib/sort_abi.h"

namespace {

// Calls the library's C-style sort entry points, which take their counts by pointer and work with
// 1-based tables, and checks what they leave in the arrays. The three index helpers turn a vector
// into its index table, so that tests can compare whole permutations. Small fixed cases pin exact
// results, ties included, while propertyInputs supplies larger shapes for which order, permutation
// and companions are checked as properties. Index tables start at -1, which is no 1-based
// position, so an entry left unwritten shows in the comparison.
std::vector<std::int32_t> indexI(const std::vector<std::int32_t>& data) {
  std::vector<std::int32_t> index(data.size(), -1);
  const auto n = static_cast<std::int32_t>(data.size());
  INDEXI(&n, data.data(), index.data());
  return index;
}

std::vector<std::int32_t> indexR(const std::vector<float>& data) {
  std::vector<std::int32_t> index(data.size(), -1);
  const auto n = static_cast<std::int32_t>(data.size());
  INDEXR(&n, data.data(), index.data());
  return index;
}

std::vector<std::int32_t> indexD(const std::vector<double>& data) {
  std::vector<std::int32_t> index(data.size(), -1);
  const auto n = static_cast<std::int32_t>(data.size());
  INDEXD(&n, data.data(), index.data());
  return index;
}

TEST(IndexSort, KnownPermutations) {
  struct Case {
    std::vector<std::int32_t> data;
    // Entry k names the 1-based position of the k-th smallest value: {3, 1, 2} gives {2, 3, 1},
    // because 1 stands second, 2 third and 3 first.
    std::vector<std::int32_t> index;
  };
  const Case cases[] = {
      {{}, {}},
      {{42}, {1}},
      {{3, 1, 2}, {2, 3, 1}},
      {{5, 5, 5}, {1, 2, 3}},  // insertion sort keeps equal values in order
      // one partition, then insertion sorts
      {{5, 3, 5, 1, 5, 3, 2, 5, 4, 1}, {10, 4, 7, 2, 6, 9, 1, 8, 3, 5}},
      // the partition does not keep equal values in order
      {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7}, {7, 5, 9, 8, 1, 6, 2, 4, 3, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(indexI(c.data), c.index);
    // The real and double sorts follow the same algorithm.
    std::vector<float> r(c.data.begin(), c.data.end());
    // These small integers convert to float and double exactly, so ties stay ties and one expected
    // table serves all three sorts.
    std::vector<double> d(c.data.begin(), c.data.end());
    EXPECT_EQ(indexR(r), c.index);
    EXPECT_EQ(indexD(d), c.index);
  }
}

TEST(IndexSort, SuccessBlanksTheMessage) {
  const std::vector<float> data = {2, 1};
  std::vector<std::int32_t> index(2);
  const std::int32_t n = 2;
  // The buffer starts with an old text, so a call that left it alone would fail the check below.
  char errmsg[128] = "xold failure";
  INDEXR(&n, data.data(), index.data(), errmsg);
  // The string ends at the first NUL, so an empty message and one filled with blanks both pass.
  EXPECT_EQ(std::string(errmsg).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(index, (std::vector<std::int32_t>{2, 1}));
}

TEST(IndexSort, TextsByLeadingCharacters) {
  struct Case {
    // How many leading characters are compared. With 1, "bzaybx" has the keys b, a, b and gives
    // {2, 1, 3}; comparing both characters would put bx before bz and give {2, 3, 1}.
    std::int32_t keyChars;
    std::string texts;  // elements of 2 characters
    std::vector<std::int32_t> index;
  };
  const Case cases[] = {
      {2, "baabaa", {3, 2, 1}},
      {1, "bzaybx", {2, 1, 3}},        // only the first character decides; ties stay in order
      {2, "b\x80" "a\x01", {2, 1}},   // byte codes, not signed chars
  };
  for (const Case& c : cases) {
    // The elements lie end to end without separators: 6 characters at width 2 are 3 elements.
    const std::int32_t n = static_cast<std::int32_t>(c.texts.size() / 2);
    const std::int32_t len = 2;
    std::vector<std::int32_t> index(static_cast<std::size_t>(n));
    INDEXC(&c.keyChars, &n, c.texts.data(), &len, index.data());
    EXPECT_EQ(index, c.index) << c.texts;
  }
}

// Inputs on which quicksorts and heapsorts go wrong.
std::vector<std::vector<float>> propertyInputs() {
  std::vector<std::vector<float>> inputs;
  // Two tests build these inputs; restarting the generator keeps their random values independent
  // of what was drawn before.
  flib::resetUniformGeneratorForTesting();
  for (std::size_t n : {2u, 7u, 8u, 9u, 100u, 1001u}) {
    std::vector<float> random(n), sorted(n), reversed(n), equal(n, 3.0f), organ(n), fewValues(n);
    for (std::size_t i = 0; i < n; ++i) {
      random[i] = flib::uniformDeviateFloat();
      sorted[i] = static_cast<float>(i);
      reversed[i] = static_cast<float>(n - i);
      // Rises to the middle and falls again: for n = 7 the values are 0, 1, 2, 3, 2, 1, 0.
      organ[i] = static_cast<float>(std::min(i, n - 1 - i));
      fewValues[i] = static_cast<float>(i % 3);
    }
    for (auto* v : {&random, &sorted, &reversed, &equal, &organ, &fewValues}) inputs.push_back(*v);
  }
  return inputs;
}

TEST(IndexSort, OrdersAndPermutesEveryShapeOfInput) {
  for (const auto& data : propertyInputs()) {
    const auto index = indexR(data);
    std::vector<std::int32_t> seen(index);
    std::sort(seen.begin(), seen.end());
    std::vector<std::int32_t> identity(data.size());
    std::iota(identity.begin(), identity.end(), 1);
    // This has to come before the order check and end the test on failure, since the entries are
    // used as subscripts from here on.
    ASSERT_EQ(seen, identity) << "not a permutation, n=" << data.size();
    for (std::size_t i = 1; i < index.size(); ++i) {
      // Equal neighbours are allowed and their positions are not compared, because the order of
      // ties is not part of this property.
      ASSERT_LE(data[static_cast<std::size_t>(index[i - 1] - 1)], data[static_cast<std::size_t>(index[i] - 1)]);
    }
    // The rank table inverts the index table.
    std::vector<std::int32_t> rank(data.size(), 0);
    const auto n = static_cast<std::int32_t>(data.size());
    RANKTAB(&n, index.data(), rank.data());
    for (std::size_t i = 0; i < index.size(); ++i) {
      // If place i + 1 of the index names position p, then position p has rank i + 1.
      ASSERT_EQ(rank[static_cast<std::size_t>(index[i] - 1)], static_cast<std::int32_t>(i + 1));
    }
  }
}

TEST(HeapSort, SortsAndCarriesCompanions) {
  for (const auto& data : propertyInputs()) {
    std::vector<float> a = data;
    std::vector<float> b(a.size());
    std::vector<float> c(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      b[i] = static_cast<float>(i);         // original position
      // Tied to the first companion by a fixed factor, so the two can be compared directly even
      // where the sorted values are equal. Whole numbers up to 2000 are exact in a float.
      c[i] = 2.0f * static_cast<float>(i);
    }
    const auto n = static_cast<std::int32_t>(a.size());
    SORT3R(&n, a.data(), b.data(), c.data());
    ASSERT_TRUE(std::is_sorted(a.begin(), a.end()));
    std::vector<float> positions = b;
    std::sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(positions[i], static_cast<float>(i)) << "companion is not a permutation";
      // The companion says where the value came from, so looking it up in the untouched input must
      // give the value now at place i.
      ASSERT_EQ(a[i], data[static_cast<std::size_t>(b[i])]) << "companion moved apart from the data";
      ASSERT_EQ(c[i], 2.0f * b[i]);
    }
  }
}

TEST(HeapSort, ExampleAndAbsentCompanions) {
  std::vector<float> a = {3, 1, 2};
  std::vector<float> b = {30, 10, 20};
  const std::int32_t n = 3;
  SORT3R(&n, a.data(), b.data());
  EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(b, (std::vector<float>{10, 20, 30}));

  // The values come from positions 2, 3 and 1, so the companion {7, 8, 9} must end as {8, 9, 7}.
  std::vector<std::int32_t> ai = {3, 1, 2};
  std::vector<std::int32_t> ci = {7, 8, 9};
  SORT3I(&n, ai.data(), nullptr, ci.data());  // the second companion without the first
  EXPECT_EQ(ai, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(ci, (std::vector<std::int32_t>{8, 9, 7}));

  std::vector<double> ad = {2.5, -1.0};
  const std::int32_t two = 2;
  SORT3D(&two, ad.data());
  EXPECT_EQ(ad, (std::vector<double>{-1.0, 2.5}));

  // One element leaves nothing to exchange; the value must survive the call.
  std::vector<float> one = {5.0f};
  const std::int32_t single = 1;
  SORT3R(&single, one.data());
  EXPECT_EQ(one[0], 5.0f);
}

TEST(Rank, InvertsIndexExample) {
  const std::vector<std::int32_t> index = {2, 3, 1};
  std::vector<std::int32_t> rank(3, 0);
  const std::int32_t n = 3;
  RANKTAB(&n, index.data(), rank.data());
  // Position 2 comes first in the index, position 3 second and position 1 third, so ranks 1, 2, 3
  // go to positions 2, 3, 1.
  EXPECT_EQ(rank, (std::vector<std::int32_t>{3, 1, 2}));

  // A table that is no permutation: positions it does not name keep their value,
  // and numbers outside 1..n are never used as places to write.
  const std::vector<std::int32_t> broken = {2, 9, 0};
  // With -1 as the start value, untouched places stay visible: the entry 2 writes rank 1 to
  // position 2, while 9 and 0 write nothing.
  std::vector<std::int32_t> partial(3, -1);
  RANKTAB(&n, broken.data(), partial.data());
  EXPECT_EQ(partial, (std::vector<std::int32_t>{-1, 1, -1}));
}

TEST(SmallestRepeated, Cases) {
  struct Case {
    std::vector<std::int32_t> values;
    // Returned when no value occurs twice, the empty list included. In the last case it is 0,
    // which also occurs once in the data, yet the repeated -3 must win.
    std::int32_t dflt;
    std::int32_t expected;
  };
  const Case cases[] = {
      {{4, 2, 4, 2}, -1, 2},
      {{1, 2, 3}, -1, -1},
      {{}, 7, 7},
      {{9, -3, 9, -3, 0}, 0, -3},
  };
  for (const Case& c : cases) {
    const auto n = static_cast<std::int32_t>(c.values.size());
    // Among several repeated values the smallest counts, not the first met: {4, 2, 4, 2} gives 2.
    EXPECT_EQ(IVECDUP(&n, c.values.data(), &c.dflt), c.expected);
  }
}

}  // namespace
