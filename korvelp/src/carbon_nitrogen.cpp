#include "korvelp/carbon_nitrogen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>

#include "korvelp/decomposition.h"

namespace korvelp {

namespace {

constexpr float kGramsNPerEq = 14.0f;
constexpr float kBioShare = 0.46f;     // of the carbon that stays: to microbial biomass
constexpr float kCnRPM = 100.0f;
constexpr float kCnBIO = 15.0f;
constexpr float kCnIOM = 10.0f;
constexpr int kMaxHalvings = 500;
constexpr float kRelativeTolerance = 1e-5f;
// The humus factor r lies in [0, 1]; a bracket narrower than this is converged
// even when the root sits at 0, where the relative test could never succeed.
constexpr float kAbsoluteTolerance = 1e-7f;


std::string text(const char* format, double a, double b = 0, double c = 0) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// Organic nitrogen of the pools in eq/m2 (a pool without carbon holds no N).
float organicNitrogenEq(const OrganicMatter& om) {
  float n = 0;
  for (int i = 0; i < kOrganicPools; ++i)
    if (om.carbonGPerM2[i] != 0) n += om.carbonGPerM2[i] / (kGramsNPerEq * om.cnRatio[i]);
  return n;
}

std::string checkInputs(const CarbonNitrogenInputs& in, float demand, const OrganicMatter& om) {
  const struct {
    const char* name;
    float value;
  } values[] = {{"N deposition (NO3)", in.depositionNO3EqPerM2PerYr},
                {"N deposition (NH4)", in.depositionNH4EqPerM2PerYr},
                {"stored NO3", in.storedNO3EqPerM2},
                {"stored NH4", in.storedNH4EqPerM2},
                {"rf_miR", in.rfMiR},
                {"Nfix", in.nfixEqPerM2PerYr},
                {"Nupeff", in.nupeff},
                {"Clf", in.clfGCPerM2PerYr},
                {"Nlf", in.nlfGNPerM2PerYr},
                {"QIlf", in.qilf},
                {"Clay_ct", in.clayPct},
                {"N uptake", demand},
                {"Cpool", om.cpoolGPerM2},
                {"CNrat", om.cnRatioSoil}};
  for (const auto& v : values)
    if (!std::isfinite(v.value)) return std::string("x") + v.name + " is not a finite number";
  if (in.rfMiR < 0) return text("xrf_miR must not be negative (%g)", in.rfMiR);
  if (in.clfGCPerM2PerYr < 0) return text("xClf must not be negative (%g g C/m2/yr)", in.clfGCPerM2PerYr);
  if (in.nlfGNPerM2PerYr < 0) return text("xNlf must not be negative (%g g N/m2/yr)", in.nlfGNPerM2PerYr);
  if (in.qilf < 0) return text("xQIlf must not be negative (%g)", in.qilf);
  if (in.firstYear) {
    if (in.rfMiR <= 0)
      return "xrf_miR of the first simulated year must be above 0: the initial pools need decomposition";
    if (om.cpoolGPerM2 <= 0) return text("xinitial Cpool must be above 0 (%g g C/m2)", om.cpoolGPerM2);
    if (om.cnRatioSoil <= 0) return text("xinitial CNrat must be above 0 (%g)", om.cnRatioSoil);
  } else {
    for (int i = 0; i < kOrganicPools; ++i) {
      if (!std::isfinite(om.carbonGPerM2[i]) || om.carbonGPerM2[i] < 0)
        return text("xorganic carbon pool %g is negative or not a number (%g g C/m2)", i + 1, om.carbonGPerM2[i]);
      if (om.carbonGPerM2[i] > 0 && !(om.cnRatio[i] > 0))
        return text("xC:N ratio of organic pool %g must be above 0 (%g)", i + 1, om.cnRatio[i]);
    }
  }
  return {};
}

// The pools of the first year, built from the site's total carbon and C:N ratio.
std::string buildInitialPools(const CarbonNitrogenInputs& in, const DecompositionRates& k, float x, float dpmIn,
                              float rpmIn, OrganicMatter& om) {
  om.carbonGPerM2.fill(0.0f);
  om.cnRatio.fill(1.0f);
  auto& c = om.carbonGPerM2;
  auto& cn = om.cnRatio;
  c[kDPM] = (1.0f / k.dpm + 1.0f) * dpmIn;
  c[kRPM] = (1.0f / k.rpm + 1.0f) * rpmIn;
  if (c[kDPM] + c[kRPM] > om.cpoolGPerM2) {
    om.nDeficitEqPerM2PerYr = 0;
    return kInitialCpoolTooSmall;
  }
  c[kBIO] = kBioShare * in.clfGCPerM2PerYr / (k.bio * x);
  c[kIOM] = 4.9f * std::pow(om.cpoolGPerM2 / 100.0f, 1.139f);
  c[kHUM] = om.cpoolGPerM2 - c[kRPM] - c[kBIO] - c[kDPM] - c[kIOM];
  if (!(c[kHUM] > 0)) {
    om.nDeficitEqPerM2PerYr = 0;
    return text("xInitial Cpool (%g g C/m2) leaves no humus beside the litter, microbial and inert pools",
                om.cpoolGPerM2);
  }
  cn[kRPM] = kCnRPM;
  if (in.clfGCPerM2PerYr > 0) {
    const float litterNNotResistant = in.nlfGNPerM2PerYr - rpmIn / kCnRPM;
    if (!(litterNNotResistant > 0))
      return text("xNlf of the first year (%g g N/m2/yr) is too small for Clf (%g g C/m2/yr): it must exceed %g",
                  in.nlfGNPerM2PerYr, in.clfGCPerM2PerYr, rpmIn / kCnRPM);
    cn[kDPM] = dpmIn / litterNNotResistant;
  }
  cn[kBIO] = kCnBIO;
  cn[kIOM] = kCnIOM;
  const float humusN = om.cpoolGPerM2 / om.cnRatioSoil - c[kRPM] / kCnRPM - c[kBIO] / kCnBIO - c[kIOM] / kCnIOM -
                       c[kDPM] / cn[kDPM];
  if (!(humusN > 0))
    return text("xInitial CNrat (%g) is too high: the litter, microbial and inert pools hold more N than the soil",
                om.cnRatioSoil);
  cn[kHUM] = c[kHUM] / humusN;
  om.nDeficitEqPerM2PerYr = 0;
  return {};
}

// The year's decomposition as the N balance needs it: organic N (eq/m2) after
// the year for a humus N factor r. The carbon of every pool and the C:N of all
// but the humus do not depend on r, so their terms of the organic N are formed
// once; each trial adds the terms in pool order, as organicNitrogenEq of the
// decomposed pools does, and gives the same sum.
class DecomposedNitrogen {
 public:
  struct Trial {
    float humusCn = 0;
    float organicNEq = 0;
  };

