#pragma once
// How the readers of a site data file read a value ("key value [ !comment]"), and
// so which characters of a folder's name they take for syntax where the folder
// stands in a value, as in a file reference "<folder>/climate.txt;Tanom+6.5".
// The site-input reader and FindKeywordValue cut a value at commentStart; what the
// value then names is readSiteReference's answer, for the readers and whoever writes
// the value for another place; whoever writes a folder into a site file asks
// folderSyntaxPosition for each reader of that file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

// What a value of a site data file names for the site-input reader and the readers
// of its series and observations. Every place that reads a value as a reference, or
// writes one for another place, asks readSiteReference, so that no two read it apart.
struct SiteReference {
  // Numbers only and no ";" ("1995 23.5 1.2"): an inline observation.
  bool isInline = false;
  std::vector<float> inlineNumbers;  // its numbers (year, value, deviation), at most three
  // Why its numbers are not read as written ("\"24,8\" is a number with a decimal
  // comma"), which its readers refuse; empty when they are.
  std::string inlineFault;
  // Position in the value of the ";" that ends the file part (referenceSeparator).
  std::size_t filePartEnd = std::string_view::npos;
  std::string filePartAsWritten;  // trimmed, as the value has it (for messages)
  std::string filePart;           // trimmed, "\" read as "/"; empty for an inline observation
  std::string columnPart;         // the text after that ";", trimmed
  // The kind x of a trailing "/x" (one of x o n t v): a marker kind, unless the
  // whole file part names an existing file. 0 when there is none.
  char markerKind = 0;

  bool namesFile() const { return !isInline && !filePart.empty(); }
  bool isAbsolute() const { return !filePart.empty() && filePart.front() == '/'; }
  // The drive ("C:") of a name written on another system, which the readers refuse.
  std::string_view drive() const;
  // A file named relative to the folder of the file that holds the value: the one
  // kind of reference a folder goes in front of when it is read or moved.
  bool isRelative() const { return namesFile() && !isAbsolute() && drive().empty(); }
  // The file the series readers read, `directory` completing a relative name.
  std::string fileIn(std::string_view directory) const;

  struct ObservationFile {
    std::string fileName;
    char markerKind = 0;  // the kind taken off the name, 0 when none
  };
  // The file the observation reader reads: a marker kind is taken off the name unless
  // the whole file part names an existing file in `directory`.
  ObservationFile observationFileIn(std::string_view directory) const;
};
SiteReference readSiteReference(std::string_view value);
// The same for a value known to name a file (a series reference): no inline test.
SiteReference readFileReference(std::string_view value);
// The ";" that ends the file part of a value: the first one outside quotes, either
// mark opening and closing a quotation; npos when there is none.
std::size_t referenceSeparator(std::string_view value);

// Where the front end's reader of the user's site file cuts a value's comment: at
// any "!", even inside a word or quotes.
std::size_t frontEndCommentStart(std::string_view rest);

// Position of the "!" that starts the comment of a value text (the rest of a line
// after its key): the first "!" outside quotes that starts the text or follows a
// blank, TAB, NUL or line end ("a!b" holds none). A quote mark (' or ") opens a
// quotation that only the same mark closes. npos when the text holds no comment.
std::size_t commentStart(std::string_view rest);

// The value FindKeywordValue reads of a line's text after its key: from the first
// character that is no blank, TAB or comma, up to the line end and the comment
// (commentStart), trimmed.
std::string keywordValue(std::string_view afterKey);

// The readers of a site data file, each with its own rules for a value.
enum class SiteFileReader {
  // The front end's reader of the user's site file: a value ends at any "!"
  // (frontEndCommentStart), and a TAB or carriage return in it reads as a blank.
  FrontEnd,
  // The site-input reader: a value ends at its comment (commentStart); what it reads
  // as a yearly series goes through the series readers' rules as well.
  SiteInput,
  // FindKeywordValue (keywordValue).
  KeywordValue,
  // The series readers (column references "file;column", readFileReference): a TAB
  // reads as a blank, "\" as "/", and a drive prefix ("C:") is refused.
  Series,
};

// Position in `folder` of the first character that `reader` takes for syntax where
// `folder` (a path ending in "/") stands at the start of a value, followed by a
// file's name, a column part and a comment: asked of the reader's own functions
// (the comment cuts, keywordValue, readFileReference), it is the character from
// which on no part of the folder reads as written (for a quote mark left open, the
// last mark). npos when the value names the folder as it is written.
std::size_t folderSyntaxPosition(std::string_view folder, SiteFileReader reader);

// What the readers of a site file take the character `c` found by
// folderSyntaxPosition for: "the start of a comment", "a blank", ...
std::string_view syntaxMeaning(char c);

}  // namespace flib
