// Fixed-length texts and byte buffers at the library edge.
#include <gtest/gtest.h>

#include <string>

#include "flib/text.h"
#include "flib/text_abi.h"

namespace {

// The result starts as all '?' so that a position BYTE2STR fails to fill shows up in the
// comparison instead of passing for a blank. The text gets exactly as many characters as there are
// bytes, and the count goes over by address.
std::string byte2str(const std::string& bytes) {
  std::string text(bytes.size(), '?');
  const std::int32_t n = static_cast<std::int32_t>(bytes.size());
  BYTE2STR(bytes.data(), &n, text.data());
  return text;
}

// The bytes STR2BYTE writes, up to and including its NUL; '#' marks untouched bytes.
std::string str2byte(const std::string& text, std::int32_t size) {
  // 16 bytes is more than the largest size the cases pass (10), so a write beyond `size` would
  // overwrite a '#' and fail the comparison.
  std::string buffer(16, '#');
  STR2BYTE(text.data(), static_cast<std::int32_t>(text.size()), &size, buffer.data());
  return buffer;
}

TEST(ByteBuffers, BytesBecomeTextUpToTheFirstNul) {
  struct Case {
    std::string bytes;
    std::string text;
  } cases[] = {
      {std::string("ab\0c", 4), "ab  "},  // the c after the NUL is not copied
      {"abc", "abc"},                    // no NUL: all bytes
      {"", ""},
      {std::string("a\tb ", 4), "a\tb "},  // TAB stays, trailing blank stays blank
  };
  for (const auto& c : cases) EXPECT_EQ(byte2str(c.bytes), c.text) << c.text;
}

TEST(ByteBuffers, TextBecomesNulTerminatedBytesWithoutTrimming) {
  struct Case {
    // The size includes the NUL: with 3, "abc  " is cut to "ab" plus NUL, and with 10 all five
    // characters and the NUL fit, leaving ten '#'.
    std::int32_t size;
    std::string written;
  } cases[] = {
      {10, std::string("abc  \0##########", 16)},
      {3, std::string("ab\0#############", 16)},
      {1, std::string("\0###############", 16)},
      {0, std::string("################", 16)},  // below 1: nothing written
  };
  for (const auto& c : cases) EXPECT_EQ(str2byte("abc  ", c.size), c.written) << c.size;
}

TEST(ByteBuffers, RoundTripKeepsTheTextOfAFullMessageBuffer) {
  const std::string message = flib::padded("xVARIN01: Error in vecintp!", 128);
  char buffer[128];
  const std::int32_t size = 128;
  STR2BYTE(message.data(), 128, &size, buffer);
  // A text of 128 characters does not fit beside its NUL, so the last character gives way. Only
  // the first 127 can be compared after the round trip, and position 127 comes back as a blank.
  EXPECT_EQ(buffer[127], '\0');
  const std::string back = byte2str(std::string(buffer, 128));
  EXPECT_EQ(back.substr(0, 127), message.substr(0, 127));
  EXPECT_EQ(back[127], ' ');
}

TEST(Trimming, TidyTurnsNulAndTabIntoBlanks) {
  std::string result(4, '?');
  TIDY(std::string("a\tb\0", 4).data(), 4, result.data());
  EXPECT_EQ(result, "a b ");
}

TEST(Trimming, FirstAndLastIgnoreBlankNulAndTab) {
  struct Case {
    // Positions count from 1, and 0, 0 means nothing but ignored characters. In " \tx y\0" the x
    // is at 3 and the y at 5; the blank between them does not end the text.
    std::string text;
    std::int32_t first;
    std::int32_t last;
  } cases[] = {
      {std::string(" \t\0 ", 4), 0, 0},
      {std::string(" \tx y\0", 6), 3, 5},
      {"abc", 1, 3},
      {"", 0, 0},
  };
  for (const auto& c : cases) {
    std::int32_t first = -1;
    std::int32_t last = -1;
    STRLIM(c.text.data(), static_cast<std::int32_t>(c.text.size()), &first, &last);
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
  }
}

TEST(Trimming, TextsCompareEqualApartFromTrailingBlanks) {
  EXPECT_TRUE(flib::sameText("knit", "knit    "));
  EXPECT_FALSE(flib::sameText("knit", " knit"));
  EXPECT_FALSE(flib::sameText("Knit", "knit"));
}

}  // namespace
