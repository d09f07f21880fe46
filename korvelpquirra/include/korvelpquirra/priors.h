#pragma once
// The calibration parameters of one chain and what follows from their priors
// alone: the parameter list file, proposal variances, start point, prior
// density, and the correlated random-walk proposal reflected at the bounds.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quirra {

inline constexpr int kMaxParameters = 80;
inline constexpr float kNoBound = -99.0f;

enum class Distribution : std::int32_t { Uniform = 0, Normal = 1, Lognormal = 2 };

struct CalParameter {
  std::string name;         // site data file keyword, at most 32 characters
  std::int32_t distribution = 0;
  float minimum = kNoBound;  // -99: none (normal and lognormal only)
  float maximum = kNoBound;
  float mean = 0.0f;         // lognormal: of the natural logarithm of the value
  float sd = 0.0f;
  float proposalVariance = 0.0f;
  float current = 0.0f;      // value the next model run evaluates
  float valueAtBest = 0.0f;
  std::array<float, 100> percentiles{};
  std::int32_t keptStates = 0;

  // A bound counts when it is above -98.
  bool hasMinimum() const { return minimum > -98.0f; }
  bool hasMaximum() const { return maximum > -98.0f; }
};

// Correlations between parameters of the list (positions from 0), from the
// list's "correlations" block; `given` is set when the block is present.
struct ParameterCorrelations {
  bool given = false;
  std::vector<float> r = std::vector<float>(kMaxParameters * kMaxParameters, 0.0f);  // 80 x 80
  float at(std::size_t i, std::size_t j) const { return r[i + kMaxParameters * j]; }
  void set(std::size_t i, std::size_t j, float v) { r[i + kMaxParameters * j] = v; r[j + kMaxParameters * i] = v; }
};

struct ParameterList {
  std::vector<CalParameter> parameters;
  ParameterCorrelations correlations;
};

// Reads the calibration parameter list. Throws the failure
// "parameter file does not exist !" for a missing file, and an 'x' failure
// naming the line for a line outside the format or more than 80 parameters.
ParameterList readParameterList(const std::string& fileName);

// Refuses a prior the sampler cannot use: unknown distribution code, a uniform
// prior without min < max, a normal or lognormal prior with sd <= 0 or with
// both bounds and min >= max. Throws an 'x' failure naming the parameter.
void checkPriors(std::span<const CalParameter> parameters);

// Proposal variance of each parameter: (s (max - min))^2 uniform, s sd^2 otherwise.
void setProposalVariances(float stepFactor, std::span<CalParameter> parameters);

enum class StartMode { PriorMeans, Random };
// The start point: prior means (midpoint of a uniform prior, the mean of a
// normal, exp(mean) of a lognormal), or a random point within one sd (half
// width) of them, pulled inside positive bounds.
std::vector<float> startPoint(StartMode mode, std::span<const CalParameter> parameters);

// Prior density of a parameter at a value; a value on a bound lies inside.
float priorDensity(const CalParameter& p, float x);

// Sum of the natural logarithms of the prior densities of a point; `zero` is
// set (and the sum stops) at the first density that is not positive.
struct LogPrior {
  float value = 0.0f;
  bool zero = false;
};
LogPrior logPrior(std::span<const CalParameter> parameters, std::span<const float> point);

// The correlated random-walk proposal: x + U^T z with C = U^T U the proposal
// covariance (variances on the diagonal, sqrt(v_i v_j) r_ij off it when
// correlations are given). C is factored once, when the proposal is built: a C
// that is not positive definite throws "xcholup failed." before the chain runs.
class Proposal {
 public:
  Proposal(std::span<const CalParameter> parameters, const ParameterCorrelations& corr);
  // The next proposal into `out`, each coordinate reflected once at a present bound.
  void next(std::span<const float> current, std::span<float> out);

 private:
  std::span<const CalParameter> parameters_;
  std::vector<float> factor_;  // n x n, column by column
  std::vector<float> step_;
};

}  // namespace quirra
