#pragma once
// Library edge of the quantile routines. Vectors are 1-based in the callers'
// terms; status 0 done, 1 empty sample, 2 sample not ascending, 3 probability
// outside 0..1 (lists: not ascending), 4 list below 0 or above 1. On a status
// other than 0 nothing else is written. SORT3D lives with the sorts (sort_abi.h).
#include <cstdint>

extern "C" {
void QUANTILE(const float* p, const std::int32_t* n, const float* vec, float* q, std::int32_t* status);
void QUANTILEW(const float* p, const std::int32_t* n, const float* vec, const float* weights, float* q,
               std::int32_t* status);
void QUANTILES(const std::int32_t* nq, const float* qv, const std::int32_t* n, const float* vec, float* xqv,
               std::int32_t* status);
void QUANTILESW(const std::int32_t* nq, const float* qv, const std::int32_t* n, const float* vec,
                const float* weights, float* xqv, std::int32_t* status);
// probv receives n + 1 values (0..n successes).
void POISBINOM(const std::int32_t* n, const double* pv, double* probv);
}
