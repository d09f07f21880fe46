#pragma once
// The layout of a column data file, shared by its readers in this library.
#include <cstddef>
#include <string_view>

namespace flib::column_file {

constexpr char kComment = '!';
constexpr std::size_t kHeaderChars = 512;
// Separators of the header's words: blank, NUL, TAB and comma.
constexpr char kHeaderSeparatorChars[] = {' ', '\0', '\t', ','};
constexpr std::string_view kHeaderSeparators(kHeaderSeparatorChars, sizeof kHeaderSeparatorChars);

}  // namespace flib::column_file
