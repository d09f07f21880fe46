// Pane layout of the time-development charts and the sea-salt correction.
#include <gtest/gtest.h>

#include "birnel/panes.h"
#include "birnel/sea_salt.h"

namespace {

// Tests the pane layout and the sea-salt sulphate by calling their functions directly, without
// loading the library. The pane tests mostly check properties that must hold for any count, not
// fixed coordinates, while the sea-salt test compares a table of options and ion amounts with
// products worked out by hand.
struct Area {
  float width, height;
};

TEST(Panes, EveryCountGivesPanesInsideTheAreaWithoutOverlap) {
  const Area areas[] = {{1200, 800}, {800, 1200}, {300, 200}, {1000, 100}};
  for (const Area& a : areas) {
    for (int n = 1; n <= 16; ++n) {
      const birnel::PaneLayout p = birnel::layoutPanes(n, a.width, a.height, 0.05f, 1.618f);
      ASSERT_GE(p.columns * p.rows, n);
      EXPECT_GT(p.paneWidth, 0.0f);
      EXPECT_GT(p.paneHeight, 0.0f);
      for (int i = 0; i < n; ++i) {
        // Heights count downward, so the top edge is the lower edge minus the pane height.
        const float left = p.left[i], top = p.lower[i] - p.paneHeight;
        EXPECT_GE(left, 0.0f);
        EXPECT_GE(top, 0.0f);
        EXPECT_LE(left + p.paneWidth, a.width);
        EXPECT_LE(p.lower[i], a.height);
        for (int j = 0; j < i; ++j) {
          // Apart means that one pane ends before the other begins, across or down. Edges that
          // touch pass, because the comparisons allow equality.
          const bool apart = p.left[j] + p.paneWidth <= left || left + p.paneWidth <= p.left[j] ||
                             p.lower[j] <= top || p.lower[i] <= p.lower[j] - p.paneHeight;
          EXPECT_TRUE(apart) << "n=" << n << " panes " << j << " and " << i;
        }
      }
    }
  }
}

TEST(Panes, WideAreaPutsPanesSideBySide) {
  EXPECT_EQ(birnel::layoutPanes(2, 2000, 400, 0.05f, 1.618f).columns, 2);
  EXPECT_EQ(birnel::layoutPanes(2, 400, 1000, 0.05f, 1.618f).columns, 1);
  // A count of 0 is accepted and gives a pane width of 0.
  const birnel::PaneLayout none = birnel::layoutPanes(0, 800, 600, 0.05f, 1.618f);
  EXPECT_EQ(none.paneWidth, 0.0f);
}

struct SeaSaltCase {
  int option;
  float cl, na;
  float expected;
};

TEST(SeaSalt, SulphateFromChlorideOrSodium) {
  // Option 1 takes chloride, 0.104 * 0.10 = 0.0104, and option 2 sodium, 0.120 * 0.08 = 0.0096.
  // The other options tried give 0, as does option 1 without chloride.
  const SeaSaltCase cases[] = {
      {1, 0.10f, 0.08f, 0.104f * 0.10f},
      {2, 0.10f, 0.08f, 0.120f * 0.08f},
      {0, 0.10f, 0.08f, 0.0f},
      {3, 0.10f, 0.08f, 0.0f},
      {1, 0.0f, 0.08f, 0.0f},
  };
  for (const SeaSaltCase& c : cases) {
    kvabi::IonRecord dep{};
    dep.Cl = c.cl;
    dep.Na = c.na;
    dep.SO4 = 0.5f;
    const float ss = birnel::seaSaltSulphate(c.option, dep);
    EXPECT_FLOAT_EQ(ss, c.expected) << c.option;
    EXPECT_GE(ss, 0.0f);
  }
}

}  // namespace
