/*
 * Checks the path text takes from a file's bytes to an editor and back: the encoding is decided,
 * the bytes become UTF-8 lines to show, and edited lines become bytes again in the file's own
 * encoding and with its own line ends. The first tests take the conversion functions alone. The
 * later ones build an EditedTextFile from the bytes, in one case tell it through TakeShownLines
 * what the editor really displays, and then call Write with the edited lines. The last test takes
 * the line matching by itself.
 */
#include "fetools/text_encoding.h"

#include <gtest/gtest.h>

#include "fetools/edited_text_file.h"

namespace {

// "Höhe über NN – „Löß“" as each system writes it.
const std::string kShown = "H\xC3\xB6he \xC3\xBC" "ber NN \xE2\x80\x93 \xE2\x80\x9EL\xC3\xB6\xC3\x9F\xE2\x80\x9C";
// The literal is split before "ber" because a hex escape takes in all hex digits that follow it:
// "\xFCber" would be read as the single escape \xFCbe.
const std::string kWindows1252 = "H\xF6he \xFC" "ber NN \x96 \x84L\xF6\xDF\x93";

// One bad sequence anywhere turns the whole text into Windows-1252, as the last case shows with a
// single Latin-1 line after valid UTF-8. The refused forms are well-shaped but forbidden: C0 AF is
// a two-byte spelling of "/", ED A0 80 would be U+D800 and F4 90 80 80 would be U+110000. Pure
// ASCII and empty text have the same bytes in both encodings and count as UTF-8.
TEST(TextEncoding, DecidesUtf8OnlyForWholeValidUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding expected;
  } cases[] = {
      {"plain ASCII", "SiteInfo    Solling\r\n", TextEncoding::Utf8},
      {"empty", "", TextEncoding::Utf8},
      {"UTF-8 letters and quotes", kShown, TextEncoding::Utf8},
      {"byte-order mark", "\xEF\xBB\xBFperiod 1850 2100", TextEncoding::Utf8},
      {"Latin-1 letters", "H\xF6he \xFC" "ber", TextEncoding::Windows1252},
      {"Windows-1252 dash and quotes", kWindows1252, TextEncoding::Windows1252},
      {"UTF-8 cut inside a letter", "H\xC3", TextEncoding::Windows1252},
      {"overlong slash", "\xC0\xAF", TextEncoding::Windows1252},
      {"surrogate", "\xED\xA0\x80", TextEncoding::Windows1252},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Windows1252},
      {"UTF-8 with one Latin-1 line", kShown + "\n\xE9t\xE9", TextEncoding::Windows1252},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectTextEncoding(c.bytes), c.expected) << c.what;
}

TEST(TextEncoding, DecodesForTheWindowAndEncodesBackToTheSameBytes) {
  EXPECT_EQ(DecodeText(kWindows1252, TextEncoding::Windows1252), kShown);
  EXPECT_EQ(DecodeText(kShown, TextEncoding::Utf8), kShown);
  // A stray byte becomes U+FFFD (EF BF BD) and the letters around it survive, so decoding does not
  // fail on bad input.
  EXPECT_EQ(DecodeText("a\xFF" "b", TextEncoding::Utf8), "a\xEF\xBF\xBD" "b");  // never in a file decided UTF-8

  EXPECT_EQ(EncodeText(kShown, TextEncoding::Windows1252).Bytes, kWindows1252);
  EXPECT_EQ(EncodeText(kShown, TextEncoding::Utf8).Bytes, kShown);

  // Every byte, the unassigned ones of Windows-1252 included, comes back as it was.
  std::string everyByte;
  // Runs from 1 to 255, so NUL is not part of the round trip. Bytes 81, 8D, 8F, 90 and 9D have no
  // character in Windows-1252; each must decode to something of its own, since one shared
  // replacement character could not be turned back into the right byte.
  for (int b = 1; b < 256; ++b) everyByte += static_cast<char>(b);
  const EncodedText back = EncodeText(DecodeText(everyByte, TextEncoding::Windows1252), TextEncoding::Windows1252);
  EXPECT_TRUE(back.Written());
  EXPECT_EQ(back.Bytes, everyByte);
}

TEST(TextEncoding, NamesTheFirstCharacterAnEncodingLacks) {
  struct Case {
    std::string text;
    TextEncoding encoding;
    // Holds the character itself in UTF-8, and is empty when the whole text can be written. U+0080
    // has to be refused: written as byte 80 it would come back as the euro sign.
    std::string unwritable;
  } cases[] = {
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", TextEncoding::Windows1252, "\xC5\x81"},  // "Łódź": Ł first
      {"pH \xE2\x89\xA4 4", TextEncoding::Windows1252, "\xE2\x89\xA4"},          // ≤
      {"\xC2\x80", TextEncoding::Windows1252, "\xC2\x80"},  // U+0080: 0x80 is the euro sign
      {"\xE2\x82\xAC 5", TextEncoding::Windows1252, ""},    // the euro sign itself
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", TextEncoding::Utf8, ""},
  };
  for (const Case& c : cases) {
    const EncodedText encoded = EncodeText(c.text, c.encoding);
    EXPECT_EQ(encoded.Unwritable, c.unwritable) << c.text;
    EXPECT_EQ(encoded.Written(), c.unwritable.empty()) << c.text;
  }
}

