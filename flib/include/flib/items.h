#pragma once
// Items of a line: words separated by blanks (or a separator set), commas,
// or a separator character, with quotes keeping separators inside an item.
// Texts follow text.h; positions and item numbers count from 1, 0 = none.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "flib/text.h"

namespace flib {

// Number of items: words separated by blank-like runs outside single quotes,
// or the number of commas outside single quotes plus one when that is larger.
std::int32_t countItems(std::string_view text);

// Positions of the n-th run of separators between items; {0, 0} when absent.
TextBounds gapPosition(std::int32_t n, std::string_view text);

// The line from its first to its last character with each run of blanks
// outside quotes replaced by `separator`; same length as the line. `count`,
// when given, receives the number of separators written (untouched for a blank line).
std::string delimit(char separator, std::string_view line, std::int32_t* count = nullptr);

// Items of `text`, at most nmax, left-adjusted, without trailing blanks.
// quote == ' ' means no quote character; quote characters are blanked in the items.
// `separators`, when given, replaces the default blank-like separators.
std::vector<std::string> splitItems(std::string_view text, std::int32_t nmax, char quote,
                                    std::optional<std::string_view> separators = std::nullopt);

// Item number of `item` (compared after cutting or padding each item to
// item.size()) among the items of `line`, split as splitItems does; 0 when absent.
std::int32_t itemPosition(std::string_view line, std::string_view item, char quote,
                          std::optional<std::string_view> separators = std::nullopt);

// Item number of the trimmed `item` among the items of `text` (quotes of both
// kinds keep separators inside an item and stay in it); 0 when absent or blank.
std::int32_t itemNumber(std::string_view text, std::string_view item,
                        std::optional<std::string_view> separators = std::nullopt);

// The line cut at `separator` (outside double or single quotes) into at most
// nmax pieces, the last taking the rest; the result always has nmax elements
// (blank pieces empty). The first piece keeps leading blanks.
std::vector<std::string> splitAt(std::string_view line, char separator, std::int32_t nmax);

// Selection text such as "1 3 5-8" into flags[0..n-1] (0/1); count = flags set.
// Returns 0, or 1 for a malformed selection (flags set so far kept, count 0).
std::int32_t selectItems(std::string_view text, std::int32_t n, std::span<std::int32_t> flags, std::int32_t& count);

// True when the line's only non-blank character is `ch`.
bool onlyChar(std::string_view line, char ch);

}  // namespace flib
