// Library edge of the ion record operations and exchange constants.
#include "flib/ion.h"

extern "C" {

void IONSETSC(kvabi::IonRecord* a, const float* s) { *a = flib::ionFilled(*s); }
kvabi::IonRecord IONABS(const kvabi::IonRecord* a) { return flib::ionAbs(*a); }
// The operator lives in namespace kvabi and is found through its record argument, so no using
// directive is needed.
kvabi::IonRecord IONSCAL(const float* s, const kvabi::IonRecord* a) { return *s * *a; }
kvabi::IonRecord IONADD(const kvabi::IonRecord* a, const kvabi::IonRecord* b) { return *a + *b; }
kvabi::IonRecord IONSUB(const kvabi::IonRecord* a, const kvabi::IonRecord* b) { return *a - *b; }
kvabi::IonRecord IONMUL(const kvabi::IonRecord* a, const kvabi::IonRecord* b) { return *a * *b; }
// Division is per field; a zero field in b gives an infinity or NaN in that field only.
kvabi::IonRecord IONDIV(const kvabi::IonRecord* a, const kvabi::IonRecord* b) { return *a / *b; }
kvabi::IonRecord IONCOPY(const kvabi::IonRecord* a) { return *a; }

// The caller provides room for nine floats, filled in the order set by ionToArray.
void IONTOVEC(const kvabi::IonRecord* a, float* vec9) {
  const auto values = flib::ionToArray(*a);
  for (std::size_t i = 0; i < values.size(); ++i) vec9[i] = values[i];
}

// Six floats are written; vec6[3] holds the sum of Ca, Mg and K.
void IONTOVEC6(const kvabi::IonRecord* a, float* vec6) {
  const auto values = flib::ionToArray6(*a);
  for (std::size_t i = 0; i < values.size(); ++i) vec6[i] = values[i];
}

float IONCHBAL(const kvabi::IonRecord* a) { return flib::chargeBalance(*a); }

float KRATIO(const std::int32_t* option, const float* lgK, const std::int32_t* z1, const std::int32_t* z2,
             const std::int32_t* n) {
  return flib::exchangeConstant(*option, *lgK, *z1, *z2, *n);
}

// Takes the constant itself and returns its lgK, so it reverses KRATIO for equal option, z1, z2
// and n.
float KRATIOLG(const std::int32_t* option, const float* k, const std::int32_t* z1, const std::int32_t* z2,
               const std::int32_t* n) {
  return flib::exchangeConstantLog(*option, *k, *z1, *z2, *n);
}

}  // extern "C"
