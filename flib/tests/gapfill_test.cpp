// Gap filling and smoothing of grids with missing cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "flib/gapfill_abi.h"

namespace {

constexpr float kMissing = -99.0f;

// A 3 x 3 grid numbered i 1..3, j 1..3, first index fastest.
struct Grid3 {
  std::vector<float> cells;
  void fill() {
    const std::int32_t i1 = 1, i2 = 3, j1 = 1, j2 = 3;
    FILLGAPR(&i1, &i2, &j1, &j2, cells.data(), &kMissing);
  }
  float at(int i, int j) const { return cells[static_cast<std::size_t>((i - 1) + 3 * (j - 1))]; }
};

TEST(FillGaps, SingleHoles) {
  Grid3 flat{{2, 2, 2, 2, kMissing, 2, 2, 2, 2}};
  flat.fill();
  EXPECT_FLOAT_EQ(flat.at(2, 2), 2.0f);

  Grid3 weighted{{3, 1, 3, 1, kMissing, 1, 3, 1, 3}};  // edges 1, diagonals 3
  weighted.fill();
  const float w = 0.7071068f;
  EXPECT_FLOAT_EQ(weighted.at(2, 2), (4 * 1 + 4 * w * 3) / (4 + 4 * w));

  Grid3 corner{{kMissing, 5, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing, kMissing}};
  corner.fill();
  EXPECT_FLOAT_EQ(corner.at(1, 1), 5.0f);   // one present edge neighbour
  EXPECT_FLOAT_EQ(corner.at(3, 1), 5.0f);
  EXPECT_FLOAT_EQ(corner.at(1, 3), kMissing);  // no present neighbour: stays missing

  Grid3 atBound{{kMissing, 4, 4, 4, 4, 4, 4, 4, 4}};
  atBound.cells[4] = kMissing;  // a value equal to the bound counts as missing
  atBound.fill();
  EXPECT_FLOAT_EQ(atBound.at(1, 1), 4.0f);
}

TEST(FillGaps, WideHoleClosesFromItsRim) {
  // 5 x 5 grid with a 3 x 3 hole in the middle.
  const std::int32_t i1 = 0, i2 = 4, j1 = 10, j2 = 14;
  std::vector<double> grid(25, 1.0);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) grid[static_cast<std::size_t>(i + 5 * j)] = -99.0;
  const double bound = -99.0;
  FILLGAPD(&i1, &i2, &j1, &j2, grid.data(), &bound);
  EXPECT_EQ(grid[12], -99.0);  // the centre has no originally present neighbour
  EXPECT_DOUBLE_EQ(grid[6], 1.0);
  FILLGAPD(&i1, &i2, &j1, &j2, grid.data(), &bound);
  EXPECT_DOUBLE_EQ(grid[12], 1.0);
}

TEST(FillGaps, LinearFieldFilledExactly) {
  // f = 2i + 3j is reproduced exactly by the symmetric weights around an inner hole.
  const std::int32_t i1 = 1, i2 = 6, j1 = 1, j2 = 5;
  std::vector<double> grid;
  for (int j = 1; j <= 5; ++j)
    for (int i = 1; i <= 6; ++i) grid.push_back(2.0 * i + 3.0 * j);
  const std::vector<double> truth = grid;
  for (std::size_t hole : {7u, 16u, 20u}) grid[hole] = -1e9;  // inner cells, none next to another
  const double bound = -1e8;
  FILLGAPD(&i1, &i2, &j1, &j2, grid.data(), &bound);
  for (std::size_t c = 0; c < grid.size(); ++c) EXPECT_NEAR(grid[c], truth[c], 1e-12) << c;

  std::vector<float> single(truth.begin(), truth.end());
  single[14] = -1e9f;
  const float boundF = -1e8f;
  FILLGAPR(&i1, &i2, &j1, &j2, single.data(), &boundF);
  EXPECT_NEAR(single[14], static_cast<float>(truth[14]), 1e-5f);
}

TEST(Smooth, OwnWeight) {
  const std::int32_t i1 = 1, i2 = 3, j1 = 1, j2 = 3;
  const double bound = -99.0;
  auto grid = [] { return std::vector<double>{2, 2, 2, 2, 4, 2, 2, 2, -99}; };
  struct Case {
    double w;
    double centre;
  };
  for (const Case& c : {Case{1.0, 4.0}, Case{2.0, 4.0}, Case{0.5, 3.0}, Case{0.0, 2.0}}) {
    auto g = grid();
    SMOOTHD(&i1, &i2, &j1, &j2, g.data(), &c.w, &bound);
    EXPECT_DOUBLE_EQ(g[4], c.centre) << c.w;
    EXPECT_EQ(g[8], -99.0);  // missing cells never change
  }
  // With w = 0 a corner takes the weighted mean of its present neighbours.
  auto g = grid();
  const double w0 = 0.0;
  SMOOTHD(&i1, &i2, &j1, &j2, g.data(), &w0, &bound);
  const double d = 0.7071068;
  EXPECT_DOUBLE_EQ(g[0], (2 + 2 + d * 4) / (2 + d));
}

}  // namespace
