/*
 * Works on file names purely as text, with an extension passed mark first, so that its first
 * character is what extensionPosition searches for and the remainder can follow a mark already in
 * the name.
 */
#include "flib/filename.h"

#include "flib/text.h"

namespace flib {
namespace {

constexpr char kSeparator = '/';

// 1-based position of the extension's marking character in `name`, 0 when the
// name has no extension.
std::size_t extensionPosition(std::string_view name, char mark) {
  const auto separator = name.rfind(kSeparator);
  const std::size_t s = separator == std::string_view::npos ? 1 : separator + 1;
  const auto dot = name.rfind(mark);
  const std::size_t d = dot == std::string_view::npos ? 0 : dot + 1;
  // Without a separator s is 1, so a mark that opens the name is no extension. In "dir.x/name" s
  // is 6 and d is 4, so a dot in the directory part does not count.
  return d < s + 1 ? 0 : d;
}

}  // namespace

std::string withDirectorySeparator(std::string_view directory) {
  const std::string_view trimmed = trimmedRight(directory);
  if (trimmed.empty()) return {};
  std::string result(trimmed);
  if (result.back() != kSeparator) result += kSeparator;
  return result;
}

std::string withDefaultExtension(std::string_view name, std::string_view extension) {
  if (extension.empty()) return std::string(name);
  const std::string_view trimmed = withoutTrailingBlanks(name);
  const std::size_t d = extensionPosition(name, extension[0]);
  if (d == 0) return std::string(trimmed) + std::string(extension);
  // The name ends in a bare mark, so the extension's own mark is left out: "data." with ".txt" has
  // d = 5, the trimmed size, and gives "data.txt".
  if (d == trimmed.size()) return std::string(trimmed) + std::string(extension.substr(1));
  return std::string(name);
}

std::string withExtension(std::string_view name, std::string_view extension) {
  if (extension.empty()) return std::string(name);
  const std::size_t d = extensionPosition(name, extension[0]);
  if (d == 0) return std::string(withoutTrailingBlanks(name)) + std::string(extension);
  return std::string(name.substr(0, d)) + std::string(extension.substr(1));
}

}  // namespace flib
