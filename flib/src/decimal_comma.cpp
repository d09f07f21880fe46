#include "flib/decimal_comma.h"

#include "column_file.h"
#include "flib/items.h"
#include "flib/text_file.h"

namespace flib {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool hasCommaBetweenDigits(std::string_view row) {
  for (std::size_t i = 1; i + 1 < row.size(); ++i)
    if (row[i] == ',' && isDigit(row[i - 1]) && isDigit(row[i + 1])) return true;
  return false;
}

}  // namespace

void DecimalCommaCheck::read(std::string_view line) {
  if (measured_) return;
  if (!line.empty() && line.front() == comment_) {
    header_ = std::string(line.substr(1));
    return;
  }
  measured_ = true;
  const std::string_view words = std::string_view(header_ ? *header_ : line).substr(0, column_file::kHeaderChars);
  if (words.find(',') != std::string_view::npos) return;  // commas separate the columns
  headerItems_ =
      splitItems(words, static_cast<std::int32_t>(column_file::kHeaderChars), '"', column_file::kHeaderSeparators)
          .size();
}

bool DecimalCommaCheck::refuses(std::string_view row, std::size_t rowItems) const {
  return headerItems_ > 0 && rowItems > headerItems_ && hasCommaBetweenDigits(row);
}

std::string unreadableRow(int lineNumber, std::string_view row) {
  return std::string(kUnreadableRow) + std::to_string(lineNumber) + ": \"" + quotedForMessage(row) + "\"";
}

std::string withNumberSyntaxNote(const std::string& message) {
  if (message.find(kUnreadableRow) == std::string::npos || message.find(kNumberSyntaxNote) != std::string::npos)
    return message;
  return message + "\n" + std::string(kNumberSyntaxNote);
}

std::string numberSyntaxNotes(const std::string& message) {
  if (message.find(kUnreadableRow) == std::string::npos) return {};
  return "\n" + std::string(kNumberSyntaxNote);
}

}  // namespace flib
