#pragma once
// Summary of a finished chain: the burn-in part dropped, per parameter the
// percentiles 1..100 and the number of kept states, and the covariance and
// correlation matrices of the parameters over the kept states.
#include <cstddef>
#include <span>

#include "korvelpquirra/kernel.h"
#include "korvelpquirra/priors.h"

namespace quirra {

// Burn-in rows of m stored states: nint(pBurnIn x m), the product in single precision.
std::size_t burnInRows(float pBurnIn, std::size_t m);

// `chain` holds m rows of 80 values (row k = state after step k + 1). Keeps rows
// b + 1 .. m (1-based, b = burnInRows). Throws "pBurnIn must be: 0 <= pBurnIn < 1 !!"
// for a fraction outside [0, 1) and an 'x' failure when no state is kept; records
// and matrices are then untouched. Otherwise writes the percentiles and kept
// counts of the n parameters and the n x n blocks of the matrices. One kept state
// gives that state as every percentile, covariances of 0 and the correlation of
// parameters that never changed (1 on the diagonal, 0 elsewhere).
void chainStatistics(std::span<const float> chain, std::size_t m, std::span<CalParameter> parameters,
                     float pBurnIn, const MatrixView& correlation, const MatrixView& covariance);

}  // namespace quirra
