// Calibration of the initial state of the soil model object: each unknown initial
// value is found by a bracketed root search on the model's own yearly run, with
// every other input as the site gives it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "femodel/korvelp_model.h"
#include "femodel/mod_param.h"

namespace {

// Positions of the two exchange constants in the site-input reader's array.
constexpr std::size_t kLgKHBC = 12;
constexpr std::size_t kLgKAlBC = 13;

// Both C observations are met when the simulated values differ by at most this
// relative amount; each single search aims ten times closer so that alternating
// between them settles.
constexpr double kCarbonTolerance = 1e-4;
constexpr double kCarbonSearchTolerance = 1e-5;
constexpr int kCarbonRounds = 30;
constexpr int kMaxSearchSteps = 200;
constexpr int kMaxEndAttempts = 30;

struct Bracket {
  double low;
  double high;
};

// An end of a bracket where the model cannot run (an initial C pool too small for
// the litterfall, a C:N ratio too high for the pools) is replaced by the runnable
// point closest to it, found by bisection towards the other end. The failure is
// thrown when the other end does not run either.
double evaluateEnd(const std::function<double(double)>& f, double& end, double other) {
  try {
    return f(end);
  } catch (const std::exception&) {
    double failing = end;
    double value = f(other);  // throws when no point of the bracket runs
    double runs = other;
    for (int step = 0; step < kMaxEndAttempts; ++step) {
      const double mid = 0.5 * (failing + runs);
      try {
        value = f(mid);
        runs = mid;
      } catch (const std::exception&) {
        failing = mid;
      }
    }
    end = runs;
    return value;
  }
}

// A point of [low, high] where |f| <= tolerance, by regula falsi with the Illinois
// modification (every third step a bisection, so a flat or noisy f still narrows
// the bracket). Empty when f has the same sign at both ends (no bracket) or no point
// meets the tolerance before the bracket has shrunk to nothing.
std::optional<double> findRoot(const std::function<double(double)>& f, Bracket bracket, double tolerance) {
  double a = bracket.low, b = bracket.high;
  double fa = evaluateEnd(f, a, b);
  if (std::fabs(fa) <= tolerance) return a;
  double fb = evaluateEnd(f, b, a);
  if (std::fabs(fb) <= tolerance) return b;
  if ((fa < 0) == (fb < 0)) return std::nullopt;
  for (int step = 1; step <= kMaxSearchSteps; ++step) {
    double c = b - fb * (b - a) / (fb - fa);
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (step % 3 == 0 || !(c > lo && c < hi)) c = 0.5 * (a + b);
    if (c == a || c == b) return std::nullopt;  // the bracket cannot shrink any more
    const double fc = f(c);
    if (std::fabs(fc) <= tolerance) return c;
    if ((fc < 0) != (fb < 0)) {
      a = b;
      fa = fb;
    } else {
      fa *= 0.5;
    }
    b = c;
    fb = fc;
  }
  return std::nullopt;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool hasValue(const CModParamList* list, const char* name) {
  if (!list) return false;
  const std::string value = list->GetValue(name);
  return !value.empty() && value.rfind("Missing", 0) != 0;
}

// The exchange constants a search starts from when the site gives none. The search
// shifts both by the same amount, so only their difference shapes the result; these
// are mid-range values of acid mineral forest soils (concentrations in mol/l), three
// log units apart as hydrogen is held so much more strongly than aluminium.
struct ExchangePair {
  float lgKAlBC, lgKHBC;
  const char* model;
};
constexpr ExchangePair kGainesThomasStart{0.0f, 3.0f, "Gaines-Thomas"};
constexpr ExchangePair kGaponStart{-0.5f, 2.5f, "Gapon"};

ExchangePair statedExchangePair(int exchangeModel) {
  return exchangeModel == 1 ? kGainesThomasStart : kGaponStart;
}

// Gives the site's missing exchange constants a value for the time of reading its
// input, and puts the parameters back as they were afterwards.
class ExchangeConstantsStandIn {
 public:
  ExchangeConstantsStandIn(CModParamList* list, bool missingAl, bool missingH) : list_(list) {
    if (!list_) return;
    for (const auto& [name, missing, value] : {std::tuple{"lgKAlBC", missingAl, kGainesThomasStart.lgKAlBC},
                                               std::tuple{"lgKHBC", missingH, kGainesThomasStart.lgKHBC}}) {
      CModParam* param = missing ? list_->Find(name) : nullptr;
      if (!param) continue;
      saved_.push_back(*param);
      list_->SetValue(name, number(value));
    }
  }
  ~ExchangeConstantsStandIn() {
    for (const CModParam& param : saved_)
      if (CModParam* p = list_->Find(param.Name)) *p = param;
  }
  ExchangeConstantsStandIn(const ExchangeConstantsStandIn&) = delete;
  ExchangeConstantsStandIn& operator=(const ExchangeConstantsStandIn&) = delete;

 private:
  CModParamList* list_;
  std::vector<CModParam> saved_;
};

}  // namespace

// The inputs a run rewrites (exchangeable fractions, pools, the N of the uptake
// records) and the initial values the calibration varies, as the site gives them.
struct CKorvelp::InitialState {
  float ECa, EMg, EK, bsat_0, Cpool_0, CNrat_0, Npool;
  std::array<float, kvabi::kLgKexcCount> lgKexc;
  std::array<float, 10> Pools;
  IonSeries UptakeIon;
};

// One set of initial values to run the model at.
struct InitialValues {
  float Cpool_0, CNrat_0, bsat_0, lgKAlBC, lgKHBC;
};

// Runs the model at chosen initial values, each run from the site's inputs as read,
// and puts the site's values back when done.
class CKorvelp::TrialRunner {
 public:
  explicit TrialRunner(CKorvelp& model)
      : m_(model),
        site_{model.ECa,    model.EMg,    model.EK,   model.bsat_0, model.Cpool_0,
              model.CNrat_0, model.Npool, model.lgKexc, model.Pools, model.UptakeIon} {}
  ~TrialRunner() { restore(); }
  TrialRunner(const TrialRunner&) = delete;
  TrialRunner& operator=(const TrialRunner&) = delete;

