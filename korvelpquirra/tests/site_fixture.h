#pragma once
// The bundled example site copied into a scratch directory, optionally with
// its site data file edited (a keyword line removed or replaced), so each test
// reads a site that differs from the example in exactly one respect.
#include <filesystem>
#include <string>
#include <vector>

#include "scratch.h"

namespace quirra::testing {

struct SiteEdit {
  std::string key;          // keyword whose line is removed or replaced; empty: none
  std::string replacement;  // the new line; empty: the line is removed
};

// Copies the example site's files into `dir` and writes "site.inp" with the edit applied.
inline std::string exampleSite(const ScratchDir& dir, const SiteEdit& edit = {}) {
  namespace fs = std::filesystem;
  const fs::path examples(KV_EXAMPLES_DIR);
  for (const char* f : {"deposition.txt", "climate.txt", "percol.txt"})
    fs::copy_file(examples / f, fs::path(dir.file(f)), fs::copy_options::overwrite_existing);
  fs::create_directories(dir.file("obs"));
  for (const auto& e : fs::directory_iterator(examples / "obs"))
    fs::copy_file(e.path(), fs::path(dir.file("obs")) / e.path().filename(), fs::copy_options::overwrite_existing);
  std::string text;
  for (const std::string& raw : readLines((examples / "spruce_podzol.inp").string())) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string word = line.substr(0, line.find_first_of(" \t"));
    if (!edit.key.empty() && word == edit.key) {
      if (!edit.replacement.empty()) text += edit.replacement + "\n";
      continue;
    }
    text += line + "\n";
  }
  return dir.write("site.inp", text);
}

}  // namespace quirra::testing
