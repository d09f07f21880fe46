#pragma once
// Values of one line read free-format: separated by commas, blanks or both; a
// text in apostrophes or quotation marks may hold blanks, commas and slashes (a
// doubled quote inside stands for one); a slash ends the line's values; two
// commas in a row leave a field unread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nimbra {

class FreeFormatLine {
 public:
  explicit FreeFormatLine(std::string_view line);

  // The next field: nullopt when it is left unread (empty between two commas,
  // or after a slash). Throws when the line has no field left at all.
  std::optional<std::string> nextText();
  std::optional<std::int32_t> nextInt();
  std::optional<double> nextReal();

  bool slashSeen() const { return slash_; }

 private:
  struct Item {
    std::optional<std::string> text;  // nullopt: null value
  };
  std::optional<std::string> next(const char* kind);
  std::vector<Item> items_;
  std::size_t pos_ = 0;
  bool slash_ = false;
};

// The text as one free-format item: unchanged when it holds no blank, comma,
// slash or quote and is not empty, otherwise enclosed in quotes.
std::string quotedIfNeeded(std::string_view text);

}  // namespace nimbra
