// Weathering fractions and rate classes from soil class codes, the class keys
// of a keyword file, and the charge-balance quadratic.
#include "korvelpquirra/site_classes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kvabi/message.h"

namespace quirra {
namespace {

TEST(SiteClasses, WeatheringFractionsByTexture) {
  // For texture 3 the expected values are written as sums, so the coefficients stay readable; the
  // first is 5.95 - 6.19 + 4.725 = 4.485. Textures 1 and 5 share one fixed set of fractions, which
  // add up to 1.
  struct Case {
    std::int32_t texture;
    std::array<float, 4> expected;
  } cases[] = {
      {2, {8.5f, 5.25f, 0.62f, 1.075f}},
      {3, {0.34f * 17.5f - 6.19f + 0.07f * 67.5f, 0.08f * 17.5f - 0.17f, 0.032f * 17.5f - 2.18f + 0.037f * 67.5f,
           0.036f * 67.5f - 1.55f}},
      {1, {0.3f, 0.3f, 0.2f, 0.2f}},
      {5, {0.3f, 0.3f, 0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    const auto f = weatheringFractions(c.texture);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(f[i], c.expected[i], 1e-5) << c.texture;
  }
}

TEST(SiteClasses, UnknownClassesAreMessages) {
  // Each case has one unknown code beside a known one, so the message shows which of the two was
  // refused.
  struct Case {
    std::int32_t texture, parent;
    const char* message;
  } cases[] = {{7, 1, "x Unknown texture class!"}, {0, 2, "x Unknown texture class!"},
               {1, 5, "x Unknown parent material class!"}, {2, -1, "x Unknown parent material class!"}};
  for (const Case& c : cases) {
    try {
      weatheringRateClass(c.texture, c.parent);
      // Reached only if the call returns without a failure, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.texture << " " << c.parent;
    } catch (const kvabi::Failure& f) {
      EXPECT_STREQ(f.what(), c.message);
    }
  }
  EXPECT_EQ(weatheringRateClass(9, 5), 1);  // texture 9 wins over an unknown parent material
}

TEST(SiteClasses, KeysOfAKeywordFile) {
  const SiteClasses c = readSiteClasses(KV_TEST_DATA_DIR "/classes_full.txt", 2000, 2002);
  EXPECT_EQ(c.texture, 2);
  EXPECT_EQ(c.parentMaterial, 3);
  EXPECT_EQ(c.forestType, 1);
  EXPECT_EQ(c.gley, 0);
  EXPECT_FLOAT_EQ(c.cnRatioOrganic, 28.5f);
  // Both years are included: 2000 to 2002 gives three growth values.
  ASSERT_EQ(c.treeGrowth.size(), 3u);
  try {
    readSiteClasses(KV_TEST_DATA_DIR "/classes_no_ipm.txt", 2000, 2002);
    ADD_FAILURE();
  } catch (const kvabi::Failure& f) {
    // A missing key is a failure and not a default class.
    EXPECT_STREQ(f.what(), "xNo parent material");
  }
}

TEST(SiteClasses, ChargeBalanceRoot) {
  std::array<float, 32> r{};
  r[18] = 0.1f;  // c
  r[20] = 1e-1f;
  r[21] = 1e-2f;
  r[22] = 1e-3f;
  r[30] = 0.5f;
  r[31] = 2.0f;
  const float h = 0.05f, q = 0.3f;
  // r[19] selects the number of steps and with it the formulas for g and s. With h = 0.05, two
  // steps give s = 1 + 2 + 0.4 = 3.4 and g = 4040 x 2 = 8080; three steps add 0.008 to s and give
  // g = 0.0048.
  for (int steps : {2, 3}) {
    r[19] = static_cast<float>(steps);
    const float g = steps == 2 ? (0.5f / (h * h * h) + 2.0f / h) * 0.1f / h
                               : 0.1f * 0.01f * 0.001f * (2.0f * h + 0.5f) / (h * h * h);
    // The numerators are running products of r[20], r[21] and r[22]: 0.1, then 0.1 x 0.01 = 0.001,
    // then 1e-6 for the third step.
    float s = 1.0f + 0.1f / h + 0.001f / (h * h);
    if (steps == 3) s += 1e-6f / (h * h * h);
    const float l = s / g;
    const float x = chargeBalanceRoot(h, q, r);
    // x is the positive root of x^2 - (q - c - L) x - L q = 0.
    EXPECT_NEAR(x * x - (q - 0.1f - l) * x - l * q, 0.0f, 1e-4f * std::max(1.0f, l * q)) << steps;
    // The product of the roots is -l q, which is negative, so exactly one root is positive and the
    // sign settles which one was returned.
    EXPECT_GT(x, 0.0f);
  }
  // A number of steps other than 2 or 3 is answered with the value -999 and not with a failure, so
  // a caller has to compare for it.
  r[19] = 4.0f;
  EXPECT_EQ(chargeBalanceRoot(h, q, r), -999.0f);
}

}  // namespace
}  // namespace quirra
