/*
 * Splits, trims and classifies short texts, completes paths, sorts parallel arrays and looks up a
 * keyword's value in a text file. SplitString serves both the decimal test behind IsNumber and the
 * keyword search, which takes a line's first item as its key. DirectoryOfPath keeps the trailing
 * slash that MakeAbsolutePath needs, because the latter only joins the two strings. The functions
 * on a char pointer change the buffer in place up to its NUL. No state is kept between calls.
 */
#include "fetools/gentools.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include "flib/colref.h"
#include "flib/site_value.h"
#include "flib/text_file.h"

namespace {

bool isDigitOrPunct(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isdigit(u) || std::ispunct(u);
}

// The classic test: after removing one exponent marker ("E-", "E+", "e-", "e+"),
// only digits, punctuation and blanks remain (the last character is not examined).
bool looksNumeric(std::string_view text) {
  std::string copy(text);
  for (const char* marker : {"E-", "E+", "e-", "e+"}) {
    const auto pos = copy.find(marker);
    if (pos != std::string::npos) {
      copy.erase(pos, 2);
      break;
    }
  }
  // Written as i + 1 < size so that an empty text does not wrap around; texts of zero or one
  // character therefore pass. In "1e-5e+3" only "e-" is removed, and the second "e" then fails the
  // test.
  for (std::size_t i = 0; i + 1 < copy.size(); ++i) {
    if (copy[i] == ' ') continue;
    if (!isDigitOrPunct(copy[i])) return false;
  }
  return true;
}

// Every blank-separated item is a complete decimal number such as "2e9".
bool allItemsAreDecimals(std::string_view text) {
  const auto items = SplitString(text, " \t");
  if (items.empty()) return false;
  for (const auto& item : items) {
    // strtod alone would also accept "inf", "nan" and hexadecimal forms, so the characters are
    // restricted first.
    if (item.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    std::strtod(item.c_str(), &end);
    // strtod stops at the first character it cannot use: for "1-2" it reads "1", end falls short
    // of the item's end and the item is refused.
    if (end != item.c_str() + item.size()) return false;
  }
  return true;
}

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Sorts ascending with gaps count/2, then halved down to 1 (6 items: 3, 1), and gives each
// companion array the same moves as the keys. Every array needs at least count elements. A count
// of 0 or 1 gives gap 0 and changes nothing.
template <class Key, class... Companions>
void shellSort(Key* keys, int count, Companions*... companions) {
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int i = gap; i < count; ++i) {
      const Key key = keys[i];
      // Copied by value, since the first shift below overwrites index i in the companions as well
      // as in the keys.
      const auto saved = std::make_tuple(companions[i]...);
      int j = i;
      while (j >= gap && keys[j - gap] > key) {
        keys[j] = keys[j - gap];
        ((companions[j] = companions[j - gap]), ...);
        j -= gap;
      }
      keys[j] = key;
      std::apply([&](auto... values) { ((companions[j] = values), ...); }, saved);
    }
  }
}

}  // namespace

bool IsNumber(std::string_view text) { return looksNumeric(text) || allItemsAreDecimals(text); }

std::string DirectoryOfPath(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The directory is prefixed as given, so it must end with a slash. Names of fewer than two
// characters stay as they are.
void MakeAbsolutePath(std::string& name, std::string_view directory) {
  // A drive ("C:") is written on another system: left for the readers to refuse.
  if (name.size() < 2 || name.front() == '/' || !flib::drivePrefix(name).empty()) return;
  name.insert(0, directory);
}

// Runs of separators yield no empty items, and line ends separate even when the caller does not
// list them.
std::vector<std::string> SplitString(std::string_view text, std::string_view separators) {
  std::vector<std::string> parts;
  std::size_t start = std::string_view::npos;
  // Runs one step past the end so that the last item is closed like the others; testing i ==
  // text.size() first keeps text[i] from being read there.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const bool separator =
        i == text.size() || isLineEnd(text[i]) || separators.find(text[i]) != std::string_view::npos;
    if (separator) {
      if (start != std::string_view::npos) parts.emplace_back(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return parts;
}

std::string CutAtSemicolon(std::string_view text) { return std::string(text.substr(0, text.find(';'))); }

void LowerCaseInPlace(char* buffer) {
  // tolower is undefined for negative values other than EOF, hence the cast for bytes above 0x7F.
  for (; *buffer; ++buffer) *buffer = static_cast<char>(std::tolower(static_cast<unsigned char>(*buffer)));
}

char* TrimRight(char* buffer) {
  std::size_t n = std::strlen(buffer);
  while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = '\0';
  return buffer;
}

void ReplaceChar(char* buffer, char from, char to) {
  for (; *buffer; ++buffer)
    if (*buffer == from) *buffer = to;
}

std::string TrimText(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || std::iscntrl(static_cast<unsigned char>(c)); };
  std::size_t b = 0, e = text.size();
  while (b < e && blank(text[b])) ++b;
  while (e > b && blank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

// Starts from -1e9, which is the result for an empty array or when no value is larger; a NaN never
// compares greater and is passed over.
float MaxOfFloats(const float* values, int count) {
  float best = -1e9f;
  for (int i = 0; i < count; ++i)
    if (values[i] > best) best = values[i];
  return best;
}

float MinOfFloats(const float* values, int count) {
  float best = 1e9f;
  for (int i = 0; i < count; ++i)
    if (values[i] < best) best = values[i];
  return best;
}

int CompareInts(const void* first, const void* second) {
  return *static_cast<const int*>(first) - *static_cast<const int*>(second);
}

void ShellSortDouble(double* keys, double* companion, int count) { shellSort(keys, count, companion); }
void ShellSortInt(int* keys, int* companion, int count) { shellSort(keys, count, companion); }
void ShellSortInt2(int* keys, int* companion1, int* companion2, int count) {
  shellSort(keys, count, companion1, companion2);
}

// The first line whose key matches wins. The value is left alone when the file cannot be used, but
// cleared when the file was read and holds no such key.
bool FindKeywordValue(const std::string& fileName, std::string_view keyword, std::string& value) {
  if (!flib::irregularFileKind(fileName).empty()) return false;
  std::FILE* file = std::fopen(fileName.c_str(), "r");
  if (!file) return false;
  const std::string wanted = TrimText(keyword);
  std::string line;
  while (flib::readTextLine(file, line)) {
    const auto parts = SplitString(line, " ,");
    if (!parts.empty() && TrimText(parts[0]) == wanted) {
      // Only separators can precede the first item, so find returns its own position: in "  Precip
      // 5" it is 2, and the rest starts at 8.
      const std::size_t keyEnd = line.find(parts[0]) + parts[0].size();
      value = TrimText(flib::keywordValue(std::string_view(line).substr(keyEnd)));
      std::fclose(file);
      return true;
    }
  }
  std::fclose(file);
  value.clear();
  return false;
}
