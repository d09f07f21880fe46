#include "femodel/reference_form.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "fetools/gentools.h"
#include "flib/site_value.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t npos = std::string_view::npos;

std::span<const flib::SiteFileReader> readersOf(SiteFileUse use) {
  using Reader = flib::SiteFileReader;
  static constexpr std::array userFile = {Reader::FrontEnd, Reader::SiteInput};
  static constexpr std::array workingCopy = {Reader::SiteInput, Reader::KeywordValue, Reader::Series};
  if (use == SiteFileUse::UserFile) return userFile;
  return workingCopy;
}

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// A folder as a path without its closing "/", for relating folders on their text.
fs::path asPath(const std::string& folder) {
  std::string text = folder;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return fs::path(text).lexically_normal();
}

bool hasSteps(const fs::path& folder) {
  return std::any_of(folder.begin(), folder.end(), [](const fs::path& step) { return step == "." || step == ".."; });
}

// `folder` (absolute) without its "." and ".." steps. A ".." climbs out of a link
// from the link's target, as the system climbs: the link is resolved first.
fs::path withoutSteps(const fs::path& folder) {
  fs::path result;
  for (const fs::path& step : folder) {
    if (step.empty() || step == ".") continue;
    if (step != "..") {
      result /= step;
      continue;
    }
    std::error_code error;
    if (fs::is_symlink(result, error)) {
      const fs::path target = fs::canonical(result, error);
      if (!error) {
        result = target.parent_path();
        continue;
      }
    }
    if (result.has_relative_path()) result = result.parent_path();  // "/.." is "/"
  }
  return result;
}

std::string folderOf(const std::string& fileName) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fileName, error);
  return DirectoryOfPath(error ? fileName : absolute.lexically_normal().string());
}

// The folder part naming `folder` from `from` on their text: "" for the same folder,
// none where the two have no relative path.
std::optional<std::string> relativeText(const fs::path& folder, const fs::path& from) {
  const std::string relative = folder.lexically_relative(from).string();
  if (relative.empty()) return std::nullopt;
  if (relative == ".") return std::string();
  std::string part = withSlash(relative);
  if (part.front() == ' ') part.insert(0, "./");  // the readers drop a blank at the start of a value
  return part;
}

std::string describe(std::string_view text, std::size_t position) {
  const char c = text[position];
  switch (c) {
    case '\t': return "a TAB";
    case '\r': return "a carriage return";
    case '\n': return "a line break";
    case ' ': return "a blank at its start";
    default: break;
  }
  std::string described = std::string("the character ") + c;
  // A "!" starts a comment for some readers only after a blank.
  if (c == '!' && position > 0 && (text[position - 1] == ' ' || text[position - 1] == '\t'))
    described += " after a blank";
  return described;
}

}  // namespace

FolderNotNameable::FolderNotNameable(const std::string& message, std::string folder, char character)
    : ModelError(message), folder_(std::move(folder)), character_(character) {}

ReferenceForm::ReferenceForm(std::string siteFolder, const std::string& writtenFileName, SiteFileUse use)
    : siteFolder_(withSlash(std::move(siteFolder))),
      writtenFolder_(folderOf(writtenFileName)),
      fileName_(writtenFileName),
      use_(use) {}

ReferenceForm::Syntax ReferenceForm::syntaxIn(std::string_view text, std::string_view alsoSyntax) const {
  std::size_t first = alsoSyntax.empty() ? npos : text.find_first_of(alsoSyntax);
  for (const flib::SiteFileReader reader : readersOf(use_))
    first = std::min(first, flib::folderSyntaxPosition(text, reader));
  return {first, first == npos ? '\0' : text[first]};
}

