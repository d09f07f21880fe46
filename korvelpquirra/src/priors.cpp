/*
 * Turns a parameter list file into priors, and the priors into the start point, densities and
 * proposed steps of a chain. readParameterList builds each entry through parameterLine,
 * checkPriors refuses entries the formulas cannot handle, and setProposalVariances then fills the
 * variances that the Proposal constructor factors. The calls must come in that order, since the
 * densities divide by the widths and deviations checkPriors has tested. startPoint gives the first
 * point, Proposal::next each later one, and logPrior judges a point.
 */
#include "korvelpquirra/priors.h"

#include <cmath>
#include <filesystem>

#include "flib/decimal_comma.h"
#include "flib/random.h"
#include "flib/text.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "free_format.h"
#include "korvelpquirra/kernel.h"
#include "kvabi/message.h"

namespace quirra {

namespace {

// Longer lines are cut to this many bytes before their values are judged, so text beyond it has no
// effect.
constexpr std::size_t kLineWidth = 256;
constexpr std::size_t kNameWidth = 32;
// The square root of 2 pi, the normalising constant shared by the normal and lognormal densities.
constexpr float kSqrtTwoPi = 2.5066283f;

[[noreturn]] void refuseLine(const std::string& file, int lineNumber, const std::string& why) {
  kvabi::fail("parameter list " + file + " line " + std::to_string(lineNumber) + ": " + why);
}

// The distribution code decides what the values mean: a uniform prior takes minimum and maximum,
// any other code takes mean, standard deviation and then up to two optional bounds. The code
// itself is not judged here; an unknown one passes and is refused by checkPriors.
CalParameter parameterLine(std::string_view line, const std::string& file, int lineNumber) {
  // "Cpool_0<TAB>1<TAB>8100.5<TAB>500.0<TAB><TAB>10000" would read the minimum 10000.
  if (const flib::RowFault fault = flib::emptyCellAmong(line, {4, 6}))
    refuseLine(file, lineNumber, flib::rowFaultText(flib::trimmed(flib::tidy(line)), fault));
  const auto items = detail::splitItems(line);
  const std::size_t k = items.size();
  if (k > 6) refuseLine(file, lineNumber, "more than 6 items");
  if (k < 4) refuseLine(file, lineNumber, "a name, a distribution code and two values are needed");
  CalParameter p;
  p.name = std::string(items[0].substr(0, kNameWidth));
  const auto code = detail::parseInt(items[1]);
  if (!code) refuseLine(file, lineNumber, "the distribution code \"" + std::string(items[1]) + "\" is not an integer");
  p.distribution = *code;
  std::vector<float> values;
  for (std::size_t i = 2; i < k; ++i) {
    const auto v = detail::parseReal(items[i]);
    // The message counts items from 1, so values[0] is reported as item 3.
    if (!v) refuseLine(file, lineNumber, "item " + std::to_string(i + 1) + " \"" + std::string(items[i]) + "\" is not a number");
    values.push_back(*v);
  }
  // Items five and six of a uniform line must still parse as numbers, but are not used.
  if (p.distribution == static_cast<std::int32_t>(Distribution::Uniform)) {
    // A value of -99 or below stands for no bound: -98.5 is kept, while -99 becomes kNoBound,
    // which checkPriors refuses for a uniform prior.
    p.minimum = values[0] > -99.0f ? values[0] : kNoBound;
    p.maximum = values[1] > -99.0f ? values[1] : kNoBound;
  } else {
    p.mean = values[0];
    p.sd = values[1];
    // A skipped bound keeps the default of CalParameter. Bounds go by position, so a maximum
    // without a minimum needs -99 as the fifth item.
    if (k >= 5 && values[2] > -99.0f) p.minimum = values[2];
    if (k == 6 && values[3] > -99.0f) p.maximum = values[3];
  }
  return p;
}

}  // namespace

// The file has two sections: parameter lines up to the one starting with "correlations", then
// triples of two positions and a value. Any refused line ends the reading with a message naming
// the file and the line.
ParameterList readParameterList(const std::string& fileName) {
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) kvabi::fail(refusal);
  std::error_code ec;
  // The error_code overload keeps a file system error from raising its own exception; it ends in
  // the same message as a missing file.
  if (!std::filesystem::is_regular_file(fileName, ec)) throw kvabi::Failure("parameter file does not exist !");
  detail::File file = detail::openFile(fileName, "rb");
  if (!file) throw kvabi::Failure("parameter file does not exist !");
  flib::TextLines lines(file.get(), fileName);
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  ParameterList list;
  std::string whole;
  bool inCorrelations = false;
  while (lines.next(whole)) {
    const int lineNumber = static_cast<int>(lines.lineNumber());
    if (whole.size() > kLineWidth) whole.resize(kLineWidth);
    if (!whole.empty() && whole[0] == '!') continue;
    if (detail::isBlankLine(whole)) continue;  // nothing to read, nothing lost
    // The values before a comment are read, and judged.
    const std::string_view line = flib::valuesOfRow(whole);
    if (detail::isBlankLine(line)) continue;  // an indented comment
    if (const std::string refusal = lines.lineRefusal(line); !refusal.empty()) kvabi::fail(refusal);
    // "Cpool_0 1 8000,5 200" would read the mean 8000 and the deviation 5.
    if (const flib::RowFault fault = flib::judgeRow(line))
      refuseLine(fileName, lineNumber, flib::rowFaultText(flib::trimmed(flib::tidy(line)), fault));
    // Just the first 12 characters are compared, and the rest of the line is ignored. Once the
    // section is open, a second such line is taken for a triple and refused.
    if (!inCorrelations && line.substr(0, 12) == "correlations") {
      inCorrelations = list.correlations.given = true;
      continue;
    }
    if (!inCorrelations) {
      // Tested before the push, so the 80th parameter is accepted and the 81st refused.
      if (list.parameters.size() == static_cast<std::size_t>(kMaxParameters))
        refuseLine(fileName, lineNumber, "more than 80 parameters");
      list.parameters.push_back(parameterLine(line, fileName, lineNumber));
      continue;
    }
    const auto items = detail::splitItems(line);
    if (items.size() < 3) refuseLine(fileName, lineNumber, "a correlation needs two positions and a value");
    const auto i = detail::parseInt(items[0]);
    const auto j = detail::parseInt(items[1]);
    const auto r = detail::parseReal(items[2]);
    // All three optionals are tested before any is dereferenced below; further items on the line
    // are ignored.
    if (!i || !j || !r) refuseLine(fileName, lineNumber, "a correlation needs two positions and a value");
    if (*i < 1 || *j < 1 || *i > kMaxParameters || *j > kMaxParameters)
      refuseLine(fileName, lineNumber, "correlation positions must lie in 1..80");
    // Positions count from 1 in the order of the parameter lines, so "1 3 0.5" is stored at (0,
    // 2).
    list.correlations.set(static_cast<std::size_t>(*i - 1), static_cast<std::size_t>(*j - 1), *r);
  }
  // Asked a second time because the loop also ends when the reader stops early, which must not
  // pass for a complete list.
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  return list;
}