  // From the pools and C:N ratios at the start of the year and the state after
  // the year for any r (the carbon is the same for every r).
  DecomposedNitrogen(const YearDecomposition& decomposition, const YearDecomposition::State& decomposed,
                     const OrganicMatter& om)
      : decomposition_(decomposition), carbon_(decomposed), humusCarbon_(carbon_[kHUM]) {
    for (int i = 0; i < kOrganicPools; ++i) {
      const float c = i <= kIOM ? carbon_[i] : om.carbonGPerM2[i];
      if (c != 0) terms_[i] = c / (kGramsNPerEq * om.cnRatio[i]);
    }
    for (int i = 0; i < kHUM; ++i) beforeHumus_ += terms_[i];
  }

  Trial at(float r) const {
    ++trials_;
    return trialOf(decomposition_.integrate(r));
  }
  // The trial at r, with the humus N before rounding and its derivative in r.
  Trial at(float r, double& humusN, double& humusNSlope) const {
    ++trials_;
    return trialOf(decomposition_.integrate(r, humusN, humusNSlope));
  }
  int trials() const { return trials_; }

  // The trial of a state after the year.
  Trial trialOf(const YearDecomposition::State& decomposed) const {
    return trialOfHumusN(decomposed[YearDecomposition::kStateNHUM]);
  }

  // The trial of a humus N (g N/m2) after the year: organic N grows with it.
  Trial trialOfHumusN(float humusN) const {
    Trial t;
    t.humusCn = humusCarbon_ / humusN;
    float n = beforeHumus_;
    if (humusCarbon_ != 0) n += humusCarbon_ / (kGramsNPerEq * t.humusCn);
    for (int i = kHUM + 1; i < kOrganicPools; ++i) n += terms_[i];
    t.organicNEq = n;
    return t;
  }

