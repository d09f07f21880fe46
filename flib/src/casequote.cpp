/*
 * Changes ASCII case, strips enclosing quotes, locates characters with regard to apostrophes and
 * replaces substrings in fixed-length texts. Results keep the declared length: freed places turn
 * blank and overflow is cut. Bounds from textBounds count from 1, hence the subtractions when
 * indexing.
 */
#include "flib/casequote.h"

#include <algorithm>

#include "flib/text.h"

namespace flib {

std::string toUpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string toLowerAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

std::string unquote(std::string_view text) {
  const TextBounds b = textBounds(text);
  if (b.empty()) return std::string(text.size(), ' ');
  const char open = text[b.first - 1];
  const char close = text[b.last - 1];
  const bool quoted = (open == '"' || open == '\'') && open == close;
  if (!quoted) return std::string(text);
  std::string result(text.size(), ' ');
  // A lone quote is its own opening and closing mark; the content length below would be -1.
  if (b.first == b.last) return result;
  // Content moves one place left, into the opening quote's position.
  const std::string_view content = text.substr(b.first, b.last - b.first - 1);
  std::copy(content.begin(), content.end(), result.begin() + (b.first - 1));
  return result;
}

std::vector<std::int32_t> charPositions(std::int32_t mode, char ch, std::string_view text) {
  std::vector<std::int32_t> positions;
  if (mode != 1 && mode != 2) return positions;
  const TextBounds b = textBounds(text);
  bool outside = true;
  for (std::int32_t i = b.first; i <= b.last && i > 0; ++i) {
    const char c = text[i - 1];
    // Testing ch first means a search for the apostrophe itself never toggles outside. For
    // a,'b,c',d and a comma, mode 1 gives 2, 5, 8 and mode 2 gives 2, 8.
    if (c == ch) {
      if (mode == 1 || outside) positions.push_back(i);
    } else if (c == '\'') {
      outside = !outside;
    }
  }
  return positions;
}

void replaceAll(std::string_view oldText, std::string_view newText, std::string& text) {
  const std::size_t declared = text.size();
  // Searching only the trimmed length keeps a blank in oldText from matching the padding.
  std::size_t len = trimmedRight(text).size();
  if (len == 0 || oldText.empty()) return;
  std::size_t searchFrom = 0;  // 0-based start of the search
  while (searchFrom < std::min(len, declared)) {
    const std::string_view window = std::string_view(text).substr(searchFrom, std::min(len, declared) - searchFrom);
    const std::size_t hit = window.find(oldText);
    if (hit == std::string_view::npos) return;
    const std::size_t f = searchFrom + hit;
    std::string changed = text.substr(0, f);
    changed += newText;
    changed += text.substr(f + oldText.size());
    changed.resize(declared, ' ');
    text = std::move(changed);
    // len may now exceed declared when the text grew past its end, which is why the searches take
    // the smaller of the two.
    len = len + newText.size() - oldText.size();
    // Resuming behind the inserted text lets "a" become "aa" without matching its own output
    // forever.
    searchFrom = f + newText.size();
  }
}

// Tags have one digit, so at most nine values count and "$10" reads as "$1" followed by 0. Passes
// run in order: a "$2" brought in by the first value is replaced by the second.
void substitutePlaceholders(std::span<const std::string> values, std::string& text) {
  for (std::size_t i = 0; i < 9 && i < values.size(); ++i) {
    const char tag[2] = {'$', static_cast<char>('1' + i)};
    replaceAll(std::string_view(tag, 2), withoutTrailingBlanks(values[i]), text);
  }
}

}  // namespace flib