  const InitialState& Site() const { return site_; }

  void Run(const InitialValues& values) {
    restore();
    m_.Cpool_0 = values.Cpool_0;
    m_.CNrat_0 = values.CNrat_0;
    m_.bsat_0 = values.bsat_0;
    m_.lgKexc[kLgKAlBC] = values.lgKAlBC;
    m_.lgKexc[kLgKHBC] = values.lgKHBC;
    m_.Prepare();
    m_.RunPrepared();
  }

  // Output `name` of `year` in the last run; a value that is not finite is a failed run.
  float Output(const char* name, int year) const {
    const float value = m_.ResultAt(m_.IndexOfOutput(name), year);
    if (!std::isfinite(value))
      throw ModelError(std::string("The model run gave no value of ") + name + " in " + std::to_string(year));
    return value;
  }

 private:
  void restore() {
    m_.ECa = site_.ECa;
    m_.EMg = site_.EMg;
    m_.EK = site_.EK;
    m_.bsat_0 = site_.bsat_0;
    m_.Cpool_0 = site_.Cpool_0;
    m_.CNrat_0 = site_.CNrat_0;
    m_.Npool = site_.Npool;
    m_.lgKexc = site_.lgKexc;
    m_.Pools = site_.Pools;
    m_.UptakeIon = site_.UptakeIon;
  }

