// Library edge of the uniform random generator.
#include "flib/random_abi.h"

#include "flib/random.h"

extern "C" {

void RANDNUM(float* u) { *u = flib::uniformDeviateFloat(); }

void RANDNUMD(double* u) { *u = flib::uniformDeviate(); }

}  // extern "C"
