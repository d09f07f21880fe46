#pragma once
// How the readers of a site data file read a value ("key value [ !comment]"), and
// so which characters of a folder's name they take for syntax where the folder
// stands in a value, as in a file reference "<folder>/climate.txt;Tanom+6.5".
// The site-input reader and FindKeywordValue cut a value at commentStart; whoever
// writes a folder into a site file asks folderSyntaxPosition for each reader of
// that file.
#include <cstddef>
#include <string_view>

namespace flib {

// Position of the "!" that starts the comment of a value text (the rest of a line
// after its key): the first "!" outside quotes that starts the text or follows a
// blank, TAB, NUL or line end ("a!b" holds none). A quote mark (' or ") opens a
// quotation that only the same mark closes. npos when the text holds no comment.
std::size_t commentStart(std::string_view rest);

// The readers of a site data file, each with its own rules for a value.
enum class SiteFileReader {
  // The front end's reader of the user's site file: a value ends at any "!", and a
  // TAB or carriage return in it reads as a blank.
  FrontEnd,
  // The site-input reader: a value ends at its comment (commentStart); what it reads
  // as a yearly series goes through the series readers' rules as well.
  SiteInput,
  // FindKeywordValue: a value ends at its comment (commentStart) and begins after
  // the blanks, TABs and commas that follow the key.
  KeywordValue,
  // The series readers (column references "file;column"): the file part ends at the
  // first ";" outside quotes (either mark opens and closes one quotation), a TAB
  // reads as a blank, "\" as "/", and a drive prefix ("C:") is refused.
  Series,
};

// Position in `folder` of the first character that `reader` takes for syntax where
// `folder` (a path ending in "/") stands at the start of a value, followed by a
// file's name, a column part and a comment; for a quote mark left open, the mark
// that opened the quotation. Every reader drops blanks at the start of a value and
// ends a line at a line end. npos when the value names the folder as it is written.
std::size_t folderSyntaxPosition(std::string_view folder, SiteFileReader reader);

// What the readers of a site file take the character `c` found by
// folderSyntaxPosition for: "the start of a comment", "a blank", ...
std::string_view syntaxMeaning(char c);

}  // namespace flib
