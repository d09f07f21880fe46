/*
 * Splits a text record into items by free-format rules and converts the items to integers or
 * reals. freeFormatItems scans the record once and hands each token to appendItem, which stores
 * repeats as one run, so a large repeat count costs no memory per item. An item without a value is
 * kept as an empty optional, and readValues then leaves the matching target as it was. The parse
 * functions accept an item only when all of it is a number, and return nothing otherwise.
 */
#include "flib/numtext_read.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "flib/text.h"

namespace flib {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Adds "r*v" and "r*" repeat forms as one run each; other items stay as they are.
void appendItem(std::string_view token, FreeFormatItems& items, std::size_t maxItems) {
  // "3*1.5" gives a run of three. A star at the front, a count of 0 or a count beyond 32 bits
  // leaves the token as plain text, and so does a quoted word, as its quote mark is no digit.
  const std::size_t star = token.find('*');
  if (star != std::string_view::npos && star > 0) {
    const std::string_view countText = token.substr(0, star);
    bool allDigits = true;
    for (char c : countText) allDigits = allDigits && isDigit(c);
    if (allDigits) {
      const std::optional<std::int32_t> count = parseInteger(countText);
      if (count && *count > 0) {
        const std::string_view value = token.substr(star + 1);
        // "2*" with nothing after the star means two items without a value.
        items.append(value.empty() ? std::nullopt : std::optional<std::string>(std::string(value)),
                     static_cast<std::size_t>(*count), maxItems);
        return;
      }
    }
  }
  items.append(std::string(token), 1, maxItems);
}

}  // namespace

void FreeFormatItems::append(value_type item, std::size_t count, std::size_t limit) {
  // Clips a run to the room left, so "1000*0" with a limit of 3 is stored as three items.
  const std::size_t room = limit > size() ? limit - size() : 0;
  count = std::min(count, room);
  if (count == 0) return;
  runs_.push_back({std::move(item), count});
  ends_.push_back(size() + count);
}

const FreeFormatItems::value_type& FreeFormatItems::operator[](std::size_t i) const {
  // ends_ holds running totals: runs of 3 and 2 items give {3, 5}, and index 3 finds 5, the second
  // run. An index past the last item makes at() throw.
  const auto run = std::upper_bound(ends_.begin(), ends_.end(), i);
  return runs_.at(static_cast<std::size_t>(run - ends_.begin())).item;
}

FreeFormatItems freeFormatItems(std::string_view record, std::size_t maxItems) {
  FreeFormatItems items;
  // Tells a comma that closes a value from one that stands for a missing value: "1,,3" gives 1,
  // nothing, 3, while "1," gives just one item.
  bool valueSinceComma = false;
  std::size_t pos = 0;
  while (pos < record.size() && items.size() < maxItems) {
    const char c = record[pos];
    if (isBlankLike(c)) {
      ++pos;
    } else if (c == '/') {
      // A slash outside quotes ends the list; the rest of the record is not looked at.
      break;
    } else if (c == ',') {
      if (!valueSinceComma) items.append(std::nullopt, 1, maxItems);
      valueSinceComma = false;
      ++pos;
    } else {
      const std::size_t start = pos;
      if (c == '\'' || c == '"') {
        // A quoted word is one item, separators inside included (a doubled quote stays inside).
        ++pos;
        while (pos < record.size()) {
          // A quote mark closes the word only if the next character is not the same mark; a
          // doubled one is stepped over as a pair.
          if (record[pos] == c && (pos + 1 >= record.size() || record[pos + 1] != c)) break;
          pos += record[pos] == c ? 2 : 1;
        }
        if (pos < record.size()) ++pos;
      }
      while (pos < record.size() && !isBlankLike(record[pos]) && record[pos] != ',' && record[pos] != '/') ++pos;
      // The token keeps its quote marks, since start is the position of the opening one.
      appendItem(record.substr(start, pos - start), items, maxItems);
      valueSinceComma = true;
    }
  }
  return items;
}

std::optional<std::int32_t> parseInteger(std::string_view item) {
  // from_chars takes no leading plus sign, so it is removed first.
  if (!item.empty() && item[0] == '+') item.remove_prefix(1);
  if (item.empty()) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
  // Refuses leftovers such as the ".5" of "12.5" as well as values beyond 32 bits.
  if (ec != std::errc() || end != item.data() + item.size()) return std::nullopt;
  return value;
}

namespace {

// The item rewritten for from_chars ('e' exponent, no '+'), or nothing when it
// is not an integer or real of the free-format syntax.
std::optional<std::string> realText(std::string_view item) {
  std::string text;
  std::size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
    if (item[i] == '-') text += '-';
    ++i;
  }
  std::size_t mantissaDigits = 0;
  while (i < item.size() && isDigit(item[i])) text += item[i++], ++mantissaDigits;
  if (i < item.size() && item[i] == '.') {
    text += item[i++];
    while (i < item.size() && isDigit(item[i])) text += item[i++], ++mantissaDigits;
  }
  // Refuses "." and a bare sign, and words such as "nan" or "inf", which from_chars itself would
  // accept.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < item.size()) {
    const char e = static_cast<char>(std::toupper(static_cast<unsigned char>(item[i])));
    if (e != 'E' && e != 'D') return std::nullopt;
    // Both exponent letters become 'e': "+1.5D+03" is rewritten as "1.5e+03". A plus sign may stay
    // here, as from_chars allows it in the exponent.
    text += 'e';
    ++i;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) text += item[i++];
    std::size_t exponentDigits = 0;
    while (i < item.size() && isDigit(item[i])) text += item[i++], ++exponentDigits;
    if (exponentDigits == 0 || i != item.size()) return std::nullopt;
  }
  return text;
}

}  // namespace

std::optional<float> parseReal(std::string_view item) {
  const std::optional<std::string> text = realText(item);
  if (!text) return std::nullopt;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (ec != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

// The text must first pass as a float, so 1e60 is refused although a double could hold it. The
// value is then read anew from the text, which gives the double nearest to 0.1 rather than a
// widened float.
std::optional<double> parseRealAsDouble(std::string_view item) {
  if (!parseReal(item)) return std::nullopt;
  const std::string text = *realText(item);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

namespace {
template <class T, class Parse>
bool readValues(std::string_view record, std::span<T> values, Parse parse) {
  const auto items = freeFormatItems(record, values.size());
  // Too few items fail before anything is written. A bad item further on fails after the values
  // ahead of it were stored, so callers that need all or nothing must pass a copy.
  if (items.size() < values.size()) return false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A missing item keeps the old value: "1,,3" read over {7, 8, 9} gives {1, 8, 3}.
    if (!items[i]) continue;
    const auto value = parse(*items[i]);
    if (!value) return false;
    values[i] = *value;
  }
  return true;
}
}  // namespace

bool readIntegers(std::string_view record, std::span<std::int32_t> values) {
  return readValues(record, values, parseInteger);
}

bool readReals(std::string_view record, std::span<float> values) { return readValues(record, values, parseReal); }

}  // namespace flib
