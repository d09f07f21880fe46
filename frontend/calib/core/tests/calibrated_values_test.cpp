// The calibrated values file.
#include <gtest/gtest.h>

#include <cstring>

#include "calib/calibrated_values.h"

namespace {

// The name fills a field of 31 characters, padded with blanks and closed by a NUL at index 31; a
// longer name is cut. Percentile k + 1 sits at index k, so percentiles[4] holds 5 for offset 0 and
// 105 for offset 100, the values expected under p5.
kvabi::CalResultRecord record(const std::string& name, float best, float offset) {
  kvabi::CalResultRecord r{};
  std::memset(r.name, ' ', 31);
  std::memcpy(r.name, name.data(), std::min<std::size_t>(name.size(), 31));
  r.name[31] = '\0';
  r.valueAtBest = best;
  for (int k = 0; k < 100; ++k) r.percentiles[k] = offset + k + 1;
  r.keptStates = 99;
  return r;
}

}  // namespace

TEST(CalibratedValuesFile, PercentileTableThenTheCorrelationMatrix) {
  const std::string longName = "ParameterWithLongName";  // 21 characters
  std::vector<kvabi::CalResultRecord> results = {record("lgKAlBC", 0.25f, 0.f), record(longName, 2.f, 100.f)};
  float correlation[4] = {1.f, -0.5f, -0.5f, 1.f};
  const std::string text = calib::CalibratedValuesText(results, correlation, 2);
  // The table's name column is 31 wide, which leaves 24 and 10 blanks after the two names.
  const std::string pad1(31 - 7, ' '), pad2(31 - 21, ' ');
  // The matrix has columns of 15 characters, so the long name is cut to ParameterWithLo there,
  // while the table prints it whole.
  EXPECT_EQ(text,
            "Thread 1\n"
            "Parameter                       MAP      p5       p10      p25      p50      p75      p90      p95\n"
            "lgKAlBC" + pad1 + " 0.250000 5.000000 10.000000 25.000000 50.000000 75.000000 90.000000 95.000000\n" +
                longName + pad2 +
                " 2.000000 105.000000 110.000000 125.000000 150.000000 175.000000 190.000000 195.000000\n"
                "\n Correlationmmatrix \n" +
                std::string(21, ' ') + "lgKAlBC        ParameterWithLo\n"
                "lgKAlBC               1.000000      -0.500000\n"
                "ParameterWithLo      -0.500000       1.000000\n");
  // The padding blanks are not part of the name returned.
  EXPECT_EQ(calib::ResultName(results[1]), longName);
}
