#include "birnel/site_file.h"

#include <filesystem>
#include <fstream>

#include "blank_text.h"
#include "flib/site_value.h"
#include "flib/text_file.h"
#include "kvabi/fixed_text.h"
#include "kvabi/message.h"

namespace birnel {

SiteLine parseSiteLine(std::string_view line) {
  SiteLine out;
  const std::string_view text = trim(line);
  // An indented comment line is a comment too, not a parameter named "!".
  if (text.empty() || text.front() == '!') return out;
  std::size_t keyEnd = 0;
  while (keyEnd < text.size() && !isSpace(text[keyEnd])) ++keyEnd;
  out.key = std::string(text.substr(0, keyEnd));
  std::string_view rest = text.substr(keyEnd);
  if (const std::size_t bang = flib::commentStart(rest); bang != std::string_view::npos) rest = rest.substr(0, bang);
  out.value = std::string(trim(rest));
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
  if (const std::string refusal = flib::textFormRefusal(fileName); !refusal.empty()) kvabi::fail(refusal);

  SiteFile file;
  file.path = path.lexically_normal().string();
  file.directory = path.lexically_normal().parent_path().string();
  if (file.directory.empty() || file.directory.back() != '/') file.directory += '/';
  std::string line;
  int number = 0;
  bool cut = false;
  while (flib::readTextLine(in, line, &cut)) {
    ++number;
    // A value is read whole or not at all: a cut line would give a wrong one.
    if (cut)
      kvabi::fail("line " + std::to_string(number) + " of site data file " + fileName + " is longer than " +
                  std::to_string(flib::kMaxLineBytes) + " characters");
    SiteLine parsed = parseSiteLine(line);
    if (parsed.key.empty()) continue;
    parsed.lineNumber = number;
    file.lines.push_back(std::move(parsed));
  }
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
