#pragma once
// A test helper: the yearly series the site-input reader fills, held for the readers' tests.
#include <cstdint>
#include <vector>

#include "birnel/site_inputs.h"

class SiteSeriesBuffers {
 public:
  SiteSeriesBuffers(std::int32_t firstYear, std::int32_t lastYear)
      : firstYear_(firstYear),
        floats_(9, std::vector<float>(static_cast<std::size_t>(lastYear - firstYear + 1))),
        ions_(3, std::vector<kvabi::IonRecord>(static_cast<std::size_t>(lastYear - firstYear + 1))) {}

  // The buffers as the reader is handed them.
  birnel::SiteSeries Series() {
    auto yearly = [&](int i) { return birnel::YearSeries{floats_[static_cast<std::size_t>(i)], firstYear_}; };
    auto ionic = [&](int i) { return birnel::IonSeries{ions_[static_cast<std::size_t>(i)], firstYear_}; };
    return {yearly(0), yearly(1), yearly(2), yearly(3), yearly(4), yearly(5), yearly(6),
            yearly(7), yearly(8), ionic(0),  ionic(1),  ionic(2)};
  }
  // The i-th yearly series (precipitation is 3, temperature 5).
  const std::vector<float>& Yearly(std::size_t i) const { return floats_[i]; }

 private:
  std::int32_t firstYear_;
  std::vector<std::vector<float>> floats_;
  std::vector<std::vector<kvabi::IonRecord>> ions_;
};
