// libMorvix.so as its callers load it: every routine the program looks up
// resolves by name; the index of an output variable comes from the soil model.
#include <gtest/gtest.h>

#include <filesystem>

#include "flib/ion.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/message.h"
#include "kvabi/morvix.h"

namespace {

// Loads the library afresh for each test; a failed load ends the test before a routine is looked
// up.
class MorvixLibrary : public ::testing::Test {
 protected:
  kvabi::DynamicLibrary library{"libMorvix.so", KV_BIN_DIR};
  void SetUp() override { ASSERT_TRUE(library.isLoaded()) << library.error(); }
};

TEST_F(MorvixLibrary, EveryRoutineResolves) {
  for (const char* name :
       {"GETNICEINT", "GETSCAFICOL", "FREADOBS", "GETVEC", "GETSCAFICOLDIR", "FREADOBSDIR", "GETVECDIR", "MONWRITE",
        "MONPLOT", "EFROMLOG", "LOGFROME", "F_MDX"})
    EXPECT_NE(library.rawSymbol(name), nullptr) << name;
  EXPECT_EQ(library.rawSymbol("VARIN01"), nullptr);  // the utility library stays hidden
}

TEST_F(MorvixLibrary, ExchangeConversionsEqualTheUtilityLibrary) {
  auto* efromlog = library.symbol<kvabi::EFROMLOG_fn>("EFROMLOG");
  auto* logfrome = library.symbol<kvabi::LOGFROME_fn>("LOGFROME");
  // The arguments go over by address, so a case holds them in the types the routines take.
  struct Case { int32_t option, z1, z2; float lgK; };
  const Case cases[] = {{1, 1, 2, 0.0f}, {1, 3, 2, 0.0f}, {2, 1, 2, 0.0f}, {2, 3, 2, 0.0f},
                        {1, 1, 2, 4.1f}, {1, 3, 2, 1.2f}, {0, 3, 2, -1.5f}, {2, 1, 2, 5.3f}};
  const int32_t n = 3;
  for (const Case& c : cases) {
    const float k = efromlog(&c.option, &c.lgK, &c.z1, &c.z2, &n);
    // The result must equal the directly called utility routine to the last bit. The way back to
    // lgK passes through float arithmetic, so it is held to 1e-4 only.
    EXPECT_EQ(k, KRATIO(&c.option, &c.lgK, &c.z1, &c.z2, &n));
    EXPECT_EQ(logfrome(&c.option, &k, &c.z1, &c.z2, &n), KRATIOLG(&c.option, &k, &c.z1, &c.z2, &n));
    EXPECT_NEAR(logfrome(&c.option, &k, &c.z1, &c.z2, &n), c.lgK, 1e-4f);
  }
  const int32_t gt = 1, z1 = 1, z2 = 2;
  const float zero = 0.0f;
  EXPECT_NEAR(efromlog(&gt, &zero, &z1, &z2, &n), 0.002f, 1e-7f);
}

TEST_F(MorvixLibrary, OutputVariableIndexFromTheSoilModel) {
  if (!std::filesystem::exists(std::string(KV_BIN_DIR) + "/libkorvelp.so")) GTEST_SKIP() << "no soil model library";
  auto* fmdx = library.symbol<kvabi::F_MDX_fn>("F_MDX");
  char message[64];
  struct Case { const char* model; const char* name; int32_t index; };
  // Names match by case: "bsat" is 14 but "BSAT" is 0. An unknown name gives 0 with a blank
  // message, while an unknown model gives 0 with an 'x', so the message tells the two apart.
  const Case cases[] = {{"Korvelp", "bsat", 14}, {"Korvelp", "CNrat", 29}, {"Korvelp", "Cpool", 21},
                        {"Korvelp", "nothing", 0}, {"Korvelp", "BSAT", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(fmdx(c.model, c.name, message), c.index) << c.name;
    EXPECT_EQ(message[0], ' ');
  }
  EXPECT_EQ(fmdx("Otter", "bsat", message), 0);
  EXPECT_EQ(message[0], 'x');
}

}  // namespace
