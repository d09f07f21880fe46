#pragma once
// The uniform random generator of the library: L'Ecuyer's combined
// multiplicative congruential generator (moduli 2147483563 and 2147483399,
// multipliers 40014 and 40692). Its state is one per library copy, starts
// from fixed default seeds and is never re-seeded, so every process draws the
// same sequence and consecutive users continue it. Not thread-safe: one
// caller at a time, like the rest of the library.
#include <cstdint>

namespace flib {

// Next deviate, uniform on [0, 1) (never 1, for either precision).
double uniformDeviate();
float uniformDeviateFloat();

// Tests only: puts the generator back to its default seeds.
void resetUniformGeneratorForTesting();

}  // namespace flib
