#pragma once
// Helpers on soil class codes (texture, parent material, forest type, gley
// class): weathering fractions and weathering-rate classes, the class keys of
// a keyword file, and the positive root of one charge-balance quadratic.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quirra {

// Four weathering fractions of a texture class.
std::array<float, 4> weatheringFractions(std::int32_t textureClass);

// Weathering-rate class 1..7. Throws an 'x' failure for an unknown parent
// material class, or (parent material 1..3) an unknown texture class.
std::int32_t weatheringRateClass(std::int32_t textureClass, std::int32_t parentMaterialClass);

struct SiteClasses {
  std::int32_t texture = 0, parentMaterial = 0, forestType = 0, gley = 0;
  float cnRatioOrganic = 0.0f;
  std::vector<float> treeGrowth;  // years firstYear..lastYear
};
// Reads "itex", "ipm", "iftype", "igley", "CNratOrg" and the series "treegrowth"
// of a keyword file. Throws "xNo texture", "xNo parent material",
// "xNo forest type" or "xNo gley class" for the first class key missing.
SiteClasses readSiteClasses(const std::string& keywordFile, std::int32_t firstYear, std::int32_t lastYear);

// Positive root x of the charge-balance quadratic at [H] = h for a concentration
// q; `record` holds c (19th), the number of dissociation steps (20th), K1..K3
// (21st..23rd), p0 and p1 (31st, 32nd). -999 for a number of steps other than 2 or 3.
float chargeBalanceRoot(float h, float q, const std::array<float, 32>& record);

}  // namespace quirra
