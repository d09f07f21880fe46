/*
 * Searches vectors of texts and edits them in place. Adding, finding repeats and testing for
 * overlap share findText(), and with it sameText(), as their idea of equality, while removal by
 * prefix compares blank-padded beginnings exactly. Positions are 0-based.
 */
#include "flib/textvec.h"

#include <algorithm>

#include "flib/text.h"

namespace flib {
namespace {

// The first `count` characters of a text, blank-padded beyond its end.
std::string leading(std::string_view text, std::size_t count) { return padded(text.substr(0, count), count); }

}  // namespace

std::optional<std::size_t> findText(std::span<const std::string> elements, std::string_view text) {
  for (std::size_t k = 0; k < elements.size(); ++k) {
    if (sameText(elements[k], text)) return k;
  }
  return std::nullopt;
}

void addMissingTexts(std::vector<std::string>& elements, std::size_t elementLength,
                     std::span<const std::string> others) {
  for (const std::string& other : others) {
    // `elements` is searched as it grows, so a text just added counts for the rest of `others`.
    if (!findText(elements, other)) elements.push_back(padded(other, elementLength));
  }
}

std::optional<std::size_t> lastRepeatedPosition(std::span<const std::string> elements) {
  // Each element is looked up among those before it, from the end: A, B, A, B gives 3.
  for (std::size_t i = elements.size(); i-- > 0;) {
    if (findText(elements.first(i), elements[i])) return i;
  }
  return std::nullopt;
}

void removeRepeatedTexts(std::vector<std::string>& elements) {
  // Going backwards keeps the first of equal texts and leaves the lower indexes valid after an
  // erase.
  for (std::size_t i = elements.size(); i-- > 0;) {
    if (findText(std::span<const std::string>(elements).first(i), elements[i])) {
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void removeTextsByPrefix(std::vector<std::string>& elements, std::size_t leadingChars,
                         std::span<const std::string> patterns) {
  for (const std::string& pattern : patterns) {
    // With leadingChars of 0 all prefixes are alike, and a single pattern removes every element.
    const std::string prefix = leading(pattern, leadingChars);
    std::erase_if(elements, [&](const std::string& e) { return leading(e, leadingChars) == prefix; });
  }
}

bool noCommonText(std::span<const std::string> a, std::span<const std::string> b) {
  for (const std::string& x : a) {
    if (findText(b, x)) return false;
  }
  return true;
}

std::size_t countBeforeBlank(std::span<const std::string> elements) {
  std::size_t count = 0;
  while (count < elements.size() && !isBlankText(elements[count])) ++count;
  return count;
}

}  // namespace flib
