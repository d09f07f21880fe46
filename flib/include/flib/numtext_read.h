#pragma once
// Free-format reading of numbers from one record: values separated by blanks,
// TABs or one comma with optional blanks around it; "/" ends the record; "r*v"
// repeats v r times and "r*" gives r null values; a null value (",,") leaves
// its target as it was; a quoted word ('a b') is one item, quotes kept.
// Reading is locale-independent ('.' always).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace flib {

// Most items a record gives by default: a repeat count such as "2000000000*1"
// in a value text must not make a reader walk billions of items.
inline constexpr std::size_t kMaxFreeFormatItems = std::size_t{1} << 20;

// The value items of a record as runs of equal items: "r*v" is one run of r
// items, so a large repeat count costs nothing until a reader looks at the
// items it needs. Reads like a vector of optional texts (a null value is an
// empty optional).
class FreeFormatItems {
 public:
  using value_type = std::optional<std::string>;
  struct Run {
    value_type item;
    std::size_t count = 1;
  };

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = FreeFormatItems::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;
    const_iterator() = default;
    const_iterator(const std::vector<Run>* runs, std::size_t run, std::size_t within)
        : runs_(runs), run_(run), within_(within) {}
    reference operator*() const { return (*runs_)[run_].item; }
    pointer operator->() const { return &(*runs_)[run_].item; }
    const_iterator& operator++() {
      if (++within_ == (*runs_)[run_].count) {
        ++run_;
        within_ = 0;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const const_iterator& other) const { return run_ == other.run_ && within_ == other.within_; }

   private:
    const std::vector<Run>* runs_ = nullptr;
    std::size_t run_ = 0;
    std::size_t within_ = 0;
  };

  // Appends `count` copies of `item`, never beyond `limit` items in all.
  void append(value_type item, std::size_t count, std::size_t limit);

  std::size_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  bool empty() const { return ends_.empty(); }
  const value_type& operator[](std::size_t i) const;
  const value_type& front() const { return runs_.front().item; }
  const_iterator begin() const { return const_iterator(&runs_, 0, 0); }
  const_iterator end() const { return const_iterator(&runs_, runs_.size(), 0); }
  // Item by item equal to a list of items (repeats expanded).
  friend bool operator==(const FreeFormatItems& items, const std::vector<value_type>& list) {
    return items.size() == list.size() && std::equal(list.begin(), list.end(), items.begin());
  }
  // The distinct runs, for a reader that checks every item once per run.
  const std::vector<Run>& runs() const { return runs_; }

 private:
  std::vector<Run> runs_;
  std::vector<std::size_t> ends_;  // items up to and including each run
};

// The value items of a record, at most maxItems of them (reading stops there).
FreeFormatItems freeFormatItems(std::string_view record, std::size_t maxItems = kMaxFreeFormatItems);

// One item as an integer (optional sign and digits) or a real (optional sign,
// digits with an optional decimal point, optional exponent with E or D).
std::optional<std::int32_t> parseInteger(std::string_view item);
// Nothing else is a number: no "nan", "inf" or hexadecimal form, and a value
// beyond the range of a 4-byte real is refused, never read as infinity.
std::optional<float> parseReal(std::string_view item);
// A real item in double precision, for readers that keep more digits; the same
// syntax and range as parseReal.
std::optional<double> parseRealAsDouble(std::string_view item);

// Reads values.size() values from the start of the record; false when the
// record holds fewer values or one of them cannot be read (values read before
// stay written). Null values leave their target unchanged.
bool readIntegers(std::string_view record, std::span<std::int32_t> values);
bool readReals(std::string_view record, std::span<float> values);

}  // namespace flib
