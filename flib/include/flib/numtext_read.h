#pragma once
// Free-format reading of numbers from one record: values separated by blanks,
// TABs or one comma with optional blanks around it; "/" ends the record; "r*v"
// repeats v r times and "r*" gives r null values; a null value (",,") leaves
// its target as it was; a quoted word ('a b') is one item, quotes kept.
// Reading is locale-independent ('.' always).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

// Most items a record gives by default: a repeat count such as "2000000000*1"
// in a value text must not make a reader hold billions of items.
inline constexpr std::size_t kMaxFreeFormatItems = std::size_t{1} << 20;

// The value items of a record, at most maxItems of them (reading stops there);
// a null value is an empty optional.
std::vector<std::optional<std::string>> freeFormatItems(std::string_view record,
                                                        std::size_t maxItems = kMaxFreeFormatItems);

// One item as an integer (optional sign and digits) or a real (optional sign,
// digits with an optional decimal point, optional exponent with E or D).
std::optional<std::int32_t> parseInteger(std::string_view item);
std::optional<float> parseReal(std::string_view item);

// Reads values.size() values from the start of the record; false when the
// record holds fewer values or one of them cannot be read (values read before
// stay written). Null values leave their target unchanged.
bool readIntegers(std::string_view record, std::span<std::int32_t> values);
bool readReals(std::string_view record, std::span<float> values);

}  // namespace flib
