// Loading the stored selection and options: commas, merges, integrate flags,
// tokens of another mode, the Gapon rule and the options words.
#include "results/display_settings_loader.h"

#include <gtest/gtest.h>

#include "display_records.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {


// Numbers in the text count from 1, records from 0. In " 3 i2&4" the item 3 puts record 2 at
// position 0, and i2&4 puts records 1 and 3 together at position 1 in group 1. The i applies to
// the number right after it, so record 3 is not integrated. The merged count ends as the number of
// merged items.
TEST(SelectedVars, ItemsBecomePositionsWithMergesAndIntegrateFlags) {
  struct Case {
    const char* text;
    std::vector<int> positions;
    std::vector<int> groups;
    std::vector<bool> integrated;
    int merged;
  };
  const Case cases[] = {
      {" 3 i2&4", {-1, 1, 0, 1, -1, -1}, {-1, 1, -1, 1, -1, -1}, {false, true, false, false, false, false}, 1},
      {"3,i2&4", {-1, 1, 0, 1, -1, -1}, {-1, 1, -1, 1, -1, -1}, {false, true, false, false, false, false}, 1},
      {" 1&2 5&6 3", {0, 0, 2, -1, 1, 1}, {1, 1, -1, -1, 2, 2}, {false, false, false, false, false, false}, 2},
      {"", {-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1}, {false, false, false, false, false, false}, 0},
  };
  for (const Case& c : cases) {
    auto r = TestRecords::Hidden(6);
    int merged = 0;
    results::ApplySelectedVars(c.text, r.list, merged, false);
    EXPECT_EQ(r.positions(), c.positions) << c.text;
    for (std::size_t v = 0; v < 6; ++v) {
      EXPECT_EQ(r.list[v]->MergeGroup, c.groups[v]) << c.text << " variable " << v;
      EXPECT_EQ(r.list[v]->Individual, c.integrated[v]) << c.text << " variable " << v;
    }
    EXPECT_EQ(merged, c.merged) << c.text;
  }
}

TEST(SelectedVars, TokensNamingNoVariableAreSkippedWithoutGaps) {
  // Saved with 57 variables, loaded with 51: 55 and 57 name nothing here.
  auto r = TestRecords::Hidden(51);
  int merged = 0;
  // 55, x7, 0 and a lone i name no record and use up no position, so 1, 2 and 3 land at 0, 1 and
  // 2. Counting skipped items would leave empty graphs between them.
  results::ApplySelectedVars(" 1 55 2&57 x7 3 0 i", r.list, merged, false);
  EXPECT_EQ(r.list[0]->DisplayPos, 0);
  EXPECT_EQ(r.list[1]->DisplayPos, 1);
  EXPECT_EQ(r.list[1]->MergeGroup, -1);  // its partner does not exist here
  EXPECT_EQ(r.list[2]->DisplayPos, 2);
  EXPECT_EQ(merged, 0);
  EXPECT_EQ(results::CountGraphs(r.list), 3);
}

TEST(SelectedVars, GaponTakesTheExchangeVariablesOutAndRenumbers) {
  auto r = TestRecords::Hidden(4);
  r.list[0]->Description = "pH";
  r.list[1]->Description = "[Ca] in solution";
  r.list[2]->Description = "ECa exchangeable";
  r.list[3]->Description = "bsat";
  int merged = 0;
  // Before the rule applies, the order is [Ca], pH, ECa, bsat. Taking out the first and third
  // leaves pH at 0 and bsat at 1.
  results::ApplySelectedVars(" 2 1 3 4", r.list, merged, true);
  EXPECT_EQ(r.positions(), (std::vector<int>{0, -1, -1, 1}));
  // The match is on the start of the description: "[Mg]x" is hidden, while " [Ca]" with a leading
  // blank and plain "Ca" are not.
  for (const char* d : {"[Ca]", "[Mg]x", "[K]", "ECa", "EMg", "EK"}) EXPECT_TRUE(results::HiddenUnderGapon(d)) << d;
  for (const char* d : {"pH", "Ca", " [Ca]", "bsat"}) EXPECT_FALSE(results::HiddenUnderGapon(d)) << d;
}

