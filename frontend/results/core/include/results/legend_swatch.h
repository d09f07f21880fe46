#pragma once
// How wide the colour sample of a line is drawn in a time-development chart's
// legend: short descriptions get a long sample, so that a legend of "pH" or "EBc"
// is still easy to match to its line.
#include <cstddef>
#include <string_view>

namespace results {

// The characters of a UTF-8 text: one per encoded character, so that "µeq" counts
// 3; a byte that begins no well-formed character counts as one of its own.
std::size_t CharacterCount(std::string_view utf8);

// The width in pixels of the colour sample of a line with this description: 90
// below 5 characters, 50 below 10, else 15.
int LegendSwatchWidth(std::string_view description);

}  // namespace results
