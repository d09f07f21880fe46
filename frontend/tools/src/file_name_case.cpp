/*
 * Finds an existing file whose path differs from a missing one only by letter case, and words a
 * note about it for a message. The path is rebuilt one component at a time from its root, and a
 * folder is searched only where the spelling given does not exist.
 */
#include "fetools/file_name_case.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  // Only A to Z are folded; other bytes, such as those of umlauts, must match exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The entry of `folder` whose name is `name` in other case; empty when none.
fs::path entryOtherCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  // An empty folder is the start of a relative path; the result is still joined to the empty path,
  // so it stays relative.
  fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, error);
  if (error) return {};
  for (const fs::directory_entry& entry : entries) {
    const std::string entryName = entry.path().filename().string();
    if (entryName != name && equalIgnoringCase(entryName, name)) return folder / entryName;
  }
  return {};
}

}  // namespace

std::string SameNameOtherCase(const std::string& file) {
  std::error_code error;
  if (file.empty() || fs::exists(file, error)) return {};
  const fs::path path(file);
  fs::path found = path.root_path();
  bool otherCase = false;
  for (const fs::path& part : path.relative_path()) {
    const std::string name = part.string();
    if (name.empty() || name == "." || name == ".." || fs::exists(found / part, error)) {
      found /= part;
      continue;
    }
    const fs::path entry = entryOtherCase(found, name);
    // One component without a counterpart ends the search.
    if (entry.empty()) return {};
    found = entry;
    otherCase = true;
  }
  // With obs/ph.obs on disk, "Obs/PH.obs" gives "obs/ph.obs"; a folder found this way gives an
  // empty string.
  return otherCase && fs::is_regular_file(found, error) ? found.string() : std::string();
}

std::string CaseMismatchNote(const std::string& file) {
  const std::string found = SameNameOtherCase(file);
  if (found.empty()) return {};
  return "\n" + found + " exists there: file names that differ only by case are different names on this system.";
}
