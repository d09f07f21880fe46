// libBirnel.so as its callers load it: every routine the program, the soil
// model library and the calibration library look up resolves by name.
#include <gtest/gtest.h>

#include <cmath>

#include "birnel/panes.h"
#include "kvabi/birnel.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"

namespace {

// Loads libBirnel.so from KV_BIN_DIR anew for each test and calls its routines through pointers
// looked up by name, so the tests cover the exported names and argument positions as well as the
// numbers. SetUp ends a test before its body runs when the library did not load, since the bodies
// do not check that themselves. Numeric inputs go by address, constants included. The second pane
// test compares the library's answer with birnel::layoutPanes called directly.
class BirnelLibrary : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libBirnel.so", KV_BIN_DIR};
  void SetUp() override { ASSERT_TRUE(library.isLoaded()) << library.error(); }
};

TEST_F(BirnelLibrary, EveryRoutineResolves) {
  for (const char* name : {"READINP", "SHFTPOLY", "SEASALTS", "VAL_CRIT", "GETPANES", "FKHCO3", "FKCACO3", "FIL2LIST"})
    EXPECT_NE(library.rawSymbol(name), nullptr) << name;
  EXPECT_EQ(library.rawSymbol("readSiteInputs"), nullptr);  // nothing else is visible
}

TEST_F(BirnelLibrary, RoutinesNobodyCallsReportAnError) {
  for (const char* name : {"SHFTPOLY", "VAL_CRIT"}) {
    char message[128];
    // Cleared first, so that an 'x' found afterwards comes from the call and not from
    // uninitialised memory.
    kvabi::clearMessage(message);
    library.symbol<kvabi::SHFTPOLY_fn>(name)(message);
    EXPECT_EQ(message[0], 'x') << name;
  }
}

TEST_F(BirnelLibrary, CarbonateConstantsAtSoilTemperatures) {
  auto* fkhco3 = library.symbol<kvabi::FKHCO3_fn>("FKHCO3");
  auto* fkcaco3 = library.symbol<kvabi::FKCACO3_fn>("FKCACO3");
  const float t8 = 8.0f, t0 = 0.0f, t25 = 25.0f;
  EXPECT_NEAR(fkhco3(&t8), 0.0189f, 0.0005f);  // (eq/m3)^2/atm
  // CO2 is less soluble in warm water, more than its dissociation gains.
  EXPECT_GT(fkhco3(&t0), fkhco3(&t25));
  EXPECT_GT(fkcaco3(&t8), 0.0f);
  EXPECT_TRUE(std::isfinite(fkcaco3(&t25)));
}

TEST_F(BirnelLibrary, SeaSaltsThroughTheLibrary) {
  auto* seaSalts = library.symbol<kvabi::SEASALTS_fn>("SEASALTS");
  kvabi::IonRecord dep{};
  dep.Cl = 0.2f;
  dep.Na = 0.15f;
  // Starts at -1, so a call that left the output alone would fail the comparison.
  float ss = -1;
  const int32_t chloride = 1, sodium = 2;
  seaSalts(&chloride, &dep, &ss);
  // 0.104 * 0.2 = 0.0208 from chloride; the sodium call below gives 0.120 * 0.15 = 0.018.
  EXPECT_NEAR(ss, 0.0208f, 1e-6f);
  seaSalts(&sodium, &dep, &ss);
  EXPECT_NEAR(ss, 0.018f, 1e-6f);
}

TEST_F(BirnelLibrary, PanesThroughTheLibrary) {
  auto* getPanes = library.symbol<kvabi::GETPANES_fn>("GETPANES");
  const int32_t one = 1, n = 5;
  const float w = 1000, h = 600, zero = 0, margin = 0.05f, aspect = 1.618f;
  int32_t columns = 0, rows = 0;
  float left[16], lower[16], pw = 0, ph = 0;
  getPanes(&one, &n, &w, &h, &zero, &zero, &margin, &zero, &aspect, &zero, &zero, &columns, &rows, left, lower, &pw,
           &ph);
  EXPECT_GE(columns * rows, n);
  EXPECT_GT(pw, 0.0f);
  // lower[4] belongs to the last of the five panes. Heights count downward from the top of the
  // area, so a lower edge may reach h but not pass it.
  EXPECT_LE(lower[4], h);
}

// The layout's properties (inside the area, no overlap) are tested on the
// layout itself; here every count of the chart pages reaches it through the
// library's argument positions.
TEST_F(BirnelLibrary, PanesThroughTheLibraryAreTheLayoutForEveryCount) {
  auto* getPanes = library.symbol<kvabi::GETPANES_fn>("GETPANES");
  const int32_t one = 1;
  const float w = 1100, h = 700, zero = 0, margin = 0.05f, aspect = 1.618f;
  for (int32_t n = 1; n <= birnel::kMaxPanes; ++n) {
    int32_t columns = 0, rows = 0;
    // The arrays hold 16 panes, so they must grow if birnel::kMaxPanes is ever raised above 16.
    float left[16], lower[16], pw = 0, ph = 0;
    getPanes(&one, &n, &w, &h, &zero, &zero, &margin, &zero, &aspect, &zero, &zero, &columns, &rows, left, lower,
             &pw, &ph);
    const birnel::PaneLayout expected = birnel::layoutPanes(n, w, h, margin, aspect);
    EXPECT_EQ(columns, expected.columns) << n;
    EXPECT_EQ(pw, expected.paneWidth) << n;
    EXPECT_EQ(ph, expected.paneHeight) << n;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(left[i], expected.left[std::size_t(i)]) << n << " pane " << i;
      EXPECT_EQ(lower[i], expected.lower[std::size_t(i)]) << n << " pane " << i;
    }
  }
}

TEST_F(BirnelLibrary, KeywordFileListerFillsTheDictionary) {
  auto* fil2list = library.symbol<kvabi::FIL2LIST_fn>("FIL2LIST");
  auto dict = std::make_unique<kvabi::ParDictRecord>();
  // The record is input and output at once: FILES carries the path in, NPAR and GOT bring the
  // result back.
  kvabi::toCString(dict->FILES, sizeof dict->FILES, std::string(KV_EXAMPLES_DIR) + "/spruce_podzol.inp");
  fil2list(dict.get());
  EXPECT_EQ(dict->NPAR, 114);
  EXPECT_EQ(dict->GOT[0], 1);

  auto missing = std::make_unique<kvabi::ParDictRecord>();
  kvabi::toCString(missing->FILES, sizeof missing->FILES, "/nonexistent/site.inp");
  fil2list(missing.get());
  // The routine has no message argument, so a file that cannot be opened shows only as a
  // dictionary without entries.
  EXPECT_EQ(missing->NPAR, 0);
}

}  // namespace
