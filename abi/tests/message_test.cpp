/*
 * Checks how texts are put into the fixed-length fields and message buffers that cross library
 * edges, and how a library that cannot be loaded behaves. Most tests run a table of cases through
 * one helper and read the result back, often from a buffer filled with '?' beforehand so that
 * bytes left unwritten show up. The path-shortening tests build their input with folderOf, and
 * isWholeUtf8 checks that the shortening cut no character in two. The tests share no state and can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"

namespace {

TEST(FixedText, PaddingAndTrimmingRoundTrip) {
  // Trailing blanks and tabs are lost on the way back, while a tab inside the text stays: "a\tb\t"
  // in 6 characters returns "a\tb". A text longer than the field is cut, so "abcdefghij" in 4
  // gives "abcd".
  struct Case { const char* text; std::size_t length; const char* back; } cases[] = {
      {"abc", 8, "abc"}, {"abc  ", 8, "abc"}, {"abcdefghij", 4, "abcd"}, {"", 3, ""}, {"a\tb\t", 6, "a\tb"}};
  for (const auto& c : cases) {
    std::array<char, 16> field{};
    kvabi::toFixed(field.data(), c.length, c.text);
    EXPECT_EQ(kvabi::fromFixed(field.data(), c.length), c.back) << c.text;
  }
}

TEST(Message, GuardTurnsExceptionsIntoErrorMessages) {
  std::array<char, kvabi::kMessageSize> buffer;
  // The '?' filling means that a blank or NUL found later must have been written by guard.
  buffer.fill('?');
  kvabi::guard(buffer.data(), [] { kvabi::fail("cannot open file: /no/such"); });
  EXPECT_EQ(kvabi::message(buffer.data()), "xcannot open file: /no/such");
  // An exception from the standard library takes the same road as fail: its what() text comes back
  // behind the error mark 'x'.
  kvabi::guard(buffer.data(), [] { throw std::out_of_range("index 7"); });
  EXPECT_EQ(kvabi::message(buffer.data()), "xindex 7");
}

TEST(Message, LongMessageIsCutAndTerminated) {
  std::array<char, kvabi::kMessageSize> buffer;
  // These 301 characters hold no path, so the text is simply cut. The last byte must be the NUL,
  // which leaves kMessageSize - 1 characters.
  kvabi::setMessage(buffer.data(), "x" + std::string(300, 'a'));
  EXPECT_EQ(buffer.back(), '\0');
  EXPECT_EQ(kvabi::message(buffer.data()).size(), kvabi::kMessageSize - 1);
}

// Whether the bytes are whole UTF-8 sequences (a shortened message splits none).
bool isWholeUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the sequence length: 110 means 2, 1110 means 3, 11110
    // means 4. For "ö" the lead 0xC3 shifted right by 5 is 6, hence 2 bytes. A continuation byte
    // in lead position gives 0.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    // Rejecting length 0 also keeps the loop from standing still, and the size test keeps text[i +
    // k] inside the string.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// A folder path of `length` characters: "/home/modeller/" and folders of ten characters.
std::string folderOf(std::size_t length, const std::string& piece = "abcdefghi/") {
  // This start is 15 bytes long, so `length` must be at least 15; below that the unsigned
  // subtraction further down would wrap around.
  std::string folder = "/home/modeller/";
  while (folder.size() + piece.size() <= length) folder += piece;
  // Fills up to the exact length in bytes. For 60 with ten-byte pieces, the loop stops at 15 + 4 x
  // 10 = 55 and five 'z' follow.
  folder += std::string(length - folder.size(), 'z');
  return folder;
}

// A message that names a file and ends with why keeps what failed, the file's own
// name and the reason however long the folder path is; the folders go in the middle.
TEST(Message, LongPathsAreShortenedInTheirMiddle) {
  struct Case {
    const char* what;
    std::string head, folder, tail;
  } cases[] = {
      {"60-character folder", "xWRITENIMBRAFILE: cannot create ", folderOf(60),
       "/ro/s.dat (its folder does not allow a new file)"},
      {"90-character folder", "xcannot write model output file ", folderOf(90), "/run.out (No space left on device)"},
      {"120-character folder", "xcannot write plot file ", folderOf(120), "/plot.ps (Input/output error)"},
      {"folder names with blanks", "xCannot write file ", folderOf(110, "My Sites /"), "/site.dat (File too large)"},
      {"folder names not in ASCII", "xcannot create ", folderOf(100, "Böden-ü/"), "/veg.dat (Permission denied)"},
      {"path in the middle", "xFile  ", folderOf(120), "/obs.dat line 12: \"x\" is not a number"},
      {"path after many words",
       "xcannot read the value of CEC: \"45,5\" is more than one number, a comma separates values (line 8 of ",
       folderOf(60), "/korvelpdata.tmp)"},
  };
  // Each case is longer than the buffer can hold, so each one must be shortened. The two halves
  // around the folder are compared separately because the test leaves open where in the folder the
  // cut falls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<char, kvabi::kMessageSize> buffer;
    buffer.fill('?');
    kvabi::setMessage(buffer.data(), c.head + c.folder + c.tail);
    const std::string shown = kvabi::message(buffer.data());
    EXPECT_LE(shown.size(), kvabi::kMessageSize - 1);
    // The extra character is the folder's leading slash: the path must still start right after the
    // head.
    EXPECT_EQ(shown.substr(0, c.head.size() + 1), c.head + "/") << shown;
    EXPECT_TRUE(shown.ends_with(c.tail)) << shown;
    // The ellipsis marks the place of the cut and takes three bytes in UTF-8, which count towards
    // the limit.
    EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
    EXPECT_TRUE(isWholeUtf8(shown)) << shown;
  }
}

TEST(Message, MessagesThatFitOrNameNoPathAreKept) {
  const std::string fits = "xcannot create /data/ro/s.dat (its folder does not allow a new file)";
  EXPECT_EQ(kvabi::fitMessage(fits, 127), fits);
  // With no path to shorten, the text loses its end instead of its middle.
  const std::string words = "xVARIN01: Cannot read a number from \"" + std::string(200, '9') + "\"";
  EXPECT_EQ(kvabi::fitMessage(words, 127), words.substr(0, 127));
  // The 132-byte buffers of the iso-probability routines have four bytes more.
  std::string longer = "x";
  longer += folderOf(140);
  longer += "/f.dat";
  // The text is 1 + 140 + 6 = 147 bytes, 16 more than fit. The result must have 121 to 131 bytes,
  // so the cut may not drop much more than it needs to.
  const std::string fitted = kvabi::fitMessage(longer, 131);
  EXPECT_LE(fitted.size(), 131u);
  EXPECT_GT(fitted.size(), 131u - 11u) << "at most one folder's name of room is left unused";
  EXPECT_TRUE(fitted.ends_with("/f.dat")) << fitted;
}

TEST(Message, PaddedMessageIsBlankFilledUpToItsTerminatingNul) {
  // The size counts the NUL: "wlow" in 8 bytes becomes four letters, three blanks and the NUL, and
  // "xtoo long" in 6 keeps only five characters.
  struct Case { const char* text; std::size_t size; const char* buffer; } cases[] = {
      {"wlow", 8, "wlow   "}, {"", 4, "   "}, {"xtoo long", 6, "xtoo "}};
  for (const auto& c : cases) {
    std::array<char, 16> buffer;
    buffer.fill('?');
    kvabi::setPaddedMessage(buffer.data(), c.text, c.size);
    // Building the string with an explicit size brings the NUL into the comparison instead of
    // ending at it.
    EXPECT_EQ(std::string(buffer.data(), c.size), std::string(c.buffer) + '\0') << c.text;
    EXPECT_EQ(buffer[c.size], '?') << c.text << ": nothing beyond the buffer";
  }
}

TEST(DynamicLibrary, MissingLibraryReportsAndResolvesNothing) {
  // A failed load does not throw; callers learn of it from isLoaded, error or a null symbol.
  kvabi::DynamicLibrary lib("libdoesnotexist.so");
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_FALSE(lib.error().empty());
  EXPECT_EQ(lib.rawSymbol("KORVELP"), nullptr);
  EXPECT_EQ(lib.fileName(), "libdoesnotexist.so");
}

}  // namespace