bool ReferenceForm::relativeFolderPart(const std::string& folder, std::string_view alsoSyntax,
                                       std::string& part) const {
  const fs::path site(folder);
  const fs::path written(writtenFolder_);
  std::error_code error;
  const bool onDisk = fs::is_directory(site, error) && fs::is_directory(written, error);

  std::vector<std::optional<std::string>> candidates;
  if (onDisk) {
    // The written file's own folder, the path between the folders as written, and
    // the path between the real folders, each taken only where the system resolves
    // it to the site's folder: a link on the way makes ".." climb from its target.
    const fs::path realSite = fs::canonical(site, error);
    const fs::path realWritten = error ? fs::path() : fs::canonical(written, error);
    candidates = {std::string(), relativeText(asPath(folder), asPath(writtenFolder_)),
                  error ? std::nullopt : relativeText(realSite, realWritten)};
  } else {
    // Nothing on the disk to resolve it against (and nothing is written into a folder
    // that is not there): judged on the text.
    candidates = {relativeText(asPath(folder), asPath(writtenFolder_))};
  }
  for (const std::optional<std::string>& candidate : candidates) {
    if (!candidate) continue;
    if (onDisk && !(fs::equivalent(written / *candidate, site, error) && !error)) continue;
    if (syntaxIn(*candidate, alsoSyntax).position != npos) continue;
    part = *candidate;
    return true;
  }
  return false;
}

std::string ReferenceForm::refusal(const std::string& value, Syntax inSiteFolder) const {
  return "Cannot write " + fileName_ + ": the folder " + siteFolder_ + " holds " +
         describe(siteFolder_, inSiteFolder.position) + ", which the readers of a site file take for " +
         std::string(flib::syntaxMeaning(inSiteFolder.character)) + ", so " + value +
         " in that folder cannot be named from " + writtenFolder_;
}

std::optional<std::string> ReferenceForm::shortestForm(const std::string& value, const flib::SiteReference& read,
                                                       std::string_view alsoSyntax) const {
  if (!siteFolder_.starts_with('/')) return std::nullopt;  // no folder to resolve against
  // The file's name as written ends the file part; a marker kind ("/x") stays with it.
  const std::string& filePart = read.filePart;
  const std::size_t nameEnd = filePart.size() - (read.markerKind ? 2 : 0);
  const std::size_t slash = nameEnd == 0 ? npos : filePart.rfind('/', nameEnd - 1);
  const std::size_t nameStart = slash == npos ? 0 : slash + 1;
  const std::size_t at = value.find(read.filePartAsWritten);
  if (nameStart >= nameEnd || at == npos) return std::nullopt;
  const std::string name = value.substr(at + nameStart);  // with the column part as written

  // A value that climbs through no folder keeps its text, backslashes and all.
  const fs::path asWritten = siteFolder_ + filePart.substr(0, nameStart);
  if (!hasSteps(asWritten)) return std::nullopt;
  const std::string folder = withSlash(withoutSteps(asWritten).string());
  if (syntaxIn(folder, alsoSyntax).position == npos) return folder + name;
  std::string folderPart;
  if (!relativeFolderPart(folder, alsoSyntax, folderPart)) return std::nullopt;
  // The readers drop a blank at the start of a value.
  if (folderPart.empty() && (name.front() == ' ' || name.front() == '\t')) folderPart = "./";
  return folderPart + name;
}

std::string ReferenceForm::Of(const std::string& value, std::string_view alsoSyntax) const {
  // Only a file the readers take as relative to the site's folder moves with it; an
  // absolute name, and one with a drive that the readers refuse, are written as given.
  const flib::SiteReference read = flib::readFileReference(value);
  if (value.size() < 2 || !read.isRelative()) return value;
  if (std::optional<std::string> shortest = shortestForm(value, read, alsoSyntax)) return *shortest;

  // The value behind the site's folder, as it stands.
  std::string absolute = value;
  MakeAbsolutePath(absolute, siteFolder_);
  const Syntax inSiteFolder = syntaxIn(siteFolder_, alsoSyntax);
  if (inSiteFolder.position == npos) return absolute;

  std::string folderPart;
  if (relativeFolderPart(siteFolder_, alsoSyntax, folderPart)) return folderPart + value;
  throw FolderNotNameable(refusal(value, inSiteFolder), siteFolder_, inSiteFolder.character);
}

std::string ReferenceForm::WhyUnnameable(const std::string& siteFolder, const std::string& writtenFileName,
                                         SiteFileUse use) {
  // As Of judges a plain file name of the site's folder, without raising the refusal.
  const ReferenceForm form(siteFolder, writtenFileName, use);
  const Syntax inSiteFolder = form.syntaxIn(form.siteFolder_, {});
  std::string folderPart;
  if (inSiteFolder.position == npos || form.relativeFolderPart(form.siteFolder_, {}, folderPart)) return {};
  return form.refusal("climate.txt", inSiteFolder);
}