// Once this returns, a uniform prior has both bounds in ascending order and the other two kinds
// have a positive deviation, which priorDensity relies on when it divides.
void checkPriors(std::span<const CalParameter> parameters) {
  for (const CalParameter& p : parameters) {
    const std::string who = "prior of " + p.name + ": ";
    switch (p.distribution) {
      case static_cast<std::int32_t>(Distribution::Uniform):
        if (!p.hasMinimum() || !p.hasMaximum()) kvabi::fail(who + "a uniform prior needs both bounds");
        if (!(p.minimum < p.maximum)) kvabi::fail(who + "minimum must be below maximum");
        break;
      case static_cast<std::int32_t>(Distribution::Normal):
      case static_cast<std::int32_t>(Distribution::Lognormal):
        // The negated comparison also refuses a NaN, for which sd <= 0 would be false.
        if (!(p.sd > 0.0f)) kvabi::fail(who + "standard deviation must be above 0");
        if (p.hasMinimum() && p.hasMaximum() && !(p.minimum < p.maximum))
          kvabi::fail(who + "minimum must be below maximum");
        break;
      default:
        kvabi::fail(who + "unknown distribution code " + std::to_string(p.distribution));
    }
  }
}

// The factor scales the width of a uniform prior before squaring, but the variance of the other
// priors directly. With a factor of 0.05, bounds 0 and 10 give a step of 0.5 and a variance of
// 0.25, while a deviation of 2 gives 0.05 * 4 = 0.2.
void setProposalVariances(float stepFactor, std::span<CalParameter> parameters) {
  for (CalParameter& p : parameters) {
    if (p.distribution == static_cast<std::int32_t>(Distribution::Uniform)) {
      const float step = stepFactor * (p.maximum - p.minimum);
      p.proposalVariance = step * step;
    } else {
      p.proposalVariance = stepFactor * p.sd * p.sd;
    }
  }
}

