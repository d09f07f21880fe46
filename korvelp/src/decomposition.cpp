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

  // The carbon once, keeping what every derivative evaluation releases.
  carbonEnd_ = start_;
  int evaluation = 0;
  ode::odeint(std::span<float>(carbonEnd_), 0.0f, 1.0f, kSteps, 1e-5f, 0.0f,
              [this, &evaluation](double, const double* s, double* d) {
                releasedN_[evaluation++] = carbonDerivatives(params_.data(), s, d);
                d[kStateNBIO] = d[kStateNHUM] = d[7] = d[8] = d[9] = 0;
              });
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
