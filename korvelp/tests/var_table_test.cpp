// The output-variable table, the index routine MDX and the version text,
// checked through the loaded library as the front end and the calibration see them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "korvelp/var_table.h"
#include "kvabi/dynamic_library.h"
#include "kvabi/fixed_text.h"
#include "kvabi/korvelp.h"

namespace {

class LoadedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(lib.load("libkorvelp.so", KV_BIN_DIR)) << lib.error();
    mdx = lib.symbol<kvabi::MDX_fn>("MDX");
    getVarInfo = lib.symbol<kvabi::GETVARINFO_fn>("GETVARINFO");
    version = lib.symbol<kvabi::VER_KORVELP_fn>("VER_KORVELP");
    ASSERT_NE(mdx, nullptr);
    ASSERT_NE(getVarInfo, nullptr);
    ASSERT_NE(version, nullptr);
  }
  kvabi::DynamicLibrary lib;
  kvabi::MDX_fn* mdx = nullptr;
  kvabi::GETVARINFO_fn* getVarInfo = nullptr;
  kvabi::VER_KORVELP_fn* version = nullptr;
};

struct MdxCase {
  std::string bytes;
  int length;
  int expected;
};

TEST_F(LoadedLibrary, MdxFindsNamesByExactTextWithTrailingBlanksIgnored) {
  const MdxCase cases[] = {
      {"ps", 2, 1},
      {"Ssoil", 5, 57},
      {"balance", 7, 50},
      {"cPO4", 4, 52},
      {"Nin", 3, 51},
      {"PS", 2, -1},                  // case counts
      {"ps  ", 4, 1},                 // trailing blanks ignored
      {" ps", 3, -1},                 // leading blank counts
      {std::string("ps\t", 3), 3, 1}, // TAB counts as blank
      {std::string("ps\0x", 4), 4, -1},  // NUL is a blank, but "x" follows it
      {std::string("ps\0\0", 4), 4, 1},
      {"ps", 0, -1},
      {"ps", -3, -1},
      {"p", 1, -1},                   // no prefix matching
      {"balancex", 8, -1},
      {"balance12", 9, -1},
      {"Nlfx", 3, 28},                // only the first `length` bytes count
      {"", 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mdx(c.bytes.data(), c.length), c.expected) << "'" << c.bytes << "' length " << c.length;
  }
}

TEST_F(LoadedLibrary, EveryTableNameMapsToItsOwnPosition) {
  const auto& table = korvelp::varTable();
  for (int i = 0; i < korvelp::kVariableCount; ++i) {
    const auto& name = table[static_cast<std::size_t>(i)].name;
    EXPECT_EQ(mdx(name.data(), static_cast<int32_t>(name.size())), i + 1) << name;
  }
}

TEST_F(LoadedLibrary, GetVarInfoWritesExactly57RecordsAndTheCounts) {
  std::vector<unsigned char> buffer(57 * 84 + 16, 0xAB);
  int32_t nmain = 0, nextra = 0;
  getVarInfo(&nmain, &nextra, reinterpret_cast<kvabi::VarInfoRecord*>(buffer.data()));
  EXPECT_EQ(nmain, 51);
  EXPECT_EQ(nextra, 6);
  for (std::size_t i = 57 * 84; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xAB) << "byte " << i;

  std::vector<kvabi::VarInfoRecord> records(57);
  std::memcpy(records.data(), buffer.data(), 57 * 84);
  EXPECT_EQ(kvabi::fromFixed(records[0].name, 8), "ps");
  EXPECT_EQ(kvabi::fromFixed(records[51].name, 8), "cPO4");
  EXPECT_EQ(kvabi::fromFixed(records[56].name, 8), "Ssoil");
  EXPECT_EQ(kvabi::fromFixed(records[49].description, 64), "Charge balance");
  // The stored description of Nlf ends with a blank, before its NUL.
  EXPECT_EQ(std::string(records[27].description, 26), std::string("N litterfall (g N/m2/yr) ") + '\0');
  // Bytes after the NUL are blanks.
  EXPECT_EQ(records[0].name[2], '\0');
  EXPECT_EQ(records[0].name[3], ' ');
  EXPECT_EQ(records[0].name[7], ' ');
  EXPECT_FLOAT_EQ(records[8].axisMin, -0.1f);
  EXPECT_FLOAT_EQ(records[8].axisMax, 0.7f);
  EXPECT_EQ(records[8].intervals, 8);
  EXPECT_EQ(records[38].intervals, 1);  // cNH4
  EXPECT_FLOAT_EQ(records[48].axisMin, -1.2f);  // cANC

  // A second copy is the same copy.
  std::vector<unsigned char> again(57 * 84, 0);
  getVarInfo(&nmain, &nextra, reinterpret_cast<kvabi::VarInfoRecord*>(again.data()));
  EXPECT_EQ(std::memcmp(again.data(), buffer.data(), again.size()), 0);
}

TEST_F(LoadedLibrary, VersionTextIsBlankPaddedTo127AndNulTerminated) {
  char text[128];
  std::memset(text, 'Z', sizeof text);
  version(text);
  EXPECT_EQ(text[127], '\0');
  EXPECT_EQ(text[126], ' ');
  EXPECT_EQ(kvabi::fromCString(text, 128), "Korvel+ version 1.4 (Status A): Jan 2017");
}

}  // namespace