namespace {

// A value drawn around a normal or lognormal mean, pulled inside positive bounds.
float pulledInside(const CalParameter& p, float value) {
  const bool hasMin = p.minimum > -99.0f, hasMax = p.maximum > -99.0f;
  if (hasMin && hasMax) {
    // With bounds 10 and 20, a value of 9 becomes 11 and a value of 23 becomes 18, so the start
    // does not sit on a bound.
    if (value <= p.minimum) return 1.1f * p.minimum;
    if (value >= p.maximum) return 0.9f * p.maximum;
  } else if (p.minimum > 0.0f && p.maximum < -90.0f) {
    if (value <= p.minimum) return 1.1f * p.minimum;
  } else if (p.minimum < -90.0f && p.maximum > 0.0f) {
    if (value >= p.maximum) return 0.9f * p.maximum;
  }
  return value;
}

bool isLognormal(const CalParameter& p) { return p.distribution == static_cast<std::int32_t>(Distribution::Lognormal); }

}  // namespace

// PriorMeans uses no random numbers and does not apply the bounds of a normal or lognormal prior,
// so its point can have zero prior density. The random mode draws two numbers per parameter.
std::vector<float> startPoint(StartMode mode, std::span<const CalParameter> parameters) {
  const std::size_t n = parameters.size();
  std::vector<float> point(n);
  if (mode == StartMode::PriorMeans) {
    for (std::size_t i = 0; i < n; ++i) {
      const CalParameter& p = parameters[i];
      if (p.distribution == static_cast<std::int32_t>(Distribution::Uniform))
        point[i] = p.minimum + 0.5f * (p.maximum - p.minimum);
      else
        point[i] = isLognormal(p) ? std::exp(p.mean) : p.mean;  // the lognormal mean is of ln(value)
    }
    return point;
  }
  std::vector<float> magnitude(n), sign(n);
  // All magnitudes are drawn before all signs. Merging the two loops would give the parameters
  // different random numbers, and so another start point from the same generator state.
  for (float& a : magnitude) a = flib::uniformDeviateFloat();
  for (float& b : sign) b = flib::uniformDeviateFloat();
  for (std::size_t i = 0; i < n; ++i) {
    const CalParameter& p = parameters[i];
    const float a = magnitude[i];
    if (p.distribution == static_cast<std::int32_t>(Distribution::Uniform)) {
      const float m = p.minimum + 0.5f * (p.maximum - p.minimum);
      const float h = 0.5f * (p.maximum - p.minimum);
      // With bounds 0 and 10, m and h are both 5: a = 0.4 gives 3 when the sign number is 0.7 and
      // 7 when it is 0.2.
      point[i] = sign[i] > 0.5f ? m - a * h : m + a * h;
    } else {
      // The start lies within one standard deviation of the mean. For a lognormal prior the shift
      // is made on the ln scale, before the exponential.
      float v = sign[i] > 0.5f ? p.mean - a * p.sd : p.mean + a * p.sd;
      if (isLognormal(p)) v = std::exp(v);
      point[i] = pulledInside(p, v);
    }
  }
  return point;
}

