#pragma once
// Rows of a data or observation file saved from a spreadsheet with decimal commas
// ("1880<TAB>0,0500<TAB>0,0200"): the free-format reader takes each comma for a
// separator between values and would read 0 and 500 without a word. Such a row has
// more items than the file's header names; a header that is itself separated by
// commas says the commas are separators, and its rows read as ever.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace flib {

// How a reader refuses a row it cannot read: "Cannot read data in line <n>: ...".
inline constexpr std::string_view kUnreadableRow = "Cannot read data in line ";
// How the readers of data files take numbers: the way out of such a refusal.
inline constexpr std::string_view kNumberSyntaxNote =
    "Values are separated by blanks, TABs or commas, and \".\" is the decimal separator.";

// The check a reader of a data or observation file makes of its rows. It is fed the
// file's lines in turn, comment lines included: the header is the last comment line
// at the file's head (without its comment character), else the file's first line.
class DecimalCommaCheck {
 public:
  explicit DecimalCommaCheck(char commentChar = '!') : comment_(commentChar) {}

  // The next line of the file.
  void read(std::string_view line);
  // A data row read last, of `rowItems` items (the year included): true when it has a
  // comma between two digits and more items than the header names.
  bool refuses(std::string_view row, std::size_t rowItems) const;

 private:
  char comment_;
  std::optional<std::string> header_;  // the last comment line at the head so far
  bool measured_ = false;              // the header is known
  std::size_t headerItems_ = 0;        // 0: the header gives no measure
};

// "Cannot read data in line <n>: "<row>"", the row quoted as a message may quote it.
std::string unreadableRow(int lineNumber, std::string_view row);

// A message that refuses a row (it holds kUnreadableRow) with kNumberSyntaxNote on a
// line of its own after it; any other message, or one that has the note, unchanged.
// The libraries' 128-byte messages leave no room for it: their callers add it.
std::string withNumberSyntaxNote(const std::string& message);

// The lines that follow a reader's message about how a row or header of a data,
// observation, prior or species file is written, each led by a line break; empty
// for any other message. The front end's one composer of notes asks it.
std::string numberSyntaxNotes(const std::string& message);

}  // namespace flib
