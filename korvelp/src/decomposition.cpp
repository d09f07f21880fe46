#include "korvelp/decomposition.h"

#include <span>

#include "korvelp/ode.h"

namespace korvelp {

namespace {

constexpr float kBioShare = 0.46f;  // of the decomposed carbon that stays: to biomass
constexpr double kHumShare = 0.54;  // the rest of it, and of the released N: to humus

// Positions in the parameter vector of the derivatives (0-based).
enum Param {
  kRateDPM = 0, kRateRPM, kRateBIO, kRateHUM,
  kKeptFraction = 5, kBioShareParam, kHumusNFactor,
  kCnDPM = 10, kCnRPM, kCnBIO, kCnHUM, kCnIOM
};

// Carbon derivatives of the pools; returns the N released by the decomposition
// of litter and biomass (g N/m2/yr), which the humus N derivative needs.
double carbonDerivatives(const double* p, const double* s, double* d) {
  const double dDPM = p[kRateDPM] * s[kDPM], dRPM = p[kRateRPM] * s[kRPM];
  const double dBIO = p[kRateBIO] * s[kBIO], dHUM = p[kRateHUM] * s[kHUM];
  const double decomposed = dDPM + dRPM + dBIO + dHUM;
  const double kept = p[kKeptFraction];
  d[kDPM] = -dDPM;
  d[kRPM] = -dRPM;
  d[kBIO] = kept * p[kBioShareParam] * decomposed - dBIO;
  d[kHUM] = kept * kHumShare * decomposed - dHUM;
  d[kIOM] = 0;
  return dDPM / p[kCnDPM] + dRPM / p[kCnRPM] + dBIO / p[kCnBIO];
}

// Humus N derivative: r * 0.54 of all released N (its own decay included) stays.
double humusNDerivative(const double* p, double r, double releasedN, double humusN) {
  const double humusDecay = p[kRateHUM] * humusN;
  return r * kHumShare * (releasedN + humusDecay) - humusDecay;
}

}  // namespace

YearDecomposition::YearDecomposition(const DecompositionRates& k, float clayFactor, const OrganicMatter& om) {
  std::array<float, kParamCount> p{};
  p[kRateDPM] = k.dpm;
  p[kRateRPM] = k.rpm;
  p[kRateBIO] = k.bio;
  p[kRateHUM] = k.hum;
  p[kKeptFraction] = 1.0f / (1.0f + clayFactor);
  p[kBioShareParam] = kBioShare;
  p[kCnDPM] = om.cnRatio[kDPM];
  p[kCnRPM] = om.cnRatio[kRPM];
  p[kCnBIO] = om.cnRatio[kBIO];
  p[kCnHUM] = om.cnRatio[kHUM];
  p[kCnIOM] = om.cnRatio[kIOM];
  for (int i = 0; i < kParamCount; ++i) params_[i] = p[i];
  for (int i = 0; i <= kIOM; ++i) start_[i] = om.carbonGPerM2[i];
  start_[kStateNBIO] = om.carbonGPerM2[kBIO] / om.cnRatio[kBIO];
  start_[kStateNHUM] = om.carbonGPerM2[kHUM] / om.cnRatio[kHUM];

  // The carbon once, keeping what every derivative evaluation releases. The
  // pools' equations within the year are linear, dC/dt = M C for
  // C = (DPM, RPM, BIO, HUM), with the year's rates and no forcing (the litter
  // is added after the decomposition). So one Runge-Kutta step of length h is
  // C <- P C with A = hM and P = I + A + A^2/2 + A^3/6 + A^4/24, and its four
  // stages are S_j C with S_1 = I, S_2 = I + A/2, S_3 = I + A/2 + A^2/4,
  // S_4 = I + A + A^2/2 + A^3/4: the same step as the derivatives evaluated
  // stage by stage, up to rounding, in a short chain of dependent operations.
  // The N released at a stage (litter and biomass decomposing) is w . S_j C.
  // DPM and RPM only decompose: their rows of A, and of every matrix below, hold
  // the diagonal alone; the products and the step skip their exact zeros.
  using Matrix = std::array<std::array<double, kCarbonPools>, kCarbonPools>;
  const auto product = [](const Matrix& x, const Matrix& y) {
    Matrix z{};
    z[kDPM][kDPM] = x[kDPM][kDPM] * y[kDPM][kDPM];
    z[kRPM][kRPM] = x[kRPM][kRPM] * y[kRPM][kRPM];
    for (int i = kBIO; i < kCarbonPools; ++i)
      for (int j = 0; j < kCarbonPools; ++j)
        for (int k = 0; k < kCarbonPools; ++k) z[i][j] += x[i][k] * y[k][j];
    return z;
  };
  const double h = 1.0 / kSteps;
  const double* q = params_.data();
  const double rates[kCarbonPools] = {q[kRateDPM], q[kRateRPM], q[kRateBIO], q[kRateHUM]};
  const double shares[kCarbonPools] = {0.0, 0.0, q[kKeptFraction] * q[kBioShareParam], q[kKeptFraction] * kHumShare};
  Matrix a{};  // h M: pool j decomposes at rate k_j; BIO and HUM take their shares of all of it
  for (int i = 0; i < kCarbonPools; ++i) {
    for (int j = 0; j < kCarbonPools; ++j) a[i][j] = h * (shares[i] * rates[j]);
    a[i][i] -= h * rates[i];
  }
  const Matrix a2 = product(a, a), a3 = product(a2, a), a4 = product(a3, a);
  constexpr double kSixth = 1.0 / 6.0, kTwentyFourth = 1.0 / 24.0;
  Matrix stage[4]{}, step{};
  for (int i = 0; i < kCarbonPools; ++i) {
    for (int j = 0; j < kCarbonPools; ++j) {
      const double identity = i == j ? 1.0 : 0.0;
      stage[0][i][j] = identity;
      stage[1][i][j] = identity + 0.5 * a[i][j];
      stage[2][i][j] = identity + 0.5 * a[i][j] + 0.25 * a2[i][j];
      stage[3][i][j] = identity + a[i][j] + 0.5 * a2[i][j] + 0.25 * a3[i][j];
      step[i][j] = identity + a[i][j] + 0.5 * a2[i][j] + kSixth * a3[i][j] + kTwentyFourth * a4[i][j];
    }
  }
  const double released[kCarbonPools] = {rates[kDPM] / q[kCnDPM], rates[kRPM] / q[kCnRPM],
                                         rates[kBIO] / q[kCnBIO], 0.0};
  std::array<std::array<double, kCarbonPools>, 4> releasedRow{};
  for (int s = 0; s < 4; ++s)
    for (int j = 0; j < kCarbonPools; ++j)
      for (int i = 0; i < kCarbonPools; ++i) releasedRow[s][j] += released[i] * stage[s][i][j];

  std::array<double, kCarbonPools> c{};
  for (int i = 0; i < kCarbonPools; ++i) c[i] = start_[i];
  for (int n = 0; n < kSteps; ++n) {
    for (int s = 0; s < 4; ++s) {
      const auto& w = releasedRow[s];
      releasedN_[4 * n + s] = (w[0] * c[0] + w[1] * c[1]) + (w[2] * c[2] + w[3] * c[3]);
    }
    std::array<double, kCarbonPools> next{};
    next[kDPM] = step[kDPM][kDPM] * c[kDPM];
    next[kRPM] = step[kRPM][kRPM] * c[kRPM];
    for (int i = kBIO; i < kCarbonPools; ++i)
      next[i] = (step[i][0] * c[0] + step[i][1] * c[1]) + (step[i][2] * c[2] + step[i][3] * c[3]);
    c = next;
  }
  carbonEnd_ = start_;
  for (int i = 0; i < kCarbonPools; ++i) carbonEnd_[i] = static_cast<float>(c[i]);
}

YearDecomposition::State YearDecomposition::integrate(float r) const {
  return integrateHumusN<false>(r, nullptr, nullptr);
}

YearDecomposition::State YearDecomposition::integrate(float r, double& humusN, double& humusNSlope) const {
  return integrateHumusN<true>(r, &humusN, &humusNSlope);
}

template <bool kWithSlope>
YearDecomposition::State YearDecomposition::integrateHumusN(float r, double* humusN, double* humusNSlope) const {
  // The humus N derivative is affine in N: c * released + a * N with
  // c = 0.54 r and a = k_HUM (c - 1). One Runge-Kutta step is then affine too,
  // N' = A N + B_n, with A the same for every step and B_n from the released
  // N of that step's four evaluations; the same step as the whole system
  // takes, in fewer operations (it differs from it only by rounding).
  const double c = static_cast<double>(r) * kHumShare;
  const double a = params_[kRateHUM] * (c - 1.0);
  const double h = 1.0 / kSteps, hh = h * 0.5, h6 = h / 6.0;
  const double ha = h * a;
  const double growth = 1.0 + ha * (1.0 + ha * (0.5 + ha * (1.0 / 6.0 + ha / 24.0)));
  // Derivatives in r of c, a, the growth and every stage: they do not feed
  // back into the values, which stay exactly those of the plain integration.
  const double dc = kHumShare, da = params_[kRateHUM] * kHumShare;
  const double dGrowth = h * da * (1.0 + ha * (1.0 + ha * (0.5 + ha / 6.0)));
  double y = start_[kStateNHUM], dy = 0.0;
  for (int n = 0; n < kSteps; ++n) {
    const double* released = &releasedN_[4 * n];
    const double k1 = c * released[0];
    const double k2 = a * hh * k1 + c * released[1];
    const double k3 = a * hh * k2 + c * released[2];
    const double k4 = a * h * k3 + c * released[3];
    if constexpr (kWithSlope) {
      const double dk1 = dc * released[0];
      const double dk2 = hh * (da * k1 + a * dk1) + dc * released[1];
      const double dk3 = hh * (da * k2 + a * dk2) + dc * released[2];
      const double dk4 = h * (da * k3 + a * dk3) + dc * released[3];
      dy = dGrowth * y + growth * dy + h6 * (dk1 + 2.0 * dk2 + 2.0 * dk3 + dk4);
    }
    y = growth * y + h6 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
  }
  if constexpr (kWithSlope) {
    *humusN = y;
    *humusNSlope = dy;
  }
  State end = carbonEnd_;
  end[kStateNHUM] = static_cast<float>(y);
  return end;
}

YearDecomposition::State YearDecomposition::integrateWholeSystem(float r) const {
  std::array<double, kParamCount> p = params_;
  p[kHumusNFactor] = static_cast<float>(r);
  State y = start_;
  ode::odeint(std::span<float>(y), 0.0f, 1.0f, kSteps, 1e-5f, 0.0f, [&p](double, const double* s, double* d) {
    const double released = carbonDerivatives(p.data(), s, d);
    d[kStateNBIO] = 0;
    d[kStateNHUM] = humusNDerivative(p.data(), p[kHumusNFactor], released, s[kStateNHUM]);
    d[7] = d[8] = d[9] = 0;
  });
  return y;
}

}  // namespace korvelp
