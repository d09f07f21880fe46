#pragma once
// A character vector used as a list or set of names: elements of one declared
// length, compared apart from trailing blanks and case-sensitively.
// Positions in the C++ interface count from 0.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

// First element equal to `text`.
std::optional<std::size_t> findText(std::span<const std::string> elements, std::string_view text);

// Appends each of `others` not held yet, cut or padded to `elementLength`
// (the test uses the other's text at its own length, before any cut).
void addMissingTexts(std::vector<std::string>& elements, std::size_t elementLength,
                     std::span<const std::string> others);

// Last position whose element already occurs before it.
std::optional<std::size_t> lastRepeatedPosition(std::span<const std::string> elements);

// Removes every later occurrence, keeping the first of each value in order.
void removeRepeatedTexts(std::vector<std::string>& elements);

// Removes the elements whose first `leadingChars` characters equal those of
// one of `patterns` (texts padded with blanks beyond their end); 0 matches all.
void removeTextsByPrefix(std::vector<std::string>& elements, std::size_t leadingChars,
                         std::span<const std::string> patterns);

// True when no element of `a` equals one of `b`.
bool noCommonText(std::span<const std::string> a, std::span<const std::string> b);

// Number of elements before the first blank one.
std::size_t countBeforeBlank(std::span<const std::string> elements);

}  // namespace flib
