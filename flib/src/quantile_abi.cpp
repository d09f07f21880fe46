// Library edge of the quantile routines.
#include "flib/quantile_abi.h"

#include <cstddef>
#include <span>

#include "flib/quantile.h"

namespace {

// A zero or negative count becomes 0, so a signed value such as -3 yields an empty span instead of
// wrapping to a huge length.
std::size_t count(const std::int32_t* n) { return *n > 0 ? static_cast<std::size_t>(*n) : 0; }

void report(const flib::QuantileResult& result, float* q, std::int32_t* status) {
  *status = static_cast<std::int32_t>(result.status);
  // The caller's q keeps its old content on every status but Done, so it has to look at status
  // before it reads q.
  if (result.status == flib::QuantileStatus::Done) *q = result.value;
}

}  // namespace

extern "C" {

void QUANTILE(const float* p, const std::int32_t* n, const float* vec, float* q, std::int32_t* status) {
  report(flib::quantile(*p, std::span<const float>(vec, count(n))), q, status);
}

void QUANTILEW(const float* p, const std::int32_t* n, const float* vec, const float* weights, float* q,
               std::int32_t* status) {
  // One count covers both arrays: weights must hold as many elements as vec.
  const std::size_t m = count(n);
  report(flib::weightedQuantile(*p, std::span<const float>(vec, m), std::span<const float>(weights, m)), q, status);
}

void QUANTILES(const std::int32_t* nq, const float* qv, const std::int32_t* n, const float* vec, float* xqv,
               std::int32_t* status) {
  // k sizes the probabilities and the results alike, so xqv needs room for *nq values. The core
  // writes straight into that memory; there is no copy in between.
  const std::size_t k = count(nq);
  *status = static_cast<std::int32_t>(flib::quantiles(std::span<const float>(qv, k),
                                                      std::span<const float>(vec, count(n)),
                                                      std::span<float>(xqv, k)));
}

void QUANTILESW(const std::int32_t* nq, const float* qv, const std::int32_t* n, const float* vec,
                const float* weights, float* xqv, std::int32_t* status) {
  const std::size_t k = count(nq);
  const std::size_t m = count(n);
  *status = static_cast<std::int32_t>(flib::weightedQuantiles(
      std::span<const float>(qv, k), std::span<const float>(vec, m), std::span<const float>(weights, m),
      std::span<float>(xqv, k)));
}

void POISBINOM(const std::int32_t* n, const double* pv, double* probv) {
  const auto prob = flib::poissonBinomial(std::span<const double>(pv, count(n)));
  // The size of the returned vector, not *n, decides how many elements are written, so probv needs
  // room for the whole result.
  for (std::size_t k = 0; k < prob.size(); ++k) probv[k] = prob[k];
}

}  // extern "C"
