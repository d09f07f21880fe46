/*
 * Looks up keys in a fixed-size record of key and text pairs and turns the text into numbers,
 * vectors or yearly series. The get methods first call find: the text of a found entry is parsed,
 * while a missing key takes the caller's default, which addDefaulted records as a new entry so
 * that later look-ups see it. Reading failures are not thrown to the caller but go through
 * keepFirstError into one message buffer shared by the whole process, which holds the first
 * message until it is blanked. Entries are numbered from 1, and 0 means not found.
 */
#include "flib/pardict.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "flib/colref.h"
#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/text.h"
#include "kvabi/message.h"

namespace flib {

namespace {

using Record = kvabi::ParDictRecord;

constexpr std::size_t kMessageLength = 128;

// The buffer is filled with blanks on first use and has no terminating NUL; a blank first
// character means that no error is held.
std::array<char, kMessageLength>& moduleMessage() {
  static std::array<char, kMessageLength> message = [] {
    std::array<char, kMessageLength> blank;
    blank.fill(' ');
    return blank;
  }();
  return message;
}

// Clamps the stored count, so that a wrong NPAR cannot lead the loops outside the tables.
std::int32_t entriesInUse(const Record& rec) { return std::clamp<std::int32_t>(rec.NPAR, 0, Record::kMaxEntries); }

std::string_view keyField(const Record& rec, std::int32_t entry) {
  return {rec.KEY[entry - 1], static_cast<std::size_t>(Record::kKeyLength)};
}

// A view of the full fixed width, trailing blanks included. It points into the record, so a later
// write to the same line changes what the view shows.
std::string_view lineField(const Record& rec, std::int32_t entry) {
  return {rec.LINE[entry - 1], static_cast<std::size_t>(Record::kLineLength)};
}

// Stored key i matches the asked key: its first L characters equal the asked
// key's trimmed text and the rest is blank-like (blank only when strict).
bool keyMatches(std::string_view stored, std::string_view wanted, bool onlyBlanksAfter) {
  // An empty key matches nothing; without this test it would match an all-blank entry.
  if (wanted.empty() || wanted.size() > stored.size()) return false;
  if (stored.substr(0, wanted.size()) != wanted) return false;
  const std::string_view rest = stored.substr(wanted.size());
  // The rest must be blank, or else "AB" would also match a stored "ABC".
  return std::all_of(rest.begin(), rest.end(), [&](char c) { return onlyBlanksAfter ? c == ' ' : isBlankLike(c); });
}

// Gives the shortest text that reads back as the same float, such as "0.1" for 0.1f; 32 characters
// are enough for that.
std::string shortestText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string quoted(std::string_view key, std::string_view value) {
  return std::string(trimmed(key)) + " is not readable: \"" + std::string(trimmed(value)) + "\"";
}

// "45,5" or "45 5"; a remark after the value ("5 ! years") is not a second number.
bool secondItemIsANumber(std::string_view value) {
  const auto items = freeFormatItems(tidy(value));
  const auto& runs = items.runs();
  // Looks at runs rather than single items, so a repeat such as "2*5" is one run and does not
  // count as a second number.
  return runs.size() > 1 && runs[1].item && parseReal(*runs[1].item);
}

std::string severalNumbers(std::string_view key, std::string_view value) {
  return std::string(trimmed(key)) + " holds more than one number: \"" + std::string(trimmed(value)) +
         "\" (a comma separates values; decimals take a point)";
}

// Reads a reference into the vector that starts at index span.iy0; returns the
// column reader's message ("" on success).
std::string readSeriesInto(std::string_view text, std::string_view directory, const SeriesSpan& span,
                           std::span<float> vec) {
  // Every check and the column reader report by exception; both kinds are turned into text here so
  // that callers can pass the result straight to keepFirstError.
  try {
    if (span.iy1 < span.iy0) kvabi::fail("VARINO1: iyrb < n0!");
    if (span.nval < 1 || span.iy2 < span.iy1) kvabi::fail("VARIN01: No years or values to read!");
    if (vec.size() < static_cast<std::size_t>(span.lengthFromFirstIndex())) {
      kvabi::fail("VARIN01: Vector too short for the simulated years!");
    }
    // Element 0 of vec stands for index iy0, so writing starts iy1 - iy0 elements in: with iy0 =
    // 2000 and iy1 = 2003 the first value goes to element 3.
    readYearSeries(text, span.iy1, span.iy2, span.nval, kSeriesMissingBound,
                   vec.subspan(static_cast<std::size_t>(span.iy1 - span.iy0)), directory);
  } catch (const kvabi::Failure& failure) {
    return failure.what();
  } catch (const std::exception& e) {
    return std::string("x") + e.what();
  }
  return {};
}

}  // namespace

std::string errorMessage() {
  const auto& message = moduleMessage();
  return std::string(trimmedRight(std::string_view(message.data(), message.size())));
}

// Hands out the shared buffer itself: kMessageLength characters, padded with blanks and without a
// NUL, unlike the trimmed copy from errorMessage.
char* errorMessageBuffer() { return moduleMessage().data(); }

void blankErrorMessage() { moduleMessage().fill(' '); }

void keepFirstError(std::string_view message) {
  auto& current = moduleMessage();
  // The first error wins, as later ones are often only its consequences. A message that is empty
  // or starts with a blank is dropped, because the buffer would still look free after storing it;
  // this also lets callers pass "" for success.
  if (!isBlankLike(current[0]) || message.empty() || isBlankLike(message[0])) return;
  assignField(current, kvabi::fitMessage(message, current.size()));  // a long path gives way, not the reason
}

// True when the value names a source to read from instead of giving numbers: a text with letters
// or a ';' that is neither a number nor a comma list. An empty value gives false.
bool isColumnReference(std::string_view valueText) {
  const std::string text = tidy(valueText);
  if (isPlainNumber(text) || isCommaSeparatedNumbers(text)) return false;
  // Numbers, signs, points and the marker "=" are handed on unchanged.
  return !std::all_of(text.begin(), text.end(), [](char c) {
    return c == ' ' || c == '+' || c == '-' || c == '.' || c == '=' || (c >= '0' && c <= '9');
  });
}

// Returns the first matching entry, so of duplicate keys the lowest one counts.
std::int32_t ParDict::find(std::string_view key) const {
  const std::string_view wanted = trimmed(key);
  for (std::int32_t i = 1; i <= entriesInUse(rec_); ++i) {
    if (keyMatches(keyField(rec_, i), wanted, false)) return i;
  }
  return 0;
}

std::vector<std::int32_t> ParDict::findAll(std::string_view key) const {
  const std::string_view wanted = trimmed(key);
  std::vector<std::int32_t> entries;
  for (std::int32_t i = 1; i <= entriesInUse(rec_); ++i) {
    // Stricter than find: only real blanks may follow the key, so an entry padded with other
    // blank-like characters is found by find but not listed here.
    if (keyMatches(keyField(rec_, i), wanted, true)) entries.push_back(i);
  }
  return entries;
}

bool ParDict::got(std::string_view key) const {
  const std::int32_t i = find(key);
  // The test for i > 0 must come first, since a missing key would index GOT at -1.
  return i > 0 && rec_.GOT[i - 1] != 0;
}

bool ParDict::defaulted(std::string_view key) const {
  const std::int32_t i = find(key);
  return i > 0 && rec_.DEF[i - 1] != 0;
}

// The entry number is not checked; it must be an index from 1 as find or findAll returns it.
std::string ParDict::key(std::int32_t entry) const { return std::string(withoutTrailingBlanks(keyField(rec_, entry))); }

std::string ParDict::value(std::int32_t entry) const {
  return std::string(withoutTrailingBlanks(lineField(rec_, entry)));
}

std::string ParDict::directory() const {
  // A filler may write the directory NUL-terminated: what follows the NUL is not part of it.
  return std::string(trimmed(kvabi::fromFixed(rec_.DIR, sizeof rec_.DIR)));
}

// Appends a key without its text. On success the new entry is number NPAR, so callers fill
// LINE[NPAR - 1] right after; on false they must not, as that line belongs to another key.
bool ParDict::addDefaulted(std::string_view key) {
  // The dictionary never takes a 257th entry: the default is still returned.
  if (entriesInUse(rec_) >= Record::kMaxEntries) return false;
  const std::int32_t entry = entriesInUse(rec_) + 1;
  rec_.NPAR = entry;
  assignField(rec_.KEY[entry - 1], key);
  rec_.DEF[entry - 1] = 1;
  // A default also counts as got; only the DEF flag tells it from a value that was supplied.
  rec_.GOT[entry - 1] = 1;
  return true;
}

namespace {

bool readValues(std::string_view text, std::span<std::int32_t> values) { return readIntegers(text, values); }
bool readValues(std::string_view text, std::span<float> values) { return readReals(text, values); }

std::string valueText(std::int32_t value) { return std::to_string(value); }
std::string valueText(float value) { return shortestText(value); }

// A value text's items read into values (more items than N are ignored, fewer
// repeat the last one). False when nothing can be read; values then stay.
template <class T>
bool readVector(std::string_view line, std::span<T> values) {
  const std::string text = tidy(line);
  const std::size_t items = static_cast<std::size_t>(countItems(text));
  if (items == 0 || values.empty()) return false;
  // Reads into a copy that starts with the old values: a missing item keeps its old value, and a
  // failure part way leaves the caller's values untouched.
  std::vector<T> read(values.begin(), values.end());
  const std::size_t k = std::min(items, values.size());
  if (!readValues(text, std::span<T>(read.data(), k))) return false;
  // With k items read, the last one fills the rest: "1 2" into four values gives 1 2 2 2.
  std::fill(read.begin() + static_cast<std::ptrdiff_t>(k), read.end(), read[k - 1]);
  std::copy(read.begin(), read.end(), values.begin());
  return true;
}

template <class T>
std::string vectorText(std::span<const T> values, char separator = ' ') {
  std::string text;
  for (const T& v : values) {
    if (!text.empty()) text += separator;
    text += valueText(v);
  }
  return text;
}

}  // namespace

template <class T>
void ParDict::getValues(std::string_view key, std::span<T> values, std::span<const T> dflt,
                        std::string_view failure) {
  // A found entry takes precedence over the default even when it cannot be read: the error is kept
  // and the values stay as they were. With neither entry nor default, nothing changes and no error
  // is set.
  if (const std::int32_t i = find(key)) {
    // A one-value key given "45,5" would read 45 without a word.
    if (values.size() == 1 && secondItemIsANumber(lineField(rec_, i))) {
      keepFirstError(std::string(failure) + severalNumbers(key, lineField(rec_, i)));
      return;
    }
    if (!readVector(lineField(rec_, i), values)) {
      keepFirstError(std::string(failure) + quoted(key, lineField(rec_, i)));
      return;
    }
    // Reached only after a successful read, so an unreadable value does not get marked here.
    rec_.GOT[i - 1] = 1;
  } else if (!dflt.empty()) {
    // With fewer defaults than values, the values beyond them stay unchanged.
    const std::size_t n = std::min(values.size(), dflt.size());
    std::copy(dflt.begin(), dflt.begin() + static_cast<std::ptrdiff_t>(n), values.begin());
    if (addDefaulted(key)) assignField(rec_.LINE[rec_.NPAR - 1], vectorText(dflt.first(n)));
  }
}

void ParDict::getInt(std::string_view key, std::int32_t& value, std::optional<std::int32_t> dflt) {
  // The span points into the parameter dflt, which lives until getValues returns; no default
  // becomes an empty span.
  const auto defaults = dflt ? std::span<const std::int32_t>(&*dflt, 1) : std::span<const std::int32_t>();
  getValues(key, std::span<std::int32_t>(&value, 1), defaults, "xGETPARI: Integer value of ");
}

void ParDict::getReal(std::string_view key, float& value, std::optional<float> dflt) {
  const auto defaults = dflt ? std::span<const float>(&*dflt, 1) : std::span<const float>();
  getValues(key, std::span<float>(&value, 1), defaults, "xGETPARR: Real value of ");
}

void ParDict::getInts(std::string_view key, std::span<std::int32_t> values, std::span<const std::int32_t> dflt) {
  getValues(key, values, dflt, "xGETPARIV: Integer values of ");
}

void ParDict::getReals(std::string_view key, std::span<float> values, std::span<const float> dflt) {
  getValues(key, values, dflt, "xGETPARRV: Real values of ");
}

void ParDict::getSeries(std::string_view key, const SeriesSpan& span, std::span<float> vec, std::optional<float> dflt) {
  if (const std::int32_t i = find(key)) {
    // A copy, because lineField is a view into the record and the completed reference is written
    // over that line below.
    const std::string value(lineField(rec_, i));
    const bool reference = isColumnReference(value);
    // The completed reference stays in the dictionary.
    if (reference) assignField(rec_.LINE[i - 1], withDirectory(directory(), value));
    if (isCommaSeparatedNumbers(tidy(lineField(rec_, i)))) {
      keepFirstError("xGETPARTS: " + std::string(trimmed(key)) + ": \"" + std::string(trimmed(lineField(rec_, i))) +
                     "\" is not a number: a comma separates values");
      return;
    }
    // The value is split as it stood; the directory goes in front of its file part
    // only, so a directory holding ";" or a quote mark is never read as syntax.
    keepFirstError(readSeriesInto(value, reference ? directory() : std::string(), span, vec));
    // Set for an entry that was found and handed to the reader; whether the reading worked is told
    // by the message alone.
    rec_.GOT[i - 1] = 1;
  } else if (dflt) {
    // The order of indices is tested before the loop, as iy1 below iy0 would give a negative
    // offset. A negative length counts as 0 before the cast, which would otherwise make it huge.
    if (span.iy1 < span.iy0 || vec.size() < static_cast<std::size_t>(std::max(span.lengthFromFirstIndex(), 0))) {
      keepFirstError("xGETPARTS: Vector too short for the default of " + std::string(trimmed(key)));
      return;
    }
    // Fills from iy1 on; the elements for iy0 up to iy1 - 1 keep their values.
    for (std::int32_t e = span.iy1; e <= span.lastIndex(); ++e) vec[static_cast<std::size_t>(e - span.iy0)] = *dflt;
    if (addDefaulted(key)) assignField(rec_.LINE[rec_.NPAR - 1], shortestText(*dflt));
  }
}

void ParDict::getSeriesSet(std::int32_t ldv, std::int32_t nv, std::string_view key, const SeriesSpan& span,
                           std::span<float> vec2, std::span<const float> dflt) {
  const std::int32_t indices = std::max(span.lengthFromFirstIndex(), 0);
  // nv may not exceed ldv, because each index takes ldv places and a longer set would run into
  // those of the next index.
  const bool fits = ldv >= 1 && nv >= 1 && nv <= ldv && span.iy1 >= span.iy0 &&
                    vec2.size() >= static_cast<std::size_t>(indices) * static_cast<std::size_t>(ldv);
  auto element = [&](std::int32_t j, std::int32_t e) -> float& {
    // All series of one index lie side by side: with ldv = 3 and iy0 = 2000, series 2 of 2001 is
    // at 1 * 3 + 1 = 4.
    return vec2[static_cast<std::size_t>(e - span.iy0) * static_cast<std::size_t>(ldv) + static_cast<std::size_t>(j - 1)];
  };
  if (const std::int32_t i = find(key)) {
    if (!fits) {
      keepFirstError("xGETPARTSV: Series do not fit the vector for " + std::string(trimmed(key)));
      return;
    }
    const std::vector<std::string> items = splitItems(tidy(lineField(rec_, i)), nv, ' ', std::string_view("|"));
    if (items.empty()) {
      keepFirstError("xGETPARTSV: No series in the value of " + std::string(trimmed(key)));
      return;
    }
    // Declared outside the loop so that a row without an item of its own finds the last series
    // still there: with nv = 3 and two items, row 3 equals row 2.
    std::vector<float> work(static_cast<std::size_t>(indices), 0.0f);
    const std::string dir = directory();
    for (std::int32_t j = 1; j <= nv; ++j) {
      if (j <= static_cast<std::int32_t>(items.size())) {
        const std::string& item = items[static_cast<std::size_t>(j - 1)];
        // The directory is passed for column references only. A failing item does not stop the
        // loop, and the first message is the one that stays.
        keepFirstError(readSeriesInto(item, isColumnReference(item) ? dir : std::string(), span, work));
        rec_.GOT[i - 1] = 1;
      }
      // Rows beyond the items repeat the last item's series.
      for (std::int32_t e = span.iy1; e <= span.lastIndex(); ++e) element(j, e) = work[static_cast<std::size_t>(e - span.iy0)];
    }
  } else if (!dflt.empty()) {
    // Unlike a short list of items, a short list of defaults is not repeated: there must be one
    // value for each of the nv series.
    if (!fits || dflt.size() < static_cast<std::size_t>(nv)) {
      keepFirstError("xGETPARTSV: Series do not fit the vector for " + std::string(trimmed(key)));
      return;
    }
    for (std::int32_t j = 1; j <= nv; ++j) {
      for (std::int32_t e = span.iy1; e <= span.lastIndex(); ++e) element(j, e) = dflt[static_cast<std::size_t>(j - 1)];
    }
    // Joined with '|', the mark the reading branch passes to splitItems, so that the stored line
    // can be split into series again.
    if (addDefaulted(key)) assignField(rec_.LINE[rec_.NPAR - 1], vectorText(dflt.first(static_cast<std::size_t>(nv)), '|'));
  }
}

}  // namespace flib
