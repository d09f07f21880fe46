/*
 * Does field-by-field arithmetic on a record of nine ion amounts, flattens it to arrays, and
 * converts exchange constants. The operators and ionAbs pass a small function to one template,
 * which keeps the field order in a single place. The two exchange functions draw on the same
 * exponents and undo each other when given the same option, charges and n.
 */
#include "flib/ion.h"

#include <cmath>

namespace {

template <class Op>
kvabi::IonRecord componentWise(const kvabi::IonRecord& a, const kvabi::IonRecord& b, Op op) {
  // The braces fill the result by position, so this order must match the field order of IonRecord.
  return {op(a.SO4, b.SO4), op(a.NO3, b.NO3), op(a.NH4, b.NH4), op(a.Ca, b.Ca), op(a.Mg, b.Mg),
          op(a.K, b.K),     op(a.Na, b.Na),   op(a.Cl, b.Cl),   op(a.PO4, b.PO4)};
}

// Exponents of the exchange equation: Gaines-Thomas (option 1) uses the charges,
// Gapon (any other option) their reciprocals, crossed.
struct ExchangeExponents {
  float a;
  float b;
};
ExchangeExponents exponents(std::int32_t option, std::int32_t z1, std::int32_t z2) {
  if (option == 1) return {static_cast<float>(z1), static_cast<float>(z2)};
  // Both charges must be nonzero here. For z1 = 1 and z2 = 2 this gives a = 0.5 and b = 1, while
  // option 1 gives a = 1 and b = 2.
  return {1.0f / static_cast<float>(z2), 1.0f / static_cast<float>(z1)};
}

}  // namespace

namespace kvabi {
IonRecord operator+(const IonRecord& a, const IonRecord& b) { return componentWise(a, b, [](float x, float y) { return x + y; }); }
IonRecord operator-(const IonRecord& a, const IonRecord& b) { return componentWise(a, b, [](float x, float y) { return x - y; }); }
IonRecord operator*(const IonRecord& a, const IonRecord& b) { return componentWise(a, b, [](float x, float y) { return x * y; }); }
IonRecord operator/(const IonRecord& a, const IonRecord& b) { return componentWise(a, b, [](float x, float y) { return x / y; }); }
// One-operand operations pass the record twice and ignore the second value.
IonRecord operator*(float s, const IonRecord& a) { return componentWise(a, a, [s](float x, float) { return s * x; }); }
}  // namespace kvabi

namespace flib {

IonRecord ionFilled(float s) { return {s, s, s, s, s, s, s, s, s}; }

IonRecord ionAbs(const IonRecord& a) { return componentWise(a, a, [](float x, float) { return std::fabs(x); }); }

std::array<float, 9> ionToArray(const IonRecord& a) { return {a.SO4, a.NO3, a.NH4, a.Ca, a.Mg, a.K, a.Na, a.Cl, a.PO4}; }

// Ca, Mg and K share the fourth slot as a sum, and PO4 is left out.
std::array<float, 6> ionToArray6(const IonRecord& a) { return {a.SO4, a.NO3, a.NH4, a.Ca + a.Mg + a.K, a.Na, a.Cl}; }

// No charge factors are applied, so the amounts must already be in charge units.
float chargeBalance(const IonRecord& a) { return a.Ca + a.Mg + a.K + a.Na - a.Cl - a.SO4 - a.NO3 + a.NH4 - a.PO4; }

float exchangeConstant(std::int32_t option, float lgK, std::int32_t z1, std::int32_t z2, std::int32_t n) {
  const auto [a, b] = exponents(option, z1, z2);
  // With option 1, z1 = 1, z2 = 2, n = 1 and lgK = 0, this is 2 and the power of ten is 0.1,
  // giving 0.2.
  const float charges = std::pow(static_cast<float>(z2), a) / std::pow(static_cast<float>(z1), b);
  return charges * std::pow(10.0f, lgK + static_cast<float>(n) * (a - b));
}

float exchangeConstantLog(std::int32_t option, float k, std::int32_t z1, std::int32_t z2, std::int32_t n) {
  const auto [a, b] = exponents(option, z1, z2);
  // The argument of the logarithm must be positive, hence k too for positive charges.
  return std::log10(k * std::pow(static_cast<float>(z1), b) / std::pow(static_cast<float>(z2), a)) +
         static_cast<float>(n) * (b - a);
}

}  // namespace flib
