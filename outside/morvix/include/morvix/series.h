#pragma once
// One yearly series from a number or a column reference, read exactly as the
// soil model reads its inputs (the utility library's column reader with the
// missing bound -998), for the years fromYear..toYear of a caller's series that
// holds firstYear..lastYear.
#include <cstdint>
#include <span>
#include <string_view>

namespace morvix {

struct SeriesRequest {
  std::int32_t firstYear = 0;  // years the caller's series holds
  std::int32_t lastYear = 0;
  std::int32_t fromYear = 0;  // years to fill
  std::int32_t toYear = 0;
  std::int32_t valuesPerYear = 1;
  float missingValue = -99999.0f;  // written for every year when the reference is blank
};

// The reference is split as it stands; a relative file part is then completed
// with `directory` (empty: as it stands), so the folder's own characters are
// never read as the reference's. Throws kvabi::Failure with the column reader's
// 'x' message, or one naming the years when they lie outside the series.
void readSeries(std::string_view reference, const SeriesRequest& request, std::span<float> series,
                std::string_view directory = {});

}  // namespace morvix