  // Roughly the humus N (g N/m2) at which the organic N is the given one (eq/m2).
  float humusNFor(float organicNEq) const {
    float others = beforeHumus_;
    for (int i = kHUM + 1; i < kOrganicPools; ++i) others += terms_[i];
    return kGramsNPerEq * (organicNEq - others);
  }

  // The decomposed pools with the humus C:N of a trial.
  void writeTo(const Trial& t, OrganicMatter& om) const {
    for (int i = 0; i <= kIOM; ++i) om.carbonGPerM2[i] = carbon_[i];
    om.cnRatio[kHUM] = t.humusCn;
  }

 private:
  const YearDecomposition& decomposition_;
  YearDecomposition::State carbon_;  // after the year, the same for every r
  float humusCarbon_;
  std::array<float, kOrganicPools> terms_{};  // of the pools but the humus; 0 for an empty pool
  float beforeHumus_ = 0;                     // sum of the terms of DPM, RPM and BIO
  mutable int trials_ = 0;
};

// The N balance of the year as a function of the humus N factor r:
// B(r) = available N + organic N before - organic N after - demand (eq/m2/yr),
// which falls as r grows. It keeps the closest trials on either side of the
// root, so the sign of B at an r outside that bracket is known without a trial.
class HumusNitrogenBalance {
 public:
  using Trial = DecomposedNitrogen::Trial;

  HumusNitrogenBalance(const DecomposedNitrogen& decomposed, float availableEq, float organicBeforeEq, float demandEq)
      : decomposed_(decomposed), available_(availableEq), organicBefore_(organicBeforeEq), demand_(demandEq) {}

  float of(const Trial& t) const { return available_ + organicBefore_ - t.organicNEq - demand_; }

  Trial trialAt(float r) {
    if (last_ && lastR_ == r) return *last_;
    const Trial t = decomposed_.at(r);
    (of(t) < 0 ? negativeFrom_ : notNegativeUpTo_) = r;
    last_ = t;
    lastR_ = r;
    return t;
  }

  // The trial at r as trialAt records it, with the humus N before rounding and its slope in r.
  Trial trialAt(float r, double& humusN, double& humusNSlope) {
    const Trial t = decomposed_.at(r, humusN, humusNSlope);
    (of(t) < 0 ? negativeFrom_ : notNegativeUpTo_) = r;
    last_ = t;
    lastR_ = r;
    return t;
  }

  // The smallest humus N (a 4-byte real) at which B is negative: B depends on r
  // only through the rounded humus N after the year and falls as it grows. It
  // is found from an estimate a few representable values away.
  std::optional<float> negativeFromHumusN() const {
    const auto negative = [this](float n) { return of(decomposed_.trialOfHumusN(n)) < 0; };
    float n = decomposed_.humusNFor(available_ + organicBefore_ - demand_);
    if (!(n > 0) || !std::isfinite(n)) return std::nullopt;
    constexpr int kMostSteps = 64;
    if (negative(n)) {
      for (int step = 0; step < kMostSteps; ++step) {
        const float below = std::nextafter(n, 0.0f);
        if (!(below > 0) || !negative(below)) return n;
        n = below;
      }
    } else {
      for (int step = 0; step < kMostSteps; ++step) {
        n = std::nextafter(n, std::numeric_limits<float>::infinity());
        if (negative(n)) return n;
      }
    }
    return std::nullopt;
  }

  bool negativeAt(float r) {
    if (r > notNegativeUpTo_ && r < negativeFrom_) return of(trialAt(r)) < 0;
    return r >= negativeFrom_;  // outside the bracket B falls as r grows
  }

  // Narrows the bracket by false position (the Illinois variant) from B(0) >= 0
  // and B(1) < 0 until it is narrower than width * its upper end, or after
  // maxTrials trials: B is close to linear in r, so a few trials will do.
  void narrow(float b0, float b1, float width, int maxTrials) {
    float lo = 0.0f, hi = 1.0f, bLo = b0, bHi = b1;
    int lastSide = 0;
    for (int trial = 0; trial < maxTrials && hi - lo > width * hi; ++trial) {
      float r = lo + (hi - lo) * (bLo / (bLo - bHi));
      if (!(r > lo && r < hi)) r = 0.5f * (lo + hi);
      const float b = of(trialAt(r));
      if (b < 0) {
        hi = r, bHi = b;
        if (lastSide < 0) bLo *= 0.5f;
        lastSide = -1;
      } else {
        lo = r, bLo = b;
        if (lastSide > 0) bHi *= 0.5f;
        lastSide = 1;
      }
    }
  }

