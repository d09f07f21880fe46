/*
 * Splits text into items, counts and locates them, and reads lists of item numbers. Most routines
 * first take the bounds of the text and then walk it once with 1-based positions, flipping a flag
 * at quotes so that separators inside them do not split. splitItems and itemPosition share one
 * walk and differ only in the callback. The others keep their own loops because their rules for
 * quotes, repeated separators and leftover text differ.
 */
#include "flib/items.h"

#include <algorithm>

#include "flib/casequote.h"
#include "flib/numtext_read.h"

namespace flib {

namespace {

// Strips spaces only; a leading tab stays.
std::string leftAdjusted(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] == ' ') ++n;
  return std::string(text.substr(n));
}

// 1-based inclusive slice; empty when from > to.
std::string_view slice(std::string_view text, std::int32_t from, std::int32_t to) {
  // Testing from before the subtraction keeps it from wrapping round. The end is clipped to the
  // text, so slice("abcde", 4, 9) gives "de".
  if (from > to || from < 1) return {};
  const auto end = std::min<std::size_t>(static_cast<std::size_t>(to), text.size());
  if (static_cast<std::size_t>(from) > end) return {};
  return text.substr(static_cast<std::size_t>(from - 1), end - static_cast<std::size_t>(from - 1));
}

bool isSeparator(char c, const std::optional<std::string_view>& separators) {
  // A given set replaces the blank test altogether: with "," as the set, a space is part of an
  // item.
  if (separators) return separators->find(c) != std::string_view::npos;
  return isBlankLike(c);
}

// The item walk shared by splitItems and itemPosition: calls onItem(text, isLast)
// for each completed item (quote characters blanked when quoting, left-adjusted);
// onItem returns false to stop the walk.
template <class OnItem>
void walkItems(std::string_view text, char quote, const std::optional<std::string_view>& separators, OnItem onItem) {
  const TextBounds b = textBounds(text);
  if (b.empty()) return;
  // A blank or NUL quote character turns quoting off.
  const bool quoting = quote != ' ' && quote != '\0';
  auto itemText = [&](std::int32_t from, std::int32_t to) {
    std::string item(slice(text, from, to));
    // Quotes become spaces rather than being removed, so the leading one goes with the left
    // adjustment and a closing one is left as a trailing blank.
    if (quoting) std::replace(item.begin(), item.end(), quote, ' ');
    return leftAdjusted(item);
  };
  bool inside = false;
  // True once the current item has a character. Separators met before that only move start on, so
  // "a,,b" split at commas gives two items, not three.
  bool begun = false;
  std::int32_t start = b.first;
  for (std::int32_t i = b.first; i <= b.last; ++i) {
    const char c = text[i - 1];
    if (!isSeparator(c, separators)) {
      if (quoting && c == quote) inside = !inside;
      // The last character has no separator after it, so its item is delivered after the loop.
      if (i == b.last) break;
      begun = true;
    } else if (inside) {
      // A separator inside quotes belongs to the item.
    } else if (begun) {
      if (!onItem(itemText(start, i - 1), false)) return;
      if (i == b.last) {
        onItem(std::string(), true);  // a trailing separator leaves a blank last item
        return;
      }
      start = i + 1;
      begun = false;
    } else {
      start = i + 1;
    }
  }
  // Runs to the end of the text, so the item may carry trailing blanks. It also delivers an item
  // whose quote was never closed.
  onItem(itemText(start, static_cast<std::int32_t>(text.size())), true);
}

}  // namespace

// Counts blank-separated words and comma-separated fields apart and returns the larger, so a comma
// followed by a blank is not counted twice. For "a, b c" there are 3 words and 2 comma fields,
// giving 3; for "a,b,c" there is 1 word and 3 fields, again 3.
std::int32_t countItems(std::string_view text) {
  const TextBounds b = textBounds(text);
  if (b.empty()) return 0;
  std::int32_t words = 1;
  // Only the apostrophe quotes here. The first character is judged before the loop, which starts
  // at the second.
  bool outside = text[b.first - 1] != '\'';
  bool previousWasSeparator = false;
  for (std::int32_t i = b.first + 1; i <= b.last - 1; ++i) {
    const char c = text[i - 1];
    if (c == '\'') outside = !outside;
    const bool separator = isBlankLike(c);
    if (separator && !previousWasSeparator && outside) ++words;
    previousWasSeparator = separator;
  }
  const auto commas = static_cast<std::int32_t>(charPositions(2, ',', text).size());
  return std::max(words, commas + 1);
}

