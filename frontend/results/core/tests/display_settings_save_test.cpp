// Saving the selection and options: the texts load back into the same records and
// edits, at most sixteen graphs are kept, and only real changes ask or write.
#include "results/display_settings_save.h"

#include <gtest/gtest.h>

#include <memory>

#include "results/display_settings_loader.h"

namespace {

// The list points at heap records kept by owned, so it is valid for as long as the Records object
// lives.
struct Records {
  explicit Records(int n) {
    for (int i = 0; i < n; ++i) owned.push_back(std::make_unique<COutParam>());
    for (auto& r : owned) list.push_back(r.get());
  }
  std::vector<std::unique_ptr<COutParam>> owned;
  results::DisplayRecords list;
};

// Items are written in order of position, not of index, and numbers count from 1: records 2, 20,
// 26 and 5 become 3, i21&27 and 6. The text does not hold the group number, so 7 comes back as 1.
TEST(SelectedVarsText, MergedAndIntegratedVariablesRoundTrip) {
  Records saved(30);
  saved.list[2]->DisplayPos = 0;
  saved.list[20]->DisplayPos = 1;
  saved.list[20]->Individual = true;
  saved.list[26]->DisplayPos = 1;
  saved.list[5]->DisplayPos = 2;
  saved.list[20]->MergeGroup = saved.list[26]->MergeGroup = 7;
  const std::string text = results::BuildSelectedVarsText(saved.list);
  EXPECT_EQ(text, " 3 i21&27 6");

  Records loaded(30);
  int merged = 0;
  results::ApplySelectedVars(text, loaded.list, merged, false);
  for (std::size_t v = 0; v < 30; ++v) {
    EXPECT_EQ(loaded.list[v]->DisplayPos, saved.list[v]->DisplayPos) << v;
    EXPECT_EQ(loaded.list[v]->Individual, saved.list[v]->Individual) << v;
  }
  EXPECT_EQ(loaded.list[20]->MergeGroup, 1);  // groups are numbered 1, 2, ... in item order
  EXPECT_EQ(loaded.list[26]->MergeGroup, 1);
  EXPECT_EQ(merged, 1);
}

TEST(SelectedVarsText, SeventeenGraphsAreStoredAsTheFirstSixteen) {
  Records r(20);
  // Positions run against the indexes: record 16 comes first and is written as 17, while record 0
  // comes seventeenth. The number missing from the text is therefore 1, which shows that the cut
  // follows position.
  for (int v = 0; v < 17; ++v) r.list[static_cast<std::size_t>(v)]->DisplayPos = 16 - v;
  const std::string text = results::BuildSelectedVarsText(r.list);
  EXPECT_EQ(text.front(), ' ');
  EXPECT_EQ(text, " 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2");
  EXPECT_EQ(results::BuildSelectedVarsText(Records(5).list), "");
}

TEST(OptionsText, EveryOptionLoadsBackIntoItsOwnEdit) {
  struct Case {
    results::OutputOptionTexts edits;
    const char* text;
    results::OutputOptionTexts loaded;
  };
  // Words are told apart by their place alone, so an empty edit must still write one or the later
  // words would slide into the wrong edits. The fillers are 0 0, 5, 0, -2, 100000 and 1. Interval
  // numbers are joined with colons, because blanks would turn "5 10 20" into three words.
  const Case cases[] = {
      {{"1900 2100", "10", "2", "-1", "50", "2"}, "1900 2100 10 2 -1 50 2", {"1900 2100", "10", "2", "-1", "50", "2"}},
      {{"0 0", "5", "0", "-2", "100000", "1"}, "0 0 5 0 -2 100000 1", {"0 0", "5", "0", "-2", "100000", "1"}},
      // one word of begin/end, several interval numbers, empty edits
      {{"1950", "5 10 20", "", "", "", ""}, "1950 0 5:10:20 0 -2 100000 1", {"1950 0", "5 10 20", "0", "-2", "100000", "1"}},
      {{"", "", "3", "", "7", ""}, "0 0 5 3 -2 7 1", {"0 0", "5", "3", "-2", "7", "1"}},
  };
  for (const Case& c : cases) {
    const std::string text = results::BuildOptionsText(c.edits);
    EXPECT_EQ(text, c.text);
    // An option that did not load shows up as "?", which matches no expected text, so the
    // comparison fails with a readable message.
    const results::OutputOptionWords words = results::SplitOptionsText(text);
    EXPECT_EQ(words.BegEnd.value_or("?"), c.loaded.BegEnd) << text;
    EXPECT_EQ(words.NrIntX.value_or("?"), c.loaded.NrIntX) << text;
    EXPECT_EQ(words.NrSkip.value_or("?"), c.loaded.NrSkip) << text;
    EXPECT_EQ(words.Avg.value_or("?"), c.loaded.Avg) << text;
    EXPECT_EQ(words.Module.value_or("?"), c.loaded.Module) << text;
    EXPECT_EQ(words.LineThick.value_or("?"), c.loaded.LineThick) << text;
  }
}

// The leading and doubled blanks differ from what BuildOptionsText writes, with single blanks and
// none in front, yet must split into the same words.
TEST(OptionsText, SettingsStoredEarlierStillLoad) {
  const results::OutputOptionWords words = results::SplitOptionsText(" 0  0 5  0  -2  100000  1");
  EXPECT_EQ(*words.BegEnd, "0 0");
  EXPECT_EQ(*words.NrIntX, "5");
  EXPECT_EQ(*words.LineThick, "1");
}

// Any one of the four change flags is enough to ask. The explicit command writes even without a
// change, and a run just builds the texts whether or not something changed.
TEST(SaveStep, OnlyChangesOrTheSaveCommandWriteAndARunNeverDoes) {
  using results::DisplaySaveMode;
  using results::SaveStep;
  struct Case {
    DisplaySaveMode mode;
    results::DisplayChangeFlags changes;
    SaveStep step;
  };
  const Case cases[] = {
      {DisplaySaveMode::AskFirst, {}, SaveStep::Nothing},
      {DisplaySaveMode::AskFirst, {true, false, false, false}, SaveStep::Ask},
      {DisplaySaveMode::AskFirst, {false, true, false, false}, SaveStep::Ask},
      {DisplaySaveMode::AskFirst, {false, false, true, false}, SaveStep::Ask},
      {DisplaySaveMode::AskFirst, {false, false, false, true}, SaveStep::Ask},
      {DisplaySaveMode::Explicit, {}, SaveStep::Write},
      {DisplaySaveMode::ForRun, {true, true, true, true}, SaveStep::BuildOnly},
      {DisplaySaveMode::ForRun, {}, SaveStep::BuildOnly},
  };
  for (const Case& c : cases)
    EXPECT_EQ(results::DecideSaveStep(c.mode, c.changes), c.step)
        << static_cast<int>(c.mode) << c.changes.Any();
}

}  // namespace
