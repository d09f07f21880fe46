#include "flib/site_value.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "flib/colref.h"
#include "flib/decimal_comma.h"
#include "flib/numtext_read.h"
#include "flib/text.h"

namespace flib {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isQuote(char c) { return c == '\'' || c == '"'; }

// Every reader reads a file line by line.
std::string_view lineOf(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

// The site-input reader trims a value of blanks, TABs, NULs and line ends.
bool isValueBlank(char c) { return isBlankLike(c) || isLineEnd(c); }

std::string_view valueTrimmed(std::string_view text) {
  while (!text.empty() && isValueBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isValueBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The numbers of a text made of free-format numbers only; none when an item is not one.
std::vector<float> numbersOnly(std::string_view text) {
  const auto items = freeFormatItems(text);
  for (const auto& run : items.runs())
    if (!run.item || !parseReal(*run.item)) return {};
  std::vector<float> values;
  for (std::size_t i = 0; i < std::min<std::size_t>(items.size(), 3); ++i) values.push_back(*parseReal(*items[i]));
  return values;
}

bool isMarkerKind(char c) { return c == 'x' || c == 'o' || c == 'n' || c == 't' || c == 'v'; }

bool isRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::size_t referenceSeparator(std::string_view value) {
  bool outside = true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (isQuote(value[i]))
      outside = !outside;
    else if (value[i] == ';' && outside)
      return i;
  }
  return npos;
}

SiteReference readFileReference(std::string_view value) {
  const std::string_view text = valueTrimmed(value);
  SiteReference ref;
  const std::size_t separator = referenceSeparator(text);
  if (separator != npos) {
    ref.columnPart = std::string(valueTrimmed(text.substr(separator + 1)));
    // Positions stay those of the value as given.
    ref.filePartEnd = separator + static_cast<std::size_t>(text.data() - value.data());
  }
  ref.filePartAsWritten = std::string(valueTrimmed(text.substr(0, separator)));
  ref.filePart = ref.filePartAsWritten;
  std::replace(ref.filePart.begin(), ref.filePart.end(), '\\', '/');
  const std::size_t n = ref.filePart.size();
  if (n >= 3 && ref.filePart[n - 2] == '/' && isMarkerKind(ref.filePart[n - 1])) ref.markerKind = ref.filePart[n - 1];
  return ref;
}

SiteReference readSiteReference(std::string_view value) {
  const std::string_view text = valueTrimmed(value);
  if (referenceSeparator(text) == npos) {
    SiteReference ref;
    ref.inlineNumbers = numbersOnly(text);
    ref.isInline = !ref.inlineNumbers.empty();
    if (ref.isInline) {
      ref.inlineFault = inlineObservationFault(text);
      return ref;
    }
  }
  return readFileReference(value);
}

std::string_view SiteReference::drive() const { return drivePrefix(filePart); }

std::string SiteReference::fileIn(std::string_view directory) const {
  return namesFile() ? withDirectory(directory, filePart) : std::string();
}

SiteReference::ObservationFile SiteReference::observationFileIn(std::string_view directory) const {
  ObservationFile file{fileIn(directory), 0};
  if (markerKind && !isRegularFile(file.fileName)) {
    file.fileName = withDirectory(directory, std::string_view(filePart).substr(0, filePart.size() - 2));
    file.markerKind = markerKind;
  }
  return file;
}

std::size_t frontEndCommentStart(std::string_view rest) { return rest.find('!'); }

// The site-input reader's walk: each quote mark is closed by its own kind only.
std::size_t commentStart(std::string_view text) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (isQuote(c)) {
      quote = c;
    } else if (c == '!' && (i == 0 || isBlankLike(text[i - 1]) || isLineEnd(text[i - 1]))) {
      return i;
    }
  }
  return npos;
}

std::string keywordValue(std::string_view afterKey) {
  const std::size_t start = afterKey.find_first_not_of(std::string_view(" \t,", 3));
  if (start == npos) return {};
  const std::string_view line = lineOf(afterKey.substr(start));
  return std::string(valueTrimmed(line.substr(0, commentStart(line))));
}

namespace {

// The value a folder is tried in: a file of the folder, a column and a comment, as
// the writer writes a reference.
constexpr std::string_view kProbeFile = "climate.txt";
constexpr std::string_view kProbeColumn = ";Tanom+6.5";
constexpr std::string_view kProbeComment = " ! a comment";

// The file part a series reader reads of a value; none where it refuses the value.
std::optional<std::string> seriesFilePart(std::string_view value) {
  const SiteReference read = readFileReference(tidy(value));
  if (!read.drive().empty()) return std::nullopt;
  return read.filePart;
}

// Whether `reader`, reading a line whose value (after the key and a blank) begins
// with `folder`, followed by the probe, reads the folder as it is written.
bool readsAsWritten(std::string_view folder, SiteFileReader reader) {
  const std::string written = std::string(folder) + std::string(kProbeFile);
  const std::string line(lineOf(written + std::string(kProbeColumn) + std::string(kProbeComment)));
  switch (reader) {
    case SiteFileReader::FrontEnd: {
      std::string value = line;
      std::replace_if(value.begin(), value.end(), [](char c) { return c == '\t' || c == '\r'; }, ' ');
      return valueTrimmed(std::string_view(value).substr(0, frontEndCommentStart(value))) ==
             written + std::string(kProbeColumn);
    }
    case SiteFileReader::SiteInput:
      return seriesFilePart(valueTrimmed(std::string_view(line).substr(0, commentStart(line)))) == written;
    case SiteFileReader::KeywordValue:
      return keywordValue(line) == written + std::string(kProbeColumn);
    case SiteFileReader::Series:
      return seriesFilePart(line) == written;
  }
  return false;
}

}  // namespace

std::size_t folderSyntaxPosition(std::string_view folder, SiteFileReader reader) {
  // The character from which on no longer part of the folder reads as written: a
  // quotation closed again, or a blank a later character follows, does no harm.
  std::size_t from = npos;
  for (std::size_t end = 1; end <= folder.size(); ++end) {
    if (readsAsWritten(folder.substr(0, end), reader))
      from = npos;
    else if (from == npos)
      from = end - 1;
  }
  return from;
}

std::string_view syntaxMeaning(char c) {
  switch (c) {
    case '!': return "the start of a comment";
    case ';': return "the separator between a file's name and its column";
    case '\'':
    case '"': return "the start of a quotation";
    case '\\': return "a folder separator";
    case '\t':
    case '\0': return "a blank";
    case ' ': return "a blank to drop";
    case '\r':
    case '\n': return "the end of a line";
    case ',': return "a separator between items";
    case ':': return "the mark of a drive";
    default: return "part of a value's syntax";
  }
}

}  // namespace flib
