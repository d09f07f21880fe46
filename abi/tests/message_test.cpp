#include <gtest/gtest.h>

#include <array>
#include <string>

#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"

namespace {

TEST(FixedText, PaddingAndTrimmingRoundTrip) {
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
  buffer.fill('?');
  kvabi::guard(buffer.data(), [] { kvabi::fail("cannot open file: /no/such"); });
  EXPECT_EQ(kvabi::message(buffer.data()), "xcannot open file: /no/such");
  kvabi::guard(buffer.data(), [] { throw std::out_of_range("index 7"); });
  EXPECT_EQ(kvabi::message(buffer.data()), "xindex 7");
}

TEST(Message, LongMessageIsCutAndTerminated) {
  std::array<char, kvabi::kMessageSize> buffer;
  kvabi::setMessage(buffer.data(), "x" + std::string(300, 'a'));
  EXPECT_EQ(buffer.back(), '\0');
  EXPECT_EQ(kvabi::message(buffer.data()).size(), kvabi::kMessageSize - 1);
}

TEST(Message, PaddedMessageIsBlankFilledUpToItsTerminatingNul) {
  struct Case { const char* text; std::size_t size; const char* buffer; } cases[] = {
      {"wlow", 8, "wlow   "}, {"", 4, "   "}, {"xtoo long", 6, "xtoo "}};
  for (const auto& c : cases) {
    std::array<char, 16> buffer;
    buffer.fill('?');
    kvabi::setPaddedMessage(buffer.data(), c.text, c.size);
    EXPECT_EQ(std::string(buffer.data(), c.size), std::string(c.buffer) + '\0') << c.text;
    EXPECT_EQ(buffer[c.size], '?') << c.text << ": nothing beyond the buffer";
  }
}

TEST(DynamicLibrary, MissingLibraryReportsAndResolvesNothing) {
  kvabi::DynamicLibrary lib("libdoesnotexist.so");
  EXPECT_FALSE(lib.isLoaded());
  EXPECT_FALSE(lib.error().empty());
  EXPECT_EQ(lib.rawSymbol("KORVELP"), nullptr);
  EXPECT_EQ(lib.fileName(), "libdoesnotexist.so");
}

}  // namespace
