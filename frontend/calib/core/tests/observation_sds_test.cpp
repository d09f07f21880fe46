// The check before a chain that every bound observation has a standard deviation,
// and the refusal that names each one without and the way to give it.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "calib/observation_sds.h"
#include "femodel/out_param.h"

namespace {

COutParam record(const std::string& name, const std::string& reference) {
  COutParam r;
  r.Name = name;
  r.ObsRef = reference;
  r.HasObs = !reference.empty();
  return r;
}

TEST(ObservationSds, NamesEachBoundVariableWithAnObservationWithoutStandardDeviation) {
  const std::vector<COutParam> records = {
      record("bsat", "1995     0.08"),              // typed on the tab "Calibration": none
      record("pH", "/site/obs/ph.obs;\\1 \\2"),     // a file with them
      record("cAl", "/site/obs/cal.obs;\\1"),       // a file without
      record("CNrat", "1995 24.8 1.5"),             // typed with one
      record("Cpool", ""),                          // not bound
  };
  const std::map<std::string, calib::ObservationSpread> files = {{"1995     0.08", {1, 1}},
                                                                {"/site/obs/ph.obs;\\1 \\2", {12, 0}},
                                                                {"/site/obs/cal.obs;\\1", {5, 2}},
                                                                {"1995 24.8 1.5", {1, 0}}};
  std::vector<const COutParam*> pointers;
  for (const COutParam& r : records) pointers.push_back(&r);
  const auto lacking = calib::ObservationsWithoutStdDev(
      pointers.data(), static_cast<int>(pointers.size()), [&](const std::string& reference) {
        return files.at(reference);
      });
  ASSERT_EQ(lacking.size(), 2u);
  EXPECT_EQ(lacking[0].Variable, "bsat");
  EXPECT_TRUE(lacking[0].Inline);
  EXPECT_EQ(lacking[1].Variable, "cAl");
  EXPECT_FALSE(lacking[1].Inline);

  const std::string message = calib::NoStdDevMessage(lacking);
  const auto bsat = message.find("- bsat (1995     0.08)");
  const auto cal = message.find("- cAl (/site/obs/cal.obs;\\1)");
  ASSERT_NE(bsat, std::string::npos) << message;
  ASSERT_NE(cal, std::string::npos) << message;
  // A typed observation gets its standard deviation typed after the value; a file is bound again with them.
  EXPECT_NE(message.find("\"Open this observation file\"", bsat), std::string::npos);
  EXPECT_LT(message.find("\"Open this observation file\"", bsat), cal);
  EXPECT_NE(message.find("\"Observations (will) have standard deviations\"", cal), std::string::npos);
  EXPECT_TRUE(calib::NoStdDevMessage({}).empty());
}

TEST(ObservationSds, AnUnreadableReferenceStopsTheCheckWithItsMessage) {
  const COutParam r = record("bsat", "/gone.obs;\\1 \\2");
  const COutParam* pointers[] = {&r};
  EXPECT_THROW(calib::ObservationsWithoutStdDev(pointers, 1,
                                                [](const std::string&) -> calib::ObservationSpread {
                                                  throw std::runtime_error("xFile /gone.obs not found");
                                                }),
               std::runtime_error);
}

}  // namespace
