/*
 * Turns the result records of a chain into the text of a report: a table of best values and
 * percentiles, then the correlation matrix. Both parts follow the order of the records, which must
 * also be the order of the matrix's rows and columns.
 */
#include "calib/calibrated_values.h"

#include <cstdio>

namespace calib {

namespace {

// The pattern must take exactly one double; text beyond 63 characters is cut off.
std::string format(const char* pattern, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

// The name as the record holds it, never past its 32 bytes.
std::string recordName(const kvabi::CalResultRecord& record) {
  std::size_t length = 0;
  while (length < sizeof record.name && record.name[length] != '\0') ++length;
  return std::string(record.name, length);
}

}  // namespace

// Strips the blanks that pad the name; a name of blanks only becomes empty.
std::string ResultName(const kvabi::CalResultRecord& record) {
  std::string name = recordName(record);
  const auto end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

std::string CalibratedValuesText(const std::vector<kvabi::CalResultRecord>& results, const float* correlation,
                                 int leading) {
  static constexpr int kPercentiles[7] = {5, 10, 25, 50, 75, 90, 95};
  std::string out = "Thread 1\n";
  out += "Parameter                       MAP      p5       p10      p25      p50      p75      p90      p95\n";
  for (const kvabi::CalResultRecord& r : results) {
    out += recordName(r) + format(" %f", r.valueAtBest);
    // Percentile p is stored at index p - 1, so the median is element 49.
    for (int p : kPercentiles) out += format(" %f", r.percentiles[p - 1]);
    out += "\n";
  }
  out += "\n Correlationmmatrix \n                     ";
  for (const kvabi::CalResultRecord& r : results) out += recordName(r).substr(0, 15);
  out += "\n";
  const int n = static_cast<int>(results.size());
  for (int a = 0; a < n; ++a) {
    out += recordName(results[static_cast<std::size_t>(a)]).substr(0, 15);
    // The matrix is stored column by column with `leading` elements per column, which may exceed
    // the number of results: with leading 50, row 2 of column 3 is element 152.
    for (int b = 0; b < n; ++b) out += format("%15f", correlation[a + static_cast<std::size_t>(leading) * b]);
    out += "\n";
  }
  return out;
}

}  // namespace calib