// Name and description are filled in where they are empty. Minimum, maximum and intervals are
// replaced together: a range of 1 to 2 with 0 intervals loses its valid limits as well, while the
// name x is kept.
TEST(StoredRecords, WhatTheSettingsLeftOutComesFromTheOutputTable) {
  // Stored by a mode with fewer variables: the later records were never stored.
  struct Case {
    const char* what;
    std::string name, description;
    float ymin, ymax;
    int intervals;
    std::string wantName, wantDescription;
    float wantMin, wantMax;
    int wantIntervals;
  };
  const Case cases[] = {
      {"stored whole", "pH", "soil pH", 3.f, 6.f, 3, "pH", "soil pH", 3.f, 6.f, 3},
      {"never stored", "", "", 0.f, 0.f, 0, "Theta", "Water content", 0.1f, 0.5f, 4},
      {"nameless -1/-1 stored", "", "", -1.f, -1.f, 5, "Theta", "Water content", 0.1f, 0.5f, 4},
      {"limits reversed", "x", "caption", 2.f, 1.f, 5, "x", "caption", 0.1f, 0.5f, 4},
      {"no intervals", "x", "caption", 1.f, 2.f, 0, "x", "caption", 0.1f, 0.5f, 4},
  };
  kvabi::VarInfoRecord entry{};
  // Copies eight characters padded with blanks and no closing zero. The expected name is "Theta",
  // so the padding has to be dropped on reading.
  std::memcpy(entry.name, "Theta   ", 8);
  std::snprintf(entry.description, sizeof entry.description, "%s", "Water content");
  entry.axisMin = 0.1f;
  entry.axisMax = 0.5f;
  entry.intervals = 4;
  for (const Case& c : cases) {
    COutParam record;
    record.Name = c.name;
    record.Description = c.description;
    record.Ymin = c.ymin;
    record.Ymax = c.ymax;
    record.NIntervals = c.intervals;
    results::DisplayRecords records{&record};
    results::CompleteFromOutputTable(records, &entry, 1);
    EXPECT_EQ(record.Name, c.wantName) << c.what;
    EXPECT_EQ(record.Description, c.wantDescription) << c.what;
    EXPECT_EQ(record.Ymin, c.wantMin) << c.what;
    EXPECT_EQ(record.Ymax, c.wantMax) << c.what;
    EXPECT_EQ(record.NIntervals, c.wantIntervals) << c.what;
  }
}

// Begin and end take the first two words, which is why a single word leaves BegEnd unset. Blanks
// and commas both separate words, however many blanks stand in a row. A colon keeps several
// interval numbers in one word, so 2:1 fills one edit as "2 1".
TEST(OptionsText, WordsFillTheEditsTheyBelongTo) {
  const auto defaults = results::SplitOptionsText(" 0  0 5  0  -2  100000  1");
  EXPECT_EQ(defaults.BegEnd, "0 0");
  EXPECT_EQ(defaults.NrIntX, "5");
  EXPECT_EQ(defaults.NrSkip, "0");
  EXPECT_EQ(defaults.Avg, "-2");
  EXPECT_EQ(defaults.Module, "100000");
  EXPECT_EQ(defaults.LineThick, "1");

  const auto commas = results::SplitOptionsText("1900,2000,2:1,3");
  EXPECT_EQ(commas.BegEnd, "1900 2000");
  EXPECT_EQ(commas.NrIntX, "2 1");
  EXPECT_EQ(commas.NrSkip, "3");
  EXPECT_FALSE(commas.Avg.has_value());

  const auto one = results::SplitOptionsText("1990");
  EXPECT_FALSE(one.BegEnd.has_value());
}

}  // namespace
