#pragma once
// Library edge of the uniform random generator (see flib/random.h).
#include <cstdint>

extern "C" {
// One deviate uniform on [0, 1), single precision.
void RANDNUM(float* u);
// One deviate uniform on [0, 1), double precision.
void RANDNUMD(double* u);
}
