#pragma once
// Rows of a data, observation, prior or species file saved from a spreadsheet with
// decimal commas ("1880<TAB>0,0500<TAB>0,0200"), thousands separators
// ("1880<TAB>1.080,0") or ";" between values: the free-format reader takes each
// comma for a separator between values and would read 0 and 500 without a word.
//
// How a row is judged:
// - it is split at blanks and TABs only, and one trailing comma of each item is
//   dropped ("0.05," is the item "0.05");
// - an item that is wholly [sign]digits,digits[exponent] holds a decimal comma; one
//   that is wholly d{1,3}(.ddd)+,d+ or d{1,3}(,ddd)+[.d+] a thousands separator;
// - either refuses a row whose items are separated by blanks or TABs, whatever the
//   file's head says;
// - a row separated by commas alone ("1880,0,05,0,02") is refused only when it holds
//   no "." and has more items than the file's header names;
// - a ";" beside a number, or in the row's first value, refuses the row: no reader
//   takes it for a separator.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace flib {

// How a reader refuses a row it cannot read: "Cannot read data in line <n>: ...".
inline constexpr std::string_view kUnreadableRow = "Cannot read data in line ";
// How the readers of data files take numbers: the way out of such a refusal.
inline constexpr std::string_view kNumberSyntaxNote =
    "\".\" is the decimal separator, and values are separated by blanks, TABs or commas, with no thousands "
    "separator.";

// What is wrong with how a row writes its numbers.
struct RowFault {
  enum class Kind { None, DecimalComma, CommaOrTwoValues, ThousandsSeparator, Semicolon, MoreItemsThanHeader };
  Kind kind = Kind::None;
  std::string item;             // the item taken (empty for a ";" or a count)
  std::size_t rowItems = 0;     // for MoreItemsThanHeader: the row's items
  std::size_t headerItems = 0;  // and the header's names

  explicit operator bool() const { return kind != Kind::None; }
};

// A row judged alone. `headerItems` is the number of items of the file's header (0: no
// measure); `headerNames` the same where the header is a comment line, which names
// columns rather than being a row itself.
RowFault judgeRow(std::string_view row, std::size_t headerItems = 0, std::size_t headerNames = 0);

// The check a reader of a data or observation file makes of its rows. It is fed the
// file's lines in turn, comment lines included: the header is the last comment line
// at the file's head (without its comment character), else the file's first line
// that is not blank.
class NumberRowCheck {
 public:
  explicit NumberRowCheck(char commentChar = '!') : comment_(commentChar) {}

  // The next line of the file.
  void read(std::string_view line);
  // A data row read last: what is wrong with it, or nothing.
  RowFault judge(std::string_view row) const { return judgeRow(row, headerItems_, headerNames_); }

 private:
  char comment_;
  std::optional<std::string> header_;  // the last comment line at the head so far
  bool measured_ = false;              // the header is known
  std::size_t headerItems_ = 0;        // 0: the header gives no measure
  std::size_t headerNames_ = 0;        // the same for a header of a comment line
};

// What is wrong with a row, for a message: ""<row>": "0,550" is a number with a
// decimal comma". The row is shortened so that a 128-byte message holds the file's
// name beside it.
std::string rowFaultText(std::string_view row, const RowFault& fault);
// "line <n>: " and rowFaultText.
std::string refusedRow(int lineNumber, std::string_view row, const RowFault& fault);

// The refusal of a column `name` that the header of `fileName` does not name:
// "Column with name  <name>  not found in  <file>", or, where the header holds a ";"
// ("Year;Tanom;Precip" names no column Tanom), "Column  <name>  not found: ";"
// separates no values here, in the header "<header>" of <file>", the header
// shortened and the file last, so that a 128-byte message may cut only its end.
std::string columnNotFound(std::string_view name, std::string_view header, const std::string& fileName);

// A value of a site file that is an inline observation ("1987 24.8 1.5"): what is
// wrong with how it writes its numbers, for a message; empty when nothing is.
std::string inlineNumbersFault(std::string_view value);

// The lines that follow a reader's message about how a row or header of a data,
// observation, prior or species file is written, each led by a line break; empty
// for any other message. The front end's one composer of notes asks it.
std::string numberSyntaxNotes(const std::string& message);

}  // namespace flib
