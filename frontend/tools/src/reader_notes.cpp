#include "reader_notes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <optional>
#include <vector>

#include "fetools/gentools.h"
#include "flib/colref.h"
#include "flib/items.h"
#include "flib/numtext_read.h"
#include "flib/text_file.h"

namespace reader_notes {

namespace {

constexpr std::size_t npos = std::string::npos;

// How the column readers refuse a name the header does not hold.
constexpr std::string_view kColumnLead = "Column with name  ";
constexpr std::string_view kColumnEnd = "  not found in  ";
// The header's words as the column readers split them: blank, NUL, TAB and comma.
constexpr char kHeaderSeparatorChars[] = {' ', '\0', '\t', ','};
constexpr std::string_view kHeaderSeparators(kHeaderSeparatorChars, sizeof kHeaderSeparatorChars);
constexpr std::size_t kHeaderChars = 512;

constexpr std::string_view kWrongSpeciesCount = "Wrong number of species given";
// The species file's lines before the species: two comments, the limits, the count, the column header.
constexpr std::size_t kSpeciesHeadLines = 5;

std::string inQuotes(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// A number as the libraries read one: the site-input reader's test of an inline
// observation, and the species reader's count.
bool isNumber(const std::string& text) { return flib::parseReal(text).has_value(); }

// An item written where a number belongs: no letters, unless it is a not-a-number or
// an infinity as a spreadsheet writes them. A file's name has letters ("survey.obs").
bool meantAsNumber(const std::string& item) {
  std::string lower = item;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const std::string_view word : {"nan", "+nan", "-nan", "inf", "+inf", "-inf", "infinity", "-infinity"})
    if (lower == word) return true;
  return std::none_of(item.begin(), item.end(), [](unsigned char c) { return std::isalpha(c); });
}

std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (in && flib::readTextLine(in, line)) lines.push_back(line);
  return lines;
}

bool isBlankLine(const std::string& line) { return TrimText(line).empty(); }
bool isCommentLine(const std::string& line) {
  const std::string text = TrimText(line);
  return !text.empty() && text.front() == '!';
}

// "the last line is empty", "the last 2 lines are comments", "the last 3 lines are empty or comments".
std::string trailingLinesWords(std::size_t count, bool empty, bool comments) {
  const std::string kind = empty && comments ? "empty or comments"
                           : empty           ? "empty"
                           : count == 1      ? "a comment"
                                             : "comments";
  return count == 1 ? "the last line is " + kind : "the last " + std::to_string(count) + " lines are " + kind;
}

// The file named at the start of `text`: the whole text, or the part before a place
// that the front end put after the library's words (" (line 4 of <site>)").
std::string fileAtStart(const std::string& text) {
  std::error_code error;
  for (std::size_t end = text.size(); end != npos && end > 0; end = text.rfind(" (", end - 1)) {
    const std::string file = text.substr(0, end);
    if (std::filesystem::is_regular_file(file, error)) return file;
  }
  return {};
}

}  // namespace

std::string quotedColumnName(std::string_view message) {
  const std::size_t lead = message.find(kColumnLead);
  if (lead == npos) return {};
  const std::size_t nameStart = lead + kColumnLead.size();
  const std::size_t end = message.find(kColumnEnd, nameStart);
  if (end == npos) return {};
  const std::string name = TrimText(message.substr(nameStart, end - nameStart));
  const std::string file = fileAtStart(TrimText(message.substr(end + kColumnEnd.size())));
  if (name.empty() || file.empty()) return {};
  std::string header;
  try {
    header = flib::readHeader(file, '!');
  } catch (...) {
    return {};  // the file is gone or unreadable: nothing to say of its header
  }
  const std::string_view words = std::string_view(header).substr(0, std::min(header.size(), kHeaderChars));
  for (const char mark : {'"', '\''}) {
    const std::string written = mark + name + mark;
    if (flib::itemNumber(words, written, kHeaderSeparators) == 0) continue;
    return "\nThe header of " + file + " names the column " + written +
           ", in quotes: a column is looked up by its name as the header writes it, and the quote marks are not "
           "removed from the header's names. Write the header's names without quotes.";
  }
  return {};
}

std::string speciesCount(std::string_view message, const std::string& speciesFile) {
  if (speciesFile.empty() || message.find(kWrongSpeciesCount) == npos) return {};
  const std::vector<std::string> lines = readLines(speciesFile);
  if (lines.size() < kSpeciesHeadLines - 1) return {};
  const std::vector<std::string> items = SplitString(lines[3], " \t,");
  const std::optional<std::int32_t> announced = items.empty() ? std::nullopt : flib::parseInteger(items.front());
  if (!announced) return {};
  const std::size_t counted = lines.size() > kSpeciesHeadLines ? lines.size() - kSpeciesHeadLines : 0;
  if (static_cast<long>(counted) == *announced) return {};  // the file changed since it was read
  std::string note = "\n" + speciesFile + " announces " + std::to_string(*announced) + " species on line 4; " +
                     std::to_string(counted) + (counted == 1 ? " line follows" : " lines follow") +
                     " line 5, and every one of them counts as a species, an empty line or a comment too.";
  // The empty and comment lines at the end, each of which the reader counted as a species.
  std::size_t trailing = 0;
  bool empty = false, comments = false;
  for (std::size_t k = lines.size(); k > kSpeciesHeadLines; --k) {
    const std::string& line = lines[k - 1];
    if (isBlankLine(line))
      empty = true;
    else if (isCommentLine(line))
      comments = true;
    else
      break;
    ++trailing;
  }
  if (trailing > 0) {
    const std::string remove = trailing == 1 ? "remove it" : "remove them";
    note += " Of them " + trailingLinesWords(trailing, empty, comments) + ": " + remove +
            (static_cast<long>(counted - trailing) == *announced ? "." : ", and set line 4 to the number of species.");
  }
  return note;
}

std::string inlineObservationTakenForFile(const std::string& missingFile) {
  const std::size_t slash = missingFile.find_last_of('/');
  const std::string name = slash == npos ? missingFile : missingFile.substr(slash + 1);
  const std::vector<std::string> items = SplitString(name, " \t");
  // A year, a value and perhaps a standard deviation.
  if (items.size() < 2 || items.size() > 3 || !flib::parseInteger(items.front())) return {};
  std::string notNumber;
  for (std::size_t k = 1; k < items.size(); ++k) {
    if (isNumber(items[k])) continue;
    if (!meantAsNumber(items[k])) return {};
    if (notNumber.empty()) notNumber = items[k];
  }
  if (notNumber.empty()) return {};
  std::string note(1, '\n');
  return note + inQuotes(TrimText(name)) + " looks like an inline observation (a year, a value and perhaps a standard "
         "deviation), but its item " + inQuotes(notNumber) + " is not a number, so the line was taken for a file's "
         "name. Write each value as a plain number, with \".\" as the decimal separator.";
}

}  // namespace reader_notes
