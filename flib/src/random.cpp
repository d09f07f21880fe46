#include "flib/random.h"

#include <cmath>

namespace flib {
namespace {

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;
constexpr std::int32_t kDefaultSeed1 = 1234567890;
constexpr std::int32_t kDefaultSeed2 = 123456789;

struct CombinedGenerator {
  std::int32_t s1 = kDefaultSeed1;
  std::int32_t s2 = kDefaultSeed2;

  // One step of both components (Schrage's method keeps the products in 32 bits);
  // the combination lies in 1 .. kModulus1 - 1.
  std::int32_t next() {
    std::int32_t k = s1 / 53668;
    s1 = 40014 * (s1 - k * 53668) - k * 12211;
    if (s1 < 0) s1 += kModulus1;
    k = s2 / 52774;
    s2 = 40692 * (s2 - k * 52774) - k * 3791;
    if (s2 < 0) s2 += kModulus2;
    std::int32_t z = s1 - s2;
    if (z < 1) z += kModulus1 - 1;
    return z;
  }
};

CombinedGenerator& generator() {
  static CombinedGenerator state;
  return state;
}

}  // namespace

double uniformDeviate() {
  // z - 1 lies in 0 .. kModulus1 - 2, so the quotient is in [0, 1).
  return static_cast<double>(generator().next() - 1) / static_cast<double>(kModulus1 - 1);
}

float uniformDeviateFloat() {
  const float u = static_cast<float>(uniformDeviate());
  // Rounding to single precision may reach 1; stay below it.
  return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

void resetUniformGeneratorForTesting() { generator() = CombinedGenerator{}; }

}  // namespace flib