// Values on a bound count as inside. The densities are not rescaled for the part cut off by the
// bounds; that factor is constant and cancels in the difference of log priors the sampler takes.
float priorDensity(const CalParameter& p, float x) {
  if ((p.hasMinimum() && p.minimum > x) || (p.hasMaximum() && p.maximum < x)) return 0.0f;
  switch (p.distribution) {
    case static_cast<std::int32_t>(Distribution::Uniform):
      return 1.0f / (p.maximum - p.minimum);
    case static_cast<std::int32_t>(Distribution::Normal): {
      const float d = x - p.mean;
      return std::exp(-(d * d) / (2.0f * p.sd * p.sd)) / (p.sd * kSqrtTwoPi);
    }
    case static_cast<std::int32_t>(Distribution::Lognormal): {
      if (x <= 0.0f) return 0.0f;
      const float z = (std::log(x) - p.mean) / p.sd;
      // The x in the divisor comes from the change of variable: this is the density of the value,
      // not of its logarithm.
      return std::exp(-0.5f * z * z) / (p.sd * x * kSqrtTwoPi);
    }
    default:
      return 0.0f;
  }
}

// Stops at the first parameter without a positive density, leaving a partial sum in value, so
// callers must look at zero first. Uniform priors of width 10 and 2 give ln 0.1 + ln 0.5, about
// -3.0. The point needs at least as many values as there are parameters.
LogPrior logPrior(std::span<const CalParameter> parameters, std::span<const float> point) {
  LogPrior result;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const float d = priorDensity(parameters[i], point[i]);
    if (!(d > 0.0f)) {
      result.zero = true;
      return result;
    }
    result.value += std::log(d);
  }
  return result;
}

// The variances must be set before this runs. Variances 4 and 9 with a correlation of 0.5 give a
// covariance of sqrt(36) * 0.5 = 3; without a correlation section the off-diagonal cells stay 0.
Proposal::Proposal(std::span<const CalParameter> parameters, const ParameterCorrelations& corr)
    : parameters_(parameters), step_(parameters.size()) {
  const std::size_t n = parameters.size();
  std::vector<float> cov(n * n, 0.0f);
  factor_.assign(n * n, 0.0f);
  const MatrixView c{cov, n};
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (corr.given)
        c(i, j) = std::sqrt(parameters[i].proposalVariance * parameters[j].proposalVariance) * corr.at(i, j);
  // Written after the correlations, so that the diagonal holds the plain variances whatever the
  // correlation table has there.
  for (std::size_t i = 0; i < n; ++i) c(i, i) = parameters[i].proposalVariance;
  choleskyUpper(n, c, MatrixView{factor_, n});
}

void Proposal::next(std::span<const float> current, std::span<float> out) {
  const std::size_t n = parameters_.size();
  multivariateNormalDraw(MatrixView{factor_, n}, step_);
  for (std::size_t i = 0; i < n; ++i) {
    const CalParameter& p = parameters_[i];
    float y = current[i] + step_[i];
    // A step over a bound is mirrored back: with a minimum of 0, -0.3 becomes 0.3. It is mirrored
    // once, so with bounds 0 and 1 a value of -1.5 lands on 1.5, still outside; logPrior then
    // reports zero and the sampler rejects the point.
    if (p.hasMinimum() && y < p.minimum)
      y = 2.0f * p.minimum - y;
    else if (p.hasMaximum() && y > p.maximum)
      y = 2.0f * p.maximum - y;
    out[i] = y;
  }
}

}  // namespace quirra