  CKorvelp& m_;
  InitialState site_;
};

void CKorvelp::Calibrate(const CalibrationTargets& targets) {
  const bool fitBsat = targets.initialBsat || targets.exchangeConstants;
  if (!targets.cnRatioAndCpool && !fitBsat) throw ModelError("Nothing to calibrate");
  if (targets.initialBsat && targets.exchangeConstants)
    throw ModelError("Calibrate either the initial base saturation or the exchange constants");
  if (targets.cnRatioAndCpool && !(targets.observedCNrat > 0.f && targets.observedCpool > 0.f))
    throw ModelError("The observed C:N ratio and C pool must be above 0");
  if (fitBsat && !(targets.observedBsat >= 0.f && targets.observedBsat <= 1.f))
    throw ModelError("Base saturation must be between 0.0 and 1.0 !");
  const bool missingAl = targets.exchangeConstants && !hasValue(ParamList, "lgKAlBC");
  const bool missingH = targets.exchangeConstants && !hasValue(ParamList, "lgKHBC");
  {
    const ExchangeConstantsStandIn standIn(ParamList, missingAl, missingH);
    ReadModelInput();
  }
  const std::string period = std::to_string(FirstSimYear) + "-" + std::to_string(LastSimYear);
  auto checkYear = [&](int year, const char* observation) {
    if (year < FirstSimYear || year > LastSimYear)
      throw ModelError(std::string("The year of the ") + observation + ", " + std::to_string(year) +
                       ", lies outside the simulated period " + period);
  };
  if (targets.cnRatioAndCpool) checkYear(targets.cnYear, "C:N observation");
  if (fitBsat) checkYear(targets.bsatYear, "base-saturation observation");
  for (const char* name : {"CNrat", "Cpool", "bsat", "cH", "cAl", "cBc"})
    if (IndexOfOutput(name) < 0) throw ModelError(std::string("The model has no output variable ") + name);

  std::string exchangeStartNote;
  TrialRunner runner(*this);
  const InitialState& site = runner.Site();
  InitialValues x{site.Cpool_0, site.CNrat_0, site.bsat_0, site.lgKexc[kLgKAlBC], site.lgKexc[kLgKHBC]};

  // A failed run inside a search is a failure of that target.
  auto search = [&](const std::string& target, const std::function<double(double)>& f, Bracket bracket,
                    double tolerance, const std::string& unreachable) {
    std::optional<double> root;
    try {
      root = findRoot(f, bracket, tolerance);
    } catch (const std::exception& error) {
      throw ModelError("Calibration of the " + target + " failed: " + error.what());
    }
    if (!root) throw ModelError("Calibration of the " + target + ": " + unreachable);
    return *root;
  };

  if (targets.cnRatioAndCpool) {
    const int year = targets.cnYear;
    const double cpoolObs = targets.observedCpool, cnObs = targets.observedCNrat;
    if (!(x.CNrat_0 >= 5.f && x.CNrat_0 <= 100.f)) x.CNrat_0 = std::clamp(targets.observedCNrat, 5.f, 100.f);
    auto relative = [&](const char* name, double observed) { return runner.Output(name, year) / observed - 1.0; };
    bool met = false;
    for (int round = 0; round < kCarbonRounds && !met; ++round) {
      x.Cpool_0 = static_cast<float>(search(
          "initial C pool",
          [&](double cpool) {
            x.Cpool_0 = static_cast<float>(cpool);
            runner.Run(x);
            return relative("Cpool", cpoolObs);
          },
          {0.1 * cpoolObs, 10.0 * cpoolObs}, kCarbonSearchTolerance,
          "no initial C pool from " + number(0.1 * cpoolObs) + " to " + number(10.0 * cpoolObs) +
              " g/m2 reproduces the observed C pool " + number(cpoolObs) + " in " + std::to_string(year)));
      x.CNrat_0 = static_cast<float>(search(
          "initial C:N ratio",
          [&](double cn) {
            x.CNrat_0 = static_cast<float>(cn);
            runner.Run(x);
            return relative("CNrat", cnObs);
          },
          {5.0, 100.0}, kCarbonSearchTolerance,
          "no initial C:N ratio from 5 to 100 reproduces the observed C:N ratio " + number(cnObs) + " in " +
              std::to_string(year)));
      try {
        runner.Run(x);
        met = std::fabs(relative("Cpool", cpoolObs)) <= kCarbonTolerance &&
              std::fabs(relative("CNrat", cnObs)) <= kCarbonTolerance;
      } catch (const std::exception& error) {
        throw ModelError(std::string("Calibration of the initial C:N ratio failed: ") + error.what());
      }
    }
    if (!met)
      throw ModelError("Calibration of the initial C pool and C:N ratio: no pair reproduces both observations of " +
                       std::to_string(year));
  }

  const double bsatObs = targets.observedBsat;
  const double accuracy = targets.bsatAccuracy > 0.f ? targets.bsatAccuracy : 1e-4;
  const int bsatYear = targets.bsatYear;
  auto bsatGap = [&] { return runner.Output("bsat", bsatYear) - bsatObs; };
  if (targets.initialBsat) {
    x.bsat_0 = static_cast<float>(search(
        "initial base saturation",
        [&](double b0) {
          x.bsat_0 = static_cast<float>(b0);
          runner.Run(x);
          return bsatGap();
        },
        {0.0, 1.0}, accuracy,
        "no initial base saturation from 0 to 1 reproduces the observed base saturation " + number(bsatObs) +
            " in " + std::to_string(bsatYear)));
  } else if (targets.exchangeConstants) {
    float baseAl = site.lgKexc[kLgKAlBC], baseH = site.lgKexc[kLgKHBC];
    if (missingAl || missingH) {
      // A given constant keeps its value; a missing one is placed at the stated difference from it.
      const ExchangePair pair = statedExchangePair(Excmod);
      const float difference = pair.lgKHBC - pair.lgKAlBC;
      if (missingAl && missingH) {
        baseAl = pair.lgKAlBC;
        baseH = pair.lgKHBC;
      } else if (missingAl) {
        baseAl = baseH - difference;
      } else {
        baseH = baseAl + difference;
      }
      exchangeStartNote = std::string("Exchange constants started from lgKAlBC ") + number(baseAl) + ", lgKHBC " +
                          number(baseH) + " (" + pair.model +
                          " pair for a site without them); both were shifted together to meet the base saturation";
    }
    x.bsat_0 = -1.f;
    const double shift = search(
        "exchange constants",
        [&](double s) {
          x.lgKAlBC = static_cast<float>(baseAl + s);
          x.lgKHBC = static_cast<float>(baseH + s);
          runner.Run(x);
          return bsatGap();
        },
        {-10.0, 10.0}, accuracy,
        "no shift of lgKAlBC and lgKHBC from -10 to +10 reproduces the observed base saturation " +
            number(bsatObs) + " in " + std::to_string(bsatYear));
    x.lgKAlBC = static_cast<float>(baseAl + shift);
    x.lgKHBC = static_cast<float>(baseH + shift);
  }

  // The concentrations that the fine tuning of the exchange constants works with.
  CalibrationResults results;
  results.concentrationYear = fitBsat ? targets.bsatYear : targets.cnYear;
  try {
    runner.Run(x);
    results.cH = runner.Output("cH", results.concentrationYear);
    results.cAl = runner.Output("cAl", results.concentrationYear);
    results.cBc = runner.Output("cBc", results.concentrationYear);
  } catch (const std::exception& error) {
    throw ModelError(std::string("The run at the calibrated values failed: ") + error.what());
  }
  results.CNrat_0 = x.CNrat_0;
  results.Cpool_0 = x.Cpool_0;
  results.bsat_0 = x.bsat_0;
  results.lgKAlBC = x.lgKAlBC;
  results.lgKHBC = x.lgKHBC;
  results.ExchangeStartNote = exchangeStartNote;
  Calibration = results;
}
