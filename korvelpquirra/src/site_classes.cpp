/*
 * Maps soil texture and parent material classes to weathering numbers, reads a site's classes from
 * a keyword file and solves a charge balance in closed form. The functions share no state and can
 * be called in any order. Unknown or absent classes are mostly refused with a message, but
 * weatheringFractions falls back to fixed values and chargeBalanceRoot returns -999 for a step
 * count it does not handle.
 */
#include "korvelpquirra/site_classes.h"

#include <cmath>
#include <memory>

#include "flib/pardict.h"
#include "kvabi/birnel.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace quirra {

std::array<float, 4> weatheringFractions(std::int32_t t) {
  if (t == 2 || t == 4) {
    const float a = t == 2 ? 17.5f : 47.5f;
    // For t == 2, a = 17.5 gives 8.5, 5.25, 0.62 and 1.075.
    return {1.6f * a - 19.5f, 0.7f * a - 7.0f, 0.06f * a - 0.43f, 0.05f * a + 0.2f};
  }
  if (t == 3) {
    const float a = 17.5f, b = 67.5f;
    return {0.34f * a - 6.19f + 0.07f * b, 0.08f * a - 0.17f, 0.032f * a - 2.18f + 0.037f * b, 0.036f * b - 1.55f};
  }
  return {0.3f, 0.3f, 0.2f, 0.2f};
}

std::int32_t weatheringRateClass(std::int32_t t, std::int32_t m) {
  // The order of the tests matters: texture 9 gives class 1 even with an unknown parent material,
  // and material 4 gives 7 whatever the texture.
  if (m == 0 || t == 9) return 1;
  if (m == 4) return 7;
  if (m < 1 || m > 4) kvabi::fail(" Unknown parent material class!");
  static constexpr std::int32_t kTable[3][3] = {{1, 3, 6}, {2, 4, 6}, {2, 5, 6}};
  int column = -1;
  if (t == 1) column = 0;
  else if (t == 2 || t == 3) column = 1;
  else if (t == 4 || t == 5) column = 2;
  if (column < 0) kvabi::fail(" Unknown texture class!");
  // m is 1 to 3 by now. Texture 3 on material 2 reads row 1, column 1, which is 4.
  return kTable[m - 1][column];
}

SiteClasses readSiteClasses(const std::string& keywordFile, std::int32_t firstYear, std::int32_t lastYear) {
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  std::memset(dict.get(), ' ', sizeof *dict);
  // The blank fill suits the text fields but leaves nonzero bytes in the numeric ones, so the
  // count and the flags must be zeroed before FIL2LIST.
  dict->NPAR = 0;
  std::fill(std::begin(dict->GOT), std::end(dict->GOT), 0);
  std::fill(std::begin(dict->DEF), std::end(dict->DEF), 0);
  kvabi::toFixed(dict->MODEL, sizeof dict->MODEL, "Korvel");
  kvabi::toFixed(dict->FILES, sizeof dict->FILES, keywordFile);
  FIL2LIST(dict.get());
  flib::ParDict d(*dict);
  SiteClasses c;
  d.getInt("itex", c.texture);
  d.getInt("ipm", c.parentMaterial);
  d.getInt("iftype", c.forestType);
  d.getInt("igley", c.gley);
  d.getReal("CNratOrg", c.cnRatioOrganic);
  // 2000 to 2010 gives 11 values, 0 until read. A reversed range leaves the series empty.
  if (lastYear >= firstYear) {
    c.treeGrowth.assign(static_cast<std::size_t>(lastYear - firstYear + 1), 0.0f);
    d.getSeries("treegrowth", flib::SeriesSpan{firstYear, firstYear, lastYear, 1}, c.treeGrowth);
  }
  // The four classes are required; the C/N ratio and the tree growth may be absent.
  if (!d.got("itex")) kvabi::fail("No texture");
  if (!d.got("ipm")) kvabi::fail("No parent material");
  if (!d.got("iftype")) kvabi::fail("No forest type");
  if (!d.got("igley")) kvabi::fail("No gley class");
  return c;
}

float chargeBalanceRoot(float h, float q, const std::array<float, 32>& r) {
  const float c = r[18];
  // The count is stored as a float, so it is rounded, not cut: 2.9999 still means 3.
  const long steps = std::lround(r[19]);
  const float k1 = r[20], k2 = r[21], k3 = r[22], p0 = r[30], p1 = r[31];
  float g = 0.0f;
  if (steps == 2)
    g = (p0 / (h * h * h) + p1 / h) * k1 / h;
  else if (steps == 3)
    g = k1 * k2 * k3 * (p1 * h + p0) / (h * h * h);
  else
    return -999.0f;
  float s = 1.0f + k1 / h + k1 * k2 / (h * h);
  if (steps == 3) s += k1 * k2 * k3 / (h * h * h);
  const float l = s / g;
  const float rr = (q - c - l) / 2.0f;
  // The larger root of x * x + (c + l - q) * x - l * q = 0, which is positive when l and q are.
  // With q = 3, c = 1 and l = 2, rr is 0 and the root is sqrt(6), about 2.45.
  return rr + std::sqrt(rr * rr + l * q);
}

}  // namespace quirra
