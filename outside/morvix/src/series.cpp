/*
 * Fills part of a caller's array of yearly values, either with the missing value when the
 * reference is blank or with what flib::readYearSeries takes from the reference. The requested
 * years are checked against the size of the array before any value is written.
 */
#include "morvix/series.h"

#include <algorithm>
#include <string>

#include "flib/colref.h"
#include "kvabi/message.h"

namespace morvix {

void readSeries(std::string_view reference, const SeriesRequest& r, std::span<float> series,
                std::string_view directory) {
  // A reversed range, such as 1995 to 1994, asks for nothing: the series stays as it was and
  // valuesPerYear is not checked.
  if (r.toYear < r.fromYear) return;
  if (r.valuesPerYear < 1) kvabi::fail("GETVEC: values per year must be 1 or more");
  const std::int64_t first = static_cast<std::int64_t>(r.fromYear - r.firstYear);
  const std::int64_t count = static_cast<std::int64_t>(r.toYear - r.fromYear + 1) * r.valuesPerYear;
  if (first < 0 || first + count > static_cast<std::int64_t>(series.size()))
    kvabi::fail("GETVEC: years " + std::to_string(r.fromYear) + " to " + std::to_string(r.toYear) +
                " lie outside the series held for " + std::to_string(r.firstYear) + " to " +
                std::to_string(r.lastYear));
  const std::span<float> stretch = series.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
  if (reference.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    std::fill(stretch.begin(), stretch.end(), r.missingValue);
    return;
  }
  flib::readYearSeries(reference, r.fromYear, r.toYear, r.valuesPerYear, flib::kSeriesMissingBound, stretch,
                       directory);
}

}  // namespace morvix
