#include "femodel/reference_writer.h"

#include <filesystem>
#include <system_error>

#include "femodel/model_error.h"
#include "fetools/gentools.h"

namespace {

// What the readers of a site file take for syntax in a value wherever it stands:
// the comment mark, the column separator, the folder separator they turn into "/",
// and what is a blank or a line end to them. Quote marks open a stretch in which
// the others do not count: a text with its quotes closed again reads as it is.
constexpr std::string_view kSyntax = "!;\\\t\r\n";

bool isQuote(char c) { return c == '\'' || c == '"'; }

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder as a path without its closing "/", for comparing and relating folders.
std::filesystem::path asPath(const std::string& folder) {
  std::string text = folder;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return std::filesystem::path(text).lexically_normal();
}

std::string folderOf(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
  return DirectoryOfPath(error ? fileName : absolute.lexically_normal().string());
}

std::string describe(char c) {
  switch (c) {
    case '\t': return "a TAB";
    case '\r': return "a carriage return";
    case '\n': return "a line break";
    default: return std::string("the character ") + c;
  }
}

}  // namespace

ReferenceWriter::ReferenceWriter(std::string siteFolder, const std::string& fileName)
    : siteFolder_(withSlash(std::move(siteFolder))), writtenFolder_(folderOf(fileName)), fileName_(fileName) {}

char ReferenceWriter::SyntaxCharacterIn(std::string_view text, std::string_view alsoSyntax) {
  // One reader closes a quote with its own kind only, another with either kind:
  // both must end outside a quote, with an even number of quote marks.
  char open = 0;
  char last = 0;
  std::size_t quotes = 0;
  for (const char c : text) {
    if (kSyntax.find(c) != std::string_view::npos || alsoSyntax.find(c) != std::string_view::npos) return c;
    if (!isQuote(c)) continue;
    ++quotes;
    last = c;
    if (open == 0)
      open = c;
    else if (c == open)
      open = 0;
  }
  if (open != 0) return open;
  return quotes % 2 != 0 ? last : 0;
}

std::string ReferenceWriter::Write(const std::string& value, std::string_view alsoSyntax) const {
  std::string absolute = value;
  MakeAbsolutePath(absolute, siteFolder_);
  if (absolute == value) return value;  // written as the user gave it
  const char inSiteFolder = SyntaxCharacterIn(siteFolder_, alsoSyntax);
  if (inSiteFolder == 0) return absolute;

  // The readers complete a relative reference with the folder of the file they
  // read, after splitting it: that folder's own characters do no harm there.
  const std::filesystem::path site = asPath(siteFolder_);
  const std::filesystem::path written = asPath(writtenFolder_);
  if (site == written) return value;
  std::string relative = site.lexically_relative(written).string();
  if (!relative.empty()) {
    relative = withSlash(relative);
    if (relative.front() == ' ') relative.insert(0, "./");  // the readers trim a leading blank
    if (SyntaxCharacterIn(relative, alsoSyntax) == 0) return relative + value;
  }
  throw ModelError("Cannot write " + fileName_ + ": the folder " + siteFolder_ + " holds " +
                   describe(inSiteFolder) + ", which the readers of a site file take for part of a value, so " +
                   value + " in that folder can be named only from a site file in the same folder");
}
