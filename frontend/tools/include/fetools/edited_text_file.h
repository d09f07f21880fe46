#pragma once
// A text file opened in an editor: its lines as the editor shows them (UTF-8), and
// the bytes to write after an edit, in which every line the user did not edit keeps
// its own bytes and line end, and every edited or new line is written in the file's
// encoding, with the line end of the line it replaces, else that of the line before
// it. A line ends in LF, CR LF or a CR alone.
#include <string>
#include <string_view>
#include <vector>

#include "fetools/text_encoding.h"

class EditedTextFile {
 public:
  // The file's bytes as read; the encoding is decided on them.
  explicit EditedTextFile(std::string_view bytes);

  TextEncoding Encoding() const { return encoding_; }
  // The lines decoded, without their line ends.
  std::vector<std::string> ShownLines() const;
  // Those lines, each ended by "\n", for an editor to show (LinesOfText gives them back).
  std::string ShownText() const;
  // An editor may show a line otherwise than decoded (a no-break space as a blank):
  // the lines as the editor gave them back right after loading, one per line, are
  // what an unedited line is recognised by. Another count of lines is ignored.
  void TakeShownLines(const std::vector<std::string>& shown);

  struct Written {
    std::string Bytes;
    int UnwritableLine = 0;  // 1-based line of the edited text holding a character the encoding lacks
    std::string Unwritable;  // that character; empty when everything was written
    bool Complete() const { return Unwritable.empty(); }
  };
  // The file after the edit that left `edited` (UTF-8 lines, no line ends).
  Written Write(const std::vector<std::string>& edited) const;

 private:
  struct Line {
    std::string Bytes;  // without its line end
    std::string End;    // "\r\n", "\n", "\r", or empty for a last line without one
    std::string Shown;  // what the editor shows of it
  };
  // The line after the lines an edited line at `from` of the edited text may replace:
  // the next line kept, or the end of the file.
  std::size_t replacedLinesEnd(const std::vector<int>& match, std::size_t from) const;

  std::vector<Line> lines_;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::string newLineEnd_ = "\n";  // for a line added before every other: the file's first line end
};

// The lines of an editor's text: split at "\n"; a "\n" at the end starts no further
// line, and an empty text has none.
std::vector<std::string> LinesOfText(std::string_view text);

// For each line of `after`, the index of the line of `before` it is the same as, in a
// longest common subsequence of the two; -1 for a line that is new or changed.
std::vector<int> MatchUnchangedLines(const std::vector<std::string>& before, const std::vector<std::string>& after);
