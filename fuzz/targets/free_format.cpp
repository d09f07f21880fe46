// The free-format item reader: items, repeats, numbers. Every number it gives
// is finite; a repeat never costs more than the items looked at.
#include <cmath>
#include <cstdint>

#include "../fuzz_input.h"
#include "flib/numtext_read.h"

// Splits the input into runs of repeated items and checks that runs, size and last item agree and
// that parsed numbers are finite. The same record then goes through the readers that fill fixed
// arrays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view record = kvfuzz::asText(data, size);
  const flib::FreeFormatItems items = flib::freeFormatItems(record);
  if (items.size() > flib::kMaxFreeFormatItems) kvfuzz::finding("more items than the default limit");
  std::size_t counted = 0;
  for (const auto& run : items.runs()) {
    // Runs of 3 and 1 must give size 4; counting precedes the skip because runs without an item
    // count too.
    counted += run.count;
    if (!run.item) continue;
    if (const auto x = flib::parseReal(*run.item); x && !std::isfinite(*x)) kvfuzz::finding("a real not finite");
    if (const auto x = flib::parseRealAsDouble(*run.item); x && !std::isfinite(*x))
      kvfuzz::finding("a double not finite");
  }
  if (counted != items.size()) kvfuzz::finding("runs and size disagree");
  // The empty test comes first, since size() - 1 would wrap at zero.
  if (!items.empty() && items[items.size() - 1] != items.runs().back().item) kvfuzz::finding("last item misplaced");
  float reals[8] = {};
  if (flib::readReals(record, reals))
    for (float x : reals)
      if (!std::isfinite(x)) kvfuzz::finding("readReals gave a value not finite");
  std::int32_t integers[4] = {};
  flib::readIntegers(record, integers);
  return 0;
}
