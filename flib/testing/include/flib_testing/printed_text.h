#pragma once
// What a PostScript file prints, read off the page by Ghostscript's text device as
// UTF-8: the letters a reader sees, whatever bytes and encoding vector gave them.
// Ghostscript is one of the packages the tests need (tools/install-deps.sh): where it
// cannot be run the answer is an error that the test fails on, never a pass.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace flib_testing {

struct PrintedText {
  std::string text;   // the page's text, its line ends as the device writes them
  std::string error;  // empty when Ghostscript read the page
};

inline PrintedText printedTextOf(const std::filesystem::path& postScriptFile) {
  std::string quoted = "'";  // for the shell: a name may hold blanks and quote marks
  for (const char c : postScriptFile.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  const std::string command =
      "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=txtwrite -sOutputFile=- " + quoted + " 2>&1";
  PrintedText printed;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return {{}, "cannot start Ghostscript (gs)"};
  std::array<char, 4096> block;
  for (std::size_t got; (got = std::fread(block.data(), 1, block.size(), pipe)) > 0;) printed.text.append(block.data(), got);
  const int status = ::pclose(pipe);
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    printed.error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                        ? "Ghostscript (gs) is not installed: tools/install-deps.sh installs it"
                        : "Ghostscript could not read " + postScriptFile.string() + ": " + printed.text;
    printed.text.clear();
  }
  return printed;
}

}  // namespace flib_testing
