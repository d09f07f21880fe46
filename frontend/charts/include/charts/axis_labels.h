#pragma once
// Tick values and their labels for the value axes of the charts: the format
// "###0.###" (up to three decimals, no trailing zeros, no thousands separator), and
// never two ticks of one axis with the same label.
#include <string>
#include <vector>

namespace charts {

// `value` with at most `decimals` decimals, trailing zeros and a trailing point
// dropped; "-0" reads "0".
std::string FormatAxisValue(double value, int decimals = 3);

// The values anchor + k * step within min..max (at most 1000 of them).
std::vector<double> StepTicks(double min, double max, double step, double anchor = 0.0);

// The labels of the ticks in "###0.###"; where that would give two ticks the same
// label, every label gets as many decimals as tell them apart.
std::vector<std::string> TickLabels(const std::vector<double>& ticks);

// The fewest decimals, at least `minDecimals`, at which values `step` apart read
// differently (for axes whose labels take one printf format).
int DecimalsForStep(double step, int minDecimals);

}  // namespace charts