// Unlike EncodeText, printing does not refuse a text. The question mark stands for a character,
// not a byte: the two bytes C5 81 of "Ł" give one "?".
TEST(TextEncoding, PrintsEveryCharacterInWindows1252WithQuestionMarksForTheOthers) {
  struct Case {
    std::string utf8;
    std::string printed;
  } cases[] = {
      {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "?\xF3" "d?"},                    // "Łódź": Ł and ź have no byte
      {"\xE2\x80\x9E" "a\xE2\x80\x9C \xE2\x80\x93 \xE2\x82\xAC", "\x84" "a\x93 \x96 \x80"},  // „a“ – €
      {"\xC2\xB1" "0.5 \xC2\xB0" "C \xC2\xBD", "\xB1" "0.5 \xB0" "C \xBD"},  // Latin-1's own
      {"it's a-b `c`", "it's a-b `c`"},
      {"a\xFF" "b", "a?b"},  // a byte that is no UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(Windows1252ForPrint(c.utf8), c.printed) << c.utf8;
}

TEST(EditedTextFile, LinesTheUserDidNotEditKeepTheirBytes) {
  // A Latin-1 deposition file with CRLF line ends and a no-break space the editor shows as a blank.
  const std::string file =
      "!Jahr SO4dep \xA0NOxdep  Quelle\r\n"
      "1880  0.05   0.02    Sch\xE4tzung\r\n"
      "1990  0.90   0.40    Messung M\xFCnchen\r\n"
      "2000  0.40   0.30    Messung\r\n";
  EditedTextFile edited(file);
  ASSERT_EQ(edited.Encoding(), TextEncoding::Windows1252);
  std::vector<std::string> shown = edited.ShownLines();
  // The CR LF after the last row does not open a fifth, empty line. The assertion stops the test
  // here because the rows are indexed below.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1], "1880  0.05   0.02    Sch\xC3\xA4tzung");
  EXPECT_EQ(shown[0], "!Jahr SO4dep \xC2\xA0NOxdep  Quelle");
  shown[0] = "!Jahr SO4dep  NOxdep  Quelle";  // as the editor gives it back
  // From here on the blank version of row 0 counts as unedited. Without this call it would differ
  // from the decoded row, and the no-break space A0 would be written as an ordinary blank.
  edited.TakeShownLines(shown);

  struct Case {
    const char* what;
    // Unedited rows are passed as the editor shows them. In "lines moved apart" the 1990 row moves
    // from third to fifth place and is still recognised.
    std::vector<std::string> lines;
    std::string expected;
  } cases[] = {
      {"one line edited", {shown[0], shown[1], "1990  0.95   0.40    Messung M\xC3\xBCnchen", shown[3]},
       "!Jahr SO4dep \xA0NOxdep  Quelle\r\n"
       "1880  0.05   0.02    Sch\xE4tzung\r\n"
       "1990  0.95   0.40    Messung M\xFCnchen\r\n"
       "2000  0.40   0.30    Messung\r\n"},
      {"a line replaced by another", {shown[0], shown[1], "1950  0.60   0.30    \xC3\x9F", shown[3]},
       "!Jahr SO4dep \xA0NOxdep  Quelle\r\n"
       "1880  0.05   0.02    Sch\xE4tzung\r\n"
       "1950  0.60   0.30    \xDF\r\n"
       "2000  0.40   0.30    Messung\r\n"},
      {"lines moved apart", {shown[0], shown[1], "1900  0.10   0.05", "1950  0.5   0.2", shown[2], shown[3]},
       "!Jahr SO4dep \xA0NOxdep  Quelle\r\n"
       "1880  0.05   0.02    Sch\xE4tzung\r\n"
       "1900  0.10   0.05\r\n"
       "1950  0.5   0.2\r\n"
       "1990  0.90   0.40    Messung M\xFCnchen\r\n"
       "2000  0.40   0.30    Messung\r\n"},
      {"everything removed", {}, ""},
  };
  // One object serves all the cases, so Write has to start from the loaded file and not from the
  // lines of an earlier call.
  for (const Case& c : cases) {
    const EditedTextFile::Written written = edited.Write(c.lines);
    EXPECT_TRUE(written.Complete()) << c.what;
    EXPECT_EQ(written.Bytes, c.expected) << c.what;
  }

  const EditedTextFile::Written refused = edited.Write({shown[0], shown[1], "1990 \xE2\x89\xA4 0.9", shown[3]});
  EXPECT_FALSE(refused.Complete());
  // Lines are counted from 1 here: the row with "≤" has index 2. A refused write returns no bytes
  // at all, so there is no partial text that could be saved.
  EXPECT_EQ(refused.UnwritableLine, 3);
  EXPECT_EQ(refused.Unwritable, "\xE2\x89\xA4");
  EXPECT_TRUE(refused.Bytes.empty());
}

TEST(EditedTextFile, KeepsHowTheFileEnds) {
  struct Case {
    const char* what;
    std::string file;
    // The editor's text uses LF whatever the file uses. Whether it ends in LF does not decide the
    // result: "a\nB" still gets the file's closing CR LF, while a file whose last line was open
    // stays open. An empty file has no ending to follow and gets LF.
    std::string editorText;
    std::string expected;
  } cases[] = {
      {"no line end at the end", "a\nb", "a\nb\nc", "a\nb\nc"},
      {"a line end at the end", "a\r\nb\r\n", "a\nB", "a\r\nB\r\n"},
      {"the editor's own line end at the end", "a\nb\n", "a\nb\nc\n", "a\nb\nc\n"},
      {"an empty file filled", "", "1880 1", "1880 1\n"},
      {"UTF-8 file", "\xC3\xA4\n", "\xC3\xA4\n\xE2\x89\xA4", "\xC3\xA4\n\xE2\x89\xA4\n"},
  };
  for (const Case& c : cases) {
    const EditedTextFile::Written written = EditedTextFile(c.file).Write(LinesOfText(c.editorText));
    EXPECT_EQ(written.Bytes, c.expected) << c.what;
  }
}

// Old Mac files end their lines in CR alone; a file edited by several editors mixes ends.
TEST(EditedTextFile, EditedLinesTakeTheLineEndsAroundThem) {
  // A changed line takes the end of the line it replaces, an inserted one the end before it. In
  // "a\r\nb\nc\r" the added x, y and z therefore get CR LF, LF and CR. A line put before all
  // others has none before it and takes the file's CR. In "a\r\r\nb\n" the first CR ends "a" and
  // the CR LF ends an empty line.
  struct Case {
    const char* what;
    std::string file;
    std::string editorText;
    std::string expected;
  } cases[] = {
      {"CR alone, a line edited", "1880 1\r1890 2\r1900 3\r", "1880 1\n1890 5\n1900 3",
       "1880 1\r1890 5\r1900 3\r"},
      {"CR alone, a line inserted", "1880 1\r1900 3\r", "1880 1\n1890 2\n1900 3", "1880 1\r1890 2\r1900 3\r"},
      {"CR alone, a line added before every other", "a\rb\r", "x\na\nb", "x\ra\rb\r"},
      {"CR alone, the last line open", "a\rb", "a\nB", "a\rB"},
      {"mixed, each edited line keeps its own end", "a\r\nb\nc\r", "A\nB\nC", "A\r\nB\nC\r"},
      {"mixed, inserted lines take the end before them", "a\r\nb\nc\r", "a\nx\nb\ny\nc\nz",
       "a\r\nx\r\nb\ny\nc\rz\r"},
      {"mixed, two lines for one", "a\nb\r\nc\n", "a\nB1\nB2\nc", "a\nB1\r\nB2\r\nc\n"},
      {"a CR before a CR LF", "a\r\r\nb\n", "a\n\nB", "a\r\r\nB\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditedTextFile(c.file).Write(LinesOfText(c.editorText)).Bytes, c.expected) << c.what;
  }
  EXPECT_EQ(EditedTextFile("1880 1\r1890 2\r").ShownLines(), (std::vector<std::string>{"1880 1", "1890 2"}));
}

// The result has one entry per line of the second list: the index of its partner in the first, or
// -1. Partners must ascend. For x, c, e, b the pair c, e (2, 4) is kept, and b gets -1 because its
// index 1 would step back.
TEST(MatchUnchangedLines, FindsTheLinesBothHaveInOrder) {
  const std::vector<std::string> before = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(MatchUnchangedLines(before, {"a", "x", "c", "d", "e"}), (std::vector<int>{0, -1, 2, 3, 4}));
  EXPECT_EQ(MatchUnchangedLines(before, {"a", "b", "x", "d", "y"}), (std::vector<int>{0, 1, -1, 3, -1}));
  EXPECT_EQ(MatchUnchangedLines(before, {"x", "c", "e", "b"}), (std::vector<int>{-1, 2, 4, -1}));
  EXPECT_EQ(MatchUnchangedLines({}, {"a"}), (std::vector<int>{-1}));

  // Large files edited in many places still keep every untouched line.
  std::vector<std::string> large, edited;
  for (int i = 0; i < 6000; ++i) large.push_back("line " + std::to_string(i));
  edited = large;
  // Changes 12 lines, from 10 to 5510. Skipping the equal lines at both ends is therefore not
  // enough: the long stretches between the edits must be matched too. Each original line is
  // unique, so an untouched line has just one right partner, its own index.
  for (int i = 10; i < 6000; i += 500) edited[static_cast<std::size_t>(i)] += " edited";
  const std::vector<int> match = MatchUnchangedLines(large, edited);
  for (std::size_t i = 0; i < edited.size(); ++i)
    EXPECT_EQ(match[i], edited[i] == large[i] ? static_cast<int>(i) : -1) << i;
}

}  // namespace
