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
//   takes it for a separator;
// - a spreadsheet's error value ("#N/A", "#DIV/0!") is no number;
// - a blank as thousands separator ("1 080.0") refuses a row with more items than
//   its head comment names: an item of one to three digits followed by one of three
//   digits with a decimal part or a leading 0;
// - an empty cell followed by a filled one refuses a row whose cells are positional
//   (spreadsheets write an empty cell as two TABs, which free format reads as one
//   separator, so every later value would shift into the column before it): the
//   row has as many cells as the head comment names, or as many as every other TAB
//   row of the file while another row fills the cell (NumberRowCheck::finish), or
//   a fixed count of fields (emptyCellAmong). Empty cells at a row's end, and
//   TABs that only align, refuse nothing.
// Only the values of a row are judged: text after a comment ("!" after a blank or
// TAB, valuesOfRow) or after a species line's "/" is not read, and not judged.
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

// How a reader refuses a row it cannot read: "Cannot read data in line <n>: ...".
inline constexpr std::string_view kUnreadableRow = "Cannot read data in line ";
// How the readers of data files take numbers: the way out of such a refusal.
inline constexpr std::string_view kNumberSyntaxNote =
    "\".\" is the decimal separator, and values are separated by blanks, TABs or commas, with no thousands "
    "separator.";

// What is wrong with how a row writes its numbers.
struct RowFault {
  enum class Kind {
    None,
    DecimalComma,
    CommaOrTwoValues,
    ThousandsSeparator,
    Semicolon,
    MoreItemsThanHeader,
    NotANumber,  // a spreadsheet's error value
    EmptyCell,   // an empty cell that a filled one follows
  };
  Kind kind = Kind::None;
  std::string item;             // the item taken (empty for a ";" or a count); for EmptyCell the
                                // column's name where the header names it
  std::size_t rowItems = 0;     // for MoreItemsThanHeader: the row's items
  std::size_t headerItems = 0;  // and the header's names
  std::size_t cell = 0;         // for EmptyCell: its number, from 1

  explicit operator bool() const { return kind != Kind::None; }
};

// The part of a data, observation or prior row that its reader reads: the row up
// to a "!" that stands after a blank or TAB, where a comment begins.
std::string_view valuesOfRow(std::string_view row);
// The part of a species line that its reader reads: up to its "/".
std::string_view valuesOfSpeciesLine(std::string_view line);

// The cells of a row that holds a TAB: its items as TABs separate them, empty
// ones counted (two TABs with nothing but blanks between them, or a TAB that
// begins the row); within a cell, blanks separate items as ever. Empty for a row
// with no TAB.
std::vector<std::string_view> tabCells(std::string_view row);
// The first empty cell of `row` that a filled cell follows, where the row has one
// of `counts` cells (a line of a fixed number of fields), with or without the
// empty cells at its end: EmptyCell, or nothing.
RowFault emptyCellAmong(std::string_view row, std::initializer_list<std::size_t> counts);

// A row judged alone. `headerItems` is the number of items of the file's header (0: no
// measure); `headerNames` the same where the header is a comment line, which names
// columns rather than being a row itself.
RowFault judgeRow(std::string_view row, std::size_t headerItems = 0, std::size_t headerNames = 0);

// The check a reader of a data or observation file makes of its rows. It is fed the
// file's lines in turn, comment lines included: the header is the last comment line
// at the file's head (without its comment character), else the file's first line
// that is not blank. A header's names are counted at TABs where it holds a TAB,
// else at blanks and commas. A row separated by commas alone is measured by the
// last head comment that holds a comma, where there is one.
class NumberRowCheck {
 public:
  explicit NumberRowCheck(char commentChar = '!') : comment_(commentChar) {}

  // The next line of the file.
  void read(std::string_view line);
  // A data row read now (its values, valuesOfRow, TABs as written), in line
  // `lineNumber`: what is wrong with it alone, or nothing. Its cells are kept for
  // finish().
  RowFault judge(std::string_view row, long lineNumber);

  // A row refused for what the file's other rows show.
  struct RowAt {
    long lineNumber = 0;
    std::string row;
    RowFault fault;
  };
  // After the file's last row: the first row with an empty cell followed by a
  // filled one, where every TAB row of the file has as many cells and another row
  // fills that cell.
  std::optional<RowAt> finish() const;

 private:
  struct TabRow {
    long lineNumber;
    std::string row;
    std::vector<bool> filled;
  };
  std::string nameOfCell(std::size_t cell) const;

  char comment_;
  std::optional<std::string> header_;       // the last comment line at the head so far
  std::optional<std::string> commaHeader_;  // the last one of those that holds a comma
  bool measured_ = false;                   // the header is known
  std::size_t headerItems_ = 0;             // 0: the header gives no measure
  std::size_t headerNames_ = 0;             // the same for a header of a comment line
  std::size_t commaHeaderItems_ = 0;        // the names of commaHeader_, 0 without one
  std::vector<std::string> names_;          // the head comment's names
  std::vector<TabRow> tabRows_;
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

// The values of a line of a fixed form (a prior's numbers after its name): what is
// wrong with how they write their numbers, for a message; empty when nothing is.
std::string inlineNumbersFault(std::string_view value);
// A value of a site file that is an inline observation ("1987 24.8 1.5", three
// numbers: a fourth may be a blank thousands separator, "1995 8 150.000 600."):
// the same.
std::string inlineObservationFault(std::string_view value);

// The lines that follow a reader's message about how a row or header of a data,
// observation, prior or species file is written, each led by a line break; empty
// for any other message. The front end's one composer of notes asks it.
std::string numberSyntaxNotes(const std::string& message);

}  // namespace flib
