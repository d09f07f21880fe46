#pragma once
// Free-format items of a text line as the calibration files are read: items
// separated by blanks, tabs or one comma (two commas in a row leave an empty
// item between them); NUL characters count as blanks.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quirra::detail {

struct FileCloser {
  void operator()(std::FILE* f) const { if (f) std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
inline File openFile(const std::string& name, const char* mode) { return File(std::fopen(name.c_str(), mode)); }

std::vector<std::string_view> splitItems(std::string_view line);
std::optional<float> parseReal(std::string_view item);
std::optional<std::int32_t> parseInt(std::string_view item);
bool isBlankLine(std::string_view line);

}  // namespace quirra::detail
