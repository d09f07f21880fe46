// The library shows its callers the six routines by their plain names and nothing else.
#include <gtest/gtest.h>

#include "kvabi/dynamic_library.h"

namespace {

TEST(KorvelcoreExports, PlainNamesOnly) {
  const kvabi::DynamicLibrary lib("libkorvelcore.so", KV_BIN_DIR);
  ASSERT_TRUE(lib.isLoaded()) << lib.error();
  for (const char* name : {"KORVELCORE", "ANC_KORVEL", "FOLIVER", "CHBALKORVEL", "FCARB", "FGTN"})
    EXPECT_NE(lib.rawSymbol(name), nullptr) << name;
  // The typed chemistry inside stays hidden.
  EXPECT_EQ(lib.rawSymbol("_ZN10korvelcore9solveYearERKNS_15LayerPropertiesERKNS_14YearConditions"
                          "ERKSt5arrayIdLm9EERKNS_10LayerStateE"),
            nullptr);
  EXPECT_EQ(lib.rawSymbol("_ZN7outside9carbonate19bicarbonateConstantEf"), nullptr);
}

}  // namespace