TextBounds gapPosition(std::int32_t n, std::string_view text) {
  TextBounds gap;
  if (n <= 0) return gap;
  const TextBounds b = textBounds(text);
  // n gaps need at least n blanks and n + 1 other characters, so last minus first must reach 2n.
  if (b.last - b.first < 2 * n) return gap;
  bool inGap = false;
  std::int32_t k = 0;
  for (std::int32_t i = b.first + 1; i <= b.last; ++i) {
    const bool separator = isBlankLike(text[i - 1]);
    if (separator && !inGap) {
      // A gap is numbered when it opens and its end is set at the next non-blank. In "ab  cd e"
      // gap 1 is 3 to 4 and gap 2 is 7 to 7.
      if (++k == n) gap.first = i;
    } else if (!separator && inGap && k == n) {
      gap.last = i - 1;
      return gap;
    }
    inGap = separator;
  }
  return gap;
}

// Replaces each run of blanks outside quotes by one separator, keeping the length of the line.
// With ',' the line "a  b c" becomes "a,b,c" plus one blank, and count is 2, the separators
// written rather than the items. The pointer count may be null.
std::string delimit(char separator, std::string_view line, std::int32_t* count) {
  std::string result(line.size(), ' ');
  const TextBounds b = textBounds(line);
  if (b.empty()) return result;
  if (count) *count = 0;
  bool inside = false;
  bool pending = false;
  std::size_t p = 0;
  for (std::int32_t i = b.first; i <= b.last; ++i) {
    const char c = line[i - 1];
    if (c == '"' || c == '\'') inside = !inside;
    if (c != ' ' || inside) {
      // Each input character writes at most one output character, so p cannot run past the result.
      result[p++] = c;
      pending = true;
    } else if (pending) {
      result[p++] = separator;
      if (count) ++*count;
      pending = false;
    }
  }
  return result;
}

std::vector<std::string> splitItems(std::string_view text, std::int32_t nmax, char quote,
                                    std::optional<std::string_view> separators) {
  std::vector<std::string> items;
  if (nmax <= 0) return items;
  walkItems(text, quote, separators, [&](std::string item, bool) {
    items.emplace_back(withoutTrailingBlanks(item));
    // Returning false ends the walk at nmax items; the remaining text is dropped.
    return static_cast<std::int32_t>(items.size()) < nmax;
  });
  return items;
}

std::int32_t itemPosition(std::string_view line, std::string_view item, char quote,
                          std::optional<std::string_view> separators) {
  std::int32_t k = 0;
  std::int32_t found = 0;
  walkItems(line, quote, separators, [&](const std::string& candidate, bool) {
    ++k;
    // Padding the candidate to the width of item lets a blank-filled search text match.
    if (padded(candidate, item.size()) == item) {
      found = k;
      return false;
    }
    return true;
  });
  return found;
}

// Unlike itemPosition, this compares trimmed text through sameText and leaves quotes in the
// compared slice, so a quoted item matches only if wanted has the quotes too. It returns 0 when
// nothing matches.
std::int32_t itemNumber(std::string_view text, std::string_view item, std::optional<std::string_view> separators) {
  const TextBounds b = textBounds(text);
  const std::string_view wanted = trimmed(item);
  if (b.empty() || wanted.empty()) return 0;
  bool inside = false;
  bool begun = false;
  std::int32_t count = 0;
  std::int32_t start = b.first;
  for (std::int32_t i = b.first; i <= b.last; ++i) {
    const char c = text[i - 1];
    if (!isSeparator(c, separators)) {
      if (c == '"' || c == '\'') inside = !inside;
      // The last item has no separator to count it, hence count + 1: in "a b c" count is 2 at the
      // "c", which is item 3.
      if (i == b.last && sameText(slice(text, start, b.last), wanted)) return count + 1;
      begun = true;
    } else if (!inside) {
      if (begun) {
        ++count;
        if (sameText(slice(text, start, i - 1), wanted)) return count;
        begun = false;
      }
      start = i + 1;
    }
  }
  return 0;
}

