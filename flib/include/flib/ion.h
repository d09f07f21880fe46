#pragma once
// Component-wise arithmetic on ion records (single precision per component),
// the charge balance, and exchange constants from their base-10 logarithms
// (Gaines-Thomas or Gapon) and back.
#include <array>
#include <cstdint>

#include "kvabi/ion.h"

namespace kvabi {
// Value semantics, component by component; division has no guard.
IonRecord operator+(const IonRecord& a, const IonRecord& b);
IonRecord operator-(const IonRecord& a, const IonRecord& b);
IonRecord operator*(const IonRecord& a, const IonRecord& b);
IonRecord operator/(const IonRecord& a, const IonRecord& b);
IonRecord operator*(float s, const IonRecord& a);
}  // namespace kvabi

namespace flib {

using kvabi::IonRecord;

IonRecord ionFilled(float s);
IonRecord ionAbs(const IonRecord& a);
std::array<float, 9> ionToArray(const IonRecord& a);
// SO4, NO3, NH4, Ca + Mg + K, Na, Cl (PO4 dropped).
std::array<float, 6> ionToArray6(const IonRecord& a);
// Cations minus anions: Ca + Mg + K + Na - Cl - SO4 - NO3 + NH4 - PO4, in this order.
float chargeBalance(const IonRecord& a);

// Exchange model option 1 is Gaines-Thomas; every other value Gapon.
// Exchange constant in model units (n: base-10 exponent of the concentration
// unit conversion; the soil model passes 3).
float exchangeConstant(std::int32_t option, float lgK, std::int32_t z1, std::int32_t z2, std::int32_t n);
// Inverse of exchangeConstant.
float exchangeConstantLog(std::int32_t option, float k, std::int32_t z1, std::int32_t z2, std::int32_t n);

}  // namespace flib

extern "C" {
void IONSETSC(kvabi::IonRecord* a, const float* s);
kvabi::IonRecord IONABS(const kvabi::IonRecord* a);
kvabi::IonRecord IONSCAL(const float* s, const kvabi::IonRecord* a);
kvabi::IonRecord IONADD(const kvabi::IonRecord* a, const kvabi::IonRecord* b);
kvabi::IonRecord IONSUB(const kvabi::IonRecord* a, const kvabi::IonRecord* b);
kvabi::IonRecord IONMUL(const kvabi::IonRecord* a, const kvabi::IonRecord* b);
kvabi::IonRecord IONDIV(const kvabi::IonRecord* a, const kvabi::IonRecord* b);
kvabi::IonRecord IONCOPY(const kvabi::IonRecord* a);
void IONTOVEC(const kvabi::IonRecord* a, float* vec9);
void IONTOVEC6(const kvabi::IonRecord* a, float* vec6);
float IONCHBAL(const kvabi::IonRecord* a);
float KRATIO(const std::int32_t* option, const float* lgK, const std::int32_t* z1, const std::int32_t* z2,
             const std::int32_t* n);
float KRATIOLG(const std::int32_t* option, const float* k, const std::int32_t* z1, const std::int32_t* z2,
               const std::int32_t* n);
}
