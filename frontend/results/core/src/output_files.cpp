/*
 * Guards against a run writing over a file it is to be compared with, by comparing full paths, and
 * extends the list of comparison files.
 */
#include "results/output_files.h"

#include <filesystem>

#include "fetools/gentools.h"

namespace results {

namespace {

// An empty name or "?" names no file, so it cannot clash.
bool exempt(const std::string& name) { return name.empty() || name == "?"; }

std::string resolved(std::string name, const std::string& siteDirectory) {
  // front() needs a non-empty name; callers test exempt first.
  if (name.front() != '/' && !siteDirectory.empty()) {
    const bool slash = siteDirectory.back() == '/';
    name = siteDirectory + (slash ? "" : "/") + name;
  }
  // Works on the text alone, without touching the disk: "./a" and "b/../a" become equal, but links
  // are not followed.
  std::string clean = std::filesystem::path(name).lexically_normal().generic_string();
  while (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

}  // namespace

bool SameOutputAndComparisonFile(const std::string& outFile, const std::string& compFiles,
                                 const std::string& siteDirectory) {
  const std::string out = TrimText(outFile);
  if (exempt(out)) return false;
  const std::string outPath = resolved(out, siteDirectory);
  for (const std::string& part : SplitString(compFiles, ";")) {
    const std::string comp = TrimText(part);
    if (!exempt(comp) && resolved(comp, siteDirectory) == outPath) return true;
  }
  return false;
}

std::string AppendComparisonFile(const std::string& compFiles, const std::string& chosen) {
  if (chosen.empty()) return compFiles;
  // An empty list gives ";name"; the empty part is skipped when the list is split.
  return compFiles + ";" + chosen;
}

}  // namespace results