// Returns nmax pieces whatever the text holds; unfilled ones are empty. Repeated separators are
// not merged, so "a;;b" with nmax 3 gives "a", an empty piece and "b".
std::vector<std::string> splitAt(std::string_view line, char separator, std::int32_t nmax) {
  std::vector<std::string> pieces(static_cast<std::size_t>(std::max(nmax, 0)));
  const TextBounds b = textBounds(line);
  if (b.empty() || nmax <= 0) return pieces;
  if (nmax == 1) {
    pieces[0] = std::string(slice(line, 1, b.last));
    return pieces;
  }
  std::int32_t start = 1;  // the first piece keeps any leading blanks
  std::int32_t count = 0;
  bool outside = true;
  for (std::int32_t i = b.first; i <= b.last; ++i) {
    const char c = line[i - 1];
    if (c == '"' || c == '\'') outside = !outside;
    if (c == separator && outside) {
      pieces[static_cast<std::size_t>(count++)] = std::string(slice(line, start, i - 1));
      start = i + 1;
      // The last piece takes the whole rest, separators included: "k a b" split at blanks with
      // nmax 2 gives "k" and "a b".
      if (count == nmax - 1) break;
    }
  }
  pieces[static_cast<std::size_t>(count)] = std::string(slice(line, start, b.last));
  return pieces;
}

// Reads a list such as "1-3 5" and sets the flag of each chosen item, here 1, 2, 3 and 5 with
// count 4. It returns 0 on success and 1 on refusal; after a refusal count is 0, but flags from
// earlier numbers may remain set.
std::int32_t selectItems(std::string_view text, std::int32_t n, std::span<std::int32_t> flags, std::int32_t& count) {
  count = 0;
  std::fill(flags.begin(), flags.end(), 0);
  const TextBounds b = textBounds(text);
  if (b.empty()) return 0;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (!isDigit(text[b.first - 1])) return 1;
  std::int32_t digits = 1;
  bool numberPending = true;
  bool rangePending = false;
  std::int32_t from = 0;
  // Goes one step past the text with a made-up blank, so that a number at the very end is also
  // stored.
  for (std::int32_t j = b.first + 1; j <= b.last + 1; ++j) {
    const char c = j <= b.last ? text[j - 1] : ' ';
    if (isDigit(c)) {
      ++digits;
      numberPending = true;
      continue;
    }
    if (c != ' ' && c != '\0' && c != '-') return 1;
    if (numberPending) {
      const std::optional<std::int32_t> v = parseInteger(slice(text, j - digits, j - 1));
      // Item numbers run from 1 to n; a range must not end below its start.
      if (!v || *v < 1 || *v > n || (rangePending && *v < from)) return 1;
      // Without a pending dash the range starts and ends at the number itself. After a dash, from
      // still holds the previous number.
      if (!rangePending) from = *v;
      for (std::int32_t k = from; k <= *v && k <= static_cast<std::int32_t>(flags.size()); ++k) flags[k - 1] = 1;
      numberPending = false;
      rangePending = false;
      digits = 0;
      from = *v;
    }
    if (c == '-') rangePending = true;
  }
  // Counts flags rather than numbers read, so an item named twice counts once.
  count = static_cast<std::int32_t>(std::count(flags.begin(), flags.end(), 1));
  return 0;
}

bool onlyChar(std::string_view line, char ch) {
  const TextBounds b = textBounds(line);
  // The test on b.last comes first so that blank text never indexes the line.
  return b.last > 0 && b.first == b.last && line[b.first - 1] == ch;
}

}  // namespace flib
