#include "birnel/site_file.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "blank_text.h"
#include "flib/site_value.h"
#include "flib/text_file.h"
#include "flib/text_lines.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace birnel {

namespace {

// A key line split as the reader reads it: the key, and the value before its comment.
struct KeyLineParts {
  std::string_view key;
  std::string_view rest;      // after the key, up to the comment (not trimmed)
  std::string_view readPart;  // the line from its start to the comment or its end: what is read
};

std::optional<KeyLineParts> keyLinePartsOf(std::string_view line) {
  const std::string_view text = trim(line);
  // An indented comment line is a comment too, not a parameter named "!".
  if (text.empty() || text.front() == '!') return std::nullopt;
  std::size_t keyEnd = 0;
  while (keyEnd < text.size() && !isSpace(text[keyEnd])) ++keyEnd;
  // The rest as it stands in the line, up to its end or its comment.
  const std::size_t restStart = static_cast<std::size_t>(text.data() - line.data()) + keyEnd;
  std::string_view rest = line.substr(restStart);
  if (const std::size_t bang = flib::commentStart(rest); bang != std::string_view::npos) {
    rest = rest.substr(0, bang);
  } else {
    // A CR doubled before the line end hides nothing: it is part of the line end.
    while (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  }
  return KeyLineParts{text.substr(0, keyEnd), rest, line.substr(0, restStart + rest.size())};
}

}  // namespace

SiteLine parseSiteLine(std::string_view line) {
  SiteLine out;
  const std::optional<KeyLineParts> parts = keyLinePartsOf(line);
  if (!parts) return out;
  out.key = std::string(parts->key);
  out.value = std::string(trim(parts->rest));
  return out;
}

SiteFile readSiteFile(const std::string& fileName) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(fileName, ec);
  if (ec) path = fileName;
  if (const std::string refusal = flib::irregularFileMessage(fileName); !refusal.empty()) kvabi::fail(refusal);
  std::ifstream in(path, std::ios::binary);
  if (fileName.empty() || !in || std::filesystem::is_directory(path, ec))
    kvabi::fail("cannot open site data file " + fileName);

  SiteFile file;
  file.path = path.lexically_normal().string();
  file.directory = path.lexically_normal().parent_path().string();
  if (file.directory.empty() || file.directory.back() != '/') file.directory += '/';
  flib::TextLines lines(in, fileName);
  std::string line;
  bool cut = false;
  while (lines.next(line, &cut)) {
    const int number = static_cast<int>(lines.lineNumber());
    // A value is read whole or not at all: a cut line would give a wrong one.
    if (cut)
      kvabi::fail("line " + std::to_string(number) + " of site data file " + fileName + " is longer than " +
                  std::to_string(flib::kMaxLineBytes) + " characters");
    const std::optional<KeyLineParts> parts = keyLinePartsOf(line);
    if (!parts) continue;  // comment and blank lines are not read, and not judged
    // A lone CR would hide the next line's key in this value.
    if (const std::string refusal = lines.lineRefusal(parts->readPart); !refusal.empty()) kvabi::fail(refusal);
    file.lines.push_back({std::string(parts->key), std::string(trim(parts->rest)), number});
  }
  if (const std::string refusal = lines.fileRefusal(); !refusal.empty()) kvabi::fail(refusal);
  return file;
}

void storeInDictionary(const SiteFile& file, kvabi::ParDictRecord& dict) {
  using Dict = kvabi::ParDictRecord;
  if (file.lines.size() > static_cast<std::size_t>(Dict::kMaxEntries))
    kvabi::fail("more than 256 parameters in " + file.path);
  for (const SiteLine& line : file.lines) {
    if (line.value.size() > static_cast<std::size_t>(Dict::kLineLength))
      kvabi::fail("value of " + flib::quotedForMessage(line.key) + " longer than 256 characters in " +
                  file.path);
  }
  if (file.directory.size() > static_cast<std::size_t>(Dict::kTextLength))
    kvabi::fail("directory name longer than 256 characters: " + file.directory);
  for (int i = 0; i < Dict::kMaxEntries; ++i) {
    kvabi::toFixed(dict.KEY[i], Dict::kKeyLength, "");
    kvabi::toFixed(dict.LINE[i], Dict::kLineLength, "");
    dict.GOT[i] = 0;
    dict.DEF[i] = 0;
  }
  kvabi::toFixed(dict.DIR, Dict::kTextLength, file.directory);
  int n = 0;
  for (const SiteLine& line : file.lines) {
    kvabi::toFixed(dict.KEY[n], Dict::kKeyLength, line.key);
    kvabi::toFixed(dict.LINE[n], Dict::kLineLength, line.value);
    dict.GOT[n] = 1;
    ++n;
  }
  dict.NPAR = n;
}

const SiteLine* findLine(const SiteFile& file, std::string_view key) {
  for (const SiteLine& line : file.lines)
    if (line.key == key) return &line;
  return nullptr;
}

}  // namespace birnel
