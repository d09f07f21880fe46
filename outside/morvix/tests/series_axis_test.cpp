// Yearly series through GETVEC (read as the model reads them) and axis ranges
// through GETNICEINT.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "flib/colref.h"
#include "flib_testing/folder_names.h"
#include "flib_testing/scratch_base.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/morvix.h"

namespace {

class SeriesAndAxes : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  void SetUp() override { ASSERT_TRUE(library.isLoaded()) << library.error(); }
};

TEST_F(SeriesAndAxes, GetvecReadsAColumnLikeTheModel) {
  auto* getvec = library.symbol<kvabi::GETVEC_fn>("GETVEC");
  const std::string reference = std::string(KV_EXAMPLES_DIR) + "/deposition.txt;0.6*Bcdep";
  std::vector<float> series(5001, 7.0f);
  const int32_t first = 0, last = 5000, from = 1880, to = 2100, one = 1;
  const float missing = -99999.0f;
  char message[128];
  getvec(reference.c_str(), &first, &last, &from, &to, &one, &missing, series.data(), message);
  ASSERT_EQ(message[0], ' ') << message;
  std::vector<float> model(2100 - 1880 + 1);
  flib::readYearSeries(reference, 1880, 2100, 1, flib::kSeriesMissingBound, model);
  for (int y = 1880; y <= 2100; ++y) EXPECT_EQ(series[std::size_t(y)], model[std::size_t(y - 1880)]) << y;
  EXPECT_EQ(series[1879], 7.0f);
  EXPECT_EQ(series[2101], 7.0f);
  EXPECT_FLOAT_EQ(series[1980], 0.6f * 0.075f);

  getvec("0.25", &first, &last, &from, &to, &one, &missing, series.data(), message);
  EXPECT_EQ(series[2000], 0.25f);

  const int32_t tooLate = 5001;
  getvec("0.25", &first, &last, &from, &tooLate, &one, &missing, series.data(), message);
  EXPECT_EQ(message[0], 'x');
  getvec("/nonexistent/dep.txt;\\1", &first, &last, &from, &to, &one, &missing, series.data(), message);
  EXPECT_EQ(message[0], 'x');
}

// The program hands the site's folder over apart from the reference: in a folder
// of any name a reference, relative or into a subfolder, gives the series the
// bundled example gives; an absolute one is read where it points.
TEST_F(SeriesAndAxes, GetvecdirReadsInEveryFolderWhatAPlainFolderReads) {
  auto* getvec = library.symbol<kvabi::GETVEC_fn>("GETVEC");
  auto* getvecdir = library.symbol<kvabi::GETVECDIR_fn>("GETVECDIR");
  ASSERT_NE(getvecdir, nullptr);
  const std::filesystem::path root = flib_testing::scratchBase() / ("morvix_getvecdir_" + std::to_string(::getpid()));
  const int32_t first = 0, last = 5000, from = 1880, to = 2100, one = 1;
  const float missing = -99999.0f;
  char message[128];
  const std::string example = std::string(KV_EXAMPLES_DIR) + "/deposition.txt";
  for (const std::string column : {";0.6*Bcdep", ";\\2", ""}) {
    std::vector<float> plain(5001, 7.0f);
    getvec((example + column).c_str(), &first, &last, &from, &to, &one, &missing, plain.data(), message);
    ASSERT_EQ(message[0], ' ') << message;
    for (const flib_testing::FolderName& folder : flib_testing::SiteFolderNames()) {
      const std::filesystem::path dir = root / folder.name;
      std::filesystem::create_directories(dir / "data");
      for (const auto& copy : {dir / "deposition.txt", dir / "data" / "deposition.txt"})
        std::filesystem::copy_file(example, copy, std::filesystem::copy_options::overwrite_existing);
      for (const std::string& reference : {"deposition.txt" + column, "data/deposition.txt" + column,
                                          " deposition.txt" + column, example + column}) {
        SCOPED_TRACE(folder.label + std::string(": ") + reference);
        std::vector<float> series(5001, 7.0f);
        getvecdir((dir.string() + "/").c_str(), reference.c_str(), &first, &last, &from, &to, &one, &missing,
                  series.data(), message);
        EXPECT_EQ(message[0], ' ') << message;
        EXPECT_EQ(series, plain);
      }
    }
  }
  std::filesystem::remove_all(root);
}

TEST_F(SeriesAndAxes, NiceIntervals) {
  auto* nice = library.symbol<kvabi::GETNICEINT_fn>("GETNICEINT");
  // Bounds are multiples of a step of 1, 2, 2.5 or 5 times a power of ten, about five steps apart.
  struct Case { float lo, hi, niceLo, niceHi; };
  const Case cases[] = {
      {0.0f, 0.38f, 0.0f, 0.4f},
      {4.02f, 4.36f, 4.0f, 4.4f},
      {0.0f, 3000.0f, 0.0f, 3000.0f},
      {-0.07f, 2.8f, -1.0f, 3.0f},
      {5.0f, 5.0f, 4.4f, 5.6f},              // a constant series is widened by 10 %
      {0.0f, 0.0f, 0.0f, 1.0f},
      {-99999.0f, 0.38f, 0.34f, 0.42f},      // missing lower bound: the upper one alone
      {-99999.0f, -99999.0f, 0.0f, 1.0f},
      {0.38f, 0.0f, 0.0f, 0.4f},             // reversed
      {0.0f, 3.0e38f, 0.0f, 3.4028235e38f},  // rounding up would pass the largest float
  };
  for (const Case& c : cases) {
    float lo = 0, hi = 0;
    nice(&c.lo, &c.hi, &lo, &hi);
    EXPECT_NEAR(lo, c.niceLo, 1e-5f) << c.lo << " " << c.hi;
    EXPECT_NEAR(hi, c.niceHi, 1e-5f) << c.lo << " " << c.hi;
    EXPECT_LT(lo, hi);
  }
}

}  // namespace