 private:
  const DecomposedNitrogen& decomposed_;
  float available_, organicBefore_, demand_;
  float notNegativeUpTo_ = 0.0f;  // largest r tried with B(r) >= 0
  float negativeFrom_ = 1.0f;     // smallest r tried with B(r) < 0
  std::optional<Trial> last_;
  float lastR_ = 0.0f;
};

struct HumusFactor {
  float r = 0;
  DecomposedNitrogen::Trial trial;
  bool converged = false;
};

// The root of B in [0, 1], given B(0) >= 0 > B(1), as halving [0, 1] finds it:
// until (hi - lo) <= 1e-5 hi, or hi - lo <= 1e-7 next to 0, where it keeps the
// lower end; at most 500 halvings. The halving needs only the sign of B at its
// midpoints, so once a few false-position trials have bracketed the root
// closely, only the midpoints inside that bracket and the one kept cost a
// trial, and the answer is the halving's own.
HumusFactor solveHumusFactor(HumusNitrogenBalance& balance, float b0, float b1) {
  // Below about ten times the halving's tolerance the rounding of the organic N
  // makes B a staircase in r, where false position gains no more than halving.
  balance.narrow(b0, b1, 10.0f * kRelativeTolerance, 8);
  float lo = 0.0f, hi = 1.0f, mid = 0.0f;
  for (int halving = 1; halving <= kMaxHalvings; ++halving) {
    mid = 0.5f * (lo + hi);
    (balance.negativeAt(mid) ? hi : lo) = mid;
    if (hi - lo <= kRelativeTolerance * hi) return {mid, balance.trialAt(mid), true};
    // The root is (next to) 0: keep the lower end, whose balance is not negative.
    if (hi - lo <= kAbsoluteTolerance) return {lo, balance.trialAt(lo), true};
  }
  return {mid, balance.trialAt(mid), false};
}

// The cell that the halving of solveHumusFactor ends in, and the answer it
// keeps, when B changes sign at `root` (every midpoint above it negative). The
// halving's cells are dyadic: at level n (after n halvings) it holds
// [m, m + 1] / 2^n with m = floor(root 2^n), each end exact in a 4-byte real
// up to level 24, where the search next to 0 stops. So the level it stops at
// is found from the exponent of the root in a few tests of its own
// condition, and its answer is the last midpoint, (2 m' + 1) / 2^n with m' of
// level n - 1.
struct HalvingEnd {
  float lo = 0, hi = 1, r = 0;
};
std::optional<HalvingEnd> halvingEndFor(double root) {
  if (!(root > 0.0 && root < 1.0)) return std::nullopt;
  constexpr int kLastExactLevel = 24;  // (hi - lo) <= 1e-7 from here on: next to 0
  // floor(root 2^n) / 2^n in exact steps: powers of 2 scale without rounding.
  const auto cellAt = [root](int level) {
    const double scale = static_cast<double>(std::uint64_t{1} << level);
    const double m = static_cast<double>(static_cast<std::int64_t>(root * scale));
    const double mParent = static_cast<double>(static_cast<std::int64_t>(root * (0.5 * scale)));
    return HalvingEnd{static_cast<float>(m / scale), static_cast<float>((m + 1.0) / scale),
                      static_cast<float>((2.0 * mParent + 1.0) / scale)};
  };
  const auto stops = [](const HalvingEnd& c) { return c.hi - c.lo <= kRelativeTolerance * c.hi; };
  // (hi - lo) / hi is about 2^-n / root: 1e-5 is passed near n = 16.6 - log2(root).
  const int exponent = static_cast<int>((std::bit_cast<std::uint64_t>(root) >> 52) & 0x7ff) - 1023;
  int level = std::clamp(16 - exponent - 1, 1, kLastExactLevel);
  while (level > 1 && stops(cellAt(level - 1))) --level;
  while (level <= kLastExactLevel && !stops(cellAt(level))) ++level;
  if (level > kLastExactLevel) return std::nullopt;  // the search next to 0 decides
  return cellAt(level);
}

// The unrounded humus N from which it rounds to a B below 0, if there is one.
std::optional<double> negativeBoundary(const HumusNitrogenBalance& balance) {
  const std::optional<float> threshold = balance.negativeFromHumusN();
  if (!threshold) return std::nullopt;
  // A humus N rounds to the threshold or above from halfway to the real below it.
  return 0.5 * (static_cast<double>(*threshold) + static_cast<double>(std::nextafter(*threshold, 0.0f)));
}

// The halving's answer found from a guess, last year's factor, in a few trials.
// B depends on r through the humus N after the year, whose rounding to a
// 4-byte real decides the sign of B; the unrounded humus N is smooth and close
// to linear in r, so one or two Newton steps from the guess find where it
// crosses that rounding boundary, and with it the cell the halving ends in.
// Trials at the cell's ends confirm it: B(lo) >= 0 > B(hi) fixes the sign of
// every midpoint the halving takes, as B falls with r, and so the halving's
// answer; the signs at r = 0 and 1 follow as well. Without confirmation (or a
// usable guess) there is no answer, and the full search takes over with the
// trials made so far.
std::optional<HumusFactor> solveNearGuess(HumusNitrogenBalance& balance, float guess) {
  const std::optional<double> boundaryFound = negativeBoundary(balance);
  if (!boundaryFound) return std::nullopt;
  const double boundary = *boundaryFound;
  // Newton's error is about k_HUM (root - r)^2, far below the last cell's
  // width once a step moves r by less than this.
  constexpr double kCloseStep = 1e-3;
  float r = guess;
  double root = 0;
  for (int step = 0; step < 2; ++step) {
    double humusN = 0, slope = 0;
    balance.trialAt(r, humusN, slope);
    if (!(slope > 0)) return std::nullopt;
    root = r + (boundary - humusN) / slope;
    if (!(root > 0 && root < 1)) return std::nullopt;
    if (std::fabs(root - r) < kCloseStep) break;
    r = static_cast<float>(root);
  }
  const std::optional<HalvingEnd> end = halvingEndFor(root);
  if (!end || !(end->lo > 0.0f && end->hi < 1.0f)) return std::nullopt;
  const HumusNitrogenBalance::Trial kept = balance.trialAt(end->r);
  if (balance.negativeAt(end->lo) || !balance.negativeAt(end->hi)) return std::nullopt;
  return HumusFactor{end->r, kept, true};
}

}  // namespace

DecompositionRates decompositionRates(float rfMiR) {
  const float base = 0.6f * rfMiR;
  return {10.0f * base, 0.3f * base, 0.66f * base, 0.02f * base};
}

float clayFactor(float clayPct) { return 1.67f * (1.85f + 1.60f * std::exp(-0.0786f * clayPct)); }

std::string stepCarbonNitrogen(const CarbonNitrogenInputs& in, float& demand, OrganicMatter& om,
                               CarbonNitrogenResult& out) {
  if (std::string m = checkInputs(in, demand, om); !m.empty()) return m;
  const float dpmIn = in.clfGCPerM2PerYr * in.qilf / (in.qilf + 1.0f);
  const float rpmIn = in.clfGCPerM2PerYr / (in.qilf + 1.0f);
  const DecompositionRates k = decompositionRates(in.rfMiR);
  const float x = clayFactor(in.clayPct);
  out.humusNFactor = 1.0f;

  if (in.firstYear) {
    if (std::string m = buildInitialPools(in, k, x, dpmIn, rpmIn, om); !m.empty()) return m;
  }

  // Last year's shortfall is owed on top of this year's demand.
  demand -= om.nDeficitEqPerM2PerYr;
  om.nDeficitEqPerM2PerYr = 0;

  const float nOrg0 = organicNitrogenEq(om);
  const float nAvailable = in.storedNO3EqPerM2 + in.storedNH4EqPerM2 +
                           in.nupeff * (in.depositionNO3EqPerM2PerYr + in.depositionNH4EqPerM2PerYr) +
                           in.nfixEqPerM2PerYr;
  const YearDecomposition decomposition(k, x, om);
  const DecomposedNitrogen decomposed(decomposition, decomposition.carbonAfterYear(), om);
  HumusNitrogenBalance balance(decomposed, nAvailable, nOrg0, demand);

  DecomposedNitrogen::Trial kept;
  const float hint = in.humusNFactorHint;
  std::optional<HumusFactor> nearHint;
  if (hint > 0.0f && hint < 1.0f) nearHint = solveNearGuess(balance, hint);
  if (nearHint) {
    kept = nearHint->trial;
    out.humusNFactor = nearHint->r;
  } else {
    double humusNAtOne = 0, slopeAtOne = 0;
    kept = balance.trialAt(1.0f, humusNAtOne, slopeAtOne);
    const float b1 = balance.of(kept);
    // Without last year's factor, a Newton step from r = 1 gives the guess.
    const std::optional<double> boundary = b1 < 0 ? negativeBoundary(balance) : std::nullopt;
    if (boundary && slopeAtOne > 0) {
      const double guess = 1.0 + (*boundary - humusNAtOne) / slopeAtOne;
      if (guess > 0 && guess < 1) nearHint = solveNearGuess(balance, static_cast<float>(guess));
    }
    if (nearHint) {
      kept = nearHint->trial;
      out.humusNFactor = nearHint->r;
    } else if (b1 < 0) {
      // Solve B(r) = 0 for the humus N factor r in [0, 1]; B falls as r grows.
      kept = decomposed.at(0.0f);
      out.humusNFactor = 0.0f;
      const float b0 = balance.of(kept);
      if (b0 < 0) {
        om.nDeficitEqPerM2PerYr = b0;
        demand += b0;
      } else {
        const HumusFactor solved = solveHumusFactor(balance, b0, b1);
        kept = solved.trial;
        if (!solved.converged) {
          decomposed.writeTo(kept, om);  // the pools of the last trial
          out.decompositionTrials = decomposed.trials();
          return kTooManyIterations;
        }
        out.humusNFactor = solved.r;
      }
    }
  }
  out.decompositionTrials = decomposed.trials();
  decomposed.writeTo(kept, om);
  const float nOrg1 = kept.organicNEq;

  out.netImmobilisationEqPerM2PerYr = nOrg1 - in.nfixEqPerM2PerYr - nOrg0;
  out.uptakeNH4EqPerM2PerYr =
      std::min(demand, std::max(0.0f, in.storedNH4EqPerM2 + in.nupeff * in.depositionNH4EqPerM2PerYr -
                                          out.netImmobilisationEqPerM2PerYr));
  out.uptakeNO3EqPerM2PerYr = demand - out.uptakeNH4EqPerM2PerYr;

  // Litterfall: its resistant part at C:N 100, the rest of its N to DPM.
  auto& c = om.carbonGPerM2;
  auto& cn = om.cnRatio;
  c[kRPM] += rpmIn;
  c[kDPM] += dpmIn;
  if (c[kDPM] > 0) {
    const float oldDpmN = cn[kDPM] > 0 ? (c[kDPM] - dpmIn) / cn[kDPM] : 0.0f;
    const float dpmN = in.nlfGNPerM2PerYr - rpmIn / cn[kRPM] + oldDpmN;
    if (!(dpmN > 0))
      return text("xNlf of the year (%g g N/m2/yr) is too small for Clf (%g g C/m2/yr): it must exceed %g",
                  in.nlfGNPerM2PerYr, in.clfGCPerM2PerYr, rpmIn / cn[kRPM] - oldDpmN);
    cn[kDPM] = c[kDPM] / dpmN;
  }

  float cpool = 0, npool = 0;
  for (int i = 0; i < kOrganicPools; ++i) {
    cpool += c[i];
    if (c[i] != 0) npool += c[i] / cn[i];
  }
  om.cpoolGPerM2 = cpool;
  om.npoolGPerM2 = npool;
  if (npool > 0) om.cnRatioSoil = cpool / npool;
  return {};
}

float steadyStatePools(float totalCarbon, float clf, float qilf, float rateFactor, float clayPct,
                       std::array<float, kOrganicPools>& pools) {
  pools.fill(0.0f);
  const DecompositionRates k = decompositionRates(rateFactor);
  const float x = clayFactor(clayPct);
  // Without litterfall a pool is empty whatever its rate (no 0 / 0).
  const auto steady = [](float input, float rate) { return input == 0 ? 0.0f : input / rate; };
  pools[kDPM] = steady(clf * qilf / (1.0f + qilf), k.dpm);
  pools[kRPM] = steady(clf / (1.0f + qilf), k.rpm);
  pools[kBIO] = steady(kBioShare * clf, k.bio * x);
  pools[kHUM] = steady(0.54f * clf, k.hum * x);
  pools[kIOM] = 4.9f * std::pow(totalCarbon / 100.0f, 1.139f);
  float total = 0;
  for (int i = 0; i < 8; ++i) total += pools[i];
  return total;
}

}  // namespace korvelp
